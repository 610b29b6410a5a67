#include "ui/CEditView.h"

#include <algorithm>
#include <vector>

#include "base/CArchive.h"
#include "base/CodePage.h"
#include "base/System.h"
#include "gdi/CDC.h"
#include "ui/CCmdUI.h"
#include "ui/CDocument.h"
#include "ui/Controls.h"
#include "ui/StdCommands.h"

IMPLEMENT_DYNCREATE(CEditView, CView)

BEGIN_MESSAGE_MAP(CEditView, CView)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
ON_COMMAND(ID_EDIT_REPEAT, OnEditRepeat)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateNeedSel)
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateNeedText)
ON_UPDATE_COMMAND_UI(ID_EDIT_REPEAT, OnUpdateNeedFind)
END_MESSAGE_MAP()

CEditView::CEditView() = default;

CEditView::~CEditView() = default;

BOOL CEditView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.lpszClass = "Edit";
    cs.style |= ES_MULTILINE | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL;
    return CView::PreCreateWindow(cs);
}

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
        DWORD r = DWORD(const_cast<CEditView*>(this)->SendMessage(EM_GETSEL));
        nStart = LOWORD(r);
        nEnd = HIWORD(r);
        return;
    }
    nStart = m_nSelStart;
    nEnd = m_nSelEnd;
}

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
    int a = 0, b = 0;
    GetSel(a, b);
    if (a > b) std::swap(a, b);
    CString text = GetText();
    CString with = lpszNew ? lpszNew : "";
    CString next = text.Left(a) + with + text.Mid(b);
    SetText(next);
    SetSel(a + with.GetLength(), a + with.GetLength());
    if (m_pDocument) m_pDocument->SetModifiedFlag();
}

BOOL CEditView::FindText(LPCSTR lpszFind, BOOL bNext, BOOL bCase) {
    CString what = lpszFind ? lpszFind : "";
    if (what.IsEmpty()) return FALSE;
    m_strFind = what;
    m_bNext = bNext;
    m_bCase = bCase;
    CString text = GetText();
    if (!bCase) {
        text.MakeUpper();
        what.MakeUpper();
    }
    int a = 0, b = 0;
    GetSel(a, b);
    int at = -1;
    if (bNext) {
        at = text.Find(what, std::max(a, b));
    } else {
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

void CEditView::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CString text = GetText();
        ar << DWORD(text.GetLength());
        ar.Write(LPCSTR(text), UINT(text.GetLength()));
    } else {
        DWORD n = 0;
        ar >> n;
        std::string bytes(n, '\0');
        if (n && ar.Read(bytes.data(), UINT(n)) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
        SetText(CString(bytes.data(), int(n)));
    }
}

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
    CString text = GetText();
    UINT end = std::min<UINT>(nIndexStop, UINT(text.GetLength()));
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int lineH = tm.tmHeight + tm.tmExternalLeading;
    const int width = rectLayout.right - rectLayout.left;
    int y = rectLayout.top;
    UINT i = nIndexStart;
    while (i < end) {
        if (y + lineH > rectLayout.bottom) break;
        // One line: up to its end, or as many whole words as fit.
        UINT lineEnd = i;
        while (lineEnd < end && text[int(lineEnd)] != '\n' && text[int(lineEnd)] != '\r')
            ++lineEnd;
        UINT take = lineEnd;
        while (take > i && pDC->GetTextExtent(LPCSTR(text) + i, int(take - i)).cx > width) {
            UINT space = take;
            while (space > i + 1 && text[int(space) - 1] != ' ')
                --space;
            take = space > i + 1 ? space - 1 : take - 1;
        }
        if (take == i && lineEnd > i) take = i + 1;
        pDC->TextOut(rectLayout.left, y, LPCSTR(text) + i, int(take - i));
        y += lineH;
        i = take;
        if (i < end && text[int(i)] == ' ' && take < lineEnd) ++i;
        if (i == lineEnd && i < end) {
            if (text[int(i)] == '\r') ++i;
            if (i < end && text[int(i)] == '\n') ++i;
        }
    }
    rectLayout.bottom = y;
    return i;
}

void CEditView::OnDraw(CDC*) {}

void CEditView::OnPaint() {
    DefWindowProc(WM_PAINT, 0, 0);
}

void CEditView::OnLButtonDown(UINT nFlags, CPoint point) {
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

void CEditView::OnEditClear() {
    ReplaceSel("");
}

void CEditView::OnEditSelectAll() {
    SetSel(0, -1);
}

void CEditView::OnEditRepeat() {
    if (!FindText(m_strFind, m_bNext, m_bCase)) ::MessageBeep(0);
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
    pCmdUI->Enable(!m_strFind.IsEmpty());
}
