/*
 * A row of tabs is drawn and scrolled by hand, with the label widths measured in advance and kept
 * in m_items. Changes to the items, font, selection or size go through RecalcScrollState, which
 * decides whether arrows show and which tab is drawn first; HitTest and OnPaint then lay the tabs
 * out from that same state. Arrows scroll one tab at a time on a timer, under a held button or a
 * hovering drag. SetCurSel never tells the owner, so the mouse and drag handlers follow it with
 * NotifySelChange. The category variant also switches tabs during a drag and accepts drops.
 */
#include "windows/STabCtrl.h"

#include "windows/AlbumWindows.h"
#include "windows/SInterfaceWnd.h"
#include "windows/SSharedBitmaps.h"

#include "model/AlbumUtil.h"
#include "model/SOwnerLink.h"
#include "model/SThing.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/WinUser.h"

#include <algorithm>

namespace {

constexpr int kArrowWidth = 12;
constexpr UINT kScrollTimer = 1;
// Milliseconds between steps while an arrow stays active. The first step is taken at once by
// StartScroll and does not wait for the timer.
constexpr UINT kScrollPeriod = 400;

// Image and mask of each arrow: normal, scrolling, disabled.
constexpr UINT kLeftArrow[3][2] = {{157, 169}, {184, 185}, {188, 189}};
constexpr UINT kRightArrow[3][2] = {{158, 170}, {186, 187}, {190, 191}};

// Empty or inverted rectangles are skipped, so callers may compute edges of very narrow or cut-off
// tabs without checking them first.
void Fill(CDC* dc, int l, int t, int r, int b, COLORREF color) {
    if (r > l && b > t) dc->FillSolidRect(l, t, r - l, b - t, color);
}

// The page's top edge under an unselected tab and right of the last one.
void PageEdge(CDC* dc, int l, int r, int height) {
    Fill(dc, l, height - 4, r, height - 3, kAlbumFaceColor);
    Fill(dc, l, height - 3, r, height - 2, 0xFFFFFF);
    Fill(dc, l, height - 2, r, height, kAlbumFaceColor);
}

// The arrow stands on the bottom edge whatever its bitmap's height. Both bitmaps are selected out
// again before returning, because they are shared through the cache and GDI lets a bitmap be
// selected into only one memory DC at a time.
void DrawArrow(CDC* dc, const UINT (&ids)[2], int x, int bottom) {
    CBitmap* image = SSharedBitmaps::Get(ids[0]);
    CBitmap* mask = SSharedBitmaps::Get(ids[1]);
    if (!image || !mask) return;
    const CSize size = SSharedBitmaps::GetSize(ids[0]);
    CDC imageDC, maskDC;
    imageDC.CreateCompatibleDC(dc);
    maskDC.CreateCompatibleDC(dc);
    CBitmap* oldImage = imageDC.SelectObject(image);
    CBitmap* oldMask = maskDC.SelectObject(mask);
    MaskedBlt(dc, x, bottom - size.cy, kArrowWidth, size.cy, &maskDC, 0, 0, &imageDC);
    imageDC.SelectObject(oldImage);
    maskDC.SelectObject(oldMask);
}

} // namespace

BEGIN_MESSAGE_MAP(STabCtrl, SDropTargetWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_SIZE()
ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL STabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Loading all twelve arrow bitmaps up front puts them in the cache and lets creation fail
    // before there is a window. DrawArrow would otherwise leave out an arrow without any error.
    for (const auto* table : {&kLeftArrow, &kRightArrow})
        for (const auto& pair : *table)
            for (UINT id : pair)
                if (!SSharedBitmaps::Get(id)) return FALSE;
    return SDropTargetWnd::Create(nullptr, nullptr, dwStyle, rect, pParentWnd, nID);
}

// Only lParam is filled in, whatever pItem->mask asks for. The pointer is the one given to
// InsertItem or SetItem; nothing here deletes it.
BOOL STabCtrl::GetItem(int nItem, TC_ITEM* pItem) const {
    if (nItem < 0 || nItem >= GetItemCount() || !pItem) return FALSE;
    pItem->lParam = reinterpret_cast<LPARAM>(m_items[size_t(nItem)].data);
    return TRUE;
}

// An index outside the row, such as -1, appends. The selected index moves up only if another tab
// was there before: an index of 0 stays 0 when the first tab arrives, but becomes 1 when a second
// is put in front of it.
BOOL STabCtrl::InsertItem(int nItem, const TC_ITEM* pItem) {
    if (!pItem) return FALSE;
    if (nItem < 0 || nItem >= GetItemCount()) nItem = GetItemCount();
    Item item;
    if (pItem->mask & TCIF_TEXT) {
        item.text = pItem->pszText ? pItem->pszText : "";
        item.width = MeasureWidth(item.text);
    }
    if (pItem->mask & TCIF_PARAM) item.data = reinterpret_cast<SThing*>(pItem->lParam);
    m_items.insert(m_items.begin() + nItem, item);
    // A tab put in front of the selected one keeps the same tab selected.
    if (m_nSelected >= nItem && m_nSelected >= 0 && GetItemCount() > 1) ++m_nSelected;
    RecalcScrollState();
    if (m_hWnd) Invalidate();
    return TRUE;
}

// A change of data alone needs no repaint, since the pointer is never drawn. A new label changes
// the width, which may bring the arrows in or remove them.
BOOL STabCtrl::SetItem(int nItem, const TC_ITEM* pItem) {
    if (nItem < 0 || nItem >= GetItemCount() || !pItem) return FALSE;
    Item& item = m_items[size_t(nItem)];
    if (pItem->mask & TCIF_PARAM) item.data = reinterpret_cast<SThing*>(pItem->lParam);
    if (pItem->mask & TCIF_TEXT) {
        item.text = pItem->pszText ? pItem->pszText : "";
        item.width = MeasureWidth(item.text);
        RecalcScrollState();
        if (m_hWnd) Invalidate();
    }
    return TRUE;
}

BOOL STabCtrl::DeleteItem(int nItem) {
    if (nItem < 0 || nItem >= GetItemCount()) return FALSE;
    m_items.erase(m_items.begin() + nItem);
    // The highlight stays on the tab it was on; deleting the selected tab selects the one after it, or the
    // new last one.
    if (nItem < m_nSelected) --m_nSelected;
    // With three tabs and the last selected, deleting index 2 leaves a count of 2, so the
    // selection becomes 1. Deleting the only tab gives -1, no selection.
    if (m_nSelected >= GetItemCount()) m_nSelected = GetItemCount() - 1;
    RecalcScrollState();
    if (m_hWnd) Invalidate();
    return TRUE;
}

// Returns the previous index, or -1 for an index outside the row, which leaves the selection as it
// was. The selection therefore cannot be cleared by passing -1. Choosing the current tab again
// returns early without scrolling it into view.
int STabCtrl::SetCurSel(int nItem) {
    if (nItem == m_nSelected) return m_nSelected;
    int result = -1;
    if (nItem >= 0 && nItem < GetItemCount()) {
        result = m_nSelected;
        m_nSelected = nItem;
    }
    RecalcScrollState();
    if (m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
    return result;
}

BOOL STabCtrl::SetBkColor(COLORREF color) {
    m_crBackground = color;
    if (m_hWnd) Invalidate();
    return TRUE;
}

// Only the pointer is kept, so the caller's CFont must stay alive as long as the control uses it.
// Passing null goes back to the font that CurrentFont gets from the window.
void STabCtrl::SetFont(CFont* pFont, BOOL bRedraw) {
    m_pFont = pFont;
    // Widths measured in the old font would cut or pad the labels.
    for (Item& item : m_items)
        if (!item.text.IsEmpty()) item.width = MeasureWidth(item.text);
    RecalcScrollState();
    if (bRedraw && m_hWnd) Invalidate();
}

CFont* STabCtrl::CurrentFont() {
    if (m_pFont) return m_pFont;
    if (!m_hWnd) return nullptr;
    HFONT h = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    return h ? CFont::FromHandle(h) : nullptr;
}

// Adds the width of two letters to the text, one for each side; OnPaint indents the label by one
// "a" to match. A null font means the display DC's own font is measured, and 0 is returned if no
// DC can be made.
int STabCtrl::MeasureWidth(const CString& text) {
    CDC display;
    if (!display.CreateDC("DISPLAY", nullptr, nullptr, nullptr)) return 0;
    CFont* font = CurrentFont();
    CFont* old = font ? display.SelectObject(font) : nullptr;
    const int width = display.GetTextExtent(text).cx + display.GetTextExtent("aa", 2).cx;
    if (old) display.SelectObject(old);
    return width;
}

int STabCtrl::GetHeight() {
    int height = 0;
    CDC display;
    if (display.CreateDC("DISPLAY", nullptr, nullptr, nullptr)) {
        CFont* font = CurrentFont();
        CFont* old = font ? display.SelectObject(font) : nullptr;
        // The 8 pixels are what an unselected tab loses around its label: its face starts at 4 and
        // ends 4 above the bottom. Text 13 high gives a height of 21 and a face from 4 to 17,
        // exactly 13.
        height = display.GetTextExtent("Ag", 2).cy + 8;
        if (old) display.SelectObject(old);
    }
    return std::max<int>(height, SSharedBitmaps::GetSize(157).cy);
}

int STabCtrl::ClientWidth() const {
    if (!m_hWnd) return 0;
    RECT rc{};
    GetClientRect(&rc);
    return rc.right - rc.left;
}

// Width left for tabs once both arrows are shown. It is negative in a window narrower than 24
// pixels and before the window exists, so callers test for that.
int STabCtrl::Room() const {
    return ClientWidth() - 2 * kArrowWidth;
}

// Both ends are included and clamped to the row; a first index beyond the last gives 0.
int STabCtrl::SumWidths(int first, int last) const {
    int sum = 0;
    for (int i = std::max(first, 0); i <= last && i < GetItemCount(); ++i) sum += m_items[size_t(i)].width;
    return sum;
}

// Returns whether the arrows or the first tab changed, which OnSize uses to decide on a repaint.
// The selected tab is brought into view first; then the first index moves back as long as the
// whole tail still fits, so no space is wasted at the right after a deletion or a wider window.
BOOL STabCtrl::RecalcScrollState() {
    const BOOL oldArrows = m_bLeftArrow;
    const int oldFirst = m_nFirstVisible;
    const int last = GetItemCount() - 1;
    if (SumWidths(0, last) <= ClientWidth()) {
        m_bLeftArrow = m_bRightArrow = FALSE;
        m_nFirstVisible = 0;
    } else {
        const int room = Room();
        // Without a window, or in one too narrow, the old state is kept. OnSize calculates again
        // once there is a real width.
        if (room <= 0) return FALSE;
        m_bLeftArrow = m_bRightArrow = TRUE;
        if (m_nSelected >= 0) {
            if (m_nFirstVisible > m_nSelected) {
                m_nFirstVisible = m_nSelected;
            } else {
                // Tabs leave at the left until the selected one fits completely or is itself the
                // first. Five tabs of 50 in a client width of 174 leave a room of 150; with tab 4
                // selected the sums are 250, 200, then 150, so the first visible tab is 2.
                while (m_nFirstVisible < m_nSelected && SumWidths(m_nFirstVisible, m_nSelected) > room)
                    ++m_nFirstVisible;
            }
        }
        while (m_nFirstVisible > 0 && SumWidths(m_nFirstVisible - 1, last) <= room) --m_nFirstVisible;
    }
    return oldArrows != m_bLeftArrow || oldFirst != m_nFirstVisible;
}

BOOL STabCtrl::CanScrollLeft() const {
    return m_nFirstVisible > 0;
}

// True while the tabs from the first visible one to the end are wider than the room, so scrolling
// stops as soon as the last tab is completely visible.
BOOL STabCtrl::CanScrollRight() const {
    const int room = Room(), last = GetItemCount() - 1;
    return room > 0 && m_nFirstVisible < last && SumWidths(m_nFirstVisible, last) > room;
}

void STabCtrl::StartScroll(BOOL bRight) {
    if (bRight ? !CanScrollRight() : !CanScrollLeft()) return;
    (bRight ? m_bRightScrolling : m_bLeftScrolling) = TRUE;
    ScrollStep(bRight);
    // The first step may already have reached the end and cleared the flag, in which case no timer
    // must be started.
    if (bRight ? m_bRightScrolling : m_bLeftScrolling) SetTimer(kScrollTimer, kScrollPeriod);
}

// The index changes without a check, so callers must have asked CanScrollLeft or CanScrollRight
// first. RecalcScrollState is deliberately not called: it would pull the selected tab back into
// view and undo the step.
void STabCtrl::ScrollStep(BOOL bRight) {
    m_nFirstVisible += bRight ? 1 : -1;
    if (bRight ? !CanScrollRight() : !CanScrollLeft()) {
        (bRight ? m_bRightScrolling : m_bLeftScrolling) = FALSE;
        KillTimer(kScrollTimer);
    }
    Invalidate();
    UpdateWindow();
}

void STabCtrl::StopScroll(BOOL bRight) {
    BOOL& flag = bRight ? m_bRightScrolling : m_bLeftScrolling;
    // Mouse and drag handlers call this for both directions on each move, so a direction that is
    // not scrolling must cost no repaint.
    if (!flag) return;
    flag = FALSE;
    KillTimer(kScrollTimer);
    Invalidate();
    UpdateWindow();
}

void STabCtrl::NotifySelChange() {
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // A child window has no owner, so its parent receives the notification. The message is sent,
    // not posted: the receiver has handled it before this returns.
    if (!owner) owner = ::GetParent(m_hWnd);
    if (!owner) return;
    NMHDR nm{};
    nm.hwndFrom = m_hWnd;
    nm.idFrom = UINT_PTR(GetDlgCtrlID());
    nm.code = TCN_SELCHANGE;
    ::SendMessage(owner, WM_NOTIFY, WPARAM(nm.idFrom), reinterpret_cast<LPARAM>(&nm));
}

// Returns a tab index, -1 for nothing, -2 for the left arrow or -3 for the right. m_bLeftArrow
// stands for both arrows because RecalcScrollState sets the two flags together. With a first
// visible tab 2 and widths of 50, x = 70 lies past 12 + 50 = 62 and before 112, so the result is
// 3.
int STabCtrl::HitTest(int x, int y) {
    RECT rc{};
    GetClientRect(&rc);
    if (x < rc.left || x >= rc.right || y < rc.top || y >= rc.bottom) return -1;
    if (m_bLeftArrow) {
        if (x < kArrowWidth) return -2;
        if (x >= rc.right - kArrowWidth) return -3;
    }
    int pos = m_bLeftArrow ? kArrowWidth : 0;
    for (int i = m_nFirstVisible; i < GetItemCount(); ++i) {
        pos += m_items[size_t(i)].width;
        if (x < pos) return i;
    }
    return -1;
}

void STabCtrl::OnPaint() {
    PAINTSTRUCT ps;
    CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &ps));
    RECT rc{};
    GetClientRect(&rc);
    const int width = rc.right, height = rc.bottom;
    Fill(dc, 0, 0, width, height, m_crBackground);

    int areaLeft = 0, areaRight = width;
    if (m_bLeftArrow) {
        // The numbers index the arrow tables: 2 disabled, 1 scrolling, 0 normal. Disabled wins, so
        // an arrow that reached its end greys at once.
        const int left = !CanScrollLeft() ? 2 : m_bLeftScrolling ? 1 : 0;
        const int right = !CanScrollRight() ? 2 : m_bRightScrolling ? 1 : 0;
        DrawArrow(dc, kLeftArrow[left], 0, height);
        DrawArrow(dc, kRightArrow[right], width - kArrowWidth, height);
        areaLeft = kArrowWidth;
        areaRight = width - kArrowWidth;
    }

    CFont* font = CurrentFont();
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    dc->SetTextColor(0x000000);
    dc->SetBkColor(kAlbumFaceColor);
    const int textHeight = dc->GetTextExtent("Ag", 2).cy;
    const int indent = dc->GetTextExtent("a", 1).cx;

    int pos = areaLeft;
    for (int i = m_nFirstVisible; i < GetItemCount() && pos < areaRight; ++i) {
        const Item& item = m_items[size_t(i)];
        // The last tab may be cut off at the right arrow; its right edge is then drawn at the cut.
        const int L = pos, R = std::min(pos + item.width, areaRight);
        const BOOL selected = i == m_nSelected;
        const int T = selected ? 0 : 2, B = height - 4;
        if (selected) {
            // The tab opens into the page.
            Fill(dc, L, B, R, height, kAlbumFaceColor);
            Fill(dc, L, B, L + 1, B + 1, 0xFFFFFF);
            Fill(dc, R - 1, B, R, B + 1, 0x000000);
        } else {
            PageEdge(dc, L, R, height);
        }
        Fill(dc, L + 2, T, R - 2, T + 1, kAlbumFaceColor);
        Fill(dc, L + 2, T + 1, R - 2, T + 2, 0xFFFFFF);
        Fill(dc, L, T + 2, L + 1, B, kAlbumFaceColor);
        Fill(dc, L + 1, T + 2, L + 2, B, 0xFFFFFF);
        Fill(dc, L + 1, T + 1, L + 2, T + 2, kAlbumFaceColor);
        Fill(dc, R - 1, T + 2, R, B, 0x000000);
        Fill(dc, R - 2, T + 1, R - 1, B, kAlbumShadowColor);
        CRect face(L + 2, T + 2, R - 2, B);
        Fill(dc, face.left, face.top, face.right, face.bottom, kAlbumFaceColor);
        if (face.right > face.left && face.bottom > face.top) {
            // Clipping only ever shrinks, so each tab's clip is undone before the next. Otherwise
            // the second label would be clipped against the first tab's face and vanish.
            dc->SaveDC();
            dc->IntersectClipRect(&face);
            dc->TextOut(L + indent, face.top + (face.Height() - textHeight) / 2, item.text);
            dc->RestoreDC(-1);
        }
        pos += item.width;
    }
    if (pos < areaRight) PageEdge(dc, pos, areaRight, height);

    if (oldFont) dc->SelectObject(oldFont);
    ::EndPaint(m_hWnd, &ps);
}

// Capture brings the button release here even when it happens outside the window. The pressed
// flags remember which arrow was hit, so OnMouseMove can resume scrolling when the pointer leaves
// that arrow and returns.
void STabCtrl::OnLButtonDown(UINT, CPoint point) {
    const int hit = HitTest(point.x, point.y);
    if (hit >= 0) {
        SetCurSel(hit);
        NotifySelChange();
    } else if (hit == -2) {
        m_bLeftPressed = TRUE;
        StartScroll(FALSE);
    } else if (hit == -3) {
        m_bRightPressed = TRUE;
        StartScroll(TRUE);
    }
    ::SetCapture(m_hWnd);
}

void STabCtrl::OnMouseMove(UINT, CPoint point) {
    const int hit = HitTest(point.x, point.y);
    if (hit != -2 && hit != -3) {
        StopScroll(FALSE);
        StopScroll(TRUE);
    } else if (hit == -3 && m_bRightPressed && !m_bRightScrolling) {
        StartScroll(TRUE);
    } else if (hit == -2 && m_bLeftPressed && !m_bLeftScrolling) {
        StartScroll(FALSE);
    }
}

void STabCtrl::OnLButtonUp(UINT, CPoint) {
    m_bLeftPressed = m_bRightPressed = FALSE;
    StopScroll(FALSE);
    StopScroll(TRUE);
    ::ReleaseCapture();
}

void STabCtrl::OnSize(UINT, int, int) {
    if (RecalcScrollState()) Invalidate();
}

void STabCtrl::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kScrollTimer) return;
    // Tabs or the window size may have changed since the last tick, so the limits are tested again
    // before the step.
    if (m_bRightScrolling && CanScrollRight())
        ScrollStep(TRUE);
    else if (m_bLeftScrolling && CanScrollLeft())
        ScrollStep(FALSE);
}

DROPEFFECT SCategoryTabCtrl::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    const int hit = HitTest(point.x, point.y);
    if (hit == -2 || hit == -3) {
        const BOOL right = hit == -3;
        if (!IsScrolling(right)) StartScroll(right);
    } else {
        StopScroll(FALSE);
        StopScroll(TRUE);
    }
    // Resting on another tab during a drag selects it and notifies the owner. This also works for
    // tab 0, though the next test refuses drops there.
    if (hit >= 0 && hit != GetCurSel()) {
        SetCurSel(hit);
        NotifySelChange();
    }
    if (hit < 1) return DROPEFFECT_NONE;
    const BOOL album = HasAlbumObjects(pDataObject);
    if (!album && !CanMakeItemFrom(pDataObject)) return DROPEFFECT_NONE;
    // Album objects move unless Control is held; other data can only be copied.
    return !album || (dwKeyState & MK_CONTROL_STATE) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DROPEFFECT SCategoryTabCtrl::OnDragEnter(COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}

// Without this the timer would go on scrolling after the drag has left the window.
void SCategoryTabCtrl::OnDragLeave() {
    StopScroll(FALSE);
    StopScroll(TRUE);
}

BOOL SCategoryTabCtrl::OnDrop(COleDataObject* pDataObject, DROPEFFECT, CPoint point) {
    // OLE ends a drag with either a drop or a leave, not both, so scrolling has to be stopped here
    // too.
    StopScroll(FALSE);
    StopScroll(TRUE);
    return RunDropHandler(this, [&]() -> BOOL {
        const int hit = HitTest(point.x, point.y);
        if (hit < 1) return FALSE;
        auto* category = m_items[size_t(hit)].data;
        auto* parent = dynamic_cast<SInterfaceWnd*>(GetParent());
        SOwnerLink* link = FindOwnerLink(this);
        // Tab data is a plain SThing pointer, and this kind check is what permits the cast to
        // SCategory below.
        if (!parent || !link || !category || !category->IsKindOf(RUNTIME_CLASS(SCategory))) return FALSE;
        BOOL completed = TRUE;
        SThing* added = link->PasteIntoCategory(static_cast<SCategory*>(category), pDataObject, &completed, -1);
        // Whatever was added is selected even if the paste did not complete; the result still
        // reports failure then.
        if (added) parent->Select(added);
        return added && completed;
    });
}
