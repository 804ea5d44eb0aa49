// Units of work on a data folder shared by several workstations and users:
// who may undo a unit that died, and how often a commit looks for one.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <csignal>

#include "engine/diskevents.h"
#include "engine/osfile.h"
#include "engine/unitofwork.h"
#include "processes.h"
#include "test_table_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

class SharedFolder : public TempFolder {
protected:
    QString table(const QString& name, int rows, const QString& folder = {}) {
        const QString p = folder.isEmpty() ? file(name) : QDir(folder).filePath(name);
        Table::create(p, customerFields());
        auto t = Table::open(p, OpenMode::Exclusive);
        t->createIndex({{"ORD1", "CLI_Codigo", "", false}});
        for (int i = 1; i <= rows; ++i) {
            EXPECT_TRUE(t->append());
            t->setValue("CLI_Codigo", QString("%1").arg(i, 6, 10, QLatin1Char('0')));
            t->setValue("CLI_Valor", i * 10);
        }
        t->commit();
        return p;
    }

    // A process whose unit (in the folder of `to`) moves 7 from row `row` of
    // each table in `from` to the same row of `to`, appends a row to `to` and
    // is killed in its commit's second step, at the first table write (with
    // `rowWritten`, at the first after which the first table's row is
    // written, the other tables' not yet); `become` runs first in the child,
    // which then waits for a byte on `go` (when not -1). Wait for it with
    // exitStatus (killed: 128 + SIGKILL).
    template <class F>
    pid_t killedInCommit(const QStringList& from, const QString& to, int row, F become, int go = -1,
                         bool rowWritten = false) {
        return spawn([&]() -> int {
            if (!become()) return 77;
            char c;
            if (go >= 0 && read(go, &c, 1) != 1) return 5;
            const QByteArray before = liveRows(from[0])[row];
            bool flushed = false;
            setDiskObserver([&](const QString& f, DiskEvent what) {
                const QString name = QFileInfo(f).fileName();
                if (name.startsWith("UOW-") && what == DiskEvent::Sync) flushed = true;
                if (flushed && what == DiskEvent::Write && name.endsWith(".DBF") &&
                    (!rowWritten || liveRows(from[0])[row] != before))
                    kill(getpid(), SIGKILL);
            });
            std::vector<std::unique_ptr<Table>> open;
            UnitOfWork uow(QFileInfo(to).absolutePath());
            for (const QString& p : from) {
                open.push_back(Table::open(p, OpenMode::Shared));
                open.back()->goTo(row);
                uow.lock(*open.back());
                open.back()->setValue("CLI_Valor", open.back()->num("CLI_Valor") - 7);
                open.back()->setValue("CLI_Nome", "na unidade");
            }
            auto t = Table::open(to, OpenMode::Shared);
            t->goTo(row);
            uow.lock(*t);
            t->setValue("CLI_Valor", t->num("CLI_Valor") + 7 * from.size());
            uow.append(*t);
            t->setValue("CLI_Codigo", "NOVO01");
            uow.commit();
            return 0;
        });
    }
};

double valueOf(const QString& path, int row) { return liveRows(path)[row].mid(45, 14).trimmed().toDouble(); }

// Ids no account of this machine uses, for the users of a test.
uid_t freeId(uid_t from) {
    while (getpwuid(from) || getgrgid(gid_t(from))) ++from;
    return from;
}

// This process becomes user `uid` with primary group `gid`, also a member of
// `shop`; false when the machine does not allow it.
bool becomeUser(uid_t uid, gid_t gid, gid_t shop) {
    return ::setgroups(1, &shop) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

}  // namespace

// The shop's share: folder and tables belong to the shop's group, tables
// 0660, the folder without the setgid bit, so a new file takes its maker's
// primary group. A unit of user A killed in its commit's second step leaves
// a journal that carries the tables' group and bits, so user B, of the
// shop's group but not of A's own, undoes it at once and its tables open.
TEST_F(SharedFolder, AUnitKilledUnderOneUserIsUndoneByAnotherOfTheShopsGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
    const uid_t userA = freeId(61000 + uid_t(getpid() % 2000) * 4);
    const uid_t userB = freeId(userA + 1);
    const gid_t groupA = gid_t(freeId(userB + 1)), groupB = gid_t(freeId(groupA + 1));
    const gid_t shop = gid_t(freeId(groupB + 1));
    const QStringList tables = {table("A.DBF", 5), table("B.DBF", 5), table("C.DBF", 5), table("D.DBF", 5)};
    const auto own = [&](const QString& p, mode_t mode) {
        ASSERT_EQ(::chown(QFile::encodeName(p).constData(), userA, shop), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), mode), 0);
    };
    own(dir.path(), 0770);
    for (const QString& n : QDir(dir.path()).entryList(QDir::Files)) own(file(n), 0660);

    const int rc = exitStatus(killedInCommit(tables.mid(0, 3), tables[3], 1, [&] {
        ::umask(077);  // whatever the workstation's umask
        return becomeUser(userA, groupA, shop);
    }));
    if (rc == 77) GTEST_SKIP() << "this machine does not let root become another user";
    ASSERT_EQ(rc, 128 + SIGKILL);
    const QStringList left = journals(dir.path());
    ASSERT_EQ(left.size(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file(left[0])).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, userA);
    EXPECT_EQ(st.st_gid, shop) << "the journal kept its maker's primary group";
    EXPECT_EQ(st.st_mode & 0777, 0660u);

    // User B opens every table: the unit is undone, nothing refused.
    const int other = exitStatus(spawn([&]() -> int {
        if (!becomeUser(userB, groupB, shop)) return 77;
        for (const QString& p : tables) {
            try {
                Table::open(p, OpenMode::Shared);
            } catch (const UnrecoveredUnit& e) {
                fprintf(stderr, "user B refused: %s\n", e.what());
                return 10;
            }
        }
        return journals(dir.path()).isEmpty() ? 0 : 11;
    }));
    EXPECT_EQ(other, 0);
    for (const QString& p : tables) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_EQ(valueOf(p, 1), 10);
        EXPECT_FALSE(liveRows(p)[1].contains("na unidade"));
        EXPECT_EQ(liveRows(p).size(), 5);
    }
}

// A commit looks for dead units once per folder of the tables it writes,
// not once per table: eight rows in five tables of one folder, then two
// tables in each of two folders.
TEST_F(SharedFolder, ACommitLooksForDeadUnitsOncePerFolder) {
    QStringList here;
    for (const char* n : {"A.DBF", "B.DBF", "C.DBF", "D.DBF", "E.DBF"}) here << table(n, 5);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QStringList two = {here[0], here[1]};
    for (const char* n : {"F.DBF", "G.DBF"}) {
        const QString p = elsewhere.filePath(n);
        Table::create(p, customerFields());
        auto t = Table::open(p, OpenMode::Exclusive);
        ASSERT_TRUE(t->append());
        t->commit();
        two << p;
    }
    struct Case {
        QStringList tables;
        int rows;
        uint64_t folders;
    } cases[] = {{here, 8, 1}, {two, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folders);
        std::vector<std::unique_ptr<Table>> open;
        for (const QString& p : c.tables) open.push_back(Table::open(p, OpenMode::Shared));
        for (int round = 0; round < 2; ++round) {
            UnitOfWork uow(dir.path());
            for (int w = 0; w < c.rows; ++w) {
                Table& t = *open[size_t(w) % open.size()];
                t.goTo(1);
                uow.lock(t);
                t.setValue("CLI_Valor", t.num("CLI_Valor") + 1);
            }
            const uint64_t before = os::folderListings();
            uow.commit();
            EXPECT_LE(os::folderListings() - before, c.folders) << "round " << round;
        }
    }
    EXPECT_EQ(valueOf(here[0], 1), 10 + 2 * 2 + 2 * 1);
}

// A folder whose time did not move since a look made within the same tick
// of its clock may still have a journal named after that look: the commit
// lists it again, and undoes the unit that died there meanwhile. The folder's
// time is set ahead here, so no clock has passed it, and put back after the
// other unit named its journal and died, as a change within one tick leaves it.
TEST_F(SharedFolder, ACommitFindsAUnitThatDiedWithinTheTickOfItsLastLook) {
    const QString a = table("A.DBF", 5), b = table("B.DBF", 5);
    const QByteArray folder = QFile::encodeName(dir.path());
    const auto setFolderTime = [&](const struct timespec& t) {
        const struct timespec both[2] = {t, t};
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.constData(), both, 0), 0);
    };
    struct timespec ahead {};
    ::clock_gettime(CLOCK_REALTIME, &ahead);
    ahead.tv_sec += 3600;

    // Forked before this process opens anything: it shares no lock of it.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t other = killedInCommit(
        {a}, b, 1, [] { return true; }, go[0]);
    auto ta = Table::open(a, OpenMode::Shared);
    auto tb = Table::open(b, OpenMode::Shared);
    UnitOfWork uow(dir.path());
    ta->goTo(3);
    uow.lock(*ta);
    ta->setValue("CLI_Nome", "por cima");
    setFolderTime(ahead);
    tb->goTo(3);
    uow.lock(*tb);  // looks: the folder's time is no clock's past
    tb->setValue("CLI_Nome", "por cima");

    ASSERT_EQ(write(go[1], "x", 1), 1);
    const int rc = exitStatus(other);
    close(go[0]);
    close(go[1]);
    ASSERT_EQ(rc, 128 + SIGKILL);
    setFolderTime(ahead);
    ASSERT_EQ(journals(dir.path()).size(), 2);
    uow.commit();
    EXPECT_EQ(journals(dir.path()).size(), 0) << "the dead unit was passed over";
    EXPECT_EQ(valueOf(a, 1), 10);
    EXPECT_EQ(valueOf(b, 1), 10);
    EXPECT_EQ(liveRows(b).size(), 5);
    EXPECT_TRUE(liveRows(a)[3].contains("por cima"));
    EXPECT_TRUE(liveRows(b)[3].contains("por cima"));
}

namespace {

// A data folder on a disk that keeps file times to the second, as FAT
// disks, ext2/ext3 with small inodes and some file servers do: an ext2
// image with 128-byte inodes, loop-mounted under `under`, unmounted when
// this goes, whatever way the test ends.
struct SecondsDisk {
    QString folder, error;
    bool refused = false;  // the image was made, but this machine mounts no loop device
    explicit SecondsDisk(const QString& under) {
        const QString image = under + "/disco.img", mnt = under + "/disco";
        if (!QDir().mkpath(mnt) || !run("truncate -s 16M '" + image + "'") ||
            !run("mkfs.ext2 -q -F -I 128 '" + image + "'"))
            return;
        if (!run("mount -o loop '" + image + "' '" + mnt + "'")) {
            refused = true;
            return;
        }
        folder = mnt;
    }
    ~SecondsDisk() {
        if (!folder.isEmpty() && !run("umount '" + folder + "'")) run("umount -l '" + folder + "'");
    }
    bool run(const QString& command) {
        FILE* p = ::popen(QFile::encodeName(command + " 2>&1").constData(), "r");
        if (!p) return false;
        QByteArray out;
        char buf[256];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, qsizetype(n));
        if (::pclose(p) == 0) return true;
        error += command + ": " + QString::fromLocal8Bit(out);
        return false;
    }
};

// The forked workstations of a test, killed and waited for if the test
// ends before it waited for them itself.
struct Stations {
    std::vector<pid_t> pids;
    pid_t add(pid_t p) { return pids.emplace_back(p); }
    int exitOf(pid_t p) {
        std::erase(pids, p);
        return exitStatus(p);
    }
    ~Stations() {
        for (pid_t p : pids) {
            ::kill(p, SIGKILL);
            exitStatus(p);
        }
    }
};

// A line from a station's output; empty at its end.
QByteArray lineFrom(FILE* f) {
    char line[128];
    return fgets(line, sizeof line, f) ? QByteArray(line).trimmed() : QByteArray();
}

// Sleeps until 20 ms into the next second of the wall clock.
void waitForASecondsStart() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const struct timespec pause { 0, 1000000000L - now.tv_nsec + 20000000L };
    ::nanosleep(&pause, nullptr);
}

}  // namespace

// A workstation whose clock runs 3 s ahead of the file server's looks for
// dead units in the same second as the folder's last change; another
// workstation's unit then names its journal and dies in its commit, after
// writing the first table's row, all within that second, so the folder's
// time does not move. Locking that unit's rows, the first workstation still
// undoes it before it reads them: it adds 1 to the original value, and its
// commit stands. On a disk that keeps times to the second, with the
// workstation's clock moved by a preloaded library; the second workstation's
// clock is true. A round where the second ended before the other unit died
// shows nothing and is run again.
TEST_F(SharedFolder, AWorkstationWhoseClockRunsAheadFindsAUnitThatDiedInTheSecondOfItsLook) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a disk image";
    SecondsDisk disk(dir.path());
    if (disk.refused) GTEST_SKIP() << "a loop device cannot be mounted here: " << disk.error.toStdString();
    ASSERT_FALSE(disk.folder.isEmpty()) << disk.error.toStdString();
    Stations stations;
    bool sameSecond = false;
    for (int round = 1; round <= 5 && !sameSecond; ++round) {
        SCOPED_TRACE(round);
        const QString folder = disk.folder + QString("/r%1").arg(round);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QStringList tables = {table("A.DBF", 5, folder), table("B.DBF", 5, folder),
                                    table("C.DBF", 5, folder), table("D.DBF", 5, folder)};
        int go[2], toAhead[2], fromAhead[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(toAhead), 0);
        ASSERT_EQ(pipe(fromAhead), 0);
        const pid_t other = stations.add(killedInCommit(
            tables.mid(0, 3), tables[3], 1, [] { return true; }, go[0], true));
        const pid_t ahead = stations.add(spawn([&]() -> int {
            dup2(toAhead[0], STDIN_FILENO);
            dup2(fromAhead[1], STDOUT_FILENO);
            setenv("LD_PRELOAD", CORVANE_CLOCK_AHEAD_LIB, 1);
            setenv("CORVANE_CLOCK_AHEAD", "3", 1);
            const char* asan = getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS", (QByteArray(asan ? asan : "") + ":verify_asan_link_order=0").constData(),
                   1);
            execl(CORVANE_STATION, CORVANE_STATION, QFile::encodeName(folder).constData(), nullptr);
            return 127;
        }));
        close(go[0]);
        close(toAhead[0]);
        close(fromAhead[1]);
        FILE* in = fdopen(fromAhead[0], "r");
        const auto tell = [&](const char* what) { ASSERT_GT(write(toAhead[1], what, strlen(what)), 0); };

        waitForASecondsStart();
        tell("go\n");
        const QByteArray ready = lineFrom(in);
        ASSERT_TRUE(ready.startsWith("ready ")) << ready.toStdString();
        EXPECT_GE(ready.mid(6).toLongLong(), ::time(nullptr) + 2) << "the station's clock was not moved";
        struct stat looked {};
        struct stat died {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &looked), 0);
        ASSERT_EQ(write(go[1], "x", 1), 1);
        ASSERT_EQ(stations.exitOf(other), 128 + SIGKILL);
        close(go[1]);
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &died), 0);
        ASSERT_EQ(journals(folder).size(), 2);
        ASSERT_EQ(valueOf(tables[0], 1), 3) << "the other unit died before writing its first row";
        ASSERT_EQ(valueOf(tables[1], 1), 10) << "the other unit died after writing its second row";
        sameSecond =
            died.st_mtim.tv_sec == looked.st_mtim.tv_sec && died.st_mtim.tv_nsec == looked.st_mtim.tv_nsec;

        tell(sameSecond ? "commit\n" : "drop\n");
        const QByteArray read = sameSecond ? lineFrom(in) : QByteArray();
        fclose(in);
        close(toAhead[1]);
        ASSERT_EQ(stations.exitOf(ahead), 0);
        if (!sameSecond) continue;
        EXPECT_EQ(read.toStdString(), "read 10") << "the workstation read the dead unit's half";
        for (const QString& p : tables) Table::open(p, OpenMode::Shared);  // undoes what is left
        EXPECT_EQ(journals(folder).size(), 0);
        EXPECT_EQ(valueOf(tables[0], 1), 11) << "the workstation's commit was lost";
        EXPECT_TRUE(liveRows(tables[0])[3].contains("por cima"));
        for (const QString& p : tables.mid(1, 3)) EXPECT_EQ(valueOf(p, 1), 10) << p.toStdString();
        EXPECT_EQ(liveRows(tables[3]).size(), 5);
    }
    EXPECT_TRUE(sameSecond) << "no round kept the other unit within the second of the look";
}

// On the same disk a look skips the listing only on the file system's own
// times: a unit whose journal was written in a later second than the folder's
// last change (its own journal named) commits without listing the folder;
// one that did everything within that second lists it once more to commit.
TEST_F(SharedFolder, ACommitSkipsTheListingOnlyWhenTheFileSystemsTimesShowItSafe) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a disk image";
    SecondsDisk disk(dir.path());
    if (disk.refused) GTEST_SKIP() << "a loop device cannot be mounted here: " << disk.error.toStdString();
    ASSERT_FALSE(disk.folder.isEmpty()) << disk.error.toStdString();
    auto a = Table::open(table("A.DBF", 5, disk.folder), OpenMode::Shared);
    auto b = Table::open(table("B.DBF", 5, disk.folder), OpenMode::Shared);
    for (const bool nextSecond : {false, true}) {
        SCOPED_TRACE(nextSecond);
        // On a busy machine the same-second round may spill into the next
        // second, where the proof holds after all: such a round is run again.
        for (int round = 1; round <= 5; ++round) {
            SCOPED_TRACE(round);
            waitForASecondsStart();
            const time_t started = ::time(nullptr);
            UnitOfWork uow(disk.folder);
            a->goTo(1);
            uow.lock(*a);  // names the journal: the folder's time moves
            if (nextSecond) waitForASecondsStart();
            a->setValue("CLI_Nome", "depois");
            a->commit();
            b->goTo(1);
            uow.lock(*b);
            b->setValue("CLI_Nome", "depois");
            b->commit();
            const uint64_t before = os::folderListings();
            uow.commit();
            const uint64_t listed = os::folderListings() - before;
            if (!nextSecond && ::time(nullptr) != started && round < 5) continue;
            EXPECT_EQ(listed, nextSecond ? 0u : 1u);
            break;
        }
    }
    EXPECT_TRUE(liveRows(a->path())[1].contains("depois"));
}
