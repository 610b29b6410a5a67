// The main view's print, print-preview, export, revert, mail and verb commands: printing through the
// layer's PDF printer with the stand-in print job, export through a recording image server, the verb
// pop-up from the HKCR model.

#include "AlbumViewFixture.h"

#include "model/FileKinds.h"
#include "model/SFileDialog.h"

#include "gdi/GdiTestHooks.h"
#include "settings/Registry.h"
#include "shell/ShellHooks.h"
#include "ui/CMenu.h"
#include "ui/CPreviewView.h"
#include "ui/CPrintDialog.h"
#include "ui/CommonDialogs.h"
#include "ui/FrameTestHooks.h"
#include "ui/Menus.h"
#include "ui/PrinterSettings.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// The scripts and the server factory are handed over as plain functions, so what they notice goes
// into globals. SetUp empties them; without that, counts would run on from one test to the next.
std::vector<std::string> g_seen;
int g_printLists = 0, g_printDialogs = 0;
DWORD g_printFlags = 0;

// Presses button 3 and then OK. The messages are pumped in between so that the first press has
// taken full effect on the list before OK reads it.
void ChooseAllCategories(HWND dlg, void*) {
    ++g_printLists;
    VLClickButtonForTest(GetDlgItem(dlg, 3));
    VLPumpMessages();
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

void ChooseNothing(HWND dlg, void*) {
    ++g_printLists;
    VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
}

// Hands back a default answer, so no real dialog is needed, and keeps the flags the caller passed
// for the test to examine.
void AnswerPrintDialog(const PRINTDLG& pd, VLPrintAnswer* answer, void*) {
    ++g_printDialogs;
    g_printFlags = pd.Flags;
    *answer = VLPrintAnswer();
}

std::string Text(HWND h) {
    char buf[512] = "";
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

// Notes title, folder, name and type in this fixed order, which the tests rely on when they index
// g_seen[2] and g_seen[3]. The reading has to come first, because the proposed name is then
// overwritten.
void LookAtExportDialog(HWND dlg, void*) {
    g_seen.push_back("title " + Text(dlg));
    g_seen.push_back("folder " + Text(GetDlgItem(dlg, VL_FD_FOLDER)));
    g_seen.push_back("name " + Text(GetDlgItem(dlg, VL_FD_NAME)));
    g_seen.push_back("type " + Text(GetDlgItem(dlg, VL_FD_TYPE)));
    SetDlgItemText(dlg, VL_FD_NAME, "SUNSET.JPG");
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

// One call as the server received it. The texts have an entry for each argument, empty where it is
// no string, so their positions match those of the arguments.
struct ServerCall {
    DISPID id;
    std::vector<std::string> texts;
};
std::vector<ServerCall> g_serverCalls;

// Records the calls; its export filter lists JPEG before two bitmap types.
class RecordingServer : public VLDispatchServer {
public:
    SCODE Invoke(DISPID id, WORD, VARIANT* args, UINT nArgs, VARIANT* result) override {
        ServerCall c{id, {}};
        for (UINT i = 0; i < nArgs; ++i)
            c.texts.push_back(args[i].vt == VT_BSTR ? args[i].bstrVal.str() : std::string());
        g_serverCalls.push_back(c);
        // The filter is not returned but written to the registry, under the key that the caller
        // names in its second argument. Call 10 therefore needs at least two arguments, the second
        // one a string.
        if (id == 10) {
            const char* filter =
                "JPEG Picture (*.jpg)|*.jpg|Windows Bitmap (*.bmp)|*.bmp|OS/2 Bitmap (*.BMP)|*.BMP||";
            RegSetValue(HKEY_CURRENT_USER, args[1].bstrVal, REG_SZ, filter, DWORD(std::strlen(filter)));
        }
        // A caller that wants a result gets an error variant with code 0; the return value 0
        // separately reports the call itself as done.
        if (result) {
            result->vt = VT_ERROR;
            result->scode = 0;
        }
        return 0;
    }
};

// The test does not get hold of the server made here, which is why the calls are recorded in a
// global and not in the object.
VLDispatchServer* MakeRecordingServer() {
    return new RecordingServer;
}

class AlbumViewCommands : public AlbumView {
protected:
    void SetUp() override {
        AlbumView::SetUp();
        g_seen.clear();
        g_printLists = g_printDialogs = 0;
        g_printFlags = 0;
        g_serverCalls.clear();
        VLSetPrintPromptScript(&AnswerPrintDialog);
        VLPdfPrinterSettings settings;
        settings.dpi = 300;
        settings.outputFolder = "C:\\";
        VLSetPdfPrinterSettings(settings);
        // Jobs and log entries outlast a test, and the tests compare exact counts and whole logs,
        // so both start empty.
        VLClearPrintJobsForTest();
        StandinPrintJob::Log().clear();
    }
    // Reads the page count from pdfinfo. Its line pads the number with blanks; tr squeezes them to
    // one, so that field 2 of "Pages: 2" is the number. Without such a line the result is 0.
    static int Pages(const std::string& pdf) {
        return std::atoi(
            RunCommand("pdfinfo '" + pdf + "' | grep '^Pages' | tr -s ' ' | cut -d' ' -f2").c_str());
    }
};

TEST_F(AlbumViewCommands, PrintAsksForCategoriesOnlyWhileNoneAreChosen) {
    FillBook();
    VLSetDeterministicFont(FALSE);
    VLSetModalScript(181, &ChooseAllCategories);
    Command(ID_FILE_PRINT);
    Command(ID_FILE_PRINT);
    EXPECT_EQ(g_printLists, 1) << "the second print keeps the first choice";
    EXPECT_EQ(g_printDialogs, 2);
    // Comparing the masked value with the mask demands both bits; a plain non-zero test would pass
    // with only one of them. Other flags are left open.
    EXPECT_EQ(g_printFlags & 0x100008u, 0x100008u) << "no page range and no print-to-file box";
    // Fatal if it fails, because the first job's output is read by index further down.
    ASSERT_EQ(VLPrintJobsForTest().size(), 2u);
    for (const VLPrintJobRecord& job : VLPrintJobsForTest()) {
        EXPECT_EQ(job.state, VLPrintJobRecord::Done);
        EXPECT_EQ(Pages(job.output), 2) << "a page per chosen category";
    }
    EXPECT_EQ(
        StandinPrintJob::Log(),
        (std::vector<std::string>{"job", "page 1 Travel 3 object bins", "page 2 Family 1 object bins", "job",
                                  "page 1 Travel 3 object bins", "page 2 Family 1 object bins"}));
    // Only for looking at the result by eye: without the variable no image is made, and no check
    // depends on it.
    if (const char* look = std::getenv("VL_LOOK_DIR"))
        RunCommand("pdftoppm -r 40 -png '" + VLPrintJobsForTest()[0].output + "' " + std::string(look) +
                   "/album-print");

    // Printing the album asks again, and so does a choice that kept nothing.
    Command(32832);
    EXPECT_EQ(g_printLists, 2);
    VLSetModalScript(181, &ChooseNothing);
    Command(32832);
    EXPECT_EQ(g_printLists, 3);
    // Two jobs from the first prints and one from the album print make three; the cancelled
    // command adds none.
    EXPECT_EQ(VLPrintJobsForTest().size(), 3u) << "a cancelled choice prints nothing";
    Command(ID_FILE_PRINT);
    EXPECT_EQ(g_printLists, 4) << "the list was emptied by the last choice";
}

TEST_F(AlbumViewCommands, PrintPreviewAlwaysAsks) {
    FillBook();
    VLSetModalScript(181, &ChooseAllCategories);
    Command(ID_FILE_PRINT);
    Command(ID_FILE_PRINT_PREVIEW);
    // The print before it has already left a choice behind, which a second print would reuse; the
    // preview has to show the list again, making two.
    EXPECT_EQ(g_printLists, 2);
    CPreviewView* preview = nullptr;
    // The preview is not reachable through the fixture, so the frame's child windows are searched.
    // Handles without a permanent window object give null, which the cast passes on.
    for (HWND child = ::GetWindow(frame->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (auto* p = dynamic_cast<CPreviewView*>(CWnd::FromHandlePermanent(child))) preview = p;
    ASSERT_NE(preview, nullptr) << "the preview shows";
    VLPumpMessages();
    if (const char* look = std::getenv("VL_LOOK_DIR"))
        VLSaveWindowAsPng(frame->m_hWnd, (std::string(look) + "/album-preview.png").c_str());
    EXPECT_GE(StandinPrintJob::Log().size(), 2u);
    // The preview is closed by its own command and the messages pumped, so that it is gone before
    // the fixture tears down the frame.
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    VLPumpMessages();
}

TEST_F(AlbumViewCommands, ExportProposesTheNameAndTypeOfThePictureAndCallsTheServer) {
    VLRegisterInProcServer("Rastrel.Document", MakeRecordingServer);
    WriteNativeFile(Home() + "/PICS/SUNSET.BMP", "x");
    std::filesystem::create_directories(Home() + "/OUT");
    // Set with a trailing backslash on purpose: the dialog shows the folder without it, and after
    // the export the setting holds C:\OUT.
    g_settings.m_strObjectExportDir = "C:\\OUT\\";
    FillBook();
    auto* bin = NewCategory("Sunset");
    travel->AddChild(bin, -1);
    auto* sunset = NewVerbObject("C:\\PICS\\SUNSET.BMP", "Sunset");
    bin->AddChild(sunset, -1);
    Binder()->SelectObject(sunset);
    VLSetModalScript(VL_IDD_FILEDIALOG, &LookAtExportDialog);
    Command(32833);
    // Two filter entries fit the extension BMP, in different letter case; the first of them,
    // second in the whole list, has to be preselected.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"title Export Picture", "folder C:\\OUT", "name SUNSET.BMP",
                                                "type Windows Bitmap (*.bmp)"}));
    std::vector<DISPID> ids;
    for (const ServerCall& c : g_serverCalls)
        ids.push_back(c.id);
    // The order matters: 10 fetches the filter before the dialog can open, 4 is given the source
    // path and 2 the target. The target ends in SUNSET.JPG because the script replaced the
    // proposed name.
    ASSERT_EQ(ids, (std::vector<DISPID>{10, 4, 2}));
    EXPECT_EQ(g_serverCalls[0].texts[0], "BMP") << "the export type by the extension";
    EXPECT_EQ(g_serverCalls[1].texts[0], "C:\\PICS\\SUNSET.BMP");
    EXPECT_EQ(g_serverCalls[1].texts[1], "");
    EXPECT_EQ(g_serverCalls[2].texts[0], "");
    EXPECT_EQ(g_serverCalls[2].texts[1], "C:\\OUT\\SUNSET.JPG");
    EXPECT_EQ(g_settings.m_strObjectExportDir, "C:\\OUT");

    // With the bin current, its picture is exported; a bin of a video and a sound has none.
    g_serverCalls.clear();
    g_seen.clear();
    Binder()->SelectBin(bin);
    Command(32833);
    EXPECT_EQ(g_serverCalls.size(), 3u);
    g_serverCalls.clear();
    Binder()->SelectBin(movieBin);
    RecordingCmdUI ui;
    ui.m_nID = 32833;
    ui.DoUpdate(frame, TRUE);
    EXPECT_EQ(ui.enabled, 0);
    // Sent although the item is disabled, to show that the command by itself does not reach the
    // server either.
    Command(32833);
    EXPECT_TRUE(g_serverCalls.empty());
}

TEST_F(AlbumViewCommands, ExportWithoutAMatchingTypePreselectsNone) {
    VLRegisterInProcServer("Rastrel.Document", MakeRecordingServer);
    WriteNativeFile(Home() + "/PICS/SCAN.PCX", "x");
    FillBook();
    auto* bin = NewCategory("Scan");
    travel->AddChild(bin, -1);
    auto* scan = NewVerbObject("C:\\PICS\\SCAN.PCX", "Scan");
    bin->AddChild(scan, -1);
    // PCX has to count as a picture for the export to apply, so the kind lists are rebuilt from
    // the changed setting before the object is selected.
    g_settings.m_strPictures = "BMP|PCX||";
    BuildKindLists();
    Binder()->SelectObject(scan);
    VLSetModalScript(VL_IDD_FILEDIALOG, &LookAtExportDialog);
    Command(32833);
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[2], "name SCAN.PCX");
    EXPECT_EQ(g_seen[3], "type JPEG Picture (*.jpg)") << "index 0 shows the first type";
}

int AnswerYes(const char*, const char*, UINT, void*) {
    return IDYES;
}

TEST_F(AlbumViewCommands, RevertReopensTheSavedAlbumAndAFailedReopenLeavesItUntitled) {
    FillBook();
    const std::string album = VLNativeToDos(Scratch("trip.tav")).str();
    ASSERT_TRUE(doc->DoSave(album.c_str()));
    // A change that exists only in memory. Finding the name Travel again afterwards proves that
    // the book was read back from the file.
    travel->SetName("Changed");
    doc->SetModifiedFlag(TRUE);
    VLSetMessageBoxAnswerer(&AnswerYes);
    Command(32771);
    EXPECT_EQ(doc->GetPathName().str(), album);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(doc->GetBookRoot().GetChildCount(), 2);
    EXPECT_EQ(doc->GetBookRoot().GetChild(0)->GetName().GetText(), "Travel");

    // The album goes away; the reopen fails and the book is untitled and empty.
    doc->SetModifiedFlag(TRUE);
    CloseFile();
    std::filesystem::remove(Scratch("trip.tav"));
    // The path exists again but holds plain text, so the reopen fails on the content and not on a
    // missing file.
    WriteNativeFile(Scratch("trip.tav"), "not an album any more");
    Command(32771);
    EXPECT_EQ(doc->GetPathName().str(), "");
    EXPECT_EQ(doc->GetBookRoot().GetChildCount(), 0);
    EXPECT_EQ(doc->GetTitle().str(), "Untitled");
    EXPECT_EQ(ReadNativeFile(Scratch("trip.tav")), "not an album any more")
        << "nothing written over the file";
}

TEST_F(AlbumViewCommands, SendMailAttachesTheSavedAlbum) {
    FillBook();
    const std::string album = VLNativeToDos(Scratch("mail.tav")).str();
    ASSERT_TRUE(doc->DoSave(album.c_str()));
    // directory_iterator throws on a missing directory; creating it first turns a mail that was
    // not written into a count of 0.
    std::filesystem::create_directories(VLOutboxDirNative());
    Command(32772);
    int messages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VLOutboxDirNative()))
        messages += entry.path().extension() == ".eml";
    EXPECT_EQ(messages, 1);
}

TEST_F(AlbumViewCommands, TheVerbPopUpListsTheRegisteredVerbsOfThePicturesClass) {
    const char* clsid = "{12345678-1234-1234-1234-123456789ABC}";
    // Writes the default value of a key. Together the calls form the chain from .BMP over
    // Test.Picture and its CLSID to the numbered verbs, whose caption is the text before the first
    // comma.
    auto set = [](const std::string& key, const std::string& value) {
        RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), DWORD(value.size()));
    };
    set(".BMP", "Test.Picture");
    set("Test.Picture\\CLSID", clsid);
    set(std::string("CLSID\\") + clsid + "\\Verb\\0", "&Edit,0,2");
    set(std::string("CLSID\\") + clsid + "\\Verb\\1", "&Open,0,2");
    FillBook();
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 57856, "Insert");
    menu.AppendMenu(MF_STRING, 32817, "Object");
    // Does for one item what the frame does when a menu opens: the handler gets the menu and the
    // position, so it can replace the item itself.
    auto update = [&](UINT id, UINT index) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        ui.m_nIndex = index;
        ui.m_pMenu = menu.m_hMenu;
        ui.DoUpdate(frame, TRUE);
        return ui.enabled;
    };
    Binder()->SelectBin(pictureBin);
    EXPECT_EQ(update(32817, 1), 1);
    HMENU popup = ::GetSubMenu(menu.m_hMenu, 1);
    ASSERT_NE(popup, nullptr);
    char text[64] = "";
    ::GetMenuString(menu.m_hMenu, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Object") << "string 1037";
    ASSERT_EQ(::GetMenuItemCount(popup), 2);
    // Item ids count up from 57872 by verb number, so 57873 stands for verb 1, which the command
    // below has to run.
    EXPECT_EQ(::GetMenuItemID(popup, 0), 57872u);
    EXPECT_EQ(::GetMenuItemID(popup, 1), 57873u);
    ::GetMenuString(popup, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Open");
    Command(57873);
    EXPECT_EQ(picture->verbs, (std::vector<LONG>{1})) << "the verb runs on the same object";

    // Without verbs (a sound's class has none): a greyed item 57872.
    Binder()->SelectObject(sound);
    // The update goes by 57872 now, since the item turned into a pop-up no longer carries 32817.
    // The recorder says enabled although the item ends up grey, so the state is read from the
    // menu.
    EXPECT_EQ(update(57872, 1), 1);
    EXPECT_EQ(::GetSubMenu(menu.m_hMenu, 1), nullptr);
    EXPECT_EQ(::GetMenuItemID(menu.m_hMenu, 1), 57872u);
    EXPECT_TRUE(::GetMenuState(menu.m_hMenu, 1, MF_BYPOSITION) & MF_GRAYED);
    ::GetMenuString(menu.m_hMenu, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Object");
}

} // namespace
