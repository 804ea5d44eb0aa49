// Power cuts during units of work, replayed as a database's crash tests do:
// the engine tells every write, flush to disk and removal of a file as it
// happens, and the folder is put back as a disk that lost power after any
// one of them may hold it: each file as at its last flush, plus any part of
// what was written since, sector by sector, one sector torn in half. A
// journal's name lasts only once its folder was flushed. Recovery must then
// show every unit whose commit returned whole, every other one wholly absent
// (or whole, when the cut came after its journal was being retired), and
// every order agreeing with its rows.
#include <sys/wait.h>
#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <optional>
#include <random>

#include "engine/diskevents.h"
#include "engine/unitofwork.h"
#include "test_table_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

constexpr int kUnits = 3;
constexpr int kRows = 40;
constexpr int kSector = 512;
const QStringList kTables{"X.DBF", "Y.DBF", "Z.DBF"};

using Files = QMap<QString, QByteArray>;  // file name -> content

Files readFolder(const QString& folder) {
    Files f;
    for (const QString& n : QDir(folder).entryList(QDir::Files)) f.insert(n, readAll(folder + "/" + n));
    return f;
}

void writeFolder(const QString& folder, const Files& files) {
    QDir d(folder);
    for (const QString& n : d.entryList(QDir::Files)) d.remove(n);
    for (auto it = files.begin(); it != files.end(); ++it) writeAll(folder + "/" + it.key(), it.value());
}

// What happened, in order: a file written (its content right after), flushed
// or removed; the folder flushed (file "."); a unit's commit called or
// returned (file "begin"/"end").
struct Event {
    int kind = 0;  // DiskEvent as int, or kMark
    QString file;
    QByteArray content;
};
constexpr int kMark = 9;

QDataStream& operator<<(QDataStream& s, const Event& e) { return s << e.kind << e.file << e.content; }
QDataStream& operator>>(QDataStream& s, Event& e) { return s >> e.kind >> e.file >> e.content; }

template <class F>
int inChild(F body) {
    const pid_t p = fork();
    if (p == 0) {
        int rc = 9;
        try {
            rc = body();
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
        }
        _exit(rc);
    }
    int status = 0;
    waitpid(p, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Three tables of kRows rows, two orders each; then kUnits units, each
// moving 7 from a row of X (whose code it changes) to a row of Y (whose
// name it changes), deleting a row of Z and appending to Z one coded U<k>
// drawn under the next-code lock through a second handle.
int runUnits(const QString& data, const QString& log) {
    for (const QString& n : kTables) {
        const QString p = data + "/" + n;
        Table::create(p, customerFields());
        auto t = Table::open(p, OpenMode::Exclusive);
        t->createIndex(
            {{"ORD1", "CLI_Codigo", "", false}, {"ORD2", "UPPER(CLI_Nome)+CLI_Codigo", "", false}});
        for (int i = 1; i <= kRows; ++i) {
            t->append();
            t->setValue("CLI_Codigo", QString("%1").arg(i, 6, 10, QLatin1Char('0')));
            t->setValue("CLI_Nome", QString("nome %1").arg(i % 7));
            t->setValue("CLI_Valor", 100);
        }
    }
    ::sync();
    writeFolder(log, readFolder(data));
    std::vector<std::unique_ptr<Table>> t;
    for (const QString& n : kTables) t.push_back(Table::open(data + "/" + n, OpenMode::Shared));
    auto z2 = Table::open(data + "/Z.DBF", OpenMode::Shared);
    QList<Event> events;
    setDiskObserver([&](const QString& f, DiskEvent what) {
        Event e{int(what), QFileInfo(f).fileName(), {}};
        if (QFileInfo(f).isDir()) e.file = ".";
        if (what == DiskEvent::Write) e.content = readAll(f);
        events << e;
    });
    for (int k = 1; k <= kUnits; ++k) {
        UnitOfWork uow(data);
        t[0]->setOrder(1);
        t[0]->seek(QString("%1").arg(k, 6, 10, QLatin1Char('0')));
        uow.lock(*t[0]);
        t[0]->setValue("CLI_Valor", t[0]->num("CLI_Valor") - 7);
        t[0]->setValue("CLI_Codigo", QString("X%1").arg(k, 5, 10, QLatin1Char('0')));
        t[1]->goTo(10 + k);
        uow.lock(*t[1]);
        t[1]->setValue("CLI_Valor", t[1]->num("CLI_Valor") + 7);
        t[1]->setValue("CLI_Nome", "mudado");
        t[2]->goTo(20 + k);
        uow.lock(*t[2]);
        t[2]->deleteRow();
        {
            auto code = z2->lockNextCode();
            uow.append(*z2);
            z2->setValue("CLI_Codigo", QString("U%1").arg(k, 5, 10, QLatin1Char('0')));
            z2->commit();
        }
        events << Event{kMark, "begin", {}};
        uow.commit();
        events << Event{kMark, "end", {}};
    }
    setDiskObserver({});
    QFile out(log + "/events");
    if (!out.open(QIODevice::WriteOnly)) return 8;
    QDataStream s(&out);
    s << events;
    return 0;
}

// The disk after a cut that came once the first `cut` events had happened.
class Disk {
public:
    Disk(const Files& base, const QList<Event>& events, int cut) {
        for (auto it = base.begin(); it != base.end(); ++it) {
            File& f = files_[it.key()];
            f.durable = it.value();
            f.named = true;
        }
        for (int i = 0; i < cut; ++i) {
            const Event& e = events[i];
            if (e.kind == kMark) continue;
            if (e.file == ".") {
                // Names made or removed so far last.
                for (auto& [n, f] : files_) {
                    if (f.removed) {
                        f = File{};
                    } else if (!f.named) {
                        f.named = true;
                        f.durable = f.flushed ? f.flushedContent : QByteArray();
                    }
                }
                continue;
            }
            File& f = files_[e.file];
            if (e.kind == int(DiskEvent::Write)) {
                f.since << e.content;
            } else if (e.kind == int(DiskEvent::Sync)) {
                f.flushed = true;
                f.flushedContent = f.since.isEmpty() ? f.durable.value_or(QByteArray()) : f.since.last();
                if (f.named) f.durable = f.flushedContent;
                f.since.clear();
            } else {
                f.removed = true;
            }
        }
    }

    // variant 0: nothing unflushed reached the disk; 1: all of it; others:
    // any part of it, sector by sector, one sector torn.
    Files make(int variant, std::mt19937& rng) const {
        Files out;
        for (const auto& [n, f] : files_)
            if (const std::optional<QByteArray> c = pick(f, variant, rng)) out.insert(n, *c);
        return out;
    }

private:
    struct File {
        std::optional<QByteArray> durable;  // as the disk holds it for sure
        bool named = false;                 // its name lasts (made before a flush of the folder)
        bool flushed = false;
        QByteArray flushedContent;  // at its last flush (its name may not last)
        QList<QByteArray> since;    // written since, each version in turn
        bool removed = false;
    };
    std::map<QString, File> files_;

    static std::optional<QByteArray> pick(const File& f, int variant, std::mt19937& rng) {
        if (f.since.isEmpty() && !f.removed) return f.durable;
        if (variant == 0) return f.durable;
        if (variant == 1) return f.removed ? std::nullopt : std::optional<QByteArray>(f.since.last());
        // Unflushed changes to a name (made or removed) may or may not last.
        if (f.removed && rng() % 2) return std::nullopt;
        if (!f.durable && rng() % 2) return std::nullopt;
        QList<QByteArray> versions = f.since;
        if (f.durable) versions.prepend(*f.durable);
        if (versions.isEmpty()) return std::nullopt;
        const auto any = [&] { return versions[qsizetype(rng() % uint32_t(versions.size()))]; };
        QByteArray out = any();
        const qsizetype sectors = (out.size() + kSector - 1) / kSector;
        for (qsizetype s = 0; s < sectors; ++s) {
            const QByteArray from = any();
            const qsizetype at = s * kSector;
            const qsizetype n = std::min<qsizetype>({kSector, out.size() - at, from.size() - at});
            if (n > 0) out.replace(at, n, from.mid(at, n));
        }
        if (sectors > 0) {
            const qsizetype at = qsizetype(rng() % uint32_t(sectors)) * kSector;
            const QByteArray from = any();
            const qsizetype half = std::min<qsizetype>({kSector / 2, out.size() - at, from.size() - at});
            if (half > 0) out.replace(at, half, from.mid(at, half));
        }
        return out;
    }
};

double total(const QString& path) {
    double s = 0;
    for (const QByteArray& row : liveRows(path)) s += row.mid(45, 14).trimmed().toDouble();
    return s;
}

// Every order holds exactly the live rows, and each code is found.
bool ordersAgree(const QString& path) {
    auto t = Table::open(path, OpenMode::Shared);
    const QMap<int, QByteArray> live = liveRows(path);
    for (int n = 1; n <= t->orderCount(); ++n) {
        t->setOrder(n);
        QSet<int> seen;
        for (t->goTop(); !t->eof(); t->skip()) seen.insert(t->recNo());
        if (seen != QSet<int>(live.keyBegin(), live.keyEnd()) || t->keyCount() != live.size()) return false;
    }
    t->setOrder(1);
    for (const QByteArray& row : live)
        if (!t->seek(QString::fromLatin1(row.mid(1, 6)))) return false;
    return true;
}

// After recovery: no journal left, `present` units whole (the first ones),
// the others absent, every order sound. Exit codes name what failed.
int recoverAndCheck(const QString& data, const Files& disk, int committed, bool mayBeOneMore) {
    UnitOfWork::setDurable(false);  // no power cut during the check itself
    writeFolder(data, disk);
    for (const QString& n : kTables) Table::open(data + "/" + n, OpenMode::Shared);
    if (!journals(data).isEmpty()) return 1;
    int present = 0;
    for (const QByteArray& row : liveRows(data + "/Z.DBF"))
        if (row.startsWith(" U")) ++present;
    if (present != committed && !(mayBeOneMore && present == committed + 1)) return 2;
    if (total(data + "/X.DBF") != kRows * 100 - 7 * present) return 3;
    if (total(data + "/Y.DBF") != kRows * 100 + 7 * present) return 3;
    const QMap<int, QByteArray> x = liveRows(data + "/X.DBF");
    for (int k = 1; k <= kUnits; ++k)
        if (x.value(k).startsWith(" X") != (k <= present)) return 3;
    if (liveRows(data + "/Z.DBF").size() != kRows) return 4;
    for (const QString& n : kTables)
        if (!ordersAgree(data + "/" + n)) return 5;
    return 0;
}

}  // namespace

TEST_F(TempFolder, PowerCutsAnywhereInUnitsLoseNothingReportedAndKeepNothingHalf) {
    const QString data = file("dados"), log = file("log");
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(log));
    // The units run in a process of their own, and so does each recovery,
    // like a program started after the cut (its first open walks each index).
    ASSERT_EQ(inChild([&] { return runUnits(data, log); }), 0);
    Files base = readFolder(log);
    base.remove("events");
    QList<Event> events;
    {
        QFile in(log + "/events");
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QDataStream s(&in);
        s >> events;
    }
    int cuts = 0;
    std::mt19937 rng(17);
    for (int cut = 0; cut <= events.size(); ++cut) {
        // Units whose commit returned, and whether the one under way had
        // begun to retire its journal (then it may be there whole).
        int committed = 0;
        bool retiring = false;
        QString journal;
        int journalFlushes = 0;
        for (int i = 0; i < cut; ++i) {
            const Event& e = events[i];
            if (e.kind == kMark && e.file == "end") {
                ++committed;
                retiring = false;
                journalFlushes = 0;
            } else if (e.file.startsWith("UOW-")) {
                journal = e.file;
                if (e.kind == int(DiskEvent::Sync)) ++journalFlushes;
                if (e.kind == int(DiskEvent::Write) && journalFlushes >= 1) retiring = true;
            }
        }
        if (cut > 0 && events[cut - 1].kind == kMark) continue;  // same disk as the cut before
        ++cuts;
        const Disk disk(base, events, cut);
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(QString("cut after event %1 of %2, variant %3").arg(cut).arg(events.size()).arg(variant).toStdString());
            const Files files = disk.make(variant, rng);
            const int rc = inChild([&] { return recoverAndCheck(data, files, committed, retiring); });
            ASSERT_EQ(rc, 0) << "1 journal left, 2 units present, 3 amounts or codes, 4 rows of Z, 5 orders";
        }
    }
    EXPECT_GT(cuts, 30 * kUnits);
    RecordProperty("cut_points", cuts);
}
