/*
 * Runs the main window: it creates and docks the bars, starts the auto-save and update timers, and
 * sends menu and toolbar commands to the current calendar, the open event lists or dialogs in
 * outside libraries. Most calendar commands start at the application's current calendar document
 * and do nothing without one. Event commands go through GetSelectedEvent, and library commands
 * first check that the entry point is there, with matching update handlers to grey them. The
 * layout combo box and the calendar follow each other: a choice sets the calendar's type, and a
 * message from it moves the combo. Workbook commands share m_nCurrentWorkbook, where 0 means no
 * slot.
 */
#include "main/CMainFrame.h"
#include "main/CPrefPropertyPage.h"

#include "main/CCalendarView.h"
#include "main/CEventListDoc.h"
#include "main/MainIds.h"
#include "main/OutsideLibraries.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/VLCalDoc.h"
#include "data/VLEvent.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"
#include "services/EngineMessage.h"
#include "services/EngineStartup.h"

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/CCmdUI.h"
#include "ui/CDialog.h"
#include "ui/CMenu.h"
#include "ui/DataExchange.h"
#include "ui/MessageBox.h"
#include "ui/StdCommands.h"

#include <algorithm>
#include <iterator>

using namespace velmain;

// Lets the framework create the windows from their runtime classes, as document templates do for
// child frames.
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(CCalendarFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CEventListFrame, CMDIChildWnd)

WORD CMainFrame::s_nHiddenKeyState = 0;

// Several ranges have the same first and last id. The range form passes the command id to the
// handler, which lets one handler such as OnOutsideCommand serve commands whose ids don't lie side
// by side.
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_COMMAND(ID_UPDATE_NETWORKED, OnUpdateNetworkedFiles)
ON_UPDATE_COMMAND_UI(ID_UPDATE_NETWORKED, OnUpdateUpdateNetworkedFiles)
ON_MESSAGE(WM_LAYOUT_TYPE_CHANGED, OnLayoutTypeChanged)
ON_COMMAND_RANGE(ID_LAYOUT_FIRST, ID_LAYOUT_LAST, OnLayoutType)
ON_UPDATE_COMMAND_UI_RANGE(ID_LAYOUT_FIRST, ID_LAYOUT_LAST, OnUpdateLayoutType)
ON_CBN_SELCHANGE(IDC_LAYOUT_COMBO, OnLayoutComboChanged)
ON_COMMAND(ID_VIEW_PRESENTATION, OnPresentation)
ON_UPDATE_COMMAND_UI(ID_VIEW_PRESENTATION, OnUpdatePresentation)
ON_COMMAND(ID_VIEW_DRAFT, OnDraft)
ON_UPDATE_COMMAND_UI(ID_VIEW_DRAFT, OnUpdateDraft)
ON_COMMAND(ID_ADD_EVENT, OnAddEvent)
ON_COMMAND(ID_MODIFY_EVENT, OnModifyEvent)
ON_COMMAND_RANGE(ID_EVENT_REPEATS, ID_EVENT_REPEATS, OnEventTab)
ON_COMMAND_RANGE(ID_EVENT_BANNER, ID_EVENT_BANNER, OnEventTab)
ON_COMMAND(ID_EVENT_PICTURE, OnPicture)
ON_UPDATE_COMMAND_UI_RANGE(ID_ADD_EVENT, ID_MODIFY_EVENT, OnUpdateOutsideCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_EVENT_REPEATS, ID_EVENT_REPEATS, OnUpdateOutsideCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_EVENT_BANNER, ID_EVENT_PICTURE, OnUpdateOutsideCommand)
ON_COMMAND(ID_DELETE_EVENT, OnDeleteEvent)
ON_COMMAND(ID_UNLINK_OCCURRENCE, OnUnlinkOccurrence)
ON_UPDATE_COMMAND_UI(ID_UNLINK_OCCURRENCE, OnUpdateUnlinkOccurrence)
ON_COMMAND(ID_DELETE_BEFORE, OnDeleteBefore)
ON_UPDATE_COMMAND_UI(ID_DELETE_BEFORE, OnUpdateDeleteBefore)
ON_COMMAND_RANGE(ID_EDIT_NOTES, ID_EDIT_NOTES, OnOutsideCommand)
ON_COMMAND_RANGE(ID_EVENT_DEF, ID_EVENT_DEF, OnOutsideCommand)
ON_COMMAND_RANGE(ID_ZOOM_DLG, ID_ZOOM_DLG, OnOutsideCommand)
ON_COMMAND_RANGE(ID_CATEGORIES, ID_CATEGORIES, OnOutsideCommand)
ON_COMMAND_RANGE(ID_LAYOUT_DLG, ID_LAYOUT_DLG, OnOutsideCommand)
ON_COMMAND_RANGE(ID_LOOKSMITH, ID_LOOKSMITH, OnOutsideCommand)
ON_COMMAND_RANGE(ID_BORDER, ID_BORDER, OnOutsideCommand)
ON_COMMAND_RANGE(ID_PAGE_SETUP, ID_PAGE_SETUP, OnOutsideCommand)
ON_COMMAND_RANGE(ID_TODO_WIZARD, ID_TODO_WIZARD, OnOutsideCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_EDIT_NOTES, ID_EDIT_NOTES, OnUpdateOutsideCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_EVENT_DEF, ID_EVENT_DEF, OnUpdateOutsideCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_ZOOM_DLG, ID_ZOOM_DLG, OnUpdateOutsideCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_CATEGORIES, ID_CATEGORIES, OnUpdateOutsideCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_LAYOUT_DLG, ID_LAYOUT_DLG, OnUpdateOutsideCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_LOOKSMITH, ID_LOOKSMITH, OnUpdateOutsideCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_BORDER, ID_BORDER, OnUpdateOutsideCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_PAGE_SETUP, ID_PAGE_SETUP, OnUpdateOutsideCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TODO_WIZARD, ID_TODO_WIZARD, OnUpdateOutsideCommand)
ON_COMMAND_RANGE(ID_FORMAT_FIRST, ID_FORMAT_LAST, OnFormat)
ON_COMMAND(ID_FONT, OnFont)
ON_UPDATE_COMMAND_UI(ID_FONT, OnUpdateFont)
ON_COMMAND(ID_BIRTHDAY_WIZARD, OnBirthdayWizard)
ON_COMMAND(ID_VACATION_WIZARD, OnVacationWizard)
ON_UPDATE_COMMAND_UI_RANGE(ID_BIRTHDAY_WIZARD, ID_VACATION_WIZARD, OnUpdateOutsideCommand)
ON_COMMAND(ID_PREFERENCES, OnPreferences)
ON_COMMAND_RANGE(ID_HALF_HEIGHT, ID_HALF_HEIGHT, OnHalfSize)
ON_COMMAND_RANGE(ID_HALF_WIDTH, ID_HALF_WIDTH, OnHalfSize)
ON_COMMAND(ID_VIEW_TOOLBAR, OnShowToolbars)
ON_COMMAND_RANGE(ID_BAR_MAIN, ID_BAR_LAUNCH, OnBarCheck)
ON_COMMAND_RANGE(ID_BAR_WORKBOOK, ID_BAR_WORKBOOK, OnBarCheck)
ON_UPDATE_COMMAND_UI_RANGE(ID_BAR_MAIN, ID_BAR_LAUNCH, OnUpdateBarCheck)
ON_UPDATE_COMMAND_UI_RANGE(ID_BAR_WORKBOOK, ID_BAR_WORKBOOK, OnUpdateBarCheck)
ON_COMMAND(ID_HELP_TOPICS, OnHelpIndex)
ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
ON_COMMAND(ID_DEFAULT_HELP, OnHelpIndex)
ON_COMMAND(ID_HELP_USING, OnHelpUsing)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_COMMAND(ID_NOTHING, OnNothing)
ON_UPDATE_COMMAND_UI(ID_NOTHING, OnUpdateNothing)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnNothing)
ON_COMMAND_RANGE(ID_HIDDEN_FIRST, ID_HIDDEN_LAST, OnHiddenKey)
ON_COMMAND_RANGE(ID_WORKBOOK_SLOT_FIRST, ID_WORKBOOK_SLOT_LAST, OnSelectSlot)
ON_COMMAND(ID_WORKBOOK_SAVE, OnSaveSlot)
ON_COMMAND(ID_WORKBOOK_CLEAR, OnClearSlot)
ON_UPDATE_COMMAND_UI_RANGE(ID_WORKBOOK_SAVE, ID_WORKBOOK_CLEAR, OnUpdateSlotCommand)
END_MESSAGE_MAP()

namespace {

// Null both without an application and while no calendar document is current; callers have to
// check.
VLCalDoc* CurrentCalDoc() {
    CVelmainApp* app = GetVelmainApp();
    return app ? app->m_pCurrentCalDoc : nullptr;
}

// The layout sheet's text item by layout type (rows) and part of the page (columns).
constexpr int kLayoutStyleItems[11][12] = {
    {0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 4, 0}, {0, 5, 6, 7, 1, 2, 3, 0, 0, 0, 0, 4},
    {0, 4, 5, 6, 1, 2, 0, 0, 0, 0, 7, 3}, {0, 3, 4, 5, 0, 1, 0, 0, 0, 0, 6, 2},
    {0, 4, 5, 6, 1, 0, 2, 0, 0, 0, 7, 3}, {0, 5, 6, 7, 1, 2, 0, 0, 0, 3, 8, 4},
    {0, 3, 4, 5, 0, 0, 1, 0, 0, 0, 6, 2}, {0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 4, 5, 1, 2, 0, 0, 0, 0, 0, 0}, {0, 3, 4, 5, 1, 0, 2, 0, 0, 0, 0, 0},
    {0, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 0}};

// The stored answer of a wizard step: only non-zero goes on.
int Call(int (*entry)()) {
    // A missing entry counts as 0, so a chain of wizard steps ends there.
    return entry ? entry() : 0;
}

// Shows one check box for each bar. m_bShow and kBoxes share their index, and OnShowToolbars fills
// and reads the array in the same order as its list of bars, so the three orders must change
// together.
class CShowToolbarsDlg : public CDialog {
public:
    explicit CShowToolbarsDlg(CWnd* parent) : CDialog(kShowToolbarsTemplate, parent) {}
    int m_bShow[6] = {};
    static constexpr UINT kBoxes[6] = {411, 413, 415, 417, 419, 420};

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        for (int i = 0; i < 6; ++i)
            DDX_Check(pDX, int(kBoxes[i]), m_bShow[i]);
    }
};

} // namespace

// The combo box is a child of the bar, so its notifications arrive here first. They are sent on to
// the bar's parent, which brings them to OnLayoutComboChanged; other commands take the toolbar's
// normal way.
BOOL CViewBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_LAYOUT_COMBO)
        if (HWND frame = ::GetParent(m_hWnd)) {
            ::SendMessage(frame, WM_COMMAND, wParam, lParam);
            return TRUE;
        }
    return CToolBar::OnCommand(wParam, lParam);
}

CCalendar* CurrentCalendar() {
    VLCalDoc* doc = CurrentCalDoc();
    return doc ? doc->Calendar() : nullptr;
}

// Turns a hit test into a column of kLayoutStyleItems. The cell test comes first, so a hit within
// a cell is 10 whatever else it reports; a small calendar is 11, and the rest use the object kind
// as it is.
int HitPart(const CCalendarHitTest& hit) {
    if (hit.WithinCell()) return 10;
    if (hit.GetSmallCalendar() != 0) return 11;
    return int(hit.GetObjectKind());
}

// Looks up the text item for a layout type from 0 to 10 and a part from 0 to 11; anything outside
// gives item 0. Type 0 with part 10, for example, gives 4, and so does type 1 with part 11.
int CMainFrame::GetLayoutStyleItem(int layoutType, int part) {
    if (layoutType < 0 || layoutType > 10 || part < 0 || part > 11) return 0;
    return kLayoutStyleItems[layoutType][part];
}

// Cuts a child window to half its height or width and keeps the half nearer the edge it is closer
// to. In an 802 by 602 client the usable area is 800 by 600: a child from 300 to 600 in height
// sits at the bottom, so it keeps 450 to 600. A maximized child takes the whole area first; its
// gaps are then both 0 and the upper or left half is kept.
CRect HalvedChildRect(const CRect& child, const CRect& client, BOOL maximized, BOOL bHeight) {
    // The client's border takes 2 pixels on the far sides.
    const CRect area(client.left, client.top, client.right - 2, client.bottom - 2);
    CRect r = maximized ? area : child;
    if (bHeight) {
        const int middle = (r.top + r.bottom) / 2;
        if (!maximized && r.top - area.top > area.bottom - r.bottom)
            r.top = middle;
        else
            r.bottom = middle;
    } else {
        const int middle = (r.left + r.right) / 2;
        if (area.right - r.right < r.left - area.left)
            r.left = middle;
        else
            r.right = middle;
    }
    // A child that reaches past the client's left or top edge is cut off at 0.
    r.left = std::max(0, int(r.left));
    r.top = std::max(0, int(r.top));
    r.right = std::max(0, int(r.right));
    r.bottom = std::max(0, int(r.bottom));
    return r;
}

// Follows the keys 40077, 40078, 40079 and 40080, which must come in that order. A key out of turn
// sets the state back to 0, except 40077, which starts again from any state: 40077, 40078, 40077,
// 40078, 40079, 40080 still succeeds. The last key clears the state whether or not the sequence
// was right.
WORD NextHiddenKeyState(WORD state, UINT key, BOOL& showVersion) {
    showVersion = FALSE;
    switch (key) {
    case 40077:
        return 40077;
    case 40078:
        return state == 40077 ? 40078 : 0;
    case 40079:
        return state == 40078 ? 40079 : 0;
    case 40080:
        showVersion = state == 40079;
        return 0;
    default:
        return 0;
    }
}

// Returning -1 stops the window from being created. The stored placement is applied if there is
// one, and m_bCreated is set only after the bars and timers have been dealt with.
int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    WINDOWPLACEMENT wp;
    if (ReadMainPlacement(wp)) ApplyPlacement(this, wp);
    if (CreateBars() == -1) return -1;
    StartTimers();
    m_bCreated = TRUE;
    return 0;
}

UINT CMainFrame::TimerInterval(WORD minutes) {
    // A timer counts signed 32-bit milliseconds.
    constexpr unsigned long long kLongest = 0x7FFFFFFF;
    // The product is worked out in 64 bits, because 65535 minutes would be 3,932,100,000 ms. 35791
    // minutes still fit under the limit; from 35792 on the interval is held at 2,147,483,647 ms.
    return UINT(std::min<unsigned long long>(minutes * 60000ULL, kLongest));
}

// Starts a timer, or stops the running one when minutes is 0. The result is the id to pass as
// running next time, and 0 means no timer. If none can be had the user is told, and the frame goes
// on without it.
UINT CMainFrame::SetFrameTimer(UINT id, WORD minutes, UINT running) {
    if (minutes == 0) {
        if (running) KillTimer(running);
        return 0;
    }
    const UINT got = UINT(SetTimer(id, TimerInterval(minutes), nullptr));
    if (!got) {
        CString text, caption;
        text.LoadString(IDS_NO_TIMERS);
        caption.LoadString(IDS_TIMER_CAPTION);
        MessageBox(text, caption, MB_ICONEXCLAMATION);
    }
    return got;
}

void CMainFrame::StartTimers() {
    CVelmainApp* app = GetVelmainApp();
    if (!app) return;
    // An option that is switched off is passed as a span of 0, so one call both starts and stops a
    // timer.
    const CEngineSettings& s = app->m_Settings;
    m_nTimer1 = SetFrameTimer(kAutoSaveTimer, s.m_bAutoSave ? s.m_nAutoSaveSpan : WORD(0), m_nTimer1);
    m_nTimer2 = SetFrameTimer(kUpdateTimer, s.m_bAutoUpdate ? s.m_nUpdateSpan : WORD(0), m_nTimer2);
}

namespace {

// Every open list's document, from the head of the open-list chain; the pool may move meanwhile.
template <class F> void ForEachListDocument(F&& f) {
    CVelmainApp* app = GetVelmainApp();
    if (!app) return;
    CEventListPointer list(&app->m_EventLists, app->m_Settings.m_nFirstEventList);
    while (list) {
        // The next index is read before f runs, as f may change the list or move the pool. The
        // pointer is then set again from the index instead of being followed. Documents of another
        // class, or none, are passed over.
        const WORD next = list->GetNext();
        if (auto* doc = dynamic_cast<CEventListDoc*>(list->GetDocument())) f(doc);
        list.Set(&app->m_EventLists, next);
    }
}

} // namespace

// Auto-save and network update share the walk over the open lists but take opposite ones: saving
// leaves out networked lists, updating takes nothing else.
void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kAutoSaveTimer) {
        // Only what this copy owns and changed, under a name of its own: a list read from another
        // program's file (an import) keeps that file as it is.
        ForEachListDocument([](CEventListDoc* doc) {
            const int kind = doc->GetKind();
            if (!doc->IsNetworked() && doc->IsModified() && !doc->GetPathName().IsEmpty() &&
                (kind == CEventListDoc::kNative || kind == CEventListDoc::kVersion2))
                doc->DoSave(doc->GetPathName(), TRUE);
        });
    } else if (nIDEvent == kUpdateTimer) {
        ForEachListDocument([](CEventListDoc* doc) {
            if (doc->IsNetworked()) doc->UpdateNetworkedList(doc->GetPathName());
        });
    }
    DefWindowProc(WM_TIMER, nIDEvent, 0);
}

// Does by command what the update timer does at each tick, so the two conditions should stay the
// same.
void CMainFrame::OnUpdateNetworkedFiles() {
    ForEachListDocument([](CEventListDoc* doc) {
        if (doc->IsNetworked()) doc->UpdateNetworkedList(doc->GetPathName());
    });
}

// Walks the open lists each time the command's state is asked for, and enables it if at least one
// is networked.
void CMainFrame::OnUpdateUpdateNetworkedFiles(CCmdUI* pCmdUI) {
    BOOL any = FALSE;
    ForEachListDocument([&](CEventListDoc* doc) { any = any || doc->IsNetworked(); });
    pCmdUI->Enable(any);
}

// Builds the toolbars, combo box, status bar and workbook bar, and only then docks them. A failure
// in creating any of these gives -1, which makes OnCreate fail too.
int CMainFrame::CreateBars() {
    constexpr DWORD kBarStyle = 0x50002830;
    static const UINT mainButtons[] = {ID_FILE_NEW,   ID_FILE_OPEN, ID_FILE_SAVE,   ID_SEPARATOR,
                                       ID_FILE_PRINT, ID_SEPARATOR, ID_EDIT_CUT,    ID_EDIT_COPY,
                                       ID_EDIT_PASTE, ID_SEPARATOR, ID_CONTEXT_HELP};
    static const UINT editButtons[] = {61448, 61449, 61450, ID_SEPARATOR, 61451, 61452, ID_SEPARATOR,
                                       61453, 61455, 61454, ID_SEPARATOR, 61456, 61457};
    static const UINT viewButtons[] = {ID_HALF_HEIGHT, ID_HALF_WIDTH, ID_SEPARATOR,    ID_ZOOM_IN,
                                       ID_ZOOM_OUT,    ID_SEPARATOR,  IDC_LAYOUT_COMBO};
    static const UINT navigateButtons[] = {ID_GOTO_DATE, ID_PREV_PERIOD, ID_NEXT_PERIOD, ID_TODAY,
                                           ID_EDIT_FIND};
    static const UINT launchButtons[] = {ID_ADD_NOTE, ID_ALBUM};
    struct BarSpec {
        CToolBar* bar;
        UINT id, bitmap;
        const UINT* buttons;
        int count;
        const char* caption;
    };
    // Both loops below use this table, the first to create the bars and the second to name them
    // and allow docking. The count comes from each array, so buttons can be added without changing
    // a number.
    const BarSpec bars[] = {
        {&m_wndMainBar, ID_BAR_MAIN, 99, mainButtons, int(std::size(mainButtons)), "Main"},
        {&m_wndEditBar, ID_BAR_EDIT, 101, editButtons, int(std::size(editButtons)), "Edit"},
        {&m_wndViewBar, ID_BAR_VIEW, 102, viewButtons, int(std::size(viewButtons)), "View"},
        {&m_wndNavigateBar, ID_BAR_NAVIGATE, 103, navigateButtons, int(std::size(navigateButtons)),
         "Navigate"},
        {&m_wndLaunchBar, ID_BAR_LAUNCH, 104, launchButtons, int(std::size(launchButtons)), "Style"},
    };
    for (const BarSpec& b : bars)
        if (!b.bar->Create(this, kBarStyle, b.id) || !b.bar->LoadBitmap(b.bitmap) ||
            !b.bar->SetButtons(b.buttons, b.count))
            return -1;

    // The combo box takes the View bar's seventh slot, wide enough for the widest type name.
    CString names[11];
    // The names are measured in the font the combo box will use. If no device context is to be
    // had, the sizes stay 0 and the names stay unloaded.
    int widest = 0, tallest = 0, widthW = 0;
    if (HDC dc = ::GetDC(m_wndViewBar.m_hWnd)) {
        HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        ::GetTextExtentPoint32(dc, "W", 1, &size);
        widthW = size.cx;
        for (int i = 0; i < 11; ++i) {
            names[i].LoadString(IDS_LAYOUT_NAME_FIRST + i);
            ::GetTextExtentPoint32(dc, LPCSTR(names[i]), names[i].GetLength(), &size);
            widest = std::max(widest, int(size.cx));
            tallest = std::max(tallest, int(size.cy));
        }
        ::SelectObject(dc, old);
        ::ReleaseDC(m_wndViewBar.m_hWnd, dc);
    }
    // Button 6, counted from 0, is turned into a separator of the needed width. This has to come
    // before GetItemRect, which then gives the place where the combo box goes. The width leaves
    // room for the widest name, one "W" and the drop-down arrow.
    m_wndViewBar.SetButtonInfo(6, IDC_LAYOUT_COMBO, TBBS_SEPARATOR,
                               GetSystemMetrics(SM_CXHTHUMB) + widthW + widest);
    CRect slot;
    m_wndViewBar.GetItemRect(6, &slot);
    // A combo box's height includes its opened list, so the slot is made eight text lines high:
    // 104 pixels for a text height of 13. The lower limit of 1 keeps it from being 0 if nothing
    // was measured.
    slot.bottom = slot.top + 8 * std::max(tallest, 1);
    if (!m_wndViewBar.m_wndLayoutCombo.Create(0x50A00003, slot, &m_wndViewBar, IDC_LAYOUT_COMBO)) return -1;
    m_wndViewBar.m_wndLayoutCombo.SendMessage(WM_SETFONT, WPARAM(::GetStockObject(DEFAULT_GUI_FONT)), 0);
    // The names go in by layout type, because the handlers use an entry's position as the type
    // itself. A different order would choose the wrong layout.
    for (const CString& name : names)
        m_wndViewBar.m_wndLayoutCombo.AddString(name);
    // Type 2 is shown until a calendar reports its own through WM_LAYOUT_TYPE_CHANGED.
    m_wndViewBar.m_wndLayoutCombo.SetCurSel(2);

    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this, 0x50008200, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, 4))
        return -1;
    if (!m_wndWorkbookBar.Create(this, kWorkbookTemplate, 0x50004130, ID_BAR_WORKBOOK)) return -1;

    // Docking has to be allowed on each bar and, below, on the frame as well before a bar can be
    // docked.
    for (const BarSpec& b : bars) {
        b.bar->SetWindowText(b.caption);
        b.bar->EnableDocking(CBRS_ALIGN_ANY);
    }
    EnableDocking(CBRS_ALIGN_ANY);
    // A bar used as a neighbour must be docked first: the Main bar before View, Edit before
    // Navigate, Navigate before Launch.
    DockControlBar(&m_wndMainBar, AFX_IDW_DOCKBAR_TOP);
    DockControlBarLeftOf(&m_wndViewBar, &m_wndMainBar);
    DockControlBar(&m_wndEditBar, AFX_IDW_DOCKBAR_BOTTOM);
    DockControlBarLeftOf(&m_wndNavigateBar, &m_wndEditBar);
    DockControlBarLeftOf(&m_wndLaunchBar, &m_wndNavigateBar);
    // Comes last, since the stored state can only be applied to bars that exist, and it replaces
    // the default places just given. The name must match the one used in OnClose.
    LoadBarState("Toolbars");
    return 0;
}

void CMainFrame::DockControlBarLeftOf(CControlBar* bar, CControlBar* neighbour) {
    // Brings the layout up to date first; without it the neighbour's rectangle may still be from
    // before it was docked.
    RecalcLayout();
    CRect r;
    neighbour->GetWindowRect(&r);
    // The bar is docked at the neighbour's rectangle moved one pixel to the right, on the side
    // where the neighbour already is, so both share a row.
    r.OffsetRect(1, 0);
    const DWORD style = neighbour->GetBarStyle();
    const UINT side = (style & CBRS_ALIGN_TOP)      ? AFX_IDW_DOCKBAR_TOP
                      : (style & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
                      : (style & CBRS_ALIGN_LEFT)   ? AFX_IDW_DOCKBAR_LEFT
                                                    : AFX_IDW_DOCKBAR_RIGHT;
    DockControlBar(bar, side, &r);
}

// The help commands are the application's.
void CMainFrame::OnHelpIndex() {
    if (CWinApp* app = AfxGetApp()) app->OnHelpIndex();
}

void CMainFrame::OnHelpUsing() {
    if (CWinApp* app = AfxGetApp()) app->OnHelpUsing();
}

void CMainFrame::OnHelp() {
    if (CWinApp* app = AfxGetApp()) app->OnHelp();
}

void CMainFrame::OnContextHelp() {
    if (CWinApp* app = AfxGetApp()) app->OnContextHelp();
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
    CMDIFrameWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CMainFrame::OnClose() {
    // Saved before the base class runs, because closing may destroy the frame and its bars, and
    // their state could no longer be read.
    SaveBarState("Toolbars");
    // This window system keeps no maximized state for the main window.
    WriteMainPlacement(PlacementOf(this, FALSE));
    CMDIFrameWnd::OnClose();
}

void CMainFrame::OnDestroy() {
    CMDIFrameWnd::OnDestroy();
    WndProc(m_hWnd, WM_DESTROY, 0, 0);
}

// A right click on a control bar opens the menu of bars. The search goes up from the window that
// was hit to the frame, so a click on a bar's child, such as the layout combo box, counts too. The
// message goes on to the base class either way.
BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_RBUTTONDOWN) {
        for (HWND w = pMsg->hwnd; w && w != m_hWnd; w = ::GetParent(w)) {
            // FromHandlePermanent returns only windows that already have an object of their own
            // and makes no temporary ones, so the cast sees the real class or null.
            if (!dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(w))) continue;
            CMenu menu;
            if (menu.LoadMenu(IDR_BAR_MENU)) {
                POINT p{};
                ::GetCursorPos(&p);
                menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, p.x, p.y, this);
            }
            break;
        }
    }
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    // The workbook bar is hidden during print preview and shown again afterwards. The handle test
    // covers a call made while the bar has no window.
    if (m_wndWorkbookBar.m_hWnd) m_wndWorkbookBar.ShowWindow(bPreview ? SW_HIDE : SW_SHOW);
    CMDIFrameWnd::OnSetPreviewMode(bPreview, pState);
}

// Gives the event of the occurrence last hit in the calendar, provided a calendar view is active;
// otherwise null, which callers take as nothing selected. The caller gets a plain pointer and must
// not delete it.
VLEvent* CMainFrame::GetSelectedEvent() {
    CMDIChildWnd* child = MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    if (dynamic_cast<CCalendarView*>(view)) {
        CCalendar* calendar = CurrentCalendar();
        CCalendarHitTest* hit = calendar ? calendar->LastHitTestResult() : nullptr;
        if (hit && hit->WithinOccur() && hit->GetOccurrence()) return hit->GetOccurrence()->GetEventPtr();
    }
    // The event-list view's selection comes with that view.
    return nullptr;
}

// The combo box follows the calendar's type.
LRESULT CMainFrame::OnLayoutTypeChanged(WPARAM, LPARAM lParam) {
    CComboBox& combo = m_wndViewBar.m_wndLayoutCombo;
    // Setting the selection by message sends no CBN_SELCHANGE, so this doesn't come back through
    // OnLayoutComboChanged. lParam carries the new type.
    if (combo.m_hWnd && combo.GetCurSel() != int(lParam)) combo.SetCurSel(int(lParam));
    return 0;
}

// The commands follow the layout types in order, so the distance from ID_LAYOUT_FIRST is the type.
void CMainFrame::OnLayoutType(UINT nID) {
    if (CCalendar* calendar = CurrentCalendar()) calendar->SetLayoutType(WORD(nID - ID_LAYOUT_FIRST));
}

// The check mark follows the combo box, not the calendar, so the menu and the toolbar show the
// same type.
void CMainFrame::OnUpdateLayoutType(CCmdUI* pCmdUI) {
    const CComboBox& combo = m_wndViewBar.m_wndLayoutCombo;
    pCmdUI->SetCheck(combo.m_hWnd && combo.GetCurSel() == int(pCmdUI->m_nID - ID_LAYOUT_FIRST));
}

void CMainFrame::OnLayoutComboChanged() {
    const int type = m_wndViewBar.m_wndLayoutCombo.GetCurSel();
    VLCalDoc* doc = CurrentCalDoc();
    // A combo box without a selection gives -1. A document with no view left is skipped even
    // though it may still have a calendar.
    if (type < 0 || type > 10 || !doc || !doc->GetFirstViewPosition()) return;
    if (CCalendar* calendar = doc->Calendar()) calendar->SetLayoutType(WORD(type));
}

// Presentation and draft are the two values of one flag in the document, so choosing one unchecks
// the other. The calendar has to be invalidated to be drawn in the new mode.
void CMainFrame::OnPresentation() {
    VLCalDoc* doc = CurrentCalDoc();
    if (!doc) return;
    doc->SetDraftMode(FALSE);
    if (CCalendar* calendar = doc->Calendar()) calendar->InvalidateCalendar();
}

void CMainFrame::OnUpdatePresentation(CCmdUI* pCmdUI) {
    VLCalDoc* doc = CurrentCalDoc();
    pCmdUI->Enable(doc != nullptr);
    if (doc) pCmdUI->SetCheck(!doc->IsDraftMode());
}

void CMainFrame::OnDraft() {
    VLCalDoc* doc = CurrentCalDoc();
    if (!doc) return;
    doc->SetDraftMode(TRUE);
    if (CCalendar* calendar = doc->Calendar()) calendar->InvalidateCalendar();
}

void CMainFrame::OnUpdateDraft(CCmdUI* pCmdUI) {
    VLCalDoc* doc = CurrentCalDoc();
    pCmdUI->Enable(doc != nullptr);
    if (doc) pCmdUI->SetCheck(doc->IsDraftMode());
}

void CMainFrame::OnAddEvent() {
    // A null event asks for a new one; OnModifyEvent passes the selected event through the same
    // entry.
    if (Outside().DoEventPropertiesDlg) Outside().DoEventPropertiesDlg(0, nullptr);
}

void CMainFrame::OnModifyEvent() {
    VLEvent* event = GetSelectedEvent();
    if (event && Outside().DoEventPropertiesDlg) Outside().DoEventPropertiesDlg(0, event);
}

void CMainFrame::OnEventTab(UINT nID) {
    VLEvent* event = GetSelectedEvent();
    // The first argument picks the page the dialog opens on: 4 for the banner command, 2 for
    // repeats.
    if (event && Outside().DoEventPropertiesDlg)
        Outside().DoEventPropertiesDlg(nID == ID_EVENT_BANNER ? 4 : 2, event);
}

// With an event selected its own picture page is opened; otherwise the command goes to the layout
// dialog. OnUpdateOutsideCommand therefore enables it if either entry is there.
void CMainFrame::OnPicture() {
    if (VLEvent* event = GetSelectedEvent()) {
        if (Outside().DoEventPropertiesDlg) Outside().DoEventPropertiesDlg(1, event);
    } else if (Outside().DoLayoutDlg) {
        Outside().DoLayoutDlg(3, UINT(-1), -1);
    }
}

// Deletes the whole event, not just the occurrence that was clicked, which is why the user is
// asked unless it has exactly one. An answer other than Yes leaves the list as it was.
void CMainFrame::OnDeleteEvent() {
    VLEvent* event = GetSelectedEvent();
    CEventList* list = event ? event->GetPtrToContainingEventList() : nullptr;
    if (!list) return;
    if (event->occurrenceCount != 1 && MsgBox(m_hWnd, IDS_DELETE_ALL_OCCURRENCES, event->text) != IDYES)
        return;
    // The list was found through the event beforehand, as event must not be used after this call.
    // The calendar then works out its occurrences again and drops those of the removed event.
    list->RemoveEvent(event);
    if (CCalendar* calendar = CurrentCalendar()) calendar->ReviseOccurences();
}

void CMainFrame::OnUpdateUnlinkOccurrence(CCmdUI* pCmdUI) {
    CMDIChildWnd* child = MDIGetActive();
    BOOL on = FALSE;
    if (child && dynamic_cast<CCalendarView*>(child->GetActiveView())) {
        VLEvent* event = GetSelectedEvent();
        // An event with a single occurrence has nothing to be unlinked from, so the command needs
        // at least two.
        on = event && event->occurrenceCount > 1;
    }
    pCmdUI->Enable(on);
}

void CMainFrame::OnDeleteBefore() {
    if (Outside().DoEventDeleteBeforeDlg) Outside().DoEventDeleteBeforeDlg();
}

void CMainFrame::OnUpdateDeleteBefore(CCmdUI* pCmdUI) {
    pCmdUI->Enable(Outside().DoEventDeleteBeforeDlg && NumberOfEventLists() > 0);
}

// Sends a command to its library entry. Entries without arguments go through Call, which accepts a
// missing one; those with arguments are tested here. The layout dialog serves two commands, opened
// with 0 for the layout and 4 for the border.
void CMainFrame::OnOutsideCommand(UINT nID) {
    OutsideLibraries& out = Outside();
    switch (nID) {
    case ID_EDIT_NOTES:
        Call(out.DoEditNotesDlg);
        break;
    case ID_EVENT_DEF:
        Call(out.DoEventDefDlg);
        break;
    case ID_ZOOM_DLG:
        Call(out.DoZoomDlg);
        break;
    case ID_CATEGORIES:
        Call(out.DoDefineStyleDlg);
        break;
    case ID_LOOKSMITH:
        Call(out.DoLooksmithDlg);
        break;
    case ID_TODO_WIZARD:
        Call(out.DoTodoDlg);
        break;
    case ID_LAYOUT_DLG:
        if (out.DoLayoutDlg) out.DoLayoutDlg(0, UINT(-1), -1);
        break;
    case ID_BORDER:
        if (out.DoLayoutDlg) out.DoLayoutDlg(4, UINT(-1), -1);
        break;
    case ID_PAGE_SETUP:
        if (out.DoLayoutDlgSpecial) out.DoLayoutDlgSpecial(1);
        break;
    default:
        break;
    }
}

// A command into a library that is not there is greyed.
void CMainFrame::OnUpdateOutsideCommand(CCmdUI* pCmdUI) {
    const OutsideLibraries& out = Outside();
    // Stays FALSE for an id that isn't listed, so a command newly routed here is grey until it
    // gets a case of its own.
    BOOL on = FALSE;
    switch (pCmdUI->m_nID) {
    case ID_ADD_EVENT:
    case ID_MODIFY_EVENT:
    case ID_EVENT_REPEATS:
    case ID_EVENT_BANNER:
        on = out.DoEventPropertiesDlg != nullptr;
        break;
    case ID_EVENT_PICTURE:
        on = out.DoEventPropertiesDlg || out.DoLayoutDlg;
        break;
    case ID_EDIT_NOTES:
        on = out.DoEditNotesDlg != nullptr;
        break;
    case ID_EVENT_DEF:
        on = out.DoEventDefDlg != nullptr;
        break;
    case ID_ZOOM_DLG:
        on = out.DoZoomDlg != nullptr;
        break;
    case ID_CATEGORIES:
        on = out.DoDefineStyleDlg != nullptr;
        break;
    case ID_LOOKSMITH:
        on = out.DoLooksmithDlg != nullptr;
        break;
    case ID_TODO_WIZARD:
        on = out.DoTodoDlg != nullptr;
        break;
    case ID_LAYOUT_DLG:
    case ID_BORDER:
        on = out.DoLayoutDlg != nullptr;
        break;
    case ID_PAGE_SETUP:
        on = out.DoLayoutDlgSpecial != nullptr;
        break;
    case ID_BIRTHDAY_WIZARD:
        // A wizard is offered only if each of its steps is there, so that it can't stop halfway
        // for lack of a library.
        on = out.DoBirthdayWiz1Dlg && out.DoBirthdayWiz2Dlg;
        break;
    case ID_VACATION_WIZARD:
        on = out.DoVacationWiz1Dlg && out.DoVacationWiz2Dlg && out.DoVacationWiz3Dlg;
        break;
    default:
        break;
    }
    pCmdUI->Enable(on);
}

// A selected event has its own text formatted. Without one, the layout dialog opens at the text
// item for the part last hit: with layout type 0 and a hit in a cell, HitPart gives 10 and the
// item is 4.
void CMainFrame::OnFont() {
    if (VLEvent* event = GetSelectedEvent()) {
        FormatSelectedEvent(event, 0);
        return;
    }
    CCalendar* calendar = CurrentCalendar();
    if (!calendar || !Outside().DoLayoutDlg) return;
    Outside().DoLayoutDlg(
        4, 31002, GetLayoutStyleItem(calendar->GetLayoutType(), HitPart(*calendar->LastHitTestResult())));
}

void CMainFrame::OnUpdateFont(CCmdUI* pCmdUI) {
    pCmdUI->Enable(Outside().DoLayoutDlg || GetSelectedEvent());
}

void CMainFrame::OnBirthdayWizard() {
    // The second step runs only if the first returned non-zero, so a step that returns 0 ends the
    // wizard.
    if (Call(Outside().DoBirthdayWiz1Dlg)) Call(Outside().DoBirthdayWiz2Dlg);
}

void CMainFrame::OnVacationWizard() {
    if (Call(Outside().DoVacationWiz1Dlg) && Call(Outside().DoVacationWiz2Dlg))
        Call(Outside().DoVacationWiz3Dlg);
}

// The new spans take effect at the next start: the timers are set only when the frame is made.
void CMainFrame::OnPreferences() {
    DoPreferencesSheet(0);
}

// Halves the active child. Its rectangle is in screen coordinates, while HalvedChildRect and
// MoveWindow need those of the MDI client, so both corners are converted first.
void CMainFrame::OnHalfSize(UINT nID) {
    BOOL maximized = FALSE;
    CMDIChildWnd* child = MDIGetActive(&maximized);
    if (!child || !m_hWndMDIClient) return;
    CRect client;
    ::GetClientRect(m_hWndMDIClient, &client);
    CRect r;
    child->GetWindowRect(&r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::ScreenToClient(m_hWndMDIClient, &corners[0]);
    ::ScreenToClient(m_hWndMDIClient, &corners[1]);
    r = CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    const CRect to = HalvedChildRect(r, client, maximized, nID == ID_HALF_HEIGHT);
    // A maximized child must be restored before it can be moved. The target was worked out
    // earlier, from the maximized state, because restoring changes the window's rectangle.
    if (maximized) child->MDIRestore();
    child->MoveWindow(&to, TRUE);
}

void CMainFrame::OnShowToolbars() {
    // The order matches the check boxes in CShowToolbarsDlg. A bar without a window starts out
    // unchecked and is skipped when the answers are applied.
    CControlBar* bars[6] = {&m_wndMainBar,     &m_wndEditBar,   &m_wndViewBar,
                            &m_wndNavigateBar, &m_wndLaunchBar, &m_wndWorkbookBar};
    CShowToolbarsDlg dlg(this);
    for (int i = 0; i < 6; ++i)
        dlg.m_bShow[i] = bars[i]->m_hWnd && bars[i]->IsVisible();
    if (dlg.DoModal() != IDOK) return;
    for (int i = 0; i < 6; ++i) {
        if (!bars[i]->m_hWnd) continue;
        ShowControlBar(bars[i], dlg.m_bShow[i], FALSE);
        bars[i]->Invalidate();
    }
}

// Finds the bar for a menu command; an id of no bar gives null, which both callers check.
CControlBar* CMainFrame::BarOf(UINT nID) {
    switch (nID) {
    case ID_BAR_MAIN:
        return &m_wndMainBar;
    case ID_BAR_EDIT:
        return &m_wndEditBar;
    case ID_BAR_VIEW:
        return &m_wndViewBar;
    case ID_BAR_NAVIGATE:
        return &m_wndNavigateBar;
    case ID_BAR_LAUNCH:
        return &m_wndLaunchBar;
    case ID_BAR_WORKBOOK:
        return &m_wndWorkbookBar;
    default:
        return nullptr;
    }
}

void CMainFrame::OnBarCheck(UINT nID) {
    CControlBar* bar = BarOf(nID);
    if (bar && bar->m_hWnd) ShowControlBar(bar, !bar->IsVisible(), FALSE);
}

void CMainFrame::OnUpdateBarCheck(CCmdUI* pCmdUI) {
    CControlBar* bar = BarOf(pCmdUI->m_nID);
    // A bar that was never created is shown grey and unchecked.
    pCmdUI->Enable(bar && bar->m_hWnd);
    pCmdUI->SetCheck(bar && bar->m_hWnd && bar->IsVisible());
}

void CMainFrame::OnHiddenKey(UINT nID) {
    BOOL show = FALSE;
    // The state is static and so survives between commands; each key is judged by those before it.
    s_nHiddenKeyState = NextHiddenKeyState(s_nHiddenKeyState, nID, show);
    if (show) ::MessageBox(m_hWnd, "5.45 Q9.6", "", MB_OK);
}

// Slots count from 1, so the first command gives slot 1. Cancelling the question leaves the
// current workbook as it was, because nothing has been set by then.
void CMainFrame::OnSelectSlot(UINT nID) {
    const int slot = int(nID - ID_WORKBOOK_SLOT_FIRST) + 1;
    if (m_wndWorkbookBar.IsSlotUsed(slot)) {
        if (m_nCurrentWorkbook >= 1 && m_nCurrentWorkbook <= CWorkbookBar::kSlots &&
            SlotHasContent(m_nCurrentWorkbook) &&
            AfxMessageBox(IDS_WORKBOOK_SWITCH, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        m_nCurrentWorkbook = slot;
        OpenSlot(slot, this);
    } else {
        AfxMessageBox(IDS_WORKBOOK_EMPTY, MB_OK | MB_ICONINFORMATION);
        // An empty slot still becomes the current one, which is what lets OnSaveSlot store into it
        // next.
        m_nCurrentWorkbook = slot;
    }
    m_wndWorkbookBar.SetCurrentSlot(slot);
}

void CMainFrame::OnSaveSlot() {
    const int slot = m_nCurrentWorkbook;
    if (slot < 1 || slot > CWorkbookBar::kSlots) return;
    // Replacing stored content needs a confirmation; an empty slot is saved without a question.
    if (SlotHasContent(slot) && AfxMessageBox(IDS_WORKBOOK_REPLACE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    SaveSlot(slot, this);
    m_wndWorkbookBar.SetSlotUsed(slot, TRUE);
    m_wndWorkbookBar.SetCurrentSlot(slot);
}

void CMainFrame::OnClearSlot() {
    const int slot = m_nCurrentWorkbook;
    if (slot < 1 || slot > CWorkbookBar::kSlots) return;
    ClearSlot(slot);
    m_wndWorkbookBar.SetSlotUsed(slot, FALSE);
    // No slot is current after clearing, so Save and Clear turn grey until another slot is chosen.
    m_nCurrentWorkbook = 0;
    m_wndWorkbookBar.SetCurrentSlot(0);
}

void CMainFrame::OnUpdateSlotCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nCurrentWorkbook >= 1 && m_nCurrentWorkbook <= CWorkbookBar::kSlots);
}

// Ignores the show command it is given: a calendar window is first shown and then always
// maximized.
void CCalendarFrame::ActivateFrame(int) {
    CMDIChildWnd::ActivateFrame(SW_SHOW);
    MDIMaximize();
}

// Event list windows open at normal size, whatever show command was asked for.
void CEventListFrame::ActivateFrame(int) {
    CMDIChildWnd::ActivateFrame(SW_SHOWNORMAL);
}
