#pragma once
// An owner-drawn push button that shows a bitmap on a grey face with a raised edge, sunk while pressed; a
// disabled button shows its alternate bitmap when it has one.

#include "gdi/CGdiObject.h"
#include "ui/CButton.h"

class SBitmapCtrl : public CButton {
public:
    // The named bitmap resources (an id through MAKEINTRESOURCE); the alternate may be null. A bitmap that
    // cannot be loaded raises the resource exception.
    void LoadBitmaps(LPCSTR lpszNormal, LPCSTR lpszAlternate = nullptr);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CBitmap m_bitmap, m_bitmapAlternate;
};
