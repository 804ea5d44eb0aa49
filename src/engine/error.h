// The engine's one exception type, with its kinds; below every other part of
// the engine (the file layer throws it), so it stands in a header of its own.
#pragma once

#include <QString>
#include <stdexcept>

namespace engine {

class Error : public std::runtime_error {
public:
    enum class Kind {
        NotFound,      // file missing
        InUse,         // another process holds the table (exclusive) or the lock
        AccessDenied,  // permissions
        Damaged,       // bad header, lengths that disagree, index of another table...
        NoField,       // a field name not in the table
        Width,         // a value that does not fit its field
        Expression,    // a key expression naming a missing field or function, or bad syntax
        Usage,         // operation not allowed here (pack on a shared table, no such alias...)
        Io             // read/write failure
    };
    Error(Kind kind, const QString& file, const QString& detail);
    Kind kind() const { return kind_; }
    const QString& file() const { return file_; }
    const QString& detail() const { return detail_; }
    // The system's error number behind a failed file call (0 for any other
    // error): callers that speak to the user name the system's own reason.
    int systemError() const { return systemError_; }
    Error& withSystemError(int e) {
        systemError_ = e;
        return *this;
    }
    // Why it failed as the user is told it: the system's own words for a
    // failed file call, else the detail.
    QString reason() const;

private:
    Kind kind_;
    QString file_;
    QString detail_;
    int systemError_ = 0;
};

// A file this process may read but not write (its permission bits or its
// owner do not let this user write it, or a read-only file system): a lock
// taken inside a unit of work, or any write, that would change it is
// refused, never taken for a row another station holds; a file that would
// replace it is never named in its place. Kind AccessDenied, the file named
// (with the system's error behind it, where one said so).
class NotWritable : public Error {
public:
    explicit NotWritable(const QString& file, int systemError = 0);
};

// The network-error flag: set by the run-time handler when an open of a file
// in use or denied, or an append lock, failed.
bool netErr();
void setNetErr(bool on);

}  // namespace engine
