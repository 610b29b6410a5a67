// The header band and footer of a page, and the single-line helpers: band heights and centring, the room
// header pictures take, the footer's bound, fitting one line by shrinking its font.

#include "CalendarTestEnv.h"
#include "RectPrinter.h"

#include "drawing/CalendarPictures.h"
#include "drawing/PageAreas.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    l.textStyles[VLLayout::kSmallCalStyle].GetBorder()->SetWidth(1);
    ASSERT_EQ(m_c.SmallCalBorder().BorderVerticalSize(), 2);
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
    l.title.GetTextStyle()->SetAlignment(3);
    auto* g = new CGraphic;
    // 96 x 48 pixels at 96 dpi: 100 x 50 units.
    const int w = 96, h = 48;
    std::string dib(40, '\0');
    auto put = [&](size_t at, DWORD v, int n) {
        for (int i = 0; i < n; ++i)
            dib[at + i] = char(v >> (8 * i));
    };
    put(0, 40, 4), put(4, w, 4), put(8, h, 4), put(12, 1, 2), put(14, 24, 2), put(24, 3780, 4),
        put(28, 3780, 4);
    dib += std::string(size_t(w * 3 * h), '\x7f');
    g->DIB() = GlobalAlloc(GMEM_MOVEABLE, DWORD(dib.size()));
    std::memcpy(GlobalLock(g->DIB()), dib.data(), dib.size());
    GlobalUnlock(g->DIB());
    l.graphicSets[0].SetGraphicRef(0, App().m_EmbeddedPictures.AddGraphic(g));
    int top = ComputePageTopRects(m_c, &m_dc, 0);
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

TEST_F(PageAreas, OverflowCalendarsShowTheirParentsTexts) {
    Layout(2).title.GetTextStringPtr()->operator=("Parent's title");
    CCalendar child;
    child.SetupLayoutLibraryLinks(7);
    child.SetParent(&m_c);
    SetupStockText(child, CCalendar::Title);
    EXPECT_STREQ(child.StockObj(CCalendar::Title).Text(), "Parent's title");
    child.SetParent(nullptr);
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
    text = "ABCDEFGHIJKLMNOPQRST";
    CRect narrow(0, 0, 150, 40);
    FitTextInRect(m_c, &m_dc, &lf, text, narrow, 3, TRUE);
    t = Texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].font.lfHeight, -15);
    EXPECT_EQ(t[0].args[0], 150 - 20 * 7);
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
    CRect sliver(0, 0, 0, 40);
    FitTextInRect(m_c, &m_dc, &lf, text, sliver, 1, FALSE);
    EXPECT_TRUE(Texts().empty());
}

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
