/*
 * Draws an owner-drawn button from up to four bitmaps: up, down, focused and disabled. AutoLoad
 * binds the object to a dialog control, derives the resource names from its caption, loads them
 * and fits the control to the up image. Later draw requests reach DrawItem, which picks an image
 * by item state. The up image is the one that must exist, as the others fall back to it.
 */
#include "ui/CBitmapButton.h"

#include <string>

#include "gdi/Gdi.h"
#include "ui/Icons.h"

namespace {

// Loads a bitmap resource into the object; a null name or a missing bitmap leaves it empty.
bool Load(CBitmap& bm, LPCSTR name) {
    // The old bitmap goes first, so the object can take a new handle and a repeated load replaces
    // the image.
    bm.DeleteObject();
    if (!name) return false;
    HBITMAP h = LoadBitmap(nullptr, name);
    return h && bm.Attach(h);
}

} // namespace

BOOL CBitmapButton::LoadBitmaps(LPCSTR up, LPCSTR down, LPCSTR focus, LPCSTR disabled) {
    Load(m_bitmapSel, down);
    Load(m_bitmapFocus, focus);
    Load(m_bitmapDisabled, disabled);
    // The result depends on the up image alone; a missing optional image is no failure.
    return Load(m_bitmap, up);
}

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled) {
    // An id of 0 becomes a null name, which leaves that image empty.
    return LoadBitmaps(MAKEINTRESOURCE(up), down ? MAKEINTRESOURCE(down) : nullptr,
                       focus ? MAKEINTRESOURCE(focus) : nullptr,
                       disabled ? MAKEINTRESOURCE(disabled) : nullptr);
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent) {
    if (!SubclassDlgItem(nID, pParent)) return FALSE;
    CString caption;
    GetWindowText(caption);
    std::string name(static_cast<LPCSTR>(caption));
    // The caption "OK" asks for "OKU", "OKD", "OKF" and "OKX". On failure the control stays
    // subclassed although FALSE is returned.
    if (name.empty() ||
        !LoadBitmaps((name + "U").c_str(), (name + "D").c_str(), (name + "F").c_str(), (name + "X").c_str()))
        return FALSE;
    SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent() {
    BITMAP info{};
    if (!m_bitmap.m_hObject || !m_bitmap.GetBitmap(&info)) return;
    SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!dis || !m_bitmap.m_hObject) return;
    CBitmap* use = &m_bitmap;
    // Pressed wins over focused and focused over disabled; a state whose image is missing falls
    // through to the next test.
    if ((dis->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject)
        use = &m_bitmapSel;
    else if ((dis->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject)
        use = &m_bitmapFocus;
    else if ((dis->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject)
        use = &m_bitmapDisabled;
    HDC src = CreateCompatibleDC(dis->hDC);
    HGDIOBJ old = SelectObject(src, HBITMAP(*use));
    const RECT& r = dis->rcItem;
    BitBlt(dis->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, src, 0, 0, SRCCOPY);
    // The bitmap is taken out of the memory context before that is deleted, because it still
    // belongs to this object and is drawn again.
    SelectObject(src, old);
    DeleteDC(src);
}
