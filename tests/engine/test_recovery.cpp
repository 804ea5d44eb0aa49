// Several workstations on one table: reads while others write, writers and
// rebuilds killed midway, damaged or foreign index files met at open or later.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "engine/diskevents.h"
#include "engine/index.h"
#include "engine/unitofwork.h"
#include "support/morte.h"
#include "test_table_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

constexpr off_t kIndexLockByte = off_t(1) << 40;
constexpr int kPage = 8192;

QString code(int n) { return QString("K%1").arg(n, 5, 10, QLatin1Char('0')); }

class Recovery : public TempFolder {
protected:
    QString path, cdx;
    void SetUp() override {
        TempFolder::SetUp();
        Table::setLockWait(5000);
        path = file("REC00.DBF");
        cdx = file("REC00.CDX");
    }
    // Rows coded K00000, K00010, K00020...: others insert between them.
    void makeTable(int rows, int nameWidth = 30) {
        Table::create(path, {{"CLI_Codigo", FieldType::Character, 6, 0},
                             {"CLI_Nome", FieldType::Character, nameWidth, 0},
                             {"CLI_Valor", FieldType::Numeric, 14, 2}});
        auto t = Table::open(path, OpenMode::Exclusive);
        t->createIndex({{"ORD1", "CLI_Codigo", "", false}, {"ORD2", "CLI_Nome+CLI_Codigo", "", false}});
        for (int i = 0; i < rows; ++i) {
            EXPECT_TRUE(t->append());
            t->setValue("CLI_Codigo", code(i * 10));
            t->setValue("CLI_Nome", QString("nome %1").arg(i % 97));
        }
        t->commit();
    }
    // Every live row once in every order, each code found by seek.
    void expectSound(Table& t) {
        t.setOrder(0);
        QSet<QString> codes;
        int live = 0;
        for (t.goTop(); !t.eof(); t.skip()) {
            ++live;
            codes.insert(t.str("CLI_Codigo"));
        }
        for (int n = 1; n <= t.orderCount(); ++n) {
            t.setOrder(n);
            int walked = 0;
            for (t.goTop(); !t.eof(); t.skip()) ++walked;
            EXPECT_EQ(walked, live) << "order " << n;
            EXPECT_EQ(t.keyCount(), live) << "order " << n;
        }
        t.setOrder(1);
        for (const QString& c : codes) EXPECT_TRUE(t.seek(c)) << c.toStdString();
    }
    void setMark(uint32_t v) {
        QFile f(cdx);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(24);
        f.write(reinterpret_cast<const char*>(&v), 4);
    }
};

// Appends rows with codes between the existing ones.
[[noreturn]] void appendBetween(const QString& path, int n, int seed) {
    try {
        auto t = Table::open(path, OpenMode::Shared);
        std::mt19937 rng(seed);
        for (int i = 0; i < n; ++i) {
            if (!t->append()) _exit(2);
            t->setValue("CLI_Codigo", code(int(rng() % 2000) * 10 + 1 + int(rng() % 9)));
            t->setValue("CLI_Nome", QString("novo %1").arg(rng() % 97));
            t->unlock();
        }
        _exit(0);
    } catch (const std::exception& e) {
        fprintf(stderr, "appender: %s\n", e.what());
        _exit(4);
    }
}

}  // namespace

// A walk over rows nobody changes visits each once, and seeks of existing
// keys find them, while four other processes append between those rows.
TEST_F(Recovery, ReadsWhileOthersAppendSeeOneVersionPerStep) {
    makeTable(2000);
    std::vector<pid_t> pids;
    for (int i = 0; i < 4; ++i) {
        const pid_t p = fork();
        ASSERT_GE(p, 0);
        if (p == 0) appendBetween(path, 1500, i + 1);
        pids.push_back(p);
    }
    auto t = Table::open(path, OpenMode::Shared);
    std::mt19937 rng(7);
    int walks = 0, badWalks = 0, seeks = 0, missed = 0;
    auto running = [&] {
        for (pid_t p : pids)
            if (waitpid(p, nullptr, WNOHANG) == 0) return true;
        return false;
    };
    // Exit statuses are read below; WNOHANG above reaps them, so remember.
    do {
        t->setOrder(1);
        int seen = 0;
        QString last;
        bool ordered = true;
        for (t->goTop(); !t->eof(); t->skip()) {
            // Rows others are writing may show a newer key than their place;
            // the rows nobody touches come once each, in order.
            const QString c = t->str("CLI_Codigo");
            if (!c.endsWith('0')) continue;
            if (c <= last) ordered = false;
            last = c;
            ++seen;
        }
        ++walks;
        if (seen != 2000 || !ordered) {
            ++badWalks;
            if (badWalks < 3) ADD_FAILURE() << "walk saw " << seen << (ordered ? "" : ", out of order");
        }
        for (int i = 0; i < 300; ++i, ++seeks)
            if (!t->seek(code(int(rng() % 2000) * 10))) ++missed;
    } while (running());
    EXPECT_EQ(badWalks, 0) << "of " << walks << " walks";
    EXPECT_EQ(missed, 0) << "of " << seeks << " seeks";
    t.reset();
    auto u = Table::open(path, OpenMode::Shared);
    EXPECT_EQ(u->recCount(), 2000 + 4 * 1500);
    expectSound(*u);
}

// A writer died with the index marked "in change" while a reader holds its
// read lock on the index: the mark is still a dead writer's.
TEST_F(Recovery, AReaderDoesNotHideADeadWriter) {
    makeTable(50);
    setMark(1);
    const int fd = ::open(QFile::encodeName(cdx).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kIndexLockByte;
    fl.l_len = 1;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    auto idx = IndexFile::open(cdx, "REC00.DBF");
    EXPECT_TRUE(idx->needsRebuild());
    idx.reset();
    ::close(fd);
}

// A second writer, open before the first one died, meets the dead writer's
// mark: it must not clear it and go on trusting the tree.
TEST_F(Recovery, ALiveWriterDoesNotEraseADeadWritersMark) {
    makeTable(200);
    auto live = Table::open(path, OpenMode::Shared);
    live->setOrder(1);
    ASSERT_TRUE(live->seek(code(100)));
    // The dead writer changed a row's key and died before its index changes.
    {
        auto other = Table::open(path, OpenMode::Shared);
        other->setOrder(0);
        other->goTo(5);
        ASSERT_TRUE(other->lock());
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray h = f.read(12);
        const int hl = uint8_t(h[8]) | uint8_t(h[9]) << 8, rl = uint8_t(h[10]) | uint8_t(h[11]) << 8;
        f.seek(hl + 4 * rl + 1);
        f.write("ZZZZZZ");
    }
    setMark(1);
    // The live writer changes another row.
    live->goTo(7);
    ASSERT_TRUE(live->lock());
    live->setValue("CLI_Valor", 7);
    live->unlock();
    live.reset();
    auto t = Table::open(path, OpenMode::Shared);
    t->setOrder(1);
    EXPECT_TRUE(t->seek("ZZZZZZ")) << "the dead writer's row is missing from the order";
    EXPECT_FALSE(t->seek(code(40)));
    expectSound(*t);
}

// A rebuild killed after writing some pages, before its header: the mark
// asks for a rebuild, the table opens.
TEST_F(Recovery, AKilledRebuildLeavesATableThatOpens) {
    makeTable(3000);
    const QByteArray whole = readAll(cdx);
    ASSERT_GT(whole.size(), 6 * kPage);
    // As the rebuild leaves it: header still the old one (marked), the
    // first pages rewritten with other content, the file shorter.
    QByteArray cut = whole.left(3 * kPage);
    for (int i = kPage; i < cut.size(); ++i) cut[i] = char(i * 31);
    writeAll(cdx, cut);
    setMark(1);
    std::unique_ptr<Table> t;
    ASSERT_NO_THROW(t = Table::open(path, OpenMode::Shared));
    expectSound(*t);
}

// An index file cut short anywhere below its header (a copy or a disk that
// stopped midway) is rebuilt from the rows at open, in either mode.
TEST_F(Recovery, AnIndexCutShortIsRebuiltAtOpen) {
    makeTable(3000);
    const QByteArray whole = readAll(cdx);
    ASSERT_GT(whole.size(), 6 * kPage);
    for (const qsizetype cut :
         {qsizetype(kPage), qsizetype(kPage + 100), whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        for (const OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
            writeAll(cdx, whole.left(cut));
            std::unique_ptr<Table> t;
            ASSERT_NO_THROW(t = Table::open(path, mode));
            expectSound(*t);
        }
    }
}

// A long-lived reader meets a damaged index page after its open: the index
// is rebuilt, answers are right.
TEST_F(Recovery, DamageFoundAfterOpenIsRebuilt) {
    makeTable(3000);
    auto t = Table::open(path, OpenMode::Shared);
    t->setOrder(1);
    ASSERT_TRUE(t->seek(code(12340)));
    // Another failure flips bytes in every tree page and moves the counter,
    // so the reader reads the pages again.
    {
        QByteArray b = readAll(cdx);
        for (int p = 1; p * kPage < b.size(); ++p) b[p * kPage + 200] = char(b[p * kPage + 200] ^ 0x5A);
        uint64_t c;
        std::memcpy(&c, b.constData() + 16, 8);
        ++c;
        std::memcpy(b.data() + 16, &c, 8);
        writeAll(cdx, b);
    }
    for (int round = 0; round < 2; ++round) {
        int bad = 0;
        for (int i = 0; i < 3000; i += 7) {
            try {
                if (!t->seek(code(i * 10)) || t->str("CLI_Codigo") != code(i * 10)) ++bad;
            } catch (const Error&) {
                ++bad;
            }
        }
        EXPECT_EQ(bad, 0) << "round " << round;
    }
    t.reset();
    auto u = Table::open(path, OpenMode::Shared);
    expectSound(*u);
}

// The table's open reads only the index header and roots: damage below them
// is met later, and a write that meets it (here a leaf of the name order,
// not read by the seek on the code) rebuilds the index and goes on, in a
// unit of work or not.
TEST_F(Recovery, DamageMetByAWriteIsRebuiltAndTheWriteGoesOn) {
    makeTable(3000);
    auto spoilNameLeaves = [&] {
        QByteArray b = readAll(cdx);
        int spoiled = 0;
        for (int p = 1; (p + 1) * kPage <= b.size(); ++p)
            if (b[p * kPage] == 1 && b[p * kPage + 1] == 2) {  // a leaf of order 2
                b[p * kPage + 100] = char(b[p * kPage + 100] ^ 0x21);
                ++spoiled;
            }
        ASSERT_GT(spoiled, 2);
        writeAll(cdx, b);
    };
    for (const bool inUnit : {false, true}) {
        SCOPED_TRACE(inUnit ? "in a unit" : "plain");
        spoilNameLeaves();
        auto t = Table::open(path, OpenMode::Shared);
        t->setOrder(1);
        const QString c = code(inUnit ? 200 : 100);
        ASSERT_TRUE(t->seek(c));
        const QString name = inUnit ? "outra" : "outro";
        if (inUnit) {
            UnitOfWork uow(dir.path());
            uow.lock(*t);
            t->setValue("CLI_Nome", name);
            t->commit();
            uow.commit();
        } else {
            ASSERT_TRUE(t->lock());
            t->setValue("CLI_Nome", name);
            ASSERT_NO_THROW(t->unlock());
        }
        t->setOrder(2);
        ASSERT_TRUE(t->seek(name));
        EXPECT_EQ(t->str("CLI_Codigo"), c);
        t.reset();
        EXPECT_TRUE(IndexFile::open(cdx, "REC00.DBF")->verify());
        auto u = Table::open(path, OpenMode::Shared);
        expectSound(*u);
    }
}

// Bytes flipped in index pages never give silent wrong answers; an entry's
// record number past the table is damage, not a damaged row.
TEST_F(Recovery, FlippedIndexBytesAreDamageNotAnswers) {
    makeTable(1500);
    const QByteArray good = readAll(cdx);
    const QByteArray dbf = readAll(path);
    std::mt19937 rng(11);
    int wrong = 0;
    for (int i = 0; i < 60; ++i) {
        QByteArray b = good;
        const int pos = kPage + int(rng() % uint32_t(b.size() - kPage));
        b[pos] = char(b[pos] ^ (1 << (rng() % 8)));
        writeAll(cdx, b);
        try {
            auto t = Table::open(path, OpenMode::Shared);
            t->setOrder(1);
            for (int k = 0; k < 1500; k += 13)
                if (!t->seek(code(k * 10)) || t->str("CLI_Codigo") != code(k * 10)) ++wrong;
            t->setOrder(2);
            int n = 0;
            for (t->goTop(); !t->eof(); t->skip()) ++n;
            if (n != 1500) ++wrong;
        } catch (const Error& e) {
            ADD_FAILURE() << "flip at " << pos << ": " << e.what();
        }
        EXPECT_EQ(readAll(path), dbf) << "the table itself was changed";
    }
    EXPECT_EQ(wrong, 0);
    // A record number 0 (it would wrap to a huge row): index damage.
    {
        writeAll(cdx, good);
        auto idx = IndexFile::open(cdx, "REC00.DBF");
        idx->beginWrite();
        idx->insert(1, "K00005", 0);
        idx->endWrite();
    }
    auto t = Table::open(path, OpenMode::Shared);
    t->setOrder(1);
    EXPECT_TRUE(t->seek("K00010"));
    t->goTop();
    EXPECT_EQ(t->str("CLI_Codigo"), "K00000");
    int n = 0;
    for (t->goTop(); !t->eof(); t->skip()) ++n;
    EXPECT_EQ(n, 1500);
}

// A table put back from a copy with the same number of rows is never read
// through the index of the other copy.
TEST_F(Recovery, AnIndexIsBoundToItsTable) {
    makeTable(300);
    const QByteArray backup = readAll(path);
    {
        auto t = Table::open(path, OpenMode::Shared);
        t->setOrder(1);
        for (int i = 0; i < 300; i += 3) {
            ASSERT_TRUE(t->seek(code(i * 10)));
            ASSERT_TRUE(t->lock());
            t->setValue("CLI_Codigo", QString("N%1").arg(i, 5, 10, QLatin1Char('0')));
            t->unlock();
        }
    }
    writeAll(path, backup);  // the table restored, its index not
    auto t = Table::open(path, OpenMode::Shared);
    t->setOrder(1);
    EXPECT_TRUE(t->seek(code(30)));
    EXPECT_FALSE(t->seek("N00003"));
    expectSound(*t);
}

// A journal left by a killed unit whose table was then put back from a
// backup is never applied to the backup: set aside when the unit was killed
// writing its tables, discarded when it was killed before (it had written
// nothing to apply).
TEST_F(Recovery, AJournalOfAReplacedTableIsSetAside) {
    makeTable(20);
    const QByteArray backup = readAll(path);
    const QByteArray backupIdx = readAll(cdx);
    {
        auto t = Table::open(path, OpenMode::Shared);
        t->goTo(3);
        ASSERT_TRUE(t->lock());
        t->setValue("CLI_Nome", "depois do backup");
        t->unlock();
    }
    const QByteArray after = readAll(path), afterIdx = readAll(cdx);
    for (const bool committing : {true, false}) {
        SCOPED_TRACE(committing);
        writeAll(path, after);
        writeAll(cdx, afterIdx);
        ASSERT_TRUE(linhaMortaNoCommit(path, dir.path(), 3, "CLI_Nome", "na unidade", committing));
        ASSERT_EQ(QDir(dir.path()).entryList({"UOW-*.JNL"}).size(), 1);
        writeAll(path, backup);
        writeAll(cdx, backupIdx);
        const qsizetype reported = UnitOfWork::setAsideJournals().size();
        auto t = Table::open(path, OpenMode::Shared);
        t.reset();
        EXPECT_EQ(readAll(path), backup) << "the journal was applied to the backup";
        EXPECT_TRUE(QDir(dir.path()).entryList({"UOW-*.JNL"}).isEmpty());
        EXPECT_EQ(QDir(dir.path()).entryList({"UOW-*.set-aside"}).size(), 1);
        EXPECT_EQ(UnitOfWork::setAsideJournals().size(), reported + (committing ? 1 : 0));
    }
}

// Writers killed at many points while a reader walks and a second writer goes
// on: the next open, with the reader still walking, never trusts an index
// that disagrees with the rows.
TEST_F(Recovery, KilledWritersAmongReadersAndWriters) {
    makeTable(400);
    auto spawn = [](auto body) {
        const pid_t p = fork();
        if (p == 0) {
            try {
                body();
            } catch (...) {
            }
            _exit(0);
        }
        return p;
    };
    const pid_t reader = spawn([&] {
        auto t = Table::open(path, OpenMode::Shared);
        t->setOrder(2);
        for (;;)
            for (t->goTop(); !t->eof(); t->skip()) {
            }
    });
    std::mt19937 rng(3);
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        const pid_t changer = spawn([&] {
            auto t = Table::open(path, OpenMode::Shared);
            std::mt19937 r{uint32_t(round)};
            for (;;) {
                t->goTo(int(r() % 400) + 1);
                if (!t->lock()) continue;
                t->setValue("CLI_Codigo", code(int(r() % 40000)));
                t->setValue("CLI_Nome", QString("mudado %1").arg(r() % 97));
                t->unlock();
            }
        });
        // The second writer is open before the first one dies and writes after.
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        const pid_t appender = spawn([&] {
            auto t = Table::open(path, OpenMode::Shared);
            char c;
            if (read(go[0], &c, 1) != 1) return;
            for (int i = 0; i < 20; ++i) {
                if (!t->append()) _exit(2);
                t->setValue("CLI_Codigo", code(i * 10 + 5));
                t->unlock();
            }
        });
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 8000));
        kill(changer, SIGKILL);
        waitpid(changer, nullptr, 0);
        ASSERT_EQ(write(go[1], "g", 1), 1);
        int status = 0;
        waitpid(appender, &status, 0);
        close(go[0]);
        close(go[1]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        auto t = Table::open(path, OpenMode::Shared);
        expectSound(*t);
    }
    kill(reader, SIGKILL);
    waitpid(reader, nullptr, 0);
}
