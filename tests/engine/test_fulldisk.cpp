// Appends that cannot go in. A full disk under two workstations: a small
// tmpfs (mounting one needs root; the test is skipped without it) holds a
// table that one workstation fills with appends until the disk refuses a
// write, and that workstation stays open, as the program does while it
// shows the error. And a row past the file's end that another workstation
// holds (as a program that kept such a lock after a failed write did).
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "engine/dbf.h"
#include "engine/unitofwork.h"
#include "processes.h"
#include "support/disco_pequeno.h"
#include "test_table_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

bool namesFullDisk(const Error& e) {
    return e.kind() == Error::Kind::Io && QString::fromUtf8(e.what()).contains("No space left on device");
}

// One workstation's save: a row appended and its code written, bare or as a
// unit of work in the table's folder.
void save(const QString& folder, Table& t, const QString& code, bool inUnit) {
    if (inUnit) {
        UnitOfWork uow(folder);
        uow.append(t);
        t.setValue("CODIGO", code);
        t.commit();
        uow.commit();
        return;
    }
    if (!t.append()) throw LockRefused(t.path(), 0);
    t.setValue("CODIGO", code);
    t.unlock();
}

}  // namespace

// Workstation A fills the disk; its failed appends (bare, then in a unit)
// must leave no row lock and no counted row behind. While the disk is full,
// B's appends fail naming the disk (not another workstation); once room is
// made, B appends bare and inside a unit while A is still open.
TEST_F(TempFolder, AnAppendTheFullDiskRefusedLeavesNoLockAndNoRow) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString disk = file("disk");
    SmallDisk mount(disk, "200k");
    if (!mount.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
    Table::setLockWait(2000);
    const QString path = disk + "/CLI.DBF", ballast = disk + "/ballast";
    Table::create(path, {{"CODIGO", FieldType::Character, 6, 0}, {"OBS", FieldType::Character, 493, 0}});
    writeAll(ballast, QByteArray(32 * 1024, 'x'));

    int report[2], release[2];
    ASSERT_EQ(pipe(report), 0);
    ASSERT_EQ(pipe(release), 0);
    // A: appends until the disk is full, reports how many rows it saved and
    // whether both failures named the disk, then stays open until told.
    const pid_t a = spawn([&] {
        auto t = Table::open(path, OpenMode::Shared);
        int saved = 0, named = 0;
        for (;;) {
            try {
                save(disk, *t, QString("A%1").arg(saved + 1, 5, 10, QLatin1Char('0')), false);
                ++saved;
            } catch (const Error& e) {
                named += namesFullDisk(e);
                if (!namesFullDisk(e)) fprintf(stderr, "A, bare: %s\n", e.what());
                break;
            }
        }
        try {
            save(disk, *t, "AU0001", true);
        } catch (const Error& e) {
            named += namesFullDisk(e);
            if (!namesFullDisk(e)) fprintf(stderr, "A, in a unit: %s\n", e.what());
        }
        const int out[2] = {saved, named};
        if (::write(report[1], out, sizeof out) != sizeof out) return 5;
        char c = 0;
        if (::read(release[0], &c, 1) != 1) return 6;
        return 0;
    });
    int got[2] = {0, 0};
    ASSERT_EQ(::read(report[0], got, sizeof got), ssize_t(sizeof got));
    const int saved = got[0];
    EXPECT_GT(saved, 100);
    EXPECT_EQ(got[1], 2) << "A's failures did not name the full disk";

    // B while the disk is still full, then once the ballast is gone.
    const auto b = [&](bool room) {
        return exitStatus(spawn([&] {
            auto t = Table::open(path, OpenMode::Shared);
            int ok = 0;
            for (const bool inUnit : {false, true}) {
                try {
                    save(disk, *t, inUnit ? "BU0001" : "B00001", inUnit);
                    ok += room;
                } catch (const Error& e) {
                    if (room || !namesFullDisk(e)) fprintf(stderr, "B: %s\n", e.what());
                    ok += !room && namesFullDisk(e);
                }
            }
            return ok == 2 ? 0 : 1;
        }));
    };
    EXPECT_EQ(b(false), 0) << "with the disk full, B's appends must fail naming it";
    ASSERT_TRUE(QFile::remove(ballast));
    EXPECT_EQ(b(true), 0) << "with room made, B's appends must go in while A is open";
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    EXPECT_EQ(exitStatus(a), 0);
    for (int fd : {report[0], report[1], release[0], release[1]}) ::close(fd);

    // Every row that counts is a saved one, each once.
    const QMap<int, QByteArray> live = liveRows(path);
    QStringList codes;
    for (const QByteArray& row : live) codes << QString::fromLatin1(row.mid(1, 6));
    EXPECT_EQ(codes.size(), saved + 2);
    for (int i = 1; i <= saved; ++i)
        EXPECT_EQ(codes.count(QString("A%1").arg(i, 5, 10, QLatin1Char('0'))), 1);
    EXPECT_EQ(codes.count("B00001"), 1);
    EXPECT_EQ(codes.count("BU0001"), 1);
    EXPECT_EQ(uint8_t(readAll(path)[4]) | uint8_t(readAll(path)[5]) << 8, live.lastKey());
}

// The row the append would take, past the file's end, is locked elsewhere:
// the append is refused as a busy append lock is (false and the
// network-error flag bare, LockRefused in a unit), takes nothing, and goes
// in once the lock is gone.
TEST_F(TempFolder, AnAppendMetByARowHeldPastTheEndIsRefusedAsABusyLock) {
    const QString path = file("CLI.DBF");
    Table::create(path, customerFields());
    auto t = Table::open(path, OpenMode::Shared);
    ASSERT_TRUE(t->append());
    t->setValue("CLI_Codigo", "000001");
    t->unlock();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = DbfFile::kRowBase + 2;
    fl.l_len = 1;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    setNetErr(false);
    EXPECT_FALSE(t->append());
    EXPECT_TRUE(netErr());
    try {
        UnitOfWork uow(dir.path());
        uow.append(*t);
        ADD_FAILURE() << "the unit's append went in";
    } catch (const LockRefused& e) {
        EXPECT_EQ(e.recno(), 0);
    }
    EXPECT_EQ(t->recCount(), 1);
    EXPECT_EQ(readAll(path).size(), 32 + 5 * 32 + 1 + 60 + 1) << "a row was written";
    ::close(fd);
    ASSERT_TRUE(t->append());
    t->setValue("CLI_Codigo", "000002");
    t->unlock();
    EXPECT_EQ(t->recNo(), 2);
    EXPECT_EQ(liveRows(path).size(), 2);
}
