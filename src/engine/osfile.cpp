// The engine's file calls and their one error policy: see osfile.h.
#include "engine/osfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/checks.h"
#include "engine/diskevents.h"
#include "engine/error.h"

namespace engine {

namespace os {

namespace {

int flagsOf(Open how) {
    switch (how) {
        case Open::Read:
            return O_RDONLY | O_CLOEXEC;
        case Open::ReadWrite:
            return O_RDWR | O_CLOEXEC;
        case Open::Create:
            return O_RDWR | O_CREAT | O_CLOEXEC;
        case Open::CreateNew:
        case Open::CreateHidden:
            return O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC;
        case Open::Folder:
            return O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    }
    return O_RDONLY | O_CLOEXEC;
}

QString systemText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

struct flock byteRange(short type, int64_t byte) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(byte);
    fl.l_len = 1;
    return fl;
}

// A test hook: the errno a refusal a test installed answers (0: none),
// asked only while one is set (the set...Refusal calls).
template <class... Args>
class Refusal {
public:
    void set(std::function<int(const Args&...)> refuse) {
        on_.store(false);
        refuse_ = std::move(refuse);
        on_.store(bool(refuse_));
    }
    int operator()(const Args&... args) const {
        return on_.load(std::memory_order_relaxed) ? refuse_(args...) : 0;
    }

private:
    std::atomic<bool> on_{false};
    std::function<int(const Args&...)> refuse_;
};

Refusal<QString, Open> g_openRefusal;
Refusal<QString> g_writeRefusal;
Refusal<QString> g_removalRefusal;
Refusal<QString> g_rightsRefusal;
Refusal<QString, int64_t> g_lockRefusal;
Refusal<QString> g_unnamedRefusal;
Refusal<QString> g_namingRefusal;
Refusal<QString> g_listingRefusal;

}  // namespace

Error errorFor(int e, const QString& file, const QString& what) {
    Error::Kind k = Error::Kind::Io;
    if (e == ENOENT || e == ENOTDIR)
        k = Error::Kind::NotFound;
    else if (e == EACCES || e == EPERM || e == EROFS)
        k = Error::Kind::AccessDenied;
    Error err(k, file, what.isEmpty() ? systemText(e) : what + QStringLiteral(": ") + systemText(e));
    return err.withSystemError(e);
}

void setOpenRefusal(std::function<int(const QString& path, Open how)> refuse) {
    g_openRefusal.set(std::move(refuse));
}

void setWriteRefusal(std::function<int(const QString& path)> refuse) {
    g_writeRefusal.set(std::move(refuse));
}

void setRemovalRefusal(std::function<int(const QString& path)> refuse) {
    g_removalRefusal.set(std::move(refuse));
}

void setRightsRefusal(std::function<int(const QString& path)> refuse) {
    g_rightsRefusal.set(std::move(refuse));
}

void setLockRefusal(std::function<int(const QString& path, int64_t byte)> refuse) {
    g_lockRefusal.set(std::move(refuse));
}

void setUnnamedRefusal(std::function<int(const QString& folder)> refuse) {
    g_unnamedRefusal.set(std::move(refuse));
}

void setNamingRefusal(std::function<int(const QString& path)> refuse) {
    g_namingRefusal.set(std::move(refuse));
}

void throwErrno(const QString& file, const QString& what) { throw errorFor(errno, file, what); }

File File::open(const QString& path, Open how) {
    File f = openQuietly(path, how);
    if (!f.isOpen())
        throwErrno(path, how == Open::Read || how == Open::ReadWrite || how == Open::Folder
                             ? QStringLiteral("open")
                             : QStringLiteral("create"));
    return f;
}

namespace {
Open openOf(Existing how) { return how == Existing::Read ? Open::Read : Open::ReadWrite; }
}  // namespace

File File::open(const QString& path, Existing how) { return open(path, openOf(how)); }

File File::openQuietly(const QString& path, Existing how) noexcept { return openQuietly(path, openOf(how)); }

File File::openForUpdate(const QString& path, bool& readOnly) {
    readOnly = false;
    File f = openQuietly(path, Open::ReadWrite);
    if (!f.isOpen() && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        f = openQuietly(path, Open::Read);
        readOnly = f.isOpen();
    }
    if (!f.isOpen()) throwErrno(path, QStringLiteral("open"));
    return f;
}

File File::openQuietly(const QString& path, Open how) noexcept {
    if (const int e = g_openRefusal(path, how)) {
        errno = e;
        return File();
    }
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), flagsOf(how), 0666);
    } while (fd < 0 && errno == EINTR);
    return File(fd, path, how != Open::CreateHidden);
}

File::File(File&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)), told_(o.told_) { o.fd_ = -1; }

File& File::operator=(File&& o) noexcept {
    if (this != &o) {
        close();
        fd_ = o.fd_;
        path_ = std::move(o.path_);
        told_ = o.told_;
        o.fd_ = -1;
    }
    return *this;
}

void File::close() noexcept {
    if (fd_ < 0) return;
    const int e = errno;  // a close on a failure path keeps that failure's errno
    ::close(fd_);         // not retried on EINTR: the descriptor is gone either way
    fd_ = -1;
    errno = e;
}

void File::fail(const char* what, int64_t off) const {
    const int e = errno;
    QString w = QString::fromLatin1(what);
    if (off >= 0) w += QStringLiteral(" at offset %1").arg(off);
    throw errorFor(e, path_, w);
}

void File::told(int event) const {
    if (told_) detail::noteDiskEvent(path_, DiskEvent(event));
}

size_t File::readAt(void* buf, size_t n, int64_t off) const {
    ENGINE_ASSERT(fd_ >= 0, "a read needs an open file");
    char* p = static_cast<char*>(buf);
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd_, p + got, n - got, off_t(off) + off_t(got));
        if (r < 0) {
            if (errno == EINTR) continue;
            fail("read", off);
        }
        if (r == 0) break;
        got += size_t(r);
    }
    return got;
}

void File::writeAt(const void* buf, size_t n, int64_t off) {
    ENGINE_ASSERT(fd_ >= 0, "a write needs an open file");
    if (const int e = g_writeRefusal(path_)) {
        errno = e;
        fail("write", off);
    }
    const char* p = static_cast<const char*>(buf);
    const int64_t start = off;
    while (n > 0) {
        const ssize_t w = ::pwrite(fd_, p, n, off_t(off));
        if (w < 0) {
            if (errno == EINTR) continue;
            fail("write", start);
        }
        p += w;
        n -= size_t(w);
        off += w;
    }
    told(int(DiskEvent::Write));
}

void File::writeAt(const iovec* parts, int count, int64_t off) {
    ENGINE_ASSERT(fd_ >= 0, "a write needs an open file");
    if (const int e = g_writeRefusal(path_)) {
        errno = e;
        fail("write", off);
    }
    std::vector<iovec> left(parts, parts + count);
    size_t first = 0;
    const int64_t start = off;
    while (first < left.size()) {
        const int batch = int(std::min<size_t>(left.size() - first, IOV_MAX));
        ssize_t w = ::pwritev(fd_, left.data() + first, batch, off_t(off));
        if (w < 0) {
            if (errno == EINTR) continue;
            fail("write", start);
        }
        off += w;
        // What went: whole pieces skipped, a piece cut short carried on.
        while (w > 0 && first < left.size()) {
            iovec& v = left[first];
            if (size_t(w) >= v.iov_len) {
                w -= ssize_t(v.iov_len);
                ++first;
            } else {
                v.iov_base = static_cast<char*>(v.iov_base) + w;
                v.iov_len -= size_t(w);
                w = 0;
            }
        }
        while (first < left.size() && left[first].iov_len == 0) ++first;
    }
    told(int(DiskEvent::Write));
}

void File::truncate(int64_t size) {
    ENGINE_ASSERT(fd_ >= 0, "a cut needs an open file");
    while (::ftruncate(fd_, off_t(size)) != 0)
        if (errno != EINTR) fail("truncate");
    told(int(DiskEvent::Write));
}

bool File::truncateQuietly(int64_t size) noexcept {
    if (fd_ < 0) return false;
    int rc;
    do {
        rc = ::ftruncate(fd_, off_t(size));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return false;
    told(int(DiskEvent::Write));
    return true;
}

bool File::setModeQuietly(mode_t mode) noexcept {
    if (const int e = g_rightsRefusal(path_)) {
        errno = e;
        return false;
    }
    int rc;
    do {
        rc = ::fchmod(fd_, mode);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool File::setGroupQuietly(gid_t group) noexcept { return changeOwner(uid_t(-1), group); }

bool File::setOwnerQuietly(uid_t owner) noexcept { return changeOwner(owner, gid_t(-1)); }

bool File::changeOwner(uid_t owner, gid_t group) noexcept {
    if (const int e = g_rightsRefusal(path_)) {
        errno = e;
        return false;
    }
    int rc;
    do {
        rc = ::fchown(fd_, owner, group);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

void File::syncData() {
    ENGINE_ASSERT(fd_ >= 0, "a flush needs an open file");
    while (::fdatasync(fd_) != 0)
        if (errno != EINTR) fail("flush to disk");
    told(int(DiskEvent::Sync));
}

void File::syncAll() {
    ENGINE_ASSERT(fd_ >= 0, "a flush needs an open file");
    while (::fsync(fd_) != 0)
        if (errno != EINTR) fail("flush to disk");
    told(int(DiskEvent::Sync));
}

struct stat File::status() const {
    ENGINE_ASSERT(fd_ >= 0, "a status needs an open file");
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail("stat");
    return st;
}

bool File::tryLock(int64_t byte, Lock kind) const {
    ENGINE_ASSERT(fd_ >= 0, "a lock needs an open file");
    if (const int e = g_lockRefusal(path_, byte)) {
        if (e == EAGAIN || e == EACCES) return false;
        errno = e;
        fail("lock");
    }
    struct flock fl = byteRange(kind == Lock::Exclusive ? F_WRLCK : F_RDLCK, byte);
    for (;;) {
        if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        fail("lock");
    }
}

bool File::tryLockWhole() const {
    ENGINE_ASSERT(fd_ >= 0, "a lock needs an open file");
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        fail("lock");
    }
}

void File::waitLock(int64_t byte, Lock kind) const {
    ENGINE_ASSERT(fd_ >= 0, "a lock needs an open file");
    struct flock fl = byteRange(kind == Lock::Exclusive ? F_WRLCK : F_RDLCK, byte);
    while (::fcntl(fd_, F_OFD_SETLKW, &fl) != 0)
        if (errno != EINTR) fail("lock");
}

void File::unlock(int64_t byte) const noexcept {
    if (fd_ < 0) return;
    struct flock fl = byteRange(F_UNLCK, byte);
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
    }
}

bool File::heldElsewhere(int64_t byte) const noexcept {
    struct flock fl = byteRange(F_WRLCK, byte);
    if (fd_ < 0 || ::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return true;
    return fl.l_type != F_UNLCK;
}

int64_t File::heldWithin(int64_t from, int64_t length) const noexcept {
    struct flock fl = byteRange(F_WRLCK, from);
    fl.l_len = off_t(length);
    if (fd_ < 0 || ::fcntl(fd_, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) return -1;
    return int64_t(fl.l_start);
}

void File::rename(const QString& to) {
    os::rename(path_, to);
    path_ = to;
    told_ = true;
    told(int(DiskEvent::Write));
}

namespace {

// Gives `from` the name `to` only where no file has it: false when one has.
// Throws (naming `to`).
bool renameNoReplace(const QString& from, const QString& to) {
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    const auto fail = [&to] { throwErrno(to, QStringLiteral("rename")); };
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) fail();
    // A file system without that rename (a network share): a second name,
    // then the passing one goes.
    if (::link(f.constData(), t.constData()) == 0) {
        ::unlink(f.constData());
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS) fail();
    // Nor links: the name is taken by an empty file first, then the file
    // made takes its place.
    const int fd = ::open(t.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        fail();
    }
    ::close(fd);
    if (::rename(f.constData(), t.constData()) != 0) {
        const int e = errno;
        ::unlink(t.constData());
        errno = e;
        fail();
    }
    return true;
}

// A name of the folder for a file or folder being made, that nothing else
// has (the pattern the look for dead units knows).
QString passingName(const QString& folder) {
    return QStringLiteral("%1/UOW-%2-%3.TMP")
        .arg(folder)
        .arg(::getpid())
        .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

}  // namespace

QString folderHold(const QString& passing) {
    QString hold = passing;
    hold.chop(4);  // ".TMP"
    return hold + QStringLiteral(".LCK.TMP");
}

namespace {

// A file of a passing name in `folder` (`passing`), made and held at
// kMakerByte for what is to be named `path`: that file itself, or, for a
// folder (`forFolder`), the file named after the passing folder
// (folderHold). Throws naming `path` ("`what`").
File madeHeld(const QString& folder, const QString& path, bool forFolder, QString& passing,
              const char* what) {
    for (int tries = 0;; ++tries) {
        passing = passingName(folder);
        File f = File::openQuietly(forFolder ? folderHold(passing) : passing, Open::CreateHidden);
        if (!f.isOpen()) {
            if (errno == EEXIST && tries < 3) continue;
            throwErrno(path, QString::fromLatin1(what));
        }
        // Held elsewhere: a station clearing what a dead maker left took
        // it (their clocks far apart); another name then.
        if (f.tryLock(kMakerByte)) return f;
        f.close();
        if (tries == 3)
            throw Error(Error::Kind::InUse, path,
                        QString::fromLatin1(what) + QStringLiteral(": the new file was taken"));
    }
}

}  // namespace

void rename(const QString& from, const QString& to) {
    // The sticky bit refuses renaming another user's file out as it refuses removing it.
    if (const int e = g_removalRefusal(from)) {
        errno = e;
        throwErrno(from, QStringLiteral("rename to ") + to);
    }
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throwErrno(from, QStringLiteral("rename to ") + to);
}

bool linkQuietly(const QString& from, const QString& to) noexcept {
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool removeQuietly(const QString& path) noexcept {
    if (const int e = g_removalRefusal(path)) {
        errno = e;
        return false;
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0) return false;
    detail::noteDiskEvent(path, DiskEvent::Remove);
    return true;
}

void syncFolder(const QString& folder) { File::open(folder, Open::Folder).syncAll(); }

void SharedRights::start(const File& f) {
    const struct stat made = f.status();
    mode_ = made.st_mode & 07777;
    wanted_ = 0;
    group_ = made.st_gid;
    wantedGroup_ = made.st_gid;
    owner_ = made.st_uid;
    wantedOwner_ = made.st_uid;
    groupChosen_ = false;
    folder_ = S_ISDIR(made.st_mode);
    groups_.clear();
    // A setgid folder's group is the one its files share (what is made in it
    // takes it): an odd table copied in with another group does not count.
    struct stat in {};
    folderGroup_ = statusIfThere(QFileInfo(f.path()).absolutePath(), in) && (in.st_mode & S_ISGID);
    if (folderGroup_) {
        groupChosen_ = true;
        wantedGroup_ = in.st_gid;
    }
}

void SharedRights::add(const struct stat& st) noexcept {
    if (!folderGroup_ && (st.st_mode & S_IWGRP)) {
        auto it =
            std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g.first == st.st_gid; });
        if (it == groups_.end()) it = groups_.insert(groups_.end(), {st.st_gid, 0});
        ++it->second;
        // The group most of them are in; on a tie the one that got there first.
        const auto lead = std::find_if(groups_.begin(), groups_.end(),
                                       [&](const auto& g) { return g.first == wantedGroup_; });
        if (!groupChosen_ || lead == groups_.end() || it->second > lead->second) wantedGroup_ = st.st_gid;
        groupChosen_ = true;
    }
    wanted_ |= S_IRUSR | S_IWUSR | (st.st_mode & 0666);
    if (folder_) wanted_ |= (wanted_ & 0444) >> 2;
}

void SharedRights::give(File& f) noexcept {
    // The owner first: a change of owner may drop bits the mode then sets.
    if (wantedOwner_ != owner_ && f.setOwnerQuietly(wantedOwner_)) owner_ = wantedOwner_;
    if (groupChosen_ && wantedGroup_ != group_ && f.setGroupQuietly(wantedGroup_)) group_ = wantedGroup_;
    // A folder keeps its setgid bit, which gives what is made in it the folder's group.
    const mode_t mode = (mode_ & 07000) | wanted_;
    if (wanted_ != 0 && mode != mode_ && f.setModeQuietly(mode)) mode_ = mode;
}

void SharedRights::takeFrom(File& f, const QString& tablePath) noexcept {
    struct stat st {};
    if (!f.isOpen() || tablePath.isEmpty() || !statusIfThere(tablePath, st)) return;
    add(st);
    give(f);
}

void SharedRights::keepOf(File& f, const struct stat& old) noexcept {
    if (!f.isOpen()) return;
    wanted_ = old.st_mode & 0777;
    wantedGroup_ = old.st_gid;
    groupChosen_ = true;
    wantedOwner_ = old.st_uid;
    give(f);
}

void SharedRights::takeFromFolder(File& f, const QString& folder) noexcept {
    if (!f.isOpen()) return;
    const QByteArray name = QFile::encodeName(folder);
    bool found = false;
    // Listed here, not by namesIn: which files are tables says nothing of
    // units of work, and is no look for them.
    if (DIR* dir = ::opendir(name.constData())) {
        while (const dirent* e = ::readdir(dir)) {
            const size_t n = std::strlen(e->d_name);
            if (n <= 4 || ::strcasecmp(e->d_name + n - 4, ".DBF") != 0) continue;
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
            add(st);
            found = true;
        }
        ::closedir(dir);
    }
    struct stat st {};
    if (!found && ::stat(name.constData(), &st) == 0) {
        // A folder open to everyone's own files lends nothing: the maker's own rules stand.
        if (st.st_mode & S_ISVTX) return;
        add(st);
    }
    give(f);
}

namespace {

thread_local NarrowRights* g_narrow = nullptr;

// Gives `f`, to be named `name` in `folder`, the rights of `like` (none: of
// the folder's tables).
void giveRights(File& f, const QString& folder, const QStringList& like, const QString& name, bool check) {
    if (!f.isOpen()) return;
    SharedRights rights;
    rights.start(f);
    if (like.isEmpty())
        rights.takeFromFolder(f, folder);
    else
        for (const QString& l : like) rights.takeFrom(f, l);
    if (check) rights.checkReached(f, name);
}

}  // namespace

NarrowRights::NarrowRights() : outer_(g_narrow) { g_narrow = this; }
NarrowRights::~NarrowRights() { g_narrow = outer_; }

QStringList NarrowRights::files() const {
    QStringList there;
    struct stat st {};
    for (const QString& f : files_)
        if (statusIfThere(f, st)) there << f;
    return there;
}

void SharedRights::checkReached(const File& f, const QString& name) const noexcept {
    if (!g_narrow || !f.isOpen()) return;
    struct stat st {};
    try {
        st = f.status();
    } catch (...) {
        return;
    }
    const mode_t need = folder_ ? (wanted_ & 0777) : (wanted_ & 0666);
    const bool bits = (st.st_mode & need) == need;
    const bool group = !groupChosen_ || !(need & S_IWGRP) || (need & S_IWOTH) || st.st_gid == wantedGroup_;
    if (bits && group) return;
    for (NarrowRights* n = g_narrow; n; n = n->outer_)
        if (!n->files_.contains(name)) n->files_ << name;
}

NewFile::NewFile(const QString& path, const QStringList& like) : path_(path) {
    make();
    giveRights(f_, QFileInfo(path).absolutePath(), like, path, true);
}

NewFile::NewFile(const QString& path, InPlaceOf) : path_(path), inPlace_(true) {
    // Refused before anything is made.
    struct stat old {};
    const bool there = replaced(old);
    make();
    if (there)
        keep(old);
    else
        giveRights(f_, QFileInfo(path).absolutePath(), {}, path, true);
}

void NewFile::make() {
    const QString& path = path_;
    if (const int e = g_openRefusal(path, Open::CreateNew)) {
        errno = e;
        throwErrno(path, QStringLiteral("create"));
    }
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray where = QFile::encodeName(folder);
    // A file with no name at all where the file system has them (and the
    // system shows this process's files, to name it by): a maker killed
    // before naming it leaves nothing.
    static const bool procFiles = QFileInfo::exists(QStringLiteral("/proc/self/fd"));
    int fd = -1;
    if (const int e = g_unnamedRefusal(folder)) {
        errno = e;
    } else {
        while (procFiles && (fd = ::open(where.constData(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0666)) < 0 &&
               errno == EINTR) {
        }
    }
    if (fd < 0 && procFiles && errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL)
        throwErrno(path, QStringLiteral("create"));
    if (fd >= 0) {
        f_ = File(fd, path, false);
        // Held before it has any name: the passing one it may get before it
        // takes another's place is then never taken for a dead maker's.
        if (!f_.tryLock(kMakerByte))
            throw Error(Error::Kind::InUse, path, QStringLiteral("create: the new file was taken"));
    } else {
        f_ = madeHeld(folder, path, false, passing_, "create");
        f_.path_ = path;  // the name its errors and the test hooks go by
    }
}

NewFile::~NewFile() {
    if (named_ || passing_.isEmpty()) return;
    f_.close();
    ::unlink(QFile::encodeName(passing_).constData());  // never told: it never had its name
}

namespace {
// Gives the file of no name open at `fd` the name `to`: false when a file has it. Throws.
bool linkNameless(int fd, const QString& to) {
    const QByteArray t = QFile::encodeName(to);
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, t.constData(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == EEXIST) return false;
    throwErrno(to, QStringLiteral("create"));
}
}  // namespace

bool NewFile::nameNew() {
    refuseNaming();
    if (passing_.isEmpty() ? !linkNameless(f_.fd_, path_) : !renameNoReplace(passing_, path_)) return false;
    named();
    return true;
}

namespace {
// Whether this user may write the file at `path` (0), or why not (its errno):
// asked of the system by opening it for writing, so the file's own bits,
// owner, access lists and a read-only mount all count, whatever the folder
// allows. Nothing is written.
int writeRefused(const QString& path) noexcept {
    if (const int e = g_openRefusal(path, Open::ReadWrite)) return e;
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}
}  // namespace

bool NewFile::replaced(struct stat& old) const {
    if (!statusIfThere(path_, old) || !S_ISREG(old.st_mode)) return false;
    if (const int e = writeRefused(path_)) {
        if (e == ENOENT) return false;  // gone meanwhile: nothing to replace
        if (e == EACCES || e == EPERM || e == EROFS) throw NotWritable(path_, e);
        throw errorFor(e, path_, QStringLiteral("open"));
    }
    return true;
}

void NewFile::keep(const struct stat& old) {
    replacedDev_ = old.st_dev;
    replacedIno_ = old.st_ino;
    SharedRights rights;
    rights.start(f_);
    rights.keepOf(f_, old);
    rights.checkReached(f_, path_);
}

void NewFile::nameOver() {
    // Asked again as it takes the place: the file there may have changed
    // hands, or come, since the new one was made.
    if (struct stat old{};
        inPlace_ && replaced(old) && (old.st_dev != replacedDev_ || old.st_ino != replacedIno_))
        keep(old);
    // A file of no name gets a passing one first: rename alone takes another's place in one step.
    if (passing_.isEmpty()) {
        const QString passing = passingName(QFileInfo(path_).absolutePath());
        if (!linkNameless(f_.fd_, passing)) throw errorFor(EEXIST, path_, QStringLiteral("create"));
        passing_ = passing;
    }
    refuseNaming();
    if (::rename(QFile::encodeName(passing_).constData(), QFile::encodeName(path_).constData()) != 0)
        throwErrno(path_, QStringLiteral("rename"));
    named();
}

void NewFile::refuseNaming() const {
    if (const int e = g_namingRefusal(path_)) {
        errno = e;
        throwErrno(path_, QStringLiteral("rename"));
    }
}

void NewFile::named() {
    named_ = true;
    f_.told_ = true;
    f_.told(int(DiskEvent::Write));
}

File NewFile::take() {
    f_.unlock(kMakerByte);
    return std::move(f_);
}

bool writeNewFile(const QString& path, const QByteArray& bytes, bool over) {
    std::optional<NewFile> f;
    if (over)
        f.emplace(path, NewFile::InPlaceOf{});
    else
        f.emplace(path);
    f->file().writeAt(bytes.constData(), size_t(bytes.size()), 0);
    f->file().syncData();
    if (!over) return f->nameNew();
    f->nameOver();
    return true;
}

bool readWhole(const QString& path, QByteArray& bytes, int64_t limit) noexcept {
    bytes.clear();
    const File f = File::openQuietly(path, Open::Read);
    if (!f.isOpen()) return false;
    try {
        const int64_t size = f.status().st_size;
        int64_t want = limit < 0 ? size : std::min(limit, size);
        // A file that grows while read, or a /proc file that tells no size, is read to its end.
        int64_t at = 0;
        for (;;) {
            if (want <= at) want = at + 65536;
            if (limit >= 0) want = std::min(want, limit);
            if (want <= at) break;
            bytes.resize(qsizetype(want));
            const size_t got = f.readAt(bytes.data() + at, size_t(want - at), at);
            at += int64_t(got);
            if (at < want) break;
        }
        bytes.resize(qsizetype(at));
    } catch (const Error& e) {
        bytes.clear();
        errno = e.systemError() ? e.systemError() : EIO;
        return false;
    } catch (const std::bad_alloc&) {
        bytes.clear();
        errno = ENOMEM;
        return false;
    }
    return true;
}

void makeFolder(const QString& path, const QStringList& like) {
    const QString folder = QFileInfo(path).absolutePath();
    // A folder cannot be held: its maker holds a file named after it, made
    // first (with the folder's rights, so that any station that may clear
    // it may look at it), and removed once the folder has its name.
    QString passing;
    File hold = madeHeld(folder, path, true, passing, "mkdir");
    const QByteArray h = QFile::encodeName(folderHold(passing));
    const QByteArray p = QFile::encodeName(passing), to = QFile::encodeName(path);
    const auto dropHold = [&] {
        ::unlink(h.constData());  // never told: a passing name
        hold.close();
    };
    giveRights(hold, folder, like, folderHold(passing), false);
    if (::mkdir(p.constData(), 0777) != 0) {
        const int e = errno;
        dropHold();
        errno = e;
        throwErrno(path, QStringLiteral("mkdir"));
    }
    {
        File f = File::openQuietly(passing, Open::Folder);
        giveRights(f, folder, like, path, true);
    }
    if (const int e = g_namingRefusal(path)) {
        ::rmdir(p.constData());
        dropHold();
        errno = e;
        throwErrno(path, QStringLiteral("mkdir"));
    }
    // A folder of that name that is empty is replaced; one that holds files is kept.
    const bool renamed = ::rename(p.constData(), to.constData()) == 0;
    const int e = errno;
    if (!renamed) ::rmdir(p.constData());
    dropHold();
    if (renamed) return;
    struct stat st {};
    if (!statusIfThere(path, st) || !S_ISDIR(st.st_mode)) {
        errno = e;
        throwErrno(path, QStringLiteral("mkdir"));
    }
    File f = File::openQuietly(path, Open::Folder);
    giveRights(f, folder, like, path, false);
}

bool statusIfThere(const QString& path, struct stat& st) noexcept {
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

namespace {
std::atomic<uint64_t> g_listings{0};
}  // namespace

uint64_t folderListings() { return g_listings.load(std::memory_order_relaxed); }

void setListingRefusal(std::function<int(const QString& folder)> refuse) {
    g_listingRefusal.set(std::move(refuse));
}

bool namesIn(const QString& folder, const char* prefix, const char* suffix, QStringList& out) {
    g_listings.fetch_add(1, std::memory_order_relaxed);
    if (const int e = g_listingRefusal(folder)) {
        errno = e;
        return false;
    }
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return false;
    const size_t pn = std::strlen(prefix), sn = std::strlen(suffix);
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) break;
        const size_t n = std::strlen(e->d_name);
        if (n > pn + sn && std::strncmp(e->d_name, prefix, pn) == 0 &&
            std::strcmp(e->d_name + n - sn, suffix) == 0)
            out << folder + QLatin1Char('/') + QFile::decodeName(e->d_name);
    }
    // A listing cut short by an error is no whole listing.
    const int failed = errno;
    ::closedir(dir);
    errno = failed;
    return failed == 0;
}

}  // namespace os

namespace detail {
void assertionFailed(const char* cond, const char* why, const char* file, int line) noexcept {
    std::fprintf(stderr, "%s:%d: engine check failed: %s (%s)\n", file, line, why, cond);
    std::abort();
}
}  // namespace detail

}  // namespace engine
