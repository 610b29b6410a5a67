#pragma once
// Test hooks of the drawing layer: the deterministic font, display switches, the recording DC and
// rendering to PNG.

#include "gdi/GdiTypes.h"

#include <string>
#include <utility>
#include <vector>

// With the deterministic font every font is a box font: E = -lfHeight (lfHeight * 10 / 11 when positive,
// 20 for 0), leading E / 10, ascent leading + 4E / 5; bytes 0x21-0xFF advance E / 2, the blank E / 4.
void VLSetDeterministicFont(BOOL on);
BOOL VLIsDeterministicFont();
// An 8-bit palette display: RC_PALETTE and 256 palette entries in the screen's capabilities.
void VLSetPaletteDisplay(BOOL on);
// A 4-bit, 16-colour display (without a palette); the palette display wins while both are on.
void VLSetFourBitDisplayForTest(BOOL on);
// Printers announce RC_STRETCHDIB unless this is switched off.
void VLSetPrinterStretchDib(BOOL on);
// The next n font creations (CreateFontIndirect, and so CreateFont) fail.
void VLFailCreateFont(int n);
// Calls that met a stale or foreign GDI handle.
DWORD VLGdiStaleHandleCount();
// Live GDI objects and DCs, stock objects excluded.
int VLGdiLiveObjectCount();
// The fonts the enumeration offers, one entry per face and character set: a TrueType face, or a raster
// face with its heights (cell height, internal leading). An empty set gives back the layer's own five
// TrueType faces in the Western character set.
struct VLOfferedFont {
    std::string face;
    BYTE charSet = 0; // ANSI_CHARSET
    std::string script = "Western";
    DWORD fontType = 0x0004; // TRUETYPE_FONTTYPE
    BYTE pitchAndFamily = 0;
    std::vector<std::pair<int, int>> rasterSizes;
};
void VLSetOfferedFontsForTest(const std::vector<VLOfferedFont>& fonts);
// Everything above back to its default, as each test starts.
void VLResetGdiForTests();

// The recording DC: a screen-like DC of the given size that draws nothing and logs each call with its
// logical arguments, the state that affects it and the device rectangle it covers.
struct VLRecordedCall {
    std::string name;
    std::vector<int> args;
    std::string text; // cp1252
    RECT device{};    // empty for calls that draw nothing
    LOGPEN pen{};
    LOGBRUSH brush{};
    LOGFONT font{};
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    int bkMode = 0;
    int rop2 = 0;
    UINT textAlign = 0;
    int mapMode = 0;
};
HDC VLCreateRecordingDC(int cx, int cy);
// Empty for a DC that does not record.
const std::vector<VLRecordedCall>& VLRecordedCalls(HDC hdc);
void VLClearRecordedCalls(HDC hdc);

// PNG of a raster DC's pixels or of a bitmap, without metadata, so equal pixels give equal files.
BOOL VLSaveDCAsPng(HDC hdc, const char* nativePath);
BOOL VLSaveBitmapAsPng(HBITMAP hbm, const char* nativePath);
std::string VLDCAsPngBytes(HDC hdc);
// Plays a metafile onto a white cx x cy raster in MM_TEXT and returns the PNG bytes ("" on failure).
std::string VLMetaFileAsPngBytes(HMETAFILE hmf, int cx, int cy);
