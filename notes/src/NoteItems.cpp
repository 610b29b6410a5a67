/*
 * Serves a note, or a character range of it, to OLE containers as a drawing, an extent and plain
 * text. CEmbeddedItem does the work, and CPadLinkItem adds a range that travels in the item name
 * as two numbers. GetRange fits that range to the current text for both drawing and text
 * rendering. OnGetExtent runs OnDraw with nothing visible, so the reported size and the picture
 * come from the same layout.
 */
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "base/Arith.h"
#include "base/CFile.h"
#include "base/Exceptions.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "notes/CNoteDoc.h"
#include "notes/CNoteView.h"
#include "notes/NoteSettings.h"
#include "ui/COleDataSource.h"
#include "ui/Controls.h"
#include "ui/WinClipboard.h"

IMPLEMENT_DYNAMIC(CEmbeddedItem, COleServerItem)
IMPLEMENT_DYNAMIC(CPadLinkItem, CEmbeddedItem)

namespace {

// The fill behind the text only has to reach below it.
constexpr int kFillBottom = 32567;

// One "%d" as scanf reads it (white space, a sign, digits), refusing what does not fit in 32 bits.
bool ReadInt(const char*& p, int& out) {
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    int64_t v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        v = v * 10 + (*p - '0');
        // One above INT_MAX is let through so that -2147483648 can be read; the check after the
        // sign refuses the positive 2147483648. Stopping here also keeps v from overflowing on
        // long digit strings.
        if (v > int64_t(INT_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return false;
    out = int(v);
    return true;
}

int HimetricOf(int px, int logPixels) {
    // An inch is 2540 HIMETRIC units, so 96 pixels at 96 per inch give 2540. A resolution of 0 is
    // taken as 96.
    return MulDiv(px, 2540, logPixels ? logPixels : 96);
}

} // namespace

// "10 25" gives 10 and 25, and text after the second number is ignored. On FALSE the outputs keep
// their values.
BOOL VLReadLinkRange(LPCSTR lpszName, int& nFirst, int& nEnd) {
    if (!lpszName) return FALSE;
    const char* p = lpszName;
    int first = 0, end = 0;
    if (!ReadInt(p, first) || !ReadInt(p, end)) return FALSE;
    nFirst = first;
    nEnd = end;
    return TRUE;
}

CEmbeddedItem::CEmbeddedItem(CNoteDoc* pDoc) : COleServerItem(pDoc, TRUE) {
    // Only announces the text; OnRenderFileData produces it when it is asked for.
    GetDataSource()->DelayRenderFileData(CF_TEXT);
}

CNoteView* CEmbeddedItem::GetView() const {
    CNoteDoc* doc = GetDocument();
    return doc ? doc->GetView() : nullptr;
}

CString CEmbeddedItem::GetText() const {
    // Without a view, the text comes from the document's m_strPendingText.
    if (CNoteView* view = GetView()) return view->GetText();
    CNoteDoc* doc = GetDocument();
    return doc ? doc->m_strPendingText : CString();
}

// A negative position or one past the text becomes its length: with 100 characters, 10 and 250
// give 10 and 100. The start may still lie after the end, which callers have to handle.
void CEmbeddedItem::GetRange(int nLength, int& nFirst, int& nEnd) const {
    auto limit = [nLength](int v) { return v < 0 || v >= nLength ? nLength : v; };
    nFirst = limit(m_nFirst);
    nEnd = limit(m_nEnd);
}

void CEmbeddedItem::Serialize(CArchive& ar) {
    // A link item too carries the whole note.
    if (CNoteDoc* doc = GetDocument()) doc->Serialize(ar);
}

BOOL CEmbeddedItem::OnDraw(CDC* pDC, CSize& rSize) {
    CNoteView* view = GetView();
    if (!view || !view->m_hWnd) return FALSE;
    const DWORD style = view->GetStyle();
    const int hScroll = (style & WS_HSCROLL) ? 1 : 0, vScroll = (style & WS_VSCROLL) ? 1 : 0;

    CRect client;
    view->GetClientRect(&client);
    client.DeflateRect(1, 1);
    client.bottom += hScroll;
    client.right += vScroll;

    CRect format;
    view->SendMessage(EM_GETRECT, 0, LPARAM(reinterpret_cast<uintptr_t>(&format)));
    if (format.IsRectEmpty()) format.SetRect(4, 4, 4, 4);
    // These four values are widths, not corners. With a client area of 400 by 300, a vertical
    // scroll bar only and a formatting rectangle starting at 4,4, client is 1,1,400,299, margin is
    // 3,3,4,3 and layout runs from 4 to 396 across.
    const int dx = format.left - client.left, dy = format.top - client.top;
    CRect margin(dx, dy, dx + vScroll, dy + hScroll);

    CFont* oldFont = nullptr;
    if (auto font = reinterpret_cast<HFONT>(view->SendMessage(WM_GETFONT)))
        oldFont = pDC->SelectObject(CFont::FromHandle(font));

    CRect layout(client.left + margin.left, client.top + margin.top, client.right - margin.right, INT_MAX);
    int first = 0, end = 0;
    GetRange(int(view->GetBufferLength()), first, end);
    const UINT stop = UINT(std::max(first, end));

    pDC->SetBkMode(TRANSPARENT);
    const int saved = pDC->SaveDC();
    // The first pass only measures: the empty clip hides its output while layout.bottom moves up
    // to the end of the text. RestoreDC then lifts the clip but keeps the font, which was selected
    // before SaveDC.
    pDC->IntersectClipRect(0, 0, 0, 0);
    // No progress means that the range is empty, so the item gets the height of one line.
    if (view->PrintInsideRect(pDC, layout, UINT(first), stop) == UINT(first)) {
        TEXTMETRIC tm{};
        pDC->GetTextMetrics(&tm);
        layout.bottom = layout.top + tm.tmHeight + tm.tmExternalLeading;
    }
    pDC->RestoreDC(saved);

    // The window covers the text plus its margins. In the example above it starts at 1 and is 3 +
    // 392 + 4 = 399 wide.
    pDC->SetWindowOrg(layout.left - margin.left, layout.top - margin.top);
    pDC->SetWindowExt(margin.right + margin.left + layout.Width(),
                      margin.top + margin.bottom + layout.Height());

    pDC->SetBkColor(g_noteSettings.bkgColor);
    pDC->SetTextColor(g_noteSettings.textColor);
    // A rectangle without an outline covers what FillRect would, and metafile readers all draw it.
    CBrush back(g_noteSettings.bkgColor);
    CBrush* oldBrush = pDC->SelectObject(&back);
    CGdiObject* oldPen = pDC->SelectStockObject(NULL_PEN);
    // With a null pen GDI fills one pixel less at the right and bottom, hence the added ones.
    pDC->Rectangle(client.left, client.top, client.right + 1, kFillBottom + 1);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);

    // The drawing pass lays out a copy: an empty range keeps the one line it was measured with.
    CRect drawn = layout;
    view->PrintInsideRect(pDC, drawn, UINT(first), stop);

    // Adds the margins so that the size matches the window extent: 399 pixels at 96 per inch
    // become 10557 HIMETRIC units.
    layout.InflateRect(&margin);
    if (oldFont) pDC->SelectObject(oldFont);
    HDC screen = ::GetDC(nullptr);
    rSize.cx = HimetricOf(layout.Width(), ::GetDeviceCaps(screen, LOGPIXELSX));
    rSize.cy = HimetricOf(layout.Height(), ::GetDeviceCaps(screen, LOGPIXELSY));
    ::ReleaseDC(nullptr, screen);
    return TRUE;
}

BOOL CEmbeddedItem::OnGetExtent(DVASPECT nDrawAspect, CSize& rSize) {
    if (nDrawAspect != DVASPECT_CONTENT) return COleServerItem::OnGetExtent(nDrawAspect, rSize);
    CDC dc;
    if (!dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr)) return FALSE;
    // OnDraw saves and restores the DC with this empty clip in place, so its drawing pass shows
    // nothing on the screen either.
    dc.IntersectClipRect(0, 0, 0, 0);
    return OnDraw(&dc, rSize);
}

BOOL CEmbeddedItem::OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile) {
    if (!lpFormatEtc || lpFormatEtc->cfFormat != CF_TEXT)
        return COleServerItem::OnRenderFileData(lpFormatEtc, pFile);
    const CString text = GetText();
    int first = 0, end = 0;
    GetRange(text.GetLength(), first, end);
    try {
        // A reversed or empty range writes no characters, only the zero byte that ends CF_TEXT
        // data.
        if (end > first) pFile->Write(LPCSTR(text) + first, UINT(end - first));
        pFile->Write("", 1);
    } catch (CException&) {
        return FALSE;
    }
    return TRUE;
}

CPadLinkItem::CPadLinkItem(CNoteDoc* pDoc, LPCSTR lpszItemName) : CEmbeddedItem(pDoc) {
    int first = 0, end = 0;
    // A name that does not parse leaves the range as the base class set it, yet is still kept as
    // the item name.
    if (VLReadLinkRange(lpszItemName, first, end)) {
        m_nFirst = first;
        m_nEnd = end;
    }
    SetItemName(lpszItemName);
}

CPadLinkItem::CPadLinkItem(CNoteDoc* pDoc, int nFirst, int nEnd) : CEmbeddedItem(pDoc) {
    m_nFirst = nFirst;
    m_nEnd = nEnd;
    char name[32];
    // The same form that VLReadLinkRange reads, so the name leads back to this range. Two numbers
    // of up to 11 characters, a space and the final zero need 24 bytes.
    std::snprintf(name, sizeof name, "%d %d", nFirst, nEnd);
    SetItemName(name);
}

void CPadLinkItem::OnShow() {
    if (CNoteView* view = GetView()) {
        // The selection comes first because EM_SCROLLCARET scrolls to wherever the caret is then.
        view->SetSel(m_nFirst, m_nEnd);
        view->SendMessage(EM_SCROLLCARET);
    }
    COleServerItem::OnShow();
}
