#pragma once
// Printer device contexts over a page layout. Printer lists and the print loop belong to the window layer.

#include "gdi/GdiTypes.h"

struct VLPrinterPage {
    int logPixelsX = 600;
    int logPixelsY = 600;
    // Paper and margins in thousandths of an inch.
    int paperWidth = 8500;
    int paperHeight = 11000;
    int marginLeft = 250;
    int marginTop = 250;
    int marginRight = 250;
    int marginBottom = 250;
};

// A printer DC that writes a PDF to a native path: pages are kept in a temporary file that is renamed
// into place at EndDoc and removed by AbortDoc.
HDC VLCreatePdfPrinterDC(const VLPrinterPage& page, const char* nativePdfPath);
// A metrics-only DC with the printer's capabilities, for measuring before a job starts; it draws nothing.
HDC VLCreatePrinterIC(const VLPrinterPage& page);

// CreateDC and CreateIC for any driver but "DISPLAY" go to the window layer's printer model, which sets
// this when it is loaded; without it they fail.
using VLPrinterDCFactory = HDC (*)(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devMode,
                                   BOOL infoOnly);
void VLSetPrinterDCFactory(VLPrinterDCFactory factory);
