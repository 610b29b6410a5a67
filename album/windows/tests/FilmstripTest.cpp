// The film strip: its measures for each tile size and orientation, creation from the settings, the layout of
// its children, scrolling, sizing to whole tiles, the settings it writes, the texture the display decides and
// its buttons.

#include "WindowTestSupport.h"

#include "windows/SFilmstripWnd.h"
#include "windows/SSharedBitmaps.h"
#include "windows/STileWnd.h"

#include "model/SAppValues.h"
#include "model/SSettings.h"

#include "gdi/GdiTestHooks.h"
#include "gdi/SystemMetrics.h"
#include "ui/CCmdUI.h"
#include "ui/Menus.h"
#include "ui/ControlTestHooks.h"
#include "ui/CommCtrl.h"
#include "ui/ListControls.h"
#include "ui/FrameTestHooks.h"
#include "ui/COleDataSource.h"
#include "ui/WinClipboard.h"
#include "ui/ActivationMessages.h"
#include "windows/AlbumWindows.h"
#include "ui/UiTestHooks.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Exercises the film strip from its bare measurements up to real mouse input on an X display.
// FilmstripTest gives each test fresh settings and a link whose extra category holds twenty bins;
// Make then creates the strip, which reads the global settings at creation and writes its place,
// tile count and orientation back to them. FilmstripCommandTest swaps in a main window that
// records messages, to follow commands, keys, menus, help, drops and tips. Settings therefore have
// to be set before Make, and a main window or link must be replaced before a strip is created with
// it.
inline void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
// GoogleTest looks for PrintTo in the namespace of the argument's type, so these two stand at
// global scope beside CRect and CSize; inside the unnamed namespace below they would not be found,
// and a failed comparison would be harder to read.
inline void PrintTo(const CSize& s, std::ostream* os) {
    *os << s.cx << " x " << s.cy;
}

namespace {

class AutomatedApp : public CWinApp, public SAppValues {
public:
    AutomatedApp() : CWinApp("Pictavia") {}
    BOOL IsStarting() override { return FALSE; }
    BOOL IsEmbeddedOrAutomated() override { return automated; }
    CRastrelDocument* GetImageServer() override { return nullptr; }
    const char* GetCdromDrives() override { return ""; }
    // Tests that want the ninth bar button set this before Make, because the number of buttons is
    // settled when the strip is created.
    BOOL automated = FALSE;
};

// A main window whose update handlers disable "Show Picture" and enable "Find".
class UpdatingMainWnd : public RecordingMainWnd {
public:
    // Counts calls of both handlers together, so one pass over the two buttons gives 2 and a
    // single routed update gives 1.
    int asked = 0;

protected:
    void OnUpdateShow(CCmdUI* pCmdUI) {
        ++asked;
        pCmdUI->Enable(FALSE);
    }
    void OnUpdateFind(CCmdUI* pCmdUI) {
        ++asked;
        pCmdUI->Enable(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(UpdatingMainWnd, RecordingMainWnd)
ON_UPDATE_COMMAND_UI(32785, OnUpdateShow)
ON_UPDATE_COMMAND_UI(57636, OnUpdateFind)
END_MESSAGE_MAP()

// The scroll button's picture, to tell the large set (16 pixels) from the small one (10).
struct PeekButton : SWeirdButton {
    static CSize NormalOf(SWeirdButton& b) {
        // Zeroed first, so if GetBitmap fills nothing in, the size reads 0 x 0 and matches neither
        // button set.
        BITMAP bm{};
        static_cast<PeekButton&>(b).m_bmpNormal.GetBitmap(&bm);
        return CSize(bm.bmWidth, bm.bmHeight);
    }
};

CRect ChildRect(CWnd& parent, CWnd* child) {
    RECT r{};
    ::GetWindowRect(child->m_hWnd, &r);
    // Both corners are converted separately from screen to the parent's client coordinates, so the
    // expected rectangles in the layout tests do not depend on where the strip stands on the
    // screen.
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ::ScreenToClient(parent.m_hWnd, &a);
    ::ScreenToClient(parent.m_hWnd, &b);
    return CRect(a.x, a.y, b.x, b.y);
}

CRect WindowRect(CWnd& w) {
    RECT r{};
    ::GetWindowRect(w.m_hWnd, &r);
    return CRect(r);
}

class FilmstripTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_app = std::make_unique<AutomatedApp>();
        m_main = std::make_unique<RecordingMainWnd>();
        // After the kind lists are set, so the bins count their pictures.
        m_link = std::make_unique<TestOwnerLink>();
        // g_settings is global and strips write to it as they move, size and turn, so the keys are
        // put back here for each test: horizontal, at the origin, three tiles in both
        // orientations, sprockets on.
        g_settings.m_nHorizontal = 1;
        g_settings.m_nHFilmStripX = g_settings.m_nHFilmStripY = 0;
        g_settings.m_nVFilmStripX = g_settings.m_nVFilmStripY = 0;
        g_settings.m_nHFilmStripTiles = g_settings.m_nVFilmStripTiles = 3;
        g_settings.m_nShowSprocket = 1;
        // A category of twenty bins, B0..B19, one picture each.
        m_many = NewCategory("Many");
        m_link->Root().AddChild(m_many, -1);
        for (int i = 0; i < 20; ++i) {
            CString name;
            name.Format("B%d", i);
            SCategory* bin = NewCategory(name);
            m_many->AddChild(bin, -1);
            // The colour differs from bin to bin through 10 * i, which reaches 190 for the last
            // bin and so stays within a byte.
            bin->AddChild(new TestObject("C:\\P.BMP", name, RGB(10 * i, 80, 160)), -1);
        }
    }
    void TearDown() override {
        // The strip goes first, since it was created with pointers to the main window and the
        // link; these follow, and the application goes last of the test's own objects.
        m_strip.reset();
        m_link.reset();
        m_main.reset();
        m_app.reset();
        WindowTest::TearDown();
    }
    // Creates a strip from the current settings; the empty CRect leaves place and size to them. A
    // second call destroys the strip of the first, so a reference returned earlier must not be
    // used after it. Tests that check what a new strip reads from the settings reset m_strip
    // themselves before changing those settings.
    SFilmstripWnd& Make(int tile = 64, BOOL indicators = TRUE) {
        m_strip = std::make_unique<SFilmstripWnd>();
        EXPECT_TRUE(m_strip->CreateStrip(WS_VISIBLE, CRect(), m_main.get(), m_link.get(), tile, tile, indicators));
        return *m_strip;
    }
    // Lists the bins in tile order. Its length is the strip's tile count, so a category with fewer
    // bins than fit gives a shorter list, as the two bins in three tiles after Reset do.
    std::vector<SThing*> Shown(SFilmstripWnd& f) {
        std::vector<SThing*> out;
        SSegmentWnd& s = f.GetStrip();
        for (int i = 0; i < s.GetTileCount(); ++i)
            out.push_back(static_cast<STileWnd*>(s.GetTile(i))->GetBin());
        return out;
    }
    void Command(SFilmstripWnd& f, int id) {
        // Mimics the notification of a pressed button: the id in the low word, zero as the
        // notification code in the high word and the button's window in lParam.
        f.SendMessage(WM_COMMAND, WPARAM(id), LPARAM(reinterpret_cast<intptr_t>(f.GetScrollButton(id).m_hWnd)));
    }

    std::unique_ptr<TestOwnerLink> m_link;
    std::unique_ptr<AutomatedApp> m_app;
    std::unique_ptr<RecordingMainWnd> m_main;
    std::unique_ptr<SFilmstripWnd> m_strip;
    SCategory* m_many = nullptr;
};

// Hand-worked from the committed bitmaps: tiles below 48 pixels use the small set (margin 4, indicators 8),
// others the large one (margin 6, indicators 16); holes 6 x 5 below 64 pixels, else 10 x 8.
TEST_F(FilmstripTest, MeasuresFollowTheTileCell) {
    struct Case {
        int tile;
        BOOL indicators, horizontal;
        int buttons;
        BOOL sprockets;
        CSize cell, hole;
        int gap, band;
        CSize arrows;
        int rows, columns;
        CSize bar;
        int along, across;
    };
    // Worked for 64 pixels, horizontal, eight buttons, sprockets: the cell is 64 + 2 * 6 = 76 wide
    // and 76 + 6 + 16 = 98 high with indicators. An arrow block takes a third of 98, so 32.
    // Buttons are 20 pixels, so 98 / 20 = 4 rows, and eight buttons need 2 columns, a bar of 40.
    // Along the length that is 40 + 2 * 32 plus five spaces of 8, so 144; across it is two bands
    // of 16, so 32.
    const Case cases[] = {
        {32, TRUE, TRUE, 8, TRUE, {40, 52}, {6, 5}, 3, 9, {17, 52}, 2, 4, {80, 52}, 154, 18},
        {32, TRUE, FALSE, 9, TRUE, {52, 40}, {6, 5}, 2, 12, {52, 17}, 5, 2, {52, 100}, 174, 24},
        {64, TRUE, TRUE, 8, TRUE, {76, 98}, {10, 8}, 5, 16, {32, 98}, 4, 2, {40, 98}, 144, 32},
        {64, TRUE, TRUE, 9, FALSE, {76, 98}, {10, 8}, 5, 4, {32, 98}, 4, 3, {60, 98}, 164, 8},
        {64, TRUE, FALSE, 8, TRUE, {98, 76}, {10, 8}, 4, 20, {98, 32}, 2, 4, {98, 40}, 144, 40},
        {128, TRUE, TRUE, 9, TRUE, {140, 162}, {10, 8}, 5, 16, {54, 162}, 8, 2, {40, 162}, 188, 32},
        {128, TRUE, FALSE, 8, FALSE, {162, 140}, {10, 8}, 4, 5, {162, 54}, 1, 8, {162, 20}, 168, 10},
        // A cell under 20 pixels still has one row of buttons.
        {10, FALSE, TRUE, 8, TRUE, {18, 18}, {6, 5}, 3, 9, {6, 18}, 1, 8, {160, 18}, 212, 18},
        {10, FALSE, FALSE, 9, TRUE, {18, 18}, {6, 5}, 2, 12, {18, 6}, 9, 1, {18, 180}, 232, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tile << (c.horizontal ? " horizontal" : " vertical") << " n=" << c.buttons
                                        << (c.sprockets ? " sprockets" : ""));
        // The vertical rows swap the roles: the columns come from the cell's width and the rows
        // from the button count. At 32 pixels with nine buttons, 52 / 20 gives 2 columns, so 5
        // rows and a bar 100 high.
        const FilmstripMeasures m =
            GetFilmstripMeasures(CSize(c.tile, c.tile), c.indicators, c.horizontal, c.buttons, c.sprockets);
        EXPECT_EQ(m.cell, c.cell);
        EXPECT_EQ(m.hole, c.hole);
        EXPECT_EQ(m.gap, c.gap);
        EXPECT_EQ(m.band, c.band);
        EXPECT_EQ(m.arrows, c.arrows);
        EXPECT_EQ(m.rows, c.rows);
        EXPECT_EQ(m.columns, c.columns);
        EXPECT_EQ(m.bar, c.bar);
        EXPECT_EQ(m.overheadAlong, c.along);
        EXPECT_EQ(m.overheadAcross, c.across);
    }
}

TEST_F(FilmstripTest, SizesSnapToWholeTiles) {
    SFilmstripWnd f;
    // No window: the measures come from the members alone.
    f.SetTileSize(64, 64, TRUE);
    struct Case {
        BOOL horizontal;
        int tiles;
        CSize forTiles;
        CSize proposed, fitting;
    };
    // With 64 pixel tiles a strip of n tiles is 144 + 84 * n - 8 long: a tile is 76 plus a space
    // of 8, and the last one has no space after it. A proposed 471 gives (471 - 136) / 84 = 3
    // whole tiles, so 388, while 472 would just hold four. A length too short for one tile still
    // gives one, and so does a proposal that is too small across, whatever its length.
    const Case cases[] = {
        {TRUE, 1, {220, 130}, {388, 130}, {388, 130}},
        {TRUE, 3, {388, 130}, {471, 200}, {388, 130}},
        {TRUE, 4, {472, 130}, {472, 129}, {220, 130}}, // too low across: one tile
        {TRUE, 22, {1984, 130}, {2000, 500}, {1984, 130}},
        {TRUE, 2, {304, 130}, {100, 100}, {220, 130}}, // never below one tile
        {FALSE, 1, {138, 220}, {138, 388}, {138, 388}},
        {FALSE, 3, {138, 388}, {138, 471}, {138, 388}},
        {FALSE, 4, {138, 472}, {60, 471}, {138, 220}},
        {FALSE, 5, {138, 556}, {500, 10}, {138, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.horizontal ? "horizontal " : "vertical ") << c.tiles);
        f.SetOrientation(c.horizontal);
        EXPECT_EQ(f.GetSizeForTiles(c.tiles), c.forTiles);
        CSize fit;
        f.GetFittingSize(&fit, c.proposed.cx, c.proposed.cy);
        EXPECT_EQ(fit, c.fitting);
    }
    CSize min;
    f.SetOrientation(TRUE);
    f.GetMinimumSize(&min);
    // The minimum is the size for one tile: 144 + 76 along, 98 + 32 across.
    EXPECT_EQ(min, CSize(220, 130));
}

TEST_F(FilmstripTest, SprocketHolesAreCountedOverTheLength) {
    // N = (G + w - 16) / (G + hole).
    EXPECT_EQ(SprocketHoleCount(388, 10, 5), 25);
    // (5 + 220 - 16) / (5 + 10) = 209 / 15, rounded down to 13. In the last check below the
    // numerator is 3 + 10 - 16 = -3, which must come out as no holes and not as a negative count.
    EXPECT_EQ(SprocketHoleCount(220, 10, 5), 13);
    EXPECT_EQ(SprocketHoleCount(388, 8, 4), 31);
    EXPECT_EQ(SprocketHoleCount(10, 6, 3), 0);
}

TEST_F(FilmstripTest, CreationLaysOutBarArrowsAndStrip) {
    SFilmstripWnd& f = Make();
    // Three tiles: 144 + 3 * 84 - 8 = 388 long and 98 + 2 * 16 = 130 across, placed at the origin
    // the settings hold.
    EXPECT_EQ(WindowRect(f), CRect(0, 0, 388, 130));
    EXPECT_TRUE(f.GetStyle() & WS_POPUP);
    EXPECT_FALSE(f.GetStyle() & WS_CHILD);
    EXPECT_EQ(::GetWindow(f.m_hWnd, GW_OWNER), m_main->m_hWnd);
    EXPECT_TRUE(f.IsDropTargetRegistered());
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(f.GetBarButton(i), nullptr);
        // A horizontal bar is filled row by row in two columns. Button 4 has r = 1 and c = 1, so
        // it covers 28..48 by 36..56, starting from the bar's corner at (8, 16).
        const int r = (i - 1) / 2, c = (i - 1) % 2;
        const CRect want(8 + 20 * c, 16 + 20 * r, 28 + 20 * c, 36 + 20 * r);
        EXPECT_EQ(ChildRect(f, f.GetBarButton(i)), want);
        TOOLINFO ti{};
        ti.hwnd = f.m_hWnd;
        // The bar's rectangles are also registered as tools of the strip window itself, numbered
        // by button position, so a tip can be found from a point over the strip; each must match
        // its button's place.
        ti.uId = UINT_PTR(i);
        ASSERT_TRUE(f.GetToolTips().SendMessage(TTM_GETTOOLINFO, 0, LPARAM(reinterpret_cast<intptr_t>(&ti))));
        EXPECT_EQ(CRect(ti.rect), want);
    }
    EXPECT_EQ(f.GetBarButton(9), nullptr) << "not automated: eight buttons";
    EXPECT_EQ(f.GetToolTips().GetToolCount(), 16);
    // The arrow block is 98 high and is cut at 98 / 3 = 32 and 2 * 98 / 3 = 65, so the three
    // buttons are 32, 33 and 33 high and leave no gap. The rounding falls on the later ones.
    EXPECT_EQ(ChildRect(f, &f.GetScrollButton(1)), CRect(56, 16, 88, 48));
    EXPECT_EQ(ChildRect(f, &f.GetScrollButton(3)), CRect(56, 48, 88, 81));
    EXPECT_EQ(ChildRect(f, &f.GetScrollButton(5)), CRect(56, 81, 88, 114));
    // Adds up along the length: 8, bar 40, 8, arrows 32, 8 puts the strip at 96; three tiles take
    // 244 to 340, and after another 8 the second arrow block runs from 348 to 380, leaving 8 at
    // the end.
    EXPECT_EQ(ChildRect(f, &f.GetStrip()), CRect(96, 16, 340, 114));
    EXPECT_EQ(ChildRect(f, &f.GetScrollButton(2)), CRect(348, 16, 380, 48));
    EXPECT_EQ(ChildRect(f, &f.GetScrollButton(6)), CRect(348, 81, 380, 114));
    EXPECT_EQ(f.GetStrip().GetDlgCtrlID(), 16);
    EXPECT_EQ(PeekButton::NormalOf(f.GetScrollButton(1)), CSize(16, 16)) << "98 / 3 >= 19: the large set";

    // Reset opens the first category from its first bin.
    f.Reset();
    EXPECT_EQ(f.GetOpenContainer(), m_link->Category(0));
    EXPECT_EQ(f.GetFirstVisible(), 0);
    EXPECT_EQ(Shown(f), (std::vector<SThing*>{m_link->Bin(0, 0), m_link->Bin(0, 1)})) << "two bins in three tiles";
    EXPECT_EQ(f.GetSelectedBin(), m_link->Bin(0, 0));
}

TEST_F(FilmstripTest, VerticalLayoutMirrorsTheHorizontal) {
    g_settings.m_nHorizontal = 0;
    SFilmstripWnd& f = Make(32);
    // Cell 52 x 40, band 12, bar 2 columns by 4 rows, arrows 52 x 17.
    EXPECT_EQ(WindowRect(f), CRect(0, 0, 76, 154 + 3 * 48 - 8));
    EXPECT_EQ(ChildRect(f, f.GetBarButton(1)), CRect(12, 8, 32, 28));
    EXPECT_EQ(ChildRect(f, f.GetBarButton(2)), CRect(12, 28, 32, 48)) << "down the first column first";
    EXPECT_EQ(ChildRect(f, f.GetBarButton(5)), CRect(32, 8, 52, 28));
    EXPECT_EQ(ChildRect(f, f.GetBarButton(6)), CRect(32, 28, 52, 48));
    EXPECT_EQ(ChildRect(f, &f.GetScrollButton(1)), CRect(12, 96, 29, 113));
    EXPECT_EQ(ChildRect(f, &f.GetScrollButton(3)), CRect(29, 96, 46, 113));
    EXPECT_EQ(ChildRect(f, &f.GetScrollButton(5)), CRect(46, 96, 64, 113));
    // The strip starts at 8 + 80 + 8 + 17 + 8 = 121 and is 3 * 48 - 8 = 136 long. The arrows now
    // lie side by side, cutting the width of 52 at 17 and 34.
    EXPECT_EQ(ChildRect(f, &f.GetStrip()), CRect(12, 121, 64, 257));
    EXPECT_EQ(ChildRect(f, &f.GetScrollButton(2)), CRect(12, 265, 29, 282));
    EXPECT_EQ(PeekButton::NormalOf(f.GetScrollButton(1)), CSize(10, 10)) << "52 / 3 < 19: the small set";
}

TEST_F(FilmstripTest, RemovingBinsAtTheEndPullsTheFirstVisibleBack) {
    SFilmstripWnd& f = Make();
    // Twenty bins in three tiles cannot start later than 17, so this is the furthest position,
    // showing 17, 18 and 19.
    f.ShowBins(m_many, 17);
    EXPECT_EQ(f.GetStrip().GetFirstIndex(), 17);
    EXPECT_EQ(f.GetStrip().GetLastIndex(), 19);
    // The document deletes a bin before it tells its views; the tiles that showed it must not read it.
    for (int i : {19, 18}) {
        // The child is fetched before RemoveChild, because the note needs both the removed thing
        // and the index it had. The higher index goes first so that 18 still names the intended
        // bin on the second round.
        SThing* gone = m_many->GetChild(i);
        m_many->RemoveChild(i);
        SRemovalNote note(m_many, gone, i);
        f.OnDocumentChange(3, &note);
    }
    // Eighteen bins are left, so the first visible one falls back to 18 - 3 = 15 and the three
    // tiles stay filled.
    EXPECT_EQ(f.GetFirstVisible(), 15);
    EXPECT_EQ(Shown(f), (std::vector<SThing*>{m_many->GetChild(15), m_many->GetChild(16), m_many->GetChild(17)}));

    // Removing the selected bin, then the bin of the selected object, clears the selection; the first
    // visible bin is selected again.
    auto removeBin = [&](int i) {
        SThing* gone = m_many->GetChild(i);
        m_many->RemoveChild(i);
        SRemovalNote note(m_many, gone, i);
        f.OnDocumentChange(3, &note);
        // Returned for comparing addresses; the tests below do not read through the pointer once
        // the bin is out of the tree.
        return gone;
    };
    f.Select(m_many->GetChild(16));
    SThing* bin = removeBin(16);
    EXPECT_NE(f.GetSelectedBin(), bin);
    // The first visible index is asked for after the removal, since having fewer bins may have
    // pulled it back again.
    EXPECT_EQ(f.GetSelectedBin(), m_many->GetChild(f.GetFirstVisible()));
    SThing* object = static_cast<SCategory*>(m_many->GetChild(15))->GetChild(0);
    f.Select(object);
    // ASSERT, because the check after the removal would pass for nothing if the object had never
    // become the selection.
    ASSERT_EQ(f.GetSelectedObject(), object);
    removeBin(15);
    EXPECT_EQ(f.GetSelectedObject(), nullptr) << "its object went with the bin";
    EXPECT_EQ(f.GetSelectedBin(), m_many->GetChild(f.GetFirstVisible()));
}

TEST_F(FilmstripTest, ScrollCommandsFollowTheirTable) {
    SFilmstripWnd& f = Make();
    f.OpenContainer(m_many);
    struct Step {
        int command;
        int first;
        int selected;
    };
    // Selection moves only when the selected tile left the view (5 and 6 always select).
    const Step steps[] = {{2, 1, 1}, {4, 4, 4}, {2, 5, 5}, {3, 2, 4}, {1, 1, 3}, {6, 17, 19},
                          {2, 17, 19}, {1, 16, 18}, {5, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "command " << s.command);
        Command(f, s.command);
        EXPECT_EQ(f.GetFirstVisible(), s.first);
        EXPECT_EQ(f.GetStrip().GetFirstIndex(), s.first);
        EXPECT_EQ(f.GetSelectedBin(), m_many->GetChild(s.selected));
        EXPECT_EQ(m_many->GetDisplayCount(), 0) << "the hold is given back";
    }
    // A category that fits: command 6 does not move, yet selects the last visible bin.
    f.OpenContainer(m_link->Category(0));
    EXPECT_EQ(f.GetSelectedBin(), m_link->Bin(0, 0));
    // Two bins fit in three tiles, so the view has nowhere to go, and the changed selection is the
    // one sign that the command ran.
    Command(f, 6);
    EXPECT_EQ(f.GetFirstVisible(), 0);
    EXPECT_EQ(f.GetSelectedBin(), m_link->Bin(0, 1));
}

TEST_F(FilmstripTest, SelectingScrollsTheBinIntoView) {
    SFilmstripWnd& f = Make();
    f.OpenContainer(m_many);
    f.Select(m_many->GetChild(2));
    EXPECT_EQ(f.GetFirstVisible(), 0) << "visible: nothing scrolls";
    f.Select(m_many->GetChild(10));
    // Bin 10 as the last of three tiles puts 10 - 2 = 8 first.
    EXPECT_EQ(f.GetFirstVisible(), 8) << "later: it becomes the last visible";
    f.Select(m_many->GetChild(3));
    EXPECT_EQ(f.GetFirstVisible(), 3) << "earlier: it becomes the first visible";
    f.SelectObject(static_cast<SOleObject*>(m_link->Object(1, 0, 0)));
    EXPECT_EQ(f.GetOpenContainer(), m_link->Category(1)) << "another category: opened at the bin";
    EXPECT_EQ(f.GetSelectedObject(), m_link->Object(1, 0, 0));
    // An object and a bin are not selected at the same time: choosing the object leaves the
    // selected bin empty, though the strip has opened at the object's bin.
    EXPECT_EQ(f.GetSelectedBin(), nullptr);
}

TEST_F(FilmstripTest, SizingKeepsWholeTilesAndTheTopLeftCorner) {
    SFilmstripWnd& f = Make();
    RECT r{0, 0, 450, 130};
    // WM_SIZING passes the proposed window rectangle by pointer and the strip corrects it in
    // place. Here 450 has room for (450 - 136) / 84 = 3 tiles, so the right edge comes back to
    // 388.
    f.SendMessage(WM_SIZING, WMSZ_RIGHT, LPARAM(reinterpret_cast<intptr_t>(&r)));
    EXPECT_EQ(CRect(r), CRect(0, 0, 388, 130));
    r = RECT{100, 0, 600, 130};
    f.SendMessage(WM_SIZING, WMSZ_LEFT, LPARAM(reinterpret_cast<intptr_t>(&r)));
    // The proposed width of 500 holds four tiles, 472 pixels, so the left edge is set to 600 - 472
    // = 128 and the right edge stays under the hand that is not pulling it.
    EXPECT_EQ(CRect(r), CRect(128, 0, 600, 130)) << "only the dragged edge moves";
    for (int proposed = 200; proposed < 800; proposed += 37) {
        r = RECT{0, 0, proposed, 130};
        f.SendMessage(WM_SIZING, WMSZ_RIGHT, LPARAM(reinterpret_cast<intptr_t>(&r)));
        // A strip of whole tiles is 144 - 8 + 84 * n long, so taking off 136 must leave a multiple
        // of 84. A proposal of 200 is too short for one tile and has to grow to 220, which leaves
        // exactly 84.
        EXPECT_EQ((r.right - 144 + 8) % 84, 0) << proposed << ": a partial tile";
    }

    // A direct move skips WM_SIZING, so the strip has to correct its size on this path too: 450 x
    // 200 becomes 388 x 130 with the corner kept at (50, 60).
    f.MoveWindow(50, 60, 450, 200);
    EXPECT_EQ(WindowRect(f), CRect(50, 60, 438, 190));
    EXPECT_EQ(g_settings.m_nHFilmStripX, 50);
    EXPECT_EQ(g_settings.m_nHFilmStripY, 60);
    EXPECT_EQ(g_settings.m_nHorizontal, 1);
    f.MoveWindow(50, 60, 600, 130);
    // 600 holds (600 - 136) / 84 = 5 whole tiles, and the count goes into the key of the current
    // orientation.
    EXPECT_EQ(f.GetStrip().TilesPerPage(), 5);
    EXPECT_EQ(g_settings.m_nHFilmStripTiles, 5);
    EXPECT_EQ(g_settings.m_nVFilmStripTiles, 3) << "the other orientation's keys stay";
}

TEST_F(FilmstripTest, NonClientHitsMoveAndSizeAlongTheLength) {
    SFilmstripWnd& f = Make();
    f.MoveWindow(100, 100, 388, 130);
    // Read from the system, so the second check probes the first pixel past the sizing edge
    // whatever its width is.
    const int frame = GetSystemMetrics(SM_CXFRAME);
    auto hit = [&](int x, int y) { return f.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)); };
    EXPECT_EQ(hit(100, 150), HTLEFT);
    EXPECT_EQ(hit(100 + frame, 150), HTCAPTION);
    // The window spans 100 to 488 and the right side is exclusive, so 487 is its last column.
    EXPECT_EQ(hit(487, 150), HTRIGHT);
    EXPECT_EQ(hit(250, 101), HTCAPTION) << "a horizontal strip sizes only along its length";
    EXPECT_NE(hit(50, 50), HTCAPTION);
    f.SetOrientation(FALSE);
    // Read again after the turn, because the vertical strip goes to its own saved place and no
    // longer stands at (100, 100).
    const CRect wr = WindowRect(f);
    EXPECT_EQ(hit(wr.left + 20, wr.top), HTTOP);
    EXPECT_EQ(hit(wr.left + 20, wr.bottom - 1), HTBOTTOM);
    EXPECT_EQ(hit(wr.left, wr.top + 100), HTCAPTION);
}

TEST_F(FilmstripTest, RefitAfterSprocketsKeepsCentreAndCount) {
    g_settings.m_nShowSprocket = 0;
    g_settings.m_nHFilmStripX = 100;
    g_settings.m_nHFilmStripY = 100;
    SFilmstripWnd& f = Make();
    // Without sprockets a band is 4, so the strip is 98 + 8 = 106 high.
    EXPECT_EQ(WindowRect(f), CRect(100, 100, 488, 206));
    g_settings.m_nShowSprocket = 1;
    f.Refit();
    // With sprockets the height grows from 106 to 130. Keeping the centre at y = 153 shares the 24
    // pixels between both sides: the top goes from 100 to 88 and the bottom from 206 to 218.
    EXPECT_EQ(WindowRect(f), CRect(100, 88, 488, 218));
    EXPECT_EQ(WindowRect(f).CenterPoint(), CRect(100, 100, 488, 206).CenterPoint());
    EXPECT_EQ(f.GetStrip().TilesPerPage(), 3);
}

TEST_F(FilmstripTest, OrientationSwapsToTheSavedPlaceAndCount) {
    g_settings.m_nHFilmStripX = 10;
    g_settings.m_nHFilmStripY = 20;
    g_settings.m_nHFilmStripTiles = 4;
    g_settings.m_nVFilmStripX = 30;
    g_settings.m_nVFilmStripY = 40;
    g_settings.m_nVFilmStripTiles = 2;
    SFilmstripWnd& f = Make();
    EXPECT_EQ(WindowRect(f), CRect(10, 20, 10 + 472, 20 + 130));
    f.SetOrientation(FALSE);
    EXPECT_EQ(g_settings.m_nHorizontal, 0);
    // The vertical keys decide both place and length: two tiles take 136 + 2 * 84 = 304. The
    // horizontal keys must survive the turn, or turning back below would not find four tiles at
    // (10, 20).
    EXPECT_EQ(WindowRect(f), CRect(30, 40, 30 + 138, 40 + 304));
    EXPECT_EQ(f.GetStrip().TilesPerPage(), 2);
    EXPECT_EQ(g_settings.m_nVFilmStripTiles, 2);
    EXPECT_EQ(g_settings.m_nHFilmStripTiles, 4);
    f.SetOrientation(TRUE);
    EXPECT_EQ(WindowRect(f), CRect(10, 20, 10 + 472, 20 + 130));
}

TEST_F(FilmstripTest, PositionsOffTheScreenComeBack) {
    g_settings.m_nHFilmStripX = 2000;
    g_settings.m_nHFilmStripY = 1500;
    SFilmstripWnd& f = Make();
    // The saved corner lies beyond the 1024 x 768 screen, so the strip is moved against its right
    // and bottom edges with its size unchanged.
    EXPECT_EQ(WindowRect(f), CRect(1024 - 388, 768 - 130, 1024, 768));
    m_strip.reset();
    g_settings.m_nHFilmStripX = 300;
    g_settings.m_nHFilmStripY = -0;
    EXPECT_EQ(WindowRect(Make()), CRect(300, 0, 688, 130)) << "a position on the screen stays";

    // A smaller display brings the window back onto it.
    m_strip->MoveWindow(900, 600, 388, 130);
    VLSetScreenSize(800, 600);
    m_strip->SendMessage(WM_DISPLAYCHANGE, 16, MAKELPARAM(800, 600));
    EXPECT_EQ(WindowRect(*m_strip), CRect(800 - 388, 600 - 130, 800, 600));
    // WM_DISPLAYCHANGE carries the colour depth in wParam and the new size in lParam. The tiny
    // size sent here would force a move if the message were acted on.
    m_strip->SendMessage(WM_DISPLAYCHANGE, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(WindowRect(*m_strip), CRect(800 - 388, 600 - 130, 800, 600)) << "depth 0: nothing";
    // The simulated screen size is shared by the whole test program, so it is put back for the
    // tests that follow.
    VLSetScreenSize(1024, 768);
}

TEST_F(FilmstripTest, TheStripFollowsTheDisplaySettings) {
    g_settings.m_nHFilmStripTiles = 4;
    SFilmstripWnd& f = Make();
    f.OpenContainer(m_many);
    f.MoveWindow(900, 700, 472, 130);
    struct Case {
        int cx, cy, bits;
        CRect window; // where the strip is afterwards
    };
    // The rows build on each other. At 400 pixels four tiles (472) are too long; (400 - 136) / 84
    // = 3 fit, so the strip is 388 long and stands at 400 - 388 = 12. The last row shows that
    // tiles once given up do not come back with a larger screen, and it also returns the display
    // to 1024 x 768.
    const Case cases[] = {
        {800, 600, 8, {800 - 472, 600 - 130, 800, 600}}, // moved back onto the smaller screen
        {400, 300, 4, {12, 170, 400, 300}},              // four tiles no longer fit: three
        {1024, 768, 24, {12, 170, 400, 300}},            // a larger screen leaves it as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        VLChangeDisplayForTest(c.cx, c.cy, c.bits);
        EXPECT_EQ(WindowRect(f), c.window);
        EXPECT_EQ(g_settings.m_nHFilmStripX, c.window.left);
        EXPECT_EQ(g_settings.m_nHFilmStripTiles, f.GetStrip().TilesPerPage());
    }
    EXPECT_EQ(f.GetStrip().TilesPerPage(), 3);
}

TEST_F(FilmstripTest, APartThatCannotBeMadeLeavesNoWindow) {
    // Made once, so the class, texture and holes exist; then the bar's bitmaps cannot be found.
    Make();
    m_strip.reset();
    // Counted after the first strip is gone, so an equal count at the end proves that the failed
    // creation destroyed whatever windows it had already made.
    const int windows = VLWindowCount();
    AfxSetResourceHandle(AfxGetInstanceHandle());
    SFilmstripWnd f;
    // EXPECT and not ASSERT: the test must go on to the next line in either case, or the wrong
    // resource handle would stay set for later tests.
    EXPECT_FALSE(f.CreateStrip(WS_VISIBLE, CRect(), m_main.get(), m_link.get(), 64, 64, TRUE));
    AfxSetResourceHandle(m_kesres);
    EXPECT_EQ(f.m_hWnd, nullptr);
    EXPECT_EQ(VLWindowCount(), windows);
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(f.GetBarButton(i), nullptr) << i;
}

TEST_F(FilmstripTest, TinyTilesFromTheSettingsDoNotCrash) {
    for (BOOL horizontal : {TRUE, FALSE})
        for (BOOL indicators : {TRUE, FALSE}) {
            g_settings.m_nHorizontal = horizontal;
            // A 10 pixel tile gives a cell of 18, less than one 20 pixel button; row and column
            // counts must still be at least one so that nothing divides by zero or comes out
            // empty.
            SFilmstripWnd& f = Make(10, indicators);
            f.OpenContainer(m_many);
            EXPECT_GE(f.GetStrip().TilesPerPage(), 1);
            m_strip.reset();
        }
}

TEST_F(FilmstripTest, TextureFollowsTheDisplayColours) {
    struct Case {
        BOOL palette, fourBit;
        UINT texture;
    };
    for (const Case& c : {Case{FALSE, FALSE, 161}, Case{TRUE, FALSE, 160}, Case{FALSE, TRUE, 159}}) {
        // The texture is kept for the whole program once chosen, so it has to be forgotten before
        // each case, or later cases would still report the first one's id.
        SFilmstripWnd::ForgetProgramResourcesForTest();
        VLSetPaletteDisplay(c.palette);
        VLSetFourBitDisplayForTest(c.fourBit);
        Make();
        EXPECT_EQ(SFilmstripWnd::GetTextureId(), c.texture);
        m_strip.reset();
    }
    VLSetPaletteDisplay(FALSE);
    VLSetFourBitDisplayForTest(FALSE);
    // Forgets the texture chosen for the last simulated display, so the next test picks one for
    // the normal display again.
    SFilmstripWnd::ForgetProgramResourcesForTest();
}

TEST_F(FilmstripTest, ReturnButtonOnlyWhenAutomatedAndForPictures) {
    // Set before Make, since the ninth button is made during creation or not at all.
    m_app->automated = TRUE;
    SFilmstripWnd& f = Make();
    CWnd* give = f.GetBarButton(9);
    ASSERT_NE(give, nullptr);
    // Nine buttons need three columns in four rows: the ninth ends the third row.
    EXPECT_EQ(ChildRect(f, give), CRect(48, 56, 68, 76));
    // Nine buttons in four rows need three columns, so the bar is 60 wide and the overhead 60 + 64
    // + 40 = 164; three tiles add 3 * 84 - 8 = 244.
    EXPECT_EQ(WindowRect(f).Width(), 164 + 244);
    EXPECT_FALSE(give->IsWindowEnabled()) << "made disabled";
    f.Reset();
    f.Select(m_link->Bin(0, 1)); // only a video
    EXPECT_FALSE(give->IsWindowEnabled());
    // One picture in the bin is enough to enable the button, even with a sound beside it; when a
    // single object is selected, that object alone decides.
    f.Select(m_link->Bin(0, 0)); // a picture and a sound
    EXPECT_TRUE(give->IsWindowEnabled());
    f.Select(m_link->Object(0, 0, 1)); // the sound
    EXPECT_FALSE(give->IsWindowEnabled());
    f.Select(m_link->Object(0, 0, 0));
    EXPECT_TRUE(give->IsWindowEnabled());
    f.Select(nullptr);
    EXPECT_TRUE(give->IsWindowEnabled()) << "no selection leaves it as it was";
}

TEST_F(FilmstripTest, NoCategoryShowsNothing) {
    SFilmstripWnd& f = Make();
    f.UpdateControls();
    EXPECT_TRUE(f.GetBarButton(3)->IsWindowEnabled());
    // The link now reports no document, so Reset finds no category to open; the strip must end up
    // with no container, -1 as first visible bin and no tiles.
    m_link->m_bHasDocument = FALSE;
    f.Reset();
    f.UpdateControls();
    EXPECT_EQ(f.GetOpenContainer(), nullptr);
    EXPECT_EQ(f.GetFirstVisible(), -1);
    EXPECT_EQ(f.GetStrip().GetTileCount(), 0);
    EXPECT_FALSE(f.GetBarButton(3)->IsWindowEnabled());
}

TEST_F(FilmstripTest, ShowAndFindFollowTheMainWindowsUpdateHandlers) {
    m_main.reset();
    // A local window, so the strip, which is a fixture member and would outlive it, is reset by
    // hand at the end of the test while this window still exists.
    auto main = std::make_unique<UpdatingMainWnd>();
    m_strip = std::make_unique<SFilmstripWnd>();
    ASSERT_TRUE(m_strip->CreateStrip(WS_VISIBLE, CRect(), main.get(), m_link.get(), 64, 64, TRUE));
    // Disabled beforehand, so that finding it enabled afterwards proves the answer came from the
    // main window's handler and not from the button's initial state.
    m_strip->GetBarButton(8)->EnableWindow(FALSE);
    m_strip->UpdateControls();
    EXPECT_EQ(main->asked, 2);
    EXPECT_FALSE(m_strip->GetBarButton(5)->IsWindowEnabled()) << "show picture";
    EXPECT_TRUE(m_strip->GetBarButton(8)->IsWindowEnabled()) << "find";
    m_strip.reset();
}

TEST_F(FilmstripTest, ContextMenuGoesToTheMainWindow) {
    SFilmstripWnd& f = Make();
    f.ShowContextMenu(0, CPoint(200, 50));
    ASSERT_EQ(m_main->m_menus.size(), 1u);
    std::vector<UINT> ids;
    for (const auto& item : m_main->m_menus[0].items) ids.push_back(item.first);
    // Zeros are separators. 57636 is the same command that the find button's update handler
    // answers to.
    EXPECT_EQ(ids, (std::vector<UINT>{32782, 32796, 0, 57636, 0, 32809}));
    EXPECT_EQ(m_main->m_menus[0].items[0].second, Str(1050));
}

// Where the X server shows visible windows of the given size (the test's display is its own): their
// top-left corners.
std::vector<CPoint> PlacesOnTheDisplay(CSize size) {
    std::vector<CPoint> out;
    const std::string cmd = "xdotool search --onlyvisible --name '.*' getwindowgeometry --shell %@ 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char line[256];
    // Declared outside the loop because xdotool prints one value to a line. X, Y and WIDTH are
    // kept until the HEIGHT line of the same window arrives, and the match is decided there.
    int x = 0, y = 0, w = 0;
    while (fgets(line, sizeof line, p)) {
        std::sscanf(line, "X=%d", &x);
        std::sscanf(line, "Y=%d", &y);
        std::sscanf(line, "WIDTH=%d", &w);
        int h = 0;
        if (std::sscanf(line, "HEIGHT=%d", &h) == 1 && w == size.cx && h == size.cy) out.emplace_back(x, y);
    }
    pclose(p);
    return out;
}

// Under Xvfb with xcb: the strip stands where the settings put it, and a new one comes back where the last
// one was moved to, with its tile count.
TEST_F(FilmstripTest, PlacementOnADisplay) {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (!qpa || std::string(qpa) != "xcb") GTEST_SKIP() << "runs under Xvfb with xcb";
    g_settings.m_nHFilmStripX = 120;
    g_settings.m_nHFilmStripY = 90;
    g_settings.m_nHFilmStripTiles = 4;
    Make();
    VLPumpMessages();
    EXPECT_EQ(PlacesOnTheDisplay(CSize(472, 130)), (std::vector<CPoint>{CPoint(120, 90)}));
    m_strip->MoveWindow(300, 200, 600, 130);
    VLPumpMessages();
    // The move stores the place and the five whole tiles that fit in 600, a length of 556. The
    // next strip must take both from the settings, as nothing else links it to the old one.
    EXPECT_EQ(g_settings.m_nHFilmStripX, 300);
    EXPECT_EQ(g_settings.m_nHFilmStripTiles, 5);
    m_strip.reset();
    Make();
    VLPumpMessages();
    EXPECT_EQ(PlacesOnTheDisplay(CSize(556, 130)), (std::vector<CPoint>{CPoint(300, 200)}));
    m_strip.reset();
    // Saved beyond a 1024 x 768 screen: brought back onto it.
    g_settings.m_nHFilmStripX = 1500;
    g_settings.m_nHFilmStripY = 900;
    Make();
    VLPumpMessages();
    // 556 x 130 fits the screen, so the place is limited to x = 468 and y = 638 and the size
    // stays.
    EXPECT_EQ(PlacesOnTheDisplay(CSize(556, 130)), (std::vector<CPoint>{CPoint(1024 - 556, 768 - 130)}));
}

TEST_F(FilmstripTest, FilmStripsAreDrawnForALook) {
    const char* look = std::getenv("VL_LOOK_DIR");
    if (!look) GTEST_SKIP() << "VL_LOOK_DIR names the folder for the pictures";
    // Gives the pictures the ninth button too, with the three-column bar it needs.
    m_app->automated = TRUE;
    // Sounds and a video in some bins, for their indicators.
    static_cast<SCategory*>(m_many->GetChild(0))->AddChild(new TestObject("C:\\S.WAV", "S", 0), -1);
    static_cast<SCategory*>(m_many->GetChild(2))->AddChild(new TestObject("C:\\V.AVI", "V", 0), -1);
    for (BOOL horizontal : {TRUE, FALSE})
        for (BOOL sprockets : {TRUE, FALSE}) {
            g_settings.m_nHorizontal = horizontal;
            g_settings.m_nShowSprocket = sprockets;
            g_settings.m_nHFilmStripTiles = 4;
            SFilmstripWnd& f = Make();
            f.OpenContainer(m_many);
            f.Select(m_many->GetChild(1));
            // The name tells the variants apart, for example filmstrip_h_sprockets.png and
            // filmstrip_v.png, so four pictures result from one run.
            const std::string name = std::string(look) + "/filmstrip_" + (horizontal ? "h" : "v") +
                                     (sprockets ? "_sprockets" : "") + ".png";
            EXPECT_TRUE(VLSaveWindowAsPng(f.m_hWnd, name.c_str()));
            m_strip.reset();
        }
}


// The main window as the film strip's buttons reach it: every close, system command and command is kept;
// a close does not close it.
class MessagesMainWnd : public RecordingMainWnd {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // Lets a test compare a message, or a whole list of them, with one EXPECT_EQ on id, wParam
        // and lParam together.
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> got;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CLOSE || message == WM_SYSCOMMAND || message == WM_COMMAND) got.push_back({message, wParam, lParam});
        // Stopping these two here keeps the window alive, so a test can go on using it and the
        // strip after a close. WM_COMMAND is recorded as well but goes on to the base class.
        if (message == WM_CLOSE || message == WM_SYSCOMMAND) return 0;
        return RecordingMainWnd::WindowProc(message, wParam, lParam);
    }
};

class FilmstripCommandTest : public FilmstripTest {
protected:
    void SetUp() override {
        FilmstripTest::SetUp();
        // The base fixture has made a plain recording window; it is replaced before any strip
        // exists that could hold a pointer to it. m_messages is a second, typed view of the window
        // m_main owns and must not be deleted.
        m_main.reset();
        auto main = std::make_unique<MessagesMainWnd>();
        m_messages = main.get();
        m_main = std::move(main);
    }
    void Bar(SFilmstripWnd& f, int command) {
        f.SendMessage(WM_COMMAND, WPARAM(command), 0);
    }
    void Key(SFilmstripWnd& f, int vk, bool shift = false, bool control = false) {
        // Shift and Control are not part of WM_KEYDOWN; they are read from the key state, so they
        // are set before the message and released after it, lest the next key inherit them.
        VLSetKeyStateForTest(VK_SHIFT, shift);
        VLSetKeyStateForTest(VK_CONTROL, control);
        f.SendMessage(WM_KEYDOWN, WPARAM(vk), 1);
        VLSetKeyStateForTest(VK_SHIFT, false);
        VLSetKeyStateForTest(VK_CONTROL, false);
    }
    // The cast result is used without a check, so the position must be one whose button exists and
    // is an SWeirdButton.
    SWeirdButton& Weird(SFilmstripWnd& f, int position) { return *dynamic_cast<SWeirdButton*>(f.GetBarButton(position)); }
    MessagesMainWnd* m_messages = nullptr;
};

TEST_F(FilmstripCommandTest, BarCommandsReachTheMainWindow) {
    SFilmstripWnd& f = Make();
    const LPARAM showButton = LPARAM(reinterpret_cast<intptr_t>(f.GetBarButton(5)->m_hWnd));
    VLSetCursorPosForTest(77, 66);
    using M = MessagesMainWnd::Message;
    struct Case {
        int command;
        M expected;
    };
    // Button commands lie four above the button positions: position 5 (show) gives 9, position 8
    // (find) gives 12. Command 9 names its button in lParam, the others forwarded as commands pass
    // zero, and the minimise command carries the simulated pointer position.
    const Case cases[] = {
        {9, {WM_COMMAND, 32785, showButton}},
        {11, {WM_COMMAND, 57666, 0}},
        {12, {WM_COMMAND, 57636, 0}},
        {14, {WM_CLOSE, 0, 0}},
        {15, {WM_SYSCOMMAND, SC_MINIMIZE, MAKELPARAM(77, 66)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command);
        m_messages->got.clear();
        ::SetFocus(nullptr);
        Bar(f, c.command);
        ASSERT_EQ(m_messages->got.size(), 1u);
        EXPECT_EQ(m_messages->got[0], c.expected);
        // The focus was cleared before the command, so finding it on the strip shows that handling
        // the command put it there.
        EXPECT_EQ(::GetFocus(), f.m_hWnd);
    }
    // The return button hands the picture back at once; its close waits in the queue.
    m_messages->got.clear();
    Bar(f, 13);
    EXPECT_EQ(m_messages->got, (std::vector<M>{{WM_COMMAND, 32827, 0}}));
    VLPumpMessages();
    EXPECT_EQ(m_messages->got, (std::vector<M>{{WM_COMMAND, 32827, 0}, {WM_CLOSE, 0, 0}}));

    const BOOL was = f.IsHorizontal();
    Bar(f, 10);
    // Checked in both directions, because a command that merely set one orientation would pass the
    // first comparison and fail the second.
    EXPECT_NE(f.IsHorizontal(), was);
    Bar(f, 10);
    EXPECT_EQ(f.IsHorizontal(), was);
}

TEST_F(FilmstripCommandTest, TheSystemMenusCloseClosesTheMainWindow) {
    SFilmstripWnd& f = Make();
    f.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    VLPumpMessages();
    using M = MessagesMainWnd::Message;
    EXPECT_EQ(m_messages->got, (std::vector<M>{{WM_CLOSE, 0, 0}}));
    EXPECT_TRUE(::IsWindow(f.m_hWnd)) << "the main window closes the strip";
}

TEST_F(FilmstripCommandTest, TheCategoryListOpensTheChosenCategory) {
    SFilmstripWnd& f = Make();
    f.OpenContainer(m_link->Category(0));
    SWeirdButton& button = Weird(f, 3);
    button.Press(); // a press is the button's command
    // The strip reuses this one object for its list: the reference stays good after the list
    // closes, while m_hWnd goes to null and is set again when the list reopens.
    SPopupListWnd& list = f.GetCategoryList();
    ASSERT_TRUE(::IsWindow(list.m_hWnd));
    CListBox& box = list.GetList();
    EXPECT_EQ(box.GetDlgCtrlID(), 17);
    ASSERT_EQ(box.GetCount(), 3);
    std::vector<CString> names;
    for (int i = 0; i < 3; ++i) {
        CString t;
        box.GetText(i, t);
        names.push_back(t);
        // Each line carries its category's pointer as item data, so a choice can be resolved
        // without looking the name up, and equal names would do no harm.
        EXPECT_EQ(box.GetItemData(i), DWORD_PTR(m_link->Category(i)));
    }
    EXPECT_EQ(names, (std::vector<CString>{"Trips", "Family", "Many"}));
    EXPECT_EQ(box.GetCurSel(), 0) << "the open category";
    const CRect b = WindowRect(*f.GetBarButton(3));
    EXPECT_EQ(WindowRect(list).TopLeft(), CPoint(b.left, b.bottom)) << "under the button";
    EXPECT_TRUE(button.IsPressed());

    // A person picks "Many".
    const int h = box.GetItemHeight(0);
    // With line height h, the third line begins at 2 * h, so 2 * h + h / 2 is its middle.
    VLClickForTest(box.m_hWnd, 5, 2 * h + h / 2);
    VLPumpMessages();
    EXPECT_EQ(f.GetOpenContainer(), m_many);
    EXPECT_EQ(f.GetFirstVisible(), 0);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(list.m_hWnd, nullptr);
    // The list's late cancel is harmless.
    f.SendMessage(WM_COMMAND, MAKEWPARAM(17, 3), 0);
    EXPECT_EQ(f.GetOpenContainer(), m_many);

    // Opened again and left: the button comes back up, the category stays.
    button.Press(); // a press is the button's command
    ASSERT_TRUE(::IsWindow(list.m_hWnd));
    // The reopened list starts at index 2, so the selection follows the category now open and not
    // the one open the first time.
    EXPECT_EQ(list.GetList().GetCurSel(), 2);
    // A click on the strip's frame, outside the list.
    VLClickForTest(f.m_hWnd, 2, 2);
    VLPumpMessages();
    EXPECT_EQ(list.m_hWnd, nullptr);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(f.GetOpenContainer(), m_many);
}

TEST_F(FilmstripCommandTest, KeysMoveBetweenCategoriesAndBins) {
    SFilmstripWnd& f = Make();
    f.ShowBins(nullptr, -1);
    SCategory* trips = m_link->Category(0);
    SCategory* family = m_link->Category(1);
    auto bin = [&](int i) { return static_cast<SCategory*>(m_many->GetChild(i)); };
    // Opening and turning may move the selection onto a shown bin; not checked there.
    SCategory* const any = reinterpret_cast<SCategory*>(1);
    struct Step {
        int vk;
        bool shift, control;
        SCategory* open;
        int first;
        SCategory* selected;
    };
    // Each step continues from the one before. Twenty bins in three tiles give 17 as the first
    // visible bin after End, and a page from 0 leads to 3. Left and Right stop at the ends without
    // wrapping, and so does Tab at the first and last category. With Control held, Home and End
    // cross categories: to the first bin of the first and the last bin of the last.
    const Step steps[] = {
        {VK_TAB, true, false, nullptr, -1, nullptr}, // nothing before no category
        {VK_TAB, false, false, trips, 0, any},        // none open: the first
        {VK_TAB, true, false, trips, 0, any},         // none before the first
        {VK_TAB, false, false, family, 0, any},
        {VK_TAB, false, false, m_many, 0, any},
        {VK_TAB, false, false, m_many, 0, any}, // none after the last
        {VK_HOME, false, false, m_many, 0, bin(0)},
        {VK_LEFT, false, false, m_many, 0, bin(0)}, // the first has none before it
        {VK_RIGHT, false, false, m_many, 0, bin(1)},
        {VK_DOWN, false, false, m_many, 0, bin(2)},
        {VK_UP, false, false, m_many, 0, bin(1)},
        {VK_PRIOR, false, false, m_many, 3, any}, // Page Up turns towards the end
        {VK_NEXT, false, false, m_many, 0, any},
        {VK_END, false, false, m_many, 17, bin(19)},
        {VK_RIGHT, false, false, m_many, 17, bin(19)}, // the last has none after it
        {VK_HOME, false, true, trips, 0, m_link->Bin(0, 0)},
        {VK_END, false, true, m_many, 17, bin(19)},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << n++);
        Key(f, s.vk, s.shift, s.control);
        EXPECT_EQ(f.GetOpenContainer(), s.open);
        EXPECT_EQ(f.GetFirstVisible(), s.first);
        if (s.selected != any) {
            EXPECT_EQ(f.GetSelectedBin(), s.selected);
        }
    }
    // An object's bin counts as the selected bin.
    f.Select(static_cast<SCategory*>(m_many->GetChild(5))->GetChild(0));
    Key(f, VK_RIGHT);
    EXPECT_EQ(f.GetSelectedBin(), bin(6));
}

TEST_F(FilmstripCommandTest, NoCategoryDisablesTheListButtonAndTabDoesNothing) {
    // Taking child 0 each time empties the root without the shifting indices mattering.
    while (m_link->Root().GetChildCount() > 0)
        m_link->Root().RemoveChild(0);
    SFilmstripWnd& f = Make();
    f.Reset();
    f.UpdateControls();
    EXPECT_FALSE(f.GetBarButton(3)->IsWindowEnabled());
    Key(f, VK_TAB);
    Key(f, VK_HOME, false, true);
    EXPECT_EQ(f.GetOpenContainer(), nullptr);
    EXPECT_EQ(f.GetSelectedBin(), nullptr);
}

TEST_F(FilmstripCommandTest, TheBarMenuGoesToTheMainWindowWithTheTipsAsleep) {
    SFilmstripWnd& f = Make();
    // Before the first separator: the recording script counts separators as steps of the arrow key.
    m_main->m_nMenuPick = 32795;
    Weird(f, 4).Press(); // a press is the button's command
    ASSERT_EQ(m_main->m_menus.size(), 1u);
    std::vector<UINT> ids;
    for (const auto& item : m_main->m_menus[0].items) ids.push_back(item.first);
    // The pick, 32795, is the second entry and comes before the first 0, as the recording script
    // requires.
    EXPECT_EQ(ids, (std::vector<UINT>{32818, 32795, 57607, 0, 32821, 32792, 32793, 32794, 32822, 32820, 0, 32829,
                                      32830}));
    const CRect b = WindowRect(*f.GetBarButton(4));
    EXPECT_EQ(m_main->m_menus[0].at, CPoint(b.left, b.bottom));
    EXPECT_FALSE(Weird(f, 4).IsPressed());
    EXPECT_EQ(::GetFocus(), f.m_hWnd);
    // The strip's simulated click at its (1, 1) waits in the queue and is taken without harm.
    CPoint screen(1, 1);
    f.GetStrip().ClientToScreen(&screen);
    const LPARAM onScreen = MAKELPARAM(WORD(screen.x), WORD(screen.y));
    using M = MessagesMainWnd::Message;
    std::vector<M> click;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        // Noted before dispatch and for the strip's own window alone, so other queued messages do
        // not disturb the comparison. The loop dispatches everything, which also proves that
        // handling the simulated click leaves the strip alive.
        if (m.hwnd == f.GetStrip().m_hWnd) click.push_back({m.message, m.wParam, m.lParam});
        DispatchMessage(&m);
    }
    // Order and coordinates both count: the non-client messages carry the point in screen
    // coordinates, the client ones the strip's own (1, 1).
    const std::vector<M> expected = {
        {WM_MOUSEACTIVATE, WPARAM(reinterpret_cast<intptr_t>(f.m_hWnd)), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {WM_NCLBUTTONDOWN, HTCLIENT, onScreen},
        {WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1)},
        {WM_NCLBUTTONUP, HTCLIENT, onScreen},
        {WM_LBUTTONUP, 0, MAKELPARAM(1, 1)},
    };
    EXPECT_EQ(click, expected);
    EXPECT_TRUE(::IsWindow(f.GetStrip().m_hWnd));
    // The chosen command is posted to the main window, as a tracked menu does.
    EXPECT_EQ(m_main->m_commands, (std::vector<UINT>{32795}));
}

TEST_F(FilmstripCommandTest, HelpNamesThePartUnderThePointer) {
    SFilmstripWnd& f = Make();
    std::vector<std::pair<HWND, DWORD_PTR>> children;
    // The expected help context is 0x20000 plus the control id, so the tile strip with id 16
    // should give 0x20010.
    for (HWND c = ::GetWindow(f.m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        children.push_back({c, 0x20000 + DWORD_PTR(::GetDlgCtrlID(c))});
    // The tool-tip window (id 0) is no part of the strip's face.
    std::erase_if(children, [](auto& c) { return ::GetDlgCtrlID(c.first) == 0; });
    // One tile strip, six scroll buttons and eight bar buttons. The count guards the loop below:
    // with no children found it would check nothing and still pass.
    ASSERT_EQ(children.size(), 1u + 6u + 8u);
    for (auto& [child, context] : children) {
        const CRect r = WindowRect(*CWnd::FromHandle(child));
        SCOPED_TRACE(testing::Message() << "id " << ::GetDlgCtrlID(child));
        VLClearWinHelpCalls();
        // The request is sent with no context, so the strip must work out the part from the
        // pointer; the centre of a child is well inside it.
        VLSetCursorPosForTest(r.CenterPoint().x, r.CenterPoint().y);
        f.PostMessage(WM_COMMANDHELP, 0, 0);
        VLPumpMessages();
        ASSERT_EQ(VLWinHelpCalls().size(), 1u);
        EXPECT_EQ(VLWinHelpCalls()[0].data, uintptr_t(context));
        EXPECT_EQ(VLWinHelpCalls()[0].command, unsigned(HELP_CONTEXT));
    }
    // The frame around the parts, and a context given with the request.
    const CRect w = WindowRect(f);
    VLClearWinHelpCalls();
    VLSetCursorPosForTest(w.left + 1, w.top + 1);
    f.PostMessage(WM_COMMANDHELP, 0, 0);
    VLPumpMessages();
    // A context passed in lParam is used as it stands, although the pointer still rests on the
    // frame, whose own context is 0x20080.
    EXPECT_EQ(f.SendMessage(WM_COMMANDHELP, 0, 0x1234), LRESULT(TRUE));
    ASSERT_EQ(VLWinHelpCalls().size(), 2u);
    EXPECT_EQ(VLWinHelpCalls()[0].data, uintptr_t(0x20080));
    EXPECT_EQ(VLWinHelpCalls()[1].data, uintptr_t(0x1234));
}

TEST_F(FilmstripCommandTest, UpdatesAndUnknownCommandsGoOnToTheMainWindow) {
    m_main.reset();
    auto main = std::make_unique<UpdatingMainWnd>();
    // Declared after the main window, so it would be destroyed first; DestroyWindow closes it
    // explicitly while the main window is still there.
    SFilmstripWnd f;
    ASSERT_TRUE(f.CreateStrip(WS_VISIBLE, CRect(), main.get(), m_link.get(), 64, 64, TRUE));
    CCmdUI ui;
    ui.m_nID = 57636;
    ui.DoUpdate(&f, TRUE);
    EXPECT_EQ(main->asked, 1);
    f.DestroyWindow();
}

// A source that answers the album's own formats, and one with a file.
TEST_F(FilmstripCommandTest, DragsNeedAnOpenCategoryAndAFailedDropIsReported) {
    SFilmstripWnd& f = Make();
    COleDataSource files;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    std::memset(GlobalLock(block), 0, 8);
    // The zeroed block only makes the format available. Dragging over the strip is answered from
    // the formats on offer and the keys held, and nothing is dropped in this test.
    GlobalUnlock(block);
    files.CacheGlobalData(CF_HDROP, block);
    COleDataSource album;
    HGLOBAL one = GlobalAlloc(GMEM_MOVEABLE, 8);
    std::memset(GlobalLock(one), 0, 8);
    GlobalUnlock(one);
    album.CacheGlobalData(CLIPFORMAT(AlbumSingleObjectFormat()), one);

    // A point on the frame, outside the strip.
    const POINT frame{2, 2};
    f.ShowBins(nullptr, -1);
    // Enter, over and leave form one complete drag; leaving each time lets the next source start
    // afresh.
    VLDragStepForTest(f.m_hWnd, VLDragStep::enter, &files, frame);
    EXPECT_EQ(VLDragStepForTest(f.m_hWnd, VLDragStep::over, &files, frame), DROPEFFECT_NONE);
    VLDragStepForTest(f.m_hWnd, VLDragStep::leave, &files, frame);

    f.OpenContainer(m_many);
    struct Case {
        COleDataSource* source;
        DWORD keys;
        DROPEFFECT effect;
    };
    // A file is copied. The album's own object is moved unless Control is held, and adding Shift
    // to Control does not turn the copy back into a move.
    const Case cases[] = {
        {&files, MK_LBUTTON_STATE, DROPEFFECT_COPY},
        {&album, MK_LBUTTON_STATE, DROPEFFECT_MOVE},
        {&album, MK_LBUTTON_STATE | MK_CONTROL_STATE, DROPEFFECT_COPY},
        {&album, MK_LBUTTON_STATE | MK_CONTROL_STATE | MK_SHIFT_STATE, DROPEFFECT_COPY},
    };
    for (const Case& c : cases) {
        VLDragStepForTest(f.m_hWnd, VLDragStep::enter, c.source, frame, c.keys);
        EXPECT_EQ(VLDragStepForTest(f.m_hWnd, VLDragStep::over, c.source, frame, c.keys), c.effect);
        VLDragStepForTest(f.m_hWnd, VLDragStep::leave, c.source, frame, c.keys);
    }
}


// The view's paste as the strip's drops reach it: adds a bin, adds nothing, gives up part-way or fails.
class DropLink : public TestOwnerLink {
public:
    // Set by the test before each drop, so one link can play the four outcomes in turn.
    enum Answer { adds, nothing, partly, fails } answer = adds;
    int calls = 0;
    SThing* PasteIntoCategory(SCategory* target, COleDataObject*, BOOL* completed, int index) override {
        ++calls;
        *completed = TRUE;
        // Thrown after the count has gone up and before the tree is touched, so a failed paste is
        // counted but leaves no bin behind.
        if (answer == fails) AfxThrowMemoryException();
        if (answer == nothing) return nullptr;
        // The bin is still added below, so this case separates "something arrived" from "it all
        // arrived".
        if (answer == partly) *completed = FALSE;
        SCategory* bin = NewCategory("Dropped");
        target->AddChild(bin, index);
        return bin;
    }
};

int AnswerOk(const char*, const char*, UINT, void*) {
    return IDOK;
}

TEST_F(FilmstripCommandTest, ADropAnswersWhatThePasteDid) {
    auto link = std::make_unique<DropLink>();
    DropLink* drops = link.get();
    // Replaces the fixture's link before a strip is made with it. m_many belongs to the earlier
    // link's tree, so this test works with the new link's first category.
    m_link = std::move(link);
    SFilmstripWnd& f = Make();
    SCategory* trips = m_link->Category(0);
    f.OpenContainer(trips);
    VLSetMessageBoxAnswerer(&AnswerOk);
    // The recorded boxes are cleared once, before the loop, so the counts in the table are running
    // totals.
    VLClearMessageBoxes();
    COleDataSource album;
    HGLOBAL one = GlobalAlloc(GMEM_MOVEABLE, 8);
    std::memset(GlobalLock(one), 0, 8);
    GlobalUnlock(one);
    album.CacheGlobalData(CLIPFORMAT(AlbumSingleObjectFormat()), one);
    const POINT frame{2, 2};
    struct Case {
        DropLink::Answer answer;
        DROPEFFECT effect;
        int bins;
        size_t boxes;
    };
    const int before = trips->GetChildCount();
    // Bins and boxes add up from row to row: the failing drop shows the single box and the next
    // three add none. A partial paste adds a bin yet answers DROPEFFECT_NONE, since reporting a
    // move would tell the source to remove an object that did not arrive whole.
    const Case cases[] = {
        {DropLink::fails, DROPEFFECT_NONE, before, 1}, // reported, and the moved object stays at its source
        {DropLink::nothing, DROPEFFECT_NONE, before, 1},
        {DropLink::partly, DROPEFFECT_NONE, before + 1, 1},
        {DropLink::adds, DROPEFFECT_MOVE, before + 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << int(c.answer));
        drops->answer = c.answer;
        VLDragStepForTest(f.m_hWnd, VLDragStep::enter, &album, frame);
        ASSERT_EQ(VLDragStepForTest(f.m_hWnd, VLDragStep::over, &album, frame), DROPEFFECT_MOVE);
        EXPECT_EQ(VLDragStepForTest(f.m_hWnd, VLDragStep::drop, &album, frame), c.effect);
        EXPECT_EQ(trips->GetChildCount(), c.bins);
        EXPECT_EQ(VLMessageBoxes().size(), c.boxes);
        // Checked after the throwing case as well: the wait cursor has to be given back when the
        // paste ends in an exception.
        EXPECT_EQ(VLWaitCursorDepth(), 0);
    }
    EXPECT_EQ(drops->calls, 4);
    VLSetMessageBoxAnswerer(nullptr);
}


// Only what is relayed reaches the tips: the program's queue (as the application's pre-translation passes it)
// and the strip's own non-client moves.
TEST_F(FilmstripCommandTest, TheShowButtonsTipComesAfterTheDelayThroughRelayedMoves) {
    SFilmstripWnd& f = Make();
    CToolTipCtrl& tips = f.GetToolTips();
    ASSERT_TRUE(::IsWindow(tips.m_hWnd));
    CWnd* show = f.GetBarButton(5);
    // Stands in for the application's message loop: each queued message is shown to the tips
    // before it is dispatched, as the delay starts from a relayed mouse move.
    auto relayQueue = [&] {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            f.RelayToolTipEvent(&m);
            DispatchMessage(&m);
        }
    };
    VLMouseMoveForTest(show->m_hWnd, 5, 5);
    relayQueue();
    // The delay is 500 ms: after 499 nothing may show, and the single further millisecond must
    // bring the tip up.
    PumpTimers(499);
    EXPECT_FALSE(tips.IsWindowVisible()) << "not before the delay";
    PumpTimers(1);
    ASSERT_TRUE(tips.IsWindowVisible());
    CString text;
    tips.GetText(text, show);
    EXPECT_EQ(std::string(text), Str(1098));
    tips.Pop();
    PumpTimers(6000);
    EXPECT_FALSE(tips.IsWindowVisible());

    // Without relaying, a move shows nothing.
    VLMouseMoveForTest(f.GetBarButton(6)->m_hWnd, 5, 5);
    VLPumpMessages();
    PumpTimers(1000);
    EXPECT_FALSE(tips.IsWindowVisible());

    // A non-client move over the bar's rectangle for the show button (tool 5 of the strip window).
    const CRect b = WindowRect(*show);
    // No relaying helper is used here. The strip has to pass its own non-client moves on, and the
    // tool found is the bar rectangle of the strip window. The point is in screen coordinates, 3
    // pixels inside the button.
    f.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(WORD(b.left + 3), WORD(b.top + 3)));
    PumpTimers(500);
    EXPECT_TRUE(tips.IsWindowVisible());
}

// A right click on the frame opens the strip's menu at the pointer; over a part it does not.
TEST_F(FilmstripCommandTest, RightClicksOnTheFrameOpenTheMenu) {
    SFilmstripWnd& f = Make();
    const CRect w = WindowRect(f);
    f.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
    ASSERT_EQ(m_main->m_menus.size(), 1u);
    EXPECT_EQ(m_main->m_menus[0].items.front().first, 32782u);
    const CRect strip = ChildRect(f, &f.GetStrip());
    // WM_RBUTTONDOWN carries client coordinates and WM_NCRBUTTONDOWN screen coordinates, so the
    // same point in the tile strip needs the window's corner added in the second form below. Both
    // must leave the menu count alone.
    f.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(WORD(strip.left + 5), WORD(strip.top + 5)));
    EXPECT_EQ(m_main->m_menus.size(), 1u) << "the strip's own menu is the strip's business";
    f.SendMessage(WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(WORD(w.left + 1), WORD(w.top + 1)));
    EXPECT_EQ(m_main->m_menus.size(), 2u);
    f.SendMessage(WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(WORD(w.left + strip.left + 5), WORD(w.top + strip.top + 5)));
    EXPECT_EQ(m_main->m_menus.size(), 2u);
}


// Under Xvfb with xcb, with the real pointer (xdotool): the category list opens from its button and a line
// chosen in it opens that category; the show button's tip comes up; the strip turns a page and changes its
// orientation. Screenshots go to VL_LOOK_DIR when it is set.
TEST_F(FilmstripCommandTest, ByHandOnADisplay) {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (!qpa || std::string(qpa) != "xcb") GTEST_SKIP() << "runs under Xvfb with xcb";
    const char* look = std::getenv("VL_LOOK_DIR");
    g_settings.m_nHFilmStripX = 120;
    g_settings.m_nHFilmStripY = 90;
    g_settings.m_nHFilmStripTiles = 4;
    SFilmstripWnd& f = Make();
    f.OpenContainer(m_link->Category(0));
    // The application's loop: every message passes the tips first.
    auto settle = [&](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                f.RelayToolTipEvent(&m);
                DispatchMessage(&m);
            }
            usleep(20000);
        }
    };
    auto run = [](const std::string& cmd) { return std::system(cmd.c_str()); };
    auto clickAt = [&](CPoint p) {
        // The call returns once xdotool has finished, so the click is already on its way when
        // settle begins to handle messages.
        run("xdotool mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
        settle(25);
    };
    auto shot = [&](const char* name) {
        if (look) run(std::string("import -window root ") + look + "/" + name);
    };
    settle(25);

    clickAt(WindowRect(*f.GetBarButton(3)).CenterPoint());
    SPopupListWnd& list = f.GetCategoryList();
    ASSERT_TRUE(::IsWindow(list.m_hWnd)) << "the list opened from its button";
    settle(10);
    shot("filmstrip_category_list.png");
    const CRect lines = WindowRect(list);
    const int h = list.GetList().GetItemHeight(0);
    // The extra 1 steps over the list's border; from there the third line's middle is 2 * h + h /
    // 2 down, as in the simulated click of the category list test.
    clickAt(CPoint(lines.left + 10, lines.top + 1 + 2 * h + h / 2));
    EXPECT_EQ(f.GetOpenContainer(), m_many) << "the third line, Many";
    EXPECT_FALSE(::IsWindow(list.m_hWnd));
    EXPECT_FALSE(dynamic_cast<SWeirdButton*>(f.GetBarButton(3))->IsPressed());

    const CPoint show = WindowRect(*f.GetBarButton(5)).CenterPoint();
    run("xdotool mousemove " + std::to_string(show.x) + " " + std::to_string(show.y));
    settle(10);
    // Runs the tip's 500 ms delay; the rounds before it have relayed the mouse move that starts
    // it.
    PumpTimers(500);
    settle(5);
    EXPECT_TRUE(f.GetToolTips().IsWindowVisible()) << "the show button's tip";
    shot("filmstrip_tool_tip.png");

    // "Many" with its twenty bins is open by now, so there is a further page to turn to.
    const int first = f.GetFirstVisible();
    clickAt(WindowRect(f.GetScrollButton(4)).CenterPoint());
    EXPECT_GT(f.GetFirstVisible(), first) << "a page further";

    const BOOL horizontal = f.IsHorizontal();
    clickAt(WindowRect(*f.GetBarButton(6)).CenterPoint());
    EXPECT_NE(f.IsHorizontal(), horizontal);
    settle(10);
    shot("filmstrip_turned.png");
}


// While the bar's menu is up, a pointer resting on a button shows no tip.
struct SleepingTips {
    SFilmstripWnd* strip;
    // Starts as true, so the test fails if the script never runs and so never stores a real
    // answer.
    bool shownDuringMenu = true;
    // Runs while the menu is up. It relays a hand-made mouse move over the show button, lets 600
    // ms pass, more than the 500 ms delay, and notes whether a tip appeared. Escape then ends the
    // menu, without which the command that opened it would not return to the test.
    static void Script(HWND hMenuWnd, HMENU, void* context) {
        auto* self = static_cast<SleepingTips*>(context);
        CWnd* show = self->strip->GetBarButton(5);
        MSG m{show->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), GetTickCount(), POINT{}};
        self->strip->RelayToolTipEvent(&m);
        PumpTimers(600);
        self->shownDuringMenu = self->strip->GetToolTips().IsWindowVisible();
        VLPressKeyForTest(hMenuWnd, VK_ESCAPE);
    }
};

TEST_F(FilmstripCommandTest, TipsSleepWhileTheBarMenuIsUp) {
    SFilmstripWnd& f = Make();
    SleepingTips probe{&f};
    VLSetMenuScript(&SleepingTips::Script, &probe);
    Bar(f, 8);
    EXPECT_FALSE(probe.shownDuringMenu);
    // Awake again afterwards (on another button: the pointer did not leave the first).
    VLPumpMessages();
    CWnd* turn = f.GetBarButton(6);
    MSG m{turn->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(6, 6), GetTickCount(), POINT{}};
    f.RelayToolTipEvent(&m);
    // The same 600 ms that brought no tip during the menu must bring one now, which shows that the
    // tips were put to sleep and not switched off for good.
    PumpTimers(600);
    EXPECT_TRUE(f.GetToolTips().IsWindowVisible());
}

} // namespace
