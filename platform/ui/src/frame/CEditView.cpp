/*
 * Makes a view out of a multi-line Edit control, so that the view's own window is the control.
 * While the window exists, text and selection live in the control; without one, m_strText and the
 * stored selection take its place, and most operations have a branch for each. Searching goes from
 * the dialog procedure through OnFindNext, OnReplaceSel or OnReplaceAll to FindText, which keeps
 * the last search for repeating. Printing builds m_aPageStart as it goes: OnBeginPrinting seeds
 * it, OnPrepareDC extends it by trial runs of OnPrint, and OnEndPrinting clears it.
 */
#include "ui/CEditView.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "DialogInternal.h"
#include "TemplateWriter.h"
#include "base/Arith.h"
#include "base/CArchive.h"
#include "base/CodePage.h"
#include "base/System.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "ui/CCmdUI.h"
#include "ui/CDocument.h"
#include "ui/CFrameWnd.h"
#include "ui/CPrintInfo.h"
#include "ui/Controls.h"
#include "ui/StdCommands.h"
#include "ui/WinClipboard.h"

IMPLEMENT_DYNCREATE(CEditView, CView)

BEGIN_MESSAGE_MAP(CEditView, CView)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_CONTROL_REFLECT(EN_CHANGE, OnEditChange)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
ON_COMMAND(ID_EDIT_FIND, OnEditFind)
ON_COMMAND(ID_EDIT_REPLACE, OnEditReplace)
ON_COMMAND(ID_EDIT_REPEAT, OnEditRepeat)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedSel)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedSel)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateNeedClip)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateNeedSel)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateNeedText)
ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateNeedText)
ON_UPDATE_COMMAND_UI(ID_EDIT_REPLACE, OnUpdateNeedText)
ON_UPDATE_COMMAND_UI(ID_EDIT_REPEAT, OnUpdateNeedFind)
END_MESSAGE_MAP()

namespace {

// The find and replace dialogs: laid out here, answerable by their captions in tests.
enum : WORD {
    kFindWhat = 0x480,
    kReplaceWith = 0x481,
    kMatchCase = 0x411,
    // Up and Down must stay adjacent: CheckRadioButton clears the whole range from the first to
    // the last before it checks one.
    kUp = 0x420,
    kDown = 0x421,
    kReplace = 0x400,
    kReplaceAll = 0x401
};

// Lives on the stack of FindOrReplace while the dialog runs; the dialog keeps only a pointer to
// it.
struct FindState {
    CEditView* view;
    bool replace;
};

// Holds at most 511 characters and the terminator; longer text is cut.
CString ItemText(HWND dlg, int id) {
    char buf[512] = "";
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

// The state pointer arrives with WM_INITDIALOG and is kept in the window's user data for later
// messages. The dialog stays open after a search or replacement; only Cancel ends it.
INT_PTR CALLBACK FindProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    auto* st = reinterpret_cast<FindState*>(::GetWindowLongPtr(dlg, GWLP_USERDATA));
    switch (msg) {
    case WM_INITDIALOG: {
        ::SetWindowLongPtr(dlg, GWLP_USERDATA, lp);
        st = reinterpret_cast<FindState*>(lp);
        // The selection, when it is one line, is what to find; else the last search.
        CString sel = st->view->GetSelectedText();
        CString what = !sel.IsEmpty() && sel.FindOneOf("\r\n") < 0 ? sel : st->view->m_strFind;
        ::SetDlgItemText(dlg, kFindWhat, what);
        if (st->replace) ::SetDlgItemText(dlg, kReplaceWith, st->view->m_strReplace);
        ::CheckDlgButton(dlg, kMatchCase, st->view->m_bCase ? BST_CHECKED : BST_UNCHECKED);
        // The replace dialog has no direction buttons; its searches go down.
        if (!st->replace) ::CheckRadioButton(dlg, kUp, kDown, st->view->m_bNext ? kDown : kUp);
        return TRUE;
    }
    case WM_COMMAND: {
        const WORD id = LOWORD(wp);
        if (id == IDCANCEL) {
            ::EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        // Commands from other controls, such as a change in an edit field, are left unhandled.
        if (id != IDOK && id != kReplace && id != kReplaceAll) return FALSE;
        CString what = ItemText(dlg, kFindWhat);
        if (what.IsEmpty()) return TRUE;
        BOOL matchCase = ::IsDlgButtonChecked(dlg, kMatchCase) == BST_CHECKED;
        BOOL next = st->replace || ::IsDlgButtonChecked(dlg, kDown) == BST_CHECKED;
        // Stored in the view so that the repeat command and the next opening of the dialog start
        // from this search.
        st->view->m_strFind = what;
        st->view->m_bCase = matchCase;
        st->view->m_bNext = next;
        if (st->replace) st->view->m_strReplace = ItemText(dlg, kReplaceWith);
        if (id == IDOK)
            st->view->OnFindNext(what, next, matchCase);
        else if (id == kReplace)
            st->view->OnReplaceSel(what, next, matchCase, st->view->m_strReplace);
        else
            st->view->OnReplaceAll(what, st->view->m_strReplace, matchCase);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

CEditView::CEditView() = default;

CEditView::~CEditView() {
    // The handle is borrowed from the view; cleared first so that the destructor of m_edit does
    // not act on the window. The printer font is not deleted here, as it belongs to whoever set
    // it.
    m_edit.m_hWnd = nullptr;
    if (m_hMirrorFont) ::DeleteObject(m_hMirrorFont);
}

int CEditView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CView::OnCreate(lpcs) == -1) return -1;
    SendMessage(EM_LIMITTEXT, nMaxSize);
    // A count of 1 means that the one distance applies to all tab stops.
    SendMessage(EM_SETTABSTOPS, 1, LPARAM(reinterpret_cast<intptr_t>(&m_nTabStops)));
    return 0;
}

CEdit& CEditView::GetEditCtrl() const {
    // A stand-in that only speaks to the window: the view stays the window's object.
    m_edit.m_hWnd = m_hWnd;
    return m_edit;
}

// Without a window the value is only stored, and OnCreate passes it on later.
void CEditView::SetTabStops(int nTabStops) {
    m_nTabStops = nTabStops;
    if (!m_hWnd) return;
    SendMessage(EM_SETTABSTOPS, 1, LPARAM(reinterpret_cast<intptr_t>(&m_nTabStops)));
    Invalidate(TRUE);
}

// Only the handle is kept, so the caller's font must stay alive as long as it may be used for
// printing.
void CEditView::SetPrinterFont(CFont* pFont) {
    m_hPrinterFont = pFont ? static_cast<HFONT>(pFont->m_hObject) : nullptr;
}

CFont* CEditView::GetPrinterFont() const {
    return m_hPrinterFont ? CFont::FromHandle(m_hPrinterFont) : nullptr;
}

// Hands out a copy, so writing through the pointer does not change the view's text. It holds until
// UnlockBuffer or the next LockBuffer, since there is a single copy.
LPCSTR CEditView::LockBuffer() const {
    m_strLocked = GetText();
    return m_strLocked;
}

void CEditView::UnlockBuffer() const {
    m_strLocked.Empty();
}

UINT CEditView::GetBufferLength() const {
    return UINT(m_hWnd ? GetWindowTextLength() : m_strText.GetLength());
}

// Horizontal auto-scroll keeps the control from wrapping lines on the screen; wrapping happens
// only in LayOut, for printing.
BOOL CEditView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.lpszClass = "Edit";
    cs.style |= ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL;
    return CView::PreCreateWindow(cs);
}

// With a window the control holds the current text, and m_strText may be older, as typing is not
// copied back. Each call fetches the whole text.
CString CEditView::GetText() const {
    if (!m_hWnd) return m_strText;
    CString s;
    GetWindowText(s);
    return s;
}

void CEditView::SetText(LPCSTR lpszText) {
    m_strText = lpszText ? lpszText : "";
    m_nSelStart = m_nSelEnd = 0;
    if (m_hWnd) {
        SetWindowText(m_strText);
        SendMessage(EM_SETSEL, 0, 0);
    }
}

void CEditView::GetSel(int& nStart, int& nEnd) const {
    if (m_hWnd) {
        // The positions through pointers: the packed answer holds only 16 bits each.
        DWORD a = 0, b = 0;
        const_cast<CEditView*>(this)->SendMessage(EM_GETSEL, WPARAM(reinterpret_cast<uintptr_t>(&a)),
                                                  LPARAM(reinterpret_cast<intptr_t>(&b)));
        nStart = int(a);
        nEnd = int(b);
        return;
    }
    nStart = m_nSelStart;
    nEnd = m_nSelEnd;
}

// A negative or too large end means the end of the text, and a negative start becomes 0: in 10
// characters, (3, 50) selects 3 to 10 and (0, -1) selects everything. The start may exceed the
// end, so readers swap the two.
void CEditView::SetSel(int nStart, int nEnd) {
    int len = GetText().GetLength();
    if (nEnd < 0 || nEnd > len) nEnd = len;
    nStart = std::clamp(nStart, 0, len);
    m_nSelStart = nStart;
    m_nSelEnd = nEnd;
    if (m_hWnd) SendMessage(EM_SETSEL, WPARAM(nStart), LPARAM(nEnd));
}

CString CEditView::GetSelectedText() const {
    int a = 0, b = 0;
    GetSel(a, b);
    if (a > b) std::swap(a, b);
    return GetText().Mid(a, b - a);
}

void CEditView::ReplaceSel(LPCSTR lpszNew) {
    if (m_hWnd) {
        // The control keeps its undo and tells the view (EN_CHANGE) that the document changed.
        SendMessage(EM_REPLACESEL, TRUE, LPARAM(reinterpret_cast<intptr_t>(lpszNew ? lpszNew : "")));
        return;
    }
    int a = 0, b = 0;
    GetSel(a, b);
    if (a > b) std::swap(a, b);
    CString text = GetText();
    CString with = lpszNew ? lpszNew : "";
    // Replacing 0 to 5 of "hello world" with "bye" gives "bye world" and leaves the caret at 3.
    // The caret is set after SetText, which resets it to 0.
    CString next = text.Left(a) + with + text.Mid(b);
    SetText(next);
    SetSel(a + with.GetLength(), a + with.GetLength());
    if (m_pDocument) m_pDocument->SetModifiedFlag();
}

// Selects the next match beyond the selection in the given direction, without wrapping round. The
// search is remembered even when it fails; a failure leaves the selection as it was.
BOOL CEditView::FindText(LPCSTR lpszFind, BOOL bNext, BOOL bCase) {
    CString what = lpszFind ? lpszFind : "";
    if (what.IsEmpty()) return FALSE;
    m_strFind = what;
    m_bNext = bNext;
    m_bCase = bCase;
    CString text = GetText();
    // Case is ignored by comparing upper-case copies. The position found is applied to the
    // original text, so both must have the same length.
    if (!bCase) {
        text.MakeUpper();
        what.MakeUpper();
    }
    int a = 0, b = 0;
    GetSel(a, b);
    int at = -1;
    if (bNext) {
        // Starting at the end of the selection passes over the current match: in "abab" with 0 to
        // 2 selected, the next "ab" is found at 2.
        at = text.Find(what, std::max(a, b));
    } else {
        // A match must end at or before the start of the selection: in "abab" with 2 to 4
        // selected, the first try is 2 - 2 = 0, which matches.
        for (int i = std::min(a, b) - what.GetLength(); i >= 0; --i)
            if (text.Mid(i, what.GetLength()) == what) {
                at = i;
                break;
            }
    }
    if (at < 0) return FALSE;
    SetSel(at, at + what.GetLength());
    return TRUE;
}

// Stored as a length followed by that many bytes, without a terminator, so other data may follow
// in the archive.
void CEditView::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CString text = GetText();
        ar << DWORD(text.GetLength());
        ar.Write(LPCSTR(text), UINT(text.GetLength()));
    } else {
        DWORD n = 0;
        ar >> n;
        // A length from a damaged file must not be allocated before it is known to be there.
        ar.CheckAvailable(n);
        std::string bytes(n, '\0');
        // A short read throws before SetText, so the view keeps its earlier text.
        if (n && ar.Read(bytes.data(), UINT(n)) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
        SetText(CString(bytes.data(), int(n)));
    }
}

// Plain text without a length: loading takes everything up to the end of the archive, so nothing
// can follow it.
void CEditView::SerializeRaw(CArchive& ar) {
    if (ar.IsStoring()) {
        CString text = GetText();
        ar.Write(LPCSTR(text), UINT(text.GetLength()));
    } else {
        std::string bytes;
        char buf[4096];
        for (UINT got; (got = ar.Read(buf, sizeof buf)) > 0;)
            bytes.append(buf, got);
        SetText(CString(bytes.data(), int(bytes.size())));
    }
}

UINT CEditView::PrintInsideRect(CDC* pDC, RECT& rectLayout, UINT nIndexStart, UINT nIndexStop) {
    return LayOut(pDC, rectLayout, nIndexStart, nIndexStop, true);
}

// Breaks the text into lines that fit the rectangle and returns the index of the first character
// not placed. On return the rectangle's bottom is the lower edge of the last line. Without bDraw
// it only measures.
UINT CEditView::LayOut(CDC* pDC, RECT& rectLayout, UINT nIndexStart, UINT nIndexStop, bool bDraw) {
    CString text = GetText();
    UINT end = std::min<UINT>(nIndexStop, UINT(text.GetLength()));
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int lineH = tm.tmHeight + tm.tmExternalLeading;
    const int width = rectLayout.right - rectLayout.left;
    int y = rectLayout.top;
    UINT i = nIndexStart;
    while (i < end) {
        // Only whole lines are placed. A rectangle lower than one line takes nothing and returns
        // the start index, which OnPrint treats as the end of the text.
        if (y + lineH > rectLayout.bottom) break;
        // One line: up to its end, or as many whole words as fit.
        UINT lineEnd = i;
        while (lineEnd < end && text[int(lineEnd)] != '\n' && text[int(lineEnd)] != '\r')
            ++lineEnd;
        UINT take = lineEnd;
        // Drops one word at a time until the rest fits, or one character at a time where no space
        // is left. If "one two three" is too wide but "one two" fits, take goes from 13 to 7, just
        // before the space.
        while (take > i && pDC->GetTextExtent(LPCSTR(text) + i, int(take - i)).cx > width) {
            UINT space = take;
            while (space > i + 1 && text[int(space) - 1] != ' ')
                --space;
            take = space > i + 1 ? space - 1 : take - 1;
        }
        // At least one character is taken even if it is wider than the rectangle, or the outer
        // loop would never advance.
        if (take == i && lineEnd > i) take = i + 1;
        if (bDraw) pDC->TextOut(rectLayout.left, y, LPCSTR(text) + i, int(take - i));
        y += lineH;
        i = take;
        // The space at which a line was wrapped is not carried to the start of the next: in the
        // example above, the next line starts at 8 with "three".
        if (i < end && text[int(i)] == ' ' && take < lineEnd) ++i;
        // A carriage return, a line feed or the pair counts as one break. If only the skipped
        // space stood before it, the break is consumed here too and adds no blank line.
        if (i == lineEnd && i < end) {
            if (text[int(i)] == '\r') ++i;
            if (i < end && text[int(i)] == '\n') ++i;
        }
    }
    rectLayout.bottom = y;
    return i;
}

// Printing: the text page by page in the printable area, in a 10-point font; each page's first index is
// found when the page is reached, so the page count is known only at the end.

BOOL CEditView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CEditView::OnBeginPrinting(CDC* pDC, CPrintInfo*) {
    // Page 1 starts at index 0; later starts are appended by OnPrint.
    m_aPageStart.assign(1, 0);
    m_bTextEnded = false;
    if (m_hMirrorFont) ::DeleteObject(m_hMirrorFont);
    m_hMirrorFont = nullptr;
    // A font set by SetPrinterFont wins, so no mirror font is made.
    if (m_hPrinterFont) return;
    // The control's font as large on paper as on the screen; without one, 10 points.
    HFONT screen = m_hWnd ? reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)) : nullptr;
    LOGFONT lf{};
    if (screen && ::GetObject(screen, sizeof lf, &lf) == sizeof lf) {
        HDC ic = ::CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        // Scales by the ratio of the resolutions: a height of -13 at 96 dots per inch becomes -81
        // on a printer with 600.
        lf.lfHeight = ::MulDiv(lf.lfHeight, pDC->GetDeviceCaps(LOGPIXELSY), ::GetDeviceCaps(ic, LOGPIXELSY));
        lf.lfWidth = ::MulDiv(lf.lfWidth, pDC->GetDeviceCaps(LOGPIXELSX), ::GetDeviceCaps(ic, LOGPIXELSX));
        ::DeleteDC(ic);
        m_hMirrorFont = ::CreateFontIndirect(&lf);
    } else {
        // A point is 1/72 inch, so 10 points at 600 dots per inch give 83. The negative sign asks
        // for character height instead of cell height.
        const int height = -::MulDiv(10, pDC->GetDeviceCaps(LOGPIXELSY), 72);
        m_hMirrorFont =
            ::CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    }
}

void CEditView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    CView::OnPrepareDC(pDC, pInfo);
    if (!pInfo || !pDC) return;
    // Covers a caller that prepares a page without OnBeginPrinting.
    if (m_aPageStart.empty()) {
        m_aPageStart.assign(1, 0);
        m_bTextEnded = false;
    }
    // The page draws in the printing font, its header and footer too.
    if (HFONT f = PrintingFont()) pDC->SelectObject(CFont::FromHandle(f));
    // One page beyond the one asked for tells whether this one is the last.
    PaginateTo(pDC, pInfo, pInfo->m_nCurPage + 1);
    // With two pages of text, the list has two entries: page 2 continues, and page 3 stops the
    // printing.
    pInfo->m_bContinuePrinting = m_aPageStart.size() >= pInfo->m_nCurPage;
    // Once the end is found, the dialog and preview know the count.
    if (m_bTextEnded) pInfo->SetMaxPage(UINT(m_aPageStart.size()));
}

// Finds page starts by running OnPrint with all output clipped away, so an override that adds a
// header or footer is measured just as it will print. Pages already known are not run again.
void CEditView::PaginateTo(CDC* pDC, CPrintInfo* pInfo, UINT nPage) {
    if (m_bTextEnded || m_aPageStart.size() >= nPage) return;
    const UINT savedPage = pInfo->m_nCurPage;
    const CRect savedRect = pInfo->m_rectDraw;
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(0, 0, 0, 0);
    while (!m_bTextEnded && m_aPageStart.size() < nPage) {
        const size_t before = m_aPageStart.size();
        // Printing the last page known yields the start of the one after it, or the end of the
        // text.
        pInfo->m_nCurPage = UINT(before);
        // Set afresh for each page, because an override of OnPrint may have reduced it for the
        // page before.
        pInfo->m_rectDraw = PageRect(pDC);
        OnPrint(pDC, pInfo);
        // A view that printed nothing of the text has no further pages.
        if (m_aPageStart.size() == before) m_bTextEnded = true;
    }
    // Brings back the clipping and the font, so that the real page can draw.
    pDC->RestoreDC(saved);
    pInfo->m_nCurPage = savedPage;
    pInfo->m_rectDraw = savedRect;
}

// The device reports its printable size in pixels; the layout needs logical units.
CRect CEditView::PageRect(CDC* pDC) const {
    CRect r(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
    pDC->DPtoLP(&r);
    return r;
}

void CEditView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    if (!pInfo || pInfo->m_nCurPage == 0 || pInfo->m_nCurPage > m_aPageStart.size()) return;
    CFont* old = nullptr;
    if (HFONT f = PrintingFont()) old = pDC->SelectObject(CFont::FromHandle(f));
    // A copy, because the layout moves the bottom of the rectangle it is given.
    CRect rect = pInfo->m_rectDraw.IsRectEmpty() ? PageRect(pDC) : pInfo->m_rectDraw;
    const UINT start = m_aPageStart[pInfo->m_nCurPage - 1];
    const UINT length = GetBufferLength();
    UINT next = PrintInsideRect(pDC, rect, start, length);
    // Only the last known page may add a start. Printing an earlier page again, as happens after
    // the trial run, leaves the list alone.
    if (pInfo->m_nCurPage == m_aPageStart.size()) {
        // A page that takes no character would be met again and again: the text ends there.
        if (next > start && next < length)
            m_aPageStart.push_back(next);
        else
            m_bTextEnded = true;
    }
    if (old) pDC->SelectObject(old);
}

void CEditView::OnEndPrinting(CDC*, CPrintInfo*) {
    m_aPageStart.clear();
    m_bTextEnded = false;
    if (m_hMirrorFont) ::DeleteObject(m_hMirrorFont);
    m_hMirrorFont = nullptr;
}

// Nothing to draw: the control paints itself on the screen, and paper is served by OnPrint.
void CEditView::OnDraw(CDC*) {}

// Leaves painting to the control instead of the view's usual path through OnDraw.
void CEditView::OnPaint() {
    DefWindowProc(WM_PAINT, 0, 0);
}

void CEditView::OnLButtonDown(UINT nFlags, CPoint point) {
    // The view's own handling comes first; then the control gets the click to place the caret.
    CView::OnLButtonDown(nFlags, point);
    DefWindowProc(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

void CEditView::OnSetFocus(CWnd* pOldWnd) {
    CView::OnSetFocus(pOldWnd);
    DefWindowProc(WM_SETFOCUS, WPARAM(reinterpret_cast<uintptr_t>(pOldWnd ? pOldWnd->m_hWnd : nullptr)), 0);
}

void CEditView::OnKillFocus(CWnd* pNewWnd) {
    DefWindowProc(WM_KILLFOCUS, WPARAM(reinterpret_cast<uintptr_t>(pNewWnd ? pNewWnd->m_hWnd : nullptr)), 0);
}

// Reached by the control's EN_CHANGE notification, reflected back to this window, so typing marks
// the document as modified.
void CEditView::OnEditChange() {
    if (m_pDocument) m_pDocument->SetModifiedFlag();
}

void CEditView::OnEditCut() {
    if (m_hWnd) {
        SendMessage(WM_CUT);
        return;
    }
    OnEditCopy();
    ReplaceSel("");
}

void CEditView::OnEditCopy() {
    if (m_hWnd) {
        SendMessage(WM_COPY);
        return;
    }
    CString sel = GetSelectedText();
    // Without a selection the clipboard keeps what it had.
    if (sel.IsEmpty() || !::OpenClipboard(nullptr)) return;
    ::EmptyClipboard();
    // One byte more for the terminator that CF_TEXT requires. Once SetClipboardData has taken the
    // block it belongs to the system and must not be freed here.
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, DWORD(sel.GetLength() + 1));
    if (auto* p = static_cast<char*>(::GlobalLock(mem))) {
        std::memcpy(p, LPCSTR(sel), size_t(sel.GetLength()) + 1);
        ::GlobalUnlock(mem);
        ::SetClipboardData(CF_TEXT, mem);
    }
    ::CloseClipboard();
}

void CEditView::OnEditPaste() {
    if (m_hWnd) {
        SendMessage(WM_PASTE);
        return;
    }
    if (!::OpenClipboard(nullptr)) return;
    CString text;
    if (HGLOBAL mem = ::GetClipboardData(CF_TEXT))
        if (const auto* p = static_cast<const char*>(::GlobalLock(mem))) {
            // The length is bounded by the size of the block, in case another program left out the
            // terminator. The text is copied before the clipboard is closed, after which the block
            // may go away.
            text = CString(p, int(strnlen(p, ::GlobalSize(mem))));
            ::GlobalUnlock(mem);
        }
    ::CloseClipboard();
    // An empty text would otherwise delete the selection.
    if (!text.IsEmpty()) ReplaceSel(text);
}

void CEditView::OnEditClear() {
    if (m_hWnd) {
        SendMessage(WM_CLEAR);
        return;
    }
    ReplaceSel("");
}

void CEditView::OnEditUndo() {
    // Only the control keeps an undo history; without a window the command does nothing.
    if (m_hWnd) SendMessage(EM_UNDO);
}

void CEditView::OnUpdateEditUndo(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_hWnd && SendMessage(EM_CANUNDO));
}

void CEditView::OnUpdateNeedClip(CCmdUI* pCmdUI) {
    pCmdUI->Enable(::IsClipboardFormatAvailable(CF_TEXT));
}

void CEditView::OnEditFind() {
    FindOrReplace(false);
}

void CEditView::OnEditReplace() {
    FindOrReplace(true);
}

// Builds the dialog template in memory and runs it with FindProc. Items are tabbed through in the
// order they are added, so each label comes right before the field that its access key leads to.
void CEditView::FindOrReplace(bool replace) {
    VLTemplateWriter w(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
                       replace ? "Replace" : "Find", 0, 0, replace ? 230 : 236, replace ? 94 : 62);
    w.Item(SS_LEFT, 4, 8, 48, 8, 0xFFFF, VL_ATOM_STATIC, "Fi&nd what:");
    w.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 54, 6, replace ? 114 : 120, 12, kFindWhat,
           VL_ATOM_EDIT, "");
    if (replace) {
        w.Item(SS_LEFT, 4, 26, 48, 8, 0xFFFF, VL_ATOM_STATIC, "Re&place with:");
        w.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 54, 24, 114, 12, kReplaceWith,
               VL_ATOM_EDIT, "");
        w.Item(BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 5, 76, 104, 12, kMatchCase, VL_ATOM_BUTTON,
               "Match &case");
        w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 174, 4, 50, 14, IDOK, VL_ATOM_BUTTON, "&Find Next");
        w.Item(BS_PUSHBUTTON | WS_TABSTOP, 174, 21, 50, 14, kReplace, VL_ATOM_BUTTON, "&Replace");
        w.Item(BS_PUSHBUTTON | WS_TABSTOP, 174, 38, 50, 14, kReplaceAll, VL_ATOM_BUTTON, "Replace &All");
        w.Item(BS_PUSHBUTTON | WS_TABSTOP, 174, 55, 50, 14, IDCANCEL, VL_ATOM_BUTTON, "Cancel");
    } else {
        w.Item(BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 4, 42, 64, 12, kMatchCase, VL_ATOM_BUTTON,
               "Match &case");
        // The group flag on Up and its absence on Down put the two in one group, so checking one
        // clears the other.
        w.Item(BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 111, 38, 25, 12, kUp, VL_ATOM_BUTTON, "&Up");
        w.Item(BS_AUTORADIOBUTTON, 138, 38, 35, 12, kDown, VL_ATOM_BUTTON, "&Down");
        // After the buttons it frames, so it does not cover them.
        w.Item(BS_GROUPBOX | WS_GROUP, 107, 26, 68, 28, 0xFFFF, VL_ATOM_BUTTON, "Direction");
        w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 182, 5, 50, 14, IDOK, VL_ATOM_BUTTON, "&Find Next");
        w.Item(BS_PUSHBUTTON | WS_TABSTOP, 182, 23, 50, 14, IDCANCEL, VL_ATOM_BUTTON, "Cancel");
    }
    FindState st{this, replace};
    // The frame is preferred as owner; without one, the view's own window is used.
    CFrameWnd* frame = m_hWnd ? GetParentFrame() : nullptr;
    VLDialogBoxIndirect(nullptr, w.Bytes().data(), w.Bytes().size(), frame ? frame->m_hWnd : m_hWnd,
                        &FindProc, LPARAM(reinterpret_cast<intptr_t>(&st)), 0);
}

void CEditView::OnFindNext(LPCSTR lpszFind, BOOL bNext, BOOL bCase) {
    if (!FindText(lpszFind, bNext, bCase)) OnTextNotFound(lpszFind);
}

// Where no match is selected yet, the first call only finds one, and the next call replaces it.
void CEditView::OnReplaceSel(LPCSTR lpszFind, BOOL bNext, BOOL bCase, LPCSTR lpszReplace) {
    // The selection is replaced only when it is a match; then the next match is selected.
    if (SameAsSelected(lpszFind, bCase)) ReplaceSel(lpszReplace);
    if (!FindText(lpszFind, bNext, bCase)) OnTextNotFound(lpszFind);
}

// Works from the top of the text whatever the selection. Each replacement leaves the caret behind
// the new text, which is therefore not searched again: replacing "a" by "aa" in "aba" gives
// "aabaa" and ends.
void CEditView::OnReplaceAll(LPCSTR lpszFind, LPCSTR lpszReplace, BOOL bCase) {
    SetSel(0, 0);
    if (!FindText(lpszFind, TRUE, bCase)) {
        OnTextNotFound(lpszFind);
        return;
    }
    do
        ReplaceSel(lpszReplace);
    while (FindText(lpszFind, TRUE, bCase));
}

void CEditView::OnTextNotFound(LPCSTR) {
    ::MessageBeep(0);
}

BOOL CEditView::SameAsSelected(LPCSTR lpszCompare, BOOL bCase) const {
    CString sel = GetSelectedText(), what = lpszCompare ? lpszCompare : "";
    if (!bCase) {
        sel.MakeUpper();
        what.MakeUpper();
    }
    // An empty search text is no match, even with an empty selection.
    return !what.IsEmpty() && sel == what;
}

void CEditView::OnEditSelectAll() {
    SetSel(0, -1);
}

void CEditView::OnEditRepeat() {
    OnFindNext(m_strFind, m_bNext, m_bCase);
}

void CEditView::OnUpdateNeedSel(CCmdUI* pCmdUI) {
    int a = 0, b = 0;
    GetSel(a, b);
    pCmdUI->Enable(a != b);
}

void CEditView::OnUpdateNeedText(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetText().GetLength() > 0);
}

void CEditView::OnUpdateNeedFind(CCmdUI* pCmdUI) {
    // FindText stores a search even when it finds nothing, so a failed one can be repeated too.
    pCmdUI->Enable(!m_strFind.IsEmpty());
}
