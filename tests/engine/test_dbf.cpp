// DBF files as stored: header and row bytes, values, text code page,
// names found without regard to case, damaged files.
#include <grp.h>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QRandomGenerator>
#include <cstring>
#include <functional>

#include "engine/cp1252.h"
#include "engine/dbf.h"
#include "engine/osfile.h"
#include "test_table_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

// Builds one 32-byte field descriptor on its own, without the engine: name from offset 0, type at
// 11, width bytes at 16 and 17. For a character field `lo` and `hi` are the two halves of the
// width; for a numeric one `hi` is the decimals. The name is copied with no length check, so it
// must stay within ten characters to leave a zero before the type.
QByteArray descriptor(const char* name, char type, int lo, int hi) {
    QByteArray d(32, '\0');
    std::memcpy(d.data(), name, std::strlen(name));
    d[11] = type;
    d[16] = char(lo);
    d[17] = char(hi);
    return d;
}

// The header keeps its date as three bytes, the year counted from 1900: 28 December 2016 is 116,
// 12, 28.
QByteArray todayBytes() {
    const QDate t = QDate::currentDate();
    QByteArray b;
    b.append(char(t.year() - 1900)).append(char(t.month())).append(char(t.day()));
    return b;
}

// Adds nothing to TempFolder; it names the suite and is the base of the permission fixture further
// down.
class Dbf : public TempFolder {};

}  // namespace

// The expected file is put together byte by byte here rather than read back through the engine, so
// a mistake shared by its writer and its reader would still show.
TEST_F(Dbf, HeaderAndRowsAreByteExact) {
    const QString path = file("BYTES.DBF");
    Table::create(path, {{"Codigo", FieldType::Character, 6, 0},
                         {"Obs", FieldType::Character, 300, 0},
                         {"Valor", FieldType::Numeric, 14, 2},
                         {"Data", FieldType::Date, 8, 0},
                         {"Ativo", FieldType::Logical, 1, 0}});
    // Numbers of several bytes go low byte first: the row length 330 is 0x014A, stored as 4A 01.
    QByteArray expected;
    expected.append('\x03').append(todayBytes());
    expected.append(QByteArray("\0\0\0\0", 4));                // rows
    expected.append(char(193)).append('\0');                   // header length 32 + 5*32 + 1
    expected.append(char(330 & 0xFF)).append(char(330 >> 8));  // row length 1+6+300+14+8+1
    // These 20 bytes start at file offset 12, after the two lengths, so file offset 29 is index 17
    // here.
    QByteArray reserved(20, '\0');
    reserved[29 - 12] = '\x03';  // Windows ANSI language driver
    expected.append(reserved);
    // The names were given in mixed case to `create`; the file holds them in capitals.
    expected.append(descriptor("CODIGO", 'C', 6, 0));
    // 300 is 0x012C: 2C goes in the length byte and 01 in the decimals byte.
    expected.append(descriptor("OBS", 'C', 300 & 0xFF, 300 >> 8));  // width over 255: high byte in decimals
    expected.append(descriptor("VALOR", 'N', 14, 2));
    expected.append(descriptor("DATA", 'D', 8, 0));
    expected.append(descriptor("ATIVO", 'L', 1, 0));
    // 0x0D closes the descriptors and 0x1A marks the end of the file, so a table with no rows is
    // 194 bytes long.
    expected.append('\x0D').append('\x1A');
    EXPECT_EQ(readAll(path).toHex(' '), expected.toHex(' '));

    {
        // The inner scope closes the table before its bytes are read again below.
        auto t = Table::open(path, OpenMode::Exclusive);
        EXPECT_EQ(t->fieldDef(1).width, 300);
        ASSERT_TRUE(t->append());
        t->setValue("Codigo", "A1");
        // The 299 letters and the "ç" fill the field and the "Z" is dropped. The "ç" takes one
        // byte, so the width counts Windows-1252 bytes and not UTF-8 ones.
        t->setValue("Obs", QString(299, QLatin1Char('x')) + QStringLiteral("çZ"));  // cut to 300
        t->setValue("Valor", -1234.5);
        t->setValue("Data", QDate(2016, 12, 28));
        t->setValue("Ativo", true);
        t->commit();
        // No value is set in this row, so it shows what an append alone stores: spaces in each
        // field. Deleting it changes only the flag byte in front.
        ASSERT_TRUE(t->append());
        t->deleteRow();
    }
    // A row begins with its flag, a space when live and "*" when deleted. Text is padded on the
    // right and numbers on the left: "-1234.50" has 8 characters, so 6 spaces precede it in the
    // 14.
    QByteArray row1 = " A1    " + QByteArray(299, 'x') + "\xE7" + "      -1234.50" + "20161228" + "T";
    QByteArray row2 = "*" + QByteArray(6 + 300 + 14 + 8 + 1, ' ');
    QByteArray bytes = readAll(path);
    // 193 + 660 + 1 = 854 bytes: appending moves the end mark along, and no second one is left
    // between the rows.
    ASSERT_EQ(bytes.size(), 193 + 2 * 330 + 1);
    // The stored count includes the deleted row.
    EXPECT_EQ(bytes.mid(4, 4), QByteArray("\x02\0\0\0", 4));
    EXPECT_EQ(bytes.mid(193, 330), row1);
    EXPECT_EQ(bytes.mid(193 + 330, 330), row2);
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(Dbf, ValuesRoundTripAndNumbersNeverCutSilently) {
    const QString path = file("VALS.DBF");
    Table::create(path, customerFields());
    auto t = Table::open(path, OpenMode::Exclusive);
    ASSERT_TRUE(t->append());
    // CLI_Valor is 14 wide with 2 decimals, which leaves 11 digits before the point, or 10 after a
    // minus sign. As a double, 2.675 lies slightly below its decimal value, so rounding the binary
    // number would give 2.67; the expected 2.68 needs rounding on the decimal value. A negative
    // that rounds to zero must lose its sign.
    struct Case {
        const char* name;
        double value;
        const char* stored;  // nullptr: does not fit
    } cases[] = {
        {"plain", 12.5, "         12.50"},
        {"half away from zero", 2.675, "          2.68"},
        {"negative half", -2.675, "         -2.68"},
        {"negative zero", -0.001, "          0.00"},
        {"widest", 99999999999.99, "99999999999.99"},
        {"600.000 x 99.999,99", 600000.0 * 99999.99, "59999994000.00"},
        {"999.999 x 99.999,99", 999999.0 * 99999.99, "99999890000.01"},
        {"half a cent of a large amount", 12345678901.235, "12345678901.24"},
        {"negative half of a large amount", -1234567890.125, "-1234567890.13"},
        {"too wide", 999999999999.0, nullptr},
        {"rounds up to too wide", 99999999999.999, nullptr},
        {"negative too wide", -9999999999.99 * 10, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known value goes in first, so that a refused one can be seen to leave it alone.
        t->setValue("CLI_Valor", 7.0);
        if (c.stored) {
            t->setValue("CLI_Valor", c.value);
            t->commit();
            EXPECT_EQ(t->str("CLI_Valor"), QString::fromLatin1(c.stored));
        } else {
            // Caught by hand, because the kind of the error and the field it names are checked
            // too, not just that something was thrown.
            try {
                t->setValue("CLI_Valor", c.value);
                ADD_FAILURE() << "no error";
            } catch (const Error& e) {
                EXPECT_EQ(e.kind(), Error::Kind::Width);
                EXPECT_TRUE(e.detail().contains("CLI_Valor", Qt::CaseInsensitive)) << e.what();
            }
            EXPECT_EQ(t->num("CLI_Valor"), 7.0);  // the stored value is left as it was
        }
    }
    // The dash, the curly quotes and the euro sign exist in Windows-1252 but not in Latin-1, so a
    // conversion that used Latin-1 would lose them here.
    t->setValue("cli_nome", QStringLiteral("José Conceição — “aspas” €"));
    // A null date must be accepted and come back as a null date, not as an error or some default
    // day.
    t->setValue("CLI_DATA", QDate());
    t->setValue("CLI_CobM", false);
    t->commit();
    t->goTop();
    EXPECT_EQ(t->str("CLI_Nome"), QStringLiteral("José Conceição — “aspas” €").leftJustified(30));
    EXPECT_EQ(t->value("CLI_Data").toDate(), QDate());
    EXPECT_FALSE(t->logical("CLI_CobM"));
    t->setValue("CLI_Data", QDate(1999, 1, 31));
    t->commit();
    EXPECT_EQ(t->date("CLI_Data"), QDate(1999, 1, 31));

    // Wrong names and types are clear errors.
    EXPECT_THROW(t->setValue("CLI_Nada", 1), Error);
    try {
        t->value("CLI_Nada");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::NoField);
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("CLI_Nada"));
        EXPECT_EQ(e.file(), path);
    }
    EXPECT_THROW(t->setValue("CLI_Valor", QStringLiteral("abc")), Error);
    t->setValue("CLI_Valor", QStringLiteral(" 12.345 "));  // a number typed as text
    // Text goes through the same rounding as a number: the spaces are ignored and 12.345 becomes
    // 12.35.
    EXPECT_EQ(t->num("CLI_Valor"), 12.35);
    EXPECT_THROW(t->setValue("CLI_Data", 3), Error);
}

// Checks the engine's code page table against the system's iconv for all 256 byte values, in both
// directions.
TEST_F(Dbf, Cp1252MatchesIconv) {
    // UTF-32LE yields one four-byte unit per character and no byte order mark, so the result can
    // land straight in a char32_t on a little-endian machine.
    iconv_t cd = iconv_open("UTF-32LE", "CP1252");
    ASSERT_NE(cd, iconv_t(-1));
    int checked = 0;
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        char32_t out = 0;
        char* ip = &in;
        char* op = reinterpret_cast<char*>(&out);
        size_t il = 1, ol = 4;
        const QString ours = fromCp1252(&in, 1);
        ASSERT_EQ(ours.size(), 1);
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) {
            // Bytes Windows-1252 leaves undefined keep their value, so nothing is lost.
            EXPECT_EQ(ours[0].unicode(), b);
        } else {
            EXPECT_EQ(char32_t(ours[0].unicode()), out) << "byte " << b;
            ++checked;
        }
        // The way back is checked for the undefined bytes as well, so text read from a row and
        // written again keeps each byte.
        EXPECT_EQ(toCp1252(ours), QByteArray(1, char(b))) << "byte " << b;
    }
    iconv_close(cd);
    // Windows-1252 defines 251 of the 256 bytes. Without this floor the test would pass even if
    // iconv refused everything.
    EXPECT_GE(checked, 251);
    // A character outside the code page becomes one "?", so the text keeps its length in
    // characters.
    EXPECT_EQ(toCp1252(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
}

TEST_F(Dbf, NamesFoundWithoutRegardToCase) {
    // A hand-made table holding the field NOME twice: the name reaches the first.
    QByteArray h(32, '\0');
    // Just the fields a reader needs: version at offset 0, one row at 4, header length 32 + 64 + 1
    // = 97 at 8, row length 1 + 3 + 4 = 8 at 10.
    h[0] = 0x03;
    h[4] = 1;
    h[8] = char(32 + 2 * 32 + 1);
    h[10] = char(1 + 3 + 4);
    h.append(descriptor("NOME", 'C', 3, 0)).append(descriptor("NOME", 'C', 4, 0)).append('\x0D');
    // A live flag, "abc" for the first NOME and "defg" for the second; the second can be reached
    // only by its position.
    h.append(" abcdefg").append('\x1A');
    QDir(dir.path()).mkdir("Dados");
    writeAll(file("Dados/dup.Dbf"), h);
    auto t = Table::open(file("DADOS/DUP"), OpenMode::Shared);  // folder, base and extension in other cases
    // The path reported is the one found on disk, not the spelling that was asked for.
    EXPECT_EQ(t->path(), file("Dados/dup.Dbf"));
    EXPECT_EQ(t->fieldCount(), 2);
    EXPECT_EQ(t->fieldPos("nome"), 0);
    EXPECT_EQ(t->str("Nome"), QString("abc"));
    EXPECT_EQ(t->value(1).toString(), QString("defg"));
    // Spaces around a name are ignored, but the whole name must match: a mere beginning such as
    // "NOM" finds nothing.
    EXPECT_TRUE(t->fieldExists(" NOME "));
    EXPECT_FALSE(t->fieldExists("NOM"));
    // A path that matches no file comes back unchanged.
    EXPECT_EQ(Table::resolvePath(file("nothing.dbf")), file("nothing.dbf"));
    // On a file system that tells cases apart this would otherwise make a second table, and a
    // lookup without regard to case could not tell the two apart.
    EXPECT_THROW(Table::create(file("dados/DUP.DBF"), customerFields()), Error);  // exists under another case
}

TEST_F(Dbf, DamagedFilesGiveClearErrors) {
    const QString good = file("GOOD.DBF");
    Table::create(good, customerFields());
    {
        auto t = Table::open(good, OpenMode::Exclusive);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(t->append());
            t->setValue("CLI_Codigo", QString::number(i));
        }
    }
    // Three rows of 60 bytes make this file 193 + 180 + 1 = 374 bytes. A header length raised to
    // 194 therefore still fits the row count exactly (194 + 180), and only the check of the
    // terminator can notice it.
    const QByteArray base = readAll(good);
    const int headerLen = 32 + 5 * 32 + 1;
    struct Case {
        const char* name;
        // Damages a fresh copy of the good file; `mentions` is the word or offset the error
        // message must then contain, so each case has to be refused for its own reason.
        std::function<void(QByteArray&)> spoil;
        const char* mentions;
    } cases[] = {
        {"empty file", [](QByteArray& b) { b.clear(); }, "header"},
        {"eight junk bytes", [](QByteArray& b) { b = QByteArray("\x8b\x1f\xfe\x00\x7f\xff\x10\x42", 8); },
         "header"},
        {"header cut", [](QByteArray& b) { b.truncate(20); }, "header"},
        {"junk under a version byte",
         [](QByteArray& b) {
             // The valid version byte lets the junk get past the first check; the header length
             // then reads 65535 in a file of 48 bytes.
             b = QByteArray(48, '\xff');
             b[0] = 0x03;
         },
         "offset 8"},
        {"unknown version", [](QByteArray& b) { b[0] = 0x42; }, "offset 0"},
        {"header length beyond the file", [](QByteArray& b) { b[9] = 0x7F; }, "offset 8"},
        {"row length disagrees", [](QByteArray& b) { b[10] = char(b[10] + 1); }, "offset 10"},
        {"row length 0", [](QByteArray& b) { b[10] = b[11] = 0; }, "offset 10"},
        {"row length 65535", [](QByteArray& b) { b[10] = b[11] = char(0xFF); }, "offset 10"},
        {"more rows than the file holds", [](QByteArray& b) { b[4] = 9; }, "rows"},
        {"row count 4294967295", [](QByteArray& b) { b[4] = b[5] = b[6] = b[7] = char(0xFF); }, "rows"},
        {"last row cut", [](QByteArray& b) { b.chop(10); }, "rows"},
        {"no terminator", [=](QByteArray& b) { b[headerLen - 1] = 'X'; }, "terminator"},
        {"header length one too large", [](QByteArray& b) { b[8] = char(b[8] + 1); }, "terminator"},
        {"header length one too small", [](QByteArray& b) { b[8] = char(b[8] - 1); }, "terminator"},
        {"memo field", [](QByteArray& b) { b[32 + 11] = 'M'; }, "CLI_CODIGO"},
        {"date of width 7", [](QByteArray& b) { b[32 + 64 + 16] = 7; }, "CLI_DATA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray b = base;
        c.spoil(b);
        // The position of the case in the array numbers the file, so each damaged copy has its own
        // name.
        const QString path = file(QString("BAD%1.DBF").arg(&c - cases));
        writeAll(path, b);
        try {
            auto t = Table::open(path, OpenMode::Shared);
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::Damaged) << e.what();
            EXPECT_EQ(e.file(), path);
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.mentions, Qt::CaseInsensitive)) << e.what();
        }
        // The header check alone, as the start runs it, finds the same.
        try {
            // Both entry points are tried on the same bytes, so a check present in one and absent
            // from the other shows up here.
            DbfFile::checkHeader(path);
            ADD_FAILURE() << "header passed";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::Damaged) << e.what();
        }
        EXPECT_EQ(readAll(path), b);  // nothing written to a damaged file
    }
    // The undamaged file must pass, or the refusals above would prove nothing.
    EXPECT_NO_THROW(DbfFile::checkHeader(good));
    EXPECT_THROW(Table::open(file("MISSING"), OpenMode::Shared), Error);
}

// A header padded after its terminator (0x00, 0x0D or 0x1A up to its
// length, as some xBase writers leave it) says nothing of the rows: a padded
// table with half a row after its counted ones opens with them, as the same
// table unpadded does, and one whose last counted row is cut is refused in
// the same words.
TEST_F(Dbf, APaddedTableIsJudgedOnItsRowsAsAnUnpaddedOne) {
    const QString made = file("MADE.DBF");
    Table::create(made, customerFields());
    {
        auto t = Table::open(made, OpenMode::Exclusive);
        for (int i = 1; i <= 5; ++i) {
            ASSERT_TRUE(t->append());
            t->setValue("CLI_Codigo", QString::number(i));
        }
    }
    const QByteArray base = readAll(made);
    // The row length is the flag byte plus the five field widths, 60 in all.
    const int headerLen = 32 + 5 * 32 + 1, rowLen = 1 + 6 + 30 + 8 + 14 + 1;
    // Confirms the layout, 193 + 300 + 1 = 494 bytes, before the file is cut up by these numbers.
    ASSERT_EQ(base.size(), headerLen + 5 * rowLen + 1);
    const QByteArray rows = base.mid(headerLen, 5 * rowLen);
    // Puts the padding between the terminator and the rows and rewrites the header length to cover
    // it, low byte first: 3 bytes of padding give 196. The row count stays at 5 whatever `body`
    // holds, and no end mark is added.
    const auto padded = [&](const QByteArray& padding, const QByteArray& body) {
        QByteArray b = base.left(headerLen) + padding + body;
        b[8] = char((headerLen + padding.size()) & 0xFF);
        b[9] = char((headerLen + padding.size()) >> 8);
        return b;
    };
    // The three sizes, 0, 1 and 3, must differ, because they also name the files.
    const QByteArray paddings[] = {QByteArray(), QByteArray(1, '\0'), QByteArray("\x0d\x1a\0", 3)};
    for (const QByteArray& padding : paddings) {
        SCOPED_TRACE(padding.size());
        // Half a row after the counted ones: free space, the rows as they are.
        const QString half = file(QString("HALF%1.DBF").arg(padding.size()));
        // The body is 300 bytes of counted rows and then 30 bytes copied from row 2, which must
        // not turn up as a sixth row.
        writeAll(half, padded(padding, rows + rows.mid(rowLen, rowLen / 2)));
        EXPECT_NO_THROW(DbfFile::checkHeader(half));
        {
            auto t = Table::open(half, OpenMode::Shared);
            EXPECT_EQ(t->recCount(), 5);
            QStringList codes;
            for (t->goTop(); !t->eof(); t->skip()) codes << t->str("CLI_Codigo").trimmed();
            EXPECT_EQ(codes, QStringList({"1", "2", "3", "4", "5"}));
        }
        // The last counted row cut.
        const QString cut = file(QString("CUT%1.DBF").arg(padding.size()));
        // 4 whole rows and 30 bytes of the fifth, under a header that still counts 5; the message
        // has to give both numbers.
        writeAll(cut, padded(padding, rows.left(4 * rowLen + rowLen / 2)));
        // Way 0 is the header check alone and way 1 the full opening; both must give the same kind
        // and words.
        for (int way = 0; way < 2; ++way) {
            try {
                if (way == 0)
                    DbfFile::checkHeader(cut);
                else
                    Table::open(cut, OpenMode::Shared);
                ADD_FAILURE() << "accepted, way " << way;
            } catch (const Error& e) {
                EXPECT_EQ(e.kind(), Error::Kind::Damaged);
                const QString what = QString::fromUtf8(e.what());
                EXPECT_TRUE(what.contains("header holds 5 rows but the file ends") &&
                            what.contains("after 4 rows"))
                    << e.what();
            }
        }
    }
}

TEST_F(Dbf, FuzzedHeadersNeverCrash) {
    const QString good = file("FUZZ.DBF");
    Table::create(good, customerFields());
    {
        auto t = Table::open(good, OpenMode::Exclusive);
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(t->append());
            t->setValue("CLI_Nome", QString("nome %1").arg(i));
            t->setValue("CLI_Valor", i * 1.5);
        }
    }
    const QByteArray base = readAll(good);
    // A fixed seed repeats the same 400 files on each run, so a failure can be reproduced.
    QRandomGenerator rng(20161228);
    const QString path = file("F.DBF");
    for (int round = 0; round < 400; ++round) {
        QByteArray b = base;
        const int flips = 1 + int(rng.bounded(4));
        // The first 200 bytes cover the 193 of the header and the first 7 of the first row, so a
        // flag and some text are hit too.
        for (int i = 0; i < flips; ++i) b[int(rng.bounded(200))] = char(rng.bounded(256));
        // About one file in four is also cut short, possibly down to nothing.
        if (rng.bounded(4) == 0) b.truncate(int(rng.bounded(b.size())));
        writeAll(path, b);
        // A damaged file may be refused or opened. If it opens, each field of each visible row
        // must be readable and the walk must work from both ends; anything thrown other than an
        // Error fails the test.
        try {
            auto t = Table::open(path, OpenMode::Exclusive);
            for (t->goTop(); !t->eof(); t->skip())
                for (int f = 0; f < t->fieldCount(); ++f) t->value(f);
            t->goBottom();
            t->skip(-1);
        } catch (const Error&) {
            // a clear refusal is fine
        }
    }
}

TEST_F(Dbf, DeletedRowsInvisibleToPhysicalWalks) {
    const QString path = file("DEL.DBF");
    Table::create(path, customerFields());
    auto t = Table::open(path, OpenMode::Exclusive);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(t->append());
        t->setValue("CLI_Codigo", QString::number(i));
    }
    // Rows 1, 3 and 5 go, so a deleted row lies at the start, in the middle and at the end of the
    // walk.
    t->goTo(1);
    t->deleteRow();
    t->goTo(3);
    t->deleteRow();
    t->goTo(5);
    t->deleteRow();

    QList<int> seen;
    for (t->goTop(); !t->eof(); t->skip()) seen << t->recNo();
    EXPECT_EQ(seen, QList<int>({2, 4}));
    t->goBottom();
    EXPECT_EQ(t->recNo(), 4);
    t->skip(-1);
    EXPECT_EQ(t->recNo(), 2);
    // Going back past the first visible row raises bof and stays on row 2, rather than landing on
    // the deleted row 1.
    t->skip(-1);
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recNo(), 2);
    // Going past the end lands on the row number after the last stored one, 5 + 1 = 6.
    t->skip(5);
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->recNo(), 6);
    // recCount counts the rows stored, deleted ones included; keyCount and keyNo count the visible
    // ones, which makes row 4 the second.
    EXPECT_EQ(t->recCount(), 5);
    EXPECT_EQ(t->keyCount(), 2);
    t->goTo(4);
    EXPECT_EQ(t->keyNo(), 2);
    t->goTo(3);  // explicit moves still reach a deleted row
    EXPECT_TRUE(t->deleted());
    t->recall();
    EXPECT_EQ(t->keyCount(), 3);

    // Row 3 was recalled above, so only 1 and 5 are dropped, and the rows that stay are numbered
    // again from 1.
    t->pack();
    EXPECT_EQ(t->recCount(), 3);
    seen.clear();
    QStringList codes;
    for (t->goTop(); !t->eof(); t->skip()) codes << t->str("CLI_Codigo").trimmed();
    EXPECT_EQ(codes, QStringList({"2", "3", "4"}));
    t->zap();
    EXPECT_EQ(t->recCount(), 0);
    EXPECT_TRUE(t->eof());
    // Emptying the table also shortens the file, to its 193 header bytes and the end mark.
    EXPECT_EQ(readAll(path).size(), 32 + 5 * 32 + 1 + 1);
}

// Files the user may not write or read: a clear refusal (network-error flag
// set), reading where reading is allowed, and no stored byte changed.
// Root passes every permission check, so the case needs an ordinary user.
namespace {
// The checks sit in a method so that the test can run them in its own process or in a forked
// child.
class DbfAcesso : public Dbf {
protected:
    void checaAcessoNegado() {
        const QString path = file("RO.DBF");
        Table::create(path, customerFields());
        {
            auto t = Table::open(path, OpenMode::Exclusive);
            ASSERT_TRUE(t->append());
            t->setValue("CLI_Codigo", "000001");
            // The index is a second file, RO.CDX, whose permissions have to be changed along with
            // the table's.
            t->createIndex({{"C1", "CLI_Codigo", "", false}});
        }
        const QByteArray before = readAll(path);
        const QString cdx = file("RO.CDX");

        // Read-only table and index: shared opening reads, every write is refused.
        QFile::setPermissions(path, QFile::ReadOwner);
        QFile::setPermissions(cdx, QFile::ReadOwner);
        try {
            Table::open(path, OpenMode::Exclusive);
            ADD_FAILURE() << "exclusive opening of a read-only table";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::AccessDenied);
            EXPECT_TRUE(e.file().endsWith("RO.DBF"));
        }
        EXPECT_TRUE(netErr());
        // The flag stays set until it is cleared, so it is reset here to let the later check see
        // only the refusals that follow.
        setNetErr(false);
        {
            auto t = Table::open(path, OpenMode::Shared);
            t->setOrder(1);
            EXPECT_TRUE(t->seek("000001"));
            // A refusal may come as false from `lock` or `append`, or as an AccessDenied error.
            // Both are accepted; what counts is that neither flag becomes true.
            bool changed = false, appended = false;
            try {
                if (t->lock()) {
                    t->setValue("CLI_Nome", "x");
                    t->commit();
                    changed = true;
                }
            } catch (const Error& e) {
                EXPECT_EQ(e.kind(), Error::Kind::AccessDenied);
            }
            EXPECT_FALSE(changed);
            try {
                appended = t->append();
            } catch (const Error& e) {
                EXPECT_EQ(e.kind(), Error::Kind::AccessDenied);
            }
            EXPECT_FALSE(appended);
            EXPECT_TRUE(netErr());
        }
        EXPECT_EQ(readAll(path), before);

        // No read access at all.
        QFile::setPermissions(path, QFileDevice::Permissions());
        for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
            setNetErr(false);
            try {
                Table::open(path, mode);
                ADD_FAILURE() << "opening an unreadable table";
            } catch (const Error& e) {
                EXPECT_EQ(e.kind(), Error::Kind::AccessDenied);
            }
            EXPECT_TRUE(netErr());
        }
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(cdx, QFile::ReadOwner | QFile::WriteOwner);
    }
};
}  // namespace

// Permissions do not bind root: as root (as in CI) the checks run in a child
// that has become the unprivileged user "nobody".
TEST_F(DbfAcesso, AccessDeniedOpensAndWrites) {
    if (::geteuid() != 0) {
        checaAcessoNegado();
        return;
    }
    const uid_t nobody = 65534;
    // Done before the fork, while still root: the child has to create its files in this folder as
    // nobody.
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), nobody, nobody), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // Check failures recorded in the child do not reach the parent's test result, so the exit code
    // carries them: 2 when the user could not be changed, 1 when a check failed, 0 otherwise.
    // `_exit` skips the destructors, which would otherwise clean up in the child what the parent
    // still uses.
    if (pid == 0) {
        // The order matters: the user is changed last, because after that the process no longer
        // has the right to change its groups.
        const bool caiu = ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
        if (caiu) checaAcessoNegado();
        ::_exit(!caiu ? 2 : ::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit code, so this comes before the code is read.
    ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "this machine does not let root become nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks failed in the child; see above";
}

TEST_F(Dbf, OpeningModesAndLocksBetweenOpeners) {
    const QString path = file("LCK.DBF");
    Table::create(path, customerFields());
    {
        auto a = Table::open(path, OpenMode::Shared);
        auto b = Table::open(path, OpenMode::Shared);  // two openers, as two workstations would be
        EXPECT_THROW(Table::open(path, OpenMode::Exclusive), Error);
        EXPECT_TRUE(netErr());
        setNetErr(false);

        ASSERT_TRUE(a->append());
        a->setValue("CLI_Codigo", "000001");
        // Committing writes the row but keeps its lock, which is why `b` cannot lock it until `a`
        // calls unlock.
        a->commit();
        b->goTop();  // a's committed append is seen by b
        EXPECT_EQ(b->recCount(), 1);
        EXPECT_EQ(b->str("CLI_Codigo"), QString("000001"));
        EXPECT_FALSE(b->lock());                            // a still holds the appended row
        EXPECT_THROW(b->setValue("CLI_Nome", "x"), Error);  // no change without the lock
        // Packing and emptying rewrite the whole table, so they are refused in shared mode even to
        // the opener that holds a row lock.
        EXPECT_THROW(a->pack(), Error);
        EXPECT_THROW(a->zap(), Error);
        a->unlock();
        ASSERT_TRUE(b->lock());
        b->setValue("CLI_Nome", "mudado");
        // There is no commit before this: unlocking must itself write the change out, as the read
        // through `a` then shows.
        b->unlock();
        a->goTop();
        EXPECT_EQ(a->str("CLI_Nome").trimmed(), QString("mudado"));
        {
            // The lock lasts as long as the object returned, so the inner scope is what frees it
            // for `b`.
            auto code = a->lockNextCode();
            EXPECT_TRUE(code.held());
        }
        auto code = b->lockNextCode();  // released by a's scope end
        EXPECT_TRUE(code.held());
    }
    {
        auto x = Table::open(path, OpenMode::Exclusive);
        EXPECT_THROW(Table::open(path, OpenMode::Shared), Error);
        EXPECT_TRUE(netErr());
    }
    EXPECT_NO_THROW(Table::open(path, OpenMode::Shared));  // closing released it
}

// A table file replaced whole between one's open and one's lock (another
// station put a restored copy in its place meanwhile and let it go): the
// open holds the file the folder names, and what it writes is there. One
// removed meanwhile is not found.
TEST_F(Dbf, AFileReplacedBetweenItsOpenAndItsLockIsOpenedAgain) {
    const QString path = file("REP.DBF");
    Table::create(path, customerFields());
    Table::create(file("NEW.DBF"), customerFields());
    {
        auto copy = Table::open(file("NEW.DBF"), OpenMode::Exclusive);
        ASSERT_TRUE(copy->append());
        copy->setValue("CLI_Codigo", "000009");
        copy->commit();
    }
    // Runs `meanwhile` at the first open lock of `path`, then opens it and adds a row.
    const auto openAndAdd = [&](const std::function<void()>& meanwhile) {
        // Removes the hook on each way out, a throw included. The hook refers to local variables,
        // so it must not outlive this call.
        struct Off {
            ~Off() { os::setLockRefusal({}); }
        } off;
        bool first = true;
        os::setLockRefusal([&](const QString& p, int64_t byte) {
            // `first` is cleared before `meanwhile` runs, so that locking the file opened the
            // second time does not replace it again. Returning 0 lets the lock go ahead.
            if (first && p == path && byte == DbfFile::kOpenByte) {
                first = false;
                meanwhile();
            }
            return 0;
        });
        auto t = Table::open(path, OpenMode::Shared);
        ASSERT_TRUE(t->append());
        t->setValue("CLI_Codigo", "000001");
        t->commit();
    };
    // The rename puts another file under the same name while the one already opened lives on
    // without it. A row added to the old file would be missing here and only 000009 would be
    // listed.
    openAndAdd([&] { os::rename(file("NEW.DBF"), path); });
    QStringList codes;
    // Skips the flag byte and takes the six of the code.
    for (const QByteArray& row : liveRows(path)) codes << QString::fromLatin1(row.mid(1, 6));
    EXPECT_EQ(codes.join(' ').toStdString(), "000009 000001");

    try {
        // On Linux a removed file stays usable through an open descriptor, so the opening has to
        // look at the name again to notice.
        openAndAdd([&] { QFile::remove(path); });
        ADD_FAILURE() << "a table removed was opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::NotFound);
    }
}

TEST_F(Dbf, AreasUnderAliases) {
    Table::create(file("GRP00"), customerFields());
    Table::create(file("VB00"), customerFields());
    Areas a;
    a.open("VB", file("VB00"), OpenMode::Shared);
    a.open("GRP", file("grp00.dbf"), OpenMode::Exclusive);
    // Aliases match without regard to case or trailing spaces, but only as a whole: neither "V"
    // nor "VBF" finds "VB".
    EXPECT_TRUE(a.isOpen("vb  "));
    EXPECT_FALSE(a.isOpen("VBF"));
    EXPECT_FALSE(a.isOpen("V"));
    EXPECT_EQ(a.aliases(), QStringList({"VB", "GRP"}));
    // An alias in use is refused even for the very same file; it has to be closed first.
    EXPECT_THROW(a.open("VB", file("VB00"), OpenMode::Shared), Error);
    EXPECT_THROW(a.area("CLI"), Error);
    EXPECT_EQ(a["grp"].mode(), OpenMode::Exclusive);
    a.close("VB");
    EXPECT_EQ(a.aliases(), QStringList({"GRP"}));
    a.closeAll();
    EXPECT_TRUE(a.aliases().isEmpty());
    // GRP was open exclusively, so this succeeds only if closing the areas released its lock.
    EXPECT_NO_THROW(Table::open(file("GRP00"), OpenMode::Exclusive));
}

TEST_F(Dbf, ExclusiveRowCacheStaysTrueUnderEviction) {
    // Two cache blocks for a table of many: rows read, changed, flagged and
    // appended through evictions must read back as written.
    DbfFile::setCacheBlocks(2);
    const QString path = file("CACHE.DBF");
    Table::create(path, customerFields());
    // The fixed seed gives the same order of rows on each run. `expected` mirrors the table in
    // memory, row r at index r - 1.
    QRandomGenerator rng(42);
    QList<double> expected;
    {
        auto t = Table::open(path, OpenMode::Exclusive);
        for (int i = 0; i < 400; ++i) {
            ASSERT_TRUE(t->append());
            t->setValue("CLI_Valor", double(i));
            expected << i;
        }
        for (int round = 0; round < 2000; ++round) {
            const int r = 1 + int(rng.bounded(400));
            t->goTo(r);
            ASSERT_EQ(t->num("CLI_Valor"), expected[r - 1]) << "row " << r;
            // One round in three writes and the others only read, so changed rows are pushed out
            // of the cache and fetched again later.
            if (round % 3 == 0) {
                expected[r - 1] = round;
                t->setValue("CLI_Valor", double(round));
                t->commit();
            }
        }
    }
    // The setting is shared by the whole process, so it is put back for the tests that follow.
    DbfFile::setCacheBlocks(DbfFile::kDefaultCacheBlocks);
    // The exclusive opening has ended by now, so a changed block that was never written back would
    // show up here as an old value.
    auto t = Table::open(path, OpenMode::Shared);  // read without the cache
    for (int r = 1; r <= 400; ++r) {
        t->goTo(r);
        ASSERT_EQ(t->num("CLI_Valor"), expected[r - 1]) << "row " << r;
    }
}
