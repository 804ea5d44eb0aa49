// Loaded with LD_PRELOAD into a process the engine tests start: moves its
// wall clock CORVANE_CLOCK_AHEAD seconds ahead, as on a workstation whose
// clock runs ahead of the file server's. The monotonic clocks, and the
// times the file system stamps on files, are left as they are.
#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

#include <cstdlib>

namespace {

time_t ahead() {
    static const time_t seconds = [] {
        const char* v = std::getenv("CORVANE_CLOCK_AHEAD");
        return v ? time_t(std::atol(v)) : time_t(0);
    }();
    return seconds;
}

int realClock(clockid_t c, struct timespec* ts) {
    using Fn = int (*)(clockid_t, struct timespec*);
    static const Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "clock_gettime"));
    return next(c, ts);
}

}  // namespace

extern "C" {

int clock_gettime(clockid_t c, struct timespec* ts) noexcept {
    const int rc = realClock(c, ts);
    if (rc == 0 && (c == CLOCK_REALTIME || c == CLOCK_REALTIME_COARSE || c == CLOCK_TAI))
        ts->tv_sec += ahead();
    return rc;
}

int gettimeofday(struct timeval* __restrict tv, void* __restrict) noexcept {
    struct timespec ts {};
    const int rc = clock_gettime(CLOCK_REALTIME, &ts);
    if (rc == 0) {
        tv->tv_sec = ts.tv_sec;
        tv->tv_usec = suseconds_t(ts.tv_nsec / 1000);
    }
    return rc;
}

time_t time(time_t* t) noexcept {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    if (t) *t = ts.tv_sec;
    return ts.tv_sec;
}

}  // extern "C"
