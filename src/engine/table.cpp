#include "engine/table.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <type_traits>
#include <vector>

#include "engine/checks.h"
#include "engine/cp1252.h"
#include "engine/dbf.h"
#include "engine/expr.h"
#include "engine/index.h"
#include "engine/unitimpl.h"
#include "engine/values.h"

namespace engine {

namespace {

// A busy row or append lock is retried this long, then refused.
std::atomic<int> g_lockWaitMs{Table::kDefaultLockWaitMs};

// Moves with every write of this process, through any handle: a handle that
// skips its look at the index counter within a walk still sees them.
std::atomic<uint64_t> g_writeEpoch{0};

// The first open of an index file in this process walks it whole (files up
// to 8 MiB); later opens read its header and roots only. After a power cut
// pages of two versions may sit side by side, each with a sound checksum,
// and only the walk sees that they do not hang together: every program start
// walks each file once. Damage that comes later is met by checksums in use.
IndexFile::Check indexCheckAtOpen(const QString& cdx) {
    struct stat st {};
    if (!os::statusIfThere(cdx, st)) return IndexFile::Check::Whole;
    static std::mutex m;
    static std::set<std::pair<dev_t, ino_t>> walked;
    const std::lock_guard<std::mutex> l(m);
    return walked.insert({st.st_dev, st.st_ino}).second ? IndexFile::Check::Whole : IndexFile::Check::Header;
}

int lockWaitMs() { return g_lockWaitMs.load(); }

std::function<void(const QString&, int)>& lockObserver() {
    static std::function<void(const QString&, int)> o;
    return o;
}

QString withExtension(const QString& path) {
    const QFileInfo fi(path);
    return fi.suffix().isEmpty() ? path + QStringLiteral(".DBF") : path;
}

QString baseOf(const QString& path) {
    const QFileInfo fi(path);
    const QString dir = fi.path();
    const QString base = fi.completeBaseName();
    return dir == QLatin1String(".") && !path.startsWith(QLatin1String("./")) ? base
                                                                              : dir + QLatin1Char('/') + base;
}

bool wildMatch(const QString& pattern, const QString& text) {
    qsizetype p = 0, t = 0, star = -1, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            star = p++;
            mark = t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
    return p == pattern.size();
}

// Lets the append byte go at the end of a scope that took it (nothing
// when `f` is null: the scope did not need it).
struct AppendLockHeld {
    DbfFile* f;
    explicit AppendLockHeld(DbfFile* f) : f(f) {}
    AppendLockHeld(const AppendLockHeld&) = delete;
    AppendLockHeld& operator=(const AppendLockHeld&) = delete;
    ~AppendLockHeld() {
        if (f) f->unlockByte(DbfFile::kAppendByte);
    }
};

}  // namespace

// A row image seen through the table's schema, for key expressions.
class RowView : public RowSource {
public:
    RowView(const std::vector<DbfField>& f, const char* row) : fields_(f), row_(row) {}
    int fieldCount() const override { return int(fields_.size()); }
    const FieldDef& fieldDef(int pos) const override { return fields_[size_t(pos)].def; }
    int fieldPos(const QString& name) const override {
        const QByteArray u = name.trimmed().toUpper().toLatin1();
        for (size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].upperName == u) return int(i);
        return -1;
    }
    QVariant value(int pos) const override { return decodeField(fields_[size_t(pos)], row_); }

private:
    const std::vector<DbfField>& fields_;
    const char* row_;
};

struct Table::Impl {
    struct Order {
        OrderMeta meta;
        std::unique_ptr<Expr> key;
        std::unique_ptr<Expr> cond;
        bool scoped = false;
        QByteArray low, high;  // scope bounds in ascending terms; empty = open end
        // A key that is one text field alone is its stored bytes: no evaluation.
        int rawOffset = -1;
        int rawWidth = 0;
        // Keys made only of text fields, UPPER of a text field and DTOS of a
        // date field (or one date field alone) are put together from the
        // stored bytes; any other key is evaluated.
        struct Piece {
            enum Kind : char { Bytes, Upper, Date } kind;
            int offset, width;
        };
        std::vector<Piece> plan;
    };

    void prepare(Order& o) const {
        const int p = fieldPos(o.meta.def.key);
        if (p >= 0) {
            const DbfField& f = fields()[size_t(p)];
            if (f.def.type == FieldType::Character && o.meta.type == KeyType::Text &&
                o.meta.keyLength == f.def.width) {
                o.rawOffset = f.offset;
                o.rawWidth = f.def.width;
                return;
            }
        }
        preparePlan(o);
    }

    void preparePlan(Order& o) const {
        const QString text = o.meta.def.key;
        if (text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\'')) ||
            text.contains(QLatin1Char('[')))
            return;
        static const QRegularExpression term(
            QStringLiteral("^\\s*(?:(UPPER|DTOS)\\s*\\(\\s*(\\w+)\\s*\\)|(\\w+))\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        std::vector<Order::Piece> plan;
        int total = 0;
        const QStringList terms = text.split(QLatin1Char('+'));
        for (const QString& t : terms) {
            const QRegularExpressionMatch m = term.match(t);
            if (!m.hasMatch()) return;
            const QString fn = m.captured(1).toUpper();
            const int pos = fieldPos(fn.isEmpty() ? m.captured(3) : m.captured(2));
            if (pos < 0) return;
            const DbfField& f = fields()[size_t(pos)];
            Order::Piece piece{Order::Piece::Bytes, f.offset, f.def.width};
            if (f.def.type == FieldType::Date) {
                // DTOS of a date, or a date field that is the whole key.
                if (fn == QLatin1String("UPPER")) return;
                if (fn.isEmpty() && (terms.size() != 1 || o.meta.type != KeyType::Date)) return;
                piece.kind = Order::Piece::Date;
            } else if (f.def.type == FieldType::Character) {
                if (fn == QLatin1String("DTOS")) return;
                if (fn == QLatin1String("UPPER")) piece.kind = Order::Piece::Upper;
            } else {
                return;
            }
            total += piece.width;
            plan.push_back(piece);
        }
        const KeyType want =
            plan.size() == 1 && plan[0].kind == Order::Piece::Date ? KeyType::Date : KeyType::Text;
        if (o.meta.type != want || o.meta.keyLength != total) return;
        o.plan = std::move(plan);
    }

    // The key of a planned order written to `dst` (keyLength bytes).
    static void planKey(const Order& o, const char* row, char* dst) {
        for (const Order::Piece& p : o.plan) {
            const char* s = row + p.offset;
            switch (p.kind) {
                case Order::Piece::Bytes:
                    std::memcpy(dst, s, size_t(p.width));
                    break;
                case Order::Piece::Upper:
                    for (int i = 0; i < p.width; ++i) dst[i] = char(upperByte(uint8_t(s[i])));
                    break;
                case Order::Piece::Date:
                    // As the date decodes: anything but a real date is the empty date.
                    if (storedDate(s).isValid())
                        std::memcpy(dst, s, 8);
                    else
                        std::memset(dst, ' ', 8);
                    break;
            }
            dst += p.width;
        }
    }
    static uint8_t upperByte(uint8_t b) {
        static const auto table = [] {
            std::array<uint8_t, 256> t{};
            for (int i = 0; i < 256; ++i) {
                const char c = char(i);
                const QByteArray u = toCp1252(upperCase(fromCp1252(&c, 1)));
                t[size_t(i)] = u.size() == 1 ? uint8_t(u[0]) : uint8_t(i);
            }
            return t;
        }();
        return table[b];
    }

    Table* self = nullptr;
    QString absPath, folder;  // for the look for journals of dead units
    std::unique_ptr<DbfFile> dbf;
    QHash<QByteArray, int> byName;
    std::vector<char> blank;
    std::vector<char> buf, orig;  // current row as changed / as last read or written
    uint32_t recno = 0;
    bool eof = true, bof = true, isFound = false;
    bool dirty = false, appendPending = false, wrote = false;
    std::set<uint32_t> locked;
    bool codeKept = false;  // the next-code lock, held to the end of the unit

    std::unique_ptr<IndexFile> idx;
    QString idxPath;
    bool stamped = false;  // exclusive: the stamp moved once for the whole session
    std::chrono::steady_clock::time_point lastLook{};
    uint64_t epochSeen = ~uint64_t(0);
    bool sawDelta = false;      // the last look met the open unit's pending writes
    std::vector<Order> orders;  // 0-based here, 1-based outside
    int cur = 0;
    uint32_t rank = 0;
    QByteArray curKey;
    mutable QByteArray scratchKey;
    mutable uint64_t settledReads = ~uint64_t(0), settledGen = ~uint64_t(0);
    bool between = false;  // current row is not in the order; rank = next entry after it
    bool havePos = false;  // curKey/rank describe the current row
    bool refind = false;   // own write: find the rank again
    uint64_t gen = ~uint64_t(0);
    uint32_t lo = 0, hi = 0;  // scope as a rank range [lo, hi)
    bool boundsValid = false;

    const QString& file() const { return dbf->path(); }
    const std::vector<DbfField>& fields() const { return dbf->fields(); }
    bool shared() const { return dbf->mode() == OpenMode::Shared; }
    Order* order() { return cur > 0 ? &orders[size_t(cur - 1)] : nullptr; }

    int fieldPos(const QString& name) const {
        // Upper-cased into a small buffer: called per field access, so no allocation.
        const QChar* p = name.constData();
        qsizetype b = 0, e = name.size();
        while (b < e && p[b] == QLatin1Char(' ')) ++b;
        while (e > b && p[e - 1] == QLatin1Char(' ')) --e;
        char tmp[16];
        if (e - b > qsizetype(sizeof tmp)) return -1;
        for (qsizetype i = b; i < e; ++i) {
            const char16_t c = p[i].unicode();
            if (c > 127) return -1;
            tmp[i - b] = (c >= 'a' && c <= 'z') ? char(c - 32) : char(c);
        }
        auto it = byName.constFind(QByteArray::fromRawData(tmp, e - b));
        return it == byName.constEnd() ? -1 : it.value();
    }
    const DbfField& field(const QString& name) const {
        const int p = fieldPos(name);
        if (p < 0) throw Error(Error::Kind::NoField, file(), QStringLiteral("no field %1").arg(name));
        return fields()[size_t(p)];
    }

    // Keys ----------------------------------------------------------------
    QByteArray rawKey(const Order& o, const char* row) const {
        if (o.rawOffset >= 0) return QByteArray(row + o.rawOffset, o.rawWidth);
        RowView v(fields(), row);
        return encodeKey(o.key->eval(v), o.meta.type, o.meta.keyLength);
    }
    bool keyOf(const Order& o, const char* row, QByteArray& out) const {
        if (row[0] == '*') return false;
        RowView v(fields(), row);
        if (o.cond && !o.cond->eval(v).toBool()) return false;
        if (o.rawOffset >= 0) {
            out = QByteArray(row + o.rawOffset, o.rawWidth);
        } else if (!o.plan.empty()) {
            out.resize(o.meta.keyLength);
            planKey(o, row, out.data());
        } else {
            out = encodeKey(o.key->eval(v), o.meta.type, o.meta.keyLength);
        }
        return true;
    }
    // The row is already written: index damage met while changing its
    // entries rebuilds every order from the rows, this one included, so the
    // write goes on instead of failing.
    void updateIndex(uint32_t r, const char* oldRow, const char* newRow) {
        try {
            updateEntries(r, oldRow, newRow);
        } catch (const Error& e) {
            if (!indexDamage(e)) throw;
            rebuild();
        }
    }
    void updateEntries(uint32_t r, const char* oldRow, const char* newRow) {
        QByteArray ok, nk;
        for (size_t i = 0; i < orders.size(); ++i) {
            const int n = int(i) + 1;
            const bool ho = oldRow && keyOf(orders[i], oldRow, ok);
            const bool hn = keyOf(orders[i], newRow, nk);
            if (ho && hn && ok == nk) continue;
            if (ho) idx->remove(n, ok, r);
            if (hn) idx->insert(n, nk, r);
        }
    }

    // Writes ---------------------------------------------------------------
    // Row and index change together inside the index's write bracket, so a
    // process killed in between leaves the index marked for rebuilding.
    void writeThrough(const char* oldRow) {
        if (UnitOfWork::Impl* u = detail::recordingUnit()) {
            detail::unitBeforeChange(u, *self, recno);
            keepInUnit(*detail::unitPending(u, absPath, true));
        } else {
            writeToFile(oldRow);
        }
        orig = buf;
        dirty = false;
        appendPending = false;
        wrote = true;
        afterOwnWrite();
    }
    // Inside a unit the row and its index entries wait in memory for the
    // unit's commit (see PendingTable). The entries it changes are taken
    // against the row as this process sees it (the unit's version, else the
    // file's, which the index file holds), never against this handle's copy,
    // which another handle may have overtaken or never read.
    void keepInUnit(detail::PendingTable& p) {
        std::vector<char> fileRow;
        const char* oldRow = nullptr;
        auto prev = p.rows.find(recno);
        if (prev != p.rows.end()) {
            oldRow = prev->second.constData();
        } else {
            fileRow.resize(dbf->rowLength());
            dbf->readRow(recno, fileRow.data());
            oldRow = fileRow.data();
        }
        QByteArray now(buf.data(), qsizetype(buf.size()));
        if (p.added.size() < orders.size()) {
            p.added.resize(orders.size());
            p.removed.resize(orders.size());
            p.ranks.resize(orders.size());
        }
        QByteArray ok, nk;
        for (size_t i = 0; i < orders.size(); ++i) {
            const bool ho = keyOf(orders[i], oldRow, ok);
            const bool hn = keyOf(orders[i], buf.data(), nk);
            if (ho && hn && ok == nk) continue;
            if (ho && !p.added[i].erase({ok, recno})) p.removed[i].insert({ok, recno});
            if (hn && !p.removed[i].erase({nk, recno})) p.added[i].insert({nk, recno});
        }
        p.rows[recno] = std::move(now);
        ++p.version;
        g_writeEpoch.fetch_add(1, std::memory_order_relaxed);
    }
    void writeToFile(const char* oldRow) {
        g_writeEpoch.fetch_add(1, std::memory_order_relaxed);
        if (idx) idx->beginWrite();
        try {
            if (idx && idx->needsRebuild()) rebuild();  // a dead writer's change: the rows decide
            bumpStamp();
            dbf->writeRow(recno, buf.data());
            if (idx) {
                updateIndex(recno, oldRow, buf.data());
                if (appendPending) idx->setTableRows(dbf->rows());
            }
        } catch (...) {
            if (idx) idx->endWrite();
            throw;
        }
        if (idx) idx->endWrite();
    }
    void afterOwnWrite() {
        if (Order* o = order()) {
            QByteArray k;
            if (keyOf(*o, buf.data(), k)) curKey = k;
            havePos = true;
            refind = true;
        }
    }
    void commit() {
        if (eof || (!dirty && !appendPending)) return;
        ENGINE_ASSERT(!shared() || locked.count(recno) > 0, "a shared table's row is written under its lock");
        writeOrUndo();
    }
    // Writes the current row through (inside a unit: into the unit); a
    // stored row's change the disk refused outside a unit is undone.
    void writeOrUndo() {
        if (appendPending || detail::recordingUnit()) {
            writeThrough(appendPending ? nullptr : orig.data());
            return;
        }
        try {
            writeThrough(orig.data());
        } catch (const Error&) {
            undoFailedWrite();
            throw;
        }
    }
    // A change of a stored row that failed (a full disk) is not left to go
    // in later, when a lock's release or a move flushes the row: the caller
    // was told it failed. A row written before its index refused is put
    // back (the index is rebuilt from the rows).
    void undoFailedWrite() {
        try {
            std::vector<char> now(orig.size());
            dbf->readRow(recno, now.data());
            if (now != orig) dbf->writeRow(recno, orig.data());
        } catch (const Error&) {
            // The first error is the one reported.
        }
        buf = orig;
        dirty = false;
    }
    void flush() { commit(); }
    void requireWritable(const char* what) {
        if (eof)
            throw Error(Error::Kind::Usage, file(),
                        QStringLiteral("%1 at the end of the table").arg(QLatin1String(what)));
        if (shared() && !locked.count(recno))
            throw Error(Error::Kind::Usage, file(),
                        QStringLiteral("%1 of row %2 without its lock").arg(QLatin1String(what)).arg(recno));
    }
    // Takes a row or append lock of a shared table, waiting the lock wait
    // (inside a unit, the order of units decides); then, before the row is
    // read, rolls back what a unit that died holding it left.
    bool takeLock(int64_t byte) {
        if (!dbf->tryLock(byte)) {
            UnitOfWork::Impl* u = detail::recordingUnit();
            if (u ? !detail::unitWaitLock(u, *dbf, byte, lockWaitMs()) : !dbf->waitLock(byte, lockWaitMs()))
                return false;
        }
        try {
            detail::recoverAfterLock(absPath, folder);
        } catch (...) {
            dbf->unlockByte(byte);
            throw;
        }
        return true;
    }
    // Inside a unit of work every row lock lasts to the unit's end.
    void releaseLocksOutsideUnit() {
        if (!detail::recordingUnit()) releaseLocks();
    }
    void releaseLocks() {
        if (shared())
            for (uint32_t r : locked) dbf->unlockByte(DbfFile::kRowBase + r);
        locked.clear();
        if (codeKept) dbf->unlockByte(DbfFile::kCodeByte);
        codeKept = false;
    }

    // Positioning ------------------------------------------------------------
    // The open unit's writes to this table, or nullptr.
    const detail::PendingTable* pend() const {
        UnitOfWork::Impl* u = detail::recordingUnit();
        return u ? detail::unitPending(u, absPath, false) : nullptr;
    }
    // A row as this process sees it: the open unit's version, else the file's.
    void readRow(uint32_t r, char* dst, bool cached = false) const {
        if (const detail::PendingTable* p = pend()) {
            auto it = p->rows.find(r);
            if (it != p->rows.end()) {
                std::memcpy(dst, it->second.constData(), size_t(it->second.size()));
                return;
            }
        }
        if (cached)
            dbf->readRowCached(r, dst);
        else
            dbf->readRow(r, dst);
    }
    void load(uint32_t r) {
        readRow(r, buf.data());
        orig = buf;
        recno = r;
        eof = bof = false;
    }
    void setEof() {
        recno = dbf->rows() + 1;
        buf = blank;
        orig = blank;
        eof = true;
        havePos = false;
    }
    // The index as this process sees it: the file's entries, less those the
    // open unit's rows take out and plus those they put in.
    const detail::PendingTable* delta(int n) const {
        const detail::PendingTable* p = pend();
        if (!p || size_t(n) > p->added.size()) return nullptr;
        return p->added[size_t(n - 1)].empty() && p->removed[size_t(n - 1)].empty() ? nullptr : p;
    }
    // An entry's key cut to the length of `k` is below k (or not above it).
    static bool keyBelow(const QByteArray& key, const QByteArray& k, bool orEqual) {
        const qsizetype m = std::min(key.size(), k.size());
        int c = std::memcmp(key.constData(), k.constData(), size_t(m));
        if (c == 0 && key.size() < k.size()) c = -1;
        return orEqual ? c <= 0 : c < 0;
    }
    uint32_t vCount(int n) const {
        const uint32_t c = idx->count(n);
        const detail::PendingTable* p = delta(n);
        if (!p) return c;
        return c - uint32_t(p->removed[size_t(n - 1)].size()) + uint32_t(p->added[size_t(n - 1)].size());
    }
    uint32_t vBound(int n, const QByteArray& k, bool upper) const {
        uint32_t b = upper ? idx->upperBound(n, k) : idx->lowerBound(n, k);
        const detail::PendingTable* p = delta(n);
        if (!p) return b;
        for (const IndexEntry& e : p->removed[size_t(n - 1)])
            if (keyBelow(e.first, k, upper)) --b;
        for (const IndexEntry& e : p->added[size_t(n - 1)])
            if (keyBelow(e.first, k, upper)) ++b;
        return b;
    }
    // Entries of the file below `e` in (key, record) order.
    uint32_t fileRankBelow(int n, const IndexEntry& e) const {
        // Among entries of the same key (many, for a key often blank) the
        // record numbers ascend.
        uint32_t lo = idx->lowerBound(n, e.first), hi = idx->upperBound(n, e.first);
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (idx->at(n, mid).second < e.second)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    const detail::PendingTable::Ranks& ranks(int n, const detail::PendingTable& cp) const {
        auto& p = const_cast<detail::PendingTable&>(cp);
        detail::PendingTable::Ranks& r = p.ranks[size_t(n - 1)];
        if (r.generation == idx->generation() && r.version == p.version) return r;
        const auto& added = p.added[size_t(n - 1)];
        const auto& removed = p.removed[size_t(n - 1)];
        r.removed.clear();
        for (const IndexEntry& e : removed) {
            const int64_t k = idx->rankOf(n, e.first, e.second);
            if (k >= 0) r.removed.push_back(uint32_t(k));
        }
        std::sort(r.removed.begin(), r.removed.end());
        r.added.clear();
        uint32_t j = 0;
        for (const IndexEntry& e : added) {
            const auto gone = uint32_t(std::distance(removed.begin(), removed.lower_bound(e)));
            r.added.push_back(fileRankBelow(n, e) - gone + j++);
        }
        r.generation = idx->generation();
        r.version = p.version;
        return r;
    }
    IndexEntry vAt(int n, uint32_t rank) const {
        const detail::PendingTable* p = delta(n);
        if (!p) return idx->at(n, rank);
        const detail::PendingTable::Ranks& r = ranks(n, *p);
        // The added entries' ranks ascend with the entries.
        const auto at = std::lower_bound(r.added.begin(), r.added.end(), rank);
        const auto before = uint32_t(at - r.added.begin());
        if (at != r.added.end() && *at == rank) return *std::next(p->added[size_t(n - 1)].begin(), before);
        uint32_t b = rank - before;
        for (uint32_t k : r.removed) {
            if (k > b) break;
            ++b;
        }
        return idx->at(n, b);
    }
    int64_t vRankOf(int n, const QByteArray& key, uint32_t rec) const {
        const detail::PendingTable* p = delta(n);
        if (!p) return idx->rankOf(n, key, rec);
        const auto& added = p->added[size_t(n - 1)];
        const auto& removed = p->removed[size_t(n - 1)];
        const IndexEntry e{key, rec};
        if (removed.count(e)) return -1;
        auto a = added.find(e);
        if (a != added.end()) return ranks(n, *p).added[size_t(std::distance(added.begin(), a))];
        const int64_t base = idx->rankOf(n, key, rec);
        if (base < 0) return -1;
        return base - int64_t(std::distance(removed.begin(), removed.lower_bound(e))) +
               int64_t(std::distance(added.begin(), added.lower_bound(e)));
    }
    // The first entry from rank r on, stepping by `dir` within [from, to),
    // whose row carries its key; false when there is none.
    bool loadFrom(int64_t r, int dir, int64_t from, int64_t to) {
        for (; r >= from && r < to; r += dir)
            if (loadEntry(uint32_t(r), vAt(cur, uint32_t(r)))) return true;
        return false;
    }
    bool loadFrom(int64_t r, int dir) { return loadFrom(r, dir, lo, hi); }
    // Another process writes a row before its index entries, both inside
    // the index's write bracket, and a reader holding the index of before
    // may read the row in between (a moved counter is only seen at the next
    // look): the entry would show a row where it no longer belongs (just
    // appended, at the blank key with its values written; a changed key at
    // its old place; a deleted row), met again at its new place later. Such
    // an entry is passed over (false): the row is met where the index
    // carries it. With no writer at work the disagreement is damage, and the
    // step rebuilds.
    bool loadEntry(uint32_t r, IndexEntry e) {
        // An entry naming no row of the table is damage of the index, not of the table.
        if (e.second == 0 || (e.second > dbf->rows() && (!shared() || e.second > dbf->recount())))
            throw Error(Error::Kind::Damaged, idx->path(),
                        QStringLiteral("index entry names row %1 of %2").arg(e.second).arg(dbf->rows()));
        readRow(e.second, buf.data(), true);
        if (!carries(e, buf.data())) {
            if (changedElsewhere()) return false;
            throw Error(Error::Kind::Damaged, idx->path(),
                        QStringLiteral("index entry of row %1 does not carry its key").arg(e.second));
        }
        orig = buf;
        recno = e.second;
        eof = bof = false;
        rank = r;
        curKey = std::move(e.first);
        between = false;
        havePos = true;
        refind = false;
        return true;
    }
    // The row is live, meets the order's condition and gives the entry's key.
    // Only other processes write a shared table behind this one's back.
    bool carries(const IndexEntry& e, const char* row) const {
        if (!shared()) return true;
        const Order& o = orders[size_t(cur - 1)];
        if (row[0] == '*') return false;
        if (!o.cond && o.rawOffset >= 0)
            return e.first.size() == o.rawWidth &&
                   std::memcmp(row + o.rawOffset, e.first.constData(), size_t(o.rawWidth)) == 0;
        if (!o.cond && !o.plan.empty()) {
            scratchKey.resize(o.meta.keyLength);
            planKey(o, row, scratchKey.data());
            return scratchKey == e.first;
        }
        // An evaluated key or condition costs more than a look at the index
        // header, needed only when a row came from the file since the last.
        return settled() || (keyOf(o, row, scratchKey) && scratchKey == e.first);
    }
    // No other process has been changing the index since the version this
    // process reads was taken, so every row read since (and the blocks kept
    // from then) is the one its entries were made from.
    bool settled() const {
        const uint64_t reads = dbf->fileReads();
        if (reads == settledReads && gen == settledGen) return true;
        if (changedElsewhere()) return false;
        settledReads = reads;
        settledGen = gen;
        return true;
    }
    // Another process changed the index, or is changing it, since the version
    // the kept blocks of rows go with (a page read within a step may already
    // have taken a newer one: the step then starts over).
    bool changedElsewhere() const { return idx->generation() != gen || idx->changedElsewhere(); }
    void computeBounds() {
        const Order& o = *order();
        const uint32_t count = vCount(cur);
        lo = o.scoped && !o.low.isEmpty() ? vBound(cur, o.low, false) : 0;
        hi = o.scoped && !o.high.isEmpty() ? vBound(cur, o.high, true) : count;
        if (hi < lo) hi = lo;
        boundsValid = true;
    }
    // Sees other processes' changes: new rows, changed keys, moved ranks.
    // An index found damaged or left half changed by a dead writer is
    // rebuilt here, whenever it is met, not only at open.
    //
    // A step of a walk (`quick`) looks at the counter at most once a
    // millisecond unless this process wrote meanwhile: the walk still reads
    // one whole version per step, and sees others' changes a moment later.
    void syncBegin(bool quick = false) {
        if (!idx) return;
        const auto now = std::chrono::steady_clock::now();
        const uint64_t epoch = g_writeEpoch.load(std::memory_order_relaxed);
        if (quick && epoch == epochSeen && now - lastLook < std::chrono::milliseconds(1)) return;
        lastLook = now;
        if (epoch != epochSeen) {
            // A unit's rows and entries, kept in memory, move no file counter.
            const bool delta = pend() != nullptr;
            if (delta || sawDelta) {
                boundsValid = false;
                if (havePos) refind = true;
            }
            sawDelta = delta;
        }
        epochSeen = epoch;
        idx->beginRead();
        if (idx->needsRebuild()) rebuildIndexNow();
        const uint64_t g = idx->generation();
        if (g != gen) {
            gen = g;
            boundsValid = false;
            if (havePos) refind = true;
            // Rows may have changed too: the blocks of a shared table go.
            if (shared()) dbf->forgetCache();
        }
    }
    void syncPosition() {
        if (!idx || cur == 0) return;
        if (!boundsValid) computeBounds();
        if (refind && havePos && !eof) findRank();
    }
    void sync() {
        syncBegin();
        syncPosition();
    }
    void rebuildIndexNow() {
        idx->beginWrite();
        try {
            rebuild();
        } catch (...) {
            idx->endWrite();
            throw;
        }
        idx->endWrite();
        boundsValid = false;
        refind = havePos;
    }
    bool indexDamage(const Error& e) const {
        return idx && e.kind() == Error::Kind::Damaged && e.file() == idx->path();
    }
    // One step of a walk or seek reads one version of the index: when another
    // process's change came in midway (the generation moved), the step starts
    // over from where it began, on the new version. Damage met on the way
    // rebuilds the index and the step starts over too.
    template <class F>
    auto step(F body, bool quick = false) -> decltype(body()) {
        if (!idx) {
            sync();
            return body();
        }
        const uint32_t sRecno = recno;
        const bool sEof = eof, sBof = bof, sFound = isFound, sBetween = between, sHavePos = havePos;
        const uint32_t sRank = rank;
        const QByteArray sKey = curKey;
        int rebuilt = 0;
        for (int attempt = 0;; ++attempt) {
            bool ok = false;
            try {
                syncBegin(quick && attempt == 0);
                const uint64_t g = idx->generation();
                syncPosition();
                if constexpr (std::is_void_v<decltype(body())>) {
                    body();
                    if (idx->generation() == g) return;
                } else {
                    auto r = body();
                    if (idx->generation() == g) return r;
                }
                ok = true;
            } catch (const Error& e) {
                if (!indexDamage(e) || ++rebuilt > 2) throw;
                rebuildIndexNow();
            }
            (void)ok;
            if (attempt > 10000)
                throw Error(Error::Kind::Io, idx->path(), QStringLiteral("index keeps changing"));
            // Back to where the step began.
            recno = sRecno;
            eof = sEof;
            bof = sBof;
            isFound = sFound;
            between = sBetween;
            rank = sRank;
            curKey = sKey;
            havePos = sHavePos;
            refind = havePos;
            boundsValid = false;
            if (eof) {
                buf = blank;
                orig = blank;
            } else {
                load(recno);
                eof = sEof;
                bof = sBof;
            }
        }
    }
    void findRank() {
        const int64_t r = vRankOf(cur, curKey, recno);
        if (r >= 0) {
            rank = uint32_t(r);
            between = false;
        } else {
            uint32_t p = vBound(cur, curKey, false);
            const uint32_t count = vCount(cur);
            while (p < count) {
                IndexEntry e = vAt(cur, p);
                if (e.first != curKey || e.second > recno) break;
                ++p;
            }
            rank = p;
            between = true;
        }
        refind = false;
    }
    void positionAfterGoTo() {
        Order* o = order();
        if (!o || eof) return;
        curKey = rawKey(*o, buf.data());
        havePos = true;
        refind = true;
    }
    void rebuild();
    bool appendInUnit(UnitOfWork::Impl* u);
    // Every change moves the table's stamp and the index records it, binding
    // the index to this table's history; called inside the index's write
    // bracket. An exclusive session moves it once (its index stays marked
    // "in change" until it is written back).
    void bumpStamp() {
        if (!shared() && stamped) return;
        const DbfFile::Stamp st = dbf->bumpStamp(idx != nullptr);
        stamped = true;
        if (idx) idx->setStamp(st.id, st.counter);
    }
    // The current row's place in the order when it was reached some other way.
    void placeCurrent() {
        positionAfterGoTo();
        findRank();
    }
    bool inScope(int64_t r) const { return r >= int64_t(lo) && r < int64_t(hi); }

    void goTop() { goEdge(true); }
    void goBottom() { goEdge(false); }
    // The first (or last) visible row in the current order and scope.
    void goEdge(bool first) {
        flush();
        isFound = false;
        if (cur == 0) {
            const uint32_t rows = shared() ? dbf->recount() : dbf->rows();
            for (uint32_t i = 0; i < rows; ++i) {
                load(first ? i + 1 : rows - i);
                if (buf[0] != '*') return;
            }
            setEof();
            bof = true;
            return;
        }
        step([&] {
            if (lo >= hi) {
                setEof();
                bof = true;
                return;
            }
            const bool down = order()->meta.def.descending == first;
            if (!loadFrom(down ? int64_t(hi) - 1 : lo, down ? -1 : 1)) {
                setEof();
                bof = true;
            }
        });
    }
    void skipOne(bool forward) {
        if (cur == 0) {
            const uint32_t rows = shared() ? dbf->recount() : dbf->rows();
            if (forward) {
                if (eof) return;
                for (uint32_t r = recno + 1; r <= rows; ++r) {
                    load(r);
                    if (buf[0] != '*') return;
                }
                setEof();
            } else {
                for (uint32_t r = eof ? rows : recno - 1; r >= 1; --r) {
                    load(r);
                    if (buf[0] != '*') return;
                }
                goTop();
                bof = true;
            }
            return;
        }
        bool toTop = false;
        step(
            [&] {
                toTop = false;
                const bool desc = order()->meta.def.descending;
                if (eof) {
                    if (forward) return;
                    if (lo >= hi) {
                        bof = true;
                        return;
                    }
                    if (!loadFrom(desc ? lo : int64_t(hi) - 1, desc ? 1 : -1)) {
                        setEof();
                        bof = true;
                    }
                    return;
                }
                if (!havePos) placeCurrent();
                int64_t next;
                if (forward == !desc)  // walking up the ascending ranks
                    next = between ? int64_t(rank) : int64_t(rank) + 1;
                else
                    next = int64_t(rank) - 1;
                if (loadFrom(next, forward == !desc ? 1 : -1)) return;
                if (forward)
                    setEof();
                else
                    toTop = true;
            },
            true);
        if (toTop) {
            goTop();
            bof = true;
        }
    }
};

// -------------------------------------------------------------------------

Table::Table() = default;
Table::~Table() {
    if (!d || !d->dbf) return;
    try {
        d->flush();
    } catch (...) {
        // closing must not throw; the row stays as last written
    }
    if (UnitOfWork::Impl* u = detail::recordingUnit()) {
        if (detail::unitTableClosing(u, *this) || d->codeKept) {
            // Its rows wait for the unit's commit: the handle, and with it
            // the rows' locks and the next-code lock, stays with the unit
            // until then.
            std::unique_ptr<Table> keep(new Table);
            keep->d = std::move(d);
            keep->d->self = keep.get();
            detail::unitAdopt(u, std::move(keep));
            return;
        }
    }
    if (d->wrote) d->dbf->touchDate();
    d->releaseLocks();
    d->idx.reset();
}

void Table::create(const QString& path, const QList<FieldDef>& fields) {
    const QString p = withExtension(path);
    // Made only where it could be opened: not among tables being replaced.
    detail::askOpenGuard(resolvePath(p));
    const QString existing = resolvePath(p);
    if (QFileInfo::exists(existing))
        throw Error(Error::Kind::Usage, existing, QStringLiteral("the file already exists"));
    DbfFile::create(p, fields);
}

void Table::remove(const QString& path) {
    const QString p = resolvePath(path);
    detail::askOpenGuard(p);
    if (os::removeQuietly(p) || errno == ENOENT) return;
    const int e = errno;
    throw Error(Error::Kind::Io, p, QStringLiteral("remove: ") + QString::fromLocal8Bit(std::strerror(e)))
        .withSystemError(e);
}

QString Table::resolvePath(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    // Walk the components, matching each missing one without regard to case.
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString cur = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString next = cur.isEmpty()
                           ? part
                           : (cur.endsWith(QLatin1Char('/')) ? cur + part : cur + QLatin1Char('/') + part);
        if (!QFileInfo::exists(next) && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QDir dir(cur.isEmpty() ? QStringLiteral(".") : cur);
            const QStringList names =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            bool matched = false;
            for (const QString& n : names) {
                if (n.compare(part, Qt::CaseInsensitive) == 0) {
                    next = cur.isEmpty()
                               ? n
                               : (cur.endsWith(QLatin1Char('/')) ? cur + n : cur + QLatin1Char('/') + n);
                    matched = true;
                    break;
                }
            }
            if (!matched) return path;
        }
        cur = next;
    }
    return cur;
}

std::unique_ptr<Table> Table::open(const QString& path, OpenMode mode) {
    const QString p = resolvePath(withExtension(path));
    // Nothing of the folder is read, not even a journal, while the guard holds it.
    detail::askOpenGuard(p);
    // A unit of work that died midway is undone before anyone reads its rows.
    if (QFileInfo::exists(p)) detail::recoverHotJournals(QFileInfo(p).absoluteFilePath());
    std::unique_ptr<Table> t(new Table);
    t->d = std::make_unique<Impl>();
    Impl& d = *t->d;
    d.self = t.get();
    d.absPath = QFileInfo(p).absoluteFilePath();
    d.folder = QFileInfo(d.absPath).absolutePath();
    d.dbf = std::make_unique<DbfFile>(p, mode);
    const auto& f = d.fields();
    for (size_t i = 0; i < f.size(); ++i)
        if (!d.byName.contains(f[i].upperName))
            d.byName.insert(f[i].upperName, int(i));  // first of duplicates
    d.blank.assign(d.dbf->rowLength(), ' ');
    d.buf = d.blank;
    d.orig = d.blank;

    const QString ip = resolvePath(baseOf(p) + QStringLiteral(".CDX"));
    if (QFileInfo::exists(ip)) {
        d.idxPath = ip;
        // Past the first open in this process no walk of the whole file: a
        // header that disagrees with the table (rows, stamp, a writer's mark)
        // rebuilds below, and a damaged page is rebuilt where it is met, by
        // a read step or by a write.
        d.idx = IndexFile::open(ip, QFileInfo(p).fileName().toUpper(), indexCheckAtOpen(ip));
        d.idx->setExclusive(mode == OpenMode::Exclusive);
        RowView schema(f, d.blank.data());
        for (int n = 1; n <= d.idx->orderCount(); ++n) {
            Impl::Order o;
            o.meta = d.idx->order(n);
            o.key = Expr::compile(o.meta.def.key, schema);
            if (!o.meta.def.condition.trimmed().isEmpty())
                o.cond = Expr::compile(o.meta.def.condition, schema);
            d.prepare(o);
            d.orders.push_back(std::move(o));
        }
        auto stale = [&] {
            if (d.idx->needsRebuild() || d.idx->tableRows() != d.dbf->countedRows()) return true;
            const DbfFile::Stamp st = d.dbf->readStamp();
            return st.id != d.idx->stampId() || st.counter != d.idx->stampCounter();
        };
        if (stale()) {
            d.idx->beginWrite();
            try {
                if (stale()) d.rebuild();
            } catch (...) {
                d.idx->endWrite();
                throw;
            }
            d.idx->endWrite();
        }
    }
    d.setEof();
    d.goTop();
    return t;
}

// Every order from the stored rows; the caller holds the index write bracket.
void Table::Impl::rebuild() {
    Impl& d = *this;
    const uint32_t rows = d.dbf->recount();
    constexpr uint32_t kChunk = 4096;
    // Orders are built in passes over the rows, as many per pass as their
    // entries fit in this budget, so a wide table is not read once per order.
    constexpr size_t kPassBytes = size_t(64) << 20;
    const uint32_t rl = d.dbf->rowLength();
    std::vector<char> chunk(size_t(kChunk) * rl);
    d.idx->clear();  // a fresh file: nothing of a damaged tree survives
    size_t next = 0;
    while (next < d.orders.size()) {
        size_t end = next, budget = 0;
        do {
            budget += size_t(rows) * size_t(d.orders[end].meta.keyLength + 4);
            ++end;
        } while (end < d.orders.size() &&
                 budget + size_t(rows) * size_t(d.orders[end].meta.keyLength + 4) <= kPassBytes);
        // Entries go straight into one buffer per order laid out as the index
        // stores them (key bytes, big-endian record number): no allocation per row.
        std::vector<std::vector<uint8_t>> flats(end - next);
        for (size_t i = next; i < end; ++i)
            flats[i - next].reserve(size_t(rows) * size_t(d.orders[i].meta.keyLength + 4));
        QByteArray k;
        for (uint32_t first = 1; first <= rows; first += kChunk) {
            const uint32_t want = std::min(kChunk, rows - first + 1);
            const uint32_t got = d.dbf->readRows(first, want, chunk.data());
            if (got != want)
                throw Error(Error::Kind::Damaged, d.file(),
                            QStringLiteral("row %1 cut short").arg(first + got));
            for (size_t i = next; i < end; ++i) {
                const Impl::Order& o = d.orders[i];
                std::vector<uint8_t>& flat = flats[i - next];
                const size_t kl = size_t(o.meta.keyLength);
                const size_t E = kl + 4;
                const bool direct = !o.cond && (o.rawOffset >= 0 || !o.plan.empty());
                for (uint32_t j = 0; j < got; ++j) {
                    const char* row = chunk.data() + size_t(j) * rl;
                    const uint32_t r = first + j;
                    const size_t at = flat.size();
                    if (direct) {
                        if (row[0] == '*') continue;
                        flat.resize(at + E);
                        char* dst = reinterpret_cast<char*>(flat.data() + at);
                        if (o.rawOffset >= 0)
                            std::memcpy(dst, row + o.rawOffset, kl);
                        else
                            Impl::planKey(o, row, dst);
                    } else {
                        if (!d.keyOf(o, row, k)) continue;
                        flat.resize(at + E);
                        char* dst = reinterpret_cast<char*>(flat.data() + at);
                        const size_t m = std::min(kl, size_t(k.size()));
                        std::memcpy(dst, k.constData(), m);
                        std::memset(dst + m, ' ', kl - m);
                    }
                    uint8_t* rn = flat.data() + at + kl;
                    rn[0] = uint8_t(r >> 24);
                    rn[1] = uint8_t(r >> 16);
                    rn[2] = uint8_t(r >> 8);
                    rn[3] = uint8_t(r);
                }
            }
        }
        for (size_t i = next; i < end; ++i) d.idx->buildFlat(int(i) + 1, flats[i - next]);
        next = end;
    }
    d.idx->setTableRows(rows);
    const DbfFile::Stamp st = d.dbf->readStamp();
    d.idx->setStamp(st.id, st.counter);
    d.boundsValid = false;
    d.refind = d.havePos;
}

QString Table::path() const { return d->dbf->path(); }
QString Table::indexPath() const { return d->idxPath; }
OpenMode Table::mode() const { return d->dbf->mode(); }

int Table::fieldCount() const { return int(d->fields().size()); }
const FieldDef& Table::fieldDef(int pos) const {
    if (pos < 0 || pos >= fieldCount())
        throw Error(Error::Kind::NoField, d->file(), QStringLiteral("no field at position %1").arg(pos + 1));
    return d->fields()[size_t(pos)].def;
}
int Table::fieldPos(const QString& name) const { return d->fieldPos(name); }
bool Table::fieldExists(const QString& name) const { return d->fieldPos(name) >= 0; }

void Table::createIndex(const QList<OrderDef>& defs) {
    Impl& d = *this->d;
    if (d.shared())
        throw Error(Error::Kind::Usage, d.file(),
                    QStringLiteral("indexes are created on exclusive tables only"));
    // As a table is made: not among tables being replaced.
    detail::askOpenGuard(d.file());
    d.flush();
    RowView schema(d.fields(), d.blank.data());
    std::vector<Impl::Order> orders;
    QList<OrderMeta> metas;
    for (const OrderDef& def : defs) {
        Impl::Order o;
        o.key = Expr::compile(def.key, schema);
        if (!def.condition.trimmed().isEmpty()) o.cond = Expr::compile(def.condition, schema);
        o.meta.def = def;
        o.meta.type = o.key->type();
        o.meta.keyLength = o.key->keyLength();
        metas.append(o.meta);
        d.prepare(o);
        orders.push_back(std::move(o));
    }
    d.idx.reset();
    const QString ip =
        d.idxPath.isEmpty() ? resolvePath(baseOf(d.file()) + QStringLiteral(".CDX")) : d.idxPath;
    d.orders = std::move(orders);
    d.cur = 0;
    d.gen = ~uint64_t(0);
    d.idx = IndexFile::create(ip, QFileInfo(d.file()).fileName().toUpper(), metas);
    d.idx->setExclusive(true);
    d.idxPath = ip;
    d.idx->beginWrite();
    try {
        d.rebuild();
    } catch (...) {
        d.idx->endWrite();
        throw;
    }
    d.idx->endWrite();
    d.goTop();
}

void Table::reindex() {
    Impl& d = *this->d;
    if (!d.idx) return;
    d.flush();
    d.idx->beginWrite();
    try {
        d.rebuild();
    } catch (...) {
        d.idx->endWrite();
        throw;
    }
    d.idx->endWrite();
    d.goTop();
}

bool Table::hasIndex() const { return d->idx != nullptr; }
int Table::orderCount() const { return int(d->orders.size()); }
OrderDef Table::orderDef(int n) const {
    if (n < 1 || n > orderCount())
        throw Error(Error::Kind::Usage, d->file(), QStringLiteral("no order %1").arg(n));
    return d->orders[size_t(n - 1)].meta.def;
}

void Table::setOrder(int n) {
    Impl& d = *this->d;
    if (n < 0 || n > orderCount())
        throw Error(Error::Kind::Usage, d.file(), QStringLiteral("no order %1").arg(n));
    d.flush();
    d.cur = n;
    d.boundsValid = false;
    d.havePos = false;
    if (n > 0 && !d.eof) d.positionAfterGoTo();
}
int Table::order() const { return d->cur; }

void Table::goTop() { d->goTop(); }
void Table::goBottom() { d->goBottom(); }
void Table::skip(int n) {
    Impl& d = *this->d;
    d.flush();
    d.isFound = false;
    if (n == 0) {
        refresh();
        return;
    }
    d.bof = false;
    for (int i = 0; i < std::abs(n); ++i) {
        d.skipOne(n > 0);
        if ((n > 0 && d.eof) || (n < 0 && d.bof)) break;
    }
}
void Table::goTo(int r) {
    Impl& d = *this->d;
    d.flush();
    d.isFound = false;
    const uint32_t rows = d.shared() ? d.dbf->recount() : d.dbf->rows();
    if (r < 1 || uint32_t(r) > rows) {
        d.setEof();
        return;
    }
    d.load(uint32_t(r));
    d.positionAfterGoTo();
}
bool Table::eof() const { return d->eof; }
bool Table::bof() const { return d->bof; }
int Table::recNo() const { return d->eof ? recCount() + 1 : int(d->recno); }
int Table::recCount() const { return int(d->shared() ? d->dbf->recount() : d->dbf->rows()); }

bool Table::seek(const QVariant& key, bool soft, bool last) {
    Impl& d = *this->d;
    if (d.cur == 0) throw Error(Error::Kind::Usage, d.file(), QStringLiteral("seek without an order"));
    d.flush();
    const Impl::Order& o = *d.order();
    const QByteArray k = encodeSeek(key, o.meta.type, o.meta.keyLength);
    const bool desc = o.meta.def.descending;
    return d.step([&]() -> bool {
        const uint32_t lb = std::max(d.lo, d.vBound(d.cur, k, false));
        d.bof = false;
        if (!desc && !last) {
            // The usual case needs no upper bound: the first entry at or above k decides.
            if (d.loadFrom(lb, 1)) {
                const bool match = d.curKey.startsWith(k);
                d.isFound = match;
                if (match || soft) return match;
            }
            d.isFound = false;
            d.setEof();
            return false;
        }
        const uint32_t ub = std::min(d.hi, d.vBound(d.cur, k, true));
        // Keys beginning with k within the scope, the first in walk order
        // (or the last) whose row carries its key.
        const bool down = desc != last;
        if (d.loadFrom(down ? int64_t(ub) - 1 : lb, down ? -1 : 1, lb, ub)) {
            d.isFound = true;
            return true;
        }
        d.isFound = false;
        // The next key in walk order: above k ascending, below it descending.
        if (soft &&
            d.loadFrom(desc ? int64_t(std::min(lb, ub)) - 1 : int64_t(std::max(lb, ub)), desc ? -1 : 1))
            return false;
        d.setEof();
        return false;
    });
}
bool Table::found() const { return d->isFound; }

void Table::setScope(const QVariant& top, const QVariant& bottom) {
    Impl& d = *this->d;
    Impl::Order* o = d.order();
    if (!o) throw Error(Error::Kind::Usage, d.file(), QStringLiteral("scope without an order"));
    auto enc = [&](const QVariant& v) {
        return v.isValid() ? encodeSeek(v, o->meta.type, o->meta.keyLength) : QByteArray();
    };
    o->scoped = true;
    o->low = enc(o->meta.def.descending ? bottom : top);
    o->high = enc(o->meta.def.descending ? top : bottom);
    d.boundsValid = false;
    d.goTop();
}
void Table::clearScope() {
    Impl& d = *this->d;
    if (Impl::Order* o = d.order()) {
        o->scoped = false;
        o->low.clear();
        o->high.clear();
        d.boundsValid = false;
    }
}

bool Table::wildSeek(const QString& pattern, bool fromCurrent) {
    Impl& d = *this->d;
    if (d.cur == 0)
        throw Error(Error::Kind::Usage, d.file(), QStringLiteral("wildcard seek without an order"));
    d.flush();
    const Impl::Order& o = *d.order();
    const bool desc = o.meta.def.descending;
    return d.step([&]() -> bool {
        int64_t r;
        if (fromCurrent && !d.eof) {
            if (!d.havePos) d.placeCurrent();
            r = desc ? int64_t(d.rank) - 1 : (d.between ? int64_t(d.rank) : int64_t(d.rank) + 1);
        } else {
            r = desc ? int64_t(d.hi) - 1 : int64_t(d.lo);
        }
        for (; d.inScope(r); r += desc ? -1 : 1) {
            const IndexEntry e = d.vAt(d.cur, uint32_t(r));
            QString text = o.meta.type == KeyType::Text ? fromCp1252(e.first)
                                                        : decodeKey(e.first, o.meta.type).toString();
            qsizetype n = text.size();
            while (n > 0 && text[n - 1] == QLatin1Char(' ')) --n;
            text.truncate(n);
            if (wildMatch(pattern, text) && d.loadEntry(uint32_t(r), e)) {
                d.isFound = true;
                return true;
            }
        }
        d.isFound = false;
        d.setEof();
        return false;
    });
}

int Table::keyNo() const {
    Impl& d = *this->d;
    if (d.eof) return 0;
    if (d.cur == 0) {
        int n = 0;
        std::vector<char> row(d.dbf->rowLength());
        for (uint32_t r = 1; r <= d.recno; ++r) {
            d.readRow(r, row.data());
            if (row[0] != '*') ++n;
        }
        return n;
    }
    return d.step([&]() -> int {
        if (!d.havePos) d.placeCurrent();
        if (d.between || !d.inScope(d.rank)) return 0;
        return d.order()->meta.def.descending ? int(d.hi - d.rank) : int(d.rank - d.lo + 1);
    });
}
int Table::keyCount() const {
    Impl& d = *this->d;
    if (d.cur == 0) {
        const uint32_t rows = d.shared() ? d.dbf->recount() : d.dbf->rows();
        int n = 0;
        std::vector<char> row(d.dbf->rowLength());
        for (uint32_t r = 1; r <= rows; ++r) {
            d.readRow(r, row.data());
            if (row[0] != '*') ++n;
        }
        return n;
    }
    return d.step([&]() -> int { return int(d.hi - d.lo); });
}
QVariant Table::keyValue() const {
    const Impl::Order* o = d->cur > 0 ? &d->orders[size_t(d->cur - 1)] : nullptr;
    if (!o || d->eof) return {};
    return decodeKey(d->rawKey(*o, d->buf.data()), o->meta.type);
}

QVariant Table::value(int pos) const {
    fieldDef(pos);  // range check
    return decodeField(d->fields()[size_t(pos)], d->buf.data());
}
QVariant Table::value(const QString& name) const { return decodeField(d->field(name), d->buf.data()); }
QString Table::str(const QString& name) const {
    const DbfField& f = d->field(name);
    return fromCp1252(d->buf.data() + f.offset, f.def.width);
}
double Table::num(const QString& name) const {
    const DbfField& f = d->field(name);
    if (f.def.type != FieldType::Numeric)
        throw Error(Error::Kind::Usage, d->file(), QStringLiteral("field %1 is not numeric").arg(f.def.name));
    return decodeField(f, d->buf.data()).toDouble();
}
QDate Table::date(const QString& name) const {
    const DbfField& f = d->field(name);
    if (f.def.type != FieldType::Date)
        throw Error(Error::Kind::Usage, d->file(), QStringLiteral("field %1 is not a date").arg(f.def.name));
    return decodeField(f, d->buf.data()).toDate();
}
bool Table::logical(const QString& name) const {
    const DbfField& f = d->field(name);
    if (f.def.type != FieldType::Logical)
        throw Error(Error::Kind::Usage, d->file(), QStringLiteral("field %1 is not logical").arg(f.def.name));
    return decodeField(f, d->buf.data()).toBool();
}
void Table::setValue(const QString& name, const QVariant& v) {
    Impl& d = *this->d;
    const DbfField& f = d.field(name);
    d.requireWritable("change");
    encodeField(f, v, d.buf.data(), d.file());
    d.dirty = true;
}
void Table::setValue(int pos, const QVariant& v) {
    Impl& d = *this->d;
    fieldDef(pos);  // range check
    const DbfField& f = d.fields()[size_t(pos)];
    d.requireWritable("change");
    encodeField(f, v, d.buf.data(), d.file());
    d.dirty = true;
}

// The new row is written flagged deleted, and comes to life only when its
// fields are written (at the commit, its first write through): a process
// killed or a write failed in between leaves a deleted row, never a live
// blank one, and the blank row takes no index entries.
bool Table::append() {
    Impl& d = *this->d;
    d.flush();
    g_writeEpoch.fetch_add(1, std::memory_order_relaxed);
    d.releaseLocksOutsideUnit();
    d.isFound = false;
    if (UnitOfWork::Impl* u = detail::recordingUnit()) return d.appendInUnit(u);
    std::vector<char> gone = d.blank;
    gone[0] = '*';
    if (!d.shared()) {
        if (d.idx) d.idx->beginWrite();
        try {
            d.bumpStamp();
        } catch (...) {
            if (d.idx) d.idx->endWrite();
            throw;
        }
        if (d.idx) d.idx->endWrite();
        d.recno = d.dbf->appendRow(gone.data());
        d.buf = d.blank;
        d.orig = gone;
        d.eof = d.bof = false;
        d.appendPending = true;  // indexed at commit; a kill before that leaves the index stale
        d.wrote = true;
        d.locked.insert(d.recno);
        d.havePos = false;
        return true;
    }
    if (!d.takeLock(DbfFile::kAppendByte)) {
        setNetErr(true);
        return false;
    }
    AppendLockHeld guard{d.dbf.get()};
    if (d.idx) d.idx->beginWrite();
    uint32_t r = 0;
    try {
        if (d.idx && d.idx->needsRebuild()) d.rebuild();
        d.bumpStamp();
        r = d.dbf->appendRow(gone.data());  // its row lock taken
        if (r && d.idx) d.idx->setTableRows(d.dbf->rows());
    } catch (...) {
        if (r) d.dbf->dropAppended();
        if (d.idx) d.idx->endWrite();
        throw;
    }
    if (d.idx) {
        try {
            d.idx->endWrite();
        } catch (...) {
            if (r) d.dbf->dropAppended();
            throw;
        }
    }
    if (!r) {
        setNetErr(true);
        return false;
    }
    d.buf = d.blank;
    d.orig = gone;
    d.recno = r;
    d.eof = d.bof = false;
    d.wrote = true;
    d.appendPending = true;
    d.locked.insert(r);
    d.havePos = false;
    return true;
}

bool Table::lock() {
    Impl& d = *this->d;
    if (d.eof) return false;
    d.flush();
    if (!d.shared()) {
        d.locked.insert(d.recno);
        return true;
    }
    if (UnitOfWork::Impl* u = detail::recordingUnit()) detail::unitKeep(u, *this);
    if (d.locked.count(d.recno)) return true;
    d.releaseLocksOutsideUnit();
    detail::tellLockObserver(path(), int(d.recno));
    if (!d.takeLock(DbfFile::kRowBase + d.recno)) return false;
    d.locked.insert(d.recno);
    if (UnitOfWork::Impl* u = detail::recordingUnit())
        detail::unitHolds(u, d.absPath, DbfFile::kRowBase + d.recno);
    d.load(d.recno);  // the row as it is now, not as read before the lock
    return true;
}
bool Table::isLocked() const { return !d->eof && (!d->shared() || d->locked.count(d->recno) > 0); }
void Table::unlock() {
    d->flush();
    d->releaseLocksOutsideUnit();
}
void Table::commit() { d->commit(); }
void Table::discard() {
    Impl& d = *this->d;
    if (d.eof || d.appendPending) return;
    d.buf = d.orig;
    d.dirty = false;
}

void Table::deleteRow() {
    Impl& d = *this->d;
    d.requireWritable("deletion");
    if (d.buf[0] == '*' && !d.dirty && !d.appendPending) return;
    d.buf[0] = '*';
    d.writeOrUndo();
}
void Table::recall() {
    Impl& d = *this->d;
    d.requireWritable("recall");
    if (d.buf[0] != '*' && !d.dirty) return;
    d.buf[0] = ' ';
    d.writeOrUndo();
}
bool Table::deleted() const { return !d->eof && d->buf[0] == '*'; }

void Table::pack() {
    Impl& d = *this->d;
    if (detail::recordingUnit())
        throw Error(Error::Kind::Usage, d.file(), QStringLiteral("pack inside a unit of work"));
    if (d.shared())
        throw Error(Error::Kind::Usage, d.file(), QStringLiteral("pack needs the table open exclusive"));
    d.flush();
    const uint32_t rows = d.dbf->rows();
    std::vector<char> row(d.dbf->rowLength());
    uint32_t kept = 0;
    for (uint32_t r = 1; r <= rows; ++r) {
        d.dbf->readRow(r, row.data());
        if (row[0] == '*') continue;
        ++kept;
        if (kept != r) d.dbf->writeRow(kept, row.data());
    }
    d.dbf->truncateRows(kept);
    d.stamped = false;
    d.dbf->bumpStamp(true);  // exclusive; the rebuild below takes the new stamp
    d.wrote = true;
    d.setEof();
    if (d.idx) reindex();
    d.goTop();
}

void Table::zap() {
    Impl& d = *this->d;
    if (detail::recordingUnit())
        throw Error(Error::Kind::Usage, d.file(), QStringLiteral("zap inside a unit of work"));
    if (d.shared())
        throw Error(Error::Kind::Usage, d.file(), QStringLiteral("zap needs the table open exclusive"));
    d.dirty = d.appendPending = false;
    d.dbf->truncateRows(0);
    const DbfFile::Stamp st = d.dbf->bumpStamp(true);
    d.wrote = true;
    if (d.idx) {
        d.idx->beginWrite();
        d.idx->clear();
        d.idx->setTableRows(0);
        d.idx->setStamp(st.id, st.counter);
        d.idx->endWrite();
        d.boundsValid = false;
    }
    d.setEof();
    d.bof = true;
}

Table::CodeLock::CodeLock(CodeLock&& o) noexcept : table_(o.table_) { o.table_ = nullptr; }
Table::CodeLock& Table::CodeLock::operator=(CodeLock&& o) noexcept {
    if (this != &o) {
        release();
        table_ = o.table_;
        o.table_ = nullptr;
    }
    return *this;
}
Table::CodeLock::~CodeLock() { release(); }
void Table::CodeLock::release() {
    if (!table_) return;
    // Inside a unit the lock lasts to the unit's end (see lockNextCode).
    if (table_->d->shared() && !table_->d->codeKept) table_->d->dbf->unlockByte(DbfFile::kCodeByte);
    table_ = nullptr;
}
Table::CodeLock Table::lockNextCode() {
    Impl& d = *this->d;
    if (!d.shared()) return CodeLock(this);
    UnitOfWork::Impl* u = detail::recordingUnit();
    if (!u) {
        d.dbf->lockBlocking(DbfFile::kCodeByte);
        return CodeLock(this);
    }
    // A code drawn inside a unit is seen by other processes only at the
    // commit, so the lock lasts as long, held once for the unit whatever the
    // handle; it is waited for as a row is, so that crossed units let go.
    detail::unitKeep(u, *this);
    if (d.codeKept || detail::unitHoldsCode(u, d.absPath)) return CodeLock(this);
    detail::unitStep([&] {
        if (!detail::unitWaitLock(u, *d.dbf, DbfFile::kCodeByte, lockWaitMs()))
            throw LockRefused(d.file(), 0);
    });
    d.codeKept = true;
    detail::unitHoldsCode(u, d.absPath, true);
    detail::unitHolds(u, d.absPath, DbfFile::kCodeByte);
    return CodeLock(this);
}

void Table::setLockWait(int ms) { g_lockWaitMs.store(std::max(0, ms)); }
void Table::setLockObserver(std::function<void(const QString&, int)> observer) {
    lockObserver() = std::move(observer);
}

void Table::refresh() {
    Impl& d = *this->d;
    d.flush();
    if (d.cur > 0)
        d.step([] {});
    else
        d.sync();
    if (!d.eof && !d.dirty) {
        const uint32_t r = d.recno;
        d.load(r);
    }
}

}  // namespace engine

namespace engine {

// Inside a unit the new row is written flagged deleted and its number
// journaled before the row becomes live (at its first write through): a kill
// at any point leaves either nothing visible or a row the journal names.
bool Table::Impl::appendInUnit(UnitOfWork::Impl* u) {
    detail::unitKeep(u, *self);
    detail::unitBeforeAppend(u, *self);
    std::vector<char> gone = blank;
    gone[0] = '*';
    uint32_t r = 0;
    if (!shared()) {
        if (idx) idx->beginWrite();
        try {
            bumpStamp();
        } catch (...) {
            if (idx) idx->endWrite();
            throw;
        }
        if (idx) idx->endWrite();
        r = dbf->appendRow(gone.data(), false);
    } else {
        if (!takeLock(DbfFile::kAppendByte)) {
            setNetErr(true);
            return false;
        }
        AppendLockHeld guard{dbf.get()};
        if (idx) idx->beginWrite();
        try {
            if (idx && idx->needsRebuild()) rebuild();
            bumpStamp();
            // Counted when the unit commits: the index's count of rows stays.
            r = dbf->appendRow(gone.data(), false);
        } catch (...) {
            if (idx) idx->endWrite();
            throw;
        }
        if (idx) {
            try {
                idx->endWrite();
            } catch (...) {
                if (r) dbf->dropAppended();
                throw;
            }
        }
        if (!r) {
            setNetErr(true);
            return false;
        }
    }
    locked.insert(r);
    if (shared()) detail::unitHolds(u, absPath, DbfFile::kRowBase + r);
    wrote = true;
    recno = r;
    buf = gone;
    orig = gone;
    eof = bof = false;
    havePos = false;
    detail::unitAppended(u, *self, r);
    buf = blank;
    appendPending = true;
    return true;
}

struct detail::TableAccess {
    static Table::Impl& of(Table& t) { return *t.d; }
};

namespace detail {

DbfFile& tableDbf(Table& t) { return *TableAccess::of(t).dbf; }
void tableFlush(Table& t) { TableAccess::of(t).flush(); }
void tableDiscard(Table& t) {
    Table::Impl& d = TableAccess::of(t);
    d.dirty = false;
    d.appendPending = false;
    if (d.eof) return;
    const uint32_t rows = d.shared() ? d.dbf->recount() : d.dbf->rows();
    if (d.recno >= 1 && d.recno <= rows) {
        d.load(d.recno);
        d.positionAfterGoTo();
    } else {
        d.setEof();
    }
}
void tableReleaseLocks(Table& t) { TableAccess::of(t).releaseLocks(); }
int lockWaitNow() { return lockWaitMs(); }
void tellLockObserver(const QString& path, int recno) {
    if (const auto observer = lockObserver()) observer(path, recno);  // a copy: it may turn itself off
}
DbfFile::Stamp tableDrawStamp(Table& t) {
    Table::Impl& d = TableAccess::of(t);
    if (d.idx) d.idx->beginWrite();
    try {
        if (d.dbf->readStamp().id == 0) {
            if (d.idx && d.idx->needsRebuild()) d.rebuild();
            d.bumpStamp();
        }
    } catch (...) {
        if (d.idx) d.idx->endWrite();
        throw;
    }
    if (d.idx) d.idx->endWrite();
    return d.dbf->readStamp();
}

void tableRestoreRow(Table& t, uint32_t recno, const QByteArray& image, int lockWaitMs) {
    Table::Impl& d = TableAccess::of(t);
    const uint32_t rows = d.shared() ? d.dbf->recount() : d.dbf->rows();
    if (recno < 1 || recno > rows || uint32_t(image.size()) != d.dbf->rowLength()) return;
    if (d.shared() && !d.locked.count(recno)) {
        if (lockWaitMs == kRecoveryNoWait) {
            if (d.dbf->tryLock(DbfFile::kRowBase + recno)) d.locked.insert(recno);
        } else {
            if (!d.dbf->waitLock(DbfFile::kRowBase + recno, lockWaitMs))
                throw LockRefused(d.file(), int(recno));
            d.locked.insert(recno);
        }
    }
    std::vector<char> now(d.dbf->rowLength());
    d.dbf->readRow(recno, now.data());
    if (std::memcmp(now.data(), image.constData(), now.size()) == 0) return;
    d.recno = recno;
    d.eof = d.bof = false;
    d.orig = now;
    d.buf.assign(image.constBegin(), image.constEnd());
    d.dirty = true;
    d.appendPending = false;
    try {
        d.writeThrough(now.data());
    } catch (const Error&) {
        // The row went back but its index could not follow: the index keeps
        // its "in change" mark and is rebuilt at the next open.
        d.dbf->readRow(recno, now.data());
        d.dirty = false;
        if (std::memcmp(now.data(), image.constData(), now.size()) != 0) throw;
    }
}

void tableApplyPending(Table& t, const PendingTable& p) {
    Table::Impl& d = TableAccess::of(t);
    g_writeEpoch.fetch_add(1, std::memory_order_relaxed);
    // The rows the unit appended are counted before any is written or named
    // by an index entry, under the append lock as every count is (taken
    // before the index's, in the order every append takes them).
    const bool grew = d.dbf->recount() > d.dbf->countedRows();
    if (grew && d.shared()) d.dbf->lockBlocking(DbfFile::kAppendByte);
    AppendLockHeld guard{grew && d.shared() ? d.dbf.get() : nullptr};
    if (d.idx) d.idx->beginWrite();
    try {
        if (d.idx && d.idx->needsRebuild()) d.rebuild();
        d.bumpStamp();
        if (!d.dbf->countUnitRows()) {
            if (d.shared())
                d.dbf->writeDate();  // the count is the appenders' alone; a write of the unit like any
            else
                d.dbf->writeRowCount();
        }
        std::vector<char> now(d.dbf->rowLength());
        for (const auto& [r, image] : p.rows) {
            unitCountWrite(d.file());
            d.dbf->readRow(r, now.data());
            d.dbf->writeRow(r, image.constData());
            if (d.idx) d.updateIndex(r, now.data(), image.constData());
        }
        if (d.idx) d.idx->setTableRows(d.dbf->recount());
    } catch (...) {
        if (d.idx) d.idx->endWrite();
        throw;
    }
    if (d.idx) d.idx->endWrite();
}

void tableSyncRows(Table& t) { TableAccess::of(t).dbf->sync(); }

void tablesViewMoved() { g_writeEpoch.fetch_add(1, std::memory_order_relaxed); }

void tableSyncIndex(Table& t) {
    Table::Impl& d = TableAccess::of(t);
    if (d.idx) {
        d.idx->flush();
        d.idx->sync();
    }
}

void tableUndoAppend(Table& t, uint32_t recno, int lockWaitMs) {
    Table::Impl& d = TableAccess::of(t);
    const uint32_t rows = d.shared() ? d.dbf->recount() : d.dbf->rows();
    if (recno < 1) return;
    if (recno > rows) return d.dbf->flagUncounted(recno, d.locked.count(recno) > 0);
    QByteArray image(qsizetype(d.dbf->rowLength()), ' ');
    d.dbf->readRow(recno, image.data());
    if (image[0] == '*') return;
    image[0] = '*';
    tableRestoreRow(t, recno, image, lockWaitMs);
}

}  // namespace detail
}  // namespace engine
