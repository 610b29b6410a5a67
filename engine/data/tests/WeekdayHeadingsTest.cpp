// Weekday headings and their shortening to a column's width, measured on the attribute context.

#include "data/WeekdayHeadings.h"
#include "drawing/CCalendar.h"

#include "DataTestEnv.h"

#include "VLDate.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/GdiTestHooks.h"

#include <gtest/gtest.h>

namespace {

// Setup runs the base environment first and teardown undoes it last, so the GDI state is reset
// while the rest of the environment still stands.
class WeekdayHeadings : public DataTestEnv {
protected:
    void SetUp() override {
        DataTestEnv::SetUp();
        // Glyph widths then follow from the font height alone, which lets the expected widths
        // below be worked out by hand.
        VLSetDeterministicFont(TRUE);
    }
    void TearDown() override {
        VLResetGdiForTests();
        DataTestEnv::TearDown();
    }
    CCalendar calendar;
};

TEST_F(WeekdayHeadings, KindsAndCapitals) {
    CString full, abbreviation, two;
    VLDate::GetDayOfWeekName(full, 3, NAME_FULL);
    VLDate::GetDayOfWeekName(abbreviation, 3, NAME_ABBREVIATED);
    VLDate::GetDayOfWeekName(two, 3, NAME_TWO_LETTERS);
    ASSERT_GT(full.GetLength(), 3);
    CString upperFull = full;
    upperFull.MakeUpper();
    // Kinds 1 to 3 give one letter, two letters and the abbreviation, and 0 gives nothing. Other
    // values, here 99 and 7, give the full name.
    struct Row {
        int kind;
        BOOL upper;
        CString want;
    } rows[] = {{0, FALSE, ""}, {0, TRUE, ""}, {1, FALSE, abbreviation.Left(1)}, {1, TRUE, upperFull.Left(1)},
                {2, FALSE, two}, {3, FALSE, abbreviation}, {99, FALSE, full}, {7, TRUE, upperFull}};
    for (const Row& r : rows) {
        // Starts non-empty so that kind 0 passes only if the call clears the string.
        CString out = "stale";
        EXPECT_EQ(FetchDayOfWeekString(calendar, 3, r.kind, r.upper, out), r.want.GetLength()) << r.kind;
        EXPECT_EQ(out, r.want) << r.kind << " " << r.upper;
    }
}

TEST_F(WeekdayHeadings, ShortenedStepByStepUntilTheHeadingFits) {
    // Drawn on one context, measured on another with a font twice the size.
    HDC output = VLCreateRecordingDC(400, 400), attribute = VLCreateRecordingDC(400, 400);
    CDC dc;
    dc.m_hDC = output;
    dc.m_hAttribDC = attribute;
    LOGFONT small{}, large{};
    small.lfHeight = -10;
    large.lfHeight = -20; // every character 10 units wide
    CFont smallFont, largeFont;
    smallFont.CreateFontIndirect(&small);
    largeFont.CreateFontIndirect(&large);
    HGDIOBJ oldOutput = SelectObject(output, smallFont.m_hObject);
    HGDIOBJ oldAttribute = SelectObject(attribute, largeFont.m_hObject);
    CString full;
    VLDate::GetDayOfWeekName(full, 3, NAME_FULL);
    const int fullWidth = 10 * full.GetLength();
    // Three characters need 30 units, so 30 keeps form 3 and 29 drops to 2. Starting from 3 with
    // width 15, 30 and 20 are too wide and 10 fits, giving 1. A start of 0 stays 0 even at 500, as
    // headings are not lengthened again.
    struct Row {
        short from;
        int width;
        short want;
    } rows[] = {
        {99, fullWidth, 99},     {99, fullWidth - 1, 3}, {99, 30, 3},  {99, 29, 2}, {99, 20, 2}, {99, 19, 1},
        {99, 10, 1},             {99, 9, 0},             {3, 15, 1},   {2, 5, 0},   {1, 10, 1},  {0, 500, 0},
        {99, 0, 0},              {99, -4, 0},
        // Widths compare as 16-bit values: 65,545 is 9.
        {99, 65536 + 9, 0},
    };
    for (const Row& r : rows) {
        calendar.SetColHeadLen(r.from);
        SetColHeadLen(calendar, &dc, 3, r.width, FALSE);
        EXPECT_EQ(calendar.GetColHeadLen(), r.want) << r.from << " in " << r.width;
    }
    // A width of 0 sets 0 without measuring: no context is needed at all.
    calendar.SetColHeadLen(99);
    SetColHeadLen(calendar, nullptr, 3, 0, TRUE);
    EXPECT_EQ(calendar.GetColHeadLen(), 0);
    // The old objects go back in before the contexts are deleted and the local fonts are
    // destroyed.
    SelectObject(output, oldOutput);
    SelectObject(attribute, oldAttribute);
    // Clears the wrapper's handles first, because the two contexts are deleted directly below.
    dc.m_hDC = dc.m_hAttribDC = nullptr;
    DeleteDC(output);
    DeleteDC(attribute);
}

} // namespace
