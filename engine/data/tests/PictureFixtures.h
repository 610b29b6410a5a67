#pragma once
// Small packed DIBs and picture files for the picture tests.

#include "base/GlobalMemory.h"
#include "base/Types.h"

#include <string>

// A bottom-up 24-bit DIB whose pixel (x, y) counted from the top is PixelAt(x, y), at ppm pixels per metre.
std::string Dib24(int w, int h, LONG ppm = 3780);
COLORREF PixelAt(int x, int y);
// An 8-bit DIB with a 4-entry table (red, green, blue, white), pixel (x, y) = (x + y) % 4.
std::string Dib8(int w, int h);
HGLOBAL ToGlobal(const std::string& dib);
// The DIB as a BMP file.
std::string AsBmpFile(const std::string& dib);
