/*
 * Turns a logical page size in hundredths of an inch into viewport extents or a zoom factor, from
 * a window's client area, a resolution, or a device's physical size. The calculations are
 * independent of one another and keep no state. Those that can fail return FALSE and leave their
 * output argument as it was.
 */
#include "drawing/PageMapping.h"

#include "base/Arith.h"

#include <cstdint>

namespace PageMapping {

// Both fit modes take one side from the client area and derive the other from the ratio w:h. In
// other modes the window plays no part: 850 units at 96 pixels per inch give 816.
CSize ViewportExtFor(WORD zoomMode, CSize client, int w, int h, const ScrollBarMetrics& bars, int logPixelsX,
                     int logPixelsY) {
    CSize ext(0, 0);
    switch (zoomMode) {
    case FIT_HEIGHT:
        ext.cy = client.cy - (bars.ownHorizontal ? bars.cyHScroll : 0);
        ext.cx = MulDiv(ext.cy, w, h);
        break;
    case FIT_WIDTH:
        ext.cx = client.cx - (bars.ownVertical ? bars.cxVScroll : 0);
        ext.cy = MulDiv(ext.cx, h, w);
        // No vertical scrolling needed: the scroll bar's width is given back.
        if (ext.cy <= client.cy) {
            ext.cx += bars.cxVScroll;
            ext.cy = MulDiv(client.cx, h, w);
        }
        break;
    default:
        ext.cx = MulDiv(w, logPixelsX, 100);
        ext.cy = MulDiv(h, logPixelsY, 100);
        break;
    }
    return ext;
}

namespace {

// Millimetres from pixels at the logical resolution; 0 when that is unknown.
int64_t Millimetres(int mm, int pixels, int logPixels) {
    if (mm != 0) return mm;
    if (logPixels <= 0) return 0;
    return MulDiv(pixels, 254, logPixels * 10);
}

// 64-bit integer steps: a printer's pixels times Magnify times a page width leave 32 bits.
int Scale(int pixels, int magnify, int logical, int zoom, int64_t mm) {
    // With 960 pixels, magnify 100, 850 units, zoom 100 and 254 mm, inches is 207264 and the
    // result 816.
    const int64_t scaled = int64_t(pixels) * magnify / 100;
    const int64_t inches = scaled * logical * 254 / 1000;
    return int(double(inches) * zoom / (double(mm) * 100.0));
}

} // namespace

BOOL ScaledViewportExt(const DeviceMetrics& device, int magnify, int zoomPercent, int w, int h,
                       CSize& extent) {
    const int64_t mmX = Millimetres(device.mmX, device.pixelsX, device.logPixelsX);
    const int64_t mmY = Millimetres(device.mmY, device.pixelsY, device.logPixelsY);
    if (mmX <= 0 || mmY <= 0) return FALSE;
    extent.cx = Scale(device.pixelsX, magnify, w, zoomPercent, mmX);
    extent.cy = Scale(device.pixelsY, magnify, h, zoomPercent, mmY);
    return TRUE;
}

BOOL FitZoomFactor(int deviceHeight, int logPixelsY, int logicalHeight, float& factor) {
    // With 1056 pixels, 96 per inch and 1100 units, factor is 105600 / 105600 = 1.0.
    const int64_t divisor = int64_t(logPixelsY) * logicalHeight;
    if (divisor == 0) return FALSE;
    factor = float(int64_t(deviceHeight) * 100) / float(divisor);
    return TRUE;
}

} // namespace PageMapping
