// Other workstations as forked processes, for the engine's tests.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

namespace enginetest {

// A forked process running `body`; its exit status is body's result,
// `onException` when body throws.
template <class F>
pid_t spawn(F body, int onException = 4) {
    const pid_t p = fork();
    if (p == 0) {
        int rc = onException;
        try {
            rc = body();
        } catch (const std::exception& e) {
            fprintf(stderr, "child: %s\n", e.what());
        }
        _exit(rc);
    }
    return p;
}

// The child's exit code, 128 + the signal for a killed one, -1 when it
// cannot be waited for.
inline int exitStatus(pid_t p) {
    int status = 0;
    if (waitpid(p, &status, 0) != p) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace enginetest
