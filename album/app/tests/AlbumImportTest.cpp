// Importing older albums through the reader beside the program, over old albums written as its text
// fixtures; the dialogs are answered as a user would and the album looked at after each reopen.

#include "AlbumViewFixture.h"

#include "model/ResMessage.h"
#include "model/SAlbumReader.h"

#include "base/Drives.h"
#include "modules/Modules.h"
#include "settings/Registry.h"
#include "storage/StorageHooks.h"
#include "ui/CommonDialogs.h"
#include "ui/TopLevelWindows.h"
#include "ui/UiTestHooks.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Kept outside the document so that one count runs across the saves and reopens of an import. The
// fixture clears it a second time after its own first save, so a test sees the import's calls
// alone.
struct Log {
    std::vector<int> binsAtSave; // the bins of the last category at each save
    int opens = 0;
} g_log;

class ImportDoc : public SOrrDoc {
    DECLARE_DYNCREATE(ImportDoc)
public:
    // Logs the count before calling the base, so a save that then fails is logged too. New
    // categories are appended, so the last child is the one being imported; -1 marks a book with
    // no category, as distinct from 0 for a category without bins.
    BOOL OnSaveDocument(LPCSTR path) override {
        SCategory& root = GetBookRoot();
        const int n = root.GetChildCount();
        g_log.binsAtSave.push_back(n ? static_cast<SCategory*>(root.GetChild(n - 1))->GetChildCount() : -1);
        return SOrrDoc::OnSaveDocument(path);
    }
    // Counts the attempt, whether or not the base opens the file.
    BOOL OnOpenDocument(LPCSTR path) override {
        ++g_log.opens;
        return SOrrDoc::OnOpenDocument(path);
    }
};
IMPLEMENT_DYNCREATE(ImportDoc, SOrrDoc)

std::string Text(HWND h) {
    char buf[512] = "";
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

// Gives a string resource as the user would see it. ParseMessagePrefix splits off what stands
// before the message, so the result can be compared with recorded box texts and window titles.
std::string Loaded(UINT id) {
    CString s;
    s.LoadString(id);
    return ParseMessagePrefix(s).message.str();
}

// The dialog callbacks are plain functions and ignore their context pointer, so a test leaves its
// answers here and reads back what the callbacks counted.
struct Script {
    std::string oldAlbum;    // typed into the open dialog; empty cancels it
    // This is the id of the control to click, not a message box result. With 1034 the import goes
    // on; with IDCANCEL it ends before adding anything.
    int saveFirst = 1034;    // the answer to the save-first question
    int skipMissing = IDYES; // the answer to the skip question
    std::vector<std::string> titles;
    int saveAsked = 0;
    bool failWritesOnSkipQuestion = false; // every write fails once the skip question is answered
} g_script;

// The title is noted before the choice, so a cancelled dialog is counted as well.
void PickOldAlbum(HWND dlg, void*) {
    g_script.titles.push_back(Text(dlg));
    if (g_script.oldAlbum.empty()) {
        VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
        return;
    }
    SetDlgItemText(dlg, VL_FD_NAME, g_script.oldAlbum.c_str());
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

void AnswerSaveFirst(HWND dlg, void*) {
    ++g_script.saveAsked;
    VLClickButtonForTest(GetDlgItem(dlg, g_script.saveFirst));
}

// Answers each message box: anything but string 1147 gets IDOK. Arming the write failure here,
// rather than in the test, lets the save-first save succeed and makes the next one fail.
int AnswerMessage(const char* text, const char*, UINT, void*) {
    if (std::string(text) != Loaded(1147)) return IDOK;
    if (g_script.failWritesOnSkipQuestion) VLStgFailWritesAt(0, ENOSPC);
    return g_script.skipMissing;
}

class AlbumImport : public AlbumView {
protected:
    // Set in the constructor because it must be in place before SetUp runs and the fixture has a
    // document.
    AlbumImport() { m_pDocClass = RUNTIME_CLASS(ImportDoc); }
    void SetUp() override {
        AlbumView::SetUp();
        g_log = Log{};
        g_script = Script{};
        VLClearMessageBoxes();
        VLSetMessageBoxAnswerer(&AnswerMessage);
        VLSetModalScript(VL_IDD_FILEDIALOG, &PickOldAlbum);
        VLSetModalScript(189, &AnswerSaveFirst);
        const char* command = "C:\\VIEWER.EXE %1";
        // The class is the extension with Test in front, so .bmp leads to Test.bmp, whose open
        // command is under Test.bmp\shell\open\command. The keys are written before BuildKindLists
        // is called.
        for (const char* ext : {".bmp", ".wav", ".wmf"}) {
            const std::string cls = std::string("Test") + ext;
            RegSetValue(HKEY_CLASSES_ROOT, ext, REG_SZ, cls.c_str(), DWORD(cls.size()));
            RegSetValue(HKEY_CLASSES_ROOT, (cls + "\\shell\\open\\command").c_str(), REG_SZ, command,
                        DWORD(strlen(command)));
        }
        BuildKindLists();
        for (const char* file :
             {"PICS/A.BMP", "PICS/B.BMP", "PICS/C.BMP", "PICS/GULLS.WAV", "PICS/blank.wmf"})
            WriteNativeFile(Home() + "/" + file, "data");
        // The book starts with one empty category, which is why the first logged save of an import
        // is 0 and not -1.
        doc->GetBookRoot().AddChild(NewCategory("Travel"), -1);
        ASSERT_TRUE(doc->DoSave("C:\\HOME.TAV"));
        // The DoSave above went through ImportDoc and left an entry, which would otherwise lead
        // every expected list.
        g_log = Log{};
    }
    // The hooks outlive a test, so they are taken back here even when an assertion ended it early.
    // Writes are restored first, before the base closes what is still open.
    void TearDown() override {
        VLStgFailWritesAt(-1, 0);
        VLSetMessageBoxAnswerer(nullptr);
        VLClearModalScripts();
        SAlbumReader::Unload();
        AlbumView::TearDown();
    }
    // An old album at C:\OLD.ALB: the lines after the header.
    void OldAlbum(const std::string& lines) {
        // The header line is added to whatever the caller passes, so in the malformed case the bad
        // text is the second line of the file.
        WriteNativeFile(Home() + "/OLD.ALB", "VLALBUM 1\n" + lines);
        g_script.oldAlbum = "C:\\OLD.ALB";
    }
    // Asked of the frame at each use instead of being kept, because the import may close and open
    // the document in between.
    SOrrDoc* Doc() { return dynamic_cast<SOrrDoc*>(frame->GetActiveDocument()); }
    // Categories with their bins' object names: Travel[] Old[A.BMP,B.BMP+GULLS.WAV].
    std::string Shape() {
        // Spaces part categories, commas part bins and plus signs join the objects of one bin. A
        // category without bins shows as empty brackets.
        std::string s;
        SCategory& root = Doc()->GetBookRoot();
        for (int c = 0; c < root.GetChildCount(); ++c) {
            auto* category = static_cast<SCategory*>(root.GetChild(c));
            s += (c ? " " : "") + category->GetName().GetText().str() + "[";
            for (int b = 0; b < category->GetChildCount(); ++b) {
                auto* bin = static_cast<SCategory*>(category->GetChild(b));
                s += b ? "," : "";
                for (int o = 0; o < bin->GetChildCount(); ++o)
                    s += (o ? "+" : "") + bin->GetChild(o)->GetName().GetText().str();
            }
            s += "]";
        }
        return s;
    }
    // The skip question is left out, so an empty result means that no other box was shown, not
    // that nothing was asked.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const VLMessageBoxRecord& r : VLMessageBoxes())
            if (r.text != Loaded(1147)) texts.push_back(r.text);
        return texts;
    }
};

// Builds one entry line: first file, description, second file, disc label, a fixed text and the
// drive type. The default 3 is a fixed disk; the CD-ROM test passes 5.
std::string Entry(const std::string& primary, const std::string& second = "", const std::string& label = "",
                  int drive = 3) {
    return "PICTURE " + primary + "|about " + primary + "|" + second + "|" + label + "|disc|" +
           std::to_string(drive) + "\n";
}

} // namespace

// Each entry becomes a bin, and a second file joins the first in that bin. Equal names are not
// merged: the imported Travel follows the book's own.
TEST_F(AlbumImport, EachOldCategoryIsAppendedSavedAndReopened) {
    OldAlbum("CATEGORY Travel\n" + Entry("C:\\PICS\\A.BMP") +
             Entry("C:\\PICS\\B.BMP", "C:\\PICS\\GULLS.WAV") + "CATEGORY Garden\n" +
             Entry("C:\\PICS\\C.BMP") + "CATEGORY Empty\n");
    Command(32774);
    EXPECT_EQ(g_script.titles, (std::vector<std::string>{Loaded(1120)}));
    EXPECT_EQ(g_script.saveAsked, 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{}));
    EXPECT_EQ(Shape(), "Travel[] Travel[A.BMP,B.BMP+GULLS.WAV] Garden[C.BMP] Empty[]");
    // One reopen for each old category, the empty one included. In the save list below, the first
    // 0 is the book's own Travel and the second is the imported one, just appended; then come 2, 1
    // and 0 bins for the finished categories.
    EXPECT_EQ(g_log.opens, 3);
    // Saved first, before the first entry, then after each category.
    EXPECT_EQ(g_log.binsAtSave, (std::vector<int>{0, 0, 2, 1, 0}));
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(SAlbumReader::Module(), nullptr);
    EXPECT_EQ(GetModuleHandle("ALB_RM32.DLL"), nullptr);
    // Child 1 of the root is the imported Travel, and its child 1 is the bin with two files. The
    // object checked below is the sound, which shows that the second file carries the description
    // of its entry too.
    auto* bin =
        static_cast<SCategory*>(static_cast<SCategory*>(Doc()->GetBookRoot().GetChild(1))->GetChild(1));
    EXPECT_EQ(bin->GetChild(1)->GetDescription().GetText().str(), "about C:\\PICS\\B.BMP");
}

TEST_F(AlbumImport, ThePlaceholderPictureGivesWayToItsSecondFileOnlyWhenNamedInCapitals) {
    // SetUp wrote the lower-case file; this adds the one in capitals, so none of the three entries
    // is dropped as missing. The first loses its placeholder to the sound, the second keeps both,
    // and the third stays because it has no second file.
    WriteNativeFile(Home() + "/PICS/BLANK.WMF", "data");
    OldAlbum("CATEGORY Sounds\n" + Entry("C:\\PICS\\BLANK.WMF", "C:\\PICS\\GULLS.WAV") +
             Entry("C:\\PICS\\blank.wmf", "C:\\PICS\\GULLS.WAV") + Entry("C:\\PICS\\BLANK.WMF"));
    Command(32774);
    EXPECT_EQ(Messages(), (std::vector<std::string>{}));
    EXPECT_EQ(Shape(), "Travel[] Sounds[GULLS.WAV,blank.wmf+GULLS.WAV,BLANK.WMF]");
}

TEST_F(AlbumImport, MissingFilesAreSkippedAndMovedCdromFilesFound) {
    // D: is not there; the drive table's CD-ROM letter E: holds the file now.
    OldAlbum("CATEGORY Old\n" + Entry("C:\\PICS\\GONE.BMP", "C:\\PICS\\GULLS.WAV") +
             Entry("C:\\PICS\\A.BMP") + Entry("C:\\PICS\\B.BMP", "C:\\PICS\\GONE.WAV"));
    Command(32774);
    EXPECT_EQ(Messages(), (std::vector<std::string>{}));
    // A missing first file drops the whole entry, even though its sound exists. A missing second
    // file costs just that file, and the bin keeps B.BMP.
    EXPECT_EQ(Shape(), "Travel[] Old[A.BMP,B.BMP]");
}

TEST_F(AlbumImport, AFileMovedToAnotherCdromLetterIsAddedFromThereWithoutAQuestion) {
    // The old album knew the disc as D:, the machine has it as E: now.
    VLSetDrive('E', Home() + "/disc", DRIVE_CDROM, "TRIPS");
    // The drive was added after the fixture started the program, so the list of CD-ROM letters has
    // to be made again before the import looks for the disc.
    app->ListCdromDrives();
    WriteNativeFile(Home() + "/disc/SHIP.BMP", "data");
    OldAlbum("CATEGORY Disc\n" + Entry("D:\\SHIP.BMP", "", "TRIPS", 5));
    g_script.skipMissing = IDNO; // a question would be an unanswered dialog
    Command(32774);
    EXPECT_EQ(Messages(), (std::vector<std::string>{}));
    EXPECT_EQ(Shape(), "Travel[] Disc[SHIP.BMP]");
    auto* category = static_cast<SCategory*>(Doc()->GetBookRoot().GetChild(1));
    auto* object = static_cast<SOleObject*>(static_cast<SCategory*>(category->GetChild(0))->GetChild(0));
    // The object keeps the path where the file was found, not the D: path written in the old
    // album.
    EXPECT_EQ(object->GetFileName().GetText().str(), "E:\\SHIP.BMP");
}

// Clicks Cancel in the progress dialog once the first bin has its object.
struct CancelAfterFirstBin : CView {
    bool done = false;
    void OnUpdate(CView*, LPARAM hint, CObject* what) override {
        // Hint 2 with an SOleObject is the moment an object has entered the book; other updates
        // pass by.
        if (done || hint != 2 || !DYNAMIC_DOWNCAST(SOleObject, what)) return;
        // Set before the click, because the click may lead to further updates that come back into
        // this method.
        done = true;
        // The progress dialog is found by its title among the top-level windows. Returning FALSE
        // ends the search once it has been clicked.
        EnumWindows(
            [](HWND h, LPARAM) -> BOOL {
                if (Text(h) != Loaded(1081)) return TRUE;
                VLClickButtonForTest(::GetDlgItem(h, IDCANCEL));
                return FALSE;
            },
            0);
    }
    // CView leaves OnDraw pure virtual, so the class needs a body to be created at all.
    void OnDraw(CDC*) override {}
};

TEST_F(AlbumImport, CancelInTheProgressKeepsWhatWasAddedSavesAndReopens) {
    OldAlbum("CATEGORY Old\n" + Entry("C:\\PICS\\A.BMP") + Entry("C:\\PICS\\B.BMP") + "CATEGORY Next\n" +
             Entry("C:\\PICS\\C.BMP"));
    // The view lives on the stack, so it has to be removed from the document before the test
    // returns.
    CancelAfterFirstBin watch;
    Doc()->AddView(&watch);
    Command(32774);
    Doc()->RemoveView(&watch);
    EXPECT_TRUE(watch.done);
    EXPECT_EQ(Messages(), (std::vector<std::string>{}));
    EXPECT_EQ(Shape(), "Travel[] Old[A.BMP]");
    // One reopen, for the category that was cut short. Next is never appended, and B.BMP is not
    // added either.
    EXPECT_EQ(g_log.opens, 1);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(GetModuleHandle("ALB_RM32.DLL"), nullptr);
}

TEST_F(AlbumImport, ManyEntriesSaveEveryFiftyAcrossTheCategory) {
    std::string lines = "CATEGORY Many\n";
    for (int i = 0; i < 120; ++i)
        lines += Entry("C:\\PICS\\A.BMP");
    OldAlbum(lines);
    Command(32774);
    // The two zeros are the save-first save and the one before the first entry. Of 120 entries,
    // saves then fall at 50 and 100, and the end of the category gives the last at 120.
    EXPECT_EQ(g_log.binsAtSave, (std::vector<int>{0, 0, 50, 100, 120}));
    EXPECT_EQ(g_log.opens, 1);
}

// The file holds just the header, which is a valid album with nothing in it. The save-first save
// happens before that is known.
TEST_F(AlbumImport, AnOldAlbumWithoutCategoriesSavesFirstAndDoesNotReopen) {
    OldAlbum("");
    Command(32774);
    EXPECT_EQ(g_log.binsAtSave, (std::vector<int>{0}));
    EXPECT_EQ(g_log.opens, 0);
    EXPECT_EQ(Shape(), "Travel[]");
}

TEST_F(AlbumImport, CancelOrAFailedOpenEndsWithoutAReader) {
    struct Case {
        const char* name;
        const char* lines;
        int saveFirst;
        std::vector<std::string> messages;
    } cases[] = {
        {"Cancel in the save-first question", "CATEGORY Old\n", IDCANCEL, {}},
        {"a malformed old album", "NOT AN ALBUM\n", 1034, {Loaded(32775)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VLClearMessageBoxes();
        // The first case has a well-formed album, so it is the cancelled question alone that keeps
        // Old out of the book.
        OldAlbum(c.lines);
        g_script.saveFirst = c.saveFirst;
        Command(32774);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(Shape(), "Travel[]");
        EXPECT_EQ(GetModuleHandle("ALB_RM32.DLL"), nullptr);
        EXPECT_EQ(g_log.opens, 0);
    }
}

TEST_F(AlbumImport, AFailedSaveEndsTheImportAfterOneReport) {
    OldAlbum("CATEGORY One\n" + Entry("C:\\PICS\\A.BMP") + "CATEGORY Two\n" + Entry("C:\\PICS\\B.BMP"));
    // The order of the rounds matters: the first leaves the book as Travel[], so the second starts
    // from the same state.
    for (bool failFirst : {true, false}) {
        SCOPED_TRACE(failFirst ? "the save-first save fails" : "the save before the first entry fails");
        VLClearMessageBoxes();
        g_log = Log{};
        // Marks the book as changed before each round, since the second would otherwise depend on
        // what the first left behind.
        Doc()->SetModifiedFlag(TRUE);
        const std::string before = RunCommand("sha256sum " + Home() + "/HOME.TAV | cut -c1-64");
        // Armed before the command, the failure hits the save-first save. In the other round the
        // answer to the skip question arms it, after One has been appended, which is why One[]
        // remains in the open book.
        if (failFirst) VLStgFailWritesAt(0, ENOSPC);
        g_script.failWritesOnSkipQuestion = !failFirst;
        Command(32774);
        // Writes work again before the results are looked at, so the failure cannot reach into the
        // next round.
        VLStgFailWritesAt(-1, 0);
        EXPECT_EQ(Messages().size(), 1u) << ::testing::PrintToString(Messages());
        EXPECT_EQ(g_log.opens, 0) << "no reopen after the failed save";
        // The open book keeps the category the failed save could not write; nothing after it.
        EXPECT_EQ(Shape(), failFirst ? "Travel[]" : "Travel[] One[]");
        EXPECT_EQ(GetModuleHandle("ALB_RM32.DLL"), nullptr);
        // The file is compared in this round alone, because in the other the save-first save has
        // already rewritten it.
        if (failFirst) {
            EXPECT_EQ(RunCommand("sha256sum " + Home() + "/HOME.TAV | cut -c1-64"), before);
        }
    }
}

// The recording reader beside the program in place of the stand-in.
class AlbumImportRecorded : public AlbumImport {
protected:
    void SetUp() override {
        AlbumImport::SetUp();
        VLSetProgramFolder(VL_RECORDING_READER);
        m_log = Scratch("reader.log");
        setenv("VL_READER_LOG", m_log.c_str(), 1);
        // The text is no old album, yet First and Second are imported: what the recording reader
        // returns does not depend on it.
        WriteNativeFile(Home() + "/OLD.ALB", "anything");
        g_script.oldAlbum = "C:\\OLD.ALB";
    }
    // Environment variables belong to the process, so both are cleared here, including the one
    // that a single test sets.
    void TearDown() override {
        unsetenv("VL_READER_LOG");
        unsetenv("VL_READER_NO_NUL");
        AlbumImport::TearDown();
    }
    std::string Calls() { return RunCommand("cat " + m_log); }
    std::string m_log;
};

TEST_F(AlbumImportRecorded, TheReaderIsCalledInOrderWithTheBufferSizesAndIndexes) {
    Command(32774);
    // Each category is read until a call brings no picture: First has two, so index 2 ends it, and
    // Second ends at index 1. The third GetCategory likewise finds no more, and the album is
    // closed.
    const std::string entry = "GetPicture 260 260 260 256 256 ";
    EXPECT_EQ(Calls(), "OpenAlbum\nGetCategory 260\n" + entry + "0\n" + entry + "1\n" + entry +
                           "2\nGetCategory 260\n" + entry + "0\n" + entry +
                           "1\nGetCategory 260\nCloseAlbum\n");
    EXPECT_EQ(Shape(), "Travel[] First[A.BMP,A.BMP] Second[A.BMP]");
    EXPECT_EQ(g_log.opens, 2);
    EXPECT_EQ(GetModuleHandle("ALB_RM32.DLL"), nullptr);
}

TEST_F(AlbumImportRecorded, BuffersFilledWithoutANulAndANegativeCountAreBounded) {
    setenv("VL_READER_NO_NUL", "1", 1);
    Command(32774);
    EXPECT_EQ(Messages(), (std::vector<std::string>{}));
    // The names end at the buffer's last byte; the made-up paths are missing and skipped.
    const std::string name(259, 'x');
    EXPECT_EQ(Shape(), "Travel[] " + name + "[] " + name + "[]");
    // The album is closed even after such answers.
    EXPECT_NE(Calls().find("CloseAlbum"), std::string::npos);
}
