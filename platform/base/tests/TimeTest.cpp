/*
 * Checks the conversions between FILETIME, SYSTEMTIME, DOS stamps and local time, then CTime, then
 * the clock functions. Expected values come from a Python script or from numbers worked out
 * beforehand, and most conversions are run back again to show that nothing is lost. The zone is
 * process-wide state set through TZ, so a test that needs Berlin time calls UseZone before it
 * converts. The FixedClock tests run on the clock of PlatformTestEnv, where Sleep moves the time
 * on without waiting.
 */
#include "base/CTime.h"
#include "base/Clock.h"
#include "base/FileTime.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace {

// The weekday, third in SYSTEMTIME, stays 0, so a test that compares whole structures has to fill
// it in first.
SYSTEMTIME Fields(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return SYSTEMTIME{WORD(y), WORD(mo), 0, WORD(d), WORD(h), WORD(mi), WORD(s), WORD(ms)};
}

// Puts a zone in force for the rest of the test; a POSIX rule needs no zone files.
void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    // The C library may keep the old zone until tzset reads TZ again.
    tzset();
}

// POSIX counts the offset westward, so CET-1 is one hour ahead of UTC. Summer time runs from the
// last Sunday of March (week 5 means last, day 0 Sunday) at the default 02:00 to the last Sunday
// of October at 03:00.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

} // namespace

TEST(FileTime, ConversionsAgreeWithPythonsDatetime) {
    const char* dates[] = {
        "1601-1-1-0-0-0-0",      "1601-12-31-23-59-59-999", "1899-12-31-12-0-0-0",     "1900-3-1-0-0-0-0",
        "1970-1-1-0-0-0-0",      "1979-12-31-23-59-59-0",   "1980-1-1-0-0-0-0",        "1995-1-1-0-0-0-0",
        "2000-2-29-6-30-1-5",    "2025-3-4-13-45-17-0",     "2038-1-19-3-14-8-0",      "2100-2-28-23-59-58-0",
        "2107-12-31-23-59-59-0", "2108-1-1-0-0-0-0",        "9999-12-31-23-59-59-999",
    };
    std::string args;
    for (auto d : dates)
        args += std::string(" ") + d;
    int rc = -1;
    // VL_TEST_DATA must be set, since a null pointer from getenv cannot be appended to a string.
    std::string out =
        RunCommand(PythonPath() + " " + std::getenv("VL_TEST_DATA") + "/filetime.py" + args, &rc);
    ASSERT_EQ(rc, 0) << out;
    std::istringstream lines(out);
    std::string date, dosDate, dosTime;
    ULONGLONG ticks;
    int dow, count = 0;
    // A line holds the date, the 100 ns ticks since 1601, the weekday from Sunday as 0, and the
    // DOS date and time in hex, or "-" where DOS has none. A malformed line ends the loop early,
    // which the count after it reveals.
    while (lines >> date >> ticks >> dow >> dosDate >> dosTime) {
        ++count;
        int y, mo, d, h, mi, s, ms;
        ASSERT_EQ(std::sscanf(date.c_str(), "%d-%d-%d-%d-%d-%d-%d", &y, &mo, &d, &h, &mi, &s, &ms), 7);
        SYSTEMTIME st = Fields(y, mo, d, h, mi, s, ms);
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&st, &ft)) << date;
        EXPECT_EQ(VLFileTimeToTicks(ft), ticks) << date;

        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back)) << date;
        // FileTimeToSystemTime works the weekday out, so the expected one must come from Python
        // before the comparison. memcmp is exact here because eight WORDs leave no padding.
        st.wDayOfWeek = WORD(dow);
        EXPECT_EQ(std::memcmp(&back, &st, sizeof st), 0) << date << " weekday " << back.wDayOfWeek;

        WORD dd = 0, dt = 0;
        BOOL ok = FileTimeToDosDateTime(&ft, &dd, &dt);
        // DOS dates run from 1980 to 2107, so the neighbours 1979-12-31 and 2108-1-1 in the list
        // must be refused.
        EXPECT_EQ(ok, dosDate != "-") << date;
        if (ok) {
            EXPECT_EQ(dd, std::stoi(dosDate, nullptr, 16)) << date;
            EXPECT_EQ(dt, std::stoi(dosTime, nullptr, 16)) << date;
            // For 2000-2-29 6:30:01.005 the way back loses 5 ms and the odd second, 50,000 +
            // 10,000,000 ticks.
            FILETIME round{};
            ASSERT_TRUE(DosDateTimeToFileTime(dd, dt, &round));
            // DOS stamps keep whole even seconds only.
            EXPECT_EQ(VLFileTimeToTicks(round), ticks - ULONGLONG(ms) * 10000 - ULONGLONG(s % 2) * 10000000)
                << date;
        }
    }
    EXPECT_EQ(count, int(std::size(dates)));
}

TEST(FileTime, RejectsFieldsAndStampsOutOfRange) {
    FILETIME ft{};
    SYSTEMTIME bad[] = {
        Fields(1600, 12, 31),      Fields(2023, 2, 29),
        Fields(2024, 13, 1),       Fields(2024, 4, 31),
        Fields(2024, 1, 0),        Fields(2024, 1, 1, 24),
        Fields(2024, 1, 1, 0, 60), Fields(2024, 1, 1, 0, 0, 0, 1000),
    };
    for (auto& st : bad)
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    SYSTEMTIME leap = Fields(2024, 2, 29);
    EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));
    // The last year Win32 takes, beyond Python's range.
    SYSTEMTIME last = Fields(30827, 12, 31, 23, 59, 59, 999), back{};
    ASSERT_TRUE(SystemTimeToFileTime(&last, &ft));
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, 30827);
    EXPECT_EQ(back.wMilliseconds, 999);
    last.wYear = 30828;
    EXPECT_FALSE(SystemTimeToFileTime(&last, &ft));

    // A FILETIME with the top bit set is out of range for the conversion, though the 64-bit count
    // itself can hold it.
    FILETIME top = VLTicksToFileTime(1ull << 63);
    SYSTEMTIME st{};
    EXPECT_FALSE(FileTimeToSystemTime(&top, &st));
    // DOS fields that name no real time: month 0, day 0, 30 February, second 62, hour 24.
    for (auto [date, time] :
         {std::pair<WORD, WORD>{0x5A04, 0}, {0x5A60, 0}, {0x5A5E, 0}, {0x5A64, 0x001F}, {0x5A64, 0xC000}})
        EXPECT_FALSE(DosDateTimeToFileTime(date, time, &ft)) << std::hex << date << " " << time;
    // The low half of b is 0 and its high half 256, so comparing low halves first would put b
    // before a.
    FILETIME a = VLTicksToFileTime(5), b = VLTicksToFileTime(1ull << 40);
    EXPECT_EQ(CompareFileTime(&a, &b), -1);
    EXPECT_EQ(CompareFileTime(&b, &a), 1);
    EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

TEST(FileTime, LocalConversionsFollowTheZoneAtThatMoment) {
    UseZone(kBerlin);
    // Berlin changes at 01:00 UTC on 30 March 2025, so that moment reads 03:00 and no local time
    // from 02:00 to 02:59 exists. The offset must come from the stamp's own date, not from
    // today's.
    struct Case {
        SYSTEMTIME utc, local;
    } cases[] = {
        {Fields(2025, 3, 4, 13, 45, 17, 250), Fields(2025, 3, 4, 14, 45, 17, 250)}, // winter time
        {Fields(2025, 7, 1, 12), Fields(2025, 7, 1, 14)},                           // summer time
        {Fields(2025, 3, 30, 1), Fields(2025, 3, 30, 3)},                           // the first summer hour
        {Fields(1601, 1, 1, 12), Fields(1601, 1, 1, 13)},
    };
    for (auto& c : cases) {
        FILETIME utc{}, local{}, want{}, back{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &utc));
        ASSERT_TRUE(SystemTimeToFileTime(&c.local, &want));
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        EXPECT_EQ(VLFileTimeToTicks(local), VLFileTimeToTicks(want)) << c.utc.wMonth;
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(VLFileTimeToTicks(back), VLFileTimeToTicks(utc)) << c.utc.wMonth;
    }
    // Ticks are unsigned, so the hour taken off must end in failure and not wrap round to a huge
    // date.
    FILETIME early = VLTicksToFileTime(0), out{};
    EXPECT_FALSE(LocalFileTimeToFileTime(&early, &out)); // one hour before 1601 UTC
}

TEST(CTime, FieldsAreLocalTime) {
    UseZone(kBerlin);
    CTime summer(2025, 7, 1, 14, 0, 0);
    EXPECT_EQ(summer.GetTime(), 1751371200); // 12:00 UTC
    EXPECT_EQ(summer.GetHour(), 14);
    EXPECT_EQ(summer.GetGmtTm()->tm_hour, 12);
    struct tm tm {};
    EXPECT_EQ(summer.GetLocalTm(&tm), &tm);
    EXPECT_EQ(tm.tm_isdst, 1);

    // The weekday passed in is 0, yet GetDayOfWeek gives 3: it is derived from the date, not
    // copied.
    CTime t(Fields(2025, 3, 4, 14, 45, 17));
    EXPECT_EQ(t.GetTime(), 1741095917);
    EXPECT_EQ(t.GetYear(), 2025);
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 4);
    EXPECT_EQ(t.GetMinute(), 45);
    EXPECT_EQ(t.GetSecond(), 17);
    EXPECT_EQ(t.GetDayOfWeek(), 3); // Tuesday, counting Sunday as 1

    SYSTEMTIME utc = Fields(2025, 3, 4, 13, 45, 17, 999);
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
    EXPECT_EQ(CTime(ft), t);                                    // a FILETIME is UTC, and its milliseconds go
    EXPECT_EQ(CTime(1999, 12, 31, 23, 59, 60).GetYear(), 2000); // fields roll over as in mktime
}

TEST(CTime, FormatReadsPicturesAsTheMsvcRunTime) {
    CTime t(2025, 3, 4, 9, 5, 7); // TZ is UTC
    // A # drops leading zeros, 09 to 9, but picks the long form for %c and %x. %z gives the zone's
    // name like %Z, not an offset.
    struct Case {
        const char* picture;
        const char* text;
    } cases[] = {
        {"%A %a %B %b %d %m %y %Y", "Tuesday Tue March Mar 04 03 25 2025"},
        {"%H:%M:%S %I %p %j %U %W %w", "09:05:07 09 AM 063 09 09 2"},
        {"%#d.%#m.%#y %#H:%#M:%#S %#j %#w", "4.3.25 9:5:7 63 2"},
        {"%c|%x|%X", "03/04/25 09:05:07|03/04/25|09:05:07"},
        {"%#c|%#x", "Tuesday, March 04, 2025 09:05:07|Tuesday, March 04, 2025"},
        {"%z %Z", "UTC UTC"},
        {"Page &p, 100%% %e %Q", "Page &p, 100% %e %Q"}, // codes the run-time does not know stay as written
        {"end %", "end %"},
    };
    for (auto& c : cases)
        EXPECT_EQ(t.Format(c.picture), c.text) << c.picture;
    // Dropping zeros must still leave one digit at midnight.
    EXPECT_EQ(CTime(2025, 3, 4, 0, 0, 0).Format("%#H %#I"), "0 12");
    // CTime holds a moment, not fields: the object made under UTC now reads one hour later, while
    // FormatGmt stays at 09.
    UseZone(kBerlin);
    EXPECT_EQ(t.Format("%H %Z"), "10 CET");
    EXPECT_EQ(t.FormatGmt("%H"), "09");
}

TEST(Clock, RealUnlessATestInstallsOne) {
    // The two clocks are read one after the other and may straddle a change of second.
    EXPECT_LE(std::llabs(LONGLONG(VLNow()) - LONGLONG(std::time(nullptr))), 2);
    DWORD t0 = GetTickCount();
    Sleep(20);
    EXPECT_GE(GetTickCount() - t0, 20u);
}

class FixedClock : public PlatformTestEnv {};

TEST_F(FixedClock, StartsOnNewYear1995AndSleepCostsNoRealTime) {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    SYSTEMTIME newYear{1995, 1, 0, 1, 0, 0, 0, 0}; // a Sunday
    EXPECT_EQ(std::memcmp(&st, &newYear, sizeof st), 0);
    // This is midnight UTC, the same midnight GetLocalTime gave, so the fixture's zone has no
    // offset.
    EXPECT_EQ(CTime::GetCurrentTime().GetTime(), 788918400);
    EXPECT_EQ(VLNow(), 788918400);

    DWORD ticks = GetTickCount();
    auto real = std::chrono::steady_clock::now();
    Sleep(120000);
    EXPECT_LT(std::chrono::steady_clock::now() - real, std::chrono::seconds(60));
    EXPECT_EQ(GetTickCount() - ticks, 120000u);
    EXPECT_EQ(timeGetTime(), GetTickCount());
    Sleep(1500);
    // The two sleeps add up to 121,500 ms, which is 2 minutes, 1 second and 500 ms after midnight.
    GetSystemTime(&st);
    EXPECT_EQ(st.wMinute, 2);
    EXPECT_EQ(st.wSecond, 1);
    EXPECT_EQ(st.wMilliseconds, 500);
}

TEST_F(FixedClock, SetTimeGivesTheDosStamp) {
    SetClock(2025, 3, 4, 13, 45, 17);
    FILETIME now{}, local{};
    GetSystemTimeAsFileTime(&now);
    ASSERT_TRUE(FileTimeToLocalFileTime(&now, &local));
    WORD date = 0, time = 0;
    ASSERT_TRUE(FileTimeToDosDateTime(&local, &date, &time));
    // Year 2025 - 1980 = 45 goes in from bit 9, month 3 from bit 5, day 4 below: 0x5A00 + 0x60 +
    // 4. The time packs 13 from bit 11, 45 from bit 5 and 17 / 2 = 8: 0x6800 + 0x5A0 + 8.
    EXPECT_EQ(date, 0x5A64);
    EXPECT_EQ(time, 0x6DA8);
}
