#pragma once
// The clock calls. Every one of them reads the process's clock, which a test replaces by a fixed one.

#include "base/FileTime.h"

// The source of time: the real clock unless a test installs another.
class VLTimeSource {
public:
    virtual ~VLTimeSource() = default;
    // FILETIME ticks (100 ns since 1601 UTC).
    virtual ULONGLONG Now() = 0;
    // Milliseconds since some start, wrapping at 2^32 as GetTickCount does.
    virtual DWORD TickCount() = 0;
    virtual void Sleep(DWORD ms) = 0;
};

// A clock that stands still; Sleep and Advance move it on at once, so nothing waits for real time.
class VLFixedClock : public VLTimeSource {
public:
    explicit VLFixedClock(ULONGLONG now = 0) : m_now(now) {}
    ULONGLONG Now() override { return m_now; }
    DWORD TickCount() override { return m_ticks; }
    void Sleep(DWORD ms) override { Advance(ms); }
    void Set(ULONGLONG now) { m_now = now; }
    void Advance(DWORD ms) {
        m_now += ULONGLONG(ms) * 10000;
        m_ticks += ms;
    }

private:
    ULONGLONG m_now;
    DWORD m_ticks = 1000; // as if the machine had started a second ago: callers treat 0 as "never"
};

// Installs a clock (not owned; nullptr puts the real clock back) and returns the one in force.
void VLSetClock(VLTimeSource* clock);
VLTimeSource& VLGetClock();

// The C library's time(): seconds since 1970 from the clock.
time_t VLNow();

void GetSystemTime(LPSYSTEMTIME st);
void GetLocalTime(LPSYSTEMTIME st);
void GetSystemTimeAsFileTime(LPFILETIME ft);
DWORD GetTickCount();
DWORD timeGetTime();
void Sleep(DWORD ms);
