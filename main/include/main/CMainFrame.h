#pragma once
// The calendar program's MDI main frame and its two kinds of document frame.

#include "base/Geometry.h"
#include "main/Workbook.h"
#include "ui/CComboBox.h"
#include "ui/CDialogBar.h"
#include "ui/CMDIChildWnd.h"
#include "ui/CMDIFrameWnd.h"
#include "ui/CStatusBar.h"
#include "ui/CToolBar.h"

#include <vector>

class CCalendar;
class CCalendarHitTest;
class CCmdUI;
class VLEvent;

// The View bar holds the layout combo box in its seventh slot.
class CViewBar : public CToolBar {
public:
    CComboBox m_wndLayoutCombo;

protected:
    // The combo box tells its bar; the frame answers it.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame() = default;
    ~CMainFrame() override = default;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;

    // The event the user has selected in the active view, or null.
    VLEvent* GetSelectedEvent();
    // The layout sheet's text item for a part of a page of a layout type (part: the object code 0-9,
    // 10 a cell, 11 a small calendar); 0 outside the table.
    static int GetLayoutStyleItem(int layoutType, int part);

    // The formatting operations (0 font dialog, 1 bold, 2 italic, 3 underline, 4 larger, 5 smaller,
    // 6-8 left, centre, right); TRUE when something changed and the calendar was rebuilt.
    BOOL FormatSelectedEvent(VLEvent* event, int op);
    BOOL FormatLayoutText(int op);

    int CreateBars();
    void DockControlBarLeftOf(CControlBar* bar, CControlBar* neighbour);

    CStatusBar m_wndStatusBar;
    CToolBar m_wndMainBar;
    CToolBar m_wndEditBar;
    CViewBar m_wndViewBar;
    CToolBar m_wndNavigateBar;
    CToolBar m_wndLaunchBar;
    CWorkbookBar m_wndWorkbookBar;
    // 0 = no workbook, else the slot 1-5.
    int m_nCurrentWorkbook = 0;
    UINT m_nTimer1 = 0, m_nTimer2 = 0;
    static constexpr UINT kAutoSaveTimer = 1, kUpdateTimer = 2;
    // A span of minutes as a timer's milliseconds, held within what a timer can count.
    static UINT TimerInterval(WORD minutes);
    // Starts (or, for a span of 0, stops) both timers from the settings.
    void StartTimers();
    // 0 or the last hidden key accepted in sequence.
    static WORD s_nHiddenKeyState;

protected:
    // A frame whose creation failed is deleted by its creator, not by its window.
    void PostNcDestroy() override {
        if (m_bCreated) CMDIFrameWnd::PostNcDestroy();
    }
    BOOL m_bCreated = FALSE;
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSize(UINT nType, int cx, int cy);
    void OnClose();
    void OnDestroy();
    void OnTimer(UINT_PTR nIDEvent);
    void OnUpdateNetworkedFiles();
    void OnUpdateUpdateNetworkedFiles(CCmdUI* pCmdUI);
    UINT SetFrameTimer(UINT id, WORD minutes, UINT running);
    LRESULT OnLayoutTypeChanged(WPARAM wParam, LPARAM lParam);
    void OnLayoutType(UINT nID);
    void OnUpdateLayoutType(CCmdUI* pCmdUI);
    void OnLayoutComboChanged();
    void OnPresentation();
    void OnUpdatePresentation(CCmdUI* pCmdUI);
    void OnDraft();
    void OnUpdateDraft(CCmdUI* pCmdUI);

    void OnAddEvent();
    void OnModifyEvent();
    void OnEventTab(UINT nID);
    void OnPicture();
    void OnDeleteEvent();
    void OnUnlinkOccurrence();
    void OnUpdateUnlinkOccurrence(CCmdUI* pCmdUI);
    void OnDeleteBefore();
    void OnUpdateDeleteBefore(CCmdUI* pCmdUI);
    void OnOutsideCommand(UINT nID);
    void OnUpdateOutsideCommand(CCmdUI* pCmdUI);
    void OnFormat(UINT nID);
    void OnFont();
    void OnUpdateFont(CCmdUI* pCmdUI);
    void OnBirthdayWizard();
    void OnVacationWizard();
    void OnPreferences();
    void OnHalfSize(UINT nID);
    void OnShowToolbars();
    void OnBarCheck(UINT nID);
    void OnUpdateBarCheck(CCmdUI* pCmdUI);
    void OnHelpIndex();
    void OnHelpUsing();
    void OnHelp();
    void OnContextHelp();
    void OnNothing() {}
    void OnUpdateNothing(CCmdUI*) {}
    void OnHiddenKey(UINT nID);
    void OnSelectSlot(UINT nID);
    void OnSaveSlot();
    void OnClearSlot();
    void OnUpdateSlotCommand(CCmdUI* pCmdUI);
    CControlBar* BarOf(UINT nID);
    DECLARE_MESSAGE_MAP()
};

// The calendar of the application's current calendar document, or null.
CCalendar* CurrentCalendar();

// The part of a page a hit names, as the layout sheet's item table reads it: 10 a cell, 11 a small
// calendar, else the calendar-object code.
int HitPart(const CCalendarHitTest& hit);

// The sizes the size combo box lists for a face (a hidden box, child of owner).
std::vector<int> ListedSizes(CWnd* owner, LPCSTR face);
// A size step from current: the smallest listed size above it (larger), else the largest below it, and
// nothing (0) when there is none or every listed size is below.
int SteppedSize(const std::vector<int>& sizes, int current, BOOL larger);
class CTextStyle;
class VLLayout;
// The layout text style the formatting commands address after a hit; null for none.
CTextStyle* LayoutTextStyleOf(VLLayout& layout, const CCalendarHitTest& hit);

// Where the active child goes on Half Height (bHeight) or Half Width, in the client coordinates of the MDI
// client (client: its client rectangle).
CRect HalvedChildRect(const CRect& child, const CRect& client, BOOL maximized, BOOL bHeight);

// The hidden key sequence: the state after a key (40077-40080); showVersion is set when the sequence is
// complete.
WORD NextHiddenKeyState(WORD state, UINT key, BOOL& showVersion);

// Calendars always show maximized.
class CCalendarFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CCalendarFrame)
public:
    void ActivateFrame(int nCmdShow = -1) override;
};

// Event lists and imports always show in their normal size.
class CEventListFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CEventListFrame)
public:
    void ActivateFrame(int nCmdShow = -1) override;
};
