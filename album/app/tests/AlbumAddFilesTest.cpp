// Files into the album: the add-one-file commands, the building operations under them and the bulk add,
// driven through the layer's scripted file dialogs as a user would pick the files.

#include "AlbumViewFixture.h"

#include "app/ChosenFiles.h"

#include "model/ResMessage.h"
#include "model/SOrrCntrItem.h"
#include "model/SOrreryException.h"
#include "model/SelectAllFilesHook.h"

#include "base/Drives.h"
#include "base/System.h"
#include "settings/Registry.h"
#include "ui/CMenu.h"
#include "ui/CommonDialogs.h"
#include "ui/TopLevelWindows.h"
#include "ui/UiTestHooks.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts the document's saves, with the number of bins the add's category had at each.
struct SaveLog {
    // Gets one entry per save, in order, and -1 where no category is watched, so a test can check
    // both how many saves there were and when they came.
    std::vector<int> binsAtSave;
    // Not owned. ShownEmptyCategory sets it after its own save, so the log starts with the command
    // under test.
    SCategory* watched = nullptr;
} g_saves;

// The AlbumAdd constructor hands this class to the fixture as the document class, which is why it
// needs the dynamic-creation macros.
class CountingDoc : public SOrrDoc {
    DECLARE_DYNCREATE(CountingDoc)
public:
    BOOL OnSaveDocument(LPCSTR lpszPathName) override {
        // The entry is made before the base class writes, so a save that reaches this point is
        // logged even if the writing fails.
        g_saves.binsAtSave.push_back(g_saves.watched ? g_saves.watched->GetChildCount() : -1);
        return SOrrDoc::OnSaveDocument(lpszPathName);
    }
};
IMPLEMENT_DYNCREATE(CountingDoc, SOrrDoc)

std::string Text(HWND h) {
    // The buffer starts out empty and holds 511 characters and the closing NUL, so a longer window
    // text comes back cut.
    char buf[512] = "";
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

// Does nothing unless VL_LOOK_DIR names a folder, so no test result depends on the picture.
void Shoot(HWND h, const char* name) {
    if (const char* look = std::getenv("VL_LOOK_DIR"))
        VLSaveWindowAsPng(h, (std::string(look) + "/" + name).c_str());
}

// What the file dialog scripts do: type these names (one, or several each in quotes), or cancel.
struct Pick {
    // Left empty, it makes PickFiles cancel the dialog, unless the select-all button is to be used
    // and is there.
    std::string typed;
    // Filled by PickFiles from the last file dialog it answered and read by the tests after the
    // command has returned.
    std::string title, okText, folder;
    // Takes effect if the dialog has the button; without it PickFiles goes on to the typed names
    // or to Cancel.
    bool selectAll = false;
    bool hadSelectAll = false;
} g_pick;

// The button is not a direct child of the dialog but sits in one of its child windows, so each
// child is asked for it. Returns null when none has it, which is how a test sees that the dialog
// came without the extra template.
HWND SelectAllButton(HWND dlg) {
    for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (HWND button = GetDlgItem(child, 1024)) return button;
    return nullptr;
}

// Counts how often the album asked for a new file name, apart from the dialogs that pick files to
// add.
int g_savedAs = 0;

// The album's save dialog runs under the same script as the dialogs that pick files, so the script
// first tells them apart by the window title. The save dialog returns early and leaves g_pick as
// it was.
void PickFiles(HWND dlg, void*) {
    CString saveTitle;
    saveTitle.LoadString(1114);
    if (Text(dlg) == saveTitle.str()) {
        // The album's own save dialog, asked for a new name.
        ++g_savedAs;
        // A fixed name, which the save-first test expects as the document's path afterwards and
        // removes before each of its rows.
        SetDlgItemText(dlg, VL_FD_NAME, "C:\\SAVED.TAV");
        VLClickButtonForTest(GetDlgItem(dlg, IDOK));
        return;
    }
    // The texts are read before a button is clicked, while the dialog still stands.
    g_pick.title = Text(dlg);
    g_pick.okText = Text(GetDlgItem(dlg, IDOK));
    g_pick.folder = Text(GetDlgItem(dlg, VL_FD_FOLDER));
    HWND selectAll = SelectAllButton(dlg);
    g_pick.hadSelectAll = selectAll != nullptr;
    if (g_pick.selectAll && selectAll) {
        VLClickButtonForTest(selectAll);
        // Lets the click on the button take effect before the dialog is drawn and OK is pressed.
        VLPumpMessages();
        Shoot(dlg, "album-add-files-select-all.png");
    } else if (g_pick.typed.empty()) {
        VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
        return;
    } else {
        SetDlgItemText(dlg, VL_FD_NAME, g_pick.typed.c_str());
    }
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

// Picks the file, lets the dialog take it, then takes the file away before the album links it.
void PickThenRemove(HWND dlg, void* nativePath) {
    SetDlgItemText(dlg, VL_FD_NAME, g_pick.typed.c_str());
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
    // The dialog has to finish with OK while the file still exists; removed any earlier, the
    // dialog itself could refuse the name and the link would never be tried.
    VLPumpMessages();
    // The argument is the path on the host system, such as Home() + "/ADD/NEW.BMP", not the "C:\"
    // path the album sees.
    std::remove(static_cast<const char*>(nativePath));
}

// The button AnswerSaveFirst presses in dialog 190: 1034 for Save, 1033 for Save As, or IDCANCEL.
// SetUp puts it back to 1034.
int g_saveAnswer = 1034;
int g_saveAsked = 0;
void AnswerSaveFirst(HWND dlg, void*) {
    ++g_saveAsked;
    VLClickButtonForTest(GetDlgItem(dlg, g_saveAnswer));
}

void CancelCategory(HWND dlg, void*) {
    VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
}

// The category-name dialog as a user fills it, round after round: what it showed, then the texts typed
// and OK, or Cancel once the rounds are used up.
struct NameRounds {
    // Name and description for each round, in the order the dialogs come up.
    std::vector<std::pair<std::string, std::string>> typed;
    // What the two fields held when each dialog opened, before anything was typed; it has an entry
    // for the cancelled round too.
    std::vector<std::pair<std::string, std::string>> shown;
} g_rounds;

void NameCategory(HWND dlg, void*) {
    g_rounds.shown.emplace_back(Text(GetDlgItem(dlg, 1003)), Text(GetDlgItem(dlg, 10001)));
    // The list just grew, so its size less one is the number of this round. With one typed pair
    // the first call gets round 0 and types it; the second gets round 1, which is not below the
    // size 1, and cancels.
    const size_t round = g_rounds.shown.size() - 1;
    if (round >= g_rounds.typed.size()) {
        VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
        return;
    }
    SetDlgItemText(dlg, 1003, g_rounds.typed[round].first.c_str());
    SetDlgItemText(dlg, 10001, g_rounds.typed[round].second.c_str());
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

// What the hook passed on.
std::vector<UINT> g_passed;
// Answers 7, which is neither 0 nor TRUE, so the hook test can tell this answer from one that
// SelectAllFilesHook gives itself.
UINT_PTR CALLBACK EarlierHook(HWND, UINT message, WPARAM, LPARAM) {
    g_passed.push_back(message);
    return 7;
}

// Gives the part of a string resource after its first bar, or the whole string if it has none:
// "A|B" gives "B". That part is what Shown looks for in the recorded boxes.
std::string MessageText(UINT id) {
    CString s;
    s.LoadString(id);
    const int bar = s.Find('|');
    return (bar >= 0 ? s.Mid(bar + 1) : s).str();
}

// Looks for the text as a part of any box recorded since the last VLClearMessageBoxes, so a path
// inside a longer message is found too.
bool Shown(const std::string& text) {
    for (const VLMessageBoxRecord& r : VLMessageBoxes())
        if (r.text.find(text) != std::string::npos) return true;
    return false;
}

// Clicks Cancel in the progress dialog once the category has that many bins, as a user would mid-way.
struct CancelWatch : CView {
    // Null means the watch is off. A test sets the category and the count before it adds the watch
    // to the document as a view.
    SCategory* category = nullptr;
    int after = 0;
    void OnUpdate(CView*, LPARAM hint, CObject*) override {
        // The count has to match exactly: with after at 10, updates at 9 or 11 bins are passed
        // over.
        if (hint != 2 || !category || category->GetChildCount() != after) return;
        // The object of the last bin is in: the next bin must not start.
        auto* last = static_cast<SCategory*>(category->GetChild(after - 1));
        // The bin joins the category before its object joins the bin, so an update may find it
        // still empty; the watch then waits for a later one.
        if (last->GetChildCount() == 0) return;
        EnumWindows(
            [](HWND h, LPARAM) -> BOOL {
                // TRUE goes on to the next top-level window; the FALSE below ends the search once
                // the progress dialog has been found.
                if (Text(h) != "Adding Files") return TRUE;
                VLClickButtonForTest(::GetDlgItem(h, IDCANCEL));
                return FALSE;
            },
            0);
        // Switches the watch off, so further updates at the same count do not click again.
        category = nullptr;
    }
    // CView leaves this pure virtual, so it must be defined even though the watch draws nothing.
    void OnDraw(CDC*) override {}
};

} // namespace

// A single file comes as one full path and leaves the list of names empty; several come as the
// folder followed by the bare names. The separator is a NUL or a blank, as the flag says, and a
// folder with a blank in it works in the NUL form.
TEST(ChosenFiles, BothFormsOfTheDialogsBuffer) {
    const struct {
        // Built with an explicit length, because a plain literal would end at its first NUL.
        // "C:\PICS\A.BMP" has 13 characters, so with two closing NULs the length is 15.
        std::string buffer;
        bool nul;
        std::string first;
        std::vector<std::string> names;
    } rows[] = {
        {std::string("C:\\PICS\\A.BMP\0\0", 15), true, "C:\\PICS\\A.BMP", {}},
        {std::string("C:\\PICS\0A.BMP\0B.BMP\0C.BMP\0\0", 27), true, "C:\\PICS", {"A.BMP", "B.BMP", "C.BMP"}},
        {std::string("C:\\\0A.BMP\0B.BMP\0\0", 17), true, "C:\\", {"A.BMP", "B.BMP"}},
        {std::string("C:\\MY PICS\0OLD BOAT.BMP\0B.BMP\0\0", 31),
         true,
         "C:\\MY PICS",
         {"OLD BOAT.BMP", "B.BMP"}},
        {std::string("C:\\PICS\\A.BMP\0", 14), false, "C:\\PICS\\A.BMP", {}},
        {std::string("C:\\PICS A.BMP B.BMP C.BMP\0", 26), false, "C:\\PICS", {"A.BMP", "B.BMP", "C.BMP"}},
        {std::string("C:\\ A.BMP B.BMP\0", 16), false, "C:\\", {"A.BMP", "B.BMP"}},
        // Filled to the last byte, without the closing NULs: the last name ends there.
        {std::string("C:\\P\0A\0BC", 9), true, "C:\\P", {"A", "BC"}},
        {std::string("C:\\P A BC", 9), false, "C:\\P", {"A", "BC"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.first);
        // What lies beyond the given length is never read.
        const std::string guarded = r.buffer + std::string("X\0Y\0\0", 5);
        // The length is that of the row's buffer, not of the longer guarded one. For the nine
        // bytes that end in "BC", reading on would give "BCX" as the last name.
        const SChosenFiles got = SplitChosenFiles(guarded.data(), r.buffer.size(), r.nul);
        EXPECT_EQ(got.first.str(), r.first);
        std::vector<std::string> names;
        for (const CString& n : got.names)
            names.push_back(n.str());
        EXPECT_EQ(names, r.names);
    }
}

class AlbumAdd : public AlbumView {
protected:
    // Set in the constructor because AlbumView::SetUp, which needs the choice, runs after it.
    AlbumAdd() { m_pDocClass = RUNTIME_CLASS(CountingDoc); }
    void SetUp() override {
        AlbumView::SetUp();
        // The scripts are plain functions and share their state through globals, which outlive a
        // test, so each test starts by resetting them.
        g_saves = SaveLog{};
        g_pick = Pick{};
        g_saveAnswer = 1034;
        g_saveAsked = 0;
        g_savedAs = 0;
        g_rounds = NameRounds{};
        VLClearMessageBoxes();
        // Pictures, sounds and videos open in programs of their own; nothing knows ".XYZ".
        const char* command = "C:\\VIEWER.EXE %1";
        for (const char* ext : {".bmp", ".wav", ".avi"}) {
            const std::string cls = std::string("Test") + ext;
            // Ties the extension to a class name, such as ".bmp" to "Test.bmp"; the next call
            // gives that class its open command.
            RegSetValue(HKEY_CLASSES_ROOT, ext, REG_SZ, cls.c_str(), DWORD(cls.size()));
            RegSetValue(HKEY_CLASSES_ROOT, (cls + "\\shell\\open\\command").c_str(), REG_SZ, command,
                        DWORD(strlen(command)));
        }
        // Has to follow the registry entries, since the lists depend on them. A test that changes
        // an entry must call it again.
        BuildKindLists();
        MakeFiles("ADD", {"NEW.BMP", "NEW.WAV", "NEW.AVI", "NEW.XYZ", "NEW2.BMP"});
        for (CString* dir :
             {&g_settings.m_strObjectAddDir, &g_settings.m_strPictureAddDir, &g_settings.m_strVideoAddDir,
              &g_settings.m_strSoundAddDir, &g_settings.m_strTextAddDir})
            *dir = "C:\\ADD";
        // These are the defaults; a test that needs other behaviour registers its own script for
        // the same dialog afterwards.
        VLSetModalScript(VL_IDD_FILEDIALOG, &PickFiles);
        VLSetModalScript(190, &AnswerSaveFirst);
    }
    void TearDown() override {
        // The watch is a member of the fixture, so it leaves the document before the base class
        // takes that down. It has a document only in a test that added it.
        if (m_watch.GetDocument()) doc->RemoveView(&m_watch);
        // Undoes the system version that the test of the older dialog sets, so later tests get the
        // newer dialog again.
        VLResetVersion();
        AlbumView::TearDown();
    }
    // Small pictures made by an outside writer, and other files, in the folder C:\<folder>.
    void MakeFiles(const std::string& folder, const std::vector<std::string>& names) {
        // The names are joined by blanks and go to the command line unquoted, so they must not
        // contain blanks themselves.
        std::string list;
        for (const std::string& n : names)
            list += " " + n;
        // Starts as a failure, so the check below passes only if the command reported success.
        int rc = -1;
        // Names ending in .BMP, in either case, become pictures of 40 by 30; others get the four
        // bytes "data". Errors go into the output, so a failed check shows them.
        const std::string out = RunCommand(PythonPath() +
                                               " -c \"import sys, os; from PIL import Image; d = "
                                               "sys.argv[1]; os.makedirs(d, exist_ok=True)\n"
                                               "for i, n in enumerate(sys.argv[2:]):\n"
                                               "    p = os.path.join(d, n)\n"
                                               "    if n.upper().endswith('.BMP'): Image.new('RGB', (40, "
                                               "30), (40 * (i % 6), 90, 200)).save(p)\n"
                                               "    else: open(p, 'wb').write(b'data')\" " +
                                               Home() + "/" + folder + list + " 2>&1",
                                           &rc);
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_EQ(rc, 0) << out;
    }
    // Starting at 100 keeps three digits, so the order by name is also the order by number. Index
    // 0 gives P100.BMP, and index 19, the twentieth file, gives P119.BMP.
    std::vector<std::string> Numbered(int n) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i)
            names.push_back("P" + std::to_string(100 + i) + ".BMP");
        return names;
    }
    static std::string Quoted(const std::vector<std::string>& names) {
        std::string typed;
        for (const std::string& n : names)
            typed += "\"" + n + "\" ";
        return typed;
    }
    // Returns 1 or 0 as the handler left the command. The TRUE passed to DoUpdate disables a
    // command that has no handler, so that reads as 0.
    int Update(UINT id) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(frame, TRUE);
        return ui.enabled;
    }
    // An empty category, shown, with the album saved under a path so plain saves can reach it.
    SCategory* ShownEmptyCategory() {
        SCategory* bulk = NewCategory("Bulk");
        doc->GetBookRoot().AddChild(bulk, -1);
        EXPECT_TRUE(doc->DoSave("C:\\BOOK.TAV"));
        Binder()->OpenContainer(bulk);
        // The save above was logged too; the fresh log drops it before the category is watched.
        g_saves = SaveLog{};
        g_saves.watched = bulk;
        return bulk;
    }
    CancelWatch m_watch;
};

// The rows build on each other: the sound added to the garden bin in the second row is what
// disables Add Sound there. The kind comes from the file, not from the command, so a picture
// chosen through Add Text becomes kind 1 and disables Add Picture.
TEST_F(AlbumAdd, TheAddCommandsKeepOneObjectOfEachKindPerBin) {
    FillBook();
    SCategory* garden = static_cast<SCategory*>(family->GetChild(0));
    const struct {
        const char* what;
        SCategory* bin;
        UINT command;
        const char* file;
        int addedKind; // 0: nothing added
        UINT message;  // shown instead
        // The command that must be off now that the bin holds that kind; 0 skips the check.
        UINT disabledAfter;
    } rows[] = {
        {"a picture into a bin with a picture", garden, 32812, "NEW.BMP", 0, 1113, 0},
        {"a sound into that bin", garden, 32814, "NEW.WAV", 2, 0, 32814},
        {"a sound as a picture", otherBin, 32812, "NEW.WAV", 0, 1128, 0},
        {"a picture through Add Text", otherBin, 32815, "NEW.BMP", 1, 0, 32812},
        {"an unknown file through Add Text", movieBin, 32815, "NEW.XYZ", 4, 0, 32815},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        VLClearMessageBoxes();
        Binder()->SelectBin(r.bin);
        const int before = r.bin->GetChildCount();
        // A bare name, found through the add folder C:\ADD that SetUp stored for each kind.
        g_pick.typed = r.file;
        Command(r.command);
        if (r.addedKind) {
            ASSERT_EQ(r.bin->GetChildCount(), before + 1);
            // A new object goes to the end of the bin, so its index is the count from before the
            // command.
            auto* added = static_cast<SOleObject*>(r.bin->GetChild(before));
            EXPECT_EQ(added->GetKind(), r.addedKind);
            EXPECT_EQ(added->GetFileName().GetText().str(), std::string("C:\\ADD\\") + r.file);
            EXPECT_EQ(added->GetName().GetText().str(), r.file) << "named after the file";
            EXPECT_EQ(added->GetItem(), nullptr) << "the link is let go once the object has its data";
            EXPECT_FALSE(added->GetThumbnail().IsEmpty());
            EXPECT_EQ(Binder()->GetSelectedBin(), r.bin) << "a bin stays the selection";
            EXPECT_TRUE(VLMessageBoxes().empty());
        } else {
            EXPECT_EQ(r.bin->GetChildCount(), before);
            EXPECT_TRUE(Shown(MessageText(r.message))) << r.message;
        }
        if (r.disabledAfter) {
            EXPECT_EQ(Update(r.disabledAfter), 0);
        }
    }
    EXPECT_EQ(g_pick.okText, "&Add") << "string 1047";
    EXPECT_EQ(g_settings.m_strSoundAddDir.str(), "C:\\ADD");
    EXPECT_EQ(g_settings.m_strTextAddDir.str(), "C:\\ADD");
    EXPECT_EQ(g_settings.m_strPictureAddDir.str(), "C:\\ADD");
}

TEST_F(AlbumAdd, WithAnObjectCurrentTheCommandsFillItsBinAndSelectTheNewObject) {
    FillBook();
    const struct {
        UINT command;
        const char* file;
        UINT title;
    } rows[] = {{32813, "NEW.AVI", 1136}, {32815, "NEW.XYZ", 1135}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        // Selected anew for each row, because the command before has moved the selection to the
        // object it added.
        Binder()->SelectObject(picture);
        const int before = pictureBin->GetChildCount();
        g_pick.typed = r.file;
        Command(r.command);
        EXPECT_EQ(g_pick.title, Str(r.title));
        ASSERT_EQ(pictureBin->GetChildCount(), before + 1);
        EXPECT_EQ(Binder()->GetSelectedObject(), pictureBin->GetChild(before));
    }
}

TEST_F(AlbumAdd, TheCommandsAreEnabledForAKindTheBinLacksAndTheSystemKnows) {
    FillBook();
    // ".AVI" loses its program: no video can be added anywhere.
    RegDeleteKey(HKEY_CLASSES_ROOT, ".avi");
    // The removed key shows once the lists are built again; after that the video column is 0 for
    // each selection.
    BuildKindLists();
    SCategory* empty = NewCategory("Empty");
    travel->AddChild(empty, -1);
    const struct {
        const char* what;
        SThing* selection;
        int picture, video, sound, text;
    } rows[] = {
        {"nothing", nullptr, 0, 0, 0, 0},
        {"an empty bin", empty, 1, 0, 1, 1},
        {"a bin with a picture and a sound", pictureBin, 0, 0, 0, 1},
        {"an object of that bin", picture, 0, 0, 0, 1},
        {"a bin with another file", otherBin, 1, 0, 1, 0},
        {"a category", travel, 0, 0, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Binder()->Select(r.selection);
        EXPECT_EQ(Update(32812), r.picture);
        EXPECT_EQ(Update(32813), r.video);
        EXPECT_EQ(Update(32814), r.sound);
        EXPECT_EQ(Update(32815), r.text);
    }

    // The pop-up that holds the four commands, updated as Add Picture: on while any kind can go in.
    CMenu menu, popup;
    ASSERT_TRUE(menu.CreatePopupMenu() && popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 32812, "Picture");
    menu.AppendMenu(MF_STRING, 32782, "Files");
    menu.AppendMenu(MF_POPUP, UINT_PTR(popup.m_hMenu), "Add");
    // Fills in the fields as the framework does when it updates an item that opens a pop-up: the
    // ID of the pop-up's first command, but the position of the pop-up in its parent menu.
    auto popupState = [&] {
        RecordingCmdUI ui;
        ui.m_nID = 32812;
        ui.m_nIndex = 1;
        ui.m_pMenu = menu.m_hMenu;
        ui.m_pSubMenu = popup.m_hMenu;
        ui.DoUpdate(frame, TRUE);
        // Reads the parent menu's item at position 1, not the command inside the pop-up. A result
        // of 0 means enabled.
        return ::GetMenuState(menu.m_hMenu, 1, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED);
    };
    Binder()->SelectBin(otherBin);
    EXPECT_EQ(popupState(), 0u);
    // With a picture and a sound next to the other file, video is the one kind left, and it has
    // lost its program.
    otherBin->AddChild(NewVerbObject("C:\\PICS\\SEA.BMP", "Sea"), -1);
    otherBin->AddChild(NewVerbObject("C:\\PICS\\SEA.WAV", "Sea"), -1);
    EXPECT_EQ(popupState(), UINT(MF_GRAYED | MF_DISABLED))
        << "only a video is missing, and none can be added";
}

TEST_F(AlbumAdd, AFileFromACdromDriveIsMarkedRemovableWithItsLabel) {
    FillBook();
    VLSetDrive('E', Home() + "/disc", DRIVE_CDROM, "HOLIDAYS");
    // Comes after the drive is set up, so that the program's list of CD-ROM drives includes E.
    app->ListCdromDrives();
    MakeFiles("disc", {"SHIP.BMP"});
    const struct {
        const char* path;
        // The caller's own statement that the file is on a disc. It is enough by itself: the last
        // row's file lies on C: and is still marked removable.
        BOOL onDisc;
        BOOL removable;
        const char* label; // null: not looked at
    } rows[] = {{"E:\\SHIP.BMP", FALSE, TRUE, "HOLIDAYS"},
                {"C:\\ADD\\NEW.BMP", FALSE, FALSE, nullptr},
                {"C:\\ADD\\NEW2.BMP", TRUE, TRUE, nullptr}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path);
        SCategory* bin =
            view->AddObjectFile(travel, SResString(r.path), SResString("Ship"), SResString("sea"),
                                SResString("A ship"), SResString("Disc 2"), r.onDisc);
        ASSERT_NE(bin, nullptr);
        EXPECT_EQ(travel->GetChild(travel->GetChildCount() - 1), bin) << "a new bin at the end";
        EXPECT_EQ(bin->GetName().GetText().str(), "");
        ASSERT_EQ(bin->GetChildCount(), 1);
        auto* object = static_cast<SOleObject*>(bin->GetChild(0));
        EXPECT_EQ(object->IsOnRemovable(), r.removable);
        if (r.label) {
            EXPECT_EQ(object->GetVolumeLabel().GetText().str(), r.label);
        }
        EXPECT_EQ(object->GetDiscName().GetText().str(), "Disc 2");
        EXPECT_EQ(object->GetKeywords().GetText().str(), "sea");
        EXPECT_EQ(object->GetDescription().GetText().str(), "A ship");
    }
}

TEST_F(AlbumAdd, AFileThatCannotBeLinkedLeavesNothingAndIsReported) {
    FillBook();
    // Counts the document's items by walking them; each one found adds 1. A link that failed must
    // leave the count unchanged.
    auto items = [&] {
        int n = 0;
        for (POSITION pos = doc->GetStartPosition(); pos;)
            n += doc->GetNextItem(pos) != nullptr;
        return n;
    };
    const int bins = travel->GetChildCount(), before = items();
    try {
        view->AddObjectFile(travel, SResString("C:\\ADD\\GONE.BMP"), SResString("Gone"), SResString(""),
                            SResString(""), SResString(""), FALSE);
        ADD_FAILURE() << "no exception";
    } catch (SOrreryException& e) {
        EXPECT_EQ(e.m_cause, 0);
        EXPECT_EQ(e.m_text.GetText().str(), "C:\\ADD\\GONE.BMP");
    }
    EXPECT_EQ(travel->GetChildCount(), bins) << "no bin was made before the link failed";
    EXPECT_EQ(items(), before) << "the item went with the object";

    // Through a command: the file goes between the dialog and the link.
    Binder()->SelectBin(otherBin);
    g_pick.typed = "NEW.BMP";
    const std::string native = Home() + "/ADD/NEW.BMP";
    // The script gets a bare pointer into the string, so the string has to live until the command
    // has returned.
    VLSetModalScript(VL_IDD_FILEDIALOG, &PickThenRemove, const_cast<char*>(native.c_str()));
    Command(32815);
    EXPECT_EQ(otherBin->GetChildCount(), 1);
    EXPECT_TRUE(Shown("C:\\ADD\\NEW.BMP")) << "message 1143 with the path";
    // The wait cursor must be given back on the failing path as well.
    EXPECT_EQ(VLWaitCursorDepth(), 0);
}

TEST_F(AlbumAdd, ABulkAddMakesOneBinPerFileInTheDialogsOrder) {
    FillBook();
    Binder()->OpenContainer(travel);
    const struct {
        const char* typed;
        std::vector<std::string> names;
    } rows[] = {{"NEW.BMP", {"NEW.BMP"}},
                {"\"NEW.XYZ\" \"NEW.BMP\" \"NEW.WAV\"", {"NEW.XYZ", "NEW.BMP", "NEW.WAV"}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        const int before = travel->GetChildCount();
        g_pick.typed = r.typed;
        Command(32782);
        ASSERT_EQ(travel->GetChildCount(), before + int(r.names.size()));
        for (size_t i = 0; i < r.names.size(); ++i) {
            auto* bin = static_cast<SCategory*>(travel->GetChild(before + int(i)));
            EXPECT_EQ(bin->GetName().GetText().str(), "");
            ASSERT_EQ(bin->GetChildCount(), 1);
            auto* object = static_cast<SOleObject*>(bin->GetChild(0));
            EXPECT_EQ(object->GetName().GetText().str(), r.names[i]);
            EXPECT_EQ(object->GetFileName().GetText().str(), "C:\\ADD\\" + r.names[i]);
        }
        // After a bulk add the last new bin is selected, not the object inside it.
        EXPECT_EQ(Binder()->GetSelectedBin(), travel->GetChild(travel->GetChildCount() - 1));
    }
    EXPECT_EQ(g_pick.title, Str(1121));
    EXPECT_EQ(g_pick.okText, "&Add");
    EXPECT_TRUE(g_pick.hadSelectAll) << "the Explorer-style dialog has the program's template";
    EXPECT_EQ(g_settings.m_strObjectAddDir.str(), "C:\\ADD");
    EXPECT_EQ(g_saveAsked, 0);
    // No category is watched here, but a save would still log -1, so an empty log means no save at
    // all.
    EXPECT_TRUE(g_saves.binsAtSave.empty());
    EXPECT_EQ(VLWaitCursorDepth(), 0);
}

TEST_F(AlbumAdd, TheOlderDialogGivesItsNamesSeparatedByBlanks) {
    FillBook();
    Binder()->OpenContainer(travel);
    // With this version the program uses the older dialog, whose buffer separates names by blanks
    // and which lacks the select-all button.
    VLSetVersion(3, 10, 0, 0);
    const int before = travel->GetChildCount();
    g_pick.typed = "\"NEW.WAV\" \"NEW.AVI\"";
    Command(32782);
    EXPECT_FALSE(g_pick.hadSelectAll);
    ASSERT_EQ(travel->GetChildCount(), before + 2);
    EXPECT_EQ(static_cast<SCategory*>(travel->GetChild(before + 1))->GetChild(0)->GetName().GetText().str(),
              "NEW.AVI");
}

TEST_F(AlbumAdd, ALargeAddSavesFirstAndEveryFiftyFiles) {
    const struct {
        int files;
        int asked;
        // For 51 files: 0 from the answer, 0 before the first file, 50 when fifty bins are in and
        // 51 at the end. For 50 files the closing save is the only one at 50.
        std::vector<int> binsAtSave;
    } rows[] = {// The answer to the question saves, then the loop saves before its first file.
                {49, 0, {}},
                {50, 1, {0, 0, 50}},
                {51, 1, {0, 0, 50, 51}}};
    // Made once for the largest row; the smaller rows type the first 49 or 50 of the same names.
    MakeFiles("MANY", Numbered(51));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.files);
        SCategory* bulk = ShownEmptyCategory();
        g_saveAsked = 0;
        g_settings.m_strObjectAddDir = "C:\\MANY";
        g_pick.typed = Quoted(Numbered(r.files));
        Command(32782);
        EXPECT_EQ(bulk->GetChildCount(), r.files);
        EXPECT_EQ(g_saveAsked, r.asked);
        EXPECT_EQ(g_saves.binsAtSave, r.binsAtSave);
        // Checked for the large adds alone; 49 files are not saved, so that album may stay
        // modified.
        EXPECT_FALSE(doc->IsModified() && r.files >= 50) << "saved after the last file";
    }
}

TEST_F(AlbumAdd, CancelBeforeOrDuringALargeAdd) {
    MakeFiles("MANY", Numbered(60));
    // Cancel in the save-first question: nothing added, nothing saved, nothing said.
    SCategory* bulk = ShownEmptyCategory();
    // With 60 files the question does come up, and Cancel there must stop the command before it
    // saves or adds anything.
    g_saveAnswer = IDCANCEL;
    g_settings.m_strObjectAddDir = "C:\\MANY";
    g_pick.typed = Quoted(Numbered(60));
    Command(32782);
    EXPECT_EQ(g_saveAsked, 1);
    EXPECT_EQ(bulk->GetChildCount(), 0);
    EXPECT_TRUE(g_saves.binsAtSave.empty());
    EXPECT_TRUE(VLMessageBoxes().empty());

    // Cancel in the progress dialog once ten files are in: those stay and the album is saved once more.
    g_saveAnswer = 1034;
    m_watch.category = bulk;
    m_watch.after = 10;
    doc->AddView(&m_watch);
    // The same sixty files and the same category, still empty after the first try.
    Command(32782);
    EXPECT_EQ(bulk->GetChildCount(), 10);
    // The answer and the start of the loop save at 0, then the cancelled add saves the ten bins it
    // keeps.
    EXPECT_EQ(g_saves.binsAtSave, (std::vector<int>{0, 0, 10}));
    EXPECT_EQ(VLWaitCursorDepth(), 0);
}

TEST_F(AlbumAdd, WithoutACategoryTheBulkAddAsksForOneAfterTheFiles) {
    FillBook();
    // With no container shown and nothing selected, the command has no category to add to.
    Binder()->OpenContainer(nullptr);
    Binder()->Select(nullptr);
    // Differs from the folder of the picked file, so the check below can see that the new folder
    // was stored although the category dialog was cancelled.
    g_settings.m_strObjectAddDir = "C:\\";
    VLSetModalScript(132, &CancelCategory);
    const int categories = doc->GetBookRoot().GetChildCount();
    g_pick.typed = "C:\\ADD\\NEW.BMP";
    Command(32782);
    EXPECT_EQ(doc->GetBookRoot().GetChildCount(), categories);
    // No category without a name may be left behind by the cancelled dialog.
    for (int i = 0; i < categories; ++i)
        EXPECT_NE(doc->GetBookRoot().GetChild(i)->GetName().GetText().str(), "");
    EXPECT_EQ(g_settings.m_strObjectAddDir.str(), "C:\\ADD") << "stored before the question";
    EXPECT_EQ(travel->GetChildCount(), 3);
}

TEST_F(AlbumAdd, SelectAllTakesEveryFileOfTheShownFolder) {
    FillBook();
    Binder()->OpenContainer(family);
    // Made out of order on purpose, since the names are expected back sorted.
    MakeFiles("ALL", {"C.BMP", "A.BMP", "B.WAV"});
    MakeFiles("ALL/SUB", {"D.BMP"});
    g_settings.m_strObjectAddDir = "C:\\ALL";
    g_pick.selectAll = true;
    Command(32782);
    // The one bin family had already and three new ones, so the loop below starts at index 1.
    ASSERT_EQ(family->GetChildCount(), 4);
    std::vector<std::string> names;
    for (int i = 1; i < 4; ++i)
        names.push_back(static_cast<SCategory*>(family->GetChild(i))->GetChild(0)->GetName().GetText().str());
    EXPECT_EQ(names, (std::vector<std::string>{"A.BMP", "B.WAV", "C.BMP"})) << "the files, not the folder";
}

TEST_F(AlbumAdd, TheSaveFirstQuestionSavesUnderANewNameWhenThePlainSaveCannot) {
    MakeFiles("MANY", Numbered(50));
    const struct {
        const char* what;
        bool path, readOnly;
        int answer;
        // How often a new name is asked for; it also decides which path the document must have at
        // the end.
        int savedAs;
    } rows[] = {
        {"Save with a writable file", true, false, 1034, 0},
        {"Save As with a writable file", true, false, 1033, 1},
        {"Save without a path", false, false, 1034, 1},
        {"Save with a read-only file", true, true, 1034, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        SCategory* bulk = NewCategory("Bulk");
        doc->GetBookRoot().AddChild(bulk, -1);
        const std::string native = Home() + "/BOOK.TAV";
        // A file left by an earlier row would otherwise already stand under the name the save
        // dialog is given.
        std::remove((Home() + "/SAVED.TAV").c_str());
        if (r.path) {
            chmod(native.c_str(), 0644);
            ASSERT_TRUE(doc->DoSave("C:\\BOOK.TAV"));
            // Made read-only after the setup save, so it is the save started by the question that
            // cannot use the file.
            if (r.readOnly) chmod(native.c_str(), 0444);
        } else {
            // FALSE keeps the empty path out of the recent-file list.
            doc->SetPathName("", FALSE);
        }
        Binder()->OpenContainer(bulk);
        g_saves = SaveLog{};
        g_saves.watched = bulk;
        g_savedAs = 0;
        g_saveAnswer = r.answer;
        g_settings.m_strObjectAddDir = "C:\\MANY";
        g_pick.typed = Quoted(Numbered(50));
        Command(32782);
        EXPECT_EQ(g_savedAs, r.savedAs);
        EXPECT_EQ(bulk->GetChildCount(), 50);
        // The same three saves in each row: where a new name is asked for, the plain save that
        // could not be done adds no entry of its own.
        EXPECT_EQ(g_saves.binsAtSave, (std::vector<int>{0, 0, 50}));
        EXPECT_EQ(std::string(doc->GetPathName()), r.savedAs ? "C:\\SAVED.TAV" : "C:\\BOOK.TAV");
        // Writable again, so that the next user of the file can replace it.
        chmod(native.c_str(), 0644);
    }
}

TEST_F(AlbumAdd, NewCategoryAsksAgainWhileTheNameIsTaken) {
    FillBook();
    VLSetModalScript(132, &NameCategory);
    // "TRAVEL" is taken in another case; the texts come back for the next try; Cancel then gives up.
    g_rounds.typed = {{"TRAVEL", "Trips by sea"}};
    EXPECT_EQ(view->AskNewCategory(), IDCANCEL);
    ASSERT_EQ(g_rounds.shown.size(), 2u);
    EXPECT_EQ(g_rounds.shown[1], (std::pair<std::string, std::string>{"TRAVEL", "Trips by sea"}));
    EXPECT_TRUE(Shown(MessageText(1140)));
    EXPECT_EQ(doc->GetBookRoot().GetChildCount(), 2);

    // Through the command: a free name after a taken one makes the category at the end.
    g_rounds = NameRounds{};
    // "family" is refused whatever its case, and the second pair is then accepted.
    g_rounds.typed = {{"family", ""}, {"Sea", "Boats"}};
    Command(32796);
    ASSERT_EQ(doc->GetBookRoot().GetChildCount(), 3);
    SThing* added = doc->GetBookRoot().GetChild(2);
    EXPECT_EQ(added->GetName().GetText().str(), "Sea");
    EXPECT_EQ(added->GetDescription().GetText().str(), "Boats");
}

TEST(SelectAllHook, PassesOnEveryMessageButItsOwnCommand) {
    g_passed.clear();
    g_pfnPreviousFileHook = &EarlierHook;
    EXPECT_EQ(SelectAllFilesHook(nullptr, WM_INITDIALOG, 0, 0), 7u);
    EXPECT_EQ(SelectAllFilesHook(nullptr, WM_COMMAND, MAKEWPARAM(1025, BN_CLICKED), 0), 7u);
    // The select-all button's own command is answered with TRUE and kept from the earlier hook, so
    // the list below has two messages after three calls.
    EXPECT_EQ(SelectAllFilesHook(nullptr, WM_COMMAND, MAKEWPARAM(1024, BN_CLICKED), 0), UINT_PTR(TRUE));
    EXPECT_EQ(g_passed, (std::vector<UINT>{WM_INITDIALOG, WM_COMMAND}));
    // Without an earlier hook the answer is 0. Clearing the pointer also keeps EarlierHook out of
    // the dialogs of later tests.
    g_pfnPreviousFileHook = nullptr;
    EXPECT_EQ(SelectAllFilesHook(nullptr, WM_INITDIALOG, 0, 0), 0u);
}

TEST_F(AlbumAdd, AFileThatCannotBeLinkedEndsTheBulkAddAndALargeOneStillSaves) {
    MakeFiles("MANY", Numbered(50));
    SCategory* bulk = ShownEmptyCategory();
    g_settings.m_strObjectAddDir = "C:\\MANY";
    g_pick.typed = Quoted(Numbered(50));
    // The twentieth file goes between the dialog and its link.
    const std::string native = Home() + "/MANY/P119.BMP";
    // The last argument is the host path of the file with index 19, so nineteen bins are complete
    // when its link fails.
    VLSetModalScript(VL_IDD_FILEDIALOG, &PickThenRemove, const_cast<char*>(native.c_str()));
    Command(32782);
    EXPECT_EQ(bulk->GetChildCount(), 19) << "the bins made before stay, no file after it is added";
    EXPECT_TRUE(Shown("C:\\MANY\\P119.BMP"));
    // The failure ends the loop but not the closing save, which is logged with the nineteen bins
    // that stay.
    EXPECT_EQ(g_saves.binsAtSave, (std::vector<int>{0, 0, 19}));
    EXPECT_EQ(VLWaitCursorDepth(), 0);
}
