// Units of work on a data folder shared by several workstations and users:
// who may undo a unit that died, and how often a commit looks for one.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <chrono>
#include <csignal>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "engine/diskevents.h"
#include "engine/osfile.h"
#include "engine/unitofwork.h"
#include "processes.h"
#include "test_table_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

// The byte a journal's owner holds while its unit lives.
constexpr int64_t kOwnerByte = int64_t(1) << 40;

// A data folder on a small ext2 image of its own, loop-mounted under
// `under`, unmounted when this goes, whatever way the test ends; `options`
// are mkfs.ext2's. With 128-byte inodes (kSeconds) it keeps file times to
// the second, as FAT disks, ext2/ext3 with small inodes and some file
// servers do; with few inodes (kFewInodes) every inode is soon used.
constexpr const char* kSeconds = "-I 128";
constexpr const char* kFewInodes = "-N 64";
struct LoopDisk {
    QString folder, image, error;
    bool refused = false;  // the image was made, but this machine mounts no loop device
    LoopDisk(const QString& under, const char* options) : image(under + "/disco.img") {
        const QString mnt = under + "/disco";
        if (!QDir().mkpath(mnt) || !run("truncate -s 16M '" + image + "'") ||
            !run(QString("mkfs.ext2 -q -F %1 '%2'").arg(options, image)))
            return;
        if (!run("mount -o loop '" + image + "' '" + mnt + "'")) {
            refused = true;
            return;
        }
        folder = mnt;
    }
    ~LoopDisk() {
        if (!folder.isEmpty() && !run("umount '" + folder + "'")) run("umount -l '" + folder + "'");
    }
    // Sets the change time of `path`, a file of the disk, as no program can:
    // with debugfs, the disk unmounted meanwhile.
    bool setChangeTime(const QString& path, time_t when) {
        const QString inside = path.mid(folder.size());
        return run("umount '" + folder + "'") &&
               run(QString("debugfs -w -R 'set_inode_field %1 ctime @%2' '%3'")
                       .arg(inside)
                       .arg(when)
                       .arg(image)) &&
               run("mount -o loop '" + image + "' '" + folder + "'");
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

// Another workstation as a program of its own (station/station.cpp), driven
// by lines, its wall clock `ahead` seconds on (clock_ahead.cpp); `held`: also
// stopped at each journal it makes, between making the file and locking it,
// until released (pause_unnamed.cpp). Killed with `all` if the test ends first.
class Station {
public:
    Station(Stations& all, const QString& folder, int ahead, bool held = false) : all_(all) {
        int in[2], out[2], made[2], go[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(made, O_CLOEXEC) != 0 ||
            ::pipe2(go, O_CLOEXEC) != 0)
            return;
        pid_ = all.add(spawn([&]() -> int {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            QByteArray preload = CORVANE_CLOCK_AHEAD_LIB;
            if (held) {
                preload += ":" CORVANE_PAUSE_UNNAMED_LIB;
                ::fcntl(made[1], F_SETFD, 0);
                ::fcntl(go[0], F_SETFD, 0);
                setenv("CORVANE_PAUSE_OUT", QByteArray::number(made[1]).constData(), 1);
                setenv("CORVANE_PAUSE_IN", QByteArray::number(go[0]).constData(), 1);
            }
            setenv("LD_PRELOAD", preload.constData(), 1);
            setenv("CORVANE_CLOCK_AHEAD", QByteArray::number(ahead).constData(), 1);
            const char* asan = getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS", (QByteArray(asan ? asan : "") + ":verify_asan_link_order=0").constData(),
                   1);
            execl(CORVANE_STATION, CORVANE_STATION, QFile::encodeName(folder).constData(), nullptr);
            return 127;
        }));
        for (int fd : {in[0], out[1], made[1], go[0]}) close(fd);
        in_ = in[1];
        out_ = fdopen(out[0], "r");
        made_ = fdopen(made[0], "r");
        go_ = go[1];
    }
    ~Station() { closeAll(); }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    bool tell(const char* line) {
        const QByteArray l = QByteArray(line) + "\n";
        return write(in_, l.constData(), size_t(l.size())) == l.size();
    }
    QByteArray answer() { return lineFrom(out_); }
    // Held: the journal it made and stopped at; empty if it ended first.
    QString made() {
        const QByteArray l = lineFrom(made_);
        return l.startsWith("made ") ? QFile::decodeName(l.mid(5)) : QString();
    }
    bool release() { return write(go_, "x", 1) == 1; }
    // Its exit status, once it ended (killed: 128 + the signal).
    int exit() {
        closeAll();
        return pid_ > 0 ? all_.exitOf(pid_) : -1;
    }

private:
    void closeAll() {
        for (int* fd : {&in_, &go_})
            if (*fd >= 0) close(std::exchange(*fd, -1));
        for (FILE** f : {&out_, &made_})
            if (*f) fclose(std::exchange(*f, nullptr));
    }
    Stations& all_;
    pid_t pid_ = -1;
    int in_ = -1, go_ = -1;
    FILE *out_ = nullptr, *made_ = nullptr;
};

// Sleeps until 20 ms into the next second of the wall clock.
void waitForASecondsStart() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const struct timespec pause { 0, 1000000000L - now.tv_nsec + 20000000L };
    ::nanosleep(&pause, nullptr);
}

double valueOf(const QString& path, int row) { return liveRows(path)[row].mid(45, 14).trimmed().toDouble(); }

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

    // Where killedInCommit's unit dies in its commit's second step: at the
    // first table write; at the first after which the first table's row is
    // written, the other tables' not yet; or at the first write of another
    // table, the first one's row and index entries written.
    enum class Death { AtFirstWrite, AfterFirstRow, AfterFirstTable };

    // A process whose unit (in the folder of `to`) moves 7 from row `row` of
    // each table in `from` to the same row of `to`, appends a row to `to` and
    // is killed in its commit's second step, at `death`; `become` runs first
    // in the child, which then waits for a byte on `go` (when not -1). Wait
    // for it with exitStatus (killed: 128 + SIGKILL).
    template <class F>
    pid_t killedInCommit(const QStringList& from, const QString& to, int row, F become, int go = -1,
                         Death death = Death::AtFirstWrite) {
        return spawn([&]() -> int {
            if (!become()) return 77;
            // Opened before the wait, so that the unit runs at once.
            std::vector<std::unique_ptr<Table>> open;
            for (const QString& p : from) open.push_back(Table::open(p, OpenMode::Shared));
            auto t = Table::open(to, OpenMode::Shared);
            char c;
            if (go >= 0 && read(go, &c, 1) != 1) return 5;
            const QByteArray before = liveRows(from[0])[row];
            bool flushed = false;
            setDiskObserver([&](const QString& f, DiskEvent what) {
                const QString name = QFileInfo(f).fileName();
                if (name.startsWith("UOW-") && what == DiskEvent::Sync) flushed = true;
                if (!flushed || what != DiskEvent::Write || !name.endsWith(".DBF")) return;
                const bool rowWritten = liveRows(from[0])[row] != before;
                if (death == Death::AtFirstWrite || (death == Death::AfterFirstRow && rowWritten) ||
                    (rowWritten && name != QFileInfo(from[0]).fileName()))
                    kill(getpid(), SIGKILL);
            });
            UnitOfWork uow(QFileInfo(to).absolutePath());
            for (auto& f : open) {
                f->goTo(row);
                uow.lock(*f);
                f->setValue("CLI_Valor", f->num("CLI_Valor") - 7);
                f->setValue("CLI_Nome", "na unidade");
            }
            t->goTo(row);
            uow.lock(*t);
            t->setValue("CLI_Valor", t->num("CLI_Valor") + 7 * from.size());
            uow.append(*t);
            t->setValue("CLI_Codigo", "NOVO01");
            uow.commit();
            return 0;
        });
    }

    // On a disk that keeps times to the second: a station, its clock `ahead`
    // seconds on, looks for dead units in its unit; another workstation's
    // unit then names its journal and dies in its commit, after writing the
    // first table's row, all within that second, so the folder's time does
    // not move. Locking that unit's rows, the station still undoes it before
    // it reads them: it adds 1 to the original value, and its commit stands.
    // `prepare` runs on each round's tables before anyone opens them. A round
    // where the second ended before the other unit died shows nothing and is
    // run again.
    void deadUnitInTheSecondOfALook(const LoopDisk& disk, int ahead,
                                    const std::function<void(const QStringList&)>& prepare = {}) {
        Stations stations;
        bool sameSecond = false;
        for (int round = 1; round <= 8 && !sameSecond; ++round) {
            SCOPED_TRACE(round);
            const QString folder = disk.folder + QString("/r%1").arg(round);
            ASSERT_TRUE(QDir().mkpath(folder));
            const QStringList tables = {table("A.DBF", 5, folder), table("B.DBF", 5, folder),
                                        table("C.DBF", 5, folder), table("D.DBF", 5, folder)};
            if (prepare) prepare(tables);
            if (::testing::Test::HasFatalFailure()) return;
            int go[2];
            ASSERT_EQ(pipe(go), 0);
            const pid_t other = stations.add(killedInCommit(
                tables.mid(0, 3), tables[3], 1, [] { return true; }, go[0], Death::AfterFirstRow));
            close(go[0]);
            Station station(stations, folder, ahead);

            waitForASecondsStart();
            ASSERT_TRUE(station.tell("go"));
            const QByteArray ready = station.answer();
            ASSERT_TRUE(ready.startsWith("ready ")) << ready.toStdString();
            EXPECT_GE(ready.mid(6).toLongLong(), ::time(nullptr) + ahead - 1)
                << "the station's clock was not moved";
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
            sameSecond = died.st_mtim.tv_sec == looked.st_mtim.tv_sec &&
                         died.st_mtim.tv_nsec == looked.st_mtim.tv_nsec;

            ASSERT_TRUE(station.tell(sameSecond ? "commit" : "drop"));
            const QByteArray read = sameSecond ? station.answer() : QByteArray();
            ASSERT_EQ(station.exit(), 0);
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

    // Where a workstation can make no file in the data folder (Where), the
    // folder holds a journal left without its name and the journal of a
    // unit killed in its commit's second step (A's row and index entries
    // written, B's, C's and D's not). The file system's clock cannot be read there, so the
    // journal without its name stays; the look for dead units runs all the
    // same. A workstation opening A and D is refused in words where it
    // cannot undo the unit (the journal stays for one that can), and undoes
    // it at the open where it can write the tables in place (a disk without
    // a free inode: rows go back where they were, no file is made); never
    // is it served the unit's half. Then a workstation that can write the
    // folder finds the unit undone whole, or undoes it. `ran` stays false
    // when the machine does not allow acting as that workstation.
    // Opening the tables undoes the dead unit whole: every table back to its
    // five rows, the first one's value 10, and no journal left.
    void undoneByOneThatCan(const QString& folder, const QStringList& tables) {
        for (const QString& p : tables) Table::open(p, OpenMode::Shared);
        EXPECT_EQ(journals(folder).size(), 0);
        for (const QString& p : tables) {
            SCOPED_TRACE(p.toStdString());
            EXPECT_EQ(valueOf(p, 1), 10);
            EXPECT_FALSE(liveRows(p)[1].contains("na unidade"));
            EXPECT_EQ(liveRows(p).size(), 5);
        }
    }

    enum class Where { ReadOnlyMount, ReadOnlyForUser, NoFreeInode };
    void deadUnitWhereNoFileCanBeMade(Where where, const QString& folder, bool& ran) {
        const QStringList tables = {table("A.DBF", 5, folder), table("B.DBF", 5, folder),
                                    table("C.DBF", 5, folder), table("D.DBF", 5, folder)};
        const QString unnamed = folder + "/UOW-1-0000000a.TMP";
        writeAll(unnamed, {});
        const int killed = exitStatus(killedInCommit(
            tables.mid(0, 3), tables[3], 1, [] { return true; }, -1, Death::AfterFirstTable));
        ASSERT_EQ(killed, 128 + SIGKILL);
        ASSERT_EQ(journals(folder).size(), 1);
        ASSERT_EQ(valueOf(tables[0], 1), 3) << "the unit died before writing its first row";
        const auto setMode = [](const QString& p, mode_t m) {
            ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), m), 0) << p.toStdString();
        };
        if (where == Where::ReadOnlyForUser) {
            for (QString up = folder; up.startsWith(dir.path()); up = QFileInfo(up).absolutePath())
                setMode(up, 0755);
            for (const QString& n : QDir(folder).entryList(QDir::Files)) setMode(folder + "/" + n, 0644);
        }
        if (where == Where::NoFreeInode) {
            // Every inode of the disk used.
            const QString fill = QFileInfo(folder).absolutePath() + "/cheio";
            ASSERT_TRUE(QDir().mkpath(fill));
            for (int i = 0;; ++i) {
                const int fd = ::open(QFile::encodeName(fill + QString("/%1").arg(i)).constData(),
                                      O_CREAT | O_EXCL | O_WRONLY, 0644);
                if (fd < 0) {
                    ASSERT_EQ(errno, ENOSPC);
                    break;
                }
                ::close(fd);
            }
        }

        const int rc = exitStatus(spawn([&]() -> int {
            if ((where == Where::ReadOnlyMount && !seeReadOnly(folder)) ||
                (where == Where::ReadOnlyForUser && !becomeAnotherUser()))
                return 77;
            const QByteArray probe = QFile::encodeName(folder + "/UOW-9-0000000f.TMP");
            if (::open(probe.constData(), O_CREAT | O_EXCL | O_WRONLY, 0644) >= 0) return 6;  // a file made
            for (const QString& p : {tables[0], tables[3]}) {
                try {
                    auto t = Table::open(p, OpenMode::Shared);
                    t->goTo(1);
                    const double read = t->num("CLI_Valor");
                    if (where != Where::NoFreeInode || read != 10) {
                        fprintf(stderr, "%s served, row 1 read %g\n", qPrintable(p), read);
                        return 10;
                    }
                } catch (const UnrecoveredUnit& e) {
                    if (where == Where::NoFreeInode) throw;
                    if (e.file() != QFileInfo(p).absoluteFilePath() ||
                        !e.detail().contains(
                            "must be undone first by a workstation that can write its folder"))
                        return 11;
                }
            }
            return 0;
        }));
        if (rc == 77) return;
        ran = true;
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(QFile::exists(unnamed))
            << "no clock of the file system, yet a journal without its name went";
        EXPECT_EQ(journals(folder).size(), where == Where::NoFreeInode ? 0 : 1);

        // A workstation that can write the folder (the test itself).
        undoneByOneThatCan(folder, tables);
    }
};

// Built with the sanitizers (their checks of an object open a pipe).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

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
// not once per table, and lists each of them: eight rows in five tables of
// one folder, then two tables in each of two folders.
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
            EXPECT_EQ(os::folderListings() - before, c.folders) << "round " << round;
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

// A workstation whose clock runs 3 s ahead of the file server's (see
// deadUnitInTheSecondOfALook), its clock moved by a preloaded library.
TEST_F(SharedFolder, AWorkstationWhoseClockRunsAheadFindsAUnitThatDiedInTheSecondOfItsLook) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a disk image";
    LoopDisk disk(dir.path(), kSeconds);
    if (disk.refused) GTEST_SKIP() << "a loop device cannot be mounted here: " << disk.error.toStdString();
    ASSERT_FALSE(disk.folder.isEmpty()) << disk.error.toStdString();
    deadUnitInTheSecondOfALook(disk, 3);
}

// The same with a true clock, where the table the workstation locks carries a
// change time an hour ahead, as every table changed before a file server's
// clock was stepped back does: a time a table already carried proves nothing
// about when the folder was listed.
TEST_F(SharedFolder, ATableChangedInTheFutureDoesNotHideAUnitThatDiedInTheSecondOfALook) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a disk image and set a change time";
    LoopDisk disk(dir.path(), kSeconds);
    if (disk.refused) GTEST_SKIP() << "a loop device cannot be mounted here: " << disk.error.toStdString();
    ASSERT_FALSE(disk.folder.isEmpty()) << disk.error.toStdString();
    deadUnitInTheSecondOfALook(disk, 0, [&](const QStringList& tables) {
        const time_t ahead = ::time(nullptr) + 3600;
        ASSERT_TRUE(disk.setChangeTime(tables[0], ahead)) << disk.error.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(tables[0]).constData(), &st), 0);
        ASSERT_EQ(st.st_ctime, ahead);
    });
}

// A unit looks for dead units after writing its journal (the file system's
// clock has passed the folder's time); another workstation's unit then dies
// in its commit after writing its first table's row, and the folder's
// modification time is set back to what it was at that look, as rsync -t,
// touch -r or a restore of folder times leave it. Locking the dead unit's
// rows, the first unit still undoes it before it reads them, and its commit
// stands.
TEST_F(SharedFolder, AFolderTimeSetBackDoesNotHideAUnitThatDiedAfterALook) {
    const QStringList tables = {table("A.DBF", 5), table("B.DBF", 5), table("C.DBF", 5), table("D.DBF", 5)};
    // Forked before this process opens anything: it shares no lock of it.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t other = killedInCommit(
        tables.mid(0, 3), tables[3], 1, [] { return true; }, go[0], Death::AfterFirstRow);
    std::vector<std::unique_ptr<Table>> open;
    for (const QString& p : tables) open.push_back(Table::open(p, OpenMode::Shared));
    UnitOfWork uow(dir.path());
    // Rows of its own, each written to the journal a while after the last.
    for (size_t k = 0; k < 3; ++k) {
        open[k]->goTo(3);
        uow.lock(*open[k]);
        open[k]->setValue("CLI_Nome", "por cima");
        open[k]->commit();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const QByteArray folder = QFile::encodeName(dir.path());
    struct stat looked {};
    ASSERT_EQ(::stat(folder.constData(), &looked), 0);

    ASSERT_EQ(write(go[1], "x", 1), 1);
    const int rc = exitStatus(other);
    close(go[0]);
    close(go[1]);
    ASSERT_EQ(rc, 128 + SIGKILL);
    ASSERT_EQ(journals(dir.path()).size(), 2);
    ASSERT_EQ(valueOf(tables[0], 1), 3) << "the other unit died before writing its first row";
    const struct timespec back[2] = {{0, UTIME_OMIT}, looked.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.constData(), back, 0), 0);

    open[0]->goTo(1);
    uow.lock(*open[0]);
    open[3]->goTo(1);
    uow.lock(*open[3]);
    const double read = open[0]->num("CLI_Valor");
    open[0]->setValue("CLI_Valor", read + 1);
    open[0]->commit();
    uow.commit();
    EXPECT_EQ(read, 10) << "the unit read the dead unit's half";
    open.clear();
    for (const QString& p : tables) Table::open(p, OpenMode::Shared);  // undoes what is left
    EXPECT_EQ(journals(dir.path()).size(), 0);
    EXPECT_EQ(valueOf(tables[0], 1), 11) << "the unit's commit was lost";
    for (const QString& p : tables.mid(1, 3)) EXPECT_EQ(valueOf(p, 1), 10) << p.toStdString();
    EXPECT_EQ(liveRows(tables[3]).size(), 5);
}

// On the same disk, a unit whose journal was written in a later second than
// the folder's last change, where the file system's own times would seem to
// show that nothing was named since its last look, still lists the folder
// to commit: no time proves it (a file server's clock stepped back stamps a
// later change with a time already seen).
TEST_F(SharedFolder, ACommitListsTheFolderWhateverItsTimesSeemToShow) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a disk image";
    LoopDisk disk(dir.path(), kSeconds);
    if (disk.refused) GTEST_SKIP() << "a loop device cannot be mounted here: " << disk.error.toStdString();
    ASSERT_FALSE(disk.folder.isEmpty()) << disk.error.toStdString();
    auto a = Table::open(table("A.DBF", 5, disk.folder), OpenMode::Shared);
    auto b = Table::open(table("B.DBF", 5, disk.folder), OpenMode::Shared);
    waitForASecondsStart();
    UnitOfWork uow(disk.folder);
    a->goTo(1);
    uow.lock(*a);  // names the journal: the folder's time moves
    waitForASecondsStart();
    a->setValue("CLI_Nome", "depois");
    a->commit();
    b->goTo(1);
    uow.lock(*b);
    b->setValue("CLI_Nome", "depois");
    b->commit();
    const uint64_t before = os::folderListings();
    uow.commit();
    EXPECT_EQ(os::folderListings() - before, 1u);
    EXPECT_TRUE(liveRows(a->path())[1].contains("depois"));
}

// A workstation whose clock runs 15 s ahead opens the tables while another
// workstation's unit has made its journal and not locked it yet: the
// journal is left alone (it is new by the file system's clock), and the
// other unit commits.
TEST_F(SharedFolder, AWorkstationWhoseClockRunsAheadLeavesAnotherUnitsNewJournalAlone) {
    const QString a = table("A.DBF", 5);
    table("D.DBF", 5);
    Stations stations;
    Station held(stations, dir.path(), 0, true);
    ASSERT_TRUE(held.tell("go"));
    const QString made = held.made();
    ASSERT_FALSE(made.isEmpty()) << "the station made no journal";
    Station ahead(stations, dir.path(), 15);
    ASSERT_TRUE(ahead.tell("drop"));  // once it opened the tables
    ASSERT_EQ(ahead.exit(), 0);
    EXPECT_TRUE(QFile::exists(made)) << "another unit's new journal was taken for a dead unit's";

    ASSERT_TRUE(held.release());
    const QByteArray ready = held.answer();
    ASSERT_TRUE(ready.startsWith("ready ")) << ready.toStdString();
    ASSERT_TRUE(held.tell("commit"));
    EXPECT_EQ(held.answer().toStdString(), "read 10");
    EXPECT_EQ(held.exit(), 0);
    EXPECT_EQ(valueOf(a, 1), 11);
    EXPECT_TRUE(liveRows(a)[3].contains("por cima"));
    EXPECT_EQ(journals(dir.path()).size(), 0);
}

// A journal without its name goes once it is old by the file system's clock,
// whatever the clock of the workstation that finds it: a station whose clock
// runs 15 s ahead, and one 15 s behind, each open the tables of a folder
// holding one made a minute ago (its change time set back) and one just made.
TEST_F(SharedFolder, AJournalLeftWithoutItsNameGoesOnceTheFileSystemsClockSaysItIsOld) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a disk image and set a change time";
    LoopDisk disk(dir.path(), kSeconds);
    if (disk.refused) GTEST_SKIP() << "a loop device cannot be mounted here: " << disk.error.toStdString();
    ASSERT_FALSE(disk.folder.isEmpty()) << disk.error.toStdString();
    table("A.DBF", 5, disk.folder);
    table("D.DBF", 5, disk.folder);
    Stations stations;
    for (const int ahead : {15, -15}) {
        SCOPED_TRACE(ahead);
        const QString old = disk.folder + "/UOW-1-0000000a.TMP", fresh = disk.folder + "/UOW-1-0000000b.TMP";
        writeAll(old, {});
        ASSERT_TRUE(disk.setChangeTime(old, ::time(nullptr) - 60)) << disk.error.toStdString();
        writeAll(fresh, {});
        Station station(stations, disk.folder, ahead);
        ASSERT_TRUE(station.tell("drop"));
        ASSERT_EQ(station.exit(), 0);
        EXPECT_FALSE(QFile::exists(old));
        EXPECT_TRUE(QFile::exists(fresh));
        QFile::remove(fresh);
    }
}

// A unit whose new journal another workstation takes away (its lock taken,
// the file removed) before the unit locks it: the unit fails as
// JournalTaken, whether the other still holds the file or has let it go,
// leaving nothing written and no journal; the same save then goes through.
TEST_F(SharedFolder, AUnitWhoseNewJournalIsTakenAwayWritesNothingAndMayBeMadeAgain) {
    const QString a = table("A.DBF", 5);
    table("D.DBF", 5);
    Stations stations;
    int expected = 10;
    for (const bool stillHeld : {true, false}) {
        SCOPED_TRACE(stillHeld);
        const QMap<int, QByteArray> rows = liveRows(a);
        Station held(stations, dir.path(), 0, true);
        ASSERT_TRUE(held.tell("go"));
        const QString made = held.made();
        ASSERT_FALSE(made.isEmpty()) << "the station made no journal";
        os::File taken = os::File::open(made, os::Open::ReadWrite);
        ASSERT_TRUE(taken.tryLock(kOwnerByte));
        ASSERT_TRUE(os::removeQuietly(made));
        if (!stillHeld) taken.close();
        ASSERT_TRUE(held.release());
        EXPECT_EQ(held.answer().toStdString(), "taken");
        EXPECT_EQ(held.exit(), 3);
        taken.close();
        EXPECT_EQ(QDir(dir.path()).entryList({"UOW-*"}, QDir::Files).size(), 0);
        EXPECT_EQ(liveRows(a), rows);

        Station again(stations, dir.path(), 0);
        ASSERT_TRUE(again.tell("go"));
        ASSERT_TRUE(again.answer().startsWith("ready "));
        ASSERT_TRUE(again.tell("commit"));
        EXPECT_EQ(again.answer().toStdString(), QString("read %1").arg(expected).toStdString());
        EXPECT_EQ(again.exit(), 0);
        EXPECT_EQ(valueOf(a, 1), ++expected);
    }
}

// A folder this workstation sees mounted read-only, and one another user may
// only read (folder 0755, tables 0644, the reader of another uid): see
// deadUnitWhereNoFileCanBeMade.
TEST_F(SharedFolder, AFolderThisWorkstationMayOnlyReadRefusesADeadUnitsTablesWhateverItsJournalsWithoutName) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount read-only or to act as another user";
    int ran = 0;
    for (const Where where : {Where::ReadOnlyMount, Where::ReadOnlyForUser}) {
        SCOPED_TRACE(int(where));
        const QString folder = file(QString("dados%1").arg(int(where)));
        ASSERT_TRUE(QDir().mkpath(folder));
        bool done = false;
        deadUnitWhereNoFileCanBeMade(where, folder, done);
        if (done)
            ++ran;
        else if (!HasFatalFailure())
            fprintf(stderr, "way %d not allowed on this machine, not run\n", int(where));
    }
    if (ran == 0) GTEST_SKIP() << "this machine neither mounts read-only nor lets root become another user";
}

// A disk with every inode used, where the look undoes the dead unit at the
// open: see deadUnitWhereNoFileCanBeMade.
TEST_F(SharedFolder, ADiskWithoutAFreeInodeUndoesADeadUnitAtOpenWhateverItsJournalsWithoutName) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a disk image";
    LoopDisk disk(dir.path(), kFewInodes);
    if (disk.refused) GTEST_SKIP() << "a loop device cannot be mounted here: " << disk.error.toStdString();
    ASSERT_FALSE(disk.folder.isEmpty()) << disk.error.toStdString();
    const QString folder = disk.folder + "/dados";
    ASSERT_TRUE(QDir().mkpath(folder));
    bool ran = false;
    deadUnitWhereNoFileCanBeMade(Where::NoFreeInode, folder, ran);
    EXPECT_TRUE(ran || HasFatalFailure());
}

// A workstation that cannot list the data folder: out of file descriptors
// (its limit set to its lowest free one), or a user who may open the
// folder's files but not list it (0711). It opened the tables and began a
// unit before; another workstation's unit then died in its commit, after
// writing A's row 1. Opening another of the unit's tables, committing and
// then locking that row are each refused as a look that could not list the
// folder, never taken for a look that found nothing: nothing of that
// workstation is saved and the journal stays, so one that can list the
// folder undoes the dead unit whole.
TEST_F(SharedFolder, AWorkstationThatCannotListTheFolderRefusesInsteadOfReadingADeadUnitsHalf) {
    enum How { OutOfDescriptors, EnterButNotList };
    const auto setMode = [](const QString& p, mode_t m) {
        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), m), 0) << p.toStdString();
    };
    setMode(dir.path(), 0711);
    int ran = 0;
    for (const How how : {OutOfDescriptors, EnterButNotList}) {
        SCOPED_TRACE(int(how));
        if (how == OutOfDescriptors && kSanitized) {
            fprintf(stderr,
                    "the sanitizers' checks need file descriptors of their own: a process out of "
                    "descriptors not tried under them\n");
            continue;
        }
        if (how == EnterButNotList && ::geteuid() != 0) {
            fprintf(stderr, "needs root to act as another user: a folder that may not be listed not tried\n");
            continue;
        }
        const QString folder = file(QString("dados%1").arg(int(how)));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QStringList tables = {table("A.DBF", 5, folder), table("B.DBF", 5, folder),
                                    table("C.DBF", 5, folder), table("D.DBF", 5, folder)};
        setMode(folder, 0777);
        for (const QString& n : QDir(folder).entryList(QDir::Files)) setMode(folder + "/" + n, 0666);

        Stations stations;
        int go[2], ready[2], died[2];
        ASSERT_EQ(pipe(go), 0);
        // Forked before anything is open here: they share no lock of this process.
        const pid_t other = stations.add(killedInCommit(
            tables.mid(0, 3), tables[3], 1, [] { return true; }, go[0], Death::AfterFirstRow));
        ASSERT_EQ(pipe(ready), 0);  // after: the other unit holds no end of them
        ASSERT_EQ(pipe(died), 0);
        const pid_t station = stations.add(spawn([&]() -> int {
            if (how == EnterButNotList && !becomeAnotherUser()) return 77;
            auto a = Table::open(tables[0], OpenMode::Shared);
            auto d = Table::open(tables[3], OpenMode::Shared);
            UnitOfWork uow(folder);
            a->goTo(3);
            uow.lock(*a);
            a->setValue("CLI_Nome", "por cima");
            a->commit();
            char c = 'x';
            if (write(ready[1], &c, 1) != 1 || read(died[0], &c, 1) != 1) return 5;
            // Out of descriptors while a step runs (its open-file limit set
            // to its lowest free descriptor), not while its answer is looked at.
            struct rlimit full {};
            if (::getrlimit(RLIMIT_NOFILE, &full) != 0) return 5;
            const auto unlisted = [&](const std::function<void()>& step) {
                std::exception_ptr failed;
                if (how == OutOfDescriptors) {
                    const int lowest = ::open("/dev/null", O_RDONLY);
                    ::close(lowest);
                    struct rlimit r = full;
                    r.rlim_cur = rlim_t(lowest);
                    if (lowest < 0 || ::setrlimit(RLIMIT_NOFILE, &r) != 0) return false;
                }
                try {
                    step();
                } catch (...) {
                    failed = std::current_exception();
                }
                if (how == OutOfDescriptors && ::setrlimit(RLIMIT_NOFILE, &full) != 0) return false;
                try {
                    if (failed) std::rethrow_exception(failed);
                } catch (const FolderUnreadable& e) {
                    return QDir::cleanPath(e.file()) == QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
                }
                return false;
            };
            if (!unlisted([&] { Table::open(tables[1], OpenMode::Shared); })) return 11;
            if (!unlisted([&] { uow.commit(); })) return 12;
            // The refused commit ended the unit (as a refused lock in it would).
            a->goTo(1);
            if (!unlisted([&] { a->lock(); })) {
                fprintf(stderr, "locked, read %g\n", a->num("CLI_Valor"));
                return 10;
            }
            return 0;
        }));
        for (int fd : {go[0], ready[1], died[0]}) close(fd);
        char c = 0;
        if (read(ready[0], &c, 1) != 1) {
            const int rc = stations.exitOf(station);
            ASSERT_EQ(rc, 77) << "the workstation ended before it was ready";
            fprintf(stderr, "way %d not allowed on this machine, not run\n", int(how));
            for (int fd : {go[1], ready[0], died[1]}) close(fd);
            continue;
        }
        ++ran;
        const QStringList before = journals(folder);
        ASSERT_EQ(before.size(), 1) << "the workstation's unit made no journal";
        if (how == EnterButNotList) setMode(folder, 0711);
        ASSERT_EQ(write(go[1], "x", 1), 1);
        ASSERT_EQ(stations.exitOf(other), 128 + SIGKILL);
        QStringList dead = journals(folder);
        dead.removeAll(before[0]);
        ASSERT_EQ(dead.size(), 1);
        ASSERT_EQ(valueOf(tables[0], 1), 3) << "the other unit died before writing its first row";
        ASSERT_EQ(write(died[1], "x", 1), 1);
        const int rc = stations.exitOf(station);
        for (int fd : {go[1], ready[0], died[1]}) close(fd);
        setMode(folder, 0777);
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(journals(folder).contains(dead[0])) << "the dead unit's journal went with no look";

        // A workstation that can list the folder (the test itself).
        undoneByOneThatCan(folder, tables);
        EXPECT_FALSE(liveRows(tables[0])[3].contains("por cima")) << "a refused commit saved its row";
    }
    if (ran == 0) GTEST_SKIP() << "no way of making a folder that cannot be listed is allowed here";
}
