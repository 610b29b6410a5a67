// The error dialog: collapsed below More>>, its buttons for reports and queries, and the report hook.

#include "velsetup/CErrorDialog.h"
#include "velsetup/WindowHelpers.h"

#include "installer/CMultiFileException.h"
#include "installer/ReportError.h"

#include "testing/PlatformTestEnv.h"
#include "ui/ListControls.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ErrorDialog : public PlatformTestEnv {
protected:
    // The hook is taken out before the base tears down, so that no later test reports through
    // CErrorDialog::Show.
    void TearDown() override {
        SetErrorReportHook(nullptr);
        PlatformTestEnv::TearDown();
    }
};

std::string Text(HWND dlg, int id) {
    char text[512] = {};
    ::GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

CSize WindowSize(HWND w) {
    CRect rc;
    ::GetWindowRect(w, &rc);
    return rc.Size();
}

// Reads the control's own style bit. IsWindowVisible would also ask whether the parent is visible,
// and so mix the state of the dialog into the answer.
bool Shown(HWND dlg, int id) {
    return (::GetWindowLong(::GetDlgItem(dlg, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

TEST_F(ErrorDialog, MoreOpensTheLowerHalfAndTwiceGivesBackTheCollapsedDialog) {
    CErrorDialog dlg;
    dlg.m_message = "Cannot install files from 'A.TXT'";
    dlg.m_title = "Archive file damaged (CRC Mismatch)";
    dlg.m_explanation = "The file is damaged.";
    dlg.m_information = "17.5 (CMultiFileException)";
    // Created modeless, so that control returns here and the test can look at the dialog between
    // clicks. The texts are set beforehand because the controls are checked without any later
    // update.
    ASSERT_TRUE(dlg.Create(1544u, nullptr));
    dlg.ShowWindow(SW_SHOW);
    HWND h = dlg.m_hWnd;
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, 119)));
    // Control 123 marks where the collapsed dialog ends: its bottom right corner must be that of
    // the client area. Only the right and bottom members are converted to client coordinates, so
    // the marker's left and top must not be used afterwards.
    CRect marker, client;
    ::GetWindowRect(::GetDlgItem(h, 123), &marker);
    ::ScreenToClient(h, reinterpret_cast<POINT*>(&marker.right));
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.BottomRight(), marker.BottomRight());
    // Kept for the end of the test, where a second click must give back exactly this size.
    const CSize collapsed = WindowSize(h);
    EXPECT_EQ(Text(h, 119), "&More>>");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, 152)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, 144)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, 141)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDOK)));
    EXPECT_FALSE(Shown(h, IDCANCEL));
    EXPECT_EQ(Text(h, 141), "Cannot install files from 'A.TXT'");
    EXPECT_NE(::SendDlgItemMessage(h, 142, STM_GETICON, 0, 0), 0);
    ASSERT_TRUE(VLSaveWindowAsPng(h, Scratch("error-collapsed.png").c_str()));

    VLClickButtonForTest(::GetDlgItem(h, 119));
    PumpMessages();
    EXPECT_TRUE(dlg.IsExpanded());
    EXPECT_GT(WindowSize(h).cy, collapsed.cy);
    EXPECT_EQ(Text(h, 119), "&More<<");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, 152)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, 144)));
    EXPECT_EQ(Text(h, 144), "17.5 (CMultiFileException)");
    ASSERT_TRUE(VLSaveWindowAsPng(h, Scratch("error-expanded.png").c_str()));
    // The explanation box is painted on the button face, not on the edit's window colour; its text ink
    // is the only other colour in it.
    std::vector<DWORD> pixels;
    int cx = 0, cy = 0;
    ASSERT_TRUE(VLComposeWindowForTest(h, pixels, cx, cy));
    // Starts in the edit's own client coordinates and goes through screen coordinates to those of
    // the dialog, one corner at a time, because the pixels are indexed from the dialog's origin.
    CRect box;
    ::GetClientRect(::GetDlgItem(h, 152), &box);
    ::ClientToScreen(::GetDlgItem(h, 152), reinterpret_cast<POINT*>(&box.left));
    ::ClientToScreen(::GetDlgItem(h, 152), reinterpret_cast<POINT*>(&box.right));
    ::ScreenToClient(h, reinterpret_cast<POINT*>(&box.left));
    ::ScreenToClient(h, reinterpret_cast<POINT*>(&box.right));
    // Keeps the loops from reading past the picture's right and bottom edges, and rules out a box
    // too small to tell anything.
    ASSERT_TRUE(box.right <= cx && box.bottom <= cy && box.Width() > 20 && box.Height() > 20);
    size_t face = 0, window = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            // The picture is stored row by row, cx pixels each. The mask drops the top byte, so
            // that only the colour is compared.
            const DWORD c = pixels[size_t(y) * size_t(cx) + size_t(x)] & 0xFFFFFF;
            face += c == 0xC0C0C0;
            window += c == 0xFFFFFF;
        }
    EXPECT_EQ(window, 0u);
    // The quarter left over is room for the text: a box of 100 by 40 has 4000 pixels and needs
    // more than 3000 in the face colour.
    EXPECT_GT(face, size_t(box.Width() * box.Height()) * 3 / 4);

    VLClickButtonForTest(::GetDlgItem(h, 119));
    PumpMessages();
    EXPECT_EQ(WindowSize(h), collapsed);
    EXPECT_EQ(Text(h, 119), "&More>>");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, 152)));
    dlg.DestroyWindow();
}

// The texts arrive in the order of the ids in Answer: 141, 140, 144, OK, Cancel. The field answer
// goes the other way and names the button to press.
struct Seen {
    std::vector<std::string> texts;
    bool cancelShown = false;
    int answer = IDOK;
};

void Answer(HWND dlg, void* context) {
    auto* seen = static_cast<Seen*>(context);
    for (int id : {141, 140, 144, IDOK, IDCANCEL})
        seen->texts.push_back(Text(dlg, id));
    // A hidden button still has its text, so whether Cancel is offered has to be noted separately.
    seen->cancelShown = Shown(dlg, IDCANCEL);
    VLClickButtonForTest(::GetDlgItem(dlg, seen->answer));
}

TEST_F(ErrorDialog, QueriesAskToContinueOrCancelAndReportsOnlyInform) {
    // From here on ReportError and ReportErrorQuery open the dialog, which the modal script then
    // answers.
    SetErrorReportHook(&CErrorDialog::Show);
    for (int answer : {IDOK, IDCANCEL}) {
        // Answer appends to the texts, so each round needs an empty list.
        Seen seen;
        seen.answer = answer;
        VLSetModalScript(1544, &Answer, &seen);
        CMultiFileException e(CMultiFileException::crcMismatch);
        // The query is true only for OK; its number, 17, comes back as the part before the dot in
        // "17.5".
        EXPECT_EQ(ReportErrorQuery(17, &e, "A.TXT"), answer == IDOK);
        EXPECT_EQ(seen.texts, (std::vector<std::string>{
                                  "Cannot install files from 'A.TXT':  Possible cause -> Out of disk space.",
                                  "Archive file damaged (CRC Mismatch)", "17.5 (CMultiFileException)",
                                  "Continue Operation", "Cancel Operation"}));
        EXPECT_TRUE(seen.cancelShown);
    }
    Seen seen;
    VLSetModalScript(1544, &Answer, &seen);
    ReportError(9, nullptr);
    // Five texts mean that the dialog opened exactly once. The test must stop here otherwise,
    // because the lines below index into the list.
    ASSERT_EQ(seen.texts.size(), 5u);
    EXPECT_EQ(seen.texts[0], "Setup cannot continue");
    EXPECT_EQ(seen.texts[3], "OK");
    EXPECT_FALSE(seen.cancelShown);
}

} // namespace
