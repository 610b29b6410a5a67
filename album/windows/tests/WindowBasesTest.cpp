// The window bases: drops turned into the window's own operations, the drop target's lifetime, the
// browsing window's current items and tile size, the run-time records and the tile base.

#include "WindowTestSupport.h"

#include "model/TileSize.h"
#include "windows/SInterfaceWnd.h"
#include "windows/STileBaseWnd.h"

#include "ui/COleDataSource.h"
#include "ui/UiTestHooks.h"
#include "ui/WinClipboard.h"

#include <cstring>

namespace {

// Answers copy on entering and whatever the test sets on moving; counts every call.
class ProbeWnd : public SDropTargetWnd {
public:
    // Returns copy where the moves answer link by default, so a test can tell whose answer the
    // drag was shown.
    DROPEFFECT OnDragEnter(COleDataObject*, DWORD, CPoint) override {
        ++enters;
        return DROPEFFECT_COPY;
    }
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD, CPoint point) override {
        ++overs;
        lastPoint = point;
        // Overwritten by each move and each drop, so a test interested in one of them alone has to
        // clear it first.
        sawText = data->IsDataAvailable(CF_TEXT);
        return overEffect;
    }
    void OnDragLeave() override { ++leaves; }
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint) override {
        ++drops;
        dropEffect = effect;
        sawText = data->IsDataAvailable(CF_TEXT);
        return TRUE;
    }
    DROPEFFECT overEffect = DROPEFFECT_LINK;
    int enters = 0, overs = 0, leaves = 0, drops = 0;
    DROPEFFECT dropEffect = 0;
    // Starts at a point no test drags to, so a match proves that a move arrived.
    CPoint lastPoint{-1, -1};
    BOOL sawText = FALSE;
};

// Answering -1 to WM_CREATE makes the creation fail after the window handle already exists, which
// is the case where a drop target could be left behind.
class RefusingWnd : public SDropTargetWnd {
protected:
    // Not virtual: it is reached through the ON_WM_CREATE entry of the message map below. Without
    // that entry the window would be created normally.
    int OnCreate(LPCREATESTRUCT) { return -1; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RefusingWnd, SDropTargetWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

class BasesTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(
            m_parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        // Six bytes are the five letters and the closing NUL that CF_TEXT needs.
        HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 6);
        std::memcpy(GlobalLock(text), "hello", 6);
        GlobalUnlock(text);
        // The data source takes the handle over, so the fixture does not free it.
        m_source.CacheGlobalData(CF_TEXT, text);
    }
    void TearDown() override {
        m_parent.DestroyWindow();
        WindowTest::TearDown();
    }
    // Sends one drag step to the window's handle instead of calling its handlers, so the
    // registered drop target takes part. The point arrives as given: a window placed at (10, 10)
    // still sees (40, 30) as (40, 30). By default the left button counts as held.
    DROPEFFECT Step(CWnd& w, VLDragStep step, int x = 10, int y = 10, DWORD keys = MK_LBUTTON_STATE) {
        return VLDragStepForTest(w.m_hWnd, step, &m_source, POINT{x, y}, keys);
    }
    CWnd m_parent;
    COleDataSource m_source;
};

// The window does get its enter call, but its copy answer is dropped; the first effect shown comes
// from a move.
TEST_F(BasesTest, EnteringShowsNoEffectUntilTheFirstDragOver) {
    ProbeWnd w;
    ASSERT_TRUE(w.Create(nullptr, "probe", WS_VISIBLE, CRect(10, 10, 110, 110), &m_parent, 1));
    EXPECT_EQ(Step(w, VLDragStep::enter), DROPEFFECT_NONE) << "the window's copy is not shown";
    EXPECT_EQ(w.enters, 1);
    EXPECT_EQ(w.overs, 0);
    EXPECT_EQ(Step(w, VLDragStep::over, 40, 30), DROPEFFECT_LINK);
    EXPECT_EQ(w.lastPoint, CPoint(40, 30));
    EXPECT_TRUE(w.sawText) << "the drag's data reaches the window";
    // A different answer for the next move shows that the window is asked again each time: link at
    // x 40, then move at x 41.
    w.overEffect = DROPEFFECT_MOVE;
    EXPECT_EQ(Step(w, VLDragStep::over, 41, 30), DROPEFFECT_MOVE);
    EXPECT_EQ(Step(w, VLDragStep::leave), DROPEFFECT_NONE);
    EXPECT_EQ(w.leaves, 1);
    EXPECT_EQ(w.drops, 0);
    // Still one after two moves and a leave, so moving does not enter the window again.
    EXPECT_EQ(w.enters, 1);
}

TEST_F(BasesTest, ADropReachesTheWindowWithTheDragOversEffect) {
    ProbeWnd w;
    ASSERT_TRUE(w.Create(nullptr, "probe", WS_VISIBLE, CRect(10, 10, 110, 110), &m_parent, 1));
    w.overEffect = DROPEFFECT_COPY;
    Step(w, VLDragStep::enter);
    Step(w, VLDragStep::over);
    // Clears what the move recorded, so the TRUE checked below can only come from OnDrop.
    w.sawText = FALSE;
    EXPECT_EQ(Step(w, VLDragStep::drop), DROPEFFECT_COPY);
    EXPECT_EQ(w.drops, 1);
    EXPECT_EQ(w.dropEffect, DROPEFFECT_COPY);
    EXPECT_TRUE(w.sawText);
    // A drop ends the drag by itself; the window must not count on a leave call after it.
    EXPECT_EQ(w.leaves, 0);
}

TEST_F(BasesTest, TheBaseTakesNothing) {
    SDropTargetWnd w;
    ASSERT_TRUE(w.Create(nullptr, "plain", WS_VISIBLE, CRect(0, 0, 50, 50), &m_parent, 2));
    EXPECT_EQ(Step(w, VLDragStep::enter), DROPEFFECT_NONE);
    EXPECT_EQ(Step(w, VLDragStep::over), DROPEFFECT_NONE);
    EXPECT_EQ(Step(w, VLDragStep::drop), DROPEFFECT_NONE);
    // Called directly too, with no data object: the base has to refuse without looking at the
    // data.
    EXPECT_FALSE(w.OnDrop(nullptr, DROPEFFECT_COPY, CPoint(1, 1)));
}

// Covers a creation that fails, an object that never gets a window, and a window created and then
// destroyed while its object lives on.
TEST_F(BasesTest, TheDropTargetLivesExactlyAsLongAsTheWindow) {
    RefusingWnd refused;
    EXPECT_FALSE(refused.Create(nullptr, "no", WS_VISIBLE, CRect(0, 0, 50, 50), &m_parent, 3));
    EXPECT_FALSE(refused.IsDropTargetRegistered());
    EXPECT_EQ(refused.m_hWnd, nullptr);

    ProbeWnd never;
    EXPECT_FALSE(never.IsDropTargetRegistered()) << "construction makes no window";

    auto w = std::make_unique<ProbeWnd>();
    ASSERT_TRUE(w->Create(nullptr, "yes", WS_VISIBLE, CRect(0, 0, 50, 50), &m_parent, 4));
    EXPECT_TRUE(w->IsDropTargetRegistered());
    // Kept aside because DestroyWindow clears m_hWnd, and the last step must go to the old handle.
    HWND h = w->m_hWnd;
    // A full enter and leave first, so that no drag is under way when the window is destroyed.
    EXPECT_EQ(Step(*w, VLDragStep::enter), DROPEFFECT_NONE);
    Step(*w, VLDragStep::leave);
    w->DestroyWindow();
    EXPECT_FALSE(w->IsDropTargetRegistered());
    // The -1 means that the handle has no drop target. DROPEFFECT_NONE would not do as a check,
    // since a live window also answers it on entering.
    EXPECT_EQ(VLDragStepForTest(h, VLDragStep::enter, &m_source, POINT{1, 1}), DROPEFFECT(-1));
    // The window's widget goes with the pending deletions; the object outlives it.
    VLPumpMessages();
    w.reset();
}

// The smallest browsing window: the pure operations do nothing.
class ProbeInterfaceWnd : public SInterfaceWnd {
public:
    void Reset() override {}
    void OnDocumentChange(int, void*) override {}
    void GetMinimumSize(CSize* out) override { *out = CSize(0, 0); }
    void GetFittingSize(CSize* out, int, int) override { *out = CSize(0, 0); }
    void OpenContainer(SCategory*) override {}
    void Select(SThing*) override {}
    void SelectBin(SCategory*) override {}
    void SelectObject(SOleObject*) override {}
    void SelectCategory(SCategory*) override {}
    void SelectFirstVisible() override {}
    void SetTileSize(int, int, int) override {}
    void OnPaletteChanged() override {}
};

TEST_F(BasesTest, ANewBrowsingWindowHasTheDefaultTileAndNoCurrentItems) {
    ProbeInterfaceWnd w;
    // Starts at a size other than the default, so 64 by 64 must have been written by GetTileSize,
    // which also returns the pointer it was given.
    CSize size(1, 1);
    EXPECT_EQ(w.GetTileSize(&size), &size);
    EXPECT_EQ(size, CSize(64, 64));
    EXPECT_EQ(w.GetShowIndicators(), 1);
    EXPECT_EQ(w.GetOpenContainer(), nullptr);
    EXPECT_EQ(w.GetSelectedCategory(), nullptr);
    EXPECT_EQ(w.GetSelectedBin(), nullptr);
    EXPECT_EQ(w.GetSelectedObject(), nullptr);

    // Written out as numbers so that a changed table entry fails here. The loop indexes both
    // arrays, so a larger kTileSizeCount needs more entries in this one.
    const CSize sizes[] = {{32, 32}, {48, 48}, {64, 64}, {96, 96}, {128, 128}};
    for (int i = 0; i < kTileSizeCount; ++i)
        EXPECT_EQ(g_tileSizes[i], sizes[i]) << i;
}

TEST_F(BasesTest, TheRootCategoryIsReachedOnlyThroughALinkWithADocument) {
    ProbeInterfaceWnd w;
    EXPECT_EQ(w.GetRootCategory(), nullptr) << "no link";
    TestOwnerLink link;
    link.m_bHasDocument = FALSE;
    w.SetOwnerLink(&link);
    EXPECT_EQ(w.GetRootCategory(), nullptr) << "a link without a document";
    link.m_bHasDocument = TRUE;
    // Compares addresses: the window hands out the document's own root, not a copy.
    EXPECT_EQ(w.GetRootCategory(), &link.Doc().GetBookRoot());
    // The two children are "Trips" and "Family", which TestOwnerLink adds.
    EXPECT_EQ(w.GetRootCategory()->GetChildCount(), 2);
}

// Works on plain objects without creating a window, so it needs no fixture.
TEST(WindowRecords, KindOfFollowsTheRecordedBases) {
    ProbeWnd drop;
    ProbeInterfaceWnd iface;
    // The local types only fill in the pure functions. They declare no run-time record of their
    // own, so GetRuntimeClass answers with the base's, and the names expected below are those of
    // the bases.
    struct Segment : SCategorySegmentWnd {
        void ShowSelection(SThing*) override {}
        void OnDocumentChange(int, void*) override {}
    } segment;
    struct Tile : STileBaseWnd {
        void ShowSelection(SThing*) override {}
        void OnDocumentChange(int, void*) override {}
        BOOL IsSelected() override { return FALSE; }
        void CopyStateFrom(STileBaseWnd*) override {}
    } tile;
    // The order here is the column order of kindOf: {true, false, true, false} means a kind of
    // SDropTargetWnd and SCategorySegmentWnd, but of neither other.
    CRuntimeClass* records[] = {RUNTIME_CLASS(SDropTargetWnd), RUNTIME_CLASS(SInterfaceWnd),
                                RUNTIME_CLASS(SCategorySegmentWnd), RUNTIME_CLASS(STileBaseWnd)};
    struct Case {
        CObject* window;
        const char* name;
        bool kindOf[4];
    } cases[] = {
        {&drop, "SDropTargetWnd", {true, false, false, false}},
        {&iface, "SInterfaceWnd", {true, true, false, false}},
        {&segment, "SCategorySegmentWnd", {true, false, true, false}},
        // The tile's record skips the segment level.
        {&tile, "STileBaseWnd", {true, false, false, true}},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.window->GetRuntimeClass()->m_lpszClassName, c.name);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.window->IsKindOf(records[i]) != FALSE, c.kindOf[i])
                << c.name << " of " << records[i]->m_lpszClassName;
    }
    // IsKindOf climbs these base pointers, so this link is why a tile does not count as an
    // SCategorySegmentWnd.
    EXPECT_STREQ(RUNTIME_CLASS(STileBaseWnd)->m_pBaseClass->m_lpszClassName, "SDropTargetWnd");
}

// A tile that keeps every range it is given.
class RangeTile : public STileBaseWnd {
public:
    void SetRange(SThing* container, int first, int last) override {
        // Recorded before passing the call on; the base still has to run, because the tile's
        // getters report what it stores.
        ranges.push_back({container, first, last});
        STileBaseWnd::SetRange(container, first, last);
    }
    void ShowSelection(SThing*) override {}
    void OnDocumentChange(int, void*) override {}
    BOOL IsSelected() override { return FALSE; }
    void CopyStateFrom(STileBaseWnd*) override {}
    struct Range {
        SThing* container;
        int first, last;
    };
    std::vector<Range> ranges;
};

TEST_F(BasesTest, ATileShowsItsItemWithTheItemsChildCount) {
    TestOwnerLink link;
    RangeTile tile;
    EXPECT_EQ(tile.GetContainer(), nullptr);
    EXPECT_EQ(tile.GetFirstIndex(), -1);
    EXPECT_EQ(tile.GetLastIndex(), -1);
    EXPECT_EQ(tile.GetNotify(), nullptr);

    // The last index equals the child count, not the position of the last child: "Alps" holds two
    // objects and gives 2. An object without children gives 0, and so does null, which also clears
    // the container left by the item before.
    struct Case {
        SThing* item;
        int last;
    } cases[] = {{link.Bin(0, 0), 2}, {link.Category(0), 2}, {link.Object(0, 0, 1), 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        tile.ShowItem(c.item);
        ASSERT_FALSE(tile.ranges.empty());
        EXPECT_EQ(tile.ranges.back().container, c.item) << "through the tile's own SetRange";
        EXPECT_EQ(tile.GetContainer(), c.item);
        EXPECT_EQ(tile.GetFirstIndex(), 0);
        EXPECT_EQ(tile.GetLastIndex(), c.last);
    }
    // Four items, four ranges: each ShowItem sets the range exactly once.
    EXPECT_EQ(tile.ranges.size(), std::size(cases));
    // This tile never had a window, so Redraw has to cope without one.
    tile.Redraw();
}

} // namespace
