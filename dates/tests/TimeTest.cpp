/*
 * Checks VLTime, a count of minutes since midnight held in a short, and the VLTimeFormat that
 * turns it into text. The tests go from the bare value and its arithmetic through texts, spans and
 * the format's code string to the two bytes stored in an archive. Valid times are 0 to 1439 and -2
 * stands for no time. Formats are either local objects or the process-wide program and Windows
 * ones, which are changed through references.
 */
#include "DatesTestEnv.h"

#include "VLTime.h"
#include "VLTimeFormat.h"

namespace {

class Time : public DatesTestEnv {};

CString Text(short minutes, const VLTimeFormat& f, int mode) {
    // Starts with other text, so a time that has no text must clear the string and not just leave
    // it.
    CString out = "junk";
    VLTime(minutes).TimeToString(out, f, VLTime::MODE(mode));
    return out;
}

CString Span(short from, short to, const VLTimeFormat& f) {
    CString out = "junk";
    VLTime::TimeSpanToString(VLTime(from), VLTime(to), out, f);
    return out;
}

} // namespace

TEST_F(Time, Value) {
    VLTime none;
    EXPECT_EQ(none.GetTime(), -2);
    EXPECT_FALSE(none.IsValidTime());
    EXPECT_EQ(none.GetHour(), 0);
    EXPECT_EQ(none.GetMinutes(), 0);
    EXPECT_EQ(none.GetSafeTime(), 0);
    EXPECT_EQ(Text(-2, VLTimeFormat(), 2), "");
    // 1440 is one past the last minute of the day, so it has no text either.
    EXPECT_EQ(Text(1440, VLTimeFormat(), 2), "");

    VLTime noon(720), before(719), after(721);
    EXPECT_TRUE(noon.IsNoon());
    EXPECT_FALSE(noon.IsBeforeNoon());
    EXPECT_FALSE(noon.IsAfterNoon());
    EXPECT_TRUE(before.IsBeforeNoon());
    EXPECT_TRUE(after.IsAfterNoon());
    EXPECT_FALSE(VLTime(-5).IsBeforeNoon());
    EXPECT_EQ(VLTime(1439).GetHour(), 23);
    EXPECT_EQ(VLTime(1439).GetMinutes(), 59);

    VLTime t(1420);
    // Adding does not wrap at midnight: 1420 + 60 gives 1480, which is no longer a valid time.
    t += 60;
    EXPECT_EQ(t.GetTime(), 1480);
    EXPECT_FALSE(t.IsValidTime());
    VLTime n;
    // Negative values count as 0 when used in a sum, so -2 + 30 is 30 and not 28. The result
    // itself is not clamped: 30 - 45 stays -15, which then counts as 0 in the next step.
    n += 30;
    EXPECT_EQ(n.GetTime(), 30);
    n -= VLTime(45);
    EXPECT_EQ(n.GetTime(), -15);
    n += VLTime(-2);
    EXPECT_EQ(n.GetTime(), 0);
    n -= 1;
    EXPECT_EQ(n.GetTime(), -1);

    SetClock(1995, 1, 1, 13, 45);
    VLTime now;
    now.SetTimeNow();
    EXPECT_EQ(now.GetTime(), 825);
    EXPECT_STREQ(now.GetRuntimeClass()->m_lpszClassName, "VLTime");
}

TEST_F(Time, Texts) {
    VLTimeFormat def;
    VLTimeFormat h24;
    h24.SetTwentyFour(TRUE);
    h24.SetZeroHour(TRUE);
    VLTimeFormat longDesignator;
    longDesignator.SetBeforeNoon("a.m. local");
    longDesignator.SetAfterNoon("p.m. local");
    struct {
        short minutes;
        // A reference, so the formats must outlive the table; that is why they are named locals
        // above.
        const VLTimeFormat& format;
        int mode;
        const char* text;
    } cases[] = {
        {0, def, 2, "12:00 AM"},
        {725, def, 2, "12:05 PM"},
        {1439, def, 2, "11:59 PM"},
        {545, h24, 0, "09:05"},
        {545, h24, 2, "09:05 AM"},
        {1300, h24, 2, "21:40 AM"},
        {1300, h24, 1, "21:40 PM"},
        {1300, def, 0, "9:40"},
        {1300, def, 3, "21:40"},
        {0, def, 3, "0:00"},
        {0, def, 1, "12:00 AM"},
        {1300, longDesignator, 1, "9:40 p.m."},
        {1300, longDesignator, 2, "9:40 p.m. local"},
        {1300, def, 7, "9:40 PM"},
        {60, def, 2, "1:00 AM"},
        {780, def, 2, "1:00 PM"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Text(c.minutes, c.format, c.mode), c.text) << c.minutes << " mode " << c.mode;

    VLTimeFormat minutesOnly;
    minutesOnly.SetShowHours(FALSE);
    minutesOnly.SetShowAMPM(FALSE);
    // 545 is 9:05; the minutes keep their leading zero even without an hour before them.
    EXPECT_EQ(Text(545, minutesOnly, 2), "05");
    VLTimeFormat hours;
    // Despite its name this changes the object: afterwards it shows the hour alone, without
    // minutes or designator. 870 is 14:30, so it reads "2", or "14" in mode 3 or with the 24-hour
    // flag.
    hours.GetHourFormat();
    for (int mode : {0, 1, 2})
        EXPECT_EQ(Text(870, hours, mode), "2");
    EXPECT_EQ(Text(870, hours, 3), "14");
    hours.SetTwentyFour(TRUE);
    EXPECT_EQ(Text(870, hours, 2), "14");

    // The process-wide formats by selector.
    VLTime::GetVLTimeFormat(VLTime::PROGRAM_FORMAT).SetTwentyFour(TRUE);
    CString out;
    VLTime(870).TimeToString(out, VLTime::PROGRAM_FORMAT, VLTime::NO_DESIGNATOR);
    EXPECT_EQ(out, "14:30");
    VLTime(870).TimeToString(out, VLTime::WINDOWS_FORMAT, VLTime::NO_DESIGNATOR);
    EXPECT_EQ(out, "2:30");
    // Follows the Windows format alone: the program format is already on 24 hours here. It does
    // not depend on the time held, so an unset one answers too.
    EXPECT_FALSE(VLTime(870).Is24HourFormat());
    VLTime::GetVLTimeFormat(VLTime::WINDOWS_FORMAT).SetTwentyFour(TRUE);
    EXPECT_TRUE(VLTime().Is24HourFormat());
}

TEST_F(Time, Spans) {
    VLTimeFormat def;
    VLTimeFormat zero;
    zero.SetZeroHour(TRUE);
    zero.SetFieldSep(".");
    VLTimeFormat hoursOnly;
    hoursOnly.SetShowMinutes(FALSE);
    // A span is the difference in minutes, 700 - 555 = 145 or 2:25, and one that runs backwards
    // reads 0:00. Only -2 at either end empties the text; -5 counts as 0, so -5 to 90 is 1:30.
    // With hours alone, 9:50 to 11:10 reads 2, although 80 minutes hold just one full hour.
    struct {
        short from, to;
        const VLTimeFormat& format;
        const char* text;
    } cases[] = {
        {555, 700, def, "2:25"}, {590, 670, def, "1:20"},    {660, 540, def, "0:00"},
        {650, 610, def, "0:00"}, {600, -2, def, ""},         {-2, 600, def, ""},
        {-5, 90, def, "1:30"},   {590, 670, zero, "01.20"},  {600, 600, def, "0:00"},
        {0, 1439, def, "23:59"}, {590, 670, hoursOnly, "2"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Span(c.from, c.to, c.format), c.text) << c.from << " to " << c.to;
    CString out;
    VLTime::TimeSpanToString(VLTime(555), VLTime(700), out, VLTime::PROGRAM_FORMAT);
    EXPECT_EQ(out, "2:25");
}

TEST_F(Time, CodeString) {
    VLTimeFormat def;
    CString code;
    // In the code a capital letter means on and a small one off: H hours, M minutes, S seconds, C
    // 24-hour clock, Z leading zero of the hour, A designators. The morning text follows in round
    // brackets, the afternoon text in curly ones, then the separator.
    def.TimeFormatToString(code);
    EXPECT_EQ(code, "HMsczA(AM){PM}:");

    VLTimeFormat f;
    f.StringToTimeFormat("HmsCzA(a){p}.");
    EXPECT_TRUE(f.GetShowHours());
    EXPECT_FALSE(f.GetShowMinutes());
    EXPECT_FALSE(f.GetShowSeconds());
    EXPECT_TRUE(f.GetTwentyFour());
    EXPECT_FALSE(f.GetZeroHour());
    EXPECT_TRUE(f.GetShowAMPM());
    EXPECT_EQ(f.GetBeforeNoon(), "a");
    EXPECT_EQ(f.GetAfterNoon(), "p");
    EXPECT_EQ(f.GetFieldSep(), ".");

    // Round trip of a format with every flag flipped.
    VLTimeFormat g;
    g.SetShowHours(FALSE);
    g.SetShowMinutes(FALSE);
    g.SetShowSeconds(TRUE);
    g.SetShowAMPM(FALSE);
    g.SetTwentyFour(TRUE);
    g.SetZeroHour(TRUE);
    g.SetFieldSep(".");
    g.SetBeforeNoon("vorm.");
    g.SetAfterNoon("nachm.");
    g.TimeFormatToString(code);
    EXPECT_EQ(code, "hmSCZa(vorm.){nachm.}.");
    VLTimeFormat back;
    back.StringToTimeFormat(code);
    CString again;
    back.TimeFormatToString(again);
    EXPECT_EQ(again, code);

    // What the code does not say comes from the Windows format; the last other character is the separator.
    VLTime::GetVLTimeFormat(VLTime::WINDOWS_FORMAT).SetAfterNoon("pm");
    VLTimeFormat partial;
    partial.StringToTimeFormat("C-.(x)");
    EXPECT_EQ(partial.GetAfterNoon(), "pm");
    EXPECT_EQ(partial.GetBeforeNoon(), "x");
    EXPECT_EQ(partial.GetFieldSep(), ".");
    EXPECT_TRUE(partial.GetTwentyFour());

    // A designator keeps 15 characters; the rest up to the bracket is skipped; an open bracket runs to the
    // end.
    VLTimeFormat lengthy;
    lengthy.StringToTimeFormat("(ABCDEFGHIJKLMNOPQRS)z{open");
    EXPECT_EQ(lengthy.GetBeforeNoon(), "ABCDEFGHIJKLMNO");
    EXPECT_FALSE(lengthy.GetZeroHour());
    EXPECT_EQ(lengthy.GetAfterNoon(), "open");
    EXPECT_EQ(lengthy.GetFieldSep(), ":");

    // The copy of g differs from the defaults in every flag and text, so the default code below
    // shows that Reset restores them all.
    VLTimeFormat reset = g;
    reset.Reset();
    reset.TimeFormatToString(code);
    EXPECT_EQ(code, "HMsczA(AM){PM}:");
    CString untouched = "keep";
    // Neither call writes to the string it is given.
    reset.TimeFormatJulian(untouched, 728600);
    reset.TimeGetCurDate(untouched);
    EXPECT_EQ(untouched, "keep");
}

TEST_F(Time, ArchiveForm) {
    for (short minutes : {short(600), short(-2), short(0), short(1439), short(-32768)}) {
        VLTime t(minutes);
        std::string bytes = StoredBytes([&](CArchive& ar) { t.Serialize(ar); });
        ASSERT_EQ(bytes.size(), 2u);
        // Low byte first: 600 is 0x0258 and is stored as 58 02. The BYTE casts keep a char above
        // 0x7F from being sign-extended. Values outside the day are stored as they are, so -2
        // becomes FE FF.
        EXPECT_EQ(BYTE(bytes[0]) | BYTE(bytes[1]) << 8, WORD(minutes));
        // 5 is not among the values stored, so loading must really replace it.
        VLTime back(5);
        LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
        EXPECT_EQ(back.GetTime(), minutes);
    }
}
