// The event property sheet and its Style, Picture and Banner pages, run through DoEventPropertiesDlg and
// worked by control id as a user would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "StandInAlbum.h"
#include "data/CEventList.h"
#include "data/CStyleArray.h"
#include "data/CategoryFile.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/OccurrenceEdits.h"
#include "data/VLCalDoc.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarCell.h"
#include "drawing/CCalendarHitTest.h"
#include "gdi/GdiTestHooks.h"
#include "ui/CommCtrl.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "ui/PropSheet.h"
#include "ui/UiTestHooks.h"
#include "velbase/VLRegistry.h"
#include "velentry/CEvFindDlg.h"
#include "velentry/CEvPropSheet.h"
#include "velentry/CEvQuickEditDlg.h"
#include "velentry/SmallDialogs.h"

namespace {

using Script = std::function<void(HWND)>;
// The hook stores only the address of the Script. It must outlive the modal run, so it is kept in
// a fixture member or in a local that lives past the call that opens the dialog.
void RunScript(HWND h, void* context) {
    (*static_cast<Script*>(context))(h);
}

HWND Item(HWND dlg, int id) {
    return GetDlgItem(dlg, id);
}
// The buffer starts zeroed, so the result is an empty string when nothing is written to it. Text
// beyond 511 characters is cut.
std::string TextOf(HWND h) {
    char buf[512] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
}
// What an edit shows (a time edit's window text is its number).
std::string Shown(HWND edit) {
    // DefWindowProc is called directly to go round the control's own answer to WM_GETTEXT. For a
    // time of 540 minutes this gives the "9:00 AM" a user reads.
    char buf[64] = "";
    ::DefWindowProc(edit, WM_GETTEXT, sizeof buf, LPARAM(reinterpret_cast<intptr_t>(buf)));
    return buf;
}
// Looks one level down, inside each child of the sheet, and passes over a child that itself has
// the id. Hidden pages are searched too, and the first match wins. The result is null while the
// page holding the control has not been made.
HWND PageItem(HWND sheet, int id) {
    for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) != id)
            if (HWND found = GetDlgItem(c, id)) return found;
    return nullptr;
}
// Tabs count from 0. The page being left may refuse, so a caller that depends on the change has to
// check it.
void ShowTab(HWND sheet, int tab) {
    SendMessage(sheet, PSM_SETCURSEL, WPARAM(tab), 0);
    VLPumpMessages();
}
// The ASSERT ends only this helper, and the calling script continues. The pump lets the effects of
// the click settle before anything is read.
void Click(HWND button) {
    ASSERT_NE(button, nullptr);
    VLClickButtonForTest(button);
    VLPumpMessages();
}
bool Checked(HWND button) {
    return SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
int Selected(HWND combo) {
    return int(SendMessage(combo, CB_GETCURSEL, 0, 0));
}
// With nothing selected Selected gives -1, and the text stays empty.
std::string SelectedText(HWND combo) {
    char buf[256] = {};
    const int at = Selected(combo);
    if (at >= 0) SendMessage(combo, CB_GETLBTEXT, WPARAM(at), LPARAM(buf));
    return buf;
}
// The hook picks as a user does. CB_SETCURSEL alone sends no notification to the parent, so the
// dialog would not react to the change.
void PickIndex(HWND combo, int at) {
    ASSERT_TRUE(VLPickComboItemForTest(combo, at));
    VLPumpMessages();
}
// The exact search is needed where one entry begins with another, and it ignores case. The -1
// makes it start at the top of the list. An empty text finds the blank entry that the priority box
// has.
void PickText(HWND combo, const char* text) {
    const int at = int(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text)));
    ASSERT_GE(at, 0) << text;
    PickIndex(combo, at);
}
// Finds an item by its data, which is the way to tell apart two lists called "Family" or to choose
// a colour by its value.
void PickValue(HWND combo, DWORD_PTR value) {
    const int n = int(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (DWORD_PTR(SendMessage(combo, CB_GETITEMDATA, WPARAM(i), 0)) == value) return PickIndex(combo, i);
    ADD_FAILURE() << "no item " << value;
}
// Replaces an edit's text by typing, as a user who selected it all would.
void Type(HWND edit, const char* text) {
    // The old text is deleted by its own key press before typing, so that an empty text also works
    // and leaves the edit empty.
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    VLPressKeyForTest(edit, VK_DELETE);
    VLTypeTextForTest(edit, text);
    VLPumpMessages();
}

// A 2 x 2 24-bit BMP.
std::string SmallBmp() {
    // 70 bytes are a 14-byte file header, a 40-byte info header and 16 bytes of pixels. Two pixels
    // of 3 bytes make 6, padded to 8 per row, and there are two rows.
    std::string b(70, '\0');
    // Writes n bytes with the lowest first, as the BMP format wants: 70 in 4 bytes becomes 46 00
    // 00 00 in hexadecimal.
    auto le = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    le(2, 70, 4);
    le(10, 54, 4);
    // From offset 14 follow the info header's size 40, width 2, height 2, 1 plane, 24 bits per
    // pixel and 16 bytes of image.
    le(14, 40, 4);
    le(18, 2, 4);
    le(22, 2, 4);
    le(26, 1, 2);
    le(28, 24, 2);
    le(34, 16, 4);
    // Pixels are blue, green, red, so 00 00 FF is red. The bottom row comes first: red, white, two
    // padding bytes, then white, red, padding. The literal holds zero bytes, hence the explicit
    // length of 16 below.
    const char rows[] = "\x00\x00\xFF\xFF\xFF\xFF\x00\x00\xFF\xFF\xFF\x00\x00\xFF\x00\x00";
    b.replace(54, 16, std::string(rows, 16));
    return b;
}

// The fixture owns the document through a unique_ptr, so the document must not delete itself.
class TestCalDoc : public VLCalDoc {
public:
    TestCalDoc() { m_bAutoDelete = FALSE; }
};

constexpr int kSheet = 6700;
// These controls sit on the sheet itself and are reached with Item, while the controls of a page
// need PageItem. The quick event dialog uses the same ids for its description, list, category and
// time controls.
constexpr int IDC_DESCRIPTION = 695, IDC_DATE = 1265, IDC_CATEGORY = 511, IDC_LIST = 1014,
              IDC_AFTERNOON = 1262, IDC_START = 660, IDC_END = 662;

// Sets up two categories and two event lists whose defaults differ, so that a test can see from
// the saved event which list and which category supplied a value. The calendar is made only on
// request through ShowLayout, since its layout decides whether a new event gets times.
class EventSheetTest : public AlbumTestEnv {
protected:
    void SetUp() override {
        AlbumTestEnv::SetUp();
        // 17 December 2026 is a Thursday in the third week of its month, which the expected
        // weekday and week selections rely on. The minutes past the hour show that a new event
        // starts on the whole hour.
        SetClock(2026, 12, 17, 14, 37);
        InitStyles();
        Settings().m_nDefaultDuration = 60;
        Settings().m_nDefaultPriority = 26;
        LOGFONT lf = *Normal().GetLogFont();
        CString name = "Birthday";
        // Birthday is all caps and centred and has no picture. The Style page tests switch these
        // off or over to see which differences are stored.
        m_birthday = CreateStyle(name, 20, &lf, RGB(0, 0, 255), 2, TRUE, nullptr, 0, 4, 1, 0);
        // Both files hold the same bytes, so it is by their paths that the tests tell the two
        // pictures apart.
        WriteNativeFile(Home() + "/art/sun.bmp", SmallBmp());
        WriteNativeFile(Home() + "/art/moon.bmp", SmallBmp());
        name = "Picnic";
        POSITION sun = App().m_EmbeddedPictures.AddGraphicFromFilename(VLPath("C:\\art\\sun.bmp"));
        // The category takes the use counted here.
        m_picnic = CreateStyle(name, 20, &lf, RGB(0, 128, 0), 1, FALSE, sun, 0, 2, 3, RGB(255, 0, 0));
        // Two lists of one name: the first made comes last in the chain.
        m_first = CreateEventList("Family", "", 7);
        m_second = CreateEventList("Family", "", 7);
        // The lists differ in default category and priority on purpose: Birthday and 3 against
        // Normal and 26.
        GetEventList(m_first)->SetDefaultStyle(m_birthday);
        GetEventList(m_first)->SetDefaultPriority(3);
        GetEventList(m_second)->SetDefaultStyle(Categories().GetNormalStyle());
        GetEventList(m_second)->SetDefaultPriority(26);
        // The second list is made current, so a test that saves to the first one proves that the
        // picked list was used.
        App().SetCurrentEventListIndex(m_second);
        VLSetUnansweredModalHandler(
            [](UINT id, const char* caption) { ADD_FAILURE() << "unanswered " << id << " " << caption; });
        // Boxes recorded up to here are dropped, since tests compare the complete record.
        VLClearMessageBoxes();
    }
    // Hooks holding pointers into the fixture go first. The application's document pointer and the
    // document's calendar pointer are then cleared before the objects they refer to are freed, and
    // the base environment is taken down last.
    void TearDown() override {
        VLClearModalScripts();
        VLSetMessageBoxAnswerer(nullptr);
        VLSetUnansweredModalHandler(nullptr);
        if (m_doc) {
            App().m_pCurrentCalDoc = nullptr;
            m_doc->SetCalendar(nullptr);
        }
        m_calendar.reset();
        m_doc.reset();
        AlbumTestEnv::TearDown();
    }
    // A current calendar of that layout type.
    void ShowLayout(WORD type) {
        // Document and calendar are made on the first call and reused by later ones, which change
        // just the layout type.
        if (!m_doc) {
            m_doc = std::make_unique<TestCalDoc>();
            m_calendar = std::make_unique<CCalendar>();
            m_doc->SetCalendar(m_calendar.get());
            App().m_pCurrentCalDoc = m_doc.get();
        }
        m_calendar->SetupLayoutLibraryLinks(type);
        ASSERT_EQ(m_calendar->GetLayoutType(), type);
    }
    static CStyleArray& Categories() { return GetVelmainApp()->m_Categories; }
    static CEventStyle& Normal() { return *Categories().GetStylePtr(Categories().GetNormalStyle()); }
    static CEventStyle& Style(POSITION p) { return *Categories().GetStylePtr(p); }
    CEventList& List(WORD i) { return *GetEventList(i); }
    // An event of today in the first list.
    VLEvent* AddEvent(POSITION category, const char* text = "Party", int priority = 26,
                      const VLStyleOvride* o = nullptr, const VLBannerData* b = nullptr) {
        // A single date, 17 December 2026, from minute 600 to 660, that is 10:00 to 11:00.
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.year = 2026;
        rule.months = MakeMonthSet(12);
        rule.dayOfMonth = 17;
        rule.priority = BYTE(priority);
        rule.startTime = 600;
        rule.endTime = 660;
        VLBannerData banner;
        // As the sheet stores it: the picture style all the category's.
        VLStyleOvride override;
        override.graphicStyle.SetFormat(0);
        override.graphicStyle.SetColorSource(Style(category).GetGraphicStyle()->GetColorSource());
        // A given override replaces the prepared one completely. A caller that passes its own has
        // to set the graphic style itself where that matters, as the missing-picture test does.
        if (b) banner = *b;
        if (o) override = *o;
        const WORD at = List(m_first).AddEvent(rule, text, "a note", category, banner, override, 1);
        EXPECT_NE(at, 0);
        return List(m_first).EventAt(at);
    }
    int Run(int tab, VLEvent* event, Script script) {
        // The script is moved into a member because the hook keeps its address. A null event asks
        // for a new one, and the tests expect 1 after OK and 0 after Cancel.
        m_script = std::move(script);
        VLSetModalScript(kSheet, &RunScript, &m_script);
        return DoEventPropertiesDlg(tab, event);
    }
    // Returns null for an empty list. With more than one event it records a failure and goes on,
    // returning the last in the chain.
    static VLEvent* OnlyEvent(CEventList& list) {
        VLEvent* found = nullptr;
        for (WORD i = list.GetFirstEventIndex(); i; i = list.EventAt(i)->nextInList) {
            EXPECT_EQ(found, nullptr) << "more than one event";
            found = list.EventAt(i);
        }
        return found;
    }

    Script m_script;
    POSITION m_birthday = nullptr, m_picnic = nullptr;
    WORD m_first = 0, m_second = 0;
    std::unique_ptr<TestCalDoc> m_doc;
    std::unique_ptr<CCalendar> m_calendar;
};

// The sheet opens on the current list with that list's category. Picking the other list brings its
// category, Birthday, but the priority stays at the 26 of the list the sheet opened with, not the
// 3 of the picked one. Saving also makes the picked list current.
TEST_F(EventSheetTest, ANewEventStartsTodayInTheCurrentListAndGoesToTheListPicked) {
    std::string date;
    int lists = 0;
    EXPECT_EQ(Run(0, nullptr,
                  [&](HWND sheet) {
                      HWND list = Item(sheet, IDC_LIST);
                      lists = int(SendMessage(list, CB_GETCOUNT, 0, 0));
                      // Both entries read "Family", so the item data, the list index, is what
                      // identifies the selected one.
                      EXPECT_EQ(SendMessage(list, CB_GETITEMDATA, WPARAM(Selected(list)), 0), m_second);
                      EXPECT_EQ(SelectedText(Item(sheet, IDC_CATEGORY)), "Normal");
                      date = TextOf(Item(sheet, IDC_DATE));
                      HWND description = Item(sheet, IDC_DESCRIPTION);
                      EXPECT_EQ(TextOf(description), "<New  Event Name>");
                      EXPECT_EQ(GetFocus(), description);
                      DWORD from = 0, to = 0;
                      // The placeholder name is selected from 0 to its full length with the focus
                      // on it, so typing replaces it at once.
                      SendMessage(description, EM_GETSEL, WPARAM(&from), LPARAM(&to));
                      EXPECT_EQ(from, 0u);
                      EXPECT_EQ(to, DWORD(std::string("<New  Event Name>").size()));
                      // No calendar has been set up in this test, hence no timed layout: the start
                      // is blank, the end is disabled and NO_TIME is saved.
                      EXPECT_EQ(Shown(Item(sheet, IDC_START)), "") << "no time outside the timed layouts";
                      EXPECT_FALSE(IsWindowEnabled(Item(sheet, IDC_END)));
                      // The range is 0 to 23 * 60 + 59 = 1439 minutes.
                      for (int spin : {1011, 1013}) {
                          int low = -1, high = -1;
                          SendMessage(Item(sheet, spin), UDM_GETRANGE32, WPARAM(&low), LPARAM(&high));
                          EXPECT_EQ(low, 0);
                          EXPECT_EQ(high, 1439) << "a time of day ends at 23:59";
                      }
                      // The other list of the same name, whose default category comes with it.
                      PickValue(list, m_first);
                      EXPECT_EQ(SelectedText(Item(sheet, IDC_CATEGORY)), "Birthday");
                      EXPECT_TRUE(VLMessageBoxes().empty()) << "nothing was edited";
                      Type(description, "Dentist");
                      Click(Item(sheet, IDOK));
                  }),
              1);
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(date, "December 17, 2026");
    EXPECT_EQ(List(m_second).GetEventCount(), 0);
    VLEvent* added = OnlyEvent(List(m_first));
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(added->text, "Dentist");
    EXPECT_EQ(added->category, m_birthday);
    EXPECT_EQ(added->rule.year, 2026);
    EXPECT_EQ(added->rule.months, MakeMonthSet(12));
    EXPECT_EQ(added->rule.dayOfMonth, 17);
    EXPECT_EQ(added->rule.startTime, VLTime::NO_TIME);
    EXPECT_EQ(added->rule.priority, 26) << "the current list's default priority";
    EXPECT_EQ(App().GetCurrentEventListIndex(), m_first);

    // An empty description disables OK.
    EXPECT_EQ(Run(0, nullptr,
                  [&](HWND sheet) {
                      // OK goes off as soon as the description is emptied, so Cancel is the way
                      // out.
                      Type(Item(sheet, IDC_DESCRIPTION), "");
                      EXPECT_FALSE(IsWindowEnabled(Item(sheet, IDOK)));
                      Click(Item(sheet, IDCANCEL));
                  }),
              0);
}

TEST_F(EventSheetTest, TimesFollowTheLayoutTheClockAndAfternoon) {
    // Hour, minute and duration set the clock and the default length. The act then runs in the
    // open sheet before OK. Start and end are the saved times in minutes after midnight.
    struct Case {
        const char* name;
        int hour, minute, duration;
        std::function<void(HWND)> act;
        int start, end;
    };
    // Typed, then the edit is left with Tab.
    auto typeIn = [](int id, const char* t) {
        // The text is given up for evaluation when the edit loses the focus, so Tab is part of the
        // entry. Both captured values are copied, as the returned function outlives this call.
        return [id, t](HWND s) {
            Type(Item(s, id), t);
            VLPressKeyForTest(Item(s, id), VK_TAB);
            VLPumpMessages();
        };
    };
    auto typeStart = [typeIn](const char* t) { return typeIn(IDC_START, t); };
    auto typeEnd = [typeIn](const char* t) { return typeIn(IDC_END, t); };
    // Message 1025 carries the start and the end in minutes, with -2 standing for no time.
    auto clock = [](int a, int b) {
        return [a, b](HWND s) {
            SendMessage(s, 1025, WPARAM(a), LPARAM(b));
            VLPumpMessages();
        };
    };
    // At 14:37 the start is 14 * 60 = 840 and the end 60 later. From 1380 a length of 120 would
    // reach 1500, so the end is held at 1439. A typed 9:00 is 540, and 720 is added since
    // Afternoon is on: 1260. An end of 3:00 becomes 180 + 720 = 900. An end of 1:00 PM is 780, and
    // 720 more would pass the end of the day, so it stays.
    const Case cases[] = {
        {"the current whole hour", 14, 37, 60, nullptr, 840, 900},
        {"the default end stops at the day's last minute", 23, 30, 120, nullptr, 1380, 1439},
        {"9:00 typed in the afternoon", 14, 37, 60, typeStart("9:00"), 1260, 900},
        {"9:00 typed in the afternoon and Return pressed", 14, 37, 60,
         [](HWND s) {
             // Return goes to the sheet while the edit still has the focus, so the typed time must
             // be taken over without the edit being left first.
             Type(Item(s, IDC_START), "9:00");
             VLPressKeyForTest(Item(s, IDC_START), VK_RETURN);
             VLPumpMessages();
         },
         1260, 900},
        {"an earlier end moves into the afternoon", 14, 37, 60, typeEnd("3:00"), 840, 900},
        {"an earlier end that would leave the day stays", 14, 37, 60, typeEnd("1:00 PM"), 840, 780},
        {"the clock's hands", 14, 37, 60, clock(600, 660), 600, 660},
        {"Afternoon unchecked", 14, 37, 60,
         [clock](HWND s) {
             // 780 and 870 put the sheet in the afternoon. Unchecking takes 720 from both times,
             // which gives 60 and 150.
             clock(780, 870)(s);
             EXPECT_TRUE(Checked(Item(s, IDC_AFTERNOON)));
             Click(Item(s, IDC_AFTERNOON));
         },
         60, 150},
        {"Afternoon checked without an end time", 9, 0, 60,
         [clock](HWND s) {
             // With an end of -2 only the start moves, from 540 to 1260, and the missing end must
             // not be shifted.
             clock(540, -2)(s);
             Click(Item(s, IDC_AFTERNOON));
         },
         1260, -2},
    };
    // In this layout a new event gets times by default, which the cases build on.
    ShowLayout(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetClock(2026, 12, 17, c.hour, c.minute);
        Settings().m_nDefaultDuration = WORD(c.duration);
        // Each case saves one event, and OnlyEvent would complain about those of earlier cases.
        List(m_second).DestroyAllEvents();
        EXPECT_EQ(Run(0, nullptr,
                      [&](HWND sheet) {
                          if (c.act) c.act(sheet);
                          // In the Return case the key may already have closed the sheet, so the
                          // window is tested before OK is clicked.
                          if (IsWindow(sheet)) Click(Item(sheet, IDOK));
                      }),
                  1);
        VLEvent* e = OnlyEvent(List(m_second));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->rule.startTime, c.start);
        EXPECT_EQ(e->rule.endTime, c.end);
    }
}

// Date and time come from the cell that was hit and not from the clock, which stands at 14:37 on
// the 17th. The cell's 540 minutes are 9:00, and the default length of 60 gives the end at 10:00.
TEST_F(EventSheetTest, TheHitTestEntryStartsOnTheCellsDateAndTime) {
    ShowLayout(6);
    CCalendarCell cell;
    cell.Date() = VLDate(21, 12, 2026, 540);
    CCalendarHitTest hit;
    hit.SetCell(&cell);
    hit.SetCellLocation(CCalendarCell::CL_INSIDE);
    std::string date, start, end;
    m_script = [&](HWND sheet) {
        date = TextOf(Item(sheet, IDC_DATE));
        start = Shown(Item(sheet, IDC_START));
        end = Shown(Item(sheet, IDC_END));
        Click(Item(sheet, IDOK));
    };
    // DoEventPropertiesDlgHitTest is another entry to the same sheet, so the script is registered
    // here by hand instead of through Run.
    VLSetModalScript(kSheet, &RunScript, &m_script);
    EXPECT_EQ(DoEventPropertiesDlgHitTest(hit, 0, nullptr), 1);
    EXPECT_EQ(date, "December 21, 2026");
    EXPECT_EQ(start, "9:00 AM");
    EXPECT_EQ(end, "10:00 AM");
    VLEvent* e = OnlyEvent(List(m_second));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->rule.dayOfMonth, 21);
    EXPECT_EQ(e->rule.startTime, 540);
}

TEST_F(EventSheetTest, AnotherCategoryAsksOnlyWhenThePagesDifferAndNoKeepsEverything) {
    struct Answers {
        int answer = IDNO;
    } answers;
    // The hook takes a plain function pointer, so the lambda captures nothing and gets its answer
    // through the context pointer.
    VLSetMessageBoxAnswerer(
        [](const char*, const char*, UINT, void* c) { return static_cast<Answers*>(c)->answer; }, &answers);
    VLEvent* event = AddEvent(Categories().GetNormalStyle());
    EXPECT_EQ(Run(0, event,
                  [&](HWND sheet) {
                      HWND category = Item(sheet, IDC_CATEGORY);
                      EXPECT_FALSE(IsWindowEnabled(Item(sheet, IDC_LIST))) << "an event stays in its list";
                      // Both pages as the category has them: nothing is asked.
                      PickText(category, "Picnic");
                      // The event has no settings of its own that the change would lose, so the
                      // category is switched without a question.
                      EXPECT_TRUE(VLMessageBoxes().empty());
                      EXPECT_EQ(TextOf(PageItem(sheet, 1024)), "") << "Picture page not made yet";
                      ShowTab(sheet, 1);
                      // The page is made when its tab is first shown, and it then loads the
                      // picture of the category chosen meanwhile.
                      EXPECT_EQ(TextOf(PageItem(sheet, 1024)), "C:\\art\\sun.bmp");
                      ShowTab(sheet, 0);
                      // One setting that differs from the category is enough for the next change
                      // of category to ask.
                      Click(PageItem(sheet, 1034)); // All Caps
                      PickText(category, "Birthday");
                      ASSERT_EQ(VLMessageBoxes().size(), 1u);
                      EXPECT_EQ(VLMessageBoxes()[0].text,
                                "Changing to Birthday  will cause you \nto lose  your "
                                "settings for Picnic .\nDo you wish to continue?");
                      EXPECT_EQ(VLMessageBoxes()[0].caption, "Vellora");
                      EXPECT_EQ(VLMessageBoxes()[0].type, UINT(MB_YESNO | MB_ICONEXCLAMATION));
                      EXPECT_EQ(SelectedText(category), "Picnic") << "No puts the old name back";
                      EXPECT_TRUE(Checked(PageItem(sheet, 1034))) << "and keeps the edit";
                      Click(Item(sheet, IDOK));
                  }),
              1);
    // After No the sheet saves what it had before the question: Picnic and the All Caps edit. The
    // picture is the category's own and is not stored as an override.
    EXPECT_EQ(event->category, m_picnic);
    EXPECT_TRUE(event->styleOverride.capsOn);
    EXPECT_STREQ(event->note, "a note") << "the sheet passes the note through";
    EXPECT_FALSE(event->styleOverride.pictureSet) << "Picnic's own picture";
}

TEST_F(EventSheetTest, AStaleCategoryReferenceLoadsAsTheNormalCategory) {
    VLEvent* event = AddEvent(m_birthday);
    // The address of a static int is a non-null reference that belongs to no category. The sheet
    // must recognise it by looking it up and not by following it.
    static int stale;
    event->category = reinterpret_cast<POSITION>(&stale);
    std::string shown;
    EXPECT_EQ(Run(0, event,
                  [&](HWND sheet) {
                      shown = SelectedText(Item(sheet, IDC_CATEGORY));
                      Click(Item(sheet, IDOK));
                  }),
              1);
    EXPECT_EQ(shown, "Normal");
    // OK writes Normal into the event, so the stale reference does not survive a save.
    EXPECT_EQ(event->category, Categories().GetNormalStyle());
}

// One edit is made on the sheet and one on the Style page, since both kinds must be dropped on
// Cancel.
TEST_F(EventSheetTest, CancelLeavesTheEventAsItWas) {
    VLEvent* event = AddEvent(m_birthday);
    EXPECT_EQ(Run(0, event,
                  [&](HWND sheet) {
                      Type(Item(sheet, IDC_DESCRIPTION), "Changed");
                      Click(PageItem(sheet, 1022));
                      Click(Item(sheet, IDCANCEL));
                  }),
              0);
    EXPECT_STREQ(event->text, "Party");
    EXPECT_FALSE(event->bannerData.boxDay);
    EXPECT_EQ(List(m_first).GetEventCount(), 1);
}

TEST_F(EventSheetTest, TheStylePageStoresOnlyWhatDiffersFromTheCategory) {
    // Return accepts the font dialog with the font it opened on. The script is a local that lasts
    // for the whole test, as a later case opens that dialog.
    Script sameFont = [](HWND dlg) { VLPressKeyForTest(dlg, VK_RETURN); };
    VLSetModalScript(VL_IDD_FONTDIALOG, &RunScript, &sameFont);
    struct Case {
        const char* name;
        POSITION* category;
        int priority;
        std::function<void(HWND)> act;
        // The check gets the event after OK. The shown priority, in contrast, is read as the sheet
        // opens, before the act.
        std::function<void(const VLEvent&)> check;
        std::string shownPriority;
    };
    auto pick = [](const char* entry) { return [entry](HWND s) { PickText(PageItem(s, 678), entry); }; };
    POSITION normal = Categories().GetNormalStyle();
    // The priority box shows 3 and 4 as numbers but is blank for both 15 and 26. An untouched
    // blank must keep the 15, whereas picking the blank entry stores 26. Saving therefore depends
    // on whether the user changed the box, not just on what it shows.
    const Case cases[] = {
        {"priority 3", &normal, 3, nullptr, [](const VLEvent& e) { EXPECT_EQ(e.rule.priority, 3); }, "3"},
        {"priority 26", &normal, 26, nullptr, [](const VLEvent& e) { EXPECT_EQ(e.rule.priority, 26); }, ""},
        {"priority 15 untouched", &normal, 15, nullptr,
         [](const VLEvent& e) { EXPECT_EQ(e.rule.priority, 15); }, ""},
        {"priority 15 picked 5", &normal, 15, pick("5"),
         [](const VLEvent& e) { EXPECT_EQ(e.rule.priority, 5); }, ""},
        {"priority 4 picked empty", &normal, 4, pick(""),
         [](const VLEvent& e) { EXPECT_EQ(e.rule.priority, 26); }, "4"},
        {"the category's own font again", &m_birthday, 26, [](HWND s) { Click(PageItem(s, 471)); },
         [](const VLEvent& e) {
             // The font accepted equals the category's, so no part of it may be stored. An empty
             // face name and a size of 0 mean that the category's values apply.
             EXPECT_EQ(e.styleOverride.faceName[0], 0);
             EXPECT_EQ(e.styleOverride.pointSize, 0);
             EXPECT_FALSE(e.styleOverride.boldOn || e.styleOverride.boldOff || e.styleOverride.italicOn ||
                          e.styleOverride.colorSet || e.styleOverride.alignment);
         },
         ""},
        {"All Caps off on an all-caps category", &m_birthday, 26, [](HWND s) { Click(PageItem(s, 1034)); },
         [](const VLEvent& e) {
             // Switching off something the category has on needs a flag of its own. With both caps
             // flags clear, the event would just follow the category and be in capitals again.
             EXPECT_TRUE(e.styleOverride.capsOff);
             EXPECT_FALSE(e.styleOverride.capsOn);
         },
         ""},
        {"Right over a centred category", &m_birthday, 26, [](HWND s) { Click(PageItem(s, 1020)); },
         [](const VLEvent& e) { EXPECT_EQ(e.styleOverride.alignment, 3); }, ""},
        {"Box Day and a red date", &normal, 26,
         [](HWND s) {
             // Two independent settings of the page are changed together. Both their masks must be
             // set in dayFlags, which gives 0x06.
             Click(PageItem(s, 1022));
             PickValue(PageItem(s, 1025), RGB(255, 0, 0));
         },
         [](const VLEvent& e) {
             EXPECT_TRUE(e.bannerData.boxDay);
             EXPECT_TRUE(e.bannerData.shadeDay);
             EXPECT_EQ(e.bannerData.dayColor, RGB(255, 0, 0));
             EXPECT_EQ(e.bannerData.dayFlags, 0x06);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name serves as the event's text, and the events of all cases stay in the first
        // list, as the checks use the returned pointer.
        VLEvent* event = AddEvent(*c.category, c.name, c.priority);
        std::string shown;
        EXPECT_EQ(Run(0, event,
                      [&](HWND sheet) {
                          shown = SelectedText(PageItem(sheet, 678));
                          if (c.act) c.act(sheet);
                          Click(Item(sheet, IDOK));
                      }),
                  1);
        EXPECT_EQ(shown, c.shownPriority);
        c.check(*event);
    }

    // Box Day and the date colour taken back clear their masks too.
    VLBannerData marked;
    // The flags start as 0x07: the two masks of this page and one bit that does not belong to it.
    // Taking both settings back must leave 0x01.
    marked.boxDay = marked.shadeDay = TRUE;
    marked.dayColor = RGB(255, 0, 0);
    marked.dayFlags = 0x06 | 0x01;
    VLEvent* event = AddEvent(normal, "Marked", 26, nullptr, &marked);
    Run(0, event, [](HWND sheet) {
        Click(PageItem(sheet, 1022));
        // Picking white is how the date colour is taken back, and shadeDay becomes false with it.
        PickValue(PageItem(sheet, 1025), RGB(255, 255, 255));
        Click(Item(sheet, IDOK));
    });
    EXPECT_FALSE(event->bannerData.boxDay);
    EXPECT_FALSE(event->bannerData.shadeDay);
    EXPECT_EQ(event->bannerData.dayFlags, 0x01) << "only the two masks of the page change";

    // An alignment no button stands for checks none and stores the category's.
    VLStyleOvride odd;
    odd.alignment = 7;
    event = AddEvent(normal, "Odd", 26, &odd);
    bool any = true;
    Run(0, event, [&](HWND sheet) {
        // These three are the alignment buttons. None may be checked for the value 7, and OK then
        // stores 0, which means the category's alignment.
        any = Checked(PageItem(sheet, 1019)) || Checked(PageItem(sheet, 1020)) ||
              Checked(PageItem(sheet, 1021));
        Click(Item(sheet, IDOK));
    });
    EXPECT_FALSE(any);
    EXPECT_EQ(event->styleOverride.alignment, 0);
}

// The event stores a picture of its own only if the result differs from the category's. No picture
// at all counts as a difference, while choosing the category's file again does not.
TEST_F(EventSheetTest, ThePicturePageStoresAnOverrideOnlyForAnotherPicture) {
    VLRegistry::WriteSectionGeneral("DefaultAlbum", "C:\\albums\\book.tav");
    WriteNativeFile(Home() + "/albums/book.tav", "book");
    CGraphic* sun = Style(m_picnic).GetGraphicPtr();
    ASSERT_NE(sun, nullptr);
    std::string browseTo;
    // browseTo is captured by reference, so a case sets the path first and then clicks the button
    // that opens the file dialog.
    Script browse = [&](HWND dlg) {
        SetFocus(Item(dlg, VL_FD_NAME));
        SendMessage(Item(dlg, VL_FD_NAME), EM_SETSEL, 0, -1);
        VLTypeTextForTest(dlg, browseTo.c_str());
        VLPressKeyForTest(dlg, VK_RETURN);
    };
    VLSetModalScript(VL_IDD_FILEDIALOG, &RunScript, &browse);
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        // An own picture and a null reference together mean that the picture was cleared, and that
        // state must be kept apart from having no override.
        BOOL own;
        const char* picture; // null: no reference
    };
    const Case cases[] = {
        {"unchanged", nullptr, FALSE, nullptr},
        {"Clear", [](HWND s) { Click(PageItem(s, 296)); }, TRUE, nullptr},
        {"the category's own file again",
         [&](HWND s) {
             browseTo = "C:\\art\\sun.bmp";
             Click(PageItem(s, 1016));
         },
         FALSE, nullptr},
        {"another file",
         [&](HWND s) {
             // moon.bmp is a different file from the category's, so both the flag and a reference
             // to the new picture are expected.
             browseTo = "C:\\art\\moon.bmp";
             Click(PageItem(s, 1016));
         },
         TRUE, "C:\\art\\moon.bmp"},
        {"the album answers nothing chosen",
         [&](HWND s) {
             // A path is filled in although the answer says that nothing was chosen, so the page
             // must go by the answer and keep showing sun.bmp.
             m_album.wParam = 0;
             m_album.chosen = "C:\\art\\moon.bmp";
             Click(PageItem(s, 1038));
             EXPECT_EQ(TextOf(PageItem(s, 1024)), "C:\\art\\sun.bmp");
         },
         FALSE, nullptr},
        {"the album's picture",
         [&](HWND s) {
             m_album.wParam = 1;
             m_album.chosen = "C:\\art\\moon.bmp";
             Click(PageItem(s, 1038));
         },
         TRUE, "C:\\art\\moon.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VLEvent* event = AddEvent(m_picnic, c.name);
        // Taken after the event is added and before the sheet opens. While it works the sheet may
        // hold references to the category's picture, but the count must be back here when it has
        // closed.
        const short uses = sun->GetUseCount();
        EXPECT_EQ(Run(1, event,
                      [&](HWND sheet) {
                          if (c.act) c.act(sheet);
                          Click(Item(sheet, IDOK));
                      }),
                  1);
        const VLStyleOvride& o = event->styleOverride;
        EXPECT_EQ(o.pictureSet, c.own);
        // A null reference is not looked up. EXPECT_STREQ treats two null pointers as equal, so
        // cases without a picture pass through the same comparison.
        CGraphic* g = o.picture ? App().m_EmbeddedPictures.GetPtrToGraphic(o.picture) : nullptr;
        EXPECT_STREQ(g ? LPCSTR(*g->Filename()) : nullptr, c.picture);
        EXPECT_EQ(o.graphicStyle.GetColorOverride(), 0u);
        EXPECT_EQ(o.graphicStyle.GetColorSource(), 3) << "the category's source, which cannot be kept as 0";
        EXPECT_EQ(o.graphicStyle.GetFormat(), 0);
        EXPECT_EQ(sun->GetUseCount(), uses) << "no use of the category's picture is kept";
    }

    // A picture file that is gone: the missing-picture dialog, answered Ignore, does not stop the sheet.
    VLStyleOvride gone;
    // This override replaces the one AddEvent prepares, so the format and colour source that suit
    // Picnic are set here again.
    gone.graphicStyle.SetFormat(0);
    gone.graphicStyle.SetColorSource(3);
    gone.pictureSet = TRUE;
    // No file was written at this path, so the picture can be referenced but not loaded.
    gone.picture = App().m_EmbeddedPictures.AddGraphicFromFilename(VLPath("C:\\art\\gone.bmp"));
    VLEvent* event = AddEvent(m_picnic, "Gone", 26, &gone);
    int asked = 0;
    // Counts how often the dialog comes up, since the point is that it asks once.
    Script ignore = [&](HWND dlg) {
        ++asked;
        Click(Item(dlg, 289));
    };
    VLSetModalScript(1475, &RunScript, &ignore);
    std::string shown;
    EXPECT_EQ(Run(1, event,
                  [&](HWND sheet) {
                      // Painting is forced here so that the missing picture is noticed now and not
                      // at some later moment. The click on 246 brings on another redraw, which
                      // must stay quiet because Ignore is remembered on the picture itself.
                      UpdateWindow(sheet);
                      VLPumpMessages();
                      shown = TextOf(PageItem(sheet, 1024));
                      Click(PageItem(sheet, 246)); // a redraw does not ask again
                      VLPumpMessages();
                      Click(Item(sheet, IDOK));
                  }),
              1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shown, "C:\\art\\gone.bmp");
    EXPECT_TRUE(App().m_EmbeddedPictures.GetPtrToGraphic(gone.picture)->GetIgnore());
    EXPECT_TRUE(event->styleOverride.pictureSet);
}

TEST_F(EventSheetTest, TheBannerPageKeepsTheEffectItsPatternAndColour) {
    bool noneChecked = false, combos = true;
    EXPECT_EQ(Run(4, nullptr,
                  [&](HWND sheet) {
                      // A new event has no effect: the None button is checked and the pattern and
                      // colour boxes are disabled until an effect is chosen.
                      noneChecked = Checked(PageItem(sheet, 554));
                      combos = IsWindowEnabled(PageItem(sheet, 560)) || IsWindowEnabled(PageItem(sheet, 561));
                      Click(PageItem(sheet, 556));
                      EXPECT_TRUE(IsWindowEnabled(PageItem(sheet, 560)));
                      // Each effect has its own sample on the page. Choosing the box shows 1044
                      // and hides 1047, and the bar does the reverse.
                      EXPECT_TRUE(IsWindowVisible(PageItem(sheet, 1044)));
                      EXPECT_FALSE(IsWindowVisible(PageItem(sheet, 1047)));
                      PickValue(PageItem(sheet, 560), 0);
                      PickValue(PageItem(sheet, 561), RGB(255, 0, 0));
                      // For a person to look at: the red box samples, then solid red on the banner bar.
                      if (const char* dir = std::getenv("VL_PNG_DIR")) {
                          // Runs only when VL_PNG_DIR is set. The steps in between choose the bar
                          // and another pattern, so the box and pattern 0 are restored at the end
                          // for the checks that follow.
                          VLSaveWindowAsPng(sheet, (std::string(dir) + "/event_banner_box.png").c_str());
                          PickValue(PageItem(sheet, 560), 1);
                          Click(PageItem(sheet, 557));
                          VLSaveWindowAsPng(sheet, (std::string(dir) + "/event_banner_bar.png").c_str());
                          Click(PageItem(sheet, 556));
                          PickValue(PageItem(sheet, 560), 0);
                      }
                      Click(Item(sheet, IDOK));
                  }),
              1);
    EXPECT_TRUE(noneChecked);
    EXPECT_FALSE(combos);
    VLEvent* boxed = OnlyEvent(List(m_second));
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->bannerData.effect, 1u);
    EXPECT_EQ(boxed->bannerData.effectPattern, 0);
    // A COLORREF keeps red in its lowest byte, so RGB(255, 0, 0) is 0x0000FF.
    EXPECT_EQ(boxed->bannerData.effectColor, 0x0000FFu);

    VLBannerData odd;
    // No button stands for effect 7. The page shows it as None, and choosing the bar then replaces
    // it with 2.
    odd.effect = 7;
    VLEvent* event = AddEvent(m_birthday, "Odd", 26, nullptr, &odd);
    Run(4, event, [&](HWND sheet) {
        noneChecked = Checked(PageItem(sheet, 554));
        Click(PageItem(sheet, 557));
        EXPECT_TRUE(IsWindowVisible(PageItem(sheet, 1047)));
        EXPECT_FALSE(IsWindowVisible(PageItem(sheet, 1044)));
        Click(Item(sheet, IDOK));
    });
    EXPECT_TRUE(noneChecked);
    EXPECT_EQ(event->bannerData.effect, 2u);
}

// ---- Repeats page

constexpr int IDC_REPEAT_START = 658, IDC_REPEAT_UNTIL = 1025, IDC_EVERY = 1052, IDC_ON = 1053,
              IDC_COUNT = 1024;
// Index 0 is the outermost period, and position i of both arrays belongs to the same level. Some
// ids of this page occur elsewhere too, such as 1024 on the Picture page and 1025 on the Style
// page. PageItem returns the first match, so the result depends on which pages have been made.
constexpr int kPeriodCombo[3] = {1057, 1064, 1070}, kPeriodList[3] = {1055, 1062, 1068};

// Clicks a list item where a person would, scrolled into view first.
void ClickItem(HWND list, int item) {
    ASSERT_NE(list, nullptr);
    // An item scrolled out of view has no place to click, so the list is scrolled before its
    // rectangle is read. The click goes to the middle and toggles the item in these lists.
    SendMessage(list, LB_SETTOPINDEX, WPARAM(item), 0);
    RECT r{};
    ASSERT_NE(SendMessage(list, LB_GETITEMRECT, WPARAM(item), LPARAM(&r)), LB_ERR);
    VLClickForTest(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    VLPumpMessages();
}

std::vector<int> SelectedItems(HWND list) {
    std::vector<int> out;
    // LB_GETSEL answers above 0 for a selected item and -1 on error, so the comparison with 0
    // leaves errors out.
    const int n = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (SendMessage(list, LB_GETSEL, WPARAM(i), 0) > 0) out.push_back(i);
    return out;
}

// Every item's text of a combo (CB_ messages) or a list box (LB_ messages).
std::vector<std::string> ItemTexts(HWND box, UINT count, UINT text) {
    // The caller passes the two messages that belong to its kind of control. The length is not
    // asked for beforehand, so an item's text must fit the 128-byte buffer.
    std::vector<std::string> out;
    const int n = int(SendMessage(box, count, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[128] = {};
        SendMessage(box, text, WPARAM(i), LPARAM(buf));
        out.push_back(buf);
    }
    return out;
}

std::vector<std::string> ComboTexts(HWND combo) {
    return ItemTexts(combo, CB_GETCOUNT, CB_GETLBTEXT);
}

// Yes/No boxes get the answer given; OK boxes are confirmed.
int Answer(const char*, const char*, UINT type, void* context) {
    // The low four bits of the type name the buttons: MB_YESNO | MB_ICONEXCLAMATION is 0x34, and
    // 0x34 & 0xF is 4, MB_YESNO. The context is read just for such boxes, so a test that meets
    // only OK boxes may pass null.
    return (type & 0xF) == MB_YESNO ? *static_cast<int*>(context) : IDOK;
}

// Adds a fixed last year, which becomes the end of open repeats, and an answer for Yes/No boxes.
class RepeatsPageTest : public EventSheetTest {
protected:
    void SetUp() override {
        EventSheetTest::SetUp();
        Settings().m_nLastYear = 2030;
        // The address is passed, so a test can change m_answer even in the middle of a running
        // script and the next box uses the new value.
        VLSetMessageBoxAnswerer(&Answer, &m_answer);
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const VLMessageBoxRecord& r : VLMessageBoxes())
            out.push_back(r.text);
        return out;
    }
    // A weekly Thursday event from 3 December 2026 with 17 December deleted.
    VLEvent* WeeklyWithDeletedDate() {
        VLEvent* e = AddEvent(m_birthday, "Choir");
        // Works on a copy of the rule, so that the single date of AddEvent can be turned into a
        // repeat before the engine sees it.
        VLEventRule rule = e->rule;
        rule.year = -2;
        rule.months = kAllMonths;
        rule.dayOfMonth = 0;
        rule.interval = 1;
        rule.intervalWeeks = TRUE;
        // Bit 0 is Sunday, so bit 4 is Thursday, the weekday of both 3 and 17 December 2026.
        rule.weekdays = 1 << 4;
        rule.startDate.SetDate(3, 12, 2026);
        rule.untilDate.SetDate(31, 12, 2027);
        // The rule has to be in place before the deletion below, since the 17th must be an
        // occurrence for DeleteOccurrence to return 1.
        List(m_first).ModifyEvent(e, rule);
        VLDate day(17, 12, 2026);
        EXPECT_EQ(DeleteOccurrence(DWORD(m_first) << 16 | e->eventIndex, day), 1);
        EXPECT_NE(e->deletedDates, nullptr);
        return e;
    }
    int m_answer = IDYES;
};

// The first run leaves the page as it opens and must save a plain single date. The second builds a
// rule through the three levels of periods, where each choice decides what the next box offers.
TEST_F(RepeatsPageTest, ANewEventIsOneDateUntilTheLastYearAndEveryOtherMonthsSecondTuesdayIsBuiltByHand) {
    EXPECT_EQ(Run(2, nullptr,
                  [&](HWND sheet) {
                      EXPECT_EQ(SelectedText(PageItem(sheet, kPeriodCombo[0])), "None");
                      EXPECT_EQ(ComboTexts(PageItem(sheet, kPeriodCombo[0])),
                                (std::vector<std::string>{"None", "Year", "Month", "Week", "Day"}));
                      // With None on the first level there is nothing to refine, so the second box
                      // is off.
                      EXPECT_FALSE(IsWindowEnabled(PageItem(sheet, kPeriodCombo[1])));
                      EXPECT_TRUE(Checked(PageItem(sheet, IDC_EVERY)));
                      EXPECT_EQ(TextOf(PageItem(sheet, IDC_COUNT)), "1");
                      Click(Item(sheet, IDOK));
                  }),
              1);
    VLEvent* once = OnlyEvent(List(m_second));
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->rule.year, 2026);
    EXPECT_EQ(once->rule.months, MakeMonthSet(12));
    EXPECT_EQ(once->rule.dayOfMonth, 17);
    EXPECT_EQ(once->rule.startTime, VLTime::NO_TIME);

    std::vector<std::string> third;
    EXPECT_EQ(Run(2, nullptr,
                  [&](HWND sheet) {
                      // The list already holds the event of the first run, so this one gets a name
                      // to be found by.
                      Type(Item(sheet, IDC_DESCRIPTION), "Club");
                      ShowTab(sheet, 2);
                      PickText(PageItem(sheet, kPeriodCombo[0]), "Year");
                      EXPECT_EQ(ComboTexts(PageItem(sheet, kPeriodCombo[1])),
                                (std::vector<std::string>{"Month", "Hebrew"}));
                      third = ComboTexts(PageItem(sheet, kPeriodCombo[2]));
                      PickText(PageItem(sheet, kPeriodCombo[0]), "Month");
                      EXPECT_TRUE(IsWindowEnabled(PageItem(sheet, IDC_ON)));
                      EXPECT_FALSE(IsWindowEnabled(PageItem(sheet, kPeriodList[0])));
                      Type(PageItem(sheet, IDC_COUNT), "2");
                      PickText(PageItem(sheet, kPeriodCombo[1]), "Week");
                      // 17 December is in the third week, a Thursday.
                      EXPECT_EQ(SelectedItems(PageItem(sheet, kPeriodList[1])), std::vector<int>{2});
                      // The lists take several selections, so the start date's item has to be
                      // clicked off before another is clicked on. Here the third week, (17 - 1) /
                      // 7 = 2 counted from 0, gives way to the second, and below Thursday gives
                      // way to Tuesday.
                      ClickItem(PageItem(sheet, kPeriodList[1]), 2);
                      ClickItem(PageItem(sheet, kPeriodList[1]), 1);
                      EXPECT_EQ(SelectedText(PageItem(sheet, kPeriodCombo[2])), "Day");
                      EXPECT_EQ(SelectedItems(PageItem(sheet, kPeriodList[2])), std::vector<int>{4});
                      ClickItem(PageItem(sheet, kPeriodList[2]), 4);
                      ClickItem(PageItem(sheet, kPeriodList[2]), 2);
                      Click(Item(sheet, IDOK));
                  }),
              1);
    EXPECT_EQ(third, std::vector<std::string>{"Day of month"}) << "Year then Month offers no Week";
    VLEvent* club = nullptr;
    for (WORD i = List(m_second).GetFirstEventIndex(); i; i = List(m_second).EventAt(i)->nextInList)
        if (std::string(List(m_second).EventAt(i)->text) == "Club") club = List(m_second).EventAt(i);
    ASSERT_NE(club, nullptr);
    EXPECT_EQ(club->rule.interval, 2);
    EXPECT_TRUE(club->rule.intervalMonths);
    // Weeks and weekdays are stored as bits of the item numbers: the second week is 1 << 1 = 2 and
    // Tuesday is 1 << 2 = 4.
    EXPECT_EQ(club->rule.positions, 2);
    EXPECT_EQ(club->rule.weekdays, 4);
    // A repeating rule names no year and holds -2 there. Its end is the last day of the last year
    // set in the fixture.
    EXPECT_EQ(club->rule.year, -2);
    EXPECT_EQ(club->rule.untilDate.JulianDate(), VLDate(31, 12, 2030).JulianDate());
    EXPECT_EQ(club->rule.priority, 26) << "the priority stays the Style page's";
}

TEST_F(RepeatsPageTest, AnEventsRuleShowsAsItsPeriodsAndEqualDatesShowTheLastYear) {
    VLEvent* e = AddEvent(m_birthday, "Memorial");
    VLEventRule rule = e->rule;
    // The form is filled in by a lambda called on the spot. Start and until are the same day, the
    // condition under which the page shows the last year instead, so a plain OK moves the end to
    // 31 December 2030.
    BuildRepeatRule(
        [] {
            RepeatForm f;
            f.kinds = {kKindYear, kKindHebrew, kKindNone};
            f.selected[kKindHebrew] = {1};
            return f;
        }(),
        VLDate(17, 12, 2026), VLDate(17, 12, 2026), 0, rule);
    rule.startTime = 600;
    rule.endTime = 660;
    List(m_first).ModifyEvent(e, rule);
    EXPECT_EQ(Run(2, e,
                  [&](HWND sheet) {
                      EXPECT_EQ(SelectedText(PageItem(sheet, kPeriodCombo[0])), "Year");
                      EXPECT_EQ(SelectedText(PageItem(sheet, kPeriodCombo[1])), "Hebrew");
                      EXPECT_EQ(SelectedItems(PageItem(sheet, kPeriodList[1])), std::vector<int>{1});
                      EXPECT_EQ(TextOf(PageItem(sheet, IDC_COUNT)), "1");
                      Click(Item(sheet, IDOK));
                  }),
              1);
    EXPECT_EQ(e->rule.untilDate.JulianDate(), VLDate(31, 12, 2030).JulianDate());
    // One year is kept as 12 months. The choice of Hebrew item 1 comes back as strategyGiven with
    // position 101.
    EXPECT_EQ(e->rule.interval, 12);
    EXPECT_TRUE(e->rule.strategyGiven);
    EXPECT_EQ(e->rule.positions, 101);
    EXPECT_EQ(e->rule.startTime, 600) << "the times stay the sheet's";
}

// The error must stop both ways of leaving the page, changing the tab and pressing OK, and must
// also keep the edited description from being saved.
TEST_F(RepeatsPageTest, AnUntilDateBeforeTheStartKeepsThePageAndSavesNothing) {
    VLEvent* e = WeeklyWithDeletedDate();
    EXPECT_EQ(Run(2, e,
                  [&](HWND sheet) {
                      Type(Item(sheet, IDC_DESCRIPTION), "Changed");
                      HWND until = PageItem(sheet, IDC_REPEAT_UNTIL);
                      // The start date is copied as it is shown, and one step down then brings the
                      // until date below it. No date format has to be written into the test.
                      Type(until, Shown(PageItem(sheet, IDC_REPEAT_START)).c_str());
                      VLPressKeyForTest(until, VK_DOWN);
                      VLPumpMessages();
                      ShowTab(sheet, 0);
                      Click(Item(sheet, IDOK));
                      // Cancel does not go through the date check, so the sheet can still be
                      // closed.
                      Click(Item(sheet, IDCANCEL));
                  }),
              0);
    const std::string kUntil = "The Repeat Until date must be greater than or equal to the Start Date.";
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kUntil, kUntil}));
    EXPECT_STREQ(e->text, "Choir");
}

// Single deleted and added dates belong to the old rule and cannot outlive a new one. The question
// comes when the page is left or OK is pressed, not while the controls are being changed.
TEST_F(RepeatsPageTest, ChangingTheRuleOfAnEventWithDeletedDatesAsksAndYesDropsThem) {
    VLEvent* e = WeeklyWithDeletedDate();
    const std::string kAsk = "Changing the rule will cause previous date selections to be lost.\nDo you wish "
                             "to continue and accept "
                             "the new rule?";
    m_answer = IDNO;
    bool stayed = false;
    EXPECT_EQ(Run(2, e,
                  [&](HWND sheet) {
                      EXPECT_EQ(SelectedText(PageItem(sheet, kPeriodCombo[0])), "Week");
                      EXPECT_EQ(SelectedItems(PageItem(sheet, kPeriodList[1])), std::vector<int>{4});
                      PickText(PageItem(sheet, kPeriodCombo[0]), "Month");
                      ShowTab(sheet, 0);
                      // Checks both that the edited choice is still there and that its page is
                      // still the visible one.
                      stayed = SelectedText(PageItem(sheet, kPeriodCombo[0])) == "Month" &&
                               IsWindowVisible(PageItem(sheet, kPeriodCombo[0]));
                      Click(Item(sheet, IDCANCEL));
                  }),
              0);
    EXPECT_TRUE(stayed) << "No keeps the page with the changed controls";
    EXPECT_EQ(Boxes(), std::vector<std::string>{kAsk});
    EXPECT_NE(e->deletedDates, nullptr);

    VLClearMessageBoxes();
    m_answer = IDYES;
    EXPECT_EQ(Run(2, e,
                  [&](HWND sheet) {
                      // The second run starts again from Week, since the first was cancelled and
                      // left the event's rule alone.
                      PickText(PageItem(sheet, kPeriodCombo[0]), "Month");
                      Click(Item(sheet, IDOK));
                  }),
              1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kAsk});
    EXPECT_EQ(e->deletedDates, nullptr);
    EXPECT_EQ(e->addedDates, nullptr);
    EXPECT_TRUE(e->rule.intervalMonths);
    // Month offers Week then Day first: the start date's week and weekday.
    EXPECT_EQ(e->rule.positions, 1);
    // The start is 3 December, a Thursday in the first week, so the week is bit 0 and the weekday
    // bit 4.
    EXPECT_EQ(e->rule.weekdays, 1 << 4);

    // An unchanged rule asks nothing and keeps the single dates.
    VLEvent* kept = WeeklyWithDeletedDate();
    VLClearMessageBoxes();
    // The sheet is opened on the Repeats page and closed with OK, so the page does take part in
    // the save and must see that its rule is the same.
    Run(2, kept, [&](HWND sheet) { Click(Item(sheet, IDOK)); });
    EXPECT_TRUE(Boxes().empty());
    EXPECT_NE(kept->deletedDates, nullptr);
}

// ---- Quick event dialog

constexpr int kQuick = 6707, IDC_QUICK = 1010, IDC_PROPERTIES = 1009;

TEST(QuickEventPlacement, TheDialogLiesInsideTheDesktopWhereverThePointerIs) {
    // A margin of 2 is kept on each side. The left edge may therefore lie between 2 and 1024 - 2 -
    // 360 = 662, and the top between 2 and 768 - 2 - 260 = 506.
    const RECT desktop{0, 0, 1024, 768};
    const SIZE dialog{360, 260};
    struct Case {
        POINT pointer;
        POINT want;
    };
    // Centred means 500 - 360 / 2 = 320. At a height of 760 the dialog does not fit below the
    // pointer and goes above it, to 760 - 260 = 500. In the bottom right corner 767 - 260 = 507
    // would break the margin, so it becomes 506.
    const Case cases[] = {
        {{500, 300}, {320, 300}},  // centred below the pointer
        {{5, 300}, {2, 300}},      // left edge
        {{1020, 300}, {662, 300}}, // right edge
        {{500, 0}, {320, 0 + 2}},  // top edge: not above the desktop
        {{500, 760}, {320, 500}},  // bottom edge: above the pointer
        {{1023, 767}, {662, 506}}, // bottom right corner
        {{0, 0}, {2, 2}},          // top left corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer.x << "," << c.pointer.y);
        const POINT at = PlaceAtPointer(c.pointer, dialog, desktop);
        EXPECT_EQ(at.x, c.want.x);
        EXPECT_EQ(at.y, c.want.y);
        EXPECT_GE(at.x, 2);
        EXPECT_GE(at.y, 2);
        EXPECT_LE(at.x + dialog.cx, 1022);
        EXPECT_LE(at.y + dialog.cy, 766);
    }
}

// Tests of the quick dialog, which can go on to the property sheet. That sheet opens before
// DoEvEditDlg returns, so the two scripts need separate members that are alive together.
class QuickEventTest : public RepeatsPageTest {
protected:
    int Quick(VLDate date, VLEvent* event, Script script, Script sheetScript = nullptr) {
        m_script = std::move(script);
        VLSetModalScript(kQuick, &RunScript, &m_script);
        if (sheetScript) {
            m_sheetScript = std::move(sheetScript);
            VLSetModalScript(kSheet, &RunScript, &m_sheetScript);
        }
        return DoEvEditDlg(date, event);
    }
    // Returns the first event in the chain with that text, or null.
    VLEvent* Find(CEventList& list, const char* text) {
        for (WORD i = list.GetFirstEventIndex(); i; i = list.EventAt(i)->nextInList)
            if (std::string(list.EventAt(i)->text) == text) return list.EventAt(i);
        return nullptr;
    }
    Script m_sheetScript;
};

// Each of the kinds 0 to 5 must be recognised again from the rule built for it. Otherwise a saved
// event would reopen in the quick dialog as a different kind.
TEST_F(QuickEventTest, EachKindBuildsARuleOfThatKind) {
    const VLDate date(16, 3, 2027); // a Tuesday in the 3rd week
    for (int kind = 0; kind < 6; ++kind) {
        SCOPED_TRACE(kind);
        VLEventRule rule;
        BuildQuickRule(kind, date, nullptr, 600, 660, rule);
        EXPECT_EQ(rule.GetQuickRuleType(), kind);
        EXPECT_EQ(rule.startTime, 600);
        EXPECT_EQ(rule.endTime, 660);
        EXPECT_EQ(rule.startDate.JulianDate(), date.JulianDate());
    }
    // A date after the last year repeats to the end of its own year rather than ending before it starts.
    Settings().m_nLastYear = 2026;
    VLEventRule later;
    // The last year is 2026 and the date lies in 2027, so the end becomes 31 December 2027 instead
    // of a day before the start.
    BuildQuickRule(3, date, nullptr, -2, -2, later);
    EXPECT_EQ(later.untilDate.JulianDate(), VLDate(31, 12, 2027).JulianDate());
    // The 5th week is "last"; the engine counts such a rule as none of the simple kinds.
    VLEventRule relative;
    // 30 March has (30 - 1) / 7 = 4 counted from 0 and so lies in the fifth week, which many
    // months lack. It is stored as 0x80, the last one, and such a rule reads back as 6, outside
    // the six kinds.
    BuildQuickRule(4, VLDate(30, 3, 2027), nullptr, -2, -2, relative);
    EXPECT_EQ(relative.positions, 0x80);
    EXPECT_EQ(relative.weekdays, 1 << 2);
    EXPECT_EQ(relative.GetQuickRuleType(), 6);
}

TEST_F(QuickEventTest, ANewEventOn5MarchIsAOneTimeEventInTheListPicked) {
    std::string title, description, repeats;
    bool okBitmap = false;
    EXPECT_EQ(Quick(VLDate(5, 3, 2027), nullptr,
                    [&](HWND dlg) {
                        title = TextOf(dlg);
                        description = TextOf(Item(dlg, IDC_DESCRIPTION));
                        repeats = SelectedText(Item(dlg, IDC_QUICK));
                        // Either a button image or the owner-draw style is accepted as proof that
                        // OK shows a picture.
                        okBitmap = SendMessage(Item(dlg, IDOK), BM_GETIMAGE, 0, 0) != 0 ||
                                   (GetWindowLong(Item(dlg, IDOK), GWL_STYLE) & BS_OWNERDRAW) != 0;
                        EXPECT_EQ(SendMessage(Item(dlg, IDC_QUICK), CB_GETCOUNT, 0, 0), 6);
                        // The list of the same name made first: by its index, not its name.
                        PickValue(Item(dlg, IDC_LIST), m_first);
                        EXPECT_EQ(SelectedText(Item(dlg, IDC_CATEGORY)), "Birthday");
                        Click(Item(dlg, IDOK));
                    }),
              1);
    CString longDate;
    // The expected title uses the program's own long date, so the test does not depend on how that
    // date is written.
    VLDate(5, 3, 2027).DateToLongString(longDate, 1, 1, 0);
    EXPECT_EQ(title, "Add Event : " + std::string(longDate));
    EXPECT_EQ(description, "<New  Event Name>");
    EXPECT_EQ(repeats, "None");
    EXPECT_TRUE(okBitmap);
    EXPECT_EQ(OnlyEvent(List(m_second)), nullptr);
    VLEvent* e = OnlyEvent(List(m_first));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->rule.year, 2027);
    EXPECT_EQ(e->rule.months, MakeMonthSet(3));
    EXPECT_EQ(e->rule.dayOfMonth, 5);
    // The date passed in has no time of day, so the event is saved without one.
    EXPECT_EQ(e->rule.startTime, VLTime::NO_TIME);
    EXPECT_EQ(e->category, m_birthday);
}

TEST_F(QuickEventTest, TimesOfTheRowAndTheDialogsOwnTimeRules) {
    ShowLayout(6);
    // The row is the time of the calendar row the dialog is opened on, in minutes. The afternoon
    // flag is the state of the check box after the act.
    struct Case {
        const char* name;
        int row, duration;
        std::function<void(HWND)> act;
        int start, end;
        bool afternoon;
    };
    auto typeIn = [](int id, const char* t) {
        return [id, t](HWND s) {
            Type(Item(s, id), t);
            VLPressKeyForTest(Item(s, id), VK_TAB);
            VLPumpMessages();
        };
    };
    // Noon is 720, and without Afternoon it becomes 0, with the end going from 780 to 60. For the
    // start at 1080 a typed 13:00 is 780, and 720 more would be 1500, past the day, so the earlier
    // end is kept. A typed 3:00 is 180 and moves to 900.
    const Case cases[] = {
        {"the 14:00 row", 840, 60, nullptr, 840, 900, true},
        {"the default end stops at the day's last minute", 1380, 120, nullptr, 1380, 1439, true},
        {"noon unchecked is midnight", 720, 60, [](HWND s) { Click(Item(s, IDC_AFTERNOON)); }, 0, 60, false},
        {"an end that would pass midnight stays", 1080, 60, typeIn(IDC_END, "13:00"), 1080, 780, true},
        {"an earlier end moves into the afternoon", 840, 60, typeIn(IDC_END, "3:00"), 840, 900, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().m_nDefaultDuration = WORD(c.duration);
        List(m_second).DestroyAllEvents();
        VLDate row(17, 12, 2026, short(c.row));
        bool afternoon = false;
        int range = 0;
        EXPECT_EQ(Quick(row, nullptr,
                        [&](HWND dlg) {
                            if (c.act) c.act(dlg);
                            afternoon = Checked(Item(dlg, IDC_AFTERNOON));
                            int low = -1;
                            // The two addresses receive the lower and the upper limit; the upper
                            // one is checked after the dialog has closed.
                            SendMessage(Item(dlg, 1013), UDM_GETRANGE32, WPARAM(&low), LPARAM(&range));
                            Click(Item(dlg, IDOK));
                        }),
                  1);
        EXPECT_EQ(range, 1439);
        EXPECT_EQ(afternoon, c.afternoon);
        VLEvent* e = OnlyEvent(List(m_second));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->rule.startTime, c.start);
        EXPECT_EQ(e->rule.endTime, c.end);
    }
}

TEST_F(QuickEventTest, AnAdvancedRuleIsKeptAndAChangedKindAsksForTheSingleDates) {
    VLEvent* fortnightly = WeeklyWithDeletedDate();
    VLEventRule rule = fortnightly->rule;
    // A two-week interval is none of the simple kinds, so the box shows "Advanced". Saving must
    // then leave the rule and its deleted date alone and change just the text.
    rule.interval = 2;
    List(m_first).ModifyEvent(fortnightly, rule);
    std::string shown;
    // An existing event brings its own date, so an empty one is passed.
    EXPECT_EQ(Quick(VLDate(), fortnightly,
                    [&](HWND dlg) {
                        shown = SelectedText(Item(dlg, IDC_QUICK));
                        EXPECT_FALSE(IsWindowEnabled(Item(dlg, IDC_LIST)));
                        Type(Item(dlg, IDC_DESCRIPTION), "Choir practice");
                        Click(Item(dlg, IDOK));
                    }),
              1);
    EXPECT_EQ(shown, "Advanced");
    EXPECT_STREQ(fortnightly->text, "Choir practice");
    EXPECT_EQ(fortnightly->rule.interval, 2);
    EXPECT_TRUE(fortnightly->rule.intervalWeeks);
    EXPECT_NE(fortnightly->deletedDates, nullptr);
    EXPECT_TRUE(Boxes().empty());

    // A daily event with a deleted date made weekly: asked once, Yes and OK drop the date.
    rule.interval = 1;
    // Without the week interval and the weekday the rule is a daily one, which the dialog
    // recognises as "Daily".
    rule.intervalWeeks = FALSE;
    rule.weekdays = 0;
    List(m_first).ModifyEvent(fortnightly, rule);
    VLDate day(18, 12, 2026);
    ASSERT_EQ(DeleteOccurrence(DWORD(m_first) << 16 | fortnightly->eventIndex, day), 1);
    m_answer = IDNO;
    std::string kept;
    // No restores Daily with the date still deleted. After one Yes the further changes of kind ask
    // nothing, so two boxes in total are expected, one for each answer.
    Quick(VLDate(), fortnightly, [&](HWND dlg) {
        EXPECT_EQ(SelectedText(Item(dlg, IDC_QUICK)), "Daily");
        PickText(Item(dlg, IDC_QUICK), "Weekly");
        kept = SelectedText(Item(dlg, IDC_QUICK));
        m_answer = IDYES;
        PickText(Item(dlg, IDC_QUICK), "Weekly");
        PickText(Item(dlg, IDC_QUICK), "Monthly");
        PickText(Item(dlg, IDC_QUICK), "Weekly");
        Click(Item(dlg, IDOK));
    });
    EXPECT_EQ(kept, "Daily") << "No restores the kind";
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(fortnightly->deletedDates, nullptr);
    EXPECT_TRUE(fortnightly->rule.intervalWeeks);
    // The weekday comes from the rule's start, Thursday 3 December 2026.
    EXPECT_EQ(fortnightly->rule.weekdays, 1 << 4);
    EXPECT_EQ(fortnightly->rule.priority, 26);
}

// What was entered in the quick dialog has to reach the sheet before anything is saved: the typed
// name, and the simple kind translated into the periods of the Repeats page.
TEST_F(QuickEventTest, PropertiesHandsWhatWasTypedToTheSheet) {
    std::string description, firstKind, secondKind;
    std::vector<int> days;
    bool onStyle = false;
    EXPECT_EQ(Quick(
                  VLDate(5, 3, 2027), nullptr,
                  [&](HWND dlg) {
                      Type(Item(dlg, IDC_DESCRIPTION), "Rent");
                      PickText(Item(dlg, IDC_QUICK), "Monthly");
                      // The second script takes over when the sheet opens, and the result of the
                      // whole call comes from the sheet's OK.
                      Click(Item(dlg, IDC_PROPERTIES));
                  },
                  [&](HWND sheet) {
                      description = TextOf(Item(sheet, IDC_DESCRIPTION));
                      // 1034 is the All Caps button of the Style page, so its being visible shows
                      // that the sheet opened on that page.
                      onStyle = IsWindowVisible(PageItem(sheet, 1034));
                      ShowTab(sheet, 2);
                      firstKind = SelectedText(PageItem(sheet, kPeriodCombo[0]));
                      secondKind = SelectedText(PageItem(sheet, kPeriodCombo[1]));
                      days = SelectedItems(PageItem(sheet, kPeriodList[1]));
                      EXPECT_EQ(TextOf(PageItem(sheet, IDC_COUNT)), "1");
                      Click(Item(sheet, IDOK));
                  }),
              1);
    EXPECT_EQ(description, "Rent");
    EXPECT_TRUE(onStyle);
    EXPECT_EQ(firstKind, "Month");
    EXPECT_EQ(secondKind, "Day of month");
    // The days of the month are counted from 0 in the list, so the 5th is item 4.
    EXPECT_EQ(days, std::vector<int>{4});
    VLEvent* rent = Find(List(m_second), "Rent");
    ASSERT_NE(rent, nullptr);
    EXPECT_TRUE(rent->rule.intervalMonths);
    EXPECT_EQ(rent->rule.dayOfMonth, 5);
    EXPECT_EQ(rent->rule.startDate.JulianDate(), VLDate(5, 3, 2027).JulianDate());
}

// ---- Exceptions page

constexpr int IDC_NAVIGATOR = 451, IDC_WEEKEND = 1006;

// FromHandlePermanent finds only the C++ object already attached to the window and makes no
// temporary wrapper, so the cast gives the real control. It gives null when there is none.
VLDateNavigatorCtrl* Navigator(HWND sheet) {
    return dynamic_cast<VLDateNavigatorCtrl*>(CWnd::FromHandlePermanent(PageItem(sheet, IDC_NAVIGATOR)));
}

// Where a person clicks the day in the navigator's grid.
void ClickDay(VLDateNavigatorCtrl& nav, int day) {
    // The grid has 6 rows of 7 days. A cell without a number reads as 0 and is passed over.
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

// Bit i stands for day i and bit 0 is unused, so the days 3 and 10 give 8 + 1024 = 1032. This is
// the form in which the navigator reports its marked days.
DWORD Days(std::initializer_list<int> days) {
    DWORD d = 0;
    for (int i : days)
        d |= 1u << i;
    return d;
}

// One date is toggled in each of two months, with paging in between. The page must hold the
// changes of a month no longer shown, and on OK the engine must receive both: the 17th restored
// and 14 January removed.
TEST_F(QuickEventTest, ExceptionsToggleDaysMonthByMonthAndTheEngineKeepsTheDifferences) {
    VLEvent* e = WeeklyWithDeletedDate();
    DWORD shown = 0, toggled = 0, back = 0, january = 0;
    EXPECT_EQ(Run(3, e,
                  [&](HWND sheet) {
                      VLDateNavigatorCtrl* nav = Navigator(sheet);
                      ASSERT_NE(nav, nullptr);
                      shown = nav->GetEventFlags();
                      ClickDay(*nav, 17);
                      toggled = nav->GetEventFlags();
                      // The Thursdays of January 2027 are 7, 14, 21 and 28. They are read before
                      // the 14th is toggled off.
                      Click(nav->m_btnMonthInc.m_hWnd);
                      january = nav->GetEventFlags();
                      ClickDay(*nav, 14);
                      Click(nav->m_btnMonthDec.m_hWnd);
                      back = nav->GetEventFlags();
                      Click(Item(sheet, IDOK));
                  }),
              1);
    EXPECT_EQ(shown, Days({3, 10, 24, 31})) << "the deleted 17th unmarked";
    EXPECT_EQ(toggled, Days({3, 10, 17, 24, 31}));
    EXPECT_EQ(january, Days({7, 14, 21, 28}));
    EXPECT_EQ(back, toggled) << "paging keeps the toggles";
    EXPECT_TRUE(IsEventOccurrence(e, VLDate(17, 12, 2026).JulianDate()));
    EXPECT_FALSE(IsEventOccurrence(e, VLDate(14, 1, 2027).JulianDate()));
    EXPECT_TRUE(IsEventOccurrence(e, VLDate(21, 1, 2027).JulianDate()));
    // Changing single dates is not a change of the rule, so no question may come.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(QuickEventTest, AnotherWeekendHandlingAsksAndYesRecomputesFromTheRule) {
    VLEvent* e = WeeklyWithDeletedDate();
    const std::string kAsk = "Changing the rule will cause previous date selections to be lost.\nDo you wish "
                             "to continue and accept "
                             "the new rule?";
    std::vector<std::string> choices;
    DWORD afterNo = 0, afterYes = 0;
    int kept = -1;
    LRESULT bad = 0, none = 0;
    EXPECT_EQ(Run(3, e,
                  [&](HWND sheet) {
                      HWND weekend = PageItem(sheet, IDC_WEEKEND);
                      choices = ComboTexts(weekend);
                      EXPECT_EQ(Selected(weekend), 0);
                      VLDateNavigatorCtrl* nav = Navigator(sheet);
                      ASSERT_NE(nav, nullptr);
                      // 31 February is no date. The page must answer -1 both to it and to a null
                      // pointer, without a failure.
                      VLDate wrong(31, 2, 2027);
                      bad = SendMessage(GetParent(nav->m_hWnd), 1725, 0, LPARAM(&wrong));
                      none = SendMessage(GetParent(nav->m_hWnd), 1725, 0, 0);
                      // After No the old choice and the deleted 17th remain. After Yes the days
                      // are worked out from the rule alone, so the 17th is marked again. Thursdays
                      // are not weekend days, and the new handling removes none of them.
                      m_answer = IDNO;
                      PickText(weekend, "Delete the occurrence");
                      kept = Selected(weekend);
                      afterNo = nav->GetEventFlags();
                      m_answer = IDYES;
                      PickText(weekend, "Delete the occurrence");
                      afterYes = nav->GetEventFlags();
                      Click(Item(sheet, IDOK));
                  }),
              1);
    EXPECT_EQ(choices, (std::vector<std::string>{"Don't move", "Move to Friday", "Move To Monday",
                                                 "Move to closest weekday", "Delete the occurrence",
                                                 "Weekends only"}));
    EXPECT_EQ(bad, -1);
    EXPECT_EQ(none, -1);
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(afterNo, Days({3, 10, 24, 31}));
    EXPECT_EQ(afterYes, Days({3, 10, 17, 24, 31})) << "recomputed from the rule";
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kAsk, kAsk}));
    // The stored mode is the position of the choice in the box, with "Delete the occurrence" as
    // number 4.
    EXPECT_EQ(e->rule.weekendMode, 4);
    EXPECT_EQ(e->deletedDates, nullptr) << "the earlier single dates are gone";
    EXPECT_TRUE(IsEventOccurrence(e, VLDate(17, 12, 2026).JulianDate()));
}

// ---- Functions page

constexpr int IDC_TOPICS = 1022, IDC_FIELDS = 1021, IDC_FIELD_TEXT = 1037, IDC_PASTE = 1019;

std::vector<std::string> ListTexts(HWND list) {
    return ItemTexts(list, LB_GETCOUNT, LB_GETTEXT);
}

// A control of the page shown: the pages share control ids.
HWND ShownItem(HWND sheet, int id) {
    // Only children that are visible are searched, unlike in PageItem. The id 1022, for instance,
    // is Box Day on the Style page and the list of topics here, and PageItem might return the
    // hidden one.
    for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) != id && IsWindowVisible(c))
            if (HWND found = GetDlgItem(c, id)) return found;
    return nullptr;
}

TEST_F(EventSheetTest, TheFunctionsPageListsFieldsByTopicAndPastesOneAtTheCaret) {
    std::string topic, field, text, whole, pasted;
    std::vector<std::string> topics, file;
    Run(5, nullptr, [&](HWND sheet) {
        HWND topicList = ShownItem(sheet, IDC_TOPICS), fields = ShownItem(sheet, IDC_FIELDS);
        ASSERT_NE(fields, nullptr);
        topics = ListTexts(topicList);
        char buf[64] = {};
        // The current topic and field are read before anything is clicked, so these are the
        // choices the page opens with.
        SendMessage(topicList, LB_GETTEXT, WPARAM(SendMessage(topicList, LB_GETCURSEL, 0, 0)), LPARAM(buf));
        topic = buf;
        SendMessage(fields, LB_GETTEXT, WPARAM(SendMessage(fields, LB_GETCURSEL, 0, 0)), LPARAM(buf));
        field = buf;
        text = TextOf(ShownItem(sheet, IDC_FIELD_TEXT));
        // Opened on this page, the new name is selected as the sheet opens: a paste replaces it.
        Click(ShownItem(sheet, IDC_PASTE));
        whole = TextOf(Item(sheet, IDC_DESCRIPTION));

        // Choosing another topic refills the list of fields, which is read straight afterwards.
        ClickItem(topicList, 2);
        file = ListTexts(fields);

        HWND description = Item(sheet, IDC_DESCRIPTION);
        // The two blanks leave room for the paste after the first one, so the result shows exactly
        // where the text went in.
        Type(description, "Happy  day");
        // Back on the page the caret stays where it was put, with nothing selected.
        ShowTab(sheet, 0);
        // Selects "Happy ", characters 0 to 6. On returning to the Functions page the selection
        // has become a caret at 6. With the selection still in place the paste would have replaced
        // the word.
        SendMessage(description, EM_SETSEL, 0, 6);
        ShowTab(sheet, 5);
        ClickItem(topicList, 0);
        ClickItem(fields, 2);
        Click(ShownItem(sheet, IDC_PASTE));
        pasted = TextOf(description);
        EXPECT_EQ(GetFocus(), description);
        Click(Item(sheet, IDCANCEL));
    });
    EXPECT_EQ(topics, (std::vector<std::string>{"Count", "Date", "File", "Lines", "Other", "Hebrew"}));
    EXPECT_EQ(topic, "Count");
    EXPECT_EQ(field, "&anniv");
    EXPECT_EQ(text,
              "Shows anniversary gift and number.  Some years don't have gifts.  Make the wedding date the "
              "start date of the event and make it repeat every 1 year.  Ex: 20th Anniversary (Platinum).");
    EXPECT_EQ(whole, "&anniv");
    EXPECT_EQ(file, (std::vector<std::string>{"&filedesc", "&filename"}));
    // "Happy ", the field and " day" joined at position 6, with nothing typed before lost.
    EXPECT_EQ(pasted, "Happy &birthday day");
}

TEST_F(EventSheetTest, CustomScaleTakesThirtyToTwoHundredAndCancelChangesNothing) {
    ShowLayout(1);
    m_doc->SetZoomPercent(100);
    m_doc->SetZoom(1);
    struct Case {
        const char* typed;
        bool cancel;
        int result, percent, zoom;
        bool kept;
    };
    // The range message has just an OK button, so the answerer does not read its context and null
    // will do.
    VLSetMessageBoxAnswerer(&Answer, nullptr);
    // The cases build on each other. The refused 20 and 250 lie outside the range and leave 100,
    // while 30 and 200 are its ends and are accepted. The cancelled 90 must leave the 200 of the
    // case before it. A typed percentage also sets the zoom to 4.
    const Case cases[] = {{"20", false, 0, 100, 1, true},
                          {"250", false, 0, 100, 1, true},
                          {"30", false, 1, 30, 4, false},
                          {"200", false, 1, 200, 4, false},
                          {"90", true, 0, 200, 4, false}};
    for (const Case& c : cases) {
        VLClearMessageBoxes();
        bool keptOpen = false;
        std::string shown, typed;
        // The edit must open with the percentage in force, which changes from case to case.
        const int before = m_doc->GetZoomPercent();
        Script script = [&](HWND dlg) {
            HWND edit = Item(dlg, 294);
            shown = TextOf(edit);
            SetFocus(edit);
            SetWindowText(edit, "");
            VLTypeTextForTest(edit, c.typed);
            VLPumpMessages();
            typed = TextOf(edit);
            Click(Item(dlg, c.cancel ? IDCANCEL : IDOK));
            // The range message leaves the dialog up; Cancel must still be able to close it.
            keptOpen = !VLMessageBoxes().empty();
            if (keptOpen) Click(Item(dlg, IDCANCEL));
        };
        VLSetModalScript(105, &RunScript, &script);
        EXPECT_EQ(DoZoomDlg(), c.result) << c.typed;
        EXPECT_EQ(shown, std::to_string(before)) << c.typed;
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(keptOpen, c.kept) << c.typed;
        if (c.kept) {
            EXPECT_EQ(VLMessageBoxes().at(0).text, "Please enter an integer between 30 and 200.");
        }
        EXPECT_EQ(m_doc->GetZoomPercent(), c.percent) << c.typed;
        EXPECT_EQ(m_doc->GetZoom(), c.zoom) << c.typed;
    }
}

// Button 679 must not end the dialog, so visibility is checked after that click and before the one
// that closes it.
TEST_F(EventSheetTest, NotesDialogAnswersOkAndCancelAndItsEditButtonKeepsItOpen) {
    for (int button : {IDOK, IDCANCEL}) {
        bool open = false;
        Script script = [&](HWND dlg) {
            Click(Item(dlg, 679));
            open = IsWindowVisible(dlg);
            Click(Item(dlg, button));
        };
        VLSetModalScript(681, &RunScript, &script);
        EXPECT_EQ(DoEditNotesDlg(), button == IDOK ? 1 : 0);
        EXPECT_TRUE(open);
    }
}

TEST_F(EventSheetTest, EventListPropertiesWriteTheChosenListOnOkOnly) {
    // Cancel is tried first, so the run with OK starts from an unchanged list and the expected old
    // values hold in both.
    for (int button : {IDCANCEL, IDOK}) {
        Script script = [&](HWND sheet) {
            HWND lists = PageItem(sheet, 674);
            ASSERT_EQ(SendMessage(lists, CB_GETCOUNT, 0, 0), 2);
            for (int i = 0; i < 2; ++i)
                if (WORD(SendMessage(lists, CB_GETITEMDATA, WPARAM(i), 0)) == m_first)
                    VLPickComboItemForTest(lists, i);
            VLPumpMessages();
            HWND description = PageItem(sheet, 695);
            SetFocus(description);
            SetWindowText(description, "");
            VLTypeTextForTest(description, "Work trips");
            // This click is what makes the list read-only, as the check after OK shows.
            Click(PageItem(sheet, 280));
            // The edits on the first page must survive the change to the second, because both are
            // written together on OK.
            SendMessage(sheet, PSM_SETCURSEL, 1, 0);
            VLPumpMessages();
            HWND priority = PageItem(sheet, 678);
            // The first list's own default shows before it is changed.
            EXPECT_EQ(SendMessage(priority, CB_GETCURSEL, 0, 0), 3);
            EXPECT_FALSE(IsWindowVisible(PageItem(sheet, 650)));
            // The position in the box is the priority itself, so entry 5 is expected as priority
            // 5.
            VLPickComboItemForTest(priority, 5);
            VLPumpMessages();
            Click(GetDlgItem(sheet, button));
        };
        // This sheet is recognised by its caption and not by a number.
        VLSetModalScriptByCaption("Event List Properties", &RunScript, &script);
        EXPECT_EQ(DoEventDefDlg(), button == IDOK ? 1 : 0);
        const bool ok = button == IDOK;
        EXPECT_EQ(std::string(LPCSTR(List(m_first).Description())), ok ? "Work trips" : "Family");
        EXPECT_EQ(List(m_first).GetDefaultPriority(), ok ? 5 : 3);
        EXPECT_EQ(bool(List(m_first).IsReadOnly()), ok);
        EXPECT_EQ(List(m_first).GetDefaultStyle(), m_birthday);
        // The other list has the same name at the start and must stay as it was, which shows that
        // the change went by the list index.
        EXPECT_EQ(std::string(LPCSTR(List(m_second).Description())), "Family");
        EXPECT_EQ(List(m_second).GetDefaultPriority(), 26);
    }
}

// The find dialog, worked through its controls; the last search is read back from the settings store.
class FindDialogTest : public EventSheetTest {
protected:
    // The last search is kept in the settings store, so it is reset before and after each test.
    // The first list is renamed to "Work" because a stored search names its list by label, and two
    // equal labels could not be told apart.
    void SetUp() override {
        EventSheetTest::SetUp();
        VLRegistry::Write("LastFind", "", "");
        VLSetMessageBoxAnswerer(&Answer, &m_answer);
        List(m_first).Description() = "Work";
    }
    void TearDown() override {
        VLRegistry::Write("LastFind", "", "");
        EventSheetTest::TearDown();
    }
    BOOL Find(bool repeat, Script script) {
        // Both entries open the same dialog, so one registration serves either. Repeat starts from
        // the stored search.
        m_script = std::move(script);
        VLSetModalScript(6701, &RunScript, &m_script);
        return repeat ? DoEvRepeatFindDlg() : DoEvFindDlg();
    }
    // The default "-" marks a key that was never written, which an empty stored value would not
    // show.
    static std::string Stored(const char* key) {
        return std::string(LPCSTR(VLRegistry::Read("LastFind", key, "-")));
    }
    // Hides the Type above it for these tests. It takes the dialog and finds the search edit
    // itself.
    static void Type(HWND dlg, const char* text) {
        HWND edit = Item(dlg, 525);
        SetFocus(edit);
        SendMessage(edit, EM_SETSEL, 0, -1);
        VLPressKeyForTest(edit, VK_DELETE);
        VLTypeTextForTest(edit, text);
        VLPumpMessages();
    }
    int m_answer = IDYES;
};

TEST_F(FindDialogTest, StepsThroughMatchesAndStoresTheSearchOnClose) {
    AddEvent(m_birthday, "Piano lesson");
    AddEvent(m_birthday, "Tennis");
    AddEvent(m_birthday, "piano recital");
    std::vector<std::string> found;
    bool findOffWhenEmpty = false;
    EXPECT_FALSE(Find(false, [&](HWND dlg) {
        findOffWhenEmpty = !IsWindowEnabled(Item(dlg, 483));
        // Two open lists and the entry for all of them make three.
        EXPECT_EQ(SendMessage(Item(dlg, 674), CB_GETCOUNT, 0, 0), 3);
        // Enter with nothing typed searches nothing.
        VLPressKeyForTest(Item(dlg, 525), VK_RETURN);
        VLPumpMessages();
        EXPECT_TRUE(VLMessageBoxes().empty());
        Type(dlg, "PIANO");
        EXPECT_TRUE(IsWindowEnabled(Item(dlg, 483)));
        // Switches whole-word matching on, which is later read back as "1".
        Click(Item(dlg, 1059));
        // The search has two matches. The third click finds no more, shows "End of search" and
        // empties the fields, so the last text is blank.
        for (int i = 0; i < 3; ++i) {
            Click(Item(dlg, 483));
            found.push_back(TextOf(Item(dlg, 314)));
        }
        // With no event shown there is nothing to modify, and the button is off.
        EXPECT_FALSE(IsWindowEnabled(Item(dlg, 193)));
        Click(Item(dlg, 2));
    }));
    EXPECT_TRUE(findOffWhenEmpty);
    // Case-blind and whole word: both pianos, then the end of the search with the fields emptied.
    EXPECT_EQ(found.size(), 3u);
    EXPECT_NE(found[0], found[1]);
    EXPECT_EQ(found[2], "");
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, "End of search");
    EXPECT_EQ(Stored("Search String"), "PIANO");
    EXPECT_EQ(Stored("Event list label"), "All event lists");
    EXPECT_EQ(Stored("Case sensitive"), "0");
    EXPECT_EQ(Stored("Match whole word"), "1");
    EXPECT_EQ(Stored("Search notes"), "0");
}

// A search is stored only once it has run. A repeat with nothing stored must then leave the dialog
// empty and silent, without even an "End of search".
TEST_F(FindDialogTest, ClosingBeforeAnySearchWritesNothingAndRepeatWithNothingStoredRunsNothing) {
    AddEvent(m_birthday, "Tennis");
    EXPECT_FALSE(Find(false, [&](HWND dlg) {
        Type(dlg, "Tennis");
        Click(Item(dlg, 2));
    }));
    EXPECT_EQ(Stored("Search String"), "-");
    // Starts as a text the dialog would not give, so an empty result proves that the script ran.
    std::string text = "?";
    Find(true, [&](HWND dlg) {
        VLPumpMessages();
        text = TextOf(Item(dlg, 525)) + TextOf(Item(dlg, 314));
        EXPECT_FALSE(IsWindowEnabled(Item(dlg, 483)));
        Click(Item(dlg, 2));
    });
    EXPECT_EQ(text, "");
    EXPECT_TRUE(VLMessageBoxes().empty());
}

TEST_F(FindDialogTest, RepeatRunsTheStoredSearchOnTheStoredList) {
    AddEvent(m_birthday, "Tennis");
    struct Case {
        const char* label;
        const char* caseFlag;
        const char* wantList;
        const char* wantEvent;
    };
    // A label that names no open list means all lists; garbage flags read as clear.
    const Case cases[] = {{"Work", "1", "Work", "Tennis"},
                          {"Nowhere", "yes", "All event lists", "Tennis"},
                          {"Work", "0", "Work", "Tennis"}};
    for (const Case& c : cases) {
        // With the case flag set the text is spelled as the event is. Otherwise it is in lower
        // case and can match "Tennis" only if the flag is really off.
        VLRegistry::Write("LastFind", "Search String", c.caseFlag[0] == '1' ? "Tennis" : "tennis");
        VLRegistry::Write("LastFind", "Event list label", c.label);
        VLRegistry::Write("LastFind", "Case sensitive", c.caseFlag);
        std::string list, event;
        int caseBox = -1;
        Find(true, [&](HWND dlg) {
            // The stored search runs by itself once the dialog is up, so pending messages are
            // handled before the result is read.
            VLPumpMessages();
            HWND combo = Item(dlg, 674);
            char buf[256] = {};
            SendMessage(combo, CB_GETLBTEXT, SendMessage(combo, CB_GETCURSEL, 0, 0), LPARAM(buf));
            list = buf;
            event = TextOf(Item(dlg, 314));
            caseBox = int(IsDlgButtonChecked(dlg, 1058));
            Click(Item(dlg, 2));
        });
        EXPECT_EQ(list, c.wantList) << c.label;
        EXPECT_EQ(event, c.wantEvent) << c.label;
        EXPECT_EQ(caseBox, c.caseFlag[0] == '1' ? 1 : 0) << c.label;
        // Closing writes the flag back in clean form: the unreadable "yes" was taken as clear and
        // is now "0".
        EXPECT_EQ(Stored("Case sensitive"), c.caseFlag[0] == '1' ? "1" : "0") << c.label;
    }
}

TEST_F(FindDialogTest, DeleteAsksAndRemovesAndModifyWithOkTurnsCancelIntoClose) {
    VLEvent* doomed = AddEvent(m_birthday, "Dentist");
    AddEvent(m_birthday, "Tennis");
    // The index is copied while the event exists, as the pointer must not be used after the
    // deletion.
    const WORD doomedIndex = doomed->eventIndex;
    std::string declined, removed, afterModify;
    m_answer = IDNO;
    Find(false, [&](HWND dlg) {
        Type(dlg, "Dentist");
        Click(Item(dlg, 483));
        Click(Item(dlg, 4001));
        // The button's caption and the event shown are joined in one string. After No they read
        // "Cancel" and "Dentist", so nothing has happened yet.
        declined = TextOf(Item(dlg, 2)) + "|" + TextOf(Item(dlg, 314));
        m_answer = IDYES;
        Click(Item(dlg, 4001));
        // The deletion cannot be taken back, so Cancel now reads "Close". The event field is empty
        // and the delete button is off: "Close||0".
        removed = TextOf(Item(dlg, 2)) + "|" + TextOf(Item(dlg, 314)) + "|" +
                  std::to_string(IsWindowEnabled(Item(dlg, 4001)));
        Click(Item(dlg, 2));
    });
    EXPECT_EQ(declined, "Cancel|Dentist");
    EXPECT_EQ(removed, "Close||0");
    // A lower bound, because the search may show a further message after the deletion. The two
    // questions come first.
    ASSERT_GE(VLMessageBoxes().size(), 2u);
    EXPECT_EQ(VLMessageBoxes()[0].text, "Delete the event - Dentist?");
    int left = 0;
    for (WORD i = List(m_first).GetFirstEventIndex(); i; i = List(m_first).EventAt(i)->nextInList) {
        EXPECT_NE(i, doomedIndex);
        ++left;
    }
    EXPECT_EQ(left, 1);

    // The sheet opened by the modify button is confirmed unchanged. Its OK is enough to turn
    // Cancel into Close.
    Script sheet = [](HWND s) { Click(GetDlgItem(s, IDOK)); };
    VLSetModalScript(kSheet, &RunScript, &sheet);
    Find(false, [&](HWND dlg) {
        Type(dlg, "Tennis");
        Click(Item(dlg, 483));
        Click(Item(dlg, 193));
        afterModify = TextOf(Item(dlg, 2));
        Click(Item(dlg, 2));
    });
    EXPECT_EQ(afterModify, "Close");
}

} // namespace
