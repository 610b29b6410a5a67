#pragma once
// Fitting a picture's size into a box, on the process's scratch values (not reentrant).

#include "base/Types.h"

struct PictureFitScratch {
    // The picture's size and the box, in hundredths of an inch.
    int width = 0;
    int height = 0;
    int boxWidth = 0;
    int boxHeight = 0;
    // The larger side over the smaller, as last fitted.
    double aspect = 0.0;
};

PictureFitScratch& GetPictureFitScratch();

// Pixels at a resolution (units per inch) to hundredths of an inch; 0 for a resolution of 0.
int PixelsToUnits(int pixels, int unitsPerInch);
// The picture size of the scratch from a picture of pixelsX x pixelsY.
void SetPictureFitSize(int pixelsX, int pixelsY, int unitsPerInchX, int unitsPerInchY);

// Mode 0 scales the picture to the box limited to 100 each way; mode 1 limits the first side to 38 and
// gives 0 x 0 when the result does not fit the box. The aspect ratio is kept; results truncate.
void FitPictureSize(int mode);
