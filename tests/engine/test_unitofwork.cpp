// Units of work: several tables changed whole or not at all, whether the unit
// fails on a write, meets a refused lock, or its process is killed while
// others append to the same tables.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "engine/diskevents.h"
#include "engine/osfile.h"
#include "engine/unitofwork.h"
#include "processes.h"
#include "support/listagens.h"
#include "support/morte.h"
#include "test_table_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

class Units : public TempFolder {
protected:
    QString a, b, c;
    void SetUp() override {
        TempFolder::SetUp();
        a = makeTable("A.DBF", 5);
        b = makeTable("B.DBF", 5);
        c = makeTable("C.DBF", 3);
    }
    void TearDown() override { injectWriteFailure(0); }

    QString makeTable(const QString& name, int rows) {
        const QString p = file(name);
        Table::create(p, customerFields());
        auto t = Table::open(p, OpenMode::Exclusive);
        t->createIndex(
            {{"ORD1", "CLI_Codigo", "", false}, {"ORD2", "UPPER(CLI_Nome)+CLI_Codigo", "", false}});
        for (int i = 1; i <= rows; ++i) {
            EXPECT_TRUE(t->append());
            t->setValue("CLI_Codigo", QString("%1").arg(i, 6, 10, QLatin1Char('0')));
            t->setValue("CLI_Nome", QString("%1 nome %2").arg(name.left(1)).arg(i));
            t->setValue("CLI_Valor", i * 10);
        }
        t->commit();
        return p;
    }

    // Every order holds exactly the live rows, and each code is found.
    void expectOrdersAgree(const QString& path) {
        SCOPED_TRACE(path.toStdString());
        const QMap<int, QByteArray> live = liveRows(path);
        auto t = Table::open(path, OpenMode::Shared);
        for (int n = 1; n <= t->orderCount(); ++n) {
            t->setOrder(n);
            QSet<int> seen;
            for (t->goTop(); !t->eof(); t->skip()) seen.insert(t->recNo());
            EXPECT_EQ(seen.size(), live.size()) << "order " << n;
            EXPECT_EQ(t->keyCount(), live.size()) << "order " << n;
            for (int r : live.keys()) EXPECT_TRUE(seen.contains(r)) << "order " << n << " row " << r;
        }
        t->setOrder(1);
        for (const QByteArray& row : live) EXPECT_TRUE(t->seek(QString::fromLatin1(row.mid(1, 6))));
    }

    // Every row of the table can be locked by another opener: nothing held.
    void expectNoLocks(const QString& path) {
        auto t = Table::open(path, OpenMode::Shared);
        for (t->goTop(); !t->eof(); t->skip())
            EXPECT_TRUE(t->lock()) << path.toStdString() << " " << t->recNo();
    }

    // Changes, deletions, key changes and appends in three tables.
    void scenario(Table& ta, Table& tb, Table& tc) {
        UnitOfWork uow(dir.path());
        ta.setOrder(1);
        tb.setOrder(1);
        tc.setOrder(1);
        ASSERT_TRUE(ta.seek("000002"));
        uow.lock(ta);
        ta.setValue("CLI_Valor", 999);
        ta.setValue("CLI_Nome", "mudado");
        ta.commit();
        uow.append(tb);
        tb.setValue("CLI_Codigo", "NEW001");
        tb.setValue("CLI_Nome", "novo");
        tb.commit();
        ASSERT_TRUE(ta.seek("000004"));
        uow.lock(ta);
        ta.deleteRow();
        ASSERT_TRUE(tc.seek("000001"));
        uow.lock(tc);
        tc.setValue("CLI_Codigo", "999999");
        tc.unlock();  // keeps the lock inside the unit
        ASSERT_TRUE(tb.seek("000003"));
        uow.lock(tb);
        tb.setValue("CLI_Nome", "outro");
        for (int i = 0; i < 2; ++i) {
            uow.append(tc);
            tc.setValue("CLI_Codigo", QString("NEW00%1").arg(i + 2));
        }
        {
            UnitOfWork inner(dir.path());  // joins the outer unit
            ASSERT_TRUE(tb.seek("000005"));
            inner.lock(tb);
            tb.setValue("CLI_Valor", 1);
            inner.commit();
        }
        uow.commit();
    }
};

}  // namespace

TEST_F(Units, CommitKeepsEveryChangeAndLocksToTheEnd) {
    auto ta = Table::open(a, OpenMode::Shared);
    auto tb = Table::open(b, OpenMode::Shared);
    auto tc = Table::open(c, OpenMode::Shared);
    {
        UnitOfWork uow(dir.path());
        ta->setOrder(1);
        ASSERT_TRUE(ta->seek("000001"));
        uow.lock(*ta);
        ta->setValue("CLI_Valor", 5);
        ta->unlock();
        ASSERT_TRUE(ta->seek("000002"));
        uow.lock(*ta);  // xBase would release row 1 here
        auto other = Table::open(a, OpenMode::Shared);
        other->goTo(1);
        EXPECT_FALSE(other->lock()) << "a row of the unit was released before its end";
        EXPECT_EQ(journals(dir.path()).size(), 1);
        uow.commit();
        EXPECT_TRUE(other->lock());
        EXPECT_EQ(other->num("CLI_Valor"), 5);
    }
    EXPECT_TRUE(journals(dir.path()).isEmpty());

    scenario(*ta, *tb, *tc);
    ta.reset();
    tb.reset();
    tc.reset();
    EXPECT_TRUE(journals(dir.path()).isEmpty());
    const auto ra = liveRows(a), rb = liveRows(b), rc = liveRows(c);
    EXPECT_EQ(ra.size(), 4);
    EXPECT_TRUE(ra[2].contains("mudado"));
    EXPECT_EQ(rb.size(), 6);
    EXPECT_TRUE(rb[3].contains("outro"));
    EXPECT_TRUE(rb[6].startsWith(" NEW001"));
    EXPECT_EQ(rc.size(), 5);
    EXPECT_TRUE(rc[1].startsWith(" 999999"));
    for (const QString& p : {a, b, c}) {
        expectOrdersAgree(p);
        expectNoLocks(p);
    }
}

TEST_F(Units, AWriteFailureAnywhereLeavesEveryTableAsBefore) {
    const auto before = std::make_tuple(liveRows(a), liveRows(b), liveRows(c));
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE(n);
        auto ta = Table::open(a, OpenMode::Shared);
        auto tb = Table::open(b, OpenMode::Shared);
        auto tc = Table::open(c, OpenMode::Shared);
        injectWriteFailure(n);
        bool failed = false;
        try {
            scenario(*ta, *tb, *tc);
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::Io) << e.what();
            failed = true;
        }
        injectWriteFailure(0);
        if (!failed) break;
        // The handles that took part see the old rows too.
        ta->setOrder(1);
        ASSERT_TRUE(ta->seek("000002"));
        EXPECT_EQ(ta->num("CLI_Valor"), 20);
        ta.reset();
        tb.reset();
        tc.reset();
        EXPECT_TRUE(journals(dir.path()).isEmpty());
        EXPECT_EQ(std::make_tuple(liveRows(a), liveRows(b), liveRows(c)), before);
        for (const QString& p : {a, b, c}) {
            expectOrdersAgree(p);
            expectNoLocks(p);
        }
        ASSERT_LT(n, 40);
    }
    EXPECT_GT(n, 8) << "the scenario writes at least eight times";
    EXPECT_EQ(liveRows(b).size(), 6);
}

TEST_F(Units, ARefusedLockRollsBackAndNamesTheRow) {
    auto holder = Table::open(b, OpenMode::Shared);
    holder->goTo(3);
    ASSERT_TRUE(holder->lock());
    auto ta = Table::open(a, OpenMode::Shared);
    auto tb = Table::open(b, OpenMode::Shared);
    const auto before = liveRows(a);
    try {
        UnitOfWork uow(dir.path());
        ta->goTo(2);
        uow.lock(*ta);
        ta->setValue("CLI_Valor", 1);
        ta->commit();
        uow.append(*ta);
        ta->setValue("CLI_Codigo", "X");
        tb->goTo(3);
        uow.lock(*tb);
        uow.commit();
        FAIL() << "lock not refused";
    } catch (const LockRefused& e) {
        EXPECT_EQ(e.recno(), 3);
        EXPECT_EQ(e.file(), tb->path());
        EXPECT_TRUE(e.detail().contains("registro 3")) << e.what();
    }
    EXPECT_EQ(liveRows(a), before);
    ta.reset();
    expectNoLocks(a);
    expectOrdersAgree(a);
}

// A lock that fails for a reason other than a refusal (here the look for dead
// units after it, the folder not listed once) ends the unit as a refusal does:
// its rows are put back and free, and a later commit throws instead of
// writing the unit without the row it did not get.
TEST_F(Units, AFailedLockEndsTheUnit) {
    const struct {
        const char* name;
        void (*take)(UnitOfWork&, Table&);
    } cases[] = {
        {"row lock", [](UnitOfWork& u, Table& t) { u.lock(t); }},
        {"append", [](UnitOfWork& u, Table& t) { u.append(t); }},
    };
    const auto before = std::make_pair(liveRows(a), liveRows(b));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ta = Table::open(a, OpenMode::Shared);
        auto tb = Table::open(b, OpenMode::Shared);
        UnitOfWork uow(dir.path());
        ta->goTo(2);
        uow.lock(*ta);
        ta->setValue("CLI_Valor", 1);
        ta->commit();
        tb->goTo(3);
        {
            ListagensFalham falha(1, 1);
            EXPECT_THROW(c.take(uow, *tb), FolderUnreadable);
        }
        EXPECT_FALSE(uow.isOpen());
        EXPECT_THROW(uow.commit(), Error);
        EXPECT_EQ(ta->num("CLI_Valor"), 20);
        ta.reset();
        tb.reset();
        EXPECT_EQ(std::make_pair(liveRows(a), liveRows(b)), before);
        EXPECT_TRUE(journals(dir.path()).isEmpty());
        expectNoLocks(a);
        expectNoLocks(b);
    }
}

// A journal write that fails (a full disk) at any point where the unit
// records something ends the unit as a failed lock does, whatever the caller
// does with the error: a caller that catches it and goes on cannot commit
// the unit, the change that was not journaled included, and the tables are
// as before the unit, their rows free. The cases are the unit's journal
// writes in order (a clean run makes exactly these), each with the step of
// the caller where it fails.
TEST_F(Units, AFailedJournalWriteEndsTheUnit) {
    const struct {
        const char* point;
        int write;  // the n-th journal write of the unit fails
        int step;   // the caller's step that meets it
    } cases[] = {
        {"the journal made at the first lock", 1, 0},
        {"a changed row's before-image", 2, 1},
        {"an appended row's number", 3, 2},
        {"a deleted row's before-image", 4, 3},
        {"the commit's record", 5, 4},
        {"the header zeroed by the commit", 6, 4},
    };
    const auto steps = [](UnitOfWork& uow, Table& ta, Table& tb) -> std::vector<std::function<void()>> {
        return {
            [&] {
                ta.goTo(2);
                uow.lock(ta);
            },
            [&] {
                ta.setValue("CLI_Valor", 1);
                ta.commit();
            },
            [&] {
                uow.append(tb);
                tb.setValue("CLI_Codigo", "999999");
                tb.commit();
            },
            [&] {
                ta.goTo(3);
                uow.lock(ta);
                ta.deleteRow();
            },
            [&] { uow.commit(); },
        };
    };
    int failAt = 0, writes = 0;
    os::setWriteRefusal([&](const QString& path) {
        if (!QFileInfo(path).fileName().startsWith("UOW-")) return 0;
        return ++writes == failAt ? ENOSPC : 0;
    });
    struct Off {
        ~Off() { os::setWriteRefusal({}); }
    } off;
    // Each run on its own copy of A and B, with their index files.
    int copies = 0;
    const auto fresh = [&] {
        const QString folder = dir.filePath(QString("copia%1").arg(++copies));
        QDir().mkpath(folder);
        for (const QString& n : {"A.DBF", "A.CDX", "B.DBF", "B.CDX"})
            EXPECT_TRUE(QFile::copy(file(n), folder + "/" + n)) << n.toStdString();
        return folder;
    };
    {
        // The clean run: the journal writes the cases name.
        const QString folder = fresh();
        auto ta = Table::open(folder + "/A.DBF", OpenMode::Shared);
        auto tb = Table::open(folder + "/B.DBF", OpenMode::Shared);
        UnitOfWork uow(folder);
        for (const auto& step : steps(uow, *ta, *tb)) step();
        EXPECT_EQ(writes, int(std::size(cases)));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        const QString folder = fresh();
        const QString pa = folder + "/A.DBF", pb = folder + "/B.DBF";
        const auto before = std::make_pair(liveRows(pa), liveRows(pb));
        auto ta = Table::open(pa, OpenMode::Shared);
        auto tb = Table::open(pb, OpenMode::Shared);
        UnitOfWork uow(folder);
        writes = 0;
        failAt = c.write;
        int failed = -1, i = 0;
        for (const auto& step : steps(uow, *ta, *tb)) {
            try {
                step();
            } catch (const Error& e) {
                if (failed < 0) {
                    failed = i;
                    EXPECT_EQ(e.kind(), Error::Kind::Io) << e.what();
                }
            }
            ++i;
        }
        failAt = 0;
        EXPECT_EQ(failed, c.step);
        EXPECT_FALSE(uow.isOpen());
        EXPECT_THROW(uow.commit(), Error);
        ta.reset();
        tb.reset();
        EXPECT_TRUE(std::make_pair(liveRows(pa), liveRows(pb)) == before) << "the tables changed";
        EXPECT_TRUE(journals(folder).isEmpty());
        for (const QString& p : {pa, pb}) {
            expectOrdersAgree(p);
            expectNoLocks(p);
        }
    }
}

// Two processes lock rows of two tables in opposite order: the younger unit
// gives up and rolls back, the older one goes on and commits.
TEST_F(Units, UnitsWaitingOnEachOtherBothEnd) {
    Table::setLockWait(400);
    // Each step waits for the other process's, not for a pause: on a loaded
    // machine a pause lets one unit finish before the other starts.
    int held[2], theirsHeld[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(theirsHeld), 0);
    auto signal = [](int fd) { return write(fd, "x", 1) == 1; };
    auto await = [](int fd) {
        pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
        char c;
        return poll(&p, 1, 30000) == 1 && read(fd, &c, 1) == 1;
    };
    auto run = [&](bool first) -> int {
        try {
            auto ta = Table::open(a, OpenMode::Shared);
            auto tb = Table::open(b, OpenMode::Shared);
            Table& mine = first ? *ta : *tb;
            Table& theirs = first ? *tb : *ta;
            UnitOfWork uow(dir.path());
            mine.goTo(1);
            uow.lock(mine);
            mine.setValue("CLI_Nome", first ? "primeiro" : "segundo");
            mine.commit();
            if (first) {
                if (!signal(held[1]) || !await(theirsHeld[0])) return 3;
            } else {
                if (!signal(theirsHeld[1])) return 3;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            theirs.goTo(1);
            uow.lock(theirs);
            theirs.setValue("CLI_Nome", first ? "primeiro" : "segundo");
            uow.commit();
            return 0;
        } catch (const LockRefused&) {
            return 1;
        } catch (...) {
            return 2;
        }
    };
    pid_t pids[2];
    for (int i = 0; i < 2; ++i) {
        pids[i] = fork();
        ASSERT_GE(pids[i], 0);
        if (pids[i] == 0) _exit(run(i == 0));
        if (i == 0) {
            ASSERT_TRUE(await(held[0])) << "the first unit holds its row, so it is the older";
        }
    }
    int codes[2];
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        ASSERT_EQ(waitpid(pids[i], &status, 0), pids[i]);
        ASSERT_TRUE(WIFEXITED(status));
        codes[i] = WEXITSTATUS(status);
    }
    for (int fd : {held[0], held[1], theirsHeld[0], theirsHeld[1]}) close(fd);
    EXPECT_EQ(codes[0], 0) << "the older unit commits";
    EXPECT_EQ(codes[1], 1) << "the younger unit is refused";
    EXPECT_TRUE(liveRows(a)[1].contains("primeiro"));
    EXPECT_TRUE(liveRows(b)[1].contains("primeiro"));
    EXPECT_TRUE(journals(dir.path()).isEmpty());
}

// A unit killed at any point: its tables are exactly as before it or exactly
// as after it, while two other processes keep appending to the same tables.
TEST_F(Units, KilledUnitLeavesTablesBeforeOrAfter) {
    Table::setLockWait(5000);
    // The unit moves 1 from A's row 1 to B's row 1 and logs its number in C;
    // appenders add rows to A and C meanwhile.
    auto unitLoop = [&](int wfd) {
        try {
            auto ta = Table::open(a, OpenMode::Shared);
            auto tb = Table::open(b, OpenMode::Shared);
            auto tc = Table::open(c, OpenMode::Shared);
            tc->setOrder(1);
            for (int i = 1;; ++i) {
                UnitOfWork uow(dir.path());
                ta->goTo(1);
                uow.lock(*ta);
                ta->setValue("CLI_Valor", ta->num("CLI_Valor") - 1);
                ta->setValue("CLI_Nome", QString("unit %1").arg(i));
                ta->commit();
                uow.append(*tc);
                tc->setValue("CLI_Codigo", QString("U%1").arg(i, 5, 10, QLatin1Char('0')));
                tc->commit();
                tb->goTo(1);
                uow.lock(*tb);
                tb->setValue("CLI_Valor", tb->num("CLI_Valor") + 1);
                tb->setValue("CLI_Nome", QString("unit %1").arg(i));
                if (i % 2) {
                    tb->goTo(2);
                    uow.lock(*tb);
                    tb->setValue("CLI_Data", QDate(2020, 1, 1).addDays(i));
                }
                uow.commit();
                if (write(wfd, &i, sizeof i) != sizeof i) _exit(3);
            }
        } catch (const std::exception& e) {
            fprintf(stderr, "unit: %s\n", e.what());
            _exit(4);
        }
    };
    auto appender = [&](int n, const char* tag) {
        try {
            auto ta = Table::open(a, OpenMode::Shared);
            auto tc = Table::open(c, OpenMode::Shared);
            for (int i = 0; i < n; ++i) {
                Table& t = i % 2 ? *ta : *tc;
                if (!t.append()) _exit(2);
                t.setValue("CLI_Codigo", QString("%1%2").arg(tag).arg(i, 5, 10, QLatin1Char('0')));
                t.unlock();
            }
            _exit(0);
        } catch (...) {
            _exit(4);
        }
    };
    int lastSeen = 0, hot = 0;
    for (int k = 0; k < 30; ++k) {
        SCOPED_TRACE(k);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t others[2];
        for (int j = 0; j < 2; ++j) {
            others[j] = fork();
            ASSERT_GE(others[j], 0);
            if (others[j] == 0) {
                close(fds[0]);
                close(fds[1]);
                appender(60, j ? "Y" : "X");
            }
        }
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            unitLoop(fds[1]);
        }
        close(fds[1]);
        int done = 0, i = 0;
        // Kill after a number of whole units plus a varying slice of the next.
        while (done < k % 5 + 1 && read(fds[0], &i, sizeof i) == sizeof i) done = i;
        std::this_thread::sleep_for(std::chrono::microseconds(k * 397 % 4000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Counted at once: an appender still at work may put the dead unit
        // back before the check below.
        if (!journals(dir.path()).isEmpty()) ++hot;
        while (read(fds[0], &i, sizeof i) == sizeof i) done = i;
        close(fds[0]);
        for (pid_t o : others) {
            ASSERT_EQ(waitpid(o, &status, 0), o);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }

        // The next opener puts back whatever the killed unit left half done.
        auto ta = Table::open(a, OpenMode::Shared);
        auto tb = Table::open(b, OpenMode::Shared);
        auto tc = Table::open(c, OpenMode::Shared);
        EXPECT_TRUE(journals(dir.path()).isEmpty()) << journals(dir.path()).join(" ").toStdString();
        ta->goTo(1);
        tb->goTo(1);
        const int moved = int(10 - ta->num("CLI_Valor"));
        EXPECT_EQ(int(tb->num("CLI_Valor")) - 10, moved) << "one table changed without the other";
        tc->setOrder(1);
        tc->setScope("U", "U");
        const int logged = tc->keyCount();
        // Units of earlier rounds count too: the totals run on.
        EXPECT_EQ(logged, moved);
        EXPECT_TRUE(moved == lastSeen + done || moved == lastSeen + done + 1)
            << moved << " after " << lastSeen << " + " << done;
        if (moved > lastSeen) {
            EXPECT_EQ(ta->str("CLI_Nome").trimmed(), QString("unit %1").arg(moved - lastSeen));
        }
        lastSeen = moved;
        ta.reset();
        tb.reset();
        tc.reset();
        for (const QString& p : {a, b, c}) expectOrdersAgree(p);
        // Next round's units number from 1 again; names are checked per round.
    }
    EXPECT_GE(hot, 5) << "kills should land inside units";
}

// A unit dies while this process already has its table open: the row is put
// back before this process takes it, not only at the next open.
TEST_F(Units, ADeadUnitIsUndoneBeforeAnOpenTableTakesItsRow) {
    auto t = Table::open(a, OpenMode::Shared);
    t->setOrder(1);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto u = Table::open(a, OpenMode::Shared);
        UnitOfWork uow(dir.path());
        u->goTo(2);
        uow.lock(*u);
        u->setValue("CLI_Valor", 0);
        u->commit();
        uow.append(*u);
        u->setValue("CLI_Codigo", "MORTO");
        u->commit();
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(journals(dir.path()).size(), 1);
    ASSERT_TRUE(t->seek("000002"));
    ASSERT_TRUE(t->lock());
    EXPECT_EQ(t->num("CLI_Valor"), 20) << "took the dead unit's half-done row";
    t->unlock();
    EXPECT_FALSE(t->seek("MORTO"));
    EXPECT_TRUE(journals(dir.path()).isEmpty());
}

namespace {

void notify(int fd) {
    if (write(fd, "x", 1) != 1) _exit(5);
}
void await(int fd) {
    char c;
    if (read(fd, &c, 1) != 1) _exit(5);
}

struct Pipe {
    int fd[2];
    Pipe() { EXPECT_EQ(pipe(fd), 0); }
    ~Pipe() {
        close(fd[0]);
        close(fd[1]);
    }
};

// A process whose unit made `changes` to tables `a` and `b` and then waits to
// be killed; returns once the changes are made.
template <class F>
pid_t unitThatChanged(const QString& folder, const QString& a, const QString& b, F changes) {
    Pipe held;
    const pid_t p = spawn([&] {
        auto ta = Table::open(a, OpenMode::Shared);
        auto tb = Table::open(b, OpenMode::Shared);
        UnitOfWork uow(folder);
        changes(*ta, *tb, uow);
        notify(held.fd[1]);
        pause();
        return 0;
    });
    await(held.fd[0]);
    return p;
}

void killNow(pid_t p) {
    kill(p, SIGKILL);
    waitpid(p, nullptr, 0);
}

}  // namespace

// A process already waiting for a row when the unit holding it is killed
// gets the row as it was before the unit, and what it then commits stays:
// nobody rolls the dead unit back over it later.
TEST_F(Units, ASurvivorWaitingForADeadUnitsRowKeepsItsCommit) {
    Table::setLockWait(5000);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const double before = liveRows(a)[1].mid(45, 14).trimmed().toDouble();
        Pipe ready, go;
        const pid_t survivor = spawn([&] {
            auto t = Table::open(a, OpenMode::Shared);
            t->goTo(1);
            notify(ready.fd[1]);
            await(go.fd[0]);
            if (!t->lock()) return 2;
            const double seen = t->num("CLI_Valor");
            t->setValue("CLI_Valor", seen + 1);
            t->unlock();
            return seen == before ? 0 : 3;
        });
        await(ready.fd[0]);
        const pid_t unit = unitThatChanged(dir.path(), a, b, [](Table& t, Table& u, UnitOfWork& uow) {
            t.goTo(1);
            uow.lock(t);
            t.setValue("CLI_Valor", t.num("CLI_Valor") + 1000);
            t.commit();
            u.goTo(2);
            uow.lock(u);
            u.setValue("CLI_Nome", "morto");
            u.commit();
        });
        notify(go.fd[1]);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(50 + 40 * round));  // most often already waiting
        killNow(unit);
        EXPECT_EQ(exitStatus(survivor), 0) << "the survivor read the dead unit's row";
        auto t = Table::open(a, OpenMode::Shared);
        t->goTo(1);
        EXPECT_EQ(t->num("CLI_Valor"), before + 1) << "the survivor's commit was undone";
        EXPECT_FALSE(liveRows(b)[2].contains("morto"));
        EXPECT_TRUE(journals(dir.path()).isEmpty());
    }
    for (const QString& p : {a, b}) expectOrdersAgree(p);
}

// The rollback of a dead unit run inside a process never waits for that
// process's own locks: here a handle of this process holds one of the dead
// unit's rows (taken straight on the file, so that the rollback meets it).
TEST_F(Units, RecoveryDoesNotWaitForItsOwnProcesssLocks) {
    Table::setLockWait(5000);
    killNow(unitThatChanged(dir.path(), a, b, [](Table& ta, Table& tb, UnitOfWork& uow) {
        ta.goTo(2);
        uow.lock(ta);
        ta.setValue("CLI_Nome", "morto");
        ta.commit();
        tb.goTo(3);
        uow.lock(tb);
        tb.setValue("CLI_Nome", "morto");
        tb.commit();
    }));
    const int fd = ::open(QFile::encodeName(a).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = (off_t(1) << 50) + 16 + 2;  // row 2 of A
    fl.l_len = 1;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    std::unique_ptr<Table> tb;
    EXPECT_NO_THROW(tb = Table::open(b, OpenMode::Shared));
    ::close(fd);
    EXPECT_FALSE(liveRows(a)[2].contains("morto"));
    EXPECT_FALSE(liveRows(b)[3].contains("morto"));
    EXPECT_TRUE(journals(dir.path()).isEmpty());
}

// Two units started at the same moment lock A then B and B then A: in every
// round exactly one of them goes on and commits, the other is refused.
TEST_F(Units, UnitsStartedTogetherLockingCrosswiseOneGoesOn) {
    Table::setLockWait(200);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        Pipe start, first, second;
        pid_t pids[2];
        for (int i = 0; i < 2; ++i)
            pids[i] = spawn([&, i] {
                auto ta = Table::open(a, OpenMode::Shared);
                auto tb = Table::open(b, OpenMode::Shared);
                Table& mine = i == 0 ? *ta : *tb;
                Table& theirs = i == 0 ? *tb : *ta;
                await(start.fd[0]);
                try {
                    UnitOfWork uow(dir.path());
                    mine.goTo(1);
                    uow.lock(mine);
                    mine.setValue("CLI_Valor", mine.num("CLI_Valor") + 1);
                    mine.commit();
                    notify(first.fd[1]);
                    await(second.fd[0]);
                    theirs.goTo(1);
                    uow.lock(theirs);
                    theirs.setValue("CLI_Valor", theirs.num("CLI_Valor") + 1);
                    uow.commit();
                    return 0;
                } catch (const LockRefused&) {
                    return 1;
                }
            });
        ASSERT_EQ(write(start.fd[1], "xx", 2), 2);
        await(first.fd[0]);
        await(first.fd[0]);
        ASSERT_EQ(write(second.fd[1], "xx", 2), 2);
        const int s0 = exitStatus(pids[0]), s1 = exitStatus(pids[1]);
        EXPECT_TRUE((s0 == 0 && s1 == 1) || (s0 == 1 && s1 == 0)) << s0 << " " << s1;
    }
    // Each round one unit added 1 to both rows.
    EXPECT_TRUE(liveRows(a)[1].contains("         18.00"));
    EXPECT_TRUE(liveRows(b)[1].contains("         18.00"));
    EXPECT_TRUE(journals(dir.path()).isEmpty());
}

// Two crossed units where the younger waits first, gives up alone and is
// slow to remove its journal; the older starts waiting only then and looks
// for waiters while the journal is gone: the younger's rows are free by
// then, so the older goes on. In the second round a journal without its
// name (a station killed before naming it) lies in the folder, so each open
// also makes and removes a file of its own there: only the younger's journal
// going lets the older on.
TEST_F(Units, CrossedUnitsOneGoesOnWhileTheRefusedOneIsSlowToEnd) {
    Table::setLockWait(200);
    const QString unnamed = dir.path() + "/UOW-1-0000beef.TMP";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) writeAll(unnamed, "UOW");
        Pipe olderIn, youngerIn, youngerRemoves;
        auto unit = [&](bool older) {
            return spawn([&, older] {
                const QString own = QStringLiteral("UOW-%1-").arg(::getpid());
                setDiskObserver([older, own, &youngerRemoves](const QString& f, DiskEvent what) {
                    const QString name = QFileInfo(f).fileName();
                    if (what != DiskEvent::Remove || !name.startsWith(own) || !name.endsWith(".JNL")) return;
                    if (!older) notify(youngerRemoves.fd[1]);  // gave up: its journal is gone
                    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
                });
                auto ta = Table::open(a, OpenMode::Shared);
                auto tb = Table::open(b, OpenMode::Shared);
                Table& mine = older ? *ta : *tb;
                Table& theirs = older ? *tb : *ta;
                if (!older) await(olderIn.fd[0]);
                try {
                    UnitOfWork uow(dir.path());
                    mine.goTo(1);
                    uow.lock(mine);
                    mine.setValue("CLI_Valor", mine.num("CLI_Valor") + 1);
                    mine.commit();
                    notify((older ? olderIn : youngerIn).fd[1]);
                    if (older) await(youngerRemoves.fd[0]);
                    theirs.goTo(1);
                    uow.lock(theirs);
                    theirs.setValue("CLI_Valor", theirs.num("CLI_Valor") + 1);
                    uow.commit();
                    return 0;
                } catch (const LockRefused&) {
                    return 1;
                }
            });
        };
        const pid_t older = unit(true);
        const pid_t younger = unit(false);
        await(youngerIn.fd[0]);
        const int so = exitStatus(older), sy = exitStatus(younger);
        EXPECT_EQ(so, 0) << "the older unit gave up too";
        EXPECT_EQ(sy, 1);
    }
    EXPECT_TRUE(liveRows(a)[1].contains("         12.00"));
    EXPECT_TRUE(liveRows(b)[1].contains("         12.00"));
    EXPECT_TRUE(journals(dir.path()).isEmpty());
}

// Processes move amounts between rows of four tables in units, locking in
// any order, while some are killed and replaced: the total never moves.
TEST_F(Units, AmountsMovedAmongKilledUnitsKeepTheirSum) {
    Table::setLockWait(300);
    const QString d = makeTable("D.DBF", 5);
    const QStringList paths{a, b, c, d};
    auto total = [&] {
        double s = 0;
        for (const QString& p : paths)
            for (const QByteArray& row : liveRows(p)) s += row.mid(45, 14).trimmed().toDouble();
        return s;
    };
    const double sum = total();
    auto worker = [&](uint32_t seed) {
        std::vector<std::unique_ptr<Table>> t;
        for (const QString& p : paths) t.push_back(Table::open(p, OpenMode::Shared));
        std::mt19937 rng(seed);
        for (;;) {
            const int from = int(rng() % 4), to = int(rng() % 4);
            const int r1 = int(rng() % 3) + 1, r2 = int(rng() % 3) + 1;
            if (from == to && r1 == r2) continue;
            try {
                UnitOfWork uow(dir.path());
                t[from]->goTo(r1);
                uow.lock(*t[from]);
                t[from]->setValue("CLI_Valor", t[from]->num("CLI_Valor") - 1);
                t[from]->commit();
                t[to]->goTo(r2);
                uow.lock(*t[to]);
                t[to]->setValue("CLI_Valor", t[to]->num("CLI_Valor") + 1);
                uow.commit();
            } catch (const LockRefused&) {
            }
        }
        return 0;
    };
    std::mt19937 rng(5);
    std::vector<pid_t> live;
    uint32_t seed = 1;
    for (int i = 0; i < 3; ++i) live.push_back(spawn([&, s = seed++] { return worker(s); }));
    for (int round = 0; round < 24; ++round) {
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + rng() % 30000));
        const size_t k = rng() % live.size();
        kill(live[k], SIGKILL);
        waitpid(live[k], nullptr, 0);
        live[k] = spawn([&, s = seed++] { return worker(s); });
    }
    for (pid_t p : live) {
        kill(p, SIGKILL);
        waitpid(p, nullptr, 0);
    }
    for (const QString& p : paths) Table::open(p, OpenMode::Shared);  // rolls back what the last kills left
    EXPECT_TRUE(journals(dir.path()).isEmpty());
    EXPECT_EQ(total(), sum);
    for (const QString& p : paths) expectOrdersAgree(p);
}

// A unit that locks A then B but changes B first, killed: both rows go back
// (the journal names its tables in the order they were first changed).
TEST_F(Units, AKilledUnitThatChangedItsTablesOutOfOrderIsUndoneWhole) {
    killNow(unitThatChanged(dir.path(), a, b, [](Table& ta, Table& tb, UnitOfWork& uow) {
        ta.goTo(1);
        uow.lock(ta);
        tb.goTo(1);
        uow.lock(tb);
        tb.setValue("CLI_Nome", "morto");
        tb.commit();
        ta.setValue("CLI_Nome", "morto");
        ta.commit();
    }));
    Table::open(a, OpenMode::Shared);
    EXPECT_FALSE(liveRows(a)[1].contains("morto"));
    EXPECT_FALSE(liveRows(b)[1].contains("morto"));
    EXPECT_TRUE(journals(dir.path()).isEmpty());
}

namespace {

// A process whose unit, in `folder`, moves 7 from A's row 1 to B's row 1 and
// appends a row to B, killed right after its `n`-th table write of the
// commit's second step (once the journal was flushed, before it is
// retired). False when the step had fewer writes.
bool killedWhileCommitting(const QString& folder, int n) {
    return mortoNoCommit(
        [&] {
            auto ta = Table::open(folder + "/A.DBF", OpenMode::Shared);
            auto tb = Table::open(folder + "/B.DBF", OpenMode::Shared);
            UnitOfWork uow(folder);
            ta->goTo(1);
            uow.lock(*ta);
            ta->setValue("CLI_Valor", ta->num("CLI_Valor") - 7);
            ta->setValue("CLI_Nome", "na unidade");
            tb->goTo(1);
            uow.lock(*tb);
            tb->setValue("CLI_Valor", tb->num("CLI_Valor") + 7);
            uow.append(*tb);
            tb->setValue("CLI_Codigo", "NOVO01");
            uow.commit();
        },
        n);
}

// A's and B's rows as one unit left them: untouched, or moved whole.
void expectUndoneOrWhole(const QString& folder, bool whole) {
    const auto ra = liveRows(folder + "/A.DBF"), rb = liveRows(folder + "/B.DBF");
    const double va = ra[1].mid(45, 14).trimmed().toDouble(), vb = rb[1].mid(45, 14).trimmed().toDouble();
    EXPECT_EQ(va + vb, 20) << "one table changed without the other";
    EXPECT_EQ(va, whole ? 3 : 10);
    EXPECT_EQ(ra[1].contains("na unidade"), whole);
    EXPECT_EQ(rb.size(), whole ? 6 : 5);
    EXPECT_TRUE(journals(folder).isEmpty());
    EXPECT_TRUE(QDir(folder).entryList({"*.set-aside"}).isEmpty());
}

}  // namespace

// Tables whose header bytes 16-27 are zero, as other dBASE programs leave
// them: a unit killed at any write of its commit's second step is undone
// whole by the next opener, as with tables this engine stamped before.
TEST_F(Units, AKilledCommitOfTablesWithoutStampIsUndoneWhole) {
    const QByteArray zeros(12, '\0');
    QByteArray fa = readAll(a), fb = readAll(b);
    fa.replace(16, 12, zeros);
    fb.replace(16, 12, zeros);
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        writeAll(a, fa);
        writeAll(b, fb);
        const bool killed = killedWhileCommitting(dir.path(), n);
        Table::open(a, OpenMode::Shared);
        Table::open(b, OpenMode::Shared);
        expectUndoneOrWhole(dir.path(), !killed);
        for (const QString& p : {a, b}) expectOrdersAgree(p);
        if (!killed) break;
        ASSERT_LT(n, 40);
    }
}

// Each station reaches the data folder by a path of its own, and a folder
// may be moved or copied after a crash: a unit killed while committing is
// undone in the folder its journal is found in, whatever path the unit used,
// and nothing elsewhere is touched (the folder copied from keeps its journal
// and its half-written rows).
TEST_F(Units, AKilledUnitIsUndoneInTheFolderItIsFoundIn) {
    enum How { Moved, OtherPath, Copied };
    for (const How how : {Moved, OtherPath, Copied}) {
        SCOPED_TRACE(int(how));
        const QString real = file(QString("dados%1").arg(int(how)));
        ASSERT_TRUE(QDir().mkpath(real));
        for (const QString n : {"A.DBF", "A.CDX", "B.DBF", "B.CDX"})
            ASSERT_TRUE(QFile::copy(file(n), real + "/" + n));
        const QString station = file(QString("estacao%1").arg(int(how)));
        ASSERT_TRUE(QFile::link(real, station));
        ASSERT_TRUE(killedWhileCommitting(how == OtherPath ? station : real, 2));
        ASSERT_EQ(journals(real).size(), 1);
        QString opened = real;
        QMap<QString, QByteArray> before;
        if (how == Moved) {
            opened = real + "-movida";
            ASSERT_TRUE(QDir().rename(real, opened));
        } else if (how == Copied) {
            opened = real + "-copia";
            ASSERT_TRUE(QDir().mkpath(opened));
            for (const QString& n : QDir(real).entryList(QDir::Files)) {
                ASSERT_TRUE(QFile::copy(real + "/" + n, opened + "/" + n));
                before.insert(n, readAll(real + "/" + n));
            }
        }
        QFile::remove(station);  // that path is gone
        Table::open(opened + "/A.DBF", OpenMode::Shared);
        expectUndoneOrWhole(opened, false);
        for (const char* n : {"A.DBF", "B.DBF"}) expectOrdersAgree(opened + "/" + n);
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(readAll(real + "/" + it.key()), it.value())
                << "changed elsewhere: " << it.key().toStdString();
    }
}

// Inside a unit every handle of the process reads the unit's rows and finds
// them in every order (a code drawn from the last key twice in one unit is
// drawn twice different); the file keeps the old rows until the commit.
TEST_F(Units, AUnitReadsItsOwnRowsThroughEveryOrder) {
    const auto before = liveRows(a);
    auto ta = Table::open(a, OpenMode::Shared);
    auto seen = Table::open(a, OpenMode::Shared);
    UnitOfWork uow(dir.path());
    ta->setOrder(1);
    ASSERT_TRUE(ta->seek("000002"));
    uow.lock(*ta);
    ta->setValue("CLI_Codigo", "000009");
    ta->commit();
    ASSERT_TRUE(ta->seek("000004"));
    uow.lock(*ta);
    ta->deleteRow();
    for (int i = 0; i < 2; ++i) {
        ta->goBottom();
        const int next = ta->str("CLI_Codigo").toInt() + 1;
        uow.append(*ta);
        ta->setValue("CLI_Codigo", QString("%1").arg(next, 6, 10, QLatin1Char('0')));
        ta->setValue("CLI_Nome", "novo");
        ta->commit();
    }
    seen->setOrder(1);
    QStringList codes;
    for (seen->goTop(); !seen->eof(); seen->skip()) codes << seen->str("CLI_Codigo");
    EXPECT_EQ(codes, QStringList({"000001", "000003", "000005", "000009", "000010", "000011"}));
    EXPECT_TRUE(seen->seek("000009"));
    EXPECT_EQ(seen->recNo(), 2);
    EXPECT_FALSE(seen->seek("000002"));
    EXPECT_FALSE(seen->seek("000004"));
    seen->setScope("000004", "000010");
    EXPECT_EQ(seen->keyCount(), 3);
    seen->clearScope();
    seen->setOrder(2);
    EXPECT_TRUE(seen->seek(QString("NOVO").leftJustified(30) + "000011"));
    seen->goBottom();
    EXPECT_EQ(seen->str("CLI_Codigo"), "000011");
    EXPECT_EQ(seen->keyCount(), 6);
    EXPECT_EQ(liveRows(a), before) << "another process could read the unit's rows";
    uow.commit();
    seen->setOrder(1);
    EXPECT_EQ(seen->keyCount(), 6);
    ta.reset();
    seen.reset();
    EXPECT_EQ(liveRows(a).size(), 6);
    expectOrdersAgree(a);
}

// A unit waits for the disk three times whatever its size, each wait
// flushing files together: the journal with its folder, every table written
// with its index, the journal again. Eight rows in five tables, 200 rows
// (changes, appends, two handles on one table), one row; a unit that wrote
// nothing waits for nothing.
TEST_F(Units, ACommitWaitsForTheDiskThreeTimesWhateverItsSize) {
    const QString d = makeTable("D.DBF", 3), e = makeTable("E.DBF", 3);
    std::vector<std::unique_ptr<Table>> t;
    for (const QString& p : {a, b, c, d, e}) t.push_back(Table::open(p, OpenMode::Shared));
    t.push_back(Table::open(a, OpenMode::Shared));  // a second handle on A
    QMap<int, QStringList> waits;
    UnitOfWork::setSyncObserver(
        [&](const QString& file, int wait) { waits[wait] << QFileInfo(file).fileName(); });
    for (const int rows : {8, 200, 3, 1, 0}) {
        SCOPED_TRACE(rows);
        if (rows == 1) {
            // A change outside a unit moves A's stamp without flushing it.
            Table& x = *t[0];
            x.goTo(2);
            ASSERT_TRUE(x.lock());
            x.setValue("CLI_Valor", x.num("CLI_Valor") + 1);
            x.commit();
            x.unlock();
        }
        waits.clear();
        {
            UnitOfWork uow(dir.path());
            for (int i = 0; i < rows; ++i) {
                Table& x = *t[size_t(i % 6)];
                if (i < 3 || i == 5) {
                    x.goTo(i % 3 + 1);
                    uow.lock(x);
                } else {
                    uow.append(x);
                    x.setValue("CLI_Codigo", QString("N%1").arg(i));
                }
                x.setValue("CLI_Valor", x.num("CLI_Valor") + 1);
            }
            uow.commit();
        }
        if (rows == 0) {
            EXPECT_TRUE(waits.isEmpty());
            continue;
        }
        ASSERT_EQ(waits.size(), 3);
        const QList<QStringList> w = waits.values();
        // The journal, its folder, and each table that grew or whose stamp
        // (the one the journal names) the disk is not known to hold: all
        // five while they grow, none when the three changed ones were
        // flushed by the commit before, A again once moved outside a unit.
        const QStringList all{"A.DBF", "B.DBF", "C.DBF", "D.DBF", "E.DBF"};
        const QStringList flushedFirst = rows == 3 ? QStringList{} : rows == 1 ? QStringList{"A.DBF"} : all;
        EXPECT_EQ(w[0].mid(2), flushedFirst);
        ASSERT_EQ(w[0].size(), 2 + flushedFirst.size());
        EXPECT_TRUE(w[0][0].startsWith("UOW-"));
        EXPECT_EQ(w[1].size(), 2 * std::min(rows, 5));  // each table once, with its index
        EXPECT_EQ(QSet<QString>(w[1].begin(), w[1].end()).size(), w[1].size());
        EXPECT_EQ(w[2], QStringList{w[0][0]});
    }
    UnitOfWork::setSyncObserver({});
    t.clear();
    for (const QString& p : {a, b, c, d, e}) expectOrdersAgree(p);
}

// A next-code lock taken in a unit lasts to its end, so the code drawn
// under it stays unseen by other processes until the commit; two units
// crossing on next-code locks, or on a next-code lock and a row, end as
// crossed row locks do: exactly one goes on, with the codes it drew.
TEST_F(Units, UnitsCrossingOnNextCodeLocksOneGoesOn) {
    Table::setLockWait(200);
    enum Grab { Code, Row };
    const std::pair<Grab, Grab> cases[] = {{Code, Code}, {Code, Row}, {Row, Code}};
    int appended = 0;
    for (const auto& [grabA, grabB] : cases) {
        SCOPED_TRACE(int(grabA) * 10 + int(grabB));
        Pipe start, first, second;
        pid_t pids[2];
        for (int i = 0; i < 2; ++i)
            pids[i] = spawn([&, i] {
                auto ta = Table::open(a, OpenMode::Shared);
                auto tb = Table::open(b, OpenMode::Shared);
                Table* t[2] = {ta.get(), tb.get()};
                // Process 0 takes A then B, process 1 B then A; the
                // grab on A is grabA, on B grabB.
                const auto take = [&](UnitOfWork& uow, int k) {
                    Table& x = *t[k];
                    if ((k == 0 ? grabA : grabB) == Code) {
                        auto code = x.lockNextCode();
                        x.setOrder(1);
                        x.goBottom();
                        const int next = x.str("CLI_Codigo").toInt() + 1;
                        uow.append(x);
                        x.setValue("CLI_Codigo", QString("%1").arg(next, 6, 10, QLatin1Char('0')));
                    } else {
                        x.goTo(1);
                        uow.lock(x);
                        x.setValue("CLI_Valor", x.num("CLI_Valor") + 1);
                    }
                    x.commit();
                };
                await(start.fd[0]);
                try {
                    UnitOfWork uow(dir.path());
                    take(uow, i);
                    notify(first.fd[1]);
                    await(second.fd[0]);
                    take(uow, 1 - i);
                    uow.commit();
                    return 0;
                } catch (const LockRefused&) {
                    return 1;
                }
            });
        ASSERT_EQ(write(start.fd[1], "xx", 2), 2);
        await(first.fd[0]);
        await(first.fd[0]);
        ASSERT_EQ(write(second.fd[1], "xx", 2), 2);
        const int s0 = exitStatus(pids[0]), s1 = exitStatus(pids[1]);
        EXPECT_TRUE((s0 == 0 && s1 == 1) || (s0 == 1 && s1 == 0)) << s0 << " " << s1;
        appended += (grabA == Code) + (grabB == Code);
    }
    // Every code drawn once, each winner's rows whole; the losers left nothing.
    for (const QString& p : {a, b}) {
        QSet<QString> codes;
        for (const QByteArray& row : liveRows(p)) codes.insert(QString::fromLatin1(row.mid(1, 6)));
        EXPECT_EQ(codes.size(), liveRows(p).size()) << p.toStdString();
        expectOrdersAgree(p);
    }
    EXPECT_EQ(liveRows(a).size() + liveRows(b).size(), size_t(5 + 5 + appended));
    EXPECT_TRUE(journals(dir.path()).isEmpty());
}

// A handle closed inside the unit keeps its row waiting for the commit, and
// the row's lock with it: another handle takes the row only once the unit
// ended, and then reads what the unit committed (the second round's unit,
// rolled back, leaves the first one's name).
TEST_F(Units, AHandleClosedInsideAUnitKeepsItsRowAndLockToTheEnd) {
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit);
        auto other = Table::open(a, OpenMode::Shared);
        {
            UnitOfWork uow(dir.path());
            {
                auto t = Table::open(a, OpenMode::Shared);
                t->goTo(2);
                uow.lock(*t);
                t->setValue("CLI_Nome", commit ? "fechada" : "desfeita");
            }
            other->goTo(2);
            EXPECT_FALSE(other->lock());
            EXPECT_EQ(other->str("CLI_Nome").trimmed(),
                      commit ? "fechada" : "desfeita");  // the unit's own view
            EXPECT_FALSE(liveRows(a)[2].contains(commit ? "fechada" : "desfeita"));
            if (commit) uow.commit();
        }
        ASSERT_TRUE(other->lock());
        EXPECT_EQ(other->str("CLI_Nome").trimmed(), "fechada");
        other->unlock();
    }
    expectOrdersAgree(a);
}

namespace {

// The journal format as units write it: [type][length u32][payload][FNV-1a
// of type, length and payload] after a 24-byte header.
QByteArray journalRecord(char type, const QByteArray& payload) {
    QByteArray r(1, type);
    const uint32_t n = uint32_t(payload.size());
    r.append(reinterpret_cast<const char*>(&n), 4).append(payload);
    uint32_t h = 2166136261u;
    for (char c : r) h = (h ^ uint8_t(c)) * 16777619u;
    return r.append(reinterpret_cast<const char*>(&h), 4);
}

// A dead unit's journal naming one table as `name`, with a before-image of
// its row 1, killed while writing its tables.
QByteArray craftedJournal(const QString& name, const QByteArray& image) {
    QByteArray j("CVNUOW\x1a\n", 8);
    const uint32_t version = 1, pid = 1;
    const uint64_t start = 1;
    j.append(reinterpret_cast<const char*>(&version), 4)
        .append(reinterpret_cast<const char*>(&pid), 4)
        .append(reinterpret_cast<const char*>(&start), 8);
    // Table 0 with a drawn identity (counter 0): it matches a table without a stamp.
    const uint16_t id = 0;
    const uint32_t stampId = 0x1234, recno = 1;
    const uint64_t counter = 0;
    QByteArray t;
    t.append(reinterpret_cast<const char*>(&id), 2)
        .append(reinterpret_cast<const char*>(&stampId), 4)
        .append(reinterpret_cast<const char*>(&counter), 8)
        .append(name.toUtf8());
    QByteArray b;
    b.append(reinterpret_cast<const char*>(&id), 2)
        .append(reinterpret_cast<const char*>(&recno), 4)
        .append(image);
    return j + journalRecord('T', t) + journalRecord('B', b) + journalRecord('C', {});
}

// A table without a stamp, as other dBASE programs leave it.
void unstamp(const QString& path) {
    QByteArray f = readAll(path);
    f.replace(16, 12, QByteArray(12, '\0'));
    writeAll(path, f);
}

}  // namespace

// A damaged or crafted journal whose table name leads out of its folder,
// however written, never makes recovery write there: the name is judged
// cleaned and with its links resolved. A name inside the folder is applied.
TEST_F(Units, AJournalNamingATableOutsideItsFolderLeavesItAlone) {
    struct Case {
        const char* name;
        bool applied;
    } cases[] = {
        {"ACC.DBF", true},
        {"./ACC.DBF", true},
        {"../victim/ACC.DBF", false},
        {"x/../../victim/ACC.DBF", false},
        {"./../victim/ACC.DBF", false},
        {"ligada/ACC.DBF", false},   // a folder link planted in the folder
        {"LIG.DBF", false},          // a table link planted in the folder
        {"@victim/ACC.DBF", false},  // the other folder by its absolute path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = file(QString("caso%1").arg(&c - cases));
        const QString home = root + "/dados", victim = root + "/victim";
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(QDir().mkpath(victim));
        for (const QString& f : {home + "/ACC.DBF", victim + "/ACC.DBF"}) {
            ASSERT_TRUE(QFile::copy(a, f));
            unstamp(f);
        }
        ASSERT_TRUE(QFile::link(victim, home + "/ligada"));
        ASSERT_TRUE(QFile::link(victim + "/ACC.DBF", home + "/LIG.DBF"));
        QByteArray image = liveRows(a)[1];
        image.replace(7, 16, "IMAGEM DO DIARIO");
        const QString name = QString(c.name).replace("@", root + "/");
        const QString jnl = home + "/UOW-1-00001234.JNL";
        // Written by a process that dies holding it, as a killed unit leaves it.
        const pid_t p = spawn([&] {
            os::File f = os::File::open(jnl, os::Open::CreateNew);
            if (!f.tryLock(int64_t(1) << 40)) return 3;
            const QByteArray j = craftedJournal(name, image);
            f.writeAt(j.constData(), size_t(j.size()), 0);
            kill(getpid(), SIGKILL);
            return 0;
        });
        waitpid(p, nullptr, 0);
        const QByteArray victimBefore = readAll(victim + "/ACC.DBF");
        Table::open(home + "/ACC.DBF", OpenMode::Shared);
        EXPECT_EQ(readAll(victim + "/ACC.DBF"), victimBefore) << "recovery wrote outside its folder";
        EXPECT_EQ(liveRows(home + "/ACC.DBF")[1].contains("IMAGEM DO DIARIO"), c.applied);
        EXPECT_TRUE(journals(home).isEmpty());
    }
}

namespace {

// A table and its index readable and writable by every user, in a folder
// every user may write, as a share for several users must be.
void openToAll(const QString& folder) {
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    for (const QString& n : QDir(folder).entryList(QDir::Files))
        ::chmod(QFile::encodeName(folder + "/" + n).constData(), 0666);
}

}  // namespace

// A unit killed in its commit's second step (A written, B not) leaves a
// journal that this process cannot open for writing: refused by the file
// layer, owned by another user with the rights older releases gave it, or
// in a folder this process sees read-only. Its tables are refused with the
// engine's clear error, not served half done; a table it does not name
// opens; a unit of this process holding another row of A cannot commit on
// top of it; nothing is lost: a workstation that can write the folder then
// undoes the unit, and the refused commit left nothing.
TEST_F(Units, AUnitThatCannotBeUndoneHereRefusesItsTables) {
    enum How { Refused, AnotherUser, ReadOnly };
    const QString folder = dir.path();
    openToAll(folder);
    int ran = 0;
    for (const How how : {Refused, AnotherUser, ReadOnly}) {
        SCOPED_TRACE(int(how));
        if (how == Refused)
            os::setOpenRefusal([](const QString& path, os::Open o) {
                return path.endsWith(".JNL") && o == os::Open::ReadWrite ? EACCES : 0;
            });
        // The checking process: before the unit dies it opens A and, in a
        // unit of its own, changes row 3; after, it looks at A, B and C.
        Pipe opened, died;
        const pid_t checker = spawn([&]() -> int {
            if ((how == AnotherUser && !becomeAnotherUser()) || (how == ReadOnly && !seeReadOnly(folder))) {
                if (write(opened.fd[1], "n", 1) != 1) return 5;
                return 77;
            }
            auto ta = Table::open(a, OpenMode::Shared);
            std::unique_ptr<UnitOfWork> mine;
            if (how != ReadOnly) {
                mine = std::make_unique<UnitOfWork>(folder);
                ta->goTo(3);
                mine->lock(*ta);
                ta->setValue("CLI_Nome", "por cima");
                ta->commit();
            }
            notify(opened.fd[1]);
            await(died.fd[0]);
            if (mine) {
                try {
                    mine->commit();
                    return 10;  // committed on top of the dead unit
                } catch (const UnrecoveredUnit&) {
                }
                mine.reset();
                ta->goTo(1);
                try {
                    if (ta->lock()) return 11;  // the dead unit's row, half done
                } catch (const UnrecoveredUnit&) {
                }
            }
            for (const QString& p : {a, b}) {
                try {
                    auto t = Table::open(p, OpenMode::Shared);
                    return 12;  // served half done
                } catch (const UnrecoveredUnit& e) {
                    if (e.file() != QFileInfo(p).absoluteFilePath() ||
                        !e.detail().contains("must be undone first by a workstation that can write"))
                        return 13;
                }
            }
            return Table::open(c, OpenMode::Shared)->recCount() == 3 ? 0 : 14;  // not named: opens
        });
        os::setOpenRefusal({});
        struct Reap {
            pid_t p;
            ~Reap() {
                if (p > 0) killNow(p);  // an assertion left it waiting
            }
        } reap{checker};
        char said = 0;
        ASSERT_EQ(read(opened.fd[0], &said, 1), 1);
        if (said == 'x') {
            const QStringList checkers = journals(folder);
            ASSERT_TRUE(killedWhileCommitting(folder, 1));
            QStringList left = journals(folder);
            for (const QString& j : checkers) left.removeAll(j);
            ASSERT_EQ(left.size(), 1);
            // As a release that made journals under the umask left it.
            if (how == AnotherUser) ::chmod(QFile::encodeName(folder + "/" + left[0]).constData(), 0644);
            notify(died.fd[1]);
        }
        const int rc = exitStatus(checker);
        reap.p = 0;
        if (rc == 77) {
            fprintf(stderr, "way %d not allowed on this machine, not run\n", int(how));
            continue;
        }
        ++ran;
        EXPECT_EQ(rc, 0);
        // Nothing of the checker reached the tables; the half unit waits.
        EXPECT_FALSE(liveRows(a)[3].contains("por cima"));
        EXPECT_EQ(journals(folder).size(), 1);
        // Here the folder can be written: the unit is undone whole.
        Table::open(a, OpenMode::Shared);
        expectUndoneOrWhole(folder, false);
        EXPECT_FALSE(liveRows(a)[3].contains("por cima"));
        for (const QString& p : {a, b, c}) expectOrdersAgree(p);
        openToAll(folder);
    }
    if (ran == 0) GTEST_SKIP() << "no way of refusing a journal is allowed on this machine";
}

// A unit's journal takes the rights of the tables it names, the widest of
// them, whatever the umask: another user who may write the tables undoes a
// unit killed in its commit, and what that user then commits stays.
TEST_F(Units, AJournalTakesTheRightsOfItsTablesSoAnotherUserUndoesIt) {
    openToAll(dir.path());
    ::chmod(QFile::encodeName(a).constData(), 0664);
    const mode_t old = ::umask(077);
    const bool killed = killedWhileCommitting(dir.path(), 1);
    ::umask(old);
    ASSERT_TRUE(killed);
    const QStringList left = journals(dir.path());
    ASSERT_EQ(left.size(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(left[0])).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    ::chmod(QFile::encodeName(a).constData(), 0666);
    const int rc = exitStatus(spawn([&] {
        if (!becomeAnotherUser()) return 77;
        try {
            auto ta = Table::open(a, OpenMode::Shared);
            UnitOfWork uow(dir.path());
            ta->goTo(1);
            uow.lock(*ta);
            ta->setValue("CLI_Valor", ta->num("CLI_Valor") + 1);
            ta->commit();
            uow.commit();
            return 0;
        } catch (const std::exception& e) {
            fprintf(stderr, "other user: %s\n", e.what());
            return 15;
        }
    }));
    if (rc == 77) GTEST_SKIP() << "no second user on this machine";
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(journals(dir.path()).isEmpty());
    Table::open(a, OpenMode::Shared);
    const auto ra = liveRows(a), rb = liveRows(b);
    EXPECT_EQ(ra[1].mid(45, 14).trimmed().toDouble(), 11) << "the other user's commit was lost";
    EXPECT_EQ(rb[1].mid(45, 14).trimmed().toDouble(), 10);
    EXPECT_FALSE(ra[1].contains("na unidade"));
}

namespace {

// The units of the folder now waiting for a lock.
int waiting(const QString& folder) {
    return int(UnitOfWork::journalsIn(folder, UnitOfWork::Journals::Waiting).size());
}

}  // namespace

// Units queued behind a unit under way, and chains of units each waiting
// behind the next, the last under way: every one waits its turn and goes
// on, however long the one under way works (here five times the lock wait,
// the most the units used to wait), and none is refused. Only a cycle makes
// one give up (the crossed cases above). Each unit first holds a row of B,
// all of them started in the order listed (the first the oldest), then each
// but the one under way asks for its row of A or B.
TEST_F(Units, UnitsBehindAUnitUnderWayWaitTheirTurn) {
    constexpr int kEspera = 300;  // the lock wait
    Table::setLockWait(kEspera);
    struct Parte {
        int primeiro;  // row of B held first
        char tabela;   // then the row asked for: 'A' or 'B'; 0: the unit under way, which holds row 1 of A
        int linha;
    };
    struct Caso {
        const char* nome;
        QList<Parte> partes;
    };
    const Caso casos[] = {
        {"queue of four", {{1, 0, 0}, {2, 'A', 1}, {3, 'A', 1}, {4, 'A', 1}, {5, 'A', 1}}},
        {"queue, the one under way the youngest", {{2, 'A', 1}, {3, 'A', 1}, {4, 'A', 1}, {1, 0, 0}}},
        // The oldest waits behind the second, which waits behind the third.
        {"chain, the oldest at its tail", {{1, 'B', 2}, {2, 'A', 1}, {3, 0, 0}}},
        {"chain of four", {{1, 'B', 2}, {2, 'B', 3}, {3, 'A', 1}, {4, 0, 0}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const double antes = liveRows(a)[1].mid(45, 14).trimmed().toDouble();
        const int n = int(caso.partes.size());
        Pipe dentro, vai;
        std::vector<pid_t> pids;
        for (int i = 0; i < n; ++i) {
            const Parte p = caso.partes[i];
            pids.push_back(spawn([&, p] {
                UnitOfWork::setDurable(false);
                auto ta = Table::open(a, OpenMode::Shared);
                auto tb = Table::open(b, OpenMode::Shared);
                try {
                    UnitOfWork uow(dir.path());
                    tb->goTo(p.primeiro);
                    uow.lock(*tb);
                    tb->setValue("CLI_Valor", tb->num("CLI_Valor") + 1);
                    tb->commit();
                    if (p.tabela == 0) {
                        ta->goTo(1);
                        uow.lock(*ta);
                    }
                    notify(dentro.fd[1]);
                    await(vai.fd[0]);
                    if (p.tabela == 0) {
                        // Under way: works while every other waits.
                        while (waiting(dir.path()) < n - 1)
                            std::this_thread::sleep_for(std::chrono::milliseconds(2));
                        std::this_thread::sleep_for(std::chrono::milliseconds(5 * kEspera));
                    } else {
                        Table& t = p.tabela == 'A' ? *ta : *tb;
                        t.goTo(p.linha);
                        uow.lock(t);
                    }
                    ta->goTo(1);
                    if (p.tabela != 'A' && p.tabela != 0) uow.lock(*ta);
                    ta->setValue("CLI_Valor", ta->num("CLI_Valor") + 1);
                    ta->commit();
                    uow.commit();
                    return 0;
                } catch (const LockRefused&) {
                    return 1;
                }
            }));
            await(dentro.fd[0]);  // started and holding before the next starts: the order of ages
        }
        for (int i = 0; i < n; ++i) notify(vai.fd[1]);
        for (int i = 0; i < n; ++i) EXPECT_EQ(exitStatus(pids[size_t(i)]), 0) << "unit " << i;
        EXPECT_EQ(liveRows(a)[1].mid(45, 14).trimmed().toDouble(), antes + n);
        EXPECT_TRUE(journals(dir.path()).isEmpty());
    }
}

// A guard: every unit takes it shared from its start; a unit that changes
// what it guards takes it exclusively. The change waits for the unit under
// way, a unit that starts meanwhile waits behind the change (it neither
// slips in before it nor is refused), and reads what the change wrote. A
// change killed while it holds the guard lets the others on, its rows put
// back before they read them.
TEST_F(Units, AGuardedChangeWaitsForUnitsUnderWayAndUnitsThatStartWaitForIt) {
    Table::setLockWait(2000);
    const QString pasta = dir.path();
    UnitOfWork::setGuardedTables([&](const QString& f) {
        return QFileInfo(f).absoluteFilePath() == QFileInfo(pasta).absoluteFilePath() ? QStringList{a}
                                                                                      : QStringList{};
    });
    const auto nome = [&] {
        auto t = Table::open(a, OpenMode::Shared);
        t->goTo(1);
        return t->str("CLI_Nome").trimmed();
    };
    // Row 1 of A renamed under the guard, exclusively; `morre`: the process
    // waits to be killed before its commit.
    const auto muda = [&](const QString& para, Pipe& feito, bool morre) {
        return spawn([&, para, morre] {
            auto ta = Table::open(a, OpenMode::Shared);
            UnitOfWork uow(pasta, a);
            ta->goTo(1);
            uow.lock(*ta);
            ta->setValue("CLI_Nome", para);
            ta->commit();
            notify(feito.fd[1]);
            if (morre) pause();
            uow.commit();
            return 0;
        });
    };
    {
        Pipe dentro, vai, feito;
        const pid_t sobMuda = spawn([&] {
            auto tb = Table::open(b, OpenMode::Shared);
            UnitOfWork uow(pasta);
            tb->goTo(1);
            uow.lock(*tb);  // a unit under way that shows what it holds
            notify(dentro.fd[1]);
            await(vai.fd[0]);
            uow.commit();
            return 0;
        });
        await(dentro.fd[0]);
        const pid_t mudanca = muda("mudado", feito, false);
        while (waiting(pasta) < 1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const pid_t depois = spawn([&] {
            UnitOfWork uow(pasta);  // waits at the gate until the change is done
            return nome() == "mudado" ? 0 : 3;
        });
        while (waiting(pasta) < 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        notify(vai.fd[1]);
        EXPECT_EQ(exitStatus(sobMuda), 0);
        EXPECT_EQ(exitStatus(mudanca), 0);
        EXPECT_EQ(exitStatus(depois), 0) << "the unit started during the change did not read it whole";
    }
    {
        Pipe feito;
        const pid_t morta = muda("morto", feito, true);
        await(feito.fd[0]);
        const pid_t depois = spawn([&] {
            UnitOfWork uow(pasta);
            return nome() == "mudado" ? 0 : 3;
        });
        while (waiting(pasta) < 1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        killNow(morta);
        EXPECT_EQ(exitStatus(depois), 0) << "the unit after a killed change waited for ever or read its half";
    }
    UnitOfWork::setGuardedTables({});
    EXPECT_EQ(nome(), "mudado");
    EXPECT_TRUE(journals(pasta).isEmpty());
}
