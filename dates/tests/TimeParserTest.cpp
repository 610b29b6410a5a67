/*
 * Feeds typed texts to VLTime's parser and checks the minutes since midnight and the code it
 * returns. Each test runs tables through Check; the second and third first change the process-wide
 * Windows format, which the parser reads. Code 0 is a failure and leaves -2, 1 is a time without a
 * designator, 2 a time with one.
 */
#include "DatesTestEnv.h"

#include "VLTime.h"
#include "VLTimeFormat.h"

namespace {

class TimeParser : public DatesTestEnv {};

struct Case {
    const char* text;
    int validity;
    short minutes;
};

void Check(const Case* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // Starts at 100, so a failed parse must set -2 itself and cannot pass by leaving the old
        // value.
        VLTime t(100);
        EXPECT_EQ(int(t.StringToTime(cases[i].text)), cases[i].validity) << "'" << cases[i].text << "'";
        EXPECT_EQ(t.GetTime(), cases[i].minutes) << "'" << cases[i].text << "'";
    }
}

} // namespace

TEST_F(TimeParser, TwelveHourClock) {
    // Without a designator, 3 and 6 o'clock mean the afternoon, 6 * 60 + 720 = 1080, while 7 stays
    // in the morning; "1:05 a" overrides this and gives 65. In "930" the last two digits are the
    // minutes. The total must stay below 1440, so "001439" passes and "001440" fails.
    const Case cases[] = {
        {"9:30", 1, 570},
        {"9:30 pm", 2, 1290},
        {"12:15 am", 2, 15},
        {"3", 1, 900},
        {"7", 1, 420},
        {"12", 1, 720},
        {"930", 1, 570},
        {"1230", 1, 750},
        {"030", 1, 30},
        {"9:", 1, 540},
        {"abc", 0, -2},
        {"9:75", 0, -2},
        {"9:30 xyz", 0, -2},
        {"", 0, -2},
        {"   ", 0, -2},
        // The whole-hour form and the bare hour read the same.
        {"3:", 1, 900},
        {"7:", 1, 420},
        {"12:", 1, 720},
        // Minutes only, and 75 minutes as 1:15.
        {"00", 1, 0},
        {"045", 1, 45},
        {"0075", 1, 75},
        {"09", 1, 540},
        {"45", 1, 45},
        {"9 30", 1, 570},
        {"9.30", 1, 570},
        {"  9:30  ", 1, 570},
        {"9:30p", 2, 1290},
        {"9:30 PM.", 2, 1290},
        {"9 pm", 2, 1260},
        {"12 am", 2, 0},
        {"12:30 pm", 2, 750},
        {"11:59 p", 2, 1439},
        {"1:05 a", 2, 65},
        {"at 9:30", 1, 570},
        {"2400", 1, 840},
        {"13:00", 1, 780},
        {"23:59", 1, 1439},
        {"6:00", 1, 1080},
        {"9:30am", 2, 570},
        {"9 :30", 0, -2},
        {"9:pm", 2, 1260},
        {"99999999999999999999999", 0, -2},
        {"0:00", 1, 0},
        {"001439", 1, 1439},
        {"001440", 0, -2},
        {"12345", 1, 765},
    };
    Check(cases, std::size(cases));
}

TEST_F(TimeParser, TwentyFourHourClock) {
    VLTimeFormat& windows = VLTime::GetVLTimeFormat(VLTime::WINDOWS_FORMAT);
    windows.SetTwentyFour(TRUE);
    windows.SetFieldSep(".");
    windows.SetBeforeNoon("");
    windows.SetAfterNoon("");
    // A bare 3 now stays 3 * 60 = 180, but "pm" still moves it to 900. "9.5" is five minutes past
    // nine, 545; 61 minutes are refused.
    const Case cases[] = {
        {"3", 1, 180},   {"15.45", 1, 945},   {"9.", 1, 540},   {"9:30", 1, 570}, {"3 pm", 2, 900},
        {"12 am", 2, 0}, {"7.05 AM", 2, 425}, {"1530", 1, 930}, {"9.5", 1, 545},  {"9.61", 0, -2},
    };
    Check(cases, std::size(cases));
}

TEST_F(TimeParser, DesignatorsOfTheWindowsFormat) {
    VLTimeFormat& windows = VLTime::GetVLTimeFormat(VLTime::WINDOWS_FORMAT);
    windows.SetBeforeNoon("vorm.");
    windows.SetAfterNoon("nachm.");
    // The program's format does not take part.
    VLTime::GetVLTimeFormat(VLTime::PROGRAM_FORMAT).SetFieldSep(".");
    // A designator may be shortened and its case does not matter, but "pm" is no longer known.
    const Case cases[] = {
        {"9:30 nachm.", 2, 1290}, {"9:30 NACH", 2, 1290}, {"9:30 v", 2, 570},
        {"9:30 pm", 0, -2},       {"9.30", 1, 570},
    };
    Check(cases, std::size(cases));

    windows.SetFieldSep("");
    const Case noSeparator[] = {{"930", 1, 570}, {"9:30", 1, 570}, {"3", 1, 900}};
    Check(noSeparator, std::size(noSeparator));
}
