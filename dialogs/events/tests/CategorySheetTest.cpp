// The category sheet and the category conflict dialog, driven by control id as a user would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "StandInAlbum.h"
#include "data/CStyleArray.h"
#include "data/CategoryFile.h"
#include "gdi/GdiTestHooks.h"
#include "modules/Modules.h"
#include "services/EngineUtil.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"
#include "ui/ListControls.h"
#include "ui/MessageBox.h"
#include "ui/PropSheet.h"
#include "ui/UiTestHooks.h"
#include "velbase/VLRegistry.h"
#include "velentry/CEvCategorySheet.h"

// Declared by hand with C linkage, which must match the definitions or the test would not link.
extern "C" int DoDefineStyleDlg();
extern "C" int DoEvStyleConflictDlg(const char*, const char*, int&, CString&);

namespace {

using Script = std::function<void(HWND)>;
// The context is a pointer to a Script, so that Script has to stay alive until the dialog it
// drives has closed.
void RunScript(HWND h, void* context) {
    (*static_cast<Script*>(context))(h);
}

HWND Item(HWND dlg, int id) {
    return GetDlgItem(dlg, id);
}
// Text beyond 511 characters is cut off; the zeroed buffer gives an empty string when there is no
// text.
std::string TextOf(HWND h) {
    char buf[512] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
}
// The page of the sheet that holds the control.
HWND PageItem(HWND sheet, int id) {
    // GetDlgItem looks only at direct children, and these controls are children of a page, not of
    // the sheet. The first page with the id wins.
    for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (HWND found = GetDlgItem(c, id)) return found;
    // Click turns this null into a test failure.
    return nullptr;
}
void ShowTab(HWND sheet, int tab) {
    // Tabs count from 0; the tests use tab 1 for the font and text settings.
    SendMessage(sheet, PSM_SETCURSEL, WPARAM(tab), 0);
}
// Replaces the combo's text by typing, as a user would.
void TypeName(HWND sheet, const char* name) {
    HWND combo = Item(sheet, 650);
    // The combo's inner edit control receives the keys, so the sheet gets the same change
    // notifications as from real typing.
    HWND edit = GetDlgItem(combo, VL_COMBO_EDIT_ID);
    SetFocus(edit);
    // Selecting everything before Delete empties the field, so the new name is not added to the
    // old one.
    SendMessage(edit, EM_SETSEL, 0, -1);
    VLPressKeyForTest(edit, VK_DELETE);
    VLTypeTextForTest(edit, name);
    // Posted messages are handled here, so the buttons are up to date when a test looks at them.
    VLPumpMessages();
}
void Pick(HWND sheet, const char* name) {
    HWND combo = Item(sheet, 650);
    // Starting at -1 searches the whole list from the top; the match is on the full text but
    // ignores case.
    int at = int(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name)));
    // The assertion leaves only this helper, so the calling script carries on after a failure.
    ASSERT_GE(at, 0) << name;
    VLPickComboItemForTest(combo, at);
    VLPumpMessages();
}
// A 2 x 2 24-bit BMP, red and white.
std::string SmallBmp() {
    // 54 bytes of headers and 16 bytes of pixels make 70.
    std::string b(70, '\0');
    // Writes the low n bytes of v, lowest first, as the BMP format needs: le(2, 70, 4) stores 70,
    // 0, 0, 0.
    auto le = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    // From here on come the file size, the offset of the pixels, the info header's size, width,
    // height, planes, bits per pixel and the size of the pixel data.
    le(2, 70, 4);
    le(10, 54, 4);
    le(14, 40, 4);
    le(18, 2, 4);
    le(22, 2, 4);
    le(26, 1, 2);
    le(28, 24, 2);
    le(34, 16, 4);
    // A row of 2 pixels takes 6 bytes and is padded to 8, since BMP rows end on a multiple of
    // four.
    const char rows[] = "\x00\x00\xFF\xFF\xFF\xFF\x00\x00\xFF\xFF\xFF\x00\x00\xFF\x00\x00";
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    b.replace(54, 16, std::string(rows, 16));
    return b;
}

void Click(HWND button) {
    // A control that is missing fails here by name of the test instead of being clicked as null.
    ASSERT_NE(button, nullptr);
    VLClickButtonForTest(button);
    VLPumpMessages();
}

// Gives each test the built-in styles plus two categories, Birthday and Picnic, with known
// settings. Dialogs run through scripts registered by dialog id, and one that opens without a
// script is reported as a failure.
class CategorySheetTest : public AlbumTestEnv {
protected:
    void SetUp() override {
        AlbumTestEnv::SetUp();
        // The styles must exist before the loop below, which copies Normal's font.
        InitStyles();
        for (const char* name : {"Birthday", "Picnic"}) {
            CString n = name;
            // A copy of the font, so the new categories share Normal's face without touching
            // Normal itself. The size 20 is in half points, which the sheet shows as 10pt.
            LOGFONT lf = *Normal().GetLogFont();
            CreateStyle(n, 20, &lf, RGB(0, 0, 255), 1, FALSE, nullptr, 0, 4, 1, 0);
        }
        VLSetUnansweredModalHandler(
            [](UINT id, const char* caption) { ADD_FAILURE() << "unanswered " << id << " " << caption; });
        // Tests count the recorded message boxes, so those of an earlier test must not remain.
        VLClearMessageBoxes();
    }
    void TearDown() override {
        // The registered scripts and answerers point at objects of the finished test, so they are
        // dropped before the environment goes down.
        VLClearModalScripts();
        VLSetMessageBoxAnswerer(nullptr);
        VLSetUnansweredModalHandler(nullptr);
        AlbumTestEnv::TearDown();
    }
    static CEventStyle& Normal() {
        CStyleArray& list = GetVelmainApp()->m_Categories;
        // There is no null check: this may be called only after InitStyles.
        return *list.GetStylePtr(list.GetNormalStyle());
    }
    static CEventStyle* Category(const char* name) {
        CStyleArray& list = GetVelmainApp()->m_Categories;
        CString n = name;
        POSITION pos = list.GetStyleByName(n);
        // Null means that no such category exists, which the tests use to check for deletion.
        return pos ? list.GetStylePtr(pos) : nullptr;
    }
    static int CategoryCount() { return int(GetVelmainApp()->m_Categories.GetCount()); }
    // Runs the sheet with the script; the result of DoDefineStyleDlg.
    int RunSheet(Script script) {
        m_script = std::move(script);
        // The registration holds only the address, so the script is kept in a member that outlives
        // the call.
        VLSetModalScript(648, &RunScript, &m_script);
        return DoDefineStyleDlg();
    }
    Script m_script;
};

// Checks the two naming rules directly, then the same rules through the sheet's Add (4022) and
// Delete (4023) buttons.
TEST_F(CategorySheetTest, AddAndDeleteFollowTheTypedName) {
    const struct {
        const char* typed;
        BOOL add, del;
    } cases[] = {
        {"", FALSE, FALSE},         {"PICNIC", FALSE, TRUE}, // an existing name in another case
        {"Birthday", FALSE, FALSE},                          // built in, as written
        {"birthday", FALSE, TRUE},                           // the built-in check minds the case
        {"normal", FALSE, TRUE},    {"Normal", FALSE, FALSE},
        {"Zeraz", TRUE, FALSE}, // built in, but no such category
        {"Meeting", TRUE, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CString name = c.typed;
        EXPECT_EQ(CanAddCategory(name, GetVelmainApp()->m_Categories), c.add);
        EXPECT_EQ(CanDeleteCategory(name, GetVelmainApp()->m_Categories), c.del);
    }

    // Taken before the sheet runs; one category is added and one deleted, so the count must be the
    // same afterwards.
    const int before = CategoryCount();
    EXPECT_EQ(RunSheet([&](HWND sheet) {
                  EXPECT_EQ(TextOf(Item(sheet, 650)), "Normal");
                  EXPECT_FALSE(IsWindowEnabled(Item(sheet, 4022)));
                  EXPECT_FALSE(IsWindowEnabled(Item(sheet, 4023))) << "Normal as written is built in";
                  TypeName(sheet, "PiCnIc");
                  EXPECT_FALSE(IsWindowEnabled(Item(sheet, 4022)));
                  EXPECT_TRUE(IsWindowEnabled(Item(sheet, 4023)));
                  TypeName(sheet, "normal");
                  EXPECT_TRUE(IsWindowEnabled(Item(sheet, 4023)));
                  // The button is enabled for the lower-case name, yet pressing it must leave
                  // Normal in the list.
                  Click(Item(sheet, 4023));
                  EXPECT_EQ(SendMessage(Item(sheet, 650), CB_GETCOUNT, 0, 0), before) << "Normal stays";
                  TypeName(sheet, "Meeting");
                  EXPECT_TRUE(IsWindowEnabled(Item(sheet, 4022)));
                  // After adding, the name exists, so the Add button has to be disabled again
                  // while the name stays shown.
                  Click(Item(sheet, 4022));
                  EXPECT_EQ(TextOf(Item(sheet, 650)), "Meeting");
                  EXPECT_FALSE(IsWindowEnabled(Item(sheet, 4022)));
                  TypeName(sheet, "Picnic");
                  Click(Item(sheet, 4023));
                  // Adding and deleting take effect at once: Cancel makes the result 0, but the
                  // checks below still find both changes.
                  Click(Item(sheet, IDCANCEL));
              }),
              0);
    EXPECT_NE(Category("Normal"), nullptr);
    EXPECT_NE(Category("Meeting"), nullptr);
    EXPECT_EQ(Category("Picnic"), nullptr);
    EXPECT_EQ(CategoryCount(), before);
}

TEST_F(CategorySheetTest, SwitchingAfterAnEditAsksOnceAndNoDiscards) {
    // The answerer gets a pointer to this, so the script can switch from No to Yes while the sheet
    // is open.
    struct Answers {
        int answer = IDNO;
    } answers;
    VLSetMessageBoxAnswerer(
        [](const char*, const char*, UINT, void* c) { return static_cast<Answers*>(c)->answer; }, &answers);
    EXPECT_EQ(RunSheet([&](HWND sheet) {
                  Pick(sheet, "Picnic");
                  EXPECT_TRUE(VLMessageBoxes().empty()) << "nothing was changed";
                  ShowTab(sheet, 1);
                  Click(PageItem(sheet, 1034)); // all caps
                  // Leaving an edited category asks the question. The answer is No here, so the
                  // all caps setting must not reach Picnic.
                  Pick(sheet, "Birthday");
                  ASSERT_EQ(VLMessageBoxes().size(), 1u);
                  EXPECT_EQ(VLMessageBoxes()[0].text, "Save settings for  Picnic?");
                  EXPECT_EQ(VLMessageBoxes()[0].caption, "Vellora");
                  EXPECT_EQ(VLMessageBoxes()[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
                  EXPECT_FALSE(IsDlgButtonChecked(GetParent(PageItem(sheet, 1034)), 1034))
                      << "Birthday shown";
                  // Birthday was only looked at, so the earlier edit must no longer count and no
                  // second box may appear.
                  Pick(sheet, "Picnic");
                  EXPECT_EQ(VLMessageBoxes().size(), 1u) << "no edit since";
                  // Yes keeps the edit.
                  Click(PageItem(sheet, 1020)); // right
                  answers.answer = IDYES;
                  Pick(sheet, "Normal");
                  EXPECT_EQ(VLMessageBoxes().size(), 2u);
                  // Cancel closes the sheet but does not undo what the Yes answer has already
                  // saved.
                  Click(Item(sheet, IDCANCEL));
              }),
              0);
    EXPECT_FALSE(Category("Picnic")->IsAllCaps()) << "No discarded it";
    // The right button is stored as alignment code 3.
    EXPECT_EQ(Category("Picnic")->GetAlignment(), 3) << "Yes saved the right justification";
}

TEST_F(CategorySheetTest, OkSavesTheShownCategoryWithTheFontDialogsSize) {
    // Runs inside the font dialog, which opens while the sheet's own script is still in its click
    // on 471.
    Script pickFont = [](HWND dlg) {
        HWND size = Item(dlg, VL_FONT_SIZE);
        int at = int(SendMessage(size, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("14")));
        ASSERT_GE(at, 0);
        VLPickComboItemForTest(size, at);
        // Enter presses the default button and so accepts the chosen size.
        VLPressKeyForTest(dlg, VK_RETURN);
    };
    VLSetModalScript(VL_IDD_FONTDIALOG, &RunScript, &pickFont);
    std::string description;
    EXPECT_EQ(RunSheet([&](HWND sheet) {
                  Pick(sheet, "Picnic");
                  // Kept from before the edits and compared after the sheet has closed.
                  description = TextOf(Item(sheet, 4021));
                  ShowTab(sheet, 1);
                  // Opens the font dialog and returns only when that has closed, so the next lines
                  // already see the new size.
                  Click(PageItem(sheet, 471));
                  Click(PageItem(sheet, 1034));
                  // The description must follow the page at once, before anything is saved.
                  EXPECT_EQ(TextOf(Item(sheet, 4021)).substr(0, 4), "14pt");
                  Click(Item(sheet, IDOK));
              }),
              1);
    EXPECT_EQ(description, "10pt + Times New Roman + align left + text color Blue + (no picture file)");
    CEventStyle* picnic = Category("Picnic");
    // 14pt is stored as 28 half points.
    EXPECT_EQ(picnic->GetPointSize(), 28);
    EXPECT_TRUE(picnic->IsAllCaps());
    // The point size worked out from the font's height must match the stored size; a stale height
    // would still give 10.
    EXPECT_EQ(GetPointSize(picnic->GetLogFont()), 14) << "the font and its size agree";
}

// Calls DescribeCategory without a sheet, going through the picture colors and formats in the
// table.
TEST_F(CategorySheetTest, TheDescriptionNamesThePictureAndHowItIsShown) {
    CategoryFontValues font = LoadFontValues(Normal());
    // Button 2 is center, which the expected text words as "align center".
    font.justification = 2;
    font.textColor = RGB(255, 0, 0);
    CategoryPictureValues picture;
    const struct {
        const char* path;
        int colour, format;
        const char* tail;
    } cases[] = {
        {"", IDC_USE_SPECIFIED_COLOR, IDC_FORMAT_LIGHT, "(no picture file)"},
        {"C:\\PICS\\SUN.BMP", IDC_USE_PICTURE_COLOR, IDC_FORMAT_SMALL,
         "C:\\PICS\\SUN.BMP + use picture color + small picture format"},
        {"C:\\PICS\\SUN.BMP", IDC_USE_EVENT_COLOR, IDC_FORMAT_SCALABLE,
         "C:\\PICS\\SUN.BMP + picture in category color + scalable picture format"},
        {"C:\\PICS\\SUN.BMP", IDC_USE_SPECIFIED_COLOR, IDC_FORMAT_LIGHT,
         "C:\\PICS\\SUN.BMP + picture in color Dark Green + grayed picture format"},
        {"C:\\PICS\\SUN.BMP", IDC_USE_PICTURE_COLOR, IDC_FORMAT_NONE,
         "C:\\PICS\\SUN.BMP + use picture color + ignore picture"},
    };
    // The first case has an empty path, so its color and format choices must leave no trace in the
    // text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        picture.path = c.path;
        picture.colorRadio = c.colour;
        picture.formatRadio = c.format;
        // Set in every case, though only the one with a specified color may name it.
        picture.color = RGB(0, 128, 0);
        EXPECT_STREQ(
            DescribeCategory(font, picture),
            (std::string("10pt + Times New Roman + align center + text color Red + ") + c.tail).c_str());
    }
}

// Uses two ways to set the picture path, the album button (1038) and the browse button (1016), and
// records the path after each step.
TEST_F(CategorySheetTest, TheAlbumsAnswerAndBrowseSetThePicture) {
    VLRegistry::WriteSectionGeneral("DefaultAlbum", "C:\\albums\\book.tav");
    WriteNativeFile(Home() + "/albums/book.tav", "book");
    // Files written below Home() are the ones the dialogs reach under C:\, so the answers name
    // pictures that exist.
    WriteNativeFile(Home() + "/art/moon.bmp", SmallBmp());
    WriteNativeFile(Home() + "/art/sun.bmp", SmallBmp());
    m_album.chosen = "C:\\art\\sun.bmp";
    Settings().m_CurrentGraphicsDir = "C:\\";
    std::string filter;
    Script browse = [&](HWND dlg) {
        filter = TextOf(Item(dlg, VL_FD_TYPE));
        SetFocus(Item(dlg, VL_FD_NAME));
        // Selecting the old text makes the typed path replace it; Enter then accepts the file.
        SendMessage(Item(dlg, VL_FD_NAME), EM_SETSEL, 0, -1);
        VLTypeTextForTest(dlg, "C:\\art\\moon.bmp");
        VLPressKeyForTest(dlg, VK_RETURN);
    };
    VLSetModalScript(VL_IDD_FILEDIALOG, &RunScript, &browse);
    // Filled inside the script and checked after the sheet has closed, in this order: nothing
    // chosen, sun, empty answer, moon, description.
    std::vector<std::string> seen;
    // Real glyphs for the person looking at the pictures below.
    if (std::getenv("VL_PNG_DIR")) VLSetDeterministicFont(FALSE);
    RunSheet([&](HWND sheet) {
        HWND path = PageItem(sheet, 1024);
        // The album answers "nothing chosen": the path stays.
        m_album.wParam = 0;
        Click(PageItem(sheet, 1038));
        seen.push_back(TextOf(path));
        m_album.wParam = 1;
        Click(PageItem(sheet, 1038));
        seen.push_back(TextOf(path));
        // An answer with an empty path keeps it too.
        m_album.chosen = "";
        Click(PageItem(sheet, 1038));
        seen.push_back(TextOf(path));
        Click(PageItem(sheet, 1016));
        seen.push_back(TextOf(path));
        seen.push_back(TextOf(Item(sheet, 4021)));
        // For a person to look at: both pages as they show now.
        if (const char* dir = std::getenv("VL_PNG_DIR")) {
            VLSaveWindowAsPng(sheet, (std::string(dir) + "/category_picture.png").c_str());
            ShowTab(sheet, 1);
            VLSaveWindowAsPng(sheet, (std::string(dir) + "/category_style.png").c_str());
        }
        Click(Item(sheet, IDCANCEL));
    });
    // Stops the test here if the script ended early, because the checks below index the vector.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], "");
    EXPECT_EQ(seen[1], "C:\\art\\sun.bmp");
    EXPECT_EQ(seen[2], "C:\\art\\sun.bmp");
    EXPECT_EQ(seen[3], "C:\\art\\moon.bmp");
    EXPECT_NE(seen[4].find("C:\\art\\moon.bmp + use picture color + small picture format"),
              std::string::npos);
    // Position 0 means that the shown filter starts with these words.
    EXPECT_EQ(filter.find("Graphic files"), 0u) << filter;
    EXPECT_STREQ(Settings().m_CurrentGraphicsDir, "C:\\art\\");
    // One call for each click on the album button; browsing does not ask the album.
    EXPECT_EQ(m_album.calls, 3);
}

TEST_F(CategorySheetTest, TheConflictDialogAsksWhatToDoAndRenamesOnlyWith1054) {
    Script script = [](HWND dlg) {
        // The names were passed as "Birthday" and "my list"; the message shows them in capitals.
        EXPECT_EQ(TextOf(Item(dlg, 1266)),
                  "The settings for category  BIRTHDAY  in event list  MY LIST\nare different "
                  "from the settings for category  BIRTHDAY  in the program.");
        EXPECT_EQ(TextOf(Item(dlg, 1024)), "AaBbCcXxYyZz");
        EXPECT_EQ(TextOf(Item(dlg, 1025)), "AaBbCcXxYyZz");
        // Renaming is the choice the dialog starts with, so the field for the new name (1026) is
        // open from the start.
        EXPECT_TRUE(IsDlgButtonChecked(dlg, 1054));
        EXPECT_TRUE(IsWindowEnabled(Item(dlg, 1026)));
        // Another choice has to close the name field, and going back to 1054 has to open it again.
        Click(Item(dlg, 1052));
        EXPECT_FALSE(IsWindowEnabled(Item(dlg, 1026)));
        Click(Item(dlg, 1054));
        EXPECT_TRUE(IsWindowEnabled(Item(dlg, 1026)));
        SetFocus(Item(dlg, 1026));
        VLTypeTextForTest(Item(dlg, 1026), "Party");
        Click(Item(dlg, IDOK));
    };
    VLSetModalScript(6711, &RunScript, &script);
    int choice = -1;
    CString name;
    EXPECT_EQ(DoEvStyleConflictDlg("Birthday", "my list", choice, name), 1);
    // Button 1054 gives choice 2, and 1053 in the second run gives 1.
    EXPECT_EQ(choice, 2);
    EXPECT_STREQ(name, "Party");

    // The registration holds the address of this variable, so a new script put into it runs
    // without registering again.
    script = [](HWND dlg) {
        Click(Item(dlg, 1053));
        // Escape stands for Cancel, so the call returns 0.
        VLPressKeyForTest(dlg, VK_ESCAPE);
    };
    EXPECT_EQ(DoEvStyleConflictDlg("Birthday", "my list", choice, name), 0);
    EXPECT_EQ(choice, 1) << "the choice comes back on Cancel too";
}

// Guards the exported names, which are looked up as text at run time, so a renamed function would
// still compile.
TEST_F(CategorySheetTest, VelmainFindsTheExportsByName) {
    HMODULE entry = LoadLibrary("VELENTRY.DLL");
    // Without the module the lookups below would mean nothing, so the test ends here.
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(GetProcAddress(entry, "DoDefineStyleDlg"), nullptr);
    EXPECT_NE(GetProcAddress(entry, "DoEvStyleConflictDlg"), nullptr);
    EXPECT_NE(GetProcAddress(entry, "DoEventPropertiesDlg"), nullptr);
    EXPECT_NE(GetProcAddress(entry, "DoEventPropertiesDlgHitTest"), nullptr);
    EXPECT_NE(GetProcAddress(entry, "DoEvEditDlg"), nullptr);
    HMODULE tools = LoadLibrary("VELTOOLS.DLL");
    ASSERT_NE(tools, nullptr);
    EXPECT_NE(GetProcAddress(tools, "LaunchOrrery"), nullptr);
    // Each successful LoadLibrary is matched by one FreeLibrary, after the last lookup in that
    // module.
    FreeLibrary(tools);
    FreeLibrary(entry);
}

} // namespace
