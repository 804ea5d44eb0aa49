// Workstations as real processes: each runs its work in a forked child on
// the same program folder. Close the tables first (CLOSE_ALL), so no child
// inherits the parent's handles and locks.
#pragma once

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include "data/arquivos.h"
#include "engine/table.h"
#include "engine/unitofwork.h"

// Runs `trabalho(estacao)` in `n` processes at once, each waiting up to 5 s
// for a busy lock; the exit code of each (its work's result), or -1 for a
// process that did not end normally.
inline std::vector<int> emEstacoes(int n, const std::function<int(int)>& trabalho) {
    std::vector<pid_t> pids;
    for (int e = 0; e < n; ++e) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            engine::Table::setLockWait(5000);
            ::_exit(trabalho(e));
        }
        pids.push_back(pid);
    }
    std::vector<int> codigos;
    for (pid_t pid : pids) {
        int st = 0;
        const bool fim = pid > 0 && ::waitpid(pid, &st, 0) == pid && WIFEXITED(st);
        codigos.push_back(fim ? WEXITSTATUS(st) : -1);
    }
    return codigos;
}

// Another station, in a process of its own started now, that does `faz`
// when `age()` asks. Started before a save opens its unit of work, it
// inherits none: a station forked from inside the unit (a run at a lock
// observer) would carry that unit along and write nothing of its own.
class EstacaoEmEspera {
public:
    explicit EstacaoEmEspera(std::function<bool()> faz) {
        vai_ = QDir(CAMINHO_DADOS()).filePath(QStringLiteral("VAI.FLG"));
        QFile::remove(vai_);
        const pid_t pai = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // This station's handles, inherited, let go here only.
            CLOSE_ALL();
            engine::Table::setLockWait(5000);
            while (!QFile::exists(vai_)) {
                if (::getppid() != pai) ::_exit(2);
                ::usleep(500);
            }
            ::_exit(faz() ? 0 : 1);
        }
        pid_ = pid;
    }
    ~EstacaoEmEspera() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        QFile::remove(vai_);
    }
    EstacaoEmEspera(const EstacaoEmEspera&) = delete;
    EstacaoEmEspera& operator=(const EstacaoEmEspera&) = delete;

    // Lets it act and waits for it, up to `prazoMs`: true when `faz` went
    // through in time. Past the deadline it is left running (still waiting,
    // perhaps, for what the caller holds) and stopped with this object.
    bool age(int prazoMs = 60000) {
        if (pid_ <= 0) return false;
        QFile(vai_).open(QIODevice::WriteOnly);
        const QDeadlineTimer prazo(prazoMs);
        int st = 0;
        for (;;) {
            const pid_t r = ::waitpid(pid_, &st, WNOHANG);
            if (r == pid_) break;
            if (r < 0 || prazo.hasExpired()) return false;
            QThread::msleep(1);
        }
        pid_ = -1;
        QFile::remove(vai_);
        return WIFEXITED(st) && WEXITSTATUS(st) == 0;
    }

private:
    QString vai_;
    int pid_ = -1;
};

// Two stations whose units take the same rows in opposite orders. The first
// runs `primeiro` until it is about to lock row `registro` of the table whose
// file begins with `arquivo` (holding what it took before); the second then
// starts `segundo`, and once it waits for a lock the first goes on. Each
// child's exit code, or -1 for one that did not end, normally and before the
// deadline. Close the tables first (CLOSE_ALL).
inline std::vector<int> cruzando(const QString& arquivo, int registro, const std::function<int()>& primeiro,
                                 const std::function<int()>& segundo, int prazoMs = 60000) {
    const QDeadlineTimer prazo(prazoMs);
    const QString pasta = QDir::currentPath();
    int segura[2], solta[2];
    if (::pipe(segura) != 0 || ::pipe(solta) != 0) return {-1, -1};
    const pid_t um = ::fork();
    if (um == 0) {
        engine::Table::setLockWait(5000);
        engine::Table::setLockObserver([&](const QString& path, int recno) {
            if (recno != registro || !QFileInfo(path).fileName().startsWith(arquivo, Qt::CaseInsensitive))
                return;
            engine::Table::setLockObserver({});
            char c = 0;
            if (::write(segura[1], "x", 1) != 1 || ::read(solta[0], &c, 1) != 1) ::_exit(5);
        });
        ::_exit(primeiro());
    }
    ::close(segura[1]);
    ::close(solta[0]);
    // The first holds its rows; the second starts and comes to wait for them.
    auto segurou = [&] {
        pollfd p{segura[0], POLLIN, 0};
        char c = 0;
        return ::poll(&p, 1, int(std::max<qint64>(0, prazo.remainingTime()))) == 1 &&
               ::read(segura[0], &c, 1) == 1;
    };
    pid_t dois = -1;
    if (segurou()) {
        dois = ::fork();
        if (dois == 0) {
            engine::Table::setLockWait(5000);
            ::_exit(segundo());
        }
        while (engine::UnitOfWork::journalsIn(pasta, engine::UnitOfWork::Journals::Waiting).isEmpty() &&
               !prazo.hasExpired())
            QThread::msleep(1);
    }
    // (The first may be gone already: no SIGPIPE for that.)
    const auto sinal = ::signal(SIGPIPE, SIG_IGN);
    if (::write(solta[1], "x", 1) != 1 && um > 0) ::kill(um, SIGKILL);
    ::signal(SIGPIPE, sinal);
    std::vector<int> codigos;
    for (const pid_t pid : {um, dois}) {
        int st = 0;
        pid_t r = 0;
        while (pid > 0 && (r = ::waitpid(pid, &st, WNOHANG)) == 0 && !prazo.hasExpired()) QThread::msleep(1);
        if (pid > 0 && r == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        codigos.push_back(pid > 0 && r == pid && WIFEXITED(st) ? WEXITSTATUS(st) : -1);
    }
    ::close(segura[0]);
    ::close(solta[1]);
    return codigos;
}

// Another station whose unit of work holds the guard of register table
// `alias` exclusively (a code change or a deletion under way there), from
// the constructor's return until `solta()` or the end of this object.
class GuardaPresa {
public:
    explicit GuardaPresa(const QString& alias) {
        int pronto[2];
        if (::pipe(pronto) != 0 || ::pipe(fim_) != 0) return;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pronto[0]);
            ::close(fim_[1]);
            CLOSE_ALL();
            const std::unique_ptr<engine::Table> t = ABRE_AVULSA(alias);
            if (!t) ::_exit(2);
            engine::UnitOfWork unidade(CAMINHO_DADOS(), t->path());
            char c = 0;
            if (::write(pronto[1], "x", 1) != 1 || ::read(fim_[0], &c, 1) < 0) ::_exit(3);
            ::_exit(0);
        }
        pid_ = pid;
        ::close(pronto[1]);
        ::close(fim_[0]);
        pollfd p{pronto[0], POLLIN, 0};
        char c = 0;
        segura_ = ::poll(&p, 1, 60000) == 1 && ::read(pronto[0], &c, 1) == 1;
        ::close(pronto[0]);
    }
    ~GuardaPresa() { solta(); }
    GuardaPresa(const GuardaPresa&) = delete;
    GuardaPresa& operator=(const GuardaPresa&) = delete;
    bool segura() const { return segura_; }
    void solta() {
        if (pid_ <= 0) return;
        ::close(fim_[1]);                     // the station reads the end and lets the guard go
        if (!segura_) ::kill(pid_, SIGKILL);  // never got it
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    int fim_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool segura_ = false;
};
