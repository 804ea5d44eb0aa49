// Workstations as real processes: each runs its work in a forked child on
// the same program folder. Close the tables first (CLOSE_ALL), so no child
// inherits the parent's handles and locks.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "engine/table.h"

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
