// The binder: its sizes and layout, spreads and page labels, selection across spreads and categories,
// document changes, keys, drops and the painting of its rings and edges.

#include "WindowTestSupport.h"

#include "windows/AlbumWindows.h"
#include "windows/SBinderWnd.h"
#include "windows/STileWnd.h"

#include "base/Exceptions.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/COleDataSource.h"
#include "ui/ControlTestHooks.h"
#include "ui/Dialogs.h"
#include "ui/UiTestHooks.h"
#include "ui/WinClipboard.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class PasteLink : public TestOwnerLink {
public:
    SThing* PasteIntoCategory(SCategory* target, COleDataObject*, BOOL* completed, int index) override {
        calls.push_back({target, index});
        if (fail) AfxThrowMemoryException();
        *completed = TRUE;
        SCategory* bin = NewCategory("Dropped");
        target->AddChild(bin, index);
        return bin;
    }
    std::vector<std::pair<SCategory*, int>> calls;
    bool fail = false;
};

std::string Text(CWnd& w) {
    CString s;
    w.GetWindowText(s);
    return std::string(s);
}

CRect PlaceIn(CWnd& child, CWnd& parent) {
    RECT r{};
    child.GetWindowRect(&r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    parent.ScreenToClient(&a);
    parent.ScreenToClient(&b);
    return CRect(a.x, a.y, b.x, b.y);
}

class BinderTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_main = std::make_unique<RecordingMainWnd>();
        // "Twenty" with bins T0..T19 after the fixture's "Trips" and "Family".
        m_twenty = NewCategory("Twenty");
        m_link.Root().AddChild(m_twenty, -1);
        for (int i = 0; i < 20; ++i) {
            CString name;
            name.Format("T%d", i);
            SCategory* bin = NewCategory(name);
            m_twenty->AddChild(bin, -1);
            bin->AddChild(new TestObject("C:\\P.BMP", name, RGB(200, 10 * i, 40)), -1);
        }
    }
    void TearDown() override {
        m_binder.reset();
        m_main.reset();
        WindowTest::TearDown();
    }
    // The binder as the main view makes it, at the size that fits 640 x 480.
    void Make(CSize size = CSize(560, 390)) {
        m_binder = std::make_unique<SBinderWnd>();
        ASSERT_TRUE(m_binder->Create(nullptr, "KestrelBinderWnd", WS_VISIBLE, CRect(0, 0, 100, 100), m_main.get(), 1));
        m_binder->SetTileSize(64, 64, TRUE);
        m_binder->SetOwnerLink(&m_link);
        const CRect place(0, 0, size.cx, size.cy);
        m_binder->SetPosition(&place, TRUE);
        m_binder->Reset();
    }
    void Key(int vk, int mods = 0) {
        if (mods & VLKEY_CONTROL) VLSetKeyStateForTest(VK_CONTROL, true);
        if (mods & VLKEY_SHIFT) VLSetKeyStateForTest(VK_SHIFT, true);
        m_binder->SendMessage(WM_KEYDOWN, WPARAM(vk), 1);
        VLSetKeyStateForTest(VK_CONTROL, false);
        VLSetKeyStateForTest(VK_SHIFT, false);
    }

    std::unique_ptr<RecordingMainWnd> m_main;
    PasteLink m_link;
    std::unique_ptr<SBinderWnd> m_binder;
    SCategory* m_twenty = nullptr;
};

TEST_F(BinderTest, SizesAndTheLayoutFollowTheBitmaps) {
    Make();
    CSize size;
    m_binder->GetMinimumSize(&size);
    EXPECT_EQ(size, CSize(224, 178)) << "one 76 x 98 tile a page between 20-pixel edges and the 32-pixel spine";
    m_binder->GetFittingSize(&size, 640, 480);
    EXPECT_EQ(size, CSize(560, 390)) << "3 x 3 tiles a page";
    m_binder->GetFittingSize(&size, 200, 480);
    EXPECT_EQ(size, CSize(0, 0));

    EXPECT_EQ(PlaceIn(m_binder->GetPage(0), *m_binder), CRect(20, 36, 264, 346));
    EXPECT_EQ(PlaceIn(m_binder->GetPage(1), *m_binder), CRect(296, 36, 540, 346));
    EXPECT_EQ(PlaceIn(m_binder->GetTabs(), *m_binder), CRect(296, 0, 540, 20));
    EXPECT_EQ(PlaceIn(m_binder->GetButton(0), *m_binder), CRect(20, 354, 44, 370));
    EXPECT_EQ(PlaceIn(m_binder->GetButton(1), *m_binder), CRect(516, 354, 540, 370));
    EXPECT_EQ(PlaceIn(m_binder->GetLabel(0), *m_binder).TopLeft(), CPoint(48, 354));

    // Any height keeps the labels and buttons inside the window.
    for (int h : {391, 420, 455, 479}) {
        const CRect place(0, 0, 560, h);
        m_binder->SetPosition(&place, TRUE);
        const CRect button = PlaceIn(m_binder->GetButton(0), *m_binder);
        EXPECT_LE(button.bottom, h - 20) << "above the bottom edge at height " << h;
    }
}

TEST_F(BinderTest, SpreadsHaveTheirPageLabels) {
    Make();
    m_binder->OpenContainer(m_twenty);
    EXPECT_EQ(m_binder->PerSpread(m_twenty), 18);
    EXPECT_EQ(m_binder->SpreadCount(m_twenty), 2);
    EXPECT_EQ(Text(m_binder->GetLabel(0)), "1 of 3");
    EXPECT_EQ(Text(m_binder->GetLabel(1)), "2 of 3");
    EXPECT_EQ(m_binder->GetSelectedBin(), m_twenty->GetChild(0)) << "the spread's first tile";
    m_binder->NextSpread();
    EXPECT_EQ(m_binder->GetSpread(), 1);
    EXPECT_EQ(Text(m_binder->GetLabel(0)), "3 of 3");
    EXPECT_EQ(Text(m_binder->GetLabel(1)), "") << "an odd page count leaves the last right page unlabelled";
    EXPECT_EQ(m_binder->GetPage(0).GetTileCount(), 2);
    EXPECT_EQ(m_binder->GetPage(1).GetTileCount(), 0);
    m_binder->NextSpread();
    EXPECT_EQ(m_binder->GetSpread(), 1);
    m_binder->PreviousSpread();
    EXPECT_EQ(m_binder->GetSpread(), 0);
}

TEST_F(BinderTest, SelectingTurnsToTheItemsCategoryAndSpread) {
    Make();
    EXPECT_EQ(m_binder->GetTabs().GetItemCount(), 4) << "tab 0 and three categories";
    EXPECT_EQ(m_binder->GetOpenContainer(), nullptr);
    SThing* object = static_cast<SCategory*>(m_twenty->GetChild(19))->GetChild(0);
    m_binder->Select(object);
    EXPECT_EQ(m_binder->GetOpenContainer(), m_twenty);
    EXPECT_EQ(m_binder->GetSpread(), 1);
    EXPECT_EQ(m_binder->GetTabs().GetCurSel(), 3);
    EXPECT_EQ(m_binder->GetSelectedObject(), object);
    EXPECT_EQ(m_binder->GetSelectedBin(), nullptr);

    // Fewer tiles a spread: the bin is kept only when it stays on the same spread number.
    m_binder->Select(m_twenty->GetChild(10)); // spread 0 at 18 a spread
    const CRect smaller(0, 0, 560, 284);     // 3 x 2 a page: 12 a spread, bin 10 is still on spread 0
    m_binder->SetPosition(&smaller, TRUE);
    EXPECT_EQ(m_binder->GetSelectedBin(), m_twenty->GetChild(10));
    const CRect smallest(0, 0, 392, 178);    // one a page: bin 10 would be on spread 5
    m_binder->SetPosition(&smallest, TRUE);
    EXPECT_EQ(m_binder->GetSpread(), 0);
    EXPECT_EQ(m_binder->GetSelectedBin(), m_twenty->GetChild(0)) << "the spread's first tile instead";
}

TEST_F(BinderTest, DocumentChangesKeepTabsAndContainers) {
    Make();
    SRootCategory& root = m_link.Root();
    m_binder->OpenContainer(m_twenty);
    ASSERT_EQ(m_binder->GetTabs().GetCurSel(), 3);
    // A category in front of the open one goes: the highlight stays on the open one's tab.
    SThing* trips = root.GetChild(0);
    root.RemoveChild(0);
    SRemovalNote front(&root, trips, 0);
    m_binder->OnDocumentChange(3, &front);
    EXPECT_EQ(m_binder->GetTabs().GetCurSel(), 2);
    EXPECT_EQ(m_binder->GetOpenContainer(), m_twenty);
    // A bin goes while one of its objects is selected: the object went with it.
    SCategory* bin = static_cast<SCategory*>(m_twenty->GetChild(4));
    m_binder->SelectObject(static_cast<SOleObject*>(bin->GetChild(0)));
    ASSERT_NE(m_binder->GetSelectedObject(), nullptr);
    m_twenty->RemoveChild(4);
    SRemovalNote binGone(m_twenty, bin, 4);
    m_binder->OnDocumentChange(3, &binGone);
    EXPECT_EQ(m_binder->GetSelectedObject(), nullptr);
    EXPECT_EQ(m_binder->GetOpenContainer(), m_twenty);
    // The open one goes: back to the album level with tab 0.
    const int at = root.IndexOfChild(m_twenty);
    root.RemoveChild(at);
    SRemovalNote open(&root, m_twenty, at);
    m_binder->OnDocumentChange(3, &open);
    EXPECT_EQ(m_binder->GetOpenContainer(), nullptr);
    EXPECT_EQ(m_binder->GetTabs().GetCurSel(), 0);
    EXPECT_EQ(m_binder->GetTabs().GetItemCount(), 2);
    // A new category gets its tab and is shown.
    SCategory* added = NewCategory("Added");
    root.AddChild(added, -1);
    m_binder->OnDocumentChange(2, added);
    EXPECT_EQ(m_binder->GetTabs().GetItemCount(), 3);
    EXPECT_EQ(m_binder->GetOpenContainer(), added);
}

TEST_F(BinderTest, TheKeysMoveThroughCategoriesSpreadsAndBins) {
    Make();
    struct Step {
        int vk, mods;
        int open;     // index of the open category in the root, -1 the album level
        int selected; // index of the selected bin in the open category, or of the category at the album level
    } steps[] = {
        {VK_TAB, 0, 0, 0},                       // the first category
        {VK_TAB, VLKEY_SHIFT, -1, 0},            // back to the album level
        {VK_END, VLKEY_CONTROL, 2, 19},          // the last bin of the last category
        {VK_HOME, 0, 2, 0},
        {VK_RIGHT, 0, 2, 1},
        {VK_DOWN, 0, 2, 4},                      // three columns a page
        {VK_UP, 0, 2, 1},
        {VK_LEFT, 0, 2, 0},
        {VK_LEFT, 0, 2, 0},                      // nothing before the first
        {VK_NEXT, 0, 2, 18},                     // the next spread's first tile
        {VK_PRIOR, 0, 2, 0},
        {VK_END, 0, 2, 19},
        {VK_TAB, 0, 2, 19},                      // beyond the last category nothing happens
        {VK_HOME, VLKEY_CONTROL, -1, 0},
        {VK_DOWN, 0, -1, 1},                     // the next category row
        {VK_RETURN, 0, 1, 0},                    // shows the selected category
    };
    SRootCategory& root = m_link.Root();
    for (const Step& s : steps) {
        Key(s.vk, s.mods);
        SCategory* open = s.open < 0 ? nullptr : static_cast<SCategory*>(root.GetChild(s.open));
        EXPECT_EQ(m_binder->GetOpenContainer(), open) << "key " << s.vk;
        SThing* selected = s.open < 0 ? m_binder->GetSelectedCategory()
                                      : static_cast<SThing*>(m_binder->GetSelectedBin());
        SThing* expected = s.open < 0 ? root.GetChild(s.selected) : open->GetChild(s.selected);
        EXPECT_EQ(selected, expected) << "key " << s.vk;
    }
}

TEST_F(BinderTest, AnAlbumWithoutCategoriesShowsTabZeroOnly) {
    m_link.Root().RemoveChild(2);
    m_link.Root().RemoveChild(1);
    m_link.Root().RemoveChild(0);
    Make();
    EXPECT_EQ(m_binder->GetTabs().GetItemCount(), 1);
    Key(VK_END, VLKEY_CONTROL);
    EXPECT_EQ(m_binder->GetSelectedCategory(), nullptr);
    EXPECT_EQ(m_binder->GetSelectedBin(), nullptr);
    EXPECT_EQ(Text(m_binder->GetLabel(0)), "1 of 1");
}

TEST_F(BinderTest, DropsGoToThePageOnTheirSideAndNeverLieAboutFailure) {
    // 40 bins: three spreads, so a held drag can turn twice.
    for (int i = 20; i < 40; ++i) m_twenty->AddChild(NewCategory("more"), -1);
    Make();
    COleDataSource files;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    std::memset(GlobalLock(block), 0, 8);
    GlobalUnlock(block);
    files.CacheGlobalData(CF_HDROP, block);
    auto over = [&](int x, int y) {
        VLDragStepForTest(m_binder->m_hWnd, VLDragStep::enter, &files, POINT{x, y});
        return VLDragStepForTest(m_binder->m_hWnd, VLDragStep::over, &files, POINT{x, y});
    };
    auto leave = [&] { VLDragStepForTest(m_binder->m_hWnd, VLDragStep::leave, &files, POINT{}); };
    EXPECT_EQ(over(10, 200), DROPEFFECT_NONE) << "no drops at the album level";
    leave();
    m_binder->OpenContainer(m_twenty);
    EXPECT_EQ(over(10, 200), DROPEFFECT_COPY) << "the left margin";
    leave();
    EXPECT_EQ(over(280, 200), DROPEFFECT_NONE) << "the spine";
    leave();
    EXPECT_EQ(over(268, 200), DROPEFFECT_COPY) << "the spine's outer quarter, 264-271";
    leave();
    EXPECT_EQ(over(272, 200), DROPEFFECT_NONE) << "where the narrowed spine starts";
    leave();
    EXPECT_EQ(over(10, 5), DROPEFFECT_NONE) << "the tab band";
    leave();

    // Right of the spine's middle: the right page, at the index its point gives (its first tile: 9 + 0).
    over(290, 40);
    EXPECT_EQ(VLDragStepForTest(m_binder->m_hWnd, VLDragStep::drop, &files, POINT{290, 40}), DROPEFFECT_COPY);
    ASSERT_EQ(m_link.calls.size(), 1u);
    EXPECT_EQ(m_link.calls[0].first, m_twenty);
    EXPECT_EQ(m_link.calls[0].second, 9);

    m_link.fail = true;
    VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return IDOK; });
    over(10, 200);
    EXPECT_EQ(VLDragStepForTest(m_binder->m_hWnd, VLDragStep::drop, &files, POINT{10, 200}), DROPEFFECT_NONE)
        << "a failed paste is no drop, so a move keeps its source";
    VLSetMessageBoxAnswerer(nullptr);

    // A drag held over page-forward turns one spread at once.
    m_link.fail = false;
    SWeirdButton& forward = m_binder->GetButton(1);
    VLDragStepForTest(forward.m_hWnd, VLDragStep::enter, &files, POINT{4, 4});
    EXPECT_EQ(VLDragStepForTest(forward.m_hWnd, VLDragStep::over, &files, POINT{4, 4}), DROPEFFECT_NONE);
    EXPECT_EQ(m_binder->GetSpread(), 1);
    // Held on, one more spread every 400 ms.
    for (int t = 0; t < 3; ++t) PumpTimers(100);
    EXPECT_EQ(m_binder->GetSpread(), 1);
    PumpTimers(100);
    EXPECT_EQ(m_binder->GetSpread(), 2);
    VLDragStepForTest(forward.m_hWnd, VLDragStep::leave, &files, POINT{});
    for (int t = 0; t < 8; ++t) PumpTimers(100);
    EXPECT_EQ(m_binder->GetSpread(), 2) << "leaving stops the repeat";
}

// A window's pixels as they stand, without letting it paint first.
std::vector<COLORREF> PixelsNow(CWnd& w) {
    RECT rc{};
    w.GetClientRect(&rc);
    std::vector<COLORREF> pixels;
    HDC dc = ::GetDC(w.m_hWnd);
    for (int y = 0; y < rc.bottom; ++y)
        for (int x = 0; x < rc.right; ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(w.m_hWnd, dc);
    return pixels;
}

TEST_F(BinderTest, ThePageLabelsFollowADragThatTurnsThePages) {
    for (int i = 20; i < 40; ++i) m_twenty->AddChild(NewCategory("more"), -1);
    Make();
    m_binder->OpenContainer(m_twenty);
    m_binder->NextSpread();
    PumpTimers(0);
    ASSERT_EQ(Text(m_binder->GetLabel(1)), "4 of 5");
    COleDataSource files;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    std::memset(GlobalLock(block), 0, 8);
    GlobalUnlock(block);
    files.CacheGlobalData(CF_HDROP, block);
    // A drag from a tile runs no message loop of the program: the labels must show the turn at once.
    SWeirdButton& forward = m_binder->GetButton(1);
    VLDragStepForTest(forward.m_hWnd, VLDragStep::enter, &files, POINT{4, 4});
    VLDragStepForTest(forward.m_hWnd, VLDragStep::over, &files, POINT{4, 4});
    ASSERT_EQ(m_binder->GetSpread(), 2);
    EXPECT_EQ(Text(m_binder->GetLabel(0)), "5 of 5");
    EXPECT_EQ(Text(m_binder->GetLabel(1)), "");
    for (int i : {0, 1}) {
        CStatic& label = m_binder->GetLabel(i);
        const std::vector<COLORREF> shown = PixelsNow(label);
        label.UpdateWindow();
        EXPECT_EQ(shown, PixelsNow(label)) << "label " << i << " still shows the spread before";
    }
    VLDragStepForTest(forward.m_hWnd, VLDragStep::leave, &files, POINT{});
}

TEST_F(BinderTest, TheRingsAndEdgesAreDrawnFromTheBitmaps) {
    Make();
    std::vector<DWORD> px;
    int cx = 0, cy = 0;
    ASSERT_TRUE(VLComposeWindowForTest(*m_binder, px, cx, cy));
    auto at = [&](int x, int y) { return px[size_t(y) * size_t(cx) + size_t(x)] & 0xFFFFFF; };
    // The spine column repeats the ring strip every 24 rows.
    const int x = 20 + 244 + 8; // wL + P with P = (560 - 72) / 2
    int differ = 0;
    for (int y = 36 + 30; y < 36 + 30 + 48; ++y) differ += at(x, y) != at(x, y + 24);
    EXPECT_EQ(differ, 0);
    // The left edge is row 0 of the bottom-left piece stretched down: one colour per column.
    for (int col = 0; col < 20; ++col) EXPECT_EQ(at(col, 100), at(col, 300)) << col;
    EXPECT_EQ(at(100, 200), 0xC0C0C0u) << "the page";
    const char* look = std::getenv("VL_LOOK_DIR");
    if (look) {
        EXPECT_TRUE(VLSaveWindowAsPng(*m_binder, (std::string(look) + "/binder_album.png").c_str()));
        m_binder->OpenContainer(m_twenty);
        m_binder->NextSpread();
        EXPECT_TRUE(VLSaveWindowAsPng(*m_binder, (std::string(look) + "/binder_second_spread.png").c_str()));
    }
}

} // namespace
