// Other workstations as forked processes, for the engine's tests.
#pragma once

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QString>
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

// This process becomes the user nobody (65534); false when the machine does
// not allow it (not root).
inline bool becomeAnotherUser() {
    return ::geteuid() == 0 && ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

// This process sees `folder` mounted read-only, in a mount namespace of its
// own; false when the machine does not allow it.
inline bool seeReadOnly(const QString& folder) {
    const QByteArray f = QFile::encodeName(folder);
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(f.constData(), f.constData(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, f.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0 &&
           ::access(f.constData(), W_OK) != 0;
}

}  // namespace enginetest
