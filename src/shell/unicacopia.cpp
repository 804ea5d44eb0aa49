#include "shell/unicacopia.h"

#include <QDir>
#include <QFileInfo>

#include "engine/osfile.h"

namespace {
engine::os::File& travado() {
    static engine::os::File f;
    return f;
}
}  // namespace

bool UNICA_COPIA(const QString& pasta, const QString& nomePrograma) {
    LIBERA_UNICA_COPIA();
    const QString arquivo = QDir(pasta).filePath(nomePrograma + QStringLiteral(".lck"));
    // Made by the one maker where missing: on a server the program folder is
    // the data folder, and the file has the rights of its tables.
    try {
        if (!QFileInfo::exists(arquivo)) engine::os::writeNewFile(arquivo, QByteArray(), false);
    } catch (const engine::Error&) {
        // Not made here (a folder this user may not write): the open says what is left.
    }
    namespace os = engine::os;
    os::File f = os::File::openQuietly(arquivo, os::Existing::ReadWrite);
    // Another user's file locks all the same, opened to read.
    if (!f.isOpen()) f = os::File::openQuietly(arquivo, os::Existing::Read);
    if (!f.isOpen()) return true;  // nothing to lock here: the check cannot be made
    try {
        if (!f.tryLockWhole()) return false;
    } catch (const engine::Error&) {
        return true;
    }
    travado() = std::move(f);
    return true;
}

void LIBERA_UNICA_COPIA() { travado().close(); }
