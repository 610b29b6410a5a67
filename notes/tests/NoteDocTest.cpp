#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "NoteTestSupport.h"
#include "base/CArchive.h"
#include "base/Exceptions.h"
#include "notes/NoteSettings.h"
#include "notes/NotesIds.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

namespace {

class NoteDoc : public NoteTest {
protected:
    // The fields of a stored note as Python's reader sees them.
    std::map<std::string, std::string> PythonRead(const std::string& nativePath) {
        int rc = 0;
        std::string out = RunCommand(PythonPath() + " " + getenv("VL_SOURCE_DIR") +
                                         "/notes/tests/note_form.py read '" + nativePath + "'",
                                     &rc);
        EXPECT_EQ(rc, 0) << out;
        std::map<std::string, std::string> fields;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (size_t eq = line.find('='); eq != std::string::npos)
                fields[line.substr(0, eq)] = line.substr(eq + 1);
        return fields;
    }
    LOGFONT ControlFont(CNoteView* view) {
        LOGFONT lf{};
        ::GetObject(reinterpret_cast<HFONT>(view->SendMessage(WM_GETFONT)), sizeof lf, &lf);
        return lf;
    }
};

// Ours and Python's writer agree byte for byte, and Python reads back what we saved.
TEST_F(NoteDoc, StoredFormMatchesAnOutsideWriterAndReader) {
    OpenNote& n = Open();
    n.view->SetText("ab\r\nc");
    const std::string ours = Store(n.doc);
    EXPECT_EQ(ours.size(), 51u);
    EXPECT_EQ(Hex(ours), Hex(PythonNote("ab\r\nc")));

    // Colours and a bold face of 40 letters, saved as a file.
    g_noteSettings.textColor = 0x00123456;
    g_noteSettings.bkgColor = 0x00FF8000;
    g_noteSettings.displayFont.lfWeight = 700;
    g_noteSettings.displayFont.lfItalic = 1;
    std::strcpy(g_noteSettings.displayFont.lfFaceName, "Liberation Mono");
    n.view->SetText("x\r\ny");
    ASSERT_TRUE(n.doc->OnSaveDocument("C:\\NOTE.TXT"));
    auto f = PythonRead(Home() + "/NOTE.TXT");
    EXPECT_EQ(f["text"], Hex("x\r\ny"));
    EXPECT_EQ(f["height"], "-16");
    EXPECT_EQ(f["weight"], "700");
    EXPECT_EQ(f["italic"], "1");
    EXPECT_EQ(f["face"], Hex("Liberation Mono"));
    EXPECT_EQ(f["textcolor"], std::to_string(0x00123456));
    EXPECT_EQ(f["bkgcolor"], std::to_string(0x00FF8000));
    EXPECT_EQ(f["rest"], "0");
    // The document's fields were taken from the settings as it was stored.
    EXPECT_EQ(n.doc->m_crText, 0x00123456u);
    EXPECT_EQ(n.doc->m_lfFont.lfWeight, 700);
}

// A hand-made note loads into the view, the settings and the document; a 255-letter face is cut to 31.
TEST_F(NoteDoc, LoadingTakesTextFontAndColours) {
    OpenNote& n = Open();
    const std::string face(255, 'F');
    Load(n.doc, PythonNote("one\r\ntwo", face, -20, 600, 0x000000FF, 0x00FF0000));
    EXPECT_EQ(n.view->GetText(), "one\r\ntwo");
    EXPECT_EQ(std::string(n.doc->m_lfFont.lfFaceName), std::string(31, 'F'));
    EXPECT_EQ(n.doc->m_lfFont.lfWeight, 600);
    EXPECT_EQ(g_noteSettings.textColor, 0x000000FFu);
    EXPECT_EQ(g_noteSettings.bkgColor, 0x00FF0000u);
    LOGFONT shown = ControlFont(n.view);
    EXPECT_EQ(shown.lfHeight, -20);
    EXPECT_EQ(std::string(shown.lfFaceName), std::string(31, 'F'));
    EXPECT_EQ(std::string(g_noteSettings.displayFont.lfFaceName), std::string(31, 'F'));
}

// Damaged notes fail with the archive exception; lengths beyond the data are refused before they are
// allocated, and an open that fails leaves the note empty.
TEST_F(NoteDoc, DamagedNotesFailAndLeaveTheNoteEmpty) {
    const std::string good = PythonNote("ab\r\nc");
    const std::string huge = std::string("\xF0\xFF\xFF\xFF", 4) + good.substr(4);
    std::string longFace = good;
    longFace[4 + 5 + 28] = char(0xFF);
    longFace.insert(4 + 5 + 28 + 1, "\xFE\x7F", 2); // 32766 bytes of face, few of them there
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"plain text", "Dear diary,\r\ntoday"},
        {"cut after the text", good.substr(0, 9)},
        {"cut inside the colours", good.substr(0, good.size() - 3)},
        {"text length beyond the file", huge},
        {"face length beyond the file", longFace},
    };
    OpenNote& n = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Load(n.doc, c.bytes), CArchiveException);
        WriteNativeFile(Home() + "/BAD.TXT", c.bytes);
        n.view->SetText("before");
        VLClearMessageBoxes();
        EXPECT_FALSE(n.doc->OnOpenDocument("C:\\BAD.TXT"));
        EXPECT_EQ(n.view->GetText(), "");
        EXPECT_EQ(VLMessageBoxes().size(), 1u); // the framework's report
    }
}

// Opening a second note gives every open note its colours at the next repaint; open views keep their
// font; saving the first note then stores the second one's colours.
TEST_F(NoteDoc, ASecondNoteSetsTheColoursOfAllNotes) {
    OpenNote& a = Open();
    a.view->SetText("first");
    const LOGFONT fontA = ControlFont(a.view);
    OpenNote& b = Open();
    Load(b.doc, PythonNote("second", "Liberation Serif", -24, 400, 0x00FFFFFF, 0x00800000));
    EXPECT_EQ(std::string(ControlFont(b.view).lfFaceName), "Liberation Serif");
    EXPECT_EQ(std::string(ControlFont(a.view).lfFaceName), std::string(fontA.lfFaceName));
    EXPECT_EQ(ControlFont(a.view).lfHeight, fontA.lfHeight);

    a.view->Invalidate(TRUE);
    std::vector<DWORD> px;
    int cx = 0, cy = 0;
    ASSERT_TRUE(VLComposeWindowForTest(a.view->m_hWnd, px, cx, cy));
    // 0x00RRGGBB: the navy background at a corner away from the text.
    EXPECT_EQ(px[size_t(cy / 2) * cx + cx / 2] & 0xFFFFFF, 0x000080u);

    const std::string storedA = Store(a.doc);
    EXPECT_EQ(Hex(storedA.substr(storedA.size() - 8)),
              Hex(std::string("\xFF\xFF\xFF\x00\x00\x00\x80\x00", 8)));
}

// DeleteContents empties the view; Update Now tells the containers at once.
TEST_F(NoteDoc, DeleteContentsAndUpdateNow) {
    OpenNote& n = Open();
    CountingSite site;
    n.doc->VLSetContainerSite(&site, CLSID_NULL);
    n.view->SetText("text");
    n.doc->DeleteContents();
    EXPECT_EQ(n.view->GetText(), "");
    n.doc->GetEmbeddedItem();
    n.frame->SendMessage(WM_COMMAND, ID_UPDATE_NOW);
    EXPECT_EQ(site.changed, 1);
    n.frame->SendMessage(WM_COMMAND, ID_CANCEL_INPLACE);
    EXPECT_EQ(site.changed, 1);
    // The embedded item stands for the whole text, its width yet unknown.
    CEmbeddedItem* item = n.doc->GetEmbeddedItem();
    EXPECT_EQ(item->m_nFirst, 0);
    EXPECT_EQ(item->m_nEnd, -1);
    EXPECT_EQ(item->m_nWidth, 0);
    EXPECT_EQ(item->GetView(), n.view);
    n.doc->VLSetContainerSite(nullptr, CLSID_NULL);
}

// A note loaded before it has a view (as a container's embedding is) keeps its text for the view.
TEST_F(NoteDoc, ANoteWithoutAViewKeepsItsText) {
    OpenNote n;
    n.doc = new CNoteDoc;
    n.doc->m_bAutoDelete = FALSE;
    Load(n.doc, PythonNote("kept\r\ntext"));
    EXPECT_EQ(Hex(Store(n.doc)), Hex(PythonNote("kept\r\ntext")));
    n.frame = new CTestNoteFrame;
    ASSERT_TRUE(n.frame->Create(nullptr, "Note", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    n.view = new CNoteView;
    n.doc->AddView(n.view);
    notes.push_back(n);
    ASSERT_TRUE(n.view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), n.frame, 0xE900));
    EXPECT_EQ(n.view->GetText(), "kept\r\ntext");
}

} // namespace
