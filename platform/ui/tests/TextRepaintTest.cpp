/*
 * Checks that a control's picture follows its text, for a static, a button and an edit. Each
 * control is saved as a PNG and the file's bytes are compared before and after a text change, so
 * equal bytes stand for an equal look.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testing/PlatformTestEnv.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

namespace {

class TextRepaintTest : public PlatformTestEnv {
protected:
    std::string Picture(HWND h, const std::string& name) {
        std::string path = Scratch(name);
        // A failed save is reported, yet the method goes on and returns whatever bytes it can
        // read, possibly none.
        EXPECT_TRUE(VLSaveWindowAsPng(h, path.c_str()));
        std::string bytes;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            for (int c; (c = std::fgetc(f)) != EOF;)
                bytes.push_back(char(c));
            std::fclose(f);
        }
        return bytes;
    }
};

// A control draws its text in its own paint, so a new text, set by code or typed, shows at once.
TEST_F(TextRepaintTest, ANewTextShowsOnTheControl) {
    HWND parent = CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    struct Case {
        const char* cls;
        DWORD style;
    } cases[] = {{"Static", SS_LEFT}, {"Button", BS_PUSHBUTTON}, {"Edit", ES_AUTOHSCROLL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        HWND h = CreateWindowEx(0, c.cls, "one", WS_CHILD | WS_VISIBLE | c.style, 10, 10, 120, 24, parent,
                                nullptr, nullptr, nullptr);
        std::string one = Picture(h, "one.png");
        SetWindowText(h, "three"); // the test font draws a box a letter
        std::string two = Picture(h, "two.png");
        // Comparing inside EXPECT_TRUE keeps the raw PNG bytes out of a failure message.
        EXPECT_TRUE(one != two);
        SetWindowText(h, "one");
        EXPECT_TRUE(Picture(h, "again.png") == one);
        if (std::string(c.cls) == "Edit") {
            SetFocus(h);
            // Puts the caret after the three letters of "one", so the typed X is added to them.
            SendMessage(h, EM_SETSEL, 3, 3);
            VLKeyForTest(h, 0x58, "X");
            VLPumpMessages();
            EXPECT_TRUE(Picture(h, "typed.png") != one);
        }
        DestroyWindow(h);
    }
}

} // namespace
