/*
 * Parses date pictures with VLDateFormat and checks the texts VLDate builds from them. The picture
 * tests work on a fresh VLDateFormat, while the text tests install a picture in the shared formats
 * from VLDate::GetVLDateFormat and then print dates through it. A text call therefore depends on
 * the last UseLong before it. The closing test compares the long text with strftime, day by day
 * over two centuries.
 */
#include "DatesTestEnv.h"

#include "VLDate.h"
#include "VLDateFormat.h"

#include <chrono>
#include <clocale>
#include <ctime>

using namespace std::chrono;

namespace {

class Format : public DatesTestEnv {
protected:
    // The strings are reset after the base has set up the fresh settings root and state, so each
    // test starts from that state.
    void SetUp() override {
        DatesTestEnv::SetUp();
        VLDate::ResetDateTimeStrings();
    }
    // Both shared formats get the picture, so a test may pass either flag to DateToLongString. A
    // failed ASSERT here leaves only this helper; the calling test runs on with the failure
    // recorded.
    static void UseLong(const char* picture) {
        CString p = picture;
        ASSERT_TRUE(VLDate::GetVLDateFormat(FALSE).StringToLDF(p)) << picture;
        ASSERT_TRUE(VLDate::GetVLDateFormat(TRUE).StringToLDF(p)) << picture;
    }
};

// Setting the fields one by one lets a test form an impossible date such as 30 February 1995,
// which the text calls then have to refuse.
VLDate D(int day, int month, int year) {
    VLDate d;
    d.SetDay(BYTE(day));
    d.SetMonth(BYTE(month));
    d.SetYear(WORD(year));
    return d;
}

} // namespace

// Order numbers the field sequences: 0 is month-day-year, 1 day-month-year, 2 year-month-day, 3
// month-year-day, 4 day-year-month, 5 year-day-month. The month and day flags are TRUE for doubled
// letters, and century is TRUE from three y's up. Spaces alone do not serve as separator: "M yy d"
// is refused, while "dd yy-MM" yields '-'.
TEST_F(Format, ShortPictures) {
    struct {
        const char* picture;
        BOOL ok;
        int order;
        char sep;
        BOOL month, day, century;
    } cases[] = {
        {"MM/DD/YY", TRUE, 0, '/', TRUE, TRUE, FALSE},  {"d.M.yyyy", TRUE, 1, '.', FALSE, FALSE, TRUE},
        {"yyyy-MM-dd", TRUE, 2, '-', TRUE, TRUE, TRUE}, {"MMDDYY", FALSE, 0, '/', FALSE, FALSE, FALSE},
        {"MM/DD", FALSE, 0, '/', FALSE, FALSE, FALSE},  {"M yy d", FALSE, 0, '/', FALSE, FALSE, FALSE},
        {"M/yyy/d", TRUE, 3, '/', FALSE, FALSE, TRUE},  {"dd yy-MM", TRUE, 4, '-', TRUE, TRUE, FALSE},
        {"yy.dd.MM.", TRUE, 5, '.', TRUE, TRUE, FALSE}, {"MM/MM/YY", FALSE, 0, '/', FALSE, FALSE, FALSE},
    };
    for (auto& c : cases) {
        // A new object for each case, so a refused picture shows the initial values (order 0, '/',
        // flags FALSE) and nothing left by the case before.
        VLDateFormat f;
        CString p = c.picture;
        EXPECT_EQ(f.StringToSDF(p), c.ok) << c.picture;
        EXPECT_EQ(int(f.GetShortOrder()), c.order) << c.picture;
        EXPECT_EQ(f.GetShortSeparator(), c.sep) << c.picture;
        EXPECT_EQ(f.GetShortMonth(), c.month) << c.picture;
        EXPECT_EQ(f.GetShortDay(), c.day) << c.picture;
        EXPECT_EQ(f.GetShowCentury(), c.century) << c.picture;
    }
}

// In the order string a letter stands for a field and a digit for the separator at that place.
// Capitals mark the longer form: W is dddd and w is ddd, M is MMMM and m is MMM, D is dd and d is
// d, Y is yyyy and y a shorter year; N is the numeric MM. Quoted text joins its separator without
// the quotes, and a separator is cut to eight characters, as " : long " shows.
TEST_F(Format, LongPictures) {
    struct {
        const char* picture;
        BOOL ok;
        const char* order;
        const char *s0, *s1, *s2;
    } cases[] = {
        {"dddd, MMMM dd, yyyy", TRUE, "W0M1D2Y", ", ", " ", ", "},
        {"dd MMMM yyyy", TRUE, "D0M1Y", " ", " ", ""},
        {"dddd d MMMM yyyy", TRUE, "W0d1M2Y", " ", " ", " "},
        {"d/M/yyyy", FALSE, "", "", "", ""},
        {"dddd, d' de 'MMMM' de 'yyyy", TRUE, "W0d1M2Y", ", ", " de ", " de "},
        {", ddd MMM. yy", TRUE, "0w1m2y", ", ", " ", ". "},
        {"MM.dd.y", TRUE, "N0D1y", ".", ".", ""},
        {"d' : long separator here 'MMMM yyyy", TRUE, "d0M1Y", " : long ", " ", ""},
    };
    for (auto& c : cases) {
        VLDateFormat f;
        CString p = c.picture;
        EXPECT_EQ(f.StringToLDF(p), c.ok) << c.picture;
        EXPECT_EQ(f.GetFieldOrder(), c.order) << c.picture;
        EXPECT_EQ(f.GetSeparator(0), c.s0) << c.picture;
        EXPECT_EQ(f.GetSeparator(1), c.s1) << c.picture;
        EXPECT_EQ(f.GetSeparator(2), c.s2) << c.picture;
    }
    CString t1, s1, t2, s2, t3, s3, t4;
    // The return value counts the pieces: four fields and the three separators between them make
    // 7.
    EXPECT_EQ(VLDateFormat::GetLongDateFormat("dddd, MMMM dd, yyyy", t1, s1, t2, s2, t3, s3, t4), 7);
    EXPECT_EQ(t1 + "|" + s1 + "|" + t2 + "|" + s2 + "|" + t3 + "|" + s3 + "|" + t4,
              "dddd|, |MMMM| |dd|, |yyyy");
    EXPECT_EQ(VLDateFormat::GetLongDateFormat("d'' x M 'open", t1, s1, t2, s2, t3, s3, t4), 5);
    EXPECT_EQ(t1 + "|" + s1 + "|" + t2 + "|" + s2 + "|" + s3, "d| |M| | ");
}

TEST_F(Format, LongTexts) {
    UseLong("dddd, MMMM dd, yyyy");
    VLDate jan1 = D(1, 1, 1995);
    CString out;
    jan1.DateToLongString(out, TRUE);
    EXPECT_EQ(out, "Sunday, January 01, 1995");
    jan1.DateToLongString(out, FALSE, TRUE, FALSE);
    EXPECT_EQ(out, "January 01, 1995");
    // Without the year, the separator before it loses only its trailing space, so the comma stays.
    // Without the weekday, as in the call above, its separator goes too.
    jan1.DateToLongString(out, FALSE, FALSE, TRUE);
    EXPECT_EQ(out, "Sunday, January 01,");
    jan1.DateToLongStringMonth(out);
    EXPECT_EQ(out, "January");
    jan1.DateToLongStringDate(out);
    EXPECT_EQ(out, "01");
    jan1.DateToLongStringYear(out);
    EXPECT_EQ(out, "1995");
    // Both a date never set and an impossible one must overwrite the old text with an empty
    // string.
    for (VLDate bad : {VLDate(), D(30, 2, 1995)}) {
        out = "junk";
        bad.DateToLongString(out, FALSE);
        EXPECT_EQ(out, "");
        bad.DateToLongStringMonth(out);
        EXPECT_EQ(out, "");
    }

    CString w, d, m, y, s0, s1, s2;
    int pw, pd, pm, py, p0, p1, p2;
    jan1.DateToLongTokens(w, d, m, y, s0, s1, s2, pw, pd, pm, py, p0, p1, p2);
    EXPECT_EQ(w + "|" + d + "|" + m + "|" + y + "|" + s0 + "|" + s1 + "|" + s2,
              "Sunday|01|January|1995|, | |, ");
    // Listed in picture order, the positions read 0 to 6: weekday, separator, month, separator,
    // day, separator, year.
    EXPECT_EQ((std::vector<int>{pw, p0, pm, p1, pd, p2, py}), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    D(5, 3, 50).DateToLongTokens(w, d, m, y, s0, s1, s2, pw, pd, pm, py, p0, p1, p2);
    EXPECT_EQ(y, "0050");

    UseLong("dddd d MMMM yyyy");
    jan1.DateToLongString(out, FALSE, TRUE, FALSE);
    EXPECT_EQ(out, "1 January 1995");
    // A single y shortens 1995 to 95, but 2005 and 50 keep four digits, as 2005 and 0050.
    UseLong("ddd, d. MMM y");
    D(5, 3, 1995).DateToLongString(out, FALSE);
    EXPECT_EQ(out, "Sun, 5. Mar 95");
    D(5, 3, 2005).DateToLongString(out, FALSE);
    EXPECT_EQ(out, "Sat, 5. Mar 2005");
    D(5, 3, 2005).DateToLongTokens(w, d, m, y, s0, s1, s2, pw, pd, pm, py, p0, p1, p2);
    EXPECT_EQ(w + "|" + m + "|" + y, "Sat|Mar|2005");
    D(5, 3, 50).DateToLongTokens(w, d, m, y, s0, s1, s2, pw, pd, pm, py, p0, p1, p2);
    EXPECT_EQ(y, "0050");
    UseLong("dd MM yyyy");
    D(5, 3, 1995).DateToLongString(out, FALSE, TRUE);
    EXPECT_EQ(out, "05 03 1995");

    // FixedDate keeps 15 columns: month 3, day 2, weekday 3 and year 4, with a space between. An
    // omitted part leaves blanks of its width, and a short day or year is padded on the left, so
    // year 100 takes " 100".
    struct {
        VLDate date;
        BOOL noMonth, noDay, noWeekday, noYear;
        const char* text;
    } fixed[] = {
        {D(5, 1, 1995), 0, 0, 0, 0, "Jan  5 Thu 1995"},
        {D(25, 12, 1995), 0, 0, 1, 0, "Dec 25     1995"},
        {D(31, 5, 2000), 1, 0, 0, 1, "    31 Wed     "},
        {D(1, 9, 100), 0, 1, 1, 0, "Sep         100"},
    };
    for (auto& c : fixed) {
        out = "junk";
        EXPECT_TRUE(c.date.FixedDate(out, c.noMonth, c.noDay, c.noWeekday, c.noYear));
        EXPECT_EQ(out, c.text);
    }
    // For an invalid date FixedDate returns FALSE and leaves the text as it was, unlike
    // DateToLongString, which empties it.
    out = "kept";
    EXPECT_FALSE(D(30, 2, 1995).FixedDate(out, 0, 0, 0, 0));
    EXPECT_EQ(out, "kept");
}

// The default long pattern against the C library's own long dates.
TEST_F(Format, DefaultLongDateMatchesStrftime) {
    // %A and %B follow LC_TIME, so the C locale is needed to get English names.
    std::setlocale(LC_TIME, "C");
    UseLong("dddd, MMMM dd, yyyy");
    // The range holds 1900 and 2100, which have no 29 February, and 2000, which has one.
    const sys_days first = year_month_day{year{1900}, January, day{1}};
    const sys_days last = year_month_day{year{2100}, December, day{31}};
    int failures = 0;
    for (sys_days d = first; d <= last && failures < 10; d += days{1}) {
        const year_month_day ymd{d};
        std::tm tm{};
        tm.tm_year = int(ymd.year()) - 1900;
        tm.tm_mon = int(unsigned(ymd.month())) - 1;
        tm.tm_mday = int(unsigned(ymd.day()));
        // strftime takes the weekday name from tm_wday and does not derive it from the date.
        // Supplying it from chrono, with 0 for Sunday, checks VLDate's weekday independently.
        tm.tm_wday = int(weekday{d}.c_encoding());
        char buf[64];
        std::strftime(buf, sizeof buf, "%A, %B %d, %Y", &tm);
        CString out;
        VLDate date(BYTE(tm.tm_mday), BYTE(tm.tm_mon + 1), WORD(int(ymd.year())));
        date.DateToLongString(out, FALSE);
        if (out != buf) {
            ++failures;
            ADD_FAILURE() << out.c_str() << " but strftime gives " << buf;
        }
    }
}
