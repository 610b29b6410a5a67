/*
 * Paints a push button as the application icon at double size in a black frame, with a dark shadow
 * on the right and bottom. SizeToIcon fixes the button size that DrawItem's margins rely on.
 */
#include "notes/CNoteIconButton.h"

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "notes/NotesIds.h"
#include "resources/Resources.h"
#include "ui/Icons.h"

BEGIN_MESSAGE_MAP(CNoteIconButton, CButton)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CNoteIconButton::SizeToIcon() {
    // The extra 8 pixels match the w - 8 in DrawItem: a 32-pixel icon gives a 72-pixel button and
    // a 64-pixel image, exactly double.
    SetWindowPos(nullptr, 0, 0, 2 * GetSystemMetrics(SM_CXICON) + 8, 2 * GetSystemMetrics(SM_CYICON) + 8,
                 SWP_NOMOVE | SWP_NOZORDER);
}

BOOL CNoteIconButton::OnEraseBkgnd(CDC*) {
    // Claiming the background is erased avoids a flash before DrawItem repaints.
    return TRUE;
}

void CNoteIconButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    HICON icon = LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
    if (!icon) return;
    HDC dc = lpDrawItemStruct->hDC;
    RECT rc;
    GetClientRect(&rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);

    // The icon over what the button shows now, shrunk to icon size, so its transparent parts keep that.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, cx, cy);
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    StretchBlt(mem, 0, 0, cx, cy, dc, 2, 2, w - 8, h - 8, SRCCOPY);
    DrawIcon(mem, 0, 0, icon);

    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, 0, 0, w - 4, h - 4);
    SelectObject(dc, oldPen);
    auto shadow = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
    RECT right{w - 4, 4, w, h}, bottom{4, h - 4, w, h};
    FillRect(dc, &right, shadow);
    FillRect(dc, &bottom, shadow);
    StretchBlt(dc, 2, 2, w - 8, h - 8, mem, 0, 0, cx, cy, SRCCOPY);

    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);
    DestroyIcon(icon);
}
