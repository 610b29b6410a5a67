// The bin tile: its geometry, the objects it shows, selection, menus, opening, dragging out and drops.

#include "WindowTestSupport.h"

#include "windows/AlbumWindows.h"
#include "windows/SInterfaceWnd.h"
#include "windows/SOwnerNotify.h"
#include "windows/STileWnd.h"

#include "model/SAppValues.h"
#include "model/SOrrDoc.h"

#include "base/Exceptions.h"
#include "ui/COleDataSource.h"
#include "ui/ControlTestHooks.h"
#include "ui/Dialogs.h"
#include "ui/Menus.h"
#include "ui/UiTestHooks.h"
#include "ui/WinClipboard.h"

#include <cstdlib>
#include <cstring>

namespace {

// The bitmaps come from the album's resource library.
class TileGeometry : public WindowTest {};

// Checks the tile's static geometry functions, which need no window. The full size is the picture
// plus a margin on both sides; indicators add their own size and one more margin in one direction.
// For 64 that is 64 + 2 * 6 = 76, and 76 + 16 + 6 = 98.
TEST_F(TileGeometry, SizesPlacesAndRegionsFollowThePictureSize) {
    struct Case {
        int size;
        BOOL indicators, below;
        CSize full;
        // The first indicator starts at the margin and the last ends with the picture, with the
        // third halfway: steps of (size - indicator) / 2. For 64 the step is 24, giving 6, 30 and
        // 54. At the right the same values run downwards.
        CPoint ind[3];
    } cases[] = {
        // Below 48 the small set: indicators 8, margin 4; from 48 on the large: 16 and 6.
        {32, TRUE, TRUE, {40, 52}, {{4, 40}, {16, 40}, {28, 40}}},
        {48, TRUE, TRUE, {60, 82}, {{6, 60}, {22, 60}, {38, 60}}},
        {64, TRUE, TRUE, {76, 98}, {{6, 76}, {30, 76}, {54, 76}}},
        {96, TRUE, TRUE, {108, 130}, {{6, 108}, {46, 108}, {86, 108}}},
        {128, TRUE, TRUE, {140, 162}, {{6, 140}, {62, 140}, {118, 140}}},
        {32, FALSE, TRUE, {40, 40}, {}},
        {64, FALSE, TRUE, {76, 76}, {}},
        {128, FALSE, FALSE, {140, 140}, {}},
        {32, TRUE, FALSE, {52, 40}, {{40, 4}, {40, 16}, {40, 28}}},
        {64, TRUE, FALSE, {98, 76}, {{76, 6}, {76, 30}, {76, 54}}},
        {96, TRUE, FALSE, {130, 108}, {{108, 6}, {108, 46}, {108, 86}}},
    };
    for (const Case& c : cases) {
        const CSize picture(c.size, c.size);
        EXPECT_EQ(STileWnd::GetFullSize(picture, c.indicators, c.below), c.full) << c.size;
        const int m = c.size < 48 ? 4 : 6;
        EXPECT_EQ(STileWnd::GetPictureArea(picture), CRect(m, m, m + c.size, m + c.size));
        // Cases without indicators have no positions to compare.
        if (!c.indicators) continue;
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(STileWnd::GetIndicatorPos(picture, c.below, n), c.ind[n]) << c.size << " n " << n;
    }
    EXPECT_TRUE(STileWnd::UsesSmallSet(CSize(20, 20))) << "20 is below 3 x 16";
    // Either side below 48 is enough for the small set, even when the other one is larger.
    EXPECT_TRUE(STileWnd::UsesSmallSet(CSize(64, 47)));
    EXPECT_FALSE(STileWnd::UsesSmallSet(CSize(48, 48)));

    // 64 below: the picture band ends at 76; the cuts lie at 6 + 16 + 4 = 26 and 6 + 32 + 8 + 4 = 50.
    const CSize p64(64, 64), f64(76, 98);
    // Region 2 is the picture band over the whole width; 3, 4 and 5 are the indicator fields in
    // order. The points lie on both sides of each cut: 75 and 76, 25 and 26, 49 and 50.
    struct Hit {
        int x, y, region;
    } hits[] = {{0, 0, 2},   {75, 75, 2}, {0, 76, 3},  {25, 97, 3},
                {26, 80, 4}, {49, 80, 4}, {50, 80, 5}, {75, 97, 5}};
    for (const Hit& h : hits)
        EXPECT_EQ(STileWnd::GetRegionAt(p64, TRUE, f64, CPoint(h.x, h.y)), h.region) << h.x << "," << h.y;
    // At the right the same, turned.
    for (const Hit& h : hits)
        EXPECT_EQ(STileWnd::GetRegionAt(p64, FALSE, CSize(98, 76), CPoint(h.y, h.x)), h.region);
}

// Records what the tile reports.
class Owner : public SOwnerNotify {
public:
    // Clicks and drops on the tile end here. The item is recorded and not shown back, so a test
    // that wants marks calls ShowSelection itself.
    void Select(SThing* item) override { selected.push_back(item); }
    void ShowContextMenu(UINT, CPoint) override {}
    void Open(SCategory*) override {}
    std::vector<SThing*> selected;
};

// A browsing window holding the tile, with the link the drops reach.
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

class BinLink : public TestOwnerLink {
public:
    // The bin is recorded before the throw, so a failing paste leaves a trace too.
    SThing* PasteIntoBin(SCategory* bin, COleDataObject*) override {
        pasted.push_back(bin);
        if (fail) AfxThrowMemoryException();
        return answer;
    }
    std::vector<SCategory*> pasted;
    SThing* answer = nullptr;
    bool fail = false;
};

// The album program as far as the menus ask: started for automation or not.
class AutomatedApp : public CWinApp, public SAppValues {
public:
    // Stands in for the running program. The automated flag can be switched during a test, and the
    // next menu follows it.
    AutomatedApp() : CWinApp("Pictavia") {}
    BOOL IsStarting() override { return FALSE; }
    BOOL IsEmbeddedOrAutomated() override { return automated; }
    CRastrelDocument* GetImageServer() override { return nullptr; }
    const char* GetCdromDrives() override { return ""; }
    BOOL automated = FALSE;
};

// Builds the windows a tile needs around it: the main window for menus, commands and status texts,
// and in it the holder with the link. Tiles are made by each test and report to m_owner.
class TileTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The program object comes first and the main window second; TearDown takes them away in
        // the opposite order, with the holder, a child of the main window, before both.
        m_app = std::make_unique<AutomatedApp>();
        m_main = std::make_unique<RecordingMainWnd>();
        ASSERT_TRUE(m_holder.Create(nullptr, "holder", WS_VISIBLE, CRect(0, 0, 400, 300), m_main.get(), 5));
        m_holder.SetOwnerLink(&m_link);
    }
    void TearDown() override {
        m_holder.DestroyWindow();
        m_main.reset();
        m_app.reset();
        WindowTest::TearDown();
    }
    // A tile of the bin at (10, 10) at its full size.
    void Make(STileWnd& tile, SCategory* bin, int size = 64, BOOL indicators = TRUE, BOOL below = TRUE,
              int x = 10) {
        // The tile starts with an empty rectangle, as its size follows from the settings made
        // next. The bin is shown last, so that its objects are drawn at the final size.
        ASSERT_TRUE(tile.Create(nullptr, nullptr, WS_VISIBLE, CRect(), &m_holder, 0));
        tile.SetNotify(&m_owner);
        tile.SetIndicatorsBelow(below);
        tile.SetShowIndicators(indicators);
        tile.SetPictureSize(CSize(size, size));
        const CSize full = STileWnd::GetFullSize(CSize(size, size), indicators, below);
        tile.MoveWindow(x, 10, full.cx, full.cy);
        tile.ShowItem(bin);
    }
    static DWORD Pixel(HWND h, int x, int y) {
        std::vector<DWORD> px;
        int cx = 0, cy = 0;
        EXPECT_TRUE(VLComposeWindowForTest(h, px, cx, cy));
        // The pixels lie row by row, cx to a row. The point must be inside the window, as there is
        // no range check.
        return px[size_t(y) * size_t(cx) + size_t(x)] & 0xFFFFFF;
    }
    std::vector<std::pair<UINT, std::string>> MenuAt(STileWnd& tile, int x, int y) {
        // Old records are cleared, so the last entry can come from no other click than this one.
        m_main->m_menus.clear();
        VLRightClickForTest(tile, x, y);
        VLPumpMessages();
        EXPECT_FALSE(m_main->m_menus.empty());
        // If no menu came up the check above has already failed; the empty list keeps back() from
        // being called on an empty vector.
        return m_main->m_menus.empty() ? std::vector<std::pair<UINT, std::string>>{} : m_main->m_menus.back().items;
    }

    std::unique_ptr<AutomatedApp> m_app;
    std::unique_ptr<RecordingMainWnd> m_main;
    BinLink m_link;
    Holder m_holder;
    Owner m_owner;
};

TEST_F(TileTest, TheTileShowsTheBinsObjectsAndHoldsThemWhileShown) {
    SCategory* alps = m_link.Bin(0, 0); // A.BMP, B.WAV
    {
        STileWnd tile;
        Make(tile, alps);
        // The bin's first object fills the picture, and its sound becomes the sound indicator.
        // There is no film in this bin, so the video part is null.
        EXPECT_EQ(tile.GetDefaultObject(), m_link.Object(0, 0, 0));
        EXPECT_EQ(tile.GetSoundObject(), m_link.Object(0, 0, 1));
        EXPECT_EQ(tile.GetVideoObject(), nullptr);
        // The display count tells how many views hold the object; the tile must add one for each
        // object it shows and take it back later.
        EXPECT_EQ(m_link.Object(0, 0, 0)->GetDisplayCount(), 1);
        EXPECT_EQ(m_link.Object(0, 0, 1)->GetDisplayCount(), 1);
        EXPECT_EQ(alps->GetDisplayCount(), 0) << "the bin is held only while its objects are looked up";
        EXPECT_FALSE(m_link.Object(0, 0, 0)->m_draws.empty()) << "the picture drew itself";
    }
    EXPECT_EQ(m_link.Object(0, 0, 0)->GetDisplayCount(), 0) << "given back when the tile goes";
    EXPECT_EQ(m_link.Object(0, 0, 1)->GetDisplayCount(), 0);

    // A bin of one sound shows the sound as its picture and no sound indicator.
    SCategory* songs = NewCategory("Songs");
    m_link.Category(1)->AddChild(songs, -1);
    auto* song = new TestObject("C:\\S.WAV", "S", RGB(0, 100, 100));
    songs->AddChild(song, -1);
    STileWnd tile;
    Make(tile, songs);
    EXPECT_EQ(tile.GetDefaultObject(), song);
    // The sound is already the picture, so it is not given a second time as an indicator. That is
    // also why it is held once and not twice, as the next check shows.
    EXPECT_EQ(tile.GetSoundObject(), nullptr);
    EXPECT_EQ(song->GetDisplayCount(), 1);
    // Destroying the window alone gives the objects back, while the tile object itself still
    // exists.
    tile.DestroyWindow();
    EXPECT_EQ(song->GetDisplayCount(), 0);
}

TEST_F(TileTest, ClicksSelectTheRegionsItemAndTheSelectionComesBackAsMarks) {
    STileWnd tile;
    Make(tile, m_link.Bin(0, 0));
    struct Case {
        int x, y;
        // What the click must report. For this tile, 76 x 98, the indicator band starts at y 76: x
        // 12 is left of the cut at 26 and means the sound, x 38 lies between 26 and 50 and means
        // the video.
        SThing* item;
    } cases[] = {{2, 2, m_link.Bin(0, 0)},           // the corner mark
                 {40, 40, m_link.Object(0, 0, 0)},    // the picture band
                 {12, 84, m_link.Object(0, 0, 1)},    // the sound indicator
                 {38, 84, m_link.Bin(0, 0)}};         // no video: the bin
    for (const Case& c : cases) {
        // Cleared before each click, so a size of 1 means exactly one report per click.
        m_owner.selected.clear();
        VLClickForTest(tile, c.x, c.y);
        VLPumpMessages();
        ASSERT_EQ(m_owner.selected.size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(m_owner.selected[0], c.item);
    }
    EXPECT_NE(GetCapture(), tile.m_hWnd);

    tile.ShowSelection(m_link.Object(0, 0, 1));
    EXPECT_TRUE(tile.IsPartSelected());
    EXPECT_EQ(tile.GetSelectedIndex(), 1);
    EXPECT_EQ(m_main->StatusText(), "B");
    // This point lies inside the sound's field but beside the 16 pixel indicator at 6, 76, so it
    // shows the background.
    EXPECT_EQ(Pixel(tile, 24, 94), 0x808080u) << "the sound's region is marked";
    // Row 3 is in the margin above the picture, which starts at row 6, so it shows the band's
    // background and not the object's drawing.
    EXPECT_EQ(Pixel(tile, 40, 3), 0xC0C0C0u) << "the picture band is not";
    tile.ShowSelection(m_link.Bin(0, 0));
    EXPECT_TRUE(tile.IsBinSelected());
    EXPECT_EQ(m_main->StatusText(), "A") << "a bin shows its default object's name";
    EXPECT_EQ(Pixel(tile, 40, 3), 0x808080u);
    // An item that does not belong to this tile clears its marks, so one selection can be passed
    // to every tile.
    tile.ShowSelection(m_link.Bin(0, 1));
    EXPECT_FALSE(tile.IsSelected());
    EXPECT_EQ(Pixel(tile, 40, 3), 0xC0C0C0u);
    EXPECT_EQ(Pixel(tile, 0, 40), 0x808080u) << "the sunken frame";
    EXPECT_EQ(Pixel(tile, 1, 40), 0x000000u);
    // The tile is 76 wide, so 75 and 74 are the outer and inner columns of the right edge,
    // opposite 0 and 1 on the left.
    EXPECT_EQ(Pixel(tile, 75, 40), 0xFFFFFFu);
    EXPECT_EQ(Pixel(tile, 74, 40), 0xE0E0E0u);

    // Nothing in this tile is selected now, so the text can come from the pointer alone.
    VLMouseMoveForTest(tile, 12, 84);
    VLPumpMessages();
    EXPECT_EQ(m_main->StatusText(), "B") << "the name under the pointer";
}

TEST_F(TileTest, DoubleClicksOpenTheRegionsObject) {
    SCategory* mixed = NewCategory("Mixed");
    m_link.Category(0)->AddChild(mixed, -1);
    auto* picture = new TestObject("C:\\P.BMP", "P", RGB(90, 0, 0));
    auto* film = new TestObject("C:\\F.AVI", "F", RGB(0, 90, 0));
    mixed->AddChild(picture, -1);
    mixed->AddChild(film, -1);
    STileWnd tile;
    Make(tile, mixed);
    ASSERT_EQ(tile.GetVideoObject(), film);
    VLDoubleClickForTest(tile, 2, 2);
    VLPumpMessages();
    // 0 is the primary verb of OLE, what a plain double click asks for.
    EXPECT_EQ(picture->m_verbs, std::vector<LONG>{0}) << "the corner opens the default object";
    // Index 1 is the middle indicator, the video's, at 30, 76. Adding 4 lands well inside its 16
    // pixels.
    const CPoint video = STileWnd::GetIndicatorPos(CSize(64, 64), TRUE, 1);
    VLDoubleClickWithKeysForTest(tile, video.x + 4, video.y + 4, MK_CONTROL);
    VLPumpMessages();
    // -2 is OLEIVERB_OPEN, which opens an object in a window of its own instead of in place.
    EXPECT_EQ(film->m_verbs, std::vector<LONG>{-2}) << "Ctrl opens it in its own window";
}

TEST_F(TileTest, TheObjectAndBinMenusFollowTheTable) {
    STileWnd tile, bare;
    Make(tile, m_link.Bin(0, 0));
    // Placed at x 120, clear of the first tile, which ends at 86.
    Make(bare, m_link.Bin(0, 1), 64, FALSE, TRUE, 120);
    // The expected command ids in order, with 0 for a separator or a pop-up.
    const std::vector<UINT> object = {0, 0, 57635, 57634, 57637, 32816, 0, 32783, 32784, 0, 32785, 0, 32817, 0, 32811};
    auto ids = [](const std::vector<std::pair<UINT, std::string>>& items) {
        std::vector<UINT> out;
        // The id of an entry that opens a pop-up is reported as -1; it is turned into 0 to match
        // the list above.
        for (auto& i : items) out.push_back(i.first == UINT(-1) ? 0 : i.first);
        return out;
    };
    tile.ShowSelection(m_link.Object(0, 0, 0));
    auto items = MenuAt(tile, 40, 40);
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items[0].second, "&Add");
    EXPECT_EQ(items[12].second, "&Object");
    auto got = ids(items);
    got[0] = 0; // the pop-up of the add commands
    EXPECT_EQ(got, object);

    tile.ShowSelection(m_link.Bin(0, 0));
    items = MenuAt(tile, 2, 2);
    EXPECT_EQ(items.size(), 11u) << "with indicators: entries 1-10 and 15";
    EXPECT_EQ(items.back().first, 32811u);
    bare.ShowSelection(m_link.Bin(0, 1));
    items = MenuAt(bare, 30, 30);
    EXPECT_EQ(items.size(), 15u) << "without indicators the bin menu has 11-14 too";

    // The return entry only while a calling program waits.
    tile.ShowSelection(m_link.Object(0, 0, 0));
    // The entry needs both conditions, a program started for automation and a document not yet
    // answered. The three checks switch them one at a time. It brings two more entries, with 32827
    // as the last.
    m_app->automated = TRUE;
    m_link.Doc().m_bAnswered = FALSE;
    items = MenuAt(tile, 40, 40);
    ASSERT_EQ(items.size(), 17u);
    EXPECT_EQ(items.back().first, 32827u);
    m_link.Doc().m_bAnswered = TRUE;
    EXPECT_EQ(MenuAt(tile, 40, 40).size(), 15u);
    m_app->automated = FALSE;
    m_link.Doc().m_bAnswered = FALSE;
    EXPECT_EQ(MenuAt(tile, 40, 40).size(), 15u) << "started by the user: no return entry";

    // A user clicks "Show Picture" in the menu.
    m_main->m_commands.clear();
    VLSetMenuScript(
        [](HWND hMenuWnd, HMENU hMenu, void*) {
            for (int i = 0; i < GetMenuItemCount(hMenu); ++i) {
                RECT r{};
                // The item is found by its command id and not by position, so the script keeps
                // working when entries are added or moved.
                if (GetMenuItemID(hMenu, i) == 32785 && VLMenuItemRectForTest(hMenuWnd, i, &r)) {
                    VLClickForTest(hMenuWnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
                    return;
                }
            }
            // If the item is not found, Escape closes the menu, so the test fails on its check
            // instead of waiting for ever.
            VLPressKeyForTest(hMenuWnd, VK_ESCAPE);
        },
        nullptr);
    VLRightClickForTest(tile, 40, 40);
    VLPumpMessages();
    // A second pump takes what the first one left in the queue, such as a command posted when the
    // menu closed.
    VLPumpMessages();
    EXPECT_EQ(m_main->m_commands, std::vector<UINT>{32785}) << "the main window gets the command";
}

// The blocks build on each other: each starts with the book as the one before left it, so their
// order matters.
TEST_F(TileTest, MovingAnObjectOutRemovesItOrItsBinAsTheBookIsAfterTheDrop) {
    SCategory* trips = m_link.Category(0);
    SCategory* alps = m_link.Bin(0, 0);
    TestObject* sound = m_link.Object(0, 0, 1);
    auto drag = [&](STileWnd& tile, SThing* part) {
        tile.ShowSelection(part);
        // The press lands on the picture band even when the sound is selected: what is dragged is
        // the selection, not the item under the pointer. The move to x 300 leaves the tile, which
        // ends at 76.
        VLPressMoveReleaseForTest(tile, 40, 40, 300, 40);
        VLPumpMessages();
    };
    {
        // One of two objects: only it goes.
        STileWnd tile;
        Make(tile, alps);
        sound->m_dragAnswer = DROPEFFECT_MOVE;
        TestObject::Drag seen{};
        // The tile's place in the holder: 10, 10 plus its size of 76 x 98. The corners are
        // converted to screen positions one by one.
        CRect screen(10, 10, 86, 108);
        m_holder.ClientToScreen(&screen.TopLeft());
        m_holder.ClientToScreen(&screen.BottomRight());
        // Copies the record while the drag is running, because the object is removed from its bin
        // afterwards.
        sound->m_onDrag = [&] { seen = sound->m_drags.back(); };
        drag(tile, sound);
        EXPECT_EQ(seen.effects, DWORD(DROPEFFECT_COPY | DROPEFFECT_MOVE));
        EXPECT_FALSE(seen.startRect);
        EXPECT_EQ(seen.rect, screen) << "the tile's client rectangle on the screen";
        ASSERT_EQ(alps->GetChildCount(), 1);
        // The document tells the tile, as it tells every browsing window.
        SRemovalNote note(alps, sound, 1);
        tile.OnDocumentChange(3, &note);
        EXPECT_EQ(tile.GetSoundObject(), nullptr);
        EXPECT_EQ(m_owner.selected.back(), tile.GetDefaultObject()) << "the selected part went: the default";
        // The bin still has its picture, so it stays in the category.
        EXPECT_EQ(trips->GetChildCount(), 2);
    }
    {
        // The drop put a bin in front in the same category, and the tile went while the drag ran: the
        // object is found again where it is now, and its bin, left with it alone, goes.
        auto* tile = new STileWnd;
        Make(*tile, m_link.Bin(0, 1));
        // The only object of Coast, so moving it out must take the bin along.
        TestObject* film = m_link.Object(0, 1, 0);
        film->m_dragAnswer = DROPEFFECT_MOVE;
        film->m_onDrag = [&] {
            // The new bin goes in at index 0, which shifts Alps from 1 to 2 counted from one and
            // Coast behind it. An index remembered from before the drag would now point at Alps.
            trips->AddChild(NewCategory("Dropped"), 0);
            tile->DestroyWindow();
        };
        drag(*tile, film);
        // Two bins, one added during the drag and one removed after it.
        EXPECT_EQ(trips->GetChildCount(), 2) << "Dropped and Alps stay; Coast went with its only object";
        EXPECT_EQ(trips->GetChild(1), alps);
        delete tile;
    }
    {
        // A copy leaves everything.
        STileWnd tile;
        Make(tile, alps);
        // With Dropped in front, Alps is now bin 1 of the category, and its one remaining object
        // is the picture. The check on the parent makes sure of that.
        TestObject* a = m_link.Object(0, 1, 0);
        ASSERT_EQ(a->GetParent(), alps);
        a->m_dragAnswer = DROPEFFECT_COPY;
        drag(tile, a);
        EXPECT_EQ(alps->GetChildCount(), 1);
    }
    {
        // Nothing selected, nothing dragged.
        STileWnd tile;
        Make(tile, alps);
        tile.ShowSelection(nullptr);
        // The same mouse movement as before, but without a selection there is nothing to drag.
        VLPressMoveReleaseForTest(tile, 40, 40, 300, 40);
        VLPumpMessages();
        EXPECT_EQ(m_link.Object(0, 1, 0)->m_drags.size(), 1u) << "only the copy before";
    }
}

TEST_F(TileTest, DropsGoIntoTheBinWithTheRightEffect) {
    STileWnd tile;
    Make(tile, m_link.Bin(1, 0));
    auto offer = [](COleDataSource& s, CLIPFORMAT f) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
        std::memset(GlobalLock(block), 0, 8);
        GlobalUnlock(block);
        s.CacheGlobalData(f, block);
    };
    COleDataSource single, files, multi;
    offer(single, AlbumSingleObjectFormat());
    offer(files, CF_HDROP);
    offer(multi, AlbumMultiObjectFormat());
    // Plays enter and over at a point in the picture band and gives back the answer to over. The
    // drag stays open, so the caller goes on with a drop or ends it with leave.
    auto over = [&](COleDataSource& s, DWORD keys) {
        VLDragStepForTest(tile.m_hWnd, VLDragStep::enter, &s, POINT{20, 20}, keys);
        const DROPEFFECT e = VLDragStepForTest(tile.m_hWnd, VLDragStep::over, &s, POINT{20, 20}, keys);
        return e;
    };
    EXPECT_EQ(over(single, MK_LBUTTON_STATE), DROPEFFECT_MOVE);
    VLDragStepForTest(tile.m_hWnd, VLDragStep::leave, &single, POINT{});
    EXPECT_EQ(over(single, MK_LBUTTON_STATE | MK_CONTROL_STATE), DROPEFFECT_COPY);
    VLDragStepForTest(tile.m_hWnd, VLDragStep::leave, &single, POINT{});
    // Files are copied even without Ctrl, so the originals stay where they are.
    EXPECT_EQ(over(files, MK_LBUTTON_STATE), DROPEFFECT_COPY);
    VLDragStepForTest(tile.m_hWnd, VLDragStep::leave, &files, POINT{});
    EXPECT_EQ(over(multi, MK_LBUTTON_STATE), DROPEFFECT_NONE) << "a bin is no drop for a tile";
    VLDragStepForTest(tile.m_hWnd, VLDragStep::leave, &multi, POINT{});

    m_link.answer = m_link.Object(1, 0, 0);
    over(single, MK_LBUTTON_STATE);
    // The drop answers with the effect that over had announced, once the paste has succeeded.
    EXPECT_EQ(VLDragStepForTest(tile.m_hWnd, VLDragStep::drop, &single, POINT{20, 20}), DROPEFFECT_MOVE);
    EXPECT_EQ(m_link.pasted, std::vector<SCategory*>{m_link.Bin(1, 0)});
    // The pasted object goes to the tile's owner as the new selection, the same way a click does.
    EXPECT_EQ(m_owner.selected, std::vector<SThing*>{m_link.Object(1, 0, 0)});

    m_link.fail = true;
    VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return IDOK; });
    VLClearMessageBoxes();
    over(single, MK_LBUTTON_STATE);
    // A throwing paste must not pass for a move, or the source would go on to remove what was
    // never taken over.
    EXPECT_EQ(VLDragStepForTest(tile.m_hWnd, VLDragStep::drop, &single, POINT{20, 20}), DROPEFFECT_NONE);
    VLSetMessageBoxAnswerer(nullptr);
    EXPECT_EQ(VLMessageBoxes().size(), 1u) << "the failure is reported";
    EXPECT_EQ(VLWaitCursorDepth(), 0);
}

// Tiles at three sizes, with and without indicators, in each selection state, for a look.
TEST_F(TileTest, TilesAreDrawnForALook) {
    const char* look = std::getenv("VL_LOOK_DIR");
    if (!look) GTEST_SKIP() << "VL_LOOK_DIR names the folder for the pictures";
    m_main->MoveWindow(0, 0, 900, 560);
    m_holder.MoveWindow(0, 0, 880, 520);
    // Keeps the tiles alive until the picture is saved; a tile destroyed at the end of its loop
    // round would be missing from it.
    std::vector<std::unique_ptr<STileWnd>> tiles;
    int x = 10, y = 10;
    for (int size : {32, 64, 128}) {
        for (BOOL indicators : {TRUE, FALSE}) {
            for (int state = 0; state < 3; ++state) {
                auto tile = std::make_unique<STileWnd>();
                ASSERT_TRUE(tile->Create(nullptr, nullptr, WS_VISIBLE, CRect(), &m_holder, 0));
                tile->SetShowIndicators(indicators);
                tile->SetPictureSize(CSize(size, size));
                const CSize full = STileWnd::GetFullSize(CSize(size, size), indicators, TRUE);
                tile->MoveWindow(x, y, full.cx, full.cy);
                tile->ShowItem(m_link.Bin(0, 0));
                // State 0 selects nothing, 1 the whole bin and 2 its sound. The cast gives both
                // branches of the choice the same pointer type.
                tile->ShowSelection(state == 0 ? nullptr : state == 1 ? static_cast<SThing*>(m_link.Bin(0, 0))
                                                                      : m_link.Object(0, 0, 1));
                x += full.cx + 8;
                tiles.push_back(std::move(tile));
            }
        }
        x = 10;
        // The indicator band adds at most 34 to the picture size (margins 12, indicator 16, margin
        // 6), so a step of size + 50 leaves at least 16 pixels between the rows.
        y += size + 50;
    }
    EXPECT_TRUE(VLSaveWindowAsPng(m_holder, (std::string(look) + "/tiles.png").c_str()));
}

} // namespace
