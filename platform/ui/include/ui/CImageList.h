/*
 * Owns at most one image list handle and forwards drawing and editing to the ImageList_*
 * functions. Both ways of creating a list end in Attach, which takes ownership, and both ways of
 * destroying it go through DeleteImageList, which empties the object first. Detach is the way to
 * keep a list beyond the object's life.
 */
#pragma once
// The class library's image list; the list goes with the object unless detached.

#include "base/CObject.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "resources/Resources.h"
#include "ui/CommCtrl.h"

class CImageList : public CObject {
public:
    CImageList() = default;
    ~CImageList() override { DeleteImageList(); }
    // A copy would hold the same handle, and both destructors would then destroy it.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
        return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
    }
    // A bitmap resource cut into images cx wide, crMask the transparent colour (CLR_NONE for none).
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
        // MAKEINTRESOURCE turns the number into a string pointer, so this call picks the LPCSTR
        // overload and not itself.
        return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
    }
    BOOL Create(LPCSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
        return Attach(ImageList_LoadBitmap(nullptr, lpszBitmapID, cx, nGrow, crMask));
    }
    BOOL Attach(HIMAGELIST hImageList) {
        // A list already held is never replaced: call DeleteImageList or Detach before attaching
        // another. On FALSE the object is unchanged and has not taken the handle.
        if (!hImageList || m_hImageList) return FALSE;
        m_hImageList = hImageList;
        return TRUE;
    }
    // The caller becomes the owner of the returned handle, which is null when the object was
    // empty.
    HIMAGELIST Detach() {
        HIMAGELIST h = m_hImageList;
        m_hImageList = nullptr;
        return h;
    }
    BOOL DeleteImageList() {
        if (!m_hImageList) return FALSE;
        // Detach clears the member before the list is destroyed, so a second call, or the
        // destructor later, finds null and does nothing.
        return ImageList_Destroy(Detach());
    }

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    int Add(CBitmap* pbmImage, CBitmap* pbmMask) {
        // Either bitmap may be a null pointer, which is passed on as a null handle.
        return ImageList_Add(m_hImageList, pbmImage ? HBITMAP(*pbmImage) : nullptr,
                             pbmMask ? HBITMAP(*pbmMask) : nullptr);
    }
    int Add(CBitmap* pbmImage, COLORREF crMask) {
        return ImageList_AddMasked(m_hImageList, pbmImage ? HBITMAP(*pbmImage) : nullptr, crMask);
    }
    BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
        return pDC && ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
    }
    COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const {
        return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
    }
};
