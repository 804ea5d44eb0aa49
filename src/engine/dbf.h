// The DBF file itself: header, field descriptors, rows read and written in
// place, and the byte-range locks several processes agree on (engine/osfile.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/osfile.h"
#include "engine/slots.h"
#include "engine/table.h"

namespace engine {

struct DbfField {
    FieldDef def;
    QByteArray upperName;  // for case-insensitive lookup
    int offset = 0;        // within the row, after the deletion flag byte
};

namespace detail {
// Asks the open guard (setOpenGuard) about the table file `path`: true when
// nothing stood in the way, false when it settled something; throws when it
// refuses. True when there is no guard.
bool askOpenGuard(const QString& path);
}  // namespace detail

class DbfFile {
public:
    // Lock bytes live far beyond any row so they never cover data.
    static constexpr int64_t kLockBase = int64_t(1) << 50;
    static constexpr int64_t kOpenByte = kLockBase;  // read lock = shared open, write lock = exclusive
    static constexpr int64_t kAppendByte = kLockBase + 1;
    static constexpr int64_t kCodeByte = kLockBase + 2;
    static constexpr int64_t kStampByte = kLockBase + 3;  // held a moment while the stamp moves
    // The table's guard (UnitOfWork): shared by every unit of its folder,
    // exclusive for a unit that changes what it guards; the gate keeps units
    // that start out while an exclusive taker waits for those under way.
    static constexpr int64_t kGuardGateByte = kLockBase + 4;
    static constexpr int64_t kGuardByte = kLockBase + 5;
    static constexpr int64_t kRowBase = kLockBase + 16;  // + record number

    static void create(const QString& path, const QList<FieldDef>& fields);
    // Throws Error; the open guard is asked before the open and again once
    // the file is held, which opens it again after the guard settled
    // something, and when the path no longer names the file held (device
    // and inode): replaced between its open and its lock.
    DbfFile(const QString& path, OpenMode mode);
    // Reads the header alone, without a lock, and checks it against the
    // file's size as an open does: Error(Damaged) names what is wrong.
    static void checkHeader(const QString& path);
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    const QString& path() const { return path_; }
    OpenMode mode() const { return mode_; }
    bool readOnly() const { return readOnly_; }
    const std::vector<DbfField>& fields() const { return fields_; }
    uint32_t rowLength() const { return rowLen_; }

    // Rows as last counted; shared mode recounts from the header. Rows past
    // the header's count are free space, but for those a unit of work of
    // this process appended and has not counted yet (see appendRow).
    uint32_t rows() const { return rows_; }
    uint32_t recount();
    // The header's count as the file holds it now.
    uint32_t countedRows() const;

    void readRow(uint32_t recno, char* buf) const;  // throws Damaged past the end
    // A shared table may answer from its block cache too, while the caller
    // knows that nobody changed the table since the blocks were read (the
    // index's change counter did not move; see forgetCache).
    void readRowCached(uint32_t recno, char* buf) const;
    // Counts the reads of rows and blocks from the file (not from the cache).
    uint64_t fileReads() const { return fileReads_; }
    void forgetCache() { dropCache(); }
    // Reads rows [first, first+n) into buf (n * rowLength bytes); returns rows read.
    uint32_t readRows(uint32_t first, uint32_t n, char* buf) const;
    void writeRow(uint32_t recno, const char* buf);
    // Writes a row after the counted ones, with the end marker when it is the
    // file's last, and the new count. Rows past the count are free space and
    // written over (a writer killed before it counted its row left one),
    // except those a unit still open holds (its row lock taken elsewhere, or
    // this process's own): a shared table takes the new row's lock here.
    // `count` false: a unit's row, flagged deleted and counted when the unit
    // commits (countUnitRows); until then only this process reads it.
    // 0 when a row past the file's end is held elsewhere (refused, as the
    // append lock is). A write that fails (a full disk) leaves no row
    // counted and no row lock taken.
    uint32_t appendRow(const char* buf, bool count = true);
    // The caller's work on the row appendRow just added failed, still under
    // the append lock: the row is uncounted again (free space) and its lock
    // let go.
    void dropAppended() noexcept;
    void writeRowCount() { writeCount(); }
    // At a unit's commit, under the append lock: counts the rows this
    // process's unit appended; a free row among them (not the unit's, its
    // lock free) is flagged deleted first, so nothing left by a killed writer
    // comes to life. False when the unit appended none.
    bool countUnitRows();
    // Flags deleted a row past the count that a unit rolled back had
    // appended (a power cut kept the row and lost the count naming it):
    // free space, but readers that walk to the end mark instead of counting
    // would list it. Left alone while another unit holds it (`held`: the
    // caller holds its lock).
    void flagUncounted(uint32_t recno, bool held);
    // The unit of work of this process ended: its uncounted rows are counted
    // or free space.
    static void forgetUnitRows();
    void truncateRows(uint32_t rows);  // pack/zap
    void touchDate();                  // last-update date in the header (a failed write passed over)
    void writeDate();                  // the same, a failed write thrown (a unit's commit)

    // The binding stamp in the header's reserved bytes 16..27 (left zero by
    // other dBASE tools): an identity drawn when the table is first stamped
    // and a counter moved by every change made through this engine.
    struct Stamp {
        uint32_t id = 0;
        uint64_t counter = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp readStamp() const;  // read from the file, not from a cache
    // Moves the counter (drawing the identity when there is none yet) and
    // returns the new stamp. `locked`: the caller already keeps other
    // writers of this table out (the index write lock).
    Stamp bumpStamp(bool locked);
    void sync();  // the file's data to disk (fdatasync)
    // Whether this process knows the disk to hold `s` or a later stamp of
    // this very file: `s` is the stamp it had when this process last flushed it.
    bool stampOnDisk(const Stamp& s) const;

    // Budget of the block cache of exclusive tables, in 4 KiB blocks (for tests).
    static void setCacheBlocks(size_t blocks);
    static constexpr size_t kDefaultCacheBlocks = 32768;  // 128 MiB

    // Locks: false when another process holds a conflicting lock.
    bool tryLock(int64_t byte, bool write = true);
    bool waitLock(int64_t byte, int timeoutMs);
    void lockBlocking(int64_t byte);
    void unlockByte(int64_t byte);

private:
    // Opens the file and takes the lock of the open mode.
    void open(const QString& path, OpenMode mode);
    void writeCount();
    // Exclusive tables keep recently read blocks of the file: no other
    // process writes them, and every write here also patches the cache.
    // Blocks are found by their number in a table of stretches (two memory
    // accesses, nothing allocated for parts of the file never read);
    // when the budget is spent the oldest loaded block makes room.
    struct Block {
        std::unique_ptr<char[]> data;
        uint32_t valid = 0;
    };
    static constexpr uint32_t kBlock = 4096;
    static size_t maxBlocks_;
    bool cached(off_t off, size_t n, char* dst) const;
    const Block* loadBlock(uint64_t b) const;
    void patch(off_t off, const char* src, size_t n);
    void dropCache();
    mutable SparseSlots<Block, 8> blocks_;  // by block number
    mutable std::vector<uint64_t> loaded_;  // block numbers, in loading order (ring)
    mutable size_t hand_ = 0;
    mutable uint64_t fileReads_ = 0;

    QString path_;
    OpenMode mode_;
    os::File file_;
    dev_t dev_ = 0;  // the file's identity, for what this process flushed
    ino_t ino_ = 0;
    bool readOnly_ = false;
    std::vector<DbfField> fields_;
    uint32_t headerLen_ = 0;
    uint32_t rowLen_ = 0;
    uint32_t rows_ = 0;
    struct Appended {
        uint32_t recno = 0, before = 0;  // the last row appendRow added; the count before it
    } appended_;
};

}  // namespace engine
