/*
 * Exercises documents end to end: storing and loading through an archive, saves that fail or die
 * partway, file name prompts, view updates, item storage and the application lock. Small document,
 * item and view classes supply known content, so tests can compare exact file bytes and recorded
 * calls. A test hands the library a path from Dos and checks the same file on disk through Native.
 * Many tests set shared state first (message box records, prompt answers, write-failure hooks,
 * modal scripts), and loops reset it for each case so that one case can't satisfy the next. A
 * CWinApp is created before the documents in the tests that use one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "FrameTestSupport.h"
#include "base/CArchive.h"
#include "base/CFile.h"
#include "base/Win32File.h"
#include "settings/CRecentFileList.h"
#include "ui/CFileDialog.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/COleLinkingDoc.h"
#include "ui/CView.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/OleApp.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"

namespace fs = std::filesystem;

// Outside the anonymous namespace: the archive reads it back by its class name.
class CTestItem : public CDocItem {
    DECLARE_SERIAL(CTestItem)
public:
    // Both arguments have defaults because the serial macros create the object without arguments
    // when an archive loads it.
    explicit CTestItem(WORD v = 0, bool blank = false) : m_value(v), m_blank(blank) {}
    // A blank item is left out of both the stored count and the stored objects.
    BOOL IsBlank() const override { return m_blank; }
    // Only the value is stored, as two bytes. The blank flag is not, so a loaded item keeps the
    // constructor's default of false.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
    WORD m_value;
    bool m_blank;
};
// The schema number 1 is written into the stream with the class name, so changing it changes the
// bytes expected in the item section test.
IMPLEMENT_SERIAL(CTestItem, CDocItem, 1)

namespace {

// The string is the whole content of the file, which keeps the expected bytes easy to work out: a
// short text of n characters takes n + 1 bytes.
class CTextDoc : public CDocument {
    DECLARE_DYNCREATE(CTextDoc)
public:
    CString m_text;
    int m_deleted = 0;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_text;
        else
            ar >> m_text;
    }
    void DeleteContents() override {
        m_text.Empty();
        ++m_deleted;
    }
};
IMPLEMENT_DYNCREATE(CTextDoc, CDocument)

class CHintView : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView* sender, LPARAM hint, CObject*) override {
        // Both vectors grow by one per call, so the same index in each describes the same update.
        senders.push_back(sender);
        hints.push_back(hint);
    }
    std::vector<CView*> senders;
    std::vector<LPARAM> hints;
};

class CItemDoc : public COleLinkingDoc {
public:
    using COleLinkingDoc::m_docItemList;
};

// Binary mode keeps every byte as stored. A file that can't be opened reads as an empty string, so
// comparing it with non-empty contents fails.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Replaces any earlier contents. The stream closes on return, so the bytes are in the file before
// the next step looks at it.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

// Counts the direct entries of the folder without going into subfolders. Called on HOME, where the
// saved files land, it reveals temporary files left by a save.
int FilesIn(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir))
        ++n;
    return n;
}

class Document : public FrameTest {};

TEST_F(Document, SavesThroughTheArchiveAndOpensAgain) {
    CWinApp app("Test");
    CTextDoc doc;
    doc.m_text = "hello";
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.OnSaveDocument(Dos("a.dat").c_str()));
    EXPECT_FALSE(doc.IsModified());
    // A CString of five bytes: its length byte, then the text.
    EXPECT_EQ(ReadAll(Native("a.dat")), std::string("\x05hello", 6));

    CTextDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Dos("a.dat").c_str()));
    EXPECT_EQ(back.m_text, "hello");
    EXPECT_FALSE(back.IsModified());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Document, PathGivesTitleAndJoinsTheRecentFileList) {
    CWinApp app("Test");
    // The list has to exist before SetPathName, or the path would have nothing to join.
    app.LoadStdProfileSettings(4);
    CTextDoc doc;
    // The path is made canonical: "sub\.." cancels out and the drive letter becomes upper case,
    // while the file name keeps its own case.
    doc.SetPathName("c:\\sub\\..\\Cal.VL3");
    EXPECT_EQ(doc.GetPathName(), "C:\\Cal.VL3");
    EXPECT_EQ(doc.GetTitle(), "Cal.VL3");
    ASSERT_TRUE(app.m_pRecentFileList);
    EXPECT_EQ((*app.m_pRecentFileList)[0], "C:\\Cal.VL3");
}

// The old file must survive any failure while the new one is written, byte for byte.
TEST_F(Document, AFailedWriteLeavesTheOldFileAsItWas) {
    CWinApp app("Test");
    const std::string old = "the old contents of the file";
    struct Case {
        int failAfter;
        int length;
    };
    // The limits cover a failure at once, one inside a short file, and one far into a text long
    // enough that much of it has already been accepted.
    for (Case c : {Case{0, 10}, Case{3, 10}, Case{5000, 9000}}) {
        SCOPED_TRACE(c.failAfter);
        WriteAll(Native("keep.dat"), old);
        boxes.clear();
        CTextDoc doc;
        doc.m_text = CString(std::string(size_t(c.length), 'x').c_str());
        doc.SetModifiedFlag();
        VLFailWritesAfter(c.failAfter);
        EXPECT_FALSE(doc.OnSaveDocument(Dos("keep.dat").c_str()));
        // The hook stays set until it is turned off with -1; otherwise later saves would fail too.
        VLFailWritesAfter(-1);
        EXPECT_EQ(ReadAll(Native("keep.dat")), old);
        // The flag must survive the failure, or the unsaved text could be closed without a
        // question.
        EXPECT_TRUE(doc.IsModified());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].id, 61698u);
        EXPECT_EQ(boxes[0].text, "The document could not be saved.");
        // No temporary file is left beside it.
        EXPECT_EQ(FilesIn(getenv("HOME")), 1);
    }
    // A failed first save of a new name leaves no file at all.
    CTextDoc doc;
    VLFailWritesAfter(0);
    doc.m_text = "x";
    EXPECT_FALSE(doc.OnSaveDocument(Dos("new.dat").c_str()));
    VLFailWritesAfter(-1);
    EXPECT_FALSE(fs::exists(Native("new.dat")));
}

// A save that dies after any number of bytes leaves the old file as it was; the next save leaves nothing
// but the file in its folder.
TEST_F(Document, ASaveThatDiesAnywhereLeavesTheOldFileAndTheNextSaveSweepsItsLeftover) {
    CWinApp app("Test");
    const std::string old = "the old contents";
    WriteAll(Native("cut.dat"), old);
    const CString text(std::string(40, 'n').c_str());
    // The file is one length byte plus 40 characters, 41 bytes, so k from 0 to 40 cuts the save
    // short at each possible point and k = 41 lets it finish.
    for (int k = 0; k <= 41; ++k) {
        SCOPED_TRACE(k);
        // The save runs in a child process so that it can really die midway. The hook and the
        // document exist only in the child's memory; the parent sees just the files.
        const pid_t pid = fork();
        if (pid == 0) {
            CTextDoc doc;
            doc.m_text = text;
            // Exit code 7 marks a death in the middle of writing, distinct from the 0 of a save
            // that returned.
            VLDieWritesAfter(k, 7);
            doc.OnSaveDocument(Dos("cut.dat").c_str());
            // Leaves at once, so the child neither runs on into the parent's part of the test nor
            // runs exit handlers inherited from it.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        // 41 bytes are the whole file: that save completes.
        if (k == 41) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            break;
        }
        EXPECT_EQ(WEXITSTATUS(status), 7);
        EXPECT_EQ(ReadAll(Native("cut.dat")), old);
        // The old file and the dead save's temporary file. This holds for k = 0 as well, so the
        // temporary file exists before its first byte is written.
        EXPECT_EQ(FilesIn(getenv("HOME")), 2);
        CTextDoc doc;
        doc.m_text = "again";
        ASSERT_TRUE(doc.OnSaveDocument(Dos("cut.dat").c_str()));
        EXPECT_EQ(FilesIn(getenv("HOME")), 1);
        // The successful save replaced the contents with "again", so the next round needs the old
        // bytes put back.
        WriteAll(Native("cut.dat"), old);
    }
    // The loop ended with the child's complete save, so the file now holds the length 40 and the
    // forty characters.
    EXPECT_EQ(ReadAll(Native("cut.dat")), std::string(1, char(40)) + std::string(40, 'n'));
}

// Only what no save holds open is swept, and only the saves' own names.
TEST_F(Document, TheSweepLeavesASaveInProgressAndOtherFilesAlone) {
    CWinApp app("Test");
    // The first two names fit the saves' pattern, but the second will be held open. The third
    // shares only the prefix, and the last has the pattern in the middle of its name.
    for (const char* name : {"~vl1F.TMP", "~vl20.TMP", "~vlnotes.txt", "x~vl21.TMP"})
        WriteAll(Native(name), "leftover");
    CFile live;
    // The exclusive open stands for another save at work, so it has to last until after the save
    // below.
    ASSERT_TRUE(live.Open(Dos("~vl20.TMP").c_str(), CFile::modeReadWrite | CFile::shareExclusive));
    CTextDoc doc;
    doc.m_text = "abc";
    ASSERT_TRUE(doc.OnSaveDocument(Dos("s.dat").c_str()));
    EXPECT_FALSE(fs::exists(Native("~vl1F.TMP")));
    EXPECT_TRUE(fs::exists(Native("~vl20.TMP")));
    EXPECT_TRUE(fs::exists(Native("~vlnotes.txt")));
    EXPECT_TRUE(fs::exists(Native("x~vl21.TMP")));
    live.Close();
}

TEST_F(Document, ASaveKeepsTheFilesPermissions) {
    CWinApp app("Test");
    WriteAll(Native("p.dat"), "x");
    // Mode 0640. A save that puts a new file in the old one's place has to carry this over, or the
    // file would end up with the mode of a newly created one.
    fs::permissions(Native("p.dat"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    CTextDoc doc;
    doc.m_text = "abc";
    ASSERT_TRUE(doc.OnSaveDocument(Dos("p.dat").c_str()));
    EXPECT_EQ(fs::status(Native("p.dat")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Document, AMalformedOrMissingFileIsReportedAndGivesNoDocument) {
    CWinApp app("Test");
    auto* tmpl = new CMultiDocTemplate(1, RUNTIME_CLASS(CTextDoc), nullptr, nullptr);
    app.AddDocTemplate(tmpl);
    // A string that claims 0x10 bytes and has two.
    WriteAll(Native("bad.vl3"), std::string("\x10") + "ab");
    // One file fails while being read and the other can't be opened at all; both must end in the
    // same single message.
    for (const char* name : {"C:\\bad.vl3", "C:\\missing.vl3"}) {
        SCOPED_TRACE(name);
        boxes.clear();
        EXPECT_EQ(app.OpenDocumentFile(name), nullptr);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].id, 61697u);
        EXPECT_EQ(boxes[0].text, "The document could not be opened.");
        // The document created for the attempt must not stay behind in its template.
        EXPECT_EQ(tmpl->GetDocumentCount(), 0);
    }
}

TEST_F(Document, SaveModifiedAsksYesNoCancel) {
    CWinApp app("Test");
    struct Case {
        int answer;
        // What SaveModified returns: TRUE lets the caller go on. No therefore gives TRUE although
        // nothing is saved, and only Cancel gives FALSE.
        BOOL expected;
        bool saved;
    };
    for (Case c : {Case{IDYES, TRUE, true}, Case{IDNO, TRUE, false}, Case{IDCANCEL, FALSE, false}}) {
        SCOPED_TRACE(c.answer);
        // The Yes case creates this file, which would make the No and Cancel cases look as if they
        // had saved.
        fs::remove(Native("u.dat"));
        boxes.clear();
        answers = {c.answer};
        // The document has a title but no path, so answering Yes leads on to the file name prompt,
        // which this answers.
        promptAnswer = Dos("u.dat");
        CTextDoc doc;
        doc.SetTitle("Calendr1");
        doc.m_text = "t";
        doc.SetModifiedFlag();
        EXPECT_EQ(doc.SaveModified(), c.expected);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Save changes to Calendr1?");
        // The low four bits of a message box type select its buttons; higher bits hold the icon
        // and the default button.
        EXPECT_EQ(boxes[0].type & 0x0F, 3u); // Yes, No and Cancel
        EXPECT_EQ(fs::exists(Native("u.dat")), c.saved);
        EXPECT_EQ(doc.IsModified(), c.saved ? FALSE : TRUE);
    }
    // Nothing to ask about an unchanged document.
    boxes.clear();
    CTextDoc clean;
    EXPECT_TRUE(clean.SaveModified());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Document, SaveAsAsksWithTheSaveAsTitleAndTakesTheNewName) {
    CWinApp app("Test");
    auto* tmpl = new CMultiDocTemplate(1, RUNTIME_CLASS(CTextDoc), nullptr, nullptr);
    app.AddDocTemplate(tmpl);
    // A null name makes a new untitled document, whose title is the template's base name with a
    // number.
    CDocument* doc = tmpl->OpenDocumentFile(nullptr);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetTitle(), "Calendr1");
    promptAnswer = Dos("saved.vl3");
    ASSERT_TRUE(doc->DoSave(nullptr));
    ASSERT_EQ(promptTitles.size(), 1u);
    EXPECT_EQ(promptTitles[0], 61441u);
    EXPECT_FALSE(promptOpen[0]);
    // The suggestion is the untitled document's title with the template's extension added.
    EXPECT_EQ(promptSuggested[0], "Calendr1.vl3");
    EXPECT_EQ(doc->GetPathName(), "C:\\saved.vl3");
    EXPECT_EQ(doc->GetTitle(), "saved.vl3");
    CString title;
    ASSERT_TRUE(title.LoadString(AFX_IDS_SAVEFILE));
    EXPECT_EQ(title, "Save As");
    // Cancel in the prompt saves nothing and keeps the name.
    promptAnswer.clear();
    EXPECT_FALSE(doc->DoSave(nullptr));
    EXPECT_EQ(doc->GetPathName(), "C:\\saved.vl3");
}

// What the real file dialog showed, and the name typed into it.
struct DialogSeen {
    // Set by the test before the dialog opens; the other members are filled in by the script.
    std::string typed;
    std::string caption, name;
    std::vector<std::string> types;
};

// Runs while the modal dialog is up, with the DialogSeen registered beside it as its context. It
// records the caption, proposed name and file types before typing, since typing changes the name.
// The closing Escape keeps a refused name from leaving the dialog open and the test waiting.
void AnswerFileDialog(HWND dlg, void* c) {
    auto* seen = static_cast<DialogSeen*>(c);
    char text[260];
    GetWindowText(dlg, text, sizeof text);
    seen->caption = text;
    GetDlgItemText(dlg, VL_FD_NAME, text, sizeof text);
    seen->name = text;
    HWND types = GetDlgItem(dlg, VL_FD_TYPE);
    for (int i = 0, n = int(SendMessage(types, CB_GETCOUNT, 0, 0)); i < n; ++i) {
        SendMessage(types, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        seen->types.push_back(text);
    }
    SetFocus(GetDlgItem(dlg, VL_FD_NAME));
    // Selects the whole proposed name so that the typed one replaces it instead of being inserted
    // into it.
    SendMessage(GetDlgItem(dlg, VL_FD_NAME), EM_SETSEL, 0, -1);
    VLTypeTextForTest(dlg, seen->typed.c_str());
    VLPressKeyForTest(dlg, VK_RETURN);
    VLPressKeyForTest(dlg, VK_ESCAPE); // only acts when the name was refused
}

TEST_F(Document, WithoutAHookSaveAsAndOpenUseTheFileDialogWithTheTemplatesFilters) {
    // With the prompt hook removed, promptAnswer no longer applies and the real dialog opens.
    VLSetPromptFileNameHook(nullptr);
    CWinApp app("Test");
    auto* calendars = new CMultiDocTemplate(1, RUNTIME_CLASS(CTextDoc), nullptr, nullptr);
    app.AddDocTemplate(calendars);
    // Save As lists only the document's own template filter, while Open lists those of all
    // templates that have one. This second template makes the two lists differ.
    app.AddDocTemplate(new CMultiDocTemplate(2, RUNTIME_CLASS(CTextDoc), nullptr, nullptr));
    app.AddDocTemplate(new CMultiDocTemplate(4, RUNTIME_CLASS(CTextDoc), nullptr, nullptr)); // no filter
    // Makes sure the file found after the save is the one this test wrote.
    fs::remove(Native("picked.vl3"));

    auto* doc = static_cast<CTextDoc*>(calendars->OpenDocumentFile(nullptr));
    ASSERT_TRUE(doc);
    doc->m_text = "through the dialog";
    DialogSeen save{"C:\\picked", {}, {}, {}}; // the default extension is added
    VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFileDialog, &save);
    ASSERT_TRUE(doc->DoSave(nullptr));
    EXPECT_EQ(save.caption, "Save As");
    EXPECT_EQ(save.name, "Calendr1.vl3");
    EXPECT_EQ(save.types, (std::vector<std::string>{"Calendar files (*.vl3)", "All Files (*.*)"}));
    EXPECT_EQ(doc->GetPathName(), "C:\\picked.vl3");
    ASSERT_TRUE(fs::exists(Native("picked.vl3")));
    // Closed first, so that opening the path again has to read the text from disk. The pointer
    // must not be used after this.
    doc->OnCloseDocument();

    DialogSeen open{"C:\\picked.vl3", {}, {}, {}};
    VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFileDialog, &open);
    app.OnFileOpen();
    EXPECT_EQ(open.caption, "Open");
    EXPECT_EQ(open.types,
              (std::vector<std::string>{"Calendar files (*.vl3)", "Text Files (*.txt)", "All Files (*.*)"}));
    CTextDoc* reopened = nullptr;
    for (POSITION pos = calendars->GetFirstDocPosition(); pos;)
        reopened = static_cast<CTextDoc*>(calendars->GetNextDoc(pos));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetPathName(), "C:\\picked.vl3");
    EXPECT_EQ(reopened->m_text, "through the dialog");

    // Cancel in the dialog opens nothing.
    DialogSeen cancel;
    VLSetModalScript(
        VL_IDD_FILEDIALOG, [](HWND dlg, void*) { VLPressKeyForTest(dlg, VK_ESCAPE); }, &cancel);
    // Counts the documents by walking the template's list; GetNextDoc moves pos on and leaves it
    // null after the last.
    int before = 0;
    for (POSITION pos = calendars->GetFirstDocPosition(); pos; calendars->GetNextDoc(pos))
        ++before;
    app.OnFileOpen();
    int after = 0;
    for (POSITION pos = calendars->GetFirstDocPosition(); pos; calendars->GetNextDoc(pos))
        ++after;
    EXPECT_EQ(after, before);
    // The registered scripts point at DialogSeen objects on this stack frame, so they must not
    // outlive the test.
    VLClearModalScripts();
}

TEST_F(Document, UpdateAllViewsSkipsTheSender) {
    CWinApp app("Test");
    CTextDoc doc;
    // The document is on the stack, so it must not delete itself when its last view goes.
    doc.m_bAutoDelete = FALSE;
    CHintView a, b, c;
    for (CView* v : {static_cast<CView*>(&a), static_cast<CView*>(&b), static_cast<CView*>(&c)})
        doc.AddView(v);
    EXPECT_EQ(doc.GetViewCount(), 3);
    EXPECT_EQ(b.GetDocument(), &doc);
    // Names b as the sender: b already knows of its own change, so only a and c are told.
    doc.UpdateAllViews(&b, 42);
    EXPECT_EQ(a.hints, std::vector<LPARAM>{42});
    EXPECT_TRUE(b.hints.empty());
    EXPECT_EQ(c.senders, std::vector<CView*>{&b});
    doc.RemoveView(&c);
    EXPECT_EQ(c.GetDocument(), nullptr);
    EXPECT_EQ(doc.GetViewCount(), 2);
}

TEST_F(Document, ItemSectionIsACountOfNonBlankItemsThenTheObjects) {
    CWinApp app("Test");
    struct Case {
        // Each pair is an item's value and whether it is blank.
        std::vector<std::pair<WORD, bool>> items;
        std::string bytes;
    };
    // The first object of a class carries the tag FF FF, the schema 1, the name length 9 and then
    // the name. The explicit length 6 is needed because the bytes contain zeros.
    const std::string cls = std::string("\xFF\xFF\x01\x00\x09\x00", 6) + "CTestItem";
    // Of the values 7, 8 and 9, 8 is blank, so the four-byte count is 2. Item 7 brings the class
    // description with it; item 9 only refers back to that class with 0x8001, stored as 01 80,
    // before its value 09 00.
    std::vector<Case> cases = {
        {{}, std::string(4, '\0')},
        {{{7, false}, {8, true}, {9, false}},
         std::string("\x02\x00\x00\x00", 4) + cls + std::string("\x07\x00", 2) +
             std::string("\x01\x80\x09\x00", 4)},
    };
    for (const Case& c : cases) {
        CItemDoc doc;
        for (auto [v, blank] : c.items)
            doc.AddItem(new CTestItem(v, blank));
        CMemFile mem;
        {
            // The inner scope destroys the archive, which flushes its buffer into the memory file
            // before the length is read.
            CArchive ar(&mem, CArchive::store);
            doc.Serialize(ar);
        }
        // Read before Detach, which takes the buffer away from the file and leaves the caller to
        // free it.
        DWORD n = DWORD(mem.GetLength());
        BYTE* data = mem.Detach();
        std::string bytes(reinterpret_cast<char*>(data), n);
        free(data);
        EXPECT_EQ(bytes, c.bytes);

        // Reads straight from the string's buffer, so bytes has to stay alive and unchanged while
        // loading.
        CMemFile in(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
        CItemDoc back;
        CArchive ar(&in, CArchive::load);
        ar.m_pDocument = &back;
        back.Serialize(ar);
        std::vector<WORD> values;
        for (POSITION pos = back.GetStartPosition(); pos;)
            values.push_back(static_cast<CTestItem*>(back.GetNextItem(pos))->m_value);
        std::vector<WORD> expected;
        for (auto [v, blank] : c.items)
            if (!blank) expected.push_back(v);
        EXPECT_EQ(values, expected);
    }
}

TEST_F(Document, ApplicationLockCountsAndLinkingDocumentsHoldIt) {
    EXPECT_TRUE(AfxOleCanExitApp());
    AfxOleLockApp();
    AfxOleLockApp();
    AfxOleUnlockApp();
    EXPECT_FALSE(AfxOleCanExitApp());
    AfxOleUnlockApp();
    // Two locks and one unlock left a count of 1, which blocked the exit. The second unlock
    // brought it to 0, and this third one must leave it there so that a later lock still counts.
    AfxOleUnlockApp(); // one too many does not go below zero
    EXPECT_EQ(AfxOleGetLockCount(), 0);
    {
        // Registering takes one lock, and the destructor at the end of this scope gives it back.
        CItemDoc doc;
        doc.Register(nullptr, "C:\\a.vl3");
        EXPECT_EQ(AfxOleGetLockCount(), 1);
    }
    EXPECT_EQ(AfxOleGetLockCount(), 0);
}

} // namespace
