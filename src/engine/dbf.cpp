#include "engine/dbf.h"

#include <sys/stat.h>

#include <QDate>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/checks.h"
#include "engine/cp1252.h"

namespace engine {

namespace {

constexpr int kDescLen = 32;

void put16(unsigned char* p, uint32_t v) {
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
}
void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}
uint32_t get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t get32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void putDate(unsigned char* p) {
    const QDate d = QDate::currentDate();
    p[0] = (d.year() - 1900) & 0xFF;
    p[1] = d.month();
    p[2] = d.day();
}

QString hexOffset(int64_t off) { return QStringLiteral("offset %1").arg(off); }

void checkDef(const QString& path, const FieldDef& f) {
    const QString& n = f.name;
    if (n.isEmpty() || n.size() > 10)
        throw Error(Error::Kind::Usage, path,
                    QStringLiteral("field name \"%1\" must have 1 to 10 characters").arg(n));
    for (QChar c : n)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            throw Error(Error::Kind::Usage, path,
                        QStringLiteral("field name \"%1\" holds a character other than letters, digits and _")
                            .arg(n));
    bool ok = true;
    switch (f.type) {
        case FieldType::Character:
            ok = f.width >= 1 && f.width <= 65535;
            break;
        case FieldType::Numeric:
            ok = f.width >= 1 && f.width <= 20 && f.decimals >= 0 &&
                 (f.decimals == 0 || f.decimals <= f.width - 2);
            break;
        case FieldType::Date:
            ok = f.width == 8 || f.width == 1;
            break;  // 1 = the struct's default
        case FieldType::Logical:
            ok = true;
            break;
        default:
            ok = false;
    }
    if (!ok)
        throw Error(Error::Kind::Usage, path,
                    QStringLiteral("field %1: bad width %2,%3").arg(n).arg(f.width).arg(f.decimals));
}

// What the header says, once checked against the file: every length and
// the row count must fit the file's size before anything is sized by them.
struct Header {
    std::vector<DbfField> fields;
    uint32_t headerLen = 0;
    uint32_t rowLen = 0;
    uint32_t rows = 0;
};

Header readHeader(const os::File& f, const QString& path) {
    Header out;
    auto damaged = [&](const QString& what) { throw Error(Error::Kind::Damaged, path, what); };
    // The header before the size: writers add a row before they count it, so
    // a size taken after the count always covers the counted rows.
    unsigned char h[32];
    const bool whole = f.readAt(h, 32, 0) == 32;
    const struct stat st = f.status();
    if (!S_ISREG(st.st_mode)) damaged(QStringLiteral("not a regular file"));
    const int64_t size = st.st_size;
    if (!whole) damaged(QStringLiteral("header truncated (file of %1 bytes)").arg(size));
    if (h[0] != 0x03 && h[0] != 0x83 && h[0] != 0x30 && h[0] != 0xF5)
        damaged(QStringLiteral("unknown version byte 0x%1 at offset 0").arg(h[0], 2, 16, QLatin1Char('0')));
    out.headerLen = get16(h + 8);
    out.rowLen = get16(h + 10);
    const uint32_t count = get32(h + 4);
    if (out.headerLen < 32 + 1 || int64_t(out.headerLen) > size)
        damaged(QStringLiteral("header length %1 at offset 8 does not fit a file of %2 bytes")
                    .arg(out.headerLen)
                    .arg(size));
    QByteArray hdr(int(out.headerLen), '\0');
    if (f.readAt(hdr.data(), out.headerLen, 0) != out.headerLen) damaged(QStringLiteral("header unreadable"));
    const auto* hp = reinterpret_cast<const unsigned char*>(hdr.constData());
    uint32_t pos = 32;
    uint32_t offset = 1;
    bool terminated = false;
    while (pos < out.headerLen) {
        if (hp[pos] == 0x0D) {
            terminated = true;
            break;
        }
        if (pos + kDescLen > out.headerLen)
            damaged(QStringLiteral("no 0x0D terminator: the header of %1 bytes ends inside the field "
                                   "descriptor at offset %2")
                        .arg(out.headerLen)
                        .arg(pos));
        const unsigned char* d = hp + pos;
        int nameLen = 0;
        while (nameLen < 11 && d[nameLen] != 0) ++nameLen;
        DbfField f;
        f.def.name = QString::fromLatin1(reinterpret_cast<const char*>(d), nameLen).trimmed();
        f.upperName = f.def.name.toUpper().toLatin1();
        const char type = char(d[11]);
        int width = d[16];
        int dec = d[17];
        switch (type) {
            case 'C':
                f.def.type = FieldType::Character;
                width += dec * 256;
                dec = 0;
                break;
            case 'N':
                f.def.type = FieldType::Numeric;
                break;
            case 'D':
                f.def.type = FieldType::Date;
                break;
            case 'L':
                f.def.type = FieldType::Logical;
                break;
            default:
                damaged(QStringLiteral("field %1 at offset %2: unsupported type '%3'")
                            .arg(f.def.name)
                            .arg(pos)
                            .arg(QLatin1Char(type)));
        }
        const bool sane = width > 0 && (type != 'N' || (width <= 30 && dec < width)) &&
                          (type != 'D' || width == 8) && (type != 'L' || width == 1);
        if (f.def.name.isEmpty() || !sane)
            damaged(QStringLiteral("field descriptor at offset %1 (%2) has width %3,%4")
                        .arg(pos)
                        .arg(f.def.name)
                        .arg(width)
                        .arg(dec));
        f.def.width = width;
        f.def.decimals = dec;
        f.offset = int(offset);
        offset += uint32_t(width);
        out.fields.push_back(std::move(f));
        pos += kDescLen;
    }
    if (!terminated) damaged(QStringLiteral("no 0x0D terminator in the %1-byte header").arg(out.headerLen));
    // The terminator ends the header (a Visual FoxPro table keeps its 263-byte
    // database link after it). Some writers pad the header after it with
    // 0x00 (or 0x0D, 0x1A) up to its length: a row never begins with one of
    // those, so a length merely off by some bytes still lands on a row's
    // flag and is refused, as it would put every row off by its difference.
    // Past the header a padded table is judged on its rows as any other.
    const uint32_t tail = out.headerLen - 1 - pos;
    const auto padded = [&] {
        for (uint32_t i = pos + 1; i < out.headerLen; ++i)
            if (hp[i] != 0x00 && hp[i] != 0x0D && hp[i] != 0x1A) return false;
        return true;
    };
    if (tail != 0 && !(h[0] == 0x30 && tail == 263) && !padded())
        damaged(QStringLiteral("header length %1 at offset 8 disagrees with the 0x0D terminator at offset %2")
                    .arg(out.headerLen)
                    .arg(pos));
    if (out.fields.empty()) damaged(QStringLiteral("no fields"));
    if (offset != out.rowLen)
        damaged(QStringLiteral("row length %1 at offset 10 disagrees with the fields' %2")
                    .arg(out.rowLen)
                    .arg(offset));
    const int64_t fileRows = (size - out.headerLen) / out.rowLen;
    if (int64_t(count) > fileRows)
        damaged(QStringLiteral("header holds %1 rows but the file ends at %2 after %3 rows")
                    .arg(count)
                    .arg(size)
                    .arg(fileRows));
    // Rows past the count (a writer killed between writing its row and
    // counting it, half a row) are free space, never read.
    out.rows = count;
    return out;
}

}  // namespace

void DbfFile::create(const QString& path, const QList<FieldDef>& fields) {
    if (fields.isEmpty())
        throw Error(Error::Kind::Usage, path, QStringLiteral("a table needs at least one field"));
    uint32_t rowLen = 1;
    QByteArray header(32 + kDescLen * fields.size() + 1, '\0');
    auto* h = reinterpret_cast<unsigned char*>(header.data());
    int i = 0;
    for (const FieldDef& f0 : fields) {
        checkDef(path, f0);
        FieldDef f = f0;
        if (f.type == FieldType::Date) f.width = 8;
        if (f.type == FieldType::Logical) f.width = 1;
        if (f.type != FieldType::Numeric) f.decimals = 0;
        unsigned char* d = h + 32 + kDescLen * i++;
        const QByteArray name = f.name.toUpper().toLatin1();
        std::memcpy(d, name.constData(), size_t(name.size()));
        d[11] = static_cast<unsigned char>(f.type);
        if (f.type == FieldType::Character) {
            d[16] = f.width & 0xFF;  // high byte of wide text fields goes in the decimals byte
            d[17] = (f.width >> 8) & 0xFF;
        } else {
            d[16] = f.width;
            d[17] = f.decimals;
        }
        rowLen += f.width;
    }
    if (rowLen > 65535) throw Error(Error::Kind::Usage, path, QStringLiteral("row longer than 65535 bytes"));
    h[0] = 0x03;
    putDate(h + 1);
    put32(h + 4, 0);
    put16(h + 8, header.size());
    put16(h + 10, rowLen);
    h[29] = 0x03;  // language driver: Windows ANSI (1252)
    h[header.size() - 1] = 0x0D;
    header.append('\x1A');

    // Whole, and with the rights of the tables beside it, before it has its
    // name (half a header is no table; one that fails is never named).
    os::NewFile f(path);
    f.file().writeAt(header.constData(), size_t(header.size()), 0);
    if (!f.nameNew()) throw Error(Error::Kind::Usage, path, QStringLiteral("the file already exists"));
}

namespace {
OpenGuard g_guard;
std::atomic<bool> g_guarded{false};
}  // namespace

OpenWithheld::OpenWithheld(const QString& table, const QString& words) : Error(Kind::InUse, table, words) {}

void setOpenGuard(OpenGuard guard) {
    g_guarded.store(false);
    g_guard = std::move(guard);
    g_guarded.store(bool(g_guard));
}

bool detail::askOpenGuard(const QString& path) { return !g_guarded.load() || g_guard(path); }

DbfFile::DbfFile(const QString& path, OpenMode mode) : path_(path), mode_(mode) {
    // A file the guard let through may have been put in place by a change
    // that began after the first look (and is then no file the changer
    // holds): it is looked at again once held. And the file held must be
    // the one the folder names: one replaced between its open and its lock
    // (a restore run whole meanwhile) is no table any more, and a change
    // written to it would be lost; the folder's file is opened instead.
    // Once held it stays the folder's: whoever replaces a table holds it
    // exclusive first.
    const auto named = [this] {
        struct stat st {};
        return os::statusIfThere(path_, st) && st.st_dev == dev_ && st.st_ino == ino_;
    };
    for (int vez = 0;; ++vez) {
        detail::askOpenGuard(path);
        open(path, mode);
        if (detail::askOpenGuard(path) && named()) break;
        file_.close();
        if (vez == 2)
            throw Error(Error::Kind::InUse, path,
                        QStringLiteral("the folder kept changing while it was opened"));
    }
    Header hd = readHeader(file_, path);
    fields_ = std::move(hd.fields);
    headerLen_ = hd.headerLen;
    rowLen_ = hd.rowLen;
    rows_ = hd.rows;
}

void DbfFile::open(const QString& path, OpenMode mode) {
    try {
        file_ = os::File::openForUpdate(path, readOnly_);
    } catch (const Error& e) {
        if (e.kind() == Error::Kind::AccessDenied) setNetErr(true);
        throw;
    }
    const struct stat st = file_.status();
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    if (!S_ISREG(st.st_mode)) throw Error(Error::Kind::Damaged, path, QStringLiteral("not a regular file"));

    // The open mode is itself a lock: shared openers hold a read lock on one
    // byte, an exclusive opener the write lock, so each refuses the other.
    const bool exclusive = mode == OpenMode::Exclusive;
    if (exclusive && readOnly_) {
        setNetErr(true);
        throw Error(Error::Kind::AccessDenied, path,
                    QStringLiteral("read-only file cannot be opened exclusive"));
    }
    if (!tryLock(kOpenByte, exclusive)) {
        setNetErr(true);
        throw Error(Error::Kind::InUse, path,
                    exclusive ? QStringLiteral("open by another process")
                              : QStringLiteral("open exclusive by another process"));
    }
}

void DbfFile::checkHeader(const QString& path) { readHeader(os::File::open(path, os::Open::Read), path); }

DbfFile::~DbfFile() = default;  // closing the file drops every OFD lock it holds

namespace {
// Rows the open unit of work of this process appended and has not counted
// yet, by file (device and inode): only this process reads them.
std::mutex g_unitRowsMutex;
std::map<std::pair<dev_t, ino_t>, std::set<uint32_t>> g_unitRows;
std::atomic<bool> g_anyUnitRows{false};
}  // namespace

uint32_t DbfFile::countedRows() const {
    unsigned char c[4];
    if (file_.readAt(c, sizeof c, 4) != sizeof c) return 0;
    return get32(c);
}

uint32_t DbfFile::recount() {
    if (mode_ == OpenMode::Exclusive) return rows_;
    uint32_t n = countedRows();
    if (g_anyUnitRows.load(std::memory_order_relaxed)) {
        std::lock_guard<std::mutex> l(g_unitRowsMutex);
        auto it = g_unitRows.find({dev_, ino_});
        if (it != g_unitRows.end() && !it->second.empty()) n = std::max(n, *it->second.rbegin());
    }
    rows_ = n;
    return rows_;
}

bool DbfFile::countUnitRows() {
    std::set<uint32_t> mine;
    {
        std::lock_guard<std::mutex> l(g_unitRowsMutex);
        auto it = g_unitRows.find({dev_, ino_});
        if (it == g_unitRows.end() || it->second.empty()) return false;
        mine = it->second;
    }
    const uint32_t counted = mode_ == OpenMode::Exclusive ? std::min(rows_, countedRows()) : countedRows();
    const uint32_t last = std::max(counted, *mine.rbegin());
    for (uint32_t r = counted + 1; r <= last; ++r) {
        if (mine.count(r)) continue;
        // Another open unit's row is flagged deleted until it commits.
        if (mode_ == OpenMode::Shared && !file_.tryLock(kRowBase + r)) continue;
        const char gone = '*';
        const off_t off = off_t(headerLen_) + off_t(r - 1) * rowLen_;
        file_.writeAt(&gone, 1, off);
        patch(off, &gone, 1);
        if (mode_ == OpenMode::Shared) file_.unlock(kRowBase + r);
    }
    rows_ = last;
    writeCount();
    return true;
}

void DbfFile::flagUncounted(uint32_t recno, bool held) {
    if (readOnly_ || recno == 0) return;
    const off_t off = off_t(headerLen_) + off_t(recno - 1) * rowLen_;
    char flag = 0;
    if (file_.readAt(&flag, 1, off) != 1 || flag == '*' || flag == '\x1a') return;
    const bool take = mode_ == OpenMode::Shared && !held;
    if (take && !file_.tryLock(kRowBase + recno)) return;  // another unit's row now
    const char gone = '*';
    try {
        file_.writeAt(&gone, 1, off);
    } catch (...) {
        if (take) file_.unlock(kRowBase + recno);
        throw;
    }
    patch(off, &gone, 1);
    if (take) file_.unlock(kRowBase + recno);
}

void DbfFile::forgetUnitRows() {
    std::lock_guard<std::mutex> l(g_unitRowsMutex);
    g_unitRows.clear();
    g_anyUnitRows.store(false, std::memory_order_relaxed);
}

size_t DbfFile::maxBlocks_ = kDefaultCacheBlocks;
void DbfFile::setCacheBlocks(size_t blocks) { maxBlocks_ = std::max<size_t>(1, blocks); }

const DbfFile::Block* DbfFile::loadBlock(uint64_t b) const {
    Block& blk = blocks_.at(size_t(b));
    if (blk.data) return &blk;
    if (hand_ >= loaded_.size()) hand_ = 0;
    if (loaded_.size() < maxBlocks_) {
        loaded_.push_back(b);
    } else {
        Block& old = *blocks_.find(size_t(loaded_[hand_]));
        blk.data = std::move(old.data);  // reuse the buffer
        old.valid = 0;
        loaded_[hand_] = b;
        hand_ = (hand_ + 1) % loaded_.size();
    }
    if (!blk.data) blk.data.reset(new char[kBlock]);
    ++fileReads_;
    blk.valid = 0;  // a failed read leaves nothing to answer from
    blk.valid = uint32_t(file_.readAt(blk.data.get(), kBlock, int64_t(b * kBlock)));
    return &blk;
}

bool DbfFile::cached(off_t off, size_t n, char* dst) const {
    while (n > 0) {
        const uint64_t b = uint64_t(off) / kBlock;
        const Block* blk = loadBlock(b);
        const uint32_t at = uint32_t(uint64_t(off) - b * kBlock);
        if (at >= blk->valid) return false;
        const size_t take = std::min<size_t>(n, blk->valid - at);
        std::memcpy(dst, blk->data.get() + at, take);
        if (take < n && blk->valid < kBlock) return false;  // the file ends here
        dst += take;
        off += off_t(take);
        n -= take;
    }
    return true;
}

void DbfFile::patch(off_t off, const char* src, size_t n) {
    while (n > 0) {
        const uint64_t b = uint64_t(off) / kBlock;
        const uint32_t at = uint32_t(uint64_t(off) - b * kBlock);
        const size_t take = std::min<size_t>(n, kBlock - at);
        Block* found = blocks_.find(size_t(b));
        if (found && found->data) {
            Block& blk = *found;
            if (at <= blk.valid) {
                std::memcpy(blk.data.get() + at, src, take);
                blk.valid = std::max<uint32_t>(blk.valid, uint32_t(at + take));
            } else {
                // A hole would be unknown bytes: read the block again now; a
                // read that fails leaves the block empty, to be read when asked.
                blk.valid = 0;
                try {
                    blk.valid = uint32_t(file_.readAt(blk.data.get(), kBlock, int64_t(b * kBlock)));
                } catch (const Error&) {
                }
            }
        }
        src += take;
        off += off_t(take);
        n -= take;
    }
}

void DbfFile::dropCache() {
    blocks_.clear();
    loaded_.clear();
    hand_ = 0;
}

namespace {
// A power cut may leave the end of a grown file without its data (zeros) or
// with the old end-of-file mark where a new row's flag was being written:
// such a row was never written whole, and no writer makes those flags.
void settleFlag(char* row) {
    if (row[0] == '\0' || row[0] == '\x1a') row[0] = '*';
}
}  // namespace

void DbfFile::readRow(uint32_t recno, char* buf) const {
    ENGINE_ASSERT(recno >= 1, "rows count from 1: row 0 would be the header");
    const off_t off = off_t(headerLen_) + off_t(recno - 1) * rowLen_;
    if (mode_ == OpenMode::Exclusive && cached(off, rowLen_, buf)) return settleFlag(buf);
    ++fileReads_;
    const size_t r = file_.readAt(buf, rowLen_, off);
    if (r != rowLen_)
        throw Error(Error::Kind::Damaged, path_,
                    QStringLiteral("row %1 cut short at %2").arg(recno).arg(hexOffset(off + off_t(r))));
    // What is read afresh also freshens the blocks a shared table keeps.
    if (mode_ == OpenMode::Shared && !blocks_.empty()) const_cast<DbfFile*>(this)->patch(off, buf, rowLen_);
    settleFlag(buf);
}

void DbfFile::readRowCached(uint32_t recno, char* buf) const {
    const off_t off = off_t(headerLen_) + off_t(recno - 1) * rowLen_;
    if (cached(off, rowLen_, buf)) return settleFlag(buf);
    readRow(recno, buf);
}

uint32_t DbfFile::readRows(uint32_t first, uint32_t n, char* buf) const {
    const off_t off = off_t(headerLen_) + off_t(first - 1) * rowLen_;
    const size_t r = file_.readAt(buf, size_t(n) * rowLen_, off);
    for (size_t i = 0; i < r / rowLen_; ++i) settleFlag(buf + i * rowLen_);
    return uint32_t(r / rowLen_);
}

void DbfFile::writeRow(uint32_t recno, const char* buf) {
    ENGINE_ASSERT(recno >= 1, "rows count from 1: row 0 would be the header");
    if (readOnly_) throw NotWritable(path_);
    const off_t off = off_t(headerLen_) + off_t(recno - 1) * rowLen_;
    file_.writeAt(buf, rowLen_, off);
    patch(off, buf, rowLen_);
}

uint32_t DbfFile::appendRow(const char* buf, bool count) {
    if (readOnly_) throw NotWritable(path_);
    const uint32_t before = recount();
    uint32_t recno = before + 1;
    int64_t inFile = recno;  // whole rows the file holds, where they matter
    if (mode_ == OpenMode::Shared) {
        const struct stat st = file_.status();
        inFile = st.st_size > int64_t(headerLen_) ? (st.st_size - headerLen_) / rowLen_ : 0;
        // Free rows are written over; a row another unit holds is passed by.
        // Past the file's end nobody holds a row (they are taken under the
        // append lock, this process's now): one held there is refused as
        // the append lock would be.
        while (!file_.tryLock(kRowBase + recno)) {
            if (recno > inFile) return 0;
            ++recno;
        }
    }
    // Row and end marker (after the file's last row) in one write, flagged
    // deleted; then the count; then the row's own flag. A kill before the
    // count leaves a row past it, free space; one before the flag, a row
    // flagged deleted: readers that walk to the end mark instead of
    // counting never meet a live blank row either.
    std::vector<char> tmp(rowLen_ + 1);
    std::memcpy(tmp.data(), buf, rowLen_);
    tmp[0] = '*';
    tmp[rowLen_] = 0x1A;
    const size_t n = int64_t(recno) >= inFile ? tmp.size() : size_t(rowLen_);
    const off_t off = off_t(headerLen_) + off_t(recno - 1) * rowLen_;
    appended_ = {recno, before};
    try {
        file_.writeAt(tmp.data(), n, off);
        patch(off, tmp.data(), n);
        rows_ = std::max(rows_, recno);
        if (count) {
            writeCount();
            if (buf[0] != '*') {
                file_.writeAt(buf, 1, off);
                patch(off, buf, 1);
            }
        }
    } catch (...) {
        dropAppended();
        throw;
    }
    if (!count) {
        std::lock_guard<std::mutex> l(g_unitRowsMutex);
        g_unitRows[{dev_, ino_}].insert(recno);
        g_anyUnitRows.store(true, std::memory_order_relaxed);
    }
    return recno;
}

void DbfFile::dropAppended() noexcept {
    const auto [recno, before] = appended_;
    if (recno == 0) return;
    appended_ = {};
    // Still under the append lock: nobody counted a row since.
    rows_ = before;
    try {
        if (countedRows() >= recno) writeCount();
    } catch (const Error&) {
        // The row stays counted, flagged deleted: a deleted row like any other.
    }
    {
        std::lock_guard<std::mutex> l(g_unitRowsMutex);
        auto it = g_unitRows.find({dev_, ino_});
        if (it != g_unitRows.end()) it->second.erase(recno);
    }
    dropCache();
    if (mode_ == OpenMode::Shared) file_.unlock(kRowBase + recno);
}

void DbfFile::writeCount() {
    unsigned char h[7];
    putDate(h);
    put32(h + 3, rows_);
    file_.writeAt(h, sizeof h, 1);
    patch(1, reinterpret_cast<const char*>(h), sizeof h);
}

void DbfFile::touchDate() {
    // The date is a courtesy to other readers: a failure to write it is no
    // failure of the change that came before.
    try {
        writeDate();
    } catch (const Error&) {
    }
}

void DbfFile::writeDate() {
    if (readOnly_) return;
    unsigned char h[3];
    putDate(h);
    file_.writeAt(h, sizeof h, 1);
    patch(1, reinterpret_cast<const char*>(h), sizeof h);
}

DbfFile::Stamp DbfFile::readStamp() const {
    unsigned char h[12];
    Stamp s;
    if (file_.readAt(h, sizeof h, 16) != sizeof h) return s;
    s.id = get32(h);
    s.counter = uint64_t(get32(h + 4)) | (uint64_t(get32(h + 8)) << 32);
    return s;
}

DbfFile::Stamp DbfFile::bumpStamp(bool locked) {
    if (readOnly_) throw NotWritable(path_);
    const bool take = mode_ == OpenMode::Shared && !locked;
    if (take) lockBlocking(kStampByte);
    Stamp s = readStamp();
    while (s.id == 0) s.id = QRandomGenerator::system()->generate();
    ++s.counter;
    unsigned char h[12];
    put32(h, s.id);
    put32(h + 4, uint32_t(s.counter));
    put32(h + 8, uint32_t(s.counter >> 32));
    try {
        file_.writeAt(h, sizeof h, 16);
    } catch (...) {
        if (take) unlockByte(kStampByte);
        throw;
    }
    if (take) unlockByte(kStampByte);
    patch(16, reinterpret_cast<const char*>(h), sizeof h);
    return s;
}

namespace {
// The stamp each file (by device and inode) had when this process last
// flushed it: the disk holds that one or a later one.
std::mutex g_flushedMutex;
std::map<std::pair<dev_t, ino_t>, DbfFile::Stamp> g_flushedStamps;
}  // namespace

void DbfFile::sync() {
    if (readOnly_) return;
    const Stamp before = readStamp();
    file_.syncData();
    std::lock_guard<std::mutex> l(g_flushedMutex);
    g_flushedStamps[{dev_, ino_}] = before;
}

bool DbfFile::stampOnDisk(const Stamp& s) const {
    if (s.id == 0 && s.counter == 0) return true;  // never stamped: nothing to find
    std::lock_guard<std::mutex> l(g_flushedMutex);
    auto it = g_flushedStamps.find({dev_, ino_});
    // The very stamp, not merely an older one: a file put back in place from
    // a backup (same file, older stamp) may not be on the disk yet.
    return it != g_flushedStamps.end() && it->second == s;
}

void DbfFile::truncateRows(uint32_t rows) {
    if (readOnly_) throw NotWritable(path_);
    const off_t end = off_t(headerLen_) + off_t(rows) * rowLen_;
    const char eof = 0x1A;
    dropCache();
    // The count first: at no moment does it name rows the file no longer
    // holds (another station's start reads headers without a lock, and
    // would take the table for a damaged one); the rows cut are free space
    // until they go.
    rows_ = rows;
    writeCount();
    file_.writeAt(&eof, 1, end);
    file_.truncate(end + 1);
}

bool DbfFile::tryLock(int64_t byte, bool write) {
    // A file opened read-only (no write permission) cannot be written: its
    // write locks are refused, as a lock held elsewhere would be.
    if (write && readOnly_) return false;
    return file_.tryLock(byte, write ? os::Lock::Exclusive : os::Lock::Shared);
}

bool DbfFile::waitLock(int64_t byte, int timeoutMs) {
    using clock = std::chrono::steady_clock;
    if (readOnly_) return false;  // waiting would not help
    const auto until = clock::now() + std::chrono::milliseconds(timeoutMs);
    int pause = 1;
    for (;;) {
        if (tryLock(byte)) return true;
        if (clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        pause = std::min(pause * 2, 20);
    }
}

void DbfFile::lockBlocking(int64_t byte) {
    if (readOnly_) throw NotWritable(path_);
    file_.waitLock(byte);
}

void DbfFile::unlockByte(int64_t byte) { file_.unlock(byte); }

}  // namespace engine
