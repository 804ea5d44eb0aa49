// Users of a shop as real processes: a child process that becomes another
// Unix user, a member of the shop's group, and answers in frames through a
// pipe. Acting as another user needs root (CI runs as root); tests skip
// where the machine does not allow it.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <exception>
#include <functional>

constexpr gid_t kLoja = 64000;  // the shop's group
constexpr uid_t kAna = 64001, kBia = 64002;

// A child process's answer, in frames through a pipe.
struct Canal {
    int fd[2] = {-1, -1};
    Canal() { EXPECT_EQ(::pipe(fd), 0); }
    ~Canal() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    Canal(const Canal&) = delete;
    Canal& operator=(const Canal&) = delete;
    void envia(const QString& texto) const {
        const QByteArray b = texto.toUtf8();
        const quint32 n = quint32(b.size());
        if (::write(fd[1], &n, sizeof n) != sizeof n || ::write(fd[1], b.constData(), b.size()) != b.size())
            ::_exit(1);
    }
    // The next frame; "(nada)" when the other end closed first, "(prazo)"
    // when none came within `prazoMs` (negative: no deadline).
    QString recebe(int prazoMs = -1) const {
        pollfd p{fd[0], POLLIN, 0};
        if (prazoMs >= 0 && ::poll(&p, 1, prazoMs) == 0) return QStringLiteral("(prazo)");
        quint32 n = 0;
        if (::read(fd[0], &n, sizeof n) != sizeof n) return QStringLiteral("(nada)");
        QByteArray b(qsizetype(n), '\0');
        for (qsizetype feito = 0; feito < b.size();) {
            const ssize_t r = ::read(fd[0], b.data() + feito, size_t(b.size() - feito));
            if (r <= 0) return QStringLiteral("(nada)");
            feito += r;
        }
        return QString::fromUtf8(b);
    }
};

// Becomes user `uid` (its own primary group, the shop's group `loja`
// besides), with umask `mascara` (022 as a login gives); root stays root.
// False when this machine does not let root become another user.
inline bool tornaSe(uid_t uid, gid_t loja, mode_t mascara = 022) {
    ::umask(mascara);
    if (uid == 0) return true;
    const gid_t grupos[] = {loja};
    return ::setgroups(1, grupos) == 0 && ::setgid(gid_t(uid)) == 0 && ::setuid(uid) == 0;
}

// Runs `trabalho` in a child process as user `uid` (see tornaSe): its answer,
// "77" when root cannot become that user.
inline QString comoUsuario(uid_t uid, gid_t loja, const std::function<QString()>& trabalho,
                           mode_t mascara = 022) {
    Canal canal;
    const pid_t filho = ::fork();
    if (filho == 0) {
        QString resposta = QStringLiteral("77");
        if (tornaSe(uid, loja, mascara)) {
            try {
                resposta = trabalho();
            } catch (const std::exception& e) {
                resposta = QStringLiteral("exceção: ") + QString::fromUtf8(e.what());
            }
        }
        canal.envia(resposta);
        ::_exit(0);
    }
    ::close(canal.fd[1]);
    canal.fd[1] = -1;
    const QString resposta = canal.recebe();
    int st = 0;
    ::waitpid(filho, &st, 0);
    return resposta;
}
