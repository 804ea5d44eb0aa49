// The index file's pager: see pager.h.
#include "engine/pager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "engine/checks.h"

namespace engine::detail {

namespace {

constexpr char kMagic[8] = {'C', 'V', 'N', 'I', 'D', 'X', '\x1a', '\n'};
constexpr uint32_t kVersion = 2;  // 1: no page checksums, no table stamp (rebuilt when met)

// Header offsets.
constexpr int hCounter = 16;   // u64, outside the checksum
constexpr int hInChange = 24;  // u32, outside the checksum
constexpr int hChecksum = 28;  // u32 over [32, hdrLen)
constexpr int hLength = 32;
constexpr int hPageCount = 36;
constexpr int hFreeHead = 40;
constexpr int hTableRows = 44;
// hOrderCount = 48: pager.h
constexpr int hStampId = 52;       // u32: the table's binding stamp when last brought up to date
constexpr int hStampCounter = 56;  // u64
constexpr int hTag = 64;
constexpr int hTagV1 = 52;

uint32_t checksum(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

// Checksum of a page, its own field left out: 8 bytes a step, so a page
// costs about a microsecond.
uint32_t pageChecksum(const uint8_t* p) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    auto mix = [&](uint64_t w) {
        h ^= w;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    };
    uint64_t w;
    std::memcpy(&w, p, 8);
    mix(w);
    uint32_t w4;
    std::memcpy(&w4, p + 8, 4);
    mix(w4);
    for (size_t i = kPageHeader; i < kPageSize; i += 8) {
        std::memcpy(&w, p + i, 8);
        mix(w);
    }
    return uint32_t(h ^ (h >> 32));
}

}  // namespace

Pager::~Pager() {
    try {
        // Closed inside a change: what the table holds may not match,
        // so the file keeps its mark and is rebuilt at the next open.
        if (writeDepth_ > 0) {
            broken_ = true;
            writeDepth_ = 0;
        }
        if (holding_) flushAll(true);
    } catch (...) {
    }
}

void Pager::create(std::vector<OrderState> orders) {
    orders_ = std::move(orders);
    QByteArray hdr = headerBytes();  // checks that the directory fits
    file_ = os::File::openQuietly(path_, os::Open::ReadWrite);
    if (!file_.isOpen()) {
        if (errno != ENOENT) os::throwErrno(path_, QStringLiteral("create"));
        // A new index file has the rights of the tables beside it from the start.
        os::NewFile made(path_);
        file_ = made.nameNew() ? made.take() : os::File::open(path_, os::Open::ReadWrite);
    }
    lockWrite();
    file_.truncate(0);
    pageCount_ = 1;
    // A fresh counter unlike the one of any file this one replaces.
    counter_ = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    writeHeader(false);
    unlockWrite();
}

bool Pager::open() {
    file_ = os::File::openForUpdate(path_, readOnly_);
    // A writer at work: wait for it so we read a whole header.
    loadHeaderLocked();
    if (inChangeOnDisk_ && deadWriterMark()) needsRebuild_ = true;
    // A tree left marked (a dead writer, a rebuild cut short) or of the
    // older format is not read at all: the table rebuilds it.
    if (shaky_ && !needsRebuild_) damaged(0, shakyWhy_);
    return !needsRebuild_;
}

void Pager::setStamp(uint32_t id, uint64_t counter) {
    if (id == stampId_ && counter == stampCounter_) return;
    writeOp([&] {
        stampId_ = id;
        stampCounter_ = counter;
    });
}

void Pager::setTableRows(uint32_t rows) {
    if (rows == tableRows_) return;
    writeOp([&] { tableRows_ = rows; });
}

void Pager::setExclusive(bool on) {
    if (on == exclusive_) return;
    exclusive_ = on;
    if (!on && writeDepth_ == 0) flushAll(true);
}

void Pager::flush() {
    if (writeDepth_ == 0) flushAll(true);
}

void Pager::sync() {
    if (readOnly_) return;
    file_.syncData();
}

void Pager::beginRead() {
    if (writeDepth_ > 0 || holding_ || exclusive_) return;
    uint8_t b[16];
    if (file_.readAt(b, 16, hCounter) != 16) return;  // damage shows when pages are read
    uint64_t c = rd64(b);
    if (c != counter_) refreshHeader();
    if (rd32(b + 8) != 0 && deadWriterMark()) needsRebuild_ = true;
}

bool Pager::changedElsewhere() const {
    if (writeDepth_ > 0 || holding_ || exclusive_) return false;
    uint8_t b[16];
    if (file_.readAt(b, 16, hCounter) != 16) return true;
    return rd64(b) != counter_ || rd32(b + 8) != 0;
}

void Pager::beginWrite() {
    if (writeDepth_++ > 0) return;
    try {
        if (readOnly_) throw NotWritable(path_);
        if (!holding_) {
            lockWrite();
            holding_ = true;
            uint8_t b[16];
            if (file_.readAt(b, 16, hCounter) != 16) damaged(hCounter, QStringLiteral("short header"));
            if (rd64(b) != counter_) {
                loadHeader();
                dropCache();
            }
            if (rd32(b + 8) != 0) {
                // A writer died midway (we hold its locks now): the tree
                // cannot be trusted and keeps its mark until rebuilt.
                needsRebuild_ = true;
                broken_ = true;
            }
        }
        if (!markedOnDisk_) {
            uint32_t one = 1;
            file_.writeAt(&one, 4, hInChange);
            markedOnDisk_ = true;
        }
    } catch (...) {
        writeDepth_ = 0;
        if (holding_ && !exclusive_) {
            holding_ = false;
            unlockWrite();
        }
        throw;
    }
}

void Pager::endWrite() {
    if (writeDepth_ == 0) return;
    if (--writeDepth_ > 0) return;
    ++counter_;
    ++version_;
    if (exclusive_) {
        // Keep pages in memory; write them in batches.
        if (dirty_.size() > kDirtyBatch) flushPages();
        return;
    }
    try {
        flushAll(true);
    } catch (...) {
        // Pages half written: the mark stays on disk, the next open rebuilds.
        broken_ = true;
        if (holding_) {
            holding_ = false;
            unlockWrite();
        }
        throw;
    }
}

void Pager::spill() {
    if (cache_.size() <= kCachePages) return;
    flushPages();
    cache_.evict(kCachePages / 2);
    ++version_;
}

void Pager::clear() {
    writeOp([&] {
        cache_.clear();
        dirty_.clear();
        ++version_;
        shaky_ = false;
        for (auto& o : orders_) {
            o.root = 0;
            o.count = 0;
            o.height = 0;
        }
        pageCount_ = 1;
        freeHead_ = 0;
        truncate_ = true;
        broken_ = false;
        corrupt_ = false;
        needsRebuild_ = false;
    });
}

[[noreturn]] void Pager::damaged(off_t offset, const QString& why) const {
    corrupt_ = true;
    throw Error(Error::Kind::Damaged, path_,
                QStringLiteral("damaged index file %1 at offset %2: %3").arg(path_).arg(offset).arg(why));
}

// --- locks ---------------------------------------------------------------
void Pager::unlockAt(off_t at) const { file_.unlock(at); }
bool Pager::tryLock(short type, off_t at) const {
    return file_.tryLock(at, type == F_WRLCK ? os::Lock::Exclusive : os::Lock::Shared);
}
void Pager::lockWrite() {
    waitFor(kLockOffset);
    try {
        waitFor(kLiveOffset);  // only ever held a moment by a process checking a mark
    } catch (...) {
        unlockAt();
        throw;
    }
}
void Pager::waitFor(off_t at) {
    if (tryLock(F_WRLCK, at)) return;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!tryLock(F_WRLCK, at)) {
        if (std::chrono::steady_clock::now() > until)
            throw Error(Error::Kind::InUse, path_, QStringLiteral("index file held by another process"));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
void Pager::unlockWrite() {
    unlockAt(kLiveOffset);
    unlockAt();
}
// Readers wait for a writer, but not for ever: a process holding the
// index exclusive keeps the lock as long as it has the table.
void Pager::lockRead() const {
    if (tryLock(F_RDLCK)) return;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!tryLock(F_RDLCK)) {
        if (std::chrono::steady_clock::now() > until)
            throw Error(Error::Kind::InUse, path_, QStringLiteral("index file held by another process"));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
void Pager::unlockRead() const { unlockAt(); }

// The "in change" mark with nobody writing: a writer died midway. Taking
// the write lock ourselves tells a live writer from a dead one.
bool Pager::deadWriterMark() const {
    if (holding_) return false;
    // Readers never take the live-writer byte: refused means a writer is at work.
    if (!tryLock(readOnly_ ? F_RDLCK : F_WRLCK, kLiveOffset)) return false;
    uint32_t mark = 0;
    bool dead;
    try {
        dead = file_.readAt(&mark, 4, hInChange) == 4 && mark != 0;
    } catch (...) {
        unlockAt(kLiveOffset);
        throw;
    }
    unlockAt(kLiveOffset);
    return dead;
}

// --- header --------------------------------------------------------------
QByteArray Pager::headerBytes() const {
    QByteArray b(kPageSize, '\0');
    uint8_t* d = reinterpret_cast<uint8_t*>(b.data());
    std::memcpy(d, kMagic, 8);
    wr32(d + 8, kVersion);
    wr32(d + 12, kPageSize);
    wr64(d + hCounter, counter_);
    wr32(d + hPageCount, pageCount_);
    wr32(d + hFreeHead, freeHead_);
    wr32(d + hTableRows, tableRows_);
    wr32(d + hOrderCount, uint32_t(orders_.size()));
    wr32(d + hStampId, stampId_);
    wr64(d + hStampCounter, stampCounter_);
    size_t pos = hTag;
    auto putText = [&](const QByteArray& t) {
        if (pos + 2 + size_t(t.size()) > kPageSize || t.size() > 0xFFFF)
            throw Error(Error::Kind::Usage, path_, QStringLiteral("order directory too large"));
        wr16(d + pos, uint16_t(t.size()));
        std::memcpy(d + pos + 2, t.constData(), size_t(t.size()));
        pos += 2 + size_t(t.size());
    };
    putText(tag_.toUpper().toUtf8());
    for (const auto& o : orders_) {
        if (pos + 14 > kPageSize)
            throw Error(Error::Kind::Usage, path_, QStringLiteral("order directory too large"));
        wr32(d + pos, o.root);
        wr32(d + pos + 4, o.count);
        wr16(d + pos + 8, o.height);
        d[pos + 10] = uint8_t(o.meta.type);
        d[pos + 11] = o.meta.def.descending ? 1 : 0;
        wr16(d + pos + 12, uint16_t(o.meta.keyLength));
        pos += 14;
        putText(o.meta.def.name.toUtf8());
        putText(o.meta.def.key.toUtf8());
        putText(o.meta.def.condition.toUtf8());
    }
    wr32(d + hLength, uint32_t(pos));
    wr32(d + hChecksum, checksum(d + 32, pos - 32));
    return b;
}

void Pager::writeHeader(bool inChange) {
    QByteArray b = headerBytes();
    wr32(reinterpret_cast<uint8_t*>(b.data()) + hInChange, inChange ? 1 : 0);
    uint32_t len = rd32(reinterpret_cast<const uint8_t*>(b.constData()) + hLength);
    file_.writeAt(b.constData(), len, 0);
    markedOnDisk_ = inChange;
}

// Reads and checks the header; throws Error(Damaged) naming the offset.
void Pager::loadHeader() const {
    const struct stat st = file_.status();
    uint8_t d[kPageSize];
    const size_t got = file_.readAt(d, kPageSize, 0);
    if (got < size_t(hTagV1)) damaged(0, QStringLiteral("file too short"));
    if (std::memcmp(d, kMagic, 8) != 0) damaged(0, QStringLiteral("not an index file"));
    const uint32_t version = rd32(d + 8);
    if (version != kVersion && version != 1) damaged(8, QStringLiteral("unknown format version"));
    const int tagAt = version == 1 ? hTagV1 : hTag;
    // Marked "in change": its tree may be half written (a rebuild cut
    // short leaves roots past the end); only the directory is needed.
    const bool marked = rd32(d + hInChange) != 0;
    shaky_ = version != kVersion;
    if (shaky_) shakyWhy_ = QStringLiteral("older format");
    auto shaky = [&](off_t off, const QString& why) {
        if (!marked) damaged(off, why);
        shaky_ = true;
        shakyWhy_ = why;
    };
    if (rd32(d + 12) != kPageSize) damaged(12, QStringLiteral("unknown page size"));
    uint32_t len = rd32(d + hLength);
    if (len < uint32_t(tagAt) || len > got) damaged(hLength, QStringLiteral("bad header length"));
    if (checksum(d + 32, len - 32) != rd32(d + hChecksum))
        damaged(hChecksum, QStringLiteral("header checksum"));
    uint32_t pages = rd32(d + hPageCount);
    if (pages < 1) damaged(hPageCount, QStringLiteral("bad page count"));
    if (uint64_t(st.st_size) < uint64_t(pages) * kPageSize && pages > 1) {
        // Cut short below a sound header of ours: the tree is rebuilt
        // from the rows like any other damage.
        shaky_ = true;
        shakyWhy_ = QStringLiteral("file truncated");
    }
    uint32_t freeHead = rd32(d + hFreeHead);
    if (freeHead >= pages) shaky(hFreeHead, QStringLiteral("free list outside the file"));
    uint32_t norders = rd32(d + hOrderCount);
    if (norders > 255) damaged(hOrderCount, QStringLiteral("bad order count"));
    size_t pos = size_t(tagAt);
    auto getText = [&](QByteArray& out) {
        if (pos + 2 > len) damaged(off_t(pos), QStringLiteral("header cut short"));
        uint16_t l = rd16(d + pos);
        if (pos + 2 + l > len) damaged(off_t(pos), QStringLiteral("header cut short"));
        out = QByteArray(reinterpret_cast<const char*>(d + pos + 2), l);
        pos += 2 + l;
    };
    QByteArray tag;
    getText(tag);
    if (QString::fromUtf8(tag).compare(tag_, Qt::CaseInsensitive) != 0)
        damaged(hTag, QStringLiteral("index of another table (%1)").arg(QString::fromUtf8(tag)));
    std::vector<OrderState> orders;
    for (uint32_t i = 0; i < norders; ++i) {
        if (pos + 14 > len) damaged(off_t(pos), QStringLiteral("header cut short"));
        OrderState o;
        o.root = rd32(d + pos);
        o.count = rd32(d + pos + 4);
        o.height = rd16(d + pos + 8);
        uint8_t t = d[pos + 10];
        if (t != 'C' && t != 'N' && t != 'D' && t != 'L')
            damaged(off_t(pos + 10), QStringLiteral("bad key type"));
        o.meta.type = KeyType(t);
        o.meta.def.descending = d[pos + 11] != 0;
        o.meta.keyLength = rd16(d + pos + 12);
        if (o.meta.keyLength < 1 || o.meta.keyLength > kMaxKeyLength)
            damaged(off_t(pos + 12), QStringLiteral("bad key length"));
        if (o.root >= pages) shaky(off_t(pos), QStringLiteral("order root outside the file"));
        if (o.height > kMaxHeight || (o.root == 0) != (o.height == 0))
            damaged(off_t(pos + 8), QStringLiteral("bad tree height"));
        pos += 14;
        QByteArray name, key, cond;
        getText(name);
        getText(key);
        getText(cond);
        o.meta.def.name = QString::fromUtf8(name);
        o.meta.def.key = QString::fromUtf8(key);
        o.meta.def.condition = QString::fromUtf8(cond);
        o.setup();
        orders.push_back(std::move(o));
    }
    if (!orders_.empty()) {
        // Another process's change: only roots and counts may move.
        if (orders.size() != orders_.size()) damaged(hOrderCount, QStringLiteral("orders changed"));
        for (size_t i = 0; i < orders.size(); ++i) {
            if (orders[i].meta.keyLength != orders_[i].meta.keyLength ||
                orders[i].meta.type != orders_[i].meta.type)
                damaged(hOrderCount, QStringLiteral("orders changed"));
            orders_[i].root = orders[i].root;
            orders_[i].count = orders[i].count;
            orders_[i].height = orders[i].height;
        }
    } else {
        orders_ = std::move(orders);
    }
    counter_ = rd64(d + hCounter);
    inChangeOnDisk_ = rd32(d + hInChange) != 0;
    pageCount_ = pages;
    freeHead_ = freeHead;
    tableRows_ = rd32(d + hTableRows);
    stampId_ = version == 1 ? 0 : rd32(d + hStampId);
    stampCounter_ = version == 1 ? 0 : rd64(d + hStampCounter);
    if (shaky_) needsRebuild_ = true;
}

// The header read under the read lock, so a writer at work is waited for.
void Pager::loadHeaderLocked() const {
    lockRead();
    try {
        loadHeader();
    } catch (...) {
        unlockRead();
        throw;
    }
    unlockRead();
}

// Another process changed the file: take its header, forget our pages.
void Pager::refreshHeader() const {
    loadHeaderLocked();
    dropCache();
}

// --- pages ---------------------------------------------------------------
void Pager::dropCache() const {
    cache_.clear();
    dirty_.clear();
    ++version_;
}

void Pager::evictIfNeeded() const {
    if (cache_.size() <= kCachePages) return;
    cache_.evict(kCachePages * 3 / 4);
    ++version_;
}

const Page* Pager::page(uint32_t no) const {
    if (const Page* c = cache_.find(no)) return c;
    if (no == 0 || no >= pageCount_) damaged(off_t(no) * kPageSize, QStringLiteral("page outside the file"));
    auto p = std::make_unique<Page>();
    p->no = no;
    bool locked = writeDepth_ == 0 && !holding_ && !exclusive_;
    size_t got = 0;
    if (locked) lockRead();
    try {
        uint8_t b[8];
        if (locked && (file_.readAt(b, 8, hCounter) != 8 || rd64(b) != counter_)) throw Stale{};
        got = file_.readAt(p->data, kPageSize, off_t(no) * kPageSize);
    } catch (...) {
        if (locked) unlockRead();
        throw;
    }
    if (locked) unlockRead();
    if (got != kPageSize) damaged(off_t(no) * kPageSize, QStringLiteral("page cut short"));
    if (rd32(p->data + pChecksum) != pageChecksum(p->data))
        damaged(off_t(no) * kPageSize, QStringLiteral("page checksum"));
    return cache_.put(std::move(p));
}

Page* Pager::writableRange(uint32_t no, size_t off, size_t len, bool head) {
    Page* p = const_cast<Page*>(page(no));
    markDirty(p, off, len, head);
    return p;
}

void Pager::markDirty(Page* p, size_t off, size_t len, bool head) {
    ENGINE_ASSERT(writeDepth_ > 0, "index pages change only inside a write bracket");
    if (!p->dirty) {
        p->dirty = true;
        p->headDirty = false;
        p->lo = kPageSize;
        p->hi = 0;
        dirty_.push_back(p->no);
    }
    p->headDirty = p->headDirty || head;
    if (len > 0) {
        p->lo = std::min<uint32_t>(p->lo, uint32_t(off));
        p->hi = std::max<uint32_t>(p->hi, uint32_t(std::min<size_t>(off + len, kPageSize)));
    }
}

Page* Pager::newPage(int n, uint8_t type, uint16_t level) {
    ENGINE_ASSERT(writeDepth_ > 0, "index pages change only inside a write bracket");
    uint32_t no;
    Page* p;
    if (freeHead_ != 0) {
        no = freeHead_;
        p = writable(no);
        if (p->type() != kFree) damaged(off_t(no) * kPageSize, QStringLiteral("free list broken"));
        uint32_t next = rd32(p->data + pNextFree);
        if (next >= pageCount_) damaged(off_t(no) * kPageSize, QStringLiteral("free list outside the file"));
        freeHead_ = next;
    } else {
        no = pageCount_++;
        auto np = std::make_unique<Page>();
        np->no = no;
        np->dirty = true;
        np->headDirty = true;
        np->lo = 0;
        np->hi = kPageSize;
        p = cache_.put(std::move(np));
        dirty_.push_back(no);
    }
    std::memset(p->data, 0, kPageSize);
    p->data[pType] = type;
    p->data[pOrder] = uint8_t(n);
    wr16(p->data + pLevel, level);
    return p;
}

void Pager::freePage(uint32_t no) {
    Page* p = writable(no);
    std::memset(p->data, 0, kPageSize);
    p->data[pType] = kFree;
    wr32(p->data + pNextFree, freeHead_);
    freeHead_ = no;
}

bool Pager::freeListSound(std::unordered_set<uint32_t>& seen) const {
    uint32_t f = freeHead_;
    while (f != 0) {
        if (f >= pageCount_ || !seen.insert(f).second) return false;
        const Page* p = page(f);
        if (p->type() != kFree) return false;
        f = rd32(p->data + pNextFree);
    }
    return true;
}

// --- writing out ---------------------------------------------------------
void Pager::flushPages() {
    if (dirty_.empty()) return;
    ENGINE_ASSERT(holding_, "index pages are written only under the write lock");
    std::sort(dirty_.begin(), dirty_.end());
    dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
    auto put = [&](const void* data, size_t len, off_t off) { file_.writeAt(data, len, off); };
    for (uint32_t no : dirty_) {
        ENGINE_ASSERT(cache_.find(no) != nullptr, "a page listed as changed is still cached");
        if (Page* p = cache_.find(no); p && p->dirty) {
            wr32(p->data + pChecksum, pageChecksum(p->data));
            p->headDirty = true;
        }
    }
    std::vector<iovec> iov;
    size_t i = 0;
    while (i < dirty_.size()) {
        Page* p = cache_.find(dirty_[i]);
        if (!p || !p->dirty) {
            ++i;
            continue;
        }
        off_t base = off_t(p->no) * kPageSize;
        if (!p->whole()) {
            // Part of a page: the header and the changed bytes, in one
            // call when they lie close together.
            uint32_t lo = p->lo, hi = p->hi;
            if (p->headDirty && (hi <= lo || lo <= kPageHeader + 512)) {
                lo = 0;
                hi = std::max<uint32_t>(hi, kPageHeader);
            } else if (p->headDirty) {
                put(p->data, kPageHeader, base);
            }
            if (hi > lo) put(p->data + lo, hi - lo, base + lo);
            p->dirty = false;
            ++i;
            continue;
        }
        // Runs of neighbouring whole pages go out in one call.
        size_t j = i;
        iov.clear();
        while (j < dirty_.size() && iov.size() < 512) {
            Page* q = cache_.find(dirty_[j]);
            if (!q || !q->dirty || !q->whole() || (j > i && dirty_[j] != dirty_[j - 1] + 1)) break;
            iov.push_back({q->data, kPageSize});
            ++j;
        }
        file_.writeAt(iov.data(), int(iov.size()), base);
        for (size_t k = i; k < j; ++k) cache_.find(dirty_[k])->dirty = false;
        i = j;
    }
    dirty_.clear();
}

void Pager::flushAll(bool release) {
    if (!holding_) return;
    flushPages();
    if (truncate_) {
        file_.truncate(off_t(pageCount_) * kPageSize);
        truncate_ = false;
    }
    // A change that failed midway keeps the mark: the next open rebuilds.
    writeHeader(broken_);
    if (release && !exclusive_) {
        holding_ = false;
        unlockWrite();
    }
}

}  // namespace engine::detail
