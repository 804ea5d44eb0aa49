// Loaded with LD_PRELOAD into a station the engine tests start: each time it
// makes a journal under its passing name (a new "UOW-....TMP"), it writes
// "made <path>" on the descriptor CORVANE_PAUSE_OUT and waits for a byte on
// CORVANE_PAUSE_IN before it goes on, so that a test holds it between making
// the file and locking it, as a workstation slowed down at that moment.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

int fdFrom(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : -1;
}

bool unnamedJournal(const char* path, int flags) {
    if (!(flags & O_CREAT) || !(flags & O_EXCL)) return false;
    const char* base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    const size_t n = std::strlen(base);
    return std::strncmp(base, "UOW-", 4) == 0 && n > 8 && std::strcmp(base + n - 4, ".TMP") == 0;
}

void hold(const char* path) {
    const int out = fdFrom("CORVANE_PAUSE_OUT"), in = fdFrom("CORVANE_PAUSE_IN");
    if (out < 0 || in < 0) return;
    const size_t n = std::strlen(path);
    if (write(out, "made ", 5) != 5 || write(out, path, n) != ssize_t(n) || write(out, "\n", 1) != 1) return;
    char c;
    while (read(in, &c, 1) < 0) {
    }
}

int opened(const char* fn, const char* path, int flags, mode_t mode) {
    using Fn = int (*)(const char*, int, ...);
    const Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, fn));
    const int fd = next(path, flags, mode);
    if (fd >= 0 && unnamedJournal(path, flags)) hold(path);
    return fd;
}

mode_t modeOf(int flags, va_list ap) { return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(ap, int)) : 0; }

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return opened("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return opened("open64", path, flags, mode);
}

}  // extern "C"
