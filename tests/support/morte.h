// A workstation that dies in the middle of a commit: a unit of work run in a
// child process killed while it writes its tables, leaving behind what a
// crash or a power cut elsewhere leaves, a journal of a dead owner and
// tables half written.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QString>
#include <QVariant>
#include <functional>

#include "engine/diskevents.h"
#include "engine/table.h"
#include "engine/unitofwork.h"

// Runs `unidade` in a child process killed at its `n`-th write to a table
// (.DBF) once a unit's journal has been flushed and before the journal is
// touched again (retired). True when the child was killed; false when it
// ended first (the commit had fewer writes, or it threw).
inline bool mortoNoCommit(const std::function<void()>& unidade, int n = 1) {
    const pid_t p = ::fork();
    if (p < 0) return false;
    if (p == 0) {
        int escritas = 0;
        bool gravado = false, retirado = false;
        engine::setDiskObserver([&](const QString& f, engine::DiskEvent what) {
            const QString nome = QFileInfo(f).fileName();
            if (nome.startsWith(QStringLiteral("UOW-"))) {
                if (what == engine::DiskEvent::Sync)
                    gravado = true;
                else if (gravado)
                    retirado = true;
            } else if (gravado && !retirado && what == engine::DiskEvent::Write &&
                       nome.endsWith(QStringLiteral(".DBF")) && ++escritas == n)
                ::kill(::getpid(), SIGKILL);
        });
        try {
            unidade();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(p, &status, 0);
    return WIFSIGNALED(status);
}

// The common case: a unit in `pasta` sets `campo` of row `registro` (0: the
// first row in the table's order) of the table at `caminho` to `valor`,
// commits the row and then the unit, killed at the row's write. With
// `confirma` false the unit never commits: the workstation dies right after
// the row's commit.
inline bool linhaMortaNoCommit(const QString& caminho, const QString& pasta, int registro,
                               const QString& campo, const QVariant& valor, bool confirma = true) {
    return mortoNoCommit([&] {
        auto t = engine::Table::open(caminho, engine::OpenMode::Shared);
        engine::UnitOfWork uow(pasta);
        if (registro > 0)
            t->goTo(registro);
        else
            t->goTop();
        uow.lock(*t);
        t->setValue(campo, valor);
        t->commit();
        if (confirma)
            uow.commit();
        else
            ::kill(::getpid(), SIGKILL);
    });
}
