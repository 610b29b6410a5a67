/*
 * Follows a text object from splitting off one word, through fitting one line and laying out a
 * whole rectangle, to drawing. PositionText stores line lengths, line flags and the final
 * rectangle in the object, and DisplayItem draws from them, so layout must come before drawing.
 * Most drawing checks read the calls kept by a recording DC, where the deterministic font makes
 * each position computable by hand. Tests that call FitLine directly must select the font
 * themselves, because it measures with whatever the DC holds. The last test uses real fonts and
 * writes a picture instead of checking coordinates.
 */
#include "CalendarTestEnv.h"

#include "data/CEmbeddedObjList.h"
#include "data/CEventStyle.h"
#include "data/CTextStyle.h"
#include "drawing/FieldCodes.h"
#include "drawing/StockFonts.h"
#include "drawing/TextFit.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"
#include "ui/CRectTracker.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The deterministic font at height -20: letters and other marks 10 units wide, the blank 5, lines of 22
// with an ascent of 18 and an internal leading of 2.
namespace {

constexpr char ESC = 27;

class TextFit : public CalendarTestEnv {
protected:
    void SetUp() override {
        CalendarTestEnv::SetUp();
        ResetStockFontCache();
        // The kind of the last word and the field code state live outside the objects, so both are
        // reset to keep one test from seeing the results of another.
        ResetTextFitState();
        ResetFieldCodeState();
        // The expected breaks depend on these values. With a zone of 30, a line with 30 units or
        // less left moves the next word whole, and 8 percent of a 100 wide rectangle gives a
        // second-line indent of 8.
        Settings().m_nHyphenZone = 30;
        Settings().m_nMinWordLength = 7;
        Settings().m_bDisableHyphenation = 0;
        Settings().m_nSecondLineIndentPercent = 8;
        Settings().m_nSecondLineIndentMax = 15;
        m_rec = VLCreateRecordingDC(850, 1100);
        m_dc.Attach(m_rec);
        m_style.GetLogFont()->lfHeight = -20;
        m_style.SetAlignment(1);
        m_cal.SetLayout(&Layout(2));
        Layout(2).showNotes = TRUE;
        Layout(2).overflowMinimumSize = 0;
    }
    void TearDown() override {
        // Detached first so that the CDC does not delete the handle a second time. The document's
        // pointer to m_cal is cleared below because the calendar goes away with the fixture.
        m_dc.Detach();
        DeleteDC(m_rec);
        ResetStockFontCache();
        m_doc->SetCalendar(nullptr);
        CalendarTestEnv::TearDown();
    }
    // FitLine takes no style, so its tests call this first to have widths measured at height -20.
    void Select() { SelectStockFont(m_cal, &m_dc, m_style.GetLogFont()); }

    // Lays the text out in a rectangle and returns its lines as drawn strings.
    void Lay(CCalendarObj& obj, const char* text, CRect rect, const char* note = "") {
        // Layout moves the bottom of the text rectangle, so the full rectangle is set again on
        // each call. Other settings of the object, such as truncation, stay as they were.
        obj.Text() = text;
        obj.Note() = note;
        obj.TextRect() = rect;
        obj.PositionText(m_cal, &m_dc, m_style);
    }
    struct Drawn {
        std::string text;
        int x, y;
    };
    std::vector<Drawn> Draw(CCalendarObj& obj) {
        // Clears the calls recorded during layout, so that only the drawing is returned. A line
        // that is nothing but a rule makes no ExtTextOut and is missing from the result.
        VLClearRecordedCalls(m_rec);
        obj.DisplayItem(m_cal, &m_dc, m_style);
        std::vector<Drawn> out;
        for (const VLRecordedCall& c : VLRecordedCalls(m_rec))
            if (c.name == "ExtTextOut") out.push_back({c.text, c.args[0], c.args[1]});
        return out;
    }

    TestCalendar m_cal;
    CTextStyle m_style;
    HDC m_rec = nullptr;
    CDC m_dc;
};

TEST_F(TextFit, NextWordCountsBlanksAndEndingEscapePairs) {
    // length covers the leading blanks, the word and the escape pair that ends it; wordLength
    // covers the word alone. "  abc def" gives 2 + 3 = 5 and 3, and "ab", escape, "#" gives 4 and
    // 2. An escape as the last character still counts as an ending, of length one.
    struct Case {
        const char* text;
        int length, wordLength;
        WORD kind;
    } cases[] = {
        {"  abc def", 5, 3, 0},
        {"ab\x1b#cd", 4, 2, 2},
        {" \x1bxmore", 3, 0, 7},
        {"a\x1b$", 3, 1, 5},
        {"\xe9t\xe9 x", 3, 3, 0}, // high bytes are no blanks
        {"a\x1b", 2, 1, 7},
        {"   ", 3, 0, 0},
    };
    for (const Case& c : cases) {
        // Started at -1 so that a value the call failed to write cannot pass for a count of zero.
        int length = -1, wordLength = -1;
        EXPECT_EQ(CCalendarObj::GetNextWord(c.text, &length, &wordLength), c.text) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
        EXPECT_EQ(wordLength, c.wordLength) << c.text;
        EXPECT_EQ(TextFitWordKind(), c.kind) << c.text;
    }
    // An empty text is told apart from a run of blanks by the null result; blanks give a pointer
    // and a length.
    int length = 1, wordLength = 1;
    EXPECT_EQ(CCalendarObj::GetNextWord("", &length, &wordLength), nullptr);
    EXPECT_EQ(length, 0);
}

TEST_F(TextFit, LineBreaksAtBreakCharactersHyphensAndRuleCodes) {
    Select();
    // Widths follow from 10 per mark and 5 per blank. "ab hyphen-" takes 95 of 120, whereas the
    // whole word would need 135. After "abcdefg" (70), a width of 100 leaves exactly the zone of
    // 30 and the word moves on; at 101 there is one unit more and "a-" stays. "abcd-" takes 50 of
    // 55, so the forced hyphen fits.
    struct Case {
        const char* text;
        int width;
        BOOL relax;
        const char* line;
        // 1 stands for a hyphen that must be added when drawing, 0 for an ordinary break,
        // including one after a hyphen already in the text. Higher values are the kinds of the
        // escape pairs.
        WORD flag;
        const char* next; // null: the text is used up
    } cases[] = {
        // A compound word breaks after its own hyphen, without the dictionary.
        {"self-contained", 100, FALSE, "self-", 0, "contained"},
        // A word in parentheses goes to the next line with its parenthesis.
        {"ab (hyphenation)", 120, FALSE, "ab ", 0, "(hyphenation)"},
        // A number keeps its commas; other commas are break points.
        {"x 1,250,000", 80, FALSE, "x", 0, " 1,250,000"},
        {"x abc,defghij", 80, FALSE, "x abc,", 0, "defghij"},
        {"Total\x1b#more", 200, FALSE, "Total", 2, "more"},
        {"Total \x1b%", 200, FALSE, "Total", 3, nullptr},
        {"Total\x1bxmore", 200, FALSE, "Total", 7, "more"},
        // The last word is not hyphenated while the line holds a word, unless hyphenation is relaxed.
        {"ab hyphenation", 120, FALSE, "ab", 0, " hyphenation"},
        {"ab hyphenation", 120, TRUE, "ab hyphen", 1, "ation"},
        {"ab hyphenation cd", 120, FALSE, "ab hyphen", 1, "ation cd"},
        // Room left within the hyphen zone moves the whole word.
        {"abcdefg hyphenation more", 100, FALSE, "abcdefg", 0, " hyphenation more"},
        {"abcdefg a-bcdefgh", 100, FALSE, "abcdefg", 0, " a-bcdefgh"},
        {"abcdefg a-bcdefgh", 101, FALSE, "abcdefg a-", 0, "bcdefgh"},
        // A single word too wide for the line: a forced hyphen when it fits, else a hard break.
        {"abcdefghij", 55, FALSE, "abcd", 1, "efghij"},
        {"abcdefghij", 25, FALSE, "ab", 0, "cdefghij"},
        {"ab cd", 200, FALSE, "ab cd", 0, nullptr},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that neither flags nor an overflow carry over from the
        // one before.
        CCalendarObj obj;
        obj.SetRelaxHyphen(c.relax);
        const char* next = obj.FitLine(&m_dc, c.text, c.width, 0);
        // The line length excludes the escape pair, while the returned pointer is already past it.
        // A blank at an ordinary break is not skipped and begins the remaining text.
        EXPECT_EQ(std::string(c.text, size_t(obj.GetLineLen(0))), c.line) << c.text << " in " << c.width;
        EXPECT_EQ(obj.GetHyphen(0), c.flag) << c.text << " in " << c.width;
        if (c.next)
            EXPECT_STREQ(next, c.next) << c.text << " in " << c.width;
        else
            EXPECT_EQ(next, nullptr) << c.text << " in " << c.width;
        EXPECT_FALSE(obj.IsOverflow()) << c.text;
    }
}

TEST_F(TextFit, WordWhoseFirstCharactersDoNotFitOverflowsTheObject) {
    Select();
    CCalendarObj obj;
    obj.TextRect() = CRect(0, 0, 15, 100);
    // Only one letter fits into 15, and a break that leaves a single letter of a word is not made.
    // As the line is empty there is nothing to move the word away from, so the object overflows.
    EXPECT_EQ(obj.FitLine(&m_dc, "abcdefghij", 15, 0), nullptr);
    EXPECT_TRUE(obj.IsOverflow());
    EXPECT_FALSE(obj.HasText());
    // With a word on the line, the word only moves on.
    CCalendarObj other;
    EXPECT_STREQ(other.FitLine(&m_dc, "a bcdefghij", 25, 0), " bcdefghij");
    EXPECT_FALSE(other.IsOverflow());
}

TEST_F(TextFit, LineFlagsAreKeptForTheFirstSeventeenLinesOnly) {
    Select();
    CCalendarObj obj;
    // Index 16 is the seventeenth line, the last with a flag. On the eighteenth the length is
    // still stored but the kind of its escape pair is not.
    obj.FitLine(&m_dc, "a\x1b#b", 200, 16);
    obj.FitLine(&m_dc, "a\x1b#b", 200, 17);
    EXPECT_EQ(obj.GetHyphen(16), 2);
    EXPECT_EQ(obj.GetHyphen(17), 0);
    EXPECT_EQ(obj.GetLineLen(17), 1);
}

TEST_F(TextFit, PositionedTextIndentsWrapsBelowThePictureAndCapsItsLines) {
    CCalendarObj obj;
    // Beside a picture 40 high the text is 100 wide; from the third line it also takes the picture's span.
    obj.GraphicRect() = CRect(0, 0, 90, 40);
    // The first line holds 80 of 100, the second 70 of the 92 left after the indent. The third
    // starts at 44, below the picture's 40, so it runs from 0 to 200 and takes both remaining
    // words, 125 wide. Three lines of 22 end at 66.
    Lay(obj, "aaaaaaaa bbbbbbb cccccccc dddd", CRect(100, 0, 200, 1000));
    ASSERT_FALSE(obj.IsOverflow());
    ASSERT_EQ(obj.GetLineCnt(), 3);
    EXPECT_EQ(obj.GetLineLen(0), 8);
    EXPECT_EQ(obj.GetLineLen(1), 7); // the next word would pass 100 less the indent of 8
    EXPECT_FALSE(obj.IsUnderGraphicHyphen(1));
    EXPECT_TRUE(obj.IsUnderGraphicHyphen(2));
    EXPECT_EQ(obj.TextRect().bottom, 66);
    const std::vector<Drawn> lines = Draw(obj);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].x, 100);
    EXPECT_EQ(lines[1].x, 108);
    // The indent is still 8, taken from the 100 wide text rectangle and not from the wider span of
    // this line.
    EXPECT_EQ(lines[2].x, 8); // from the picture's left edge, indented
    EXPECT_EQ(lines[2].text, "cccccccc dddd");
    EXPECT_EQ(lines[2].y, 44);

    // Eighteen lines at most, and a rectangle's worth.
    std::string many;
    // At a width of 28 only one "ab" fits on a line, so nineteen words need nineteen lines, one
    // too many. Dropping the first three characters leaves eighteen, which fit.
    for (int i = 0; i < 19; ++i)
        many += "ab ";
    CCalendarObj capped;
    Lay(capped, many.c_str(), CRect(0, 0, 28, 1000));
    EXPECT_TRUE(capped.IsOverflow());
    EXPECT_FALSE(capped.HasText());
    CCalendarObj short18;
    Lay(short18, many.substr(3).c_str(), CRect(0, 0, 28, 1000));
    EXPECT_EQ(short18.GetLineCnt(), 18);
    CCalendarObj low;
    // Three lines need 66 units and the rectangle has 50.
    Lay(low, "ab ab ab", CRect(0, 0, 28, 50));
    EXPECT_TRUE(low.IsOverflow());
    // Trailing blanks make no line.
    CCalendarObj trailing;
    Lay(trailing, "ab      ", CRect(0, 0, 28, 50));
    EXPECT_EQ(trailing.GetLineCnt(), 1);
}

TEST_F(TextFit, NoteFollowsTheTextInItsOwnStyle) {
    CCalendarObj obj;
    Lay(obj, "abc", CRect(0, 0, 200, 200), "note");
    EXPECT_EQ(obj.GetLineCnt(), 2);
    // The index of the first note line, which here is also the number of lines the text took.
    EXPECT_EQ(obj.GetNoteLine(), 1);
    // The note stays in the object but is neither laid out nor counted.
    Layout(2).showNotes = FALSE;
    Lay(obj, "abc", CRect(0, 0, 200, 200), "note");
    EXPECT_EQ(obj.GetLineCnt(), 1);
}

TEST_F(TextFit, TruncatedTextEndsInAMarkerOrOverflows) {
    CCalendarObj obj;
    obj.SetTruncate(1);
    // Two lines of 22 fill the height while a third word is left over, so the last three letters
    // of "ghijkl" give way to the marker.
    Lay(obj, "abcdef ghijkl mnopqr", CRect(0, 0, 70, 44));
    ASSERT_FALSE(obj.IsOverflow());
    EXPECT_EQ(obj.GetLineCnt(), 2);
    EXPECT_EQ(obj.TextRect().bottom, 44);
    std::vector<Drawn> lines = Draw(obj);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "ghi...");

    // A last line shorter than the marker becomes the marker; nothing is written past it.
    Lay(obj, "abcdef gh ijkl", CRect(0, 0, 70, 44));
    ASSERT_EQ(obj.GetLineCnt(), 2);
    lines = Draw(obj);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "...");

    // One line of three characters left: the object overflows.
    Lay(obj, "abc defg", CRect(0, 0, 50, 22));
    EXPECT_TRUE(obj.IsOverflow());
}

TEST_F(TextFit, SizeToRectangleReducesInFifteenPercentStepsDownToTheMinimum) {
    // Judging a reduced size against the minimum in points is done on the document's calendar
    // window.
    ASSERT_TRUE(m_cal.MakeWindow(300, 200));
    m_doc->SetCalendar(&m_cal);
    std::string endless;
    // Built before the table, which keeps a pointer into this string.
    for (int i = 0; i < 1000; ++i)
        endless += "ab ";
    struct Case {
        const char* text;
        // 0 sets no lower limit in points, so only the number of steps ends the reduction: six
        // steps of 15 make 90.
        WORD minimum;
        WORD reduction;
        bool overflow;
    } cases[] = {
        {"abcdefgh ijklm", 0, 30, false}, // at 85 % still two lines; at 70 % one line fits
        {"abcdefgh ijklm", 12, 15, true}, // 70 % would be below 12 points
        {endless.c_str(), 0, 90, true}, // six steps at most
        {"abc", 0, 0, false},
    };
    for (const Case& c : cases) {
        Layout(2).overflowMinimumSize = c.minimum;
        CCalendarObj obj;
        // Both settings are given nonzero values so that the checks below can tell that
        // SizeToRectangle clears them, whether or not the text fits in the end.
        obj.SetTruncate(3);
        obj.SetRelaxHyphen(TRUE);
        obj.Text() = c.text;
        obj.TextRect() = CRect(0, 0, 100, 22);
        obj.SizeToRectangle(m_cal, &m_dc, m_style);
        EXPECT_EQ(obj.GetFontPercentReduction(), c.reduction) << c.text << " " << c.minimum;
        EXPECT_EQ(bool(obj.IsOverflow()), c.overflow) << c.text << " " << c.minimum;
        EXPECT_EQ(obj.GetTruncate(), 0);
        EXPECT_FALSE(obj.IsHyphenationRelaxed());
    }
    CCalendarObj obj;
    EXPECT_FALSE(obj.CalculateTruncate(m_cal, &m_dc, m_style));
}

TEST_F(TextFit, AlignedLinesHyphensAndRulesAreDrawnWhereTheyBelong) {
    m_style.SetTextColor(RGB(200, 0, 0));
    // The rectangle runs from 10 to 210. "ab" is 20 wide, so it starts at 10, at 10 + 90 = 100 or
    // at 190. A rule starts where "Total" ends, 10 + 50 = 60, and runs to the right edge; with
    // right-aligned text no room is left, and it starts at 160 with the text.
    struct Case {
        const char* text;
        WORD alignment;
        const char* drawn;
        int x;
        int ruleFrom; // -1: no rule
        UINT penStyle;
        int penWidth;
    } cases[] = {
        {"ab", 1, "ab", 10, -1, 0, 0},
        {"ab", 2, "ab", 100, -1, 0, 0},
        {"ab", 3, "ab", 190, -1, 0, 0},
        {"Total\x1b#", 1, "Total", 10, 60, PS_SOLID, 0},
        {"Total\x1b%", 1, "Total", 10, 60, PS_DASH, 0},
        {"Total\x1b&", 1, "Total", 10, 60, PS_DOT, 0},
        {"Total\x1b$", 1, "Total", 10, 60, PS_SOLID, 2},
        {"Total\x1b(", 1, "Total", 10, -1, 0, 0},
        {"Total\x1bx", 1, "Total", 10, -1, 0, 0},
        {"Total\x1b#", 3, "Total", 160, 160, PS_SOLID, 0},
        {"\x1b#", 1, "", 10, 10, PS_SOLID, 0},
    };
    for (const Case& c : cases) {
        m_style.SetAlignment(c.alignment);
        CCalendarObj obj;
        Lay(obj, c.text, CRect(10, 10, 210, 100));
        ASSERT_EQ(obj.GetLineCnt(), 1) << c.text;
        VLClearRecordedCalls(m_rec);
        obj.DisplayItem(m_cal, &m_dc, m_style);
        std::vector<VLRecordedCall> calls = VLRecordedCalls(m_rec);
        // The checks inside the loop run only if the call occurs at all, so these record that it
        // did; a rule that was never drawn would otherwise pass.
        bool drewText = false, moved = false, lined = false;
        for (size_t i = 0; i < calls.size(); ++i) {
            const VLRecordedCall& call = calls[i];
            if (call.name == "ExtTextOut") {
                drewText = true;
                EXPECT_EQ(call.text, c.drawn) << c.text;
                EXPECT_EQ(call.args[0], c.x) << c.text << " align " << c.alignment;
                // Text is placed by its top edge; the rule is placed 18 lower, by the ascent of
                // the font.
                EXPECT_EQ(call.args[1], 10);
            } else if (call.name == "MoveToEx") {
                moved = true;
                EXPECT_EQ(call.args[0], c.ruleFrom) << c.text;
                EXPECT_EQ(call.args[1], 28) << c.text; // the baseline
            } else if (call.name == "LineTo") {
                lined = true;
                EXPECT_EQ(call.args[0], 210);
                EXPECT_EQ(call.args[1], 28);
                EXPECT_EQ(call.pen.lopnStyle, c.penStyle) << c.text;
                EXPECT_EQ(call.pen.lopnWidth.x, c.penWidth) << c.text;
                EXPECT_EQ(call.pen.lopnColor, RGB(200, 0, 0)) << c.text;
            }
        }
        // A line with only a rule code must not even make an empty text call.
        EXPECT_EQ(drewText, *c.drawn != 0) << c.text;
        EXPECT_EQ(moved, c.ruleFrom >= 0) << c.text;
        EXPECT_EQ(lined, c.ruleFrom >= 0) << c.text;
    }
}

TEST_F(TextFit, HyphenatedLinesShowTheirHyphenOnce) {
    CCalendarObj obj;
    Lay(obj, "ab hyphenation cd", CRect(0, 0, 120, 100));
    ASSERT_EQ(obj.GetLineCnt(), 2);
    std::vector<Drawn> lines = Draw(obj);
    ASSERT_EQ(lines.size(), 2u);
    // The layout counts nine characters for this line and the hyphen is added at drawing time.
    // "self-" below already ends in its own hyphen, its flag is 0 and nothing is added.
    EXPECT_EQ(lines[0].text, "ab hyphen-");
    EXPECT_EQ(lines[1].text, "ation cd");
    Lay(obj, "self-contained", CRect(0, 0, 100, 100));
    lines = Draw(obj);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "self-");
}

TEST_F(TextFit, InvisibleObjectsAreDrawnOnlyWithoutDisplay) {
    CCalendarObj obj;
    // Layout works the same outside the 850 by 1100 surface; only DisplayItem looks at visibility,
    // and it skips that test once the calendar is set to no display.
    Lay(obj, "ab", CRect(5000, 5000, 5200, 5100));
    ASSERT_EQ(obj.GetLineCnt(), 1);
    EXPECT_TRUE(Draw(obj).empty());
    m_cal.SetNoDisplay(TRUE);
    EXPECT_EQ(Draw(obj).size(), 1u);
}

TEST_F(TextFit, TrackerFramesASelectedObjectInDeviceUnits) {
    CCalendarObj obj;
    obj.TextRect() = CRect(10, 10, 50, 30);
    obj.GraphicRect() = CRect(40, 0, 60, 20);
    CRectTracker tracker;
    // A nonzero start value shows that an unselected object actively clears the style.
    tracker.m_nStyle = 5;
    obj.SetupTrackerRect(&m_dc, tracker);
    EXPECT_EQ(tracker.m_nStyle, 0u);
    obj.SetSelected(TRUE);
    m_dc.SetWindowOrg(5, 0);
    obj.SetupTrackerRect(&m_dc, tracker);
    EXPECT_EQ(tracker.m_nStyle, 17u);
    // The union of text and picture is (10, 0, 60, 30); the window origin of 5 shifts it left to
    // device coordinates.
    EXPECT_EQ(tracker.m_rect, CRect(5, 0, 55, 30));
}

TEST_F(TextFit, ConstructTextExpandsWithTheCalendarsOccurrence) {
    auto* occur = new CCellOccurrence;
    occur->SetOccurNum(3);
    // The ordinal comes from the calendar's current occurrence, so the object must be in the list
    // and made current before any text is expanded.
    POSITION pos = m_cal.CellOccurrences().AddTail(occur);
    m_cal.SetCurrentOccur(pos);
    struct Case {
        int a, b;
        const char* want;
    } cases[] = {
        {0, 1, "3rd\x1b#"},
        {1, 1, "3rd&line"},   // a suppresses the rule codes...
        {0, 0, "&count\x1b#"}, // ...and b is the event context
    };
    // Codes that do not apply are left in the text as written, not removed: "&line" remains when a
    // is 1 and "&count" when b is 0. Only the event context makes the text date sensitive.
    for (const Case& c : cases) {
        CCalendarObj obj;
        EXPECT_TRUE(obj.ConstructText(m_cal, "&count&line", nullptr, c.a, c.b, FALSE, FALSE));
        EXPECT_EQ(std::string(obj.Text()), c.want) << c.a << c.b;
        EXPECT_EQ(bool(obj.IsDateSensitive()), c.b == 1) << c.a << c.b;
    }
    CCalendarObj obj;
    // A note alone is enough for success. The last argument turns it into capitals, accented
    // letters above 127 included.
    EXPECT_TRUE(obj.ConstructText(m_cal, "", "caf\xe9", 0, 0, FALSE, TRUE));
    EXPECT_EQ(std::string(obj.Note()), "CAF\xc9");
    EXPECT_TRUE(obj.Text().IsEmpty());
    EXPECT_FALSE(obj.ConstructText(m_cal, "", nullptr, 0, 0, TRUE, TRUE));
}

// A 2 x 2 24-bit bitmap file.
std::string TinyBmp() {
    std::string b = "BM";
    // Writes the low n bytes of a value, lowest first, as the bitmap headers require.
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    // The pixels start after 14 + 40 = 54 bytes. Two pixels of 3 bytes are padded to a row of 8,
    // so two rows add 16 and the file has 70 bytes; a change in size must be carried through all
    // these numbers.
    put(70, 4), put(0, 4), put(54, 4);
    put(40, 4), put(2, 4), put(2, 4), put(1, 2), put(24, 2), put(0, 4), put(16, 4);
    put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    // The length is given because the row contains zeros, at which a plain literal would end.
    for (int row = 0; row < 2; ++row)
        b += std::string("\x00\x00\xff\x00\xff\x00\x00\x00", 8);
    return b;
}

TEST_F(TextFit, PictureIsDrawnUnlessItIsAGreyBackground) {
    WriteNativeFile(Home() + "/p.bmp", TinyBmp());
    CEventStyle style;
    style.GetLogFont()->lfHeight = -20;
    style.SetGraphicRef(App().m_EmbeddedPictures.AddGraphicFromFilename(VLPath("C:\\p.bmp")));
    // Stops here if the file did not load, since the count of pictures below would then say
    // nothing about the grey flag.
    ASSERT_NE(style.GetGraphicPtr(), nullptr);
    CCalendarObj obj;
    obj.GraphicRect() = CRect(10, 10, 50, 40);
    obj.Text() = "ab";
    obj.TextRect() = CRect(60, 10, 200, 100);
    obj.PositionText(m_cal, &m_dc, style, style);
    ASSERT_EQ(obj.GetLineCnt(), 1);
    for (BOOL gray : {FALSE, TRUE}) {
        obj.SetGrayGraphic(gray);
        VLClearRecordedCalls(m_rec);
        obj.DisplayItem(m_cal, &m_dc, style, style);
        int pictures = 0, texts = 0;
        for (const VLRecordedCall& c : VLRecordedCalls(m_rec)) {
            // Either call may paint the picture, depending on scaling, so both are accepted and
            // held to the same rectangle.
            if (c.name == "StretchDIBits" || c.name == "SetDIBitsToDevice") {
                ++pictures;
                EXPECT_EQ(CRect(c.device), CRect(10, 10, 50, 40));
            }
            if (c.name == "ExtTextOut") ++texts;
        }
        EXPECT_EQ(pictures, gray ? 0 : 1);
        EXPECT_EQ(texts, 1);
    }
    style.SetGraphicRef(nullptr);
}

TEST_F(TextFit, SelectingAnObjectInvalidatesTheWindowWhenItHasARectangle) {
    ASSERT_TRUE(m_cal.MakeWindow(300, 200));
    CCalendarObj obj;
    // Empties the update region left from creating the window, so that whatever is found later
    // comes from ProcessSelect.
    ValidateRect(m_cal.GetSafeHwnd(), nullptr);
    obj.ProcessSelect(m_cal, TRUE);
    EXPECT_TRUE(obj.IsSelected());
    RECT r{};
    EXPECT_FALSE(GetUpdateRect(m_cal.GetSafeHwnd(), &r, FALSE)); // nothing laid out
    obj.TextRect() = CRect(10, 10, 50, 40);
    // Deselecting has to repaint as well, otherwise the frame of the selection would stay on the
    // screen.
    obj.ProcessSelect(m_cal, FALSE);
    EXPECT_FALSE(obj.IsSelected());
    EXPECT_TRUE(GetUpdateRect(m_cal.GetSafeHwnd(), &r, FALSE));
}

// A page of objects in real fonts, as a picture to look at: wrapped with a second-line indent, hyphenated,
// ruled, reduced to fit, truncated, right-aligned and centred. Each frame is the rectangle given.
TEST_F(TextFit, PageOfObjectsRendersToPng) {
    // Real font widths differ between machines, so from here on only overflow, reduction and
    // saving are checked.
    VLSetDeterministicFont(FALSE);
    ASSERT_TRUE(m_cal.MakeWindow(300, 200));
    m_doc->SetCalendar(&m_cal);
    Settings().m_nSecondLineIndentMax = 30;
    const int cx = 700, cy = 430;
    HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // Made from the screen and not from the memory DC, which starts with a monochrome bitmap and
    // would give one without colours.
    HBITMAP bm = CreateCompatibleBitmap(screen, cx, cy);
    DeleteDC(screen);
    HGDIOBJ oldBitmap = SelectObject(mem, bm);
    CDC dc;
    dc.Attach(mem);
    dc.PatBlt(0, 0, cx, cy, WHITENESS);
    dc.SetBkMode(TRANSPARENT);
    CBrush frame;
    frame.CreateSolidBrush(RGB(170, 170, 170));

    struct Item {
        CRect rect;
        const char* face;
        LONG height;
        WORD alignment;
        COLORREF color;
        WORD truncate;
        // Chooses SizeToRectangle, which shrinks the font until the text fits, in place of
        // PositionText, which keeps the size and may truncate.
        bool fit;
        const char* text;
    } items[] = {
        {CRect(20, 20, 330, 170), "Arial", -17, 1, RGB(0, 0, 0), 0, false,
         "Every text on a calendar page is expanded, wrapped and drawn word by word; the lines after the "
         "first are indented, and a number such as 1,250,000 keeps its commas."},
        {CRect(350, 20, 470, 300), "Times New Roman", -18, 1, RGB(0, 0, 128), 0, false,
         "A representative hyphenation: characteristically, international typesetting breaks "
         "uncomfortably long words automatically."},
        {CRect(490, 20, 680, 190), "Arial", -16, 1, RGB(160, 0, 0), 0, false,
         "Solid rule\x1b#Dashed\x1b%Dotted rule\x1b&Thick\x1b$Blank\x1b(Plain break\x1bxself-contained"},
        {CRect(20, 190, 330, 240), "Arial", -30, 1, RGB(0, 100, 0), 0, true,
         "Reduced until it fits these two lines of its box"},
        {CRect(20, 260, 330, 310), "Times New Roman", -18, 1, RGB(0, 0, 0), 1, false,
         "A truncated text keeps what its box can hold and ends in the marker, whatever follows it."},
        {CRect(490, 210, 680, 300), "Arial", -16, 3, RGB(0, 0, 0), 0, false,
         "Right-aligned lines end at the right edge of their box."},
        {CRect(20, 330, 680, 410), "Times New Roman", -26, 2, RGB(90, 0, 120), 0, false,
         "Centred Title of the Calendar Page\x1b#with a rule after it"},
    };
    for (const Item& item : items) {
        CTextStyle style;
        LOGFONT* lf = style.GetLogFont();
        lf->lfHeight = item.height;
        std::strncpy(lf->lfFaceName, item.face, LF_FACESIZE - 1);
        style.SetAlignment(item.alignment);
        style.SetTextColor(item.color);
        // Drawn from the item's own rectangle, because layout changes the one in the object.
        dc.FrameRect(&item.rect, &frame);
        CCalendarObj obj;
        obj.Text() = item.text;
        obj.TextRect() = item.rect;
        if (item.fit) {
            obj.SizeToRectangle(m_cal, &dc, style);
            EXPECT_GT(obj.GetFontPercentReduction(), 0);
        } else {
            obj.SetTruncate(item.truncate);
            obj.PositionText(m_cal, &dc, style);
        }
        EXPECT_FALSE(obj.IsOverflow()) << item.text;
        obj.DisplayItem(m_cal, &dc, style);
    }
    const std::string png = Scratch("text_objects.png");
    EXPECT_TRUE(VLSaveDCAsPng(mem, png.c_str()));
    // With the variable set, a copy goes to that directory for viewing; the test result does not
    // depend on it.
    if (const char* dir = std::getenv("VL_LOOK_DIR"))
        WriteNativeFile(std::string(dir) + "/text-objects.png", ReadNativeFile(png));
    // The order matters: the CDC lets go of the DC, the old bitmap goes back in so that bm is no
    // longer selected when it is deleted, and the DC goes last.
    dc.Detach();
    SelectObject(mem, oldBitmap);
    DeleteObject(bm);
    DeleteDC(mem);
}

} // namespace
