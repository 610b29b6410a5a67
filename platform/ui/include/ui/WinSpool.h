#pragma once
// The spooler: printers, their device modes and device names, and the printer's properties dialog.

#include "base/Handle.h"
#include "ui/WinUser.h"

#include <cstddef>

constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;

// The ANSI device mode in its Win32 layout (148 bytes, no driver data). Blocks handed out are written
// field by field; dmSize is 148.
struct DEVMODE {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength; // tenths of a millimetre
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
};
static_assert(sizeof(DEVMODE) == 148);
static_assert(offsetof(DEVMODE, dmFields) == 40 && offsetof(DEVMODE, dmDuplex) == 62 &&
              offsetof(DEVMODE, dmFormName) == 70 && offsetof(DEVMODE, dmBitsPerPel) == 104);
using DEVMODEA = DEVMODE;
using PDEVMODE = DEVMODE*;
using LPDEVMODE = DEVMODE*;

constexpr WORD DM_SPECVERSION = 0x0400;

constexpr DWORD DM_ORIENTATION = 0x00000001, DM_PAPERSIZE = 0x00000002, DM_PAPERLENGTH = 0x00000004,
                DM_PAPERWIDTH = 0x00000008, DM_SCALE = 0x00000010, DM_COPIES = 0x00000100,
                DM_DEFAULTSOURCE = 0x00000200, DM_PRINTQUALITY = 0x00000400, DM_COLOR = 0x00000800,
                DM_DUPLEX = 0x00001000, DM_YRESOLUTION = 0x00002000, DM_TTOPTION = 0x00004000,
                DM_COLLATE = 0x00008000, DM_FORMNAME = 0x00010000;

constexpr short DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2;
constexpr short DMCOLOR_MONOCHROME = 1, DMCOLOR_COLOR = 2;
constexpr short DMDUP_SIMPLEX = 1, DMDUP_VERTICAL = 2, DMDUP_HORIZONTAL = 3;
constexpr short DMPAPER_LETTER = 1, DMPAPER_LEGAL = 5, DMPAPER_A4 = 9, DMPAPER_A5 = 11;
constexpr short DMRES_DRAFT = -1, DMRES_LOW = -2, DMRES_MEDIUM = -3, DMRES_HIGH = -4;
constexpr short DMCOLLATE_FALSE = 0, DMCOLLATE_TRUE = 1;
constexpr short DMBIN_AUTO = 7;

// DocumentProperties modes.
constexpr DWORD DM_UPDATE = 1, DM_COPY = 2, DM_PROMPT = 4, DM_MODIFY = 8;
constexpr DWORD DM_OUT_BUFFER = DM_COPY, DM_IN_PROMPT = DM_PROMPT, DM_IN_BUFFER = DM_MODIFY;

// A device-names block: offsets of the driver, device and output strings from the block's start.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
static_assert(sizeof(DEVNAMES) == 8);
using LPDEVNAMES = DEVNAMES*;
constexpr WORD DN_DEFAULTPRN = 0x0001;

constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001, PRINTER_ENUM_LOCAL = 0x00000002,
                PRINTER_ENUM_CONNECTIONS = 0x00000004, PRINTER_ENUM_NAME = 0x00000008;
constexpr DWORD PRINTER_ENUM_ICON8 = 0x00800000;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004, PRINTER_ATTRIBUTE_LOCAL = 0x00000040;
constexpr LONG ERROR_INVALID_LEVEL = 124, ERROR_INVALID_PRINTER_NAME = 1801;

struct PRINTER_INFO_1 {
    DWORD Flags;
    LPSTR pDescription;
    LPSTR pName;
    LPSTR pComment;
};
struct PRINTER_INFO_2 {
    LPSTR pServerName;
    LPSTR pPrinterName;
    LPSTR pShareName;
    LPSTR pPortName;
    LPSTR pDriverName;
    LPSTR pComment;
    LPSTR pLocation;
    LPDEVMODE pDevMode;
    LPSTR pSepFile;
    LPSTR pPrintProcessor;
    LPSTR pDatatype;
    LPSTR pParameters;
    void* pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
};
using PPRINTER_INFO_1 = PRINTER_INFO_1*;
using PPRINTER_INFO_2 = PRINTER_INFO_2*;
using LPPRINTER_INFO_2 = PRINTER_INFO_2*;

struct PRINTER_DEFAULTS {
    LPSTR pDatatype;
    LPDEVMODE pDevMode;
    DWORD DesiredAccess;
};
using LPPRINTER_DEFAULTS = PRINTER_DEFAULTS*;

// Printers: every printer of the print system, then the built-in "Vellora PDF" unless it is hidden.
// Levels 1 and 2; a buffer too small fails with ERROR_INSUFFICIENT_BUFFER and the size in *pcbNeeded.
BOOL EnumPrinters(DWORD Flags, LPSTR Name, DWORD Level, BYTE* pPrinterEnum, DWORD cbBuf, DWORD* pcbNeeded,
                  DWORD* pcReturned);
// Names are compared exactly; a printer that is gone fails every later call on its handle.
BOOL OpenPrinter(LPSTR pPrinterName, HANDLE* phPrinter, LPPRINTER_DEFAULTS pDefault);
BOOL GetPrinter(HANDLE hPrinter, DWORD Level, BYTE* pPrinter, DWORD cbBuf, DWORD* pcbNeeded);
BOOL ClosePrinter(HANDLE hPrinter);
// fMode 0 gives the size of the device mode; DM_IN_BUFFER merges the marked fields of pDevModeInput into
// the printer's defaults, DM_IN_PROMPT lets the user change them, DM_OUT_BUFFER writes the result. IDOK or
// IDCANCEL; a negative value for a bad device mode or printer.
LONG DocumentProperties(HWND hWnd, HANDLE hPrinter, LPSTR pDeviceName, PDEVMODE pDevModeOutput,
                        PDEVMODE pDevModeInput, DWORD fMode);
// The printer's own settings dialog (for the built-in printer: resolution, default duplex, shown or
// hidden); TRUE when it was shown.
BOOL PrinterProperties(HWND hWnd, HANDLE hPrinter);
// Name of the default printer; FALSE when there is no printer.
BOOL VLGetDefaultPrinter(LPSTR pszBuffer, DWORD* pcchBuffer);
