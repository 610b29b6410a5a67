/*
 * Draws an owner-drawn button as one image of a shared list, taking the image number from the
 * window's caption.
 */
#include "VLDNVButton.h"

#include <cstdlib>

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/Icons.h"

namespace {

constexpr UINT kArrowBitmap = 26010;
constexpr int kArrowImages = 8;

} // namespace

CImageList& VLDNVButton::GetImageList() {
    static CImageList list;
    // The list is built at first use and shared by the buttons; testing the handle also means that
    // a failed load is tried again at the next call.
    if (!list.m_hImageList) {
        // The image width comes from the bitmap itself: eight images side by side.
        if (HBITMAP bm = ::LoadBitmap(nullptr, MAKEINTRESOURCE(kArrowBitmap))) {
            BITMAP info{};
            ::GetObject(bm, sizeof info, &info);
            ::DeleteObject(bm);
            list.Create(kArrowBitmap, info.bmWidth / kArrowImages, 0, RGB(255, 255, 255));
        }
    }
    return list;
}

BOOL VLDNVButton::Create(LPCSTR lpszText, const RECT& rect, CWnd* pParent, UINT nID) {
    GetImageList();
    return CButton::Create(lpszText, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, pParent, nID);
}

void VLDNVButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    const CRect r = dis->rcItem;
    dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
    CString text;
    GetWindowText(text);
    // A caption of "4" draws image 4, and image 5 while pressed.
    const int image = std::atoi(text) + ((dis->itemState & ODS_SELECTED) ? 1 : 0);
    CImageList& list = GetImageList();
    IMAGEINFO info{};
    // With no such image, only the background remains.
    if (!list.GetImageInfo(image, &info)) return;
    const int cx = info.rcImage.right - info.rcImage.left, cy = info.rcImage.bottom - info.rcImage.top;
    list.Draw(dc, image, CPoint(r.left + (r.Width() - cx) / 2, r.top + (r.Height() - cy) / 2),
              ILD_TRANSPARENT);
}
