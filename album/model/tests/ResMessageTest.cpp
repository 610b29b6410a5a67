// The message box whose buttons, icon and help context come from the message text's prefix.

#include "AlbumTestEnv.h"

#include "model/ResMessage.h"

// Each text goes through the parser on its own and then through the whole message box, and both
// must agree with the same row.
TEST_F(AlbumTestEnv, PrefixChoosesButtonsIconAndHelp) {
    // info is also the style of a text without a bar or without a C; stop is the one for a letter
    // after C that isn't known.
    constexpr UINT info = MB_OK | MB_ICONINFORMATION, warn = MB_OK | MB_ICONEXCLAMATION,
                   stop = MB_OK | MB_ICONSTOP;
    // The prefix ends at the first bar. The letter after C sets buttons and icon, and the digits
    // after the first H give the help id; the two may come in either order. "CQH77x9H5" gives 77:
    // the number ends at the x and the second H is ignored. An H without digits gives 0.
    const struct {
        const char* text;
        const char* message;
        UINT style, help;
        int answer;
    } cases[] = {
        {"CA|Done.", "Done.", info, 0, IDOK},
        {"Ca|Done.", "Done.", info, 0, IDOK},
        {"CI|Done.", "Done.", info, 0, IDOK},
        {"Ci|Done.", "Done.", info, 0, IDOK},
        {"CE|Failed.", "Failed.", warn, 0, IDOK},
        {"CW|Careful.", "Careful.", warn, 0, IDOK},
        {"Cw|Careful.", "Careful.", warn, 0, IDOK},
        {"CF|Fatal.", "Fatal.", stop, 0, IDOK},
        {"CQ|Delete it?", "Delete it?", MB_YESNO | MB_ICONQUESTION, 0, IDNO},
        {"CY|Save it?", "Save it?", MB_YESNOCANCEL | MB_ICONQUESTION, 0, IDCANCEL},
        {"Cq|Lower q.", "Lower q.", stop, 0, IDOK}, // only the upper-case Q asks
        {"CZ|Unknown.", "Unknown.", stop, 0, IDOK}, // any other letter
        {"H7C|C last.", "C last.", stop, 7, IDOK},  // the letter after C is the prefix's end
        {"No bar at all.", "No bar at all.", info, 0, IDOK},
        {"CE|one|two", "one|two", warn, 0, IDOK}, // the second bar stays in the message
        {"|Empty prefix.", "Empty prefix.", info, 0, IDOK},
        {"CEH1234|Help.", "Help.", warn, 1234, IDOK},
        {"H42CQ|First H.", "First H.", MB_YESNO | MB_ICONQUESTION, 42, IDYES},
        {"CQH77x9H5|Digits stop.", "Digits stop.", MB_YESNO | MB_ICONQUESTION, 77, IDYES},
        {"CEH|No digits.", "No digits.", warn, 0, IDOK},
        {"XH9|No C.", "No C.", info, 9, IDOK},
        {"CE|", "", warn, 0, IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SMessageStyle s = ParseMessagePrefix(c.text);
        EXPECT_STREQ(s.message, c.message);
        EXPECT_EQ(s.style, c.style);
        EXPECT_EQ(s.helpContext, c.help);

        VLClearMessageBoxes();
        // Set before the call, as it is the button the test environment presses. IDNO, IDCANCEL
        // and IDYES show that the answer is passed through and not fixed.
        m_answer = c.answer;
        EXPECT_EQ(ResMessageBox(SResString(c.text)), c.answer);
        ASSERT_EQ(VLMessageBoxes().size(), 1u);
        const VLMessageBoxRecord& box = VLMessageBoxes()[0];
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(box.caption, "Pictavia");
        EXPECT_EQ(box.type, c.style);
        EXPECT_EQ(box.helpId, c.help);
    }
}

// Only %s and %% are special. To printf, "% s" in "100% sure" would be a conversion as well, and
// %d would ask for a second argument; here both stay in the text.
TEST_F(AlbumTestEnv, FormatPutsTheArgumentIntoTheMessage) {
    ResMessageBoxFormat(SResString("CE|Cannot open %s; 100% sure, %% kept, %d left"),
                        SResString("C:\\A.TAV"));
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, "Cannot open C:\\A.TAV; 100% sure, % kept, %d left");
    EXPECT_EQ(VLMessageBoxes()[0].type, UINT(MB_OK | MB_ICONEXCLAMATION));
    // A string id is loaded first; the prefix may come from the resource library.
    VLClearMessageBoxes();
    // The cast picks the overload that takes a string id.
    ResMessageBoxFormat(UINT(1007), SResString("C:\\PICS\\A.BMP"));
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    // The wording is left to the resource library: checked are the name put in and the absence of
    // the bar, which shows that the prefix was cut off.
    EXPECT_NE(VLMessageBoxes()[0].text.find("C:\\PICS\\A.BMP"), std::string::npos);
    EXPECT_EQ(VLMessageBoxes()[0].text.find('|'), std::string::npos);
}
