/*
 * Checks short dates in both directions: DateToShortString prints them, SDFString2Date and
 * StringToDate read them. UseShort installs a picture for the Windows format (FALSE) or the
 * program's format (TRUE), and the calls after it follow that picture. Every test runs under two
 * clocks, because parts left out of a text are filled in from the clock while the century of a
 * two-digit year must not depend on it.
 */
#include "DatesTestEnv.h"

#include "VLDate.h"
#include "VLDateFormat.h"

namespace {

// Runs under a clock in 1995 and in 2025.
class ShortDate : public DatesTestEnv, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DatesTestEnv::SetUp();
        // Comes after the base set-up, so that this clock is the one in force. Month 7 and the
        // year are what incomplete texts are filled up with.
        SetClock(GetParam(), 7, 20);
    }
    static void UseShort(BOOL program, const char* picture) {
        CString p = picture;
        // A refused picture would leave the previous one in force and make the later checks
        // meaningless.
        ASSERT_TRUE(VLDate::GetVLDateFormat(program).StringToSDF(p)) << picture;
    }
};

struct Ymd {
    int d, m, y;
};

VLDate D(int day, int month, int year) {
    // The casts cut values to 8 and 16 bits, but do not check the calendar: 30 February gets
    // through and serves as an invalid date.
    return VLDate(BYTE(day), BYTE(month), WORD(year));
}

::testing::AssertionResult Is(const VLDate& date, Ymd e) {
    if (date.GetDay() == e.d && date.GetMonth() == e.m && date.GetYear() == e.y)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << int(date.GetDay()) << "." << int(date.GetMonth()) << "." << date.GetYear();
}

} // namespace

TEST_P(ShortDate, Texts) {
    UseShort(FALSE, "MM/DD/YY");
    UseShort(TRUE, "d.M.yyyy");
    CString out;
    // YY shortens only years of the 1900s: 1995 prints as 95, but 2005 and 1899 in full. With yyyy
    // the year 150 is padded to 0150. An invalid or default date prints as an empty text.
    struct {
        VLDate date;
        BOOL program;
        const char* text;
    } cases[] = {
        {D(5, 3, 1995), FALSE, "03/05/95"},
        {D(5, 3, 2005), FALSE, "03/05/2005"},
        {D(5, 3, 1899), FALSE, "03/05/1899"},
        {D(5, 3, 1995), TRUE, "5.3.1995"},
        {D(5, 3, 150), TRUE, "5.3.0150"},
        {D(30, 2, 1995), FALSE, ""},
        {VLDate(), TRUE, ""},
    };
    // Each call prints by its own format, whichever comes first.
    for (int pass = 0; pass < 2; ++pass)
        for (auto& c : cases) {
            out = "junk";
            c.date.DateToShortString(out, c.program);
            EXPECT_EQ(out, c.text);
        }
    UseShort(FALSE, "yyyy-MM-dd");
    D(5, 3, 1995).DateToShortString(out, FALSE);
    EXPECT_EQ(out, "1995-03-05");
    // All six orders of day, month and year, with a date whose three numbers differ, so that no
    // two orders can give the same text.
    const char* orders[][2] = {{"M/d/y", "3/5/95"}, {"d/M/y", "5/3/95"}, {"y/M/d", "95/3/5"},
                               {"M/y/d", "3/95/5"}, {"d/y/M", "5/95/3"}, {"y/d/M", "95/5/3"}};
    for (auto& o : orders) {
        UseShort(FALSE, o[0]);
        D(5, 3, 1995).DateToShortString(out, FALSE);
        EXPECT_EQ(out, o[1]) << o[0];
    }
}

TEST_P(ShortDate, Parsing) {
    const int year = GetParam();
    UseShort(FALSE, "MM/DD/YY");
    UseShort(TRUE, "d.M.yyyy");
    VLDate date = D(1, 1, 2000);
    CString text = "";
    // Empty text counts as success and leaves a date with year 0.
    EXPECT_TRUE(date.SDFString2Date(text, FALSE));
    EXPECT_EQ(date.GetYear(), 0);
    // A lone number is a day in the clock's month, and two numbers are day and month in the
    // clock's year. Years may have two or four digits: 05 means 1905, while 095 is refused. The
    // separator need not match the picture, but the order must, so 12/25 fails under d.M.yyyy. The
    // long number must be refused, not wrapped into a valid month.
    struct {
        const char* text;
        BOOL program;
        BOOL ok;
        Ymd date;
    } cases[] = {
        {"12/25", FALSE, TRUE, {25, 12, year}},
        {"25", FALSE, TRUE, {25, 7, year}},
        {"1/2/3/4", FALSE, FALSE, {}},
        {"2/29/95", FALSE, FALSE, {}},
        {"2/29/96", FALSE, TRUE, {29, 2, 1996}},
        {"03/05/95", FALSE, TRUE, {5, 3, 1995}},
        {"3-5-2005", FALSE, TRUE, {5, 3, 2005}},
        {"3/5/095", FALSE, FALSE, {}},
        {"3/5/05", FALSE, TRUE, {5, 3, 1905}},
        {"5.3.1995", TRUE, TRUE, {5, 3, 1995}},
        {"12/25", TRUE, FALSE, {}},
        {"25.12", TRUE, TRUE, {25, 12, year}},
        {"abc", FALSE, FALSE, {}},
        {"13/1/95", FALSE, FALSE, {}},
        {"99999999999/1/95", FALSE, FALSE, {}},
    };
    for (auto& c : cases) {
        // A date unlike any expected result, so a failed read can be seen to leave the day
        // untouched.
        VLDate d = D(9, 9, 1999);
        CString t = c.text;
        EXPECT_EQ(d.SDFString2Date(t, c.program), c.ok) << c.text;
        EXPECT_TRUE(Is(d, c.ok ? c.date : Ymd{9, 9, 1999})) << c.text;
        if (c.ok) {
            // -2 is the value for no time, so a date read from text carries none.
            EXPECT_EQ(d.GetTime(), -2);
        }
    }

    // The typed date reads a two-digit year as one of the 1900s under either clock.
    struct {
        const char* text;
        BOOL ok;
        Ymd date;
    } typed[] = {
        {"03/05/95", TRUE, {5, 3, 1995}},
        {"3/5/05", TRUE, {5, 3, 1905}},
        {"3/5/2005", TRUE, {5, 3, 2005}},
        {"2/30/1995", FALSE, {}},
        {"1995", FALSE, {}},
        {"3//5/95", FALSE, {}},
        {"3/5/95 9:30", TRUE, {5, 3, 1995}},
        {"/5/95", FALSE, {}},
        {"3/5", FALSE, {}},
        {"3/5/", FALSE, {}},
        {"", FALSE, {}},
    };
    // StringToDate is stricter than the reader above: all three numbers must be there, and none is
    // filled in from the clock. Text after a blank, such as a time, is ignored.
    for (auto& c : typed) {
        VLDate d = D(9, 9, 1999);
        d.SetTime(600);
        EXPECT_EQ(d.StringToDate(c.text), c.ok) << c.text;
        EXPECT_TRUE(Is(d, c.ok ? c.date : Ymd{9, 9, 1999})) << c.text;
    }
    VLDate t = D(9, 9, 1999);
    t.SetTime(600);
    // Three numbers were read and only the calendar refuses them. The day stays, but the time is
    // already cleared. Below, "1995" fails earlier, for lack of parts, and keeps its 600.
    EXPECT_FALSE(t.StringToDate("2/30/1995"));
    EXPECT_EQ(t.GetTime(), -2);
    VLDate u = D(9, 9, 1999);
    u.SetTime(600);
    EXPECT_FALSE(u.StringToDate("1995"));
    EXPECT_EQ(u.GetTime(), 600);

    // What the short text writes reads back as the same day.
    for (VLDate d : {D(5, 3, 1995), D(31, 12, 1900), D(1, 1, 1999), D(29, 2, 2024)}) {
        CString s;
        // 1900 prints as 00 and reads back as 1900; 2024 prints with four digits, so its century
        // is not lost.
        d.DateToShortString(s, FALSE);
        VLDate back;
        EXPECT_TRUE(back.StringToDate(s)) << s.c_str();
        EXPECT_EQ(back.Compare(d), 0) << s.c_str();
    }

    // The typed date follows the Windows format's order.
    UseShort(FALSE, "yyyy-MM-dd");
    EXPECT_EQ(VLDate::GetDateOrder(), DO_YMD);
    VLDate y;
    // The numbers are now taken as year, month, day: 95, 3, 5.
    EXPECT_TRUE(y.StringToDate("95-3-5"));
    EXPECT_TRUE(Is(y, {5, 3, 1995}));
    UseShort(FALSE, "yy/dd/MM");
    EXPECT_EQ(VLDate::GetDateOrder(), DO_YDM);
    // Year, day, month: 5 is the day and 3 the month. Four digits are accepted although the
    // picture has only yy.
    EXPECT_TRUE(y.StringToDate("1995/5/3"));
    EXPECT_TRUE(Is(y, {5, 3, 1995}));
}

INSTANTIATE_TEST_SUITE_P(Clocks, ShortDate, ::testing::Values(1995, 2025));
