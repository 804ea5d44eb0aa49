/*
 * Builds the text of the engine's exceptions and keeps one network-error flag for the whole
 * process, shared by its threads.
 */
#include "engine/error.h"

#include <atomic>
#include <cstring>

namespace engine {

namespace {
QString describe(Error::Kind kind) {
    switch (kind) {
        case Error::Kind::NotFound:
            return QStringLiteral("file not found");
        case Error::Kind::InUse:
            return QStringLiteral("in use by another process");
        case Error::Kind::AccessDenied:
            return QStringLiteral("access denied");
        case Error::Kind::Damaged:
            return QStringLiteral("damaged file");
        case Error::Kind::NoField:
            return QStringLiteral("no such field");
        case Error::Kind::Width:
            return QStringLiteral("value does not fit its field");
        case Error::Kind::Expression:
            return QStringLiteral("bad key expression");
        case Error::Kind::Usage:
            return QStringLiteral("operation not allowed");
        case Error::Kind::Io:
            return QStringLiteral("read/write failure");
    }
    // Reached only by a value outside the enum; with no default case, compilers that check
    // switches can warn when a new kind lacks its words.
    return {};
}
std::atomic<bool> g_netErr{false};
}  // namespace

// NotFound on a.dbf with an empty detail reads "file not found: a.dbf". what() is fixed here, so a
// system error attached later shows only through reason().
Error::Error(Kind kind, const QString& file, const QString& detail)
    : std::runtime_error((describe(kind) + QStringLiteral(": ") + file +
                          (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail))
                             .toStdString()),
      kind_(kind),
      file_(file),
      detail_(detail) {}

QString Error::reason() const {
    return systemError_ != 0 ? QString::fromLocal8Bit(std::strerror(systemError_)) : detail_;
}

NotWritable::NotWritable(const QString& file, int systemError)
    : Error(Kind::AccessDenied, file, QStringLiteral("this user may not write the file")) {
    // Zero leaves reason() answering with the detail passed above.
    withSystemError(systemError);
}

// Reading does not clear the flag; it stands until setNetErr(false).
bool netErr() { return g_netErr.load(); }
void setNetErr(bool on) { g_netErr.store(on); }

}  // namespace engine
