// Segment windows: tiles made, reused and replaced by SetRange, the rows of categories, where a drop
// inserts, scrolling the run, drops, and tiles that go while their own handler runs.

#include "WindowTestSupport.h"

#include "windows/AlbumWindows.h"
#include "windows/SInterfaceWnd.h"
#include "windows/SOwnerNotify.h"
#include "windows/SSegmentWnd.h"
#include "windows/SSharedBitmaps.h"
#include "windows/STileWnd.h"

#include "ui/COleDataSource.h"
#include "ui/ControlTestHooks.h"
#include "ui/UiTestHooks.h"
#include "ui/WinClipboard.h"

#include <cstdlib>
#include <cstring>

namespace {

// Exercises a segment window that shows a run of a category's children as tiles, either bins in a
// grid or categories in rows. The fixture builds a category of twenty bins under the link's root
// and a holder window that carries the link; Make then creates a segment inside the holder and
// names Owner as the receiver of its notifications. Tests choose the run with SetRange, then
// click, scroll or drop and look at the tiles, at what Owner noted and at what PasteLink was asked
// to paste. The link has to be set on the holder before segments are made in it.
class Owner : public SOwnerNotify {
public:
    void Select(SThing* item) override { selected.push_back(item); }
    void ShowContextMenu(UINT, CPoint at) override { menus.push_back(at); }
    void Open(SCategory* c) override { opened.push_back(c); }
    std::vector<SThing*> selected;
    std::vector<CPoint> menus;
    std::vector<SCategory*> opened;
};

// Gives the segments a parent window that carries the owner link. The overrides have empty bodies,
// so nothing a segment asks of its parent through them changes a test's outcome.
class Holder : public SInterfaceWnd {
public:
    void Reset() override {}
    void OnDocumentChange(int, void*) override {}
    void GetMinimumSize(CSize*) override {}
    void GetFittingSize(CSize*, int, int) override {}
    void OpenContainer(SCategory*) override {}
    void Select(SThing*) override {}
    void SelectBin(SCategory*) override {}
    void SelectObject(SOleObject*) override {}
    void SelectCategory(SCategory*) override {}
    void SelectFirstVisible() override {}
    void SetTileSize(int, int, int) override {}
    void OnPaletteChanged() override {}
};

class PasteLink : public TestOwnerLink {
public:
    // Notes the request without reading the data object, then really inserts a bin at the index.
    // The children from there on move up by one, so a test can find the new bin at the index it
    // expects.
    SThing* PasteIntoCategory(SCategory* target, COleDataObject*, BOOL* completed, int index) override {
        calls.push_back({target, index});
        *completed = TRUE;
        SCategory* bin = NewCategory("New");
        target->AddChild(bin, index);
        return bin;
    }
    std::vector<std::pair<SCategory*, int>> calls;
};

class SegmentTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(m_holder.CreateEx(0, nullptr, "holder", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr,
                                      nullptr));
        m_holder.SetOwnerLink(&m_link);
        // A category of twenty bins, B0..B19, one picture each.
        m_many = NewCategory("Many");
        m_link.Root().AddChild(m_many, -1);
        for (int i = 0; i < 20; ++i) {
            CString name;
            name.Format("B%d", i);
            SCategory* bin = NewCategory(name);
            m_many->AddChild(bin, -1);
            // The red part runs from 0 to 190 in steps of 10, so each bin's picture has its own
            // colour and still fits a byte.
            bin->AddChild(new TestObject("C:\\P.BMP", name, RGB(10 * i, 80, 160)), -1);
        }
    }
    void TearDown() override {
        m_holder.DestroyWindow();
        WindowTest::TearDown();
    }
    // A segment for a 3 x 3 grid of 64-pixel tiles (76 x 98 each, 8 apart).
    void Make(SSegmentWnd& s, int cx = 244, int cy = 310) {
        ASSERT_TRUE(s.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + cx, 10 + cy), &m_holder, 16));
        s.SetNotify(&m_owner);
    }
    // Equal lists before and after a SetRange mean that the same windows were kept, in the same
    // order.
    std::vector<HWND> Handles(SSegmentWnd& s) {
        std::vector<HWND> out;
        for (int i = 0; i < s.GetTileCount(); ++i) out.push_back(s.GetTile(i)->m_hWnd);
        return out;
    }

    // Declared before the holder and so destroyed after it, since the holder was given its
    // address.
    PasteLink m_link;
    Holder m_holder;
    Owner m_owner;
    SCategory* m_many = nullptr;
};

TEST_F(SegmentTest, SetRangeMakesReusesAndReplacesTiles) {
    SSegmentWnd s;
    Make(s);
    // Both ends belong to the run, so 0 to 8 makes nine tiles.
    s.SetRange(m_many, 0, 8);
    ASSERT_EQ(s.GetTileCount(), 9);
    EXPECT_NE(dynamic_cast<STileWnd*>(s.GetTile(0)), nullptr);
    const auto handles = Handles(s);
    RECT r{};
    ::GetWindowRect(s.GetTile(4)->m_hWnd, &r);
    POINT p{r.left, r.top};
    ::ScreenToClient(s.m_hWnd, &p);
    // Tile 4 is in the second column of the second row, one tile and one gap in from each edge: 76
    // + 8 = 84 and 98 + 8 = 106.
    EXPECT_EQ(p.x, 84);
    EXPECT_EQ(p.y, 106) << "the middle tile of the grid";
    EXPECT_EQ(static_cast<STileWnd*>(s.GetTile(4))->GetBin(), m_many->GetChild(4));

    s.SetRange(m_many, 9, 17);
    EXPECT_EQ(Handles(s), handles) << "only the run changed: the same tiles";
    EXPECT_EQ(static_cast<STileWnd*>(s.GetTile(0))->GetBin(), m_many->GetChild(9));
    s.SetRange(m_many, 9, 12);
    EXPECT_EQ(s.GetTileCount(), 4);

    // Another kind of child needs another class of tile, so these cannot be the old windows with
    // new contents.
    s.SetRange(&m_link.Root(), 0, 2);
    ASSERT_EQ(s.GetTileCount(), 3);
    EXPECT_NE(dynamic_cast<SCategoryTileWnd*>(s.GetTile(0)), nullptr) << "under the root: rows";
    s.SetRange(m_many, 0, 2);
    EXPECT_NE(dynamic_cast<STileWnd*>(s.GetTile(0)), nullptr) << "and back";
    // A run of -1 to -1 is the empty one.
    s.SetRange(m_many, -1, -1);
    EXPECT_EQ(s.GetTileCount(), 0);
    VLPumpMessages();
}

TEST_F(SegmentTest, CategoryRowsShowTheirCountsUnlessNarrow) {
    SCategory* counted = NewCategory("Counted");
    m_link.Root().AddChild(counted, -1);
    // Two .BMP files, one .WAV and three others, each in a bin of its own, so a row has to add up
    // over its bins. No file falls under count 3, which stays 0.
    const char* files[] = {"C:\\P1.BMP", "C:\\P2.BMP", "C:\\S.WAV", "C:\\O1.TXT", "C:\\O2.DOC", "C:\\O3.XYZ"};
    for (const char* f : files) {
        SCategory* bin = NewCategory("bin");
        counted->AddChild(bin, -1);
        bin->AddChild(new TestObject(f, "o", RGB(1, 2, 3)), -1);
    }
    // Looked up because the root already has other children, "Many" among them.
    const int index = m_link.Root().IndexOfChild(counted);
    const CategoryRowMetrics wide = GetCategoryRowMetrics(400);
    ASSERT_FALSE(wide.narrow);
    SSegmentWnd s;
    Make(s, 400, 200);
    s.SetRange(&m_link.Root(), index, index);
    auto* row = dynamic_cast<SCategoryTileWnd*>(s.GetTile(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetCount(1), 2);
    EXPECT_EQ(row->GetCount(2), 1);
    EXPECT_EQ(row->GetCount(3), 0);
    EXPECT_EQ(row->GetCount(4), 3);

    std::vector<DWORD> px;
    int cx = 0, cy = 0;
    // Counts the pixels in a rectangle that are not the grey background; right and bottom are
    // excluded. It refers to px, cx and cy themselves, so after each new composition it reads the
    // latest picture.
    auto ink = [&](int l, int t, int r, int b) {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += (px[size_t(y) * size_t(cx) + size_t(x)] & 0xFFFFFF) != 0xC0C0C0;
        return n;
    };
    ASSERT_TRUE(VLComposeWindowForTest(s, px, cx, cy));
    const int numbers = wide.C - 1;
    EXPECT_GT(ink(numbers, wide.header + 1, cx - 1, wide.header + wide.R - 1), 0) << "the counts";
    EXPECT_GT(ink(numbers, 1, cx - 1, wide.icon.cy + 1), 0) << "the column symbols";

    const CategoryRowMetrics narrow = GetCategoryRowMetrics(100);
    ASSERT_TRUE(narrow.narrow);
    s.MoveWindow(10, 10, 100, 200);
    // Lays the row out again for the new width. The pointer in row is clicked further down, so the
    // tile object has to survive this call.
    s.SetRange(&m_link.Root(), index, index);
    ASSERT_TRUE(VLComposeWindowForTest(s, px, cx, cy));
    EXPECT_EQ(ink(70, 1, cx, narrow.icon.cy), 0) << "a narrow header has only its heading";
    EXPECT_GT(ink(0, 1, 60, narrow.R), 0) << "the heading";
    EXPECT_GT(ink(0, narrow.header, 60, narrow.header + narrow.R), 0) << "the name";
    EXPECT_EQ(ink(70, narrow.header, cx, narrow.header + narrow.R), 0) << "no counts";

    VLClickForTest(*row, 5, 5);
    VLPumpMessages();
    // Checked before the double click, which may add selections of its own.
    EXPECT_EQ(m_owner.selected, std::vector<SThing*>{counted});
    VLDoubleClickForTest(*row, 5, 5);
    VLPumpMessages();
    EXPECT_EQ(m_owner.opened, std::vector<SCategory*>{counted});
}

TEST_F(SegmentTest, ADropInsertsWhereThePointerIs) {
    SSegmentWnd s;
    Make(s);
    s.SetRange(m_many, 0, 8);
    struct Case {
        // The columns start at 0, 84 and 168, the rows at 0, 106 and 212. So x = 162 lies in the
        // gap from 160 to 167, before the third tile, and y = 100 in the gap from 98 to 105, where
        // the next row starts at 3. A point on a tile gives the index after the run, 9 for 0 to 8.
        int x, y, index;
    } cases[] = {{162, 50, 2},  // the gap between the second and third tile of the first row
                 {80, 50, 1},   // the gap after the first
                 {40, 50, 9},   // on a tile: after the run
                 {40, -1, 0},   // above
                 {40, 400, 9},  // below
                 {40, 100, 3},  // the gap under the first row: the next row's start
                 {-3, 120, 3},  // left of the second row
                 {250, 120, 6}, // right of it
                 {246, 40, 3},  // right of the first row
                 {240, 220, 9}}; // on the last tile of the last row
    for (const Case& c : cases) EXPECT_EQ(s.InsertIndexAt(c.x, c.y), c.index) << c.x << "," << c.y;
    s.SetRange(m_many, 9, 17);
    // The same points with the run moved by nine: an index counts from the category's first child,
    // not from the first tile shown.
    for (const Case& c : cases) EXPECT_EQ(s.InsertIndexAt(c.x, c.y), c.index + 9) << c.x << "," << c.y;
    s.SetRange(m_many, -1, -1);
    EXPECT_EQ(s.InsertIndexAt(40, 50), 20) << "no tiles: the child count";
}

TEST_F(SegmentTest, ScrollingStopsAtTheEndsAndTellsWhetherTheSelectionLeft) {
    SSegmentWnd s;
    Make(s, 244, 98);
    s.SetRange(m_many, 0, 2);
    // Starts as TRUE, so the FALSE expected after the first scroll must have been written by the
    // call.
    BOOL left = TRUE;
    s.ShowSelection(m_many->GetChild(1));
    EXPECT_EQ(s.ScrollForward(1, &left), 1);
    EXPECT_FALSE(left) << "tile 0 was not selected";
    EXPECT_TRUE(s.GetTile(0)->IsSelected()) << "the selection moved with its bin";
    // The run becomes 2 to 4 and leaves the selected child 1 behind.
    EXPECT_EQ(s.ScrollForward(1, &left), 2);
    EXPECT_TRUE(left);
    // Three tiles show at once, so the last possible start is 20 - 3 = 17. A longer scroll stops
    // there and returns the start it reached.
    EXPECT_EQ(s.ScrollForward(100), 17) << "no further than the last child";
    EXPECT_EQ(static_cast<STileWnd*>(s.GetTile(2))->GetBin(), m_many->GetChild(19));
    EXPECT_EQ(s.ScrollForward(1), 17);
    s.ShowSelection(m_many->GetChild(19));
    // The run goes from 17-19 to 16-18, so the selected child 19 drops out.
    EXPECT_EQ(s.ScrollBack(1, &left), 16);
    EXPECT_TRUE(left);
    EXPECT_EQ(s.ScrollBack(100, &left), 0);
    EXPECT_FALSE(left);
    EXPECT_EQ(static_cast<STileWnd*>(s.GetTile(0))->GetBin(), m_many->GetChild(0));
    EXPECT_EQ(s.GetFirstIndex(), 0);
    EXPECT_EQ(s.GetLastIndex(), 2);
}

TEST_F(SegmentTest, DropsPasteAtTheInsertIndexAndRowsTakeNone) {
    SSegmentWnd s, rows;
    Make(s);
    s.SetRange(m_many, 0, 8);
    COleDataSource files;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    // The zeros are no real file list. The segment accepts the drag by its format, and PasteLink
    // does not look inside.
    std::memset(GlobalLock(block), 0, 8);
    GlobalUnlock(block);
    files.CacheGlobalData(CF_HDROP, block);
    VLDragStepForTest(s.m_hWnd, VLDragStep::enter, &files, POINT{162, 50});
    EXPECT_EQ(VLDragStepForTest(s.m_hWnd, VLDragStep::over, &files, POINT{162, 50}), DROPEFFECT_COPY);
    EXPECT_EQ(VLDragStepForTest(s.m_hWnd, VLDragStep::drop, &files, POINT{162, 50}), DROPEFFECT_COPY);
    ASSERT_EQ(m_link.calls.size(), 1u);
    EXPECT_EQ(m_link.calls[0].second, 2);
    EXPECT_EQ(m_many->GetChild(2)->GetName().GetText(), CString("New"));
    // The pasted bin is reported as the new selection once it is in place.
    EXPECT_EQ(m_owner.selected.back(), m_many->GetChild(2));

    ASSERT_TRUE(rows.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(300, 10, 600, 200), &m_holder, 17));
    rows.SetRange(&m_link.Root(), 0, 1);
    VLDragStepForTest(rows.m_hWnd, VLDragStep::enter, &files, POINT{20, 50});
    EXPECT_EQ(VLDragStepForTest(rows.m_hWnd, VLDragStep::over, &files, POINT{20, 50}), DROPEFFECT_NONE);
    // No drop follows here, so the drag is ended explicitly.
    VLDragStepForTest(rows.m_hWnd, VLDragStep::leave, &files, POINT{});
}

TEST_F(SegmentTest, ATileTakenDownByItsOwnDragIsDeletedOnlyAfterwards) {
    SSegmentWnd s;
    Make(s);
    s.SetRange(m_many, 0, 8);
    auto* tile = static_cast<STileWnd*>(s.GetTile(0));
    auto* object = static_cast<TestObject*>(m_many->GetChild(0) ? static_cast<SCategory*>(m_many->GetChild(0))->GetChild(0)
                                                               : nullptr);
    ASSERT_NE(object, nullptr);
    tile->ShowSelection(object);
    object->m_dragAnswer = DROPEFFECT_COPY;
    // The drop's hints make the owner show the categories instead: every bin tile goes, this one too.
    object->m_onDrag = [&] { s.SetRange(&m_link.Root(), 0, 1); };
    // The long way from 40 to 400 makes the press a drag and not a click.
    VLPressMoveReleaseForTest(*tile, 40, 40, 400, 40);
    EXPECT_EQ(object->m_drags.size(), 1u);
    EXPECT_EQ(s.GetTileCount(), 2);
    EXPECT_EQ(object->GetDisplayCount(), 0) << "the tile's window went and gave its references back";
    // Lets the put-off deletion of the tiles happen while the segment still exists.
    VLPumpMessages();
}

TEST_F(SegmentTest, SegmentsAreDrawnForALook) {
    const char* look = std::getenv("VL_LOOK_DIR");
    if (!look) GTEST_SKIP() << "VL_LOOK_DIR names the folder for the pictures";
    SSegmentWnd strip, wide, narrow;
    ASSERT_TRUE(strip.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 254, 108), &m_holder, 16));
    strip.SetBackground(SSharedBitmaps::Get(161));
    strip.SetRange(m_many, 0, 2);
    strip.ShowSelection(m_many->GetChild(1));
    // Widths of 400 and 100 pixels give the row layout with counts and the narrow one without,
    // side by side in the picture.
    ASSERT_TRUE(wide.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 130, 410, 260), &m_holder, 17));
    wide.SetRange(&m_link.Root(), 0, 2);
    wide.ShowSelection(m_link.Category(1));
    ASSERT_TRUE(narrow.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(430, 130, 530, 260), &m_holder, 18));
    narrow.SetRange(&m_link.Root(), 0, 2);
    EXPECT_TRUE(VLSaveWindowAsPng(m_holder, (std::string(look) + "/segments.png").c_str()));
}

} // namespace
