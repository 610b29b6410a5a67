#pragma once
// A button drawn from bitmaps: up, down (selected), focused and disabled; a missing one shows the up bitmap.

#include "gdi/CGdiObject.h"
#include "ui/CButton.h"

class CBitmapButton : public CButton {
public:
    // FALSE when the up bitmap is missing; the others are optional.
    BOOL LoadBitmaps(LPCSTR lpszBitmapResource, LPCSTR lpszBitmapResourceSel = nullptr,
                     LPCSTR lpszBitmapResourceFocus = nullptr, LPCSTR lpszBitmapResourceDisabled = nullptr);
    BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                     UINT nIDBitmapResourceDisabled = 0);
    // Takes over dialog control nID and loads the bitmaps named by its caption with U, D, F and X added,
    // then sizes the button to the up bitmap.
    BOOL AutoLoad(UINT nID, CWnd* pParent);
    void SizeToContent();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CBitmap m_bitmap, m_bitmapSel, m_bitmapFocus, m_bitmapDisabled;
};
