/*
 * Checks VLDate's Hebrew calendar, which works on plain day numbers: year, month name, day, date
 * text and anniversaries. N turns a civil date into such a number, and Month, NewYear and Hdate
 * turn a number into something to compare. The broad test runs through the whole valid range
 * against ICU and lets the hdate program settle the new years on which the two differ. The other
 * tests fix known dates, names in each language, anniversary rules and extreme input.
 */
#include "DatesTestEnv.h"

#include "VLDate.h"

#include <unicode/ucal.h>

#include <climits>
#include <memory>
#include <set>

namespace {

class Hebrew : public DatesTestEnv {
protected:
    void SetUp() override {
        DatesTestEnv::SetUp();
        VLDate::ResetDateTimeStrings();
    }
};

DWORD N(int day, int month, int year) {
    return VLDate(BYTE(day), BYTE(month), WORD(year)).JulianDate();
}

CString Month(DWORD n) {
    CString out;
    VLDate::HebrewMonthString(0, n, out);
    return out;
}

// 1 Tishrei of the Hebrew year of day n.
DWORD NewYear(DWORD n) {
    // Steps back a day at a time until the day before belongs to another year. For 728867, 25
    // September 1995, it stops at once, as 728866 is still in 5755.
    const int year = VLDate::HebrewYear(n);
    while (VLDate::HebrewYear(n - 1) == year)
        --n;
    return n;
}

// hdate's Hebrew date of day n, as "1 Tishrei 5807".
std::string Hdate(DWORD n) {
    // VLDate turns the day number back into the civil date that hdate expects as arguments.
    VLDate d(n);
    std::string out =
        RunCommand("hdate -q " + std::to_string(d.GetDay()) + " " + std::to_string(d.GetMonth()) + " " +
                   std::to_string(d.GetYear()) + " 2>/dev/null | tail -n 1");
    size_t comma = out.rfind(", ");
    // The Hebrew date is what follows the last comma of the last output line. Output without a
    // comma is returned whole, so a failed comparison shows what the command printed.
    return comma == std::string::npos ? out : out.substr(comma + 2, out.find('\n') - comma - 2);
}

} // namespace

// Every day of the valid range against ICU's Hebrew calendar, and back. ICU places 1 Tishrei a day later
// in a few years of the Monday postponement; there the published calendar (hdate) decides.
TEST_F(Hebrew, EveryValidDayMatchesIcu) {
    UErrorCode status = U_ZERO_ERROR;
    const UChar utc[] = {'U', 'T', 'C', 0};
    // ucal_close as the deleter closes the calendar even when an ASSERT leaves the test early.
    std::unique_ptr<UCalendar, void (*)(UCalendar*)> cal(
        ucal_open(utc, -1, "en@calendar=hebrew", UCAL_DEFAULT, &status), ucal_close);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    const DWORD first = N(1, 1, 100), last = N(31, 12, 3000);
    int failures = 0;
    std::set<int> disputed;
    for (DWORD n = first; n <= last && failures < 10; ++n) {
        // Clearing first leaves the Julian day as the only field set, so nothing from the previous
        // day takes part.
        ucal_clear(cal.get());
        // The offset turns VLDate's day number into the astronomical Julian day: 728867 + 1721119
        // = 2449986, which is 25 September 1995.
        ucal_set(cal.get(), UCAL_JULIAN_DAY, int32_t(n + 1721119));
        const int year = ucal_get(cal.get(), UCAL_EXTENDED_YEAR, &status);
        const int month = ucal_get(cal.get(), UCAL_MONTH, &status);
        const int day = ucal_get(cal.get(), UCAL_DATE, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        // ICU's month 6 is Adar, or Adar II in a leap year; the Part's months are ICU's + 1.
        const bool leap = ucal_getLimit(cal.get(), UCAL_MONTH, UCAL_ACTUAL_MAXIMUM, &status) == 12 &&
                          ucal_getLimit(cal.get(), UCAL_DAY_OF_YEAR, UCAL_ACTUAL_MAXIMUM, &status) > 380;
        // Names run from 8068 for Tishrei by ICU's month index, with Adar II apart at 8081. Index
        // 6 needs the leap test: a common year has 353 to 355 days and a leap year 383 to 385, so
        // 380 separates them.
        const UINT name = month + 1 == 7 && leap ? 8081 : 8068 + UINT(month);
        CString expectedMonth;
        expectedMonth.LoadString(name);
        const int y = VLDate::HebrewYear(n), d = VLDate::HebrewDay(n);
        const CString m = Month(n);
        // An anniversary of zero years takes the day apart and puts it together again, so it must
        // give the same number.
        if (VLDate::HebrewAnniversary(n, 0, 1) != n) {
            ++failures;
            ADD_FAILURE() << "day " << n << " does not come back";
        }
        // A difference is only noted here, not counted as a failure. Both year numbers are kept
        // because they differ around a moved new year: one side already has 1 Tishrei while the
        // other is still in Elul.
        if (y != year || d != day || m != expectedMonth) {
            disputed.insert(y);
            disputed.insert(year);
        }
    }
    // Each disputed year starts or ends at a new year that ICU moves; hdate must confirm ours there.
    EXPECT_LE(disputed.size(), 40u);
    int moved = 0;
    for (int year : disputed) {
        // The first guess counts 365.25 days a year from 1 January 100, which lies in 3860. For
        // 5756 it gives 36466 + 692514 = 728980, already inside that year. Elsewhere the loops
        // correct it in steps of 30 days, too short to jump over a whole year.
        DWORD n = N(1, 1, 100) + DWORD((year - 3860) * 36525 / 100);
        while (VLDate::HebrewYear(n) < year)
            n += 30;
        while (VLDate::HebrewYear(n) > year)
            n -= 30;
        const DWORD start = NewYear(n);
        ucal_clear(cal.get());
        ucal_set(cal.get(), UCAL_EXTENDED_YEAR, year);
        ucal_set(cal.get(), UCAL_MONTH, 0);
        ucal_set(cal.get(), UCAL_DATE, 1);
        // Where ICU has the same 1 Tishrei, the year was noted only because of a difference at its
        // other end, and hdate is not asked.
        if (DWORD(ucal_get(cal.get(), UCAL_JULIAN_DAY, &status) - 1721119) == start) continue;
        ++moved;
        EXPECT_EQ(Hdate(start), "1 Tishrei " + std::to_string(year)) << "day " << start;
    }
    // One moved new year touches two years, so 20 moves correspond to the 40 disputed years
    // allowed above. An error in the calendar rules would soon exceed both limits.
    EXPECT_LE(moved, 20);
    EXPECT_GE(disputed.size(), size_t(moved));
}

// The dates include both sides of a new year, both ends of the valid range, and the month of Adar
// in the leap year 5755 and the common year 5756.
TEST_F(Hebrew, ReferencePoints) {
    struct {
        DWORD n;
        int day;
        const char* month;
        int year;
    } cases[] = {
        {N(25, 9, 1995), 1, "Tishrei", 5756},  {N(24, 9, 1995), 29, "Elul", 5755},
        {N(16, 3, 1995), 14, "Adar II", 5755}, {N(14, 4, 1995), 14, "Nissan", 5755},
        {N(1, 1, 100), 4, "Shevat", 3860},     {N(31, 12, 3000), 13, "Tevet", 6761},
        {N(2, 3, 1995), 30, "Adar I", 5755},   {N(5, 3, 1996), 14, "Adar", 5756},
    };
    for (auto& c : cases) {
        EXPECT_EQ(VLDate::HebrewDay(c.n), c.day) << c.n;
        EXPECT_EQ(Month(c.n), c.month) << c.n;
        EXPECT_EQ(VLDate::HebrewYear(c.n), c.year) << c.n;
    }
    EXPECT_EQ(N(25, 9, 1995), 728867u);
    EXPECT_EQ(N(1, 1, 100), 36466u);
    // 5756 has 355 days: 1 Tishrei 5757 follows 355 days later.
    EXPECT_EQ(VLDate::HebrewYear(728867 + 354), 5756);
    EXPECT_EQ(VLDate::HebrewYear(728867 + 355), 5757);
    EXPECT_EQ(VLDate::HebrewDay(728867 + 355), 1);
    // 3860 is a leap year of 383 days: its Adar I exists and Adar II follows it.
    EXPECT_EQ(Month(N(1, 1, 100) + 30), "Adar I");
    EXPECT_EQ(Month(N(1, 1, 100) + 60), "Adar II");
}

// The transliterations are the same in every language.
TEST_F(Hebrew, MonthNamesInEveryLanguage) {
    for (int lang = 1; lang <= 11; ++lang) {
        VLDate::SetLanguage(LANGUAGE(lang));
        // The strings are reset after each change of language, so names loaded for the previous
        // one cannot answer for it.
        VLDate::ResetDateTimeStrings();
        EXPECT_EQ(Month(N(16, 3, 1995)), "Adar II") << lang;
        EXPECT_EQ(Month(N(2, 3, 1995)), "Adar I") << lang;
        EXPECT_EQ(Month(N(5, 3, 1996)), "Adar") << lang;
        EXPECT_EQ(Month(N(25, 9, 1995)), "Tishrei") << lang;
    }
}

TEST_F(Hebrew, DateText) {
    // The weekday is left out together with its separator, so the first text begins with the
    // month. MMM and yy still give the full month name and the four-digit year.
    struct {
        const char* picture;
        DWORD n;
        const char* text;
    } cases[] = {
        {"dddd, MMMM dd, yyyy", N(25, 9, 1995), "Tishrei 01, 5756"},
        {"dd MMMM yyyy", N(16, 3, 1995), "14 Adar II 5755"},
        {"d. MMM yy", N(14, 4, 1995), "14. Nissan 5755"},
        {", dddd d MMMM yyyy", N(5, 3, 1996), "14 Adar 5756"},
        {"MMMM d, yyyy ", N(25, 9, 1995), " Tishrei, 1 5756"},
    };
    for (auto& c : cases) {
        CString p = c.picture;
        // Only the format fetched with TRUE is set, and the texts follow it, so that is the one
        // HebrewDateString reads.
        ASSERT_TRUE(VLDate::GetVLDateFormat(TRUE).StringToLDF(p)) << c.picture;
        CString out = "junk";
        VLDate::HebrewDateString(7, c.n, out);
        EXPECT_EQ(out, c.text) << c.picture;
    }
    // Not trimmed: a leading separator stays.
    CString p = ", dd MMMM yyyy";
    ASSERT_TRUE(VLDate::GetVLDateFormat(TRUE).StringToLDF(p));
    CString out;
    VLDate::HebrewDateString(0, N(25, 9, 1995), out);
    EXPECT_EQ(out, ", 01 Tishrei 5756");
}

TEST_F(Hebrew, Anniversaries) {
    const DWORD cheshvan30 = N(23, 11, 1995), adar14 = N(5, 3, 1996), adarI14 = N(14, 2, 1995),
                kislev30 = N(23, 12, 1995), adarI30 = N(2, 3, 1995);
    struct {
        DWORD n;
        int kind;
    } kinds[] = {{cheshvan30, 2}, {adar14, 3},  {adarI14, 1},
                 {kislev30, 2},   {adarI30, 2}, {N(25, 9, 1995), 1}};
    for (auto& k : kinds) {
        EXPECT_EQ(VLDate::HebrewAnniversaryType(k.n, FALSE), k.kind) << k.n;
        EXPECT_EQ(VLDate::HebrewAnniversaryType(k.n, TRUE), 1) << k.n;
    }
    struct {
        DWORD n;
        int years, kind;
        int day;
        const char* month;
        int year;
        DWORD expected;
    } cases[] = {
        {cheshvan30, 1, 2, 29, "Cheshvan", 5757, N(11, 11, 1996)},
        {cheshvan30, 2, 2, 29, "Cheshvan", 5758, 0},
        {cheshvan30, 3, 2, 30, "Cheshvan", 5759, 0},
        {cheshvan30, 1, 1, 1, "Kislev", 5757, 0},
        {adar14, 1, 3, 14, "Adar I", 5757, N(21, 2, 1997)},
        {adarI14, 1, 1, 14, "Adar", 5756, 0},
        {kislev30, 1, 2, 29, "Kislev", 5757, N(10, 12, 1996)},
        {kislev30, 2, 2, 30, "Kislev", 5758, 0},
        {adarI30, 1, 2, 29, "Adar", 5756, N(20, 3, 1996)},
        {adarI30, 2, 2, 30, "Adar I", 5757, 0},
        {adarI30, 1, 1, 1, "Nissan", 5756, 0},
        {adar14, -1, 3, 14, "Adar I", 5755, adarI14},
    };
    for (auto& c : cases) {
        const DWORD a = VLDate::HebrewAnniversary(c.n, c.years, c.kind);
        EXPECT_EQ(VLDate::HebrewDay(a), c.day) << c.n << " +" << c.years;
        EXPECT_EQ(Month(a), c.month) << c.n << " +" << c.years;
        EXPECT_EQ(VLDate::HebrewYear(a), c.year) << c.n << " +" << c.years;
        if (c.expected) {
            EXPECT_EQ(a, c.expected) << c.n << " +" << c.years;
        }
    }
}

// Outside the valid range every call still returns.
TEST_F(Hebrew, AnyDayNumberReturns) {
    // The numbers include both ends of the DWORD range, where stepping a day back from 0 or
    // forward from 4294967295 wraps around.
    for (DWORD n : {0u, 1u, 23936441u, 4294967295u}) {
        CString out;
        EXPECT_GT(VLDate::HebrewYear(n), 0) << n;
        const int day = VLDate::HebrewDay(n);
        EXPECT_TRUE(day >= 1 && day <= 30) << n;
        VLDate::HebrewMonthString(0, n, out);
        EXPECT_FALSE(out.IsEmpty()) << n;
        VLDate::HebrewDateString(0, n, out);
        // Kinds 0 and 99 lie outside the 1 to 3 used above.
        for (int kind : {1, 2, 3, 0, 99}) {
            VLDate::HebrewAnniversaryType(n, FALSE);
            // The results are dropped, as the point is that the calls come back. INT_MIN is
            // included because its negation does not fit in an int.
            for (int years : {0, 1, -1, 1000000, INT_MAX, INT_MIN})
                VLDate::HebrewAnniversary(n, years, kind);
        }
    }
}
