/*
 * Lets a test drive a modal sheet from inside its own message loop. Run and Answer register
 * scripts by template id; when that dialog opens, the hook calls RunScript, which passes the
 * window to the test's function. Message boxes go to AnswerBox, which notes the text and gives a
 * preset reply. The hooks hold raw pointers into the fixture, so the scripts are stored in its
 * members and the hooks are removed in TearDown. The static helpers work on window handles, and
 * those that act on controls pump messages before returning, so results can be read at once.
 */
#pragma once
// The engine's application with one calendar document whose calendar shows a layout type, the paper-stock
// table built, and the layout sheet run modally with a script acting on it as a user would.

#include "CalendarTestEnv.h"

#include "ArrangeIds.h"
#include "data/PaperStocks.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"
#include "velarrange/LayoutSheet.h"
#include "velarrange/VelArrange.h"

#include <functional>
#include <list>
#include <string>
#include <vector>

using namespace arrange;

// Stands in for the main frame: records the layout-type messages it is sent.
class RecordingMainWnd : public CWnd {
public:
    // The raw message parameters: wParam is kept as the layout and lParam as the type.
    struct Sent {
        WPARAM layout;
        LPARAM type;
    };
    std::vector<Sent> sent;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Recorded first, then passed on, so the window still handles the message normally.
        if (message == VLCalDoc::kLayoutTypeMessage) sent.push_back({wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ArrangeTestEnv : public CalendarTestEnv {
protected:
    using Script = std::function<void(HWND)>;

    void SetUp() override {
        CalendarTestEnv::SetUp();
        // Built only when empty; an already filled table is not given its entries again.
        if (Settings().GetSize() == 0) InitPaperStock(Settings());
        ASSERT_TRUE(m_cal.MakeWindow(400, 300));
        // Links the document to a calendar that is a member of this fixture, which is why TearDown
        // has to undo it.
        m_doc->SetCalendar(&m_cal);
        BindType(2);
        VLSetMessageBoxAnswerer(&AnswerBox, this);
    }
    void TearDown() override {
        // The answerer holds this fixture's address and the scripts point at its members, so both
        // are removed before anything is taken apart.
        VLSetMessageBoxAnswerer(nullptr);
        VLClearModalScripts();
        if (m_main.m_hWnd) m_main.DestroyWindow();
        // The application must not keep a pointer to m_main, which goes away with the fixture.
        App().m_pMainWnd = nullptr;
        m_doc->SetCalendar(nullptr);
        CalendarTestEnv::TearDown();
    }
    // Tests call this again to switch to another layout type. Current() should be asked for afresh
    // afterwards rather than kept across the call.
    void BindType(WORD type) {
        m_cal.SetupLayoutLibraryLinks(type);
        m_cal.SetupDC(nullptr);
    }
    // Not part of SetUp: a test that wants the layout-type messages recorded calls it first.
    // Without WS_VISIBLE the window stays hidden.
    void MakeMainWindow() {
        ASSERT_TRUE(m_main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
        App().m_pMainWnd = &m_main;
    }
    // The calendar's own layout, not a copy, so tests can prepare it before a run and check it
    // afterwards. The sheet's edits show here once they are applied.
    VLLayout& Current() { return *m_cal.GetLayout(); }
    CPaperStock& Stock(int i) { return *GetPaperStock(Settings(), i); }
    // Adds a heap copy, so the caller's stock can be a local. Tests use the returned number as the
    // new stock's index.
    int AddStock(const CPaperStock& s) { return int(Settings().Add(new CPaperStock(s))); }

    // Runs DoLayoutDlg; the script acts on the sheet and must end it.
    int Run(int tab, int ctrl, int item, Script script) {
        // Kept in a member because the hook is given its address. The result is DoLayoutDlg's: 1
        // after OK and 0 after Cancel in the tests.
        m_script = std::move(script);
        VLSetModalScript(IDD_SHEET, &RunScript, &m_script);
        return DoLayoutDlg(tab, UINT(ctrl), item);
    }
    static void RunScript(HWND h, void* context) { (*static_cast<Script*>(context))(h); }
    // Answers the next modal of that template with the script.
    void Answer(UINT templateId, Script script) {
        // The hook keeps the address of the stored script. A list never moves its elements when it
        // grows; a vector could, leaving earlier hooks with dangling pointers.
        m_answers.push_back(std::move(script));
        VLSetModalScript(templateId, &RunScript, &m_answers.back());
    }
    static int AnswerBox(const char* text, const char*, UINT, void* context) {
        auto* self = static_cast<ArrangeTestEnv*>(context);
        // The text is noted whatever the reply, so tests can count the boxes and look into their
        // wording.
        self->m_boxes.push_back(text);
        return self->m_boxAnswer;
    }

    // The sheet's object and its pages, from its window.
    static CLytPropDlg* Sheet(HWND h) { return dynamic_cast<CLytPropDlg*>(CWnd::FromHandlePermanent(h)); }
    // Null when the handle isn't a layout sheet, the index has no page, or the page has no window
    // yet.
    static HWND Page(HWND sheet, int index) {
        CLytPropDlg* s = Sheet(sheet);
        CPropertyPage* p = s ? s->GetPage(index) : nullptr;
        return p ? p->m_hWnd : nullptr;
    }
    // Activating the page gives it a window if it had none, so the handle is fetched afterwards.
    // The handle passed must be a layout sheet's; it isn't checked here.
    static HWND ShowPage(HWND sheet, int index) {
        Sheet(sheet)->SetActivePage(index);
        VLPumpMessages();
        return Page(sheet, index);
    }
    static void Click(HWND parent, UINT id) {
        VLClickButtonForTest(::GetDlgItem(parent, int(id)));
        VLPumpMessages();
    }
    static void Type(HWND parent, UINT id, const char* text) {
        HWND edit = ::GetDlgItem(parent, int(id));
        ::SetFocus(edit);
        ::SendMessage(edit, EM_SETSEL, 0, -1);
        // The whole content is selected beforehand, so the typed text replaces it instead of
        // joining it.
        VLTypeTextForTest(edit, text);
        VLPumpMessages();
    }
    // The row is a position in the list, not item data; RowOf converts from one to the other. A
    // failed assertion ends this helper, not the test that called it.
    static void Pick(HWND parent, UINT id, int row) {
        ASSERT_TRUE(VLPickComboItemForTest(::GetDlgItem(parent, int(id)), row));
        VLPumpMessages();
    }
    static std::string Text(HWND parent, UINT id) {
        // Holds 255 characters and the terminator; longer text is cut.
        char buf[256] = "";
        ::GetDlgItemText(parent, int(id), buf, sizeof buf);
        return buf;
    }
    static bool Checked(HWND parent, UINT id) { return ::IsDlgButtonChecked(parent, int(id)) == BST_CHECKED; }
    static bool Enabled(HWND parent, UINT id) { return ::IsWindowEnabled(::GetDlgItem(parent, int(id))); }
    // The row of the combo whose item data is value, -1 for none.
    static int RowOf(HWND parent, UINT id, DWORD_PTR value) {
        HWND c = ::GetDlgItem(parent, int(id));
        int n = int(::SendMessage(c, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            if (DWORD_PTR(::SendMessage(c, CB_GETITEMDATA, WPARAM(i), 0)) == value) return i;
        return -1;
    }

    TestCalendar m_cal;
    RecordingMainWnd m_main;
    Script m_script;
    // Grows with each call of Answer, so one test can prepare several dialogs.
    std::list<Script> m_answers;
    std::vector<std::string> m_boxes;
    // Tests set IDNO here before a run to decline what the sheet asks.
    int m_boxAnswer = IDYES;
};

// Every setting the sheet edits, in one row, so two layouts compare field by field.
inline std::vector<int> Fields(const VLLayout& l) {
    const CPaperStock& s = l.paperStock;
    // Positions carry no meaning beyond matching the other row, but a setting left out would let a
    // difference pass unseen. The pointer at the end is cut to its low 31 bits to fit an int,
    // enough to notice a change in practice.
    std::vector<int> v = {l.stockIndex,
                          l.orientation,
                          l.periodsPerLayout,
                          l.weekStart,
                          l.multiColumn,
                          l.facingPages,
                          l.columns,
                          l.doubleSided,
                          l.facingPictureOnFacingPage,
                          l.facingPictureAboveCalendar,
                          l.bindingEdge,
                          l.graphicSets[2].IsNoDisplay(),
                          l.overrideCategory,
                          l.showEventPictures,
                          l.showNotes,
                          l.scaleEvents,
                          l.eventScale,
                          l.showStartTime,
                          l.showEndTime,
                          l.columnSeparator,
                          l.overflowSmallPictures,
                          l.overflowNoPictures,
                          l.overflowHideNotes,
                          l.overflowReduceText,
                          l.overflowMinimumSize,
                          l.overflowReduceLeading,
                          l.overflowRelaxHyphenation,
                          l.overflowTruncate,
                          l.overflowSize,
                          l.dayStartHour,
                          l.dayEndHour,
                          l.timeIncrement,
                          l.timedEventsPlace,
                          l.showWeekOfYear,
                          l.textShowDayOfWeek,
                          l.textShowMonth,
                          l.showSmallCalendars,
                          l.circleBusyDays,
                          l.yearOnOnePage,
                          s.across,
                          s.down,
                          s.originLeft,
                          s.originTop,
                          s.calendarWidth,
                          s.calendarHeight,
                          s.paperWidth,
                          s.paperHeight,
                          s.landscape,
                          int(reinterpret_cast<intptr_t>(l.tableCategory) & 0x7fffffff)};
    // Four values for each side, 16 in all: the layout's own margins beside those of its copy of
    // the stock.
    for (int i = 0; i < 4; ++i)
        v.insert(v.end(), {l.calendarMargins[i], l.paperMargins[i], s.calendarMargins[i], s.paperMargins[i]});
    return v;
}
