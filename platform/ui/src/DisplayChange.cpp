#include <vector>

#include "gdi/GdiTestHooks.h"
#include "gdi/SystemMetrics.h"
#include "ui/TopLevelWindows.h"
#include "ui/UiTestHooks.h"

namespace {

BOOL CALLBACK Collect(HWND hWnd, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hWnd);
    return TRUE;
}

} // namespace

void VLChangeDisplayForTest(int cx, int cy, int bitsPerPixel) {
    VLSetScreenSize(cx, cy);
    VLSetPaletteDisplay(bitsPerPixel == 8);
    VLSetFourBitDisplayForTest(bitsPerPixel == 4);
    // Listed first: a window may make or destroy others when it hears of the change.
    std::vector<HWND> tops;
    EnumWindows(&Collect, LPARAM(reinterpret_cast<intptr_t>(&tops)));
    for (HWND h : tops)
        if (IsWindow(h)) SendMessage(h, WM_DISPLAYCHANGE, WPARAM(bitsPerPixel), MAKELPARAM(cx, cy));
}
