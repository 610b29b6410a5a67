#pragma once
// The arithmetic that maps a page in hundredths of an inch onto a device: the viewport extents of the fit
// modes and of a fixed scale, and the zoom factor of a fitted page.

#include "base/Geometry.h"
#include "base/Types.h"

namespace PageMapping {

// Zoom modes of the calendar document.
enum ZOOM_MODE : WORD { ACTUAL_SIZE = 0, FIT_HEIGHT = 1, FIT_WIDTH = 2, PERCENT = 4, BEST_FIT = 5 };

// Best fit is laid out as fit width and reads as it.
inline WORD EffectiveZoomMode(WORD zoom) {
    return zoom == BEST_FIT ? WORD(FIT_WIDTH) : zoom;
}

// What the view tells about its scroll bars: whether it has controls of its own and the system's sizes.
struct ScrollBarMetrics {
    BOOL ownHorizontal = FALSE;
    BOOL ownVertical = FALSE;
    int cyHScroll = 0;
    int cxVScroll = 0;
};

// The viewport of a page w x h (logical units) in the client area: fit height and fit width fill the
// client area; every other mode maps one logical unit to a hundredth of an inch at the screen's logical
// pixels per inch.
CSize ViewportExtFor(WORD zoomMode, CSize client, int w, int h, const ScrollBarMetrics& bars, int logPixelsX,
                     int logPixelsY);

// A device's size in pixels and in millimetres, and its logical pixels per inch.
struct DeviceMetrics {
    int pixelsX = 0;
    int pixelsY = 0;
    int mmX = 0;
    int mmY = 0;
    int logPixelsX = 0;
    int logPixelsY = 0;
};

// The viewport of a page w x h at a fixed scale: pixels x Magnify / 100, then x w x 254 / 1000 in integers,
// then x zoom / (millimetres x 100) in floating point, truncated. A device that reports no millimetres has
// them worked out from its pixels and logical pixels per inch; FALSE (extent untouched) when that fails too.
BOOL ScaledViewportExt(const DeviceMetrics& device, int magnify, int zoomPercent, int w, int h,
                       CSize& extent);

// The zoom factor of a fitted page (1.0 = actual size); FALSE and the factor untouched when the logical
// height or the logical pixels per inch are 0.
BOOL FitZoomFactor(int deviceHeight, int logPixelsY, int logicalHeight, float& factor);

} // namespace PageMapping
