/*
 * Tests the spooler side of printing: listing printers, building and checking device modes,
 * creating printer DCs, and the jobs and PDFs that result. A usual path takes a device mode from
 * Defaults, changes some fields, creates a DC with it, prints through PrintPages and reads the job
 * record or the file. Fake system printers, the PDF settings and the job records are shared state
 * outside the tests, so looped cases set or clear what they need at the start of a pass. The
 * property dialogs are answered by functions that must be installed before the dialog opens.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "base/DosPath.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "testing/PlatformTestEnv.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/PrinterSettings.h"
#include "ui/UiTestHooks.h"
#include "ui/WinSpool.h"

namespace {

// Works on host paths, so DOS names go through PdfPath first.
bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The pair differs where tests need it: the second cannot print on both sides, and only it can be
// made the default.
std::vector<VLFakePrinter> TwoFakes(bool withDefault) {
    VLFakePrinter a;
    a.name = "Office Laser";
    a.driver = "HP LaserJet 4";
    a.comment = "second floor";
    a.dpi = 600;
    VLFakePrinter b;
    b.name = "Ink";
    b.driver = "Epson Stylus";
    b.duplex = FALSE;
    b.color = TRUE;
    b.isDefault = withDefault;
    return {a, b};
}

// Level 2 enumeration through the documented two calls.
std::vector<PRINTER_INFO_2> Enum2(std::vector<BYTE>* store) {
    // The first call passes no buffer and only asks for the size. It fails with
    // ERROR_INSUFFICIENT_BUFFER, unless there are no printers: then nothing is needed, and it
    // succeeds with need at 0.
    DWORD need = 0, count = 0;
    BOOL first =
        EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &need, &count);
    if (need == 0) {
        EXPECT_TRUE(first);
        return {};
    }
    EXPECT_FALSE(first);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // Filled with a nonzero pattern so that a field the call forgets to write does not pass for a
    // zero or a null pointer.
    store->assign(need, 0xCC);
    // One byte short still fails.
    EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, store->data(), need - 1, &need, &count));
    EXPECT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, store->data(), need, &need, &count));
    auto* info = reinterpret_cast<PRINTER_INFO_2*>(store->data());
    // Only the structures are copied. Their string and device mode pointers still lead into store,
    // which the caller must keep unchanged while it reads the list.
    return std::vector<PRINTER_INFO_2>(info, info + count);
}

class PrinterTest : public PlatformTestEnv {
protected:
    // Drive C: maps to the home folder, so "C:\three.pdf" is looked for as three.pdf there.
    std::string PdfPath(const char* name) { return Home() + "/" + name; }
    // A null device mode means the printer's defaults. A null output leaves the file to the job or
    // the settings.
    HDC PdfDC(const DEVMODE* dm = nullptr, const char* output = nullptr) {
        return CreateDC("WINSPOOL", "Vellora PDF", output, dm);
    }
    // Mode 0 returns the number of bytes a device mode needs. That it equals sizeof(DEVMODE) means
    // no driver data follows, so a plain local variable can receive the block in the second call.
    DEVMODE Defaults(const char* printer) {
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinter(const_cast<LPSTR>(printer), &h, nullptr));
        DEVMODE dm{};
        EXPECT_EQ(DocumentProperties(nullptr, h, nullptr, nullptr, nullptr, 0), LONG(sizeof(DEVMODE)));
        EXPECT_EQ(DocumentProperties(nullptr, h, nullptr, &dm, nullptr, DM_OUT_BUFFER), IDOK);
        ClosePrinter(h);
        return dm;
    }
    // Prints pages numbered boxes into a job with the given output file (DOS path).
    void PrintPages(HDC dc, int pages, const char* dosOutput) {
        DOCINFO di{sizeof(DOCINFO), "Test job", dosOutput, nullptr, 0};
        // An ASSERT here leaves only this helper, not the calling test, which goes on to its own
        // checks.
        ASSERT_GT(StartDoc(dc, &di), 0);
        for (int i = 1; i <= pages; ++i) {
            ASSERT_GT(StartPage(dc), 0);
            HBRUSH b = CreateSolidBrush(RGB(0, 0, 0));
            // The box is 600 pixels wider on each page, so at 600 dpi page 2 carries one of 2 by 1
            // inch and can be recognised in the PDF.
            RECT r{0, 0, 600 * i, 600};
            FillRect(dc, &r, b);
            DeleteObject(b);
            ASSERT_GT(EndPage(dc), 0);
        }
        ASSERT_GT(EndDoc(dc), 0);
    }
};

TEST_F(PrinterTest, ListsFakePrintersThenTheBuiltInOne) {
    // The built-in printer comes last, at index 2, and is the default only if no system printer
    // claims that; otherwise it is the fake at index 1.
    struct Case {
        bool fakeDefault;
        size_t defaultIndex;
    } cases[] = {{true, 1}, {false, 2}};
    for (const Case& c : cases) {
        VLSetFakePrintersForTest(TwoFakes(c.fakeDefault));
        std::vector<BYTE> store;
        std::vector<PRINTER_INFO_2> list = Enum2(&store);
        ASSERT_EQ(list.size(), 3u);
        EXPECT_STREQ(list[0].pPrinterName, "Office Laser");
        EXPECT_STREQ(list[0].pDriverName, "HP LaserJet 4");
        EXPECT_STREQ(list[0].pComment, "second floor");
        EXPECT_STREQ(list[1].pPrinterName, "Ink");
        EXPECT_STREQ(list[2].pPrinterName, "Vellora PDF");
        EXPECT_STREQ(list[2].pDriverName, "Vellora PDF Writer");
        EXPECT_STREQ(list[2].pPortName, "PDF:");
        for (size_t i = 0; i < list.size(); ++i) {
            // Checked for each entry, so exactly one printer carries the default attribute.
            EXPECT_EQ((list[i].Attributes & PRINTER_ATTRIBUTE_DEFAULT) != 0, i == c.defaultIndex) << i;
            ASSERT_NE(list[i].pDevMode, nullptr);
            EXPECT_STREQ(reinterpret_cast<const char*>(list[i].pDevMode->dmDeviceName), list[i].pPrinterName);
            EXPECT_EQ(list[i].pDevMode->dmCopies, 1);
            // Everything lies inside the caller's buffer.
            const BYTE* dm = reinterpret_cast<const BYTE*>(list[i].pDevMode);
            // A pointer outside store would refer to memory the caller does not own.
            EXPECT_TRUE(dm >= store.data() && dm + sizeof(DEVMODE) <= store.data() + store.size());
        }
    }

    // Level 1 lists the same names.
    DWORD need = 0, count = 0;
    EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 1, nullptr, 0, &need, &count);
    std::vector<BYTE> buf(need);
    ASSERT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 1, buf.data(), need, &need, &count));
    ASSERT_EQ(count, 3u);
    auto* one = reinterpret_cast<PRINTER_INFO_1*>(buf.data());
    EXPECT_STREQ(one[0].pName, "Office Laser");
    EXPECT_STREQ(one[2].pName, "Vellora PDF");
    // Level 3 is refused because of the level itself, even though a buffer is supplied.
    EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 3, buf.data(), need, &need, &count));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));
}

TEST_F(PrinterTest, WithoutSystemPrintersTheBuiltInOneIsTheDefaultOrNothing) {
    std::vector<BYTE> store;
    std::vector<PRINTER_INFO_2> list = Enum2(&store);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].pPrinterName, "Vellora PDF");
    EXPECT_TRUE(list[0].Attributes & PRINTER_ATTRIBUTE_DEFAULT);

    VLPdfPrinterSettings s = VLGetPdfPrinterSettings();
    s.hidden = TRUE;
    ASSERT_TRUE(VLSetPdfPrinterSettings(s));
    // Starting from 1 shows that the call really writes the zeros.
    DWORD need = 1, count = 1;
    EXPECT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &need, &count));
    EXPECT_EQ(need, 0u);
    EXPECT_EQ(count, 0u);
    // Hiding also blocks access by name, not just the listing.
    EXPECT_EQ(CreateDC("WINSPOOL", "Vellora PDF", nullptr, nullptr), nullptr);
}

TEST_F(PrinterTest, DeviceModeBlockHasTheWin32Layout) {
    DEVMODE dm = Defaults("Vellora PDF");
    const BYTE* b = reinterpret_cast<const BYTE*>(&dm);
    // Joins two bytes, low byte first, at a fixed offset: 0x94 and 0x00 at offset 36 give 148.
    // Reading raw bytes catches a moved or resized field, which access by member name would not.
    auto word = [&](int at) { return b[at] | b[at + 1] << 8; };
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b)), "Vellora PDF");
    EXPECT_EQ(word(36), 148);               // dmSize
    EXPECT_EQ(word(38), 0);                 // dmDriverExtra
    EXPECT_EQ(word(44), DMORIENT_PORTRAIT); // dmOrientation
    EXPECT_EQ(word(46), DMPAPER_LETTER);    // dmPaperSize
    // 279.4 mm is 11 inches, and the width below, 215.9 mm, is 8.5 inches.
    EXPECT_EQ(word(48), 2794);              // dmPaperLength, tenths of a millimetre
    EXPECT_EQ(word(50), 2159);              // dmPaperWidth
    EXPECT_EQ(word(54), 1);                 // dmCopies
    EXPECT_EQ(word(58), 600);               // dmPrintQuality
    EXPECT_EQ(word(62), DMDUP_SIMPLEX);     // dmDuplex
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 70)), "Letter");
    EXPECT_TRUE(dm.dmFields & DM_DUPLEX);
}

TEST_F(PrinterTest, BuiltInPrinterCapabilities) {
    // First row: 8.5 x 11 inches at 600 dpi is 5100 x 6600. A 150-pixel margin on each side leaves
    // 4800 x 6300, which is 8 x 10.5 inches, or 203 x 267 mm after rounding. At 300 dpi the pixel
    // values halve and the millimetres stay. Landscape swaps width and height.
    struct Case {
        int dpi;
        short orientation;
        int physW, physH, offX, offY, horzRes, vertRes, horzSize, vertSize;
    } cases[] = {
        {600, DMORIENT_PORTRAIT, 5100, 6600, 150, 150, 4800, 6300, 203, 267},
        {300, DMORIENT_PORTRAIT, 2550, 3300, 75, 75, 2400, 3150, 203, 267},
        {600, DMORIENT_LANDSCAPE, 6600, 5100, 150, 150, 6300, 4800, 267, 203},
    };
    for (const Case& c : cases) {
        VLPdfPrinterSettings s = VLGetPdfPrinterSettings();
        s.dpi = c.dpi;
        ASSERT_TRUE(VLSetPdfPrinterSettings(s));
        // Read after the settings change, because the default block carries the resolution into
        // the DC.
        DEVMODE dm = Defaults("Vellora PDF");
        dm.dmOrientation = c.orientation;
        // The printer DC answers before StartDoc, and so does the metrics-only one.
        HDC dcs[] = {PdfDC(&dm), CreateIC("WINSPOOL", "Vellora PDF", nullptr, &dm)};
        for (HDC dc : dcs) {
            ASSERT_NE(dc, nullptr);
            EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
            EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.physW);
            EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.physH);
            EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), c.offX);
            EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), c.offY);
            EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzRes);
            EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertRes);
            EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.horzSize);
            EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.vertSize);
            EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
            EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB);
        }
        DOCINFO di{sizeof(DOCINFO), "x", nullptr, nullptr, 0};
        // An information context has no device to print to, so a job cannot start on it.
        EXPECT_EQ(StartDoc(dcs[1], &di), SP_ERROR);
        // A test can take the stretching away, as from a printer that cannot.
        VLSetPrinterStretchDib(FALSE);
        EXPECT_FALSE(GetDeviceCaps(CreateIC("WINSPOOL", "Vellora PDF", nullptr, &dm), RASTERCAPS) &
                     RC_STRETCHDIB);
        // The switch is global; left off, the RC_STRETCHDIB check would fail in the next pass.
        VLSetPrinterStretchDib(TRUE);
        DeleteDC(dcs[0]);
        DeleteDC(dcs[1]);
    }
}

TEST_F(PrinterTest, ThreePagesMakeAThreePageLetterPdf) {
    HDC dc = PdfDC();
    ASSERT_NE(dc, nullptr);
    PrintPages(dc, 3, "C:\\three.pdf");
    DeleteDC(dc);
    std::string path = PdfPath("three.pdf");
    ASSERT_TRUE(FileExists(path));
    // The job is written under a ".part" name, which must be gone once EndDoc has finished it.
    EXPECT_FALSE(FileExists(path + ".part"));
    int rc = 0;
    std::string info = RunCommand("pdfinfo '" + path + "'", &rc);
    ASSERT_EQ(rc, 0) << info;
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << info;
    ASSERT_EQ(VLPrintJobsForTest().size(), 1u);
    EXPECT_EQ(VLPrintJobsForTest()[0].pages, 3);
    EXPECT_EQ(VLPrintJobsForTest()[0].state, VLPrintJobRecord::Done);
    // The record holds the host path, although the job was given a DOS name.
    EXPECT_EQ(VLPrintJobsForTest()[0].output, path);

    // Page 2's box, 1200 x 600 device pixels from the printable corner, is 2 x 1 inch from (0.25, 0.25).
    std::string png = Scratch("page2");
    RunCommand("pdftoppm -f 2 -l 2 -r 20 -gray -png '" + path + "' '" + png + "'", &rc);
    ASSERT_EQ(rc, 0);
    std::string pixels =
        RunCommand(PythonPath() + " -c \"from PIL import Image; im=Image.open('" + png +
                       "-2.png').convert('L'); print(im.size, im.getpixel((6,6)), im.getpixel((44,14)), "
                       "im.getpixel((4,4)), im.getpixel((46,16)))\"",
                   &rc);
    // At 20 dpi the sheet is 170 x 220 pixels and the box spans columns 5 to 45 and rows 5 to 25.
    // So (6,6) and (44,14) are black, while (4,4) lies in the margin and (46,16) just beyond the
    // right edge.
    EXPECT_EQ(pixels, "(170, 220) 0 0 255 255\n");
}

// A landscape device mode turns the PDF's sheet as it turns the DC's capabilities.
TEST_F(PrinterTest, LandscapePdfHasALandscapeSheet) {
    DEVMODE dm = Defaults("Vellora PDF");
    // dmFields names the members that count; a changed value that is not marked there may be
    // ignored.
    dm.dmFields |= DM_ORIENTATION;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    HDC dc = PdfDC(&dm);
    ASSERT_NE(dc, nullptr);
    // The long side of 11 inches is now the width: 11 x 600 = 6600.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 6600);
    PrintPages(dc, 1, "C:\\wide.pdf");
    DeleteDC(dc);
    int rc = 0;
    const std::string info = RunCommand("pdfinfo '" + PdfPath("wide.pdf") + "'", &rc);
    ASSERT_EQ(rc, 0) << info;
    EXPECT_NE(info.find("Page size:       792 x 612 pts"), std::string::npos) << info;
}

TEST_F(PrinterTest, AbortDocLeavesNoFile) {
    HDC dc = PdfDC();
    DOCINFO di{sizeof(DOCINFO), "Gone", "C:\\gone.pdf", nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    // A complete page is printed first, so the abort has output to throw away.
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    EXPECT_GT(AbortDoc(dc), 0);
    DeleteDC(dc);
    EXPECT_FALSE(FileExists(PdfPath("gone.pdf")));
    EXPECT_FALSE(FileExists(PdfPath("gone.pdf.part")));
    ASSERT_EQ(VLPrintJobsForTest().size(), 1u);
    EXPECT_EQ(VLPrintJobsForTest()[0].state, VLPrintJobRecord::Aborted);
}

TEST_F(PrinterTest, JobWithoutOutputGoesToTheSettingsFolderUnderItsTitle) {
    HDC dc = PdfDC();
    PrintPages(dc, 1, nullptr);
    DeleteDC(dc);
    dc = PdfDC();
    // The same title is used again on purpose: the second file must get " (2)" and not overwrite
    // the first.
    PrintPages(dc, 1, nullptr);
    DeleteDC(dc);
    EXPECT_TRUE(FileExists(PdfPath("Test job.pdf")));
    EXPECT_TRUE(FileExists(PdfPath("Test job (2).pdf")));
}

TEST_F(PrinterTest, DeviceModeReachesThePrintSystemsJob) {
    VLSetFakePrintersForTest(TwoFakes(false));
    // One printer runs through all rows, so the values in the job record must come from the device
    // mode and not from the printer's defaults.
    struct Case {
        short orientation, duplex, color;
        short copies;
        short wantDuplex;
    } cases[] = {
        {DMORIENT_PORTRAIT, DMDUP_VERTICAL, DMCOLOR_COLOR, 1, DMDUP_VERTICAL},
        {DMORIENT_PORTRAIT, DMDUP_HORIZONTAL, DMCOLOR_MONOCHROME, 2, DMDUP_HORIZONTAL},
        {DMORIENT_LANDSCAPE, DMDUP_SIMPLEX, DMCOLOR_COLOR, 3, DMDUP_SIMPLEX},
    };
    for (const Case& c : cases) {
        VLClearPrintJobsForTest();
        DEVMODE dm = Defaults("Office Laser");
        dm.dmOrientation = c.orientation;
        dm.dmDuplex = c.duplex;
        dm.dmColor = c.color;
        dm.dmCopies = c.copies;
        HDC dc = CreateDC("WINSPOOL", "Office Laser", nullptr, &dm);
        ASSERT_NE(dc, nullptr);
        PrintPages(dc, 1, nullptr);
        DeleteDC(dc);
        ASSERT_EQ(VLPrintJobsForTest().size(), 1u);
        const VLPrintJobRecord& job = VLPrintJobsForTest()[0];
        EXPECT_EQ(job.printer, "Office Laser");
        EXPECT_EQ(job.orientation, c.orientation);
        EXPECT_EQ(job.duplex, c.wantDuplex);
        EXPECT_EQ(job.color, c.color);
        EXPECT_EQ(job.copies, c.copies);
        EXPECT_EQ(job.dpi, 600);
        EXPECT_EQ(job.state, VLPrintJobRecord::Done);
    }
    // A file port writes the job into that file.
    VLClearPrintJobsForTest();
    // The file is named as the port when the DC is created. PrintPages then passes no output of
    // its own, which would otherwise compete with it.
    HDC file = CreateDC("WINSPOOL", "Office Laser", "C:\\laser.pdf", nullptr);
    PrintPages(file, 2, nullptr);
    DeleteDC(file);
    EXPECT_EQ(VLPrintJobsForTest()[0].output, PdfPath("laser.pdf"));
    int rc = 0;
    EXPECT_NE(RunCommand("pdfinfo '" + PdfPath("laser.pdf") + "'", &rc).find("Pages:           2"),
              std::string::npos);

    // A printer that cannot print both sides prints one side whatever the device mode says.
    VLClearPrintJobsForTest();
    DEVMODE dm = Defaults("Ink");
    // The missing DM_DUPLEX bit is how a printer says that it cannot turn the paper.
    EXPECT_FALSE(dm.dmFields & DM_DUPLEX);
    dm.dmDuplex = DMDUP_VERTICAL;
    HDC dc = CreateDC("WINSPOOL", "Ink", nullptr, &dm);
    PrintPages(dc, 1, nullptr);
    DeleteDC(dc);
    // The device mode asked for DMDUP_VERTICAL, but the printer's ability decides.
    EXPECT_EQ(VLPrintJobsForTest()[0].duplex, DMDUP_SIMPLEX);
}

TEST_F(PrinterTest, BadDeviceModeOrVanishedPrinterFails) {
    VLSetFakePrintersForTest(TwoFakes(false));
    DEVMODE good = Defaults("Office Laser");
    // Each entry spoils one member of a valid block. The size 156 differs from the expected 148,
    // and the name is filled to its last byte so that no terminator is left.
    struct Case {
        const char* what;
        void (*spoil)(DEVMODE*);
    } cases[] = {
        {"size", [](DEVMODE* d) { d->dmSize = 156; }},
        {"driver extra", [](DEVMODE* d) { d->dmDriverExtra = 4; }},
        {"orientation", [](DEVMODE* d) { d->dmOrientation = 3; }},
        {"duplex", [](DEVMODE* d) { d->dmDuplex = 0; }},
        {"copies", [](DEVMODE* d) { d->dmCopies = 0; }},
        {"name", [](DEVMODE* d) { std::memset(d->dmDeviceName, 'x', CCHDEVICENAME); }},
    };
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinter(const_cast<LPSTR>("Office Laser"), &h, nullptr));
    for (const Case& c : cases) {
        // A new copy for each case keeps one fault from hiding another.
        DEVMODE bad = good, out{};
        c.spoil(&bad);
        // A negative result means an error; 0 or more would be a size or a button code.
        EXPECT_LT(DocumentProperties(nullptr, h, nullptr, &out, &bad, DM_IN_BUFFER | DM_OUT_BUFFER), 0)
            << c.what;
        // Creating a DC must check the block as strictly as DocumentProperties does.
        EXPECT_EQ(CreateDC("WINSPOOL", "Office Laser", nullptr, &bad), nullptr) << c.what;
        EXPECT_EQ(CreateIC("WINSPOOL", "Office Laser", nullptr, &bad), nullptr) << c.what;
    }
    // Merging keeps what the caller marked and starts from the printer's defaults otherwise.
    DEVMODE in = good, out{};
    // Only the orientation is marked, so the 7 copies set below are ignored and the result has the
    // default of 1.
    in.dmFields = DM_ORIENTATION;
    in.dmOrientation = DMORIENT_LANDSCAPE;
    in.dmCopies = 7;
    EXPECT_EQ(DocumentProperties(nullptr, h, nullptr, &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.dmCopies, 1);

    // The printer goes away: its handle fails, and so do its DCs.
    VLSetFakePrintersForTest({});
    DWORD need = 0;
    // The handle was opened while the printer existed, yet each use looks the printer up again.
    EXPECT_FALSE(GetPrinter(h, 2, nullptr, 0, &need));
    EXPECT_LT(DocumentProperties(nullptr, h, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(CreateDC("WINSPOOL", "Office Laser", nullptr, &good), nullptr);
    EXPECT_FALSE(PrinterProperties(nullptr, h));
    // Closing still works for a vanished printer, so the handle can be released; a second close
    // fails because the handle is no longer valid.
    EXPECT_TRUE(ClosePrinter(h));
    EXPECT_FALSE(ClosePrinter(h));
    EXPECT_FALSE(OpenPrinter(const_cast<LPSTR>("Office Laser"), &h, nullptr));
}

TEST_F(PrinterTest, GetPrinterLevelTwo) {
    VLSetFakePrintersForTest(TwoFakes(false));
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinter(const_cast<LPSTR>("Ink"), &h, nullptr));
    DWORD need = 0;
    EXPECT_FALSE(GetPrinter(h, 2, nullptr, 0, &need));
    // The strings and the device mode are stored behind the structure in the same buffer, so its
    // bare size is not enough.
    ASSERT_GT(need, sizeof(PRINTER_INFO_2));
    std::vector<BYTE> buf(need);
    ASSERT_TRUE(GetPrinter(h, 2, buf.data(), need, &need));
    auto* p = reinterpret_cast<PRINTER_INFO_2*>(buf.data());
    EXPECT_STREQ(p->pPrinterName, "Ink");
    EXPECT_STREQ(p->pDriverName, "Epson Stylus");
    EXPECT_STREQ(p->pPortName, "cups:");
    ClosePrinter(h);
}

// Picks the second entry, index 1, in both lists. OK is posted so that the dialog's loop handles
// it after the picks.
void Choose300AndLongEdge(HWND dlg, void*) {
    VLPickComboItemForTest(GetDlgItem(dlg, 1101), 1);
    VLPickComboItemForTest(GetDlgItem(dlg, 1102), 1);
    PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, 0), LPARAM(GetDlgItem(dlg, IDOK)));
}

TEST_F(PrinterTest, PropertiesDialogSetsResolutionAndDefaultDuplex) {
    VLSetModalScriptByCaption("Vellora PDF Properties", &Choose300AndLongEdge);
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinter(const_cast<LPSTR>("Vellora PDF"), &h, nullptr));
    EXPECT_TRUE(PrinterProperties(nullptr, h));
    ClosePrinter(h);
    // The dialog writes to the stored settings, so the change outlives the printer handle.
    EXPECT_EQ(VLGetPdfPrinterSettings().dpi, 300);
    DEVMODE dm = Defaults("Vellora PDF");
    // Binding along the long edge is DMDUP_VERTICAL. New default blocks must take over both
    // choices.
    EXPECT_EQ(dm.dmDuplex, DMDUP_VERTICAL);
    EXPECT_EQ(dm.dmPrintQuality, 300);
    HDC dc = PdfDC(&dm);
    // The quarter-inch margin follows the new resolution: 0.25 x 300 = 75.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 75);
    DeleteDC(dc);
}

void PickLandscapeTwoCopies(HWND dlg, void*) {
    SendDlgItemMessage(dlg, 1002, BM_CLICK, 0, 0);
    SetDlgItemText(dlg, 1005, "2");
    PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, 0), LPARAM(GetDlgItem(dlg, IDOK)));
}

void CancelIt(HWND dlg, void*) {
    PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), LPARAM(GetDlgItem(dlg, IDCANCEL)));
}

TEST_F(PrinterTest, DocumentPropertiesPrompt) {
    // The out block starts as a copy of the portrait, one-copy defaults, so the values checked
    // below can come only from the dialog.
    DEVMODE dm = Defaults("Vellora PDF"), out = dm;
    VLSetModalScriptByCaption("Vellora PDF Document Properties", &PickLandscapeTwoCopies);
    // Without a handle the printer is found by its name. DM_IN_PROMPT is what opens the dialog,
    // which starts from the input block.
    EXPECT_EQ(DocumentProperties(nullptr, nullptr, const_cast<LPSTR>("Vellora PDF"), &out, &dm,
                                 DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
              IDOK);
    EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.dmCopies, 2);
    VLSetModalScriptByCaption("Vellora PDF Document Properties", &CancelIt);
    DEVMODE untouched = dm;
    // The input is the landscape block from before and the output a portrait one. After a cancel
    // the output must still be portrait, which shows that the input was not copied across.
    EXPECT_EQ(DocumentProperties(nullptr, nullptr, const_cast<LPSTR>("Vellora PDF"), &untouched, &out,
                                 DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
              IDCANCEL);
    EXPECT_EQ(untouched.dmOrientation, DMORIENT_PORTRAIT);
}

} // namespace
