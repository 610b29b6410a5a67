/*
 * Gives tests control over the layer's global state: they can switch the box font, read the handle
 * counts, and put fonts, display settings, counters and forced failures back to one known start.
 */
#include "Fonts.h"
#include "Objects.h"

#include "gdi/GdiTestHooks.h"
#include "gdi/SystemMetrics.h"

namespace vlgdi {
DWORD StaleCount();
void ResetStale();
void SetPrinterStretchDib(bool on);
void ResetOfferedFonts();
} // namespace vlgdi

using namespace vlgdi;

void VLSetDeterministicFont(BOOL on) {
    SetBoxFont(on != 0);
}
BOOL VLIsDeterministicFont() {
    return BoxFont();
}
DWORD VLGdiStaleHandleCount() {
    return StaleCount();
}
int VLGdiLiveObjectCount() {
    return LiveCount() - StockCount();
}

void VLResetGdiForTests() {
    SetBoxFont(true);
    VLSetScreenSize(1024, 768);
    VLSetPaletteDisplay(FALSE);
    VLSetFourBitDisplayForTest(FALSE);
    SetPrinterStretchDib(true);
    ResetStale();
    VLFailCreateFont(0);
    ResetOfferedFonts();
}
