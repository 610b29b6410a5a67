#pragma once
// The film strip: a floating window with one row or column of bin tiles, shown while the main frame is
// out of sight. Only its interface stands here; the view drives it through these operations and the ones
// of SInterfaceWnd.

#include "windows/SInterfaceWnd.h"
#include "windows/SOwnerNotify.h"

struct MSG;

class SFilmstripWnd : public SInterfaceWnd, public SOwnerNotify {
    DECLARE_DYNAMIC(SFilmstripWnd)
public:
    SFilmstripWnd() = default;

    // Creates, sizes and places the strip from the film-strip settings; the rectangle is not read. FALSE
    // when the window cannot be created.
    virtual BOOL CreateStrip(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, SOwnerLink* pLink, int cxTile,
                             int cyTile, int showIndicators) = 0;
    // Whole tiles again after the sprocket setting changed; the centre stays.
    virtual void Refit() = 0;
    // Nonzero horizontal; stored in the settings too.
    virtual void SetOrientation(BOOL bHorizontal) = 0;
    // Hands a message to the strip's tool tips, when it has them.
    virtual void RelayToolTipEvent(MSG* pMsg) = 0;

    // The button that returns the picture to the calling program; null unless the program runs for one.
    CWnd* GetReturnButton() const { return m_apBarButtons[kReturnButton]; }

protected:
    static constexpr int kBarButtons = 9;
    static constexpr int kReturnButton = 8;
    BOOL m_bHorizontal = TRUE;
    int m_nFirstVisible = 0;
    // Minimise, close, category list, menu, show picture, orientation, help index, find, return picture.
    CWnd* m_apBarButtons[kBarButtons] = {};
};
