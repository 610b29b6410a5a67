// The album's resource library: its strings, the two save-first questions and the message boxes as a
// person sees them, each text in full.

#include "AlbumTestEnv.h"

#include "model/AddPrompts.h"
#include "model/ResMessage.h"

#include "gdi/Gdi.h"
#include "ui/Controls.h"

#include <filesystem>

namespace {

// Runs the album's dialogs and message boxes for real and looks at them from within. A test fills
// a Seen with the button to press and perhaps a picture path, registers AnswerDialog as the script
// for the coming dialog, and then opens it modally. The script notes the buttons and any text that
// does not fit, saves the picture and presses the button, after which the test compares the notes
// with the result returned. The strings themselves are checked without a dialog.
struct Seen {
    int press = 0;
    std::string png, look;
    std::vector<std::string> buttons;
    std::vector<std::string> cut; // texts that need more lines than their static shows
};

// Measured in the static's own DC, with the font it draws with, at its width.
void NoteCutTexts(HWND hDlg, Seen* seen) {
    for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[16] = {}, text[256] = {};
        GetClassName(c, cls, sizeof cls);
        if (std::string(cls) != "Static") continue;
        GetWindowText(c, text, sizeof text);
        RECT shown{}, need{};
        GetClientRect(c, &shown);
        // Fixing the width first makes DrawText wrap the text as the static would and grow only
        // the height. With DT_CALCRECT it measures and draws nothing.
        need.right = shown.right;
        HDC dc = GetDC(c);
        DrawText(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK);
        ReleaseDC(c, dc);
        if (need.bottom > shown.bottom) seen->cut.push_back(text);
    }
}

// Runs while the dialog is open. The click has to come last, since it ends the dialog and there
// would be nothing left to read or to save as a picture.
void AnswerDialog(HWND hDlg, void* context) {
    auto* seen = static_cast<Seen*>(context);
    // Buttons are noted in the order of this list and not by their place on the screen, so
    // expected lists must run by ascending id. Missing or hidden buttons are passed over.
    for (int id : {1, 2, 6, 7, 1033, 1034})
        if (HWND b = GetDlgItem(hDlg, id); b && IsWindowVisible(b)) {
            char text[64] = {};
            GetWindowText(b, text, sizeof text);
            seen->buttons.push_back(std::to_string(id) + ":" + text);
        }
    NoteCutTexts(hDlg, seen);
    if (!seen->png.empty()) VLSaveWindowAsPng(hDlg, seen->png.c_str());
    SendMessage(GetDlgItem(hDlg, seen->press), BM_CLICK, 0, 0);
}

// Does nothing unless VL_LOOK_DIR is set. The folder must exist already, because copy_file does
// not make it and throws on failure.
void KeepForLooking(const std::string& png, const std::string& name) {
    if (const char* dir = std::getenv("VL_LOOK_DIR"))
        std::filesystem::copy_file(png, std::string(dir) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}

} // namespace

TEST_F(AlbumTestEnv, EveryStringOfTheseMessagesIsThere) {
    std::vector<UINT> ids;
    for (UINT id = 1000; id <= 1026; ++id)
        ids.push_back(id);
    for (UINT id : {1103u, 1117u, 1118u, 1143u, 1144u, 1145u})
        ids.push_back(id);
    for (UINT id : ids) {
        const std::string text = Str(id);
        EXPECT_FALSE(text.empty()) << id;
        // The texts of the plain message box carry no prefix; the others are errors.
        if (id == 1000 || id == 1103)
            EXPECT_EQ(text.find('|'), std::string::npos) << id;
        else
            EXPECT_EQ(text.substr(0, 3), "CE|") << id;
        const bool formatted = text.find("%s") != std::string::npos;
        // Lists the ids whose text takes an argument. The comparison works both ways, so giving a
        // message a %s or taking it away means changing this list too.
        const bool wantsArgument = (id >= 1006 && id <= 1008) || id == 1010 || id == 1011 || id == 1014 ||
                                   id == 1015 || id == 1016 || id == 1118 || id == 1143 || id == 1144;
        EXPECT_EQ(formatted, wantsArgument) << id;
    }
}

TEST_F(AlbumTestEnv, SaveFirstQuestionsAnswerByButton) {
    const struct {
        UINT id;
        int press, result;
    } cases[] = {
        {189, 1033, 100}, {189, 1034, 101}, {189, 2, IDCANCEL},
        {190, 1033, 100}, {190, 1034, 101}, {190, 2, IDCANCEL},
    };
    for (const auto& c : cases) {
        Seen seen;
        seen.press = c.press;
        // One picture for each dialog is enough, so only the row that presses Save As takes it.
        if (c.press == 1033) seen.png = Scratch("dialog" + std::to_string(c.id) + ".png");
        // The script must be in place before DoModal, which does not return until a button has
        // been pressed.
        VLSetModalScript(c.id, AnswerDialog, &seen);
        const INT_PTR result = c.id == 189 ? SImportSaveDialog().DoModal() : SBulkAddSaveDialog().DoModal();
        EXPECT_EQ(result, c.result) << c.id << " " << c.press;
        EXPECT_EQ(seen.buttons, (std::vector<std::string>{"2:Cancel", "1033:Save &As...", "1034:&Save"}))
            << c.id;
        EXPECT_EQ(seen.cut, std::vector<std::string>{}) << c.id;
        if (!seen.png.empty()) {
            const std::string bytes = ReadNativeFile(seen.png);
            // A PNG file has these letters at offsets 1 to 3, after one leading byte, so this
            // shows that a picture was really written.
            EXPECT_EQ(bytes.substr(1, 3), "PNG");
            KeepForLooking(seen.png, "kesres-dialog" + std::to_string(c.id) + ".png");
        }
    }
}

TEST_F(AlbumTestEnv, MessageBoxesAsShown) {
    // The environment's answerer would reply without showing anything. With it removed the boxes
    // really open, and the scripts below have to answer them.
    VLSetMessageBoxAnswerer(nullptr);
    const struct {
        const char *name, *text;
        int press;
        std::vector<std::string> buttons;
    } cases[] = {
        {"information", "CI|The album holds 12 pictures in 3 categories.", IDOK, {"1:OK"}},
        {"exclamation", nullptr, IDOK, {"1:OK"}},
        {"stop", "CF|The album file is damaged beyond repair.", IDOK, {"1:OK"}},
        {"question", "CQ|Delete the selected category and its 12 objects?", IDNO, {"6:&Yes", "7:&No"}},
        {"yesnocancel", "CY|Save the changes to the album?", IDCANCEL, {"2:Cancel", "6:&Yes", "7:&No"}},
    };
    for (const auto& c : cases) {
        Seen seen;
        seen.press = c.press;
        seen.png = Scratch(std::string("box-") + c.name + ".png");
        // The script finds the box by its caption, which is the application caption set by the
        // environment.
        VLSetModalScriptByCaption("Pictavia", AnswerDialog, &seen);
        // A row without text uses message 1007 instead, with a path filled in for its %s. In the
        // other rows the letters before the bar choose the buttons: CQ gives Yes and No, CY adds
        // Cancel.
        const int result = c.text ? ResMessageBox(SResString(c.text))
                                  : ResMessageBoxFormat(UINT(1007), SResString("C:\\PICTURES\\SUNSET.BMP"));
        EXPECT_EQ(result, c.press) << c.name;
        EXPECT_EQ(seen.buttons, c.buttons) << c.name;
        EXPECT_EQ(seen.cut, std::vector<std::string>{}) << c.name;
        KeepForLooking(seen.png, std::string("kesres-box-") + c.name + ".png");
    }
}
