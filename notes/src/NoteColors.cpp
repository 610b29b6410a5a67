#include "notes/NoteColors.h"

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "notes/NotesIds.h"

COLORREF NoteMenuColor(UINT nID) {
    // Black, maroon, green, olive, navy, purple, teal, gray, silver, red, lime, yellow, blue, fuchsia,
    // aqua, white.
    static const UINT kEntry[16] = {0, 1, 2, 3, 4, 5, 6, 12, 7, 13, 14, 15, 16, 17, 18, 19};
    UINT i = 16;
    if (nID >= ID_TEXT_BLACK && nID <= ID_TEXT_WHITE) i = nID - ID_TEXT_BLACK;
    if (nID >= ID_BACK_BLACK && nID <= ID_BACK_WHITE) i = nID - ID_BACK_BLACK;
    PALETTEENTRY pe{};
    auto palette = static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE));
    if (i < 16 && ::GetPaletteEntries(palette, kEntry[i], 1, &pe) == 1)
        return COLORREF(pe.peBlue) << 16 | COLORREF(pe.peGreen) << 8 | pe.peRed;
    return ::GetSysColor(COLOR_WINDOWTEXT);
}
