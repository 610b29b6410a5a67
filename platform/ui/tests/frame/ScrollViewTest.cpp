#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"
#include "ui/CDocument.h"
#include "ui/CScrollView.h"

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
