#pragma once
// The navigator's arrow button: its window text is the index of its black image in the shared arrow image
// list (0 double left, 2 left, 4 right, 6 double right); the next image, grey, shows while it is pressed.

#include "ui/CButton.h"
#include "ui/CImageList.h"

class VLDNVButton : public CButton {
public:
    BOOL Create(LPCSTR lpszText, const RECT& rect, CWnd* pParent, UINT nID);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // Made from bitmap 26010 on the first arrow's creation; lives until the library unloads.
    static CImageList& GetImageList();
};
