// The engine's one door to the operating system's file calls: opening,
// reading and writing at an offset, cutting, flushing to disk, byte-range
// locks, renaming and removing. Tables, index files and journals all go
// through here, with one error policy:
//   - a call interrupted by a signal is made again;
//   - a write goes whole (a short write is carried on), a read reads all it
//     was asked for or up to the end of the file, and says how much;
//   - a failure throws engine::Error naming the file, with "<what>: <the
//     system's text>" as detail (reads and writes add the offset), of kind
//     NotFound (ENOENT, ENOTDIR), AccessDenied (EACCES, EPERM, EROFS) or Io
//     (anything else);
//   - what is an answer and not a failure is returned: the end of a file, a
//     lock held by another open file, a file missing for an `...IfThere` call;
//   - calls named `...Quietly`, and close and unlock, never throw: they tidy
//     up after the work is done or after a failure that is already being
//     thrown, and whatever they leave, the next look mends;
//   - every write, cut, flush and removal is told to the disk observer
//     (engine/diskevents.h) once it has happened.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/error.h"

namespace engine::os {

enum class Open {
    Read,          // read only
    ReadWrite,     // an existing file
    Create,        // read-write, made when missing
    CreateNew,     // read-write, refused when it exists
    CreateHidden,  // as CreateNew, under a passing name: not told until renamed
    Folder,        // a folder, to flush its names
};

// How code outside the engine opens a file that is there: it never makes
// one that way (files are made by NewFile, with their rights).
enum class Existing { Read, ReadWrite };

enum class Lock { Shared, Exclusive };

// One open file; closing it drops every OFD lock it holds.
class File {
public:
    File() = default;
    static File open(const QString& path, Open how);  // throws
    // A closed file when it cannot be opened, for any reason (the reason in
    // errno): looking at files other processes make and remove.
    static File openQuietly(const QString& path, Open how) noexcept;
    // A file that is there, as Open::Read or Open::ReadWrite: what code
    // outside the engine opens (the makers' check holds it to these).
    static File open(const QString& path, Existing how);
    static File openQuietly(const QString& path, Existing how) noexcept;
    // An existing file for reading and writing, or for reading only where
    // this process may not write it (denied, a read-only file system):
    // `readOnly` says which. Throws by the policy ("open").
    static File openForUpdate(const QString& path, bool& readOnly);
    ~File() { close(); }
    File(File&& o) noexcept;
    File& operator=(File&& o) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const QString& path() const { return path_; }
    void close() noexcept;

    // Bytes read: fewer than `n` only at the end of the file.
    size_t readAt(void* buf, size_t n, int64_t off) const;
    void writeAt(const void* buf, size_t n, int64_t off);
    // Pieces side by side in the file, in as few calls as the system takes.
    void writeAt(const iovec* parts, int count, int64_t off);
    void truncate(int64_t size);
    bool truncateQuietly(int64_t size) noexcept;
    // The file's permission bits; false when the file system refuses (a
    // share that decides rights by its own means).
    bool setModeQuietly(mode_t mode) noexcept;
    // The file's group (the owner unchanged); false when refused (the owner
    // is not in that group, or the share decides by its own means).
    bool setGroupQuietly(gid_t group) noexcept;
    // The file's owner (the group unchanged); false when refused (only a
    // process with the right to give files away may).
    bool setOwnerQuietly(uid_t owner) noexcept;
    void syncData();  // the data (and the size) to disk
    void syncAll();   // all of it, a folder's names included
    struct stat status() const;

    // Byte-range locks of this open file (OFD): false when another open
    // file holds a conflicting one.
    bool tryLock(int64_t byte, Lock kind = Lock::Exclusive) const;
    void waitLock(int64_t byte, Lock kind = Lock::Exclusive) const;
    void unlock(int64_t byte) const noexcept;
    // A lock of the whole file (flock, apart from the byte-range locks),
    // exclusive: false when another open file holds it. Throws.
    bool tryLockWhole() const;
    // Whether another open file (another process, or another handle of this
    // one) holds the byte; when the system cannot tell, it counts as held.
    bool heldElsewhere(int64_t byte) const noexcept;
    // The first byte of a lock another open file holds within [from,
    // from + length), or -1 when there is none or the system cannot tell.
    int64_t heldWithin(int64_t from, int64_t length) const noexcept;

    // The file's name changes (a file made under a passing name gets its
    // own, and is told to the disk observer from now on). Throws.
    void rename(const QString& to);

private:
    friend class NewFile;
    File(int fd, QString path, bool told) : fd_(fd), path_(std::move(path)), told_(told) {}
    [[noreturn]] void fail(const char* what, int64_t off = -1) const;
    bool changeOwner(uid_t owner, gid_t group) noexcept;  // -1: that one unchanged
    void told(int event) const;
    int fd_ = -1;
    QString path_;
    bool told_ = true;
};

// The rights a file made beside tables takes from them, whatever the
// maker's umask and primary group, so that every station that may write the
// tables may also write it: the widest permission bits of the tables (owner
// read-write added; a folder also gets the search bit wherever it may be
// read), and the group the shop's tables share: the folder's own where it
// has the setgid bit (which gives it to what is made there), else the group
// most of the tables that let their group write are in (the first of them
// to reach that count on a tie), never one odd table's. A folder without a
// table yet (a new data folder) lends its own group and read and write bits
// instead; one with the sticky bit (open to everyone's own files) lends
// nothing. A file system that refuses either change keeps its own rules;
// nothing is changed that already stands as wanted. A unit's journal takes
// those of the tables it names; a restored table those of the one it
// replaces; a file written in place of another (NewFile::InPlaceOf) the
// permission bits, group and owner of the file it replaces, as they are;
// every other file the engine makes, those of its folder's tables (NewFile).
class SharedRights {
public:
    // Starts over for `f`, as it stands now, in the folder of its path.
    // Throws as File::status.
    void start(const File& f);
    // Adds the rights of the file at `tablePath` (nothing when it cannot be
    // looked at) and gives `f` what is wanted now.
    void takeFrom(File& f, const QString& tablePath) noexcept;
    // Adds the rights of the tables (".DBF" files) of `folder`, or of the
    // folder itself where it has none, and gives `f` what is wanted now.
    void takeFromFolder(File& f, const QString& folder) noexcept;
    // Wants for `f` the permission bits, group and owner of the file `old`
    // it is to replace, exactly (the owner where this process may give it),
    // and gives them.
    void keepOf(File& f, const struct stat& old) noexcept;
    // When the file system left `f` without some of the read and write bits
    // wanted, or in another group where the group's write counts (another
    // station then may not write it): told to every NarrowRights watching,
    // as `name`.
    void checkReached(const File& f, const QString& name) const noexcept;

private:
    void add(const struct stat& from) noexcept;
    void give(File& f) noexcept;
    mode_t mode_ = 0;    // the bits as they stand
    mode_t wanted_ = 0;  // the bits taken from the tables
    gid_t group_ = 0;    // the group as it stands
    gid_t wantedGroup_ = 0;
    uid_t owner_ = 0;  // the owner as it stands
    uid_t wantedOwner_ = 0;
    bool groupChosen_ = false;
    bool folderGroup_ = false;  // a setgid folder's: the tables' groups do not count
    bool folder_ = false;
    // The groups of the files taken that let their group write, with how
    // many are in each, in the order met.
    std::vector<std::pair<gid_t, int>> groups_;
};

// Gathers, while it lives, the files made (or given rights) by this thread
// that the file system left narrower than the tables they stand beside (see
// SharedRights::checkReached): what the user is to be told.
class NarrowRights {
public:
    NarrowRights();
    ~NarrowRights();
    NarrowRights(const NarrowRights&) = delete;
    NarrowRights& operator=(const NarrowRights&) = delete;
    // Those still there by that name (one made and removed since is no concern).
    QStringList files() const;

private:
    friend class SharedRights;
    QStringList files_;
    NarrowRights* outer_;
};

// Held by the maker of a file under a passing name (NewFile), and by a
// unit's journal for its whole life: the look for dead units clears a file
// of a passing name only once nobody holds it.
constexpr int64_t kMakerByte = int64_t(1) << 40;

// A file that has, from the moment it bears its name, the rights of the
// tables beside it (SharedRights), whatever the maker's umask: made with no
// name in that folder where the file system allows it (a maker killed before
// naming it leaves nothing), else under a passing name there
// ("UOW-<pid>-<random>.TMP"); given its rights, written by its maker, and
// only then named. It is held at kMakerByte from the moment it has any name
// (the passing one included, which a file of no name gets just before it
// takes another's place), so the look for dead units clears a passing name
// only once its maker is gone. Until then its errors and the test hooks
// name it by the name it is to have, and making it counts as opening that
// name to make it.
class NewFile {
public:
    // The file to be named `path`, with the rights of the files `like`
    // (none: of the tables of its folder). Throws by the policy ("create").
    explicit NewFile(const QString& path, const QStringList& like = {});
    // The file to take the place of the file at `path` (nameOver): it keeps
    // that file's permission bits and group as they are, and its owner
    // where this process may give it; one there that this user may not
    // write (another user's, or one the administrator keeps read-only) is
    // never replaced: NotWritable, nothing made, here and again at nameOver.
    // Where there is none, as above.
    struct InPlaceOf {};
    NewFile(const QString& path, InPlaceOf);
    // One never named goes.
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    File& file() { return f_; }
    // Named only where no file has that name yet (an exclusive make): false,
    // and not named, when one has. Throws.
    bool nameNew();
    // Named in place of any file of that name (the old one gone in the same
    // step); for one made InPlaceOf, only where this user may write it.
    // Throws.
    void nameOver();
    // The file, named, open, kMakerByte no longer held.
    File take();

private:
    void make();  // under no name, or a passing one, held
    // Whether a file is at path_ for this one to replace (`old`: its
    // status); NotWritable where this user may not write it.
    bool replaced(struct stat& old) const;
    // Takes the rights of the file `old` it replaces.
    void keep(const struct stat& old);
    void named();
    void refuseNaming() const;  // the naming hook (setNamingRefusal)
    QString path_;
    QString passing_;  // empty: a file of no name
    File f_;
    bool named_ = false;
    bool inPlace_ = false;
    dev_t replacedDev_ = 0;  // the file whose rights it took (ino 0: none)
    ino_t replacedIno_ = 0;
};

// A small file written whole through NewFile, flushed, then named: in place
// of any file of that name (`over`: NewFile::InPlaceOf, so refused with
// NotWritable where this user may not write the file there), or only where
// none has it (false then, nothing written). Throws.
bool writeNewFile(const QString& path, const QByteArray& bytes, bool over);

// The bytes of the file at `path`, opened to read only (at most `limit`;
// negative: all): how code outside the engine reads a file whole. False
// when it cannot be opened or read (the reason in errno).
bool readWhole(const QString& path, QByteArray& bytes, int64_t limit = -1) noexcept;

// A folder made with the rights of the tables beside it (`like`: of these
// files instead) from the moment it has its name (made under a passing name,
// then renamed); one already there is kept, and given those rights where
// this user may. While it has its passing name its maker holds, at
// kMakerByte, the file folderHold() names, made before the folder and
// removed once it is named: the look for dead units removes a passing
// folder only where nobody holds that file. Throws by the policy ("mkdir").
void makeFolder(const QString& path, const QStringList& like = {});
// The file a maker holds while the folder of the passing name `passing` is
// being made ("UOW-....TMP" gives "UOW-....LCK.TMP": the look for dead
// units clears it as any file of a passing name).
QString folderHold(const QString& passing);

void rename(const QString& from, const QString& to);  // throws
// A second name `to` for the file `from` (a hard link: the same file, its
// rights included); false where `to` exists or the file system refuses
// (the reason in errno).
bool linkQuietly(const QString& from, const QString& to) noexcept;
bool removeQuietly(const QString& path) noexcept;     // told when it went
void syncFolder(const QString& folder);               // names made or removed in it, to disk
// The path's status; false when it is not there (or cannot be looked at).
bool statusIfThere(const QString& path, struct stat& st) noexcept;
// Paths of the names in the folder that begin with `prefix` and end with
// `suffix`, added to `out`; false when the folder cannot be listed whole
// (the reason in errno).
bool namesIn(const QString& folder, const char* prefix, const char* suffix, QStringList& out);
// Test hook: how many folders namesIn has listed in this process so far.
uint64_t folderListings();
// Test hook: a listing by namesIn of a folder for which `refuse` answers an
// errno other than 0 fails with it, as a folder that cannot be read makes it
// fail (out of file descriptors, EIO). An empty function turns it off.
void setListingRefusal(std::function<int(const QString& folder)> refuse);

// Throws engine::Error for the errno at hand, by the policy above.
[[noreturn]] void throwErrno(const QString& file, const QString& what);
// The engine::Error for a system error number `e`, by the policy above.
Error errorFor(int e, const QString& file, const QString& what);

// Test hook: an open for which `refuse` answers an errno other than 0 fails
// with it, as the system would (a file of another user, a folder mounted
// read-only). An empty function turns it off.
void setOpenRefusal(std::function<int(const QString& path, Open how)> refuse);
// Test hook: a write (writeAt) to a file for which `refuse` answers an errno
// other than 0 fails with it, nothing written, as a full disk makes it fail.
// An empty function turns it off.
void setWriteRefusal(std::function<int(const QString& path)> refuse);
// Test hook: a change of a file's permission bits or group (SharedRights)
// for which `refuse` answers an errno other than 0 fails with it, as a share
// that decides rights by its own means refuses it. An empty function turns
// it off.
void setRightsRefusal(std::function<int(const QString& path)> refuse);
// Test hook: a removal (removeQuietly) or a rename (of `from`) for which
// `refuse` answers an errno other than 0 fails with it, as a folder with the
// sticky bit refuses to remove or rename another user's file that this user
// may write. An empty function turns it off.
void setRemovalRefusal(std::function<int(const QString& path)> refuse);
// Test hook: making a file of no name (NewFile) in a folder for which
// `refuse` answers an errno other than 0 fails with it, as a file system
// without unnamed files (a share) makes it fail (EOPNOTSUPP): the file is
// made under a passing name instead. An empty function turns it off.
void setUnnamedRefusal(std::function<int(const QString& folder)> refuse);
// Test hook: a file made by NewFile, or a folder by makeFolder, about to get
// its name `path` (a file of no name already linked under its passing name
// where it takes another's place) fails with the errno `refuse` answers
// other than 0, as a share that refuses the rename makes it fail. Called
// just before the name is given, it is also where a test holds a maker
// between its passing name and its own. An empty function turns it off.
void setNamingRefusal(std::function<int(const QString& path)> refuse);
// Test hook: a lock tried by tryLock for which `refuse` answers an errno
// other than 0 fails with it, as the system would (EAGAIN: held by another
// open file, false; anything else thrown). Called just before the lock is
// taken, it is also where a test holds a process between a file's open and
// its lock. An empty function turns it off.
void setLockRefusal(std::function<int(const QString& path, int64_t byte)> refuse);

}  // namespace engine::os
