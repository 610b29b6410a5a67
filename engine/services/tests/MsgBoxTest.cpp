// The engine's message box opened for real and answered as a user would.

#include "services/EngineMessage.h"
#include "services/EngineStartup.h"

#include "VelmainAppTestEnv.h"

#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Messages of the test on top of the resource chain.
std::map<UINT, std::string> g_messages;
// The loader that was installed before the test: SetUp saves it, LoadMessage falls back on it and
// TearDown puts it back.
VLStringLoader g_chain = nullptr;
// Looks in g_messages first, so a test can override an id, and passes the rest to the earlier
// loader; 0 means neither has the string. The copy is cut to size - 1 bytes to leave room for the
// terminator, which the returned length does not count, so size must be at least 1.
int LoadMessage(UINT id, char* buf, int size) {
    auto it = g_messages.find(id);
    if (it == g_messages.end()) return g_chain ? g_chain(id, buf, size) : 0;
    int n = int(std::min(it->second.size(), size_t(size - 1)));
    std::memcpy(buf, it->second.data(), size_t(n));
    buf[n] = '\0';
    return n;
}

// Carries data both ways: the test fills press and png before the box opens, and Answer fills the
// rest while it is up.
struct Seen {
    int press = 0;
    std::string text, png;
    std::string buttons; // the visible buttons as "code:caption", by code
    int hidden = 0;
    int defaultId = 0;
    WORD duringDraw = 0;
};

// Runs as the modal script for template 686. It records what the box shows first and presses a
// button last, because that press ends the box and MsgBox returns its code.
void Answer(HWND hDlg, void* context) {
    auto* seen = static_cast<Seen*>(context);
    char text[512] = {};
    GetDlgItemText(hDlg, 687, text, sizeof text);
    seen->text = text;
    // Walking the codes upwards makes the string independent of where the buttons stand, so "="
    // gives "1:&OK 2:&Cancel " even though Cancel is its default.
    for (int code = 1; code <= 7; ++code)
        if (HWND b = GetDlgItem(hDlg, code); b && IsWindowVisible(b)) {
            GetWindowText(b, text, sizeof text);
            seen->buttons += std::to_string(code) + ":" + text + " ";
        }
    // Only buttons that exist but are not visible count here; an id without a control adds
    // nothing.
    for (int id = 689; id <= 691; ++id)
        if (HWND b = GetDlgItem(hDlg, id); b && !IsWindowVisible(b)) ++seen->hidden;
    // The reply carries the id in its low word and a flag in its high word, so the high word has
    // to be cut off before comparing.
    seen->defaultId = LOWORD(SendMessage(hDlg, DM_GETDEFID, 0, 0));
    seen->duringDraw = GetVelmainApp()->m_Settings.m_bMessageDuringDraw;
    if (!seen->png.empty()) VLSaveWindowAsPng(hDlg, seen->png.c_str());
    // The icon does nothing when pressed.
    SendMessage(GetDlgItem(hDlg, 688), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(hDlg, seen->press), BM_CLICK, 0, 0);
}

class MsgBoxTest : public VelmainAppTestEnv {
protected:
    void SetUp() override {
        VelmainAppTestEnv::SetUp();
        CreateEngineGdiObjects();
        // The earlier loader must be saved before LoadMessage replaces it, or the fallback would
        // call LoadMessage itself without end.
        g_chain = VLGetStringLoader();
        VLSetStringLoader(LoadMessage);
    }
    void TearDown() override {
        // The loader and the scripts are global, so both are reset here, or the next test would
        // inherit them.
        VLSetStringLoader(g_chain);
        VLClearModalScripts();
        VelmainAppTestEnv::TearDown();
    }
};

} // namespace

TEST_F(MsgBoxTest, EveryButtonSetOnTheRealBox) {
    // The leading marks choose the buttons and are not shown. "?" and ":" also end the text with a
    // question mark, after trailing blanks are dropped: ":Quit   " becomes "Quit?".
    g_messages = {{9100, "Plain"},          {9101, "=Cancel or OK"}, {9102, "$Disk error"},
                  {9103, "@#Save changes"}, {9104, "?Delete it"},    {9105, "|Not ready"},
                  {9106, ":Quit   "},       {9107, "-`Beep"}};
    const struct {
        WORD id;
        const char* text;
        const char* buttons; // the visible buttons by command code
        // Every visible button's code with the default first, which is why codes[0] is compared
        // with the default id.
        std::vector<int> codes;
    } cases[] = {
        {9100, "Plain", "1:&OK ", {1}},
        {9101, "Cancel or OK", "1:&OK 2:&Cancel ", {2, 1}},
        {9102, "Disk error", "3:&Abort 4:&Retry 5:&Ignore ", {5, 4, 3}},
        {9103, "Save changes", "2:&Cancel 6:&Yes 7:&No ", {2, 7, 6}},
        {9104, "Delete it?", "6:&Yes 7:&No ", {7, 6}},
        {9105, "Not ready", "2:&Cancel 4:&Retry ", {2, 4}},
        {9106, "Quit?", "2:&Cancel 6:&Yes ", {2, 6}},
        {9107, "Beep", "1:&OK ", {1}},
    };
    for (const auto& c : cases) {
        for (int code : c.codes) {
            Seen seen;
            seen.press = code;
            if (c.id == 9103 && code == 2) seen.png = Scratch("msgbox.png");
            VLSetModalScript(686, Answer, &seen);
            // Cleared in each round, so the 1 seen during the box and after it comes from this
            // call of MsgBox.
            Settings().m_bMessageDuringDraw = 0;
            // The list of beeps grows over the rounds, so only the difference belongs to this box.
            const size_t beeps = VLBeepValues().size();
            EXPECT_EQ(MsgBox(c.id), code) << c.id;
            EXPECT_EQ(seen.text, c.text) << c.id;
            EXPECT_EQ(seen.buttons, c.buttons) << c.id;
            // The template has three push buttons: a two-button set such as "=" leaves 3 - 2 = 1
            // hidden.
            EXPECT_EQ(seen.hidden, 3 - int(c.codes.size())) << c.id;
            EXPECT_EQ(seen.defaultId, c.codes[0]) << c.id;
            EXPECT_EQ(seen.duringDraw, 1) << c.id;
            EXPECT_EQ(Settings().m_bMessageDuringDraw, 1) << c.id;
            EXPECT_EQ(VLBeepValues().size() - beeps, c.id == 9107 ? 1u : 0u) << c.id;
            if (!seen.png.empty())
                if (const char* dir = std::getenv("VL_LOOK_DIR"))
                    WriteNativeFile(std::string(dir) + "/msgbox-set3.png", ReadNativeFile(seen.png));
        }
    }
}

TEST_F(MsgBoxTest, InsertsAndMissingStrings) {
    // In 9200 the insert goes before the text. In 9210 it goes after it, and the string under the
    // next id, 9211, follows. No string exists for 9250, so the fallback text appears.
    g_messages = {{9200, "! cannot be read."}, {9210, "^Could not open "}, {9211, "(see the log)"}};
    const struct {
        WORD id;
        const char *insert, *text;
    } cases[] = {
        {9200, "C:\\a.vl3", "C:\\a.vl3 cannot be read."},
        {9210, "C:\\b.vl3", "Could not open C:\\b.vl3(see the log)"},
        {9250, "", "String not found for error"},
    };
    for (const auto& c : cases) {
        Seen seen;
        seen.press = 1;
        VLSetModalScript(686, Answer, &seen);
        EXPECT_EQ(MsgBox(nullptr, c.id, CString(c.insert)), 1) << c.id;
        EXPECT_EQ(seen.text, c.text) << c.id;
        EXPECT_EQ(seen.buttons, "1:&OK ") << c.id;
    }
}

TEST_F(MsgBoxTest, NoTemplateNoBox) {
    g_messages = {{9300, "=Sure"}};
    // Without the module the dialog template cannot be found, and MsgBox returns -1, which no
    // button code equals. Both handles are cleared so that neither outlives the module.
    FreeLibrary(m_velres);
    m_velres = nullptr;
    Settings().m_hResourceModule = nullptr;
    EXPECT_EQ(MsgBox(9300), -1);
}

namespace {

// The outer box's pixels before and after the inner box, and the inner box's result.
struct Nested {
    std::vector<DWORD> before, after;
    int inner = 0;
};

void CloseInner(HWND hDlg, void*) {
    SendMessage(GetDlgItem(hDlg, 1), BM_CLICK, 0, 0);
}

// The outer box raises a second one, as a repaint under it could, and is composed before and after.
void OuterRaisesInner(HWND hDlg, void* context) {
    auto* n = static_cast<Nested*>(context);
    int cx = 0, cy = 0;
    VLComposeWindowForTest(hDlg, n->before, cx, cy);
    // Replaces the script for the same template while the outer one is still running, so the inner
    // box is answered by CloseInner instead of raising yet another box.
    VLSetModalScript(686, CloseInner, nullptr);
    n->inner = MsgBox(nullptr, 9401);
    // Forces a full repaint before the second picture; otherwise the old pixels could hide an icon
    // or text taken over from the inner box.
    InvalidateRect(hDlg, nullptr, TRUE);
    UpdateWindow(hDlg);
    VLComposeWindowForTest(hDlg, n->after, cx, cy);
    SendMessage(GetDlgItem(hDlg, 1), BM_CLICK, 0, 0);
}

} // namespace

TEST_F(MsgBoxTest, ABoxRaisedUnderAnotherLeavesTheFirstAsItWas) {
    g_messages = {{9400, "+Stopped"}, {9401, "*Noted"}};
    Nested n;
    VLSetModalScript(686, OuterRaisesInner, &n);
    EXPECT_EQ(MsgBox(nullptr, 9400), 1);
    EXPECT_EQ(n.inner, 1);
    // Two empty pictures would compare equal, so the first must hold pixels for the comparison to
    // mean anything.
    ASSERT_FALSE(n.before.empty());
    EXPECT_TRUE(n.before == n.after) << "the first box still shows its own icon and text";
}
