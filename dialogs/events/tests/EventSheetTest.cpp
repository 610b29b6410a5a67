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
#include "data/VLCalDoc.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarCell.h"
#include "drawing/CCalendarHitTest.h"
#include "gdi/GdiTestHooks.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "ui/PropSheet.h"
#include "ui/UiTestHooks.h"
#include "velentry/CEvPropSheet.h"

namespace {

using Script = std::function<void(HWND)>;
void RunScript(HWND h, void* context) {
    (*static_cast<Script*>(context))(h);
}

HWND Item(HWND dlg, int id) {
    return GetDlgItem(dlg, id);
}
std::string TextOf(HWND h) {
    char buf[512] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
}
// What an edit shows (a time edit's window text is its number).
std::string Shown(HWND edit) {
    char buf[64] = "";
    ::DefWindowProc(edit, WM_GETTEXT, sizeof buf, LPARAM(reinterpret_cast<intptr_t>(buf)));
    return buf;
}
[[maybe_unused]] HWND PageItem(HWND sheet, int id) {
    for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) != id)
            if (HWND found = GetDlgItem(c, id)) return found;
    return nullptr;
}
[[maybe_unused]] void ShowTab(HWND sheet, int tab) {
    SendMessage(sheet, PSM_SETCURSEL, WPARAM(tab), 0);
    VLPumpMessages();
}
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
std::string SelectedText(HWND combo) {
    char buf[256] = {};
    const int at = Selected(combo);
    if (at >= 0) SendMessage(combo, CB_GETLBTEXT, WPARAM(at), LPARAM(buf));
    return buf;
}
void PickIndex(HWND combo, int at) {
    ASSERT_TRUE(VLPickComboItemForTest(combo, at));
    VLPumpMessages();
}
[[maybe_unused]] void PickText(HWND combo, const char* text) {
    const int at = int(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text)));
    ASSERT_GE(at, 0) << text;
    PickIndex(combo, at);
}
void PickValue(HWND combo, DWORD_PTR value) {
    const int n = int(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (DWORD_PTR(SendMessage(combo, CB_GETITEMDATA, WPARAM(i), 0)) == value) return PickIndex(combo, i);
    ADD_FAILURE() << "no item " << value;
}
// Replaces an edit's text by typing, as a user who selected it all would.
void Type(HWND edit, const char* text) {
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    VLPressKeyForTest(edit, VK_DELETE);
    VLTypeTextForTest(edit, text);
    VLPumpMessages();
}

// A 2 x 2 24-bit BMP.
std::string SmallBmp() {
    std::string b(70, '\0');
    auto le = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    le(2, 70, 4);
    le(10, 54, 4);
    le(14, 40, 4);
    le(18, 2, 4);
    le(22, 2, 4);
    le(26, 1, 2);
    le(28, 24, 2);
    le(34, 16, 4);
    const char rows[] = "\x00\x00\xFF\xFF\xFF\xFF\x00\x00\xFF\xFF\xFF\x00\x00\xFF\x00\x00";
    b.replace(54, 16, std::string(rows, 16));
    return b;
}

class TestCalDoc : public VLCalDoc {
public:
    TestCalDoc() { m_bAutoDelete = FALSE; }
};

constexpr int kSheet = 6700;
constexpr int IDC_DESCRIPTION = 695, IDC_DATE = 1265, IDC_CATEGORY = 511, IDC_LIST = 1014,
              IDC_AFTERNOON = 1262, IDC_START = 660, IDC_END = 662;

class EventSheetTest : public AlbumTestEnv {
protected:
    void SetUp() override {
        AlbumTestEnv::SetUp();
        SetClock(2026, 12, 17, 14, 37);
        InitStyles();
        Settings().m_nDefaultDuration = 60;
        Settings().m_nDefaultPriority = 26;
        LOGFONT lf = *Normal().GetLogFont();
        CString name = "Birthday";
        m_birthday = CreateStyle(name, 20, &lf, RGB(0, 0, 255), 2, TRUE, nullptr, 0, 4, 1, 0);
        WriteNativeFile(Home() + "/art/sun.bmp", SmallBmp());
        WriteNativeFile(Home() + "/art/moon.bmp", SmallBmp());
        name = "Picnic";
        POSITION sun = App().m_EmbeddedPictures.AddGraphicFromFilename(VLPath("C:\\art\\sun.bmp"));
        m_picnic = CreateStyle(name, 20, &lf, RGB(0, 128, 0), 1, FALSE, sun, 0, 2, 3, RGB(255, 0, 0));
        App().m_EmbeddedPictures.DeleteGraphic(sun);
        // Two lists of one name: the first made comes last in the chain.
        m_first = CreateEventList("Family", "", 7);
        m_second = CreateEventList("Family", "", 7);
        GetEventList(m_first)->SetDefaultStyle(m_birthday);
        GetEventList(m_first)->SetDefaultPriority(3);
        GetEventList(m_second)->SetDefaultStyle(Categories().GetNormalStyle());
        GetEventList(m_second)->SetDefaultPriority(26);
        App().SetCurrentEventListIndex(m_second);
        VLSetUnansweredModalHandler(
            [](UINT id, const char* caption) { ADD_FAILURE() << "unanswered " << id << " " << caption; });
        VLClearMessageBoxes();
    }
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
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.year = 2026;
        rule.months = MakeMonthSet(12);
        rule.dayOfMonth = 17;
        rule.priority = BYTE(priority);
        rule.startTime = 600;
        rule.endTime = 660;
        VLBannerData banner;
        VLStyleOvride override;
        if (b) banner = *b;
        if (o) override = *o;
        const WORD at = List(m_first).AddEvent(rule, text, "a note", category, banner, override, 1);
        EXPECT_NE(at, 0);
        return List(m_first).EventAt(at);
    }
    int Run(int tab, VLEvent* event, Script script) {
        m_script = std::move(script);
        VLSetModalScript(kSheet, &RunScript, &m_script);
        return DoEventPropertiesDlg(tab, event);
    }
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

TEST_F(EventSheetTest, ANewEventStartsTodayInTheCurrentListAndGoesToTheListPicked) {
    std::string date;
    int lists = 0;
    EXPECT_EQ(Run(0, nullptr,
                  [&](HWND sheet) {
                      HWND list = Item(sheet, IDC_LIST);
                      lists = int(SendMessage(list, CB_GETCOUNT, 0, 0));
                      EXPECT_EQ(SendMessage(list, CB_GETITEMDATA, WPARAM(Selected(list)), 0), m_second);
                      EXPECT_EQ(SelectedText(Item(sheet, IDC_CATEGORY)), "Normal");
                      date = TextOf(Item(sheet, IDC_DATE));
                      HWND description = Item(sheet, IDC_DESCRIPTION);
                      EXPECT_EQ(TextOf(description), "<New  Event Name>");
                      EXPECT_EQ(GetFocus(), description);
                      DWORD from = 0, to = 0;
                      SendMessage(description, EM_GETSEL, WPARAM(&from), LPARAM(&to));
                      EXPECT_EQ(from, 0u);
                      EXPECT_EQ(to, DWORD(std::string("<New  Event Name>").size()));
                      EXPECT_EQ(Shown(Item(sheet, IDC_START)), "") << "no time outside the timed layouts";
                      EXPECT_FALSE(IsWindowEnabled(Item(sheet, IDC_END)));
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
                      Type(Item(sheet, IDC_DESCRIPTION), "");
                      EXPECT_FALSE(IsWindowEnabled(Item(sheet, IDOK)));
                      Click(Item(sheet, IDCANCEL));
                  }),
              0);
}

TEST_F(EventSheetTest, TimesFollowTheLayoutTheClockAndAfternoon) {
    struct Case {
        const char* name;
        int hour, minute, duration;
        std::function<void(HWND)> act;
        int start, end;
    };
    // Typed, then the edit is left with Tab.
    auto typeIn = [](int id, const char* t) {
        return [id, t](HWND s) {
            Type(Item(s, id), t);
            VLPressKeyForTest(Item(s, id), VK_TAB);
            VLPumpMessages();
        };
    };
    auto typeStart = [typeIn](const char* t) { return typeIn(IDC_START, t); };
    auto typeEnd = [typeIn](const char* t) { return typeIn(IDC_END, t); };
    auto clock = [](int a, int b) {
        return [a, b](HWND s) {
            SendMessage(s, 1025, WPARAM(a), LPARAM(b));
            VLPumpMessages();
        };
    };
    const Case cases[] = {
        {"the current whole hour", 14, 37, 60, nullptr, 840, 900},
        {"the default end stops at the day's last minute", 23, 30, 120, nullptr, 1380, 1439},
        {"9:00 typed in the afternoon", 14, 37, 60, typeStart("9:00"), 1260, 900},
        {"an earlier end moves into the afternoon", 14, 37, 60, typeEnd("3:00"), 840, 900},
        {"an earlier end that would leave the day stays", 14, 37, 60, typeEnd("1:00 PM"), 840, 780},
        {"the clock's hands", 14, 37, 60, clock(600, 660), 600, 660},
        {"Afternoon unchecked", 14, 37, 60,
         [clock](HWND s) {
             clock(780, 870)(s);
             EXPECT_TRUE(Checked(Item(s, IDC_AFTERNOON)));
             Click(Item(s, IDC_AFTERNOON));
         },
         60, 150},
        {"Afternoon checked without an end time", 9, 0, 60,
         [clock](HWND s) {
             clock(540, -2)(s);
             Click(Item(s, IDC_AFTERNOON));
         },
         1260, -2},
    };
    ShowLayout(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetClock(2026, 12, 17, c.hour, c.minute);
        Settings().m_nDefaultDuration = WORD(c.duration);
        List(m_second).DestroyAllEvents();
        EXPECT_EQ(Run(0, nullptr,
                      [&](HWND sheet) {
                          if (c.act) c.act(sheet);
                          Click(Item(sheet, IDOK));
                      }),
                  1);
        VLEvent* e = OnlyEvent(List(m_second));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->rule.startTime, c.start);
        EXPECT_EQ(e->rule.endTime, c.end);
    }
}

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

} // namespace
