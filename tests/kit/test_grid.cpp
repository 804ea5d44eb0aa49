/*
 * Exercises the data grid against a real indexed table on disk. The fixture builds a fresh table
 * of six customers for each test, and the tests move that table or the grid and check that the
 * other follows. The table and the grid share one position: after the table is moved by an order,
 * scope or seek, refresh() brings the grid into line, while select() on the grid moves the table.
 * Two tests drive the grid inside a dialog through a scripted handler, and one leaves headless
 * mode to measure the real Qt view.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>

#include "engine/table.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "qt_print.h"

namespace {

// Near-white differs from white by one step of blue, so an exact comparison can still tell an
// unselected row from the selected one.
const QColor kYellow(255, 255, 215), kNearWhite(255, 255, 254), kWhite(255, 255, 255);

// Six customers in two groups; order 1 by name, order 2 by group + name.
struct Customers : ::testing::Test {
    // Declared before the table on purpose: members are destroyed in reverse order, so the table
    // goes away before its directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<engine::Table> t;
    // Runs before each test. A fatal assertion here ends the setup and keeps the test body from
    // running on a half-built table. Headless mode is set again each time, whatever the previous
    // test left behind.
    void SetUp() override {
        kit::setHeadless(true);
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("CLI00.DBF");
        engine::Table::create(path, {{"CLI_Codigo", engine::FieldType::Character, 6, 0},
                                     {"CLI_Nome", engine::FieldType::Character, 20, 0},
                                     {"CLI_Grupo", engine::FieldType::Character, 2, 0},
                                     {"CLI_AI", engine::FieldType::Character, 1, 0},
                                     {"CLI_Limite", engine::FieldType::Numeric, 12, 2}});
        t = engine::Table::open(path, engine::OpenMode::Exclusive);
        // Rows are stored in neither name nor group order, so a grid showing them in stored order
        // would fail the name lists.
        const struct {
            const char* code;
            const char* name;
            const char* group;
            const char* ai;
            double limit;
        } rows[] = {{"000001", "FABIO", "02", "A", 10},    {"000002", "ANA", "01", "A", 1234.5},
                    {"000003", "EVA", "02", "I", 0},       {"000004", "BRUNO", "01", "I", 7},
                    {"000005", "DORA", "02", "A", 123456}, {"000006", "CAIO", "01", "A", 1}};
        for (const auto& r : rows) {
            ASSERT_TRUE(t->append());
            t->setValue("CLI_Codigo", r.code);
            t->setValue("CLI_Nome", r.name);
            t->setValue("CLI_Grupo", r.group);
            t->setValue("CLI_AI", r.ai);
            t->setValue("CLI_Limite", r.limit);
            t->unlock();
        }
        // The place in this list is the number passed to setOrder(). Group comes first in the
        // second key, so EVA's key starts with 02EVA.
        t->createIndex({{"NOME", "CLI_Nome", "", false}, {"GRUPO", "CLI_Grupo+CLI_Nome", "", false}});
    }

    // Tests refer to these columns by position: 0 code, 1 name, 2 limit. The red rule picks out
    // BRUNO and EVA, the two rows whose CLI_AI is I. The name is trimmed because the field is 20
    // characters wide.
    void columns(kit::Browse& g) {
        g.column("Código", "CLI_Codigo")
            .column("Nome", [](engine::Table& t) { return t.str("CLI_Nome").trimmed(); })
            .column("Limite", "CLI_Limite", "@E 99,999.99")
            .redWhen([](engine::Table& t) { return t.str("CLI_AI") != "A"; });
    }

    // Reads column 1 of each row from the top, so the grid must have been set up by columns() for
    // the result to be names.
    static QStringList names(const kit::Browse& g) {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) out << g.cell(r, 1);
        return out;
    }
};

TEST_F(Customers, GridFollowsOrderScopeAndSeekWithItsColours) {
    kit::Browse g(*t);
    columns(g);
    t->setOrder(1);
    t->goTop();
    g.refresh();
    EXPECT_EQ(names(g), (QStringList{"ANA", "BRUNO", "CAIO", "DORA", "EVA", "FABIO"}));
    EXPECT_EQ(g.header(2), "Limite");
    EXPECT_EQ(g.cell(0, 2), " 1.234,50");
    EXPECT_EQ(g.cell(3, 2), "******,**") << "a value too wide for the picture";
    EXPECT_EQ(g.currentRow(), 0);

    // Colours: key-number parity, selected row white, inactive rows red.
    g.select(2);
    EXPECT_EQ(t->str("CLI_Nome").trimmed(), "CAIO") << "the table follows the grid";
    EXPECT_EQ(g.background(0), kYellow);
    EXPECT_EQ(g.background(1), kNearWhite);
    EXPECT_EQ(g.background(2), kWhite);
    EXPECT_EQ(g.background(3), kNearWhite);
    EXPECT_FALSE(g.isRed(0));
    EXPECT_TRUE(g.isRed(1));
    EXPECT_TRUE(g.isRed(4));
    // Reading other rows leaves the table where the grid stands.
    g.cell(5, 0);
    EXPECT_EQ(t->str("CLI_Nome").trimmed(), "CAIO");

    // Scope on group 02 in order 2: rows and parity restart within the scope.
    t->setOrder(2);
    // The bounds are compared with the key of the active order, so the order by group has to be
    // chosen first.
    t->setScope("02", "02");
    g.refresh();
    EXPECT_EQ(names(g), (QStringList{"DORA", "EVA", "FABIO"}));
    // EVA is key 2 within the scope but key 5 in the whole order; near-white, the even colour,
    // shows that counting starts at the scope.
    EXPECT_EQ(g.background(1), kNearWhite);
    EXPECT_TRUE(g.isRed(1));

    // A soft seek selects the row found; past the end the grid shows the last row.
    t->seek("02E", true);
    g.refresh();
    EXPECT_EQ(g.currentRow(), 1);
    t->clearScope();
    t->setOrder(1);
    t->seek("ZZZ", true);
    g.refresh();
    EXPECT_EQ(g.currentRow(), 5);
    EXPECT_EQ(t->str("CLI_Nome").trimmed(), "FABIO");
    EXPECT_EQ(g.cell(4, 1), "EVA") << "walked back from the row the seek found";
    EXPECT_EQ(names(g), (QStringList{"ANA", "BRUNO", "CAIO", "DORA", "EVA", "FABIO"}));

    // Changes to the table show after a refresh; deleted rows disappear.
    t->goTop();
    // goTop() left the table on ANA, so that is the row deleted. The others move up one, which
    // takes CAIO from row 2 to row 1.
    t->lock();
    t->deleteRow();
    t->unlock();
    g.refresh();
    EXPECT_EQ(names(g), (QStringList{"BRUNO", "CAIO", "DORA", "EVA", "FABIO"}));
    t->seek("CAIO");
    g.refresh();
    EXPECT_EQ(g.currentRow(), 1);
}

TEST_F(Customers, EmptyScopeAndGridInADialog) {
    kit::Script s;
    kit::Dialog d("fManut_CLI", "Manutenção de Clientes");
    QStringList chosen;
    auto& g = d.grid("grid", *t);
    columns(g);
    g.onActivate([&](engine::Table& t) { chosen << t.str("CLI_Codigo"); });
    t->setOrder(1);
    t->goTop();
    // The handler has to be registered before exec(), since it does its work while the dialog is
    // running.
    s.onDialog("fManut_CLI", [&](kit::Dialog& dlg) {
        auto& grid = dlg.browse("grid");
        EXPECT_EQ(grid.rowCount(), 6);
        // Row 4 by name is EVA, code 000003.
        grid.select(4);
        grid.activate();
        // Order 1 is active and no name starts with X, so the scope is empty: no rows, current row
        // -1, and select() refuses.
        t->setScope("X", "X");
        grid.refresh();
        EXPECT_EQ(grid.rowCount(), 0);
        EXPECT_EQ(grid.currentRow(), -1);
        EXPECT_FALSE(grid.select(0));
        grid.activate();  // nothing to activate
    });
    d.exec();
    // A single entry also proves that the second activate(), on the empty grid, did not call the
    // handler.
    EXPECT_EQ(chosen, QStringList{"000003"});
    EXPECT_TRUE(s.unexpected().isEmpty()) << s.unexpected().join("\n").toStdString();
}

// On a real screen an amount is never cut: shown without the picture's
// leading blanks, right-aligned, its column as wide as the picture's widest
// value; column captions are not cut either; text may be cut and shows
// whole on hover. Enter on a chosen row (headless too) activates it.
TEST_F(Customers, NumbersAndCaptionsAreNeverCutOnScreen) {
    kit::setHeadless(false);
    kit::Browse g(*t);
    g.column("Descrição do Cliente", "CLI_Nome", QString(), 3)
        .column("Limite", "CLI_Limite", "@E 999,999,999.99")
        .column("Sem Picture", [](engine::Table& t) { return QVariant(t.num("CLI_Limite") * 1000); });
    t->setOrder(1);
    t->goTop();
    // The cast is unchecked, so widget() must really be a QTableView here.
    auto* v = static_cast<QTableView*>(g.widget());
    g.refresh();
    QAbstractItemModel* m = g.model();
    const QFontMetrics fm(v->font());
    // Qt's item views pad text on each side by the focus frame margin plus one pixel; a column as
    // wide as the bare text would still cut it.
    const int margins = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, kit::Browse::WidestRole).toString(), "999.999.999,99");
    EXPECT_GE(v->columnWidth(1), fm.horizontalAdvance("999.999.999,99") + margins);
    // With no picture to give a widest value, each row's text is measured; the largest amount is
    // DORA's 123456 times 1000.
    for (int r = 0; r < g.rowCount(); ++r)
        EXPECT_GE(v->columnWidth(2), fm.horizontalAdvance(m->index(r, 2).data().toString()) + margins)
            << "the widest value present, without a picture";
    for (int c = 0; c < 3; ++c) EXPECT_GE(v->columnWidth(c), v->horizontalHeader()->sectionSizeHint(c)) << c;
    // The picture is 14 characters wide, so cell() puts six blanks before the eight of 1.234,50;
    // the model's display text drops them.
    EXPECT_EQ(g.cell(0, 1), "      1.234,50") << "the cell as formatted";
    EXPECT_EQ(m->index(0, 1).data().toString(), "1.234,50");
    // Tests only the right-align bit, so a vertical alignment may be combined with it.
    EXPECT_TRUE(m->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_EQ(m->index(0, 0).data(Qt::ToolTipRole).toString(), "ANA");
    EXPECT_FALSE(m->index(0, 1).data(Qt::ToolTipRole).isValid());
    kit::setHeadless(true);
}

TEST_F(Customers, EnterOnTheGridChoosesTheRow) {
    kit::Script s;
    kit::Dialog d("fBusca_CLI", "Busca de Clientes");
    QStringList chosen;
    d.field("BUSCA", "Nome:").width(20);
    auto& g = d.grid("GRID", *t);
    columns(g);
    g.onActivate([&](engine::Table& t) { chosen << t.str("CLI_Codigo"); });
    t->setOrder(1);
    t->goTop();
    s.onDialog("fBusca_CLI", [&](kit::Dialog& dlg) {
        dlg.browse("GRID").select(1);
        // The dialog also holds the BUSCA field, so the grid needs the focus for Enter to reach
        // it. A failed assertion leaves only this handler; the check on chosen after exec() still
        // runs.
        ASSERT_TRUE(dlg.setFocus("GRID"));
        EXPECT_TRUE(dlg.key(Qt::Key_Enter));
    });
    d.exec();
    // Row 1 by name is BRUNO, code 000004. The code fills its six-character field, so it compares
    // equal without trimming.
    EXPECT_EQ(chosen, QStringList{"000004"});
}

}  // namespace
