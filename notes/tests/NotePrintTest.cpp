#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "NoteTestSupport.h"
#include "gdi/GdiTestHooks.h"
#include "notes/CPageSetupDlg.h"
#include "notes/NoteSettings.h"
#include "ui/CPreviewView.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"
#include "ui/PrinterSettings.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"

namespace {

// Page starts are the edit view's; a test reads them to know where pages begin.
class ProbeView : public CNoteView {
public:
    using CEditView::m_aPageStart;
};

class NotePrint : public NoteTest {
protected:
    void SetUp() override {
        NoteTest::SetUp();
        // Real fonts, so that the PDF holds text for pdftotext.
        VLSetDeterministicFont(FALSE);
        // The display font at the printer's resolution, so that the text is a readable 12 points.
        g_noteSettings.printerFont.lfHeight = 0;
        SetClock(2026, 12, 17, 10, 20, 30);
        VLSetPrintPromptScript([](const PRINTDLG&, VLPrintAnswer* a, void*) { *a = VLPrintAnswer(); });
        VLPdfPrinterSettings settings;
        settings.outputFolder = "C:\\";
        VLSetPdfPrinterSettings(settings);
    }
    void SetUpPage(const char* header, int headerTime, const char* footer, int footerTime) {
        CPageSetupDlg& p = ThePageSetupDlg();
        p.m_strHeader = header;
        p.m_nHeaderTime = headerTime;
        p.m_strFooter = footer;
        p.m_nFooterTime = footerTime;
    }
    // Prints the note on the PDF printer and returns the file.
    std::string Print(CNoteView* view) {
        VLClearPrintJobsForTest();
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        EXPECT_EQ(VLPrintJobsForTest().size(), 1u);
        if (VLPrintJobsForTest().empty()) return "";
        EXPECT_EQ(VLPrintJobsForTest()[0].state, VLPrintJobRecord::Done);
        return VLPrintJobsForTest()[0].output;
    }
    static std::string PageText(const std::string& pdf, int page) {
        return RunCommand("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                          " '" + pdf + "' -");
    }
    static int Pages(const std::string& pdf) {
        std::string info = RunCommand("pdfinfo '" + pdf + "' | grep '^Pages' | tr -s ' ' | cut -d' ' -f2");
        return std::atoi(info.c_str());
    }
    // Rows of the first page, rendered by pdftoppm, that are dark across most of the text width: the rules.
    static int Rules(const std::string& pdf) {
        const std::string png = pdf + ".png";
        RunCommand("pdftoppm -r 30 -png -singlefile -f 1 -l 1 '" + pdf + "' '" + pdf + "'");
        int rc = 0;
        std::string out =
            RunCommand(PythonPath() + " -c \"from PIL import Image; im = Image.open('" + png +
                           "').convert('L'); w, h = im.size; px = im.load(); rows = [y for y in range(h) if "
                           "sum(1 for x in range(w) if px[x, y] < 160) > w * 0.6]; "
                           "print(sum(1 for i, y in enumerate(rows) if i == 0 or rows[i - 1] != y - 1))\"",
                       &rc);
        EXPECT_EQ(rc, 0) << out;
        return std::atoi(out.c_str());
    }
    static std::string Lines(int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            char line[16];
            std::snprintf(line, sizeof line, "line %03d", i);
            text += line;
            if (i + 1 < n) text += "\r\n";
        }
        return text;
    }
};

// An untitled note prints the time of printing whatever the options say; only the first "&p" is the
// page number.
TEST_F(NotePrint, UntitledNotesPrintTheCurrentTime) {
    SetUpPage("H %Y-%m-%d %H:%M:%S &p-&p", 0, "F %H:%M:%S", 0);
    OpenNote& n = Open();
    n.view->SetText("hello");
    const std::string text = PageText(Print(n.view), 1);
    EXPECT_NE(text.find("H 2026-12-17 10:20:30 1-&p"), std::string::npos) << text;
    EXPECT_NE(text.find("F 10:20:30"), std::string::npos) << text;
    EXPECT_NE(text.find("hello"), std::string::npos) << text;
}

// A saved note: System Time and File Time give two times, a "%" in the path prints as it stands, and a
// header and a footer each have their rule.
TEST_F(NotePrint, SavedNotesPrintTheFileTimeAndTheirPath) {
    SetUpPage("File: &f %H:%M:%S", 1, "Page: &p %H:%M:%S", 0);
    OpenNote& n = Open();
    n.view->SetText("saved text");
    ASSERT_TRUE(n.doc->OnSaveDocument("C:\\100%.TXT"));
    n.doc->SetPathName("C:\\100%.TXT", FALSE);
    int rc = 0;
    RunCommand(PythonPath() +
                   " -c \"import os, datetime; t = datetime.datetime(2001, 2, 3, 4, 5, 6, "
                   "tzinfo=datetime.timezone.utc).timestamp(); os.utime('" +
                   Home() + "/100%.TXT', (t, t))\"",
               &rc);
    ASSERT_EQ(rc, 0);
    const std::string pdf = Print(n.view);
    const std::string text = PageText(pdf, 1);
    EXPECT_NE(text.find("File: C:\\100%.TXT 10:20:30"), std::string::npos) << text;
    EXPECT_NE(text.find("Page: 1 04:05:06"), std::string::npos) << text;
    EXPECT_EQ(Rules(pdf), 2);
    // A file whose status cannot be read prints the time of printing.
    n.doc->SetPathName("C:\\GONE.TXT", FALSE);
    const std::string gone = PageText(Print(n.view), 1);
    EXPECT_NE(gone.find("Page: 1 10:20:30"), std::string::npos) << gone;
    if (const char* dir = std::getenv("VL_PNG_DIR"))
        RunCommand("pdftoppm -r 60 -png -f 1 -l 1 '" + pdf + "' " + dir + "/note-print");
}

// An empty header prints neither header nor rule, and the text starts higher.
TEST_F(NotePrint, AnEmptyHeaderPrintsNothing) {
    OpenNote& n = Open();
    n.view->SetText("body");
    auto top = [](const std::string& pdf) {
        std::string box = RunCommand("pdftotext -bbox '" + pdf + "' - | grep '>body<'");
        size_t at = box.find("yMin=\"");
        return at == std::string::npos ? -1.0 : std::atof(box.c_str() + at + 6);
    };
    SetUpPage("File: &f", 0, "Page: &p", 0);
    const std::string with = Print(n.view);
    SetUpPage("", 0, "Page: &p", 0);
    const std::string without = Print(n.view);
    const std::string text = PageText(without, 1);
    EXPECT_EQ(text.find("File:"), std::string::npos) << text;
    EXPECT_NE(text.find("Page: 1"), std::string::npos) << text;
    EXPECT_EQ(Rules(with), 2);
    EXPECT_EQ(Rules(without), 1);
    EXPECT_GT(top(without), 0.0);
    EXPECT_LT(top(without), top(with));
}

// A note of three pages: each footer has its number, and every line is printed once, none lost between
// pages although header and footer take room from the text.
TEST_F(NotePrint, PagesNumberTheirFootersAndLoseNoLine) {
    OpenNote& n = Open();
    n.view->SetText(Lines(130).c_str());
    const std::string pdf = Print(n.view);
    ASSERT_EQ(Pages(pdf), 3);
    std::string all;
    for (int page = 1; page <= 3; ++page) {
        const std::string text = PageText(pdf, page);
        EXPECT_NE(text.find("Page: " + std::to_string(page)), std::string::npos) << text;
        all += text;
    }
    for (int i = 0; i < 130; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "line %03d", i);
        size_t first = all.find(line);
        EXPECT_NE(first, std::string::npos) << line;
        EXPECT_EQ(all.find(line, first + 1), std::string::npos) << line;
    }
}

// The preview opens on the page of the caret; closing it on another page puts the caret at that page's
// first character.
TEST_F(NotePrint, PreviewOpensOnTheCaretsPage) {
    auto* view = new ProbeView;
    OpenNote& n = Open(view);
    n.view->SetText(Lines(130).c_str());
    const std::string pdf = Print(n.view);
    ASSERT_EQ(Pages(pdf), 3);
    // The caret on line 070, which the printout shows on page 2.
    ASSERT_NE(PageText(pdf, 2).find("line 070"), std::string::npos);
    const int caret = 70 * 10;
    n.view->GetEditCtrl().SetSel(caret, caret);
    auto openPreview = [&] {
        n.view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        for (HWND h = ::GetWindow(n.frame->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            if (auto* p = dynamic_cast<CPreviewView*>(CWnd::FromHandlePermanent(h))) return p;
        return static_cast<CPreviewView*>(nullptr);
    };
    CPreviewView* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    EXPECT_EQ(preview->GetPrintInfo()->GetMaxPage(), 3u);
    ASSERT_EQ(view->m_aPageStart.size(), 3u);
    const UINT third = view->m_aPageStart[2];
    // Page 3 begins with the line the printout begins it with.
    const std::string page3 = PageText(pdf, 3);
    const std::string firstLine = std::string(LPCSTR(n.view->GetText())).substr(third, 8);
    EXPECT_LT(page3.find(firstLine), page3.find("line 129"));
    EXPECT_EQ(page3.find(Lines(130).substr(third - 10, 8)), std::string::npos);

    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    VLPumpMessages();
    int a = -1, b = -1;
    n.view->GetEditCtrl().GetSel(a, b);
    EXPECT_EQ(a, int(third));
    EXPECT_EQ(b, int(third));

    // Closed on the page it opened on, the caret stays.
    n.view->GetEditCtrl().SetSel(caret, caret);
    preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    VLPumpMessages();
    n.view->GetEditCtrl().GetSel(a, b);
    EXPECT_EQ(a, caret);
}

} // namespace
