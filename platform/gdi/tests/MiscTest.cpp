// The rest of the surface: every ROP3 code, regions, stretching, rotated text, tabs, fonts offered.

#include "Canvas.h"
#include "gdi/GdiTestHooks.h"
#include "testing/PlatformTestEnv.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

// Exercises a GDI layer and compares pixels, extents and enumeration results with values worked
// out by hand, except that the raster operations go through a saved PNG to a Python script. The
// tests draw on canvases or measure on an information context, and they swap fonts and brushes for
// stock objects before deleting them. The text numbers rest on glyph cells 10 units wide at a
// height of -20. The last test replaces the list of fonts that enumeration reads, so it has to put
// the layer's own list back.
class Misc : public PlatformTestEnv {};

TEST_F(Misc, All256Rop3CodesByDefinition) {
    // In the red channel, the third source 0xF0, the third destination 0x5A and the brush's 0x33
    // between them give all eight combinations of pattern, source and destination bits, so one
    // wrong entry in a code's truth table changes a pixel.
    const COLORREF src[4] = {RGB(0x00, 0x00, 0x00), RGB(0xFF, 0xFF, 0xFF), RGB(0xF0, 0x0F, 0x35),
                             RGB(0x12, 0x34, 0x56)};
    const COLORREF dst[4] = {RGB(0xFF, 0xFF, 0xFF), RGB(0x00, 0x00, 0x00), RGB(0x5A, 0xA5, 0xC3),
                             RGB(0x9C, 0x63, 0x0F)};
    Canvas strip(256, 4), s(1, 4);
    for (int i = 0; i < 4; ++i)
        SetPixel(s.dc, 0, i, src[i]);
    HBRUSH pat = CreateSolidBrush(RGB(0x33, 0xCC, 0x77));
    SelectObject(strip.dc, pat);
    for (int code = 0; code < 256; ++code) {
        for (int i = 0; i < 4; ++i)
            SetPixel(strip.dc, code, i, dst[i]);
        // The truth table index sits in bits 16 to 23 and the low word stays zero: 0xCC is passed
        // as 0x00CC0000, not as SRCCOPY's 0x00CC0020. The blit must therefore work from the index
        // alone.
        ASSERT_TRUE(BitBlt(strip.dc, code, 0, 1, 4, s.dc, 0, 0, DWORD(code) << 16));
    }
    SelectObject(strip.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pat);
    std::string path = Scratch("all.png");
    ASSERT_TRUE(VLSaveDCAsPng(strip.dc, path.c_str()));
    int rc = -1;
    std::string out =
        RunCommand(PythonPath() + " " + std::getenv("VL_TEST_DATA") + "/rop_check.py --all " + path, &rc);
    EXPECT_EQ(out, "OK\n");
}

TEST_F(Misc, RegionsCombineFillAndFrame) {
    // a and b are 10 x 10 and share a 5 x 5 corner, which gives the areas below: OR is 100 + 100 -
    // 25 = 175, XOR 200 - 50 = 150 and DIFF 100 - 25 = 75. r starts empty because CombineRgn needs
    // an existing region to write into.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), r = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode, kind, area;
    } cases[] = {{RGN_AND, SIMPLEREGION, 25},
                 {RGN_OR, COMPLEXREGION, 175},
                 {RGN_XOR, COMPLEXREGION, 150},
                 {RGN_DIFF, COMPLEXREGION, 75},
                 {RGN_COPY, SIMPLEREGION, 100}};
    for (const Case& k : cases) {
        EXPECT_EQ(CombineRgn(r, a, b, k.mode), k.kind) << k.mode;
        Canvas c(20, 20);
        FillRgn(c.dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EXPECT_EQ(c.Count(kBlack), k.area) << k.mode;
    }
    EXPECT_TRUE(PtInRegion(a, 9, 9));
    EXPECT_FALSE(PtInRegion(a, 10, 9));
    RECT box{};
    EXPECT_EQ(GetRgnBox(b, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 15);
    Canvas c(20, 20);
    FrameRgn(c.dc, a, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 2, 1);
    // The frame is 2 wide at the sides and 1 high at top and bottom, which leaves a hole of (10 -
    // 4) x (10 - 2) = 48 pixels and 52 black ones.
    EXPECT_EQ(c.Count(kBlack), 100 - 6 * 8);
    // A clip region in device units limits drawing.
    SelectClipRgn(c.dc, b);
    c.Clear(kRed);
    EXPECT_EQ(c.Count(kRed), 100);
    EXPECT_EQ(c.At(0, 0), CLR_INVALID); // pixels outside the clip do not read either
    SelectClipRgn(c.dc, nullptr);
    // The black frame pixel survived the red Clear, which shows that the clip held back the
    // drawing and not just the reading.
    EXPECT_EQ(c.At(0, 0), kBlack);
    for (HRGN h : {a, b, r})
        DeleteObject(h);
}

TEST_F(Misc, ColorOnColorStretchingIsNearestNeighbour) {
    Canvas src(2, 2), dst(5, 4);
    SetPixel(src.dc, 0, 0, kRed);
    SetPixel(src.dc, 1, 0, kBlue);
    SetPixel(src.dc, 0, 1, kBlack);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dst.Row(0, kRed, 0, 4), "##..");
    EXPECT_EQ(dst.Row(1, kBlue, 0, 4), "..##");
    EXPECT_EQ(dst.Row(3, kBlack, 0, 4), "##..");
    // Negative extents mirror.
    StretchBlt(dst.dc, 4, 0, -4, 2, src.dc, 0, 0, 2, 1, SRCCOPY);
    // Starting at 4 with a width of -4 covers columns 0 to 3 in reverse, so the blue source column
    // 1 lands on the left.
    EXPECT_EQ(dst.Row(0, kBlue, 0, 4), "##..");
    // Shrinking black on white keeps the black pixels (AND of the pixels that go).
    Canvas wide(4, 1), one(1, 1, kRed);
    SetPixel(wide.dc, 2, 0, kBlack);
    SetStretchBltMode(one.dc, BLACKONWHITE);
    StretchBlt(one.dc, 0, 0, 1, 1, wide.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(one.At(0, 0), kBlack);
}

TEST_F(Misc, EscapementTurnsText) {
    Canvas c(60, 60);
    LOGFONT lf{};
    lf.lfHeight = -20;
    lf.lfEscapement = 900; // straight up
    HFONT f = CreateFontIndirect(&lf);
    SelectObject(c.dc, f);
    SetBkMode(c.dc, TRANSPARENT);
    // The angle turns the text about its reference point, so the baseline has to pass through (30,
    // 50) for the box to stand left of x = 30.
    SetTextAlign(c.dc, TA_BASELINE);
    TextOut(c.dc, 30, 50, "a", 1);
    // The box of 'a' now stands left of the baseline point, from 50 up to 41.
    EXPECT_EQ(c.At(25, 45), kBlack);
    EXPECT_EQ(c.At(35, 45), kWhite);
    EXPECT_EQ(c.At(25, 35), kWhite);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(Misc, TabsCharacterExtraAndExtTextOutOptions) {
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    LOGFONT lf{};
    lf.lfHeight = -20;
    HFONT f = CreateFontIndirect(&lf);
    SelectObject(dc, f);
    INT stops[] = {50};
    // 'a' ends at 10, the tab jumps to the stop at 50 and 'b' adds 10. The width is in the low
    // word.
    EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc, "a\tb", 3, 1, stops)), 60);
    EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc, "a\tb", 3, 0, nullptr)), 90); // 8 average widths
    SetTextCharacterExtra(dc, 3);
    SIZE s{};
    GetTextExtentPoint32(dc, "ab", 2, &s);
    EXPECT_EQ(s.cx, 26);
    SetTextCharacterExtra(dc, 0);
    int fit = 0, dx[4] = {};
    GetTextExtentExPoint(dc, "abcd", 4, 25, &fit, dx, &s);
    // 'a' and 'b' reach 20 and 'c' would reach 30, past the limit of 25. The running widths still
    // go on to the last character, so dx[3] is 40.
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(dx[3], 40);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteDC(dc);

    Canvas c(40, 30);
    SelectObject(c.dc, f);
    SetBkColor(c.dc, kRed);
    SetBkMode(c.dc, TRANSPARENT);
    RECT r{2, 2, 12, 12};
    ExtTextOut(c.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "ab", 2, nullptr);
    // The rectangle is filled whatever the background mode; the glyphs stay inside it.
    EXPECT_EQ(c.Count(kRed) + c.Count(kBlack), 100);
    INT widths[] = {25, 10};
    c.Clear(kWhite);
    // The array replaces the font's own advances: 'a' still draws 10 wide but moves the next
    // character on by 25, which leaves the gap probed at 20.
    ExtTextOut(c.dc, 0, 0, 0, nullptr, "ab", 2, widths);
    EXPECT_EQ(c.At(26, 10), kBlack); // 'b' starts at 25
    EXPECT_EQ(c.At(20, 10), kWhite);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(Misc, FontsOffered) {
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    std::set<std::string> faces;
    EnumFontFamilies(
        dc, nullptr,
        [](const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM lp) {
            reinterpret_cast<std::set<std::string>*>(lp)->insert(lf->lfFaceName);
            // Returning 0 stops the enumeration, so a face that is not TrueType would cut the list
            // short and the faces after it would be missing.
            return type == TRUETYPE_FONTTYPE ? 1 : 0;
        },
        reinterpret_cast<LPARAM>(&faces));
    EXPECT_EQ(faces, (std::set<std::string>{"Arial", "Arial Rounded MT Bold", "Courier New", "MS Sans Serif",
                                            "Times New Roman"}));
    int styles = 0;
    LOGFONT want{};
    strcpy(want.lfFaceName, "Times New Roman");
    want.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesEx(
        dc, &want,
        [](const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM lp) {
            ++*reinterpret_cast<int*>(lp);
            return strcmp(lf->lfFaceName, "Times New Roman") == 0 ? 1 : 0;
        },
        reinterpret_cast<LPARAM>(&styles), 0);
    EXPECT_EQ(styles, 4);
    want.lfCharSet = SYMBOL_CHARSET;
    styles = 0;
    EnumFontFamiliesEx(
        dc, &want,
        [](const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM lp) { return ++*reinterpret_cast<int*>(lp); },
        reinterpret_cast<LPARAM>(&styles), 0);
    EXPECT_EQ(styles, 0);
    DeleteDC(dc);
}

TEST_F(Misc, FontsATestOffersAreListedOncePerCharacterSetAndRasterFacesByHeight) {
    VLOfferedFont courier;
    courier.face = "Courier New";
    VLOfferedFont cyrillic = courier;
    cyrillic.charSet = 204;
    cyrillic.script = "Cyrillic";
    VLOfferedFont mac;
    mac.face = "Chicago";
    mac.charSet = 77;
    mac.script = "Mac";
    VLOfferedFont raster;
    raster.face = "Small Fonts";
    raster.fontType = RASTER_FONTTYPE;
    raster.pitchAndFamily = FF_SWISS | VARIABLE_PITCH;
    raster.rasterSizes = {{16, 3}, {13, 2}};
    VLSetOfferedFontsForTest({courier, cyrillic, mac, raster});
    struct Seen {
        std::vector<std::string> rows;
    } seen;
    auto collect = [](const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type, LPARAM lp) {
        // The LOGFONT is the first member of an ENUMLOGFONTEX, which is how the script name is
        // reached. The rows expected from EnumFontFamilies hold a script too, so the layer has to
        // pass the longer record there as well.
        auto* elf = reinterpret_cast<const ENUMLOGFONTEX*>(lf);
        reinterpret_cast<Seen*>(lp)->rows.push_back(
            std::string(lf->lfFaceName) + "/" + std::to_string(lf->lfCharSet) + "/" +
            reinterpret_cast<const char*>(elf->elfScript) + "/" + std::to_string(type) + "/" +
            std::to_string(tm->tmHeight) + "-" + std::to_string(tm->tmInternalLeading));
        return 1;
    };
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    LOGFONT all{};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesEx(dc, &all, collect, reinterpret_cast<LPARAM>(&seen), 0);
    ASSERT_EQ(seen.rows.size(), 4u);
    EXPECT_EQ(seen.rows[1].substr(0, 25), "Courier New/204/Cyrillic/");
    EXPECT_EQ(seen.rows[2].substr(0, 16), "Chicago/77/Mac/4");
    // In this listing a raster face gets a single row with its first size, 16 high with a leading
    // of 3, although it has two sizes.
    EXPECT_EQ(seen.rows[3], "Small Fonts/0/Western/1/16-3");
    // One character set asked for, and the family calls that list a face once.
    seen.rows.clear();
    all.lfCharSet = 204;
    EnumFontFamiliesEx(dc, &all, collect, reinterpret_cast<LPARAM>(&seen), 0);
    ASSERT_EQ(seen.rows.size(), 1u);
    seen.rows.clear();
    EnumFontFamilies(dc, nullptr, collect, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen.rows.size(), 3u);
    // A raster face lists each of its heights, a TrueType one its four styles in each character set.
    seen.rows.clear();
    // The lower-case name has to find the face, so matching ignores case.
    EnumFontFamilies(dc, "small fonts", collect, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen.rows,
              (std::vector<std::string>{"Small Fonts/0/Western/1/16-3", "Small Fonts/0/Western/1/13-2"}));
    seen.rows.clear();
    EnumFontFamilies(dc, "Courier New", collect, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen.rows.size(), 8u);
    // An empty set puts the layer's own faces back.
    VLSetOfferedFontsForTest({});
    seen.rows.clear();
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesEx(dc, &all, collect, reinterpret_cast<LPARAM>(&seen), 0);
    EXPECT_EQ(seen.rows.size(), 5u);
    DeleteDC(dc);
}
