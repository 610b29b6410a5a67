// Device capabilities of the screen, printers and the palette switch; the fixed system colours and
// metrics; the printer's PDF; the recording DC.

#include "Canvas.h"
#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"
#include "gdi/PrinterDC.h"
#include "gdi/SystemMetrics.h"
#include "testing/PlatformTestEnv.h"

#include <filesystem>

// The display and printer switches are global state, not part of a DC, and some tests leave them
// changed; the environment hook puts them back before the next test. A test therefore flips a
// switch first and then creates the DC whose capabilities it checks.
class Devices : public PlatformTestEnv {};

TEST_F(Devices, ScreenCapabilities) {
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 768);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 271); // 1024 * 25.4 / 96 = 270.9
    // 768 * 25.4 / 96 = 203.2.
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 203);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    DeleteDC(dc);
    // A tiny virtual display still reports a size in millimetres: callers divide by it.
    VLSetScreenSize(2, 1);
    // One pixel of height is 25.4 / 96 = 0.26 mm, which would round to 0, so this checks the lower
    // limit of 1.
    dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 1);
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 1);
    DeleteDC(dc);
    VLSetPaletteDisplay(TRUE);
    dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, RC_PALETTE);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 256);
    // Palette calls change nothing that is drawn.
    Canvas c(2, 2);
    HPALETTE pal = CreateHalftonePalette(c.dc);
    SelectPalette(c.dc, pal, FALSE);
    // RealizePalette returns the number of entries it remapped, so 0 means that the palette had no
    // effect on the display.
    EXPECT_EQ(RealizePalette(c.dc), 0u);
    SetPixel(c.dc, 0, 0, RGB(12, 34, 56));
    EXPECT_EQ(c.At(0, 0), RGB(12, 34, 56));
    // The default palette replaces pal before pal is deleted, so the DC is not left holding a
    // deleted object.
    SelectPalette(c.dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(pal);
    DeleteDC(dc);
}

TEST_F(Devices, TheScreensColourDepthSwitches) {
    // Colours as PLANES << BITSPIXEL: true colour, the palette display's 256, the simulated 16.
    struct Case {
        BOOL palette, fourBit;
        int bits, colours;
    };
    // The last case has both switches on: the palette display wins, giving 8 bits and 256 colours,
    // not 4 and 16.
    for (const Case& c : {Case{FALSE, FALSE, 24, 1 << 24}, Case{TRUE, FALSE, 8, 256}, Case{FALSE, TRUE, 4, 16},
                          Case{TRUE, TRUE, 8, 256}}) {
        VLSetPaletteDisplay(c.palette);
        VLSetFourBitDisplayForTest(c.fourBit);
        HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bits);
        // BITSPIXEL is already checked above, so this pins PLANES to 1: 1 << 8 = 256.
        EXPECT_EQ(GetDeviceCaps(dc, PLANES) << GetDeviceCaps(dc, BITSPIXEL), c.colours);
        DeleteDC(dc);
    }
    // The loop's last case leaves both switches on, so only the reset can bring the depth back to
    // 24.
    VLResetGdiForTests();
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24) << "the reset ends the simulation";
    DeleteDC(dc);
}

TEST_F(Devices, ScreenDCsShareTheScreen) {
    HDC a = CreateDC("DISPLAY", nullptr, nullptr, nullptr),
        b = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(a, nullptr);
    // Drawn through one DC and read through the other: both must reach the same pixels, not a
    // surface of their own.
    SetPixel(a, 100, 100, kRed);
    EXPECT_EQ(GetPixel(b, 100, 100), kRed);
    // CreateDC gives no printer, even when one is named; the printer DCs in these tests come from
    // the VLCreate functions.
    EXPECT_EQ(CreateDC("WINSPOOL", "Some printer", nullptr, nullptr), nullptr);
    DeleteDC(a);
    DeleteDC(b);
}

TEST_F(Devices, SystemColoursAndMetricsAreFixed) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 18);
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CXHTHUMB), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CXDRAG), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    // Deleting a system colour brush reports success but must leave it alive, because other
    // callers share the handle. GetObject filling a whole LOGBRUSH afterwards proves that it still
    // exists.
    EXPECT_TRUE(DeleteObject(face));
    LOGBRUSH lb{};
    EXPECT_EQ(GetObject(face, sizeof lb, &lb), int(sizeof lb)); // never deleted
    Canvas c(4, 4);
    RECT r{0, 0, 4, 4};
    // FillRect also takes a system colour index plus 1 in place of a brush handle; the 1 keeps
    // colour index 0 apart from a null brush.
    FillRect(c.dc, &r, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_HIGHLIGHT + 1)));
    EXPECT_EQ(c.At(2, 2), RGB(0, 0, 128));
}

TEST_F(Devices, PrinterPageAndPdf) {
    VLSetDeterministicFont(FALSE); // real glyphs become PDF text
    VLPrinterPage page;            // 600 dpi Letter with 0.25-inch margins
    std::string pdf = Scratch("page.pdf");
    HDC dc = VLCreatePdfPrinterDC(page, pdf.c_str());
    ASSERT_NE(dc, nullptr);
    // Letter is 8.5 x 11 inches, so 5100 x 6600 pixels at 600 dpi. The margins are 0.25 * 600 =
    // 150 on each side, which leaves 5100 - 300 = 4800 by 6600 - 300 = 6300 to print on.
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4800);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 6300);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 5100);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 6600);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 150);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 150);
    // The size in millimetres covers the printable width, not the paper: 4800 / 600 * 25.4 =
    // 203.2.
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 203);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB, RC_STRETCHDIB);
    // Drawing before a page is open draws nothing.
    EXPECT_FALSE(Rectangle(dc, 0, 0, 10, 10));
    // FromHandle wraps the handle in a temporary object that does not own the DC. DeleteTempMap
    // drops the wrapper below, and the DC is then deleted through its handle.
    CDC* cdc = CDC::FromHandle(dc);
    EXPECT_TRUE(cdc->IsPrinting());
    ASSERT_GT(cdc->StartDoc("Test page"), 0);
    ASSERT_GT(cdc->StartPage(), 0);
    // Units are now hundredths of an inch with y running up, so positions down the page are
    // negative: x = 100 is 600 pixels from the printable edge.
    cdc->SetMapMode(MM_LOENGLISH);
    cdc->Rectangle(100, -100, 700, -500);
    LOGFONT lf{};
    lf.lfHeight = -30;
    strcpy(lf.lfFaceName, "Arial");
    CFont font;
    font.CreateFontIndirect(&lf);
    cdc->SelectObject(&font);
    cdc->TextOut(120, -120, "Printed text");
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, kBlue);
    cdc->SelectObject(CBrush::FromHandle(hatch));
    cdc->PatBlt(100, -600, 300, -100, PATINVERT); // composited on white paper first
    // Stock objects replace the brush and the font, so hatch can be deleted here and font can be
    // destroyed at the end of the test without either being in use.
    cdc->SelectStockObject(WHITE_BRUSH);
    cdc->SelectStockObject(SYSTEM_FONT);
    DeleteObject(hatch);
    // The page has to end before the document, and the document before the file is read: the
    // checks below look for the finished PDF under its final name.
    ASSERT_GT(cdc->EndPage(), 0);
    ASSERT_GT(cdc->EndDoc(), 0);
    CDC::DeleteTempMap();
    DeleteDC(dc);
    int rc = -1;
    std::string info = RunCommand("pdfinfo " + pdf, &rc);
    ASSERT_EQ(rc, 0) << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    // PDF points are 1/72 inch: 5100 / 600 * 72 = 612 and 6600 / 600 * 72 = 792, the whole sheet
    // and not just the printable area.
    EXPECT_NE(info.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << info;
    EXPECT_FALSE(std::filesystem::exists(pdf + ".part"));
    // Finding the string shows that the text was written as characters, not only as shapes, which
    // is why the deterministic font is off in this test.
    EXPECT_NE(RunCommand("pdftotext " + pdf + " -").find("Printed text"), std::string::npos);
    // When this variable names a directory, a copy of the PDF is kept there to be looked at.
    if (const char* dir = std::getenv("VL_LOOK_DIR"))
        std::filesystem::copy_file(pdf, std::string(dir) + "/page.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST_F(Devices, AbortedDocumentLeavesNoFile) {
    VLPrinterPage page;
    std::string pdf = Scratch("aborted.pdf");
    HDC dc = VLCreatePdfPrinterDC(page, pdf.c_str());
    DOCINFO di{sizeof(DOCINFO), "x", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    Rectangle(dc, 0, 0, 100, 100);
    // The document is dropped with a page still open and already drawn on; neither the final file
    // nor the partial one may remain.
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_FALSE(std::filesystem::exists(pdf + ".part"));
    DeleteDC(dc);
}

TEST_F(Devices, MetricsOnlyPrinterMeasuresWithoutAPage) {
    VLPrinterPage page;
    HDC ic = VLCreatePrinterIC(page);
    EXPECT_EQ(GetDeviceCaps(ic, PHYSICALOFFSETX), 150);
    SetMapMode(ic, MM_LOENGLISH);
    LOGFONT lf{};
    lf.lfHeight = -20; // a fifth of an inch: 120 pixels at 600 dpi
    HFONT f = CreateFontIndirect(&lf);
    SelectObject(ic, f);
    SIZE s{};
    ASSERT_TRUE(GetTextExtentPoint32(ic, "ab c", 4, &s));
    // 210 pixels * 100 / 600 = 35.
    EXPECT_EQ(s.cx, 35); // E = 120: 60 + 60 + 30 + 60 pixels, back in hundredths of an inch
    // 22 hundredths of an inch are 132 pixels, a tenth more than E.
    EXPECT_EQ(s.cy, 22);
    EXPECT_FALSE(Rectangle(ic, 0, 0, 10, 10)); // it draws nothing
    VLSetPrinterStretchDib(FALSE);
    // A second IC is made after the switch, since ic was created while stretching was still on.
    HDC other = VLCreatePrinterIC(page);
    EXPECT_EQ(GetDeviceCaps(other, RASTERCAPS) & RC_STRETCHDIB, 0);
    SelectObject(ic, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    DeleteDC(ic);
    DeleteDC(other);
}

TEST_F(Devices, RecordingDCLogsCallsWithStateAndDeviceRectangles) {
    HDC rec = VLCreateRecordingDC(800, 600);
    // The mode comes first, because the fixed mapping modes ignore calls that set the extents.
    SetMapMode(rec, MM_ANISOTROPIC);
    SetWindowExtEx(rec, 100, 100, nullptr);
    SetViewportExtEx(rec, 200, 200, nullptr);
    HPEN pen = CreatePen(PS_DASH, 0, kRed);
    SelectObject(rec, pen);
    SetTextColor(rec, kBlue);
    Rectangle(rec, 10, 10, 20, 30);
    TextOut(rec, 5, 5, "ab", 2);
    const auto& calls = VLRecordedCalls(rec);
    const VLRecordedCall* r = nullptr;
    const VLRecordedCall* t = nullptr;
    // There is no break, so the last call of each name is the one kept. Both pointers lead into
    // the list and are read before rec is drawn on again or deleted.
    for (const auto& c : calls) {
        if (c.name == "Rectangle") r = &c;
        if (c.name == "TextOut") t = &c;
    }
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->args, (std::vector<int>{10, 10, 20, 30}));
    // The extents scale by 200 / 100 = 2, so 10 becomes 20 and the bottom 30 becomes 60, while
    // args keeps the logical numbers.
    EXPECT_EQ(r->device.left, 20);
    EXPECT_EQ(r->device.bottom, 60);
    EXPECT_EQ(r->pen.lopnStyle, PS_DASH);
    EXPECT_EQ(r->pen.lopnColor, kRed);
    EXPECT_EQ(r->mapMode, MM_ANISOTROPIC);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "ab");
    EXPECT_EQ(t->textColor, kBlue);
    // 5 * 2 = 10, and two advances of 15 end at 40.
    EXPECT_EQ(t->device.left, 10);
    EXPECT_EQ(t->device.right, 40); // the bold system font, cells of 16 units at 2x: E = 29, advances 15
    SelectObject(rec, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    DeleteDC(rec);
}
