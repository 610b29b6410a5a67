/*
 * Runs the file, font, colour and folder dialogs without a user. A test registers a script for a
 * dialog's id with VLSetModalScript and calls DoModal or the matching API function; the script
 * gets the open dialog, works its controls and ends it, and the test then checks the result.
 * Scripts, hooks and the message box answerer report through g_log, which SetUp clears. SetUp also
 * writes the small set of files that the expected counts and paths rest on, and TearDown checks
 * that the current directory is where it was.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/System.h"
#include "gdi/Gdi.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CColorDialog.h"
#include "ui/CFileDialog.h"
#include "ui/CFontDialog.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

namespace {

std::vector<std::string> g_log;

HWND Item(HWND dlg, int id) {
    return GetDlgItem(dlg, id);
}
// The list is child 1 of the view window, not a direct child of the dialog.
HWND FileList(HWND dlg) {
    return GetDlgItem(GetDlgItem(dlg, VL_FD_VIEW), 1);
}
int ListCount(HWND dlg) {
    return int(SendMessage(FileList(dlg), VL_LVM_GETITEMCOUNT, 0, 0));
}

// Types into the name box and presses Enter as a user would, then Esc (which only acts when the dialog
// is still open).
void TypeAndEnter(HWND dlg, const char* text) {
    SetFocus(Item(dlg, VL_FD_NAME));
    // Selects the whole text, so that typing replaces what stands in the box.
    SendMessage(Item(dlg, VL_FD_NAME), EM_SETSEL, 0, -1);
    VLTypeTextForTest(dlg, text);
    VLPressKeyForTest(dlg, VK_RETURN);
    // After a refused name this is what ends DoModal, with IDCANCEL.
    VLPressKeyForTest(dlg, VK_ESCAPE);
}

int g_boxAnswer = IDOK;
// Answers message boxes for the dialogs: the text goes into the log, and the answer the test chose
// comes back as the button pressed.
int Answer(const char* text, const char*, UINT, void*) {
    g_log.push_back(std::string("box ") + text);
    return g_boxAnswer;
}

class CommonDialogTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_log.clear();
        g_boxAnswer = IDOK;
        VLSetMessageBoxAnswerer(&Answer);
        // PICS gets three bitmaps, one text file and the folder SUB; the list counts and the
        // select-all result depend on exactly this set.
        for (const char* f : {"PICS/a.bmp", "PICS/b.BMP", "PICS/notes.txt", "PICS/my pic.bmp",
                              "PICS/SUB/c.bmp", "APPS/SUB/x.txt"})
            WriteNativeFile(Home() + "/" + f, "x");
        char cwd[4096];
        ASSERT_TRUE(getcwd(cwd, sizeof cwd));
        m_cwd = cwd;
    }
    void TearDown() override {
        // No common dialog moves the current directory.
        char cwd[4096];
        ASSERT_TRUE(getcwd(cwd, sizeof cwd));
        EXPECT_EQ(m_cwd, cwd);
        PlatformTestEnv::TearDown();
    }
    std::string m_cwd;
};

// Carried to TypeScript through the script's void pointer, so the test's object must live until
// DoModal returns.
struct Typed {
    const char* text;
};

void TypeScript(HWND dlg, void* c) {
    TypeAndEnter(dlg, static_cast<Typed*>(c)->text);
}

TEST_F(CommonDialogTest, TypedNamesAreCheckedAndComeBackAsDosPaths) {
    struct Case {
        // TRUE opens a file, FALSE saves one.
        BOOL open;
        // These decide whether a name is refused: missing.bmp fails under OFN_FILEMUSTEXIST and
        // passes with 0.
        DWORD flags;
        // Added to a name without an extension, so report becomes report.txt. Of *.tav the part
        // after the dot is used, and a name that ends in a dot stays as typed.
        const char* defExt;
        // Relative names start from C:\PICS and dot parts are resolved: sub\..\b.bmp gives
        // C:\PICS\b.bmp, in the typed case although the file is b.BMP. A full path leaves the
        // starting folder aside.
        const char* typed;
        // For the overwrite question IDNO keeps the dialog open, so the Esc in TypeAndEnter turns
        // the result into IDCANCEL; IDYES accepts the name.
        int boxAnswer;
        INT_PTR result;
        const char* path;
        const char* box; // the start of the message shown, or ""
    } cases[] = {
        {TRUE, OFN_FILEMUSTEXIST, nullptr, "a.bmp", IDOK, IDOK, "C:\\PICS\\a.bmp", ""},
        {TRUE, OFN_FILEMUSTEXIST, nullptr, "sub\\..\\b.bmp", IDOK, IDOK, "C:\\PICS\\b.bmp", ""},
        {TRUE, OFN_FILEMUSTEXIST, nullptr, "missing.bmp", IDOK, IDCANCEL, "",
         "C:\\PICS\\missing.bmp\nFile not found."},
        {TRUE, 0, nullptr, "missing.bmp", IDOK, IDOK, "C:\\PICS\\missing.bmp", ""},
        {TRUE, OFN_PATHMUSTEXIST, nullptr, "NOPE\\x.bmp", IDOK, IDCANCEL, "",
         "C:\\PICS\\NOPE\\x.bmp\nPath does not exist."},
        {FALSE, 0, "txt", "report", IDOK, IDOK, "C:\\PICS\\report.txt", ""},
        {FALSE, 0, "*.tav", "album", IDOK, IDOK, "C:\\PICS\\album.tav", ""},
        {FALSE, 0, "txt", "report.", IDOK, IDOK, "C:\\PICS\\report.", ""},
        {FALSE, OFN_OVERWRITEPROMPT, "txt", "notes", IDNO, IDCANCEL, "",
         "C:\\PICS\\notes.txt already exists."},
        {FALSE, OFN_OVERWRITEPROMPT, "txt", "notes", IDYES, IDOK, "C:\\PICS\\notes.txt",
         "C:\\PICS\\notes.txt already"},
        {TRUE, 0, nullptr, "C:\\APPS\\SUB\\x.txt", IDOK, IDOK, "C:\\APPS\\SUB\\x.txt", ""},
    };
    for (const Case& c : cases) {
        g_log.clear();
        g_boxAnswer = c.boxAnswer;
        Typed t{c.typed};
        VLSetModalScript(VL_IDD_FILEDIALOG, &TypeScript, &t);
        CFileDialog d(c.open, c.defExt, nullptr, c.flags, "Pictures (*.bmp)|*.bmp|All Files (*.*)|*.*||");
        d.m_ofn.lpstrInitialDir = "C:\\PICS";
        EXPECT_EQ(d.DoModal(), c.result) << c.typed;
        if (c.result == IDOK) {
            EXPECT_EQ(std::string(d.GetPathName()), c.path) << c.typed;
        }
        if (*c.box) {
            // Checked before g_log[0] is read. The next line then tests that the message begins
            // with the expected text, since rfind from 0 can match at the start alone.
            ASSERT_EQ(g_log.size(), 1u) << c.typed;
            EXPECT_EQ(g_log[0].rfind(std::string("box ") + c.box, 0), 0u) << g_log[0];
        } else {
            EXPECT_TRUE(g_log.empty()) << c.typed << ": " << (g_log.empty() ? "" : g_log[0]);
        }
    }
}

class CLoggingFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    // Good for one refusal: OnFileNameOK returns it and clears it, so a second OK passes.
    BOOL m_refuse = FALSE;

protected:
    BOOL OnInitDialog() override {
        CFileDialog::OnInitDialog();
        // As the program's dialogs relabel their OK button.
        ::SetDlgItemText(m_hWnd, IDOK, "&Add");
        // FALSE keeps the dialog manager from moving the focus to its default control.
        return FALSE;
    }
    // nFilterIndex counts from 1, so item 1 of the type combo box is logged as 2.
    void OnTypeChange() override { g_log.push_back("type " + std::to_string(m_ofn.nFilterIndex)); }
    // A nonzero return keeps the dialog open. By now lpstrFile already holds the full path.
    BOOL OnFileNameOK() override {
        g_log.push_back("name ok " + std::string(m_ofn.lpstrFile));
        BOOL r = m_refuse;
        m_refuse = FALSE;
        return r;
    }
};

void BrowseTypesAndFolders(HWND dlg, void*) {
    char ok[16];
    GetWindowText(Item(dlg, IDOK), ok, sizeof ok);
    g_log.push_back(std::string("ok label ") + ok);
    g_log.push_back("listed " + std::to_string(ListCount(dlg))); // SUB, a.bmp, b.BMP, my pic.bmp
    VLPickComboItemForTest(Item(dlg, VL_FD_TYPE), 1);
    g_log.push_back("listed " + std::to_string(ListCount(dlg))); // and notes.txt
    // TRUE goes into the folder, as the next count shows; FALSE below just selects c.bmp for the
    // OK button.
    VLPickFileForTest(dlg, "SUB", TRUE);
    g_log.push_back("listed " + std::to_string(ListCount(dlg))); // c.bmp
    VLPickFileForTest(dlg, "c.bmp", FALSE);
    VLClickButtonForTest(Item(dlg, IDOK)); // refused by OnFileNameOK
    VLClickButtonForTest(Item(dlg, IDOK));
}

TEST_F(CommonDialogTest, TypesFoldersAndTheClassHooks) {
    VLSetModalScript(VL_IDD_FILEDIALOG, &BrowseTypesAndFolders);
    // The filter pairs are parted by newlines here and by bars in other tests; the dialog has to
    // take both forms.
    CLoggingFileDialog d(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                         "Pictures (*.bmp)\n*.bmp\nAll Files (*.*)\n*.*\n\n");
    d.m_ofn.lpstrInitialDir = "C:\\PICS";
    d.m_refuse = TRUE;
    VLPumpMessages();
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"ok label &Add", "listed 4", "type 2", "listed 5", "listed 1",
                                        "name ok C:\\PICS\\SUB\\c.bmp", "name ok C:\\PICS\\SUB\\c.bmp"}));
    EXPECT_EQ(std::string(d.GetPathName()), "C:\\PICS\\SUB\\c.bmp");
    EXPECT_EQ(std::string(d.GetFileName()), "c.bmp");
    EXPECT_EQ(std::string(d.GetFileExt()), "bmp");
    EXPECT_EQ(std::string(d.GetFileTitle()), "c");
    EXPECT_EQ(d.m_ofn.nFilterIndex, 2u);
    EXPECT_EQ(d.m_ofn.nFileOffset, 12);
}

// Each label's text on one line, measured in the label's own DC, and whether the label ends before the
// field it names.
void MeasureLabels(HWND dlg, void*) {
    const std::pair<int, int> pairs[] = {
        {VL_FD_FOLDERLABEL, VL_FD_FOLDER}, {VL_FD_NAMELABEL, VL_FD_NAME}, {VL_FD_TYPELABEL, VL_FD_TYPE}};
    for (auto [id, field] : pairs) {
        HWND label = Item(dlg, id);
        RECT at{}, fieldAt{};
        GetWindowRect(label, &at);
        GetWindowRect(Item(dlg, field), &fieldAt);
        char text[64] = "";
        GetWindowText(label, text, sizeof text);
        RECT shown{}, need{};
        GetClientRect(label, &shown);
        HDC dc = GetDC(label);
        // DT_CALCRECT measures without drawing, and the ampersand counts as the underline mark,
        // not as a character.
        DrawText(dc, text, -1, &need, DT_CALCRECT | DT_SINGLELINE);
        ReleaseDC(label, dc);
        g_log.push_back(std::string(text) +
                        (need.right <= shown.right && need.bottom <= shown.bottom ? " fits" : " is cut") +
                        (at.right <= fieldAt.left ? ", clear" : ", overlaps"));
    }
    // A picture is written just when the environment names a folder; the checks do not depend on
    // it.
    if (const char* dir = std::getenv("VL_PNG_DIR"))
        VLSaveWindowAsPng(dlg, (std::string(dir) + "/file-dialog.png").c_str());
    VLClickButtonForTest(Item(dlg, IDCANCEL));
}

TEST_F(CommonDialogTest, TheLabelsShowInFull) {
    VLSetModalScript(VL_IDD_FILEDIALOG, &MeasureLabels);
    CFileDialog d(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Pictures (*.bmp)\n*.bmp\n\n");
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Look &in: fits, clear", "File &name: fits, clear",
                                               "Files of &type: fits, clear"}));
}

std::string FolderList(HWND dlg) {
    HWND combo = Item(dlg, VL_FD_FOLDER);
    std::string out;
    const int n = int(SendMessage(combo, CB_GETCOUNT, 0, 0));
    const int sel = int(SendMessage(combo, CB_GETCURSEL, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[MAX_PATH] = "";
        SendMessage(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(buf)));
        out += (out.empty() ? "" : " ") + std::string(i == sel ? "[" : "") + buf + (i == sel ? "]" : "");
    }
    return out;
}

// Logs the folder list three times, at the start and after each press of Up, then cancels.
void PressUpTwice(HWND dlg, void*) {
    g_log.push_back(FolderList(dlg));
    for (int press = 0; press < 2; ++press) {
        VLClickButtonForTest(Item(dlg, VL_FD_UP));
        VLPumpMessages();
        g_log.push_back(FolderList(dlg));
    }
    VLClickButtonForTest(Item(dlg, IDCANCEL));
}

// A starting folder with a trailing separator (as the missing-picture dialog gives it) is listed once and
// Up leaves it at the first press.
TEST_F(CommonDialogTest, UpGoesUpAtTheFirstPress) {
    struct Case {
        const char* start;
        std::vector<std::string> lists;
    } cases[] = {
        {"C:\\PICS\\SUB\\", {"C:\\ C:\\PICS [C:\\PICS\\SUB]", "C:\\ [C:\\PICS]", "[C:\\]"}},
        {"C:\\PICS\\", {"C:\\ [C:\\PICS]", "[C:\\]", "[C:\\]"}},
        {"C:\\PICS", {"C:\\ [C:\\PICS]", "[C:\\]", "[C:\\]"}},
        {"C:\\", {"[C:\\]", "[C:\\]", "[C:\\]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        g_log.clear();
        VLSetModalScript(VL_IDD_FILEDIALOG, &PressUpTwice);
        CFileDialog d(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "All Files (*.*)|*.*||");
        d.m_ofn.lpstrInitialDir = c.start;
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        EXPECT_EQ(g_log, c.lists);
    }
}

// GetNextPathName moves p on and makes it null after the last name, which ends the loop.
std::vector<std::string> AllPaths(const CFileDialog& d) {
    std::vector<std::string> v;
    for (POSITION p = d.GetStartPosition(); p;)
        v.push_back(std::string(d.GetNextPathName(p)));
    return v;
}

TEST_F(CommonDialogTest, MultipleSelectionInTheNulAndTheBlankForms) {
    struct Case {
        // 4 gives the form with NULs between folder and names, 3 the one with blanks.
        DWORD major;
        const char* typed;
        INT_PTR result;
        // Built with an explicit length because the text holds NULs. In the first case that is 7
        // for the folder, 5 for each name, a NUL after each of the three, the NUL that closes the
        // list and the literal's own: 22. A single pick has no separate folder part, just the full
        // path.
        std::string buffer;
        std::vector<std::string> paths;
    } cases[] = {
        {4,
         "\"a.bmp\" \"b.BMP\"",
         IDOK,
         std::string("C:\\PICS\0a.bmp\0b.BMP\0\0", 22),
         {"C:\\PICS\\a.bmp", "C:\\PICS\\b.BMP"}},
        {4,
         "\"my pic.bmp\" \"a.bmp\"",
         IDOK,
         std::string("C:\\PICS\0my pic.bmp\0a.bmp\0\0", 27),
         {"C:\\PICS\\my pic.bmp", "C:\\PICS\\a.bmp"}},
        {4, "a.bmp", IDOK, std::string("C:\\PICS\\a.bmp\0\0", 15), {"C:\\PICS\\a.bmp"}},
        {3,
         "\"a.bmp\" \"b.BMP\"",
         IDOK,
         std::string("C:\\PICS a.bmp b.BMP\0", 20),
         {"C:\\PICS\\a.bmp", "C:\\PICS\\b.BMP"}},
        // The blank form cannot carry a name with a blank: refused as an invalid name.
        {3, "\"my pic.bmp\" \"a.bmp\"", IDCANCEL, "", {}},
    };
    for (const Case& c : cases) {
        g_log.clear();
        // Set before the dialog runs, since the version, 4.0 or 3.95, decides which of the two
        // forms is written.
        VLSetVersion(c.major, c.major == 4 ? 0 : 95, 950, 1);
        Typed t{c.typed};
        VLSetModalScript(VL_IDD_FILEDIALOG, &TypeScript, &t);
        std::vector<char> buf(1000, 0);
        CFileDialog d(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, "All (*.*)|*.*||");
        d.m_ofn.lpstrFile = buf.data();
        d.m_ofn.nMaxFile = DWORD(buf.size());
        d.m_ofn.lpstrInitialDir = "C:\\PICS";
        EXPECT_EQ(d.DoModal(), c.result) << c.typed;
        if (c.result != IDOK) {
            // The refusal shows one message and the Esc then cancels, so there is no buffer to
            // compare.
            ASSERT_EQ(g_log.size(), 1u);
            EXPECT_EQ(g_log[0], "box my pic.bmp\nThe file name is not valid.");
            continue;
        }
        // Compares by length, so the NULs between the names are checked as well.
        EXPECT_EQ(std::string(buf.data(), c.buffer.size()), c.buffer) << c.typed;
        EXPECT_EQ(AllPaths(d), c.paths) << c.typed;
    }
}

TEST_F(CommonDialogTest, ATooSmallBufferFailsWithItsError) {
    Typed t{"a.bmp"};
    VLSetModalScript(VL_IDD_FILEDIALOG, &TypeScript, &t);
    // C:\PICS\a.bmp is 13 characters and is closed by two NULs, so it needs 15 and 8 are too few.
    char small[8] = "";
    OPENFILENAME ofn;
    ofn.lpstrFile = small;
    ofn.nMaxFile = sizeof small;
    ofn.lpstrInitialDir = "C:\\PICS";
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // The size stands in the buffer in place of the path, as a 16-bit number with the low byte
    // first.
    EXPECT_EQ(BYTE(small[0]) | BYTE(small[1]) << 8, 15); // the size the result needs
}

// The program's own select-all: its button in the child template selects every file of the list.
UINT_PTR CALLBACK SelectAllHook(HWND child, UINT msg, WPARAM wp, LPARAM lp) {
    // lParam is the OPENFILENAME here; the 42 in lCustData shows that the caller's data came
    // through.
    if (msg == WM_INITDIALOG) {
        g_log.push_back(std::string("init ") +
                        (reinterpret_cast<OPENFILENAME*>(lp)->lCustData == 42 ? "ofn" : "?"));
        return TRUE;
    }
    // FALSE lets the dialog go on, which at CDN_FILEOK means closing with the chosen files.
    if (msg == WM_NOTIFY) {
        auto* n = reinterpret_cast<OFNOTIFY*>(lp);
        if (n->hdr.code == CDN_INITDONE) g_log.push_back("initdone");
        if (n->hdr.code == CDN_FILEOK) g_log.push_back("fileok");
        return FALSE;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == 1024) {
        // The hook gets the child dialog made from the template, so the file list is reached
        // through its parent.
        HWND list = GetDlgItem(GetDlgItem(GetParent(child), VL_FD_VIEW), 1);
        // Laid out like the start of a list-view item: mask, item, subitem, state, state mask. The
        // index -1 in the message applies the state to the whole list.
        UINT item[5] = {0x8, 0, 0, VL_LVIS_SELECTED, VL_LVIS_SELECTED};
        SendMessage(list, VL_LVM_SETITEMSTATE, WPARAM(-1), LPARAM(item));
        // The folder SUB is listed too, but the expected count is 3, the bitmaps alone.
        g_log.push_back("selected " + std::to_string(SendMessage(list, VL_LVM_GETSELECTEDCOUNT, 0, 0)));
        return TRUE;
    }
    return FALSE;
}

void ClickSelectAllThenOk(HWND dlg, void*) {
    // The child is found by the button 1024 it holds, as the dialog's other children have no such
    // control.
    HWND child = nullptr;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgItem(c, 1024)) child = c;
    ASSERT_NE(child, nullptr);
    // The child sits below the dialog's own controls.
    RECT cr, ok;
    GetWindowRect(child, &cr);
    GetWindowRect(Item(dlg, IDOK), &ok);
    EXPECT_GE(cr.top, ok.bottom);
    VLClickButtonForTest(GetDlgItem(child, 1024));
    VLClickButtonForTest(Item(dlg, IDOK));
}

TEST_F(CommonDialogTest, AnExplorerChildTemplateWithItsHook) {
    VLSetModalScript(VL_IDD_FILEDIALOG, &ClickSelectAllThenOk);
    std::vector<char> buf(2000, 0);
    CFileDialog d(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE,
                  "Pictures (*.bmp)|*.bmp||");
    d.m_ofn.lpstrFile = buf.data();
    d.m_ofn.nMaxFile = DWORD(buf.size());
    d.m_ofn.lpstrInitialDir = "C:\\PICS";
    d.m_ofn.lpfnHook = &SelectAllHook;
    d.m_ofn.lpTemplateName = MAKEINTRESOURCE(130);
    d.m_ofn.lCustData = 42;
    EXPECT_EQ(d.DoModal(), IDOK);
    // The hook's own initialisation comes first, CDN_INITDONE follows, and CDN_FILEOK comes last,
    // after the click on OK.
    EXPECT_EQ(g_log, (std::vector<std::string>{"init ofn", "initdone", "selected 3", "fileok"}));
    EXPECT_EQ(AllPaths(d),
              (std::vector<std::string>{"C:\\PICS\\a.bmp", "C:\\PICS\\b.BMP", "C:\\PICS\\my pic.bmp"}));
}

// Global because a lambda without captures cannot reach a local variable of the test.
UINT g_unanswered = 0;
TEST_F(CommonDialogTest, AnUnansweredCommonDialogIsReportedByItsId) {
    // The test registers no script for the colour dialog, so DoModal returns -1 instead of
    // waiting, and the handler learns which dialog it was.
    VLSetUnansweredModalHandler([](UINT id, const char*) { g_unanswered = id; });
    CColorDialog d;
    EXPECT_EQ(d.DoModal(), -1);
    EXPECT_EQ(g_unanswered, VL_IDD_COLORDIALOG);
}

// Needs the whole text in the same case, and gives -1 if no item matches.
int IndexOf(HWND combo, const char* text) {
    int n = int(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[64];
        SendMessage(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(buf));
        if (std::strcmp(buf, text) == 0) return i;
    }
    return -1;
}

void PickBoldItalic12RedUnderlined(HWND dlg, void*) {
    char face[64];
    // The inner message finds the selected index; its text is the face the dialog started from.
    SendMessage(Item(dlg, VL_FONT_FACE), CB_GETLBTEXT,
                SendMessage(Item(dlg, VL_FONT_FACE), CB_GETCURSEL, 0, 0), LPARAM(face));
    g_log.push_back(std::string("face ") + face);
    VLPickComboItemForTest(Item(dlg, VL_FONT_STYLE), IndexOf(Item(dlg, VL_FONT_STYLE), "Bold Italic"));
    VLPickComboItemForTest(Item(dlg, VL_FONT_SIZE), IndexOf(Item(dlg, VL_FONT_SIZE), "12"));
    VLPickComboItemForTest(Item(dlg, VL_FONT_COLOR), IndexOf(Item(dlg, VL_FONT_COLOR), "Red"));
    VLClickButtonForTest(Item(dlg, VL_FONT_UNDERLINE));
    VLPressKeyForTest(dlg, VK_RETURN);
}

TEST_F(CommonDialogTest, TheFontDialogStartsFromTheLogFontAndGivesTheChoiceBack) {
    LOGFONT lf{};
    lf.lfHeight = -12; // 9 points at 96 dpi
    lf.lfWeight = 400;
    lf.lfStrikeOut = 1;
    std::strcpy(lf.lfFaceName, "Vellora Test Face");
    VLSetModalScript(VL_IDD_FONTDIALOG, &PickBoldItalic12RedUnderlined);
    CFontDialog d(&lf, CF_SCREENFONTS | CF_EFFECTS);
    d.m_cf.rgbColors = RGB(0, 0, 128);
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(g_log, std::vector<std::string>{"face Vellora Test Face"});
    EXPECT_EQ(std::string(d.GetFaceName()), "Vellora Test Face");
    // In tenths of a point, so 12 points are 120.
    EXPECT_EQ(d.GetSize(), 120);
    // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels; the minus sign asks for character height
    // rather than cell height.
    EXPECT_EQ(d.m_lf.lfHeight, -16);
    EXPECT_TRUE(d.IsBold());
    EXPECT_TRUE(d.IsItalic());
    EXPECT_TRUE(d.IsUnderline());
    EXPECT_TRUE(d.IsStrikeOut()); // kept from the start
    EXPECT_EQ(d.GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(std::string(d.GetStyleName()), "Bold Italic");
    // Cancel leaves the caller's font alone.
    VLSetModalScript(VL_IDD_FONTDIALOG, [](HWND dlg, void*) { VLPressKeyForTest(dlg, VK_ESCAPE); });
    CHOOSEFONT cf;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    EXPECT_FALSE(ChooseFont(&cf));
    // Still -12 after both dialogs: the class put the accepted size into its own m_lf.
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, 400);
}

void MixAColour(HWND dlg, void*) {
    // The three fields are filled before button 712 is pressed, because that stores the mix as it
    // stands.
    SetDlgItemText(dlg, VL_COLOR_RED, "10");
    SetDlgItemText(dlg, VL_COLOR_GREEN, "300"); // beyond 255: the most
    SetDlgItemText(dlg, VL_COLOR_BLUE, "30");
    VLClickButtonForTest(Item(dlg, 712)); // into the first custom colour
    // Enter would press the focused button again: OK is clicked.
    VLClickButtonForTest(Item(dlg, IDOK));
}

void ClickFirstBasicColour(HWND dlg, void*) {
    char red[8];
    GetDlgItemText(dlg, VL_COLOR_RED, red, sizeof red);
    g_log.push_back(std::string("red ") + red);
    // The point 4, 4 lies in the first basic colour, which the test expects to be pure red.
    VLClickForTest(Item(dlg, VL_COLOR_BASIC), 4, 4);
    VLClickButtonForTest(Item(dlg, IDOK));
}

TEST_F(CommonDialogTest, TheColourDialog) {
    VLSetModalScript(VL_IDD_COLORDIALOG, &MixAColour);
    CColorDialog d(RGB(0, 0, 255));
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.GetColor(), RGB(10, 255, 30));
    // A static array, so the custom colour outlives the dialog object.
    EXPECT_EQ(CColorDialog::clrSavedCustom[0], RGB(10, 255, 30));
    VLSetModalScript(VL_IDD_COLORDIALOG, &ClickFirstBasicColour);
    CHOOSECOLOR cc;
    cc.rgbResult = RGB(200, 1, 2);
    // Makes the dialog start from rgbResult; the script reads its red part, 200, before it picks
    // another colour.
    cc.Flags = CC_RGBINIT;
    EXPECT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(g_log, std::vector<std::string>{"red 200"});
    EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));
}

// With TRUE in wParam the selection is given as a path, here the C:\APPS that the caller put into
// lParam.
int CALLBACK StartInApps(HWND dlg, UINT msg, LPARAM, LPARAM data) {
    if (msg == BFFM_INITIALIZED) SendMessage(dlg, BFFM_SETSELECTION, TRUE, data);
    return 0;
}

void EnterSubAndPick(HWND dlg, void*) {
    // SUB is looked up in C:\APPS, so StartInApps must have set the selection before the script
    // runs.
    VLPickFileForTest(dlg, "SUB", FALSE);
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

TEST_F(CommonDialogTest, TheFolderBrowser) {
    VLSetModalScript(VL_IDD_BROWSEFOLDER, &EnterSubAndPick);
    char name[MAX_PATH] = "";
    BROWSEINFO bi;
    bi.lpszTitle = "Choose Destination Directory";
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.pszDisplayName = name;
    bi.lpfn = &StartInApps;
    bi.lParam = LPARAM("C:\\APPS");
    // The caller owns the returned list and frees it with ILFree once the path has been read.
    LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
    ASSERT_NE(pidl, nullptr);
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDList(pidl, path));
    EXPECT_STREQ(path, "C:\\APPS\\SUB");
    EXPECT_STREQ(name, "SUB");
    ILFree(pidl);
    VLSetModalScript(VL_IDD_BROWSEFOLDER, [](HWND dlg, void*) { VLPressKeyForTest(dlg, VK_ESCAPE); });
    // Cancelling returns null, so there is nothing to free.
    EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
}

} // namespace
