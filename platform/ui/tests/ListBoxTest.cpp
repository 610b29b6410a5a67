/*
 * Drives list boxes through messages and simulated clicks, and checks which items end up selected,
 * which notifications the parent hears and which rows are in view. ParentProc is the listener: it
 * turns WM_COMMAND codes into names in g_log, which the click tests clear after building a list.
 * Most lists come from the fixture's Make, while CThingList covers items that are pointers and
 * keeps its own log of measuring, drawing and deleting. The folder tests write files under Home()
 * and then list them through C: paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ControlPng.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CListBox.h"
#include "ui/ControlTestHooks.h"
#include "ui/Dialogs.h"
#include "ui/UiTestHooks.h"

namespace {

std::vector<std::string> g_log;

LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND) {
        static const char* const names[] = {"?", "SELCHANGE", "DBLCLK", "SELCANCEL", "SETFOCUS", "KILLFOCUS"};
        UINT code = HIWORD(wp);
        // Focus changes are left out, because a click may also move the focus and the tests
        // compare only selection events. Codes from 6 up have no entry in names, so they are
        // logged as numbers.
        if (code != LBN_SETFOCUS && code != LBN_KILLFOCUS)
            g_log.push_back(code < 6 ? names[code] : std::to_string(code));
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

class ListBoxTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_log.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "VLListParent";
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "VLListParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                nullptr, nullptr, nullptr);
    }
    // Builds a list as child 77 of the fixture's parent, which is how its notifications reach
    // ParentProc. The default height of 80 has room for six rows of 13 pixels, so the five-item
    // lists fit without scrolling.
    HWND Make(DWORD style, std::initializer_list<const char*> items, int cy = 80) {
        HWND h = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 120, cy, parent,
                                reinterpret_cast<HMENU>(intptr_t(77)), nullptr, nullptr);
        for (const char* s : items)
            SendMessage(h, LB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(s)));
        return h;
    }
    // Asks item by item, which works for single and multiple selection alike. Testing for more
    // than zero also keeps out LB_ERR, which is negative.
    static std::vector<int> Selection(HWND h) {
        std::vector<int> v;
        for (int i = 0; i < int(SendMessage(h, LB_GETCOUNT, 0, 0)); ++i)
            if (SendMessage(h, LB_GETSEL, WPARAM(i), 0) > 0) v.push_back(i);
        return v;
    }
    HWND parent = nullptr;
};

// Rows are 13 pixels high; y = 13 * row + 6 is inside a row.
int Row(int i) {
    return 13 * i + 6;
}

// User clicks in each selection mode: what ends selected and what the parent hears.
TEST_F(ListBoxTest, ClicksSelectByModeAndNotify) {
    // One click: the row it lands on and the MK_ flags of the keys held during it.
    struct Step {
        int row;
        WPARAM keys;
    };
    // The steps run in order on a fresh list. In "single" the second click on row 1 changes
    // nothing, so three clicks give two notifications. In "multiple toggles" rows 1 and 3 go on
    // and row 1 goes off again, leaving 3. In "extended control adds" row 0 is selected, row 2
    // joins it and the last click takes row 0 out, leaving 2.
    struct Case {
        const char* name;
        DWORD style;
        std::vector<Step> steps;
        std::vector<int> selected;
        std::vector<std::string> log;
    } cases[] = {
        {"single", LBS_NOTIFY, {{1, 0}, {1, 0}, {3, 0}}, {3}, {"SELCHANGE", "SELCHANGE"}},
        {"single without notify", 0, {{2, 0}}, {2}, {}},
        {"multiple toggles",
         LBS_NOTIFY | LBS_MULTIPLESEL,
         {{1, 0}, {3, 0}, {1, 0}},
         {3},
         {"SELCHANGE", "SELCHANGE", "SELCHANGE"}},
        {"extended plain click",
         LBS_NOTIFY | LBS_EXTENDEDSEL,
         {{1, 0}, {3, 0}},
         {3},
         {"SELCHANGE", "SELCHANGE"}},
        {"extended shift range",
         LBS_NOTIFY | LBS_EXTENDEDSEL,
         {{1, 0}, {3, MK_SHIFT}},
         {1, 2, 3},
         {"SELCHANGE", "SELCHANGE"}},
        {"extended control adds",
         LBS_NOTIFY | LBS_EXTENDEDSEL,
         {{0, 0}, {2, MK_CONTROL}, {0, MK_CONTROL}},
         {2},
         {"SELCHANGE", "SELCHANGE", "SELCHANGE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND lb = Make(c.style, {"alpha", "beta", "gamma", "delta", "epsilon"});
        // Cleared after the list is built, so that only the clicks are compared.
        g_log.clear();
        for (const Step& s : c.steps)
            VLClickWithKeysForTest(lb, 20, Row(s.row), s.keys);
        EXPECT_EQ(Selection(lb), c.selected);
        EXPECT_EQ(g_log, c.log);
        DestroyWindow(lb);
    }
}

// Dragging with the button held moves a single selection and stretches an extended one.
TEST_F(ListBoxTest, DraggingSelects) {
    // changes counts the notifications of the whole drag. Going from row 0 to row 3 gives two, not
    // one for each row passed, and a multiple-selection list toggles only the row where the press
    // began.
    struct Case {
        const char* name;
        DWORD style;
        int from, to;
        std::vector<int> selected;
        size_t changes;
    } cases[] = {
        {"single", LBS_NOTIFY, 0, 3, {3}, 2},
        {"extended", LBS_NOTIFY | LBS_EXTENDEDSEL, 1, 3, {1, 2, 3}, 2},
        {"multiple toggles once", LBS_NOTIFY | LBS_MULTIPLESEL, 1, 3, {1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND lb = Make(c.style, {"alpha", "beta", "gamma", "delta", "epsilon"});
        g_log.clear();
        VLPressMoveReleaseForTest(lb, 20, Row(c.from), 20, Row(c.to));
        VLPumpMessages();
        EXPECT_EQ(Selection(lb), c.selected);
        EXPECT_EQ(g_log.size(), c.changes);
        // The button is up again, so the list must have let go of the mouse; a capture left behind
        // would keep taking the input of other windows.
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(lb);
    }
}

TEST_F(ListBoxTest, CodeSelectsSilentlyAndADoubleClickSendsSelChangeThenDblClk) {
    HWND lb = Make(LBS_NOTIFY, {"alpha", "beta", "gamma"});
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 2, 0), 2);
    // An index past the end returns LB_ERR and also clears the selection made just before, which
    // the next line confirms.
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 5, 0), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(g_log.empty());
    // The first press selects row 1 and gives SELCHANGE; the second gives DBLCLK. Item 1 was not
    // selected before, or the first notification would be absent.
    VLDoubleClickForTest(lb, 20, Row(1));
    VLPumpMessages();
    EXPECT_EQ(g_log, (std::vector<std::string>{"SELCHANGE", "DBLCLK"}));
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
    // Selection calls of multiple-selection lists fail on a single-selection list and back.
    EXPECT_EQ(SendMessage(lb, LB_SETSEL, TRUE, 0), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionOrTheCaret) {
    HWND single = Make(LBS_NOTIFY, {"Apple", "banana", "Cherry", "berry"});
    SetFocus(single);
    // Starting with no selection, the keys lead to items 0, 1, 3, 3 and 0. The second END stays on
    // 3, so five keys make four changes.
    for (int vk : {VK_DOWN, VK_DOWN, VK_END, VK_END, VK_HOME})
        SendMessage(single, WM_KEYDOWN, WPARAM(vk), 0);
    EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(g_log.size(), 4u); // END twice changes once
    // A letter goes to the next item starting with it, without case.
    SendMessage(single, WM_CHAR, 'B', 0);
    // The search starts after the current item: from Apple at 0 it reaches banana at 1, and from
    // there the next 'b' passes Cherry and reaches berry at 3.
    EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 1);
    SendMessage(single, WM_CHAR, 'b', 0);
    EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 3);

    HWND multi = Make(LBS_MULTIPLESEL, {"a", "b", "c"});
    // Here the arrows move only the caret and the space bar toggles the item under it. The first
    // DOWN ends on item 0, which is selected; two more reach item 2, which is selected as well.
    for (int vk : {VK_DOWN, VK_SPACE, VK_DOWN, VK_DOWN, VK_SPACE})
        SendMessage(multi, WM_KEYDOWN, WPARAM(vk), 0);
    EXPECT_EQ(Selection(multi), (std::vector<int>{0, 2}));
    EXPECT_EQ(SendMessage(multi, LB_GETCARETINDEX, 0, 0), 2);
}

TEST_F(ListBoxTest, SortedFindAndMultipleSelectionCalls) {
    // Sorting ignores case, so "Apple" comes before "apricot" and the indexes used below are Apple
    // 0, apricot 1, fig 2 and pear 3.
    HWND lb = Make(LBS_SORT | LBS_EXTENDEDSEL, {"pear", "Apple", "fig", "apricot"});
    std::vector<std::string> order;
    char buf[32];
    for (int i = 0; i < 4; ++i) {
        SendMessage(lb, LB_GETTEXT, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(buf)));
        order.push_back(buf);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Apple", "apricot", "fig", "pear"}));
    // The search begins after start and wraps round at the end. With start 1, "ap" passes fig and
    // pear and comes back to Apple at 0. LB_FINDSTRING takes a prefix, while LB_FINDSTRINGEXACT
    // needs the whole text, so "fi" does not find fig; both ignore case.
    struct Find {
        UINT msg;
        int start;
        const char* text;
        LRESULT want;
    } finds[] = {{LB_FINDSTRING, -1, "AP", 0},
                 {LB_FINDSTRING, 0, "ap", 1},
                 {LB_FINDSTRING, 1, "ap", 0},
                 {LB_FINDSTRINGEXACT, -1, "FIG", 2},
                 {LB_FINDSTRINGEXACT, -1, "fi", LB_ERR},
                 {LB_FINDSTRING, -1, "kiwi", LB_ERR}};
    for (const Find& f : finds)
        EXPECT_EQ(SendMessage(lb, f.msg, WPARAM(f.start), LPARAM(reinterpret_cast<intptr_t>(f.text))), f.want)
            << f.text << " after " << f.start;
    // Selects items 1 to 3, then takes 2 out, which leaves 1 and 3. In LB_SETSEL the first
    // parameter is the state and the second the index.
    SendMessage(lb, LB_SELITEMRANGEEX, 1, 3);
    SendMessage(lb, LB_SETSEL, FALSE, 2);
    int items[4] = {};
    EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(lb, LB_GETSELITEMS, 4, LPARAM(reinterpret_cast<intptr_t>(items))), 2);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[1], 3);
    // Returns the number of items left. The selected item 3 moves down to index 2 and keeps its
    // selection.
    EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 1, 0), 3);
    EXPECT_EQ(Selection(lb), (std::vector<int>{2}));
}

// An owner-drawn list without strings, wrapped by a class that draws, measures, sorts and frees its items.
struct Thing {
    int rank;
    const char* name;
};

// The items are Thing pointers passed where a string would go, and they come back as itemData in
// the calls below. The log belongs to the object, so it can be checked apart from g_log.
class CThingList : public CListBox {
public:
    std::vector<std::string> log;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        auto* t = reinterpret_cast<Thing*>(mis->itemData);
        // The height depends on the rank, so rows differ: one is 11 pixels, two is 12 and three is
        // 13. The null test allows for a measure call that carries no item.
        mis->itemHeight = UINT(10 + (t ? t->rank : 0));
        log.push_back(std::string("measure ") + (t ? t->name : "-"));
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        auto* t = reinterpret_cast<Thing*>(dis->itemData);
        // Logs the top of the row as well, which shows whether rows are stacked by their measured
        // heights. It reads the item unchecked, so it must be called only for rows that hold a
        // Thing.
        log.push_back(std::string("draw ") + t->name + ((dis->itemState & ODS_SELECTED) ? " selected" : "") +
                      " " + std::to_string(dis->rcItem.top));
    }
    int CompareItem(LPCOMPAREITEMSTRUCT cis) override {
        int a = reinterpret_cast<Thing*>(cis->itemData1)->rank,
            b = reinterpret_cast<Thing*>(cis->itemData2)->rank;
        // Orders by rising rank, so one, two and three sort to 0, 1 and 2 although they are added
        // as three, one, two.
        return a < b ? -1 : a > b ? 1 : 0;
    }
    void DeleteItem(LPDELETEITEMSTRUCT dis) override {
        log.push_back(std::string("delete ") + reinterpret_cast<Thing*>(dis->itemData)->name);
    }
};

TEST_F(ListBoxTest, OwnerDrawnItemsCarryTheirPointersThroughTheWrapper) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
    CThingList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_SORT, CRect(0, 0, 100, 100), &host, 5));
    Thing a{3, "three"}, b{1, "one"}, c{2, "two"};
    for (Thing* t : {&a, &b, &c})
        list.AddString(reinterpret_cast<LPCSTR>(t));
    // Items are measured once each, as they are added and in that order, not in sorted order.
    EXPECT_EQ(list.log, (std::vector<std::string>{"measure three", "measure one", "measure two"}));
    EXPECT_EQ(list.GetItemDataPtr(0), &b);
    EXPECT_EQ(list.GetItemDataPtr(2), &a);
    EXPECT_EQ(list.GetItemHeight(2), 13);
    EXPECT_EQ(list.FindString(-1, reinterpret_cast<LPCSTR>(&c)), 1);
    Thing* got = nullptr;
    // With no strings stored, GetText copies the item's pointer into the buffer and returns its
    // size in bytes, so the buffer must have room for a pointer.
    EXPECT_EQ(list.GetText(1, reinterpret_cast<LPSTR>(&got)), int(sizeof(void*)));
    EXPECT_EQ(got, &c);
    list.SetCurSel(1);
    // Forgets what was logged so far, so that only the painting forced by UpdateWindow is
    // compared. The third row starts at 11 + 12 = 23.
    list.log.clear();
    list.UpdateWindow();
    // Rows stack by their own heights: 11, then 12.
    EXPECT_EQ(list.log, (std::vector<std::string>{"draw one 0", "draw two selected 11", "draw three 23"}));
    list.log.clear();
    list.DeleteString(0);
    // Emptying the list here matters: DeleteItem reads the Things, and these are destroyed before
    // list, which was declared earlier.
    list.ResetContent();
    EXPECT_EQ(list.log, (std::vector<std::string>{"delete one", "delete two", "delete three"}));
}

TEST_F(ListBoxTest, DirListsFilesFoldersAndDrivesInDosForm) {
    WriteNativeFile(Home() + "/lists/b.vl3", "x");
    WriteNativeFile(Home() + "/lists/a.vl3", "x");
    WriteNativeFile(Home() + "/lists/note.txt", "x");
    WriteNativeFile(Home() + "/lists/sub/inner.vl3", "x");
    // Without flags for them, folders and drives stay out of the list. DDL_DIRECTORY adds folders
    // in brackets, DDL_DRIVES adds drives as [-c-], and DDL_EXCLUSIVE drops the ordinary files.
    // Drives appear even though they do not match the pattern. The lists are sorted, so the order
    // in want is part of the check.
    struct Case {
        UINT attrs;
        const char* spec;
        std::vector<std::string> want;
    } cases[] = {
        {DDL_READWRITE, "C:\\lists\\*.vl3", {"a.vl3", "b.vl3"}},
        {DDL_DIRECTORY, "C:\\lists\\*.*", {"[..]", "[sub]", "a.vl3", "b.vl3", "note.txt"}},
        {DDL_DIRECTORY | DDL_EXCLUSIVE, "C:\\lists\\*.*", {"[..]", "[sub]"}},
        {DDL_DRIVES | DDL_EXCLUSIVE, "C:\\lists\\*.vl3", {"[-c-]", "[-z-]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec + std::to_string(c.attrs));
        HWND lb = Make(LBS_SORT, {});
        LRESULT last = SendMessage(lb, LB_DIR, c.attrs, LPARAM(reinterpret_cast<intptr_t>(c.spec)));
        std::vector<std::string> got;
        char buf[64];
        for (int i = 0; i < int(SendMessage(lb, LB_GETCOUNT, 0, 0)); ++i) {
            SendMessage(lb, LB_GETTEXT, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(buf)));
            got.push_back(buf);
        }
        EXPECT_EQ(got, c.want);
        // The result is the index of the last name added, so only its sign is checked and not its
        // value.
        EXPECT_GE(last, 0);
        DestroyWindow(lb);
    }
    HWND lb = Make(0, {});
    EXPECT_EQ(SendMessage(lb, LB_DIR, 0, LPARAM(reinterpret_cast<intptr_t>("C:\\missing\\*.*"))), LB_ERR);
}

// The dialog calls fill a list from a path with a pattern, show the folder in a static and read the choice
// back: a folder in brackets comes back with a backslash, a drive with a colon.
TEST_F(ListBoxTest, DlgDirListFillsAndDlgDirSelectReadsBack) {
    WriteNativeFile(Home() + "/cal/y1995.vl3", "x");
    WriteNativeFile(Home() + "/cal/old/y1994.vl3", "x");
    HWND lb = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | LBS_SORT, 0, 0, 100, 100, parent,
                             reinterpret_cast<HMENU>(intptr_t(77)), nullptr, nullptr);
    HWND path = CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 110, 200, 13, parent,
                               reinterpret_cast<HMENU>(intptr_t(78)), nullptr, nullptr);
    // A writable array and not a literal, because DlgDirList cuts the folder off the front and
    // leaves only the pattern in it.
    char spec[64] = "C:\\cal\\*.vl3";
    // List 77 receives the names and static 78 the folder.
    ASSERT_EQ(DlgDirList(parent, spec, 77, 78, DDL_DIRECTORY | DDL_DRIVES), 1);
    EXPECT_STREQ(spec, "*.vl3");
    char shown[64];
    GetWindowText(path, shown, sizeof shown);
    EXPECT_STREQ(shown, "C:\\cal");
    // folder is the expected return value of DlgDirSelectEx: TRUE for a folder or a drive, FALSE
    // for a file.
    struct Pick {
        const char* item;
        const char* back;
        BOOL folder;
    } picks[] = {{"y1995.vl3", "y1995.vl3", FALSE}, {"[old]", "old\\", TRUE}, {"[-c-]", "c:", TRUE}};
    for (const Pick& p : picks) {
        // The item must be selected first, since DlgDirSelectEx reads the current selection. A
        // start of -1 searches the whole list.
        LRESULT i =
            SendMessage(lb, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(reinterpret_cast<intptr_t>(p.item)));
        ASSERT_NE(i, LB_ERR) << p.item;
        SendMessage(lb, LB_SETCURSEL, WPARAM(i), 0);
        char back[64];
        EXPECT_EQ(DlgDirSelectEx(parent, back, sizeof back, 77), p.folder) << p.item;
        EXPECT_STREQ(back, p.back);
    }
    // A folder that does not exist makes the call return 0; the final zeros stand for no static
    // control and no extra attributes.
    char missing[64] = "C:\\nowhere\\*.*";
    EXPECT_EQ(DlgDirList(parent, missing, 77, 0, 0), 0);
}

TEST_F(ListBoxTest, AScrollBarAppearsWhenItemsOverflowAndScrollsByLineAndPage) {
    HWND lb = Make(WS_VSCROLL, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, 54);
    // 54 pixels hold four rows; the bar takes the right 16 pixels.
    RECT r;
    SendMessage(lb, LB_GETITEMRECT, 0, LPARAM(reinterpret_cast<intptr_t>(&r)));
    EXPECT_EQ(r.right, 120 - 16);
    VLClickForTest(lb, 110, 3); // up arrow at the top: nothing above
    VLPumpMessages();
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 0);
    VLClickForTest(lb, 110, 50); // down arrow
    VLPumpMessages();
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 1);
    // A page is the four rows in view, so the top goes from 1 to 5.
    VLClickForTest(lb, 110, 32); // the track below the thumb: a page
    VLPumpMessages();
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 5);
    // Selecting an item out of view brings it into view.
    SendMessage(lb, LB_SETCURSEL, 11, 0);
    // With twelve items and four rows, the last item sits in the bottom row when the top is 12 - 4
    // = 8.
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 8);
    // y = 14 is in the second visible row, so the item is 8 + 1 = 9. The high word 0 says that the
    // point is inside the list.
    EXPECT_EQ(SendMessage(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 14)), MAKELONG(9, 0));
    EXPECT_TRUE(SaveControlPng(lb, Scratch("listbox.png"), "listbox.png"));
}

} // namespace
