/*
 * Runs a tabbed property sheet as a dialog whose template is built in memory from the sizes of its
 * pages' own templates. DoModal and Create both go through BuildTemplate and SheetDlgProc, which
 * finds the sheet object for a window handle and passes the message to SheetProc. A page gets its
 * window only when it is first activated, and pages without one are left out of applying and
 * resetting. The sheet talks to pages by PSN_ notifications, whose results can refuse a step, and
 * pages and the tab strip talk back by PSM_ messages.
 */
#include "ui/CPropertySheet.h"

#include <map>
#include <string>

#include "base/CodePage.h"
#include "base/LittleEndian.h"
#include "gdi/CDC.h"
#include "gdi/SystemMetrics.h"
#include "resources/Resources.h"
#include "ui/CPropertyPage.h"
#include "ui/CommCtrl.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/PropSheet.h"
#include "ui/StdCommands.h"

namespace {

// EnsureTabsClass registers this name and BuildTemplate writes it into the template; if the two
// differed, the dialog could not create its tab strip.
constexpr char kTabsClass[] = "VLSheetTabs";
constexpr UINT kTabsId = 0x3020;

struct PageTemplateInfo {
    int cx = 0, cy = 0;
    std::string caption;
};

// The size (in dialog units) and the caption of a page's dialog template.
PageTemplateInfo ReadPageTemplate(LPCSTR name) {
    // A template that is not found leaves the size at zero and the caption empty, which the
    // callers accept.
    PageTemplateInfo info;
    HINSTANCE inst = AfxFindResourceHandle(name, RT_DIALOG);
    HRSRC rs = FindResource(inst, name, RT_DIALOG);
    if (!rs) return info;
    const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(inst, rs)));
    size_t n = SizeofResource(inst, rs), pos = 0;
    if (!p) return info;
    // Reading past the end returns 0 and moves pos to the end, so a truncated template stops the
    // loops below instead of running beyond the resource.
    auto word = [&]() -> WORD {
        if (pos + 2 > n) return pos = n, 0;
        WORD v = GetLE16(p + pos);
        pos += 2;
        return v;
    };
    // The field is either 0xFFFF followed by an ordinal, four bytes together, or a UTF-16 string
    // ended by a zero word. A single zero word, meaning none, takes the string path.
    auto skipNameOrOrd = [&]() {
        if (pos + 2 <= n && p[pos] == 0xFF && p[pos + 1] == 0xFF) {
            pos += 4;
            return;
        }
        while (pos < n && word() != 0) {
        }
    };
    // An extended template starts with version 1 and the signature 0xFFFF. Its item count comes
    // after 16 bytes (version, signature, help id and two styles), that of a plain one after the
    // two styles, 8 bytes.
    bool ex = n >= 4 && p[0] == 1 && p[1] == 0 && p[2] == 0xFF && p[3] == 0xFF;
    pos = ex ? 16 : 8;
    word(); // item count
    // The position x and y is read only to step over it.
    word(), word();
    info.cx = short(word());
    info.cy = short(word());
    skipNameOrOrd(); // menu
    skipNameOrOrd(); // class
    std::u16string w;
    for (WORD c; pos < n && (c = word()) != 0;)
        w.push_back(char16_t(c));
    info.caption = VLUtf16ToAnsi(w);
    return info;
}

// A window procedure receives just a handle, so this map leads from the sheet's window to its
// object. SheetDlgProc fills and clears it, and TabsProc looks up its parent here.
std::map<HWND, CPropertySheet*>& Sheets() {
    static std::map<HWND, CPropertySheet*> m;
    return m;
}

INT_PTR CALLBACK SheetDlgProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    CPropertySheet* sheet = nullptr;
    // The object arrives in lParam of WM_INITDIALOG. Messages sent before it find no entry and are
    // left to the default handling.
    if (msg == WM_INITDIALOG) {
        sheet = reinterpret_cast<CPropertySheet*>(l);
        // The entry must exist before SheetProc runs, because the first page is created inside
        // that call and may already send messages to the sheet.
        Sheets()[h] = sheet;
        sheet->Attach(h);
    } else {
        auto it = Sheets().find(h);
        if (it != Sheets().end()) sheet = it->second;
    }
    if (!sheet) return FALSE;
    INT_PTR r = sheet->SheetProc(msg, w, l);
    // This is the last message a window gets, so the entry goes only after SheetProc has seen it,
    // and a later window with the same handle value starts without one.
    if (msg == WM_NCDESTROY) {
        Sheets().erase(h);
        if (sheet->m_hWnd == h) sheet->Detach();
    }
    return r;
}

// The tab strip: one tab per page, the active one raised; a click asks the sheet to change pages.
std::vector<int> TabEdges(HWND tabs, CPropertySheet* sheet, CDC& dc) {
    // Returns one more value than there are pages; page i lies between edges i and i + 1. Captions
    // 30 and 40 pixels wide give 2, 44 and 96. The widths depend on the font selected into dc, so
    // painting and clicking must select the same one.
    std::vector<int> edges{2};
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        CSize s = dc.GetTextExtent(sheet->GetPage(i)->m_strCaption);
        edges.push_back(edges.back() + s.cx + 12);
    }
    (void)tabs;
    return edges;
}

LRESULT CALLBACK TabsProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    auto it = Sheets().find(::GetParent(h));
    CPropertySheet* sheet = it == Sheets().end() ? nullptr : it->second;
    if (msg == WM_PAINT && sheet) {
        PAINTSTRUCT ps{};
        HDC hdc = ::BeginPaint(h, &ps);
        {
            // The block ends the life of the CDC before EndPaint gives the device context back.
            CDC dc;
            dc.Attach(hdc);
            CRect rc;
            ::GetClientRect(h, &rc);
            dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
            HGDIOBJ oldFont = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
            dc.SetBkMode(TRANSPARENT);
            std::vector<int> edges = TabEdges(h, sheet, dc);
            const int tabH = 20;
            // The page frame under the tabs.
            CRect frame(0, tabH - 2, rc.right, rc.bottom);
            dc.Draw3dRect(&frame, RGB(255, 255, 255), RGB(128, 128, 128));
            for (int i = 0; i < sheet->GetPageCount(); ++i) {
                bool active = i == sheet->GetActiveIndex();
                // The frame's top line lies at y = 18. The active tab reaches down to 19 and
                // covers it, so tab and page look joined, while the others stop at 18. Between
                // edges 44 and 96 the active tab is painted from 42 to 98.
                CRect t(edges[size_t(i)], active ? 0 : 2, edges[size_t(i) + 1], tabH - (active ? 1 : 2));
                if (active) t.InflateRect(2, 0);
                dc.FillSolidRect(&t, ::GetSysColor(COLOR_BTNFACE));
                dc.FillSolidRect(t.left, t.top, 1, t.Height(), RGB(255, 255, 255));
                dc.FillSolidRect(t.left, t.top, t.Width(), 1, RGB(255, 255, 255));
                dc.FillSolidRect(t.right - 1, t.top, 1, t.Height(), RGB(128, 128, 128));
                CString text = sheet->GetPage(i)->m_strCaption;
                dc.TextOut(t.left + 6, t.top + 3, text);
            }
            ::SelectObject(hdc, oldFont);
            dc.Detach();
        }
        ::EndPaint(h, &ps);
        return 0;
    }
    if (msg == WM_LBUTTONDOWN && sheet) {
        HDC hdc = ::GetDC(h);
        CDC dc;
        dc.Attach(hdc);
        HGDIOBJ oldFont = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
        // The edges are measured anew, not kept from the last painting, so they fit the present
        // pages and captions.
        std::vector<int> edges = TabEdges(h, sheet, dc);
        ::SelectObject(hdc, oldFont);
        dc.Detach();
        ::ReleaseDC(h, hdc);
        int x = GET_X_LPARAM(l), y = GET_Y_LPARAM(l);
        // Only the row of tabs reacts, and 20 has to agree with tabH in the painting code.
        if (y < 20)
            for (size_t i = 0; i + 1 < edges.size(); ++i)
                if (x >= edges[i] && x < edges[i + 1] && ::SendMessage(::GetParent(h), PSM_SETCURSEL, i, 0)) {
                    // Reached only if the sheet agreed to the change, because PSM_SETCURSEL
                    // answers with the result of SetActivePage.
                    NMHDR nm{h, kTabsId, TCN_SELCHANGE};
                    ::SendMessage(::GetParent(h), WM_NOTIFY, kTabsId, reinterpret_cast<LPARAM>(&nm));
                }
        return 0;
    }
    return ::DefWindowProc(h, msg, w, l);
}

void EnsureTabsClass() {
    WNDCLASS wc{};
    // The class is registered once; later sheets find it and stop here.
    if (GetClassInfo(nullptr, kTabsClass, &wc)) return;
    wc.lpfnWndProc = &TabsProc;
    wc.lpszClassName = kTabsClass;
    RegisterClass(&wc);
}

// Collects the bytes of a plain dialog template: little-endian words, zero-ended UTF-16 strings
// and aligned items. BuildTemplate must write the fields in the order the dialog manager reads
// them.
class TemplateWriter {
public:
    std::vector<BYTE> bytes;
    void Word(WORD v) {
        bytes.push_back(BYTE(v & 0xFF));
        bytes.push_back(BYTE(v >> 8));
    }
    void Dword(DWORD v) {
        Word(WORD(v & 0xFFFF));
        Word(WORD(v >> 16));
    }
    void Text(const std::string& s) {
        for (char16_t c : VLAnsiToUtf16(s))
            Word(WORD(c));
        // An empty string thus becomes a single zero word, which the format takes as no text.
        Word(0);
    }
    void Align() {
        while (bytes.size() % 4)
            bytes.push_back(0);
    }
    void Item(DWORD style, int x, int y, int cx, int cy, WORD id, const std::string& cls,
              const std::string& text, WORD atom = 0) {
        // Items have to start on a four-byte boundary. After 50 bytes, two zero bytes are added
        // and the item starts at 52.
        Align();
        Dword(style);
        Dword(0);
        Word(WORD(x)), Word(WORD(y)), Word(WORD(cx)), Word(WORD(cy));
        Word(id);
        // A predefined window class is written as 0xFFFF and its number, any other class by name.
        if (atom) {
            Word(0xFFFF);
            Word(atom);
        } else {
            Text(cls);
        }
        Text(text);
        // Length zero: the item has no creation data.
        Word(0);
    }
};

} // namespace

// Pages.

IMPLEMENT_DYNAMIC(CPropertyPage, CObject)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate), m_nIDTemplate(nIDTemplate) {
    if (nIDCaption) m_strCaption.LoadString(nIDCaption);
    // Without a caption id, or if its string is missing or empty, the page takes the title of its
    // own dialog template.
    if (m_strCaption.IsEmpty()) m_strCaption = ReadPageTemplate(MAKEINTRESOURCE(nIDTemplate)).caption.c_str();
}

CPropertyPage::CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption) : CDialog(lpszTemplateName) {
    if (nIDCaption) m_strCaption.LoadString(nIDCaption);
    if (m_strCaption.IsEmpty()) m_strCaption = ReadPageTemplate(m_lpszTemplateName).caption.c_str();
}

CPropertyPage::~CPropertyPage() = default;

// The flag is kept here, and the sheet is told so that it can update its Apply button. Before the
// page has a window only the flag changes.
void CPropertyPage::SetModified(BOOL bChanged) {
    m_bChanged = bChanged;
    if (m_hWnd) ::SendMessage(::GetParent(m_hWnd), bChanged ? PSM_CHANGED : PSM_UNCHANGED, WPARAM(m_hWnd), 0);
}

// The sheet passes the question to the pages in order and returns the first answer that is not
// zero; a page without a window gets 0.
LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
    return m_hWnd ? ::SendMessage(::GetParent(m_hWnd), PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

void CPropertyPage::CancelToClose() {
    if (m_hWnd) ::SendMessage(::GetParent(m_hWnd), PSM_CANCELTOCLOSE, 0, 0);
}

BOOL CPropertyPage::OnSetActive() {
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
    // The page's controls are stored, and checked, whenever it is left or the sheet applies.
    return UpdateData(TRUE);
}

// Empty, as is OnCancel, so that a page does not end itself as a dialog would. OnApply and OnReset
// call them, which lets a derived page do its work there.
void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() {
    OnCancel();
}

BOOL CPropertyPage::OnQueryCancel() {
    return TRUE;
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    // Only notifications from the sheet's window are handled here; those of the page's own
    // controls go on to CDialog.
    if (!nm || nm->hwndFrom != ::GetParent(m_hWnd)) return CDialog::OnNotify(wParam, lParam, pResult);
    // The result goes into both *pResult and DWLP_MSGRESULT, since a dialog procedure's return
    // value only says whether the message was handled.
    LRESULT r = 0;
    switch (nm->code) {
    case PSN_SETACTIVE:
        // The hooks answer TRUE for consent, but the notifications expect 0 for it: -1 refuses
        // activation, and TRUE refuses leaving or cancelling.
        r = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        r = OnKillActive() ? FALSE : TRUE;
        break;
    case PSN_APPLY:
        // Clearing the flag lets UpdateApply grey the Apply button after a successful round.
        if (OnApply())
            m_bChanged = FALSE;
        else
            r = PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_RESET:
        OnReset();
        break;
    case PSN_QUERYCANCEL:
        r = OnQueryCancel() ? FALSE : TRUE;
        break;
    case PSN_HELP:
        ::SendMessage(m_hWnd, WM_COMMAND, ID_HELP, 0);
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    *pResult = r;
    ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, r);
    return TRUE;
}

// The sheet.

IMPLEMENT_DYNAMIC(CPropertySheet, CObject)

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_nSelectPage(iSelectPage) {
    m_strCaption.LoadString(nIDCaption);
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption), m_pParentWnd(pParentWnd), m_nSelectPage(iSelectPage) {}

CPropertySheet::~CPropertySheet() {
    // Destroying the window brings WM_NCDESTROY, which removes the map entry and detaches the
    // handle while the object still exists.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        HWND h = m_hWnd;
        ::DestroyWindow(h);
    }
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    if (!pPage) return;
    // Only the pointer is kept and the sheet does not delete it, so the page has to stay alive
    // while it is listed.
    m_pages.push_back(pPage);
    if (m_hWnd) ::InvalidateRect(::GetDlgItem(m_hWnd, int(kTabsId)), nullptr, TRUE);
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) {
    // An unknown page gives index -1, which the other overload ignores.
    RemovePage(GetPageIndex(pPage));
}

void CPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return;
    CPropertyPage* p = m_pages[size_t(nPage)];
    if (nPage == m_nActive) {
        // Another page takes its place before it goes.
        m_nActive = -1;
        if (GetPageCount() > 1) SetActivePage(nPage == 0 ? 1 : nPage - 1);
    }
    if (p->m_hWnd) p->DestroyWindow();
    m_pages.erase(m_pages.begin() + nPage);
    // Later pages move down by one. If active page 0 is removed, page 1 is activated first and
    // becomes index 0 here.
    if (m_nActive > nPage) --m_nActive;
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[size_t(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == pPage) return int(i);
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(m_nActive);
}

void CPropertySheet::SetTitle(LPCSTR lpszText, UINT) {
    m_strCaption = lpszText;
    if (m_hWnd) SetWindowText(lpszText);
}

LRESULT CPropertySheet::NotifyPage(CPropertyPage* pPage, UINT code) {
    // A page without a window has nothing to object to, and the callers read 0 as consent.
    if (!pPage || !pPage->m_hWnd) return 0;
    NMHDR nm{m_hWnd, 0, code};
    return pPage->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
}

BOOL CPropertySheet::CreatePageWindow(int nPage) {
    CPropertyPage* p = GetPage(nPage);
    if (!p) return FALSE;
    if (p->m_hWnd) return TRUE;
    // WM_INITDIALOG runs inside Create: the page is made only now, on its first showing.
    BOOL made = p->m_nIDTemplate ? p->Create(p->m_nIDTemplate, this) : p->Create(p->GetTemplateName(), this);
    if (!made) return FALSE;
    ::SetWindowLong(p->m_hWnd, GWL_STYLE,
                    LONG((p->GetStyle() | WS_CHILD) & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE)));
    // The style change above turned the window into a hidden child without a caption, so it can be
    // placed in the sheet's client area, with no repaint yet.
    p->MoveWindow(&m_rectPage, FALSE);
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) {
    return SetActivePage(GetPageIndex(pPage));
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
    // Before the window exists the choice is only noted; WM_INITDIALOG uses it for the first page.
    if (!m_hWnd) {
        m_nSelectPage = UINT(nPage);
        return TRUE;
    }
    if (nPage == m_nActive) return TRUE;
    CPropertyPage* old = GetActivePage();
    // The old page is asked first, because its OnKillActive stores and checks the controls. Until
    // both pages have agreed, m_nActive is unchanged and the old page stays visible.
    if (old && NotifyPage(old, PSN_KILLACTIVE) != 0) return FALSE;
    if (!CreatePageWindow(nPage)) return FALSE;
    CPropertyPage* next = GetPage(nPage);
    if (NotifyPage(next, PSN_SETACTIVE) == -1) return FALSE;
    if (old) old->ShowWindow(SW_HIDE);
    m_nActive = nPage;
    next->ShowWindow(SW_SHOW);
    ::InvalidateRect(::GetDlgItem(m_hWnd, int(kTabsId)), nullptr, TRUE);
    return TRUE;
}

void CPropertySheet::UpdateApply() {
    bool any = false;
    for (CPropertyPage* p : m_pages)
        any = any || (p->m_hWnd && p->m_bChanged);
    // A sheet built without an Apply button has no such control, and then nothing is done.
    if (HWND apply = ::GetDlgItem(m_hWnd, int(ID_APPLY_NOW))) ::EnableWindow(apply, any);
}

// First the active page must pass its check, then the pages with windows get PSN_APPLY in tab
// order. The first refusal ends the round, and pages before it have already applied. Returns TRUE
// only if none refused.
BOOL CPropertySheet::Apply(bool close, int endCode) {
    if (CPropertyPage* active = GetActivePage(); active && NotifyPage(active, PSN_KILLACTIVE) != 0)
        return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* p = m_pages[size_t(i)];
        if (!p->m_hWnd) continue;
        LRESULT r = NotifyPage(p, PSN_APPLY);
        // PSNRET_INVALID also brings the refusing page to the front; PSNRET_INVALID_NOCHANGEPAGE
        // leaves the present one there.
        if (r == PSNRET_INVALID) SetActivePage(i);
        if (r != PSNRET_NOERROR) return FALSE;
    }
    UpdateApply();
    if (close) Finish(endCode);
    return TRUE;
}

void CPropertySheet::Cancel() {
    // Only the active page can stop the cancelling; after that the pages with windows are told to
    // reset.
    if (CPropertyPage* active = GetActivePage(); active && NotifyPage(active, PSN_QUERYCANCEL) != 0) return;
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) NotifyPage(p, PSN_RESET);
    Finish(IDCANCEL);
}

// In a modal sheet the code becomes the result of DoModal. A modeless one is simply destroyed and
// the code is not used.
void CPropertySheet::Finish(int code) {
    if (m_bModal)
        ::EndDialog(m_hWnd, code);
    else
        DestroyWindow();
}

void CPropertySheet::EndDialog(int nEndID) {
    if (m_hWnd) Finish(nEndID);
}

void CPropertySheet::PressButton(int nButton) {
    switch (nButton) {
    case PSBTN_OK:
        Apply(true, IDOK);
        break;
    case PSBTN_APPLYNOW:
        Apply(false, 0);
        break;
    case PSBTN_CANCEL:
        Cancel();
        break;
    case PSBTN_HELP:
        NotifyPage(GetActivePage(), PSN_HELP);
        break;
    default:
        break;
    }
}

BOOL CPropertySheet::OnInitDialog() {
    return TRUE;
}

INT_PTR CPropertySheet::SheetProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The sender's SendMessage returns what is stored in DWLP_MSGRESULT; TRUE just marks the
    // message as handled.
    auto answer = [&](LRESULT r) {
        ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, r);
        return TRUE;
    };
    switch (msg) {
    case WM_INITDIALOG: {
        HWND tabs = ::GetDlgItem(m_hWnd, int(kTabsId));
        CRect r;
        ::GetWindowRect(tabs, &r);
        POINT tl{r.left, r.top};
        ::ScreenToClient(m_hWnd, &tl);
        // The page area lies below the 20-pixel tabs and inside the painted frame. A strip at (6,
        // 6), 300 wide and 200 high, gives (9, 27, 303, 203). CreatePageWindow needs this, so it
        // is set before the first activation.
        m_rectPage = CRect(tl.x + 3, tl.y + 20 + 1, tl.x + r.Width() - 3, tl.y + r.Height() - 3);
        if (HWND apply = ::GetDlgItem(m_hWnd, int(ID_APPLY_NOW))) ::EnableWindow(apply, FALSE);
        OnInitDialog();
        // An index left from an earlier run would make SetActivePage return at once without
        // showing a page.
        m_nActive = -1;
        // A start index past the last page falls back to the first page.
        int first = int(m_nSelectPage) < GetPageCount() ? int(m_nSelectPage) : 0;
        SetActivePage(first);
        return TRUE;
    }
    case WM_COMMAND:
        // A derived sheet's own handler of a button (Apply, say) comes before the sheet's default.
        if (HasCommandEntry(LOWORD(wParam), HIWORD(wParam)))
            return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
        switch (LOWORD(wParam)) {
        case IDOK:
            Apply(true, IDOK);
            return TRUE;
        case IDCANCEL:
            Cancel();
            return TRUE;
        case ID_APPLY_NOW:
            Apply(false, 0);
            return TRUE;
        case IDHELP:
            NotifyPage(GetActivePage(), PSN_HELP);
            return TRUE;
        default:
            return FALSE;
        }
    case PSM_SETCURSEL:
        return answer(SetActivePage(int(wParam)));
    case WM_SIZE:
    case WM_NOTIFY: {
        // A derived sheet's own handlers.
        LRESULT r = 0;
        if (msg == WM_NOTIFY ? OnNotify(wParam, lParam, &r) : DispatchMap(msg, wParam, lParam, &r))
            return answer(r);
        return FALSE;
    }
    case PSM_GETCURRENTPAGEHWND: {
        CPropertyPage* p = GetActivePage();
        return answer(LRESULT(reinterpret_cast<intptr_t>(p ? p->m_hWnd : nullptr)));
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED:
        // The page is found by the window handle in wParam, and the button then follows the flags
        // of the whole sheet.
        for (CPropertyPage* p : m_pages)
            if (p->m_hWnd == reinterpret_cast<HWND>(wParam)) p->m_bChanged = msg == PSM_CHANGED;
        UpdateApply();
        return answer(0);
    case PSM_CANCELTOCLOSE:
        // Cancel can no longer take the changes back: it becomes "Close" and still answers IDCANCEL.
        ::SetDlgItemText(m_hWnd, IDCANCEL, "Close");
        return answer(0);
    case PSM_QUERYSIBLINGS:
        for (CPropertyPage* p : m_pages) {
            if (!p->m_hWnd) continue;
            if (LRESULT r = p->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam)) return answer(r);
        }
        return answer(0);
    case PSM_APPLY:
        return answer(Apply(false, 0));
    case PSM_PRESSBUTTON:
        PressButton(int(wParam));
        return answer(0);
    case PSM_SETTITLE:
        SetTitle(reinterpret_cast<LPCSTR>(lParam));
        return answer(0);
    default:
        return FALSE;
    }
}

// Computes the layout in dialog units and writes the header, the tab strip and the buttons. The
// largest width and the largest height are taken separately, so pages of 200 by 100 and 180 by 140
// give an area of 200 by 140.
std::vector<BYTE> CPropertySheet::BuildTemplate() {
    EnsureTabsClass();
    int pageCx = 0, pageCy = 0;
    for (CPropertyPage* p : m_pages) {
        PageTemplateInfo info = ReadPageTemplate(p->GetTemplateName());
        pageCx = std::max(pageCx, info.cx);
        pageCy = std::max(pageCy, info.cy);
    }
    // Used when there are no pages or none of their templates gave a width.
    if (pageCx == 0) pageCx = 212, pageCy = 114;
    // Tabs take 12 units above the page; the buttons a row below.
    const int tabsCx = pageCx + 4, tabsCy = pageCy + 16;
    // For a page of 212 by 114 the strip is 216 by 130, the buttons start at 138 and the dialog is
    // 224 by 156.
    const int cx = tabsCx + 8, buttonsY = 4 + tabsCy + 4, cy = buttonsY + 14 + 4;
    struct Button {
        WORD id;
        const char* text;
        DWORD extra;
    };
    std::vector<Button> buttons = {{IDOK, "OK", BS_DEFPUSHBUTTON}, {IDCANCEL, "Cancel", 0}};
    if (m_bShowApply) buttons.push_back({WORD(ID_APPLY_NOW), "&Apply", 0});
    if (m_bShowHelp) buttons.push_back({IDHELP, "Help", 0});
    TemplateWriter t;
    // DS_SETFONT is added to a caller's style too, because the font size and name are written
    // below and are read only with this flag.
    DWORD style = m_dwCreateStyle ? m_dwCreateStyle | DS_SETFONT
                                  : DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.Dword(style);
    t.Dword(0);
    // The count covers the buttons and the tab strip; it must equal the number of Item calls.
    t.Word(WORD(buttons.size() + 1));
    t.Word(0), t.Word(0), t.Word(WORD(cx)), t.Word(WORD(cy));
    t.Word(0); // no menu
    t.Word(0); // the dialog class
    t.Text(std::string(LPCSTR(m_strCaption)));
    t.Word(8);
    t.Text("MS Sans Serif");
    t.Item(WS_CHILD | WS_VISIBLE, 4, 4, tabsCx, tabsCy, WORD(kTabsId), kTabsClass, "");
    // Aligns the row to the right, 50 units a button and 4 between them. With a width of 224 and
    // three buttons they start at 62, 116 and 170, and the last ends 4 units before the edge.
    int x = cx - 4 - int(buttons.size()) * 54 + 4;
    for (const Button& b : buttons) {
        t.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | b.extra, x, buttonsY, 50, 14, b.id, "", b.text, 0x0080);
        x += 54;
    }
    return t.bytes;
}

INT_PTR CPropertySheet::DoModal() {
    std::vector<BYTE> tmpl = BuildTemplate();
    // Set before the dialog runs, because Finish may already be called while it is being
    // initialised and must then end it as modal.
    m_bModal = true;
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    INT_PTR r =
        ::DialogBoxIndirectParam(nullptr, tmpl.data(), owner, &SheetDlgProc, reinterpret_cast<LPARAM>(this));
    m_bModal = false;
    m_nActive = -1;
    return r;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD) {
    if (pParentWnd) m_pParentWnd = pParentWnd;
    // Minus one asks for the default style; 0 makes BuildTemplate choose it.
    m_dwCreateStyle = dwStyle == DWORD(-1) ? 0 : dwStyle;
    std::vector<BYTE> tmpl = BuildTemplate();
    // Reset so that a later DoModal on the same object gets the default style again.
    m_dwCreateStyle = 0;
    m_bModal = false;
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    HWND h = ::CreateDialogIndirectParam(nullptr, tmpl.data(), owner, &SheetDlgProc,
                                         reinterpret_cast<LPARAM>(this));
    if (h) ::ShowWindow(h, SW_SHOW);
    return h != nullptr;
}
