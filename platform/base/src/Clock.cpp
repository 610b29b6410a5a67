/*
 * Routes the time functions and Sleep through one replaceable time source, g_clock, so they all
 * follow the same clock. The system clock is the default. Wall time travels as FILETIME ticks and
 * is converted for each caller.
 */
#include "base/Clock.h"

#include <cerrno>
#include <time.h>

namespace {

class RealClock : public VLTimeSource {
public:
    ULONGLONG Now() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return VLFileTimeToTicks(VLUnixToFileTime(ts.tv_sec, ts.tv_nsec));
    }
    DWORD TickCount() override {
        timespec ts{};
        // The monotonic clock does not jump when the wall time is set, so differences between two
        // ticks stay meaningful.
        clock_gettime(CLOCK_MONOTONIC, &ts);
        // The cast keeps the low 32 bits, so the count wraps to zero after about 49.7 days.
        return DWORD(ULONGLONG(ts.tv_sec) * 1000 + ULONGLONG(ts.tv_nsec) / 1000000);
    }
    void Sleep(DWORD ms) override {
        timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000};
        // An interrupted nanosleep stores the remaining time in ts, so the loop waits just for the
        // rest.
        while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
        }
    }
};

RealClock g_realClock;
VLTimeSource* g_clock = &g_realClock;

} // namespace

void VLSetClock(VLTimeSource* clock) {
    // Null brings the system clock back. A clock passed in is not copied and must outlive its use
    // here.
    g_clock = clock ? clock : &g_realClock;
}
VLTimeSource& VLGetClock() {
    return *g_clock;
}

time_t VLNow() {
    return VLFileTimeToUnix(VLTicksToFileTime(g_clock->Now()));
}

void GetSystemTimeAsFileTime(LPFILETIME ft) {
    *ft = VLTicksToFileTime(g_clock->Now());
}

void GetSystemTime(LPSYSTEMTIME st) {
    FILETIME ft = VLTicksToFileTime(g_clock->Now());
    FileTimeToSystemTime(&ft, st);
}

void GetLocalTime(LPSYSTEMTIME st) {
    FILETIME ft = VLTicksToFileTime(g_clock->Now()), local;
    FileTimeToLocalFileTime(&ft, &local);
    FileTimeToSystemTime(&local, st);
}

DWORD GetTickCount() {
    return g_clock->TickCount();
}
DWORD timeGetTime() {
    return g_clock->TickCount();
}
void Sleep(DWORD ms) {
    g_clock->Sleep(ms);
}
