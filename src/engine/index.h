// The compound index file: every order of one table in one file of fixed-size
// pages, each order a B+tree of (key bytes, record number) entries kept in
// (key, recno) order and updated in place. Entries hold only rows that are
// not flagged deleted and meet the order's condition.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/expr.h"

namespace engine {

struct OrderMeta {
    OrderDef def;
    KeyType type = KeyType::Text;
    int keyLength = 0;  // bytes of every key of this order
};

using IndexEntry = std::pair<QByteArray, uint32_t>;  // key bytes, record number

class IndexFile {
public:
    // Creates (or truncates) the file with the given orders, all empty.
    // `tableTag` identifies the table (its file name without folder) so that an
    // index of another table is refused at open.
    static std::unique_ptr<IndexFile> create(const QString& path, const QString& tableTag,
                                             const QList<OrderMeta>& orders);
    // How much of the file open() reads. `Whole`: the header, the roots, and
    // for files up to 8 MiB every page of every order (a damaged page below
    // the roots shows in needsRebuild() at once). `Header`: the header and
    // the roots only, so opening costs the same whatever the file's size; for
    // a caller that compares the header with its table (row count, binding
    // stamp) and rebuilds on damage met later, as the table does.
    enum class Check { Whole, Header };
    // Throws Error(Damaged) for a bad or foreign file, Error(NotFound) when missing.
    static std::unique_ptr<IndexFile> open(const QString& path, const QString& tableTag,
                                           Check check = Check::Whole);
    virtual ~IndexFile() = default;

    virtual QString path() const = 0;
    virtual int orderCount() const = 0;
    virtual const OrderMeta& order(int n) const = 0;  // 1-based

    // Multi-process protocol. Every read starts with beginRead() (which drops
    // cached pages when another process changed the file) and every change is
    // bracketed by beginWrite()/endWrite() (an OFD lock on the index file; the
    // file is marked "in change" until endWrite, so a writer killed midway
    // leaves a mark that open() reports through needsRebuild()).
    // A read that meets another process's change midway (a page not yet
    // cached) answers from the new version, and generation() moves: callers
    // holding ranks re-find them when it did.
    virtual void beginRead() = 0;
    virtual void beginWrite() = 0;
    virtual void endWrite() = 0;
    // The file's change counter as last seen by beginRead()/beginWrite()/endWrite():
    // it differs after any change (this process's or another's), so a caller
    // re-finds its position by rankOf only when it moved. (Added for the table side.)
    virtual uint64_t generation() const = 0;
    // Another process is in the middle of a change, or made one since the
    // version this process reads (one look at the header): a row that
    // disagrees with its entry is then a change on its way, not damage.
    virtual bool changedElsewhere() const = 0;

    // The table's state when the index was last brought up to date: the
    // physical row count, compared at open to detect a stale index.
    virtual uint32_t tableRows() const = 0;
    virtual void setTableRows(uint32_t rows) = 0;
    // The table's binding stamp (DbfFile::Stamp) the index was brought up to
    // date with: another one at open means the index is not this table's.
    virtual uint32_t stampId() const = 0;
    virtual uint64_t stampCounter() const = 0;
    virtual void setStamp(uint32_t id, uint64_t counter) = 0;
    virtual bool needsRebuild() const = 0;

    // Bulk build: entries need not be sorted; replaces the order's content,
    // built bottom-up. The keys may be views on the caller's buffer
    // (QByteArray::fromRawData), valid only during the call. (Noted by the table side.)
    virtual void build(int n, std::vector<IndexEntry>& entries) = 0;
    // The same from entries laid out as stored: order(n).keyLength key bytes
    // then the record number big-endian, unsorted. `flat` is emptied.
    virtual void buildFlat(int n, std::vector<uint8_t>& flat) = 0;
    virtual void insert(int n, const QByteArray& key, uint32_t recno) = 0;
    virtual bool remove(int n, const QByteArray& key, uint32_t recno) = 0;
    virtual void clear() = 0;  // every order emptied (zap)

    // Positions, all in ascending (key, recno) order; a descending order is
    // walked backwards by the caller. A position is an entry rank, 0-based.
    virtual uint32_t count(int n) const = 0;
    // Rank of the first entry whose key >= `key` when compared on the first
    // key.size() bytes (lower bound); count(n) when none.
    virtual uint32_t lowerBound(int n, const QByteArray& key) const = 0;
    // Rank of the first entry whose key, cut to key.size() bytes, is > key.
    virtual uint32_t upperBound(int n, const QByteArray& key) const = 0;
    // Rank of exactly this entry, or -1.
    virtual int64_t rankOf(int n, const QByteArray& key, uint32_t recno) const = 0;
    // The entry at a rank (0 <= rank < count).
    virtual IndexEntry at(int n, uint32_t rank) const = 0;

    // (Added by the index side.) A table opened exclusive tells its index so:
    // no other process reads the file, so the write lock and the "in change"
    // mark are held from the first write on and changed pages stay in memory
    // (written in batches, at flush() and when the index is closed).
    virtual void setExclusive(bool on) = 0;
    virtual void flush() = 0;
    // The file's written pages to disk (fdatasync).
    virtual void sync() = 0;
    // Walks every order checking order, counts, levels and page links; false
    // when anything is off (the caller rebuilds).
    virtual bool verify() const = 0;
};

}  // namespace engine
