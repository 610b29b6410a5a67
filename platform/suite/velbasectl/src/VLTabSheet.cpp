/*
 * Runs a dialog whose tab control switches between property pages, answering the messages a
 * property sheet would. DoModal leads through OnInitDialog to Create, which makes the tab control,
 * fits the sizes, adds buttons and shows the first page; a page's window is made when it is first
 * shown. Leaving a page asks it with PSN_KILLACTIVE and entering one with PSN_SETACTIVE, and
 * either may refuse. OK and Apply share ApplyPages, which asks the created pages in order. m_pages
 * holds the callers' pointers, and its indices are also the tab indices.
 */
#include "velbasectl/VLTabSheet.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "base/LittleEndian.h"
#include "resources/Resources.h"
#include "ui/CWinApp.h"
#include "ui/CommCtrl.h"
#include "ui/Controls.h"
#include "ui/PropSheet.h"
#include "ui/StdCommands.h"
#include "velbasectl/MfxControls.h"

namespace {

// A page template's size in dialog units; 0, 0 when it cannot be read.
SIZE PageTemplateSize(const CPropertyPage* page) {
    // A page with a numeric template is looked up by that number, the others by name.
    LPCSTR name = page->m_nIDTemplate ? MAKEINTRESOURCE(page->m_nIDTemplate) : page->GetTemplateName();
    SIZE size{0, 0};
    if (!name) return size;
    HINSTANCE inst = AfxFindResourceHandle(name, RT_DIALOG);
    HRSRC rs = FindResource(inst, name, RT_DIALOG);
    if (!rs) return size;
    const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(inst, rs)));
    size_t n = SizeofResource(inst, rs);
    if (!p) return size;
    // An extended template starts with 1 and 0xFFFF. Its header is longer, so the width lies at
    // byte 22 and not at 14, with the height right after it.
    bool ex = n >= 4 && GetLE16(p) == 1 && GetLE16(p + 2) == 0xFFFF;
    size_t at = ex ? 22 : 14;
    // Width and height take four bytes, so a shorter resource counts as unreadable.
    if (n < at + 4) return size;
    size.cx = short(GetLE16(p + at));
    size.cy = short(GetLE16(p + at + 2));
    return size;
}

CRect ChildRect(HWND parent, HWND child) {
    RECT rc;
    ::GetWindowRect(child, &rc);
    POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
    ::ScreenToClient(parent, &tl);
    ::ScreenToClient(parent, &br);
    return CRect(tl.x, tl.y, br.x, br.y);
}

bool IsTabControl(HWND h) {
    char cls[64] = "";
    ::GetClassName(h, cls, sizeof cls);
    // Window class names do not depend on case.
    return strcasecmp(cls, WC_TABCONTROL) == 0;
}

// Grows the dialog's window so its client area is at least cx by cy.
void GrowClient(HWND dlg, int cx, int cy) {
    RECT client, window;
    ::GetClientRect(dlg, &client);
    ::GetWindowRect(dlg, &window);
    // The shortage of client area is added to the outer size, which leaves borders and caption as
    // they are: a client width of 300 where 320 is wanted widens the window by 20. It does not
    // shrink.
    int dx = std::max(0, cx - int(client.right)), dy = std::max(0, cy - int(client.bottom));
    if (dx || dy)
        ::SetWindowPos(dlg, nullptr, 0, 0, window.right - window.left + dx, window.bottom - window.top + dy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

BEGIN_MESSAGE_MAP(VLTabSheet, CDialog)
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
ON_COMMAND(ID_HELP, OnHelp)
ON_MESSAGE(PSM_CHANGED, OnPageChanged)
ON_MESSAGE(PSM_UNCHANGED, OnPageUnchanged)
ON_MESSAGE(PSM_CANCELTOCLOSE, OnCancelToClose)
ON_MESSAGE(PSM_QUERYSIBLINGS, OnQuerySiblings)
ON_MESSAGE(PSM_SETCURSEL, OnSetCurSel)
ON_MESSAGE(PSM_GETCURRENTPAGEHWND, OnGetCurrentPage)
ON_MESSAGE(PSM_APPLY, OnApplyMessage)
ON_MESSAGE(PSM_PRESSBUTTON, OnPressButton)
ON_MESSAGE(PSM_GETTABCONTROL, OnGetTabControl)
END_MESSAGE_MAP()

VLTabSheet::VLTabSheet(UINT nIDTemplate, UINT nIDPageArea, CWnd* pParent, UINT nFirstPage)
    : CDialog(nIDTemplate, pParent), m_nPageArea(nIDPageArea), m_nFirstPage(nFirstPage) {}

// The pages are the caller's (often members of a derived sheet, gone before this runs): none is touched.
VLTabSheet::~VLTabSheet() = default;

void VLTabSheet::AddPage(CPropertyPage* pPage) {
    if (!pPage) return;
    m_pages.push_back(pPage);
    // Pages added before the window exists get their tabs in MakeTabControl; later ones are
    // appended here at the index they have in m_pages. The page must outlive its use by the sheet.
    if (m_tab.m_hWnd) m_tab.InsertItem(GetPageCount() - 1, pPage->m_strCaption);
}

CPropertyPage* VLTabSheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[size_t(nPage)] : nullptr;
}

INT_PTR VLTabSheet::DoModal() {
    m_bCreateFailed = FALSE;
    // The same sheet can run again, so no page counts as active at the start or after the end.
    m_nActive = -1;
    INT_PTR r = CDialog::DoModal();
    m_nActive = -1;
    return m_bCreateFailed ? -1 : r;
}

BOOL VLTabSheet::OnInitDialog() {
    if (!Create()) {
        m_bCreateFailed = TRUE;
        EndDialog(-1);
        return FALSE;
    }
    // A derived sheet that put the focus somewhere keeps it there.
    HWND focus = ::GetFocus();
    // TRUE lets the dialog manager set the first focus; FALSE keeps a focus that already lies
    // within the sheet.
    return !(focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus)));
}

BOOL VLTabSheet::Create() {
    if (!m_hWnd) return FALSE;
    UpdateData(FALSE);
    if (!MakeTabControl()) return FALSE;
    // The order matters: growing needs the tab control and its page rectangle, and the buttons go
    // below the area at its final size. The first page comes last because it is placed in that
    // rectangle.
    if (m_bAutoSize) GrowToLargestPage();
    if (m_bStandardButtons) MakeStandardButtons();
    // Apply stays grey until a page reports a change.
    if (HWND apply = ::GetDlgItem(m_hWnd, int(ID_APPLY_NOW))) ::EnableWindow(apply, FALSE);
    // A sheet without pages counts as created.
    if (m_pages.empty()) return TRUE;
    // A first page beyond the end falls back to page 0.
    int first = m_nFirstPage < UINT(GetPageCount()) ? int(m_nFirstPage) : 0;
    return ShowPage(first);
}

BOOL VLTabSheet::MakeTabControl() {
    HWND area = ::GetDlgItem(m_hWnd, int(m_nPageArea));
    if (!area) return FALSE;
    // The template may hold a real tab control, which is taken over, or a placeholder, which is
    // replaced by a tab control with the same place and ID.
    if (IsTabControl(area)) {
        if (!m_tab.SubclassWindow(area)) return FALSE;
    } else {
        CRect rc;
        MfxDestroyStaticAndGetRect(this, m_nPageArea, rc);
        if (!m_tab.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, rc, this, m_nPageArea))
            return FALSE;
    }
    // Tabs are rebuilt from m_pages, so a tab's index is its page's index; tabs the control
    // already had would break that.
    m_tab.DeleteAllItems();
    for (int i = 0; i < GetPageCount(); ++i)
        m_tab.InsertItem(i, m_pages[size_t(i)]->m_strCaption);
    m_rectPage = ChildRect(m_hWnd, m_tab.m_hWnd);
    // FALSE turns the control's outer rectangle into the area left for a page below the tabs.
    m_tab.AdjustRect(FALSE, &m_rectPage);
    return TRUE;
}

void VLTabSheet::GrowToLargestPage() {
    SIZE largest{0, 0};
    for (CPropertyPage* p : m_pages) {
        SIZE s = PageTemplateSize(p);
        // Width and height are taken separately, so they can come from two different pages. A
        // template that cannot be read counts as 0 and asks for no growth.
        largest.cx = std::max(largest.cx, s.cx);
        largest.cy = std::max(largest.cy, s.cy);
    }
    RECT units{0, 0, largest.cx, largest.cy};
    ::MapDialogRect(m_hWnd, &units);
    // Dialog units have become pixels by now, so they compare with the page rectangle. A smaller
    // result leaves the area alone.
    int dx = std::max(0, int(units.right) - m_rectPage.Width());
    int dy = std::max(0, int(units.bottom) - m_rectPage.Height());
    if (!dx && !dy) return;
    CRect area = ChildRect(m_hWnd, m_tab.m_hWnd);
    // Controls right of or below the area move with its far edges.
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (c == m_tab.m_hWnd) continue;
        CRect r = ChildRect(m_hWnd, c);
        // A control beside the area moves right, one below it moves down, and one beyond both
        // edges moves both ways. One that overlaps the area's span stays put.
        int mx = r.left >= area.right ? dx : 0, my = r.top >= area.bottom ? dy : 0;
        if (mx || my) ::SetWindowPos(c, nullptr, r.left + mx, r.top + my, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    m_tab.MoveWindow(area.left, area.top, area.Width() + dx, area.Height() + dy);
    GrowClient(m_hWnd, client.right + dx, client.bottom + dy);
    // The page area's top left corner has not moved, so its far edges grow by the same amounts as
    // the tab control.
    m_rectPage.right += dx;
    m_rectPage.bottom += dy;
}

void VLTabSheet::MakeStandardButtons() {
    struct Standard {
        UINT id;
        const char* text;
        DWORD style;
    } standard[] = {{IDOK, "OK", BS_DEFPUSHBUTTON},
                    {IDCANCEL, "Cancel", BS_PUSHBUTTON},
                    {ID_HELP, "&Help", BS_PUSHBUTTON}};
    std::vector<const Standard*> missing;
    // A button the template already has is left as it is, wherever it stands.
    for (const Standard& s : standard)
        if (!::GetDlgItem(m_hWnd, int(s.id))) missing.push_back(&s);
    if (missing.empty()) return;
    // A row of 50 x 14 unit buttons, 4 units apart, right-aligned under the page area.
    RECT units{4, 4, 50, 14};
    ::MapDialogRect(m_hWnd, &units);
    // After the mapping the rectangle holds sizes, not a place: left is the gap, right the button
    // width and bottom its height.
    const int gap = units.left, cx = units.right, cy = units.bottom;
    CRect area = ChildRect(m_hWnd, m_tab.m_hWnd);
    // The gap added at the end puts the last button flush with the area. Three buttons 75 wide
    // with a gap of 6 and a right edge at 400 start at 163.
    int x = area.right - int(missing.size()) * (cx + gap) + gap, y = area.bottom + 2 * gap;
    for (const Standard* s : missing) {
        HWND b =
            ::CreateWindowEx(0, "Button", s->text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | s->style, x, y, cx,
                             cy, m_hWnd, reinterpret_cast<HMENU>(uintptr_t(s->id)), nullptr, nullptr);
        (void)b;
        x += cx + gap;
    }
    // The dialog grows where needed to hold the row, with a margin of two gaps.
    GrowClient(m_hWnd, area.right + 2 * gap, y + cy + 2 * gap);
}

BOOL VLTabSheet::MakePageWindow(int nPage) {
    CPropertyPage* p = GetPage(nPage);
    if (!p) return FALSE;
    // A page already created is used again, so its controls keep their contents when the user
    // comes back.
    if (p->m_hWnd) return TRUE;
    // WM_INITDIALOG runs inside Create, on the page's first showing. The new page would take the focus
    // into its first control; a user who picked the tab keeps it there.
    HWND focus = ::GetFocus();
    bool ours = focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
    BOOL made = p->m_nIDTemplate ? p->Create(p->m_nIDTemplate, this) : p->Create(p->GetTemplateName(), this);
    if (ours && ::IsWindow(focus) && ::GetFocus() != focus) ::SetFocus(focus);
    // The template may describe a captioned popup, so the style is changed to a plain child. It is
    // also hidden, leaving ShowPage to show it once the page has agreed.
    if (!made || !p->m_hWnd) return FALSE;
    ::SetWindowLong(p->m_hWnd, GWL_STYLE,
                    LONG((p->GetStyle() | WS_CHILD) & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE)));
    if (::GetParent(p->m_hWnd) != m_hWnd) ::SetParent(p->m_hWnd, m_hWnd);
    p->MoveWindow(&m_rectPage, FALSE);
    // In Tab order the page's controls come right after the tab control, before the sheet's buttons.
    ::SetWindowPos(p->m_hWnd, m_tab.m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

LRESULT VLTabSheet::NotifyPage(CPropertyPage* pPage, UINT code) {
    // A page without a window has nothing to object to; 0 is also the answer of a page that
    // agrees.
    if (!pPage || !pPage->m_hWnd) return 0;
    NMHDR nm{m_hWnd, 0, code};
    return pPage->SendMessage(WM_NOTIFY, 0, LPARAM(reinterpret_cast<intptr_t>(&nm)));
}

BOOL VLTabSheet::ShowPage(int nPage) {
    CPropertyPage* old = GetActivePage();
    // The new page is created and asked before the old one is hidden, so a failure leaves the old
    // page in view. The old page's consent is not asked here; callers that need it send
    // PSN_KILLACTIVE first.
    if (!MakePageWindow(nPage)) return FALSE;
    CPropertyPage* next = GetPage(nPage);
    // Just -1 counts as a refusal.
    if (NotifyPage(next, PSN_SETACTIVE) == -1) return FALSE;
    if (old && old != next) old->ShowWindow(SW_HIDE);
    m_nActive = nPage;
    next->ShowWindow(SW_SHOW);
    // Setting the selection from code sends no TCN_SELCHANGE, so this does not come back through
    // OnNotify.
    if (m_tab.m_hWnd && m_tab.GetCurSel() != nPage) m_tab.SetCurSel(nPage);
    return TRUE;
}

BOOL VLTabSheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
    if (!m_hWnd) {
        // Before the window exists the choice is only remembered, and Create shows that page.
        m_nFirstPage = UINT(nPage);
        return TRUE;
    }
    // Choosing the page already shown sends it no notifications.
    if (nPage == m_nActive) return TRUE;
    if (CPropertyPage* old = GetActivePage(); old && NotifyPage(old, PSN_KILLACTIVE) != 0) return FALSE;
    if (ShowPage(nPage)) return TRUE;
    // The tab control is put back on the page that is still shown.
    if (m_tab.m_hWnd && m_nActive >= 0) m_tab.SetCurSel(m_nActive);
    return FALSE;
}

BOOL VLTabSheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (nm && m_tab.m_hWnd && nm->hwndFrom == m_tab.m_hWnd) {
        // A nonzero result makes the tab control keep its current tab.
        if (nm->code == TCN_SELCHANGING) {
            // The page being left may refuse, and the tab stays.
            CPropertyPage* old = GetActivePage();
            *pResult = old && NotifyPage(old, PSN_KILLACTIVE) != 0;
            return TRUE;
        }
        if (nm->code == TCN_SELCHANGE) {
            int pick = m_tab.GetCurSel();
            // The old page has agreed during TCN_SELCHANGING and is not asked again. The control
            // has already moved to the new tab, so a failed ShowPage must move it back.
            if (pick != m_nActive && !ShowPage(pick) && m_nActive >= 0) m_tab.SetCurSel(m_nActive);
            *pResult = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL VLTabSheet::ApplyPages() {
    if (!UpdateData(TRUE)) return FALSE;
    // The active page gets the chance to check its fields before any page is told to apply.
    if (CPropertyPage* active = GetActivePage(); active && NotifyPage(active, PSN_KILLACTIVE) != 0)
        return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* p = m_pages[size_t(i)];
        // A page that was never shown has no window and no edits to store.
        if (!p->m_hWnd) continue;
        LRESULT r = NotifyPage(p, PSN_APPLY);
        // PSNRET_INVALID brings the refusing page to the front; any other refusal just stops.
        // Pages earlier in the order have already applied by then, and later ones are not asked.
        if (r == PSNRET_INVALID) ShowPage(i);
        if (r != PSNRET_NOERROR) return FALSE;
    }
    UpdateApply();
    return TRUE;
}

void VLTabSheet::OnOK() {
    // The sheet stays open when a page refuses.
    if (ApplyPages()) EndDialog(IDOK);
}

void VLTabSheet::OnCancel() {
    // Pages with a window are told to drop their edits; their answers do not stop the closing.
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) NotifyPage(p, PSN_RESET);
    EndDialog(IDCANCEL);
}

void VLTabSheet::OnApplyNow() {
    ApplyPages();
}

void VLTabSheet::OnHelp() {
    NotifyPage(GetActivePage(), PSN_HELP);
    // The class library's help handler, where the application binds one.
    if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(ID_HELP, 0, nullptr, nullptr);
}

void VLTabSheet::CancelToClose() {
    // Just the label changes; the button still runs OnCancel.
    if (m_hWnd) ::SetDlgItemText(m_hWnd, IDCANCEL, "Close");
}

void VLTabSheet::UpdateApply() {
    bool any = false;
    // One changed page is enough to enable Apply. A sheet without that button skips the update,
    // and MakeStandardButtons does not add one.
    for (CPropertyPage* p : m_pages)
        any = any || (p->m_hWnd && p->m_bChanged);
    if (HWND apply = ::GetDlgItem(m_hWnd, int(ID_APPLY_NOW))) ::EnableWindow(apply, any);
}

void VLTabSheet::MarkChanged(HWND hPage, BOOL bChanged) {
    // The first test keeps a null handle from matching pages that have no window yet.
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd && p->m_hWnd == hPage) p->m_bChanged = bChanged;
    UpdateApply();
}

LRESULT VLTabSheet::OnPageChanged(WPARAM wParam, LPARAM) {
    MarkChanged(reinterpret_cast<HWND>(wParam), TRUE);
    return 0;
}

LRESULT VLTabSheet::OnPageUnchanged(WPARAM wParam, LPARAM) {
    MarkChanged(reinterpret_cast<HWND>(wParam), FALSE);
    return 0;
}

LRESULT VLTabSheet::OnCancelToClose(WPARAM, LPARAM) {
    CancelToClose();
    return 0;
}

LRESULT VLTabSheet::OnQuerySiblings(WPARAM wParam, LPARAM lParam) {
    // Pages are asked in order, and the first nonzero answer ends the round and is returned.
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd)
            if (LRESULT r = p->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam)) return r;
    return 0;
}

LRESULT VLTabSheet::OnSetCurSel(WPARAM wParam, LPARAM) {
    // An index out of range or a page that refuses gives FALSE.
    return SetActivePage(int(wParam));
}

LRESULT VLTabSheet::OnGetCurrentPage(WPARAM, LPARAM) {
    CPropertyPage* p = GetActivePage();
    // Null when no page is active.
    return LRESULT(reinterpret_cast<intptr_t>(p ? p->m_hWnd : nullptr));
}

LRESULT VLTabSheet::OnApplyMessage(WPARAM, LPARAM) {
    return ApplyPages();
}

LRESULT VLTabSheet::OnPressButton(WPARAM wParam, LPARAM) {
    // Simulated presses run the same handlers as the real buttons. The result is 0 even when a
    // page refuses; PSM_APPLY returns the outcome.
    switch (int(wParam)) {
    case PSBTN_OK:
        OnOK();
        break;
    case PSBTN_CANCEL:
        OnCancel();
        break;
    case PSBTN_APPLYNOW:
        ApplyPages();
        break;
    case PSBTN_HELP:
        OnHelp();
        break;
    default:
        break;
    }
    return 0;
}

LRESULT VLTabSheet::OnGetTabControl(WPARAM, LPARAM) {
    return LRESULT(reinterpret_cast<intptr_t>(m_tab.m_hWnd));
}
