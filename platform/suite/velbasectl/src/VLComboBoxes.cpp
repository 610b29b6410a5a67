/*
 * Fills and draws owner-drawn combo boxes for colours, font faces and point sizes. Each item's
 * data holds its real value: a colour, an index into m_faces or a size in points; lookups and
 * drawing go by that data and not by list position. FillComboBox starts over through the base
 * class, which empties the box and sets the row heights, and then adds the items. DrawItemFrame
 * paints the background and sets the text colour, so the DrawItem methods call it before drawing
 * their content.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

#include "base/Arith.h"
#include "base/CString.h"
#include "base/CodePage.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "velbase/VLGdiUtil.h"
#include "velbasectl/VLColorComboBox.h"
#include "velbasectl/VLFontComboBox.h"
#include "velbasectl/VLSizeComboBox.h"

namespace {

bool LessNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // The cast keeps characters above 127 from reaching tolower as negative numbers, which is
        // undefined.
        int ca = std::tolower(static_cast<unsigned char>(*a)),
            cb = std::tolower(static_cast<unsigned char>(*b));
        // Stops at the first difference or at a shared end. A prefix sorts first, and equal names
        // give false both ways, as std::sort requires.
        if (ca != cb || !ca) return ca < cb;
    }
}

// A face name into a LOGFONT-sized field, cut to fit and terminated.
void CopyFace(char* dst, const char* src) {
    // The target must hold LF_FACESIZE characters; one is kept for the terminator.
    size_t n = std::min(std::strlen(src), size_t(LF_FACESIZE - 1));
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

} // namespace

// ---- VLComboBox

void VLComboBox::FillComboBox(int) {
    if (!m_hWnd) return;
    ResetContent();
    int h = m_nSampleHeight + 2 * m_nMargin;
    // Index -1 sets the height of the selection field and 0 that of the list rows. A sample of 12
    // with a margin of 2 gives 16.
    SetItemHeight(-1, UINT(h));
    SetItemHeight(0, UINT(h));
}

int VLComboBox::FindSelection(DWORD_PTR value) const {
    int n = GetCount();
    // With duplicate values the first item wins.
    for (int i = 0; i < n; ++i)
        if (GetItemData(i) == value) return i;
    return CB_ERR;
}

int VLComboBox::SetSelection(DWORD_PTR value) {
    // A value the box does not hold leaves the selection alone: the next read still gives what the user saw.
    int i = FindSelection(value);
    if (i != CB_ERR) SetCurSel(i);
    return i;
}

DWORD_PTR VLComboBox::GetSelection() const {
    int i = GetCurSel();
    // No selection comes back as CB_ERR widened to DWORD_PTR, so an item storing that same value
    // could not be told apart from none.
    return i == CB_ERR ? DWORD_PTR(CB_ERR) : GetItemData(i);
}

int VLComboBox::AddSelection(LPCSTR text, DWORD_PTR value) {
    int i = AddString(text ? text : "");
    // The value is attached at the index AddString returned, since a sorting box may place the
    // text anywhere. A negative index means the insertion failed.
    if (i >= 0) SetItemData(i, value);
    return i;
}

int VLComboBox::DeleteSelection(DWORD_PTR value) {
    int i = FindSelection(value);
    return i == CB_ERR ? CB_ERR : DeleteString(UINT(i));
}

void VLComboBox::SetColor(COLORREF color) {
    m_color = color;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void VLComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    mis->itemHeight = UINT(m_nSampleHeight + 2 * m_nMargin);
}

CRect VLComboBox::DrawItemFrame(LPDRAWITEMSTRUCT dis, bool bSample) {
    bool selected = (dis->itemState & ODS_SELECTED) != 0;
    HBRUSH bg = ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    ::FillRect(dis->hDC, &dis->rcItem, bg);
    ::SetBkMode(dis->hDC, TRANSPARENT);
    ::SetTextColor(dis->hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    if (dis->itemState & ODS_FOCUS) ::DrawFocusRect(dis->hDC, &dis->rcItem);
    CRect text = dis->rcItem;
    // Room for the sample and a margin on each side of it: margin 2 and sample width 20 move the
    // text 26 pixels right.
    text.left += m_nMargin + (bSample ? m_nSampleWidth + 2 * m_nMargin : 0);
    return text;
}

void VLComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    // An item number of -1 means the box has no item to show, so just the background and focus are
    // drawn.
    if (int(dis->itemID) < 0) {
        DrawItemFrame(dis, false);
        return;
    }
    CRect text = DrawItemFrame(dis, false);
    CString s;
    GetLBText(int(dis->itemID), s);
    ::DrawText(dis->hDC, s, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- VLColorComboBox

void VLColorComboBox::FillComboBox(int nReserved) {
    VLComboBox::FillComboBox(nReserved);
    if (!m_hWnd) return;
    for (int i = 0; i < 16; ++i) {
        COLORREF c = VLGdiUtil::StandardColor(i);
        // Appended in table order whatever the style says about sorting.
        int at = InsertString(-1, VLGdiUtil::RgbToStandardColorString(c));
        SetItemData(at, DWORD_PTR(c));
    }
}

COLORREF VLColorComboBox::GetSelectedColor() const {
    DWORD_PTR v = GetSelection();
    // No selection reads as black, the same answer as a selected black; call GetSelection to tell
    // them apart.
    return v == DWORD_PTR(CB_ERR) ? RGB(0, 0, 0) : COLORREF(v);
}

void VLColorComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    CRect text = DrawItemFrame(dis, true);
    if (int(dis->itemID) < 0) return;
    CRect swatch(dis->rcItem.left + m_nMargin, dis->rcItem.top + m_nMargin,
                 dis->rcItem.left + m_nMargin + m_nSampleWidth, dis->rcItem.bottom - m_nMargin);
    HBRUSH br = ::CreateSolidBrush(COLORREF(GetItemData(int(dis->itemID))));
    ::FillRect(dis->hDC, &swatch, br);
    ::DeleteObject(br);
    // On the highlight a dark swatch would vanish into it: its frame takes the highlight's text colour.
    bool selected = (dis->itemState & ODS_SELECTED) != 0;
    ::FrameRect(dis->hDC, &swatch,
                selected ? ::GetSysColorBrush(COLOR_HIGHLIGHTTEXT)
                         : reinterpret_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    CString s;
    GetLBText(int(dis->itemID), s);
    ::DrawText(dis->hDC, s, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- VLFontComboBox

namespace {

int CollectFace(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM lp) {
    auto* faces = reinterpret_cast<std::vector<LOGFONT>*>(lp);
    faces->push_back(*lf);
    // Nonzero asks GDI to go on with the next font.
    return 1;
}

} // namespace

int VLFontComboBox::AddFace(const Face& face) {
    // Sorted without case: the position of the first name after it.
    int n = GetCount(), at = n;
    for (int i = 0; i < n; ++i) {
        size_t k = GetItemData(i);
        if (k < m_faces.size() && LessNoCase(face.name, m_faces[k].name)) {
            at = i;
            break;
        }
    }
    // The face is stored before its item is inserted, so the index written as item data exists in
    // m_faces. Faces are appended and not reordered, which keeps the indices of older items valid.
    m_faces.push_back(face);
    int i = InsertString(at, face.name);
    if (i >= 0) SetItemData(i, DWORD_PTR(m_faces.size() - 1));
    return i;
}

void VLFontComboBox::FillComboBox(int nReserved) {
    VLComboBox::FillComboBox(nReserved);
    // Cleared together with the items, because their data are indices into this vector.
    m_faces.clear();
    if (!m_hWnd) return;
    std::vector<LOGFONT> found;
    HDC dc = ::GetDC(m_hWnd);
    LOGFONT want{};
    // With this character set and an empty face name, GDI lists the installed faces in each
    // character set they support, so one name can come several times.
    want.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesEx(dc, &want, &CollectFace, LPARAM(reinterpret_cast<intptr_t>(&found)), 0);
    ::ReleaseDC(m_hWnd, dc);
    std::sort(found.begin(), found.end(),
              [](const LOGFONT& a, const LOGFONT& b) { return LessNoCase(a.lfFaceName, b.lfFaceName); });
    const char* last = nullptr;
    for (const LOGFONT& lf : found) {
        if (!lf.lfFaceName[0] || lf.lfFaceName[0] == '@') continue; // vertical faces are no choice here
        // Sorting has put equal names side by side, so comparing with the last accepted one
        // removes repeats. The pointer stays valid because found does not change during the loop.
        if (last && VLCompareNoCase(last, lf.lfFaceName) == 0) continue;
        last = lf.lfFaceName;
        Face f{};
        CopyFace(f.name, lf.lfFaceName);
        f.charset = lf.lfCharSet;
        f.pitchAndFamily = lf.lfPitchAndFamily;
        m_faces.push_back(f);
        int i = InsertString(-1, f.name);
        SetItemData(i, DWORD_PTR(m_faces.size() - 1));
    }
}

int VLFontComboBox::SetSelection(const LOGFONT& lf) {
    // One character longer than the field, so a name that fills lfFaceName without a terminator
    // still ends.
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
    if (!name[0]) {
        SetCurSel(-1);
        return CB_ERR;
    }
    int n = GetCount();
    for (int i = 0; i < n; ++i) {
        size_t k = GetItemData(i);
        if (k < m_faces.size() && VLCompareNoCase(m_faces[k].name, name) == 0) return SetCurSel(i);
    }
    // A face the list lacks is added at its sorted place and selected, so a font that is not
    // installed can still be shown and read back.
    Face f{};
    CopyFace(f.name, name);
    f.charset = lf.lfCharSet;
    f.pitchAndFamily = lf.lfPitchAndFamily;
    return SetCurSel(AddFace(f));
}

BOOL VLFontComboBox::GetSelection(LOGFONT& lf) const {
    int i = GetCurSel();
    if (i == CB_ERR) return FALSE;
    size_t k = GetItemData(i);
    if (k >= m_faces.size()) return FALSE;
    // Just the name, character set and pitch are replaced; height, weight and the other fields
    // keep the caller's values. On FALSE nothing is written.
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    CopyFace(lf.lfFaceName, m_faces[k].name);
    lf.lfCharSet = m_faces[k].charset;
    lf.lfPitchAndFamily = m_faces[k].pitchAndFamily;
    return TRUE;
}

void VLFontComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    CRect text = DrawItemFrame(dis, false);
    if (int(dis->itemID) < 0) return;
    size_t k = GetItemData(int(dis->itemID));
    if (k >= m_faces.size()) return;
    LOGFONT lf{};
    // A negative height asks for character height without internal leading. A row of 20 with
    // margin 2 gives -16, and 8 is the least.
    lf.lfHeight = -std::max(8, int(dis->rcItem.bottom - dis->rcItem.top) - 2 * m_nMargin);
    lf.lfCharSet = m_faces[k].charset;
    lf.lfPitchAndFamily = m_faces[k].pitchAndFamily;
    CopyFace(lf.lfFaceName, m_faces[k].name);
    HFONT font = ::CreateFontIndirect(&lf);
    HGDIOBJ old = ::SelectObject(dis->hDC, font);
    ::DrawText(dis->hDC, m_faces[k].name, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dis->hDC, old);
    ::DeleteObject(font);
}

// ---- VLSizeComboBox

namespace {

struct SizeScan {
    bool scalable = false;
    bool any = false;
    int logPixelsY = 96;
    std::set<int> points;
};

int CollectSize(const LOGFONT*, const TEXTMETRIC* tm, DWORD type, LPARAM lp) {
    auto* scan = reinterpret_cast<SizeScan*>(lp);
    scan->any = true;
    if (!(type & RASTER_FONTTYPE)) {
        // One font that is not a raster font settles the question, and returning 0 ends the
        // enumeration.
        scan->scalable = true;
        return 0;
    }
    // Character height in pixels turned into points: 16 pixels at 96 per inch are 12 points. The
    // set drops repeats and keeps the sizes ascending.
    if (tm) scan->points.insert(MulDiv(tm->tmHeight - tm->tmInternalLeading, 72, scan->logPixelsY));
    return 1;
}

} // namespace

void VLSizeComboBox::FillComboBox(LPCSTR face) {
    VLComboBox::FillComboBox(0);
    if (!m_hWnd) return;
    SizeScan scan;
    HDC dc = ::GetDC(m_hWnd);
    // At least 1, because the callback divides by it.
    scan.logPixelsY = std::max(1, ::GetDeviceCaps(dc, LOGPIXELSY));
    if (face && *face) ::EnumFontFamilies(dc, face, &CollectSize, LPARAM(reinterpret_cast<intptr_t>(&scan)));
    ::ReleaseDC(m_hWnd, dc);
    // A face not installed here is treated as scalable: it will be drawn by a scalable stand-in.
    if (scan.scalable || !scan.any || scan.points.empty()) {
        static const int standard[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
        // Raster sizes may have been collected before a scalable font turned up, so they are
        // dropped first.
        scan.points.clear();
        scan.points.insert(std::begin(standard), std::end(standard));
    }
    for (int p : scan.points) {
        char buf[12];
        std::snprintf(buf, sizeof buf, "%d", p);
        AddSelection(buf, DWORD_PTR(p));
    }
}

void VLSizeComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    VLComboBox::DrawItem(dis);
}
