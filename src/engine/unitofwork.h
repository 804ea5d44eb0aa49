// Units of work: a change of rows in several tables that happens whole or not
// at all, also when a lock is refused, the disk is full or the process dies.
//
// While a unit is open in this process, its row writes (setValue, commit,
// deleteRow, recall, the rows it appends) stay in memory: every handle of
// this process reads them, with the index entries they change, and no other
// process does. Each change is recorded first in a rollback journal in the
// unit's folder (before-images, appended record numbers, the tables' names
// and binding stamps), handed to the OS at once so that a kill loses none.
// Row locks and next-code locks taken meanwhile are kept until the end:
// unlock() does not release them early. Commit flushes the journal, writes
// the rows, then retires the journal, waiting for the disk three times
// whatever the unit's size; rollback (or the destructor of a unit neither
// committed nor rolled back) forgets the rows and leaves its appends flagged
// deleted. A journal whose owner is gone is rolled back by the next process
// that opens one of its tables or takes one of its rows.
//
// Units nest: an inner unit joins the outer one and only the outermost
// commits; a rollback anywhere rolls the whole unit back (a later commit of
// the outer unit then throws instead of reporting success).
//
// A lock that fails (lock(), append(), a next-code lock), refused or for any
// other reason (a folder that cannot be listed, a failed write), and a
// change the unit fails to record in its journal (a row's before-image, an
// appended row's number: a disk full, a write error), roll the whole unit
// back before the error is thrown, so the rows it held are free at once and
// a later commit throws instead of writing the unit without that row or
// with a change its journal cannot undo.
//
// A unit waits for a lock another unit holds for as long as that unit, or
// the chain of units it waits for in turn, is under way (up to ten times the
// lock wait): each unit shows on its journal's locks which locks it holds
// and which it waits for. Only units that wait on each other in a cycle give
// up, the youngest of the cycle, so the others go on. A lock held outside
// any unit (or by a unit that shows none) is waited for the lock wait.
//
// Guards: a layer above may name tables whose whole-table guard every unit
// takes shared from its start to its end, before it reads a row
// (setGuardedTables); a unit that changes what a guard stands for takes that
// guard exclusively instead, and no other. It waits for the units under way
// to end, and units that start meanwhile wait for it. The data layer guards
// its registers: a code changed or a record deleted while a unit reads and
// writes that register's codes is never half seen.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "engine/table.h"

namespace engine {

// A row lock that stayed refused for the whole lock wait. Names the table and
// the row so that a screen can say which one another workstation holds.
class LockRefused : public Error {
public:
    LockRefused(const QString& file, int recno);
    int recno() const { return recno_; }  // 0 for the append lock

private:
    int recno_;
};

// A table named by the journal of a unit that died midway (on another
// workstation, or under another user) which this process cannot undo: the
// journal or its folder cannot be written from here. The table is neither
// read nor written until a workstation that can write the folder opens it
// and undoes the unit. Names the table; journal() is the journal's path.
class UnrecoveredUnit : public Error {
public:
    UnrecoveredUnit(const QString& table, const QString& journal, const QString& reason);
    const QString& journal() const { return journal_; }
    // Why it could not be undone here, as the system or the engine said it
    // (the system's error number, when there is one, in systemError()).
    const QString& reason() const { return reason_; }

private:
    QString journal_;
    QString reason_;
};

// The unit's new journal was removed, before it got its name, by another
// workstation that took it for one left by a unit killed at that point.
// Thrown at the unit's first lock, before it holds or writes any row:
// nothing of the unit was written, and the same save may be made again.
class JournalTaken : public Error {
public:
    explicit JournalTaken(const QString& journal);
};

// The folder could not be listed here (this process is out of file
// descriptors, or may open the folder's files but not list it), so whether
// a unit of work died in it is not known. The open, row lock, append or
// commit that had to look is refused before it reads or writes a row, and
// the journals are left for a look that can list the folder; the same may
// be tried again. Names the folder.
class FolderUnreadable : public Error {
public:
    FolderUnreadable(const QString& folder, const QString& reason);
};

class UnitOfWork {
public:
    // The journal file is written in `folder` (the data folder). An
    // outermost unit takes the guards of `folder`'s guarded tables shared
    // (throws LockRefused, naming the table with row 0, or the error that
    // stopped it).
    explicit UnitOfWork(const QString& folder);
    // A unit that changes what the guard of table `changes` stands for: it
    // takes that guard exclusively and no other. Never joins another unit.
    UnitOfWork(const QString& folder, const QString& changes);
    ~UnitOfWork();  // rolls back unless committed
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    // Locks the current row of `t` (retrying for the lock wait) and keeps it
    // locked to the end of the unit. Throws LockRefused, or the error that
    // stopped it; either way the unit is rolled back first.
    void lock(Table& t);
    // Appends a blank row to `t`, positioned and locked. Throws as lock().
    void append(Table& t);
    // Locks rows `recnos` of `t` (each once) in record order, as lock()
    // does: units that take several rows of one table take them in this one
    // order, so that no two cross. Leaves `t` at the last of them.
    void lockInOrder(Table& t, QList<int> recnos);
    // Whether the unit (the outermost) holds the guard of the table at `path`.
    bool holdsGuard(const QString& path) const;

    void commit();    // makes every change of the unit durable and drops the journal
    void rollback();  // puts everything back; the unit is closed afterwards
    bool isOpen() const;

    // The outermost open unit of this process, or nullptr.
    static UnitOfWork* current();

    // Journal and tables are flushed to disk (fsync) at commit, and by the
    // rollback of a dead unit; off only for measurements and tests (a killed
    // process loses nothing either way, a power cut may).
    static void setDurable(bool on);
    // Test hook: told of each flush to disk a commit waits for, with the file
    // and the number of the wait (files flushed together share one number;
    // numbers run on from unit to unit). An empty function turns it off.
    static void setSyncObserver(std::function<void(const QString& file, int wait)> observer);
    // Seconds after which a file of a passing name ("UOW-....TMP") that its
    // maker does not hold, or a folder of one, is taken for one left by a
    // maker killed between making and holding it, by the file system's
    // clock. Test hook: a test that holds a maker at a stated point sets a
    // negative age instead of waiting (any file then counts as old).
    static constexpr int kDefaultUnnamedAge = 10;
    static void setUnnamedAge(int seconds);
    // Journals this process found but did not apply because their tables
    // were replaced meanwhile (renamed "<journal>.set-aside").
    static QStringList setAsideJournals();
    // The journals (paths) in `folder`: of units still running on some
    // workstation (InProgress); those and the journals of units that died
    // before their end with a change not undone yet (Unfinished: a journal
    // emptied by the rollback that undid its unit, which the folder did not
    // let it remove, is done, by the rule the rollback itself follows); or
    // every journal file, whatever it holds (All). A journal this process
    // cannot open is not counted in progress, and counted unfinished:
    // opening its tables says what stands in the way. Throws
    // FolderUnreadable when the folder cannot be listed.
    // Waiting: those of units under way now waiting for a lock.
    enum class Journals { InProgress, Unfinished, All, Waiting };
    static QStringList journalsIn(const QString& folder, Journals which);

    // The guarded tables of a folder (paths), asked as each outermost unit
    // opens there; an empty function: none.
    static void setGuardedTables(std::function<QStringList(const QString& folder)> guarded);

    struct Impl;

private:
    friend struct Impl;
    friend Impl* unitImplOf(UnitOfWork*);
    std::unique_ptr<Impl> d;
};

UnitOfWork::Impl* unitImplOf(UnitOfWork* u);  // inside the engine only

// Test hook: the n-th table write (1-based) from now on, inside a unit of
// work, throws Error(Kind::Io) as a full disk would; 0 turns it off.
void injectWriteFailure(int nthWrite);

}  // namespace engine
