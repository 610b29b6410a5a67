#pragma once
// The calendar program's MDI main frame and its two kinds of document frame.

#include "ui/CMDIChildWnd.h"
#include "ui/CMDIFrameWnd.h"
#include "ui/CStatusBar.h"
#include "ui/CToolBar.h"

class CCalendar;
class CCmdUI;

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame() = default;
    ~CMainFrame() override = default;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CStatusBar m_wndStatusBar;
    CToolBar m_wndMainBar;
    CToolBar m_wndEditBar;
    CToolBar m_wndViewBar;
    CToolBar m_wndNavigateBar;
    CToolBar m_wndLaunchBar;
    // The workbook bar and its slot come with the workbook; 0 = no workbook.
    int m_nCurrentWorkbook = 0;
    UINT m_nTimer1 = 0, m_nTimer2 = 0;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSize(UINT nType, int cx, int cy);
    void OnClose();
    void OnDestroy();
    LRESULT OnLayoutTypeChanged(WPARAM wParam, LPARAM lParam);
    void OnLayoutType(UINT nID);
    void OnUpdateLayoutType(CCmdUI* pCmdUI);
    void OnPresentation();
    void OnUpdatePresentation(CCmdUI* pCmdUI);
    void OnDraft();
    void OnUpdateDraft(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

// The calendar of the application's current calendar document, or null.
CCalendar* CurrentCalendar();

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
