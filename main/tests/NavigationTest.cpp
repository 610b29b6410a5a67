// The calendar view in the started program: zoom steps and their enabling, the period commands' texts and
// moves, go to a date, pages, and what a double click on the page opens.

#include "VelmainTestEnv.h"

#include "main/CCalendarView.h"
#include "main/CMainFrame.h"
#include "main/MainIds.h"
#include "main/OutsideLibraries.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLCalDoc.h"
#include "data/VLEventRule.h"
#include "data/VLLayout.h"
#include "drawing/CCellOccurrence.h"

#include "ui/CCmdUI.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace velmain;

namespace {

// Drives the calendar view of the started program with menu commands and mouse messages, then
// checks the document, the view and the state the commands show. Navigation sends commands to the
// view and reads their state through a CCmdUI that records instead of changing a menu. DoubleClick
// builds on it by replacing entries of Outside() with recorders that append to g_opened, so a test
// sees which dialog would have opened and with what. Outside() outlives a test, so it is saved
// before the program starts and put back in TearDown. Zoom steps and period texts are also checked
// as plain functions, without the fixture.
struct Seen {
    BOOL enabled = TRUE;
    int checked = -1;
    std::string text;
};

// Stands in for a menu item: each override stores what an update handler sets. A checked value of
// -1 means SetCheck was not called, which differs from an explicit 0.
struct UiSeen : CCmdUI {
    void Enable(BOOL on) override { enabled = on; }
    void SetCheck(int c) override { checked = c; }
    void SetText(LPCSTR t) override { text = t ? t : ""; }
    BOOL enabled = TRUE;
    int checked = -1;
    std::string text;
};

// An outside reader's answer: the ISO date n days after y-m-d, from Python's datetime.
std::string PythonDatePlus(int y, int m, int d, int n) {
    char cmd[256];
    std::snprintf(
        cmd, sizeof cmd,
        "python3 -c \"import datetime; print((datetime.date(%d,%d,%d)+datetime.timedelta(%d)).isoformat())\"",
        y, m, d, n);
    std::string out;
    // If Python cannot be run the result stays empty, so a comparison with a real date fails
    // rather than passes.
    if (FILE* p = popen(cmd, "r")) {
        char buf[64] = {};
        if (fgets(buf, sizeof buf, p)) out = buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// Pads with zeros to match Python's isoformat: 5 March 2024 becomes "2024-03-05".
std::string Iso(const VLDate& d) {
    char s[16];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d", d.GetYear(), d.GetMonth(), d.GetDay());
    return s;
}

int g_builds = 0;
BUILDCELLTABLEPROC g_realBuild = nullptr;
// Counts a build and then forwards to the real function, so the view still gets its cells.
// g_realBuild must be set before this is put into a layout entry, or the build is skipped.
void CountingBuild(CCalendar& c) {
    ++g_builds;
    if (g_realBuild) g_realBuild(c);
}

class Navigation : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        // Taken before Start, so that TearDown also undoes whatever starting the program puts
        // there.
        m_saved = Outside();
        ASSERT_TRUE(Start());
        m_doc = App().m_pCurrentCalDoc;
        m_view = dynamic_cast<CCalendarView*>(m_doc->Calendar());
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override {
        Outside() = m_saved;
        VelmainTestEnv::TearDown();
    }
    // Routes an update for the command through the view. FALSE keeps DoUpdate from disabling a
    // command that has no handler, so a disabled result shows that a handler ran and said so.
    Seen Ui(UINT id) {
        UiSeen ui;
        ui.m_nID = id;
        ui.DoUpdate(m_view, FALSE);
        return {ui.enabled, ui.checked, ui.text};
    }
    void Command(UINT id) { m_view->SendMessage(WM_COMMAND, id); }

    OutsideLibraries m_saved;
    VLCalDoc* m_doc = nullptr;
    CCalendarView* m_view = nullptr;
};

TEST(ZoomStep, FromTheShownScaleOrTheStoredPercentage) {
    // The step is a quarter, in whole percents. Mode 4 starts from the stored percentage, the
    // other modes here from the shown scale: 0.8734 gives 87, and 87 / 4 is 21, hence 108 or 66.
    // The result is not limited here: 190 in mode 4 gives 190 + 47 = 237.
    struct Case {
        int mode, stored;
        float scale;
        BOOL up;
        int expected;
    } cases[] = {
        {5, 100, 0.8734f, TRUE, 108}, {5, 100, 0.8734f, FALSE, 66}, {0, 100, 1.0f, TRUE, 125},
        {4, 190, 0.5f, TRUE, 237},    {4, 30, 2.0f, FALSE, 23},     {2, 100, 0.305f, TRUE, 37},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomStepPercent(c.mode, c.stored, c.scale, c.up), c.expected)
            << "mode " << c.mode << " scale " << c.scale << (c.up ? " in" : " out");
}

TEST_F(Navigation, ZoomCommandsStoreTheStepAndGreyAtTheLimits) {
    m_doc->SetZoom(4);
    m_doc->SetZoomPercent(190);
    EXPECT_TRUE(Ui(ID_ZOOM_IN).enabled);
    // The step from 190 would be 237, but the command stores the upper limit of 200, at which
    // zooming in is greyed.
    Command(ID_ZOOM_IN);
    EXPECT_EQ(m_doc->GetZoomPercent(), 200);
    EXPECT_EQ(m_doc->GetZoom(), 4);
    EXPECT_FALSE(Ui(ID_ZOOM_IN).enabled);
    EXPECT_TRUE(Ui(ID_ZOOM_OUT).enabled);
    // 30 is the lower limit, where zooming out is greyed.
    m_doc->SetZoomPercent(30);
    EXPECT_FALSE(Ui(ID_ZOOM_OUT).enabled);

    // Actual size: mode 0 and 100 %, checked; a step makes it custom and takes the check away.
    Command(ID_ZOOM_ACTUAL);
    EXPECT_EQ(m_doc->GetZoom(), 0);
    EXPECT_EQ(m_doc->GetZoomPercent(), 100);
    EXPECT_EQ(Ui(ID_ZOOM_ACTUAL).checked, 1);
    EXPECT_EQ(Ui(ID_ZOOM_FIT_HEIGHT).checked, 0);
    // The shown percentage with its fraction dropped: a factor of 0.8734 gives 873, then 87. It is
    // read before the command, because the step changes the factor.
    const int shown = int(m_view->GetZoomFactor() * 1000.0f) / 10;
    Command(ID_ZOOM_IN);
    EXPECT_EQ(m_doc->GetZoom(), 4);
    // The same quarter step, held between 30 and 200: 100 becomes 125, while 180 would become 225
    // and is cut to 200.
    EXPECT_EQ(m_doc->GetZoomPercent(), std::min(200, std::max(30, shown + shown / 4)));
    EXPECT_EQ(Ui(ID_ZOOM_ACTUAL).checked, 0);

    const std::pair<UINT, int> fixed[] = {{1530, 5}, {1531, 2}, {1532, 1}, {1529, 0}};
    // The commands run one after another, so each has to replace the mode the previous one left.
    for (auto [id, mode] : fixed) {
        Command(id);
        EXPECT_EQ(m_doc->GetZoom(), mode) << id;
        EXPECT_EQ(Ui(id).checked, 1) << id;
    }
}

TEST_F(Navigation, AViewerLayoutGreysEveryZoomAndReadsMonth) {
    // With a zoom dialog in place the custom command is enabled, so its greying further down can
    // only come from the layout.
    Outside().DoZoomDlg = [] { return 1; };
    EXPECT_TRUE(Ui(ID_ZOOM_CUSTOM).enabled);
    m_view->SetLayoutType(8);
    ASSERT_TRUE(m_view->IsViewerLayout());
    for (UINT id : {1529u, 1530u, 1531u, 1532u, 1533u, 1544u, 1550u}) {
        const Seen ui = Ui(id);
        EXPECT_FALSE(ui.enabled) << id;
        // Either 0 or the untouched -1 is accepted; only a check mark is wrong.
        EXPECT_NE(ui.checked, 1) << id;
    }
    EXPECT_EQ(Ui(ID_NEXT_PERIOD).text, "&Next month\tCtrl+Right");
    EXPECT_EQ(Ui(ID_PREV_PERIOD).text, "&Previous month\tCtrl+Left");
}

TEST_F(Navigation, MultiWeekTextsNameThePeriodsAndNextMovesThatFar) {
    m_doc->Layouts(3)->periodsPerLayout = 3;
    m_view->SetLayoutType(3);
    EXPECT_EQ(Ui(ID_NEXT_PERIOD).text, "&Next 3 weeks\tCtrl+Right");
    EXPECT_EQ(Ui(ID_PREV_PERIOD).text, "&Previous 3 weeks\tCtrl+Left");
    // A copy, because the command moves the view's own key date.
    const VLDate before(m_view->GetKeyDate());
    Command(ID_NEXT_PERIOD);
    // Three periods of one week are 21 days, counted by Python so that VLDate does not check
    // itself.
    EXPECT_EQ(Iso(m_view->GetKeyDate()),
              PythonDatePlus(before.GetYear(), before.GetMonth(), before.GetDay(), 21));
    Command(ID_PREV_PERIOD);
    EXPECT_EQ(Iso(m_view->GetKeyDate()), Iso(before));
}

TEST(PeriodTexts, ByLayoutTypeAndTextPeriod) {
    // A period count of 1 is left out of the text and a larger one is named. The text period
    // matters in the rows of type 7: 1 reads as week, 2 as year, and 5 gives an empty text. The
    // tab separates the text from its shortcut.
    struct Case {
        WORD type, periods, textPeriod;
        const char* next;
        const char* prev;
    } cases[] = {
        {0, 1, 0, "&Next year\tCtrl+Right", "&Previous year\tCtrl+Left"},
        {1, 4, 0, "&Next 4 months\tCtrl+Right", "&Previous 4 months\tCtrl+Left"},
        {5, 1, 0, "&Next week\tCtrl+Right", "&Previous week\tCtrl+Left"},
        {10, 1, 0, "&Next day\tCtrl+Right", "&Previous day\tCtrl+Left"},
        {7, 1, 1, "&Next week\tCtrl+Right", "&Previous week\tCtrl+Left"},
        {7, 1, 2, "&Next year\tCtrl+Right", "&Previous year\tCtrl+Left"},
        {7, 1, 5, "", ""},
    };
    // Without velres the same English texts are used.
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(LPCSTR(PeriodMenuText(c.type, c.periods, c.textPeriod, TRUE))), c.next)
            << c.type;
        EXPECT_EQ(std::string(LPCSTR(PeriodMenuText(c.type, c.periods, c.textPeriod, FALSE))), c.prev)
            << c.type;
    }
}

TEST_F(Navigation, TodayAndGoToTheKeyDateAgain) {
    VLDate away(m_view->GetKeyDate());
    // Moves the calendar off its starting date first, so that the Today command has something to
    // do.
    m_view->ModifyDate(away, 5);
    m_view->NewCalendarDate(0, away);
    Command(ID_TODAY);
    EXPECT_EQ(m_view->GetKeyDate().JulianDate(), VLDate(VLDate::DATE_ONLY).JulianDate());

    LayoutLibraryEntry& entry = App().m_LayoutLibraries[m_view->GetLayoutType()];
    // The real function is saved before the entry is replaced, since CountingBuild forwards to it.
    g_realBuild = entry.BuildCalendarCellTable;
    entry.BuildCalendarCellTable = CountingBuild;
    g_builds = 0;
    // Presses OK in the date dialog without touching its date, so the dialog gives back the day
    // already shown.
    VLSetModalScript(26062, [](HWND dlg, void*) { SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0); });
    Command(ID_GOTO_DATE);
    // The entry belongs to the application, so the real function goes back as soon as the command
    // is done.
    entry.BuildCalendarCellTable = g_realBuild;
    EXPECT_EQ(g_builds, 0) << "the same day does not rebuild";
}

TEST_F(Navigation, PagesCountTheFacingPicturePage) {
    VLLayout& month = *m_doc->Layouts(2);
    month.graphicSets[VLLayout::kLargePictures].SetOpt(2);
    month.graphicSets[VLLayout::kLargePictures].SetNoDisplay(FALSE);
    ASSERT_TRUE(m_view->IsFacingPagePicture());
    m_view->SetTotalFormsReq(2);
    // Two forms and the facing picture make three pages. The first can only go forward, the middle
    // one both ways and the last only back; with two pages, Next would already be greyed on form
    // 2.
    const BOOL expected[][2] = {{TRUE, FALSE}, {TRUE, TRUE}, {FALSE, TRUE}};
    for (short form = 1; form <= 3; ++form) {
        m_view->SetFormIndex(form);
        EXPECT_EQ(Ui(ID_NEXT_PAGE).enabled, expected[form - 1][0]) << "form " << form;
        EXPECT_EQ(Ui(ID_PREV_PAGE).enabled, expected[form - 1][1]) << "form " << form;
    }
}

TEST_F(Navigation, NextOverflowVisitsTheOverflowingDaysInTurnAndIsGreyedWithoutThem) {
    // A month shown from its first day: nothing overflows yet.
    const VLDate key(m_view->GetKeyDate());
    // The constructor takes day, month, year.
    VLDate firstDay(1, key.GetMonth(), key.GetYear());
    m_view->NewCalendarDate(0, firstDay);
    EXPECT_FALSE(Ui(ID_NEXT_OVERFLOW).enabled);

    // Far more events on the 5th and the 20th than a month's day has room for.
    const WORD index = CreateEventList("Tests", "C:\\TESTS.VE3", 7);
    ASSERT_NE(index, 0);
    CEventList& list = *GetEventList(index);
    for (BYTE day : {BYTE(5), BYTE(20)}) {
        for (int i = 0; i < 30; ++i) {
            VLEventRule rule;
            SetDefaultEventRule(&rule);
            // Start and end are the same day, so each rule stays on the one day it is meant to
            // fill.
            rule.startDate = rule.untilDate = VLDate(day, key.GetMonth(), key.GetYear());
            list.AddEvent(rule, CString("A meeting with a long name"), CString(""), TRUE);
        }
    }
    // The calendar is rebuilt after the events are added, so that its cells take them in before
    // the drawing.
    m_view->ZapCalendar(1);
    m_view->RebuildCalendar(0);
    // Which days overflow is found as the calendar is drawn.
    auto draw = [this] {
        // UpdateWindow paints at once, but only if some part is invalid, so Invalidate has to come
        // first.
        m_view->Invalidate();
        m_view->UpdateWindow();
    };
    draw();
    // With fewer than two overflowing cells the round trip below would prove nothing.
    ASSERT_GE(m_view->CalendarOverflowCellCount(), 2);
    EXPECT_TRUE(Ui(ID_NEXT_OVERFLOW).enabled);
    // The cell listing what did not fit overflows too but has no day: after the 20th it is the 5th again.
    for (int expected : {5, 20, 5}) {
        Command(ID_NEXT_OVERFLOW);
        // Drawn again after each move, because the next command needs to know which days overflow
        // in the calendar as it now stands.
        draw();
        EXPECT_EQ(m_view->GetKeyDate().GetDay(), expected);
        EXPECT_EQ(m_view->GetKeyDate().GetMonth(), key.GetMonth());
    }
    DestroyEventList(index);
}

// One recorded dialog call. Each recorder fills only what its dialog receives, and the rest keep
// defaults that mean "not given". The recorders use brace lists, so the order of the fields
// matters. The event pointer is only compared, not owned.
struct Opened {
    std::string what;
    VLDate date;
    VLEvent* event = nullptr;
    int tab = -1, item = -1;
    UINT ctrl = 0;
};
std::vector<Opened> g_opened;

class DoubleClick : public Navigation {
protected:
    void SetUp() override {
        Navigation::SetUp();
        // The records are global, so those of an earlier test would otherwise add to this one's
        // counts.
        g_opened.clear();
        // Installed after the base SetUp has saved the original entries, which is what lets
        // TearDown restore them.
        Outside().DoEvEditDlg = [](VLDate& d, VLEvent* e) {
            g_opened.push_back({"edit", d, e});
            return 0;
        };
        Outside().DoEventPropertiesDlgAt = [](CCalendarHitTest& hit, int tab, VLEvent* e) {
            g_opened.push_back({"sheet", hit.GetCellDate(), e, tab});
            return 0;
        };
        Outside().DoLayoutDlg = [](int tab, UINT ctrl, int item) {
            g_opened.push_back({"layout", VLDate(), nullptr, tab, item, ctrl});
            return 0;
        };
        // The page's parts get their places when it is painted.
        m_view->InvalidateRect(nullptr, TRUE);
        m_view->UpdateWindow();
    }
    // The first client point whose hit test satisfies pred.
    template <class P> bool FindPoint(P pred, CPoint& found) {
        CRect client;
        m_view->GetClientRect(&client);
        EXPECT_GT(client.Width(), 100);
        // Scans row by row from the top left in steps of three pixels, which is far quicker than
        // testing every point but can miss a part less than three pixels wide or high.
        for (int y = client.top + 1; y < client.bottom; y += 3)
            for (int x = client.left + 1; x < client.right; x += 3) {
                CPoint p(x, y);
                // A fresh hit for every point, so nothing remains from the one before.
                CCalendarHitTest hit;
                if (m_view->WithinCalendar(p, hit) && pred(hit)) {
                    // Built from x and y rather than p, so it remains the client point that was
                    // tried even if the hit test changes p.
                    found = CPoint(x, y);
                    return true;
                }
            }
        return false;
    }
    void DoubleClickAt(CPoint p) { m_view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(p.x, p.y)); }
};

TEST_F(DoubleClick, AnEmptyCellPartOpensTheQuickEditorOrTheSheetOnThatDay) {
    CPoint p;
    CCalendarHitTest seen;
    ASSERT_TRUE(FindPoint(
        [&](const CCalendarHitTest& h) {
            // Stored before the test, but the search stops at the first match, so what remains is
            // the hit of the point that will be clicked.
            seen = h;
            return h.WithinCell() && !h.WithinOccur() && h.GetCellLocation() == CCalendarCell::CL_INSIDE;
        },
        p))
        << "an empty part of a day cell";
    DoubleClickAt(p);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0].what, "edit");
    // No event goes along with the click, only the day.
    EXPECT_EQ(g_opened[0].event, nullptr);
    EXPECT_EQ(g_opened[0].date.JulianDate(), seen.GetCellDate().JulianDate());

    GetVelmainApp()->m_Settings.m_bAlwaysUsePropertySheet = 1;
    DoubleClickAt(p);
    // Switched off before the next assertion, which could leave the test early with the setting
    // still on.
    GetVelmainApp()->m_Settings.m_bAlwaysUsePropertySheet = 0;
    ASSERT_EQ(g_opened.size(), 2u);
    EXPECT_EQ(g_opened[1].what, "sheet");
    EXPECT_EQ(g_opened[1].tab, 0);
    EXPECT_EQ(g_opened[1].event, nullptr);
    EXPECT_EQ(g_opened[1].date.JulianDate(), seen.GetCellDate().JulianDate());
}

TEST_F(DoubleClick, TheTitleOpensTheLayoutSheetOnItsStyleItem) {
    // A title hit as the engine leaves it after missing every cell: the last cell tested stays.
    CCalendarHitTest hit;
    // Any cell will do here. It is set so that the hit carries a cell and yet must be treated as
    // the title.
    hit.SetCell(m_view->Cells().GetCellAt(m_view->Cells().GetHeadPosition()));
    hit.SetCellLocation(CCalendarCell::CL_OUTSIDE);
    hit.SetObjectKind(CCalendarHitTest::OK_TITLE);
    m_view->OpenHitPart(*m_view, hit);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0].what, "layout");
    EXPECT_EQ(g_opened[0].tab, 4);
    EXPECT_EQ(g_opened[0].ctrl, 31002u);
    // Checked against the frame's own mapping and then against the plain number, so a change in
    // the mapping does not pass unnoticed.
    EXPECT_EQ(g_opened[0].item, CMainFrame::GetLayoutStyleItem(2, 1));
    EXPECT_EQ(g_opened[0].item, 4);
}

TEST_F(DoubleClick, TheOverflowSymbolOpensTheFirstEventThatDidNotFit) {
    const WORD index = CreateEventList("Tests", "C:\\TESTS.VE3", 7);
    ASSERT_NE(index, 0);
    CEventList& list = *GetEventList(index);
    VLEventRule rule;
    SetDefaultEventRule(&rule);
    // The key date lies in the shown period, so both events get an occurrence in a cell.
    rule.startDate = rule.untilDate = m_view->GetKeyDate();
    VLEvent* first = list.EventAt(list.AddEvent(rule, CString("Fits"), CString(""), TRUE));
    VLEvent* second = list.EventAt(list.AddEvent(rule, CString("Does not fit"), CString(""), TRUE));
    m_view->ZapCalendar(1);
    m_view->RebuildCalendar(0);
    CCalendarCell* cell = nullptr;
    for (POSITION pos = m_view->CellOccurrences().GetHeadPosition(); pos;) {
        CCellOccurrence* o = m_view->CellOccurrences().GetNextOccurrence(pos);
        if (o->GetEventPtr() == second) {
            // The overflow mark is set by hand, so the result does not depend on how much room the
            // cell has on this screen.
            o->SetOverflow(TRUE);
            // A null position means the occurrence has no cell; the cell then stays null and the
            // assertion below stops the test.
            if (POSITION c = o->CellFromOccurrence(*m_view)) cell = m_view->Cells().GetCellAt(c);
        }
    }
    ASSERT_NE(cell, nullptr);
    CCalendarHitTest hit;
    hit.SetCell(cell);
    hit.SetCellLocation(CCalendarCell::CL_OVERFLOW_SYMBOL);
    m_view->OpenHitPart(*m_view, hit);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0].what, "edit");
    // Both events are on the same day, so passing on that day's first event would be wrong: the
    // editor must get the one marked as overflowing.
    EXPECT_EQ(g_opened[0].event, second);
    // If both pointers were the same, the check above would not tell the two events apart.
    EXPECT_NE(first, second);
    DestroyEventList(index);
}

} // namespace
