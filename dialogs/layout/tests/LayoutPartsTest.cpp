// Where the Style page's scratch comes from and goes to, without windows.

#include <gtest/gtest.h>

#include "data/VLLayout.h"
#include "velarrange/LayoutParts.h"

namespace {

using namespace arrange;

// Marks every place a part's look can live with its own colour, face and border type.
void Mark(VLLayout& l) {
    for (int i = 0; i < VLLayout::kStyleCount; ++i) {
        l.textStyles[i].SetTextColor(COLORREF(100 + i));
        l.textStyles[i].SetPointSize(short(20 + i));
        l.textStyles[i].GetLogFont()->lfHeight = -(10 + i);
        l.textStyles[i].GetBorder()->SetBorderType(WORD(i % 11));
    }
    l.calendarBorder.SetBorderType(7);
    l.cellBorder.SetBorderType(8);
    l.title.GetTextStyle()->SetTextColor(200);
    *l.title.GetTextStringPtr() = "Title";
}

TEST(LayoutParts, TheScratchComesFromAndGoesToThePartsPlaces) {
    struct Case {
        int type, row;
        LONG height;    // the font loaded: the style target's (or the part's own)
        WORD border;    // the border loaded
        COLORREF color; // the text colour loaded: only whole styles bring theirs
        const char* text;
    } cases[] = {
        {2, 1, -11, 8, 0, ""},      // day cells: text style 1's font, the cell border
        {2, 0, 0, 7, 0, ""},        // background: the calendar border alone
        {4, 3, -12, 4, 0, ""},      // weekday names of a Week: style 2's font, style 4's border
        {5, 14, -16, 6, 106, ""},   // minutes: all of text style 6
        {2, 4, -10, 0, 100, ""},    // small calendars: all of text style 0
        {2, 5, 0, 4, 200, "Title"}, // the title item
        {2, 8, 0, 4, 0, ""},        // the facing picture keeps nothing of its own here
        {12, 1, 0, 4, 0, ""},       // a type out of range: the empty scratch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.row);
        VLLayout l;
        Mark(l);
        CTextStyle scratch;
        CString text = "left over";
        LoadPartScratch(l, c.type, c.row, scratch, text);
        EXPECT_EQ(scratch.GetLogFont()->lfHeight, c.height);
        EXPECT_EQ(scratch.GetBorder()->GetBorderType(), c.border);
        EXPECT_EQ(scratch.GetTextColor(), c.color);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(LayoutParts, StoringMirrorsLoading) {
    VLLayout l;
    Mark(l);
    CTextStyle scratch;
    CString text;
    // Day cells of a Month: the font to text style 1, the border to the cell border and to style 1.
    LoadPartScratch(l, 2, 1, scratch, text);
    scratch.GetLogFont()->lfHeight = -30;
    scratch.GetBorder()->SetBorderType(5);
    scratch.SetTextColor(77);
    StorePartScratch(l, 2, 1, scratch, text);
    EXPECT_EQ(l.textStyles[1].GetLogFont()->lfHeight, -30);
    EXPECT_EQ(l.cellBorder.GetBorderType(), 5);
    EXPECT_EQ(l.textStyles[1].GetBorder()->GetBorderType(), 5);
    EXPECT_EQ(l.textStyles[1].GetTextColor(), COLORREF(101)) << "a style target keeps its colour";
    EXPECT_EQ(l.calendarBorder.GetBorderType(), 7);
    // The subtitle takes style and text.
    LoadPartScratch(l, 2, 6, scratch, text);
    scratch.SetTextColor(55);
    StorePartScratch(l, 2, 6, scratch, "Sub");
    EXPECT_EQ(l.subtitle.GetTextStyle()->GetTextColor(), COLORREF(55));
    EXPECT_STREQ(l.subtitle.GetTextString(), "Sub");
    EXPECT_STREQ(l.title.GetTextString(), "Title");
}

} // namespace
