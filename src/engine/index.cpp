// The compound index file: the B+tree side. Pages, the header, the free
// list, the locks and writing out belong to the pager (pager.h).
//
// Layout: fixed pages of kPageSize bytes. Page 0 is the header (magic, format
// version, change counter, "in change" mark, table tag, free-page list head and
// the order directory). Every other page belongs to one order's B+tree or to
// the free list. Leaves hold (key, record number) entries; internal pages hold
// for each child its first entry (a separator), its page number and the number
// of entries below it, so positions and counts come in O(log n).
#include "engine/index.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/pager.h"

namespace engine {

namespace {

using namespace detail;

constexpr uint32_t kCheckAtOpen = 1024;  // pages (8 MiB) walked whole at open

class IndexFileImpl final : public IndexFile {
public:
    IndexFileImpl(QString path, QString tag) : pg_(std::move(path), std::move(tag)) {}

    // --- creation and opening ------------------------------------------------
    void createFile(const QList<OrderMeta>& orders) {
        std::vector<OrderState> states;
        if (orders.size() > 255)
            throw Error(Error::Kind::Usage, pg_.path(), QStringLiteral("too many orders"));
        for (const auto& m : orders) {
            if (m.keyLength < 1 || m.keyLength > kMaxKeyLength)
                throw Error(Error::Kind::Expression, pg_.path(),
                            QStringLiteral("key of order %1 is %2 bytes long (1 to %3 allowed)")
                                .arg(m.def.name)
                                .arg(m.keyLength)
                                .arg(kMaxKeyLength));
            OrderState o;
            o.meta = m;
            o.setup();
            states.push_back(o);
        }
        pg_.create(std::move(states));
    }

    void openFile(Check check) {
        if (!pg_.open()) return;
        // Light structural check: every root is a page of its order at the
        // right level, its counts adding up to the order's count. Damage
        // below the directory asks for a rebuild.
        try {
            pg_.readOp([&] {
                for (int n = 1; n <= int(pg_.orders().size()); ++n) {
                    const OrderState& o = pg_.orders()[size_t(n - 1)];
                    if (o.root == 0) {
                        if (o.count != 0)
                            pg_.damaged(hOrderCount, QStringLiteral("empty order with entries"));
                        continue;
                    }
                    const Page* p = node(n, o.root, o.height - 1);
                    uint64_t total = 0;
                    if (p->type() == kLeaf) {
                        total = p->count();
                    } else {
                        for (int i = 0; i < p->count(); ++i) total += childCount(o, p, i);
                    }
                    if (total != o.count) pg_.wantRebuild();
                }
                return 0;
            });
        } catch (const Error& e) {
            if (e.kind() != Error::Kind::Damaged) throw;
            pg_.wantRebuild();
            pg_.forgetDamage();
            return;
        }
        // Small files are walked whole when the caller asks: anything wrong
        // below the roots asks for a rebuild, the directory being sound.
        if (check == Check::Whole && !pg_.rebuildWanted() && pg_.pageCount() <= kCheckAtOpen && !verify())
            pg_.wantRebuild();
    }

    // --- IndexFile -----------------------------------------------------------
    QString path() const override { return pg_.path(); }
    int orderCount() const override { return int(pg_.orders().size()); }
    const OrderMeta& order(int n) const override { return ord(n).meta; }
    uint64_t generation() const override { return pg_.counter(); }
    bool changedElsewhere() const override { return pg_.changedElsewhere(); }
    uint32_t tableRows() const override { return pg_.tableRows(); }
    bool needsRebuild() const override { return pg_.needsRebuild(); }

    uint32_t stampId() const override { return pg_.stampId(); }
    uint64_t stampCounter() const override { return pg_.stampCounter(); }
    void setStamp(uint32_t id, uint64_t counter) override { pg_.setStamp(id, counter); }
    void setTableRows(uint32_t rows) override { pg_.setTableRows(rows); }
    void setExclusive(bool on) override { pg_.setExclusive(on); }
    void flush() override { pg_.flush(); }
    void sync() override { pg_.sync(); }
    void beginRead() override { pg_.beginRead(); }
    void beginWrite() override { pg_.beginWrite(); }
    void endWrite() override { pg_.endWrite(); }

    void build(int n, std::vector<IndexEntry>& entries) override {
        OrderState& o = ord(n);
        pg_.writeOp([&] { pg_.guard([&] { buildOrder(n, o, entries); }); });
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
            throw Error(Error::Kind::Usage, pg_.path(), QStringLiteral("bulk entries of the wrong length"));
        pg_.writeOp([&] { pg_.guard([&] { buildOrder(n, o, flat); }); });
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
                Page* p = pg_.newPage(n, kLeaf, 0);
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
                    pg_.freePage(p->no);
                    break;
                }
                p->setCount(uint16_t(k));
                level.push_back({p->no, uint32_t(k)});
                total += uint32_t(k);
                pg_.spill();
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
                    Page* p = pg_.newPage(n, kInternal, height);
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
                    pg_.spill();
                }
                level.swap(up);
                seps.swap(upSeps);
                ++height;
                if (height > kMaxHeight)
                    throw Error(Error::Kind::Usage, pg_.path(), QStringLiteral("index too deep"));
            }
            o.root = level.empty() ? 0 : level[0].page;
            o.height = height;
            o.count = total;
        }
    }

    void insert(int n, const QByteArray& key, uint32_t recno) override {
        OrderState& o = ord(n);
        uint8_t target[kMaxKeyLength + 4];
        makeTarget(o, key, recno, target);
        pg_.writeOp([&] { pg_.guard([&] { insertEntry(n, o, target); }); });
    }

    bool remove(int n, const QByteArray& key, uint32_t recno) override {
        OrderState& o = ord(n);
        uint8_t target[kMaxKeyLength + 4];
        makeTarget(o, key, recno, target);
        bool r = false;
        pg_.writeOp([&] { pg_.guard([&] { r = removeEntry(n, o, target); }); });
        return r;
    }

    void clear() override { pg_.clear(); }

    uint32_t count(int n) const override {
        const OrderState& o = ord(n);
        return o.count;
    }

    uint32_t lowerBound(int n, const QByteArray& key) const override {
        return pg_.readOp([&] { return bound(n, key, false); });
    }
    uint32_t upperBound(int n, const QByteArray& key) const override {
        return pg_.readOp([&] { return bound(n, key, true); });
    }

    int64_t rankOf(int n, const QByteArray& key, uint32_t recno) const override {
        return pg_.readOp([&]() -> int64_t {
            const OrderState& o = ord(n);
            if (o.root == 0) return -1;
            uint8_t target[kMaxKeyLength + 4];
            makeTarget(o, key, recno, target);
            const size_t E = size_t(o.E);
            // Whole entries are unique: the entry lies in the child of the
            // last separator not above it, at the first leaf place not below it.
            const Rank r = rankDescent(
                n, o, [&](const uint8_t* sep) { return std::memcmp(sep, target, E) > 0; },
                [&](const uint8_t* e) { return std::memcmp(e, target, E) >= 0; });
            if (r.pos < r.leaf->count() &&
                std::memcmp(r.leaf->data + kPageHeader + size_t(r.pos) * E, target, E) == 0)
                return int64_t(r.first + uint64_t(r.pos));
            return -1;
        });
    }

    IndexEntry at(int n, uint32_t rank) const override {
        return pg_.readOp([&]() -> IndexEntry {
            const OrderState& o = ord(n);
            if (rank >= o.count)
                throw Error(Error::Kind::Usage, pg_.path(),
                            QStringLiteral("position %1 past the end of order %2").arg(rank).arg(n));
            const size_t E = size_t(o.E);
            const int kl = o.meta.keyLength;
            if (o.hintVersion == pg_.version() && rank >= o.hintFirst) {
                if (const Page* p = pg_.cached(o.hintPage)) {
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
                if (c == cnt) pg_.damaged(off_t(page) * kPageSize, QStringLiteral("counts disagree"));
                page = childPage(o, p, c);
            }
            const Page* leaf = node(n, page, 0);
            if (left >= leaf->count())
                pg_.damaged(off_t(page) * kPageSize, QStringLiteral("counts disagree"));
            o.hintVersion = pg_.version();
            o.hintPage = page;
            o.hintFirst = rank - left;
            const uint8_t* e = leaf->data + kPageHeader + size_t(left) * E;
            return {QByteArray(reinterpret_cast<const char*>(e), kl), rdBE32(e + kl)};
        });
    }

    bool verify() const override {
        try {
            return pg_.readOp([&] {
                std::unordered_set<uint32_t> seen;
                for (int n = 1; n <= int(pg_.orders().size()); ++n) {
                    const OrderState& o = pg_.orders()[n - 1];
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
                return pg_.freeListSound(seen);
            });
        } catch (const Error&) {
            return false;
        }
    }

private:
    OrderState& ord(int n) {
        if (n < 1 || n > int(pg_.orders().size()))
            throw Error(Error::Kind::Usage, pg_.path(), QStringLiteral("no order %1").arg(n));
        return pg_.orders()[size_t(n - 1)];
    }
    const OrderState& ord(int n) const { return const_cast<IndexFileImpl*>(this)->ord(n); }

    static void makeTarget(const OrderState& o, const QByteArray& key, uint32_t recno, uint8_t* t) {
        int kl = o.meta.keyLength;
        int m = std::min<int>(int(key.size()), kl);
        std::memcpy(t, key.constData(), size_t(m));
        if (m < kl) std::memset(t + m, ' ', size_t(kl - m));
        wrBE32(t + kl, recno);
    }

    // A tree page of order n at the given level, checked.
    const Page* node(int n, uint32_t no, int level) const {
        const Page* p = pg_.page(no);
        const OrderState& o = pg_.orders()[size_t(n - 1)];
        off_t off = off_t(no) * kPageSize;
        uint8_t want = level == 0 ? kLeaf : kInternal;
        if (p->type() != want || p->data[pOrder] != uint8_t(n) || p->level() != level)
            pg_.damaged(off, QStringLiteral("page of the wrong kind"));
        int cap = level == 0 ? o.leafCap : o.intCap;
        if (p->count() < 1 || p->count() > cap) pg_.damaged(off, QStringLiteral("bad entry count"));
        return p;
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

    // First index in [lo, hi) of a page's entries, `size` bytes each, whose
    // entry satisfies `after` (hi when none); `after` holds from some index on.
    template <class Pred>
    static int firstAfter(const Page* p, size_t size, int lo, int hi, Pred after) {
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (after(p->data + kPageHeader + size_t(mid) * size))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }
    // First child index j >= 1 whose separator satisfies `after` (count() when
    // none); the search goes on in child j - 1.
    template <class Pred>
    static int firstInternal(const OrderState& o, const Page* p, Pred after) {
        return firstAfter(p, size_t(o.I), 1, p->count(), after);
    }
    // First position in a leaf whose entry satisfies `after` (count() when none).
    template <class Pred>
    static int firstInLeaf(const OrderState& o, const Page* leaf, Pred after) {
        return firstAfter(leaf, size_t(o.E), 0, leaf->count(), after);
    }

    // A descent that counts: the leaf reached by taking, on each internal
    // page, the child before the first separator that satisfies `sepAfter`;
    // the rank of that leaf's first entry in the order (the counts of the
    // children passed on the left, added up); the first place in the leaf
    // whose entry satisfies `leafAfter`. Seeks and key positions both stand on it.
    struct Rank {
        uint32_t page;
        const Page* leaf;
        uint64_t first;
        int pos;
    };
    template <class SepAfter, class LeafAfter>
    Rank rankDescent(int n, const OrderState& o, SepAfter sepAfter, LeafAfter leafAfter) const {
        uint32_t page = o.root;
        uint64_t rank = 0;
        for (int lvl = o.height - 1; lvl > 0; --lvl) {
            const Page* p = node(n, page, lvl);
            int j = firstInternal(o, p, sepAfter);
            for (int c = 0; c < j - 1; ++c) rank += childCount(o, p, c);
            page = childPage(o, p, j - 1);
        }
        const Page* leaf = node(n, page, 0);
        return {page, leaf, rank, firstInLeaf(o, leaf, leafAfter)};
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
        const Rank r = rankDescent(n, o, after, after);
        // A seek is mostly followed by reading the entry found: remember the leaf.
        o.hintVersion = pg_.version();
        o.hintPage = r.page;
        o.hintFirst = uint32_t(r.first);
        return uint32_t(std::min<uint64_t>(r.first + uint64_t(r.pos), o.count));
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
                    if (!seen.insert(no).second) throw Error(Error::Kind::Damaged, pg_.path(), QString());
                    const Page* p = node(n, no, lvl);
                    pages.push_back(no);
                    if (lvl > 0)
                        for (int i = 0; i < p->count(); ++i) stack.push_back({childPage(o, p, i), lvl - 1});
                }
            } catch (const Error&) {
                pages.clear();
            }
        }
        for (uint32_t no : pages) pg_.freePage(no);
        o.root = 0;
        o.height = 0;
        o.count = 0;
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
        return firstInLeaf(o, leaf, [&](const uint8_t* e) { return std::memcmp(e, target, E) >= 0; });
    }

    void insertEntry(int n, OrderState& o, const uint8_t* target) {
        const size_t E = size_t(o.E), I = size_t(o.I);
        if (o.root == 0) {
            Page* p = pg_.newPage(n, kLeaf, 0);
            std::memcpy(leafEntry(o, p, 0), target, E);
            p->setCount(1);
            o.root = p->no;
            o.height = 1;
            o.count = 1;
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
            Page* p = pg_.writableRange(path[d].page, off, 4, false);
            uint8_t* c = p->data + off;
            wr32(c, rd32(c) + 1);
        }
        ++o.count;
        if (cnt < o.leafCap) {
            pg_.markDirty(leaf, kPageHeader + size_t(lo) * E, size_t(cnt + 1 - lo) * E, true);
            uint8_t* at = leafEntry(o, leaf, lo);
            std::memmove(at + E, at, size_t(cnt - lo) * E);
            std::memcpy(at, target, E);
            leaf->setCount(uint16_t(cnt + 1));
            return;
        }
        // Split the leaf. An entry going to the end (appends in key order)
        // starts a new leaf alone, leaving the old one full.
        Page* right = pg_.newPage(n, kLeaf, 0);
        leaf = pg_.writable(no);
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
            int pc = pg_.page(path[d].page)->count();
            Page* p = pc < o.intCap ? pg_.writableRange(path[d].page, kPageHeader + size_t(ci) * I,
                                                        size_t(pc + 1 - ci) * I, true)
                                    : pg_.writable(path[d].page);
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
            Page* r = pg_.newPage(n, kInternal, uint16_t(lvl));
            p = pg_.writable(path[d].page);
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
        if (o.height >= kMaxHeight)
            throw Error(Error::Kind::Usage, pg_.path(), QStringLiteral("index too deep"));
        Page* root = pg_.newPage(n, kInternal, o.height);
        Page* l = pg_.writable(leftNo);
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
        Page* leaf = pg_.writableRange(no, kPageHeader + size_t(lo) * E, size_t(cnt - lo) * E, true);
        uint8_t* at = leafEntry(o, leaf, lo);
        std::memmove(at, at + E, size_t(cnt - lo - 1) * E);
        leaf->setCount(uint16_t(cnt - 1));
        --o.count;
        for (int d = 0; d < depth; ++d) {
            size_t off = kPageHeader + size_t(path[d].child) * I + E + 4;
            Page* p = pg_.writableRange(path[d].page, off, 4, false);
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
        pg_.freePage(no);
        int d = depth - 1;
        for (; d >= 0; --d) {
            Page* p = pg_.writable(path[d].page);
            int pc = p->count();
            int ci = path[d].child;
            uint8_t* e = intEntry(o, p, ci);
            std::memmove(e, e + I, size_t(pc - ci - 1) * I);
            p->setCount(uint16_t(pc - 1));
            if (pc - 1 > 0) break;
            pg_.freePage(path[d].page);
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
            pg_.freePage(o.root);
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
        Page* lw = pg_.writable(lno);
        std::memcpy(leafEntry(o, lw, lc), r->data + kPageHeader, size_t(rc) * E);
        lw->setCount(uint16_t(lc + rc));
        Page* pw = pg_.writable(parentNo);
        wr32(intEntry(o, pw, li) + E + 4, uint32_t(lc + rc));
        uint8_t* e = intEntry(o, pw, ri);
        std::memmove(e, e + I, size_t(pc - ri - 1) * I);
        pw->setCount(uint16_t(pc - 1));
        pg_.freePage(rno);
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

    Pager pg_;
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