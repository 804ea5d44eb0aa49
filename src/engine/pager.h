// The index file's pager: the file, its header and order directory, its
// pages (read, checked, cached, written back), the free list and the locks
// that let several processes share it. The B+tree (index.cpp) sees pages and
// the directory only through this class.
//
// Several processes: a writer holds an OFD write lock on a byte far past the
// end of the file, marks the header "in change", writes its pages, then the
// header with the counter bumped and the mark cleared. A reader compares the
// counter at beginRead() and drops its cached pages when it moved; pages read
// from disk are read under a shared lock after checking that the counter still
// matches, so a reader never mixes two versions of the tree.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/checks.h"
#include "engine/index.h"
#include "engine/osfile.h"
#include "engine/slots.h"

namespace engine::detail {

constexpr uint32_t kPageSize = 8192;
constexpr int kMaxKeyLength = 1000;
constexpr int kMaxHeight = 24;
// Header offset of the order count, where damage to the directory is reported.
constexpr int hOrderCount = 48;
constexpr off_t kLockOffset = off_t(1) << 40;  // the writers' lock byte, past any real file end
// Held by a writer for the whole of its change and never by readers, so a
// dead writer's mark is told from a live one even while others read.
constexpr off_t kLiveOffset = kLockOffset + 1;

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
        ENGINE_ASSERT(!slot || !slot->dirty, "a changed page is never replaced in the cache");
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

class Pager {
public:
    Pager(QString path, QString tag) : path_(std::move(path)), tag_(std::move(tag)) {}
    ~Pager();
    Pager(const Pager&) = delete;
    Pager& operator=(const Pager&) = delete;

    // Creates (or truncates) the file with the given orders, all empty.
    void create(std::vector<OrderState> orders);
    // Opens the file and reads its header; false when the tree is not to be
    // read at all (needsRebuild() is then true).
    bool open();

    const QString& path() const { return path_; }
    std::vector<OrderState>& orders() const { return orders_; }
    uint32_t pageCount() const { return pageCount_; }
    uint64_t counter() const { return counter_; }
    // Bumps on any change of what the cache holds.
    uint64_t version() const { return version_; }

    uint32_t tableRows() const { return tableRows_; }
    void setTableRows(uint32_t rows);
    uint32_t stampId() const { return stampId_; }
    uint64_t stampCounter() const { return stampCounter_; }
    void setStamp(uint32_t id, uint64_t counter);

    bool needsRebuild() const { return needsRebuild_ || broken_ || corrupt_; }
    bool rebuildWanted() const { return needsRebuild_; }
    void wantRebuild() const { needsRebuild_ = true; }
    void forgetDamage() const { corrupt_ = false; }

    void setExclusive(bool on);
    void flush();
    void sync();
    void beginRead();
    void beginWrite();
    void endWrite();
    // Another process is changing the file, or changed it after the pages
    // this process reads were taken.
    bool changedElsewhere() const;
    // Every order emptied, the file cut back to its header.
    void clear();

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

    [[noreturn]] void damaged(off_t offset, const QString& why) const;

    // A page read (and checked) through the cache.
    const Page* page(uint32_t no) const;
    // The cached copy only, or null.
    const Page* cached(uint32_t no) const { return cache_.find(no); }
    Page* writable(uint32_t no) { return writableRange(no, 0, kPageSize, true); }
    Page* writableRange(uint32_t no, size_t off, size_t len, bool head);
    void markDirty(Page* p, size_t off, size_t len, bool head);
    // A zeroed page of order n (from the free list or the file's end).
    Page* newPage(int n, uint8_t type, uint16_t level);
    void freePage(uint32_t no);
    // A big build writes its pages out as it goes instead of holding them all.
    void spill();
    // The free list is a chain of free pages, none in `seen`; adds them.
    bool freeListSound(std::unordered_set<uint32_t>& seen) const;

private:
    // Pages kept per index file (128 MiB); an exclusive writer lets changed
    // pages pile up to most of that before writing them out.
    static constexpr size_t kCachePages = 16384;
    static constexpr size_t kDirtyBatch = 12288;

    void unlockAt(off_t at = kLockOffset) const;
    bool tryLock(short type, off_t at = kLockOffset) const;
    void lockWrite();
    void waitFor(off_t at);
    void unlockWrite();
    void lockRead() const;
    void unlockRead() const;
    bool deadWriterMark() const;
    QByteArray headerBytes() const;
    void writeHeader(bool inChange);
    void loadHeader() const;
    void loadHeaderLocked() const;
    void refreshHeader() const;
    void dropCache() const;
    void evictIfNeeded() const;
    void flushPages();
    void flushAll(bool release);

    QString path_, tag_;
    os::File file_;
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
    bool truncate_ = false;
    int writeDepth_ = 0;
    mutable PageTable cache_;
    mutable std::vector<uint32_t> dirty_;
};

}  // namespace engine::detail
