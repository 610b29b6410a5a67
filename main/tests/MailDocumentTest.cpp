// Mail messages (.msg): opened into a text window byte for byte, saved back unchanged, sent through the
// outbox and printed page by page.

#include "VelmainTestEnv.h"

#include "main/MailDocument.h"

#include "base/Arith.h"
#include "base/DosPath.h"
#include "gdi/Gdi.h"
#include "shell/ShellHooks.h"
#include "ui/CMDIChildWnd.h"
#include "ui/CPreviewView.h"
#include "ui/CPrintDialog.h"
#include "ui/PrinterSettings.h"
#include "ui/StdCommands.h"
#include "ui/WinSpool.h"

#include <filesystem>

namespace {

// Takes mail messages from file to window and back, through the send command, and onto paper and
// the preview. The fixture starts the program for each test, opens a message through the
// application's own OpenDocumentFile, and finds its window as the document's first view. Outside
// tools judge much of the outcome: cmp compares the saved bytes, Python's email package parses the
// posted mail and pdfinfo counts the printed pages. Page counts are checked against a prediction
// worked out from the printer's font metrics.
class MailDocument : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        ASSERT_TRUE(Start());
    }
    // Takes a host path and hands the program its DOS form. The result is null when nothing opened
    // or when another kind of document did, so callers assert on it.
    VLMapiDoc* Open(const std::string& native) {
        return dynamic_cast<VLMapiDoc*>(App().OpenDocumentFile(VLNativeToDos(native)));
    }
    // Looks at the first view only. Null means the document has no view or its first one is of
    // another class.
    static VLMapiView* ViewOf(CDocument* doc) {
        POSITION pos = doc->GetFirstViewPosition();
        return pos ? dynamic_cast<VLMapiView*>(doc->GetNextView(pos)) : nullptr;
    }
};

// Searches depth first: a child is tested, then everything below it, then its next sibling. A
// window without a permanent CWnd fails the cast but its children are still searched.
CPreviewView* FindPreview(HWND parent) {
    for (HWND h = ::GetWindow(parent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (auto* p = dynamic_cast<CPreviewView*>(CWnd::FromHandlePermanent(h))) return p;
        if (CPreviewView* below = FindPreview(h)) return below;
    }
    return nullptr;
}

std::string Lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "line " + std::to_string(i) + (i + 1 < n ? "\r\n" : "");
    return text;
}

} // namespace

TEST_F(MailDocument, FilesOpenAndSaveToTheSameBytes) {
    std::string high;
    // The counter is an int because an unsigned char could never pass 0xFF and the loop would not
    // end.
    for (int c = 0x80; c <= 0xFF; ++c)
        high += char(c);
    // The cases mix line endings that a text conversion would unify, bytes above 0x7F and an empty
    // file. The literal in high.msg is split before the "e", which would otherwise be read as
    // another hex digit of \xDF.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"crlf.msg", "To: ann\r\nSubject: Plans\r\n\r\nSee you.\r\n"},
        {"lf.msg", "first\nsecond\n\nthird"},
        {"cr.msg", "first\rsecond\r\rthird\r"},
        {"mixed.msg", "a\r\nb\nc\rd\n\r"},
        {"high.msg", "Gr\xFC\xDF"
                     "e \x80 5\r\n" +
                         high},
        {"empty.msg", ""},
    };
    for (const auto& c : cases) {
        const std::string in = Scratch(c.name), out = Scratch(std::string("saved-") + c.name);
        WriteNativeFile(in, c.bytes);
        VLMapiDoc* doc = Open(in);
        ASSERT_NE(doc, nullptr) << c.name;
        VLMapiView* view = ViewOf(doc);
        ASSERT_NE(view, nullptr) << c.name;
        auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
        EXPECT_NE(frame, nullptr) << "an MDI child of its own";
        EXPECT_EQ(std::string(view->GetText()), c.bytes) << c.name;
        ASSERT_TRUE(doc->OnSaveDocument(VLNativeToDos(out))) << c.name;
        // Starts at a failing value, so the check passes only once a zero status from cmp, meaning
        // identical files, is stored.
        int rc = -1;
        RunCommand("cmp -s '" + in + "' '" + out + "'", &rc);
        EXPECT_EQ(rc, 0) << c.name;
        doc->OnCloseDocument();
    }
}

TEST_F(MailDocument, ANewMessageIsEmptyAndSendMailPostsItAsAnAttachment) {
    const std::string body = "Dear team,\r\nthe calendar for M\xE4rz is ready.\r\n";
    const std::string in = Scratch("note.msg");
    WriteNativeFile(in, body);
    VLMapiDoc* doc = Open(in);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->OnCmdMsg(ID_FILE_SEND_MAIL, 0, nullptr, nullptr));
    std::vector<std::string> sent;
    // Every .eml file in the outbox is collected, so the count of one also requires that none was
    // there before the send.
    for (const auto& e : std::filesystem::directory_iterator(VLOutboxDirNative()))
        if (e.path().extension() == ".eml") sent.push_back(e.path().string());
    ASSERT_EQ(sent.size(), 1u);
    const std::string script = Scratch("mail.py");
    // For a text part get_content returns a str, which the binary write refuses, so the script
    // succeeds only if the message travels as raw bytes.
    WriteNativeFile(script, R"(import sys, email
from email import policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.default)
parts = [p for p in m.iter_attachments()]
print(len(parts), parts[0].get_filename())
sys.stdout.buffer.write(parts[0].get_content())
)");
    int rc = -1;
    const std::string out = RunCommand(PythonPath() + " " + script + " '" + sent[0] + "'", &rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_EQ(out, "1 note.msg\n" + body);
    doc->OnCloseDocument();

    // A new mail document starts empty.
    auto* fresh = new VLMapiDoc;
    // This document is made without a template or window, so the test owns it and deletes it
    // directly.
    EXPECT_TRUE(fresh->OnNewDocument());
    EXPECT_EQ(fresh->GetPathName(), "");
    delete fresh;
}

TEST_F(MailDocument, PrintingAndPreviewPageAsTheEditViewPredicts) {
    // Answers the print dialog with a default answer, so the print command runs without a user.
    VLSetPrintPromptScript([](const PRINTDLG&, VLPrintAnswer* a, void*) { *a = VLPrintAnswer(); });
    VLPdfPrinterSettings settings;
    settings.outputFolder = "C:\\";
    VLSetPdfPrinterSettings(settings);
    HDC ic = ::CreateIC("WINSPOOL", "Vellora PDF", nullptr, nullptr);
    ASSERT_NE(ic, nullptr);
    // A 10 point font in printer pixels: at 600 dots per inch, 10 * 600 / 72 rounds to 83. The
    // minus sign asks for character height rather than cell height.
    HFONT font = ::CreateFont(-::MulDiv(10, ::GetDeviceCaps(ic, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                              ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    HGDIOBJ old = ::SelectObject(ic, font);
    TEXTMETRIC tm{};
    ::GetTextMetrics(ic, &tm);
    // Integer division drops a line that would fit only in part.
    const int perPage = ::GetDeviceCaps(ic, VERTRES) / (tm.tmHeight + tm.tmExternalLeading);
    ::SelectObject(ic, old);
    ::DeleteObject(font);
    ::DeleteDC(ic);
    ASSERT_GT(perPage, 10);
    // Rounds up: with 60 lines to a page, 259 / 60 gives 4, three full pages and one of 20 lines.
    const int predicted = (200 + perPage - 1) / perPage;

    const std::string in = Scratch("long.msg");
    WriteNativeFile(in, Lines(200));
    VLMapiDoc* doc = Open(in);
    ASSERT_NE(doc, nullptr);
    VLMapiView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);

    // Earlier records are dropped so that the job at index 0 is the one printed here.
    VLClearPrintJobsForTest();
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    ASSERT_EQ(VLPrintJobsForTest().size(), 1u);
    const VLPrintJobRecord job = VLPrintJobsForTest()[0];
    EXPECT_EQ(job.state, VLPrintJobRecord::Done);
    int rc = 0;
    EXPECT_EQ(RunCommand("pdfinfo '" + job.output + "' | grep '^Pages'", &rc),
              "Pages:           " + std::to_string(predicted) + "\n");

    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    VLPumpMessages();
    CPreviewView* preview = FindPreview(AfxGetMainWnd()->m_hWnd);
    ASSERT_NE(preview, nullptr);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 640, 480);
    HGDIOBJ was = SelectObject(mem, bmp);
    HWND next = ::GetDlgItem(preview->m_hWnd, AFX_ID_PREVIEW_NEXT);
    ASSERT_NE(next, nullptr);
    int pages = 1;
    preview->DrawPreview(mem);
    // Counts pages by pressing Next until it is greyed, drawing each page before looking at the
    // button again. The count starts at 1 for the page already shown, so three presses mean four
    // pages. The limit of 50 ends the loop if the button never greys.
    while (::IsWindowEnabled(next) && pages < 50) {
        preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
        preview->DrawPreview(mem);
        ++pages;
    }
    EXPECT_EQ(pages, predicted);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(mem, was);
    DeleteObject(bmp);
    DeleteDC(mem);
    DeleteDC(screen);
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    doc->OnCloseDocument();
}
