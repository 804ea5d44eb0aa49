// Inside the engine: what the table side tells the open unit of work, and the
// table operations a rollback needs. Not for use above the engine.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/dbf.h"
#include "engine/index.h"
#include "engine/unitofwork.h"

namespace engine::detail {

// The unit that records this process's table writes, or nullptr (also while
// a unit is rolling back: its own restores are not recorded).
UnitOfWork::Impl* recordingUnit();

// Runs `step`, a step of the open unit; however it fails, refused or not,
// the whole unit is rolled back before the error goes on (a later commit
// throws). Every call below that journals or locks for the unit fails so.
void unitStep(const std::function<void()>& step);

// Called by the table before each change, with the unit from recordingUnit().
void unitKeep(UnitOfWork::Impl* u, Table& t);  // t's row locks last to the end of the unit
// Before row `recno` of t changes: journals its before-image (once) and
// counts the write for injectWriteFailure. Throws Error(Io).
void unitBeforeChange(UnitOfWork::Impl* u, Table& t, uint32_t recno);
// Before an append (counts the write), and once the row exists (flagged
// deleted until the unit writes it): journals the record number.
void unitBeforeAppend(UnitOfWork::Impl* u, Table& t);
void unitAppended(UnitOfWork::Impl* u, Table& t, uint32_t recno);
// Counts a row the commit writes for injectWriteFailure. Throws Error(Io).
void unitCountWrite(const QString& file);
// Waits for a busy lock byte of `f` inside a unit: as long as the units it
// waits for are under way; false when it gives up (the youngest of units
// waiting on each other in a cycle, or behind a lock no unit shows). Throws
// NotWritable for a table this process may only read.
bool unitWaitLock(UnitOfWork::Impl* u, DbfFile& f, int64_t byte, int baseMs);
// The unit now holds lock `byte` of the table at `path` (to its end): shown
// on its journal, so that a unit waiting for it knows who holds it.
void unitHolds(UnitOfWork::Impl* u, const QString& path, int64_t byte);
// A handle of t closes: true when the unit still has rows of t to write,
// and then the handle (with its locks) is handed to unitAdopt until the end.
bool unitTableClosing(UnitOfWork::Impl* u, Table& t);
void unitAdopt(UnitOfWork::Impl* u, std::unique_ptr<Table> t);
// Whether the unit holds the next-code lock of the table at `absPath`
// (through any handle); `taken` records that it now does.
bool unitHoldsCode(UnitOfWork::Impl* u, const QString& absPath, bool taken = false);

// A unit's writes to one table, kept in memory until its commit: the rows
// as the unit wrote them, and the index entries they take out of the file's
// orders and put in (per order, 0-based). Every handle of this process reads
// through them while the unit is open; no other process sees them.
struct PendingTable {
    std::map<uint32_t, QByteArray> rows;
    std::vector<std::set<IndexEntry>> added, removed;
    uint64_t version = 0;  // moves with every change above
    // Ranks cached for the index view (see Table): per order, the file's
    // generation and the version they were worked out for.
    struct Ranks {
        uint64_t generation = ~uint64_t(0), version = ~uint64_t(0);
        std::vector<uint32_t> added;    // merged rank of each added entry, in entry order
        std::vector<uint32_t> removed;  // file rank of each removed entry, ascending
    };
    std::vector<Ranks> ranks;
};
// The pending writes of the open unit to the table at `absPath`, or nullptr
// (`create`: made when missing).
PendingTable* unitPending(UnitOfWork::Impl* u, const QString& absPath, bool create);

// The lock wait now (Table::setLockWait), and the lock observer told of a
// lock about to be asked for (Table::setLockObserver; row 0: a guard).
int lockWaitNow();
void tellLockObserver(const QString& path, int recno);

// Table side, for commit and rollback.
DbfFile& tableDbf(Table& t);
void tableFlush(Table& t);         // writes the pending row change through
void tableDiscard(Table& t);       // forgets a pending change, rereads the current row
void tableReleaseLocks(Table& t);  // every row lock of the area
// Stamps t (its index following) when it has no stamp yet; returns the stamp.
DbfFile::Stamp tableDrawStamp(Table& t);
// Writes `image` as row `recno` (deletion flag included), index entries
// following; locks the row first when the area does not hold it. An index
// that cannot follow is left marked for rebuilding, the row still written.
// kRecoveryNoWait: rolling back a dead unit, which never waits for a row.
constexpr int kRecoveryNoWait = -1;
void tableRestoreRow(Table& t, uint32_t recno, const QByteArray& image, int lockWaitMs);
// Flags an appended row deleted (removing its index entries).
void tableUndoAppend(Table& t, uint32_t recno, int lockWaitMs);
// Commit: writes the unit's pending rows of t with their index entries.
void tableApplyPending(Table& t, const PendingTable& p);
// Commit: t's table file, and its index file, as written, to disk (run in
// parallel with other files).
void tableSyncRows(Table& t);
void tableSyncIndex(Table& t);
// A unit ended: every handle looks at its index again (the unit's entries are gone).
void tablesViewMoved();

// Looks in the folder of a table about to be opened for journals whose owner
// is gone and rolls them back. `tablePath` is absolute; throws when a journal
// naming that table cannot be rolled back now.
void recoverHotJournals(const QString& tablePath);
// Once a row or append lock of a table already open is held, and before the
// row is read: rolls back the journals of units that died meanwhile (the
// folder is listed at every look; a known unit's death is read from its
// journal's lock).
void recoverAfterLock(const QString& tablePath, const QString& folder);
// Before a commit writes its tables: rolls back the journals of units that
// died meanwhile, looking once in each folder of `tablePaths` (absolute);
// throws when one naming any of those tables cannot be rolled back now.
void recoverBeforeCommit(const std::vector<QString>& tablePaths);

}  // namespace engine::detail
