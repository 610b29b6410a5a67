#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoteTestSupport.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "notes/NoteColors.h"
#include "notes/NoteSettings.h"
#include "notes/NotesIds.h"
#include "ui/CCmdUI.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "ui/PrinterSettings.h"
#include "ui/UiTestHooks.h"

namespace {

// What update-UI says of a command, asked from the view as a menu would.
class CProbe : public CCmdUI {
public:
    void SetCheck(int nCheck) override {
        CCmdUI::SetCheck(nCheck);
        check = nCheck;
    }
    int check = -1;
};

int Checked(CCmdTarget& target, UINT id) {
    CProbe p;
    p.m_nID = id;
    p.DoUpdate(&target, TRUE);
    return p.check;
}

class NoteView : public NoteTest {
protected:
    static LOGFONT ControlFont(CNoteView* view) {
        LOGFONT lf{};
        ::GetObject(reinterpret_cast<HFONT>(view->SendMessage(WM_GETFONT)), sizeof lf, &lf);
        return lf;
    }
    static std::vector<DWORD> Pixels(HWND h, int& cx, int& cy) {
        std::vector<DWORD> px;
        ::InvalidateRect(h, nullptr, TRUE);
        EXPECT_TRUE(VLComposeWindowForTest(h, px, cx, cy));
        return px;
    }
    // The first column, from the left, of a pixel in row y that is not the given colour (0x00RRGGBB).
    static int FirstOther(const std::vector<DWORD>& px, int cx, int y, DWORD rgb) {
        for (int x = 0; x < cx; ++x)
            if ((px[size_t(y) * cx + x] & 0xFFFFFF) != rgb) return x;
        return -1;
    }
    static DWORD Rgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }
};

// Bold, Italic and Underline toggle the display font with their checks following; a font that cannot be
// made leaves everything as it was.
TEST_F(NoteView, FontStyleCommandsAndTheirChecks) {
    g_noteSettings.displayFont.lfWeight = 600;
    OpenNote& n = Open();
    n.doc->SetModifiedFlag(FALSE);
    struct Step {
        UINT command;
        LONG weight;
        BYTE italic, underline;
        int boldCheck, italicCheck, underlineCheck;
    } steps[] = {
        {ID_FORMAT_BOLD, 700, 0, 0, 1, 0, 0},   {ID_FORMAT_BOLD, 400, 0, 0, 0, 0, 0},
        {ID_FORMAT_ITALIC, 400, 1, 0, 0, 1, 0}, {ID_FORMAT_UNDERLINE, 400, 1, 1, 0, 1, 1},
        {ID_FORMAT_ITALIC, 400, 0, 1, 0, 0, 1}, {ID_FORMAT_UNDERLINE, 400, 0, 0, 0, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.command << " " << s.weight);
        n.view->SendMessage(WM_COMMAND, s.command);
        const LOGFONT shown = ControlFont(n.view);
        EXPECT_EQ(shown.lfWeight, s.weight);
        EXPECT_EQ(shown.lfItalic, s.italic);
        EXPECT_EQ(shown.lfUnderline, s.underline);
        EXPECT_EQ(g_noteSettings.displayFont.lfWeight, s.weight);
        EXPECT_EQ(Checked(*n.view, ID_FORMAT_BOLD), s.boldCheck);
        EXPECT_EQ(Checked(*n.view, ID_FORMAT_ITALIC), s.italicCheck);
        EXPECT_EQ(Checked(*n.view, ID_FORMAT_UNDERLINE), s.underlineCheck);
    }
    EXPECT_TRUE(n.doc->IsModified());

    n.doc->SetModifiedFlag(FALSE);
    const HFONT before = reinterpret_cast<HFONT>(n.view->SendMessage(WM_GETFONT));
    VLFailCreateFont(1);
    n.view->SendMessage(WM_COMMAND, ID_FORMAT_BOLD);
    EXPECT_EQ(reinterpret_cast<HFONT>(n.view->SendMessage(WM_GETFONT)), before);
    EXPECT_EQ(ControlFont(n.view).lfWeight, 400);
    EXPECT_EQ(g_noteSettings.displayFont.lfWeight, 400);
    EXPECT_FALSE(n.doc->IsModified());
}

// A colour command sets the settings and the note and shows at once; Automatic does nothing.
TEST_F(NoteView, ColourCommandsColourTheNote) {
    OpenNote& n = Open();
    n.view->SetText("MMMM MMMM");
    n.view->SendMessage(WM_COMMAND, 12); // red text
    n.view->SendMessage(WM_COMMAND, 24); // navy background
    n.view->SendMessage(WM_COMMAND, ID_TEXT_AUTOMATIC);
    n.view->SendMessage(WM_COMMAND, ID_BACK_AUTOMATIC);
    EXPECT_EQ(g_noteSettings.textColor, 0x000000FFu);
    EXPECT_EQ(g_noteSettings.bkgColor, 0x00800000u);
    EXPECT_EQ(n.doc->m_crText, 0x000000FFu);
    EXPECT_EQ(n.doc->m_crBack, 0x00800000u);
    EXPECT_TRUE(n.doc->IsModified());
    // The palette's table, read at run time.
    EXPECT_EQ(NoteMenuColor(10), 0x00808080u);
    EXPECT_EQ(NoteMenuColor(28), 0x00C0C0C0u);
    EXPECT_EQ(NoteMenuColor(17), 0x00FFFF00u);
    int cx = 0, cy = 0;
    std::vector<DWORD> px = Pixels(n.view->m_hWnd, cx, cy);
    EXPECT_EQ(px[size_t(cy / 2) * cx + cx / 2] & 0xFFFFFF, 0x000080u);
    bool red = false;
    for (int y = 0; y < 30 && !red; ++y)
        for (int x = 0; x < 100 && !red; ++x)
            red = (px[size_t(y) * cx + x] & 0xFFFFFF) == 0xFF0000u;
    EXPECT_TRUE(red);
}

// Word wrap makes the control again: same text, font, focus and tab stops, only the horizontal scrolling
// differs, and the old control is gone.
TEST_F(NoteView, WordWrapRemakesTheControl) {
    OpenNote& n = Open();
    n.view->SetText("a\tb and a line long enough to need wrapping when the window is narrow enough for it");
    n.view->SetTabStops(48);
    n.view->SetFocus();
    const HFONT font = reinterpret_cast<HFONT>(n.view->SendMessage(WM_GETFONT));
    const DWORD style = n.view->GetStyle();
    EXPECT_FALSE(n.view->IsWordWrap());
    int cx = 0, cy = 0;
    const std::vector<DWORD> before = Pixels(n.view->m_hWnd, cx, cy);
    const int windows = VLWindowCount();
    for (int on : {1, 0}) {
        SCOPED_TRACE(on);
        const HWND old = n.view->m_hWnd;
        n.view->SendMessage(WM_COMMAND, ID_WORD_WRAP);
        EXPECT_NE(n.view->m_hWnd, old);
        EXPECT_FALSE(::IsWindow(old));
        EXPECT_EQ(VLWindowCount(), windows);
        EXPECT_EQ(n.view->IsWordWrap(), on != 0);
        EXPECT_EQ(g_noteSettings.wordWrap, on);
        EXPECT_EQ(Checked(*n.view, ID_WORD_WRAP), on);
        EXPECT_EQ(n.view->GetStyle() ^ style, on ? (WS_HSCROLL | ES_AUTOHSCROLL) : 0u);
        EXPECT_EQ(n.view->GetText(),
                  "a\tb and a line long enough to need wrapping when the window is narrow enough for it");
        EXPECT_EQ(reinterpret_cast<HFONT>(n.view->SendMessage(WM_GETFONT)), font);
        EXPECT_EQ(::GetFocus(), n.view->m_hWnd);
        EXPECT_EQ(::GetDlgItem(n.frame->m_hWnd, 0xE900), n.view->m_hWnd);
        EXPECT_EQ(CWnd::FromHandlePermanent(n.view->m_hWnd), n.view);
        // The first line looks as it did: text, font and tab stop kept.
        int cx2 = 0, cy2 = 0;
        const std::vector<DWORD> now = Pixels(n.view->m_hWnd, cx2, cy2);
        ASSERT_EQ(cx2, cx);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ(now[size_t(y) * cx + x], before[size_t(y) * cx + x]) << x << "," << y;
    }
    // Typing still reaches the view (and marks the note changed).
    n.doc->SetModifiedFlag(FALSE);
    VLTypeTextForTest(n.view->m_hWnd, "z");
    VLPumpMessages();
    EXPECT_TRUE(n.doc->IsModified());
}

TEST_F(NoteView, NewViewsWrapWhenTheSettingsSaySo) {
    g_noteSettings.wordWrap = 1;
    OpenNote& n = Open();
    EXPECT_TRUE(n.view->IsWordWrap());
    EXPECT_EQ(n.view->GetStyle() & WS_HSCROLL, 0u);
    EXPECT_EQ(n.view->SendMessage(WM_USER + 1), 0);
}

// Ten keystrokes 50 ms apart tell the containers once, 200 ms after the last; without a timer they hear
// at once.
TEST_F(NoteView, ContainersHearOfChangesAfterTheDelay) {
    OpenNote& n = Open();
    CountingSite site;
    n.doc->VLSetContainerSite(&site, CLSID_NULL);
    n.doc->GetEmbeddedItem();
    n.view->SetFocus();
    for (int i = 0; i < 10; ++i) {
        VLTypeTextForTest(n.view->m_hWnd, "k");
        VLPumpMessages();
        PumpTimers(50);
    }
    EXPECT_EQ(n.view->GetText(), "kkkkkkkkkk");
    EXPECT_EQ(site.changed, 0);
    PumpTimers(149);
    EXPECT_EQ(site.changed, 0);
    PumpTimers(1);
    EXPECT_EQ(site.changed, 1);
    EXPECT_EQ(n.view->m_uTimerID, 0u);
    PumpTimers(1000);
    EXPECT_EQ(site.changed, 1);

    VLFailSetTimer(1);
    VLTypeTextForTest(n.view->m_hWnd, "x");
    VLPumpMessages();
    EXPECT_EQ(site.changed, 2);
    n.doc->VLSetContainerSite(nullptr, CLSID_NULL);
}

// The tab dialog shows characters and sets dialog units on the control and in the settings.
TEST_F(NoteView, TabStopsDialog) {
    OpenNote& n = Open();
    n.view->SetText("\tx");
    struct Seen {
        std::string shown;
    } seen;
    VLSetModalScript(
        IDD_TABSTOPS,
        [](HWND dlg, void* c) {
            char buf[32] = {};
            ::GetDlgItemText(dlg, IDC_TABSTOPS, buf, sizeof buf);
            static_cast<Seen*>(c)->shown = buf;
            HWND edit = ::GetDlgItem(dlg, IDC_TABSTOPS);
            ::SetFocus(edit);
            ::SendMessage(edit, EM_SETSEL, 0, -1);
            VLTypeTextForTest(edit, "4");
            VLPumpMessages();
            VLClickButtonForTest(::GetDlgItem(dlg, IDOK));
        },
        &seen);
    n.view->SendMessage(WM_COMMAND, ID_SET_TABSTOPS);
    EXPECT_EQ(seen.shown, "8");
    EXPECT_EQ(g_noteSettings.tabStops, 16);
    // On the control: the x after the tab starts 16 dialog units (4 average characters) in.
    HDC dc = ::GetDC(n.view->m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(n.view->SendMessage(WM_GETFONT)));
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(n.view->m_hWnd, dc);
    int cx = 0, cy = 0;
    std::vector<DWORD> px = Pixels(n.view->m_hWnd, cx, cy);
    int first = -1;
    for (int y = 0; y < tm.tmHeight && first < 0; ++y)
        if (int x = FirstOther(px, cx, y, Rgb(g_noteSettings.bkgColor)); x >= 0 && x < cx - 20) first = x;
    EXPECT_EQ(first, 2 + tm.tmAveCharWidth * 4);
}

// The printer-font dialog on the printer's defaults: without them message 4001 and nothing changes;
// with them the chosen font is scaled to the printer and Mirror drops it again.
TEST_F(NoteView, PrinterFontAndMirror) {
    OpenNote& n = Open();
    ASSERT_NE(n.view->GetPrinterFont(), nullptr); // the settings always bring one at start-up
    const LOGFONT start = g_noteSettings.printerFont;
    VLPdfPrinterSettings hidden;
    hidden.hidden = TRUE;
    VLSetPdfPrinterSettings(hidden);
    VLSetFakePrintersForTest({});
    VLClearMessageBoxes();
    n.view->SendMessage(WM_COMMAND, ID_SET_PRINTER_FONT);
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, "Cannot get printer device defaults.");
    EXPECT_EQ(g_noteSettings.printerFont.lfHeight, start.lfHeight);
    EXPECT_EQ(Checked(*n.view, ID_SET_PRINTER_FONT), 1);

    VLUseSystemPrinters();
    VLSetPdfPrinterSettings(VLPdfPrinterSettings());
    VLSetModalScript(VL_IDD_FONTDIALOG,
                     [](HWND dlg, void*) { VLClickButtonForTest(::GetDlgItem(dlg, IDOK)); });
    n.view->SendMessage(WM_COMMAND, ID_SET_PRINTER_FONT);
    // -16 printer pixels shown as -3 screen pixels (96 of 600 dpi), taken back as -19.
    EXPECT_EQ(g_noteSettings.printerFont.lfHeight, -19);
    LOGFONT lf{};
    n.view->GetPrinterFont()->GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -19);

    n.view->SendMessage(WM_COMMAND, ID_MIRROR_DISPLAY_FONT);
    EXPECT_EQ(n.view->GetPrinterFont(), nullptr);
    EXPECT_EQ(g_noteSettings.printerFont.lfHeight, 0);
    EXPECT_EQ(Checked(*n.view, ID_SET_PRINTER_FONT), 0);
    EXPECT_EQ(Checked(*n.view, ID_MIRROR_DISPLAY_FONT), 1);
}

// The Font dialog starts from the control's font with effects; OK gives its font to the control, the
// settings and the note, and keeps its colour in the view.
TEST_F(NoteView, FontDialogSetsTheDisplayFont) {
    OpenNote& n = Open();
    n.view->SendMessage(WM_COMMAND, ID_MIRROR_DISPLAY_FONT);
    n.doc->SetModifiedFlag(FALSE);
    VLSetModalScript(VL_IDD_FONTDIALOG, [](HWND dlg, void*) {
        VLClickButtonForTest(::GetDlgItem(dlg, VL_FONT_UNDERLINE));
        VLPumpMessages();
        VLClickButtonForTest(::GetDlgItem(dlg, IDOK));
    });
    n.view->SendMessage(WM_COMMAND, ID_SET_FONT);
    const LOGFONT shown = ControlFont(n.view);
    EXPECT_EQ(shown.lfHeight, -16);
    EXPECT_EQ(std::string(shown.lfFaceName), "Arial");
    EXPECT_EQ(shown.lfUnderline, 1);
    EXPECT_EQ(g_noteSettings.displayFont.lfUnderline, 1);
    EXPECT_EQ(n.doc->m_lfFont.lfUnderline, 1);
    EXPECT_TRUE(n.doc->IsModified());
}

// An embedded note brings its own font and colours into the settings when its view is made.
TEST_F(NoteView, AnEmbeddedNoteBringsItsFontAndColours) {
    CountingSite site;
    auto* doc = new CNoteDoc;
    doc->m_bAutoDelete = FALSE;
    doc->VLSetContainerSite(&site, CLSID_NULL);
    doc->m_crText = 0x00010203;
    doc->m_crBack = 0x00040506;
    doc->m_lfFont.lfHeight = -30;
    OpenNote n;
    n.doc = doc;
    n.frame = new CTestNoteFrame;
    ASSERT_TRUE(n.frame->Create(nullptr, "Note", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    n.view = new CNoteView;
    doc->AddView(n.view);
    notes.push_back(n);
    ASSERT_TRUE(n.view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), n.frame, 0xE900));
    EXPECT_EQ(g_noteSettings.textColor, 0x00010203u);
    EXPECT_EQ(g_noteSettings.bkgColor, 0x00040506u);
    EXPECT_EQ(g_noteSettings.displayFont.lfHeight, -30);
    EXPECT_EQ(ControlFont(n.view).lfHeight, -30);
    doc->VLSetContainerSite(nullptr, CLSID_NULL);
}

} // namespace
