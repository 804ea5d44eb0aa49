// Units of work: a rollback journal per unit, in the data folder.
//
// Journal file "UOW-<pid>-<random>.JNL": a header (magic, version, pid,
// start time) and records, each [type u8][length u32][payload][FNV-1a u32 of
// type, length and payload]:
//   'T' table:        id u16, stamp id u32, stamp counter u64, path (UTF-8)
//                     relative to the journal's folder; a counter of 0 marks
//                     the identity the unit drew for a table that had none
//   'B' before-image: id u16, record number u32, the row's bytes as they were
//   'A' append:       id u16, record number u32 (the row the unit added)
//   'C' commit:       no payload; the unit is about to write its tables
// The unit's rows wait in memory until its commit, so the records are only
// handed to the OS as they come (a kill loses none) and flushed once, with
// the 'C' record, before the first row reaches a table; the commit retires
// the journal by zeroing its header. A journal cut short ends in a record
// whose change never happened. The file is created (header written, locks
// taken, then named) at the unit's first lock.
// Locks on the journal file: byte 2^40 is held by the owner while it lives (a
// free 2^40 means a dead unit); 2^40+2 by whoever rolls a dead unit's journal
// back; 2^40+1 by the owner while it waits for a busy lock. The owner also
// shows there which locks it holds (byte 2^41 + the lock's key, lockKey; past
// the first 4,096, 2^40+3 says it may hold any) and, while it waits, which
// one it waits for (2^42 + its key): a unit waiting follows the holders of
// what it waits for, and what they wait for, to tell a queue behind units
// under way from units waiting on each other.
#include "engine/unitofwork.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/checks.h"
#include "engine/osfile.h"
#include "engine/unitimpl.h"

namespace engine {

LockRefused::LockRefused(const QString& file, int recno)
    : Error(Kind::InUse, file,
            recno > 0 ? QStringLiteral("registro %1 em uso por outra estação").arg(recno)
                      : QStringLiteral("tabela em uso por outra estação")),
      recno_(recno) {}

UnrecoveredUnit::UnrecoveredUnit(const QString& table, const QString& journal, const QString& reason)
    : Error(Kind::InUse, table,
            QStringLiteral("an interrupted change (%1) must be undone first by a workstation that can "
                           "write its folder: %2")
                .arg(QFileInfo(journal).fileName(), reason)),
      journal_(journal),
      reason_(reason) {}

JournalTaken::JournalTaken(const QString& journal)
    : Error(Kind::Io, journal,
            QStringLiteral("the new journal was removed by another workstation before it got its name; "
                           "nothing was written")) {}

FolderUnreadable::FolderUnreadable(const QString& folder, const QString& reason)
    : Error(Kind::Io, folder,
            QStringLiteral("the folder cannot be listed, so a unit of work that died in it cannot be "
                           "looked for; nothing was read or written: %1")
                .arg(reason)) {}

namespace {

constexpr char kMagic[8] = {'C', 'V', 'N', 'U', 'O', 'W', '\x1a', '\n'};
constexpr uint32_t kVersion = 1;
constexpr int kHeaderLen = 24;
constexpr off_t kOwnerByte = os::kMakerByte;  // what a passing name's maker holds too
constexpr off_t kWaitByte = kOwnerByte + 1;
constexpr off_t kRescueByte = kOwnerByte + 2;
constexpr off_t kHeldBase = off_t(1) << 41;
constexpr off_t kAwaitBase = off_t(1) << 42;
constexpr uint64_t kKeyMask = (uint64_t(1) << 40) - 1;
// A unit shows this many of the locks it holds one by one (each a lock of
// its journal, which the system keeps in a list every lock walks); one that
// holds more (a code change rewriting a long history) shows instead that it
// may hold any (kManyByte).
constexpr size_t kShownHeld = 4096;
constexpr off_t kManyByte = kOwnerByte + 3;

// A lock's key, the same at every workstation: its table's file name (each
// station reaches the folder by a path of its own) and its byte.
uint64_t lockKey(const QString& path, int64_t byte) {
    const QByteArray name = QFileInfo(path).fileName().toUpper().toUtf8();
    uint64_t h = 14695981039346656037ull;
    for (const char c : name) h = (h ^ uint8_t(c)) * 1099511628211ull;
    for (int i = 0; i < 8; ++i) h = (h ^ uint8_t(uint64_t(byte) >> (8 * i))) * 1099511628211ull;
    return h & kKeyMask;
}

std::function<QStringList(const QString&)> g_guarded;

UnitOfWork* g_current = nullptr;
int g_failAt = 0;  // writes to go before the injected failure; 0 = off
bool g_durable = true;
thread_local int g_suspended = 0;  // rolling back another process's journal: not ours to record
QMutex g_setAsideMutex;
QStringList g_setAside;

void put16(QByteArray& b, uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); }
void put32(QByteArray& b, uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }
void put64(QByteArray& b, uint64_t v) { b.append(reinterpret_cast<const char*>(&v), 8); }
template <class T>
T get(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint32_t fnv(const char* p, size_t n, uint32_t h = 2166136261u) {
    for (size_t i = 0; i < n; ++i) h = (h ^ uint8_t(p[i])) * 16777619u;
    return h;
}

void appendRecord(QByteArray& out, char type, const QByteArray& payload) {
    QByteArray head;
    head.append(type);
    put32(head, uint32_t(payload.size()));
    const uint32_t sum = fnv(payload.constData(), size_t(payload.size()), fnv(head.constData(), 5));
    out.append(head).append(payload);
    put32(out, sum);
}

// Byte locks on a journal file (never waiting).
bool takeByte(const os::File& f, off_t byte) { return f.tryLock(byte); }
void releaseByte(const os::File& f, off_t byte) { f.unlock(byte); }
bool lockOwnerByte(const os::File& f) { return takeByte(f, kOwnerByte); }
// Held by another open file (another process, or another handle of this one).
bool heldElsewhere(const os::File& f, off_t byte) { return f.heldElsewhere(byte); }

QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// A unit's place in the strict order of units: the older (earlier start,
// then lower process id, then lower random id) goes on.
struct UnitOrder {
    uint64_t start = 0;
    uint32_t pid = 0;
    uint32_t id = 0;
    bool operator==(const UnitOrder&) const = default;
    bool operator<(const UnitOrder& o) const {
        return std::tie(start, pid, id) < std::tie(o.start, o.pid, o.id);
    }
};

struct Record {
    char type;
    uint16_t table;
    uint32_t recno;
    QByteArray image;
};

struct JournalTable {
    QString path;
    DbfFile::Stamp stamp;
};

// A journal's content as read back; records stop at the first one cut short.
struct Parsed {
    bool valid = false;
    bool committing = false;           // the unit began writing its tables
    std::vector<JournalTable> tables;  // by id
    std::vector<Record> records;
};

// Whether a journal, read from its start (`size` bytes, at least its
// header's when there are that many), may hold a change still to undo: the
// header of this system's journals, whole. Anything else covers no change
// and is taken as done: a journal emptied by its unit's end or by the
// rollback of a dead unit (each empties it before removing it, and a folder
// may refuse the removal), retired by its commit (header zeroed), cut before
// its header was whole, or no journal of this system. The one rule for the
// rollback of dead units and for the journals listed as not undone.
bool mayHoldChange(const char* bytes, qsizetype size) {
    return size >= kHeaderLen && std::memcmp(bytes, kMagic, 8) == 0 && get<uint32_t>(bytes + 8) == kVersion;
}

Parsed parse(const QByteArray& bytes) {
    Parsed p;
    if (!mayHoldChange(bytes.constData(), bytes.size())) return p;
    p.valid = true;
    qsizetype pos = kHeaderLen;
    while (pos + 9 <= bytes.size()) {
        const char* h = bytes.constData() + pos;
        const uint32_t len = get<uint32_t>(h + 1);
        if (len > uint32_t(bytes.size()) || pos + 9 + qsizetype(len) > bytes.size()) break;
        const char* payload = h + 5;
        if (fnv(payload, len, fnv(h, 5)) != get<uint32_t>(payload + len)) break;
        const char type = h[0];
        if (type == 'T' && len >= 14) {
            // Tables are numbered as the unit met them and named as it first
            // changed them, so the numbers may come in any order.
            const uint16_t id = get<uint16_t>(payload);
            if (id < p.tables.size() && !p.tables[id].path.isEmpty()) break;
            if (id >= p.tables.size()) p.tables.resize(size_t(id) + 1);
            JournalTable& t = p.tables[id];
            t.stamp.id = get<uint32_t>(payload + 2);
            t.stamp.counter = get<uint64_t>(payload + 6);
            t.path = QString::fromUtf8(payload + 14, qsizetype(len) - 14);
            if (t.path.isEmpty()) break;
        } else if (type == 'C' && len == 0) {
            p.committing = true;
        } else if ((type == 'B' || type == 'A') && len >= 6) {
            Record r{.type = type,
                     .table = get<uint16_t>(payload),
                     .recno = get<uint32_t>(payload + 2),
                     .image = {}};
            if (r.table >= p.tables.size() || p.tables[r.table].path.isEmpty()) break;
            if (type == 'B') r.image = QByteArray(payload + 6, qsizetype(len) - 6);
            p.records.push_back(std::move(r));
        } else {
            break;
        }
        pos += 9 + qsizetype(len);
    }
    return p;
}

std::function<void(const QString&, int)> g_syncObserver;
int g_syncWaits = 0;

// Threads kept for flushing, so that a commit does not pay for starting
// them each time. Never torn down: at exit they sleep; a forked child makes
// its own (the parent's threads are not in it).
class FlushCrew {
public:
    static FlushCrew& get() {
        static std::mutex m;
        static FlushCrew* crew = nullptr;
        std::lock_guard<std::mutex> l(m);
        if (!crew || crew->pid_ != ::getpid()) crew = new FlushCrew;  // a child's copy is abandoned
        return *crew;
    }
    // Runs job(0) .. job(n-1), the first on the calling thread, and waits
    // for them all; one caller at a time.
    void run(size_t n, const std::function<void(size_t)>& job) {
        if (n == 0) return;
        std::lock_guard<std::mutex> one(oneAtATime_);
        std::unique_lock<std::mutex> l(m_);
        while (workers_ < n - 1) {
            std::thread(&FlushCrew::work, this).detach();
            ++workers_;
        }
        job_ = &job;
        for (size_t i = 1; i < n; ++i) queue_.push_back(i);
        left_ = n - 1;
        ready_.notify_all();
        l.unlock();
        job(0);
        l.lock();
        done_.wait(l, [&] { return left_ == 0; });
    }

private:
    void work() {
        std::unique_lock<std::mutex> l(m_);
        for (;;) {
            ready_.wait(l, [&] { return !queue_.empty(); });
            const size_t i = queue_.back();
            queue_.pop_back();
            const std::function<void(size_t)>& job = *job_;
            l.unlock();
            job(i);
            l.lock();
            if (--left_ == 0) done_.notify_all();
        }
    }
    const pid_t pid_ = ::getpid();
    std::mutex oneAtATime_, m_;
    std::condition_variable ready_, done_;
    const std::function<void(size_t)>* job_ = nullptr;
    std::vector<size_t> queue_;
    size_t workers_ = 0, left_ = 0;
};

// Flushes files to disk together, on kept threads: the commit waits once
// for all of them, as long as the slowest.
void syncTogether(std::vector<std::pair<QString, std::function<void()>>> jobs) {
    if (!g_durable || jobs.empty()) return;
    const int wait = ++g_syncWaits;
    if (g_syncObserver)
        for (const auto& j : jobs) g_syncObserver(j.first, wait);
    std::vector<std::exception_ptr> errors(jobs.size());
    FlushCrew::get().run(jobs.size(), [&](size_t i) {
        try {
            jobs[i].second();
        } catch (...) {
            errors[i] = std::current_exception();
        }
    });
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

// A header zeroed by the commit that retired the journal; a power cut while
// it was written may leave part of the magic.
bool retired(const QByteArray& bytes) {
    bool zero = false;
    for (int i = 0; i < 8; ++i) {
        if (bytes[i] == '\0')
            zero = true;
        else if (bytes[i] != kMagic[i])
            return false;
    }
    return zero;
}

// A step of the open unit (a row, append or next-code lock; a record of its
// journal, the journal's creation included) that fails in any way, refused
// or not, ends the whole unit before the error goes on: it holds no row, and
// a later commit throws instead of writing the unit without that step. The
// one path for every such failure.
template <class Step>
auto orEndUnit(Step&& step) -> decltype(step()) {
    try {
        return step();
    } catch (...) {
        if (g_current) g_current->rollback();
        throw;
    }
}

// Throws Error(Io) when an injected failure is due.
void countWrite(const QString& file) {
    if (g_failAt <= 0) return;
    if (--g_failAt == 0) throw Error(Error::Kind::Io, file, QStringLiteral("falha de gravação (simulada)"));
}

}  // namespace

struct UnitOfWork::Impl {
    struct TableRef {
        QString path;  // absolute
        Table* live = nullptr;
        DbfFile::Stamp stamp;
        bool journaled = false;  // its 'T' record is in the journal
    };

    QString folder;
    bool open = true;
    bool outer = false;
    bool rollingBack = false;
    bool failed = false;  // rolled back from inside
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // The unit's place in the strict order of units: start time, then an id.
    uint64_t startNs = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    uint32_t rnd = QRandomGenerator::system()->generate();
    UnitOrder order() const { return {startNs, uint32_t(::getpid()), rnd}; }
    std::vector<TableRef> tables;
    std::set<std::pair<uint16_t, uint32_t>> imaged, appended;
    std::vector<Record> records;
    os::File journal;
    // A journal has the rights of the tables it names, so every workstation
    // that may write them may also undo a unit that died writing them.
    os::SharedRights jrights;
    QString jpath;
    off_t jend = 0;
    QByteArray pending;
    // Rows and index entries written by the unit, by table path, until commit.
    std::map<QString, detail::PendingTable> writes;
    bool applying = false;                        // commit is writing the tables
    std::vector<std::unique_ptr<Table>> adopted;  // handles closed during the unit, kept for their locks
    std::set<QString> codeLocks;                  // tables whose next-code lock the unit holds
    // Keys of the locks it holds, shown on its journal once it has one.
    std::set<uint64_t> held;
    size_t shown = 0;   // of them shown one by one
    bool many = false;  // kManyByte shown
    // The guards it holds, each on a file of its own (closing it lets go).
    struct Guard {
        QString path;  // absolute
        os::File file;
    };
    std::vector<Guard> guards;

    void holds(const QString& path, int64_t byte) {
        const uint64_t key = lockKey(path, byte);
        if (held.insert(key).second && journal.isOpen()) show(key);
    }
    void show(uint64_t key) {
        if (shown < kShownHeld) {
            takeByte(journal, kHeldBase + off_t(key));
            ++shown;
        } else if (!many) {
            many = takeByte(journal, kManyByte);
        }
    }

    // The guards of the folder's guarded tables, shared, in the order of
    // their names (the same at every station); or the guard of `changes`
    // alone, exclusively, behind its gate. Then a unit that died is undone
    // before anything is read: whoever held the guard through its change may
    // have died writing it.
    void takeGuards(const QString& changes);
    void takeGuard(Guard& g, int64_t byte, os::Lock kind);

    uint16_t refOf(Table& t) {
        for (size_t i = 0; i < tables.size(); ++i)
            if (tables[i].live == &t) return uint16_t(i);
        const QString p = absolute(t.path());
        for (size_t i = 0; i < tables.size(); ++i)
            if (!tables[i].live && tables[i].path == p) {
                tables[i].live = &t;
                return uint16_t(i);
            }
        if (tables.size() >= 0xFFFF)
            throw Error(Error::Kind::Usage, p, QStringLiteral("too many tables in one unit of work"));
        tables.push_back({p, &t, {}, false});
        return uint16_t(tables.size() - 1);
    }

    // The table's name as the journal gives it: relative to the journal's
    // folder, which each workstation may reach by a path of its own.
    QString nameInFolder(const QString& tablePath) const {
        const QString dir = QDir::cleanPath(absolute(folder.isEmpty() ? QStringLiteral(".") : folder));
        const QFileInfo fi(tablePath);
        const QString tableDir = QDir::cleanPath(fi.absolutePath());
        if (tableDir == dir) return fi.fileName();
        const QString canonDir = QFileInfo(dir).canonicalFilePath();
        if (!canonDir.isEmpty() && QFileInfo(tableDir).canonicalFilePath() == canonDir) return fi.fileName();
        return QDir(dir).relativeFilePath(tablePath);
    }

    // Made at the unit's first lock, before it holds any row: a process that
    // waits for one of its rows finds it, and with it the unit's age.
    // `tablePath`: the table being locked, whose rights the journal takes.
    void createJournal(const QString& tablePath) {
        if (journal.isOpen()) return;
        const QString dirName = folder.isEmpty() ? QStringLiteral(".") : folder;
        const QString base =
            QStringLiteral("%1/UOW-%2-%3").arg(dirName).arg(::getpid()).arg(rnd, 8, 16, QLatin1Char('0'));
        const QString tmp = base + QStringLiteral(".TMP");
        jpath = base + QStringLiteral(".JNL");
        QByteArray head(kMagic, 8);
        put32(head, kVersion);
        put32(head, uint32_t(::getpid()));
        put64(head, startNs);
        // Locked and whole before it gets the name others look for, so nobody
        // ever takes a live journal for a dead one.
        os::File f = os::File::open(tmp, os::Open::CreateHidden);
        try {
            // Held elsewhere: another workstation is taking it away.
            if (!lockOwnerByte(f)) throw JournalTaken(tmp);
            // Its rights before its name: nobody meets it narrower.
            jrights.start(f);
            jrights.takeFrom(f, tablePath);
            for (const TableRef& r : tables) jrights.takeFrom(f, r.path);
            f.writeAt(head.constData(), size_t(head.size()), 0);
            try {
                f.rename(jpath);  // told to the disk observer from now on, as written under its name
            } catch (const Error&) {
                if (f.status().st_nlink == 0) throw JournalTaken(tmp);
                throw;
            }
        } catch (...) {
            f.close();
            os::removeQuietly(tmp);
            throw;
        }
        journal = std::move(f);
        jend = head.size();
        for (const uint64_t key : held) show(key);
    }

    void writeJournal() {
        if (pending.isEmpty()) return;
        ENGINE_ASSERT(open && !applying && !rollingBack,
                      "the journal grows only before the commit writes the tables");
        if (!journal.isOpen()) createJournal(tables.empty() ? QString() : tables.front().path);
        journal.writeAt(pending.constData(), size_t(pending.size()), jend);
        jend += pending.size();
        pending.clear();
    }

    // Names a table in the journal with the stamp it had before the unit
    // moved it. A table without one (as other dBASE programs leave it) is
    // stamped now, and the journal names the identity drawn, counter 0: a
    // recovery that finds that identity, or still none, finds the table the
    // unit changed (the first wait flushes it, never known on the disk).
    void announce(uint16_t id) {
        TableRef& r = tables[id];
        if (r.journaled) return;
        const auto met = std::find_if(tables.begin(), tables.end(),
                                      [&](const TableRef& o) { return o.journaled && o.path == r.path; });
        if (met != tables.end())
            r.stamp = met->stamp;  // through another handle: the stamp the unit met the table with
        else
            r.stamp = detail::tableDbf(*r.live).readStamp();
        if (r.stamp.id == 0) r.stamp = {detail::tableDrawStamp(*r.live).id, 0};
        QByteArray p;
        put16(p, id);
        put32(p, r.stamp.id);
        put64(p, r.stamp.counter);
        p.append(nameInFolder(r.path).toUtf8());
        appendRecord(pending, 'T', p);
        r.journaled = true;
        jrights.takeFrom(journal, r.path);
    }

    void beforeChange(Table& t, uint32_t recno) {
        const uint16_t id = refOf(t);
        const auto key = std::make_pair(id, recno);
        if (!appended.count(key) && !imaged.count(key)) {
            DbfFile& f = detail::tableDbf(t);
            QByteArray image(qsizetype(f.rowLength()), ' ');
            f.readRow(recno, image.data());
            announce(id);
            QByteArray p;
            put16(p, id);
            put32(p, recno);
            p.append(image);
            appendRecord(pending, 'B', p);
            writeJournal();
            imaged.insert(key);
            records.push_back({'B', id, recno, image});
        }
        countWrite(t.path());
    }

    void appendedRow(Table& t, uint32_t recno) {
        const uint16_t id = refOf(t);
        announce(id);
        QByteArray p;
        put16(p, id);
        put32(p, recno);
        appendRecord(pending, 'A', p);
        // Remembered first: the row exists (flagged deleted until the commit
        // writes it) even when the journal write fails.
        appended.insert({id, recno});
        records.push_back({'A', id, recno, {}});
        writeJournal();
    }

    // The unit's end: the journal emptied (nothing left to roll back), then
    // every row and code lock of the unit freed (through any handle), and
    // only then the journal removed and its locks dropped. Until its rows
    // are free a unit that lost a wait still shows, named and waiting, to
    // any unit that looks: the older one it let go never takes it for gone
    // and gives up too. A process that opened the file finds nothing to
    // roll back.
    void endJournal(std::vector<std::unique_ptr<Table>>& reopened) {
        journal.truncateQuietly(0);
        for (TableRef& r : tables) {
            if (!r.live) continue;
            detail::tableReleaseLocks(*r.live);
            for (const auto& a : adopted)
                if (r.live == a.get()) r.live = nullptr;  // closed by its owner: goes now
        }
        reopened.clear();
        adopted.clear();
        guards.clear();
        if (!journal.isOpen()) return;
        os::removeQuietly(jpath);
        journal.close();
    }

    // A handle for each table the unit wrote; closed ones are opened again.
    Table& handle(uint16_t id, std::vector<std::unique_ptr<Table>>& reopened) {
        TableRef& r = tables[id];
        if (r.live) return *r.live;
        if (reopened.size() < tables.size()) reopened.resize(tables.size());
        if (!reopened[id]) reopened[id] = Table::open(r.path, OpenMode::Shared);
        return *reopened[id];
    }

    // Three waits for the disk whatever the unit's size, as a database's
    // rollback journal: (1) the journal, its before-images ended by a 'C'
    // record, with its folder (the journal's name); (2) the rows written,
    // every table and index file flushed together; (3) the journal's header
    // zeroed and flushed, which retires it. A power cut before (3) leaves a
    // journal that puts every row back; after it, the unit is whole.
    void finishCommit() {
        ENGINE_ASSERT(open && !applying && !rollingBack, "a unit commits once, while open");
        for (TableRef& r : tables)
            if (r.live) detail::tableFlush(*r.live);
        // Each table once, whatever the number of its handles in the unit.
        std::vector<uint16_t> written;
        std::set<QString> seen;
        for (uint16_t id = 0; id < tables.size(); ++id) {
            auto w = writes.find(tables[id].path);
            if (w != writes.end() && !w->second.rows.empty() && seen.insert(tables[id].path).second)
                written.push_back(id);
        }
        std::vector<std::unique_ptr<Table>> reopened;
        if (!written.empty()) {
            ENGINE_ASSERT(journal.isOpen() || !pending.isEmpty(),
                          "a unit that changed rows has journaled them");
            // A unit that died meanwhile is undone before this one writes over
            // it; one that cannot be undone here refuses the commit.
            std::vector<QString> paths;
            for (uint16_t id : written) paths.push_back(tables[id].path);
            detail::recoverBeforeCommit(paths);
            appendRecord(pending, 'C', {});
            writeJournal();
            const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
            // A table goes with it when it grew (the rows it grew by must be on
            // the disk before a header counts them) or when the disk is not
            // known to hold the stamp the journal names: after a power cut the
            // journal must find that stamp or a later one, or it would be
            // taken for the journal of a table put back from a backup.
            std::set<QString> grew;
            for (const auto& [id, recno] : appended) grew.insert(tables[id].path);
            std::vector<std::pair<QString, std::function<void()>>> flushes{
                {jpath, [&] { journal.syncData(); }}, {dir, [&] { os::syncFolder(dir); }}};
            for (uint16_t id : written) {
                Table& t = handle(id, reopened);
                if (grew.count(tables[id].path) || !tables[id].journaled ||
                    !detail::tableDbf(t).stampOnDisk(tables[id].stamp))
                    flushes.push_back({tables[id].path, [&t] { detail::tableSyncRows(t); }});
            }
            syncTogether(std::move(flushes));
            applying = true;
            flushes.clear();
            for (uint16_t id : written) {
                Table& t = handle(id, reopened);
                detail::tableApplyPending(t, writes[tables[id].path]);
                flushes.push_back({tables[id].path, [&t] { detail::tableSyncRows(t); }});
                if (t.hasIndex()) flushes.push_back({t.indexPath(), [&t] { detail::tableSyncIndex(t); }});
            }
            syncTogether(std::move(flushes));
            static const char zero[kHeaderLen] = {};
            journal.writeAt(zero, sizeof zero, 0);
            syncTogether({{jpath, [&] { journal.syncData(); }}});
        }
        writes.clear();
        endJournal(reopened);
        clear();
    }

    void doRollback() {
        rollingBack = true;
        struct Reset {
            bool& f;
            ~Reset() { f = false; }
        } reset{rollingBack};
        // Nothing of the unit reached the tables but its appended rows,
        // flagged deleted, unless the commit was writing them.
        writes.clear();
        for (TableRef& r : tables)
            if (r.live) detail::tableDiscard(*r.live);
        std::vector<std::unique_ptr<Table>> reopened;
        if (applying) {
            for (auto it = records.rbegin(); it != records.rend(); ++it) {
                Table& t = handle(it->table, reopened);
                if (it->type == 'B')
                    detail::tableRestoreRow(t, it->recno, it->image, 10000);
                else
                    detail::tableUndoAppend(t, it->recno, 10000);
            }
            if (g_durable)
                for (uint16_t id = 0; id < tables.size(); ++id)
                    if (tables[id].journaled) detail::tableDbf(handle(id, reopened)).sync();
        }
        endJournal(reopened);
        for (TableRef& r : tables)
            if (r.live) detail::tableDiscard(*r.live);
        clear();
    }

    void clear() {
        detail::tablesViewMoved();
        DbfFile::forgetUnitRows();
        writes.clear();
        applying = false;
        adopted.clear();
        codeLocks.clear();
        held.clear();
        shown = 0;
        many = false;
        guards.clear();
        tables.clear();
        imaged.clear();
        appended.clear();
        records.clear();
        pending.clear();
    }
};

UnitOfWork::Impl* unitImplOf(UnitOfWork* u) { return u->d.get(); }

namespace detail {

UnitOfWork::Impl* recordingUnit() {
    if (!g_current || g_suspended) return nullptr;
    UnitOfWork::Impl* u = unitImplOf(g_current);
    return u->open && !u->rollingBack ? u : nullptr;
}

// What the unit records of a change (its journal made, a before-image, an
// appended row's number, a table named) fails as a step of the unit.
void unitStep(const std::function<void()>& step) { orEndUnit(step); }
void unitKeep(UnitOfWork::Impl* u, Table& t) {
    orEndUnit([&] { u->createJournal(u->tables[u->refOf(t)].path); });
}
void unitBeforeChange(UnitOfWork::Impl* u, Table& t, uint32_t recno) {
    orEndUnit([&] { u->beforeChange(t, recno); });
}
void unitBeforeAppend(UnitOfWork::Impl* u, Table& t) {
    orEndUnit([&] {
        u->announce(u->refOf(t));  // with the stamp from before the append moves it
        countWrite(t.path());
    });
}
void unitAppended(UnitOfWork::Impl* u, Table& t, uint32_t recno) {
    orEndUnit([&] { u->appendedRow(t, recno); });
}
void unitCountWrite(const QString& file) { countWrite(file); }
bool unitTableClosing(UnitOfWork::Impl* u, Table& t) {
    for (auto& r : u->tables)
        if (r.live == &t) r.live = nullptr;
    auto it = u->writes.find(absolute(t.path()));
    return it != u->writes.end() && !it->second.rows.empty();
}
void unitAdopt(UnitOfWork::Impl* u, std::unique_ptr<Table> t) {
    const QString p = absolute(t->path());
    for (auto& r : u->tables)
        if (r.path == p && !r.live) r.live = t.get();
    u->adopted.push_back(std::move(t));
}
void unitHolds(UnitOfWork::Impl* u, const QString& path, int64_t byte) {
    orEndUnit([&] { u->holds(path, byte); });
}
bool unitHoldsCode(UnitOfWork::Impl* u, const QString& absPath, bool taken) {
    if (taken) u->codeLocks.insert(absPath);
    return u->codeLocks.count(absPath) > 0;
}
PendingTable* unitPending(UnitOfWork::Impl* u, const QString& absPath, bool create) {
    auto it = u->writes.find(absPath);
    if (it != u->writes.end()) return &it->second;
    return create ? &u->writes[absPath] : nullptr;
}

namespace {

// Throws when the journal cannot be renamed: it stays, never applied, and is
// met again at the next look.
void setAside(const QString& path, const QString& why) {
    const QString to = path + QStringLiteral(".set-aside");
    os::rename(path, to);
    qWarning().noquote() << "journal set aside, not applied:" << to << "-" << why;
    QMutexLocker l(&g_setAsideMutex);
    g_setAside << to;
}

// The table a journal names, as a path inside the journal's folder; empty
// when the name leads elsewhere, by "..", as an absolute path or through a
// symbolic link: another station's program folder, or a crafted journal, is
// not this folder's to touch. The name is cleaned before it is judged, and
// the path with its links resolved is judged too.
QString insideFolder(const QString& folder, const QString& name) {
    QString rel = QDir::cleanPath(name);
    if (QDir::isAbsolutePath(rel)) rel = QDir::cleanPath(QDir(folder).relativeFilePath(rel));
    if (rel.isEmpty() || rel == QLatin1String(".") || rel == QLatin1String("..") ||
        rel.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(rel))
        return {};
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + rel);
    const QString canonFolder = QFileInfo(folder).canonicalFilePath();
    const QFileInfo fi(path);
    // A table not there yet is judged by the folder it would be in.
    QString canon = fi.canonicalFilePath();
    if (canon.isEmpty()) {
        const QString parent = QFileInfo(fi.absolutePath()).canonicalFilePath();
        if (!parent.isEmpty()) canon = parent + QLatin1Char('/') + fi.fileName();
    }
    if (canonFolder.isEmpty() || canon.isEmpty()) return path;  // nothing there to write to
    if (!canon.startsWith(canonFolder + QLatin1Char('/'))) return {};
    return path;
}

std::vector<QString> tablesInFolder(const QString& journal, const Parsed& p) {
    const QString folder = QFileInfo(journal).absolutePath();
    std::vector<QString> paths(p.tables.size());
    for (size_t i = 0; i < p.tables.size(); ++i) {
        const QString& name = p.tables[i].path;
        if (name.isEmpty()) continue;  // met, never changed
        paths[i] = insideFolder(folder, name);
        if (paths[i].isEmpty())
            qWarning().noquote() << "journal" << journal
                                 << "names a table outside its folder, left alone:" << name;
    }
    return paths;
}

// Rolls back one journal if its owner is gone. Throws when it cannot and it
// names `tablePath`. Another process rolling it back meanwhile is waited for:
// the rows it puts back may be the very rows this process just locked.
// A dead unit's journal this process cannot open for writing (another
// user's file, a folder mounted read-only, no rights on the share): it may
// be looked at, never undone from here. The table it names is refused, so
// that nothing of the unit's half is read, nor written over and then lost
// when a workstation that can write the folder undoes the unit. A journal
// that cannot even be read is taken to name every table of its folder.
void refuseIfNamed(const QString& path, const QString& tablePath, int why) {
    if (why == ENOENT) return;  // undone and removed meanwhile
    const QString reason = os::errorFor(why, path, {}).detail();
    os::File fd = os::File::openQuietly(path, os::Open::Read);
    if (fd.isOpen()) {
        if (heldElsewhere(fd, kOwnerByte)) return;  // its owner is alive
        const struct stat st = fd.status();
        if (st.st_nlink == 0) return;
        QByteArray bytes(qsizetype(st.st_size), '\0');
        if (fd.readAt(bytes.data(), size_t(st.st_size), 0) != size_t(st.st_size)) return;
        const Parsed p = parse(bytes);
        if (!p.valid) return;  // retired, cut before its header was whole, or not ours: no change under it
        const std::vector<QString> paths = tablesInFolder(path, p);
        if (std::find(paths.begin(), paths.end(), tablePath) == paths.end()) return;
    } else if (errno == ENOENT || QFileInfo(path).absolutePath() != QFileInfo(tablePath).absolutePath()) {
        return;
    }
    UnrecoveredUnit refused(tablePath, path, reason);
    refused.withSystemError(why);
    throw refused;
}

void recoverOne(const QString& path, const QString& tablePath) {
    os::File fd = os::File::openQuietly(path, os::Open::ReadWrite);
    if (!fd.isOpen()) return refuseIfNamed(path, tablePath, errno);
    if (heldElsewhere(fd, kOwnerByte)) return;  // its owner is alive
    struct stat st {};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!takeByte(fd, kRescueByte)) {
        if (fd.status().st_nlink == 0) return;      // rolled back meanwhile
        if (heldElsewhere(fd, kOwnerByte)) return;  // a live owner after all
        if (std::chrono::steady_clock::now() >= until) {
            if (QFileInfo(path).absolutePath() != QFileInfo(tablePath).absolutePath()) return;
            throw Error(Error::Kind::InUse, tablePath,
                        QStringLiteral("an interrupted change (%1) cannot be undone yet")
                            .arg(QFileInfo(path).fileName()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    st = fd.status();
    if (st.st_nlink == 0) return;  // rolled back by someone else meanwhile
    QByteArray bytes(qsizetype(st.st_size), '\0');
    if (fd.readAt(bytes.data(), size_t(st.st_size), 0) != size_t(st.st_size)) return;
    const Parsed p = parse(bytes);
    if (!p.valid) {
        // Cut before its header was whole (no change was made under it), or
        // retired by a commit (header zeroed, or torn while being zeroed).
        if (st.st_size < kHeaderLen || retired(bytes)) {
            os::removeQuietly(path);
        } else {
            try {
                setAside(path, QStringLiteral("not a journal of this system"));
            } catch (const Error& e) {
                qWarning().noquote() << "journal not set aside:" << e.what();  // it covers no table
            }
        }
        return;
    }
    // The tables as found in the journal's own folder, whatever path the
    // unit reached them by; a table outside it (another station's program
    // folder) is not this folder's to touch.
    const QString folder = QFileInfo(path).absolutePath();
    const std::vector<QString> paths = tablesInFolder(path, p);
    std::vector<std::unique_ptr<Table>> tables(p.tables.size());
    bool concerned = false;
    for (const QString& t : paths)
        if (t == tablePath) concerned = true;
    // A journal not applied leaves the orders of the tables its unit may
    // have been writing (cut off with the machine) to be built again.
    const auto setAsideRebuilding = [&](const QString& why) {
        setAside(path, why);
        if (!p.committing) return;
        for (size_t i = 0; i < paths.size(); ++i) {
            if (paths[i].isEmpty() || !QFileInfo::exists(paths[i])) continue;
            try {
                if (!tables[i]) tables[i] = Table::open(paths[i], OpenMode::Shared);
                tables[i]->reindex();
            } catch (const Error& e) {
                qWarning().noquote() << "orders of" << paths[i] << "not rebuilt:" << e.what();
            }
        }
    };
    // A unit that never began writing its tables left nothing in them but
    // rows it appended, flagged deleted from the start: when its tables do
    // not match (a stamp another unit moved that the disk lost tells as
    // much as a backup put back), there is nothing to apply or keep.
    const auto discard = [&] {
        qWarning().noquote() << "journal of a unit that wrote nothing discarded:" << path;
        tables.clear();
        os::removeQuietly(path);
    };
    try {
        for (size_t i = 0; i < p.tables.size(); ++i) {
            const JournalTable& jt = p.tables[i];
            if (paths[i].isEmpty()) continue;
            if (!QFileInfo::exists(paths[i])) {
                if (!p.committing) return discard();
                setAsideRebuilding(QStringLiteral("table %1 is missing").arg(paths[i]));
                return;
            }
            tables[i] = Table::open(paths[i], OpenMode::Shared);
            const DbfFile::Stamp now = tableDbf(*tables[i]).readStamp();
            // Another table under the same name (a backup put back) must
            // not receive rows of the one the journal was written for. A
            // table the unit met unstamped holds the identity the unit drew
            // for it, or none yet.
            const bool drawn = jt.stamp.id != 0 && jt.stamp.counter == 0;
            const bool same = drawn ? now.id == jt.stamp.id || now.id == 0
                                    : now.id == jt.stamp.id && now.counter >= jt.stamp.counter;
            if (!same && !p.committing) return discard();
            if (!same) {
                setAsideRebuilding(QStringLiteral("table %1 was replaced").arg(paths[i]));
                return;
            }
        }
        // No row lock is waited for: the dead unit held every row it
        // journaled to its end, so whoever holds one now took it after the
        // death and reads it only once this rollback is over (this process
        // itself included, through another handle).
        for (auto it = p.records.rbegin(); it != p.records.rend(); ++it) {
            if (!tables[it->table]) continue;
            Table& t = *tables[it->table];
            if (it->type == 'B')
                tableRestoreRow(t, it->recno, it->image, kRecoveryNoWait);
            else
                tableUndoAppend(t, it->recno, kRecoveryNoWait);
        }
        // A unit that died writing its tables may have died with the
        // machine: its index pages may be of two versions, each page sound.
        // The orders of its tables are built again from the rows put back.
        for (auto& t : tables)
            if (t) {
                if (p.committing) t->reindex();
                if (g_durable) {
                    tableDbf(*t).sync();
                    tableSyncIndex(*t);
                }
            }
    } catch (const Error& e) {
        if (concerned) {
            // The system's reason goes along: a full disk is said as one.
            UnrecoveredUnit refused(tablePath, path, QString::fromStdString(e.what()));
            refused.withSystemError(e.systemError());
            throw refused;
        }
        return;
    }
    tables.clear();
    fd.truncateQuietly(0);
    os::removeQuietly(path);
}

// What this process knows of the journals in a folder: those met at its last
// listing, each kept open, so that whether a unit died is read from its
// journal's lock. Every look lists the folder again: no time a file or the
// folder carries can prove that no journal was named since the last listing
// (a file server's clock stepped back stamps a later change with a time
// already seen, and a program can set a folder's modification time).
struct KnownJournal {
    QString path;
    os::File fd;
    UnitOrder order;
};
struct FolderWatch {
    std::vector<KnownJournal> known;
};
QMutex g_watchMutex;
std::map<QString, FolderWatch> g_watch;

// The paths of the folder's names that begin with "UOW-" and end with
// `suffix`. A listing that fails is no listing that found nothing: a dead
// unit's journal may be there, so the look is refused in words (the
// journals stay for a look that can list the folder). A folder that is not
// there holds nothing.
QStringList unitFiles(const QString& folder, const char* suffix) {
    QStringList names;
    if (!os::namesIn(folder, "UOW-", suffix, names)) {
        const int e = errno;
        if (e != ENOENT && e != ENOTDIR) throw FolderUnreadable(folder, os::errorFor(e, folder, {}).detail());
        names.clear();
    }
    return names;
}

UnitOrder orderOf(const QString& name, const os::File& fd) {
    UnitOrder o;
    char head[kHeaderLen];
    if (fd.readAt(head, sizeof head, 0) == sizeof head && std::memcmp(head, kMagic, 8) == 0) {
        o.pid = get<uint32_t>(head + 12);
        o.start = get<uint64_t>(head + 16);
    }
    const QStringList parts = QFileInfo(name).completeBaseName().split(QLatin1Char('-'));
    if (parts.size() == 3) o.id = parts[2].toUInt(nullptr, 16);
    return o;
}

// Lists the folder's journals into `w`: new ones opened, vanished ones
// closed. Throws FolderUnreadable, `w` untouched, when it cannot be listed.
void listFolder(const QString& folder, FolderWatch& w) {
    const QStringList listed = unitFiles(folder, ".JNL");
    QSet<QString> names(listed.begin(), listed.end());
    for (auto it = w.known.begin(); it != w.known.end();) {
        // A unit that gave up removes its journal before its rows are free
        // and shows as waiting until then: it stays known meanwhile.
        if (names.remove(it->path) || (it->fd.isOpen() && heldElsewhere(it->fd, kWaitByte))) {
            ++it;
            continue;
        }
        it = w.known.erase(it);  // closed with it
    }
    for (const QString& j : names) {
        os::File fd = os::File::openQuietly(j, os::Open::ReadWrite);
        // One this process cannot write is watched all the same: once its
        // owner is gone, the tables it names are refused (see refuseIfNamed).
        if (!fd.isOpen() && errno != ENOENT) fd = os::File::openQuietly(j, os::Open::Read);
        if (!fd.isOpen() && errno == ENOENT) continue;
        const UnitOrder o = fd.isOpen() ? orderOf(j, fd) : UnitOrder{};
        w.known.push_back({j, std::move(fd), o});
    }
}

// The journals of the folder whose owner is gone.
QStringList deadJournals(const QString& folder) {
    QMutexLocker l(&g_watchMutex);
    FolderWatch& w = g_watch[folder];
    listFolder(folder, w);
    QStringList dead;
    for (const KnownJournal& k : w.known) {
        if (!k.fd.isOpen()) {
            dead << k.path;  // cannot be read here: whether its owner lives is not known
        } else if (!heldElsewhere(k.fd, kOwnerByte)) {
            if (k.fd.status().st_nlink > 0) dead << k.path;
        }
    }
    return dead;
}

// What a unit waiting for the lock of key `key` makes of the units under way
// in `folder` (`me`: its own place in the order; `mine`: the keys of the
// locks it holds).
enum class Espera { Wait, NoUnitHolds, YoungestOfACycle };
Espera judgeWait(const QString& folder, const UnitOrder& me, uint64_t key, const std::set<uint64_t>& mine) {
    QMutexLocker l(&g_watchMutex);
    FolderWatch& w = g_watch[folder];
    listFolder(folder, w);
    struct Unit {
        const os::File* fd;
        UnitOrder order;
        int64_t await;  // the key it waits for; -1: it does not wait
        bool many;      // holds more locks than it shows: any may be its
    };
    std::vector<Unit> units;
    for (const KnownJournal& k : w.known) {
        if (!k.fd.isOpen() || k.order == me || !heldElsewhere(k.fd, kOwnerByte)) continue;
        // A journal first met emptied (start 0) is a unit that gave up and
        // is freeing its rows: it counts as the youngest.
        Unit u{&k.fd, k.order.start != 0 ? k.order : UnitOrder{.start = ~uint64_t(0), .pid = 0, .id = 0}, -1,
               heldElsewhere(k.fd, kManyByte)};
        if (heldElsewhere(k.fd, kWaitByte)) {
            const int64_t at = k.fd.heldWithin(kAwaitBase, int64_t(kKeyMask) + 1);
            if (at >= kAwaitBase) u.await = at - kAwaitBase;
        }
        units.push_back(u);
    }
    std::map<uint64_t, std::vector<size_t>> known;
    const auto holders = [&](uint64_t k) -> const std::vector<size_t>& {
        auto it = known.find(k);
        if (it != known.end()) return it->second;
        std::vector<size_t> h;
        for (size_t i = 0; i < units.size(); ++i)
            if (units[i].many || units[i].fd->heldElsewhere(kHeldBase + off_t(k))) h.push_back(i);
        return known.emplace(k, std::move(h)).first->second;
    };
    if (holders(key).empty()) return Espera::NoUnitHolds;
    // From each holder that waits itself, on to the holders of what it waits
    // for: back at a lock this unit holds is a cycle, which only its
    // youngest breaks. A holder under way ends the chain: it will let go.
    bool youngest = false;
    std::vector<size_t> path;
    std::vector<char> onPath(units.size(), 0);
    const std::function<void(size_t)> follow = [&](size_t i) {
        if (youngest || onPath[i] || units[i].await < 0) return;
        path.push_back(i);
        onPath[i] = 1;
        if (mine.count(uint64_t(units[i].await))) {
            youngest = std::all_of(path.begin(), path.end(), [&](size_t p) { return units[p].order < me; });
        } else {
            for (const size_t h : holders(uint64_t(units[i].await))) follow(h);
        }
        onPath[i] = 0;
        path.pop_back();
    };
    for (const size_t h : holders(key)) follow(h);
    return youngest ? Espera::YoungestOfACycle : Espera::Wait;
}

// Seconds after which a journal without its name is taken for one whose
// owner was killed between creating and naming it (setUnnamedAge).
std::atomic<int> g_unnamedAge{UnitOfWork::kDefaultUnnamedAge};

// The file system's time now, as it stamps a change (on a share, the
// server's clock): the change time of a file made in `folder` and removed at
// once. False when no file can be made there (a folder this workstation may
// only read, a disk without a free inode); a name of the journals' own, in
// case this process dies first.
bool fileSystemNow(const QString& folder, struct timespec& now) {
    const QString probe = QStringLiteral("%1/UOW-%2-%3.TMP")
                              .arg(folder)
                              .arg(::getpid())
                              .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    os::File f = os::File::openQuietly(probe, os::Open::CreateHidden);
    if (!f.isOpen()) return false;
    struct stat st {};
    const bool stamped = os::statusIfThere(probe, st);
    f.close();
    os::removeQuietly(probe);
    now = st.st_ctim;
    return stamped;
}

struct Suspend {
    bool& busy;
    explicit Suspend(bool& b) : busy(b) {
        busy = true;
        ++g_suspended;
    }
    ~Suspend() {
        busy = false;
        --g_suspended;
    }
};
thread_local bool g_recovering = false;  // the tables of a journal being rolled back

}  // namespace

void recoverAfterLock(const QString& tablePath, const QString& folder) {
    if (g_recovering) return;
    const QStringList dead = deadJournals(folder);
    if (dead.isEmpty()) return;
    Suspend s(g_recovering);
    for (const QString& j : dead) recoverOne(j, tablePath);
}

void recoverBeforeCommit(const std::vector<QString>& tablePaths) {
    if (g_recovering) return;
    // One look per folder: the dead units found there are judged against
    // every table of that folder the commit writes.
    std::map<QString, std::vector<QString>> byFolder;
    for (const QString& t : tablePaths) byFolder[QFileInfo(t).absolutePath()].push_back(t);
    for (const auto& [folder, tables] : byFolder) {
        const QStringList dead = deadJournals(folder);
        if (dead.isEmpty()) continue;
        Suspend s(g_recovering);
        for (const QString& j : dead)
            for (const QString& t : tables) recoverOne(j, t);
    }
}

void recoverHotJournals(const QString& tablePath) {
    if (g_recovering) return;
    Suspend s(g_recovering);
    const QString folder = QFileInfo(tablePath).absolutePath();
    const QStringList unnamed = unitFiles(folder, ".TMP");
    // A journal, or any file or folder the engine makes (os::NewFile),
    // killed before it got its name covers no change; it goes once it is old
    // enough that its owner cannot be between creating and locking it. Its
    // age is told by the file system's clock (on a share, the server's),
    // never by this workstation's, which may run ahead. Where that clock
    // cannot be read (no file can be made in the folder) they stay, and only
    // they: the look for dead units below runs whatever it gives.
    struct timespec now {};
    if (!unnamed.isEmpty() && fileSystemNow(folder, now))
        for (const QString& j : unnamed) {
            struct stat st {};
            // Whole seconds on both sides: a disk keeping times to the second
            // shows an age up to a second longer than it is.
            if (!os::statusIfThere(j, st) || now.tv_sec - st.st_ctim.tv_sec <= g_unnamedAge.load()) continue;
            // A folder is empty until named, and its maker holds the file
            // named after it until then (one this user cannot open is left
            // for a station that can, as below); where there is none, its
            // maker died before making the folder, or was an older release.
            if (S_ISDIR(st.st_mode)) {
                const QString hold = os::folderHold(j);
                const os::File h = os::File::openQuietly(hold, os::Open::ReadWrite);
                if (h.isOpen() ? !lockOwnerByte(h) : errno != ENOENT) continue;
                if (::rmdir(QFile::encodeName(j).constData()) == 0 && h.isOpen()) os::removeQuietly(hold);
                continue;
            }
            // Whether its maker lives is told by its lock alone: a file this
            // user may not open (a maker with a narrow umask, at work before
            // giving it its rights) is left for a station that may.
            const os::File fd = os::File::openQuietly(j, os::Open::ReadWrite);
            if (fd.isOpen() && lockOwnerByte(fd)) os::removeQuietly(j);
        }
    for (const QString& j : deadJournals(folder)) recoverOne(j, tablePath);
}

// Waits inside a unit for a lock that `take` tries, `byte` of the table at
// `path`. The unit shows which lock it waits for, then that it waits. It
// goes on waiting while what holds the lock is a unit under way, or a chain
// of units waiting in turn behind one under way: a queue behind short units
// always gets through. It gives up as the youngest of units waiting on each
// other in a cycle; behind a lock no unit shows, once none has shown it for
// the lock wait; and in any case after ten times the lock wait. What it
// sees must hold at every look for a while (a cycle 50 ms, no holder the
// lock wait): a unit that just took a lock shows it a moment later, one
// that just let go a moment later too.
bool waitInUnit(UnitOfWork::Impl* u, const QString& path, int64_t byte, const std::function<bool()>& take,
                int baseMs) {
    if (take()) return true;
    orEndUnit([&] { u->createJournal(path); });
    const uint64_t key = lockKey(path, byte);
    // Held until the lock is had, or else to the unit's end (see endJournal).
    takeByte(u->journal, kAwaitBase + off_t(key));
    takeByte(u->journal, kWaitByte);
    const UnitOrder me = u->order();
    const QString folder = QFileInfo(path).absolutePath();
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    const int64_t cap = int64_t(baseMs) * 10;
    const int64_t firmeza = std::min<int64_t>(baseMs, 50);
    int pause = 1;
    // Since when (ms into the wait) each answer has held at every look; -1: not now.
    int64_t olhou = -1, semDono = -1, ciclo = -1;
    const auto teve = [&] {
        releaseByte(u->journal, kWaitByte);
        releaseByte(u->journal, kAwaitBase + off_t(key));
        return true;
    };
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        pause = std::min(pause * 2, 10);
        if (take()) return teve();
        const int64_t waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - t0).count();
        bool giveUp = waited >= cap;
        if (!giveUp && waited - olhou >= 10) {
            olhou = waited;
            switch (judgeWait(folder, me, key, u->held)) {
                case Espera::NoUnitHolds:
                    ciclo = -1;
                    if (semDono < 0) semDono = waited;
                    giveUp = waited - semDono >= baseMs;
                    break;
                case Espera::YoungestOfACycle:
                    semDono = -1;
                    if (ciclo < 0) ciclo = waited;
                    giveUp = waited - ciclo >= firmeza;
                    break;
                case Espera::Wait:
                    semDono = ciclo = -1;
                    break;
            }
        }
        if (!giveUp) continue;
        // A unit seen waiting may have let go since the look: one last try,
        // so that of two crossed units one always goes on.
        return take() && teve();
    }
}

bool unitWaitLock(UnitOfWork::Impl* u, DbfFile& f, int64_t byte, int baseMs) {
    if (f.tryLock(byte)) return true;
    // Not another station's lock: this user may not write the file at all.
    if (f.readOnly()) throw NotWritable(f.path());
    return waitInUnit(
        u, absolute(f.path()), byte, [&] { return f.tryLock(byte); }, baseMs);
}

}  // namespace detail

// -------------------------------------------------------------------------

void UnitOfWork::Impl::takeGuard(Guard& g, int64_t byte, os::Lock kind) {
    const auto take = [&] { return g.file.tryLock(byte, kind); };
    if (!take() && !detail::waitInUnit(this, g.path, byte, take, detail::lockWaitNow()))
        throw LockRefused(g.path, 0);
}

void UnitOfWork::Impl::takeGuards(const QString& changes) {
    const bool exclusive = !changes.isEmpty();
    QStringList paths = exclusive ? QStringList{changes} : g_guarded ? g_guarded(folder) : QStringList();
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).fileName().toUpper() < QFileInfo(b).fileName().toUpper();
    });
    for (const QString& p : paths) {
        Guard g{absolute(p), os::File::openQuietly(p, os::Open::ReadWrite)};
        if (!g.file.isOpen() && !exclusive && errno != ENOENT)
            g.file = os::File::openQuietly(p, os::Open::Read);
        if (!g.file.isOpen()) {
            // A guarded table not made yet guards nothing; the one a change
            // is about must be there.
            if (exclusive || errno != ENOENT) throw os::errorFor(errno, p, QStringLiteral("open"));
            continue;
        }
        detail::tellLockObserver(g.path, 0);
        if (exclusive) {
            // Shown from the start: the units that wait at its gate wait for
            // a unit under way.
            createJournal(g.path);
            takeGuard(g, DbfFile::kGuardGateByte, os::Lock::Exclusive);
            holds(g.path, DbfFile::kGuardGateByte);
            takeGuard(g, DbfFile::kGuardByte, os::Lock::Exclusive);
        } else {
            takeGuard(g, DbfFile::kGuardGateByte, os::Lock::Shared);
            takeGuard(g, DbfFile::kGuardByte, os::Lock::Shared);
            g.file.unlock(DbfFile::kGuardGateByte);
        }
        holds(g.path, DbfFile::kGuardByte);
        guards.push_back(std::move(g));
    }
    if (!guards.empty())
        detail::recoverAfterLock(guards.front().path, QFileInfo(guards.front().path).absolutePath());
}

UnitOfWork::UnitOfWork(const QString& folder) : UnitOfWork(folder, QString()) {}

UnitOfWork::UnitOfWork(const QString& folder, const QString& changes) : d(std::make_unique<Impl>()) {
    d->folder = folder;
    while (d->folder.size() > 1 && d->folder.endsWith(QLatin1Char('/'))) d->folder.chop(1);
    if (g_current) {
        // The outer unit holds its guards shared: this one could never have
        // the guard it changes.
        if (!changes.isEmpty())
            throw Error(Error::Kind::Usage, changes,
                        QStringLiteral("a unit that changes a guard joins none"));
        return;
    }
    g_current = this;
    d->outer = true;
    try {
        d->takeGuards(changes);
    } catch (...) {
        rollback();
        g_current = nullptr;
        throw;
    }
}

UnitOfWork::~UnitOfWork() {
    if (d->open) {
        try {
            rollback();
        } catch (const std::exception& e) {
            // The journal stays locked by this process; once it ends, the
            // next process to open these tables puts the rows back.
            qWarning().noquote() << "unit of work: rollback failed:" << e.what();
        }
    }
    if (g_current == this) g_current = nullptr;
}

namespace {
UnitOfWork::Impl& outerOf(UnitOfWork::Impl* self) {
    if (g_current && g_current->isOpen()) {
        UnitOfWork::Impl* u = detail::recordingUnit();
        if (u) return *u;
    }
    return *self;
}

// A row or append lock of the unit, taken by `take`, is a step of the unit
// (see orEndUnit): refused, it fails with LockRefused naming row `recno` (0
// for the append lock); an error (a folder that cannot be listed, a failed
// write) goes on as it is.
void lockOrRollBack(Table& t, int recno, const std::function<bool()>& take) {
    orEndUnit([&] {
        if (!take()) throw LockRefused(t.path(), recno);
    });
}
}  // namespace

void UnitOfWork::lock(Table& t) {
    if (!d->open) throw Error(Error::Kind::Usage, t.path(), QStringLiteral("unit of work already ended"));
    lockOrRollBack(t, t.recNo(), [&] {
        detail::unitKeep(&outerOf(d.get()), t);
        if (t.isLocked()) return true;
        if (t.eof())
            throw Error(Error::Kind::Usage, t.path(), QStringLiteral("lock at the end of the table"));
        return t.lock();
    });
}

void UnitOfWork::append(Table& t) {
    if (!d->open) throw Error(Error::Kind::Usage, t.path(), QStringLiteral("unit of work already ended"));
    lockOrRollBack(t, 0, [&] { return t.append(); });
}

void UnitOfWork::lockInOrder(Table& t, QList<int> recnos) {
    std::sort(recnos.begin(), recnos.end());
    recnos.erase(std::unique(recnos.begin(), recnos.end()), recnos.end());
    for (const int r : recnos) {
        t.goTo(r);
        lock(t);
    }
}

bool UnitOfWork::holdsGuard(const QString& path) const {
    const UnitOfWork::Impl& u = outerOf(d.get());
    const QString p = absolute(path);
    return std::any_of(u.guards.begin(), u.guards.end(), [&](const Impl::Guard& g) { return g.path == p; });
}

void UnitOfWork::setGuardedTables(std::function<QStringList(const QString&)> guarded) {
    g_guarded = std::move(guarded);
}

void UnitOfWork::commit() {
    if (!d->open) {
        if (d->failed)
            throw Error(Error::Kind::Usage, d->folder, QStringLiteral("unit of work was rolled back"));
        return;
    }
    if (!d->outer) {
        d->open = false;
        if (g_current && !g_current->isOpen())
            throw Error(Error::Kind::Usage, d->folder, QStringLiteral("unit of work was rolled back"));
        return;
    }
    ENGINE_ASSERT(g_current == this, "the outer unit stays the current one until it ends");
    try {
        d->finishCommit();
    } catch (...) {
        // Unless a step of the commit (a row written through) ended the unit already.
        if (d->open) {
            try {
                d->doRollback();
            } catch (...) {
            }
        }
        d->open = false;
        d->failed = true;
        throw;
    }
    d->open = false;
}

void UnitOfWork::rollback() {
    if (!d->open) return;
    d->open = false;
    d->failed = true;
    if (!d->outer) {
        if (g_current && g_current != this) g_current->rollback();
        return;
    }
    d->doRollback();
}

bool UnitOfWork::isOpen() const { return d->open; }

UnitOfWork* UnitOfWork::current() { return g_current && g_current->isOpen() ? g_current : nullptr; }

void UnitOfWork::setDurable(bool on) { g_durable = on; }

void UnitOfWork::setUnnamedAge(int seconds) { detail::g_unnamedAge.store(seconds); }

void UnitOfWork::setSyncObserver(std::function<void(const QString&, int)> observer) {
    g_syncObserver = std::move(observer);
}

QStringList UnitOfWork::setAsideJournals() {
    QMutexLocker l(&g_setAsideMutex);
    return g_setAside;
}

QStringList UnitOfWork::journalsIn(const QString& folder, Journals which) {
    const QStringList all = detail::unitFiles(folder, ".JNL");
    if (which == Journals::All) return all;
    const bool unfinished = which == Journals::Unfinished;
    QStringList found;
    for (const QString& j : all) {
        const os::File fd = os::File::openQuietly(j, os::Open::Read);
        if (!fd.isOpen()) {
            if (unfinished && errno != ENOENT) found << j;  // what it holds is not known here
            continue;
        }
        if (heldElsewhere(fd, kOwnerByte)) {
            if (which != Journals::Waiting || heldElsewhere(fd, kWaitByte)) found << j;
            continue;
        }
        if (!unfinished) continue;
        try {
            char head[kHeaderLen];
            const size_t got = fd.readAt(head, sizeof head, 0);
            if (fd.status().st_nlink > 0 && mayHoldChange(head, qsizetype(got))) found << j;
        } catch (const Error&) {
            found << j;  // cannot be read: not known to be done
        }
    }
    return found;
}

void injectWriteFailure(int nthWrite) { g_failAt = std::max(0, nthWrite); }

}  // namespace engine
