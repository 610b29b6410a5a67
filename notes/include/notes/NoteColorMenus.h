#pragma once
// The pop-up menus of the Text Color and Background Color buttons: sixteen named colours and Automatic,
// each drawn with a swatch of its colour.

#include "ui/CMenu.h"

class CFrameWnd;
class CToolBar;

// The items of ids first .. first + 16, drawn by the menu itself.
class CColorMenu : public CMenu {
public:
    explicit CColorMenu(UINT nFirstID);
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
};

class CTextColorMenu : public CColorMenu {
public:
    CTextColorMenu();
};

class CBackColorMenu : public CColorMenu {
public:
    CBackColorMenu();
};

// Commands 40 and 41 of a frame: the menu opens under the bar's button of that command, owned by the
// frame, which routes the chosen colour to its active view.
void TrackColorMenu(CFrameWnd* pFrame, CToolBar& bar, UINT nID);
