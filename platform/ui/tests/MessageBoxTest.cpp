/*
 * Runs message boxes under test control and checks what they show and answer. A script registered
 * for a caption is called while the box with that caption is up; it reads the child windows or
 * pixels, leaves its findings in a global, and posts keys that close the box. MessageBox then
 * returns, and the test compares its result and the global with what it expects. An answerer can
 * instead supply the result without a script, so a test that relies on a script needs no answerer,
 * or one that returns 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "gdi/SystemMetrics.h"
#include "testing/PlatformTestEnv.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

namespace {

struct Seen {
    std::vector<std::string> buttons; // captions in order, the focused one marked with '*'
    std::string png;
};
Seen g_seen;

// Reads in binary so that the PNG bytes arrive unaltered. A file that can't be opened gives an
// empty string, not an error, so callers have to check the size.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Looks at the box as a user would, then presses Esc and Enter: a box with a way out ends on Esc,
// any other on its default button.
void LookAndLeave(HWND dlg, void* png) {
    // Starts afresh for each box; otherwise the captions of earlier boxes would pile up in the
    // list.
    g_seen = Seen{};
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[16], text[64];
        GetClassName(c, cls, sizeof cls);
        if (std::string(cls) != "Button") continue;
        GetWindowText(c, text, sizeof text);
        g_seen.buttons.push_back(std::string(GetFocus() == c ? "*" : "") + text);
    }
    // The parameter is the path to save to; scripts registered without one pass null and skip the
    // picture.
    if (png) {
        std::string path = static_cast<const char*>(png);
        VLSaveWindowAsPng(dlg, path.c_str());
        g_seen.png = ReadFile(path);
    }
    // The keys are posted, not sent, so they wait in the queue until this function has returned
    // and the box's own loop picks them up.
    PostMessage(dlg, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessage(dlg, WM_KEYDOWN, VK_RETURN, 0);
}

// The glyphs of the deterministic font are solid boxes a pixel apart: each box the static shows in full is
// counted, so a line that is cut or left out of sight counts short.
struct Glyphs {
    int whole = 0, cut = 0;
};
Glyphs g_glyphs;

void CountGlyphsAndLeave(HWND dlg, void*) {
    g_glyphs = Glyphs{};
    HWND text = nullptr;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[16];
        GetClassName(c, cls, sizeof cls);
        if (std::string(cls) == "Static") text = c;
    }
    if (text) {
        // Forces any pending paint now, as the pixels are read straight from the window below.
        UpdateWindow(text);
        RECT rc;
        GetClientRect(text, &rc);
        HDC dc = GetDC(text);
        const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
        // Points outside the client area count as background. That lets the scan look left of
        // column 0 and above row 0, and ends the height loop at the bottom edge.
        auto on = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < rc.right && y < rc.bottom && GetPixel(dc, x, y) == ink;
        };
        std::vector<int> heights;
        // An ink pixel with no ink to its left or above is the top left corner of a solid box, so
        // each box is found exactly once.
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x)
                if (on(x, y) && !on(x - 1, y) && !on(x, y - 1)) {
                    // Measures the box downwards from its corner; one clipped by the bottom edge
                    // comes out shorter.
                    int h = 0;
                    while (on(x, y + h))
                        ++h;
                    heights.push_back(h);
                }
        ReleaseDC(text, dc);
        // The tallest box found sets the full height, and any shorter one counts as cut. With no
        // boxes at all both counts stay 0, which fails the comparison with the expected number.
        const int full = heights.empty() ? 0 : *std::max_element(heights.begin(), heights.end());
        for (int h : heights)
            ++(h == full ? g_glyphs.whole : g_glyphs.cut);
    }
    // Enter alone is enough here, since it presses the default button whether or not the set has a
    // Cancel.
    PostMessage(dlg, WM_KEYDOWN, VK_RETURN, 0);
}

class MessageBoxTest : public PlatformTestEnv {};

TEST_F(MessageBoxTest, ButtonSetsDefaultButtonsAndTheirAnswers) {
    struct Case {
        UINT type;
        std::vector<std::string> buttons;
        int answer; // Esc where the set has Cancel (or is OK alone), else the default
    } cases[] = {
        {MB_OK, {"*OK"}, IDOK},
        {MB_OKCANCEL, {"*OK", "Cancel"}, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {"&Abort", "&Retry", "*&Ignore"}, IDIGNORE},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {"&Yes", "*&No", "Cancel"}, IDCANCEL},
        {MB_YESNO, {"*&Yes", "&No"}, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {"&Yes", "*&No"}, IDNO},
        {MB_RETRYCANCEL, {"*&Retry", "Cancel"}, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, {"&Yes", "*&No"}, IDNO}, // a default past the set is its last button
    };
    // The caption must match the one passed to MessageBox below, as that is how the script finds
    // its box.
    VLSetModalScriptByCaption("Question", &LookAndLeave);
    for (const Case& c : cases) {
        // For MB_YESNO with MB_DEFBUTTON2 there is no Cancel, so Esc leaves the box up and Enter
        // then presses the focused No, giving IDNO.
        EXPECT_EQ(MessageBox(nullptr, "Go on?", "Question", c.type), c.answer) << c.type;
        EXPECT_EQ(g_seen.buttons, c.buttons) << c.type;
    }
    EXPECT_EQ(VLWindowCount(), 0);
}

TEST_F(MessageBoxTest, EachBoxIsRecordedAndBeepsWithItsIcon) {
    struct Case {
        UINT type;
        UINT beep;
    } cases[] = {{MB_OK, 0},
                 {MB_ICONHAND, 0x10},
                 {MB_ICONQUESTION | MB_YESNO, 0x20},
                 {MB_ICONEXCLAMATION, 0x30},
                 {MB_ICONASTERISK, 0x40}};
    // The answerer's value is returned as it stands, so even the Yes/No case below ends in IDOK.
    VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return IDOK; });
    for (const Case& c : cases) {
        VLClearMessageBoxes();
        // Beeps are not cleared between cases, so each case checks for one more than before. The
        // recorded boxes are cleared, so the current one is at index 0.
        size_t beeps = VLBeepValues().size();
        EXPECT_EQ(MessageBox(nullptr, "Saved.", "Vellora", c.type), IDOK);
        ASSERT_EQ(VLBeepValues().size(), beeps + 1);
        EXPECT_EQ(VLBeepValues().back(), c.beep);
        ASSERT_EQ(VLMessageBoxes().size(), 1u);
        EXPECT_EQ(VLMessageBoxes()[0].text, "Saved.");
        EXPECT_EQ(VLMessageBoxes()[0].caption, "Vellora");
        EXPECT_EQ(VLMessageBoxes()[0].type, c.type);
    }
    // AfxMessageBox takes no caption of its own and uses the one set for the application.
    VLSetAppCaption("Calendar");
    AfxMessageBox("Done", MB_ICONASTERISK);
    EXPECT_EQ(VLMessageBoxes().back().caption, "Calendar");
    VLSetAppCaption(nullptr);
}

TEST_F(MessageBoxTest, EveryLineOfALongTextIsShown) {
    VLSetDeterministicFont(TRUE);
    VLSetMessageBoxAnswerer(nullptr);
    VLSetModalScriptByCaption("Long", &CountGlyphsAndLeave);
    const std::string sentence = "The album could not be saved because the disc is full. ";
    std::string text;
    // Six sentences of 55 characters make 330 characters without a line break, so the box has to
    // wrap them itself.
    for (int i = 0; i < 6; ++i)
        text += sentence;
    text += "\nFree some room on the disc, or save the album somewhere else, and try again.";
    // Spaces and the line break draw no ink, so only characters above the space are expected as
    // glyphs.
    const int glyphs = int(std::count_if(text.begin(), text.end(), [](char c) { return c > ' '; }));
    for (UINT type : {UINT(MB_OK), UINT(MB_YESNO | MB_ICONEXCLAMATION)}) {
        SCOPED_TRACE(type);
        MessageBox(nullptr, text.c_str(), "Long", type);
        EXPECT_EQ(g_glyphs.whole, glyphs);
        EXPECT_EQ(g_glyphs.cut, 0);
    }
    // The checks above are EXPECTs, which don't leave the test, so the font is switched back even
    // after a failure.
    VLSetDeterministicFont(FALSE);
}

// The answerer may decline (0): the box then shows and a caption script answers it.
TEST_F(MessageBoxTest, TheBoxDrawsTheSameEveryTime) {
    VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return 0; });
    VLSetModalScriptByCaption("Question", &LookAndLeave, (void*)"");
    std::string path = Scratch("box.png");
    // The script gets this pointer when the box opens, so the string must outlive both MessageBox
    // calls.
    VLSetModalScriptByCaption("Warning", &LookAndLeave, path.data());
    const char* text = "The file has been changed.\nSave the changes before closing?";
    EXPECT_EQ(MessageBox(nullptr, text, "Warning", MB_YESNOCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
    // Copied because the second box overwrites g_seen.
    std::string first = g_seen.png;
    // Two pictures that both failed to save would be empty and compare equal, so the size is
    // checked first.
    EXPECT_GT(first.size(), 500u);
    EXPECT_EQ(MessageBox(nullptr, text, "Warning", MB_YESNOCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
    EXPECT_EQ(g_seen.png, first);
    // A PNG file begins with one non-text byte followed by these three letters, hence offset 1.
    EXPECT_EQ(first.substr(1, 3), "PNG");
    // No text chunk or time stamp: the IHDR chunk is followed by pixel data (IDAT) or palette only.
    EXPECT_EQ(first.find("tEXt"), std::string::npos);
    EXPECT_EQ(first.find("tIME"), std::string::npos);
    // When set, the variable must name an existing directory, because opening the stream creates
    // only the file.
    if (const char* keep = getenv("VL_KEEP_PNG")) {
        std::ofstream(std::string(keep) + "/messagebox.png", std::ios::binary) << first;
    }
}

} // namespace
