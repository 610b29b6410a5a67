/*
 * One tile shows a container as the picture of its default object, with up to three indicators for
 * a sound, a video and another object. RecomputeObjects picks these four and holds a display count
 * on each until ForgetObjects or the next choice gives it back. Static geometry functions place
 * the parts, and both painting and hit testing use them, so they agree. A click is turned into a
 * region, then an item, and reported to m_pNotify; the marking itself changes through
 * ShowSelection. Dragging out moves or copies the selected item, and drops are pasted into the
 * container.
 */
#include "windows/STileWnd.h"

#include "windows/AlbumWindows.h"
#include "windows/SOwnerNotify.h"
#include "windows/SSharedBitmaps.h"

#include "model/AlbumUtil.h"
#include "model/SAppValues.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"
#include "model/SOwnerLink.h"
#include "model/SResString.h"
#include "model/SThing.h"
#include "model/TileSize.h"

#include "base/Exceptions.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/CFrameWnd.h"
#include "ui/CMenu.h"
#include "ui/CWinApp.h"
#include "ui/WinUser.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(STileWnd, SDropTargetWnd)

namespace {

// The large and the small set: sound, video, other (normal, highlighted), corner image and mask.
struct BitmapSet {
    UINT sound, soundLit, video, videoLit, other, otherLit, corner, cornerMask;
};
constexpr BitmapSet kLarge{143, 148, 145, 149, 144, 150, 146, 147};
constexpr BitmapSet kSmall{200, 201, 202, 203, 204, 205, 198, 199};

// A missing bitmap throws instead of returning an error, so code after a successful call can count
// on real sizes.
void LoadSet(const BitmapSet& set) {
    for (UINT id : {set.sound, set.soundLit, set.video, set.videoLit, set.other, set.otherLit, set.corner,
                    set.cornerMask})
        if (!SSharedBitmaps::Get(id)) AfxThrowMemoryException();
}

void LoadAll() {
    LoadSet(kLarge);
    LoadSet(kSmall);
}

const BitmapSet& SetFor(CSize picture) {
    return STileWnd::UsesSmallSet(picture) ? kSmall : kLarge;
}

void Fill(CDC* dc, const CRect& r, COLORREF color) {
    if (r.right > r.left && r.bottom > r.top) dc->FillSolidRect(r.left, r.top, r.Width(), r.Height(), color);
}

// The cached bitmap is selected out again before returning; it is shared, and GDI would refuse to
// select it into a second memory DC.
void Copy(CDC* dc, UINT id, CPoint at) {
    CBitmap* bitmap = SSharedBitmaps::Get(id);
    if (!bitmap) return;
    const CSize size = SSharedBitmaps::GetSize(id);
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(bitmap);
    dc->BitBlt(at.x, at.y, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

CString NameOf(SThing* item) {
    return item ? item->GetName().GetText() : CString();
}

// The menu labels are strings of the album's resource library.
CString Label(UINT id) {
    return SResString(id).GetText();
}

} // namespace

BEGIN_MESSAGE_MAP(STileWnd, STileBaseWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
ON_WM_DESTROY()
END_MESSAGE_MAP()

STileWnd::STileWnd() : m_sizePicture(DefaultTileSize()) {}

// Destroying an open window runs OnDestroy, which gives the counts back and clears the fields; the
// call below then finds only nulls. Without a window, that call does the work itself.
STileWnd::~STileWnd() {
    if (m_hWnd) DestroyWindow();
    ForgetObjects(TRUE);
}

BOOL STileWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, void* pContext) {
    LoadAll();
    return SDropTargetWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

// Chooses the small set when three large indicators would not fit along either side of the
// picture, whichever side they are shown on. With large indicators of 16 by 16, a picture of 48 by
// 48 keeps the large set and one of 47 by 60 takes the small. The bitmaps are loaded first because
// the sizes may be asked for before a tile has been created.
BOOL STileWnd::UsesSmallSet(CSize picture) {
    LoadAll();
    const CSize large = SSharedBitmaps::GetSize(kLarge.sound);
    return picture.cx < 3 * large.cx || picture.cy < 3 * large.cy;
}

CSize STileWnd::GetIndicatorSize(CSize picture) {
    return SSharedBitmaps::GetSize(SetFor(picture).sound);
}

CSize STileWnd::GetMargin(CSize picture) {
    const CSize corner = SSharedBitmaps::GetSize(SetFor(picture).corner);
    return CSize(corner.cx / 2, corner.cy / 2);
}

// Indicators need a third margin, between them and the picture. With a picture of 96 by 64,
// margins of 8 and indicators of 16 by 16, the tile is 136 by 80 with indicators beside it, 112 by
// 104 with them below, and 112 by 80 without them.
CSize STileWnd::GetFullSize(CSize picture, BOOL showIndicators, BOOL indicatorsBelow) {
    const CSize m = GetMargin(picture), i = GetIndicatorSize(picture);
    const int k = showIndicators ? 3 : 2;
    if (indicatorsBelow)
        return CSize(picture.cx + 2 * m.cx, picture.cy + k * m.cy + (showIndicators ? i.cy : 0));
    return CSize(picture.cx + k * m.cx + (showIndicators ? i.cx : 0), picture.cy + 2 * m.cy);
}

CRect STileWnd::GetPictureArea(CSize picture) {
    const CSize m = GetMargin(picture);
    return CRect(m.cx, m.cy, m.cx + picture.cx, m.cy + picture.cy);
}

// Spreads slots 0 to 2 along the picture's side. For a picture 64 high with indicators of 16 and
// margins of 8, the gap is (64 - 48) / 2 = 8 and the tops are 8, 32 and 56, so the last ends level
// with the picture at 72. If three do not fit, the gap is 0 and they run on past the picture.
CPoint STileWnd::GetIndicatorPos(CSize picture, BOOL indicatorsBelow, int n) {
    const CSize m = GetMargin(picture), i = GetIndicatorSize(picture);
    if (indicatorsBelow) {
        const int g = std::max(0, (picture.cx - 3 * i.cx) / 2);
        return CPoint(m.cx + n * (i.cx + g), picture.cy + 2 * m.cy);
    }
    const int g = std::max(0, (picture.cy - 3 * i.cy) / 2);
    return CPoint(picture.cx + 2 * m.cx, m.cy + n * (i.cy + g));
}

// Region 2 is the picture with its margins; 3, 4 and 5 are the sound, video and other indicators.
// The cuts lie midway in the gaps between indicators: with the tops at 8, 32 and 56 and a height
// of 16, they fall at 28 and 52. Neighbouring rectangles share an edge but no point, since
// PtInRect leaves out the right and bottom edges.
CRect STileWnd::GetRegionRect(CSize picture, BOOL indicatorsBelow, CSize full, int region) {
    const CSize m = GetMargin(picture), i = GetIndicatorSize(picture);
    if (indicatorsBelow) {
        const int band = picture.cy + 2 * m.cy, g = std::max(0, (picture.cx - 3 * i.cx) / 2);
        const int cut1 = m.cx + i.cx + g / 2, cut2 = m.cx + 2 * i.cx + g + g / 2;
        switch (region) {
        case 2: return CRect(0, 0, full.cx, band);
        case 3: return CRect(0, band, cut1, full.cy);
        case 4: return CRect(cut1, band, cut2, full.cy);
        case 5: return CRect(cut2, band, full.cx, full.cy);
        default: return CRect();
        }
    }
    const int band = picture.cx + 2 * m.cx, g = std::max(0, (picture.cy - 3 * i.cy) / 2);
    const int cut1 = m.cy + i.cy + g / 2, cut2 = m.cy + 2 * i.cy + g + g / 2;
    switch (region) {
    case 2: return CRect(0, 0, band, full.cy);
    case 3: return CRect(band, 0, full.cx, cut1);
    case 4: return CRect(band, cut1, full.cx, cut2);
    case 5: return CRect(band, cut2, full.cx, full.cy);
    default: return CRect();
    }
}

int STileWnd::GetRegionAt(CSize picture, BOOL indicatorsBelow, CSize full, CPoint point) {
    for (int region = 2; region <= 5; ++region)
        if (GetRegionRect(picture, indicatorsBelow, full, region).PtInRect(point)) return region;
    return 1;
}

// Null for an empty tile or a container that is not a category. The cast reads the object, so this
// must not be called once the container may have been destroyed.
SCategory* STileWnd::GetBin() const {
    return dynamic_cast<SCategory*>(m_pContainer);
}

// Returns 0 outside the tile, 1 for the container and 2 to 5 for a part. An indicator region
// without an object counts as the container, so a click there still selects something.
int STileWnd::HitTest(CPoint point) {
    RECT rc{};
    GetClientRect(&rc);
    if (!CRect(rc).PtInRect(point)) return 0;
    if (!m_bShowIndicators) return 1;
    // This makes the corner a triangle. With a corner bitmap 16 wide, the point (5, 10) sums to 15
    // and means the container, while (8, 8) sums to 16 and falls to the picture.
    if (point.x + point.y < SSharedBitmaps::GetSize(SetFor(m_sizePicture).corner).cx) return 1;
    const int region =
        GetRegionAt(m_sizePicture, m_bIndicatorsBelow, CSize(rc.right - rc.left, rc.bottom - rc.top), point);
    return region >= 2 && ItemOfRegion(region) ? region : 1;
}

SThing* STileWnd::ItemOfRegion(int region) {
    switch (region) {
    case 1: return m_pContainer;
    case 2: return m_pDefault;
    case 3: return m_pSound;
    case 4: return m_pVideo;
    case 5: return m_pOther;
    default: return nullptr;
    }
}

// Pass FALSE when the objects may already be destroyed: the pointers are then dropped without
// being followed. Repeated calls do no harm, because the fields are null after the first.
void STileWnd::ForgetObjects(BOOL giveBack) {
    for (SThing** p : {&m_pDefault, &m_pSound, &m_pVideo, &m_pOther}) {
        if (*p && giveBack) (*p)->ReleaseDisplayCount(1);
        *p = nullptr;
    }
}

// New counts are taken before old ones are given back, so an object that stays on show never drops
// to zero in between. Without a bin all four fields are released and cleared.
void STileWnd::RecomputeObjects(SThing* gone) {
    SCategory* bin = GetBin();
    SThing* found[4] = {};
    if (bin) {
        bin->AddDisplayCount(1);
        found[0] = bin->GetDefaultObject();
        const int kinds[3] = {2, 3, 4};
        for (int k = 0; k < 3; ++k) {
            const int index = bin->FindObjectOfKind(kinds[k]);
            SThing* child = index >= 0 ? bin->GetChild(index) : nullptr;
            // If the object found for a kind is already shown as the picture, it gets no indicator
            // as well. A bin holding just one sound thus shows it as the default object and leaves
            // the sound slot empty.
            found[k + 1] = child == found[0] ? nullptr : child;
        }
        for (SThing* t : found)
            if (t) t->AddDisplayCount(1);
    }
    SThing** fields[4] = {&m_pDefault, &m_pSound, &m_pVideo, &m_pOther};
    for (int k = 0; k < 4; ++k) {
        // The removed item is destroyed already: no reference goes back to it.
        if (*fields[k] && *fields[k] != gone) (*fields[k])->ReleaseDisplayCount(1);
        *fields[k] = found[k];
    }
    if (bin) bin->ReleaseDisplayCount(1);
}

void STileWnd::SetRange(SThing* container, int first, int last) {
    // This has to come first: RecomputeObjects reads the container from m_pContainer, which is not
    // set in this method.
    STileBaseWnd::SetRange(container, first, last);
    m_bBinSelected = m_bPartSelected = FALSE;
    m_nSelectedIndex = -1;
    RecomputeObjects();
    if (m_hWnd) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void STileWnd::ShowItem(SThing* item) {
    auto* bin = dynamic_cast<SCategory*>(item);
    SetRange(item, 0, bin ? bin->GetChildCount() : 0);
}

void STileWnd::ShowStatus(SThing* item) {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame) return;
    // The container has no text of its own here; its default object's name is shown instead. A
    // null item empties the status line.
    CString text = item == m_pContainer ? NameOf(m_pDefault) : NameOf(item);
    frame->SetMessageText(text);
}

// Marks the whole bin if the item is the container, one part if it is a direct child, and
// otherwise nothing. A repaint is requested only if the tile was marked before or is marked now,
// which spares tiles the selection does not touch.
void STileWnd::ShowSelection(SThing* item) {
    const BOOL wasMarked = IsSelected();
    m_bBinSelected = item && item == m_pContainer;
    m_bPartSelected = FALSE;
    m_nSelectedIndex = -1;
    SCategory* bin = GetBin();
    if (bin && item && !m_bBinSelected) {
        const int index = bin->IndexOfChild(item);
        if (index >= 0) {
            m_bPartSelected = TRUE;
            m_nSelectedIndex = index;
        }
    }
    if (m_hWnd && (wasMarked || IsSelected())) Invalidate(FALSE);
    if (IsSelected()) ShowStatus(item);
}

// The two cases in which the container may be gone are handled before GetBin, whose cast would
// read it. The remaining hints matter only when the object concerned is a direct child of this
// bin.
void STileWnd::OnDocumentChange(int hint, void* what) {
    if (hint == kHintRemoved && what && static_cast<SRemovalNote*>(what)->m_pThing == m_pContainer) {
        // The bin itself went, and its objects with it: compare, never read it; nothing to give back.
        ForgetObjects(FALSE);
        m_pContainer = nullptr;
        m_bBinSelected = m_bPartSelected = FALSE;
        m_nSelectedIndex = -1;
        if (m_hWnd) Invalidate(TRUE);
        return;
    }
    if (hint == kHintReset) {
        // Whatever was shown may be gone: no pointer is followed.
        ForgetObjects(FALSE);
        m_pContainer = nullptr;
        return;
    }
    SCategory* bin = GetBin();
    switch (hint) {
    case kHintAdded: {
        auto* added = static_cast<SThing*>(what);
        if (bin && added && added->GetParent() == bin) {
            // The new child may become the default object or fill an empty indicator, so all four
            // are chosen again.
            RecomputeObjects();
            if (m_hWnd) Invalidate(TRUE);
        }
        break;
    }
    case kHintRemoved: {
        auto* note = static_cast<SRemovalNote*>(what);
        if (bin && note && note->m_pParent == bin) {
            // The choice must be made anew before the notifier is called, or m_pDefault could
            // still be the removed object. A part selection goes to the default object whichever
            // child was removed, since m_nSelectedIndex may now stand for a different one.
            RecomputeObjects(note->m_pThing);
            if (m_bPartSelected && m_pNotify) m_pNotify->Select(m_pDefault);
            if (m_hWnd) Invalidate(TRUE);
        }
        break;
    }
    case kHintChanged: {
        auto* changed = static_cast<SThing*>(what);
        if (bin && changed && changed->GetParent() == bin && m_hWnd) Invalidate(TRUE);
        break;
    }
    default: break;
    }
}

void STileWnd::CopyStateFrom(STileBaseWnd* other) {
    auto* tile = dynamic_cast<STileWnd*>(other);
    if (!tile) return;
    // SetRange, called through here, clears the selection, so the flags are copied afterwards. The
    // tile also takes display counts of its own and does not share those of the other.
    ShowItem(tile->m_pContainer);
    m_bBinSelected = tile->m_bBinSelected;
    m_bPartSelected = tile->m_bPartSelected;
    m_nSelectedIndex = tile->m_nSelectedIndex;
    if (m_hWnd) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void STileWnd::Redraw() {
    if (m_hWnd) Invalidate(FALSE);
}

// Everything is drawn into a memory bitmap and copied to the screen in one step, so the layers do
// not flicker. The order matters: the background would cover the frame, the picture and the marks
// if it came later.
void STileWnd::OnPaint() {
    PAINTSTRUCT ps;
    CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &ps));
    RECT rc{};
    GetClientRect(&rc);
    const CSize full(rc.right, rc.bottom);
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap canvas;
    // At least one pixel each way is asked for, even when the client area is empty.
    canvas.CreateCompatibleBitmap(dc, std::max<int>(full.cx, 1), std::max<int>(full.cy, 1));
    CBitmap* oldCanvas = mem.SelectObject(&canvas);

    SCategory* bin = GetBin();
    SThing* part = m_bPartSelected && bin ? bin->GetChild(m_nSelectedIndex) : nullptr;

    // 1. The background, with the selected part's region marked.
    Fill(&mem, CRect(0, 0, full.cx, full.cy), m_bBinSelected ? kAlbumShadowColor : kAlbumFaceColor);
    if (part) {
        // A selected child that is none of the four shown objects has no region; 0 leaves the tile
        // unmarked.
        int region = part == m_pDefault ? 2 : part == m_pSound ? 3 : part == m_pVideo ? 4 : part == m_pOther ? 5 : 0;
        if (region) Fill(&mem, GetRegionRect(m_sizePicture, m_bIndicatorsBelow, full, region), kAlbumShadowColor);
    }
    // 2. The sunken frame.
    const int w = full.cx, h = full.cy;
    Fill(&mem, CRect(0, 0, w, 1), kAlbumShadowColor);
    Fill(&mem, CRect(0, 0, 1, h), kAlbumShadowColor);
    Fill(&mem, CRect(1, 1, w - 1, 2), 0x000000);
    Fill(&mem, CRect(1, 1, 2, h - 1), 0x000000);
    Fill(&mem, CRect(w - 1, 0, w, h), 0xFFFFFF);
    Fill(&mem, CRect(0, h - 1, w, h), 0xFFFFFF);
    Fill(&mem, CRect(w - 2, 1, w - 1, h - 1), kAlbumHighlightColor);
    Fill(&mem, CRect(1, h - 2, w - 1, h - 1), kAlbumHighlightColor);
    // 3. The picture.
    if (m_pDefault) {
        const CRect area = GetPictureArea(m_sizePicture);
        const BOOL dark = m_bBinSelected || part == m_pDefault;
        Fill(&mem, area, dark ? kAlbumShadowColor : kAlbumFaceColor);
        m_pDefault->Draw(&mem, area.left, area.top, area.right, area.bottom);
    }
    // 4. The corner mark and the indicators.
    if (m_bShowIndicators) {
        const BitmapSet& set = SetFor(m_sizePicture);
        CBitmap* image = SSharedBitmaps::Get(set.corner);
        CBitmap* mask = SSharedBitmaps::Get(set.cornerMask);
        if (image && mask) {
            const CSize size = SSharedBitmaps::GetSize(set.corner);
            CDC imageDC, maskDC;
            imageDC.CreateCompatibleDC(&mem);
            maskDC.CreateCompatibleDC(&mem);
            CBitmap* oldImage = imageDC.SelectObject(image);
            CBitmap* oldMask = maskDC.SelectObject(mask);
            MaskedBlt(&mem, 0, 0, size.cx, size.cy, &maskDC, 0, 0, &imageDC);
            imageDC.SelectObject(oldImage);
            maskDC.SelectObject(oldMask);
        }
        // The row number is also the slot for GetIndicatorPos and corresponds to regions 3, 4 and
        // 5. Reordering the rows alone would make a click on one indicator select another object.
        const struct {
            SThing* object;
            UINT normal, lit;
        } indicators[3] = {{m_pSound, set.sound, set.soundLit},
                           {m_pVideo, set.video, set.videoLit},
                           {m_pOther, set.other, set.otherLit}};
        for (int n = 0; n < 3; ++n) {
            if (!indicators[n].object) continue;
            const BOOL lit = m_bBinSelected || part == indicators[n].object;
            Copy(&mem, lit ? indicators[n].lit : indicators[n].normal,
                 GetIndicatorPos(m_sizePicture, m_bIndicatorsBelow, n));
        }
    }
    dc->BitBlt(0, 0, full.cx, full.cy, &mem, 0, 0, SRCCOPY);
    // The canvas is destroyed before mem, being declared after it, and GDI cannot delete a bitmap
    // that is still selected into a DC.
    mem.SelectObject(oldCanvas);
    ::EndPaint(m_hWnd, &ps);
}

// Only reports the item; no flag is changed here. Region 0 is not reported, so a point outside the
// tile leaves the selection alone.
void STileWnd::Select(CPoint point) {
    const int region = HitTest(point);
    if (region && m_pNotify) m_pNotify->Select(ItemOfRegion(region));
}

void STileWnd::OnLButtonDown(UINT, CPoint point) {
    ::SetCapture(m_hWnd);
    Select(point);
}

void STileWnd::OnLButtonUp(UINT, CPoint) {
    // StartDrag may have released the capture already, and another window may hold it by now.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void STileWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    const int region = HitTest(point);
    // Both the container and the picture open the default object; an indicator opens its own
    // object. Holding Control sends verb -2 instead of 0.
    SThing* item = region == 1 || region == 2 ? m_pDefault : ItemOfRegion(region);
    auto* object = dynamic_cast<SOleObject*>(item);
    if (!object) return;
    object->DoVerb((nFlags & MK_CONTROL) ? -2 : 0, nullptr, nullptr);
}

void STileWnd::OnMouseMove(UINT nFlags, CPoint point) {
    RECT rc{};
    GetClientRect(&rc);
    if (CRect(rc).PtInRect(point)) {
        const int region = HitTest(point);
        ShowStatus(region >= 1 ? ItemOfRegion(region) : nullptr);
        return;
    }
    // A drag begins when the pointer leaves the tile with the button down, not after a certain
    // distance. Only the capture taken in OnLButtonDown lets such a move arrive here.
    if (::GetCapture() == m_hWnd && (nFlags & MK_LBUTTON)) StartDrag();
}

void STileWnd::StartDrag() {
    SCategory* bin = GetBin();
    SThing* item = nullptr;
    if (m_bPartSelected && bin)
        item = bin->GetChild(m_nSelectedIndex);
    else if (m_bBinSelected)
        item = m_pContainer;
    // The selection decides what is dragged, not the point where the button went down.
    if (!item) return;
    ::ReleaseCapture();
    RECT rc{};
    GetClientRect(&rc);
    CPoint topLeft(rc.left, rc.top), bottomRight(rc.right, rc.bottom);
    ClientToScreen(&topLeft);
    ClientToScreen(&bottomRight);
    const CRect screen(topLeft, bottomRight);
    // The document is asked for before the drag, while the item is certainly still in place.
    SOrrDoc* doc = item->GetDocument();
    const DWORD effect = item->DoDragDrop(&screen, DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr);
    // A copy or a cancelled drag leaves the original alone; only a move goes on to remove it.
    if (effect != DROPEFFECT_MOVE) return;
    // The drop may have moved indexes or destroyed this tile: work from the item alone, as it is now.
    SCategory* parent = item->GetParent();
    if (!doc || !parent) return;
    const int index = parent->IndexOfChild(item);
    // The index is looked up afresh because the drop may have shifted it. If the item is no longer
    // found under its parent, there is nothing to remove.
    if (index < 0) return;
    // Moving the only object out of a bin removes the bin as well, so that no empty one remains. A
    // bin without a parent cannot be removed this way, and then just the object goes.
    const BOOL onlyObject = item->IsKindOf(RUNTIME_CLASS(SOleObject)) && parent->GetChildCount() == 1;
    SCategory* grand = parent->GetParent();
    if (onlyObject && grand) {
        const int binIndex = grand->IndexOfChild(parent);
        if (binIndex >= 0) grand->RemoveChild(binIndex);
        return;
    }
    parent->RemoveChild(index);
}

void STileWnd::BuildMenu(CMenu& menu, BOOL objectMenu) {
    menu.CreatePopupMenu();
    CMenu add;
    add.CreatePopupMenu();
    // Each pair holds the command sent by the entry and the string id of its label.
    const UINT adds[4][2] = {{32812, 1043}, {32814, 1045}, {32813, 1044}, {32815, 1046}};
    for (const auto& a : adds) add.AppendMenu(MF_STRING, a[0], Label(a[1]));
    // Detach hands the submenu over to the main menu, which destroys it along with itself. Without
    // it, the destructor of add would destroy a menu still in use.
    menu.AppendMenu(MF_POPUP, UINT_PTR(add.Detach()), Label(1093));
    menu.AppendMenu(MF_SEPARATOR);
    const UINT edits[4][2] = {{57635, 1038}, {57634, 1039}, {57637, 1040}, {32816, 1070}};
    for (const auto& e : edits) menu.AppendMenu(MF_STRING, e[0], Label(e[1]));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 32783, Label(1041));
    menu.AppendMenu(MF_STRING, 32784, Label(1051));
    menu.AppendMenu(MF_SEPARATOR);
    // Without indicators HitTest never returns a part, so the container's menu has to carry the
    // entries for a single object too.
    if (objectMenu || !m_bShowIndicators) {
        menu.AppendMenu(MF_STRING, 32785, Label(1055));
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, 32817, Label(57872));
        menu.AppendMenu(MF_SEPARATOR);
    }
    menu.AppendMenu(MF_STRING, 32811, Label(1042));
    SAppValues* app = GetAppValues();
    SOrrDoc* doc = m_pContainer ? m_pContainer->GetDocument() : nullptr;
    // The last entry appears only when the program runs embedded or automated and the document has
    // not been answered yet.
    if (app && app->IsEmbeddedOrAutomated() && doc && !doc->m_bAnswered) {
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, 32827, Label(1071));
    }
}

void STileWnd::OnRButtonDown(UINT, CPoint point) {
    // Selecting comes first, because IsSelected and m_bPartSelected decide below whether a menu
    // appears and which one. The chosen command goes to the main window, not to this tile.
    Select(point);
    if (!IsSelected()) return;
    CMenu menu;
    BuildMenu(menu, m_bPartSelected);
    CPoint screen = point;
    ClientToScreen(&screen);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, AfxGetMainWnd());
}

void STileWnd::OnDestroy() {
    // The counts are given back when the window goes, even if the C++ object lives on.
    ForgetObjects(TRUE);
    DefWindowProc(WM_DESTROY, 0, 0);
}

// The point is not looked at: the whole tile is one target. A single album object moves, or is
// copied with Control held, while other data can only be copied.
DROPEFFECT STileWnd::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint) {
    if (pDataObject && pDataObject->IsDataAvailable(AlbumSingleObjectFormat()))
        return (dwKeyState & MK_CONTROL_STATE) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    return CanMakeItemFrom(pDataObject) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

DROPEFFECT STileWnd::OnDragEnter(COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}

BOOL STileWnd::OnDrop(COleDataObject* pDataObject, DROPEFFECT, CPoint) {
    return RunDropHandler(this, [&]() -> BOOL {
        SOwnerLink* link = FindOwnerLink(this);
        SCategory* bin = GetBin();
        // Nothing is pasted unless the tile shows a category and an owner link is found.
        if (!link || !bin) return FALSE;
        SThing* added = link->PasteIntoBin(bin, pDataObject);
        if (!added) return FALSE;
        // The new item is selected through the notifier, the same way as a click.
        if (m_pNotify) m_pNotify->Select(added);
        return TRUE;
    });
}
