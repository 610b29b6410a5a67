// The Object Properties sheet worked as a user works it, and the calendar file's objects as outside
// readers of compound files see them.

#include "ObjectTestSupport.h"
#include "VelmainTestEnv.h"

#include "main/CCalFileDoc.h"
#include "main/CCalendarView.h"
#include "main/COleProperties.h"
#include "main/CRectItem.h"
#include "main/MainIds.h"

#include "VLDate.h"
#include "VLDateNavigatorCtrl.h"
#include "base/DosPath.h"
#include "base/GlobalMemory.h"
#include "gdi/CMetaFileDC.h"
#include "gdi/GdiTestHooks.h"
#include "ui/COleDataSource.h"
#include "ui/Controls.h"
#include "ui/ListControls.h"
#include "ui/PropSheet.h"
#include "ui/WinClipboard.h"

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using Script = std::function<void(HWND)>;
// The context is the address of a Script, which must stay valid until the sheet has closed.
void RunScript(HWND h, void* context) {
    (*static_cast<Script*>(context))(h);
}

// A control of the page shown (two pages have an Add and a Delete).
HWND PageItem(HWND sheet, int id) {
    // Looks through the sheet's direct children for a visible page that has the control. Hidden
    // pages are passed over, so an id used on two pages finds the one on the current tab.
    for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) != id && IsWindowVisible(c))
            if (HWND found = GetDlgItem(c, id)) return found;
    return nullptr;
}
std::string TextOf(HWND h) {
    char buf[512] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
}
// Returns the entries in display order. LB_GETTEXT takes no buffer size, so entries must be
// shorter than 256 characters. A failed count is negative and gives an empty result.
std::vector<std::string> ListOf(HWND list) {
    std::vector<std::string> out;
    const int n = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[256] = {};
        SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(buf));
        out.push_back(buf);
    }
    return out;
}
// Tabs count from 0. The messages are pumped so that the page is in place before its controls are
// looked up.
void ShowTab(HWND sheet, int tab) {
    SendMessage(sheet, PSM_SETCURSEL, WPARAM(tab), 0);
    VLPumpMessages();
}
// A failed assertion here leaves only this helper; the script that called it carries on.
void Click(HWND button) {
    ASSERT_NE(button, nullptr);
    VLClickButtonForTest(button);
    VLPumpMessages();
}
void Pick(HWND combo, int at) {
    ASSERT_TRUE(VLPickComboItemForTest(combo, at));
    VLPumpMessages();
}
// LB_SETCURSEL sends the parent no selection notice, so a page must read the selection when its
// button is clicked.
void Select(HWND list, int at) {
    SendMessage(list, LB_SETCURSEL, WPARAM(at), 0);
}
bool Enabled(HWND h) {
    return IsWindowEnabled(h) != FALSE;
}
void ClickDay(VLDateNavigatorCtrl& nav, int day) {
    // The grid has six weeks of seven days. The first button whose text is the wanted number is
    // clicked at its centre; a blank text converts to 0 and so matches no day.
    for (int i = 0; i < 42; ++i) {
        CString t;
        nav.m_days.m_buttons.GetButtonText(i, t);
        if (std::atoi(t) != day) continue;
        CRect r = nav.m_days.m_buttons.GetAt(i)->m_rect;
        VLClickForTest(nav.m_days.m_hWnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        VLPumpMessages();
        return;
    }
    ADD_FAILURE() << "no day " << day;
}
// Builds the expected text with VLDate's own short format, so the tests do not depend on how that
// format looks.
std::string Short(BYTE day, BYTE month, WORD year) {
    VLDate d;
    d.SetDate(day, month, year);
    CString s;
    d.DateToShortString(s, FALSE);
    return std::string(s);
}

class ObjectSheet : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        // The clock is set before the program starts, so the program and its date pages take 15
        // March 2026 as today.
        SetClock(2026, 3, 15, 10, 30, 12);
        ASSERT_TRUE(Start());
        m_doc = dynamic_cast<CCalFileDoc*>(App().m_pCurrentCalDoc);
        ASSERT_NE(m_doc, nullptr);
        m_view = dynamic_cast<CCalendarView*>(m_doc->Calendar());
        ASSERT_NE(m_view, nullptr);
    }
    // Creates an item in the document with a small picture, and sizes its rectangle from that
    // picture.
    CRectItem* NewItem() {
        CRectItem* item = m_doc->CreateItem();
        MakePicture(*item, 1000, 500);
        item->UpdateExtent();
        return item;
    }
    // The script is registered before the command is sent, because the sheet is modal: SendMessage
    // returns only after the script has closed it. The command acts on the view's selection, so
    // the item is selected first. The script is kept in a member since the handler receives only
    // its address.
    void RunSheet(CRectItem* item, Script script) {
        m_script = std::move(script);
        VLSetModalScriptByCaption("Object Properties", &RunScript, &m_script);
        m_view->SetSelection(item, FALSE);
        m_view->SendMessage(WM_COMMAND, velmain::ID_OBJECT_PROPERTIES, 0);
        VLPumpMessages();
    }
    CCalFileDoc* m_doc = nullptr;
    CCalendarView* m_view = nullptr;
    Script m_script;
};

} // namespace

TEST_F(ObjectSheet, ViewAndOccurrencePagesChangeTheObjectAtOnceAndCancelKeepsIt) {
    CRectItem* item = NewItem();
    // The bit number is the layout's place in the page's combo box: bit 2 is Month, and entry 4
    // picked below sets bit 4, Week.
    item->m_dwLayoutMask = 1u << 2; // Month
    auto* first = new VLDate;
    first->SetDate(20, 3, 2026);
    item->Dates().AddTail(first);
    m_doc->SetModifiedFlag(FALSE);

    // Without this flag a sheet that never opened would skip every check in the script and the
    // test could still pass.
    bool ran = false;
    RunSheet(item, [&](HWND sheet) {
        ran = true;
        // General: a picture never stored has no storage times.
        EXPECT_EQ(TextOf(PageItem(sheet, 4014)), "Picture");
        for (int id : {4016, 4017, 4018})
            EXPECT_EQ(TextOf(PageItem(sheet, id)), "N/A") << id;

        ShowTab(sheet, 1);
        HWND combo = PageItem(sheet, 4006), list = PageItem(sheet, 4007);
        EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 11);
        EXPECT_EQ(ListOf(list), std::vector<std::string>{"Month"});
        Pick(combo, 4);
        // Add is clicked twice for the same layout. The second click must change neither the list
        // nor the mask, which stays 4 + 16 = 20.
        Click(PageItem(sheet, 649));
        Click(PageItem(sheet, 649));
        EXPECT_EQ(ListOf(list), (std::vector<std::string>{"Month", "Week"})) << "added once";
        EXPECT_EQ(item->m_dwLayoutMask, (1u << 2) | (1u << 4));
        Select(list, 0);
        Click(PageItem(sheet, 4001));
        EXPECT_EQ(ListOf(list), std::vector<std::string>{"Week"});
        EXPECT_EQ(item->m_dwLayoutMask, 1u << 4);
        // Week is now the only entry, and removing it is refused, so the list never becomes empty.
        Select(list, 0);
        Click(PageItem(sheet, 4001));
        EXPECT_EQ(ListOf(list), std::vector<std::string>{"Week"}) << "the last name stays";
        // The check box adds its own bit and keeps the Week bit, so the single choices survive
        // while their controls are disabled.
        Click(PageItem(sheet, 4005));
        EXPECT_EQ(item->m_dwLayoutMask, (1u << 4) | CRectItem::kAllLayouts);
        for (int id : {4006, 4007, 649, 4001})
            EXPECT_FALSE(Enabled(PageItem(sheet, id))) << id;

        ShowTab(sheet, 2);
        HWND dates = PageItem(sheet, 4000);
        // FromHandlePermanent returns the C++ object the page itself created for this window,
        // which the cast to the navigator class depends on.
        auto* nav = dynamic_cast<VLDateNavigatorCtrl*>(CWnd::FromHandlePermanent(PageItem(sheet, 451)));
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(ListOf(dates), std::vector<std::string>{Short(20, 3, 2026)});
        // March 2026 shows first (today); a later, an earlier and the same day again.
        for (int day : {27, 4, 4}) {
            ClickDay(*nav, day);
            Click(PageItem(sheet, 649));
        }
        // The days were added as 27, 4 and 4 to a list holding the 20th. The result is sorted and
        // holds the 4th once, in the list box and in the object alike.
        const std::vector<std::string> sorted = {Short(4, 3, 2026), Short(20, 3, 2026), Short(27, 3, 2026)};
        EXPECT_EQ(ListOf(dates), sorted);
        ASSERT_EQ(item->m_pDates->GetCount(), 3);
        EXPECT_EQ(static_cast<VLDate*>(item->m_pDates->GetHead())->GetDay(), 4);
        EXPECT_EQ(static_cast<VLDate*>(item->m_pDates->GetTail())->GetDay(), 27);
        // Entry 1 is 20 March, the date the object started with; removing it leaves the 4th and
        // the 27th.
        Select(dates, 1);
        Click(PageItem(sheet, 4001));
        EXPECT_EQ(ListOf(dates), (std::vector<std::string>{sorted[0], sorted[2]}));
        ASSERT_EQ(item->m_pDates->GetCount(), 2) << "the date leaves the object too";
        EXPECT_EQ(static_cast<VLDate*>(item->m_pDates->GetTail())->GetDay(), 27);
        Click(PageItem(sheet, 4003));
        EXPECT_EQ(item->m_dwFlags, CRectItem::kAlways);
        EXPECT_FALSE(Enabled(PageItem(sheet, 4000)));

        // The button belongs to the sheet, not to a page, so it is looked up directly. Cancel
        // undoes nothing: the pages have already written to the object.
        Click(GetDlgItem(sheet, IDCANCEL));
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(item->m_dwLayoutMask, (1u << 4) | CRectItem::kAllLayouts);
    EXPECT_EQ(item->m_pDates->GetCount(), 2);
    EXPECT_TRUE(m_doc->IsModified()) << "the changes reach the file";

    // Opened again: both check boxes checked, their controls disabled from the start.
    RunSheet(item, [&](HWND sheet) {
        ShowTab(sheet, 1);
        EXPECT_EQ(SendMessage(PageItem(sheet, 4005), BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_FALSE(Enabled(PageItem(sheet, 4007)));
        ShowTab(sheet, 2);
        // The mask and the flags are read back into the check boxes, and the two dates are still
        // listed although their controls are disabled.
        EXPECT_EQ(SendMessage(PageItem(sheet, 4003), BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_FALSE(Enabled(PageItem(sheet, 451)));
        EXPECT_EQ(ListOf(PageItem(sheet, 4000)).size(), 2u);
        Click(GetDlgItem(sheet, IDOK));
    });

    // Looking without changing leaves the document as it was.
    m_doc->SetModifiedFlag(FALSE);
    RunSheet(item, [&](HWND sheet) { Click(GetDlgItem(sheet, IDOK)); });
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(ObjectSheet, SavedObjectsAreSubStoragesInOrderAndTheGeneralPageShowsTheirTimes) {
    CRectItem* front = NewItem();
    CRectItem* back = NewItem();
    front->m_dwLayoutMask = 1;
    back->m_dwLayoutMask = 2;
    const std::string file = Scratch("objects.vl3");
    const CString dos = VLNativeToDos(file);
    // The document takes a DOS path, while the outside tools below are given the native path of
    // the same file.
    ASSERT_TRUE(m_doc->OnSaveDocument(dos));

    const std::string script = Scratch("list.py");
    // Lists only the storages directly under the root, sorted by name, then prints the creation
    // and modification times of the first one.
    WriteNativeFile(script, R"(import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
subs = sorted(e[0] for e in ole.listdir(streams=False, storages=True) if len(e) == 1)
print(' '.join(subs))
for t in (ole.getctime(subs[0]), ole.getmtime(subs[0])):
    print(t.strftime('%Y %m %d %H %M %S'))
)");
    int rc = -1;
    const std::string listing = RunCommand(PythonPath() + " " + script + " " + file + " 2>&1", &rc);
    ASSERT_EQ(rc, 0) << listing;
    // One sub-storage per object, in list order, with the times of the save.
    int t[2][6];
    // The literal names must match before any number is read, so twelve conversions also prove
    // that there are exactly two sub-storages. A third name would stand where the first number is
    // expected.
    ASSERT_EQ(std::sscanf(listing.c_str(), "Embedding 1 Embedding 2\n%d %d %d %d %d %d\n%d %d %d %d %d %d",
                          &t[0][0], &t[0][1], &t[0][2], &t[0][3], &t[0][4], &t[0][5], &t[1][0], &t[1][1],
                          &t[1][2], &t[1][3], &t[1][4], &t[1][5]),
              12)
        << listing;
    // Only the day is fixed here: 2026 * 10000 + 3 * 100 + 15 = 20260315. The time of day is
    // carried into the later comparisons as it was read.
    EXPECT_EQ(t[0][0] * 10000 + t[0][1] * 100 + t[0][2], 20260315) << listing;
    const std::string gsf = RunCommand("gsf list " + file + " 2>&1", &rc);
    EXPECT_EQ(rc, 0) << gsf;
    char stamp[32];
    // The second tool's listing is matched against the modification time, which is row 1 of t.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", t[1][0], t[1][1], t[1][2], t[1][3],
                  t[1][4], t[1][5]);
    for (const char* sub : {"Embedding 1", "Embedding 2"}) {
        // Each sub-storage must appear as a directory entry of size 0 with that time, and must
        // contain a Presentation stream.
        EXPECT_NE(gsf.find(std::string("d  ") + stamp + "           0 " + sub + "\n"), std::string::npos)
            << gsf;
        EXPECT_NE(gsf.find(std::string(sub) + "/Presentation\n"), std::string::npos) << gsf;
    }

    // Reopened, the first object (the front one of the list) shows the time of its sub-storage.
    SetClock(2026, 4, 1, 8, 0, 0);
    m_doc->SetModifiedFlag(FALSE);
    auto* reopened = dynamic_cast<CCalFileDoc*>(App().OpenDocumentFile(dos));
    ASSERT_NE(reopened, nullptr);
    // RunSheet works through these members, so both must point to the reopened document and its
    // view.
    m_doc = reopened;
    m_view = dynamic_cast<CCalendarView*>(m_doc->Calendar());
    ASSERT_NE(m_view, nullptr);
    POSITION pos = m_doc->GetStartPosition();
    auto* first = dynamic_cast<CRectItem*>(m_doc->GetNextItem(pos));
    ASSERT_NE(first, nullptr);
    // Mask 1 was given to the first object created, so this shows that the list order survived the
    // file.
    EXPECT_EQ(first->m_dwLayoutMask, 1u);
    // As olefile reads the first sub-storage's times, to the two seconds a DOS time holds.
    std::string expected[2];
    for (int i = 0; i < 2; ++i) {
        VLDate day;
        day.SetDate(BYTE(t[i][2]), BYTE(t[i][1]), WORD(t[i][0]));
        CString text;
        day.DateToLongString(text, TRUE, FALSE, FALSE);
        char time[16];
        // The remainder is taken off to reach an even second: 13 becomes 12, and 12 stays.
        std::snprintf(time, sizeof time, "  %02d:%02d:%02d", t[i][3], t[i][4], t[i][5] - t[i][5] % 2);
        expected[i] = std::string(text) + time;
    }
    RunSheet(first, [&](HWND sheet) {
        EXPECT_EQ(TextOf(PageItem(sheet, 4016)), expected[0]);
        EXPECT_EQ(TextOf(PageItem(sheet, 4017)), expected[1]);
        EXPECT_EQ(TextOf(PageItem(sheet, 4018)), "N/A") << "the file keeps no access time";
        Click(GetDlgItem(sheet, IDOK));
    });
}

// The sheet left to a person (or to xdotool under Xvfb, see check_object_sheet.py): runs only when asked
// for, and writes what the object became to the file named by VL_TRYOUT_STATE.
TEST_F(ObjectSheet, TriedByAPerson) {
    const char* state = std::getenv("VL_TRYOUT_STATE");
    if (!state) GTEST_SKIP() << "for a person under a real display";
    CRectItem* item = NewItem();
    item->m_dwLayoutMask = 1u << 2;
    auto* first = new VLDate;
    first->SetDate(20, 3, 2026);
    item->Dates().AddTail(first);
    // Saving first gives the object a sub-storage, so the General page has times to show. The flag
    // is cleared afterwards, so the reported state tells only what the sheet changed.
    ASSERT_TRUE(m_doc->OnSaveDocument(VLNativeToDos(Scratch("tried.vl3"))));
    m_doc->SetModifiedFlag(FALSE);
    // With no script and no handler for unanswered dialogs, the sheet stays open until someone
    // closes it, and the command below returns only then.
    VLClearModalScripts();
    VLSetUnansweredModalHandler(nullptr);
    VLSetDeterministicFont(FALSE);
    m_view->SetSelection(item, FALSE);
    m_view->SendMessage(WM_COMMAND, velmain::ID_OBJECT_PROPERTIES, 0);
    std::string out = "mask " + std::to_string(item->m_dwLayoutMask) + "\nflags " +
                      std::to_string(item->m_dwFlags) + "\nmodified " + std::to_string(m_doc->IsModified()) +
                      "\ndates";
    // GetNext returns the current date and moves pos on; pos becomes null after the last one and
    // ends the loop.
    for (POSITION pos = item->m_pDates->GetHeadPosition(); pos;) {
        CString s;
        static_cast<VLDate*>(item->m_pDates->GetNext(pos))->DateToShortString(s, FALSE);
        out += " " + std::string(s);
    }
    WriteNativeFile(state, out + "\n");
}

// The view lets go of a selected object that leaves the document, and of any on a change as a whole.
TEST_F(ObjectSheet, TheSelectionGoesWithTheObject) {
    CRectItem* item = NewItem();
    CRectItem* other = NewItem();
    m_view->SetSelection(item, FALSE);
    EXPECT_TRUE(m_view->IsSelected(item));
    EXPECT_FALSE(m_view->IsSelected(other));
    m_doc->DeleteItem(other);
    EXPECT_EQ(m_view->m_pSelection, item) << "another object's removal keeps it";
    // The view holds a plain pointer, so it has to drop the selection when the object it points to
    // is removed.
    m_doc->DeleteItem(item);
    EXPECT_EQ(m_view->m_pSelection, nullptr);
    // No script is registered in this test, so nothing would answer a sheet if one opened.
    m_view->SendMessage(WM_COMMAND, velmain::ID_OBJECT_PROPERTIES, 0); // nothing selected: no sheet
    CRectItem* third = NewItem();
    m_view->SetSelection(third, FALSE);
    // An update without a hint or an object names no single item, so the view gives up its
    // selection even though the third item still exists.
    m_doc->UpdateAllViews(nullptr);
    EXPECT_EQ(m_view->m_pSelection, nullptr);
    m_doc->SetModifiedFlag(FALSE);
}
