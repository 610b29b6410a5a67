// The printer list, device modes and the built-in PDF printer's settings.

#include "PrinterModel.h"

#include "base/Arith.h"
#include "base/CodePage.h"
#include "base/LittleEndian.h"
#include "settings/Registry.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstring>

namespace vlprint {
namespace {

// Assembles the list of printers, turns device modes into pages and keeps the built-in PDF
// printer's settings in the registry. The list comes from the print system or from fakes set by
// tests, plus the built-in printer unless it is hidden. For a printer found there, DefaultDevMode
// gives a starting mode, MergeDevMode applies the caller's wishes and PageFor works out
// resolution, sheet and margins. Paper is in thousandths of an inch here but in tenths of a
// millimetre in a device mode. Print targets update the newest job record through LastJob.
constexpr const char* kSettingsKey = "Software\\Norvane\\Printers\\Vellora PDF";

// Kept apart from g_fake, so an empty fake list means no fake printers and not a return to the
// system's.
bool g_useFake = false;
std::vector<VLFakePrinter> g_fake;
// Appending may move the records, so a pointer from LastJob holds only until the next RecordJob or
// a clear.
std::vector<VLPrintJobRecord> g_jobs;

// Gives dflt when the value is missing, is not a REG_DWORD or does not fit in four bytes.
DWORD ReadDword(HKEY k, const char* name, DWORD dflt) {
    DWORD v = 0, type = 0, size = sizeof v;
    if (RegQueryValueEx(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) != 0 ||
        type != REG_DWORD)
        return dflt;
    return v;
}

std::string ToAnsi(const QString& s) {
    return VLUtf8ToAnsi(s.toStdString());
}

// Thousandths of an inch from points.
int Mils(double points) {
    // A point is 1/72 inch, and adding 0.5 rounds positive sizes to the nearest: 612 points give
    // 8500.
    return int(points * 1000.0 / 72.0 + 0.5);
}

// 0 stands for a size outside these four; DefaultDevMode then names the form "Custom".
short PaperOf(const QPageSize& s) {
    switch (s.id()) {
    case QPageSize::Letter:
        return DMPAPER_LETTER;
    case QPageSize::Legal:
        return DMPAPER_LEGAL;
    case QPageSize::A4:
        return DMPAPER_A4;
    case QPageSize::A5:
        return DMPAPER_A5;
    default:
        return 0;
    }
}

// Sheet size of a paper number in thousandths of an inch; FALSE for one we do not know.
bool PaperSize(short paper, int* w, int* h) {
    switch (paper) {
    case DMPAPER_LETTER:
        *w = 8500, *h = 11000;
        return true;
    case DMPAPER_LEGAL:
        *w = 8500, *h = 14000;
        return true;
    case DMPAPER_A4:
        *w = 8268, *h = 11693;
        return true;
    case DMPAPER_A5:
        *w = 5827, *h = 8268;
        return true;
    default:
        return false;
    }
}

Printer SystemPrinter(const QPrinterInfo& info) {
    Printer p;
    p.name = ToAnsi(info.printerName());
    p.driver = ToAnsi(info.makeAndModel());
    if (p.driver.empty()) p.driver = "CUPS";
    // IsFileOutput compares an output name with this port, so that passing the port back does not
    // print to a file.
    p.port = "cups:" + p.name;
    p.comment = ToAnsi(info.description());
    p.location = ToAnsi(info.location());
    p.isDefault = info.isDefault();
    QList<int> res = info.supportedResolutions();
    // Takes the last resolution reported, or 300 if the print system reports none.
    p.dpi = res.isEmpty() ? 300 : res.last();
    // Support for binding at the long edge alone decides whether the printer counts as two-sided.
    p.duplex = info.supportedDuplexModes().contains(QPrinter::DuplexLongSide);
    p.color = info.supportedColorModes().contains(QPrinter::Color);
    switch (info.defaultDuplexMode()) {
    case QPrinter::DuplexLongSide:
        p.defaultDuplex = DMDUP_VERTICAL;
        break;
    case QPrinter::DuplexShortSide:
        p.defaultDuplex = DMDUP_HORIZONTAL;
        break;
    // Modes that leave the edge open, such as DuplexAuto, count as one-sided.
    default:
        p.defaultDuplex = DMDUP_SIMPLEX;
        break;
    }
    QPageSize size = info.defaultPageSize();
    if (size.isValid()) {
        QSizeF pt = size.size(QPageSize::Point);
        p.paper = PaperOf(size);
        p.paperWidth = Mils(pt.width());
        p.paperHeight = Mils(pt.height());
    }
    QPrinter probe(info, QPrinter::HighResolution);
    QMarginsF m = probe.pageLayout().minimumMargins();
    // Mils converts from points, so margins in another unit are not taken and the defaults of
    // Printer stand.
    if (probe.pageLayout().units() == QPageLayout::Point) {
        p.marginLeft = Mils(m.left());
        p.marginTop = Mils(m.top());
        p.marginRight = Mils(m.right());
        p.marginBottom = Mils(m.bottom());
    }
    return p;
}

Printer FakePrinter(const VLFakePrinter& f) {
    Printer p;
    p.name = f.name;
    p.driver = f.driver;
    p.port = f.port;
    p.comment = f.comment;
    p.location = f.location;
    p.isDefault = f.isDefault != 0;
    p.fake = true;
    p.dpi = f.dpi > 0 ? f.dpi : 300;
    p.duplex = f.duplex != 0;
    p.color = f.color != 0;
    return p;
}

Printer BuiltIn(const VLPdfPrinterSettings& s) {
    Printer p;
    p.name = kPdfName;
    p.driver = kPdfDriver;
    p.port = kPdfPort;
    p.comment = "Writes PDF files";
    p.builtIn = true;
    p.dpi = s.dpi;
    p.duplex = true;
    p.color = true;
    p.defaultDuplex = s.defaultDuplex;
    return p;
}

// The zero fill and the limit of n - 1 keep the field terminated: with n = 32, a name of 40 bytes
// is cut to 31.
void CopyName(BYTE* dst, const std::string& s, size_t n) {
    std::memset(dst, 0, n);
    std::memcpy(dst, s.data(), vlmin(s.size(), n - 1));
}

bool DuplexOk(short d) {
    return d == DMDUP_SIMPLEX || d == DMDUP_VERTICAL || d == DMDUP_HORIZONTAL;
}

} // namespace

// Builds a new list on each call, so changes to settings or printers show at once. Unless the list
// is empty, just one printer in it is the default.
std::vector<Printer> Printers() {
    std::vector<Printer> list;
    if (g_useFake) {
        for (const VLFakePrinter& f : g_fake)
            list.push_back(FakePrinter(f));
    } else {
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
            list.push_back(SystemPrinter(info));
    }
    VLPdfPrinterSettings s = VLGetPdfPrinterSettings();
    if (!s.hidden) list.push_back(BuiltIn(s));
    bool any = false;
    for (Printer& p : list) {
        // The first printer marked as default keeps the mark, and later marks are cleared.
        if (p.isDefault && !any)
            any = true;
        else
            p.isDefault = false;
    }
    // With no default marked, the built-in printer becomes it if listed, otherwise the first
    // printer does. The built-in one is added last, so looking at the back is enough.
    if (!any && !list.empty()) (list.back().builtIn ? list.back() : list.front()).isDefault = true;
    return list;
}

// Searches the current list, so a hidden built-in printer is not found. Names are compared with
// case, and the result is a copy; null or empty names find nothing.
std::optional<Printer> FindPrinter(const char* name) {
    if (!name || !*name) return std::nullopt;
    std::string want(name);
    // A name of exactly CCHDEVICENAME - 1 characters may have been cut to fit dmDeviceName, so it
    // also matches as a prefix. The first match wins.
    for (const Printer& p : Printers())
        if (p.name == want || (want.size() == CCHDEVICENAME - 1 && p.name.compare(0, want.size(), want) == 0))
            return p;
    return std::nullopt;
}

DEVMODE DefaultDevMode(const Printer& p) {
    DEVMODE dm{};
    CopyName(dm.dmDeviceName, p.name, CCHDEVICENAME);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmDriverVersion = 0x0100;
    dm.dmSize = sizeof(DEVMODE);
    dm.dmDriverExtra = 0;
    // These flags say which fields can be changed: MergeDevMode ignores a field that is not
    // flagged here, and duplex is added only for printers that have it.
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES |
                  DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR | DM_YRESOLUTION | DM_COLLATE | DM_FORMNAME;
    if (p.duplex) dm.dmFields |= DM_DUPLEX;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = p.paper;
    // From thousandths of an inch to tenths of a millimetre: Letter's 8500 by 11000 gives 2159 by
    // 2794.
    dm.dmPaperWidth = short(MulDiv(p.paperWidth, 254, 1000));
    dm.dmPaperLength = short(MulDiv(p.paperHeight, 254, 1000));
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmDefaultSource = DMBIN_AUTO;
    dm.dmPrintQuality = short(p.dpi);
    dm.dmYResolution = short(p.dpi);
    dm.dmColor = p.color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    dm.dmDuplex = p.duplex ? p.defaultDuplex : DMDUP_SIMPLEX;
    dm.dmCollate = DMCOLLATE_FALSE;
    const char* form = p.paper == DMPAPER_LETTER  ? "Letter"
                       : p.paper == DMPAPER_LEGAL ? "Legal"
                       : p.paper == DMPAPER_A4    ? "A4"
                       : p.paper == DMPAPER_A5    ? "A5"
                                                  : "Custom";
    CopyName(dm.dmFormName, form, CCHFORMNAME);
    return dm;
}

// Apart from the size and the device name, only flagged fields are checked, since the others are
// not merged. A paper length or width of zero passes, and MergeDevMode skips it.
bool ValidDevMode(const DEVMODE& dm) {
    if (dm.dmSize != sizeof(DEVMODE) || dm.dmDriverExtra != 0) return false;
    if (std::memchr(dm.dmDeviceName, 0, CCHDEVICENAME) == nullptr) return false;
    DWORD f = dm.dmFields;
    if ((f & DM_ORIENTATION) && dm.dmOrientation != DMORIENT_PORTRAIT &&
        dm.dmOrientation != DMORIENT_LANDSCAPE)
        return false;
    if ((f & DM_COLOR) && dm.dmColor != DMCOLOR_COLOR && dm.dmColor != DMCOLOR_MONOCHROME) return false;
    if ((f & DM_DUPLEX) && !DuplexOk(dm.dmDuplex)) return false;
    if ((f & DM_COPIES) && dm.dmCopies < 1) return false;
    if ((f & DM_PAPERLENGTH) && dm.dmPaperLength < 0) return false;
    if ((f & DM_PAPERWIDTH) && dm.dmPaperWidth < 0) return false;
    return true;
}

// Takes a field only if both modes flag it, and leaves the flags of base as they are. Most values
// are copied unchecked, so ValidDevMode should come first, as in CreatePrinterDC.
void MergeDevMode(DEVMODE* base, const DEVMODE& in) {
    DWORD f = in.dmFields & base->dmFields;
    if (f & DM_ORIENTATION) base->dmOrientation = in.dmOrientation;
    if (f & DM_PAPERSIZE) {
        int w, h;
        // A number that PaperSize does not know leaves the sheet as it was; w and h are then unset
        // and must not be read.
        if (PaperSize(in.dmPaperSize, &w, &h)) {
            base->dmPaperSize = in.dmPaperSize;
            base->dmPaperWidth = short(MulDiv(w, 254, 1000));
            base->dmPaperLength = short(MulDiv(h, 254, 1000));
        }
    }
    // These come after the paper number, so an explicit length or width overrides the one that
    // number set.
    if ((f & DM_PAPERLENGTH) && in.dmPaperLength > 0) base->dmPaperLength = in.dmPaperLength;
    if ((f & DM_PAPERWIDTH) && in.dmPaperWidth > 0) base->dmPaperWidth = in.dmPaperWidth;
    if (f & DM_SCALE) base->dmScale = in.dmScale;
    if (f & DM_COPIES) base->dmCopies = in.dmCopies;
    if (f & DM_DEFAULTSOURCE) base->dmDefaultSource = in.dmDefaultSource;
    if ((f & DM_PRINTQUALITY) && in.dmPrintQuality > 0) base->dmPrintQuality = in.dmPrintQuality;
    if ((f & DM_YRESOLUTION) && in.dmYResolution > 0) base->dmYResolution = in.dmYResolution;
    if (f & DM_COLOR) base->dmColor = in.dmColor;
    if (f & DM_DUPLEX) base->dmDuplex = in.dmDuplex;
    if (f & DM_COLLATE) base->dmCollate = in.dmCollate;
}

namespace {
// Puts values at a moving cursor, low byte first, whatever the machine's byte order or the padding
// of the struct. It knows no end, so the caller must supply enough room.
struct Writer {
    BYTE* p;
    void Bytes(const BYTE* b, size_t n) {
        std::memcpy(p, b, n);
        p += n;
    }
    void W(WORD v) {
        p[0] = BYTE(v), p[1] = BYTE(v >> 8);
        p += 2;
    }
    void S(short v) { W(WORD(v)); }
    void D(DWORD v) {
        W(WORD(v));
        W(WORD(v >> 16));
    }
};
struct Reader {
    const BYTE* p;
    void Bytes(BYTE* b, size_t n) {
        std::memcpy(b, p, n);
        p += n;
    }
    WORD W() {
        WORD v = GetLE16(p);
        p += 2;
        return v;
    }
    short S() { return short(W()); }
    // The low half comes first: bytes 78 56 34 12 give 0x5678 and then 0x12345678. It is read in a
    // statement of its own because the operands of | have no fixed order of evaluation.
    DWORD D() {
        DWORD lo = W();
        return lo | DWORD(W()) << 16;
    }
};
} // namespace

// The order of fields must stay the same as in ReadDevMode. One mode takes 32 + 8 + 4 + 26 + 32 +
// 2 + 44 = 148 bytes, and out must have room for them.
void WriteDevMode(void* out, const DEVMODE& dm) {
    Writer w{static_cast<BYTE*>(out)};
    w.Bytes(dm.dmDeviceName, CCHDEVICENAME);
    w.W(dm.dmSpecVersion), w.W(dm.dmDriverVersion), w.W(dm.dmSize), w.W(dm.dmDriverExtra);
    w.D(dm.dmFields);
    for (short v : {dm.dmOrientation, dm.dmPaperSize, dm.dmPaperLength, dm.dmPaperWidth, dm.dmScale,
                    dm.dmCopies, dm.dmDefaultSource, dm.dmPrintQuality, dm.dmColor, dm.dmDuplex,
                    dm.dmYResolution, dm.dmTTOption, dm.dmCollate})
        w.S(v);
    w.Bytes(dm.dmFormName, CCHFORMNAME);
    w.W(dm.dmLogPixels);
    for (DWORD v :
         {dm.dmBitsPerPel, dm.dmPelsWidth, dm.dmPelsHeight, dm.dmDisplayFlags, dm.dmDisplayFrequency,
          dm.dmICMMethod, dm.dmICMIntent, dm.dmMediaType, dm.dmDitherType, dm.dmReserved1, dm.dmReserved2})
        w.D(v);
}

// Reads byte by byte, so in needs no alignment, but it must hold the full length that WriteDevMode
// writes. Values are taken as they come; ValidDevMode does the checking.
DEVMODE ReadDevMode(const void* in) {
    DEVMODE dm{};
    Reader r{static_cast<const BYTE*>(in)};
    r.Bytes(dm.dmDeviceName, CCHDEVICENAME);
    dm.dmSpecVersion = r.W(), dm.dmDriverVersion = r.W(), dm.dmSize = r.W(), dm.dmDriverExtra = r.W();
    dm.dmFields = r.D();
    for (short* v : {&dm.dmOrientation, &dm.dmPaperSize, &dm.dmPaperLength, &dm.dmPaperWidth, &dm.dmScale,
                     &dm.dmCopies, &dm.dmDefaultSource, &dm.dmPrintQuality, &dm.dmColor, &dm.dmDuplex,
                     &dm.dmYResolution, &dm.dmTTOption, &dm.dmCollate})
        *v = r.S();
    r.Bytes(dm.dmFormName, CCHFORMNAME);
    dm.dmLogPixels = r.W();
    for (DWORD* v : {&dm.dmBitsPerPel, &dm.dmPelsWidth, &dm.dmPelsHeight, &dm.dmDisplayFlags,
                     &dm.dmDisplayFrequency, &dm.dmICMMethod, &dm.dmICMIntent, &dm.dmMediaType,
                     &dm.dmDitherType, &dm.dmReserved1, &dm.dmReserved2})
        *v = r.D();
    return dm;
}

// Starts from the printer's own figures and lets flagged, usable fields of dm replace them.
// Margins come from the printer alone.
VLPrinterPage PageFor(const Printer& p, const DEVMODE& dm) {
    VLPrinterPage page;
    int dpi = p.dpi;
    // The built-in printer takes either of its two resolutions from the device mode.
    if (p.builtIn && (dm.dmFields & DM_PRINTQUALITY) &&
        (dm.dmPrintQuality == 300 || dm.dmPrintQuality == 600))
        dpi = dm.dmPrintQuality;
    page.logPixelsX = page.logPixelsY = dpi;
    int w = p.paperWidth, h = p.paperHeight;
    // Back to thousandths of an inch, rounded by MulDiv: 2100 gives 8268, the width of A4.
    if (dm.dmFields & DM_PAPERWIDTH && dm.dmPaperWidth > 0) w = MulDiv(dm.dmPaperWidth, 1000, 254);
    if (dm.dmFields & DM_PAPERLENGTH && dm.dmPaperLength > 0) h = MulDiv(dm.dmPaperLength, 1000, 254);
    int l = p.marginLeft, t = p.marginTop, r = p.marginRight, b = p.marginBottom;
    if ((dm.dmFields & DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE) {
        // The sheet turned a quarter to the left: its top edge becomes the left one.
        std::swap(w, h);
        int ol = l, ot = t, orr = r, ob = b;
        // Upright margins of left 10, top 20, right 30 and bottom 40 become left 20, top 30, right
        // 40 and bottom 10.
        l = ot, b = ol, r = ob, t = orr;
    }
    page.paperWidth = w, page.paperHeight = h;
    page.marginLeft = l, page.marginTop = t, page.marginRight = r, page.marginBottom = b;
    return page;
}

// Null, an empty string, the printer's own port and names ending in a colon, such as LPT1:, are
// not files. Other names are taken as paths.
bool IsFileOutput(const Printer& p, const char* output) {
    if (!output || !*output) return false;
    std::string o(output);
    if (o == p.port) return false;
    return o.back() != ':';
}

void RecordJob(const VLPrintJobRecord& r) {
    g_jobs.push_back(r);
}

VLPrintJobRecord* LastJob() {
    return g_jobs.empty() ? nullptr : &g_jobs.back();
}

} // namespace vlprint

using namespace vlprint;

// Without the key the struct's own defaults come back. Stored values out of range are replaced: a
// resolution other than 300 becomes 600, and an unknown duplex value becomes one-sided.
VLPdfPrinterSettings VLGetPdfPrinterSettings() {
    VLPdfPrinterSettings s;
    HKEY k = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &k) != 0) return s;
    DWORD dpi = ReadDword(k, "Resolution", 600);
    s.dpi = dpi == 300 ? 300 : 600;
    DWORD d = ReadDword(k, "Duplex", DMDUP_SIMPLEX);
    s.defaultDuplex = DuplexOk(short(d)) ? short(d) : DMDUP_SIMPLEX;
    s.hidden = ReadDword(k, "Hidden", 0) ? TRUE : FALSE;
    char buf[260] = {};
    // One byte is held back, so the zero from the initialiser ends the text even if the stored
    // value has no terminator.
    DWORD type = 0, size = sizeof buf - 1;
    if (RegQueryValueEx(k, "OutputFolder", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == 0 &&
        type == REG_SZ)
        s.outputFolder = buf;
    RegCloseKey(k);
    return s;
}

// The checks come before the key is opened, so refused settings leave the stored ones as they
// were.
BOOL VLSetPdfPrinterSettings(const VLPdfPrinterSettings& s) {
    if ((s.dpi != 300 && s.dpi != 600) || !DuplexOk(s.defaultDuplex) || s.outputFolder.size() >= 260)
        return FALSE;
    HKEY k = nullptr;
    if (RegCreateKey(HKEY_CURRENT_USER, kSettingsKey, &k) != 0) return FALSE;
    DWORD dpi = DWORD(s.dpi), dup = DWORD(s.defaultDuplex), hid = s.hidden ? 1 : 0;
    RegSetValueEx(k, "Resolution", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    RegSetValueEx(k, "Duplex", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dup), sizeof dup);
    RegSetValueEx(k, "Hidden", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hid), sizeof hid);
    RegSetValueEx(k, "OutputFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(s.outputFolder.c_str()),
                  DWORD(s.outputFolder.size() + 1));
    RegCloseKey(k);
    return TRUE;
}

// Replaces the print system's printers but not the built-in one, and holds until
// VLUseSystemPrinters is called.
void VLSetFakePrintersForTest(const std::vector<VLFakePrinter>& printers) {
    g_useFake = true;
    g_fake = printers;
}

void VLUseSystemPrinters() {
    g_useFake = false;
    g_fake.clear();
}

const std::vector<VLPrintJobRecord>& VLPrintJobsForTest() {
    return g_jobs;
}

// Pointers from LastJob must not be used after this; LastJob itself gives null until the next job
// is recorded.
void VLClearPrintJobsForTest() {
    g_jobs.clear();
}
