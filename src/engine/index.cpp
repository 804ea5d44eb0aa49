// The compound index file.
//
// Layout: fixed pages of kPageSize bytes. Page 0 is the header (magic, format
// version, change counter, "in change" mark, table tag, free-page list head and
// the order directory). Every other page belongs to one order's B+tree or to
// the free list. Leaves hold (key, record number) entries; internal pages hold
// for each child its first entry (a separator), its page number and the number
// of entries below it, so positions and counts come in O(log n).
//
// Several processes: a writer holds an OFD write lock on a byte far past the
// end of the file, marks the header "in change", writes its pages, then the
// header with the counter bumped and the mark cleared. A reader compares the
// counter at beginRead() and drops its cached pages when it moved; pages read
// from disk are read under a shared lock after checking that the counter still
// matches, so a reader never mixes two versions of the tree.
#include "engine/index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/diskevents.h"
#include "engine/slots.h"

namespace engine {

namespace {

constexpr uint32_t kPageSize = 8192;
constexpr char kMagic[8] = {'C', 'V', 'N', 'I', 'D', 'X', '\x1a', '\n'};
constexpr uint32_t kVersion = 2;  // 1: no page checksums, no table stamp (rebuilt when met)
constexpr int kMaxKeyLength = 1000;
constexpr int kMaxHeight = 24;
constexpr off_t kLockOffset = off_t(1) << 40;  // the writers' lock byte, past any real file end
// Held by a writer for the whole of its change and never by readers, so a
// dead writer's mark is told from a live one even while others read.
constexpr off_t kLiveOffset = kLockOffset + 1;

// Header offsets.
constexpr int hCounter = 16;   // u64, outside the checksum
constexpr int hInChange = 24;  // u32, outside the checksum
constexpr int hChecksum = 28;  // u32 over [32, hdrLen)
constexpr int hLength = 32;
constexpr int hPageCount = 36;
constexpr int hFreeHead = 40;
constexpr int hTableRows = 44;
constexpr int hOrderCount = 48;
constexpr int hStampId = 52;       // u32: the table's binding stamp when last brought up to date
constexpr int hStampCounter = 56;  // u64
constexpr int hTag = 64;
constexpr int hTagV1 = 52;

// Page header.
constexpr int pType = 0;       // u8
constexpr int pOrder = 1;      // u8
constexpr int pCount = 2;      // u16 entries
constexpr int pLevel = 4;      // u16, 0 = leaf
constexpr int pNextFree = 8;   // u32, free pages only
constexpr int pChecksum = 12;  // u32 over the rest of the page
constexpr int kPageHeader = 16;
enum : uint8_t { kLeaf = 1, kInternal = 2, kFree = 3 };

inline uint16_t rd16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline uint32_t rd32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint64_t rd64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void wr16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline void wr32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void wr64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }
inline void wrBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
inline uint32_t rdBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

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

// Thrown inside a read when another process changed the file under it; the
// read starts over on the new version.
struct Stale {};

struct Page {
    uint32_t no = 0;
    bool dirty = false;
    // What changed since the last write-out: the page header and a byte
    // range, so a one-entry change writes a few bytes, not the whole page.
    bool headDirty = false;
    uint32_t lo = 0, hi = 0;
    bool whole() const { return lo == 0 && hi == kPageSize; }
    alignas(8) uint8_t data[kPageSize];
    uint8_t type() const { return data[pType]; }
    uint16_t count() const { return rd16(data + pCount); }
    void setCount(uint16_t n) { wr16(data + pCount, n); }
    uint16_t level() const { return rd16(data + pLevel); }
};

// Cached pages by page number: a directory of stretches, no hashing on the
// hot path, and nothing allocated for the parts of the file not read.
class PageTable {
public:
    Page* find(uint32_t no) const {
        const auto* slot = slots_.find(no);
        return slot ? slot->get() : nullptr;
    }
    Page* put(std::unique_ptr<Page> p) {
        auto& slot = slots_.at(p->no);
        if (!slot) ++size_;
        slot = std::move(p);
        return slot.get();
    }
    void clear() {
        slots_.clear();
        size_ = 0;
        hand_ = 0;
    }
    size_t size() const { return size_; }
    // Drops clean pages, sweeping on from where the last sweep stopped.
    void evict(size_t goal) {
        const size_t n = slots_.span();
        size_t seen = 0;
        while (seen < n && size_ > goal) {
            if (hand_ >= n) hand_ = 0;
            const size_t at = slots_.nextUsed(hand_);
            if (at >= n) {
                seen += n - hand_;
                hand_ = 0;
                continue;
            }
            seen += at - hand_ + 1;
            hand_ = at + 1;
            auto* slot = slots_.find(at);
            if (*slot && !(*slot)->dirty) {
                slot->reset();
                --size_;
            }
        }
    }

private:
    SparseSlots<std::unique_ptr<Page>> slots_;
    size_t size_ = 0;
    size_t hand_ = 0;
};

struct OrderState {
    OrderMeta meta;
    uint32_t root = 0;  // 0: empty
    uint32_t count = 0;
    uint16_t height = 0;
    int E = 0;  // leaf entry: key + big-endian record number
    int I = 0;  // internal entry: separator + child + count
    int leafCap = 0, intCap = 0;
    // Last leaf reached by at(): sequential walks answer from it.
    mutable uint64_t hintVersion = ~0ULL;
    mutable uint32_t hintPage = 0, hintFirst = 0;

    void setup() {
        E = meta.keyLength + 4;
        I = E + 8;
        leafCap = int((kPageSize - kPageHeader) / uint32_t(E));
        intCap = int((kPageSize - kPageHeader) / uint32_t(I));
    }
};

class IndexFileImpl final : public IndexFile {
public:
    IndexFileImpl(QString path, QString tag) : path_(std::move(path)), tag_(std::move(tag)) {}
    ~IndexFileImpl() override {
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
        if (fd_ >= 0) ::close(fd_);
    }

    // --- creation and opening ------------------------------------------------
    void createFile(const QList<OrderMeta>& orders) {
        if (orders.size() > 255) throw Error(Error::Kind::Usage, path_, QStringLiteral("too many orders"));
        for (const auto& m : orders) {
            if (m.keyLength < 1 || m.keyLength > kMaxKeyLength)
                throw Error(Error::Kind::Expression, path_,
                            QStringLiteral("key of order %1 is %2 bytes long (1 to %3 allowed)")
                                .arg(m.def.name)
                                .arg(m.keyLength)
                                .arg(kMaxKeyLength));
            OrderState o;
            o.meta = m;
            o.setup();
            orders_.push_back(o);
        }
        QByteArray hdr = headerBytes();  // checks that the directory fits
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) throwErrno(QStringLiteral("cannot create"));
        lockWrite();
        if (::ftruncate(fd_, 0) != 0) throwErrno(QStringLiteral("cannot truncate"));
        pageCount_ = 1;
        // A fresh counter unlike the one of any file this one replaces.
        counter_ = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
        writeHeader(false);
        unlockWrite();
    }

    void openFile(Check check) {
        QByteArray name = QFile::encodeName(path_);
        fd_ = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0 && (errno == EACCES || errno == EROFS)) {
            fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            readOnly_ = true;
        }
        if (fd_ < 0) {
            if (errno == ENOENT)
                throw Error(Error::Kind::NotFound, path_, QStringLiteral("index file missing"));
            throwErrno(QStringLiteral("cannot open"));
        }
        // A writer at work: wait for it so we read a whole header.
        lockRead();
        try {
            loadHeader();
        } catch (...) {
            unlockRead();
            throw;
        }
        unlockRead();
        if (inChangeOnDisk_ && deadWriterMark()) needsRebuild_ = true;
        // A tree left marked (a dead writer, a rebuild cut short) or of the
        // older format is not read at all: the table rebuilds it.
        if (shaky_ && !needsRebuild_) damaged(0, shakyWhy_);
        if (needsRebuild_) return;
        // Light structural check: every root is a page of its order at the
        // right level, its counts adding up to the order's count. Damage
        // below the directory asks for a rebuild.
        try {
            readOp([&] {
                for (int n = 1; n <= int(orders_.size()); ++n) {
                    const OrderState& o = orders_[size_t(n - 1)];
                    if (o.root == 0) {
                        if (o.count != 0) damaged(hOrderCount, QStringLiteral("empty order with entries"));
                        continue;
                    }
                    const Page* p = node(n, o.root, o.height - 1);
                    uint64_t total = 0;
                    if (p->type() == kLeaf) {
                        total = p->count();
                    } else {
                        for (int i = 0; i < p->count(); ++i) total += childCount(o, p, i);
                    }
                    if (total != o.count) needsRebuild_ = true;
                }
                return 0;
            });
        } catch (const Error& e) {
            if (e.kind() != Error::Kind::Damaged) throw;
            needsRebuild_ = true;
            corrupt_ = false;
            return;
        }
        // Small files are walked whole when the caller asks: anything wrong
        // below the roots asks for a rebuild, the directory being sound.
        if (check == Check::Whole && !needsRebuild_ && pageCount_ <= kCheckAtOpen && !verify())
            needsRebuild_ = true;
    }

    // --- IndexFile -----------------------------------------------------------
    QString path() const override { return path_; }
    int orderCount() const override { return int(orders_.size()); }
    const OrderMeta& order(int n) const override { return ord(n).meta; }
    uint64_t generation() const override { return counter_; }
    uint32_t tableRows() const override { return tableRows_; }
    bool needsRebuild() const override { return needsRebuild_ || broken_ || corrupt_; }

    uint32_t stampId() const override { return stampId_; }
    uint64_t stampCounter() const override { return stampCounter_; }
    void setStamp(uint32_t id, uint64_t counter) override {
        if (id == stampId_ && counter == stampCounter_) return;
        writeOp([&] {
            stampId_ = id;
            stampCounter_ = counter;
            headerDirty_ = true;
        });
    }

    void setTableRows(uint32_t rows) override {
        if (rows == tableRows_) return;
        writeOp([&] {
            tableRows_ = rows;
            headerDirty_ = true;
        });
    }

    void setExclusive(bool on) override {
        if (on == exclusive_) return;
        exclusive_ = on;
        if (!on && writeDepth_ == 0) flushAll(true);
    }

    void flush() override {
        if (writeDepth_ == 0) flushAll(true);
    }

    void sync() override {
        if (readOnly_) return;
        if (::fdatasync(fd_) != 0) throwErrno(QStringLiteral("cannot flush to disk"));
        detail::noteDiskEvent(path_, DiskEvent::Sync);
    }

    void beginRead() override {
        if (writeDepth_ > 0 || holding_ || exclusive_) return;
        uint8_t b[16];
        if (::pread(fd_, b, 16, hCounter) != 16) return;  // damage shows when pages are read
        uint64_t c = rd64(b);
        if (c != counter_) refreshHeader();
        if (rd32(b + 8) != 0 && deadWriterMark()) needsRebuild_ = true;
    }

    void beginWrite() override {
        if (writeDepth_++ > 0) return;
        try {
            if (readOnly_)
                throw Error(Error::Kind::AccessDenied, path_, QStringLiteral("index file is read-only"));
            if (!holding_) {
                lockWrite();
                holding_ = true;
                uint8_t b[16];
                if (::pread(fd_, b, 16, hCounter) != 16) damaged(hCounter, QStringLiteral("short header"));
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
                if (::pwrite(fd_, &one, 4, hInChange) != 4) throwErrno(QStringLiteral("cannot write"));
                detail::noteDiskEvent(path_, DiskEvent::Write);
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

    void endWrite() override {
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

    void build(int n, std::vector<IndexEntry>& entries) override {
        OrderState& o = ord(n);
        writeOp([&] { guard([&] { buildOrder(n, o, entries); }); });
    }

    // A big build writes its pages out as it goes instead of holding them all.
    void spill() {
        if (cache_.size() <= kCachePages) return;
        flushPages();
        cache_.evict(kCachePages / 2);
        ++version_;
    }

    // The entries' order by (key, record number). Sorting compares the first
    // 16 bytes as two integers held next to the index, so most comparisons
    // never reach the entries themselves.
    static std::vector<uint32_t> sortedOrder(const uint8_t* base, size_t count, size_t E) {
        std::vector<uint32_t> idx(count);
        bool sorted = true;
        for (size_t i = 0; i < count; ++i) {
            idx[i] = uint32_t(i);
            if (sorted && i > 0 && std::memcmp(base + (i - 1) * E, base + i * E, E) > 0) sorted = false;
        }
        if (sorted) return idx;
        struct Item {
            uint64_t a, b;
            uint32_t i;
        };
        auto word = [&](const uint8_t* e, size_t from) {
            uint64_t w = 0;
            for (size_t k = 0; k < 8; ++k) w = (w << 8) | (from + k < E ? e[from + k] : 0);
            return w;
        };
        std::vector<Item> items(count);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = base + i * E;
            items[i] = {word(e, 0), word(e, 8), uint32_t(i)};
        }
        std::sort(items.begin(), items.end(), [&](const Item& x, const Item& y) {
            if (x.a != y.a) return x.a < y.a;
            if (x.b != y.b) return x.b < y.b;
            if (E <= 16) return false;
            return std::memcmp(base + size_t(x.i) * E + 16, base + size_t(y.i) * E + 16, E - 16) < 0;
        });
        for (size_t i = 0; i < count; ++i) idx[i] = items[i].i;
        return idx;
    }

    void buildFlat(int n, std::vector<uint8_t>& flat) override {
        OrderState& o = ord(n);
        if (flat.size() % size_t(o.E) != 0)
            throw Error(Error::Kind::Usage, path_, QStringLiteral("bulk entries of the wrong length"));
        writeOp([&] { guard([&] { buildOrder(n, o, flat); }); });
    }

    void buildOrder(int n, OrderState& o, std::vector<IndexEntry>& entries) {
        const size_t E = size_t(o.E);
        const int kl = o.meta.keyLength;
        std::vector<uint8_t> flat(entries.size() * E);
        for (size_t i = 0; i < entries.size(); ++i) {
            uint8_t* d = flat.data() + i * E;
            const QByteArray& k = entries[i].first;
            int m = std::min<int>(int(k.size()), kl);
            std::memcpy(d, k.constData(), size_t(m));
            if (m < kl) std::memset(d + m, ' ', size_t(kl - m));
            wrBE32(d + kl, entries[i].second);
        }
        buildOrder(n, o, flat);
    }

    // `flat`: entries as stored (key bytes, big-endian record number), in any
    // order; freed once its entries are in pages.
    void buildOrder(int n, OrderState& o, std::vector<uint8_t>& flat) {
        {
            freeTree(n);
            const size_t E = size_t(o.E);
            const size_t entryCount = flat.size() / E;
            const uint8_t* base = flat.data();
            std::vector<uint32_t> idx = sortedOrder(base, entryCount, E);
            // Leaves, full, left to right; each child's first entry is kept
            // aside as its separator for the level above.
            struct Child {
                uint32_t page;
                uint32_t count;
            };
            std::vector<Child> level;
            std::vector<uint8_t> seps;
            size_t i = 0;
            uint32_t total = 0;
            const uint8_t* prev = nullptr;
            while (i < idx.size()) {
                Page* p = newPage(n, kLeaf, 0);
                int k = 0;
                while (i < idx.size() && k < o.leafCap) {
                    const uint8_t* e = base + size_t(idx[i]) * E;
                    ++i;
                    if (prev && std::memcmp(e, prev, E) == 0) continue;  // the same entry twice
                    prev = e;
                    std::memcpy(p->data + kPageHeader + size_t(k) * E, e, E);
                    if (k == 0) seps.insert(seps.end(), e, e + E);
                    ++k;
                }
                if (k == 0) {
                    freePage(p->no);
                    break;
                }
                p->setCount(uint16_t(k));
                level.push_back({p->no, uint32_t(k)});
                total += uint32_t(k);
                spill();
            }
            std::vector<uint32_t>().swap(idx);
            std::vector<uint8_t>().swap(flat);
            uint16_t height = level.empty() ? 0 : 1;
            while (level.size() > 1) {
                std::vector<Child> up;
                std::vector<uint8_t> upSeps;
                size_t j = 0;
                while (j < level.size()) {
                    size_t take = std::min(level.size() - j, size_t(o.intCap));
                    // Keep the last node at least two children wide.
                    if (level.size() - j - take == 1) --take;
                    Page* p = newPage(n, kInternal, height);
                    uint32_t sum = 0;
                    for (size_t c = 0; c < take; ++c) {
                        uint8_t* e = p->data + kPageHeader + c * size_t(o.I);
                        std::memcpy(e, seps.data() + (j + c) * E, E);
                        wr32(e + E, level[j + c].page);
                        wr32(e + E + 4, level[j + c].count);
                        sum += level[j + c].count;
                    }
                    p->setCount(uint16_t(take));
                    up.push_back({p->no, sum});
                    upSeps.insert(upSeps.end(), seps.data() + j * E, seps.data() + (j + 1) * E);
                    j += take;
                    spill();
                }
                level.swap(up);
                seps.swap(upSeps);
                ++height;
                if (height > kMaxHeight)
                    throw Error(Error::Kind::Usage, path_, QStringLiteral("index too deep"));
            }
            o.root = level.empty() ? 0 : level[0].page;
            o.height = height;
            o.count = total;
            headerDirty_ = true;
        }
    }

    void insert(int n, const QByteArray& key, uint32_t recno) override {
        OrderState& o = ord(n);
        uint8_t target[kMaxKeyLength + 4];
        makeTarget(o, key, recno, target);
        writeOp([&] { guard([&] { insertEntry(n, o, target); }); });
    }

    bool remove(int n, const QByteArray& key, uint32_t recno) override {
        OrderState& o = ord(n);
        uint8_t target[kMaxKeyLength + 4];
        makeTarget(o, key, recno, target);
        bool r = false;
        writeOp([&] { guard([&] { r = removeEntry(n, o, target); }); });
        return r;
    }

    void clear() override {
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
            headerDirty_ = true;
        });
    }

    uint32_t count(int n) const override {
        const OrderState& o = ord(n);
        return o.count;
    }

    uint32_t lowerBound(int n, const QByteArray& key) const override {
        return readOp([&] { return bound(n, key, false); });
    }
    uint32_t upperBound(int n, const QByteArray& key) const override {
        return readOp([&] { return bound(n, key, true); });
    }

    int64_t rankOf(int n, const QByteArray& key, uint32_t recno) const override {
        return readOp([&]() -> int64_t {
            const OrderState& o = ord(n);
            if (o.root == 0) return -1;
            uint8_t target[kMaxKeyLength + 4];
            makeTarget(o, key, recno, target);
            const size_t E = size_t(o.E);
            uint32_t page = o.root;
            uint64_t rank = 0;
            for (int lvl = o.height - 1; lvl > 0; --lvl) {
                const Page* p = node(n, page, lvl);
                int j =
                    firstInternal(o, p, [&](const uint8_t* sep) { return std::memcmp(sep, target, E) > 0; });
                for (int c = 0; c < j - 1; ++c) rank += childCount(o, p, c);
                page = childPage(o, p, j - 1);
            }
            const Page* leaf = node(n, page, 0);
            int lo = 0, hi = leaf->count();
            while (lo < hi) {
                int mid = (lo + hi) / 2;
                if (std::memcmp(leaf->data + kPageHeader + size_t(mid) * E, target, E) < 0)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            if (lo < leaf->count() && std::memcmp(leaf->data + kPageHeader + size_t(lo) * E, target, E) == 0)
                return int64_t(rank + uint64_t(lo));
            return -1;
        });
    }

    IndexEntry at(int n, uint32_t rank) const override {
        return readOp([&]() -> IndexEntry {
            const OrderState& o = ord(n);
            if (rank >= o.count)
                throw Error(Error::Kind::Usage, path_,
                            QStringLiteral("position %1 past the end of order %2").arg(rank).arg(n));
            const size_t E = size_t(o.E);
            const int kl = o.meta.keyLength;
            if (o.hintVersion == version_ && rank >= o.hintFirst) {
                if (const Page* p = cache_.find(o.hintPage)) {
                    if (rank - o.hintFirst < p->count()) {
                        const uint8_t* e = p->data + kPageHeader + size_t(rank - o.hintFirst) * E;
                        return {QByteArray(reinterpret_cast<const char*>(e), kl), rdBE32(e + kl)};
                    }
                }
            }
            uint32_t page = o.root;
            uint32_t left = rank;
            for (int lvl = o.height - 1; lvl > 0; --lvl) {
                const Page* p = node(n, page, lvl);
                int c = 0, cnt = p->count();
                for (; c < cnt; ++c) {
                    uint32_t k = childCount(o, p, c);
                    if (left < k) break;
                    left -= k;
                }
                if (c == cnt) damaged(off_t(page) * kPageSize, QStringLiteral("counts disagree"));
                page = childPage(o, p, c);
            }
            const Page* leaf = node(n, page, 0);
            if (left >= leaf->count()) damaged(off_t(page) * kPageSize, QStringLiteral("counts disagree"));
            o.hintVersion = version_;
            o.hintPage = page;
            o.hintFirst = rank - left;
            const uint8_t* e = leaf->data + kPageHeader + size_t(left) * E;
            return {QByteArray(reinterpret_cast<const char*>(e), kl), rdBE32(e + kl)};
        });
    }

    bool verify() const override {
        try {
            return readOp([&] {
                std::unordered_set<uint32_t> seen;
                for (int n = 1; n <= int(orders_.size()); ++n) {
                    const OrderState& o = orders_[n - 1];
                    if (o.root == 0) {
                        if (o.count != 0) return false;
                        continue;
                    }
                    std::vector<uint8_t> last;
                    uint64_t total = 0;
                    if (!verifyNode(n, o, o.root, o.height - 1, nullptr, last, seen, total)) return false;
                    if (total != o.count) return false;
                }
                // Free pages: a chain of free pages, no page twice.
                uint32_t f = freeHead_;
                while (f != 0) {
                    if (f >= pageCount_ || !seen.insert(f).second) return false;
                    const Page* p = page(f);
                    if (p->type() != kFree) return false;
                    f = rd32(p->data + pNextFree);
                }
                return true;
            });
        } catch (const Error&) {
            return false;
        }
    }

private:
    // Pages kept per index file (128 MiB); an exclusive writer lets changed
    // pages pile up to most of that before writing them out.
    static constexpr size_t kCachePages = 16384;
    static constexpr uint32_t kCheckAtOpen = 1024;  // pages (8 MiB)
    static constexpr size_t kDirtyBatch = 12288;

    // Every change goes through here; a change outside beginWrite/endWrite
    // brackets itself.
    template <class F>
    void writeOp(F f) {
        beginWrite();
        try {
            f();
        } catch (...) {
            try {
                endWrite();
            } catch (...) {
            }
            throw;
        }
        endWrite();
    }

    // A change that fails midway leaves the tree half done: the file keeps its
    // "in change" mark so the next open rebuilds it.
    template <class F>
    void guard(F f) {
        if (broken_) throw Error(Error::Kind::Damaged, path_, QStringLiteral("index needs rebuilding"));
        try {
            // A long change writes its pages early (the mark is on disk), so
            // the cache always has clean pages to give up.
            if (dirty_.size() > kDirtyBatch) flushPages();
            evictIfNeeded();
            f();
            ++version_;
        } catch (...) {
            broken_ = true;
            ++version_;
            throw;
        }
    }

    template <class F>
    auto readOp(F f) const -> decltype(f()) {
        for (int tries = 0;; ++tries) {
            try {
                evictIfNeeded();
                return f();
            } catch (const Stale&) {
                if (tries > 1000) throw Error(Error::Kind::Io, path_, QStringLiteral("index keeps changing"));
                refreshHeader();
            }
        }
    }

    [[noreturn]] void throwErrno(const QString& what) const {
        int e = errno;
        Error::Kind k =
            (e == EACCES || e == EPERM || e == EROFS) ? Error::Kind::AccessDenied : Error::Kind::Io;
        throw Error(k, path_, what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(e)));
    }

    [[noreturn]] void damaged(off_t offset, const QString& why) const {
        corrupt_ = true;
        throw Error(Error::Kind::Damaged, path_,
                    QStringLiteral("damaged index file %1 at offset %2: %3").arg(path_).arg(offset).arg(why));
    }

    OrderState& ord(int n) {
        if (n < 1 || n > int(orders_.size()))
            throw Error(Error::Kind::Usage, path_, QStringLiteral("no order %1").arg(n));
        return orders_[size_t(n - 1)];
    }
    const OrderState& ord(int n) const { return const_cast<IndexFileImpl*>(this)->ord(n); }

    static void makeTarget(const OrderState& o, const QByteArray& key, uint32_t recno, uint8_t* t) {
        int kl = o.meta.keyLength;
        int m = std::min<int>(int(key.size()), kl);
        std::memcpy(t, key.constData(), size_t(m));
        if (m < kl) std::memset(t + m, ' ', size_t(kl - m));
        wrBE32(t + kl, recno);
    }

    // --- locks ---------------------------------------------------------------
    void setLock(short type, bool wait, off_t at = kLockOffset) const {
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = at;
        fl.l_len = 1;
        while (::fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
            if (errno == EINTR) continue;
            throwErrno(QStringLiteral("cannot lock"));
        }
    }
    bool tryLock(short type, off_t at = kLockOffset) const {
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = at;
        fl.l_len = 1;
        for (;;) {
            if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EACCES) return false;
            throwErrno(QStringLiteral("cannot lock"));
        }
    }
    void lockWrite() {
        waitFor(kLockOffset);
        try {
            waitFor(kLiveOffset);  // only ever held a moment by a process checking a mark
        } catch (...) {
            setLock(F_UNLCK, false);
            throw;
        }
    }
    void waitFor(off_t at) {
        if (tryLock(F_WRLCK, at)) return;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!tryLock(F_WRLCK, at)) {
            if (std::chrono::steady_clock::now() > until)
                throw Error(Error::Kind::InUse, path_, QStringLiteral("index file held by another process"));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void unlockWrite() {
        setLock(F_UNLCK, false, kLiveOffset);
        setLock(F_UNLCK, false);
    }
    // Readers wait for a writer, but not for ever: a process holding the
    // index exclusive keeps the lock as long as it has the table.
    void lockRead() const {
        if (tryLock(F_RDLCK)) return;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!tryLock(F_RDLCK)) {
            if (std::chrono::steady_clock::now() > until)
                throw Error(Error::Kind::InUse, path_, QStringLiteral("index file held by another process"));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void unlockRead() const { setLock(F_UNLCK, false); }

    // The "in change" mark with nobody writing: a writer died midway. Taking
    // the write lock ourselves tells a live writer from a dead one.
    bool deadWriterMark() const {
        if (holding_) return false;
        // Readers never take the live-writer byte: refused means a writer is at work.
        if (!tryLock(readOnly_ ? F_RDLCK : F_WRLCK, kLiveOffset)) return false;
        uint32_t mark = 0;
        bool dead = ::pread(fd_, &mark, 4, hInChange) == 4 && mark != 0;
        setLock(F_UNLCK, false, kLiveOffset);
        return dead;
    }

    // --- header --------------------------------------------------------------
    QByteArray headerBytes() const {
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

    void writeHeader(bool inChange) {
        QByteArray b = headerBytes();
        wr32(reinterpret_cast<uint8_t*>(b.data()) + hInChange, inChange ? 1 : 0);
        uint32_t len = rd32(reinterpret_cast<const uint8_t*>(b.constData()) + hLength);
        if (::pwrite(fd_, b.constData(), len, 0) != ssize_t(len)) throwErrno(QStringLiteral("cannot write"));
        detail::noteDiskEvent(path_, DiskEvent::Write);
        markedOnDisk_ = inChange;
        headerDirty_ = false;
    }

    // Reads and checks the header; throws Error(Damaged) naming the offset.
    void loadHeader() const {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) throwErrno(QStringLiteral("cannot read"));
        uint8_t d[kPageSize];
        ssize_t got = ::pread(fd_, d, kPageSize, 0);
        if (got < hTagV1) damaged(0, QStringLiteral("file too short"));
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
        if (len < uint32_t(tagAt) || len > uint32_t(got))
            damaged(hLength, QStringLiteral("bad header length"));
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

    // Another process changed the file: take its header, forget our pages.
    void refreshHeader() const {
        lockRead();
        try {
            loadHeader();
        } catch (...) {
            unlockRead();
            throw;
        }
        unlockRead();
        dropCache();
    }

    // --- pages ---------------------------------------------------------------
    void dropCache() const {
        cache_.clear();
        dirty_.clear();
        ++version_;
    }

    void evictIfNeeded() const {
        if (cache_.size() <= kCachePages) return;
        cache_.evict(kCachePages * 3 / 4);
        ++version_;
    }

    const Page* page(uint32_t no) const {
        if (const Page* c = cache_.find(no)) return c;
        if (no == 0 || no >= pageCount_)
            damaged(off_t(no) * kPageSize, QStringLiteral("page outside the file"));
        auto p = std::make_unique<Page>();
        p->no = no;
        bool locked = writeDepth_ == 0 && !holding_ && !exclusive_;
        if (locked) {
            lockRead();
            uint8_t b[8];
            if (::pread(fd_, b, 8, hCounter) != 8 || rd64(b) != counter_) {
                unlockRead();
                throw Stale{};
            }
        }
        ssize_t got = ::pread(fd_, p->data, kPageSize, off_t(no) * kPageSize);
        if (locked) unlockRead();
        if (got != ssize_t(kPageSize)) damaged(off_t(no) * kPageSize, QStringLiteral("page cut short"));
        if (rd32(p->data + pChecksum) != pageChecksum(p->data))
            damaged(off_t(no) * kPageSize, QStringLiteral("page checksum"));
        return cache_.put(std::move(p));
    }

    Page* writable(uint32_t no) { return writableRange(no, 0, kPageSize, true); }

    Page* writableRange(uint32_t no, size_t off, size_t len, bool head) {
        Page* p = const_cast<Page*>(page(no));
        markDirty(p, off, len, head);
        return p;
    }

    void markDirty(Page* p, size_t off, size_t len, bool head) {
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

    // A tree page of order n at the given level, checked.
    const Page* node(int n, uint32_t no, int level) const {
        const Page* p = page(no);
        const OrderState& o = orders_[size_t(n - 1)];
        off_t off = off_t(no) * kPageSize;
        uint8_t want = level == 0 ? kLeaf : kInternal;
        if (p->type() != want || p->data[pOrder] != uint8_t(n) || p->level() != level)
            damaged(off, QStringLiteral("page of the wrong kind"));
        int cap = level == 0 ? o.leafCap : o.intCap;
        if (p->count() < 1 || p->count() > cap) damaged(off, QStringLiteral("bad entry count"));
        return p;
    }
    Page* writableNode(int n, uint32_t no, int level) {
        node(n, no, level);
        return writable(no);
    }

    static uint32_t childPage(const OrderState& o, const Page* p, int i) {
        return rd32(p->data + kPageHeader + size_t(i) * size_t(o.I) + size_t(o.E));
    }
    static uint32_t childCount(const OrderState& o, const Page* p, int i) {
        return rd32(p->data + kPageHeader + size_t(i) * size_t(o.I) + size_t(o.E) + 4);
    }
    static uint8_t* intEntry(const OrderState& o, Page* p, int i) {
        return p->data + kPageHeader + size_t(i) * size_t(o.I);
    }
    static uint8_t* leafEntry(const OrderState& o, Page* p, int i) {
        return p->data + kPageHeader + size_t(i) * size_t(o.E);
    }

    // First child index j >= 1 whose separator satisfies `after` (count() when
    // none); the search goes on in child j - 1.
    template <class Pred>
    static int firstInternal(const OrderState& o, const Page* p, Pred after) {
        int lo = 1, hi = p->count();
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (after(p->data + kPageHeader + size_t(mid) * size_t(o.I)))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    uint32_t bound(int n, const QByteArray& key, bool upper) const {
        const OrderState& o = ord(n);
        if (o.root == 0) return 0;
        size_t m = std::min<size_t>(size_t(key.size()), size_t(o.meta.keyLength));
        const uint8_t* k = reinterpret_cast<const uint8_t*>(key.constData());
        auto after = [&](const uint8_t* e) {
            int c = std::memcmp(e, k, m);
            return upper ? c > 0 : c >= 0;
        };
        uint32_t page = o.root;
        uint64_t rank = 0;
        for (int lvl = o.height - 1; lvl > 0; --lvl) {
            const Page* p = node(n, page, lvl);
            int j = firstInternal(o, p, after);
            for (int c = 0; c < j - 1; ++c) rank += childCount(o, p, c);
            page = childPage(o, p, j - 1);
        }
        const Page* leaf = node(n, page, 0);
        int lo = 0, hi = leaf->count();
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (after(leaf->data + kPageHeader + size_t(mid) * size_t(o.E)))
                hi = mid;
            else
                lo = mid + 1;
        }
        // A seek is mostly followed by reading the entry found: remember the leaf.
        o.hintVersion = version_;
        o.hintPage = page;
        o.hintFirst = uint32_t(rank);
        rank += uint64_t(lo);
        return uint32_t(std::min<uint64_t>(rank, o.count));
    }

    Page* newPage(int n, uint8_t type, uint16_t level) {
        uint32_t no;
        Page* p;
        if (freeHead_ != 0) {
            no = freeHead_;
            p = writable(no);
            if (p->type() != kFree) damaged(off_t(no) * kPageSize, QStringLiteral("free list broken"));
            uint32_t next = rd32(p->data + pNextFree);
            if (next >= pageCount_)
                damaged(off_t(no) * kPageSize, QStringLiteral("free list outside the file"));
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
        headerDirty_ = true;
        return p;
    }

    void freePage(uint32_t no) {
        Page* p = writable(no);
        std::memset(p->data, 0, kPageSize);
        p->data[pType] = kFree;
        wr32(p->data + pNextFree, freeHead_);
        freeHead_ = no;
        headerDirty_ = true;
    }

    // Gives an order's pages back to the free list. A damaged tree is left
    // where it is (its pages are lost, not reused wrongly).
    void freeTree(int n) {
        OrderState& o = ord(n);
        std::vector<uint32_t> pages;
        if (o.root != 0) {
            try {
                std::unordered_set<uint32_t> seen;
                std::vector<std::pair<uint32_t, int>> stack{{o.root, o.height - 1}};
                while (!stack.empty()) {
                    auto [no, lvl] = stack.back();
                    stack.pop_back();
                    if (!seen.insert(no).second) throw Error(Error::Kind::Damaged, path_, QString());
                    const Page* p = node(n, no, lvl);
                    pages.push_back(no);
                    if (lvl > 0)
                        for (int i = 0; i < p->count(); ++i) stack.push_back({childPage(o, p, i), lvl - 1});
                }
            } catch (const Error&) {
                pages.clear();
            }
        }
        for (uint32_t no : pages) freePage(no);
        o.root = 0;
        o.height = 0;
        o.count = 0;
        headerDirty_ = true;
    }

    // One step of a descent: the internal page and the child taken.
    struct Step {
        uint32_t page;
        int child;
    };

    // Walks from the root to the leaf where `target` belongs, noting the
    // internal pages passed; returns the leaf's page number.
    uint32_t descend(int n, const OrderState& o, const uint8_t* target, Step* path, int& depth) {
        const size_t E = size_t(o.E);
        uint32_t no = o.root;
        for (int lvl = o.height - 1; lvl > 0; --lvl) {
            const Page* p = node(n, no, lvl);
            int j = firstInternal(o, p, [&](const uint8_t* sep) { return std::memcmp(sep, target, E) > 0; });
            path[depth++] = {no, j - 1};
            no = childPage(o, p, j - 1);
        }
        return no;
    }

    // First position in a leaf whose entry is not below `target`.
    int leafLowerBound(const OrderState& o, const Page* leaf, const uint8_t* target) const {
        const size_t E = size_t(o.E);
        int lo = 0, hi = leaf->count();
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (std::memcmp(leaf->data + kPageHeader + size_t(mid) * E, target, E) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    void insertEntry(int n, OrderState& o, const uint8_t* target) {
        const size_t E = size_t(o.E), I = size_t(o.I);
        if (o.root == 0) {
            Page* p = newPage(n, kLeaf, 0);
            std::memcpy(leafEntry(o, p, 0), target, E);
            p->setCount(1);
            o.root = p->no;
            o.height = 1;
            o.count = 1;
            headerDirty_ = true;
            return;
        }
        Step path[kMaxHeight];
        int depth = 0;
        const uint32_t no = descend(n, o, target, path, depth);
        Page* leaf = const_cast<Page*>(node(n, no, 0));
        const int cnt = leaf->count();
        const int lo = leafLowerBound(o, leaf, target);
        if (lo < cnt && std::memcmp(leafEntry(o, leaf, lo), target, E) == 0) return;  // already there
        // Counts along the path grow by one.
        for (int d = 0; d < depth; ++d) {
            size_t off = kPageHeader + size_t(path[d].child) * I + E + 4;
            Page* p = writableRange(path[d].page, off, 4, false);
            uint8_t* c = p->data + off;
            wr32(c, rd32(c) + 1);
        }
        ++o.count;
        headerDirty_ = true;
        if (cnt < o.leafCap) {
            markDirty(leaf, kPageHeader + size_t(lo) * E, size_t(cnt + 1 - lo) * E, true);
            uint8_t* at = leafEntry(o, leaf, lo);
            std::memmove(at + E, at, size_t(cnt - lo) * E);
            std::memcpy(at, target, E);
            leaf->setCount(uint16_t(cnt + 1));
            return;
        }
        // Split the leaf. An entry going to the end (appends in key order)
        // starts a new leaf alone, leaving the old one full.
        Page* right = newPage(n, kLeaf, 0);
        leaf = writable(no);
        int keep = lo == cnt ? cnt : cnt / 2;
        int moved = cnt - keep;
        std::memcpy(leafEntry(o, right, 0), leafEntry(o, leaf, keep), size_t(moved) * E);
        leaf->setCount(uint16_t(keep));
        right->setCount(uint16_t(moved));
        Page* dst = lo <= keep && lo != cnt ? leaf : right;
        int pos = dst == leaf ? lo : lo - keep;
        int dc = dst->count();
        uint8_t* at = leafEntry(o, dst, pos);
        std::memmove(at + E, at, size_t(dc - pos) * E);
        std::memcpy(at, target, E);
        dst->setCount(uint16_t(dc + 1));
        // Carry the new right sibling up.
        uint32_t leftNo = no, rightNo = right->no;
        uint32_t leftTotal = leaf->count(), rightTotal = right->count();
        uint8_t sep[kMaxKeyLength + 4];
        std::memcpy(sep, leafEntry(o, right, 0), E);
        for (int d = depth - 1; d >= 0; --d) {
            int ci = path[d].child;
            int pc = page(path[d].page)->count();
            Page* p = pc < o.intCap ? writableRange(path[d].page, kPageHeader + size_t(ci) * I,
                                                    size_t(pc + 1 - ci) * I, true)
                                    : writable(path[d].page);
            wr32(intEntry(o, p, ci) + E + 4, leftTotal);
            if (pc < o.intCap) {
                uint8_t* e = intEntry(o, p, ci + 1);
                std::memmove(e + I, e, size_t(pc - ci - 1) * I);
                std::memcpy(e, sep, E);
                wr32(e + E, rightNo);
                wr32(e + E + 4, rightTotal);
                p->setCount(uint16_t(pc + 1));
                return;
            }
            // Split this internal page too.
            int lvl = o.height - 1 - d;
            Page* r = newPage(n, kInternal, uint16_t(lvl));
            p = writable(path[d].page);
            int ins = ci + 1;
            int k = ins == pc ? pc : pc / 2;
            std::memcpy(intEntry(o, r, 0), intEntry(o, p, k), size_t(pc - k) * I);
            p->setCount(uint16_t(k));
            r->setCount(uint16_t(pc - k));
            Page* t = ins <= k && ins != pc ? p : r;
            int tp = t == p ? ins : ins - k;
            int tc = t->count();
            uint8_t* e = intEntry(o, t, tp);
            std::memmove(e + I, e, size_t(tc - tp) * I);
            std::memcpy(e, sep, E);
            wr32(e + E, rightNo);
            wr32(e + E + 4, rightTotal);
            t->setCount(uint16_t(tc + 1));
            leftNo = p->no;
            rightNo = r->no;
            leftTotal = 0;
            rightTotal = 0;
            for (int i = 0; i < p->count(); ++i) leftTotal += childCount(o, p, i);
            for (int i = 0; i < r->count(); ++i) rightTotal += childCount(o, r, i);
            std::memcpy(sep, intEntry(o, r, 0), E);
        }
        // The root split: a new root above.
        if (o.height >= kMaxHeight) throw Error(Error::Kind::Usage, path_, QStringLiteral("index too deep"));
        Page* root = newPage(n, kInternal, o.height);
        Page* l = writable(leftNo);
        std::memcpy(intEntry(o, root, 0), l->type() == kLeaf ? leafEntry(o, l, 0) : intEntry(o, l, 0), E);
        wr32(intEntry(o, root, 0) + E, leftNo);
        wr32(intEntry(o, root, 0) + E + 4, leftTotal);
        std::memcpy(intEntry(o, root, 1), sep, E);
        wr32(intEntry(o, root, 1) + E, rightNo);
        wr32(intEntry(o, root, 1) + E + 4, rightTotal);
        root->setCount(2);
        o.root = root->no;
        ++o.height;
    }

    bool removeEntry(int n, OrderState& o, const uint8_t* target) {
        const size_t E = size_t(o.E), I = size_t(o.I);
        if (o.root == 0) return false;
        Step path[kMaxHeight];
        int depth = 0;
        const uint32_t no = descend(n, o, target, path, depth);
        const Page* cleaf = node(n, no, 0);
        const int cnt = cleaf->count();
        const int lo = leafLowerBound(o, cleaf, target);
        if (lo >= cnt || std::memcmp(cleaf->data + kPageHeader + size_t(lo) * E, target, E) != 0)
            return false;
        Page* leaf = writableRange(no, kPageHeader + size_t(lo) * E, size_t(cnt - lo) * E, true);
        uint8_t* at = leafEntry(o, leaf, lo);
        std::memmove(at, at + E, size_t(cnt - lo - 1) * E);
        leaf->setCount(uint16_t(cnt - 1));
        --o.count;
        headerDirty_ = true;
        for (int d = 0; d < depth; ++d) {
            size_t off = kPageHeader + size_t(path[d].child) * I + E + 4;
            Page* p = writableRange(path[d].page, off, 4, false);
            uint8_t* c = p->data + off;
            wr32(c, rd32(c) - 1);
        }
        if (cnt > 1) {
            if (cnt - 1 < o.leafCap / 4 && depth > 0)
                mergeLeaf(n, o, path[depth - 1].page, path[depth - 1].child);
            collapseRoot(n, o);
            return true;
        }
        // The leaf is empty: drop it, and every ancestor left empty.
        freePage(no);
        int d = depth - 1;
        for (; d >= 0; --d) {
            Page* p = writable(path[d].page);
            int pc = p->count();
            int ci = path[d].child;
            uint8_t* e = intEntry(o, p, ci);
            std::memmove(e, e + I, size_t(pc - ci - 1) * I);
            p->setCount(uint16_t(pc - 1));
            if (pc - 1 > 0) break;
            freePage(path[d].page);
        }
        if (d < 0) {
            o.root = 0;
            o.height = 0;
            return true;
        }
        collapseRoot(n, o);
        return true;
    }

    // A root with one child gives way to it.
    void collapseRoot(int n, OrderState& o) {
        while (o.height > 1) {
            const Page* r = node(n, o.root, o.height - 1);
            if (r->count() != 1) break;
            uint32_t child = childPage(o, r, 0);
            freePage(o.root);
            o.root = child;
            --o.height;
        }
    }

    // A leaf gone nearly empty takes in a neighbour under the same parent when
    // both fit in three quarters of a page, so deletions do not leave the
    // tree full of sparse pages.
    void mergeLeaf(int n, OrderState& o, uint32_t parentNo, int ci) {
        const size_t E = size_t(o.E), I = size_t(o.I);
        const Page* parent = node(n, parentNo, 1);
        int pc = parent->count();
        int li, ri;
        if (ci + 1 < pc) {
            li = ci;
            ri = ci + 1;
        } else if (ci > 0) {
            li = ci - 1;
            ri = ci;
        } else {
            return;
        }
        uint32_t lno = childPage(o, parent, li), rno = childPage(o, parent, ri);
        const Page* l = node(n, lno, 0);
        const Page* r = node(n, rno, 0);
        int lc = l->count(), rc = r->count();
        if (lc + rc > o.leafCap * 3 / 4) return;
        Page* lw = writable(lno);
        std::memcpy(leafEntry(o, lw, lc), r->data + kPageHeader, size_t(rc) * E);
        lw->setCount(uint16_t(lc + rc));
        Page* pw = writable(parentNo);
        wr32(intEntry(o, pw, li) + E + 4, uint32_t(lc + rc));
        uint8_t* e = intEntry(o, pw, ri);
        std::memmove(e, e + I, size_t(pc - ri - 1) * I);
        pw->setCount(uint16_t(pc - 1));
        freePage(rno);
    }

    bool verifyNode(int n, const OrderState& o, uint32_t no, int lvl, const uint8_t* lowSep,
                    std::vector<uint8_t>& last, std::unordered_set<uint32_t>& seen, uint64_t& total) const {
        if (!seen.insert(no).second) return false;
        const Page* p = node(n, no, lvl);
        const size_t E = size_t(o.E);
        if (lvl == 0) {
            for (int i = 0; i < p->count(); ++i) {
                const uint8_t* e = p->data + kPageHeader + size_t(i) * E;
                if (!last.empty() && std::memcmp(last.data(), e, E) >= 0) return false;
                if (i == 0 && lowSep && std::memcmp(lowSep, e, E) > 0) return false;
                last.assign(e, e + E);
            }
            total += p->count();
            return true;
        }
        for (int i = 0; i < p->count(); ++i) {
            const uint8_t* sep = p->data + kPageHeader + size_t(i) * size_t(o.I);
            // Every entry left of a separator is below it.
            if (i > 0 && !last.empty() && std::memcmp(last.data(), sep, E) >= 0) return false;
            uint64_t sub = 0;
            if (!verifyNode(n, o, childPage(o, p, i), lvl - 1, i > 0 ? sep : lowSep, last, seen, sub))
                return false;
            if (sub != childCount(o, p, i)) return false;
            total += sub;
        }
        return true;
    }

    // --- writing out ---------------------------------------------------------
    void flushPages() {
        if (dirty_.empty()) return;
        std::sort(dirty_.begin(), dirty_.end());
        dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
        auto put = [&](const void* data, size_t len, off_t off) {
            if (::pwrite(fd_, data, len, off) != ssize_t(len)) throwErrno(QStringLiteral("cannot write"));
            detail::noteDiskEvent(path_, DiskEvent::Write);
        };
        for (uint32_t no : dirty_)
            if (Page* p = cache_.find(no); p && p->dirty) {
                wr32(p->data + pChecksum, pageChecksum(p->data));
                p->headDirty = true;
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
            size_t want = iov.size() * kPageSize;
            if (::pwritev(fd_, iov.data(), int(iov.size()), base) != ssize_t(want))
                throwErrno(QStringLiteral("cannot write"));
            detail::noteDiskEvent(path_, DiskEvent::Write);
            for (size_t k = i; k < j; ++k) cache_.find(dirty_[k])->dirty = false;
            i = j;
        }
        dirty_.clear();
    }

    void flushAll(bool release) {
        if (!holding_) return;
        flushPages();
        if (truncate_) {
            if (::ftruncate(fd_, off_t(pageCount_) * kPageSize) != 0)
                throwErrno(QStringLiteral("cannot truncate"));
            detail::noteDiskEvent(path_, DiskEvent::Write);
            truncate_ = false;
        }
        // A change that failed midway keeps the mark: the next open rebuilds.
        writeHeader(broken_);
        if (release && !exclusive_) {
            holding_ = false;
            unlockWrite();
        }
    }

    QString path_, tag_;
    int fd_ = -1;
    bool readOnly_ = false;
    mutable std::vector<OrderState> orders_;
    mutable uint32_t pageCount_ = 1, freeHead_ = 0, tableRows_ = 0;
    mutable uint64_t counter_ = 0;
    mutable uint64_t version_ = 0;  // bumps on any change of what the cache holds
    mutable bool inChangeOnDisk_ = false;
    mutable bool shaky_ = false;  // tree not to be read: marked and out of shape, or older format
    mutable QString shakyWhy_;
    mutable uint32_t stampId_ = 0;
    mutable uint64_t stampCounter_ = 0;
    mutable bool needsRebuild_ = false;
    mutable bool corrupt_ = false;  // damage met while reading or writing
    bool broken_ = false;
    bool exclusive_ = false;
    bool holding_ = false;       // write lock held
    bool markedOnDisk_ = false;  // "in change" written
    bool headerDirty_ = false;
    bool truncate_ = false;
    int writeDepth_ = 0;
    mutable PageTable cache_;
    mutable std::vector<uint32_t> dirty_;
};

}  // namespace

std::unique_ptr<IndexFile> IndexFile::create(const QString& path, const QString& tableTag,
                                             const QList<OrderMeta>& orders) {
    auto f = std::make_unique<IndexFileImpl>(path, tableTag);
    f->createFile(orders);
    return f;
}

std::unique_ptr<IndexFile> IndexFile::open(const QString& path, const QString& tableTag, Check check) {
    auto f = std::make_unique<IndexFileImpl>(path, tableTag);
    f->openFile(check);
    return f;
}

}  // namespace engine
