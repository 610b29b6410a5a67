#pragma once
// The printers the spooler calls see: the print system's (or a test's) and the built-in PDF printer.

#include "gdi/PrinterDC.h"
#include "ui/PrinterSettings.h"
#include "ui/WinSpool.h"

#include <optional>
#include <string>
#include <vector>

namespace vlprint {

inline constexpr const char* kPdfName = "Vellora PDF";
inline constexpr const char* kPdfDriver = "Vellora PDF Writer";
inline constexpr const char* kPdfPort = "PDF:";

struct Printer {
    std::string name, driver, port, comment, location;
    bool isDefault = false;
    bool builtIn = false; // the PDF printer
    bool fake = false;    // made up by a test
    int dpi = 600;
    bool duplex = false, color = true;
    short defaultDuplex = DMDUP_SIMPLEX;
    short paper = DMPAPER_LETTER;
    // Sheet and unprintable edges in thousandths of an inch, portrait.
    int paperWidth = 8500, paperHeight = 11000;
    int marginLeft = 250, marginTop = 250, marginRight = 250, marginBottom = 250;
};

// The printers in list order: the print system's, then the PDF printer unless hidden. Exactly one is the
// default when there is any: the print system's default, else the PDF printer, else the first.
std::vector<Printer> Printers();
// By full name, or by the name as a device mode holds it (cut to 31 bytes).
std::optional<Printer> FindPrinter(const char* name);

// The printer's defaults; every device mode handed out starts at one copy.
DEVMODE DefaultDevMode(const Printer& p);
// A device mode the layer accepts: dmSize 148, no driver data, and valid values in the marked fields.
bool ValidDevMode(const DEVMODE& dm);
// The marked fields of in over base.
void MergeDevMode(DEVMODE* base, const DEVMODE& in);
// Field by field, little-endian: the block form of a device mode (148 bytes).
void WriteDevMode(void* out, const DEVMODE& dm);
DEVMODE ReadDevMode(const void* in);
// The page a printer makes with a device mode: resolution, sheet and margins, turned for landscape.
VLPrinterPage PageFor(const Printer& p, const DEVMODE& dm);

// An output that names a file rather than a port ("PDF:", "LPT1:", the printer's own port).
bool IsFileOutput(const Printer& p, const char* output);

void RecordJob(const VLPrintJobRecord& r);
VLPrintJobRecord* LastJob();

} // namespace vlprint
