#include "shell/unicacopia.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "engine/osfile.h"

namespace {
int& descritor() {
    static int fd = -1;
    return fd;
}
}  // namespace

bool UNICA_COPIA(const QString& pasta, const QString& nomePrograma) {
    LIBERA_UNICA_COPIA();
    const QString arquivo = QDir(pasta).filePath(nomePrograma + QStringLiteral(".lck"));
    const QByteArray caminho = QFile::encodeName(arquivo);
    // Made by the one maker where missing: on a server the program folder is
    // the data folder, and the file has the rights of its tables.
    try {
        if (!QFileInfo::exists(arquivo)) engine::os::writeNewFile(arquivo, QByteArray(), false);
    } catch (const engine::Error&) {
        // Not made here (a folder this user may not write): the open says what is left.
    }
    int fd = ::open(caminho.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(caminho.constData(), O_RDONLY | O_CLOEXEC);  // another user's file: a read lock will do
    if (fd < 0) return true;  // nothing to lock here: the check cannot be made
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int erro = errno;
        ::close(fd);
        return erro != EWOULDBLOCK;
    }
    descritor() = fd;
    return true;
}

void LIBERA_UNICA_COPIA() {
    if (descritor() >= 0) {
        ::close(descritor());
        descritor() = -1;
    }
}
