#pragma once
// Raster DCs for the window layer: a DC over pixel memory (32 bits per pixel, 0xAARRGGBB in native order)
// that another part of the layer owns, such as a window's backing image.

#include "gdi/GdiTypes.h"

HDC VLCreateSurfaceDC(DWORD* bits, int cx, int cy, int strideBytes);
// Points the DC at new memory (after a resize); the DC state stays.
BOOL VLResetSurfaceDC(HDC hdc, DWORD* bits, int cx, int cy, int strideBytes);
// Limits all drawing to a region in device units on top of the DC's own clipping (a window's update
// area); NULL removes the limit.
BOOL VLSetVisibleRegion(HDC hdc, HRGN hrgn);
// The pixels of a bitmap (32 bits per pixel as above, top-down); NULL for a bad handle.
const DWORD* VLBitmapPixels(HBITMAP hbm, int* cx, int* cy, int* strideBytes);
// The window layer makes the process's Qt application (one that can show widgets); drawing that comes
// before any window then asks it rather than making one that could not.
void VLSetGuiApplicationMaker(void (*make)());
