// The header band and footer of a page, and the single-line helpers: band heights and centring, the room
// header pictures take, the footer's bound, fitting one line by shrinking its font.

#include "CalendarTestEnv.h"
#include "RasterPage.h"
#include "RectPrinter.h"

#include "drawing/CalendarPictures.h"
#include "drawing/PageAreas.h"
#include "drawing/SmallCalendars.h"
#include "drawing/TextChars.h"

#include "base/GlobalMemory.h"
#include "data/CEmbeddedObjList.h"
#include "data/CGraphic.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Sets up layout 2 on a recording DC of 850 by 1100, with a view that leaves 25 units free on all
// four sides. Title, subtitle and footer are displayed, without a border and with a font height of
// 20. Their strings are left to the tests, and a header item without text takes no room.
class PageAreas : public CalendarTestEnv {
protected:
    void SetUp() override {
        CalendarTestEnv::SetUp();
        VLSetDeterministicFont(TRUE);
        m_h = VLCreateRecordingDC(850, 1100);
        m_dc.Attach(m_h);
        m_c.SetupLayoutLibraryLinks(2);
        m_c.ViewRect().SetRect(25, 25, 825, 1075);
        m_c.SetViewY(1100);
        m_c.SetBottomMargin(25);
        VLLayout& l = Layout(2);
        l.graphicSets[2].SetOpt(2);
        l.showSmallCalendars = TRUE;
        for (CTextItem* item : {&l.title, &l.subtitle, &l.footer}) {
            item->GetTextStyle()->SetDisplay(TRUE);
            item->GetTextStyle()->GetBorder()->SetBorderType(0);
            item->GetTextStyle()->GetLogFont()->lfHeight = -20;
        }
    }
    void TearDown() override {
        // Detached first, so that m_dc no longer holds the handle when DeleteDC frees it.
        m_dc.Detach();
        DeleteDC(m_h);
        VLResetGdiForTests();
        CalendarTestEnv::TearDown();
    }
    std::vector<VLRecordedCall> Texts() {
        std::vector<VLRecordedCall> out;
        for (const VLRecordedCall& call : VLRecordedCalls(m_h))
            if (call.name == "ExtTextOut") out.push_back(call);
        return out;
    }
    int Margin() { return Settings().m_nHeaderMargin; }
    HDC m_h = nullptr;
    CDC m_dc;
    CCalendar m_c;
};

// ComputePageTopRects lays out the header and returns the y where the body begins; its last
// argument is the number of small calendars to make room for. The same calendar is laid out three
// times, so a later pass also has to replace what an earlier one left behind.
TEST_F(PageAreas, HeaderBandHeights) {
    VLLayout& l = Layout(2);
    // Nothing in the band: the body starts at the top, no margin added.
    EXPECT_EQ(ComputePageTopRects(m_c, &m_dc, 0), 25);

    // A title alone: its bordered rectangle plus 2, then the margin.
    *l.title.GetTextStringPtr() = "Title";
    int top = ComputePageTopRects(m_c, &m_dc, 0);
    CRect t = m_c.StockObj(CCalendar::Title).TextRect();
    ASSERT_FALSE(t.IsRectEmpty());
    EXPECT_EQ(t.top, 25);
    EXPECT_EQ(top, 25 + t.Height() + Margin());

    // Two small calendars 60 high with a border 2 high: C = 60 + 2 + 12 = 74 outweighs the title, which is
    // centred in the band; the calendars move up to the top first and stay (74 - 60) / 2 below it.
    l.textStyles[VLLayout::kSmallCalStyle].GetBorder()->SetBorderType(2);
    // One unit at the top and one at the bottom make the vertical size of 2 that goes into the
    // band height of 74.
    l.textStyles[VLLayout::kSmallCalStyle].GetBorder()->SetWidth(1);
    ASSERT_EQ(m_c.SmallCalBorder().BorderVerticalSize(), 2);
    // Both calendars start at y = 200, far below the band. Ending up at 32 to 92 shows that the
    // layout moved them and kept their height of 60.
    m_c.SmallCalendarRect(0).SetRect(25, 200, 125, 260);
    m_c.SmallCalendarRect(1).SetRect(725, 200, 825, 260);
    top = ComputePageTopRects(m_c, &m_dc, 2);
    const int x = t.Height();
    EXPECT_EQ(top, 25 + 74 + Margin());
    EXPECT_RECT(m_c.SmallCalendarRect(0), CRect(25, 25 + 7, 125, 25 + 67));
    EXPECT_EQ(m_c.SmallCalendarRect(1).top, 25 + 7);
    CRect t2 = m_c.StockObj(CCalendar::Title).TextRect();
    EXPECT_EQ(t2.top, 25 + (74 - x) / 2);
    // Without facing pages the texts start right of the first small calendar.
    EXPECT_EQ(t2.left, 127);
}

TEST_F(PageAreas, AHeaderPictureNarrowsTheTextsOnItsSideOnly) {
    VLLayout& l = Layout(2);
    *l.title.GetTextStringPtr() = "Title";
    // Alignment 1 is left, 2 centred and 3 right. Right-aligned text gives up room on the
    // picture's side and keeps its right edge at 825.
    l.title.GetTextStyle()->SetAlignment(3);
    auto* g = new CGraphic;
    // 96 x 48 pixels at 96 dpi: 100 x 50 units.
    const int w = 96, h = 48;
    std::string dib(40, '\0');
    // Writes the low n bytes of v, lowest first, as a bitmap header needs them: put(4, 96, 4)
    // stores 96, 0, 0, 0 from offset 4.
    auto put = [&](size_t at, DWORD v, int n) {
        for (int i = 0; i < n; ++i)
            dib[at + i] = char(v >> (8 * i));
    };
    // The header gives width, height, one plane, 24 bits a pixel and 3780 pixels a metre, which is
    // about 96 dpi. At 100 units an inch, 96 pixels make 100 units and 48 make 50.
    put(0, 40, 4), put(4, w, 4), put(8, h, 4), put(12, 1, 2), put(14, 24, 2), put(24, 3780, 4),
        put(28, 3780, 4);
    // A row takes 96 * 3 = 288 bytes, already a multiple of 4, so it needs no padding. Another
    // width might.
    dib += std::string(size_t(w * 3 * h), '\x7f');
    g->DIB() = GlobalAlloc(GMEM_MOVEABLE, DWORD(dib.size()));
    std::memcpy(GlobalLock(g->DIB()), dib.data(), dib.size());
    GlobalUnlock(g->DIB());
    l.graphicSets[0].SetGraphicRef(0, App().m_EmbeddedPictures.AddGraphic(g));
    int top = ComputePageTopRects(m_c, &m_dc, 0);
    // The picture's width and a gap of 2 between it and the text.
    const int m = 100 + 2;
    CRect t = m_c.StockObj(CCalendar::Title).TextRect();
    EXPECT_EQ(t.left, 25 + m);
    EXPECT_EQ(t.right, 825);
    EXPECT_RECT(m_c.TopPictureGraphicRect(0), CRect(25, 25, 125, 75));
    EXPECT_EQ(top, 25 + 50 + Margin());
    // Centred: the title moves down into the middle of the picture's band.
    EXPECT_EQ(t.top, 25 + (50 - t.Height()) / 2);
    // A left-aligned title: both sides narrowed.
    l.title.GetTextStyle()->SetAlignment(1);
    ComputePageTopRects(m_c, &m_dc, 0);
    EXPECT_EQ(m_c.StockObj(CCalendar::Title).TextRect().right, 825 - m);
}

// The footer sits at the bottom of the view and the body ends a footer margin above it. Switched
// off, it gives back its whole height, margin included, and the rectangle from the first pass has
// to be emptied.
TEST_F(PageAreas, FooterBound) {
    VLLayout& l = Layout(2);
    *l.footer.GetTextStringPtr() = "Footer";
    ComputePageBottomRects(m_c, &m_dc);
    CRect f = m_c.StockObj(CCalendar::Footer).TextRect();
    EXPECT_EQ(f.bottom, 1075);
    EXPECT_EQ(m_c.GetLowerBound(), f.top - Settings().m_nFooterMargin);
    l.footer.GetTextStyle()->SetDisplay(FALSE);
    ComputePageBottomRects(m_c, &m_dc);
    EXPECT_EQ(m_c.GetLowerBound(), 1075);
    EXPECT_TRUE(m_c.StockObj(CCalendar::Footer).TextRect().IsRectEmpty());
}

// The title is written in layout 2, the parent's, and read through a child that uses layout 7, so
// SetupStockText has to go by the parent's layout.
TEST_F(PageAreas, OverflowCalendarsShowTheirParentsTexts) {
    Layout(2).title.GetTextStringPtr()->operator=("Parent's title");
    CCalendar child;
    child.SetupLayoutLibraryLinks(7);
    child.SetParent(&m_c);
    SetupStockText(child, CCalendar::Title);
    EXPECT_STREQ(child.StockObj(CCalendar::Title).Text(), "Parent's title");
    child.SetParent(nullptr);
}

TEST_F(PageAreas, StockTextsAreDrawnOnWorkingCopies) {
    VLLayout& l = Layout(2);
    *l.title.GetTextStringPtr() = "Title";
    *l.footer.GetTextStringPtr() = "Footer";
    // A custom border of four equal sides is drawn as a plain one; the layout keeps its own.
    CBorder& border = *l.title.GetTextStyle()->GetBorder();
    for (auto set : {&CBorder::SetLeftBorder, &CBorder::SetRightBorder, &CBorder::SetTopBorder,
                     &CBorder::SetBottomBorder})
        (border.*set)(2);
    border.SetBorderType(1);
    ComputePageTopRects(m_c, &m_dc, 0);
    // The footer cases further down need a laid-out footer, so that the condition under test is
    // what keeps it from being drawn.
    ComputePageBottomRects(m_c, &m_dc);
    const CRect title = m_c.StockObj(CCalendar::Title).TextRect();
    CRect inside = title;
    border.ShrinkRectByBorderWidth(&inside);
    // With a border of no width, the inner and outer corners would coincide and the position
    // checks below would prove nothing.
    ASSERT_GT(inside.left, title.left);

    VLClearRecordedCalls(m_h);
    DrawStockTextItem(m_c, &m_dc, CCalendar::Title);
    std::vector<VLRecordedCall> t = Texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "Title");
    // Inside the border, where it was laid out.
    EXPECT_EQ(t[0].args[0], inside.left);
    EXPECT_EQ(t[0].args[1], inside.top);
    // The layout's border type and the laid-out rectangle must be the same after drawing as before
    // it.
    EXPECT_EQ(border.GetBorderType(), 1);
    EXPECT_RECT(m_c.StockObj(CCalendar::Title).TextRect(), title);

    // Each of these draws nothing.
    struct Case {
        // The arrange function brings about one condition and restore takes it back; a condition
        // left standing would let later rounds pass for the wrong reason. The items count title 0,
        // subtitle 1, footer 2, so 3 is out of range.
        const char* what;
        WORD which;
        std::function<void()> arrange, restore;
    } cases[] = {
        {"which 3", 3, [] {}, [] {}},
        {"no display", 0, [&] { m_c.SetNoDisplay(TRUE); }, [&] { m_c.SetNoDisplay(FALSE); }},
        {"printing without stock texts", 2,
         [&] { m_dc.m_bPrinting = TRUE, Settings().m_bNoPrintedStockTexts = 1; },
         [&] { m_dc.m_bPrinting = FALSE, Settings().m_bNoPrintedStockTexts = 0; }},
        {"style display off", 2, [&] { l.footer.GetTextStyle()->SetDisplay(FALSE); },
         [&] { l.footer.GetTextStyle()->SetDisplay(TRUE); }},
        {"not visible", 0, [&] { m_dc.IntersectClipRect(0, 0, 10, 10); },
         [&] { m_dc.SelectClipRgn(nullptr); }},
        {"no text", 0, [&] { m_c.StockObj(CCalendar::Title).Text().Empty(); },
         [&] { m_c.StockObj(CCalendar::Title).Text() = "Title"; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.arrange();
        // Cleared after arranging, so that calls made by the arranging itself do not count. The
        // check covers the whole record, so a border or background would fail it as well as text.
        VLClearRecordedCalls(m_h);
        DrawStockTextItem(m_c, &m_dc, k.which);
        EXPECT_TRUE(VLRecordedCalls(m_h).empty());
        k.restore();
    }
    // Printing with the word clear draws the footer.
    m_dc.m_bPrinting = TRUE;
    VLClearRecordedCalls(m_h);
    DrawStockTextItem(m_c, &m_dc, CCalendar::Footer);
    m_dc.m_bPrinting = FALSE;
    t = Texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "Footer");
}

// The limit lies between 128 and 129: \x80 does not count and \x81 does. Where char is signed
// these bytes are negative, so a comparison without conversion to an unsigned byte would get one
// of these rows wrong.
TEST(ExtendedChars, OnlyBytesAbove128Count) {
    struct Case {
        const char* text;
        BOOL extended;
    } cases[] = {{"", FALSE},       {"Plain ASCII ~\x7f", FALSE},
                 {"caf\xe9", TRUE}, {"\x80\x80", FALSE},
                 {"\x81", TRUE},    {"x\xff", TRUE}};
    for (const Case& k : cases) {
        CString text(k.text);
        EXPECT_EQ(ExtendedCharsInString(text), k.extended) << k.text;
    }
}

TEST_F(PageAreas, OneLineFitsByShrinkingItsFont) {
    LOGFONT lf{};
    lf.lfHeight = -20;
    CString text = "  abc";
    CRect r(100, 100, 300, 130);
    FitTextInRect(m_c, &m_dc, &lf, text, r, 1, FALSE);
    std::vector<VLRecordedCall> t = Texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "abc");
    EXPECT_EQ(t[0].args[0], 100);
    EXPECT_EQ(t[0].args[1], 100);

    // 20 characters of E / 2: 200 wide at E = 20; a rectangle 150 wide takes E = 15.
    VLClearRecordedCalls(m_h);
    // Letters are half the font height wide, rounded down. At height 15 that is 7 a letter and 140
    // in all, so the right-aligned text starts at 150 - 140 = 10.
    text = "ABCDEFGHIJKLMNOPQRST";
    CRect narrow(0, 0, 150, 40);
    FitTextInRect(m_c, &m_dc, &lf, text, narrow, 3, TRUE);
    t = Texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].font.lfHeight, -15);
    EXPECT_EQ(t[0].args[0], 150 - 20 * 7);
    // With TRUE as the last argument something besides the text is drawn, and one of these three
    // calls is enough. The names are collected for the failure message.
    bool tracker = false;
    for (const VLRecordedCall& call : VLRecordedCalls(m_h))
        if (call.name == "Rectangle" || call.name == "PatBlt" || call.name == "FillRect") tracker = true;
    std::string names;
    for (const VLRecordedCall& call : VLRecordedCalls(m_h))
        names += call.name + " ";
    EXPECT_TRUE(tracker) << names;

    // Blanks only, or an empty rectangle: nothing drawn.
    VLClearRecordedCalls(m_h);
    text = "   ";
    FitTextInRect(m_c, &m_dc, &lf, text, r, 1, FALSE);
    text = "ABC";
    // A rectangle of zero width. The record is checked after both calls, so neither the blanks nor
    // this one may draw text.
    CRect sliver(0, 0, 0, 40);
    FitTextInRect(m_c, &m_dc, &lf, text, sliver, 1, FALSE);
    EXPECT_TRUE(Texts().empty());
}

// The rectangle runs from 100 to 300 and letters are 10 wide. Centred, "abcd" starts at 180;
// right-aligned it starts at 260, with the trailing blanks left out. The 26 letters are 260 wide
// and would start at 70 or 40, but are held at the left edge. Alignment 7 is treated as left.
TEST_F(PageAreas, FittedLinesByAlignment) {
    struct Case {
        WORD alignment;
        const char* text;
        int x;
    } cases[] = {{1, "abcd  ", 100},
                 {2, "abcd", 100 + (200 - 40) / 2},
                 {3, "abcd  ", 300 - 40},
                 {2, "abcdefghijklmnopqrstuvwxyz", 100},
                 {3, "abcdefghijklmnopqrstuvwxyz", 100},
                 {7, "ab", 100}};
    LOGFONT lf{};
    lf.lfHeight = -20;
    CString any;
    int w = 0, h = 0;
    // No other call in this test takes the LOGFONT, so the widths measured below rest on this one.
    // The expected x values count on letters 10 wide.
    GetLogFontExtents(m_c, &m_dc, &lf, any, w, h);
    EXPECT_EQ(w, 10);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        VLClearRecordedCalls(m_h);
        CRect r(100, 50, 300, 80);
        int width = GetTextWidth(&m_dc, m_c, k.text, int(std::strlen(k.text)));
        DrawFittedLine(&m_dc, m_c, r, 50, k.text, int(std::strlen(k.text)), k.alignment, width);
        std::vector<VLRecordedCall> t = Texts();
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].args[0], k.x);
        EXPECT_EQ(t[0].bkMode, TRANSPARENT);
    }
    VLClearRecordedCalls(m_h);
    CRect r(100, 50, 300, 80);
    DrawFittedLine(&m_dc, m_c, r, 50, "    ", 4, 1, 0);
    EXPECT_TRUE(Texts().empty());
}

} // namespace

namespace {

// A 24-bit DIB of one colour with a darker band across its middle, at 96 dpi.
HGLOBAL BandedDib(int w, int h, COLORREF fill, COLORREF band) {
    // Rounds a row up to whole 4-byte units: 120 pixels are 2880 bits, (2880 + 31) / 32 = 90
    // units, so 360 bytes.
    const DWORD stride = (DWORD(w) * 24 + 31) / 32 * 4;
    std::string b(40, '\0');
    auto put = [&](size_t at, DWORD v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + i] = char(v >> (8 * i));
    };
    put(0, 40, 4), put(4, DWORD(w), 4), put(8, DWORD(h), 4), put(12, 1, 2), put(14, 24, 2),
        put(20, stride * DWORD(h), 4), put(24, 3780, 4), put(28, 3780, 4);
    std::string bits(stride * DWORD(h), '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For a height of 80 the band covers rows 27 to 52. That is the same counted from
            // either end, so the bottom-up row order of the DIB makes no difference.
            const COLORREF c = y > h / 3 && y < h * 2 / 3 ? band : fill;
            const size_t at = size_t(y) * stride + size_t(x) * 3;
            // A 24-bit DIB stores blue, green, red, the reverse of the byte order in a COLORREF.
            bits[at] = char(GetBValue(c)), bits[at + 1] = char(GetGValue(c)),
            bits[at + 2] = char(GetRValue(c));
        }
    b += bits;
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, DWORD(b.size()));
    std::memcpy(GlobalLock(g), b.data(), b.size());
    GlobalUnlock(g);
    return g;
}

// Lays out and draws a whole header and footer on a raster page. With a real font the text sizes
// are not known beforehand, so the checks mostly compare rectangles with each other and with the
// view's edges.
TEST_F(PageAreas, HeaderBandAndFooterOfAPageLookRight) {
    // Real letters, to be read when looked at.
    VLSetDeterministicFont(FALSE);
    m_c.SetKeyDate(VLDate(15, 3, 1995));
    VLLayout& l = Layout(2);
    *l.title.GetTextStringPtr() = "March 1995";
    *l.subtitle.GetTextStringPtr() = "Spring term";
    *l.footer.GetTextStringPtr() = "Printed for the garden club";
    l.title.GetTextStyle()->SetAlignment(2);
    l.subtitle.GetTextStyle()->SetAlignment(2);
    l.footer.GetTextStyle()->SetAlignment(3);
    l.title.GetTextStyle()->GetLogFont()->lfHeight = -40;
    l.subtitle.GetTextStyle()->GetLogFont()->lfHeight = -24;
    l.footer.GetTextStyle()->GetLogFont()->lfHeight = -14;
    for (CTextItem* item : {&l.title, &l.subtitle, &l.footer})
        std::strcpy(item->GetTextStyle()->GetLogFont()->lfFaceName, "Liberation Sans");
    l.title.GetTextStyle()->SetTextColor(RGB(0, 0, 128));
    l.title.GetTextStyle()->GetBorder()->SetBorderType(2);
    l.textStyles[VLLayout::kSmallCalStyle].GetBorder()->SetBorderType(2);
    l.textStyles[VLLayout::kSmallCalStyle].SetTextColor(RGB(0, 0, 128));
    const COLORREF sky = RGB(90, 150, 230), grass = RGB(40, 150, 60);
    int n = 0;
    // The counter picks file name and graphic set together: the first picture goes into set 0, on
    // the left, the second into set 1, on the right.
    for (COLORREF c : {sky, grass}) {
        auto* g = new CGraphic;
        g->SetFilename(VLPath(("C:\\head" + std::to_string(n) + ".bmp").c_str()));
        g->DIB() = BandedDib(120, 80, c, RGB(250, 200, 0));
        l.graphicSets[n].SetGraphicRef(0, App().m_EmbeddedPictures.AddGraphic(g));
        l.graphicSets[n].GraphicStyle(0)->SetFormat(1);
        ++n;
    }
    // The texts and pictures keep clear of the first small calendar only: the second goes left of it.
    m_c.SmallCalendarRect(1).SetRect(25, 40, 165, 160);
    m_c.SmallCalendarRect(0).SetRect(170, 40, 310, 160);

    RasterPage page;
    CDC& dc = page.dc;
    // Layout comes before drawing and on the same DC, because the drawing calls below use the
    // rectangles and bounds worked out here.
    m_c.SetUpperBound(ComputePageTopRects(m_c, &dc, 2));
    ComputePageBottomRects(m_c, &dc);
    DisplayHeaderGraphics(m_c, &dc);
    for (int i = 0; i < 2; ++i)
        DisplaySmallCalendar(m_c, &dc, i);
    for (WORD which = 0; which < 3; ++which)
        DrawStockTextItem(m_c, &dc, which);
    // The body between the bounds, for the eye.
    CRect body(25, m_c.GetUpperBound(), 825, m_c.GetLowerBound());
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&body);

    const CRect title = m_c.StockObj(CCalendar::Title).TextRect();
    const CRect subtitle = m_c.StockObj(CCalendar::Subtitle).TextRect();
    const CRect left = m_c.TopPictureGraphicRect(0), right = m_c.TopPictureGraphicRect(1);
    const CRect footer = m_c.StockObj(CCalendar::Footer).TextRect();
    // An empty rectangle could slip through several of the comparisons below.
    ASSERT_FALSE(title.IsRectEmpty() || subtitle.IsRectEmpty() || left.IsRectEmpty() || right.IsRectEmpty());
    // Side by side, nothing overlapping, all above the body.
    EXPECT_GT(left.left, m_c.SmallCalendarRect(0).right);
    EXPECT_GE(title.left, left.right);
    EXPECT_LE(title.right, right.left);
    EXPECT_EQ(right.right, 825);
    EXPECT_LE(subtitle.top, title.bottom + 1);
    for (const CRect& r : {title, subtitle, left, right, m_c.SmallCalendarRect(0), m_c.SmallCalendarRect(1)})
        EXPECT_LE(r.bottom, m_c.GetUpperBound());
    EXPECT_EQ(footer.bottom, 1075);
    EXPECT_LT(m_c.GetLowerBound(), footer.top);
    // The pictures' own colours inside them, and the title's ink inside its box.
    EXPECT_EQ(dc.GetPixel(left.left + 3, left.top + 3), sky);
    EXPECT_EQ(dc.GetPixel(right.left + 3, right.top + 3), grass);
    // Counts pixels of exactly the title's colour, three units in from its box to keep clear of
    // the border. The small calendars use the same colour but lie left of the title. More than 50
    // shows that letters were drawn.
    int ink = 0;
    for (int y = title.top + 3; y < title.bottom - 3; ++y)
        for (int x = title.left + 3; x < title.right - 3; ++x)
            ink += dc.GetPixel(x, y) == RGB(0, 0, 128);
    EXPECT_GT(ink, 50);
    page.Save("header_band_and_footer.png");
}

} // namespace
