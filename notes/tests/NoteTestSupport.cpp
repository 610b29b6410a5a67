/*
 * Opens notes in test frames, takes them down again, and turns a note into bytes and back. Open
 * wires frame, document and view together and records them in notes, which TearDown walks to
 * destroy the windows and then the documents. Store and Load run the note's own Serialize over
 * memory, and PythonNote gets the bytes of a separate writer to compare with.
 */
#include "NoteTestSupport.h"

#include <cstdlib>

#include "base/CArchive.h"
#include "base/CFile.h"
#include "gdi/Gdi.h"
#include "notes/CPageSetupDlg.h"
#include "notes/NoteSettings.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

void NoteTest::SetUp() {
    NotesTest::SetUp();
    ReadNoteSettings();
    ThePageSetupDlg().ReadPageSetup();
    // Message boxes are answered with OK, so a test does not wait for a user.
    VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return int(IDOK); });
}

void NoteTest::TearDown() {
    for (OpenNote& n : notes) {
        if (n.frame) n.frame->DestroyWindow();
        delete n.doc;
    }
    notes.clear();
    VLClearModalScripts();
    NotesTest::TearDown();
}

OpenNote& NoteTest::Open(CNoteView* view) {
    OpenNote n;
    n.frame = new CTestNoteFrame;
    EXPECT_TRUE(n.frame->Create(nullptr, "Note", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 420, 300)));
    n.doc = new CNoteDoc;
    // The test owns the document: TearDown deletes it after the frame and its view are gone, so it
    // must not delete itself when its last view goes.
    n.doc->m_bAutoDelete = FALSE;
    n.doc->SetTitle("Untitled");
    n.view = view ? view : new CNoteView;
    // The view joins its document before its window is created, because creation already takes
    // font and colours from an embedded note.
    n.doc->AddView(n.view);
    CRect client;
    n.frame->GetClientRect(&client);
    EXPECT_TRUE(n.view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, n.frame, 0xE900));
    n.frame->SetActiveView(n.view);
    n.doc->SetModifiedFlag(FALSE);
    VLPumpMessages();
    notes.push_back(n);
    return notes.back();
}

std::string NoteTest::Store(CNoteDoc* doc) {
    CMemFile mem;
    {
        // The inner block ends the archive's life before the length is read, so that its buffered
        // bytes are in the memory file by then. Detach hands the buffer over, and it is freed
        // here.
        CArchive ar(&mem, CArchive::store);
        doc->Serialize(ar);
    }
    const DWORD n = DWORD(mem.GetLength());
    BYTE* data = mem.Detach();
    std::string bytes(reinterpret_cast<char*>(data), n);
    free(data);
    return bytes;
}

void NoteTest::Load(CNoteDoc* doc, const std::string& bytes) {
    // CMemFile takes a writable buffer, hence the copy. It is declared first, so it outlives the
    // file and the archive.
    std::string copy = bytes;
    CMemFile in(reinterpret_cast<BYTE*>(copy.data()), UINT(copy.size()));
    CArchive ar(&in, CArchive::load);
    doc->Serialize(ar);
}

std::string NoteTest::Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so that a byte such as E9 indexes digits 14 and 9 and not a negative position.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string NoteTest::PythonNote(const std::string& text, const std::string& face, int height, int weight,
                                 unsigned textColor, unsigned bkgColor) {
    const std::string out = std::string(getenv("NORVANE_ROOT")) + "/python-note.bin";
    int rc = 0;
    // Text and face travel as hex, so quotes and line breaks in them cannot disturb the shell
    // command. The numbers after the colours follow the order of LOGFONT: height, three zeros,
    // weight, then eight zeros for the byte fields.
    std::string cmd = PythonPath() + " " + getenv("VL_SOURCE_DIR") + "/notes/tests/note_form.py write '" +
                      out + "' '" + Hex(text) + "' '" + Hex(face) + "' " + std::to_string(textColor) + " " +
                      std::to_string(bkgColor) + " " + std::to_string(height) + " 0 0 0 " +
                      std::to_string(weight) + " 0 0 0 0 0 0 0 0";
    std::string msg = RunCommand(cmd, &rc);
    EXPECT_EQ(rc, 0) << msg;
    return ReadNativeFile(out);
}
