/*
 * Runs a modal property sheet of three pages, and lets CPropSheet pass its apply command on to the
 * view in the active MDI child.
 */
#include "notes/CPropSheet.h"

#include "notes/CColorPage.h"
#include "notes/NotesIds.h"
#include "ui/CMDIChildWnd.h"
#include "ui/CMDIFrameWnd.h"
#include "ui/CPropertyPage.h"
#include "ui/CView.h"
#include "ui/CWinApp.h"
#include "ui/StdCommands.h"

IMPLEMENT_DYNAMIC(CPropSheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CPropSheet, CPropertySheet)
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
END_MESSAGE_MAP()

CPropSheet::CPropSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {}

void CPropSheet::OnApplyNow() {
    // Each step may yield null, for instance with no child window open, and the command then does
    // nothing.
    CMDIFrameWnd* frame = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    CView* view = child ? child->GetActiveView() : nullptr;
    if (view) view->SendMessage(WM_USER + 1);
}

INT_PTR ShowNotePropertySheet() {
    CPropertySheet sheet(IDS_SHEET_CAPTION);
    CPropertyPage general(IDD_NOTEPAGE);
    CColorPage color;
    CPropertyPage page(IDD_PAGESETUP);
    // The sheet keeps pointers to the pages, so they must live until DoModal returns. The order of
    // these calls is the tab order.
    sheet.AddPage(&general);
    sheet.AddPage(&color);
    sheet.AddPage(&page);
    return sheet.DoModal();
}
