/*
 * Shows owner-drawn popup menus of text or background colours under a button of the format bar.
 * TrackColorMenu builds the menu that belongs to the button's command, and MeasureItem and
 * DrawItem size and paint its items. The item ID ties this together: it is the command sent to the
 * frame, the string resource of the label and, through NoteMenuColor, the key to the swatch
 * colour.
 */
#include "notes/NoteColorMenus.h"

#include <memory>

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "notes/NoteColors.h"
#include "notes/NotesIds.h"
#include "ui/CFrameWnd.h"
#include "ui/CToolBar.h"
#include "ui/Controls.h"

namespace {

CString Label(UINT nID) {
    CString label;
    label.LoadString(nID);
    return label;
}

} // namespace

CColorMenu::CColorMenu(UINT nFirstID) {
    CreatePopupMenu();
    // Both ends are included, so this adds 17 items. Each also carries its ID as item data, from
    // which DrawItem gets the colour.
    for (UINT id = nFirstID; id <= nFirstID + 16; ++id)
        AppendMenu(MF_OWNERDRAW, id, reinterpret_cast<LPCSTR>(uintptr_t(id)));
}

CTextColorMenu::CTextColorMenu() : CColorMenu(ID_TEXT_BLACK) {}

CBackColorMenu::CBackColorMenu() : CColorMenu(ID_BACK_BLACK) {}

void CColorMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
    CDC ic;
    ic.CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    const CSize extent = ic.GetTextExtent(Label(lpMIS->itemID));
    // The extra 50 pixels hold the swatch, which DrawItem paints from 5 to 45, with the text
    // starting at 50.
    lpMIS->itemWidth = UINT(extent.cx + 50);
    lpMIS->itemHeight = UINT(extent.cy);
}

void CColorMenu::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const CRect rc(lpDIS->rcItem);
    if (lpDIS->itemState & ODS_FOCUS) pDC->DrawFocusRect(&rc);
    const COLORREF oldText = pDC->GetTextColor();
    COLORREF background = pDC->GetBkColor();
    if (lpDIS->itemState & ODS_SELECTED) {
        background = ::GetSysColor(COLOR_HIGHLIGHT);
        pDC->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CBrush fill(background);
    pDC->FillRect(&rc, &fill);
    pDC->TextOut(rc.left + 50, rc.top, Label(lpDIS->itemID));
    CBrush swatch(NoteMenuColor(UINT(lpDIS->itemData)));
    CBrush* oldBrush = pDC->SelectObject(&swatch);
    pDC->Rectangle(rc.left + 5, rc.top + 2, rc.left + 45, rc.bottom - 2);
    // The swatch brush has to leave the DC before its destructor deletes it.
    pDC->SelectObject(oldBrush);
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldMode);
}

void TrackColorMenu(CFrameWnd* pFrame, CToolBar& bar, UINT nID) {
    std::unique_ptr<CColorMenu> menu;
    if (nID == ID_TEXT_COLOR_MENU)
        menu = std::make_unique<CTextColorMenu>();
    else
        menu = std::make_unique<CBackColorMenu>();
    CRect rc;
    // The button's rectangle is in the bar's client coordinates, while TrackPopupMenu takes screen
    // coordinates.
    bar.GetItemRect(bar.CommandToIndex(nID), &rc);
    CPoint at(rc.left, rc.bottom);
    bar.ClientToScreen(&at);
    menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, pFrame);
    menu->DestroyMenu();
}
