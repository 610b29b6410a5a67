/*
 * Draws a bitmap push button that sends its parent WM_COMMAND on the press, not on the release.
 * Mouse and drag handlers both go through Press and Release, which share m_bPressed and m_nTimer,
 * and OnPaint picks the image and frame from the pressed and enabled state. Create stores the
 * flags that the other methods read, so it comes before SizeToContent, as does LoadBitmaps, which
 * supplies the size.
 */
#include "windows/SWeirdButton.h"

#include "windows/AlbumWindows.h"

#include "base/Exceptions.h"
#include "gdi/CDC.h"
#include "resources/Resources.h"
#include "ui/Icons.h"
#include "ui/WinUser.h"

namespace {

constexpr UINT kRepeatTimer = 1;
constexpr UINT kRepeatPeriod = 400;

// An id of 0 leaves the bitmap empty, which OnPaint takes as "no such image". The bitmap must hold
// no handle on entry, since Attach takes over the new one.
void Load(CBitmap& bitmap, UINT id) {
    if (!id) return;
    HBITMAP h = LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
    if (!h) AfxThrowMemoryException();
    bitmap.Attach(h);
}

void Fill(CDC* dc, int l, int t, int r, int b, COLORREF color) {
    if (r > l && b > t) dc->FillSolidRect(l, t, r - l, b - t, color);
}

// One ring of the frame, inset by i: top and left in one colour, right and bottom in another.
void Ring(CDC* dc, int i, int w, int h, COLORREF topLeft, COLORREF bottomRight) {
    Fill(dc, i, i, w - i, i + 1, topLeft);
    Fill(dc, i, i, i + 1, h - i, topLeft);
    // Drawn after the top and left strips, so the shared top-right and bottom-left corners take
    // bottomRight.
    Fill(dc, w - i - 1, i, w - i, h - i, bottomRight);
    Fill(dc, i, h - i - 1, w - i, h - i, bottomRight);
}

} // namespace

BEGIN_MESSAGE_MAP(SWeirdButton, SDropTargetWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
END_MESSAGE_MAP()

SWeirdButton::~SWeirdButton() {
    if (m_hWnd) DestroyWindow();
}

BOOL SWeirdButton::Create(LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, BOOL bNoCapture,
                          BOOL bAutoRepeat, BOOL bDragActivation, BOOL bFrame) {
    m_bNoCapture = bNoCapture;
    m_bAutoRepeat = bAutoRepeat;
    m_bDragActivation = bDragActivation;
    m_bFrame = bFrame;
    const BOOL created = SDropTargetWnd::Create(nullptr, "", dwStyle, rect, pParentWnd, nID);
    if (created && !m_bDragActivation) m_dropTarget.Revoke();
    return created;
}

void SWeirdButton::LoadBitmaps(UINT nNormalID, UINT nPressedID, UINT nDisabledID) {
    // Emptied first so that Load can attach, and so that an id of 0 drops the earlier image.
    m_bmpNormal.DeleteObject();
    m_bmpDisabled.DeleteObject();
    m_bmpPressed.DeleteObject();
    Load(m_bmpNormal, nNormalID);
    Load(m_bmpDisabled, nDisabledID);
    Load(m_bmpPressed, nPressedID);
    if (m_hWnd) Invalidate();
}

CSize SWeirdButton::NormalSize() {
    BITMAP info{};
    if (!m_bmpNormal.GetSafeHandle() || !m_bmpNormal.GetBitmap(&info)) return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

void SWeirdButton::SizeToContent() {
    CSize size = NormalSize();
    // Room for the two one-pixel rings on both sides: a 20 x 12 bitmap gives a 24 x 16 button.
    if (m_bFrame) size += CSize(4, 4);
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SWeirdButton::Press() {
    if (!IsWindowEnabled()) return;
    m_bPressed = TRUE;
    Invalidate();
    // Paints the pressed look now, because SendMessage below returns only when the parent has
    // handled the command.
    UpdateWindow();
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
    // The command may have destroyed the button.
    if (m_hWnd && m_bAutoRepeat && m_bPressed) m_nTimer = SetTimer(kRepeatTimer, kRepeatPeriod);
}

void SWeirdButton::Release() {
    if (!m_bPressed) return;
    // Stops the ticks that Press started; otherwise OnTimer would go on sending commands.
    if (m_bAutoRepeat && m_nTimer) KillTimer(m_nTimer);
    m_nTimer = 0;
    m_bPressed = FALSE;
    Invalidate();
    UpdateWindow();
}

void SWeirdButton::OnLButtonDown(UINT, CPoint) {
    // Capture brings the button-up here even when the pointer has left the button. With
    // m_bNoCapture, OnLButtonUp does nothing and the press outlasts the click.
    if (!m_bNoCapture) ::SetCapture(m_hWnd);
    Press();
}

void SWeirdButton::OnLButtonUp(UINT, CPoint) {
    if (m_bNoCapture) return;
    Release();
    // The command handler may have moved the capture to another window, which then keeps it.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void SWeirdButton::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kRepeatTimer) return;
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT SWeirdButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base class handles the message first; the repaint for WM_ENABLE then shows the new
    // state.
    const LRESULT result = SDropTargetWnd::WindowProc(message, wParam, lParam);
    if (message == WM_ENABLE && m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
    return result;
}

// Hovering presses once, as m_bPressed blocks further calls, and the result refuses the drop
// itself.
DROPEFFECT SWeirdButton::OnDragOver(COleDataObject*, DWORD, CPoint) {
    if (m_bDragActivation && !m_bPressed) Press();
    return DROPEFFECT_NONE;
}

void SWeirdButton::OnDragLeave() {
    if (m_bDragActivation && m_bPressed) Release();
}

void SWeirdButton::OnPaint() {
    PAINTSTRUCT ps;
    CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &ps));
    RECT rc{};
    GetClientRect(&rc);
    const int w = rc.right, h = rc.bottom;

    CBitmap* bitmap = &m_bmpNormal;
    if (m_bPressed && m_bmpPressed.GetSafeHandle())
        bitmap = &m_bmpPressed;
    else if (m_bmpDisabled.GetSafeHandle() && !IsWindowEnabled())
        bitmap = &m_bmpDisabled;

    Fill(dc, 2, 2, w - 2, h - 2, kAlbumFaceColor);
    const CSize size = NormalSize();
    if (bitmap->GetSafeHandle()) {
        // Centres within the frame: w = 30 and a width of 20 give (30 - 20 - 4) / 2 + 2 = 5. The
        // normal bitmap's size serves for all three images.
        int x = (w - size.cx - 4) / 2 + 2, y = (h - size.cy - 4) / 2 + 2;
        // Without a pressed image, the normal one moves a pixel right and down instead.
        if (m_bPressed && !m_bmpPressed.GetSafeHandle()) ++x, ++y;
        CDC memDC;
        memDC.CreateCompatibleDC(dc);
        CBitmap* old = memDC.SelectObject(bitmap);
        dc->BitBlt(x, y, size.cx, size.cy, &memDC, 0, 0, SRCCOPY);
        // The bitmap must leave memDC before it can be deleted or selected into another DC.
        memDC.SelectObject(old);
    }
    // Drawn last, so the rings cover the edge of a shifted bitmap: 20 pixels from x = 3 reach
    // column 22, which is the inner ring when w = 24.
    if (m_bFrame) {
        if (m_bPressed) {
            Ring(dc, 0, w, h, kAlbumShadowColor, kAlbumHighlightColor);
            Ring(dc, 1, w, h, 0x000000, 0xFFFFFF);
        } else {
            Ring(dc, 0, w, h, 0xFFFFFF, 0x000000);
            Ring(dc, 1, w, h, kAlbumHighlightColor, kAlbumShadowColor);
        }
    }
    ::EndPaint(m_hWnd, &ps);
}
