// Power cuts during units of work, replayed as a database's crash tests do:
// the engine tells every write, flush to disk and removal of a file as it
// happens, and the folder is put back as a disk that lost power after any
// one of them may hold it: each file as at its last flush, plus any part of
// what was written since, sector by sector, one sector torn in half, or the
// first page of a file newer than the rest (and the reverse). A journal's
// name lasts only once its folder was flushed. Recovery must then show every
// unit whose commit returned whole, every other one wholly absent (or whole,
// when the cut came after its journal was being retired), and every order
// agreeing with its rows; recovery itself may be cut off at any point too.
// The scenarios: tables this engine stamped; tables whose header bytes 16-27
// are zero (as other dBASE programs leave them) under two processes with
// units open at once; and tables of thousands of rows, whose index pages
// split and whose index files grow.
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "engine/diskevents.h"
#include "engine/unitofwork.h"
#include "interop.h"
#include "test_table_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

constexpr int kSector = 512;
constexpr int kPage = 8192;  // an index page: its first page holds the index's header
const QStringList kTables{"X.DBF", "Y.DBF", "Z.DBF"};

struct Scenario {
    const char* name;
    int rows;          // per table
    bool unstamped;    // header bytes 16-27 zero before the units
    int processes;     // 1, or 2 with units open at once
    int units;         // per process
    int recoveryCuts;  // states whose recovery is cut off, at every point
};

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
// (its content then, `held`, unless it was gone) or removed; the folder
// flushed (file "."); a unit's commit called or returned (file
// "begin"/"end", content "<pid> <unit>").
struct Event {
    int kind = 0;  // DiskEvent as int, or kMark
    QString file;
    QByteArray content;
    bool held = false;
};
constexpr int kMark = 9;

QDataStream& operator<<(QDataStream& s, const Event& e) {
    return s << e.kind << e.file << e.content << e.held;
}
QDataStream& operator>>(QDataStream& s, Event& e) { return s >> e.kind >> e.file >> e.content >> e.held; }

// The events of every process writing the folder, in one file, in the order
// they were told: each is appended under a lock, a file's content read under
// it. A write is told only once made, so another process may make and tell
// a flush of the same file in between: that flush covers the write all the
// same. A flush therefore carries the whole file as it is when told, which
// holds at least all the flush covered.
class EventLog {
public:
    explicit EventLog(const QString& path) : path_(path) {}
    void add(int kind, const QString& file, const QByteArray& content = {}) {
        std::lock_guard<std::mutex> l(m_);
        if (fd_ < 0) fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_APPEND | O_CREAT, 0644);
        ::flock(fd_, LOCK_EX);
        Event e{kind, QFileInfo(file).fileName(), content};
        if (kind != kMark && QFileInfo(file).isDir()) e.file = ".";
        if (kind == int(DiskEvent::Write)) e.content = readAll(file);
        if (kind == int(DiskEvent::Sync) && e.file != ".") {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) {
                e.content = f.readAll();
                e.held = true;
            }
        }
        QByteArray b;
        QDataStream s(&b, QIODevice::WriteOnly);
        s << e;
        const bool ok = ::write(fd_, b.constData(), size_t(b.size())) == b.size();
        ::flock(fd_, LOCK_UN);
        if (!ok) _exit(7);
    }
    // `lateMs`: each table write is told that long after it was made, as by
    // a process descheduled in between.
    void listen(int lateMs = 0) {
        setDiskObserver([this, lateMs](const QString& f, DiskEvent what) {
            if (lateMs > 0 && what == DiskEvent::Write && f.endsWith(".DBF"))
                std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
            add(int(what), f);
        });
    }
    static QList<Event> read(const QString& path) {
        QList<Event> events;
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) return events;
        QDataStream s(&in);
        while (!s.atEnd()) {
            Event e;
            s >> e;
            events << e;
        }
        return events;
    }

private:
    QString path_;
    std::mutex m_;
    int fd_ = -1;
};

template <class F>
pid_t spawn(F body) {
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
    return p;
}
int exitCode(pid_t p) {
    int status = 0;
    waitpid(p, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
template <class F>
int inChild(F body) {
    return exitCode(spawn(body));
}

QString code(const char* prefix, int k) {
    return QString("%1%2").arg(prefix).arg(k, 5, 10, QLatin1Char('0'));
}

// The tables: rows coded 000001.., two orders each.
void makeTables(const QString& data, const Scenario& sc) {
    for (const QString& n : kTables) {
        const QString p = data + "/" + n;
        Table::create(p, customerFields());
        {
            auto t = Table::open(p, OpenMode::Exclusive);
            for (int i = 1; i <= sc.rows; ++i) {
                t->append();
                t->setValue("CLI_Codigo", QString("%1").arg(i, 6, 10, QLatin1Char('0')));
                t->setValue("CLI_Nome", QString("nome %1").arg(i % 7));
                t->setValue("CLI_Valor", 100);
            }
            // Built from the rows: full pages, so that the units' keys split them.
            t->createIndex(
                {{"ORD1", "CLI_Codigo", "", false}, {"ORD2", "UPPER(CLI_Nome)+CLI_Codigo", "", false}});
        }
        if (sc.unstamped) {
            QByteArray b = readAll(p);
            b.replace(16, 12, QByteArray(12, '\0'));
            writeAll(p, b);
            Table::open(p, OpenMode::Shared);  // its orders bound to no stamp
        }
    }
    ::sync();
}

// Unit k moves 7 from X's row coded k (whose code it changes) to Y's row
// 10+k (whose name it changes), deletes Z's row 20+k and appends to Z a row
// coded U<k> through a second handle (drawn under the next-code lock when
// `codeLock`). `between` runs once its changes are made, before the commit.
template <class F>
void unit(const QString& data, std::vector<std::unique_ptr<Table>>& t, Table& z2, int k, bool codeLock,
          EventLog& log, F between) {
    UnitOfWork uow(data);
    t[0]->setOrder(1);
    t[0]->seek(QString("%1").arg(k, 6, 10, QLatin1Char('0')));
    uow.lock(*t[0]);
    t[0]->setValue("CLI_Valor", t[0]->num("CLI_Valor") - 7);
    t[0]->setValue("CLI_Codigo", code("X", k));
    t[1]->goTo(10 + k);
    uow.lock(*t[1]);
    t[1]->setValue("CLI_Valor", t[1]->num("CLI_Valor") + 7);
    t[1]->setValue("CLI_Nome", "mudado");
    t[2]->goTo(20 + k);
    uow.lock(*t[2]);
    t[2]->deleteRow();
    {
        Table::CodeLock lock;
        if (codeLock) lock = z2.lockNextCode();
        uow.append(z2);
        z2.setValue("CLI_Codigo", code("U", k));
        z2.commit();
    }
    between();
    const QByteArray who = QByteArray::number(::getpid()) + " " + QByteArray::number(k);
    log.add(kMark, "begin", who);
    uow.commit();
    log.add(kMark, "end", who);
}

// Runs the scenario's units, each process in its own, with every disk event
// logged; with two processes, their units are open at once and commit
// together. `base` receives the tables as the disk holds them before.
int runUnits(const QString& data, const QString& logPath, const QString& base, const Scenario& sc) {
    makeTables(data, sc);
    writeFolder(base, readFolder(data));
    int toSecond[2], toFirst[2];
    if (pipe(toSecond) != 0 || pipe(toFirst) != 0) return 8;
    std::vector<pid_t> pids;
    for (int proc = 0; proc < sc.processes; ++proc)
        pids.push_back(spawn([&, proc] {
            EventLog log(logPath);
            std::vector<std::unique_ptr<Table>> t;
            for (const QString& n : kTables) t.push_back(Table::open(data + "/" + n, OpenMode::Shared));
            auto z2 = Table::open(data + "/Z.DBF", OpenMode::Shared);
            // Set, the second process tells its table writes late, so that
            // the first one most often reads and flushes what it wrote before
            // the log has it (200 ms does): a replay must still build only
            // what a disk can hold.
            log.listen(proc == 1 ? qEnvironmentVariableIntValue("CORVANE_POWERCUT_LATE_WRITES_MS") : 0);
            char c = 0;
            for (int i = 0; i < sc.units; ++i) {
                const int k = proc * sc.units + i + 1;
                // The first process's unit, its changes made, waits until the
                // second one's is open and changed too; then both commit.
                if (proc == 1 && ::read(toSecond[0], &c, 1) != 1) _exit(6);
                unit(data, t, *z2, k, proc == 0, log, [&] {
                    if (sc.processes == 1) return;
                    if (proc == 0 && (::write(toSecond[1], "x", 1) != 1 || ::read(toFirst[0], &c, 1) != 1))
                        _exit(6);
                    if (proc == 1 && ::write(toFirst[1], "x", 1) != 1) _exit(6);
                });
            }
            setDiskObserver({});
            return 0;
        }));
    int rc = 0;
    for (pid_t p : pids) rc = std::max(rc, exitCode(p));
    return rc;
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
                if (e.held)
                    f.flushedContent = e.content;
                else
                    f.flushedContent = f.since.isEmpty() ? f.durable.value_or(QByteArray()) : f.since.last();
                if (f.named) f.durable = f.flushedContent;
                f.since.clear();
            } else {
                f.removed = true;
            }
        }
    }

    // variant 0: nothing unflushed reached the disk; 1: all of it; 2: any
    // part of it, sector by sector, one sector torn; 3: the newest first
    // page over what the disk held; 4: the newest file under the first page
    // the disk held. 3 and 4 catch a file left unflushed every time: its
    // header page and its other pages disagree.
    static constexpr int kVariants = 5;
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
        if (variant != 2) {
            if (f.removed) return std::nullopt;
            QByteArray out = f.since.last();
            if (!f.durable || variant == 1) return out;
            const QByteArray& old = *f.durable;
            const qsizetype from = variant == 3 ? kPage : 0;
            const qsizetype to = std::min(old.size(), out.size());
            const qsizetype end = variant == 3 ? to : std::min<qsizetype>(kPage, to);
            if (end > from) out.replace(from, end - from, old.mid(from, end - from));
            return out;
        }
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

// Every order holds exactly the live rows, and each code of the rows the
// units touch (the first 40 and those appended) is found.
bool ordersAgree(const QString& path, int rows) {
    auto t = Table::open(path, OpenMode::Shared);
    const QMap<int, QByteArray> live = liveRows(path);
    for (int n = 1; n <= t->orderCount(); ++n) {
        t->setOrder(n);
        QSet<int> seen;
        for (t->goTop(); !t->eof(); t->skip()) seen.insert(t->recNo());
        if (seen != QSet<int>(live.keyBegin(), live.keyEnd()) || t->keyCount() != live.size()) return false;
    }
    t->setOrder(1);
    for (auto it = live.begin(); it != live.end(); ++it)
        if ((it.key() <= 40 || it.key() > rows) && !t->seek(QString::fromLatin1(it.value().mid(1, 6))))
            return false;
    return true;
}

// What a cut leaves to be checked: units whose commit returned (there
// whole), and units whose journal was being retired (there whole or not at
// all); every other unit must be absent.
struct Expected {
    QSet<int> whole, either;
    // A unit's journal on the disk with its 'C' while another process's open
    // unit had moved a stamp it names that the disk may not hold yet: recovery
    // cannot tell that state from a table put back from a backup, applies
    // nothing (the unit wrote nothing yet) and sets the journal aside.
    bool setAsideMayShow = false;
};

Expected expectedAt(const QList<Event>& events, int cut) {
    Expected x;
    QMap<QByteArray, int> current;      // process id -> its unit committing
    QMap<QByteArray, bool> retiring;    // process id -> its journal being retired
    QMap<QString, int> journalFlushes;  // journal -> flushes so far
    QMap<QByteArray, QString> journal;  // process id -> its journal
    for (int i = 0; i < cut; ++i) {
        const Event& e = events[i];
        if (e.kind == kMark) {
            const QList<QByteArray> who = e.content.split(' ');
            if (e.file == "begin") {
                current[who[0]] = who[1].toInt();
                retiring[who[0]] = false;
            } else {
                x.whole.insert(who[1].toInt());
                current.remove(who[0]);
                journal.remove(who[0]);
            }
        } else if (e.file.startsWith("UOW-")) {
            const QByteArray pid = e.file.section('-', 1, 1).toLatin1();
            journal[pid] = e.file;
            if (e.kind == int(DiskEvent::Sync))
                ++journalFlushes[e.file];
            else if (journalFlushes.value(e.file) >= 1)
                retiring[pid] = true;
        }
    }
    for (auto it = current.begin(); it != current.end(); ++it) {
        if (retiring.value(it.key())) x.either.insert(it.value());
        if (journal.size() > 1 && !retiring.value(it.key())) x.setAsideMayShow = true;
    }
    return x;
}

// After recovery: no journal left or set aside, each unit whole or absent
// as `x` says, every order sound. Exit codes name what failed.
int check(const QString& data, const Scenario& sc, const Expected& x) {
    if (!journals(data).isEmpty()) return 1;
    if (!x.setAsideMayShow && !QDir(data).entryList({"*.set-aside"}).isEmpty()) return 6;
    QSet<int> present;
    for (const QByteArray& row : liveRows(data + "/Z.DBF"))
        if (row.startsWith(" U")) present.insert(row.mid(2, 5).toInt());
    for (int k = 1; k <= sc.processes * sc.units; ++k)
        if (x.whole.contains(k) ? !present.contains(k) : present.contains(k) && !x.either.contains(k))
            return 2;
    const int n = int(present.size());
    if (total(data + "/X.DBF") != sc.rows * 100 - 7 * n) return 3;
    if (total(data + "/Y.DBF") != sc.rows * 100 + 7 * n) return 3;
    const QMap<int, QByteArray> xr = liveRows(data + "/X.DBF"), yr = liveRows(data + "/Y.DBF");
    for (int k = 1; k <= sc.processes * sc.units; ++k)
        if (xr.value(k).startsWith(" X") != present.contains(k) ||
            yr.value(10 + k).contains("mudado") != present.contains(k))
            return 3;
    if (liveRows(data + "/Z.DBF").size() != sc.rows) return 4;
    for (const QString& n : kTables)
        if (!ordersAgree(data + "/" + n, sc.rows)) return 5;
    return 0;
}

// Puts `disk` in the folder and opens every table, as a program started
// after the cut does (its first open walks each index); with `log`, every
// disk event of that recovery is logged, flushes included.
void recover(const QString& data, const Files& disk, EventLog* log) {
    UnitOfWork::setDurable(log != nullptr);
    writeFolder(data, disk);
    if (log) log->listen();
    for (const QString& n : kTables) Table::open(data + "/" + n, OpenMode::Shared);
    setDiskObserver({});
}

// Whether this disk state, to show `x`, was met before (each state is
// recovered once).
bool seen(QSet<QByteArray>& checked, const Files& files, const Expected& x) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (auto it = files.begin(); it != files.end(); ++it) {
        h.addData(it.key().toUtf8());
        h.addData(QByteArray::number(it.value().size()));
        h.addData(it.value());
    }
    for (const QSet<int>* set : {&x.whole, &x.either}) {
        QList<int> v(set->begin(), set->end());
        std::sort(v.begin(), v.end());
        for (int k : v) h.addData(QByteArray::number(k) + ",");
        h.addData("|");
    }
    h.addData(x.setAsideMayShow ? "1" : "0");
    const QByteArray key = h.result();
    if (checked.contains(key)) return true;
    checked.insert(key);
    return false;
}

const char* const kWhat =
    "1 journal left, 2 units present, 3 amounts or codes, 4 rows of Z, 5 orders, 6 set aside";

void runScenario(const QString& root, const Scenario& sc) {
    const QString data = root + "/dados", log = root + "/log", base = root + "/base";
    for (const QString& d : {data, log, base}) ASSERT_TRUE(QDir().mkpath(d));
    ASSERT_EQ(inChild([&] { return runUnits(data, log + "/events", base, sc); }), 0);
    const Files baseFiles = readFolder(base);
    const QList<Event> events = EventLog::read(log + "/events");
    int cuts = 0, recoveryStates = 0;
    std::mt19937 rng(17);
    // States whose recovery is cut off in turn: cuts inside a commit's
    // second step (its journal flushed, its tables being written).
    QList<int> inSecondStep;
    bool writing = false;
    for (int cut = 1; cut <= events.size(); ++cut) {
        const Event& e = events[cut - 1];
        if (e.file.startsWith("UOW-"))
            writing = e.kind == int(DiskEvent::Sync) || (writing && e.kind != int(DiskEvent::Write));
        else if (writing && e.kind == int(DiskEvent::Write) &&
                 (e.file.endsWith(".DBF") || e.file.endsWith(".CDX")))
            inSecondStep << cut;
    }
    QSet<QByteArray> checked;  // disk states already recovered, with what they must show
    QSet<int> cutRecovery;
    for (int i = 0; i < sc.recoveryCuts && !inSecondStep.isEmpty(); ++i)
        cutRecovery.insert(inSecondStep[qsizetype(i) * inSecondStep.size() / sc.recoveryCuts]);
    for (int cut = 0; cut <= events.size(); ++cut) {
        if (cut > 0 && events[cut - 1].kind == kMark) continue;  // same disk as the cut before
        const Expected x = expectedAt(events, cut);
        ++cuts;
        const Disk disk(baseFiles, events, cut);
        for (int variant = 0; variant < Disk::kVariants; ++variant) {
            SCOPED_TRACE(QString("%1: cut after event %2 of %3, variant %4")
                             .arg(sc.name)
                             .arg(cut)
                             .arg(events.size())
                             .arg(variant)
                             .toStdString());
            const Files files = disk.make(variant, rng);
            if (seen(checked, files, x) && !cutRecovery.contains(cut)) continue;
            const int rc = inChild([&] {
                recover(data, files, nullptr);
                return check(data, sc, x);
            });
            ASSERT_EQ(rc, 0) << kWhat;
            if (variant != 2 || !cutRecovery.contains(cut)) continue;
            // The recovery of this state logged, then cut off at every point.
            QFile::remove(log + "/recovery");
            ASSERT_EQ(inChild([&] {
                          EventLog rlog(log + "/recovery");
                          recover(data, files, &rlog);
                          return 0;
                      }),
                      0);
            const QList<Event> revents = EventLog::read(log + "/recovery");
            for (int rcut = 0; rcut <= revents.size(); ++rcut) {
                const Disk rdisk(files, revents, rcut);
                for (int rvariant = 0; rvariant < Disk::kVariants; ++rvariant) {
                    SCOPED_TRACE(QString("recovery cut after event %1 of %2, variant %3")
                                     .arg(rcut)
                                     .arg(revents.size())
                                     .arg(rvariant)
                                     .toStdString());
                    const Files rfiles = rdisk.make(rvariant, rng);
                    ++recoveryStates;
                    ASSERT_EQ(inChild([&] {
                                  recover(data, rfiles, nullptr);
                                  return check(data, sc, x);
                              }),
                              0)
                        << kWhat;
                }
            }
        }
    }
    EXPECT_GT(cuts, 30 * sc.units * sc.processes);
    // Index files that grew: pages were split and added.
    int grew = 0;
    for (const QString& n : kTables) {
        const QString cdx = QString(n).replace(".DBF", ".CDX");
        for (const Event& e : events)
            if (e.file == cdx && e.kind == int(DiskEvent::Write) &&
                e.content.size() > baseFiles.value(cdx).size()) {
                ++grew;
                break;
            }
    }
    ::testing::Test::RecordProperty(std::string(sc.name) + "_index_files_grown", grew);
    if (sc.rows > 1000) {
        EXPECT_GT(grew, 0);
    }
    if (sc.recoveryCuts > 0) {
        EXPECT_GT(recoveryStates, 0);
    }
    ::testing::Test::RecordProperty(std::string(sc.name) + "_cut_points", cuts);
    ::testing::Test::RecordProperty(std::string(sc.name) + "_recovery_states", recoveryStates);
}

// Record numbers of the live rows past the header's count, as a reader that
// walks the rows up to the end mark (python3-dbfread) meets them.
QList<int> liveRowsPastCount(const QByteArray& f) {
    QList<int> out;
    if (f.size() < 32) return out;
    const auto u = [&](qsizetype i) { return uint32_t(uint8_t(f[i])); };
    const uint32_t count = u(4) | u(5) << 8 | u(6) << 16 | u(7) << 24;
    const qsizetype hl = qsizetype(u(8) | u(9) << 8), rl = qsizetype(u(10) | u(11) << 8);
    for (qsizetype r = 1, at = hl; rl > 0 && at < f.size() && f[at] != '\x1a'; ++r, at += rl)
        if (f[at] == ' ' && uint32_t(r) > count) out << int(r);
    return out;
}

}  // namespace

// A cut in a commit's second step that kept a row the unit appended (its
// sector) and lost the count naming it (the header's) leaves that row past
// the count with its live flag. Recovery, in a fresh process, flags it
// deleted: an independent reader that walks to the end mark lists no
// movement that was never committed.
TEST_F(TempFolder, PowerCutsLeaveNoRowOfAnUndoneUnitLivePastTheCount) {
    if (!QFileInfo(kPython).isExecutable()) GTEST_SKIP() << "no /usr/bin/python3";
    const Scenario sc{"past_the_count", 200, false, 1, 2, 0};  // rows past the first page
    const QString root = file("s"), data = root + "/dados", log = root + "/log", base = root + "/base";
    for (const QString& d : {data, log, base}) ASSERT_TRUE(QDir().mkpath(d));
    ASSERT_EQ(inChild([&] { return runUnits(data, log + "/events", base, sc); }), 0);
    const Files baseFiles = readFolder(base);
    const QList<Event> events = EventLog::read(log + "/events");
    std::mt19937 rng(17);
    QSet<QByteArray> checked;
    int states = 0;
    for (int cut = 0; cut <= events.size(); ++cut) {
        if (cut > 0 && events[cut - 1].kind == kMark) continue;
        const Expected x = expectedAt(events, cut);
        const Disk disk(baseFiles, events, cut);
        for (int variant = 0; variant < Disk::kVariants; ++variant) {
            const Files files = disk.make(variant, rng);
            if (liveRowsPastCount(files.value("Z.DBF")).isEmpty() || seen(checked, files, x)) continue;
            SCOPED_TRACE(QString("cut after event %1 of %2, variant %3")
                             .arg(cut)
                             .arg(events.size())
                             .arg(variant)
                             .toStdString());
            ++states;
            ASSERT_EQ(inChild([&] {
                          recover(data, files, nullptr);
                          if (!journals(data).isEmpty()) return 1;
                          return liveRowsPastCount(readAll(data + "/Z.DBF")).isEmpty() ? 0 : 2;
                      }),
                      0)
                << "1 journal left, 2 a live row past the count";
            QSet<int> listed;
            const QJsonObject o = QJsonDocument::fromJson(runPython({"read", data + "/Z.DBF"})).object();
            for (const QJsonValue& r : o["records"].toArray()) {
                const QString c = r.toObject()["CLI_CODIGO"].toString();
                if (c.startsWith('U')) listed.insert(c.mid(1).toInt());
            }
            for (int k = 1; k <= sc.units; ++k)
                EXPECT_EQ(listed.contains(k),
                          x.whole.contains(k) || (x.either.contains(k) && listed.contains(k)))
                    << "unit " << k;
            EXPECT_EQ(o["records"].toArray().size(), liveRows(data + "/Z.DBF").size());
        }
    }
    EXPECT_GT(states, 0) << "no cut left a row past the count";
    ::testing::Test::RecordProperty("past_the_count_states", states);
}

TEST_F(TempFolder, PowerCutsAnywhereInUnitsLoseNothingReportedAndKeepNothingHalf) {
    runScenario(file("s"), {"stamped", 40, false, 1, 3, 3});
}

TEST_F(TempFolder, PowerCutsInUnitsOfTablesWithoutStamp) {
    runScenario(file("s"), {"unstamped", 40, true, 1, 3, 2});
}

TEST_F(TempFolder, PowerCutsInUnitsOfTwoProcessesOpenAtOnce) {
    runScenario(file("s"), {"two_processes", 40, true, 2, 2, 0});
}

TEST_F(TempFolder, PowerCutsInUnitsWhoseIndexPagesSplitAndGrow) {
    runScenario(file("s"), {"thousands_of_rows", 2000, false, 1, 1, 0});
}
