// Text: the deterministic box font, DrawText's breaking and alignment, real-font metrics and faces.

#include "Canvas.h"
#include "gdi/CDC.h"
#include "gdi/PrinterDC.h"
#include "testing/PlatformTestEnv.h"

#include <cstring>

class Text : public PlatformTestEnv {
protected:
    // A negative height is the character height, a positive one the cell height, 0 the default.
    // The face name is copied whole, so it has to fit LF_FACESIZE with its terminator. The caller
    // deletes the font once no DC has it selected.
    HFONT Font(int height, LONG weight = FW_NORMAL, const char* face = "Arial", BYTE pitchFamily = 0) {
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfWeight = weight;
        lf.lfPitchAndFamily = pitchFamily;
        strcpy(lf.lfFaceName, face);
        return CreateFontIndirect(&lf);
    }
    // The texts and positions of the ExtTextOut calls a recording DC saw.
    static std::string Lines(HDC rec) {
        // Other recorded calls are skipped. args[0] and args[1] are x and y, so two lines read
        // "aaa@0,0;bbb@0,22;".
        std::string s;
        for (const VLRecordedCall& c : VLRecordedCalls(rec))
            if (c.name == "ExtTextOut")
                s += c.text + "@" + std::to_string(c.args[0]) + "," + std::to_string(c.args[1]) + ";";
        return s;
    }
};

TEST_F(Text, BoxFontExtentsAndMetrics) {
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HFONT f = Font(-20);
    SelectObject(dc, f);
    SIZE s{};
    // In the box font of E = 20 a letter is 10 wide and a blank 5, so three letters and a blank
    // make 35. The cell has 18 rows above the baseline and 4 below, 2 more than E, hence the
    // internal leading.
    GetTextExtentPoint32(dc, "ab c", 4, &s);
    EXPECT_EQ(s.cx, 35);
    EXPECT_EQ(s.cy, 22);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmHeight, 22);
    EXPECT_EQ(tm.tmAscent, 18);
    EXPECT_EQ(tm.tmDescent, 4);
    EXPECT_EQ(tm.tmInternalLeading, 2);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH); // bit 0: variable pitch
    // Positive heights are cell heights; 0 is the default of 20.
    struct Case {
        // A cell height of 22 and a character height of 20 name the same size; bold makes the
        // average width 11 instead of 10.
        int height, cell, ascent, aveWidth;
        LONG weight;
    } cases[] = {{22, 22, 18, 10, FW_NORMAL},
                 {0, 22, 18, 10, FW_NORMAL},
                 {-10, 11, 9, 5, FW_NORMAL},
                 {-20, 22, 18, 11, FW_BOLD}};
    for (const Case& k : cases) {
        HFONT g = Font(k.height, k.weight);
        SelectObject(dc, g);
        GetTextMetrics(dc, &tm);
        EXPECT_EQ(tm.tmHeight, k.cell) << k.height;
        EXPECT_EQ(tm.tmAscent, k.ascent) << k.height;
        EXPECT_EQ(tm.tmAveCharWidth, k.aveWidth) << k.height;
        SelectObject(dc, f);
        DeleteObject(g);
    }
    // Deleting the DC first releases f, which is still selected into it.
    DeleteDC(dc);
    DeleteObject(f);
}

TEST_F(Text, TextOutPutsTheBaselineBelowTheReferencePoint) {
    Canvas c(60, 60);
    HFONT f = Font(-20);
    SelectObject(c.dc, f);
    SetBkMode(c.dc, TRANSPARENT);
    TextOut(c.dc, 10, 10, "a", 1);
    // The box of 'a' fills columns [10, 19) and rows [12, 28): the baseline is y + 18.
    EXPECT_EQ(c.At(10, 27), kBlack);
    EXPECT_EQ(c.At(10, 28), kWhite);
    EXPECT_EQ(c.At(10, 12), kBlack);
    EXPECT_EQ(c.At(10, 11), kWhite);
    EXPECT_EQ(c.At(18, 20), kBlack);
    EXPECT_EQ(c.At(19, 20), kWhite);
    c.Clear(kWhite);
    // The reference point is now the right end of the baseline: the 20 pixels of "ab" end before
    // column 40, and the boxes' last row is 29, just above y = 30.
    SetTextAlign(c.dc, TA_BASELINE | TA_RIGHT);
    TextOut(c.dc, 40, 30, "ab", 2);
    EXPECT_EQ(c.At(20, 29), kBlack); // 'a' starts at 40 - 20
    EXPECT_EQ(c.At(19, 29), kWhite);
    EXPECT_EQ(c.At(20, 30), kWhite);
    c.Clear(kWhite);
    SetTextAlign(c.dc, TA_TOP | TA_CENTER);
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, kRed);
    TextOut(c.dc, 30, 0, "a a", 3);
    // The opaque cell is [x, x + cx) x [y, y + tmHeight), centred: 25 wide from 18.
    EXPECT_EQ(c.Count(kRed) + c.Count(kBlack), 25 * 22);
    EXPECT_EQ(c.At(17, 5), kWhite);
    EXPECT_EQ(c.At(18, 0), kRed);
    EXPECT_EQ(c.At(42, 21), kRed);
    EXPECT_EQ(c.At(43, 21), kWhite);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(Text, DrawTextBreaksLines) {
    struct Case {
        const char* text;
        // At 75 wide, "aaa bbb" takes 65 and a further " ccc" would make 100, so the line breaks
        // there. A word too long for the line breaks inside: 45 holds four letters of 10.
        int width;
        UINT format;
        const char* lines;
        // The return value is the distance from the rectangle's top to the bottom of the text.
        // Centred vertically, 22 in 100 starts at (100 - 22) / 2 = 39, and 39 + 22 gives 61.
        int height;
    } cases[] = {
        {"aaa bbb ccc", 75, DT_WORDBREAK, "aaa bbb@0,0;ccc@0,22;", 44},
        {"abcdefghij", 45, DT_WORDBREAK, "abcd@0,0;efgh@0,22;ij@0,44;", 66},
        {"aaa   bbb", 35, DT_WORDBREAK, "aaa@0,0;bbb@0,22;", 44}, // blanks at a soft break are dropped
        {"a\r\nb\rc\nd", 200, 0, "a@0,0;b@0,22;c@0,44;d@0,66;", 88},
        {"aa\nbb", 200, DT_SINGLELINE, "aa\nbb@0,0;", 22},
        {"ab", 100, DT_CENTER, "ab@40,0;", 22},
        {"ab", 100, DT_RIGHT, "ab@80,0;", 22},
        {"ab", 100, DT_SINGLELINE | DT_VCENTER, "ab@0,39;", 61},
        {"ab", 100, DT_SINGLELINE | DT_BOTTOM, "ab@0,78;", 100},
        {"ab", 100, DT_VCENTER, "ab@0,0;", 22}, // only with DT_SINGLELINE
        {"&File", 100, 0, "File@0,0;", 22},
        {"a&&b", 100, 0, "a&b@0,0;", 22},
        {"a&&b", 100, DT_NOPREFIX, "a&&b@0,0;", 22},
        {"a\tb", 200, DT_EXPANDTABS, "a@0,0;b@80,0;", 22}, // tabs every 8 average widths
    };
    for (const Case& k : cases) {
        HDC rec = VLCreateRecordingDC(400, 400);
        HFONT f = Font(-20);
        SelectObject(rec, f);
        RECT r{0, 0, k.width, 100};
        EXPECT_EQ(DrawText(rec, k.text, -1, &r, k.format), k.height) << k.text;
        EXPECT_EQ(Lines(rec), k.lines) << k.text;
        DeleteDC(rec);
        DeleteObject(f);
    }
}

TEST_F(Text, DrawTextCalcRect) {
    struct Case {
        const char* text;
        int width;
        UINT format;
        // The right side moves to the widest line: "a\nbbbb" in a width of 10 is not broken
        // further, so it grows to 5 + 40. Left and top stay, even with DT_VCENTER, and an empty
        // text leaves a rectangle of no size.
        RECT want;
        int height;
    } cases[] = {
        {"ab c", 100, DT_SINGLELINE, {5, 5, 40, 27}, 22},
        {"aaa bbb ccc", 75, DT_WORDBREAK, {5, 5, 70, 49}, 44},
        {"a\nbbbb", 10, 0, {5, 5, 45, 49}, 44},
        {"&Ab", 100, 0, {5, 5, 25, 27}, 22},
        {"ab", 100, DT_SINGLELINE | DT_VCENTER, {5, 5, 25, 27}, 22},
        {"", 100, 0, {5, 5, 5, 5}, 0},
    };
    for (const Case& k : cases) {
        Canvas c(200, 200);
        HFONT f = Font(-20);
        SelectObject(c.dc, f);
        RECT r{5, 5, 5 + k.width, 105};
        EXPECT_EQ(DrawText(c.dc, k.text, -1, &r, k.format | DT_CALCRECT), k.height) << k.text;
        EXPECT_EQ(r.left, k.want.left) << k.text;
        EXPECT_EQ(r.top, k.want.top) << k.text;
        EXPECT_EQ(r.right, k.want.right) << k.text;
        EXPECT_EQ(r.bottom, k.want.bottom) << k.text;
        EXPECT_EQ(c.Count(kWhite), 200 * 200) << k.text; // nothing drawn
        SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
}

TEST_F(Text, PrefixUnderlinesItsCharacterAndClipping) {
    Canvas c(100, 40);
    HFONT f = Font(-20);
    SelectObject(c.dc, f);
    SetBkMode(c.dc, TRANSPARENT);
    RECT r{0, 0, 100, 40};
    DrawText(c.dc, "a&bc", -1, &r, DT_SINGLELINE);
    // Under 'b' ([10, 20)), one row below the baseline.
    EXPECT_EQ(c.Row(19, kBlack, 0, 30), "..........##########..........");
    c.Clear(kWhite);
    // Fifteen columns cut through 'b', which covers 10..18 of its cell; column 15 is the first
    // that only DT_NOCLIP lets through.
    RECT narrow{0, 0, 15, 40};
    DrawText(c.dc, "ab", -1, &narrow, 0);
    EXPECT_EQ(c.At(14, 10), kBlack);
    EXPECT_EQ(c.At(15, 10), kWhite); // clipped to the rectangle
    c.Clear(kWhite);
    DrawText(c.dc, "ab", -1, &narrow, DT_NOCLIP);
    EXPECT_EQ(c.At(15, 10), kBlack);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(Text, LogFontIsKeptAsGiven) {
    // Sizes are checked at compile time because the test compares LOGFONT byte by byte and expects
    // GetObject to report 60.
    static_assert(sizeof(LOGFONT) == 60);
    static_assert(sizeof(tagLOGFONT16) == 50);
    static_assert(sizeof(TEXTMETRIC) == 56);
    LOGFONT lf;
    memset(static_cast<void*>(&lf), 0xA5, sizeof lf); // every byte given, the face name's tail too
    lf.lfHeight = -13;
    lf.lfWidth = 0;
    lf.lfEscapement = lf.lfOrientation = 0;
    lf.lfWeight = FW_NORMAL;
    // Ten bytes: the name, its terminator and four more behind it. The rest of the array keeps
    // 0xA5, so a font that stored the name as a string would lose the tail and fail the memcmp.
    memcpy(lf.lfFaceName, "Arial\0junk", 10);
    HFONT f = CreateFontIndirect(&lf);
    LOGFONT back;
    memset(static_cast<void*>(&back), 0, sizeof back);
    EXPECT_EQ(GetObject(f, sizeof back, &back), 60);
    EXPECT_EQ(memcmp(&lf, &back, sizeof lf), 0);
    // With a null buffer, GetObject only reports the size it needs.
    EXPECT_EQ(GetObject(f, 0, nullptr), 60);
    DeleteObject(f);
}

TEST_F(Text, LiberationSansMetricsFollowTheRule) {
    // Switches to real fonts, so the metrics now come from the installed font file and not from
    // the box rule.
    VLSetDeterministicFont(FALSE);
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HFONT f = Font(-13);
    SelectObject(dc, f);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int rc = -1;
    // The script gets the font file and the size 13, and its output supplies the expected ascent,
    // descent and height. VL_TEST_DATA names its directory; rc starts at -1 so that a value left
    // untouched fails the check.
    std::string want =
        RunCommand(PythonPath() + " " + std::getenv("VL_TEST_DATA") +
                       "/font_metrics.py /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf 13",
                   &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(std::to_string(tm.tmAscent) + " " + std::to_string(tm.tmDescent) + " " +
                  std::to_string(tm.tmHeight) + "\n",
              want);
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 13);
    // A cell height of 15 is ppem MulDiv(15, upem, winAscent + winDescent) = 13: the same metrics.
    HFONT cell = Font(15);
    SelectObject(dc, cell);
    TEXTMETRIC tc{};
    GetTextMetrics(dc, &tc);
    EXPECT_EQ(tc.tmAscent, tm.tmAscent);
    EXPECT_EQ(tc.tmHeight, 15);
    SelectObject(dc, f);
    DeleteObject(cell);
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH);
    // Advances are the design advances rounded per glyph; a real font is drawn too.
    SIZE s{};
    GetTextExtentPoint32(dc, "Hello", 5, &s);
    EXPECT_GT(s.cx, 20);
    EXPECT_LT(s.cx, 40);
    DeleteDC(dc);
    DeleteObject(f);
}

TEST_F(Text, FacesStandInAndTheFaceNameWins) {
    VLSetDeterministicFont(FALSE);
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    struct Case {
        const char* face;
        BYTE pitchFamily;
        // The face name reported back. A name without a face of its own is answered by family or
        // pitch: "Garamond" with FF_ROMAN gives Times New Roman, "Letter Gothic" with FIXED_PITCH
        // gives Courier New.
        const char* answer;
        bool fixed;
    } cases[] = {
        {"Arial", 0, "Arial", false},
        {"arial", FIXED_PITCH | FF_MODERN, "Arial", false}, // the name wins over pitch and family
        {"MS Sans Serif", 0, "MS Sans Serif", false},
        {"Times New Roman", 0, "Times New Roman", false},
        {"Courier New", 0, "Courier New", true},
        {"Arial Rounded MT Bold", 0, "Arial Rounded MT Bold", false},
        {"Garamond", FF_ROMAN | VARIABLE_PITCH, "Times New Roman", false},
        {"Letter Gothic", FIXED_PITCH, "Courier New", true},
        {"", 0, "Arial", false},
    };
    for (const Case& k : cases) {
        HFONT f = Font(-16, FW_NORMAL, k.face, k.pitchFamily);
        HGDIOBJ old = SelectObject(dc, f);
        char face[LF_FACESIZE] = {};
        GetTextFace(dc, sizeof face, face);
        EXPECT_STREQ(face, k.answer) << k.face;
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        // TMPF_FIXED_PITCH is set for variable pitch in spite of its name, so a clear bit means a
        // fixed-pitch face.
        EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, k.fixed) << k.face;
        SelectObject(dc, old);
        DeleteObject(f);
    }
    DeleteDC(dc);
}

TEST_F(Text, MappedHeightsAndExtentsInLogicalUnits) {
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    SetViewportExtEx(dc, 200, 200, nullptr);
    HFONT f = Font(-10);
    SelectObject(dc, f);
    // A logical height of 10 is 20 device pixels: the box font of E = 20, measured back in logical units.
    SIZE s{};
    GetTextExtentPoint32(dc, "ab c", 4, &s);
    EXPECT_EQ(s.cx, 18); // 35 / 2, rounded half up
    EXPECT_EQ(s.cy, 11);
    DeleteDC(dc);
    DeleteObject(f);
}

TEST_F(Text, ClassLibraryMeasuresOnTheAttributeDC) {
    VLPrinterPage page;
    HDC printer = VLCreatePrinterIC(page);
    CDC dc;
    dc.Attach(CreateIC("DISPLAY", nullptr, nullptr, nullptr));
    HDC screen = dc.m_hDC;
    // Splits the CDC: output still goes to the display DC, while measuring goes to the printer.
    // Attach had set both to the same handle.
    dc.SetAttribDC(printer);
    CFont font;
    // 100 tenths of a point at 600 dpi are 100 * 600 / 720 = 83 pixels, from which follow the cell
    // of 91 and the letter width of 41.
    font.CreatePointFont(100, "Arial", &dc); // 10 points on the 600-dpi attribute DC
    dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight, 91); // E = 83 pixels at 600 dpi
    CSize ext = dc.GetTextExtent("a", 1);
    EXPECT_EQ(ext.cx, 41);
    EXPECT_EQ(dc.GetOutputTextExtent("a", 1).cx, 41); // the same logical height on the output DC
    // The order matters. The stock font releases `font`, which is destroyed before `dc`; then the
    // attribute DC goes back to the display, so that `dc` no longer refers to the printer DC when
    // that is deleted.
    dc.SelectStockObject(SYSTEM_FONT);
    dc.SetAttribDC(screen);
    DeleteDC(printer);
}

// A turned, opaque text cell far larger than the surface fills the pixels it fills on a surface that holds
// it whole, but for its edges, which may move by one pixel.
TEST_F(Text, AHugeTurnedOpaqueCellFillsTheSamePixelsOnASmallSurface) {
    constexpr COLORREF kBlue = RGB(0, 0, 255);
    auto draw = [&](Canvas& c, int x, int y) {
        LOGFONT lf{};
        lf.lfHeight = -1400;
        lf.lfEscapement = 300;
        strcpy(lf.lfFaceName, "Arial");
        HFONT f = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(c.dc, f);
        SetBkMode(c.dc, OPAQUE);
        SetBkColor(c.dc, kBlue);
        SetTextColor(c.dc, RGB(255, 0, 0));
        TextOut(c.dc, x, y, "WW", 2);
        SelectObject(c.dc, old);
        DeleteObject(f);
    };
    // The cell reaches about 3300 pixels right of its start and 1700 above it.
    Canvas small(64, 48), whole(3500, 2010);
    // The second start point is 1960 rows lower, so pixel (x, y) of the small canvas matches (x, y
    // + 1960) of the large one.
    draw(small, -5, 20);
    draw(whole, -5, 1980);
    int blue = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const COLORREF got = small.At(x, y), want = whole.At(x, y + 1960);
            blue += got == kBlue;
            // A pixel that differs is accepted when its colour lies within one pixel of it on the
            // large canvas, diagonals included: an edge may shift by one, but a larger hole or
            // stray patch fails.
            if (got == want) continue;
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    edge = edge || whole.At(x + dx, y + 1960 + dy) == got;
            EXPECT_TRUE(edge) << x << "," << y;
        }
    // Some of the cell's background must show in the 64 x 48 view; two blank areas would agree
    // just as well.
    EXPECT_GT(blue, 0);
}
