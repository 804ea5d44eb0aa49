// The engine's file calls: what they tell the disk observer, how they fail,
// and a journal that cannot be renamed aside.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <functional>

#include "engine/dbf.h"
#include "engine/diskevents.h"
#include "engine/osfile.h"
#include "engine/unitofwork.h"
#include "processes.h"
#include "support/morte.h"
#include "support/usuarios.h"
#include "test_table_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

class OsFile : public TempFolder {};

// The power-cut test rebuilds the disk from these events: a file made under
// a passing name shows only once it has its own, and a removal that did not
// happen is not told.
TEST_F(OsFile, TellsTheDiskObserverWhatHappenedUnderAFilesOwnName) {
    QStringList events;
    setDiskObserver([&](const QString& f, DiskEvent what) {
        static const char* names[] = {"write", "sync", "remove"};
        events << QString("%1 %2").arg(names[int(what)], QFileInfo(f).fileName());
    });
    {
        os::File f = os::File::open(file("J.TMP"), os::Open::CreateHidden);
        f.writeAt("head", 4, 0);
        f.rename(file("J.JNL"));
        f.writeAt("more", 4, 4);
        f.syncData();
        f.truncate(0);
    }
    EXPECT_TRUE(os::removeQuietly(file("J.JNL")));
    EXPECT_FALSE(os::removeQuietly(file("J.JNL")));
    setDiskObserver({});
    EXPECT_EQ(events,
              QStringList({"write J.JNL", "write J.JNL", "sync J.JNL", "write J.JNL", "remove J.JNL"}));
    EXPECT_FALSE(QFile::exists(file("J.TMP")));
}

// Failures throw the engine's error naming the file, of the kind the system
// reason calls for; the end of a file and a busy lock are answers.
TEST_F(OsFile, FailuresNameTheFileAndAnswersAreNotFailures) {
    writeAll(file("A.DAT"), "0123456789");
    struct Case {
        const char* name;
        std::function<void()> call;
        Error::Kind kind;
        QString file, mentions;
    };
    const QString a = file("A.DAT"), missing = file("NADA.DAT");
    const Case cases[] = {
        {"open of a missing file", [&] { os::File::open(missing, os::Open::Read); }, Error::Kind::NotFound,
         missing, "open"},
        {"creation over an existing file", [&] { os::File::open(a, os::Open::CreateNew); }, Error::Kind::Io,
         a, "create"},
        {"write to a file opened for reading", [&] { os::File::open(a, os::Open::Read).writeAt("x", 1, 5); },
         Error::Kind::Io, a, "offset 5"},
        {"rename of a missing file", [&] { os::rename(missing, file("B.DAT")); }, Error::Kind::NotFound,
         missing, "rename"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.what();
            EXPECT_EQ(e.file(), c.file) << c.name;
            EXPECT_TRUE(e.detail().contains(c.mentions)) << c.name << ": " << e.what();
        }
    }

    os::File one = os::File::open(a, os::Open::ReadWrite), other = os::File::open(a, os::Open::ReadWrite);
    char buf[16] = {};
    EXPECT_EQ(one.readAt(buf, sizeof buf, 4), 6u);
    EXPECT_EQ(QByteArray(buf, 6), "456789");
    EXPECT_EQ(one.readAt(buf, sizeof buf, 100), 0u);
    EXPECT_FALSE(os::File::openQuietly(missing, os::Open::Read).isOpen());

    ASSERT_TRUE(one.tryLock(1000));
    EXPECT_FALSE(other.tryLock(1000));
    EXPECT_FALSE(other.tryLock(1000, os::Lock::Shared));
    EXPECT_TRUE(other.heldElsewhere(1000));
    EXPECT_FALSE(one.heldElsewhere(1000));
    one.unlock(1000);
    EXPECT_TRUE(other.tryLock(1000, os::Lock::Shared));
    EXPECT_TRUE(one.tryLock(1000, os::Lock::Shared));
    EXPECT_FALSE(one.tryLock(1000)) << "a shared lock held elsewhere refuses a write lock";
}

// A journal of a unit killed writing its tables, whose table was then put
// back from a backup, must be renamed aside; while the rename fails it is neither applied nor reported
// as set aside, and the table it names does not open.
TEST_F(OsFile, AJournalThatCannotBeSetAsideKeepsItsTableClosed) {
    const QString path = file("REC00.DBF");
    Table::create(path,
                  {{"CLI_Codigo", FieldType::Character, 6, 0}, {"CLI_Nome", FieldType::Character, 30, 0}});
    {
        auto t = Table::open(path, OpenMode::Exclusive);
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(t->append());
        t->commit();
    }
    const QByteArray backup = readAll(path);
    {
        auto t = Table::open(path, OpenMode::Shared);
        t->goTo(3);
        ASSERT_TRUE(t->lock());
        t->setValue("CLI_Nome", "depois do backup");
        t->unlock();
    }
    ASSERT_TRUE(linhaMortaNoCommit(path, dir.path(), 3, "CLI_Nome", "na unidade"));
    const QStringList journals = QDir(dir.path()).entryList({"UOW-*.JNL"});
    ASSERT_EQ(journals.size(), 1);
    writeAll(path, backup);
    // A folder in the way of the new name, not empty: the rename fails.
    const QString aside = file(journals[0] + ".set-aside");
    ASSERT_TRUE(QDir().mkpath(aside + "/cheia"));

    const qsizetype reported = UnitOfWork::setAsideJournals().size();
    try {
        Table::open(path, OpenMode::Shared);
        ADD_FAILURE() << "the table opened with a journal of another version of it beside";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::InUse) << e.what();
    }
    EXPECT_EQ(readAll(path), backup) << "the journal was applied to the backup";
    EXPECT_EQ(QDir(dir.path()).entryList({"UOW-*.JNL"}), journals);
    EXPECT_EQ(UnitOfWork::setAsideJournals().size(), reported);

    ASSERT_TRUE(QDir(aside).removeRecursively());
    auto t = Table::open(path, OpenMode::Shared);
    t.reset();
    EXPECT_EQ(readAll(path), backup);
    EXPECT_TRUE(QDir(dir.path()).entryList({"UOW-*.JNL"}).isEmpty());
    EXPECT_TRUE(QFileInfo(aside).isFile());
    EXPECT_EQ(UnitOfWork::setAsideJournals().size(), reported + 1);
}

}  // namespace

namespace {

// Tables and index files take, whatever the maker's umask, the widest bits
// of the tables beside them; in a folder with no table yet, the folder's own
// read and write bits; in one with the sticky bit, the umask's. They are
// made whole before they have their names (nothing else is left in the
// folder), and never over a file of the name.
TEST_F(OsFile, FilesMadeBesideTablesTakeTheirRights) {
    const mode_t umask = ::umask(077);
    struct Back {
        mode_t m;
        ~Back() { ::umask(m); }
    } back{umask};
    const auto modeOf = [](const QString& p) {
        struct stat st {};
        EXPECT_TRUE(os::statusIfThere(p, st)) << p.toStdString();
        return st.st_mode & 07777;
    };
    const QList<FieldDef> fields = {{"CODIGO", FieldType::Character, 6, 0}};
    const struct {
        const char* name;
        mode_t folder;
        mode_t table;  // of a table already there; 0: none
        mode_t made;
    } cases[] = {
        {"no table yet", 02770, 0, 0660},
        {"beside tables", 0700, 0664, 0664},
        {"sticky folder", 01777, 0, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = file(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folder), 0);
        if (c.table) {
            Table::create(folder + "/A.DBF", fields);
            ASSERT_EQ(::chmod(QFile::encodeName(folder + "/A.DBF").constData(), c.table), 0);
        }
        Table::create(folder + "/B.DBF", fields);
        Table::open(folder + "/B.DBF", OpenMode::Exclusive)->createIndex({{"ORD1", "CODIGO", "", false}});
        EXPECT_EQ(modeOf(folder + "/B.DBF"), c.made);
        EXPECT_EQ(modeOf(folder + "/B.CDX"), c.made);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).join(' '),
                  QString(c.table ? "A.DBF B.CDX B.DBF" : "B.CDX B.DBF"));
        try {
            DbfFile::create(folder + "/B.DBF", fields);
            ADD_FAILURE() << "made over a table";
        } catch (const Error& e) {
            EXPECT_TRUE(e.detail().contains("already exists")) << e.what();
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), c.table ? 3 : 2);
    }
}

// The group of what is made beside a shop's tables, one of them copied in
// with another group (each in turn, so that one is the first the folder
// lists): the setgid folder's group where the folder has one, else the one
// most of the tables share; never the odd table's.
TEST_F(OsFile, WhatIsMadeTakesTheGroupTheTablesShareNotAnOddOnes) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files other groups";
    constexpr gid_t shop = 64000, odd = 64010;
    const auto groupOf = [](const QString& p) {
        struct stat st {};
        EXPECT_TRUE(os::statusIfThere(p, st)) << p.toStdString();
        return st.st_gid;
    };
    const QStringList tables = {"A.DBF", "B.DBF", "C.DBF", "D.DBF"};
    for (const mode_t folderMode : {mode_t(02775), mode_t(0775)}) {
        for (const QString& oddOne : tables) {
            SCOPED_TRACE((QString::number(folderMode, 8) + " " + oddOne).toStdString());
            const QString folder = file(QString::number(folderMode, 8) + oddOne);
            ASSERT_TRUE(QDir().mkpath(folder));
            const QByteArray f = QFile::encodeName(folder);
            ASSERT_EQ(::chown(f.constData(), 0, folderMode & S_ISGID ? shop : 0), 0);
            ASSERT_EQ(::chmod(f.constData(), folderMode), 0);
            for (const QString& t : tables) {
                Table::create(folder + "/" + t, {{"CODIGO", FieldType::Character, 6, 0}});
                const QByteArray tp = QFile::encodeName(folder + "/" + t);
                ASSERT_EQ(::chown(tp.constData(), 0, t == oddOne ? odd : shop), 0);
                ASSERT_EQ(::chmod(tp.constData(), 0664), 0);
            }
            os::writeNewFile(folder + "/NOVO.TXT", "x", false);
            os::makeFolder(folder + "/PASTA");
            Table::create(folder + "/E.DBF", {{"CODIGO", FieldType::Character, 6, 0}});
            EXPECT_EQ(groupOf(folder + "/NOVO.TXT"), shop);
            EXPECT_EQ(groupOf(folder + "/PASTA"), shop);
            EXPECT_EQ(groupOf(folder + "/E.DBF"), shop);
        }
    }
}

// A file written in place of another (config.ini, error.log, a work file)
// by one of the shop's users: only where that user may write the file
// itself, whatever the folder allows; it then keeps the file's bits and
// group, and its owner where the writer may give it (root). One this user
// may only read stays as it was, refused in words that name it.
TEST_F(OsFile, AFileIsReplacedOnlyByOneWhoMayWriteItAndKeepsItsRights) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the shop's users";
    const QByteArray top = QFile::encodeName(dir.path());
    ASSERT_EQ(::chmod(top.constData(), 0755), 0);
    const struct {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        uid_t writer;
        bool written;
        uid_t ownerAfter;  // where written
    } cases[] = {
        {"0640 of the other member, in the shop's group", kAna, kLoja, 0640, kBia, false, 0},
        {"0640 root:shop", 0, kLoja, 0640, kBia, false, 0},
        {"0644 root:root", 0, 0, 0644, kBia, false, 0},
        {"0660 of the other member, in the shop's group", kAna, kLoja, 0660, kBia, true, kBia},
        {"0640 of her own, in the shop's group", kBia, kLoja, 0640, kBia, true, kBia},
        {"0640 of a member, written by root", kAna, kLoja, 0640, 0, true, kAna},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain folder of the shop's, with a table that would lend wider rights.
        const QString folder = file(QString("f%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        Table::create(folder + "/A.DBF", {{"CODIGO", FieldType::Character, 6, 0}});
        for (const QString& p : {folder, folder + "/A.DBF"}) {
            ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 0, kLoja), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), p == folder ? 0775 : 0666), 0);
        }
        const QString target = folder + "/config.ini";
        writeAll(target, "velho");
        const QByteArray t = QFile::encodeName(target);
        ASSERT_EQ(::chown(t.constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(t.constData(), c.mode), 0);
        const QString said = comoUsuario(
            c.writer, kLoja,
            [&] {
                try {
                    os::writeNewFile(target, "novo", true);
                    return QStringLiteral("gravado");
                } catch (const NotWritable& e) {
                    return QStringLiteral("recusado: %1 (%2)").arg(e.file(), e.reason());
                }
            },
            077);
        if (said == "77") GTEST_SKIP() << "this machine does not let root become another user";
        struct stat st {};
        ASSERT_EQ(::stat(t.constData(), &st), 0);
        EXPECT_EQ(readAll(target), QByteArray(c.written ? "novo" : "velho"));
        EXPECT_EQ(said, c.written ? QString("gravado") : "recusado: " + target + " (Permission denied)");
        EXPECT_EQ(st.st_uid, c.written ? c.ownerAfter : c.owner);
        EXPECT_EQ(st.st_gid, c.group);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(QDir(folder).entryList({"UOW-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }
    ::chmod(top.constData(), 0700);
}

// A folder's maker slower than the age at which a passing name counts as a
// dead maker's (held as it is about to name the folder), while another
// process opens a table there, which clears what dead makers left: the
// folder is left to its maker, which names it. One whose maker is killed
// there goes, with the file it held.
TEST_F(OsFile, AFolderBeingMadeIsLeftToItsLiveMaker) {
    const QString table = file("A.DBF");
    Table::create(table, {{"CODIGO", FieldType::Character, 6, 0}});
    const auto passing = [&](QDir::Filters kind) {
        return QDir(dir.path())
            .entryList({"UOW-*"}, kind | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "its maker killed" : "its maker alive");
        const QString made = file(killed ? "MORTA" : "VIVA");
        Canal held, go;
        const pid_t maker = spawn([&] {
            os::setNamingRefusal([&](const QString& p) {
                if (p == made) {
                    held.envia("parada");
                    go.recebe(30000);
                }
                return 0;
            });
            os::makeFolder(made);
            return QFileInfo(made).isDir() ? 0 : 1;
        });
        if (held.recebe(30000) != "parada") {
            ::kill(maker, SIGKILL);
            exitStatus(maker);
            FAIL() << "the maker was never held as it named the folder";
        }
        EXPECT_EQ(passing(QDir::Dirs).size(), 1);
        if (killed) {
            ::kill(maker, SIGKILL);
            EXPECT_EQ(exitStatus(maker), 128 + SIGKILL);
        }
        const int look = exitStatus(spawn([&] {
            UnitOfWork::setUnnamedAge(-1);  // every one old enough
            Table::open(table, OpenMode::Shared);
            return 0;
        }));
        EXPECT_EQ(look, 0);
        if (killed) {
            EXPECT_FALSE(QFileInfo::exists(made));
        } else {
            EXPECT_EQ(passing(QDir::Dirs).size(), 1) << "the live maker's folder was removed";
            go.envia("go");
            EXPECT_EQ(exitStatus(maker), 0);
            EXPECT_TRUE(QFileInfo(made).isDir());
        }
        EXPECT_EQ(passing(QDir::AllEntries), QStringList());
    }
}

// Table files fail by the file layer's one mapping of system errors, however
// they are reached: made, opened or only their header checked.
TEST_F(OsFile, TableFilesFailByTheOneMapping) {
    writeAll(file("ARQUIVO.TXT"), "not a folder");
    const QString under = file("ARQUIVO.TXT/T.DBF"), t = file("T.DBF");
    Table::create(t, {{"CODIGO", FieldType::Character, 6, 0}});
    struct Case {
        const char* name;
        int refused;  // errno the file layer answers for opens of T.DBF, or 0
        std::function<void()> call;
        Error::Kind kind;
    } cases[] = {
        {"made under a file", 0,
         [&] {
             Table::create(under, {{"CODIGO", FieldType::Character, 6, 0}});
         },
         Error::Kind::NotFound},
        {"opened under a file", 0, [&] { Table::open(under, OpenMode::Shared); }, Error::Kind::NotFound},
        {"header checked under a file", 0, [&] { DbfFile::checkHeader(under); }, Error::Kind::NotFound},
        {"made where denied", EACCES,
         [&] {
             Table::create(file("U.DBF"), {{"C", FieldType::Character, 1, 0}});
         },
         Error::Kind::AccessDenied},
        {"opened where denied", EPERM, [&] { Table::open(t, OpenMode::Shared); }, Error::Kind::AccessDenied},
        {"header checked where denied", EPERM, [&] { DbfFile::checkHeader(t); }, Error::Kind::AccessDenied},
        {"opened on a failing disk", EIO, [&] { Table::open(t, OpenMode::Shared); }, Error::Kind::Io},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refused)
            os::setOpenRefusal(
                [&](const QString& p, os::Open) { return p.endsWith(".DBF") ? c.refused : 0; });
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
        }
        os::setOpenRefusal({});
    }
    // An index file that may not be written (EPERM as EACCES) is read, not refused.
    {
        auto x = Table::open(t, OpenMode::Exclusive);
        x->createIndex({{"ORD1", "CODIGO", "", false}});
        ASSERT_TRUE(x->append());
        x->setValue("CODIGO", "000001");
    }
    os::setOpenRefusal([](const QString& p, os::Open how) {
        return p.endsWith(".CDX") && how == os::Open::ReadWrite ? EPERM : 0;
    });
    try {
        auto r = Table::open(t, OpenMode::Shared);
        r->setOrder(1);
        EXPECT_TRUE(r->seek("000001"));
    } catch (const Error& e) {
        ADD_FAILURE() << e.what();
    }
    os::setOpenRefusal({});
}

}  // namespace
