// The action-log writer and the log consultation screen.
#include <QRegularExpression>

#include "common/gera_log.h"
#include "commonscreens/consulta_log.h"
#include "kit/browse.h"
#include "pasta.h"

namespace {

class Log : public PastaAcesso {};

// Runs GERA_LOG under five pairs of the login and log switches; only "S" with "S" writes, and
// blank counts as off.
TEST_F(Log, WritesOneLineCutTo60OnlyWithLogAndLoginOn) {
    AMB().AMB_CODUSU = "0003";
    const struct {
        const char *login, *log;
        bool escreve;
    } casos[] = {{"S", "S", true}, {"N", "S", false}, {"S", "N", false}, {"N", "N", false}, {"", "", false}};
    // The prefix has 20 characters, so the text has 70 and the stored row must end after 40 of the
    // 50 x's.
    const QString longo = QStringLiteral("Inclusão de Cliente:") + QString(50, 'x');
    // The table is not emptied between cases, so this is a running total: 1 after the first case
    // and still 1 after the four that must write nothing.
    int esperadas = 0;
    for (const auto& c : casos) {
        switches(c.login, "S", c.log);
        EXPECT_EQ(LOG_LIGADO(), c.escreve);
        // Taken before the call, so a run that passes midnight still meets the "not earlier than"
        // check below.
        const QDate antes = QDate::currentDate();
        GERA_LOG(longo);
        if (c.escreve) ++esperadas;
        engine::Table& log = abre("LOG");
        EXPECT_EQ(log.recCount(), esperadas) << c.login << c.log;
        if (c.escreve) {
            log.goBottom();
            // Order 0 is the file's natural order, where the bottom row is the one appended last.
            log.setOrder(0);
            log.goBottom();
            EXPECT_EQ(log.str("LOG_CodUSU"), "0003");
            EXPECT_EQ(log.str("LOG_Desc"), longo.left(60));
            EXPECT_GE(log.date("LOG_DATA"), antes);
            EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d *$").match(log.str("LOG_Hora")).hasMatch())
                << log.str("LOG_Hora").toStdString();
        }
        CLOSE_ALL();
    }
}

TEST_F(Log, ConsultationFiltersByPeriodAndUser) {
    // Rows are given as day offsets and inserted out of date order, so the sorted grid can only
    // come from the screen. Offsets 0 to 2 hold four rows; "fora", at 5, lies outside.
    const QDate d0(2026, 3, 10);
    const struct {
        const char* usu;
        int dia;
        const char* texto;
    } linhas[] = {
        {"0002", 2, "b"}, {"0001", 0, "a"}, {"0001", 5, "fora"}, {"0002", 1, "c"}, {"0001", 1, "d"}};
    for (const auto& l : linhas)
        linha("LOG", {{"LOG_CodUSU", l.usu},
                      {"LOG_DATA", d0.addDays(l.dia)},
                      {"LOG_Desc", l.texto},
                      {"LOG_Hora", "10:00:00"}});
    usuario("0001", "ANA", "x");
    CLOSE_ALL();
    OPEN_FILES({"USU", "LOG"});

    script->onDialog("fConsulta_LOG", [&](kit::Dialog& d) {
        EXPECT_EQ(d.title(), QStringLiteral("Consulta LOG de Usuários"));
        EXPECT_EQ(d.date("DATAI"), QDate::currentDate());
        kit::Browse& g = d.browse("GRID");
        EXPECT_EQ(g.rowCount(), 0);
        EXPECT_EQ(g.header(0), QStringLiteral("Cód.Usu."));

        d.enter("DATAI", d0);
        d.enter("DATAF", d0.addDays(2));
        d.press("Filtrar");
        // Every user, date order.
        ASSERT_EQ(g.rowCount(), 4);
        QStringList textos;
        for (int i = 0; i < g.rowCount(); ++i) textos << g.cell(i, 3).trimmed();
        // Only the ends are checked: "c" and "d" share a date, so their order between themselves
        // is left open.
        EXPECT_EQ(textos.first(), "a");
        EXPECT_EQ(textos.last(), "b");
        EXPECT_EQ(g.cell(0, 1), "10/03/2026");
        EXPECT_TRUE(g.isEnabled());

        d.enter("CODUSU", "1");
        d.next();
        EXPECT_EQ(d.text("LOGIN").trimmed(), "ANA");
        d.press("Filtrar");
        ASSERT_EQ(g.rowCount(), 2);
        EXPECT_EQ(g.cell(0, 3).trimmed(), "a");
        EXPECT_EQ(g.cell(1, 3).trimmed(), "d");

        // 13 and 14 March fall between user 0001's rows of the 11th and the 15th, so the grid goes
        // empty and is disabled.
        d.enter("DATAI", d0.addDays(3));
        d.enter("DATAF", d0.addDays(4));
        d.press("Filtrar");
        EXPECT_EQ(g.rowCount(), 0);
        EXPECT_FALSE(g.isEnabled());

        // An unknown user is refused and cleared.
        d.enter("CODUSU", "77");
        EXPECT_FALSE(d.next());
        EXPECT_EQ(d.text("CODUSU").trimmed(), "");
        EXPECT_EQ(d.text("LOGIN").trimmed(), "");
        d.press("Fechar");
    });
    CONSULTA_LOG();
    // The one message comes from code 77; a filter that finds nothing shows none.
    EXPECT_EQ(script->messageTexts(), QStringList{QStringLiteral("Usuário não Cadastrado")});
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
}

}  // namespace
