// Public face of the table engine: DBF tables with one compound index file,
// opened in work areas under aliases. Everything above the engine uses only
// this header (and cp1252.h for raw byte work).
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "engine/error.h"

namespace engine {

namespace detail {
struct TableAccess;
}

enum class FieldType : char { Character = 'C', Numeric = 'N', Date = 'D', Logical = 'L' };

struct FieldDef {
    QString name;  // at most 10 characters
    FieldType type = FieldType::Character;
    int width = 1;     // C: 1..65535 (over 255 the high byte goes into the decimals byte)
    int decimals = 0;  // N only
};

// One sort order: key expression and optional row condition are stored as
// text in the index file and evaluated per row.
struct OrderDef {
    QString name;       // tag name, up to 10 characters
    QString key;        // e.g. "CLI_Codigo", "UPPER(CONVERTEOEM(CLI_Nome))", "DTOS(VB_Data)+VB_Codigo"
    QString condition;  // e.g. "PRO_AI=\"A\""; empty = every row
    bool descending = false;
};

enum class OpenMode { Shared, Exclusive };

// A table refused by the open guard (setOpenGuard): the tables of its folder
// are being replaced, or were left half replaced, and the guard could not
// settle that here. Kind InUse, the table named; the detail holds the
// guard's own words for the user.
class OpenWithheld : public Error {
public:
    OpenWithheld(const QString& table, const QString& words);
};

// Looked at for every table file opened, before the open and again once the
// file is open and held (shared or exclusive), and before a table or an
// index file is made: a layer above that replaces the tables of a folder as
// one change keeps readers and writers out of them while the change is
// under way or cut short, including the one who opens a table put in place
// after the first look. (A file replaced whole between one's open and one's
// lock is found by the engine itself: the path no longer names it, and the
// folder's file is opened instead.) The guard answers true
// when nothing stood in the way, false when it settled something first (the
// file opened meanwhile is closed and opened again), and throws OpenWithheld
// to refuse. An empty function: no guard.
using OpenGuard = std::function<bool(const QString& tablePath)>;
void setOpenGuard(OpenGuard guard);

// Functions callable from key expressions (the data layer registers
// CONVERTEOEM and RETORNA_NUMCNPJ). Names are matched without regard to case.
using ExprFunction = std::function<QVariant(const QVariantList& args)>;
void registerFunction(const QString& name, ExprFunction fn);

class Table {
public:
    // Creates <path> (".DBF" added when the name has no extension) empty.
    // Fails when the file exists, or as an open when the guard refuses.
    static void create(const QString& path, const QList<FieldDef>& fields);
    // Removes the file of a table or of an index file (found without regard
    // to letter case; one not there is no error), asking the open guard
    // first as create does: nothing is removed among tables being replaced.
    // Throws what the guard throws, or Error(Io) with the system's reason.
    static void remove(const QString& path);

    // Opens the table and its index file (<base>.CDX, found without regard to
    // letter case) when there is one. A stale or damaged index is rebuilt.
    // Throws Error (NotFound, InUse, AccessDenied, Damaged).
    static std::unique_ptr<Table> open(const QString& path, OpenMode mode);

    // Finds a file in a folder without regard to letter case; returns the
    // path as stored, or the path as given when nothing matches.
    static QString resolvePath(const QString& path);

    virtual ~Table();

    QString path() const;
    QString indexPath() const;  // empty when the table has no index file
    OpenMode mode() const;

    // Structure -----------------------------------------------------------
    int fieldCount() const;
    const FieldDef& fieldDef(int pos) const;  // 0-based
    int fieldPos(const QString& name) const;  // -1 when missing; case-insensitive; first of duplicates
    bool fieldExists(const QString& name) const;

    // Orders --------------------------------------------------------------
    // Writes <base>.CDX holding these orders, built from the stored rows
    // (replaces an existing index file). Exclusive tables only; the guard
    // is asked first, as for making a table.
    void createIndex(const QList<OrderDef>& orders);
    void reindex();  // rebuild every order from the rows
    bool hasIndex() const;
    int orderCount() const;
    OrderDef orderDef(int n) const;  // 1-based
    void setOrder(int n);            // 0 = physical order; keeps the current row
    int order() const;

    // Navigation (deleted rows are invisible) ---------------------------
    void goTop();
    void goBottom();
    void skip(int n = 1);
    void goTo(int recno);  // physical row, 1-based
    bool eof() const;
    bool bof() const;
    int recNo() const;     // at end: recCount() + 1
    int recCount() const;  // physical rows, deleted ones included

    // Seek in the current order: text keys match by prefix, dates and
    // numbers by equality. Not found leaves the end position, unless soft,
    // which stops at the next greater key. `last` seeks the last match.
    bool seek(const QVariant& key, bool soft = false, bool last = false);
    bool found() const;

    // Scope: rows whose key, cut to the length of top (resp. bottom), lies
    // between them; goes to the first row. Descending orders: top is the high end.
    void setScope(const QVariant& top, const QVariant& bottom);
    void clearScope();

    // Next row whose whole key matches a pattern ("*" any run, "?" one char),
    // from the first row, or after the current one when `fromCurrent`.
    bool wildSeek(const QString& pattern, bool fromCurrent = false);

    int keyNo() const;          // 1-based position within the scope, 0 at end
    int keyCount() const;       // rows within the scope
    QVariant keyValue() const;  // current row's key in the current order

    // Fields of the current row -----------------------------------------
    QVariant value(int pos) const;  // QString (blank-padded), double, QDate (null = empty), bool
    QVariant value(const QString& name) const;
    QString str(const QString& name) const;  // as stored, padded to the width
    double num(const QString& name) const;
    QDate date(const QString& name) const;
    bool logical(const QString& name) const;
    // C values longer than the field are cut to its width (xBase REPLACE);
    // N values that do not fit the width throw Error::Width.
    void setValue(const QString& name, const QVariant& v);
    void setValue(int pos, const QVariant& v);

    // Writing -------------------------------------------------------------
    // Adds a blank row, goes to it and locks it. False (network-error flag
    // set) when the append lock is refused.
    bool append();
    bool lock();            // current row; false when refused, no message
    bool isLocked() const;  // current row locked by this area
    void unlock();          // writes pending changes, releases every row lock
    // Writes pending changes of the current row through. Outside a unit of
    // work, a write the disk refuses throws and leaves the stored row as it
    // was (a row written before its index refused is put back).
    void commit();
    void discard();    // drops pending changes of the current row (not of an append)
    void deleteRow();  // flags the current row, written through as commit() writes
    void recall();     // clears the flag, the same way
    bool deleted() const;
    void pack();  // exclusive only
    void zap();   // exclusive only

    // Held over "read the last key, append the row" so that two
    // workstations never draw the same code.
    class CodeLock {
    public:
        CodeLock() = default;
        CodeLock(CodeLock&&) noexcept;
        CodeLock& operator=(CodeLock&&) noexcept;
        ~CodeLock();
        bool held() const { return table_ != nullptr; }
        void release();

    private:
        friend class Table;
        explicit CodeLock(Table* t) : table_(t) {}
        Table* table_ = nullptr;
    };
    [[nodiscard]] CodeLock lockNextCode();  // waits for the lock

    // Sees other processes' appends and changes (done at every seek and walk anyway).
    void refresh();

    // How long lock() and append() retry a lock another process holds before
    // they give up (kDefaultLockWaitMs unless set); one setting for the whole
    // process.
    static void setLockWait(int ms);
    static constexpr int kDefaultLockWaitMs = 2000;

    // Test hook: told, with the table's file and the row, each time lock()
    // is about to ask for a row lock of a shared table that this handle does
    // not hold yet, and (row 0) each time a unit of work is about to take the
    // table's guard; what another station does there lands between what a
    // save read before its lock and what the lock reads. An empty function
    // turns it off.
    static void setLockObserver(std::function<void(const QString& path, int recno)> observer);

    struct Impl;

protected:
    friend struct detail::TableAccess;
    Table();
    std::unique_ptr<Impl> d;
};

// Work areas under aliases.
class Areas {
public:
    Areas();
    ~Areas();
    Table& open(const QString& alias, const QString& path, OpenMode mode);  // throws Error
    bool isOpen(const QString& alias) const;  // exact, case-insensitive, trailing blanks ignored
    Table& area(const QString& alias);        // throws Error::Usage when not open
    Table& operator[](const QString& alias) { return area(alias); }
    void close(const QString& alias);
    void closeAll();
    QStringList aliases() const;  // in opening order
private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The program's work areas (one set per process).
Areas& areas();

}  // namespace engine
