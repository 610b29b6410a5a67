#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FrameTestSupport.h"
#include "base/Arith.h"
#include "base/CArchive.h"
#include "base/CFile.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "ui/CCmdUI.h"
#include "ui/CDocument.h"
#include "ui/CEditView.h"
#include "ui/CFrameWnd.h"
#include "ui/CPreviewView.h"
#include "ui/CPrintInfo.h"
#include "ui/CPrintDialog.h"
#include "ui/Controls.h"
#include "ui/PrinterSettings.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"
#include "ui/WinClipboard.h"

namespace {

class EditView : public FrameTest {};

std::string Store(CEditView& v, bool raw) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        raw ? v.SerializeRaw(ar) : v.Serialize(ar);
    }
    DWORD n = DWORD(mem.GetLength());
    BYTE* data = mem.Detach();
    std::string bytes(reinterpret_cast<char*>(data), n);
    free(data);
    return bytes;
}

TEST_F(EditView, SerializeIsALengthAndTheTextRawIsTheTextAlone) {
    CEditView v;
    v.SetText("hi\r\nthere");
    EXPECT_EQ(Store(v, false), std::string("\x09\x00\x00\x00hi\r\nthere", 13));
    EXPECT_EQ(Store(v, true), "hi\r\nthere");
    for (bool raw : {false, true}) {
        std::string bytes = Store(v, raw);
        CMemFile in(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
        CArchive ar(&in, CArchive::load);
        CEditView back;
        raw ? back.SerializeRaw(ar) : back.Serialize(ar);
        EXPECT_EQ(back.GetText(), "hi\r\nthere") << raw;
    }
    // A length beyond the data is a short file.
    std::string cut("\x20\x00\x00\x00hi", 6);
    CMemFile in(reinterpret_cast<BYTE*>(cut.data()), UINT(cut.size()));
    CArchive ar(&in, CArchive::load);
    CEditView back;
    EXPECT_THROW(back.Serialize(ar), CArchiveException);
}

TEST_F(EditView, FindSelectsMatchesForwardAndBack) {
    CEditView v;
    v.SetText("one two One one");
    struct Step {
        const char* what;
        BOOL next, matchCase, found;
        int start, end;
    };
    const Step steps[] = {
        {"one", TRUE, TRUE, TRUE, 0, 3},    {"one", TRUE, TRUE, TRUE, 12, 15},
        {"one", TRUE, TRUE, FALSE, 12, 15}, {"one", FALSE, FALSE, TRUE, 8, 11},
        {"ONE", FALSE, FALSE, TRUE, 0, 3},  {"two", TRUE, TRUE, TRUE, 4, 7},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.what << " " << s.start);
        EXPECT_EQ(v.FindText(s.what, s.next, s.matchCase), s.found);
        int a = -1, b = -1;
        v.GetSel(a, b);
        EXPECT_EQ(a, s.start);
        EXPECT_EQ(b, s.end);
    }
    v.ReplaceSel("2");
    EXPECT_EQ(v.GetText(), "one 2 One one");
}

TEST_F(EditView, PrintInsideRectReturnsTheNextIndex) {
    VLSetDeterministicFont(TRUE);
    HDC rec = VLCreateRecordingDC(1000, 1000);
    CDC dc;
    dc.Attach(rec);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int line = tm.tmHeight + tm.tmExternalLeading;
    CEditView v;
    v.SetText("aaa\r\nbbb\r\nccc\r\nddd");
    struct Case {
        int lines;
        UINT start, expected;
    };
    // Two lines fit: the third begins at 10; from there the rest fits.
    for (Case c : {Case{2, 0, 10}, Case{2, 10, 18}, Case{4, 0, 18}, Case{0, 0, 0}}) {
        RECT r{0, 0, 1000, c.lines * line + line / 2};
        EXPECT_EQ(v.PrintInsideRect(&dc, r, c.start, 0xFFFFFFFF), c.expected) << c.lines << " " << c.start;
    }
    // Words wrap at the width.
    v.SetText("aa bb cc");
    int fits = dc.GetTextExtent("aa bb", 5).cx;
    RECT r{0, 0, fits, line};
    EXPECT_EQ(v.PrintInsideRect(&dc, r, 0, 0xFFFFFFFF), 6u);
    int drawn = 0;
    for (const VLRecordedCall& call : VLRecordedCalls(rec))
        if (call.text == "aa bb") ++drawn;
    EXPECT_EQ(drawn, 1);
    dc.Detach();
    DeleteDC(rec);
}

// What update-UI says of a command, asked from the view as a menu would.
class CProbe : public CCmdUI {
public:
    void Enable(BOOL bOn) override {
        CCmdUI::Enable(bOn);
        on = bOn != FALSE;
    }
    bool on = false;
};

bool Enabled(CCmdTarget& target, UINT id) {
    CProbe p;
    p.m_nID = id;
    p.DoUpdate(&target, TRUE);
    return p.on;
}

std::string ClipboardText() {
    std::string out;
    if (!::OpenClipboard(nullptr)) return "busy";
    if (HGLOBAL mem = ::GetClipboardData(CF_TEXT)) {
        out = static_cast<const char*>(::GlobalLock(mem));
        ::GlobalUnlock(mem);
    }
    ::CloseClipboard();
    return out;
}

class EditViewWindow : public EditView {
protected:
    void SetUp() override {
        EditView::SetUp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        view = new CEditView;
        doc.m_bAutoDelete = FALSE;
        doc.AddView(view);
        ASSERT_TRUE(
            view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1, nullptr));
        ::OpenClipboard(nullptr);
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    void TearDown() override {
        if (view->m_hWnd) view->DestroyWindow();
        host.DestroyWindow();
        EditView::TearDown();
    }
    std::string Text() const { return std::string(LPCSTR(view->GetText())); }
    CWinApp app{"Edit"};
    CWnd host;
    CDocument doc;
    CEditView* view = nullptr;
};

// The edit commands act on the control, are enabled by what they need, and mark the document changed.
TEST_F(EditViewWindow, EditCommandsAndTheirUpdateUI) {
    view->SetText("alpha beta");
    view->SetSel(0, 5);
    EXPECT_FALSE(doc.IsModified()); // setting the text is no edit
    const UINT ids[] = {ID_EDIT_CUT,        ID_EDIT_COPY, ID_EDIT_PASTE,   ID_EDIT_CLEAR, ID_EDIT_UNDO,
                        ID_EDIT_SELECT_ALL, ID_EDIT_FIND, ID_EDIT_REPLACE, ID_EDIT_REPEAT};
    auto states = [&] {
        std::string out;
        for (UINT id : ids)
            out += Enabled(*view, id) ? '1' : '0';
        return out;
    };
    struct Step {
        const char* name;
        UINT command; // 0: only look
        int selStart, selEnd;
        const char* text;
        const char* clip;
        const char* enabled; // cut copy paste clear undo all find replace repeat
    };
    const Step steps[] = {
        {"a selection, nothing kept", 0, 0, 5, "alpha beta", "", "110101110"},
        {"cut", ID_EDIT_CUT, 0, 0, " beta", "alpha", "001011110"},
        {"undo brings it back", ID_EDIT_UNDO, 0, 5, "alpha beta", "alpha", "111111110"},
        {"undo again redoes", ID_EDIT_UNDO, 0, 0, " beta", "alpha", "001011110"},
        {"paste at the caret", ID_EDIT_PASTE, 5, 5, "alpha beta", "alpha", "001011110"},
        {"select all", ID_EDIT_SELECT_ALL, 0, 10, "alpha beta", "alpha", "111111110"},
        {"copy", ID_EDIT_COPY, 0, 10, "alpha beta", "alpha beta", "111111110"},
        {"clear", ID_EDIT_CLEAR, 0, 0, "", "alpha beta", "001010000"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.command) view->SendMessage(WM_COMMAND, s.command);
        int a = -1, b = -1;
        view->GetSel(a, b);
        EXPECT_EQ(a, s.selStart);
        EXPECT_EQ(b, s.selEnd);
        EXPECT_EQ(Text(), s.text);
        EXPECT_EQ(ClipboardText(), s.clip);
        EXPECT_EQ(states(), s.enabled);
    }
    EXPECT_TRUE(doc.IsModified());
}

struct FindScript {
    const char* what;
    const char* with;
    bool matchCase, up;
    std::vector<int> buttons; // pressed in order, then Cancel
    std::vector<std::pair<int, int>> selections;
    CEditView* view;
};

void RunFindScript(HWND dlg, void* context) {
    auto* f = static_cast<FindScript*>(context);
    ::SetDlgItemText(dlg, 0x480, f->what);
    if (f->with) ::SetDlgItemText(dlg, 0x481, f->with);
    ::CheckDlgButton(dlg, 0x411, f->matchCase ? BST_CHECKED : BST_UNCHECKED);
    if (f->up) VLClickButtonForTest(::GetDlgItem(dlg, 0x420));
    if (const char* dir = std::getenv("VL_PNG_DIR"))
        VLSaveWindowAsPng(
            dlg, (std::string(dir) + (f->with ? "/replace-dialog.png" : "/find-dialog.png")).c_str());
    for (int id : f->buttons) {
        VLClickButtonForTest(::GetDlgItem(dlg, id));
        VLPumpMessages();
        int a = -1, b = -1;
        f->view->GetSel(a, b);
        f->selections.push_back({a, b});
    }
    VLClickButtonForTest(::GetDlgItem(dlg, IDCANCEL));
}

// The find and replace dialogs search the view as the user sets them; Find Next again (repeat) goes on
// from the last search, and a miss beeps.
TEST_F(EditViewWindow, FindAndReplaceDialogs) {
    view->SetText("one two One one");
    FindScript find{"one", nullptr, false, false, {IDOK, IDOK, IDOK}, {}, view};
    VLSetModalScriptByCaption("Find", &RunFindScript, &find);
    view->SendMessage(WM_COMMAND, ID_EDIT_FIND);
    EXPECT_EQ(find.selections, (std::vector<std::pair<int, int>>{{0, 3}, {8, 11}, {12, 15}}));
    EXPECT_TRUE(Enabled(*view, ID_EDIT_REPEAT));
    size_t beeps = VLBeepValues().size();
    view->SendMessage(WM_COMMAND, ID_EDIT_REPEAT); // nothing after the last
    EXPECT_EQ(VLBeepValues().size(), beeps + 1);
    // Upward with the case: from the end back to the first "one" that is lower case.
    FindScript up{"one", nullptr, true, true, {IDOK, IDOK}, {}, view};
    VLSetModalScriptByCaption("Find", &RunFindScript, &up);
    view->SendMessage(WM_COMMAND, ID_EDIT_FIND);
    EXPECT_EQ(up.selections, (std::vector<std::pair<int, int>>{{0, 3}, {0, 3}}));

    // Replace changes the selection only when it is a match, then selects the next one.
    view->SetText("one One one");
    view->SetSel(0, 0);
    FindScript replace{"one", "1", true, false, {0x400, 0x400, 0x400}, {}, view};
    VLSetModalScriptByCaption("Replace", &RunFindScript, &replace);
    view->SendMessage(WM_COMMAND, ID_EDIT_REPLACE);
    EXPECT_EQ(Text(), "1 One 1");
    EXPECT_EQ(replace.selections, (std::vector<std::pair<int, int>>{{0, 3}, {6, 9}, {7, 7}}));
    // Replace All, without the case, from the start.
    view->SetText("one two One one");
    FindScript all{"ONE", "1", false, false, {0x401}, {}, view};
    VLSetModalScriptByCaption("Replace", &RunFindScript, &all);
    view->SendMessage(WM_COMMAND, ID_EDIT_REPLACE);
    EXPECT_EQ(Text(), "1 two 1 1");
    EXPECT_TRUE(doc.IsModified());
    VLClearModalScripts();
}

// Printing goes page by page: each page is as full as the printable height allows, and the job ends with
// the page that holds the end of the text.
TEST_F(EditViewWindow, PrintsTheTextOnAsManyPagesAsItNeeds) {
    VLSetPrintPromptScript([](const PRINTDLG&, VLPrintAnswer* a, void*) { *a = VLPrintAnswer(); });
    VLPdfPrinterSettings settings;
    settings.outputFolder = "C:\\";
    VLSetPdfPrinterSettings(settings);
    // Lines per page from the printer's own metrics, with the 10-point font the view prints in.
    HDC ic = ::CreateIC("WINSPOOL", "Vellora PDF", nullptr, nullptr);
    ASSERT_NE(ic, nullptr);
    HFONT font = ::CreateFont(-::MulDiv(10, ::GetDeviceCaps(ic, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                              ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    HGDIOBJ old = ::SelectObject(ic, font);
    TEXTMETRIC tm{};
    ::GetTextMetrics(ic, &tm);
    const int perPage = ::GetDeviceCaps(ic, VERTRES) / (tm.tmHeight + tm.tmExternalLeading);
    ::SelectObject(ic, old);
    ::DeleteObject(font);
    ::DeleteDC(ic);
    ASSERT_GT(perPage, 10);
    struct Case {
        int lines;
        int pages;
    };
    const Case cases[] = {{0, 1}, {perPage, 1}, {perPage + 1, 2}, {2 * perPage + 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        std::string text;
        for (int i = 0; i < c.lines; ++i)
            text += "line " + std::to_string(i) + (i + 1 < c.lines ? "\r\n" : "");
        view->SetText(text.c_str());
        VLClearPrintJobsForTest();
        view->OnFilePrint();
        ASSERT_EQ(VLPrintJobsForTest().size(), 1u);
        const VLPrintJobRecord job = VLPrintJobsForTest()[0];
        EXPECT_EQ(job.state, VLPrintJobRecord::Done);
        int rc = 0;
        EXPECT_EQ(RunCommand("pdfinfo '" + job.output + "' | grep '^Pages'", &rc),
                  "Pages:           " + std::to_string(c.pages) + "\n");
        if (const char* dir = std::getenv("VL_PNG_DIR"); dir && c.pages == 3)
            RunCommand("pdftoppm -r 40 -png -f 1 -l 1 '" + job.output + "' " + dir + "/editview-print");
    }
}

// The preview of an edit view pages through the same starts as printing: Next Page is there while text
// remains, and the last page ends the count.
TEST_F(EditView, PreviewPagesThroughTheText) {
    CWinApp app("Edit");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Preview"));
    ::MoveWindow(frame->m_hWnd, 0, 0, 640, 480, TRUE);
    auto* view = new CEditView;
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame, 0xE900));
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    view->SetText(text.c_str());
    view->OnFilePrintPreview();
    CPreviewView* preview = nullptr;
    for (HWND h = ::GetWindow(frame->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (auto* p = dynamic_cast<CPreviewView*>(CWnd::FromHandlePermanent(h))) preview = p;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(::GetWindow(frame->m_hWnd, GW_CHILD), preview->m_hWnd); // on top of the view
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 640, 480);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Page after page until Next Page goes grey.
    HWND next = ::GetDlgItem(preview->m_hWnd, AFX_ID_PREVIEW_NEXT);
    ASSERT_NE(next, nullptr);
    int pages = 1;
    preview->DrawPreview(mem);
    while (::IsWindowEnabled(next) && pages < 50) {
        preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
        preview->DrawPreview(mem);
        ++pages;
    }
    EXPECT_GE(pages, 3);
    EXPECT_LT(pages, 50);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    DeleteDC(screen);
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    frame->DestroyWindow();
}

// The control behind the view: its edit object, its limit, its text as a buffer, and tab stops in dialog
// units that a control made again later still gets.
TEST_F(EditViewWindow, TheControlItsLimitBufferAndTabStops) {
    EXPECT_EQ(view->GetEditCtrl().m_hWnd, view->m_hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(view->m_hWnd), view);
    EXPECT_EQ(view->GetEditCtrl().GetLimitText(), CEditView::nMaxSize);
    view->SetText("\tx");
    EXPECT_EQ(std::string(view->LockBuffer()), "\tx");
    view->UnlockBuffer();
    EXPECT_EQ(view->GetBufferLength(), 2u);
    // The x after the tab: twice as far in at 32 dialog units as at 16.
    auto xAt = [&] {
        std::vector<DWORD> px;
        int cx = 0, cy = 0;
        view->Invalidate(TRUE);
        EXPECT_TRUE(VLComposeWindowForTest(view->m_hWnd, px, cx, cy));
        for (int x = 0; x < cx - 20; ++x)
            for (int y = 0; y < 20; ++y)
                if ((px[size_t(y) * cx + x] & 0xFFFFFF) == 0) return x;
        return -1;
    };
    view->SetTabStops(16);
    const int at16 = xAt();
    view->SetTabStops(32);
    const int at32 = xAt();
    EXPECT_GT(at16, 2);
    EXPECT_EQ(at32 - 2, 2 * (at16 - 2));

    // A new control in the old one's place: the view lets the old window go and serves the new.
    CRect r(0, 0, 300, 200);
    HWND fresh = ::CreateWindowEx(0, "edit", nullptr, WS_CHILD | ES_MULTILINE, r.left, r.top, r.Width(),
                                  r.Height(), host.m_hWnd, reinterpret_cast<HMENU>(uintptr_t(1)), nullptr, nullptr);
    ASSERT_NE(fresh, nullptr);
    ::SetWindowText(fresh, "\tx");
    HWND old = view->UnsubclassWindow();
    EXPECT_EQ(view->m_hWnd, nullptr);
    ASSERT_TRUE(view->SubclassWindow(fresh));
    ::DestroyWindow(old);
    ::ShowWindow(fresh, SW_SHOW);
    EXPECT_EQ(view->m_hWnd, fresh);
    view->SetTabStops(32);
    EXPECT_EQ(xAt(), at32);
    doc.SetModifiedFlag(FALSE);
    view->SetFocus();
    VLTypeTextForTest(fresh, "y");
    VLPumpMessages();
    EXPECT_TRUE(doc.IsModified()); // the reflected EN_CHANGE reaches the view
    EXPECT_EQ(Text(), "y\tx");
}

// A frame lays itself out again when a child asks with WM_RECALCPARENT.
TEST_F(EditView, FramesLayOutAgainOnRecalcParent) {
    CWinApp app("Edit");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Recalc"));
    ::MoveWindow(frame->m_hWnd, 0, 0, 400, 300, TRUE);
    auto* view = new CEditView;
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, 0xE900));
    CRect client, placed;
    frame->GetClientRect(&client);
    ::MoveWindow(view->m_hWnd, 0, 0, 10, 10, TRUE);
    ::SendMessage(frame->m_hWnd, WM_RECALCPARENT, 0, 0);
    view->GetWindowRect(&placed);
    EXPECT_EQ(placed.Width(), client.Width());
    EXPECT_EQ(placed.Height(), client.Height());
    frame->DestroyWindow();
}

// Printing uses the printer font when one is set, else the control's font at the printer's resolution,
// else 10 points.
TEST_F(EditViewWindow, PrintingFontFollowsThePrinterFontOrTheControl) {
    VLSetDeterministicFont(TRUE);
    view->SetText("x");
    auto printedHeight = [&] {
        HDC rec = VLCreateRecordingDC(600, 800);
        CDC dc;
        dc.Attach(rec);
        CPrintInfo info;
        view->OnBeginPrinting(&dc, &info);
        view->OnPrepareDC(&dc, &info);
        info.m_rectDraw.SetRect(0, 0, 600, 800);
        view->OnPrint(&dc, &info);
        view->OnEndPrinting(&dc, &info);
        LONG h = 0;
        for (const VLRecordedCall& c : VLRecordedCalls(rec))
            if (c.text == "x") h = c.font.lfHeight;
        dc.Detach();
        ::DeleteDC(rec);
        return h;
    };
    const int px10 = -::MulDiv(10, 96, 72);
    EXPECT_EQ(printedHeight(), px10);
    CFont controlFont;
    controlFont.CreateFont(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    view->SendMessage(WM_SETFONT, WPARAM(reinterpret_cast<uintptr_t>(controlFont.m_hObject)), FALSE);
    EXPECT_EQ(printedHeight(), -30); // the recording DC is at the screen's 96 dpi
    CFont printerFont;
    printerFont.CreateFont(-44, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    view->SetPrinterFont(&printerFont);
    EXPECT_EQ(view->GetPrinterFont()->m_hObject, printerFont.m_hObject);
    EXPECT_EQ(printedHeight(), -44);
    view->SetPrinterFont(nullptr);
    EXPECT_EQ(view->GetPrinterFont(), nullptr);
    EXPECT_EQ(printedHeight(), -30);
}

// A view that prints its text into less of the page (room for a header) is paged the same way: no line
// is left out between pages and none printed twice.
class CHalfPageView : public CEditView {
public:
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
        pInfo->m_rectDraw.bottom = pInfo->m_rectDraw.top + pInfo->m_rectDraw.Height() / 2;
        CEditView::OnPrint(pDC, pInfo);
    }
};

TEST_F(EditView, PagesFollowTheViewsOwnPrinting) {
    VLSetDeterministicFont(TRUE);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(100 + i) + (i + 1 < 40 ? "\r\n" : "");
    for (bool half : {false, true}) {
        SCOPED_TRACE(half);
        CHalfPageView halfView;
        CEditView wholeView;
        CEditView& v = half ? halfView : wholeView;
        v.SetText(text.c_str());
        HDC rec = VLCreateRecordingDC(600, 700);
        CDC dc;
        dc.Attach(rec);
        CPrintInfo info;
        v.OnBeginPrinting(&dc, &info);
        int pages = 0;
        std::vector<std::string> printed;
        for (UINT page = 1; page < 10; ++page) {
            info.m_nCurPage = page;
            v.OnPrepareDC(&dc, &info);
            if (!info.m_bContinuePrinting) break;
            // Only what the page prints, not what paging measured with nothing shown.
            VLClearRecordedCalls(rec);
            info.m_rectDraw.SetRect(0, 0, 600, 700);
            v.OnPrint(&dc, &info);
            for (const VLRecordedCall& c : VLRecordedCalls(rec))
                if (!c.text.empty()) printed.push_back(c.text);
            ++pages;
        }
        v.OnEndPrinting(&dc, &info);
        dc.Detach();
        ::DeleteDC(rec);
        EXPECT_EQ(pages, half ? 2 : 1);
        ASSERT_EQ(printed.size(), 40u);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(printed[size_t(i)], "line " + std::to_string(100 + i));
    }
}

} // namespace
