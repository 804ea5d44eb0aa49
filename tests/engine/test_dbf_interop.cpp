// The engine's tables against independent readers and writers (Debian's
// python3-dbfread and python3-dbf, run with the system interpreter).
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>

#include "engine/dbf.h"
#include "engine/diskevents.h"
#include "interop.h"
#include "test_table_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

// Fixture for the tests that hand files to the system Python; it adds the interpreter check to the
// temporary folder the base class sets up.
class Interop : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        // A skip raised in SetUp keeps the test body from running, so a machine without the
        // interpreter reports these tests as skipped, not failed. The base SetUp has to come
        // first, since the bodies build their paths in its folder.
        if (!QFileInfo(kPython).isExecutable()) GTEST_SKIP() << "no /usr/bin/python3";
    }
};

}  // namespace

TEST_F(Interop, DbfreadReadsWhatTheEngineWrites) {
    const QString path = file("ENG.DBF");
    // OBS is 300 wide on purpose: a DBF field descriptor has one byte for the width, so a
    // character field over 255 needs the decimals byte as well. The reader must still report width
    // 300 and 0 decimals.
    Table::create(path, {{"CODIGO", FieldType::Character, 6, 0},
                         {"OBS", FieldType::Character, 300, 0},
                         {"VALOR", FieldType::Numeric, 14, 2},
                         {"QTD", FieldType::Numeric, 14, 3},
                         {"DATA", FieldType::Date, 8, 0},
                         {"COBM", FieldType::Logical, 1, 0}});
    {
        // The block closes the table before Python reads the file.
        auto t = Table::open(path, OpenMode::Shared);
        ASSERT_TRUE(t->append());
        t->setValue("CODIGO", "000001");
        // The text fills the field exactly: 7 characters, then 290 of y, then 3 make 300. FIM sits
        // in the last three places, so a value cut at 255 or shifted by one would fail the
        // comparison below.
        t->setValue("OBS",
                    QStringLiteral("Ação – ") + QString(290, QLatin1Char('y')) + QStringLiteral("FIM"));
        t->setValue("VALOR", 1234.56);
        t->setValue("QTD", -0.125);
        t->setValue("DATA", QDate(2016, 12, 28));
        t->setValue("COBM", true);
        t->unlock();
        // Only CODIGO is set here, so the date and the logical keep what append put in them; the
        // checks on r2 rely on that.
        ASSERT_TRUE(t->append());
        t->setValue("CODIGO", "000002");
        t->unlock();
        ASSERT_TRUE(t->append());
        t->setValue("CODIGO", "000003");
        t->deleteRow();
        t->unlock();
    }
    const QJsonObject o = QJsonDocument::fromJson(runPython({"read", path})).object();
    const QJsonArray fields = o["fields"].toArray();
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields[1].toArray(), QJsonArray({"OBS", "C", 300, 0}));
    EXPECT_EQ(fields[3].toArray(), QJsonArray({"QTD", "N", 14, 3}));
    const QJsonArray recs = o["records"].toArray();
    // Three rows were appended, but the deleted one has to come back under "deleted", not among
    // the records.
    ASSERT_EQ(recs.size(), 2);
    const QJsonObject r1 = recs[0].toObject();
    EXPECT_EQ(r1["CODIGO"].toString(), "000001");
    EXPECT_EQ(r1["OBS"].toString(),
              (QStringLiteral("Ação – ") + QString(290, QLatin1Char('y')) + QStringLiteral("FIM")).left(300));
    EXPECT_DOUBLE_EQ(r1["VALOR"].toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(r1["QTD"].toDouble(), -0.125);
    EXPECT_EQ(r1["DATA"].toString(), "2016-12-28");
    EXPECT_EQ(r1["COBM"].toBool(), true);
    const QJsonObject r2 = recs[1].toObject();
    EXPECT_TRUE(r2["DATA"].isNull());  // blank date
    EXPECT_EQ(r2["COBM"].toBool(), false);
    ASSERT_EQ(o["deleted"].toArray().size(), 1);
    EXPECT_EQ(o["deleted"].toArray()[0].toObject()["CODIGO"].toString(), "000003");
}

TEST_F(Interop, EngineReadsWhatPythonDbfWrites) {
    const QString path = file("py.dbf");
    runPython({"write", path});
    // The file was written as py.dbf and is opened as PY, so the open has to find it despite the
    // missing extension and the different case.
    auto t = Table::open(file("PY"), OpenMode::Exclusive);
    ASSERT_EQ(t->fieldCount(), 5);
    EXPECT_EQ(t->fieldDef(1).width, 40);
    EXPECT_EQ(t->fieldDef(2).decimals, 2);
    // recCount includes the row flagged deleted, while keyCount further down gives 2 because it
    // leaves that row out.
    EXPECT_EQ(t->recCount(), 3);
    t->goTop();
    // The lower-case name must find the same kind of field as the upper-case names used below.
    EXPECT_EQ(t->str("codigo"), QString("000001"));
    EXPECT_EQ(t->str("NOME").trimmed(), QStringLiteral("Conceição"));
    EXPECT_DOUBLE_EQ(t->num("VALOR"), 1234.5);
    EXPECT_EQ(t->date("DATA"), QDate(2016, 12, 28));
    EXPECT_TRUE(t->logical("ATIVO"));
    t->skip();
    // The euro sign and the curly quotes exist in Windows-1252 but not in Latin-1, so this row
    // fails if the text is decoded with the wrong one of the two.
    EXPECT_EQ(t->str("NOME").trimmed(), QStringLiteral("Ação € “x”"));
    EXPECT_DOUBLE_EQ(t->num("VALOR"), -0.25);
    EXPECT_FALSE(t->date("DATA").isValid());
    EXPECT_FALSE(t->logical("ATIVO"));
    t->skip();
    EXPECT_TRUE(t->eof());  // the third row is flagged deleted
    EXPECT_EQ(t->keyCount(), 2);

    // And the engine's changes stay readable by the other side.
    t->goTop();
    t->setValue("NOME", QStringLiteral("Mudança"));
    t->commit();
    // The table is released before Python opens the file, so the reader sees the finished change.
    t.reset();
    const QJsonObject o = QJsonDocument::fromJson(runPython({"read", path})).object();
    EXPECT_EQ(o["records"].toArray()[0].toObject()["NOME"].toString(), QStringLiteral("Mudança"));
}

// Some xBase writers pad the header after its 0x0D terminator up to the
// length they record. Such a table is read as stored, by the engine and by
// python3-dbfread, also after the engine appended to it, whatever follows
// its counted rows (as an unpadded table is); padding that is not padding
// stays refused.
TEST_F(Interop, AHeaderPaddedAfterItsTerminatorIsReadAsStored) {
    const QString plain = file("PLAIN.DBF");
    Table::create(plain, {{"CODIGO", FieldType::Character, 6, 0}, {"VALOR", FieldType::Numeric, 10, 2}});
    {
        auto t = Table::open(plain, OpenMode::Exclusive);
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(t->append());
            t->setValue("CODIGO", QString("00000%1").arg(i));
            t->setValue("VALOR", i * 1.5);
        }
    }
    const QByteArray base = readAll(plain);
    // 32 bytes of fixed header, 32 for each of the two fields and 1 for the 0x0D terminator give
    // 97. That is below 256, so the low length byte at offset 8 holds it all.
    const int headerLen = 32 + 2 * 32 + 1;
    ASSERT_EQ(uint8_t(base[8]), headerLen);
    // The header of `plain` padded with `pad` bytes of `fill`; `tail` after the rows.
    auto padded = [&](int pad, char fill, const QByteArray& tail) {
        // The padding goes between the terminator and the first row, so the rows move back by
        // `pad` bytes and can be found only through the recorded header length.
        QByteArray b = base.left(headerLen) + QByteArray(pad, fill) + base.mid(headerLen);
        // The header length is stored low byte first. Padding to 256 gives 0x00 here and 0x01 in
        // the next byte, which makes a reader that ignores the high byte fail.
        b[8] = char((headerLen + pad) & 0xFF);
        b[9] = char((headerLen + pad) >> 8);
        // The end mark of `plain` is dropped so that `tail` alone decides what follows the rows.
        if (b.endsWith('\x1a')) b.chop(1);
        return b + tail;
    };
    // `name` labels a failure and `readable` tells which branch of the loop applies. A row here is
    // 1 + 6 + 10 = 17 bytes, so the three bytes of the last case's tail cannot be taken for a row.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool readable;
    } cases[] = {
        {"one 0x00 after the terminator", padded(1, '\0', "\x1a"), true},
        {"0x00 up to 256 bytes, no end mark", padded(256 - headerLen, '\0', ""), true},
        {"0x0D padding", padded(3, '\r', "\x1a"), true},
        {"0x1A padding", padded(2, '\x1a', "\x1a"), true},
        {"a byte that is no padding", padded(2, 'X', "\x1a"), false},
        {"bytes after the rows that are no whole row", padded(2, '\0', "\x1a\x1a\x1a"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file number is the case's position in the array. This works because the loop
        // variable is a reference; a copy would have an unrelated address.
        const QString path = file(QString("PAD%1.DBF").arg(&c - cases));
        writeAll(path, c.bytes);
        if (!c.readable) {
            EXPECT_THROW(DbfFile::checkHeader(path), Error);
            try {
                // A try block instead of EXPECT_THROW, because the kind of the error is checked
                // too.
                Table::open(path, OpenMode::Shared);
                ADD_FAILURE() << "opened";
            } catch (const Error& e) {
                EXPECT_EQ(e.kind(), Error::Kind::Damaged) << e.what();
            }
            // Refusing the table must leave its bytes untouched.
            EXPECT_EQ(readAll(path), c.bytes);
            continue;
        }
        // The independent reader takes the file as it stands.
        QJsonArray recs = QJsonDocument::fromJson(runPython({"read", path})).object()["records"].toArray();
        ASSERT_EQ(recs.size(), 3);
        EXPECT_EQ(recs[2].toObject()["CODIGO"].toString(), "000003");
        EXPECT_NO_THROW(DbfFile::checkHeader(path));
        {
            auto t = Table::open(path, OpenMode::Shared);
            EXPECT_EQ(t->recCount(), 3);
            t->goTo(2);
            EXPECT_EQ(t->str("CODIGO"), "000002");
            EXPECT_DOUBLE_EQ(t->num("VALOR"), 3.0);
            // The new row must land right after the third one, counted from the padded header
            // length. In the cases with a tail it goes where the tail began, and Python then has
            // to find four rows.
            ASSERT_TRUE(t->append());
            t->setValue("CODIGO", "000004");
            t->setValue("VALOR", 6);
            t->unlock();
        }
        recs = QJsonDocument::fromJson(runPython({"read", path})).object()["records"].toArray();
        ASSERT_EQ(recs.size(), 4);
        EXPECT_EQ(recs[0].toObject()["CODIGO"].toString(), "000001");
        EXPECT_EQ(recs[3].toObject()["CODIGO"].toString(), "000004");
        EXPECT_DOUBLE_EQ(recs[3].toObject()["VALOR"].toDouble(), 6.0);
    }
}

// A writer killed between writing its new row and counting it leaves a row
// past the header's count: free space. Neither the engine nor an independent
// reader counts it, and the next append writes over it instead of making it
// a live blank row among the table's rows. With an index and without one.
TEST_F(Interop, ARowAnAppendDidNotCountIsFreeSpace) {
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed);
        const QString path = file(indexed ? "KILLI.DBF" : "KILL.DBF");
        Table::create(path, {{"CODIGO", FieldType::Character, 6, 0}, {"VALOR", FieldType::Numeric, 14, 2}});
        // Appends row i with its number padded to six digits, so 4 becomes 000004. An ASSERT in a
        // lambda leaves just the lambda, not the test.
        const auto add = [](Table& t, int i) {
            ASSERT_TRUE(t.append());
            t.setValue("CODIGO", QString("%1").arg(i, 6, 10, QLatin1Char('0')));
            t.setValue("VALOR", i * 1.5);
            t.unlock();
        };
        {
            auto t = Table::open(path, OpenMode::Exclusive);
            // The order is created while the table is empty, so the appends themselves have to
            // keep it up to date.
            if (indexed) t->createIndex({{"ORD1", "CODIGO", "", false}});
            for (int i = 1; i <= 3; ++i) add(*t, i);
        }
        const qint64 before = QFileInfo(path).size();
        // The append runs in a child process so that SIGKILL ends it as a real crash would, with
        // no destructor or buffered cleanup run. The parent goes on to examine what is left on
        // disk.
        const pid_t p = fork();
        if (p == 0) {
            auto t = Table::open(path, OpenMode::Shared);
            // Killed once the new row is in the file, before its count.
            setDiskObserver([&](const QString& f, DiskEvent what) {
                // The size test lets writes that do not lengthen the table pass, and the name test
                // ignores those to the index.
                if (what == DiskEvent::Write && f.endsWith(".DBF") && QFileInfo(f).size() > before)
                    kill(getpid(), SIGKILL);
            });
            t->append();
            // Reached only if the kill never happened; the parent then sees a normal exit and
            // fails at WIFSIGNALED.
            _exit(3);
        }
        int status = 0;
        waitpid(p, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const QByteArray bytes = readAll(path);
        // One row is 21 bytes: 1 for the deletion flag, 6 for CODIGO and 14 for VALOR. Together
        // with the count byte at offset 4 still being 3, this proves the child died in the
        // intended gap.
        ASSERT_EQ(bytes.size(), before + 21) << "the row was not written";
        ASSERT_EQ(uint8_t(bytes[4]), 3) << "the row was counted";

        // Runs Python anew at each call, so it shows the file as it is at that moment: first as
        // the killed child left it, later after two more appends.
        const auto codes = [&] {
            QStringList seen;
            const QJsonObject o = QJsonDocument::fromJson(runPython({"read", path})).object();
            for (const QJsonValue& r : o["records"].toArray()) seen << r.toObject()["CODIGO"].toString();
            return seen;
        };
        EXPECT_EQ(codes(), QStringList({"000001", "000002", "000003"}));
        auto t = Table::open(path, OpenMode::Shared);
        EXPECT_EQ(t->recCount(), 3);
        add(*t, 4);
        add(*t, 5);
        QStringList walked;
        // The codes rise in the order the rows were added, so the expected list is the same by
        // record number and by CODIGO.
        for (t->goTop(); !t->eof(); t->skip()) walked << t->str("CODIGO");
        EXPECT_EQ(walked, QStringList({"000001", "000002", "000003", "000004", "000005"}));
        EXPECT_EQ(t->recCount(), 5);
        t.reset();
        EXPECT_EQ(codes(), QStringList({"000001", "000002", "000003", "000004", "000005"}));
        // Two rows of 21 bytes were added over the size before the kill. Had the uncounted row
        // kept its place, the growth would be 63 bytes instead of 42.
        EXPECT_EQ(QFileInfo(path).size(), before + 2 * 21) << "the free row was not written over";
    }
}

// A register's save (the next-code lock, an append, its code set, the
// commit) killed after any one of its writes: the new row is there whole or
// not live at all, never a live blank row, for the engine and for the
// independent reader alike, and every order holds exactly the live rows.
// With an index and without one.
TEST_F(Interop, ASaveKilledAtAnyWriteLeavesNoLiveBlankRow) {
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed);
        const QString path = file("CLI.DBF"), cdx = file("CLI.CDX");
        // Both passes use the same names, so files from an earlier pass are removed before the
        // table is created.
        QFile::remove(path);
        QFile::remove(cdx);
        Table::create(path, {{"CODIGO", FieldType::Character, 6, 0}, {"NOME", FieldType::Character, 20, 0}});
        {
            auto t = Table::open(path, OpenMode::Exclusive);
            for (int i = 1; i <= 3; ++i) {
                ASSERT_TRUE(t->append());
                t->setValue("CODIGO", QString("%1").arg(i, 6, 10, QLatin1Char('0')));
                t->setValue("NOME", "nome");
            }
            if (indexed) t->createIndex({{"ORD1", "CODIGO", "", false}, {"ORD2", "NOME+CODIGO", "", false}});
        }
        // Taken after the table is closed; each round below starts again from these bytes.
        const QByteArray dbfBefore = readAll(path), cdxBefore = readAll(cdx);
        int points = 0;
        // Round `at` kills the child at its write number `at`. If the save makes N writes, rounds
        // 1 to N are killed and round N + 1 runs to its end and leaves the loop, so no write count
        // has to be known beforehand.
        for (int at = 1;; ++at) {
            SCOPED_TRACE(at);
            writeAll(path, dbfBefore);
            if (indexed) writeAll(cdx, cdxBefore);
            const pid_t p = fork();
            if (p == 0) {
                auto t = Table::open(path, OpenMode::Shared);
                int writes = 0;
                // Set after the open, so that counting starts with the save. The file name is
                // ignored, so writes to the table and to the index both count.
                setDiskObserver([&](const QString&, DiskEvent what) {
                    if (what == DiskEvent::Write && ++writes == at) ::kill(getpid(), SIGKILL);
                });
                {
                    // The inner block releases the code lock before _exit, which runs no
                    // destructors.
                    Table::CodeLock lock = t->lockNextCode();
                    if (!t->append()) _exit(4);
                    t->setValue("CODIGO", "000004");
                    t->commit();
                }
                _exit(0);
            }
            int status = 0;
            waitpid(p, &status, 0);
            if (WIFEXITED(status)) {
                // Status 4 means the append was refused; taking that for the end of the save would
                // stop the loop too early.
                ASSERT_EQ(WEXITSTATUS(status), 0);
                break;  // past the save's last write
            }
            ++points;
            QStringList codes;
            const QJsonObject o = QJsonDocument::fromJson(runPython({"read", path})).object();
            for (const QJsonValue& r : o["records"].toArray()) codes << r.toObject()["CODIGO"].toString();
            ASSERT_FALSE(codes.contains("")) << "a live blank row";
            // Both three and four rows are acceptable, depending on whether the kill came before
            // or after the new row went live. If it is there, it must already carry its code.
            if (codes.size() == 4) {
                EXPECT_EQ(codes.last(), "000004");
            }
            ASSERT_GE(codes.size(), 3);
            EXPECT_EQ(codes.mid(0, 3), QStringList({"000001", "000002", "000003"}));

            auto t = Table::open(path, OpenMode::Shared);
            QStringList walked;
            for (t->goTop(); !t->eof(); t->skip()) walked << t->str("CODIGO");
            // The engine must agree with Python on this very file, whichever of the two outcomes
            // the kill produced.
            EXPECT_EQ(walked, codes);
            for (int n = 1; n <= t->orderCount(); ++n) {
                t->setOrder(n);
                EXPECT_EQ(t->keyCount(), codes.size()) << "order " << n;
                QStringList inOrder;
                for (t->goTop(); !t->eof(); t->skip()) inOrder << t->str("CODIGO");
                // ORD2 is keyed on NOME first, and the new row has no NOME, so it need not come
                // last in that order. Sorting compares which rows the order holds, not their
                // sequence; `codes` is already ascending.
                inOrder.sort();
                EXPECT_EQ(inOrder, codes) << "order " << n;
            }
        }
        // Guards against a loop that tested nothing: if the observer never fired, the first child
        // would exit normally and no check above would have run.
        EXPECT_GE(points, indexed ? 6 : 4);
    }
}
