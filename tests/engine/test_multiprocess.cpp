// Several processes on one table: concurrent appends and changes, and a
// writer killed at an arbitrary moment.
#include <sys/wait.h>
#include <unistd.h>

#include <QSet>
#include <csignal>
#include <vector>

#include "engine/diskevents.h"
#include "test_table_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

class MultiProcess : public TempFolder {
protected:
    QString path;
    void SetUp() override {
        TempFolder::SetUp();
        Table::setLockWait(5000);
        path = file("MOV00.DBF");
        Table::create(path, customerFields());
        auto t = Table::open(path, OpenMode::Exclusive);
        t->createIndex(
            {{"MOV001", "CLI_Codigo", "", false}, {"MOV002", "UPPER(CLI_Nome)+CLI_Codigo", "", false}});
        ASSERT_TRUE(t->append());  // the row both writers keep adding to
        t->setValue("CLI_Codigo", "000000");
        t->setValue("CLI_Nome", "contador");
    }

    // Consistency of a table after concurrent writers: every live row once in
    // each order, found by its code.
    void checkOrders(Table& t) {
        t.setOrder(0);
        int live = 0;
        QSet<QString> codes;
        for (t.goTop(); !t.eof(); t.skip()) {
            ++live;
            codes.insert(t.str("CLI_Codigo"));
        }
        EXPECT_EQ(codes.size(), live) << "a code drawn twice";
        for (int n = 1; n <= t.orderCount(); ++n) {
            t.setOrder(n);
            EXPECT_EQ(t.keyCount(), live) << "order " << n;
            int walked = 0;
            for (t.goTop(); !t.eof(); t.skip()) ++walked;
            EXPECT_EQ(walked, live) << "order " << n;
        }
        t.setOrder(1);
        for (const QString& c : codes) {
            EXPECT_TRUE(t.seek(c)) << c.toStdString();
            EXPECT_EQ(t.str("CLI_Codigo"), c);
        }
    }
};

// Draws the next code under the code lock and appends it; bumps the counter row.
int writer(const QString& path, int appends, const char* tag) {
    try {
        auto t = Table::open(path, OpenMode::Shared);
        t->setOrder(1);
        for (int i = 0; i < appends; ++i) {
            {
                auto code = t->lockNextCode();
                t->goBottom();
                const int next = t->str("CLI_Codigo").toInt() + 1;
                if (!t->append()) return 2;
                t->setValue("CLI_Codigo", QString::number(next).rightJustified(6, QLatin1Char('0')));
                t->setValue("CLI_Nome", QString("%1 %2").arg(tag).arg(i));
                t->unlock();
            }
            if (!t->seek("000000") || !t->lock()) return 3;
            t->setValue("CLI_Valor", t->num("CLI_Valor") + 1);  // read under the lock, written back
            t->unlock();
        }
        return 0;
    } catch (const std::exception& e) {
        fprintf(stderr, "writer: %s\n", e.what());
        return 4;
    }
}

}  // namespace

TEST_F(MultiProcess, TwoWritersLoseAndDoubleNothing) {
    constexpr int kEach = 1000;
    pid_t pids[2];
    const char* tags[2] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        pids[i] = fork();
        ASSERT_GE(pids[i], 0);
        if (pids[i] == 0) _exit(writer(path, kEach, tags[i]));
    }
    for (pid_t p : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(p, &status, 0), p);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    auto t = Table::open(path, OpenMode::Shared);
    EXPECT_EQ(t->recCount(), 1 + 2 * kEach);
    checkOrders(*t);
    t->setOrder(1);
    ASSERT_TRUE(t->seek("000000"));
    EXPECT_EQ(t->num("CLI_Valor"), 2 * kEach);
    t->goBottom();
    EXPECT_EQ(t->str("CLI_Codigo"), QString("%1").arg(2 * kEach, 6, 10, QLatin1Char('0')));
}

TEST_F(MultiProcess, KilledWriterLeavesCommittedRowsAndNoTrustedStaleIndex) {
    struct Case {
        const char* name;
        OpenMode mode;
        int commitsBeforeKill;
    } cases[] = {
        {"shared, early", OpenMode::Shared, 7},
        {"shared, later", OpenMode::Shared, 120},
        {"exclusive, early", OpenMode::Exclusive, 5},
        {"exclusive, later", OpenMode::Exclusive, 300},
    };
    QSet<QString> committed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            try {
                auto t = Table::open(path, c.mode);
                for (int i = 0;; ++i) {
                    if (!t->append()) _exit(2);
                    const QByteArray code = QString("%1%2")
                                                .arg(char('A' + (&c - cases)))
                                                .arg(i, 5, 10, QLatin1Char('0'))
                                                .toLatin1();
                    t->setValue("CLI_Codigo", QString::fromLatin1(code));
                    t->setValue("CLI_Nome", QString::fromLatin1(c.name));
                    t->commit();
                    if (write(fds[1], code.constData(), 6) != 6) _exit(3);
                    if (i % 3 == 0) {  // and some changes of committed rows
                        t->setValue("CLI_Valor", i);
                        t->commit();
                    }
                }
            } catch (...) {
                _exit(4);
            }
        }
        close(fds[1]);
        char code[6];
        QStringList mine;
        while (mine.size() < c.commitsBeforeKill && read(fds[0], code, 6) == 6)
            mine << QString::fromLatin1(code, 6);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (read(fds[0], code, 6) == 6) mine << QString::fromLatin1(code, 6);  // reported before the kill
        close(fds[0]);
        ASSERT_EQ(mine.size() >= c.commitsBeforeKill, true);
        for (const QString& m : mine) committed.insert(m);

        auto t = Table::open(path, OpenMode::Shared);
        // The row appended but not committed when the kill came may stay blank.
        t->setOrder(1);
        if (t->seek("      ")) {
            t->setOrder(0);
            t.reset();
            auto x = Table::open(path, OpenMode::Exclusive);
            x->setOrder(1);
            while (x->seek("      ")) x->deleteRow();
            x.reset();
            t = Table::open(path, OpenMode::Shared);
        }
        checkOrders(*t);
        t->setOrder(1);
        for (const QString& m : committed) EXPECT_TRUE(t->seek(m)) << m.toStdString();
    }
}

namespace {

// A writer in another process is held inside its change, right after the
// changed row reached the table and before its index entries follow, as on
// a machine whose cores are all busy. The reader then walks and seeks.
struct HeldWriter {
    enum class Change { Append, NewKey, Delete };
    pid_t pid = -1;
    int toReader = -1, toWriter = -1;

    // Starts the writer: it prepares (appends the blank row, or locks the
    // row of `code`) and waits for `proceed()`.
    void start(const QString& path, Change change, const QString& code) {
        int a[2], b[2];
        ASSERT_EQ(pipe(a), 0);
        ASSERT_EQ(pipe(b), 0);
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(a[0]);
            close(b[1]);
            _exit(write(path, change, code, a[1], b[0]));
        }
        close(a[1]);
        close(b[0]);
        toReader = a[0];
        toWriter = b[1];
        char c = 0;
        ASSERT_EQ(read(toReader, &c, 1), 1);  // prepared
    }
    static int write(const QString& path, Change change, const QString& code, int out, int in) {
        static int s_out, s_in;
        static bool s_held;
        s_out = out;
        s_in = in;
        s_held = false;
        // Every write to the table while the change goes on waits for the reader.
        setDiskObserver([](const QString& file, DiskEvent what) {
            if (!s_held || what != DiskEvent::Write || !file.endsWith(".DBF", Qt::CaseInsensitive)) return;
            char c = 'w';
            if (::write(s_out, &c, 1) != 1 || ::read(s_in, &c, 1) != 1) _exit(5);
        });
        try {
            auto t = Table::open(path, OpenMode::Shared);
            t->setOrder(1);
            if (change == Change::Append ? !t->append() : !t->seek(code) || !t->lock()) return 2;
            char c = 'p';
            if (::write(out, &c, 1) != 1 || ::read(in, &c, 1) != 1) return 3;
            s_held = true;
            if (change == Change::Delete) {
                t->deleteRow();
            } else {
                t->setValue("CLI_Codigo", change == Change::Append ? code : "Z" + code.mid(1));
                t->setValue("CLI_Nome", "mudado");
            }
            t->unlock();
            return 0;
        } catch (const std::exception& e) {
            fprintf(stderr, "writer: %s\n", e.what());
            return 4;
        }
    }
    void proceed() {
        char c = 'g';
        ASSERT_EQ(::write(toWriter, &c, 1), 1);
    }
    // Waits for the writer's next write to the table; false once it is done.
    bool held() {
        char c = 0;
        return read(toReader, &c, 1) == 1;
    }
    int finish() {
        close(toReader);
        close(toWriter);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// What a reader must never meet: a row twice in one walk, keys out of
// order, a deleted row, a sought row whose key does not begin with the
// value sought.
std::string readFaults(Table& t, const QString& sought) {
    QStringList faults;
    for (int n = 1; n <= t.orderCount(); ++n) {
        t.setOrder(n);
        QSet<int> met;
        QString last;
        for (t.goTop(); !t.eof(); t.skip()) {
            const QString key = t.keyValue().toString();
            if (met.contains(t.recNo())) faults << QString("order %1: row %2 twice").arg(n).arg(t.recNo());
            if (key < last) faults << QString("order %1: %2 after %3").arg(n).arg(key, last);
            if (t.deleted()) faults << QString("order %1: deleted row %2").arg(n).arg(t.recNo());
            met.insert(t.recNo());
            last = key;
        }
    }
    t.setOrder(1);
    if (t.seek(sought) && (!t.str("CLI_Codigo").startsWith(sought) || t.deleted()))
        faults << QString("seek '%1' found row %2 '%3'").arg(sought).arg(t.recNo()).arg(t.str("CLI_Codigo"));
    return faults.join("; ").toStdString();
}

}  // namespace

// Another process's row stands written while its index entries still carry
// the row's former key (blank, for a row just appended): a walk or seek
// meets a row only where its index entry carries its key, so a sum over a
// walk never counts a row twice nor takes one out of order.
TEST_F(MultiProcess, WalksAndSeeksMeetRowsOnlyWhereTheirIndexEntriesCarryTheirKeys) {
    using Change = HeldWriter::Change;
    {
        // A third order whose key is evaluated, under a condition.
        auto t = Table::open(path, OpenMode::Exclusive);
        t->createIndex({{"MOV001", "CLI_Codigo", "", false},
                        {"MOV002", "UPPER(CLI_Nome)+CLI_Codigo", "", false},
                        {"MOV003", "STR(CLI_Valor,8,2)+CLI_Codigo", "CLI_Valor >= 0", false}});
        t.reset();
        t = Table::open(path, OpenMode::Shared);
        for (const char* code : {"B00001", "B00002", "B00003"}) {
            ASSERT_TRUE(t->append());
            t->setValue("CLI_Codigo", code);
            t->setValue("CLI_Nome", code);
            t->unlock();
        }
    }
    const struct Case {
        const char* name;
        Change change;
        const char* code;    // the row appended, or the row changed
        const char* sought;  // the key of the entry the change leaves behind
    } cases[] = {
        {"append", Change::Append, "C00001", " "},
        {"new key", Change::NewKey, "B00002", "B00002"},
        {"delete", Change::Delete, "B00003", "B00003"},
    };
    auto t = Table::open(path, OpenMode::Shared);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldWriter w;
        w.start(path, c.change, c.code);
        // The reader holds the index as it stands (every page read, no row).
        for (int n = 1; n <= t->orderCount(); ++n) {
            t->setOrder(n);
            t->wildSeek("no such key");
        }
        w.proceed();
        // The reader looks once the changed row stands in the file.
        const QByteArray code(c.code), mark = c.change == Change::NewKey ? "Z" + code.mid(1) : code;
        auto rowWritten = [&] {
            bool has = false;
            for (const QByteArray& row : liveRows(path)) has = has || row.mid(1, 6) == mark;
            return has != (c.change == Change::Delete);
        };
        bool checked = false;
        while (w.held()) {
            if (!checked && rowWritten()) {
                EXPECT_EQ(readFaults(*t, c.sought), "");
                checked = true;
            }
            w.proceed();
        }
        EXPECT_TRUE(checked);
        EXPECT_EQ(w.finish(), 0);
    }
    checkOrders(*t);
}
