// Orders over a small table: seeks, soft seeks, scopes and wildcard seeks as
// behaviour tables; descending and conditional orders; index upkeep on writes.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>

#include "engine/dbf.h"
#include "engine/osfile.h"
#include "test_table_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

enum { kCode = 1, kName, kDate, kCodeDesc, kDateCode, kCobM };

class Orders : public TempFolder {
protected:
    QString path;
    std::unique_ptr<Table> t;

    void SetUp() override {
        TempFolder::SetUp();
        path = file("CLI00.DBF");
        Table::create(path, customerFields());
        t = Table::open(path, OpenMode::Exclusive);
        struct Row {
            const char* code;
            const char* name;
            QDate date;
            bool cobm;
        } rows[] = {
            {"000003", "Maria", QDate(2020, 1, 5), true},  // 1
            {"000001", "Ana", QDate(2020, 1, 3), false},   // 2
            {"000002", "José", QDate(2020, 1, 3), false},  // 3
            {"000010", "ana", QDate(2020, 2, 1), true},    // 4
            {"000005", "Beto", QDate(), false},            // 5
            {"000004", "Carla", QDate(2020, 1, 4), true},  // 6, deleted below
        };
        for (const Row& r : rows) {
            ASSERT_TRUE(t->append());
            t->setValue("CLI_Codigo", r.code);
            t->setValue("CLI_Nome", QString::fromUtf8(r.name));
            t->setValue("CLI_Data", r.date);
            t->setValue("CLI_CobM", r.cobm);
        }
        t->createIndex({{"CLI001", "CLI_Codigo", "", false},
                        {"CLI002", "UPPER(CLI_Nome)", "", false},
                        {"CLI003", "CLI_Data", "", false},
                        {"CLI004", "CLI_Codigo", "", true},
                        {"CLI005", "DTOS(CLI_Data)+CLI_Codigo", "", false},
                        {"CLI006", "CLI_Codigo", "CLI_CobM", false}});
        t->goTo(6);
        t->deleteRow();
    }

    QList<int> walk() {
        QList<int> seen;
        for (t->goTop(); !t->eof(); t->skip()) seen << t->recNo();
        return seen;
    }
    QList<int> walkBack() {
        QList<int> seen;
        for (t->goBottom(); !t->bof() && !t->eof(); t->skip(-1)) seen << t->recNo();
        return seen;
    }
};

}  // namespace

TEST_F(Orders, WalksInKeyOrderWithDeletedRowsHidden) {
    struct Case {
        const char* name;
        int order;
        QList<int> rows;
    } cases[] = {
        {"physical", 0, {1, 2, 3, 4, 5}},
        {"code", kCode, {2, 3, 1, 5, 4}},
        {"folded name, equal keys in record order", kName, {2, 4, 5, 3, 1}},
        {"date, blank first", kDate, {5, 2, 3, 1, 4}},
        {"code descending", kCodeDesc, {4, 5, 1, 3, 2}},
        {"date text + code", kDateCode, {5, 2, 3, 1, 4}},
        {"only rows meeting the condition", kCobM, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->setOrder(c.order);
        EXPECT_EQ(walk(), c.rows);
        QList<int> back = c.rows;
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(walkBack(), back);
        EXPECT_EQ(t->keyCount(), c.rows.size());
        t->goTop();
        for (int i = 0; i < c.rows.size(); ++i, t->skip()) EXPECT_EQ(t->keyNo(), i + 1);
        EXPECT_EQ(t->keyNo(), 0);
        t->goTop();
        t->skip(-1);
        EXPECT_TRUE(t->bof());
        EXPECT_EQ(t->recNo(), c.rows.first());
    }
    EXPECT_EQ(t->recCount(), 6);
}

TEST_F(Orders, Seeks) {
    struct Case {
        const char* name;
        int order;
        QVariant key;
        bool soft, last;
        bool found;
        int recno;  // 0: at the end
    } cases[] = {
        {"whole code", kCode, "000002", false, false, true, 3},
        {"prefix finds the first", kCode, "00000", false, false, true, 2},
        {"prefix, last match", kCode, "00000", false, true, true, 5},
        {"empty key finds the first", kCode, "", false, false, true, 2},
        {"deleted row's code not found", kCode, "000004", false, false, false, 0},
        {"soft stops at the next greater", kCode, "000004", true, false, false, 5},
        {"soft past the end", kCode, "9", true, false, false, 0},
        {"equal keys: first appended", kName, "ANA", false, false, true, 2},
        {"equal keys: last appended", kName, "ANA", false, true, true, 4},
        {"folded key is not sought folded", kName, "ana", false, false, false, 0},
        {"accented key", kName, QStringLiteral("JOSÉ"), false, false, true, 3},
        {"soft between names", kName, "C", true, false, false, 3},
        {"date equals", kDate, QDate(2020, 1, 3), false, false, true, 2},
        {"date equals, last", kDate, QDate(2020, 1, 3), false, true, true, 3},
        {"date missing", kDate, QDate(2020, 1, 4), false, false, false, 0},
        {"date soft", kDate, QDate(2020, 1, 4), true, false, false, 1},
        {"descending: first in walk order", kCodeDesc, "0000", false, false, true, 4},
        {"descending soft goes downwards", kCodeDesc, "000004", true, false, false, 1},
        {"composite text key", kDateCode, "20200103000002", false, false, true, 3},
        {"conditional order hides others", kCobM, "000001", false, false, false, 0},
        {"conditional order", kCobM, "000010", false, false, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->setOrder(c.order);
        EXPECT_EQ(t->seek(c.key, c.soft, c.last), c.found);
        EXPECT_EQ(t->found(), c.found);
        EXPECT_EQ(t->eof(), c.recno == 0);
        EXPECT_EQ(t->recNo(), c.recno == 0 ? 7 : c.recno);
    }
    t->setOrder(kCode);
    t->seek("000005");
    EXPECT_EQ(t->keyValue().toString(), QString("000005"));
    t->setOrder(0);
    EXPECT_THROW(t->seek("1"), Error);
}

TEST_F(Orders, Scopes) {
    struct Case {
        const char* name;
        int order;
        QVariant top, bottom;
        QList<int> rows;
    } cases[] = {
        {"codes from-to", kCode, "000002", "000005", {3, 1, 5}},
        {"cut to the bounds' length", kCode, "00000", "00000", {2, 3, 1, 5}},
        {"names A to B", kName, "A", "B", {2, 4, 5}},
        {"dates", kDate, QDate(2020, 1, 3), QDate(2020, 1, 31), {2, 3, 1}},
        {"composite by date text", kDateCode, "20200101", "20200131", {2, 3, 1}},
        {"descending: top is the high end", kCodeDesc, "000005", "000002", {5, 1, 3}},
        {"nothing inside", kCode, "X", "Z", {}},
        {"conditional", kCobM, "000001", "000005", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->setOrder(c.order);
        t->setScope(c.top, c.bottom);
        EXPECT_EQ(t->eof(), c.rows.isEmpty());
        EXPECT_EQ(walk(), c.rows);
        QList<int> back = c.rows;
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(walkBack(), back);
        EXPECT_EQ(t->keyCount(), c.rows.size());
        if (!c.rows.isEmpty()) {
            t->goBottom();
            EXPECT_EQ(t->keyNo(), c.rows.size());
        }
        t->clearScope();
        EXPECT_GE(t->keyCount(), c.rows.size());
    }
    // A seek outside the scope is not found.
    t->setOrder(kCode);
    t->setScope("000002", "000003");
    EXPECT_FALSE(t->seek("000001"));
    EXPECT_TRUE(t->seek("000003"));
}

TEST_F(Orders, WildcardSeek) {
    t->setOrder(kName);
    struct Step {
        const char* pattern;
        bool fromCurrent;
        bool found;
        int recno;
    } steps[] =
        {
            {"*NA", false, true, 2},  {"*NA", true, true, 4}, {"*NA", true, false, 0},
            {"J?S*", false, true, 3}, {"M*", false, true, 1}, {"B?TO", false, true, 5},
            {"BET", false, false, 0},  // the whole key must match
            {"X*", false, false, 0},
        };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.pattern);
        EXPECT_EQ(t->wildSeek(s.pattern, s.fromCurrent), s.found);
        EXPECT_EQ(t->recNo(), s.found ? s.recno : 7);
    }
}

TEST_F(Orders, WritesKeepEveryOrderInStep) {
    t->setOrder(kCode);
    ASSERT_TRUE(t->seek("000001"));
    t->setValue("CLI_Codigo", "000020");
    t->setValue("CLI_CobM", true);
    t->commit();
    EXPECT_EQ(t->recNo(), 2);  // the changed row stays current, now at its new place
    t->skip();
    EXPECT_TRUE(t->eof());
    EXPECT_FALSE(t->seek("000001"));
    EXPECT_TRUE(t->seek("000020"));
    t->setOrder(kCobM);
    EXPECT_EQ(walk(), QList<int>({1, 4, 2}));

    t->goTo(4);
    t->deleteRow();
    t->setOrder(kName);
    EXPECT_EQ(walk(), QList<int>({2, 5, 3, 1}));
    t->goTo(4);
    t->recall();
    EXPECT_EQ(walk(), QList<int>({2, 4, 5, 3, 1}));

    // Appended rows enter every order once committed.
    ASSERT_TRUE(t->append());
    t->setValue("CLI_Codigo", "000000");
    t->setValue("CLI_Nome", "Zé");
    t->unlock();
    t->setOrder(kCode);
    t->goTop();
    EXPECT_EQ(t->recNo(), 7);
    t->setOrder(kName);
    t->goBottom();
    EXPECT_EQ(t->recNo(), 7);

    // Pack renumbers the rows and rebuilds the orders.
    t->pack();
    EXPECT_EQ(t->recCount(), 6);
    t->setOrder(kCode);
    EXPECT_TRUE(t->seek("000000"));
    EXPECT_EQ(t->recNo(), 6);
    EXPECT_EQ(t->keyCount(), 6);
    t->zap();
    EXPECT_EQ(t->keyCount(), 0);
    t->goTop();
    EXPECT_TRUE(t->eof());
}

TEST_F(Orders, SetOrderKeepsTheCurrentRow) {
    t->goTo(1);
    t->setOrder(kName);
    EXPECT_EQ(t->recNo(), 1);
    t->skip(-1);
    EXPECT_EQ(t->recNo(), 3);
    t->goTo(6);  // a deleted row: the walk goes on from where it would be
    t->skip();
    EXPECT_EQ(t->recNo(), 3);
}

TEST_F(Orders, IndexFileIsKeptCheckedAndRebuilt) {
    t.reset();
    const QString cdx = file("CLI00.CDX");
    ASSERT_TRUE(QFile::exists(cdx));
    {
        auto s = Table::open(file("cli00"), OpenMode::Shared);
        EXPECT_EQ(s->indexPath(), cdx);
        EXPECT_EQ(s->orderCount(), 6);
        EXPECT_EQ(s->orderDef(kCodeDesc).descending, true);
        EXPECT_EQ(s->orderDef(kCobM).condition, QString("CLI_CobM"));
        EXPECT_EQ(s->order(), 0);
        s->setOrder(kName);
        EXPECT_TRUE(s->seek("MARIA"));
    }
    // A row added behind the engine's back (another program): the index is
    // found stale at the next open and rebuilt.
    QByteArray bytes = readAll(path);
    const int rowLen = 1 + 6 + 30 + 8 + 14 + 1;
    QByteArray row = " 000099" + QByteArray("Novo").leftJustified(30) + "20210101" +
                     QByteArray("1.00").rightJustified(14) + "F";
    ASSERT_EQ(row.size(), rowLen);
    bytes.chop(1);
    bytes.append(row).append('\x1A');
    bytes[4] = 7;
    writeAll(path, bytes);
    {
        auto s = Table::open(path, OpenMode::Shared);
        s->setOrder(kCode);
        EXPECT_TRUE(s->seek("000099"));
        EXPECT_EQ(s->recNo(), 7);
        EXPECT_EQ(s->keyCount(), 6);
    }
    // A row changed behind the engine's back, the table's stamp left as it
    // was: a walk meets an entry whose row does not carry its key with no
    // writer at work, takes it for damage and rebuilds; in every order the
    // row is met once, at its new place.
    bytes = readAll(path);
    const int first = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
    bytes.replace(first + 1, 36, "000077" + QByteArray("Zelia").leftJustified(30));  // row 1, "000003" Maria
    writeAll(path, bytes);
    {
        auto s = Table::open(path, OpenMode::Shared);
        for (int n : {kCode, kName, kCodeDesc, kCobM}) {
            SCOPED_TRACE(n);
            s->setOrder(n);
            QStringList keys;
            int met = 0;
            for (s->goTop(); !s->eof(); s->skip()) {
                keys << s->keyValue().toString();
                met += s->recNo() == 1;
            }
            QStringList inOrder = keys;
            std::sort(inOrder.begin(), inOrder.end());
            if (n == kCodeDesc) std::reverse(inOrder.begin(), inOrder.end());
            EXPECT_EQ(keys.join(",").toStdString(), inOrder.join(",").toStdString());
            EXPECT_EQ(met, 1);
        }
    }
    // An index of another table is refused, naming the file.
    Table::create(file("OUTRA"), customerFields());
    QFile::copy(cdx, file("OUTRA.CDX"));
    try {
        Table::open(file("OUTRA"), OpenMode::Shared);
        ADD_FAILURE() << "opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Damaged);
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("OUTRA.CDX", Qt::CaseInsensitive)) << e.what();
    }
    // Without its index file a table opens in physical order only.
    QFile::remove(cdx);
    auto s = Table::open(path, OpenMode::Shared);
    EXPECT_FALSE(s->hasIndex());
    EXPECT_EQ(s->keyCount(), 6);
}

TEST_F(Orders, BadKeyExpressionsAreRefused) {
    for (const char* key : {"CLI_Nada", "NOFUNC(CLI_Nome)", "UPPER(CLI_Nome"}) {
        SCOPED_TRACE(key);
        try {
            t->createIndex({{"X", key, "", false}});
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::Expression) << e.what();
        }
    }
}

TEST_F(Orders, OtherOpenersChangesSeenAtTheNextSeekOrWalk) {
    t.reset();
    auto a = Table::open(path, OpenMode::Shared);
    auto b = Table::open(path, OpenMode::Shared);
    b->setOrder(kCode);
    ASSERT_TRUE(b->seek("000002"));  // b walks 000001 000002 | 000003 000005 000010

    a->setOrder(kCode);
    ASSERT_TRUE(a->append());
    a->setValue("CLI_Codigo", "000002A");  // cut to "000002": right after b's row
    a->unlock();
    b->skip();
    EXPECT_EQ(b->recNo(), 7);

    ASSERT_TRUE(a->seek("000003"));  // the row b would reach next moves to the end
    ASSERT_TRUE(a->lock());
    a->setValue("CLI_Codigo", "000099");
    a->unlock();
    b->skip();
    EXPECT_EQ(b->str("CLI_Codigo"), QString("000005"));
    EXPECT_EQ(b->keyCount(), 6);
    b->goBottom();
    EXPECT_EQ(b->str("CLI_Codigo"), QString("000099"));

    ASSERT_TRUE(a->seek("000005"));  // b's current row is deleted under it
    ASSERT_TRUE(a->lock());
    a->deleteRow();
    a->unlock();
    ASSERT_TRUE(b->seek("000002"));
    b->skip();
    b->skip();
    EXPECT_EQ(b->str("CLI_Codigo"), QString("000010"));
    EXPECT_EQ(b->recCount(), 7);

    // The append lock held elsewhere: refused, the network-error flag set.
    setNetErr(false);
    auto code = a->lockNextCode();
    int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = DbfFile::kAppendByte;
    fl.l_len = 1;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    EXPECT_FALSE(b->append());
    EXPECT_TRUE(netErr());
    ::close(fd);
    EXPECT_TRUE(b->append());
}

// Keys of plain fields, UPPER of a field and DTOS of a date are put together
// from the stored bytes; they must be the very keys the expression gives
// (twin orders with a `+ ""` are evaluated), awkward bytes included.
TEST_F(TempFolder, KeysFromStoredBytesEqualEvaluatedKeys) {
    const QString path = file("CLI00.DBF");
    Table::create(path, customerFields());
    const char* names[] = {"ção", "ÿšœž", "ßµ",     "zeta", "Ação",  "ÇÃO",
                           "a",   "",     "éclair", "Ÿ",    "Ñandu", "ñandu"};
    {
        auto t = Table::open(path, OpenMode::Exclusive);
        for (int i = 0; i < 12; ++i) {
            ASSERT_TRUE(t->append());
            t->setValue("CLI_Codigo", QStringLiteral("%1").arg(12 - i, 6, 10, QLatin1Char('0')));
            t->setValue("CLI_Nome", QString::fromUtf8(names[i]));
            t->setValue("CLI_Data", i % 4 == 3 ? QDate() : QDate(2020, 1, 1 + i % 3));
        }
    }
    // Stored dates the engine reads as empty: a month 13 and letters.
    QByteArray raw = readAll(path);
    const int header = uint8_t(raw[8]) | uint8_t(raw[9]) << 8;
    const int rowLen = uint8_t(raw[10]) | uint8_t(raw[11]) << 8;
    const int dateAt = 1 + 6 + 30;
    raw.replace(header + 1 * rowLen + dateAt, 8, "20201301");
    raw.replace(header + 4 * rowLen + dateAt, 8, "2020AB01");
    writeAll(path, raw);

    auto t = Table::open(path, OpenMode::Exclusive);
    t->createIndex({{"A", "UPPER(CLI_Nome)", "", false},
                    {"B", "UPPER(CLI_Nome)+\"\"", "", false},
                    {"C", "DTOS(CLI_Data)+CLI_Codigo", "", false},
                    {"D", "DTOS(CLI_Data)+CLI_Codigo+\"\"", "", false},
                    {"E", "CLI_Data", "", false}});
    auto walk = [&](int order) {
        t->setOrder(order);
        QList<int> seen;
        for (t->goTop(); !t->eof(); t->skip()) seen << t->recNo();
        return seen;
    };
    auto check = [&](const char* when, int emptyDates) {
        SCOPED_TRACE(when);
        EXPECT_EQ(walk(1), walk(2));
        EXPECT_EQ(walk(3), walk(4));
        // The date key: the empty dates (blank or unreadable) first.
        const QList<int> byDate = walk(5);
        ASSERT_EQ(byDate.size(), 12);
        for (int i = 0; i < 12; ++i) {
            t->goTo(byDate[i]);
            EXPECT_EQ(t->date("CLI_Data").isNull(), i < emptyDates) << "row " << byDate[i];
        }
        t->setOrder(5);
        EXPECT_TRUE(t->seek(QDate(2020, 1, 2)));
        EXPECT_EQ(t->date("CLI_Data"), QDate(2020, 1, 2));
    };
    check("built", 5);
    // Rows changed one by one keep both twins in step.
    t->goTo(4);
    ASSERT_TRUE(t->lock());
    t->setValue("CLI_Nome", QStringLiteral("ÿ ação"));
    t->setValue("CLI_Data", QDate(2020, 1, 2));
    t->unlock();
    t->goTo(7);
    ASSERT_TRUE(t->lock());
    t->setValue("CLI_Nome", QStringLiteral("AÇÃO"));
    t->unlock();
    check("changed", 4);
}

// A deletion (or its undoing) the disk refuses at any of its writes, in the
// table or in its index, throws and is not stored: another opener still
// finds the row as it was, in the file and through the index. The write
// points are walked until the change goes in whole.
TEST_F(Orders, DeletionFlagTheDiskRefusesIsNotStored) {
    struct Case {
        const char* name;
        bool deleting;  // deleteRow() of a live row, else recall() of a deleted one
    };
    const Case cases[] = {{"deletion", true}, {"recall", false}};
    struct Off {
        ~Off() { os::setWriteRefusal({}); }
    } off;
    t.reset();
    t = Table::open(path, OpenMode::Shared);
    for (const Case& c : cases) {
        const QString code = c.deleting ? "000001" : "000004";  // row 2 live, row 6 deleted
        const int rec = c.deleting ? 2 : 6;
        bool stored = false;
        int refused = 0;
        for (int n = 1; !stored && n < 50; ++n) {
            SCOPED_TRACE(testing::Message() << c.name << ", write " << n);
            t->goTo(rec);
            ASSERT_EQ(t->deleted(), !c.deleting);
            ASSERT_TRUE(t->lock());
            int writes = 0;
            os::setWriteRefusal([&](const QString&) { return ++writes == n ? ENOSPC : 0; });
            try {
                c.deleting ? t->deleteRow() : t->recall();
                t->unlock();
                stored = true;
            } catch (const Error&) {
                ++refused;
            }
            os::setWriteRefusal({});
            if (!stored) t->unlock();
            EXPECT_EQ(liveRows(path).contains(rec), c.deleting != stored);
            auto other = Table::open(path, OpenMode::Shared);
            other->setOrder(1);
            EXPECT_EQ(other->seek(code), c.deleting != stored);
        }
        EXPECT_TRUE(stored);
        EXPECT_GE(refused, 2);  // the table's and the index's writes were met
        // Back as the next case expects.
        t->goTo(rec);
        ASSERT_TRUE(t->lock());
        c.deleting ? t->recall() : t->deleteRow();
        t->unlock();
    }
}
