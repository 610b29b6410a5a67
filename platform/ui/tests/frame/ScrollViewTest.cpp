#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"
#include "ui/CDocument.h"
#include "ui/CScrollView.h"
#include "ui/ListControls.h"
#include "ui/UiTestHooks.h"

namespace {

class CPageView : public CScrollView {
public:
    void OnDraw(CDC*) override {}
};

class ScrollView : public FrameTest {};

// Device sizes at 96 pixels to the logical inch.
TEST_F(ScrollView, WindowlessViewKeepsSizesAndMapping) {
    struct Case {
        int mode;
        SIZE total, page, line;
        SIZE devTotal, devPage, devLine;
    };
    const Case cases[] = {
        {MM_TEXT, {800, 600}, {0, 0}, {0, 0}, {800, 600}, {80, 60}, {8, 6}},
        {MM_TEXT, {800, 600}, {100, 50}, {10, 5}, {800, 600}, {100, 50}, {10, 5}},
        {MM_LOENGLISH, {850, 1100}, {0, 0}, {0, 0}, {816, 1056}, {81, 105}, {8, 10}},
        {MM_TWIPS, {1440, 2880}, {0, 0}, {0, 0}, {96, 192}, {9, 19}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CPageView v;
        v.SetScrollSizes(c.mode, c.total, c.page, c.line);
        int mode = 0;
        SIZE total{}, page{}, line{};
        v.GetDeviceScrollSizes(mode, total, page, line);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(v.GetTotalSize(), CSize(c.total));
        EXPECT_EQ(CSize(total), CSize(c.devTotal));
        EXPECT_EQ(CSize(page), CSize(c.devPage));
        EXPECT_EQ(CSize(line), CSize(c.devLine));
        EXPECT_EQ(v.GetScrollPosition(), CPoint(0, 0));
    }
}

TEST_F(ScrollView, PrepareDCSetsTheMappingAndPrintingIgnoresTheScroll) {
    CPageView v;
    v.SetScrollSizes(MM_LOENGLISH, CSize(850, 1100));
    HDC rec = VLCreateRecordingDC(200, 200);
    CDC dc;
    dc.Attach(rec);
    dc.m_bPrinting = TRUE;
    v.OnPrepareDC(&dc, nullptr);
    EXPECT_EQ(dc.GetMapMode(), MM_LOENGLISH);
    POINT p{100, -100};
    dc.LPtoDP(&p);
    EXPECT_EQ(CPoint(p), CPoint(96, 96));
    dc.Detach();
    DeleteDC(rec);
}

TEST_F(ScrollView, WindowlessViewOfADocumentGoesAwaySafely) {
    CWinApp app("Test");
    CDocument doc;
    doc.m_bAutoDelete = FALSE;
    auto* v = new CPageView;
    doc.AddView(v);
    v->SetScrollSizes(MM_TEXT, CSize(100, 100));
    v->ScrollToPosition(CPoint(30, 40)); // no window: nothing to scroll in, nothing breaks
    delete v;
    EXPECT_EQ(doc.GetViewCount(), 0);
    // And a document that closes lets go of views that have no window.
    auto* w = new CPageView;
    doc.AddView(w);
    doc.OnCloseDocument();
    EXPECT_EQ(w->GetDocument(), nullptr);
    delete w;
}

} // namespace

namespace {

// In a window the view's bars follow the document and the client area, and scrolling moves the origin.
TEST_F(ScrollView, WindowBarsFollowTheSizesAndScrollTheOrigin) {
    CWinApp app("Test");
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    auto* v = new CPageView;
    ASSERT_TRUE(v->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &host, 1, nullptr));
    struct Case {
        SIZE total;
        DWORD bars;
        SIZE client;
    };
    const Case cases[] = {
        {{100, 100}, 0, {200, 150}},
        {{1000, 100}, WS_HSCROLL, {200, 134}},
        {{150, 1000}, WS_VSCROLL, {184, 150}},
        // The horizontal bar takes the room the height needed, so the vertical one comes too.
        {{1000, 140}, WS_HSCROLL | WS_VSCROLL, {184, 134}},
        {{190, 140}, 0, {200, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total.cx * 10000 + c.total.cy);
        v->SetScrollSizes(MM_TEXT, c.total);
        EXPECT_EQ(v->GetStyle() & (WS_HSCROLL | WS_VSCROLL), c.bars);
        CRect rc;
        v->GetClientRect(&rc);
        EXPECT_EQ(rc.Size(), CSize(c.client));
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(v->m_hWnd, SB_HORZ, &si);
        if (c.bars & WS_HSCROLL) {
            EXPECT_EQ(si.nMax, c.total.cx - 1);
            EXPECT_EQ(int(si.nPage), c.client.cx);
        }
    }
    // Steps: a line of 10, a page of 100 (a tenth of the total); the bar's end stops at total less view.
    v->SetScrollSizes(MM_TEXT, CSize(1000, 1000), CSize(0, 0), CSize(10, 10));
    struct Move {
        const char* name;
        int x, y; // client point on a bar
        CPoint pos;
    };
    const Move moves[] = {
        {"right arrow", 176, 142, {10, 0}},
        {"right arrow again", 176, 142, {20, 0}},
        {"page right", 150, 142, {120, 0}},
        {"page down", 192, 100, {120, 100}},
        {"up arrow", 192, 4, {120, 90}},
        {"page left", 20, 142, {20, 90}},
        {"left arrow", 4, 142, {10, 90}},
        {"left arrow", 4, 142, {0, 90}},
        {"left arrow at the start", 4, 142, {0, 90}},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        VLClickForTest(v->m_hWnd, m.x, m.y);
        VLPumpMessages();
        EXPECT_EQ(v->GetScrollPosition(), m.pos);
        EXPECT_EQ(::GetScrollPos(v->m_hWnd, SB_HORZ), m.pos.x);
        EXPECT_EQ(v->GetScrollPos(SB_VERT), m.pos.y);
    }
    v->ScrollToPosition(CPoint(5000, 5000));
    EXPECT_EQ(v->GetScrollPosition(), CPoint(1000 - 184, 1000 - 134));
    EXPECT_EQ(v->GetScrollLimit(SB_HORZ), 1000 - 184);
    EXPECT_EQ(v->GetScrollBarCtrl(SB_HORZ), nullptr);
    // The screen DC's origin is moved by the position; painting in the window shows it.
    v->ScrollToPosition(CPoint(30, 40));
    HDC rec = VLCreateRecordingDC(200, 200);
    CDC dc;
    dc.Attach(rec);
    v->OnPrepareDC(&dc, nullptr);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(-30, -40));
    dc.Detach();
    DeleteDC(rec);
    // A shorter document brings the position back inside and the bars go.
    v->SetScrollSizes(MM_TEXT, CSize(100, 100));
    EXPECT_EQ(v->GetScrollPosition(), CPoint(0, 0));
    EXPECT_EQ(v->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
    v->DestroyWindow();
    host.DestroyWindow();
}

} // namespace
