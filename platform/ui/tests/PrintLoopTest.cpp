/*
 * Runs a view's print and preview commands against the built-in PDF printer and checks the order
 * of calls, the number of sheets and the place of the drawing. CLoopView logs its callbacks, and
 * its fields set the document length or make it refuse, stop or ask at a page. The print prompt
 * copies g_answer, which the fixture resets before a test, so a test has to change it before
 * calling OnFilePrint. What comes out is then read from the view's log, from the job records and
 * from the PDF itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CDialog.h"
#include "ui/CFrameWnd.h"
#include "ui/CPreviewView.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"
#include "ui/CView.h"
#include "ui/PrinterSettings.h"
#include "ui/UiTestHooks.h"

namespace {

// Takes a path of the host system, such as a job record's output, not a DOS path.
bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

LRESULT CALLBACK CtlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProc(h, msg, wp, lp);
}

// A view that records the print loop's calls and prints one numbered bar per page.
class CLoopView : public CView {
public:
    // The views in these tests are local variables, so destroying the window must not delete the
    // object.
    CLoopView() { m_bDeleteOnDestroy = FALSE; }
    // Left empty because OnPrint is overridden below and does the drawing itself.
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        log.push_back("prepare");
        // Zero leaves the maximum unset, which is how a document of unknown length is tested.
        if (maxPage) pInfo->SetMaxPage(maxPage);
        // A refusal returns before DoPreparePrinting, so no prompt appears at all.
        return refuse ? FALSE : DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override {
        log.push_back(std::string("begin") + (pInfo->m_bPreview ? " preview" : ""));
        // Holds in preview too: capabilities come from the printer, not from the screen being
        // drawn on.
        EXPECT_EQ(pDC->GetDeviceCaps(LOGPIXELSX), 600);
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
        // The base version goes first because in MFC it sets m_bContinuePrinting itself and would
        // overwrite a stop requested below.
        CView::OnPrepareDC(pDC, pInfo);
        // No print info means the DC is being prepared for ordinary screen drawing, which is not
        // part of the log.
        if (!pInfo) return;
        log.push_back("dc " + std::to_string(pInfo->m_nCurPage));
        // The page is already logged as "dc" at this point, so a stopped page shows up without a
        // matching "print".
        if (stopAt && pInfo->m_nCurPage == stopAt) pInfo->m_bContinuePrinting = FALSE;
        if (promptAt && pInfo->m_nCurPage == promptAt) {
            // A modal prompt between pages; Cancel gives the job up.
            CDialog box(1475);
            if (box.DoModal() == IDCANCEL) pDC->AbortDoc();
        }
        // Units are hundredths of an inch with y growing upwards, so positions down the page are
        // negative.
        pDC->SetMapMode(MM_LOENGLISH);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
        log.push_back("print " + std::to_string(pInfo->m_nCurPage));
        // A mark one inch right and half an inch down from the printable corner.
        POINT mark{100, -50};
        // LPtoDP overwrites its points, so a copy is converted and mark stays in logical units for
        // the bar. The attribute DC gives printer pixels even in preview: (100, -50) becomes (600,
        // 300).
        POINT dev = mark;
        ::LPtoDP(pDC->m_hAttribDC, &dev, 1);
        marks.push_back(dev);
        // And back: the printer pixel (600, 300) in logical units.
        POINT lp{600, 300};
        ::DPtoLP(pDC->m_hAttribDC, &lp, 1);
        logical.push_back(lp);
        // Copied because the print info does not outlive the print run.
        drawRect = pInfo->m_rectDraw;
        HBRUSH b = CreateSolidBrush(RGB(0, 0, 0));
        // The bar's width tells pages apart: 100 units for page 1, 150 for page 2. The remainder
        // keeps it on the sheet for huge numbers: 65535 % 8 is 7, giving 400 units or 4 inches.
        RECT r{mark.x, mark.y, mark.x + 50 * int(pInfo->m_nCurPage % 8 + 1), mark.y - 25};
        // Drawing goes to the output DC, unlike the conversions above; in preview the two are
        // different devices.
        FillRect(pDC->GetSafeHdc(), &r, b);
        DeleteObject(b);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { log.push_back("end"); }

    std::vector<std::string> log;
    std::vector<POINT> marks, logical;
    RECT drawRect{};
    // Zero switches stopAt and promptAt off, as pages count from 1.
    UINT maxPage = 0, stopAt = 0, promptAt = 0;
    bool refuse = false;
};

// Global because the prompt script is a captureless lambda.
VLPrintAnswer g_answer;

class PrintLoopTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = &CtlProc;
        wc.lpszClassName = "VLTestCtl";
        RegisterClass(&wc);
        // Values set by an earlier test would otherwise carry over. The script reads g_answer when
        // the prompt comes, so a test may still change it after SetUp.
        g_answer = VLPrintAnswer();
        VLSetPrintPromptScript([](const PRINTDLG&, VLPrintAnswer* a, void*) { *a = g_answer; });
        VLPdfPrinterSettings s;
        s.outputFolder = "C:\\";
        VLSetPdfPrinterSettings(s);
    }
    // The exit code is that of grep, the last command in the pipe. It fails when no line matches,
    // so an unreadable or missing PDF also ends up as "no pdf".
    std::string Pages(const std::string& pdf) {
        int rc = 0;
        std::string info = RunCommand("pdfinfo '" + pdf + "' | grep -E '^(Pages|Page size)'", &rc);
        return rc == 0 ? info : "no pdf";
    }
};

TEST_F(PrintLoopTest, PagesFromTheRangeInsideTheDocument) {
    // The second row asks for pages 4 to 9 of 5 and gets 4 and 5, two sheets. In the rows that
    // stop at page 2 the log has "dc 2" but no "print 2", and "end" still follows.
    struct Case {
        UINT maxPage;
        DWORD range;
        UINT from, to;
        UINT stopAt;
        std::vector<std::string> log;
        int sheets;
    } cases[] = {
        {3,
         PD_ALLPAGES,
         0,
         0,
         0,
         {"prepare", "begin", "dc 1", "print 1", "dc 2", "print 2", "dc 3", "print 3", "end"},
         3},
        {5, PD_PAGENUMS, 4, 9, 0, {"prepare", "begin", "dc 4", "print 4", "dc 5", "print 5", "end"}, 2},
        // A document of unknown length prints its first page.
        {0, PD_ALLPAGES, 0, 0, 0, {"prepare", "begin", "dc 1", "print 1", "dc 2", "end"}, 1},
        {3, PD_ALLPAGES, 0, 0, 2, {"prepare", "begin", "dc 1", "print 1", "dc 2", "end"}, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        CLoopView view;
        view.maxPage = c.maxPage;
        view.stopAt = c.stopAt;
        g_answer.range = c.range;
        g_answer.from = c.from, g_answer.to = c.to;
        // Records pile up across passes; clearing them makes entry 0 the job of this row.
        VLClearPrintJobsForTest();
        view.OnFilePrint();
        EXPECT_EQ(view.log, c.log) << n;
        ASSERT_EQ(VLPrintJobsForTest().size(), 1u) << n;
        const VLPrintJobRecord& job = VLPrintJobsForTest()[0];
        EXPECT_EQ(job.pages, c.sheets);
        EXPECT_EQ(Pages(job.output), "Pages:           " + std::to_string(c.sheets) +
                                         "\nPage size:       612 x 792 pts (letter)\n")
            << n;
        ++n;
    }
}

TEST_F(PrintLoopTest, MarksLandAtTheirPrinterPositions) {
    CLoopView view;
    view.maxPage = 1;
    view.OnFilePrint();
    ASSERT_EQ(view.marks.size(), 1u);
    // MM_LOENGLISH at 600 dpi: 100 hundredths of an inch are 600 pixels.
    EXPECT_EQ(view.marks[0].x, 600);
    // Half an inch down is 300 pixels, positive here because device y grows downwards.
    EXPECT_EQ(view.marks[0].y, 300);
    // The drawing rectangle is the printable area in logical units: 8 x 10.5 inches.
    EXPECT_EQ(view.drawRect.right, 800);
    // Negative for the same upward axis: 6300 printable pixels at 600 dpi are 10.5 inches, or 1050
    // units.
    EXPECT_EQ(view.drawRect.bottom, -1050);
    const std::string pdf = VLPrintJobsForTest()[0].output;
    std::string png = Scratch("mark");
    int rc = 0;
    RunCommand("pdftoppm -r 10 -png '" + pdf + "' '" + png + "'", &rc);
    ASSERT_EQ(rc, 0);
    // At 10 dpi the bar (1.25 to 2.25 inches across, 0.75 to 1 inch down) covers pixel (15, 8).
    std::string px = RunCommand(PythonPath() + " -c \"from PIL import Image; im=Image.open('" + png +
                                    "-1.png').convert('L'); print(im.getpixel((15,8)), im.getpixel((11,8)), "
                                    "im.getpixel((15,6)))\"",
                                &rc);
    // Only the first pixel is inside the bar. Column 11 starts at 1.1 inches, left of the edge at
    // 1.25, and row 6 at 0.6 inches, above the edge at 0.75.
    EXPECT_EQ(px, "0 255 255\n");
}

TEST_F(PrintLoopTest, PageNumbersPast65535DoNotWrap) {
    CLoopView view;
    // 72,000 pages, so the range below lies well inside the document and is not cut.
    view.maxPage = 12 * 6000;
    g_answer.range = PD_PAGENUMS;
    // The range crosses the 16-bit limit: held in a WORD, 65536 would become 0 and 65537 would
    // become 1.
    g_answer.from = 65535, g_answer.to = 65537;
    view.OnFilePrint();
    std::vector<std::string> want = {"prepare",     "begin",    "dc 65535",    "print 65535", "dc 65536",
                                     "print 65536", "dc 65537", "print 65537", "end"};
    EXPECT_EQ(view.log, want);
    EXPECT_EQ(VLPrintJobsForTest()[0].pages, 3);
}

void PressCancel(HWND dlg, void*) {
    // Posting lets the prompt's own loop handle the cancel once this function is done.
    PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}

TEST_F(PrintLoopTest, CancelInAPromptBetweenPagesLeavesNoFile) {
    VLSetModalScript(1475, &PressCancel);
    CLoopView view;
    view.maxPage = 3;
    view.promptAt = 2;
    view.OnFilePrint();
    // The prompt comes up during "dc 2". After the abort page 2 is not printed, but the view still
    // gets its "end" to release what it set up.
    std::vector<std::string> want = {"prepare", "begin", "dc 1", "print 1", "dc 2", "end"};
    EXPECT_EQ(view.log, want);
    ASSERT_EQ(VLPrintJobsForTest().size(), 1u);
    EXPECT_EQ(VLPrintJobsForTest()[0].state, VLPrintJobRecord::Aborted);
    const std::string path = VLPrintJobsForTest()[0].output;
    EXPECT_FALSE(path.empty());
    EXPECT_FALSE(FileExists(path));
    // Neither the finished name nor the ".part" name of the unfinished file may remain.
    EXPECT_FALSE(FileExists(path + ".part"));
}

TEST_F(PrintLoopTest, RefusedOrCancelledPrintsNothing) {
    CLoopView refused;
    refused.refuse = true;
    refused.OnFilePrint();
    // "end" must not appear in either log, since it pairs with a "begin" that did not happen.
    EXPECT_EQ(refused.log, std::vector<std::string>{"prepare"});
    CLoopView cancelled;
    g_answer.result = IDCANCEL;
    cancelled.OnFilePrint();
    EXPECT_EQ(cancelled.log, std::vector<std::string>{"prepare"});
    EXPECT_TRUE(VLPrintJobsForTest().empty());
}

TEST_F(PrintLoopTest, PreviewShowsPrinterMarksScaledOnTheScreen) {
    // The printing values first.
    CLoopView printed;
    printed.maxPage = 3;
    printed.OnFilePrint();
    ASSERT_FALSE(printed.marks.empty());

    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Preview"));
    ::MoveWindow(frame->m_hWnd, 0, 0, 640, 480, TRUE);
    CLoopView view;
    RECT rc{0, 0, 100, 100};
    ASSERT_TRUE(view.Create(nullptr, "v", WS_CHILD | WS_VISIBLE, rc, frame, 0xE900));
    view.maxPage = 3;
    // Drops the record of the real print run, so the empty list at the end proves that preview
    // started no job.
    VLClearPrintJobsForTest();
    view.OnFilePrintPreview();
    HWND previewWnd = nullptr;
    // The preview window is a child of the frame and is not returned by OnFilePrintPreview, so it
    // is looked up by its text.
    for (HWND h = ::GetWindow(frame->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        char text[32] = {};
        ::GetWindowText(h, text, sizeof text);
        if (std::string(text) == "Print Preview") previewWnd = h;
    }
    ASSERT_NE(previewWnd, nullptr);
    // FromHandlePermanent returns only an object already bound to the handle, not a temporary
    // wrapper, which the cast to CPreviewView relies on.
    auto* preview = static_cast<CPreviewView*>(CWnd::FromHandlePermanent(previewWnd));
    ASSERT_NE(preview, nullptr);
    // No page has been prepared or printed yet; that waits until the preview is drawn.
    EXPECT_EQ(view.log, (std::vector<std::string>{"prepare", "begin preview"}));
    EXPECT_EQ(VLPrintPromptCount(), 1); // only the printing above asked

    // Draw the preview as its paint would, into a bitmap we can look at.
    RECT client;
    ::GetClientRect(previewWnd, &client);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Cleared so that one entry afterwards means DrawPreview drew exactly one page.
    view.marks.clear();
    view.logical.clear();
    preview->DrawPreview(mem);
    ASSERT_EQ(view.marks.size(), 1u);
    // The attribute DC is the printer: the mark maps as when printing.
    EXPECT_EQ(view.marks[0].x, printed.marks[0].x);
    EXPECT_EQ(view.marks[0].y, printed.marks[0].y);
    ASSERT_EQ(view.logical.size(), 1u);
    EXPECT_EQ(view.logical[0].x, printed.logical[0].x);
    EXPECT_EQ(view.logical[0].y, printed.logical[0].y);
    EXPECT_EQ(printed.logical[0].x, 100);
    EXPECT_EQ(printed.logical[0].y, -50);
    // On screen it lies at the scaled printer position: inside the bar, just right of its corner.
    CPoint at = preview->PrinterToClient(0, POINT{view.marks[0].x + 30, view.marks[0].y + 30});
    RECT sheet = preview->GetSheetRect(0);
    // On a tiny sheet the 30-pixel printer offsets would scale down to nothing, and the two colour
    // checks could hit the same pixel.
    EXPECT_GT(sheet.right - sheet.left, 100);
    EXPECT_EQ(GetPixel(mem, at.x, at.y), RGB(0, 0, 0));
    // The mark is the bar's top left corner, so 30 printer pixels up and to the left is blank
    // paper.
    CPoint before = preview->PrinterToClient(0, POINT{view.marks[0].x - 30, view.marks[0].y - 30});
    EXPECT_EQ(GetPixel(mem, before.x, before.y), RGB(255, 255, 255));
    // The bitmap has to leave the DC before its bits are saved and before it can be deleted.
    SelectObject(mem, old);
    VLSaveBitmapAsPng(bmp, Scratch("preview.png").c_str());

    ::UpdateWindow(previewWnd);
    EXPECT_TRUE(VLSaveWindowAsPng(previewWnd, Scratch("preview-window.png").c_str()));

    // The buttons.
    preview->OnNextPage();
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    preview->OnNumPageChange();
    EXPECT_EQ(preview->GetPagesShown(), 2);
    preview->OnNextPage(); // 2 and 3 are shown; there is no page 4
    // Page 3 is already visible as the second sheet, so moving on is refused and the first page
    // shown stays 2.
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    preview->OnPrevPage();
    EXPECT_EQ(preview->GetCurrentPage(), 1u);
    preview->OnZoom();
    EXPECT_EQ(preview->GetZoom(), 2);
    // Zooming in goes back to a single sheet.
    EXPECT_EQ(preview->GetPagesShown(), 1);
    view.log.clear();
    ::SendMessage(previewWnd, WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, 0), 0);
    // Closing is what ends the print run in preview, so OnEndPrinting comes only now.
    EXPECT_EQ(view.log, std::vector<std::string>{"end"});
    EXPECT_FALSE(::IsWindow(previewWnd));
    EXPECT_TRUE(VLPrintJobsForTest().empty());

    DeleteObject(bmp);
    DeleteDC(mem);
    DeleteDC(screen);
    view.DestroyWindow();
    frame->DestroyWindow();
}

} // namespace
