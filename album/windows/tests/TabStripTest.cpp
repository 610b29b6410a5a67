// The category tab strip: its scroll state, hit tests, arrow scrolling on the timer, the selection
// notification, its painting, the selection after a deletion, and drops on its tabs.

#include "WindowTestSupport.h"

#include "windows/AlbumWindows.h"
#include "windows/SInterfaceWnd.h"
#include "windows/STabCtrl.h"

#include "base/Exceptions.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/COleDataSource.h"
#include "ui/ControlTestHooks.h"
#include "ui/UiTestHooks.h"
#include "ui/WinClipboard.h"

#include <cstring>
#include <cstdlib>

namespace {

// The strip's owner: records each notification it is sent.
class NotifyParent : public CWnd {
public:
    // The fields are copied out of the NMHDR, as the sender's structure need not outlive the call.
    struct Note {
        HWND from;
        UINT_PTR id;
        UINT code;
    };
    std::vector<Note> notes;
    std::vector<UINT> commands;

protected:
    // For WM_NOTIFY the lParam points to an NMHDR. Returning TRUE marks the message as handled, so
    // it goes no further.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        notes.push_back({nm->hwndFrom, nm->idFrom, nm->code});
        return TRUE;
    }
    // The low word of wParam is the command id; the notification code in the high word is dropped.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// A browsing window that only records what it is asked to select.
class SelectingWnd : public SInterfaceWnd {
public:
    void Reset() override {}
    void OnDocumentChange(int, void*) override {}
    void GetMinimumSize(CSize*) override {}
    void GetFittingSize(CSize*, int, int) override {}
    void OpenContainer(SCategory*) override {}
    // Items are kept in call order and repeats are kept too, so the tests can check both what was
    // selected and how often.
    void Select(SThing* item) override { selected.push_back(item); }
    void SelectBin(SCategory*) override {}
    void SelectObject(SOleObject*) override {}
    void SelectCategory(SCategory*) override {}
    void SelectFirstVisible() override {}
    void SetTileSize(int, int, int) override {}
    void OnPaletteChanged() override {}
    std::vector<SThing*> selected;

protected:
    // The strip in the drop tests is a child of this window, so its selection changes arrive here.
    // The code is enough to count them.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
        notes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        return TRUE;
    }

public:
    std::vector<UINT> notes;
};

// A link whose paste answers what the test says, or throws.
class PastingLink : public TestOwnerLink {
public:
    // The call is recorded before the throw, so a failing paste is counted as well. On a throw
    // neither completed nor a result is set; otherwise answer is returned even when complete is
    // FALSE, which is how a paste that stopped part-way looks.
    SThing* PasteIntoCategory(SCategory* target, COleDataObject*, BOOL* completed, int index) override {
        calls.push_back({target, index});
        if (fail) AfxThrowMemoryException();
        *completed = complete;
        return answer;
    }
    struct Call {
        SCategory* target;
        // The place among the target's children; -1 means at the end.
        int index;
    };
    std::vector<Call> calls;
    SThing* answer = nullptr;
    BOOL complete = TRUE;
    bool fail = false;
};

// Exposes the tab widths so a test can give every tab the same width.
class Strip : public SCategoryTabCtrl {
public:
    // Overwrites the measured widths, so positions in the tests can be worked out by hand: with 30
    // each, tab i starts 30 * i pixels into the row. The scroll state depends on the widths and
    // must be worked out again afterwards.
    void SetWidths(int width) {
        for (Item& item : m_items)
            item.width = width;
        RecalcScrollState();
    }
};

// Gives each test a visible parent window that records notifications, and the album font. The
// strips are locals of the tests, so they are gone before TearDown destroys the parent.
class TabStripTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                                      nullptr));
        ASSERT_TRUE(CreateAlbumFont(m_font));
    }
    void TearDown() override {
        m_parent.DestroyWindow();
        WindowTest::TearDown();
    }
    // A strip of the given width with tabs "T0".."Tn-1", each width wide when width > 0.
    void Make(Strip& strip, CWnd& parent, int cx, int count, int width = 30) {
        // The control id 1 comes back as idFrom in the notifications.
        ASSERT_TRUE(strip.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, cx, 24), &parent, 1));
        // The font is set before the tabs go in because the tab widths come from the labels
        // measured in it.
        strip.SetFont(&m_font, FALSE);
        for (int i = 0; i < count; ++i) {
            CString text;
            text.Format("T%d", i);
            TC_ITEM item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = text.GetBuffer(0);
            // The original position is stored as the tab's data, so that after deletions DataOf
            // can tell which tab now stands at an index.
            item.lParam = i;
            ASSERT_TRUE(strip.InsertItem(i, &item));
        }
        // A width of 0 keeps the measured widths, for the tests that check painting or real
        // labels.
        if (width > 0) strip.SetWidths(width);
    }
    // Asks for TCIF_PARAM alone, so no text buffer has to be supplied.
    static LPARAM DataOf(Strip& strip, int i) {
        TC_ITEM item{};
        item.mask = TCIF_PARAM;
        EXPECT_TRUE(strip.GetItem(i, &item));
        return item.lParam;
    }
    // The pixels of a block of the window.
    static std::vector<DWORD> Block(HWND h, int x, int y, int cx, int cy) {
        // The whole window is composed into all, row by row with w pixels each, so pixel (i, j)
        // lies at j * w + i. There is no range check: the block must lie inside the window. The
        // mask drops the top byte, which is not part of the colour.
        std::vector<DWORD> all;
        int w = 0, hh = 0;
        EXPECT_TRUE(VLComposeWindowForTest(h, all, w, hh));
        std::vector<DWORD> out;
        for (int j = y; j < y + cy; ++j)
            for (int i = x; i < x + cx; ++i)
                out.push_back(all[size_t(j) * size_t(w) + size_t(i)] & 0xFFFFFF);
        return out;
    }
    // Composes the window anew on each call, so it sees the current state. The colours compared in
    // this file are greys, so the order of the channels makes no difference.
    static DWORD Pixel(HWND h, int x, int y) { return Block(h, x, y, 1, 1)[0]; }

    NotifyParent m_parent;
    CFont m_font;
};

// Six tabs of 30 need 180 pixels and the strip has 100, so the arrows appear. Each takes 12, which
// leaves 76 between them: room for two whole tabs.
TEST_F(TabStripTest, TheScrollStateBringsTheSelectionIntoViewAndLeavesNoRoomAtTheRight) {
    Strip strip;
    Make(strip, m_parent, 100, 6);
    EXPECT_TRUE(strip.ArrowsShown());
    strip.SetCurSel(5);
    EXPECT_EQ(strip.GetFirstVisible(), 4) << "tabs 4 and 5 fill the 76 pixels between the arrows";
    strip.SetCurSel(0);
    EXPECT_EQ(strip.GetFirstVisible(), 0);
    // Scrolls to tab 4 again, so that the next step has a state other than 0 to keep.
    strip.SetCurSel(5);

    // 20 pixels are less than the two arrows need (24), so no first tab could bring the selection
    // into view.
    strip.MoveWindow(0, 0, 20, 24);
    strip.SetCurSel(1);
    EXPECT_EQ(strip.GetFirstVisible(), 4) << "no room between the arrows: the state stays";
    EXPECT_TRUE(strip.ArrowsShown());

    // An exact fit counts as fitting: 6 * 30 = 180. Without arrows the whole width belongs to the
    // tabs, and the first visible tab goes back to 0.
    strip.MoveWindow(0, 0, 180, 24);
    EXPECT_FALSE(strip.ArrowsShown()) << "six tabs of 30 fit in 180";
    EXPECT_EQ(strip.GetFirstVisible(), 0);

    strip.MoveWindow(0, 0, 100, 24);
    strip.SetCurSel(5);
    ASSERT_EQ(strip.GetFirstVisible(), 4);
    // Removing tabs from the front scrolls back as soon as one more fits on the left.
    int expected[] = {3, 2, 0};
    // With five tabs the last two are 3 and 4, so the first visible is 3; with four it is 2. Three
    // tabs need 90 of the 100 pixels, so the arrows go and the strip starts at 0.
    for (int first : expected) {
        // Tab 0 is never the selected one here: the selection moves down with each deletion, from
        // 5 to 4, 3 and 2.
        ASSERT_TRUE(strip.DeleteItem(0));
        EXPECT_EQ(strip.GetFirstVisible(), first) << strip.GetItemCount() << " tabs";
    }
    EXPECT_FALSE(strip.ArrowsShown()) << "three tabs of 30 fit in 100";
}

// HitTest gives a tab index, -2 for the left arrow, -3 for the right arrow, or -1 for nothing. The
// cases sit on both sides of each border, where an error of one pixel would show.
TEST_F(TabStripTest, HitTestsCountFromTheFirstVisibleTab) {
    Strip strip;
    Make(strip, m_parent, 100, 6);
    strip.SetCurSel(5);
    ASSERT_EQ(strip.GetFirstVisible(), 4);
    struct Case {
        // The left arrow covers x 0 to 11 and the right one 88 to 99. Tab 4 covers 12 to 41 and
        // tab 5 covers 42 to 71; from 72 to 87 the strip is empty. The last three cases lie just
        // outside the 100 x 24 window.
        int x, y, hit;
    } withArrows[] = {{5, 5, -2},  {95, 5, -3}, {11, 5, -2}, {88, 5, -3}, {12, 5, 4},
                      {41, 5, 4},  {42, 5, 5},  {71, 5, 5},  {72, 5, -1}, {100, 5, -1},
                      {-1, 5, -1}, {50, 24, -1}};
    for (const Case& c : withArrows) EXPECT_EQ(strip.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;

    strip.MoveWindow(0, 0, 200, 24);
    ASSERT_FALSE(strip.ArrowsShown());
    // Without arrows the tabs start at x 0, so 29 is the last pixel of tab 0, 179 the last of tab
    // 5, and 180 is empty. Positions 5 and 195, which could hit arrows before, now count as tab or
    // empty space.
    Case without[] = {{0, 5, 0}, {5, 5, 0}, {29, 5, 0}, {30, 5, 1}, {195, 5, -1}, {179, 5, 5}, {180, 5, -1}};
    for (const Case& c : without) EXPECT_EQ(strip.HitTest(c.x, c.y), c.hit) << c.x;
}

TEST_F(TabStripTest, HoldingAnArrowScrollsOnceAtOnceAndEvery400Milliseconds) {
    Strip strip;
    Make(strip, m_parent, 100, 6);
    strip.SetCurSel(5);
    ASSERT_EQ(strip.GetFirstVisible(), 4);
    // The area of the left arrow, 12 pixels wide, from row 4 down to the strip's bottom. It is
    // taken while tabs are hidden on the left and no button is down, which makes it the normal
    // picture for the comparisons below.
    const std::vector<DWORD> normal = Block(strip, 0, 4, 12, 20);

    VLMouseButtonForTest(strip, 5, 10, true);
    VLPumpMessages();
    EXPECT_EQ(strip.GetFirstVisible(), 3) << "one tab at once";
    // The argument names the direction: FALSE is left, TRUE is right.
    EXPECT_TRUE(strip.IsScrolling(FALSE));
    EXPECT_EQ(VLTimerInterval(strip, 1), 400);
    EXPECT_EQ(GetCapture(), strip.m_hWnd);
    const std::vector<DWORD> scrolling = Block(strip, 0, 4, 12, 20);
    EXPECT_NE(scrolling, normal) << "the held arrow shows its scrolling picture";

    // 399 and then 1 millisecond pin the period exactly: nothing moves before the 400th. The 800
    // after that are two more ticks, from tab 2 to 1 and on to 0.
    PumpTimers(399);
    EXPECT_EQ(strip.GetFirstVisible(), 3);
    PumpTimers(1);
    EXPECT_EQ(strip.GetFirstVisible(), 2);
    PumpTimers(800);
    EXPECT_EQ(strip.GetFirstVisible(), 0) << "the end is reached";
    EXPECT_FALSE(strip.IsScrolling(FALSE));
    // An interval of 0 means that no timer with this id is running.
    EXPECT_EQ(VLTimerInterval(strip, 1), 0) << "the timer is killed at the end";
    const std::vector<DWORD> disabled = Block(strip, 0, 4, 12, 20);
    // The arrow has three different pictures: normal, scrolling, and disabled when there is
    // nothing left to scroll to.
    EXPECT_NE(disabled, scrolling);
    EXPECT_NE(disabled, normal);
    // Reaching the end stops the timer, but the button is still down; the capture is checked once
    // it is released.
    VLMouseButtonForTest(strip, 5, 10, false);
    VLPumpMessages();
    EXPECT_NE(GetCapture(), strip.m_hWnd);

    // Released early, the scroll stops at once.
    strip.SetCurSel(4);
    // Tab 5 is still selected after the scrolling, and selecting the selected tab does nothing.
    // The detour over tab 4 makes this a real change that scrolls tab 5 back into view.
    strip.SetCurSel(5);
    ASSERT_EQ(strip.GetFirstVisible(), 4);
    VLMouseButtonForTest(strip, 5, 10, true);
    VLPumpMessages();
    // The press itself moves from 4 to 3 and the first tick from 3 to 2.
    PumpTimers(400);
    EXPECT_EQ(strip.GetFirstVisible(), 2);
    VLMouseButtonForTest(strip, 5, 10, false);
    VLPumpMessages();
    EXPECT_EQ(VLTimerInterval(strip, 1), 0);
    // Long enough for three more ticks, so a timer left running would show.
    PumpTimers(1200);
    EXPECT_EQ(strip.GetFirstVisible(), 2);
    EXPECT_EQ(Block(strip, 0, 4, 12, 20), normal) << "left can scroll on: the normal picture";

    // Moving off the held arrow stops; coming back starts again.
    VLMouseButtonForTest(strip, 95, 10, true);
    VLPumpMessages();
    EXPECT_EQ(strip.GetFirstVisible(), 3);
    // The button stays down while the pointer leaves the arrow, so the scroll has to stop on the
    // move alone.
    VLMouseMoveForTest(strip, 50, 10);
    VLPumpMessages();
    EXPECT_FALSE(strip.IsScrolling(TRUE));
    VLMouseMoveForTest(strip, 95, 10);
    VLPumpMessages();
    // Coming back scrolls one tab at once, as a new press would, from 3 to 4. That is the end on
    // the right, where tabs 4 and 5 fill the room.
    EXPECT_EQ(strip.GetFirstVisible(), 4);
    VLMouseButtonForTest(strip, 95, 10, false);
    VLPumpMessages();
}

TEST_F(TabStripTest, AClickNotifiesTheOwnerOnceAndSetCurSelNever) {
    Strip strip;
    // Width 0 keeps the measured widths, and the strip is wide enough for three short labels, so
    // no arrows shift the tabs.
    Make(strip, m_parent, 300, 3, 0);
    EXPECT_EQ(strip.SetCurSel(0), -1) << "the previous selection: none";
    // An index past the last tab returns -1 and leaves the selection as it was, so -1 alone does
    // not tell this case from having had no selection before.
    EXPECT_EQ(strip.SetCurSel(7), -1);
    EXPECT_EQ(strip.GetCurSel(), 0);
    EXPECT_EQ(strip.SetCurSel(0), 0) << "the selection itself: nothing happens";
    EXPECT_TRUE(m_parent.notes.empty());

    // The middle of tab 1, counted from the strip's left edge; this holds while no arrows are
    // shown and tab 0 is the first visible.
    const int x = strip.GetTabWidth(0) + strip.GetTabWidth(1) / 2;
    VLClickForTest(strip, x, 12);
    VLPumpMessages();
    ASSERT_EQ(m_parent.notes.size(), 1u);
    EXPECT_EQ(m_parent.notes[0].from, strip.m_hWnd);
    EXPECT_EQ(m_parent.notes[0].id, 1u);
    // -551 is TCN_SELCHANGE. The code field is unsigned, so the negative value is cast for the
    // comparison.
    EXPECT_EQ(m_parent.notes[0].code, UINT(-551));
    EXPECT_EQ(strip.GetCurSel(), 1);
    EXPECT_NE(GetCapture(), strip.m_hWnd) << "the capture ends with the button";
}

TEST_F(TabStripTest, TabsArePaintedWithTheirEdgesAndThePageEdge) {
    Strip strip;
    Make(strip, m_parent, 300, 2, 0);
    // With tab 0 selected and tab 1 not, both looks stand side by side in one picture.
    strip.SetCurSel(0);
    // Tab 1 starts where tab 0 ends, so R0 - 1 is the last column of tab 0 and L1 the first column
    // of tab 1; R1 is the first column after both.
    const int H = 24, R0 = strip.GetTabWidth(0), L1 = R0, R1 = R0 + strip.GetTabWidth(1);
    const HWND h = strip;
    EXPECT_EQ(Pixel(h, R0 - 1, 8), 0x000000u) << "black right edge";
    EXPECT_EQ(Pixel(h, R0 - 2, 8), 0x808080u) << "grey line inside it";
    EXPECT_EQ(Pixel(h, 1, 8), 0xFFFFFFu) << "white inner left line";
    EXPECT_EQ(Pixel(h, 0, 8), 0xC0C0C0u);
    EXPECT_EQ(Pixel(h, 3, 1), 0xFFFFFFu) << "the selected tab's top line stands 2 higher";
    EXPECT_EQ(Pixel(h, L1 + 3, 3), 0xFFFFFFu) << "the unselected tab's top line";
    // Row 1 above the unselected tab is still background, which proves that its top line is the
    // one at row 3.
    EXPECT_EQ(Pixel(h, L1 + 3, 1), 0xC0C0C0u);
    EXPECT_EQ(Pixel(h, 0, H - 4), 0xFFFFFFu) << "the selected tab opens into the page: white at the left";
    EXPECT_EQ(Pixel(h, R0 - 1, H - 4), 0x000000u) << "and black at the right end";
    EXPECT_EQ(Pixel(h, 5, H - 3), 0xC0C0C0u) << "no page edge under the selected tab";
    EXPECT_EQ(Pixel(h, L1 + 5, H - 3), 0xFFFFFFu) << "the page's white edge under the unselected tab";
    EXPECT_EQ(Pixel(h, R1 + 10, H - 3), 0xFFFFFFu) << "and on to the end of the strip";
    // One row above the page's edge there is plain background beyond the tabs, so the white line
    // lies at H - 3 and no higher.
    EXPECT_EQ(Pixel(h, R1 + 10, H - 4), 0xC0C0C0u);
}

TEST_F(TabStripTest, DeletingATabKeepsTheHighlightOnTheSameCategory) {
    Strip strip;
    Make(strip, m_parent, 300, 5, 0);
    strip.SetCurSel(3);
    // The deleted tab lies before the selected one, so the selected index must drop by one to stay
    // on the same category.
    ASSERT_TRUE(strip.DeleteItem(1));
    EXPECT_EQ(strip.GetCurSel(), 2);
    EXPECT_EQ(DataOf(strip, 2), 3) << "the tab that was 3";
    ASSERT_TRUE(strip.DeleteItem(2));
    EXPECT_EQ(strip.GetCurSel(), 2) << "deleting the selected tab selects the next";
    EXPECT_EQ(DataOf(strip, 2), 4);
    // Three tabs are left and index 2 is the last, so there is no next one to select and the
    // selection moves back to 1.
    ASSERT_TRUE(strip.DeleteItem(2));
    EXPECT_EQ(strip.GetCurSel(), 1) << "the last tab went while selected: the new last one";
    // Two tabs are left, with indices 0 and 1. An index outside that range is refused with FALSE
    // by deleting, reading and changing alike.
    EXPECT_FALSE(strip.DeleteItem(2));
    EXPECT_FALSE(strip.DeleteItem(-1));
    TC_ITEM item{};
    EXPECT_FALSE(strip.GetItem(5, &item));
    EXPECT_FALSE(strip.SetItem(5, &item));
}

TEST_F(TabStripTest, HeightAndWidthsAreMeasuredBeforeTheWindowExists) {
    Strip strip;
    // The strip is never created here, so its measurements cannot come from a window's DC.
    strip.SetFont(&m_font, FALSE);
    CDC display;
    ASSERT_TRUE(display.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
    CFont* old = display.SelectObject(&m_font);
    // The expected values are measured with the same font on the display, not written as numbers,
    // so the test does not depend on the font's size.
    const int ag = display.GetTextExtent("Ag", 2).cy, label = display.GetTextExtent("Trips", 5).cx,
              aa = display.GetTextExtent("aa", 2).cx;
    // The font is a member that outlives display, but it must not stay selected in a DC that is
    // going away.
    display.SelectObject(old);
    // The text height plus 8, but at least the bitmap's height: a text 14 high gives 22, one 10
    // high would give 18 and is raised to 20.
    EXPECT_EQ(strip.GetHeight(), std::max(ag + 8, 20)) << "bitmap 157 is 20 high";
    TC_ITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("Trips");
    // An index of -1 adds the tab at the end, here as tab 0.
    ASSERT_TRUE(strip.InsertItem(-1, &item));
    // The width of two letters a is added to the label as its padding.
    EXPECT_EQ(strip.GetTabWidth(0), label + aa);
}

// Puts the strip inside a browsing window that has an owner link, because a drop needs both: the
// link to paste and the browsing window to select the result. Tab 0 stands for no category; tab i
// after it stands for category i - 1.
class TabDropTest : public TabStripTest {
protected:
    void SetUp() override {
        TabStripTest::SetUp();
        ASSERT_TRUE(m_browser.Create(nullptr, "browser", WS_VISIBLE, CRect(0, 0, 400, 100), &m_parent, 2));
        // The link is set before the strip is made. A drop on the strip ends in this link's
        // PasteIntoCategory.
        m_browser.SetOwnerLink(&m_link);
        ASSERT_TRUE(m_strip.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 24), &m_browser, 1));
        m_strip.SetFont(&m_font, FALSE);
        // The tab's data is the category pointer that a drop on it pastes into. The null of the
        // first tab is what makes it refuse drops.
        SThing* data[] = {nullptr, m_link.Category(0), m_link.Category(1)};
        const char* names[] = {"All", "Trips", "Family"};
        for (int i = 0; i < 3; ++i) {
            TC_ITEM item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = const_cast<char*>(names[i]);
            item.lParam = reinterpret_cast<LPARAM>(data[i]);
            ASSERT_TRUE(m_strip.InsertItem(i, &item));
        }
        // Starting on tab 0 makes dragging over either of the others a change of selection.
        m_strip.SetCurSel(0);
    }
    // Adds up the widths from tab 0, so it is right while the strip shows no arrows. The arrow
    // checks below use a fixed x instead.
    int MidOf(int tab) {
        int x = 0;
        for (int i = 0; i < tab; ++i) x += m_strip.GetTabWidth(i);
        return x + m_strip.GetTabWidth(tab) / 2;
    }
    // Eight zero bytes are enough, since these tests look at the format on offer and the paste is
    // played by PastingLink. The block is unlocked before the data source takes it over and is not
    // freed here.
    static void Offer(COleDataSource& source, CLIPFORMAT format) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
        std::memset(GlobalLock(block), 0, 8);
        GlobalUnlock(block);
        source.CacheGlobalData(format, block);
    }
    // Plays one step of a drag at a client position 10 pixels down, inside the 24 high strip.
    // Callers keep the order of a real drag: enter, then over, then drop or leave.
    DROPEFFECT Step(VLDragStep step, COleDataSource& source, int x, DWORD keys = MK_LBUTTON_STATE) {
        return VLDragStepForTest(m_strip.m_hWnd, step, &source, POINT{x, 10}, keys);
    }

    // Declared before the browser and the strip, so it is destroyed after them and the browser's
    // link stays valid to the end.
    PastingLink m_link;
    SelectingWnd m_browser;
    Strip m_strip;
};

TEST_F(TabDropTest, DraggingOverATabOpensItsCategoryAndAsksForTheRightEffect) {
    COleDataSource album, files, text;
    Offer(album, AlbumSingleObjectFormat());
    Offer(files, CF_HDROP);
    Offer(text, CF_TEXT);

    EXPECT_EQ(Step(VLDragStep::enter, album, MidOf(2)), DROPEFFECT_NONE) << "entering decides nothing";
    // Album data moves by default, and Ctrl turns the move into a copy.
    EXPECT_EQ(Step(VLDragStep::over, album, MidOf(2)), DROPEFFECT_MOVE);
    EXPECT_EQ(m_strip.GetCurSel(), 2);
    // Unlike SetCurSel, a change made by dragging does notify the parent, just as a click does.
    EXPECT_EQ(m_browser.notes, std::vector<UINT>{TCN_SELCHANGE}) << "the binder shows the category at once";
    EXPECT_EQ(Step(VLDragStep::over, album, MidOf(2) + 1, MK_LBUTTON_STATE | MK_CONTROL_STATE), DROPEFFECT_COPY);
    EXPECT_EQ(m_browser.notes.size(), 1u) << "hovering on the same tab notifies no more";
    // The tab is still opened by the drag, as the next check shows; it is the drop that is
    // refused.
    EXPECT_EQ(Step(VLDragStep::over, album, MidOf(0)), DROPEFFECT_NONE) << "tab 0 never takes a drop";
    EXPECT_EQ(m_strip.GetCurSel(), 0);
    // Each drag is ended with leave, so that the next enter starts without state from this one.
    Step(VLDragStep::leave, album, 0);

    Step(VLDragStep::enter, files, MidOf(1));
    EXPECT_EQ(Step(VLDragStep::over, files, MidOf(1)), DROPEFFECT_COPY) << "files are always copied";
    Step(VLDragStep::leave, files, 0);
    Step(VLDragStep::enter, text, MidOf(1));
    EXPECT_EQ(Step(VLDragStep::over, text, MidOf(1)), DROPEFFECT_NONE) << "no item can be made of text";
    Step(VLDragStep::leave, text, 0);

    // With arrows shown, the arrows take nothing but scroll.
    m_strip.MoveWindow(0, 0, 60, 24);
    // Sixty pixels leave 36 between the arrows, too few for the three names.
    ASSERT_TRUE(m_strip.ArrowsShown());
    m_strip.SetCurSel(2);
    const int first = m_strip.GetFirstVisible();
    // Tab 2 is the last, so selecting it scrolls the strip. Without a hidden tab on the left the
    // arrow would have nothing to scroll.
    ASSERT_GT(first, 0);
    Step(VLDragStep::enter, album, 5);
    EXPECT_EQ(Step(VLDragStep::over, album, 5), DROPEFFECT_NONE);
    EXPECT_EQ(m_strip.GetFirstVisible(), first - 1) << "the left arrow scrolls under the drag";
    Step(VLDragStep::leave, album, 0);
    // Leaving ends the scroll, which no button release would do during a drag.
    EXPECT_FALSE(m_strip.IsScrolling(FALSE));
}

TEST_F(TabDropTest, ADropPastesIntoTheTabsCategoryAtTheEnd) {
    COleDataSource album;
    Offer(album, AlbumMultiObjectFormat());
    // What the paste returns is what the browser must select afterwards.
    m_link.answer = m_link.Bin(1, 0);

    Step(VLDragStep::enter, album, MidOf(2));
    Step(VLDragStep::over, album, MidOf(2));
    EXPECT_EQ(Step(VLDragStep::drop, album, MidOf(2)), DROPEFFECT_MOVE);
    ASSERT_EQ(m_link.calls.size(), 1u);
    // Tab 2 carries category 1, since the first tab stands for none.
    EXPECT_EQ(m_link.calls[0].target, m_link.Category(1));
    EXPECT_EQ(m_link.calls[0].index, -1);
    EXPECT_EQ(m_browser.selected, std::vector<SThing*>{m_link.Bin(1, 0)});
    // The wait cursor is counted, so 0 means that each start during the drop was matched by an
    // end.
    EXPECT_EQ(VLWaitCursorDepth(), 0);

    // A paste that gave up part-way selects what came back but refuses the drop.
    m_link.complete = FALSE;
    Step(VLDragStep::enter, album, MidOf(1));
    Step(VLDragStep::over, album, MidOf(1));
    EXPECT_EQ(Step(VLDragStep::drop, album, MidOf(1)), DROPEFFECT_NONE);
    // Counted from the start of the test: one from the complete paste and one from this partial
    // one.
    EXPECT_EQ(m_browser.selected.size(), 2u);

    // A paste that throws is reported and refused.
    m_link.fail = true;
    VLClearMessageBoxes();
    // The answerer closes the message box with OK, as there is no user to do it. It is taken away
    // again below so that it does not answer boxes in later tests.
    VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return IDOK; });
    Step(VLDragStep::enter, album, MidOf(1));
    Step(VLDragStep::over, album, MidOf(1));
    EXPECT_EQ(Step(VLDragStep::drop, album, MidOf(1)), DROPEFFECT_NONE);
    VLSetMessageBoxAnswerer(nullptr);
    EXPECT_EQ(VLMessageBoxes().size(), 1u);
    // The wait cursor must be given back on the way out of the exception too.
    EXPECT_EQ(VLWaitCursorDepth(), 0);
    // Still two: a paste that threw has no result, so nothing more is selected.
    EXPECT_EQ(m_browser.selected.size(), 2u);
}

// Ten category names, scrolled, and the page buttons beside them: the picture is looked at.
TEST_F(TabStripTest, AStripOfTenCategoriesIsDrawnForALook) {
    Strip strip;
    ASSERT_TRUE(strip.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 260, 24), &m_parent, 1));
    strip.SetFont(&m_font, FALSE);
    const char* names[] = {"All", "Trips", "Family", "Garden", "Birthdays", "Work", "Pets", "Winter", "Music",
                           "Friends"};
    for (const char* name : names) {
        TC_ITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(name);
        strip.InsertItem(-1, &item);
    }
    // Tab 6 lies beyond the 260 pixels, so the strip has to scroll to show it.
    strip.SetCurSel(6);
    EXPECT_TRUE(strip.ArrowsShown());
    EXPECT_GT(strip.GetFirstVisible(), 0);
    // The checks above run in any case; the picture is saved if the variable names a folder.
    if (const char* look = std::getenv("VL_LOOK_DIR")) {
        EXPECT_TRUE(VLSaveWindowAsPng(strip, (std::string(look) + "/tab_strip.png").c_str()));
    }
}

} // namespace
