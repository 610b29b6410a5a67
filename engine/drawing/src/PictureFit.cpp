/*
 * Converts a picture's pixel size to hundredths of an inch and fits it to a box, keeping its ratio
 * up to rounding. One static scratch record carries the values between calls: the box and the
 * picture's size must be in it before the fit, which overwrites that size with the result. A
 * second fit therefore starts from the fitted size.
 */
#include "drawing/PictureFit.h"

#include "base/Arith.h"

#include <algorithm>

namespace {

constexpr int kHundredths = 100;
constexpr int kBoxLimit = 100;
constexpr int kSmallPictureLimit = 38;

} // namespace

PictureFitScratch& GetPictureFitScratch() {
    static PictureFitScratch scratch;
    return scratch;
}

int PixelsToUnits(int pixels, int unitsPerInch) {
    return unitsPerInch == 0 ? 0 : MulDiv(pixels, kHundredths, unitsPerInch);
}

void SetPictureFitSize(int pixelsX, int pixelsY, int unitsPerInchX, int unitsPerInchY) {
    PictureFitScratch& s = GetPictureFitScratch();
    s.width = PixelsToUnits(pixelsX, unitsPerInchX);
    s.height = PixelsToUnits(pixelsY, unitsPerInchY);
}

void FitPictureSize(int mode) {
    PictureFitScratch& s = GetPictureFitScratch();
    // A picture without extent has no ratio to keep: it takes no room.
    if (s.width <= 0 || s.height <= 0) {
        s.width = s.height = 0;
        s.aspect = 0.0;
        return;
    }
    // The longer side over the shorter, so at least 1 in either orientation; a square goes through
    // the portrait branches.
    const double a = double(std::max(s.width, s.height)) / double(std::min(s.width, s.height));
    s.aspect = a;
    const bool landscape = s.height < s.width;
    int w = 0, h = 0;
    if (mode == 1) {
        if (landscape) {
            // In a box of 100 by 100, a picture of 400 by 200 has a = 2 and becomes 38 by 19.
            w = std::min(s.boxWidth, kSmallPictureLimit);
            h = int(w / a);
            if (h > s.boxHeight) {
                h = s.boxHeight;
                w = int(h * a);
            }
        } else {
            h = std::min(s.boxHeight, kSmallPictureLimit);
            w = int(h / a);
            if (w > s.boxWidth) {
                w = s.boxWidth;
                h = int(w * a);
            }
        }
        if (w > s.boxWidth || h > s.boxHeight) w = h = 0;
    } else {
        const int bw = std::min(s.boxWidth, kBoxLimit), bh = std::min(s.boxHeight, kBoxLimit);
        if (landscape) {
            w = bw;
            h = int(w / a);
            // In a box of 100 by 30, 400 by 200 first gives 100 by 50, which is too high, and ends
            // as 60 by 30.
            if (h > bh) {
                h = bh;
                w = int(h * a);
            }
        } else {
            h = bh;
            w = int(h / a);
            if (w > bw) {
                w = bw;
                h = int(w * a);
            }
        }
    }
    s.width = w;
    s.height = h;
}
