/*
 * Keeps the dates of a range in order and removes event lists from the running program. The range
 * dialog corrects whichever edit was just left or changed, so that the start does not stay after
 * the end. The removal dialog fills a list box from the chain of open event lists and takes away
 * the chosen one, through its document when it has one.
 */
#include "main/ConverterDialogs.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/VLCalDoc.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"

#include "ui/CDocument.h"
#include "ui/CommCtrl.h"
#include "ui/DataExchange.h"
#include "ui/StdCommands.h"
#include "ui/WinUser.h"

namespace {
constexpr int kSpinRange = 16000;

CString ListName(CEventList& list) {
    if (!list.Description().IsEmpty()) return list.Description();
    CDocument* doc = list.GetDocument();
    return doc ? doc->GetTitle() : CString();
}
} // namespace

BEGIN_MESSAGE_MAP(CDateRangeDlg, CDialog)
ON_EN_CHANGE(CDateRangeDlg::IDC_START, OnStartChanged)
ON_EN_CHANGE(CDateRangeDlg::IDC_END, OnEndChanged)
ON_EN_KILLFOCUS(CDateRangeDlg::IDC_START, OnStartDone)
ON_EN_KILLFOCUS(CDateRangeDlg::IDC_END, OnEndDone)
ON_NOTIFY(UDN_DELTAPOS, CDateRangeDlg::IDC_FROM_SPIN, OnSpin)
ON_NOTIFY(UDN_DELTAPOS, CDateRangeDlg::IDC_TO_SPIN, OnSpin)
END_MESSAGE_MAP()

CDateRangeDlg::CDateRangeDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDateRangeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_END, m_EndCtrl);
    DDX_Control(pDX, IDC_START, m_StartCtrl);
    // Data exchange runs both for loading and for saving; the ranges are set on the first pass,
    // once the controls are attached.
    if (!m_bRangesSet) {
        m_bRangesSet = TRUE;
        m_StartCtrl.SetRange(-kSpinRange, kSpinRange, IDC_FROM_SPIN);
        m_EndCtrl.SetRange(-kSpinRange, kSpinRange, IDC_TO_SPIN);
        m_EndCtrl.EnableAsterisk(TRUE);
    }
    m_EndCtrl.UpdateData(m_End, pDX->m_bSaveAndValidate);
    m_StartCtrl.UpdateData(m_Start, pDX->m_bSaveAndValidate);
}

// A date half typed ("12/3") would already be put right; typing is checked when the edit is left.
void CDateRangeDlg::OnStartChanged() {
    // A change without the focus comes from a spin button or from code, not from typing, so it is
    // checked at once.
    if (::GetFocus() != m_StartCtrl.m_hWnd) OnStartDone();
}

void CDateRangeDlg::OnEndChanged() {
    if (::GetFocus() != m_EndCtrl.m_hWnd) OnEndDone();
}

void CDateRangeDlg::OnOK() {
    // Return leaves the edit without leaving its focus.
    if (::GetFocus() == m_StartCtrl.m_hWnd) OnStartDone();
    if (::GetFocus() == m_EndCtrl.m_hWnd) OnEndDone();
    // The base class reads the dates through DoDataExchange, so both corrections must be done by
    // now.
    CDialog::OnOK();
}

void CDateRangeDlg::OnStartDone() {
    // Change notices can arrive before both edits are attached, and SetDate may raise one itself;
    // the guard stops that one from nesting.
    if (m_bGuard || !m_StartCtrl.m_hWnd || !m_EndCtrl.m_hWnd) return;
    const VLDate start = m_StartCtrl.GetDate(), end = m_EndCtrl.GetDate();
    if (start.JulianDate() < end.JulianDate()) return;
    m_bGuard = TRUE;
    // With start 10 May and end 3 May, the start becomes 3 May and the two are equal.
    m_StartCtrl.SetDate(end);
    m_bGuard = FALSE;
}

void CDateRangeDlg::OnEndDone() {
    if (m_bGuard || !m_StartCtrl.m_hWnd || !m_EndCtrl.m_hWnd) return;
    const VLDate start = m_StartCtrl.GetDate(), end = m_EndCtrl.GetDate();
    if (start.JulianDate() < end.JulianDate()) return;
    m_bGuard = TRUE;
    // Here the end gives way: with start 10 May and end 3 May, it becomes 10 May.
    m_EndCtrl.SetDate(start);
    m_bGuard = FALSE;
}

BEGIN_MESSAGE_MAP(CRemoveEventListDlg, CDialog)
ON_BN_CLICKED(CRemoveEventListDlg::IDC_REMOVE, OnRemove)
END_MESSAGE_MAP()

CRemoveEventListDlg::CRemoveEventListDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CRemoveEventListDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LISTS, m_Lists);
    DDX_Control(pDX, IDC_REMOVE, m_Remove);
}

BOOL CRemoveEventListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CVelmainApp* app = GetVelmainApp();
    // Follows the chain by index; 0 or a missing list ends it.
    for (WORD i = app ? app->m_Settings.m_nFirstEventList : 0; i;) {
        CEventList* list = GetEventList(i);
        if (!list) break;
        // The line keeps its list: two lists may show the same text.
        const int line = m_Lists.AddString(ListName(*list));
        if (line >= 0) m_Lists.SetItemData(line, i);
        i = list->GetNext();
    }
    m_Lists.SetCurSel(0);
    CenterWindow();
    return TRUE;
}

void CRemoveEventListDlg::OnRemove() {
    const int line = m_Lists.GetCurSel();
    if (line < 0) return;
    const WORD index = WORD(m_Lists.GetItemData(line));
    CEventList* list = GetEventList(index);
    if (!list) return;
    if (CDocument* doc = list->GetDocument()) {
        // The document's own close asks about unsaved changes and takes its list with it.
        if (!doc->SaveModified()) return;
        doc->OnCloseDocument();
        // Closing may already have destroyed the list, so the index is looked up again first.
        if (GetEventList(index) == list) DestroyEventList(index);
    } else {
        DestroyEventList(index);
    }
    CVelmainApp* app = GetVelmainApp();
    if (app && app->m_pCurrentCalDoc)
        if (CCalendar* calendar = app->m_pCurrentCalDoc->Calendar()) calendar->InvalidateCalendar();
    m_Lists.DeleteString(UINT(line));
    if (m_Lists.GetCount() > 0) m_Lists.SetCurSel(line < m_Lists.GetCount() ? line : line - 1);
}
