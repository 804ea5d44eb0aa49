// Units of work: a rollback journal per unit, in the data folder.
//
// Journal file "UOW-<pid>-<random>.JNL": a header (magic, version, pid,
// start time) and records, each [type u8][length u32][payload][FNV-1a u32 of
// type, length and payload]:
//   'T' table:        id u16, stamp id u32, stamp counter u64, absolute path (UTF-8)
//   'B' before-image: id u16, record number u32, the row's bytes as they were
//   'A' append:       id u16, record number u32 (the row the unit added)
// A record is written (and flushed to disk) before the change it covers, so a
// journal cut short ends in a record whose change never happened. The owner
// holds an OFD write lock on byte 2^40 of the file as long as the unit lives;
// a journal whose lock can be taken belongs to a dead process and is rolled
// back, last record first, by whoever opens a table of its folder.
#include "engine/unitofwork.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <vector>

#include "engine/unitimpl.h"

namespace engine {

LockRefused::LockRefused(const QString& file, int recno)
    : Error(Kind::InUse, file,
            recno > 0 ? QStringLiteral("registro %1 em uso por outra estação").arg(recno)
                      : QStringLiteral("tabela em uso por outra estação")),
      recno_(recno) {}

namespace {

constexpr char kMagic[8] = {'C', 'V', 'N', 'U', 'O', 'W', '\x1a', '\n'};
constexpr uint32_t kVersion = 1;
constexpr int kHeaderLen = 24;
constexpr off_t kOwnerByte = off_t(1) << 40;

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

bool lockOwnerByte(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kOwnerByte;
    fl.l_len = 1;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool fullWrite(int fd, const char* p, size_t n, off_t off) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, off);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= size_t(w);
        off += w;
    }
    return true;
}

[[noreturn]] void ioFailure(const QString& file, const QString& what) {
    throw Error(Error::Kind::Io, file,
                what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
}

QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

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
    std::vector<JournalTable> tables;  // by id
    std::vector<Record> records;
};

Parsed parse(const QByteArray& bytes) {
    Parsed p;
    if (bytes.size() < kHeaderLen || std::memcmp(bytes.constData(), kMagic, 8) != 0 ||
        get<uint32_t>(bytes.constData() + 8) != kVersion)
        return p;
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
            const uint16_t id = get<uint16_t>(payload);
            if (id != p.tables.size()) break;
            JournalTable t;
            t.stamp.id = get<uint32_t>(payload + 2);
            t.stamp.counter = get<uint64_t>(payload + 6);
            t.path = QString::fromUtf8(payload + 14, qsizetype(len) - 14);
            p.tables.push_back(t);
        } else if ((type == 'B' || type == 'A') && len >= 6) {
            Record r{type, get<uint16_t>(payload), get<uint32_t>(payload + 2), {}};
            if (r.table >= p.tables.size()) break;
            if (type == 'B') r.image = QByteArray(payload + 6, qsizetype(len) - 6);
            p.records.push_back(std::move(r));
        } else {
            break;
        }
        pos += 9 + qsizetype(len);
    }
    return p;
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
    std::vector<TableRef> tables;
    std::set<std::pair<uint16_t, uint32_t>> imaged, appended;
    std::vector<Record> records;
    int fd = -1;
    QString jpath;
    off_t jend = 0;
    QByteArray pending;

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

    void createJournal() {
        const QByteArray dir = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
        const QString base = QStringLiteral("%1/UOW-%2-%3")
                                 .arg(folder.isEmpty() ? QStringLiteral(".") : folder)
                                 .arg(::getpid())
                                 .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        const QString tmp = base + QStringLiteral(".TMP");
        jpath = base + QStringLiteral(".JNL");
        // Locked before it gets the name others look for, so nobody ever
        // takes a live journal for a dead one.
        fd = ::open(QFile::encodeName(tmp).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) ioFailure(tmp, QStringLiteral("cannot create the journal"));
        if (!lockOwnerByte(fd) ||
            ::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(jpath).constData()) != 0) {
            const int e = errno;
            ::close(fd);
            fd = -1;
            ::unlink(QFile::encodeName(tmp).constData());
            errno = e;
            ioFailure(jpath, QStringLiteral("cannot create the journal"));
        }
        QByteArray head(kMagic, 8);
        put32(head, kVersion);
        put32(head, uint32_t(::getpid()));
        put64(head, uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
        pending.prepend(head);
        jend = 0;
        if (g_durable) {
            // The journal's name must survive a power cut as well as its bytes.
            const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dfd >= 0) {
                ::fsync(dfd);
                ::close(dfd);
            }
        }
    }

    void writeJournal() {
        if (pending.isEmpty()) return;
        if (fd < 0) createJournal();
        if (!fullWrite(fd, pending.constData(), size_t(pending.size()), jend))
            ioFailure(jpath, QStringLiteral("cannot write the journal"));
        jend += pending.size();
        pending.clear();
        if (g_durable && ::fdatasync(fd) != 0) ioFailure(jpath, QStringLiteral("cannot flush the journal"));
    }

    void announce(uint16_t id) {
        TableRef& r = tables[id];
        if (r.journaled) return;
        r.stamp = detail::tableDbf(*r.live).readStamp();
        QByteArray p;
        put16(p, id);
        put32(p, r.stamp.id);
        put64(p, r.stamp.counter);
        p.append(r.path.toUtf8());
        appendRecord(pending, 'T', p);
        r.journaled = true;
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
        // Remembered first: the row exists (flagged deleted) even when the
        // journal write fails, and the rollback flags it again harmlessly.
        appended.insert({id, recno});
        records.push_back({'A', id, recno, {}});
        writeJournal();
    }

    int lockWait(int base) const {
        // Only a unit that holds something can be waited on; the older one
        // of two waits longer, so a cycle ends with the younger giving up.
        if (tables.empty()) return base;
        const auto age =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        return base + int(std::min<int64_t>(age, int64_t(base) * 3));
    }

    void closeJournal() {
        if (fd < 0) return;
        // Emptied before it is removed: a process that opened it meanwhile
        // finds nothing to roll back once it gets the lock.
        if (::ftruncate(fd, 0) != 0 && !g_durable) {
        }
        ::unlink(QFile::encodeName(jpath).constData());
        ::close(fd);
        fd = -1;
    }

    void finishCommit() {
        // Pending row changes go through the journal like any other write.
        for (TableRef& r : tables)
            if (r.live) detail::tableFlush(*r.live);
        if (g_durable)
            for (TableRef& r : tables)
                if (r.live && r.journaled) detail::tableDbf(*r.live).sync();
        closeJournal();
        for (TableRef& r : tables)
            if (r.live) detail::tableReleaseLocks(*r.live);
        clear();
    }

    void doRollback() {
        rollingBack = true;
        struct Reset {
            bool& f;
            ~Reset() { f = false; }
        } reset{rollingBack};
        for (TableRef& r : tables)
            if (r.live) detail::tableDiscard(*r.live);
        // Tables closed during the unit are opened again to be put back.
        std::vector<std::unique_ptr<Table>> reopened(tables.size());
        auto handle = [&](uint16_t id) -> Table& {
            TableRef& r = tables[id];
            if (r.live) return *r.live;
            if (!reopened[id]) reopened[id] = Table::open(r.path, OpenMode::Shared);
            return *reopened[id];
        };
        const int wait = std::max(10000, 0);
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            Table& t = handle(it->table);
            if (it->type == 'B')
                detail::tableRestoreRow(t, it->recno, it->image, wait);
            else
                detail::tableUndoAppend(t, it->recno, wait);
        }
        if (g_durable)
            for (uint16_t id = 0; id < tables.size(); ++id)
                if (tables[id].journaled) detail::tableDbf(handle(id)).sync();
        closeJournal();
        for (TableRef& r : tables)
            if (r.live) {
                detail::tableReleaseLocks(*r.live);
                detail::tableDiscard(*r.live);
            }
        clear();
    }

    void clear() {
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

void unitKeep(UnitOfWork::Impl* u, Table& t) { u->refOf(t); }
void unitBeforeChange(UnitOfWork::Impl* u, Table& t, uint32_t recno) { u->beforeChange(t, recno); }
void unitBeforeAppend(UnitOfWork::Impl* u, Table& t) {
    u->refOf(t);
    countWrite(t.path());
}
void unitAppended(UnitOfWork::Impl* u, Table& t, uint32_t recno) { u->appendedRow(t, recno); }
int unitLockWait(UnitOfWork::Impl* u, int baseMs) { return u->lockWait(baseMs); }
void unitTableClosing(UnitOfWork::Impl* u, Table& t) {
    for (auto& r : u->tables)
        if (r.live == &t) r.live = nullptr;
}

namespace {

void setAside(const QString& path, const QString& why) {
    const QString to = path + QStringLiteral(".set-aside");
    ::rename(QFile::encodeName(path).constData(), QFile::encodeName(to).constData());
    qWarning().noquote() << "journal set aside, not applied:" << to << "-" << why;
    QMutexLocker l(&g_setAsideMutex);
    g_setAside << to;
}

// Rolls back one journal if its owner is gone. Throws when it cannot and it
// names `tablePath`.
void recoverOne(const QString& path, const QString& tablePath) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (!lockOwnerByte(fd)) return;  // its owner is alive
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_nlink == 0) return;  // rolled back by someone else meanwhile
    QByteArray bytes(qsizetype(st.st_size), '\0');
    if (st.st_size > 0 && ::pread(fd, bytes.data(), size_t(st.st_size), 0) != st.st_size) return;
    const Parsed p = parse(bytes);
    if (!p.valid) {
        // Cut before its header was whole: no change was made under it.
        if (st.st_size < kHeaderLen)
            ::unlink(QFile::encodeName(path).constData());
        else
            setAside(path, QStringLiteral("not a journal of this system"));
        return;
    }
    std::vector<std::unique_ptr<Table>> tables(p.tables.size());
    bool concerned = false;
    for (const JournalTable& jt : p.tables)
        if (jt.path == tablePath) concerned = true;
    try {
        for (size_t i = 0; i < p.tables.size(); ++i) {
            const JournalTable& jt = p.tables[i];
            if (!QFileInfo::exists(jt.path)) {
                setAside(path, QStringLiteral("table %1 is missing").arg(jt.path));
                return;
            }
            tables[i] = Table::open(jt.path, OpenMode::Shared);
            const DbfFile::Stamp now = tableDbf(*tables[i]).readStamp();
            // Another table under the same name (a backup put back) must
            // not receive rows of the one the journal was written for.
            if (now.id != jt.stamp.id || now.counter < jt.stamp.counter) {
                setAside(path, QStringLiteral("table %1 was replaced").arg(jt.path));
                return;
            }
        }
        for (auto it = p.records.rbegin(); it != p.records.rend(); ++it) {
            Table& t = *tables[it->table];
            if (it->type == 'B')
                tableRestoreRow(t, it->recno, it->image, 10000);
            else
                tableUndoAppend(t, it->recno, 10000);
        }
        for (auto& t : tables) tableDbf(*t).sync();
    } catch (const Error& e) {
        if (concerned)
            throw Error(Error::Kind::InUse, tablePath,
                        QStringLiteral("an interrupted change (%1) cannot be undone yet: %2")
                            .arg(QFileInfo(path).fileName(), QString::fromStdString(e.what())));
        return;
    }
    tables.clear();
    if (::ftruncate(fd, 0) != 0) {
    }
    ::unlink(QFile::encodeName(path).constData());
}

}  // namespace

void recoverIfFolderChanged(const QString& tablePath, const QString& folder) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return;
    static QMutex mutex;
    static QHash<QString, std::pair<int64_t, int64_t>> seen;  // folder -> its last modification time
    const std::pair<int64_t, int64_t> now{st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    {
        QMutexLocker l(&mutex);
        auto it = seen.find(folder);
        if (it != seen.end() && it.value() == now) return;
        seen.insert(folder, now);
    }
    recoverHotJournals(tablePath);
}

void recoverHotJournals(const QString& tablePath) {
    thread_local bool busy = false;
    if (busy) return;  // the tables of a journal being rolled back
    busy = true;
    ++g_suspended;
    struct Reset {
        ~Reset() {
            busy = false;
            --g_suspended;
        }
    } reset;
    const QString folder = QFileInfo(tablePath).absolutePath();
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return;
    QStringList found, unnamed;
    while (dirent* e = ::readdir(dir)) {
        const size_t n = std::strlen(e->d_name);
        if (n <= 8 || std::strncmp(e->d_name, "UOW-", 4) != 0) continue;
        if (std::strcmp(e->d_name + n - 4, ".JNL") == 0)
            found << folder + QLatin1Char('/') + QFile::decodeName(e->d_name);
        else if (std::strcmp(e->d_name + n - 4, ".TMP") == 0)
            unnamed << folder + QLatin1Char('/') + QFile::decodeName(e->d_name);
    }
    ::closedir(dir);
    // A journal killed before it got its name covers no change; it goes once
    // it is old enough that its owner cannot be between creating and locking it.
    for (const QString& j : unnamed) {
        const QByteArray name = QFile::encodeName(j);
        struct stat st {};
        if (::stat(name.constData(), &st) != 0 || st.st_mtime > ::time(nullptr) - 10) continue;
        const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        if (lockOwnerByte(fd)) ::unlink(name.constData());
        ::close(fd);
    }
    for (const QString& j : found) recoverOne(j, tablePath);
}

}  // namespace detail

// -------------------------------------------------------------------------

UnitOfWork::UnitOfWork(const QString& folder) : d(std::make_unique<Impl>()) {
    d->folder = folder;
    while (d->folder.size() > 1 && d->folder.endsWith(QLatin1Char('/'))) d->folder.chop(1);
    if (!g_current) {
        g_current = this;
        d->outer = true;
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
}  // namespace

void UnitOfWork::lock(Table& t) {
    if (!d->open) throw Error(Error::Kind::Usage, t.path(), QStringLiteral("unit of work already ended"));
    UnitOfWork::Impl& u = outerOf(d.get());
    detail::unitKeep(&u, t);
    if (t.isLocked()) return;
    if (t.eof()) throw Error(Error::Kind::Usage, t.path(), QStringLiteral("lock at the end of the table"));
    if (!t.lock()) {
        const int recno = t.recNo();
        const QString file = t.path();
        if (g_current) g_current->rollback();
        throw LockRefused(file, recno);
    }
}

void UnitOfWork::append(Table& t) {
    if (!d->open) throw Error(Error::Kind::Usage, t.path(), QStringLiteral("unit of work already ended"));
    bool ok = false;
    try {
        ok = t.append();
    } catch (...) {
        if (g_current) g_current->rollback();
        throw;
    }
    if (!ok) {
        const QString file = t.path();
        if (g_current) g_current->rollback();
        throw LockRefused(file, 0);
    }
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
    try {
        d->finishCommit();
    } catch (...) {
        try {
            d->doRollback();
        } catch (...) {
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

QStringList UnitOfWork::setAsideJournals() {
    QMutexLocker l(&g_setAsideMutex);
    return g_setAside;
}

void injectWriteFailure(int nthWrite) { g_failAt = std::max(0, nthWrite); }

}  // namespace engine
