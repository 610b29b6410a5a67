#include "main/CMainFrame.h"

#include "main/MainIds.h"

#include "data/VLCalDoc.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"
#include "services/EngineStartup.h"

#include "ui/CCmdUI.h"
#include "ui/StdCommands.h"

using namespace velmain;

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(CCalendarFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CEventListFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_MESSAGE(WM_LAYOUT_TYPE_CHANGED, OnLayoutTypeChanged)
ON_COMMAND_RANGE(ID_LAYOUT_FIRST, ID_LAYOUT_LAST, OnLayoutType)
ON_UPDATE_COMMAND_UI_RANGE(ID_LAYOUT_FIRST, ID_LAYOUT_LAST, OnUpdateLayoutType)
ON_COMMAND(ID_VIEW_PRESENTATION, OnPresentation)
ON_UPDATE_COMMAND_UI(ID_VIEW_PRESENTATION, OnUpdatePresentation)
ON_COMMAND(ID_VIEW_DRAFT, OnDraft)
ON_UPDATE_COMMAND_UI(ID_VIEW_DRAFT, OnUpdateDraft)
END_MESSAGE_MAP()

namespace {

VLCalDoc* CurrentCalDoc() {
    CVelmainApp* app = GetVelmainApp();
    return app ? app->m_pCurrentCalDoc : nullptr;
}

} // namespace

CCalendar* CurrentCalendar() {
    VLCalDoc* doc = CurrentCalDoc();
    return doc ? doc->Calendar() : nullptr;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4)) return -1;
    return 0;
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
    CMDIFrameWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CMainFrame::OnClose() {
    CMDIFrameWnd::OnClose();
}

void CMainFrame::OnDestroy() {
    CMDIFrameWnd::OnDestroy();
    WndProc(m_hWnd, WM_DESTROY, 0, 0);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

// The layout combo box that follows the type comes with the tool bars.
LRESULT CMainFrame::OnLayoutTypeChanged(WPARAM, LPARAM) {
    return 0;
}

void CMainFrame::OnLayoutType(UINT nID) {
    if (CCalendar* calendar = CurrentCalendar()) calendar->SetLayoutType(WORD(nID - ID_LAYOUT_FIRST));
}

void CMainFrame::OnUpdateLayoutType(CCmdUI* pCmdUI) {
    CCalendar* calendar = CurrentCalendar();
    pCmdUI->SetCheck(calendar && calendar->GetLayoutType() == pCmdUI->m_nID - ID_LAYOUT_FIRST);
}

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

void CCalendarFrame::ActivateFrame(int) {
    CMDIChildWnd::ActivateFrame(SW_SHOW);
    MDIMaximize();
}

void CEventListFrame::ActivateFrame(int) {
    CMDIChildWnd::ActivateFrame(SW_SHOWNORMAL);
}
