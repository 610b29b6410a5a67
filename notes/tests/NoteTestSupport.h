#pragma once
// Notes in a test: a note opened in a test frame, and a container end that counts how often the note's
// items were updated.

#include <deque>
#include <memory>
#include <string>

#include "CTestNoteFrame.h"
#include "NotesTestSupport.h"
#include "notes/CNoteDoc.h"
#include "notes/CNoteView.h"
#include "ui/CFrameWnd.h"
#include "ui/CWinApp.h"

class CountingSite : public VLContainerSite {
public:
    void Saved(const std::string&) override {}
    void Changed(const std::string&) override { ++changed; }
    void Closed() override {}
    int changed = 0;
};

struct OpenNote {
    CTestNoteFrame* frame = nullptr;
    CNoteDoc* doc = nullptr;
    CNoteView* view = nullptr;
};

class NoteTest : public NotesTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new note in a frame of its own (the view given, or a CNoteView), its view created and active.
    OpenNote& Open(CNoteView* view = nullptr);
    // The note's stored form as Serialize writes it.
    static std::string Store(CNoteDoc* doc);
    // Loads bytes into the note through Serialize; the archive exception passes.
    static void Load(CNoteDoc* doc, const std::string& bytes);
    // The Python writer's bytes for a note in the default font and colours.
    static std::string PythonNote(const std::string& text, const std::string& face = "Arial",
                                  int height = -16, int weight = 400, unsigned textColor = 0,
                                  unsigned bkgColor = 0xFFFF);
    static std::string Hex(const std::string& bytes);
    std::string Path(const std::string& leaf) const { return Scratch(leaf); }

    CWinApp app{"Notes"};
    std::deque<OpenNote> notes; // references to notes stay valid as more open
};
