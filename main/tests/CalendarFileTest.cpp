// The calendar as a file in the started program: the compound file as outside readers see it, the
// conversion of a previous-generation workspace, failed opens and saves, the questions before opening
// and closing, the event-list window state and the Summary Info command.

#include "VelmainTestEnv.h"

#include "main/CCalFileDoc.h"
#include "main/CCalendarView.h"
#include "main/CSummaryInfoDlg.h"
#include "main/CWindowStat.h"

#include "base/DosPath.h"
#include "base/LittleEndian.h"
#include "storage/Storage.h"
#include "storage/StorageHooks.h"
#include "ui/CCmdUI.h"
#include "ui/CDocItem.h"
#include "ui/CFrameWnd.h"
#include "ui/Dialogs.h"
#include "ui/StdCommands.h"

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Records what the calendar asks of the rest of the program.
struct RecordingApp : CCalendarApp {
    // Counts the question and gives the answer set by the test, without closing anything.
    BOOL SaveAndCloseEventLists() override {
        ++closeListCalls;
        return closeListsAnswer;
    }
    // Names of event lists are noted and refused with null, so a test can check which lists the
    // calendar wants without needing real list files. The extension is compared without regard to
    // case. Other names take the normal way.
    CDocument* OpenDocumentFile(LPCSTR name) override {
        const CString n(name);
        if (n.Right(4).CompareNoCase(".vle") == 0 || n.Right(4).CompareNoCase(".ve3") == 0) {
            opened.push_back(std::string(n));
            return nullptr;
        }
        return CCalendarApp::OpenDocumentFile(name);
    }
    int closeListCalls = 0;
    BOOL closeListsAnswer = TRUE;
    std::vector<std::string> opened;
};

// Keeps the last state a command handler set. It starts as TRUE, so a FALSE seen by a test proves
// that a handler really ran.
struct EnableSeen : CCmdUI {
    void Enable(BOOL on) override { enabled = on; }
    void SetCheck(int) override {}
    BOOL enabled = TRUE;
};

// The engine's box: presses the button whose id is the answer's code, once it shows that answer's caption.
struct EngineAnswer {
    int code;
    const char* caption;
    // Filled in by PressEngineButton with the question the box showed, for the test to compare
    // afterwards.
    std::string text;
};

// Runs while the modal box is up. The texts are read before the click, because the click ends the
// box and its controls go with it.
void PressEngineButton(HWND box, void* context) {
    auto* answer = static_cast<EngineAnswer*>(context);
    char text[256] = {};
    GetDlgItemText(box, 687, text, sizeof text);
    answer->text = text;
    char caption[64] = {};
    GetDlgItemText(box, answer->code, caption, sizeof caption);
    EXPECT_STREQ(caption, answer->caption);
    SendMessage(GetDlgItem(box, answer->code), BM_CLICK, 0, 0);
}

// Low byte first: 3502 is 0x0DAE and becomes AE 0D.
std::string Le16(WORD w) {
    return {char(w & 0xFF), char(w >> 8)};
}

} // namespace

// Starts the whole program for each test with a RecordingApp in place of the plain application,
// and adds helpers that look at calendar files from outside the document classes.
class CalendarFile : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        // Must be in place before InitInstance, so that requests made during the start also reach
        // the recording overrides.
        m_app = std::make_unique<RecordingApp>();
        ASSERT_TRUE(m_app->InitInstance());
        // Messages from the start are dropped, so each test counts only the boxes it caused
        // itself.
        VLClearMessageBoxes();
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT may leave the write failure switched on; it is
        // switched off before the base class shuts the program down.
        VLStgFailWritesAt(-1, 0);
        VelmainTestEnv::TearDown();
    }
    RecordingApp& Rec() { return static_cast<RecordingApp&>(App()); }
    CCalFileDoc* Doc() { return dynamic_cast<CCalFileDoc*>(App().m_pCurrentCalDoc); }
    // Null means that the open failed or that the result is not a calendar document.
    CCalFileDoc* Open(const char* dosPath) {
        return dynamic_cast<CCalFileDoc*>(App().OpenDocumentFile(dosPath));
    }
    std::string Native(const char* dosPath) { return VLDosToNative(dosPath); }
    // Runs a script on one file and returns what it printed. Error output is merged in, so a
    // failing script shows its traceback in the test report.
    std::string Python(const std::string& code, const std::string& nativePath) {
        const std::string script = Scratch("check.py");
        WriteNativeFile(script, code);
        int rc = -1;
        const std::string out = RunCommand(PythonPath() + " " + script + " " + nativePath + " 2>&1", &rc);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
    // A compound file of the given streams.
    void MakeCompound(const char* dosPath, const std::vector<std::pair<std::string, std::string>>& streams) {
        IStorage* stg = nullptr;
        ASSERT_EQ(StgCreateDocfile(dosPath, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg),
                  S_OK);
        for (const auto& [name, bytes] : streams) {
            IStream* s = nullptr;
            // Compound file streams must be opened with exclusive sharing, or CreateStream refuses
            // the mode.
            ASSERT_EQ(stg->CreateStream(name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                        0, &s),
                      S_OK);
            ULONG n = 0;
            s->Write(bytes.data(), ULONG(bytes.size()), &n);
            // The stream is let go before the commit and the storage after it, so nothing holds
            // the file when the test opens it.
            s->Release();
        }
        stg->Commit(STGC_DEFAULT);
        stg->Release();
    }
    // A stream of a file, as an outside reader sees it (the document holds its own file exclusively).
    std::string StreamOf(const char* dosPath, const char* name) {
        const std::string script = Scratch("stream.py");
        // The result is the stream in hex, or "none" if it does not exist. A leading byte 5, as in
        // the summary stream's name, is awkward on a command line, so it travels as '#' and the
        // script turns it back.
        WriteNativeFile(script, "import sys, olefile\n"
                                "ole = olefile.OleFileIO(sys.argv[1])\n"
                                "n = sys.argv[2].replace('#', chr(5))\n"
                                "print(ole.openstream(n).read().hex() if ole.exists(n) else 'none')\n");
        std::string out =
            RunCommand(PythonPath() + " " + script + " " + Native(dosPath) + " '" +
                       (name[0] == 5 ? "#" + std::string(name + 1) : std::string(name)) + "' 2>&1");
        // Drops the newline that print adds, so callers can compare the whole string.
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // Puts a stream of new bytes into a file nobody holds open.
    void ReplaceStream(const char* dosPath, const char* name, const std::string& bytes) {
        IStorage* stg = nullptr;
        ASSERT_EQ(StgOpenStorage(dosPath, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg),
                  S_OK);
        IStream* s = nullptr;
        // STGM_CREATE replaces a stream of the same name, so the old content leaves no tail behind
        // shorter new bytes.
        ASSERT_EQ(stg->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s),
                  S_OK);
        ULONG n = 0;
        s->Write(bytes.data(), ULONG(bytes.size()), &n);
        s->Release();
        EXPECT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
        stg->Release();
    }
    // Searches the raw bytes without reading the compound structure, so it finds a text only where
    // it is stored in one piece.
    bool FileHolds(const char* dosPath, const std::string& text) {
        return ReadNativeFile(Native(dosPath)).find(text) != std::string::npos;
    }
    // Loads the expected message from the program's own string table, so a change of wording there
    // does not break the tests.
    static std::string Report(UINT id) {
        CString s;
        s.LoadString(id);
        return std::string(s);
    }
    // Generates a previous-generation workspace with the Python script and returns its bytes. The
    // environment must hold VL_SOURCE_DIR. Each fixture name gets its own scratch file.
    std::string Ver2Fixture(const std::string& name) {
        const std::string out = Scratch("fx_" + name);
        int rc = 0;
        RunCommand(PythonPath() + " " + std::getenv("VL_SOURCE_DIR") +
                       "/main/resources/ver2/make_ver2_files.py fixture " + name + " " + out,
                   &rc);
        EXPECT_EQ(rc, 0) << name;
        return ReadNativeFile(out);
    }
    // Five different texts, so a mixed-up field shows at once. The comments contain a line break
    // to check that it survives the file.
    void SetSummary(CCalFileDoc* d) {
        d->m_strTitle = "Team calendar";
        d->m_strSubject = "Holidays";
        d->m_strAuthor = "Ann Example";
        d->m_strKeywords = "team; leave";
        d->m_strComments = "First line\r\nSecond line";
    }
};

// Checks the file twice: once with independent readers, so that an error shared by saving and
// loading cannot hide, and once by opening it again in the program.
TEST_F(CalendarFile, SavedFileAsOutsideReadersSeeItAndReopened) {
    CCalFileDoc* doc = Doc();
    ASSERT_NE(doc, nullptr);
    SetSummary(doc);
    doc->Calendar()->SetLayoutType(4);
    ASSERT_TRUE(doc->DoSave("C:\\cal.vl3"));
    EXPECT_TRUE(VLMessageBoxes().empty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_STREQ(doc->GetPathName(), "C:\\cal.vl3");

    const std::string path = Native("C:\\cal.vl3");
    // The bytes af 0d are the word 0x0DAF, low byte first, at the start of Contents. Settings
    // holds just the word 0, a count of no event-list windows.
    EXPECT_EQ(Python(R"(import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
print(sorted('/'.join(e) for e in ole.listdir()))
print(ole.openstream('Contents').read(2).hex(), ole.openstream('Settings').read().hex())
m = ole.get_metadata()
for name in ('title', 'subject', 'author', 'keywords', 'comments', 'template', 'creating_application'):
    print(name, repr(getattr(m, name).decode('cp1252')))
)",
                     path),
              "['\\x05SummaryInformation', 'Contents', 'Settings']\n"
              "af0d 0000\n"
              "title 'Team calendar'\n"
              "subject 'Holidays'\n"
              "author 'Ann Example'\n"
              "keywords 'team; leave'\n"
              "comments 'First line\\r\\nSecond line'\n"
              "template 'Vellora'\n"
              "creating_application 'Vellora'\n");
    // This second reader is optional: the shell prints nothing when gsf is not installed, and the
    // check is skipped.
    if (!RunCommand("command -v gsf").empty()) {
        const std::string list = RunCommand("gsf list " + path + " 2>&1");
        for (const char* name : {"Contents", "Settings", "SummaryInformation"})
            EXPECT_NE(list.find(name), std::string::npos) << list;
    }

    // Closed and opened again: the same page and texts, and no event list to bring back.
    doc->OnCloseDocument();
    CCalFileDoc* again = Open("C:\\cal.vl3");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetLayoutType(), 4);
    EXPECT_STREQ(again->m_strTitle, "Team calendar");
    EXPECT_STREQ(again->m_strComments, "First line\r\nSecond line");
    EXPECT_STREQ(again->m_strKeywords, "team; leave");
    // Loading fills the same fields that a user edits, yet it must not leave the document marked
    // as changed.
    EXPECT_FALSE(again->IsModified());
    EXPECT_TRUE(again->m_WindowStates.IsEmpty());
    EXPECT_FALSE(again->m_bWindowsToRestore);
    EXPECT_TRUE(Rec().opened.empty());
    // Lists each unexpected box with its text, which tells more than a bare count would.
    for (const auto& box : VLMessageBoxes())
        ADD_FAILURE() << box.text << "|" << box.caption << "|" << box.helpId << "|" << box.type;
}

TEST_F(CalendarFile, SameFileUnderAnotherSpelling) {
    CCalFileDoc* doc = Doc();
    ASSERT_TRUE(doc->DoSave("C:\\cal.vl3"));
    // Another spelling of the same file: a save into the open storage, not a new file over it.
    MapDrive('D', Home());
    // The changed title is the marker: it is saved through D: and then looked for through C:,
    // which proves that both names reach one file.
    doc->m_strTitle = "Second";
    ASSERT_TRUE(doc->DoSave("D:\\cal.vl3"));
    EXPECT_TRUE(FileHolds("C:\\cal.vl3", "Second"));
    // The address of the storage serves as its identity. It must stay the same after the copy and
    // differ after the move to another file.
    IStorage* root = doc->GetRootStorage();
    ASSERT_NE(root, nullptr);
    // A copy leaves the document with its file.
    ASSERT_TRUE(doc->DoSave("C:\\copy.vl3", FALSE));
    EXPECT_EQ(doc->GetRootStorage(), root);
    // The path follows the last spelling used for a real save; the copy with FALSE does not change
    // it.
    EXPECT_STREQ(doc->GetPathName(), "D:\\cal.vl3");
    EXPECT_TRUE(FileHolds("C:\\copy.vl3", "Second"));
    EXPECT_EQ(StreamOf("C:\\copy.vl3", "Contents").substr(0, 4), "af0d");
    // A save to another file moves the document to it.
    ASSERT_TRUE(doc->DoSave("C:\\other.vl3"));
    EXPECT_NE(doc->GetRootStorage(), root);
    EXPECT_STREQ(doc->GetPathName(), "C:\\other.vl3");
}

TEST_F(CalendarFile, WorkspaceConvertsAndSavesBesideItself) {
    const std::string workspace = Ver2Fixture("printers");
    // Both spellings of the extension must be taken for a workspace.
    for (const char* name : {"cal.vlw", "CAL.VLW"}) {
        SCOPED_TRACE(name);
        const std::string dos = std::string("C:\\") + name;
        WriteNativeFile(Native(dos.c_str()), workspace);
        VLClearMessageBoxes();
        CCalFileDoc* doc = Open(dos.c_str());
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->m_bConverted);
        // The workspace's printer names are not documents: nothing is opened, nothing fails.
        EXPECT_TRUE(doc->m_PrinterNames.IsEmpty());
        EXPECT_TRUE(Rec().opened.empty());
        EXPECT_TRUE(VLMessageBoxes().empty()) << VLMessageBoxes()[0].text;
        EXPECT_TRUE(doc->DoFileSave());
        // Only the last four characters are exchanged: C:\CAL.VLW is saved as C:\CAL.vl3.
        const std::string saved = dos.substr(0, dos.size() - 4) + ".vl3";
        EXPECT_STREQ(doc->GetPathName(), saved.c_str());
        // The converted calendar goes to a new file, and the workspace must still match byte for
        // byte.
        EXPECT_EQ(ReadNativeFile(Native(dos.c_str())), workspace);
        EXPECT_EQ(StreamOf(saved.c_str(), "Contents").substr(0, 4), "af0d");
        EXPECT_TRUE(VLMessageBoxes().empty());
    }
    // What the workspace holds is what the calendar shows.
    WriteNativeFile(Native("C:\\zero.vlw"), Ver2Fixture("count0"));
    // These values come from the workspace, so they show that the conversion carried its layout
    // over and did not just produce an empty calendar.
    CCalFileDoc* zero = Open("C:\\zero.vlw");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->GetLayoutType(), 5);
    EXPECT_EQ(zero->Layouts(0)->formCount, 6);
}

TEST_F(CalendarFile, FilesThatCannotBeOpened) {
    // A wrong version word, a compound file without the calendar, a file that is not there.
    MakeCompound("C:\\bad.vl3", {{"Contents", Le16(3502) + std::string(64, '\0')}});
    MakeCompound("C:\\empty.vl3", {{"Other", "x"}});
    // A workspace whose header word is not the previous generation's, and a text file.
    std::string workspace = Ver2Fixture("settings");
    // Changes the high byte of the header word, which is stored low byte first; the rest stays a
    // valid workspace.
    workspace[1] = char(0x92);
    WriteNativeFile(Native("C:\\bad.vlw"), workspace);
    WriteNativeFile(Native("C:\\notes.vl3"), "Monday: dentist\n");
    for (const char* path :
         {"C:\\bad.vl3", "C:\\empty.vl3", "C:\\missing.vl3", "C:\\bad.vlw", "C:\\notes.vl3"}) {
        VLClearMessageBoxes();
        EXPECT_EQ(Open(path), nullptr) << path;
        // Exactly one box: a failure must be reported, but not once by each layer it passes
        // through.
        ASSERT_EQ(VLMessageBoxes().size(), 1u) << path;
        EXPECT_EQ(VLMessageBoxes()[0].text, Report(AFX_IDP_FAILED_TO_OPEN_DOC)) << path;
        // Zero means that neither the failed document nor the calendar the program started with is
        // left in the template.
        EXPECT_EQ(App().m_pCalendarTemplate->GetDocumentCount(), 0) << path;
    }
}

TEST_F(CalendarFile, AFailedSaveLeavesTheOldFile) {
    CCalFileDoc* doc = Doc();
    doc->m_strTitle = "Kept";
    ASSERT_TRUE(doc->DoSave("C:\\cal.vl3"));
    const std::string before = ReadNativeFile(Native("C:\\cal.vl3"));
    // Tries the document's own file and then a different one. In both cases the old file, the path
    // and the modified flag must come through unchanged.
    for (const char* target : {"C:\\cal.vl3", "C:\\copy.vl3"}) {
        SCOPED_TRACE(target);
        doc->m_strTitle = "Lost";
        doc->SetModifiedFlag();
        VLClearMessageBoxes();
        // Set right before the save and taken back right after it, so that the files the test
        // itself reads and writes are not affected.
        VLStgFailWritesAt(0, ENOSPC);
        EXPECT_FALSE(doc->DoSave(target));
        VLStgFailWritesAt(-1, 0);
        ASSERT_EQ(VLMessageBoxes().size(), 1u);
        EXPECT_EQ(VLMessageBoxes()[0].text, Report(AFX_IDP_FAILED_TO_SAVE_DOC));
        // Comparing all bytes also catches a save that damaged the file before it failed.
        EXPECT_EQ(ReadNativeFile(Native("C:\\cal.vl3")), before);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_STREQ(doc->GetPathName(), "C:\\cal.vl3");
    }
    // The document is still with its file and saves there.
    ASSERT_TRUE(doc->DoFileSave());
    // The later save writes the title that failed before, so the change was kept in memory all
    // along.
    EXPECT_TRUE(FileHolds("C:\\cal.vl3", "Lost"));
}

// Goes through the three answers to the question about unsaved changes, checking both what is in
// memory and what is on disk.
TEST_F(CalendarFile, OpeningOverUnsavedChanges) {
    CCalFileDoc* doc = Doc();
    // Leaves two files with different titles, and the document attached to mine.vl3, the one that
    // the answer Yes must write to.
    doc->m_strTitle = "Other";
    ASSERT_TRUE(doc->DoSave("C:\\other.vl3"));
    doc->m_strTitle = "Mine";
    ASSERT_TRUE(doc->DoSave("C:\\mine.vl3"));
    struct Case {
        // The columns are the button to press, whether the open goes through, the title in memory
        // and the title in mine.vl3. Yes saves "Changed" before opening, No drops it, and Cancel
        // keeps it in memory only.
        EngineAnswer button;
        BOOL opened;
        const char* titleAfter;
        const char* mineOnDisk;
    } cases[] = {
        {{IDYES, "&Yes", {}}, TRUE, "Other", "Changed"},
        {{IDNO, "&No", {}}, TRUE, "Other", "Mine"},
        {{IDCANCEL, "&Cancel", {}}, FALSE, "Changed", "Mine"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.button.caption);
        // An earlier round may have left the document on other.vl3 or changed mine.vl3. This save
        // brings both back to the starting point.
        doc->m_strTitle = "Mine";
        ASSERT_TRUE(doc->DoSave("C:\\mine.vl3"));
        doc->m_strTitle = "Changed";
        // Assigning to the text field does not mark the document, and without the mark there would
        // be no question to answer.
        doc->SetModifiedFlag();
        m_engineMessages.clear();
        // The script is set first because OnOpenDocument does not return until the box is
        // answered.
        VLSetModalScript(686, PressEngineButton, &c.button);
        EXPECT_EQ(doc->OnOpenDocument("C:\\other.vl3"), c.opened);
        EXPECT_EQ(c.button.text, "Do you want to save changes to calendar?");
        EXPECT_STREQ(doc->m_strTitle, c.titleAfter);
        // Only Cancel leaves unsaved changes; after an open the contents are fresh.
        EXPECT_EQ(doc->IsModified(), !c.opened);
        EXPECT_TRUE(FileHolds("C:\\mine.vl3", c.mineOnDisk));
        // As the template does after an open: the new name, and the views bound to the new contents.
        if (c.opened) {
            doc->SetPathName("C:\\other.vl3", FALSE);
            for (POSITION pos = doc->GetFirstViewPosition(); pos;)
                doc->GetNextView(pos)->OnInitialUpdate();
        }
    }
    // Yes with a save that fails: the open stops and the changes stay.
    doc->m_strTitle = "Changed";
    doc->SetModifiedFlag();
    EngineAnswer yes{IDYES, "&Yes", {}};
    VLSetModalScript(686, PressEngineButton, &yes);
    // The save started by the Yes button meets this failure, so going on with the open would lose
    // the changes.
    VLStgFailWritesAt(0, EIO);
    EXPECT_FALSE(doc->OnOpenDocument("C:\\other.vl3"));
    VLStgFailWritesAt(-1, 0);
    EXPECT_STREQ(doc->m_strTitle, "Changed");
    EXPECT_TRUE(doc->IsModified());
}

// The order matters: if the calendar's question is cancelled, the event lists must not have been
// closed already.
TEST_F(CalendarFile, ClosingAsksAboutTheCalendarBeforeTheEventLists) {
    CCalFileDoc* doc = Doc();
    doc->SetModifiedFlag();
    struct Case {
        // The columns are the answer about the calendar, whether the lists agree to close, the
        // expected result and how often the lists are asked. Cancel gives 0 calls; No gives 1, and
        // then the lists decide.
        int answer;
        BOOL listsAgree;
        BOOL result;
        int listCalls;
    } cases[] = {{IDCANCEL, TRUE, FALSE, 0}, {IDNO, TRUE, TRUE, 1}, {IDNO, FALSE, FALSE, 1}};
    for (const Case& c : cases) {
        Rec().closeListCalls = 0;
        Rec().closeListsAnswer = c.listsAgree;
        // The answerer gets its answer through the untyped context pointer, which is why the const
        // has to be cast away; the value is only read.
        VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void* a) { return *static_cast<int*>(a); },
                                const_cast<int*>(&c.answer));
        EXPECT_EQ(doc->SaveModified(), c.result) << c.answer;
        EXPECT_EQ(Rec().closeListCalls, c.listCalls) << c.answer;
    }
    // Leaves nothing unsaved, so closing the document later has no reason to ask.
    doc->SetModifiedFlag(FALSE);
}

TEST_F(CalendarFile, EraseAllNeedsAnItem) {
    CCalFileDoc* doc = Doc();
    EnableSeen ui;
    ui.m_nID = ID_EDIT_CLEAR_ALL;
    // FALSE keeps the framework from disabling the command when it finds no handler, so a disabled
    // state can only come from the document's own handler.
    ui.DoUpdate(doc, FALSE);
    EXPECT_FALSE(ui.enabled);
    doc->AddItem(new CDocItem);
    ui.DoUpdate(doc, FALSE);
    EXPECT_TRUE(ui.enabled);
    // Code 0 with no extra arguments runs the command itself, as a menu choice would.
    EXPECT_TRUE(doc->OnCmdMsg(ID_EDIT_CLEAR_ALL, 0, nullptr, nullptr));
    EXPECT_EQ(doc->GetItemCount(), 0);
    EXPECT_TRUE(doc->IsModified());
    doc->SetModifiedFlag(FALSE);
}

TEST_F(CalendarFile, WindowStateRecordsAreReadAndTheirListsReopened) {
    // Two records: one list whose folder is gone but which lies beside the calendar, one that exists.
    WriteNativeFile(Native("C:\\cals\\a.vle"), "x");
    WriteNativeFile(Native("C:\\lists\\b.ve3"), "x");
    // Builds one record: a length byte and the name, three words for length, flags and show
    // command, then eight 32-bit numbers for the minimized point, the maximized point and the
    // rectangle. 44 is the size of a WINDOWPLACEMENT in memory; the record is shorter because its
    // first three fields take two bytes each.
    auto record = [](const std::string& name, WORD show, int left) {
        std::string r(1, char(name.size()));
        r += name + Le16(44) + Le16(0) + Le16(show);
        // The four -1 values fill both points. A left of 40 gives the rectangle 40, 20, 340, 220.
        for (int v : {-1, -1, -1, -1, left, 20, left + 300, 220})
            r += std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                             char((v >> 24) & 0xFF)};
        return r;
    };
    // The stream starts with the number of records, and the records follow without padding.
    const std::string settings =
        Le16(2) + record("C:\\gone\\a.vle", 1, 10) + record("C:\\lists\\b.ve3", 0x8001, 40);
    CCalFileDoc* doc = Doc();
    ASSERT_TRUE(doc->DoSave("C:\\cals\\cal2.vl3"));
    doc->OnCloseDocument();
    // Possible only after the document is closed, since the helper opens the file exclusively.
    ReplaceStream("C:\\cals\\cal2.vl3", "Settings", settings);

    CCalFileDoc* opened = Open("C:\\cals\\cal2.vl3");
    ASSERT_NE(opened, nullptr) << (VLMessageBoxes().empty() ? "" : VLMessageBoxes()[0].text);
    // The first name shows the fallback: C:\gone\a.vle is not there, so the file of the same name
    // in the calendar's folder is used. The second is opened where the record says.
    EXPECT_EQ(Rec().opened, (std::vector<std::string>{"C:\\cals\\a.vle", "C:\\lists\\b.ve3"}));
    ASSERT_EQ(opened->m_WindowStates.GetCount(), 2);
    auto* second = static_cast<CWindowStat*>(opened->m_WindowStates.GetTail());
    WINDOWPLACEMENT wp;
    second->GetPlacement(&wp);
    // The stored word has its top bit set; widening it as a signed number would give 0xFFFF8001.
    EXPECT_EQ(wp.showCmd, 0x8001u) << "widened without sign";
    EXPECT_EQ(wp.rcNormalPosition.left, 40);
    // The points take the full 32 bits, so here the sign must survive.
    EXPECT_EQ(wp.ptMinPosition.x, -1);
    EXPECT_FALSE(opened->m_bWindowsToRestore) << "restored once";

    // Written back as the open lists are now: none.
    ASSERT_TRUE(opened->DoFileSave());
    // RecordingApp opened no real list, so the save finds none and writes a count of 0 over the
    // two records.
    EXPECT_EQ(StreamOf("C:\\cals\\cal2.vl3", "Settings"), "0000");
}

namespace {

// Tells FillSummary what to type and which button to press, and brings back the texts it found.
struct DialogScript {
    std::vector<std::string> seen;
    std::vector<std::pair<int, std::string>> type;
    int button = IDOK;
};

// Reads all edits before typing, so seen holds what the dialog was filled with. Texts are
// appended, so a second run with the same script adds to the list.
void FillSummary(HWND dlg, void* context) {
    auto* s = static_cast<DialogScript*>(context);
    for (int id : {CSummaryInfoDlg::IDC_TITLE, CSummaryInfoDlg::IDC_AUTHOR, CSummaryInfoDlg::IDC_SUBJECT,
                   CSummaryInfoDlg::IDC_KEYWORDS, CSummaryInfoDlg::IDC_COMMENTS}) {
        char text[512] = {};
        GetDlgItemText(dlg, id, text, sizeof text);
        s->seen.push_back(text);
    }
    for (const auto& [id, text] : s->type)
        SetDlgItemText(dlg, id, text.c_str());
    SendMessage(GetDlgItem(dlg, s->button), BM_CLICK, 0, 0);
}

} // namespace

TEST_F(CalendarFile, SummaryInfoCommandEditsTheTexts) {
    CCalFileDoc* doc = Doc();
    SetSummary(doc);
    doc->SetModifiedFlag(FALSE);
    EnableSeen ui;
    ui.m_nID = 40047;
    // The command is asked of the calendar view, not of the document, and the same route is used
    // to run it below.
    ui.DoUpdate(doc->Calendar(), FALSE);
    EXPECT_TRUE(ui.enabled);

    // Each edit shows its own text; Cancel keeps them, but the title still becomes the description.
    DialogScript cancel;
    cancel.type = {{CSummaryInfoDlg::IDC_AUTHOR, "Nobody"}};
    cancel.button = IDCANCEL;
    VLSetModalScript(CSummaryInfoDlg::IDD, FillSummary, &cancel);
    // Differs from the title on purpose, so that the copy made on Cancel is visible and marks the
    // document.
    doc->Desc() = "Old description";
    EXPECT_TRUE(doc->Calendar()->OnCmdMsg(40047, 0, nullptr, nullptr));
    EXPECT_EQ(cancel.seen, (std::vector<std::string>{"Team calendar", "Ann Example", "Holidays",
                                                     "team; leave", "First line\r\nSecond line"}));
    EXPECT_STREQ(doc->m_strAuthor, "Ann Example");
    EXPECT_STREQ(doc->Desc(), "Team calendar");
    EXPECT_TRUE(doc->IsModified()) << "the description changed";
    // Second run with the mark cleared: the description already equals the title, so this Cancel
    // must leave the document unmarked.
    doc->SetModifiedFlag(FALSE);
    EXPECT_TRUE(doc->Calendar()->OnCmdMsg(40047, 0, nullptr, nullptr));
    EXPECT_FALSE(doc->IsModified()) << "nothing changed";

    // OK: a single-line edit keeps its first line; every text is cut to what the file keeps; the
    // user's own line breaks stay.
    DialogScript ok;
    // Both texts are longer than the 255 characters kept. In the comments the two short lines with
    // their breaks take 10, which leaves room for 245 of the 300 letters.
    ok.type = {{CSummaryInfoDlg::IDC_TITLE, std::string(300, 't')},
               {CSummaryInfoDlg::IDC_COMMENTS, "One\r\nTwo\r\n" + std::string(300, 'c')}};
    VLSetModalScript(CSummaryInfoDlg::IDD, FillSummary, &ok);
    EXPECT_TRUE(doc->Calendar()->OnCmdMsg(40047, 0, nullptr, nullptr));
    EXPECT_EQ(std::string(doc->m_strTitle), std::string(255, 't'));
    EXPECT_EQ(std::string(doc->m_strComments), ("One\r\nTwo\r\n" + std::string(300, 'c')).substr(0, 255));
    EXPECT_STREQ(doc->Desc(), doc->m_strTitle);
    EXPECT_TRUE(doc->IsModified());

    // OK with only the author changed marks the document too.
    doc->SetModifiedFlag(FALSE);
    DialogScript author;
    // The title stays as it is, so neither it nor the description can be what sets the mark.
    author.type = {{CSummaryInfoDlg::IDC_AUTHOR, "Bo Sample"}};
    VLSetModalScript(CSummaryInfoDlg::IDD, FillSummary, &author);
    doc->Calendar()->OnCmdMsg(40047, 0, nullptr, nullptr);
    EXPECT_STREQ(doc->m_strAuthor, "Bo Sample");
    EXPECT_TRUE(doc->IsModified());
    doc->SetModifiedFlag(FALSE);
}

TEST_F(CalendarFile, OnlyEventListsWithAFileAreRecorded) {
    CMultiDocTemplate* lists = App().m_pEventListTemplate;
    // Builds a list window the way a New command does: document, frame, then the first update that
    // shows it. With a null path the document stays untitled.
    auto openList = [&](const char* path) {
        CDocument* list = lists->CreateNewDocument();
        CFrameWnd* frame = lists->CreateNewFrame(list, nullptr);
        EXPECT_NE(frame, nullptr);
        if (!frame) return;
        lists->InitialUpdateFrame(frame, list, TRUE);
        // The arguments are position and size, so the recorded rectangle is 10, 20, 310, 220.
        frame->MoveWindow(10, 20, 300, 200);
        if (path) list->SetPathName(path, FALSE);
    };
    // Only the path is set and no such file is written; recording goes by the name alone.
    openList("C:\\lists\\work.ve3");
    openList(nullptr); // not saved yet: it could never be found again

    CCalFileDoc* doc = Doc();
    ASSERT_TRUE(doc->DoSave("C:\\cal.vl3"));
    std::string name = "C:\\lists\\work.ve3";
    // The expected stream, built by hand: a count of 1 although two lists are open, the name with
    // its length byte 17, then size 44, flags 0 and show command 1.
    std::string expected = Le16(1) + std::string(1, char(name.size())) + name + Le16(44) + Le16(0) + Le16(1);
    // Four 32-bit zeros for the minimized and the maximized point.
    expected += std::string(16, '\0');
    // Each coordinate is a 32-bit number, written as its low word and a zero high word: 310
    // becomes 36 01 00 00. This works because none is negative.
    for (int v : {10, 20, 310, 220})
        expected += Le16(WORD(v)) + Le16(0);
    std::string hex;
    // Unsigned, because a byte above 127 in a signed char would give a negative index after the
    // shift.
    for (unsigned char c : expected) {
        static const char* digits = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    EXPECT_EQ(StreamOf("C:\\cal.vl3", "Settings"), hex);

    doc->OnCloseDocument();
    ASSERT_NE(Open("C:\\cal.vl3"), nullptr);
    // Opening the calendar again asks for the named list only, so the untitled one left no trace.
    EXPECT_EQ(Rec().opened, std::vector<std::string>{name});
}
