/*
 * Checks the splash window, the property sheet and the colour page by driving the real windows and
 * reading back what they show. The splash test composes the icon button into pixels and compares
 * them with the icon as Pillow decodes it, so the expected picture does not come from the code
 * under test. The sheet tests install scripts that run while a modal dialog is up; these write to
 * one global record, which the test body resets beforehand and examines once the dialog has
 * returned.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "NotesTestSupport.h"
#include "gdi/SystemMetrics.h"
#include "notes/CColorPage.h"
#include "notes/CNoteSplashWnd.h"
#include "notes/CPageSetupDlg.h"
#include "notes/CPropSheet.h"
#include "notes/NoteSettings.h"
#include "notes/NotesIds.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"
#include "ui/PropSheet.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"

namespace {

// The icon as Pillow decodes nwnotes.ico: 32 rows of 32 pixels 0x00RRGGBB, -1 where it is clear.
std::vector<long> IconFromPillow() {
    // VL_SOURCE_DIR must be set in the environment, because a std::string cannot be built from a
    // null pointer.
    std::string ico = std::string(getenv("VL_SOURCE_DIR")) + "/notes/resources/nwnotes.ico";
    int rc = 0;
    // Setting im.size picks the 32 x 32 image out of the icon file before it is converted. A pixel
    // (128, 0, 0) with any alpha but 0 prints as 8388608, which is 0x800000.
    std::string out = RunCommand(PythonPath() + " -c \"from PIL import Image; im=Image.open('" + ico +
                                     "'); im.size=(32,32); im=im.convert('RGBA'); "
                                     "print(' '.join(str(-1 if a == 0 else r << 16 | g << 8 | b) "
                                     "for (r, g, b, a) in im.getdata()))\"",
                                 &rc);
    EXPECT_EQ(rc, 0) << out;
    std::vector<long> px;
    std::istringstream in(out);
    for (long v; in >> v;)
        px.push_back(v);
    return px;
}

class IconButtonAndSheetTest : public NotesTest {
protected:
    // Pictures go to VL_LOOK_DIR when it is set and not empty, otherwise to the test's scratch
    // folder.
    std::string Look(const char* name) const {
        const char* dir = getenv("VL_LOOK_DIR");
        return std::string(dir && *dir ? dir : Scratch().c_str()) + "/" + name;
    }
};

// The splash: centred on the screen, the icon button 72 x 72 with the icon at twice its size inside the
// black frame and the dark-grey shadow at the right and the bottom.
TEST_F(IconButtonAndSheetTest, SplashIsCentredAndItsIconButtonShowsTheIconDoubled) {
    CNoteSplashWnd splash;
    ASSERT_TRUE(splash.Create(nullptr));
    RECT wr;
    GetWindowRect(splash, &wr);
    // Halving whole numbers drops a half when a sum or the screen size is odd, so a difference of
    // one pixel is accepted.
    EXPECT_LE(std::abs((wr.left + wr.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
    EXPECT_LE(std::abs((wr.top + wr.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);
    HWND button = GetDlgItem(splash, IDC_ICONBUTTON);
    RECT br;
    GetClientRect(button, &br);
    ASSERT_EQ(br.right, 72);
    ASSERT_EQ(br.bottom, 72);
    EXPECT_EQ(CWnd::FromHandlePermanent(button), &splash.m_icon);

    // The application shows it once made.
    splash.ShowWindow(SW_SHOW);
    ASSERT_TRUE(VLSaveWindowAsPng(splash, Look("nwnotes-splash.png").c_str()));
    std::vector<DWORD> px;
    int cx = 0, cy = 0;
    ASSERT_TRUE(VLComposeWindowForTest(button, px, cx, cy));
    ASSERT_EQ(cx, 72);
    // Pixels lie row by row; the mask drops the top byte so that only the colour is compared.
    auto at = [&](int x, int y) { return px[size_t(y * cx + x)] & 0xFFFFFF; };
    std::vector<long> icon = IconFromPillow();
    ASSERT_EQ(icon.size(), 32u * 32u);
    int compared = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            long want = icon[size_t(y * 32 + x)];
            if (want < 0) continue;
            // Each icon pixel fills a 2 x 2 block behind a margin of 2: icon pixel (5, 3) covers x
            // 12 to 13 and y 8 to 9, and the last one, 31, ends at 65.
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    ASSERT_EQ(at(2 + 2 * x + dx, 2 + 2 * y + dy), DWORD(want)) << x << "," << y;
            ++compared;
        }
    // Clear pixels are skipped above, so this keeps a nearly empty icon from passing with hardly
    // anything compared.
    EXPECT_GT(compared, 500);
    // The frame's black line at the top left, the shadow right and below (the dark-grey stock brush).
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(0, 40), 0u);
    for (int y = 4; y < 72; y += 8)
        EXPECT_EQ(at(70, y), 0x404040u) << y;
    for (int x = 4; x < 72; x += 8)
        EXPECT_EQ(at(x, 70), 0x404040u) << x;
    // The shadow starts 4 pixels in: the corners above and left of it are not shadowed.
    EXPECT_NE(at(70, 1), 0x404040u);
    EXPECT_NE(at(1, 70), 0x404040u);
    splash.DestroyWindow();
}

// What the scripts saw, in order. The starting colorShown has its top byte set, which RGB() never
// produces, so a colour dialog that did not run cannot pass for one that did.
struct SheetRun {
    std::vector<std::string> log;
    COLORREF colorShown = 0xFFFFFFFF;
    int pageCount = 0;
};
SheetRun g_run;

// Records the colour the dialog opened with before typing another red value, then presses OK. The
// fields hold decimal text: 0, 64 and 0 give 0x00004000.
void AnswerColor(HWND dlg, void*) {
    char r[8] = {}, g[8] = {}, b[8] = {};
    GetDlgItemText(dlg, VL_COLOR_RED, r, 8);
    GetDlgItemText(dlg, VL_COLOR_GREEN, g, 8);
    GetDlgItemText(dlg, VL_COLOR_BLUE, b, 8);
    g_run.colorShown = RGB(std::atoi(r), std::atoi(g), std::atoi(b));
    g_run.log.push_back("color dialog");
    // A colour chosen and taken: still nothing changes.
    SetDlgItemText(dlg, VL_COLOR_RED, "200");
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
}

// Tries one page index more than the three expected, so a fourth page would show up as a count of
// 4. Since "apply" is logged after the loop, the log also tells whether the colour dialog ran
// while the pages were being selected.
void WorkTheSheet(HWND sheet, void*) {
    g_run.log.push_back("sheet");
    for (int page = 0; page < 4; ++page)
        if (SendMessage(sheet, PSM_SETCURSEL, WPARAM(page), 0)) g_run.pageCount = page + 1;
    g_run.log.push_back("apply");
    SendMessage(GetDlgItem(sheet, int(ID_APPLY_NOW)), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(sheet, IDOK), BM_CLICK, 0, 0);
}

TEST_F(IconButtonAndSheetTest, ThePropertySheetHasThreePagesRunsTheColourDialogAndChangesNothing) {
    ReadNoteSettings();
    ThePageSetupDlg().ReadPageSetup();
    NoteSettings before = g_noteSettings;
    g_run = SheetRun{};
    VLSetModalScriptByCaption("NWnotes", &WorkTheSheet);
    VLSetModalScript(VL_IDD_COLORDIALOG, &AnswerColor);
    EXPECT_EQ(ShowNotePropertySheet(), IDOK);
    EXPECT_EQ(g_run.pageCount, 3);
    // The colour page ran the colour dialog when it was made, with its own starting colour.
    EXPECT_EQ(g_run.log, (std::vector<std::string>{"sheet", "color dialog", "apply"}));
    EXPECT_EQ(g_run.colorShown, 0x00004000u);
    EXPECT_EQ(std::memcmp(&before, &g_noteSettings, sizeof before), 0);
    EXPECT_EQ(ThePageSetupDlg().m_strHeader, "File: &f");
    // Both writers run after the sheet has closed with OK, and there must still be no ini file.
    WriteNoteSettings();
    ThePageSetupDlg().WritePageSetup();
    EXPECT_FALSE(IniExists());
}

TEST_F(IconButtonAndSheetTest, TheColourPageRunsTheDialogOnItsOwn) {
    CColorPage page;
    EXPECT_EQ(page.m_cc.lStructSize, 36u);
    EXPECT_EQ(page.m_cc.Flags, 0x25u);
    EXPECT_EQ(page.m_cc.rgbResult, 0x00004000u);
    EXPECT_EQ(page.m_cc.lpCustColors, nullptr);
    EXPECT_EQ(page.m_cc.lpTemplateName, MAKEINTRESOURCE(IDD_COLORPAGE));
    EXPECT_STREQ(page.GetRuntimeClass()->m_lpszClassName, "CColorPage");
    // The first run is cancelled and the second accepted, so DoModal has to pass on the dialog's
    // own result both times.
    VLSetModalScript(VL_IDD_COLORDIALOG,
                     [](HWND dlg, void*) { SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0); });
    EXPECT_EQ(page.DoModal(), IDCANCEL);
    VLSetModalScript(VL_IDD_COLORDIALOG, &AnswerColor);
    EXPECT_EQ(page.DoModal(), IDOK);
}

} // namespace
