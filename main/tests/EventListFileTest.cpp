// The event list as a file in the started program: the compound file as outside readers see it, objects
// attached to events, previous-generation lists, the questions and the Save As rules, failed saves, lists
// another copy of the program writes, and the main frame's two timers.

#include "VelmainTestEnv.h"

#include "main/CCalFileDoc.h"
#include "main/CClientItem.h"
#include "main/CEventListDoc.h"
#include "main/CMainFrame.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"
#include "services/CEventListView.h"

#include "VLDate.h"
#include "base/CArchive.h"
#include "base/DosPath.h"
#include "storage/Storage.h"
#include "storage/StorageHooks.h"
#include "ui/CCmdUI.h"
#include "ui/COleServerDoc.h"
#include "ui/CommonDialogs.h"
#include "ui/StdCommands.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// SetUp registers the note server under this class id and TearDown takes it away again, so both
// must use the same value.
constexpr CLSID kNotesClass = {0x7C04D2E8, 0x95AB, 0x4F61, {0xA3, 0xD0, 0x1B, 0x8E, 0x6F, 0x27, 0xC9, 0x45}};

// A notes server in the test process: it writes an empty note of its own when an object is made.
class CTestNoteDoc : public COleServerDoc {
    DECLARE_DYNCREATE(CTestNoteDoc)
public:
    COleServerItem* OnGetEmbeddedItem() override;
    void Serialize(CArchive& ar) override {
        // Storing writes four zero bytes and loading reads nothing. The first test later finds
        // "Bring cake" in the embedding's Contents, so these bytes must be replaced by the program
        // before the list is saved.
        if (ar.IsStoring()) ar << DWORD(0);
    }
};
IMPLEMENT_DYNCREATE(CTestNoteDoc, COleServerDoc)

class CTestNoteItem : public COleServerItem {
public:
    // In MFC the second argument is the auto-delete flag, which lets the item go away when the
    // link to it is released, so nothing here deletes it.
    explicit CTestNoteItem(CTestNoteDoc* d) : COleServerItem(d, TRUE) {}
    BOOL OnGetExtent(DVASPECT, CSize& s) override {
        // MFC takes this extent in HIMETRIC, hundredths of a millimetre, so 1000 by 500 is 10 by 5
        // mm. Returning TRUE tells the container that the size is valid.
        s = CSize(1000, 500);
        return TRUE;
    }
    BOOL OnDraw(CDC*, CSize&) override { return TRUE; }
};

// Defined down here because it creates a CTestNoteItem, whose full definition in turn needs
// CTestNoteDoc.
COleServerItem* CTestNoteDoc::OnGetEmbeddedItem() {
    return new CTestNoteItem(this);
}

// The document template wants a view class beside the document and the frame. Nothing looks at
// this one, so it draws nothing.
class CNoteView : public CView {
    DECLARE_DYNCREATE(CNoteView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CNoteView, CView)

VLEventRule OneDay(BYTE day, BYTE month, WORD year) {
    VLEventRule r;
    // The defaults go in first. Filled in after the dates, they could overwrite the two fields
    // that make this a one-day rule.
    SetDefaultEventRule(&r);
    // Start and until get the same Julian date, so OneDay(5, 3, 2024) begins and ends on 5 March
    // 2024.
    r.startDate.SetDate(VLDate(day, month, year).JulianDate());
    r.untilDate.SetDate(VLDate(day, month, year).JulianDate());
    return r;
}

// Follows the nextInList links from the first event, so the texts come in list order and not in
// slot order. Index 0 ends the chain, and a null list gives an empty vector. The texts are copied,
// so a result stays usable for comparison after its document is closed.
std::vector<std::string> Texts(CEventList* list) {
    std::vector<std::string> out;
    for (WORD i = list ? list->GetFirstEventIndex() : 0; i; i = list->EventAt(i)->nextInList)
        out.push_back(std::string(list->EventAt(i)->text));
    return out;
}

struct FileDialogAnswer {
    std::string name; // empty: Cancel
    int type = 0;     // the filter picked, 0-based
    // Counts how often the dialog came up. A test can thus tell a save that asked from one that
    // went straight to the file, which the return value alone would not show.
    int shown = 0;
};

// The script callback for the file dialog. The pointer is to a FileDialogAnswer on the test's
// stack, so that object must outlive each save made while the script is set. The name is entered
// after the filter, so it is what the field holds when OK is pressed.
void AnswerFileDialog(HWND dlg, void* c) {
    auto* a = static_cast<FileDialogAnswer*>(c);
    ++a->shown;
    if (a->name.empty()) {
        VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
        return;
    }
    VLPickComboItemForTest(GetDlgItem(dlg, VL_FD_TYPE), a->type);
    SetDlgItemText(dlg, VL_FD_NAME, a->name.c_str());
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

// Tests for existence alone, not for access rights. It takes a native path, so DOS names go
// through Native() first.
bool Exists(const std::string& native) {
    return access(native.c_str(), F_OK) == 0;
}

} // namespace

class EventListFile : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        // A fatal failure here leaves SetUp before the template is made. GoogleTest still runs
        // TearDown then, which is why m_notes starts as null: deleting null does nothing.
        ASSERT_TRUE(Start());
        m_notes = new CMultiDocTemplate(3, RUNTIME_CLASS(CTestNoteDoc), RUNTIME_CLASS(CFrameWnd),
                                        RUNTIME_CLASS(CNoteView));
        VLRegisterItemServer(kNotesClass, m_notes);
        VLClearMessageBoxes();
    }
    void TearDown() override {
        // The server is unregistered before its template is deleted, so that the registration does
        // not point at a freed object.
        VLRegisterItemServer(kNotesClass, nullptr);
        delete m_notes;
        // Turns the injected write failure off, whatever the test did with it, before the
        // environment is taken down.
        VLStgFailWritesAt(-1, 0);
        VelmainTestEnv::TearDown();
    }
    // Opening with a null path makes a new untitled document. The cast gives null if that fails or
    // yields another document class, so callers check the pointer before using it.
    CEventListDoc* NewList() {
        return dynamic_cast<CEventListDoc*>(App().m_pEventListTemplate->OpenDocumentFile(nullptr, TRUE));
    }
    CEventListDoc* Open(const char* dosPath) {
        return dynamic_cast<CEventListDoc*>(App().OpenDocumentFile(dosPath));
    }
    // Adds a one-day event in March 2024 and returns its slot in the list, where 0 means that none
    // was added. Several tests count on the addition marking the document as modified.
    static WORD Add(CEventListDoc* doc, const char* text, BYTE day) {
        VLEventRule r = OneDay(day, 3, 2024);
        return doc->EventList()->AddEvent(r, text, 1);
    }
    std::string Native(const char* dosPath) { return VLDosToNative(dosPath); }
    // Runs the code as a script in a separate Python process, with the native path as sys.argv[1].
    // Error output is joined to normal output, so a traceback appears in the failure message. rc
    // starts at -1, so a command that did not run does not pass for success.
    std::string Python(const std::string& code, const std::string& nativePath) {
        const std::string script = Scratch("check.py");
        WriteNativeFile(script, code);
        int rc = -1;
        const std::string out = RunCommand(PythonPath() + " " + script + " " + nativePath + " 2>&1", &rc);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
    // Walks the chain of lists from the index in the settings, each list naming the next, until
    // index 0. It counts what is linked into that chain and not the open documents, so it also
    // shows whether a closed list was unlinked.
    int OpenListCount() {
        int n = 0;
        for (WORD i = App().m_Settings.m_nFirstEventList; i; i = App().m_EventLists.At(i).GetNext())
            ++n;
        return n;
    }
    CMultiDocTemplate* m_notes = nullptr;
};

// Checks the saved file twice: through Python's olefile, which shares no code with the program,
// and by opening it again. Gamma sits in the slot Gone had but comes last in list order, so the
// object's stored position has to be 3 and not the slot number.
TEST_F(EventListFile, SavedListAsOutsideReadersSeeItWithANoteOnTheThirdEvent) {
    CEventListDoc* doc = NewList();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->EventList(), nullptr);
    // A slot freed first and taken again, so that a stored position is not simply the slot.
    const WORD gone = Add(doc, "Gone", 2);
    ASSERT_TRUE(gone && Add(doc, "Alpha", 1) && Add(doc, "Beta", 5));
    ASSERT_EQ(doc->EventList()->RemoveEvent(doc->EventList()->EventAt(gone)), 1);
    ASSERT_EQ(Add(doc, "Gamma", 9), gone);
    doc->m_strTitle = "Team events";
    doc->m_strAuthor = "Ann Example";
    doc->m_strSubject = "Holidays";
    doc->m_strKeywords = "team";
    doc->m_strComments = "Two lines\r\nof comment";
    CEventList* list = doc->EventList();
    const std::vector<std::string> order = Texts(list);
    ASSERT_EQ(order.size(), 3u);
    WORD third = list->GetFirstEventIndex();
    // Two steps from the head reach the third event. The size check above keeps the walk from
    // running on to index 0, which is no event.
    for (int i = 0; i < 2; ++i)
        third = list->EventAt(third)->nextInList;
    // Its slot is not its position in list order, so that the numbering shows.
    ASSERT_EQ(third, gone);
    doc->CreateNoteItem(third, "Bring cake");
    // CreateNoteItem's result is not looked at, so success is read from its effects: one item in
    // the document and no message box.
    ASSERT_EQ(doc->GetItemCount(), 1);
    ASSERT_TRUE(VLMessageBoxes().empty()) << VLMessageBoxes()[0].text;
    ASSERT_TRUE(doc->DoSave("C:\\team.ve3"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_STREQ(doc->GetPathName(), "C:\\team.ve3");

    // The tag af0d is the little-endian word 0x0DAF. The note is a 4-byte length, the text, 28
    // bytes of font data (five 4-byte numbers and eight bytes), a length byte with the face name,
    // and two 4-byte values. For "Bring cake" and "Arial" that is 4 + 10 + 28 + 6 + 8 = 56 bytes,
    // and the closing True shows that nothing follows.
    EXPECT_EQ(Python(R"(import sys, olefile, struct
ole = olefile.OleFileIO(sys.argv[1])
print(sorted('/'.join(e) for e in ole.listdir()))
print(ole.openstream('Contents').read(2).hex())
m = ole.get_metadata()
for name in ('title', 'subject', 'author', 'keywords', 'comments', 'template', 'creating_application'):
    print(name, repr(getattr(m, name).decode('cp1252')))
note = ole.openstream('Embedding 1/Contents').read()
n, = struct.unpack_from('<I', note)
print(repr(note[4:4 + n].decode('cp1252')))
lf = note[4 + n:4 + n + 28]
print(struct.unpack('<5i8B', lf))
rest = note[4 + n + 28:]
face = rest[1:1 + rest[0]].decode('cp1252')
print(face, struct.unpack_from('<II', rest, 1 + rest[0]), len(rest) == 1 + rest[0] + 8)
)",
                     Native("C:\\team.ve3")),
              "['\\x05SummaryInformation', 'Contents', 'Embedding 1/Contents', 'Embedding 1/Presentation']\n"
              "af0d\n"
              "title 'Team events'\n"
              "subject 'Holidays'\n"
              "author 'Ann Example'\n"
              "keywords 'team'\n"
              "comments 'Two lines\\r\\nof comment'\n"
              "template 'Vellora'\n"
              "creating_application 'Vellora'\n"
              "'Bring cake'\n"
              "(-16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0)\n"
              "Arial (0, 65535) True\n");

    POSITION first = doc->GetStartPosition();
    auto* item = first ? dynamic_cast<CClientItem*>(doc->GetNextItem(first)) : nullptr;
    ASSERT_NE(item, nullptr);
    // Saving has numbered the object by its event's place in the list, counted from 1. Its event
    // index in memory is a separate field.
    EXPECT_EQ(item->m_nStoredPosition, 3);
    // The document is closed before the same path is opened again. MFC brings an open document to
    // the front instead of reading its file, and the checks below would then prove nothing about
    // the file.
    doc->OnCloseDocument();
    EXPECT_EQ(OpenListCount(), 0);

    CEventListDoc* again = Open("C:\\team.ve3");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetKind(), CEventListDoc::kNative);
    EXPECT_FALSE(again->IsModified());
    EXPECT_FALSE(again->IsNetworked());
    EXPECT_EQ(Texts(again->EventList()), order);
    EXPECT_EQ(again->m_strAuthor, "Ann Example");
    POSITION pos = again->GetStartPosition();
    auto* reread = pos ? dynamic_cast<CClientItem*>(again->GetNextItem(pos)) : nullptr;
    ASSERT_NE(reread, nullptr);
    // A list read from its file numbers its events 1, 2, 3 in list order.
    EXPECT_EQ(reread->m_nEventIndex, 3);
    EXPECT_EQ(std::string(again->EventList()->EventAt(3)->text), order[2]);
}

TEST_F(EventListFile, AVersion2ListOpensModifiedAndItsSaveWritesTheVe3BesideIt) {
    int rc = 0;
    // The old-format file is made when the test runs, by a script in the source tree, so
    // VL_SOURCE_DIR must be set in the environment.
    RunCommand(PythonPath() + " " + std::getenv("VL_SOURCE_DIR") +
                   "/main/resources/ver2/make_ver2_files.py fixture list-valid " + Native("C:\\old.vle"),
               &rc);
    ASSERT_EQ(rc, 0);
    CEventListDoc* doc = Open("C:\\old.vle");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetKind(), CEventListDoc::kVersion2);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Texts(doc->EventList()), (std::vector<std::string>{"Ann's birthday", "Dentist"}));
    const std::string before = ReadNativeFile(Native("C:\\old.vle"));

    // The empty name would cancel the dialog, so a save that asked would fail at the assertion
    // below as well as raise the count. The new name comes from the old one with the extension
    // changed: old.vle becomes old.ve3.
    FileDialogAnswer none;
    VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFileDialog, &none);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(none.shown, 0);
    EXPECT_STREQ(doc->GetPathName(), "C:\\old.ve3");
    EXPECT_EQ(doc->GetKind(), CEventListDoc::kNative);
    EXPECT_FALSE(doc->IsModified());
    // Compares the old file with its bytes from before the save, since saving must leave the
    // version 2 original alone.
    EXPECT_EQ(ReadNativeFile(Native("C:\\old.vle")), before);
    doc->OnCloseDocument();
    CEventListDoc* again = Open("C:\\old.ve3");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Texts(again->EventList()), (std::vector<std::string>{"Ann's birthday", "Dentist"}));
}

TEST_F(EventListFile, CommaSeparatedAndConverterKindsAskOnEverySaveAndAFailedExportLeavesNoFile) {
    CEventListDoc* doc = NewList();
    ASSERT_NE(doc, nullptr);
    Add(doc, "Alpha", 1);
    ASSERT_TRUE(doc->DoSave("C:\\native.ve3"));
    // The document already has a path, so a native list would save without asking. With these
    // kinds set, each of the two saves must show the dialog. The second call proves that a
    // cancelled first one did not change the kind or let the next save through.
    for (int kind : {CEventListDoc::kCommaSeparated, 12}) {
        doc->m_Converter.kind = kind;
        FileDialogAnswer cancel;
        VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFileDialog, &cancel);
        EXPECT_FALSE(doc->DoFileSave());
        EXPECT_FALSE(doc->DoFileSave());
        EXPECT_EQ(cancel.shown, 2) << kind;
        EXPECT_EQ(doc->GetKind(), kind);
    }
    // Save As with the comma-separated filter: no converter here to write it, so it fails plainly.
    doc->m_Converter.kind = CEventListDoc::kNative;
    // Filter 1 is the second entry, as the index counts from 0.
    FileDialogAnswer csv{"C:\\export.csv", 1};
    VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFileDialog, &csv);
    VLClearMessageBoxes();
    EXPECT_FALSE(doc->DoSave(nullptr));
    EXPECT_EQ(csv.shown, 1);
    EXPECT_FALSE(Exists(Native("C:\\export.csv")));
    ASSERT_FALSE(VLMessageBoxes().empty());
    CString failed;
    failed.LoadString(AFX_IDP_FAILED_TO_SAVE_DOC);
    EXPECT_EQ(VLMessageBoxes().back().text, std::string(failed));
    // A failed export must not turn the document into a comma-separated one or give it the
    // export's path. Otherwise the next plain save would go to the wrong place.
    EXPECT_EQ(doc->GetKind(), CEventListDoc::kNative);
    EXPECT_STREQ(doc->GetPathName(), "C:\\native.ve3");
}

TEST_F(EventListFile, AFailedSaveAsLeavesAFileThatWasThereByteForByte) {
    CEventListDoc* doc = NewList();
    ASSERT_NE(doc, nullptr);
    Add(doc, "Alpha", 1);
    // Plain text, not a compound file, so a save that touched the target even partly would show in
    // the comparison.
    WriteNativeFile(Native("C:\\keep.ve3"), "the user's own file");
    FileDialogAnswer over{"C:\\keep.ve3", 0};
    VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFileDialog, &over);
    // Answers Yes to each message box, so a question about replacing the existing file does not
    // stop the save before it reaches the writing that is to fail.
    VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return IDYES; });
    // From here storage writes can fail with EIO. The hook is switched off with -1 right after the
    // save, so that later steps write normally.
    VLStgFailWritesAt(100, EIO);
    EXPECT_FALSE(doc->DoSave(nullptr));
    VLStgFailWritesAt(-1, 0);
    EXPECT_EQ(ReadNativeFile(Native("C:\\keep.ve3")), "the user's own file");
    // A new name that fails is not left behind either.
    FileDialogAnswer fresh{"C:\\fresh.ve3", 0};
    VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFileDialog, &fresh);
    VLStgFailWritesAt(100, EIO);
    EXPECT_FALSE(doc->DoSave(nullptr));
    VLStgFailWritesAt(-1, 0);
    EXPECT_FALSE(Exists(Native("C:\\fresh.ve3")));
    // The document was untitled and both attempts failed, so it must still have no path. A path
    // left over from a failed save would let the next one skip the dialog.
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
}

TEST_F(EventListFile, ContentsThatDoNotStartWithTheTagDoNotOpenAndLeaveNoList) {
    IStorage* stg = nullptr;
    ASSERT_EQ(StgCreateDocfile("C:\\bad.ve3", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg),
              S_OK);
    IStream* s = nullptr;
    ASSERT_EQ(stg->CreateStream("Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s),
              S_OK);
    // The first byte is 0xAE where a real list has 0xAF, as the first test prints. The storage and
    // its stream are well formed, so the refusal has to come from the tag.
    const char bytes[] = {char(0xAE), 0x0D, 0, 0};
    ULONG n = 0;
    s->Write(bytes, sizeof bytes, &n);
    s->Release();
    // Commit and both releases come before the open. The storage was created for exclusive use and
    // would lock the program out while still held.
    stg->Commit(STGC_DEFAULT);
    stg->Release();
    // Compared before and after, because a refused open must also take back a list it had already
    // linked in.
    const int before = OpenListCount();
    EXPECT_EQ(Open("C:\\bad.ve3"), nullptr);
    EXPECT_EQ(OpenListCount(), before);
}

TEST_F(EventListFile, OpeningOverUnsavedChangesAsksYesNoOrCancel) {
    CEventListDoc* doc = NewList();
    ASSERT_NE(doc, nullptr);
    Add(doc, "Alpha", 1);
    ASSERT_TRUE(doc->DoSave("C:\\a.ve3"));
    Add(doc, "Beta", 2);
    ASSERT_TRUE(doc->IsModified());
    struct Case {
        int button;
        BOOL opens;
        std::vector<std::string> fileHolds;
    };
    // The engine's box presses the button of the answer.
    static int answer = 0;
    VLSetModalScript(
        686, [](HWND box, void*) { SendMessage(GetDlgItem(box, answer), BM_CLICK, 0, 0); }, nullptr);
    answer = IDCANCEL;
    // Cancel refuses the open and keeps the unsaved Beta. No then rereads the file and drops Beta.
    // Yes saves first and rereads, so Gamma comes back from disk. The three steps build on each
    // other, which is why the last list is Alpha and Gamma.
    EXPECT_FALSE(doc->OnOpenDocument("C:\\a.ve3"));
    EXPECT_EQ(Texts(doc->EventList()), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_TRUE(doc->IsModified());
    answer = IDNO;
    EXPECT_TRUE(doc->OnOpenDocument("C:\\a.ve3"));
    EXPECT_EQ(Texts(doc->EventList()), (std::vector<std::string>{"Alpha"}));
    EXPECT_FALSE(doc->IsModified());
    Add(doc, "Gamma", 3);
    answer = IDYES;
    EXPECT_TRUE(doc->OnOpenDocument("C:\\a.ve3"));
    EXPECT_EQ(Texts(doc->EventList()), (std::vector<std::string>{"Alpha", "Gamma"}));
}

// Another copy of the program: a child process that holds the file for writing and, when told, writes the
// contents of a newer file into it.
class Owner {
public:
    // The parent returns from the constructor straight after the fork. The child stays inside it
    // and leaves through _exit, so it does not run on into the test. The two talk in single bytes:
    // the child sends 'r' when it holds the file, 's' asks for a save and is echoed when done, and
    // another byte ends the loop.
    Owner(const std::string& dosPath, const std::string& newerDosPath) {
        if (pipe(m_tell) != 0 || pipe(m_done) != 0) return;
        m_pid = fork();
        if (m_pid != 0) return;
        IStorage* held = nullptr;
        // Deny-write sharing lets the program under test read the file but not write it. In
        // transacted mode changes reach the file at Commit and not before.
        if (FAILED(StgOpenStorage(dosPath.c_str(), nullptr,
                                  STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE, nullptr, 0,
                                  &held)))
            _exit(10);
        char c = 'r';
        (void)!write(m_done[1], &c, 1);
        while (read(m_tell[0], &c, 1) == 1 && c == 's') {
            IStorage* newer = nullptr;
            // The newer file is opened only when a save is asked for. CopyTo with no exclusions
            // copies its whole contents into the held storage, and Commit then puts them in the
            // file.
            if (FAILED(StgOpenStorage(newerDosPath.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE,
                                      nullptr, 0, &newer)) ||
                FAILED(newer->CopyTo(0, nullptr, nullptr, held)) || FAILED(held->Commit(STGC_DEFAULT)))
                _exit(11);
            newer->Release();
            (void)!write(m_done[1], &c, 1);
        }
        held->Release();
        _exit(0);
    }
    // Blocks until the child has the file open. Call it before the first Save(), which would
    // otherwise take the waiting 'r' for its own reply.
    bool Ready() {
        char c = 0;
        return m_pid > 0 && read(m_done[0], &c, 1) == 1;
    }
    // Returns after the child has committed, so the test can reread the file at once without
    // sleeping.
    bool Save() {
        char c = 's';
        return write(m_tell[1], &c, 1) == 1 && read(m_done[0], &c, 1) == 1;
    }
    // Ends the child and collects its exit status: 0 for a normal end, 10 if it could not open the
    // file, 11 if a save failed, and -1 if it did not exit by itself.
    int Quit() {
        char c = 'q';
        (void)!write(m_tell[1], &c, 1);
        int status = 0;
        waitpid(m_pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    int m_tell[2] = {-1, -1}, m_done[2] = {-1, -1};
    pid_t m_pid = -1;
};

TEST_F(EventListFile, AListAnotherCopyWritesOpensReadOnlyFollowsItsSavesAndSurvivesABadReread) {
    CEventListDoc* maker = NewList();
    ASSERT_NE(maker, nullptr);
    Add(maker, "Alpha", 1);
    ASSERT_TRUE(maker->DoSave("C:\\shared.ve3"));
    Add(maker, "Beta", 2);
    ASSERT_TRUE(maker->DoSave("C:\\newer.ve3"));
    maker->OnCloseDocument();

    Owner owner("C:\\shared.ve3", "C:\\newer.ve3");
    ASSERT_TRUE(owner.Ready());
    CEventListDoc* doc = Open("C:\\shared.ve3");
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsNetworked());
    EXPECT_EQ(Texts(doc->EventList()), (std::vector<std::string>{"Alpha"}));

    // Autosave never writes it, however changed it is.
    App().m_Settings.m_bAutoSave = 1;
    // A span of 1 minute is 60000 ms, so the pump below gives the autosave timer time for a tick.
    // The list has a path and is marked modified, which leaves the networked state as the reason
    // for not writing it.
    App().m_Settings.m_nAutoSaveSpan = 1;
    static_cast<CMainFrame*>(App().m_pMainWnd)->StartTimers();
    doc->SetModifiedFlag(TRUE);
    const std::string held = ReadNativeFile(Native("C:\\shared.ve3"));
    PumpTimers(60000);
    EXPECT_EQ(ReadNativeFile(Native("C:\\shared.ve3")), held);

    ASSERT_TRUE(owner.Save());
    ASSERT_TRUE(doc->UpdateNetworkedList(doc->GetPathName()));
    EXPECT_EQ(Texts(doc->EventList()), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_FALSE(doc->IsModified());

    // The file caught half-written: the reread fails and the list stays as it was.
    const std::string whole = ReadNativeFile(Native("C:\\shared.ve3"));
    // A compound file's header takes 512 bytes, so a cut at 700 keeps the header and loses most of
    // what it refers to. The failure then comes during reading, when the old list must still be
    // there to keep.
    WriteNativeFile(Native("C:\\shared.ve3"), whole.substr(0, 700));
    EXPECT_FALSE(doc->UpdateNetworkedList(doc->GetPathName()));
    EXPECT_EQ(Texts(doc->EventList()), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_TRUE(doc->IsNetworked());
    WriteNativeFile(Native("C:\\shared.ve3"), whole);
    EXPECT_EQ(owner.Quit(), 0);
}

TEST_F(EventListFile, TimerSpansClampAndAFailedTimerIsReported) {
    EXPECT_EQ(CMainFrame::TimerInterval(5), 300000u);
    // 35791 minutes are 2,147,460,000 ms, just under INT_MAX (2,147,483,647). One minute more
    // gives 2,147,520,000 and is cut to INT_MAX, as is 65535, the largest span a WORD holds.
    EXPECT_EQ(CMainFrame::TimerInterval(35791), 35791u * 60000u);
    EXPECT_EQ(CMainFrame::TimerInterval(35792), UINT(INT_MAX));
    EXPECT_EQ(CMainFrame::TimerInterval(65535), UINT(INT_MAX));

    auto* frame = static_cast<CMainFrame*>(App().m_pMainWnd);
    CEngineSettings& s = App().m_Settings;
    s.m_bAutoSave = 1;
    s.m_nAutoSaveSpan = 5;
    s.m_bAutoUpdate = 1;
    s.m_nUpdateSpan = 0;
    frame->StartTimers();
    EXPECT_EQ(VLTimerInterval(frame->m_hWnd, CMainFrame::kAutoSaveTimer), 300000);
    EXPECT_EQ(VLTimerInterval(frame->m_hWnd, CMainFrame::kUpdateTimer), 0);
    // Starting the timers again with a span of 0 must also stop the one already running, not
    // merely skip making a new one.
    s.m_nAutoSaveSpan = 0;
    frame->StartTimers();
    EXPECT_EQ(VLTimerInterval(frame->m_hWnd, CMainFrame::kAutoSaveTimer), 0);

    VLClearMessageBoxes();
    s.m_nAutoSaveSpan = 60000;
    // One SetTimer call is made to fail. The update span is still 0, so autosave is the only timer
    // asked for and exactly one message is expected.
    VLFailSetTimer(1);
    frame->StartTimers();
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, "Not enough timers available for this application.");
    EXPECT_EQ(VLMessageBoxes()[0].caption, "Vellora");
}

TEST_F(EventListFile, OneAutosaveTickWritesOnlyAChangedTitledListOfItsOwn) {
    // Four lists that differ in one respect each: changed with a path, unchanged, changed but
    // without a path, and changed but read through a converter. Only the first may be written by
    // the tick.
    CEventListDoc* changed = NewList();
    CEventListDoc* unchanged = NewList();
    CEventListDoc* untitled = NewList();
    CEventListDoc* import = NewList();
    ASSERT_TRUE(changed && unchanged && untitled && import);
    for (CEventListDoc* d : {changed, unchanged, untitled, import})
        Add(d, "Alpha", 1);
    ASSERT_TRUE(changed->DoSave("C:\\changed.ve3"));
    ASSERT_TRUE(unchanged->DoSave("C:\\unchanged.ve3"));
    WriteNativeFile(Native("C:\\source.txt"), "Alpha,1/3/2024\n");
    import->SetPathName("C:\\source.txt", FALSE);
    import->m_Converter.kind = 3;
    Add(changed, "Beta", 2);
    const std::string unchangedBytes = ReadNativeFile(Native("C:\\unchanged.ve3"));
    ASSERT_TRUE(changed->IsModified() && untitled->IsModified() && import->IsModified());

    App().m_Settings.m_bAutoSave = 1;
    App().m_Settings.m_nAutoSaveSpan = 5;
    static_cast<CMainFrame*>(App().m_pMainWnd)->StartTimers();
    VLClearMessageBoxes();
    PumpTimers(300000);
    // An untitled list must be passed over silently. A file dialog or message box from a timer
    // would interrupt the user.
    EXPECT_TRUE(VLMessageBoxes().empty()) << VLMessageBoxes()[0].text;
    EXPECT_FALSE(changed->IsModified());
    EXPECT_EQ(ReadNativeFile(Native("C:\\unchanged.ve3")), unchangedBytes);
    EXPECT_TRUE(untitled->IsModified());
    EXPECT_EQ(ReadNativeFile(Native("C:\\source.txt")), "Alpha,1/3/2024\n");
    changed->OnCloseDocument();
    CEventListDoc* again = Open("C:\\changed.ve3");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Texts(again->EventList()), (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST_F(EventListFile, UpdateNetworkedFilesIsEnabledOnlyWithANetworkedListOpen) {
    struct EnableSeen : CCmdUI {
        void Enable(BOOL on) override { enabled = on; }
        void SetCheck(int) override {}
        BOOL enabled = TRUE;
    } seen;
    seen.m_nID = 1518;
    CEventListDoc* doc = NewList();
    ASSERT_NE(doc, nullptr);
    auto* frame = static_cast<CMainFrame*>(App().m_pMainWnd);
    // FALSE keeps MFC from disabling a command merely because it has no handler, so the FALSE seen
    // next comes from a handler that ran.
    seen.DoUpdate(frame, FALSE);
    EXPECT_FALSE(seen.enabled);
    doc->m_bNetworked = TRUE;
    // Set to the opposite of the expected result, so that TRUE can't be left over from before.
    seen.enabled = FALSE;
    seen.DoUpdate(frame, FALSE);
    EXPECT_TRUE(seen.enabled);
}

// A calendar saved with two open lists brings both back when it is shown again, each frame where it was,
// and its own frame maximized.
TEST_F(EventListFile, ACalendarReopensItsTwoListsInTheirPlacesAndIsMaximized) {
    auto* cal = dynamic_cast<CCalFileDoc*>(App().m_pCurrentCalDoc);
    ASSERT_NE(cal, nullptr);
    auto frameOf = [](CDocument* doc) -> CFrameWnd* {
        POSITION vp = doc ? doc->GetFirstViewPosition() : nullptr;
        CView* view = vp ? doc->GetNextView(vp) : nullptr;
        return view && view->m_hWnd ? view->GetParentFrame() : nullptr;
    };
    // Gives the frame's rectangle in its parent's client coordinates, the same ones MoveWindow
    // takes for a child window, so the two can be compared directly. A document without a frame
    // gives an empty rectangle.
    auto placeOf = [&](CDocument* doc) {
        CRect r;
        CFrameWnd* frame = frameOf(doc);
        if (!frame) return r;
        frame->GetWindowRect(&r);
        ::ScreenToClient(::GetParent(frame->m_hWnd), &r.TopLeft());
        ::ScreenToClient(::GetParent(frame->m_hWnd), &r.BottomRight());
        return r;
    };
    const struct {
        const char* path;
        const char* text;
        CRect place;
    } lists[] = {{"C:\\family.ve3", "Dentist", CRect(10, 20, 310, 220)},
                 {"C:\\work.ve3", "Review", CRect(60, 70, 420, 330)}};
    for (const auto& l : lists) {
        CEventListDoc* doc = NewList();
        ASSERT_NE(doc, nullptr);
        Add(doc, l.text, 5);
        ASSERT_TRUE(doc->DoSave(l.path));
        CFrameWnd* frame = frameOf(doc);
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(&l.place);
        EXPECT_EQ(placeOf(doc), l.place);
    }
    // The calendar is saved while both lists are still open, since it has to record them and their
    // places. They are closed afterwards, so the count of 2 after reopening can come only from the
    // calendar's file.
    ASSERT_TRUE(cal->DoSave("C:\\two.vl3"));
    for (const auto& l : lists) {
        CDocument* doc = nullptr;
        for (POSITION pos = App().m_pEventListTemplate->GetFirstDocPosition(); pos && !doc;) {
            CDocument* d = App().m_pEventListTemplate->GetNextDoc(pos);
            if (d->GetPathName() == l.path) doc = d;
        }
        ASSERT_NE(doc, nullptr) << l.path;
        doc->OnCloseDocument();
    }
    cal->OnCloseDocument();
    ASSERT_EQ(OpenListCount(), 0);

    auto* again = dynamic_cast<CCalFileDoc*>(App().OpenDocumentFile("C:\\two.vl3"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(OpenListCount(), 2);
    for (const auto& l : lists) {
        CEventListDoc* doc = nullptr;
        for (POSITION pos = App().m_pEventListTemplate->GetFirstDocPosition(); pos && !doc;) {
            auto* d = dynamic_cast<CEventListDoc*>(App().m_pEventListTemplate->GetNextDoc(pos));
            if (d && d->GetPathName() == l.path) doc = d;
        }
        ASSERT_NE(doc, nullptr) << l.path;
        EXPECT_EQ(Texts(doc->EventList()), std::vector<std::string>{l.text});
        EXPECT_EQ(placeOf(doc), l.place) << l.path;
    }
    CFrameWnd* calFrame = frameOf(again);
    ASSERT_NE(calFrame, nullptr);
    EXPECT_TRUE(calFrame->GetStyle() & WS_MAXIMIZE);
}
