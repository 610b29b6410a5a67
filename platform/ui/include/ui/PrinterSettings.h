#pragma once
// The built-in "Vellora PDF" printer's settings, and the hooks tests use in place of the print system.

#include "base/Types.h"

#include <string>
#include <vector>

// The built-in printer: Letter, 0.25-inch margins, 600 dpi (300 settable), a settable default duplex.
// Its settings live in HKEY_CURRENT_USER\Software\Norvane\Printers\Vellora PDF.
struct VLPdfPrinterSettings {
    int dpi = 600;            // 600 or 300
    short defaultDuplex = 1;  // DMDUP_SIMPLEX, DMDUP_VERTICAL or DMDUP_HORIZONTAL
    BOOL hidden = FALSE;      // left out of the printer list
    std::string outputFolder; // DOS path of the folder a job without an output file goes to; empty: C:\ .
};
VLPdfPrinterSettings VLGetPdfPrinterSettings();
// FALSE for values out of range; nothing is changed then.
BOOL VLSetPdfPrinterSettings(const VLPdfPrinterSettings& settings);

// A printer of the print system as tests make it up; its jobs are spooled into PDF files of the
// temporary folder instead of being sent.
struct VLFakePrinter {
    std::string name;
    std::string driver = "CUPS Generic";
    std::string port = "cups:";
    std::string comment;
    std::string location;
    BOOL isDefault = FALSE;
    int dpi = 300;
    BOOL duplex = TRUE;
    BOOL color = TRUE;
};
// From now on these are the print system's printers (an empty list: a system without printers).
void VLSetFakePrintersForTest(const std::vector<VLFakePrinter>& printers);
// Back to the print system's own printers.
void VLUseSystemPrinters();

// One print job as the printer was asked to make it.
struct VLPrintJobRecord {
    std::string printer;
    std::string output; // native path of the file written, empty for a job sent to a printer
    short orientation = 1;
    short color = 2;
    short duplex = 1; // DMDUP_SIMPLEX, DMDUP_VERTICAL (long edge) or DMDUP_HORIZONTAL (short edge)
    int copies = 1;
    int dpi = 0;
    int pages = 0;
    enum State { Running, Done, Aborted, Failed } state = Running;
};
// Jobs started since the last clear, in order.
const std::vector<VLPrintJobRecord>& VLPrintJobsForTest();
void VLClearPrintJobsForTest();
