// The album's main frame and view as the document template makes them, the check that a file is an album
// before it is opened, and the album path a command line names.

#include "app/SOrrApp.h"
#include "app/SOrrFrame.h"
#include "app/SOrrView.h"

#include "BookFixtures.h"

#include "base/DosPath.h"
#include "storage/Storage.h"
#include "ui/CSingleDocTemplate.h"
#include "ui/StdCommands.h"
#include "ui/WinUser.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds document, frame and view through a real template, so the tests see them connected as in
// the running program. The application comes first and goes last.
class MainFrame : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        app = std::make_unique<SOrrApp>();
        app->SetRegistryKey("Norvane");
        auto* docTemplate = new CSingleDocTemplate(128, RUNTIME_CLASS(SOrrDoc), RUNTIME_CLASS(SOrrFrame),
                                                   RUNTIME_CLASS(SOrrView));
        // The template is handed to the application here, so the fixture does not delete it.
        app->AddDocTemplate(docTemplate);
        // A null path makes a new untitled document together with its frame and view. Only after
        // this does m_pMainWnd lead to the frame read below.
        m_doc = dynamic_cast<SOrrDoc*>(docTemplate->OpenDocumentFile(nullptr));
        ASSERT_NE(m_doc, nullptr);
        m_frame = dynamic_cast<SOrrFrame*>(app->m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
    }
    void TearDown() override {
        // SetUp can stop at an ASSERT before the frame exists, and TearDown still runs, so both
        // the pointer and the window are checked.
        if (m_frame && m_frame->m_hWnd) m_frame->DestroyWindow();
        app.reset();
        BookTest::TearDown();
    }

    std::unique_ptr<SOrrApp> app;
    // Neither pointer owns its object; both are only for use while the application lives.
    SOrrDoc* m_doc = nullptr;
    SOrrFrame* m_frame = nullptr;
};

TEST_F(MainFrame, ToolbarStatusBarAndTheViewThatLeadsToItsDocument) {
    // A 0 is a separator and counts as an item: 12 buttons and 5 separators make the 17 below.
    const UINT expected[] = {0xE100, 0xE101, 0xE103, 0, 32832,  0,     0xE123, 0xE122, 0xE125,
                             0,      32782,  32796,  0, 0xE124, 32778, 0,      32785};
    CToolBar& bar = m_frame->GetToolBar();
    ASSERT_EQ(bar.GetCount(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(bar.GetItemID(i), expected[i]) << "button " << i;
    CString caption;
    bar.GetWindowText(caption);
    EXPECT_EQ(caption.str(), "Pictavia");
    EXPECT_EQ(m_frame->GetControlBar(AFX_IDW_TOOLBAR), &bar);
    EXPECT_EQ(m_frame->GetControlBar(AFX_IDW_STATUS_BAR), &m_frame->GetStatusBar());
    EXPECT_TRUE(::IsWindowVisible(m_frame->GetStatusBar().m_hWnd));

    // The interface windows reach the document only through the owner link.
    auto* view = dynamic_cast<SOrrView*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    SOwnerLink* link = view;
    EXPECT_EQ(link->GetOwnerDocument(), m_doc);
    // Looking the class up by its name works only if the view is registered for dynamic creation,
    // which the template needs as well.
    CRuntimeClass* byName = CRuntimeClass::FromName("SOrrView");
    ASSERT_NE(byName, nullptr);
    std::unique_ptr<CObject> made(byName->CreateObject());
    EXPECT_NE(dynamic_cast<SOrrView*>(made.get()), nullptr);
}

TEST_F(MainFrame, OnlyAnAlbumIsOpenedAndTheOpenAlbumStaysOtherwise) {
    const std::string album = VLNativeToDos(Scratch("kept.tav")).str();
    // Saving also makes this path the document's own, which the loop below expects to find
    // unchanged.
    ASSERT_TRUE(m_doc->DoSave(album.c_str()));

    WriteNativeFile(Scratch("text.tav"), "not an album\n");
    IStorage* other = nullptr;
    // A valid storage file without an album in it, so the file format alone is not enough to be
    // opened. The mode 0x1012 is create (0x1000), exclusive (0x10) and read-write (0x2).
    ASSERT_EQ(StgCreateDocfile(Scratch("other.tav").c_str(), 0x1012, 0, &other), S_OK);
    // The storage was opened for exclusive use, so it is released before the application tries to
    // open it.
    other->Release();
    for (const char* name : {"text.tav", "other.tav", "missing.tav"}) {
        SCOPED_TRACE(name);
        VLClearMessageBoxes();
        const std::string path = VLNativeToDos(Scratch(name)).str();
        EXPECT_EQ(app->OpenDocumentFile(path.c_str()), nullptr);
        ASSERT_EQ(VLMessageBoxes().size(), 1u);
        EXPECT_NE(VLMessageBoxes()[0].text.find(path), std::string::npos) << VLMessageBoxes()[0].text;
        EXPECT_EQ(m_doc->GetPathName().str(), album);
    }

    // Moves the document to another path, so that opening the first album again has a visible
    // effect.
    ASSERT_TRUE(m_doc->DoSave(VLNativeToDos(Scratch("second.tav")).c_str()));
    VLClearMessageBoxes();
    // The single-document template reuses its document, hence the same pointer with a new path.
    EXPECT_EQ(app->OpenDocumentFile(album.c_str()), m_doc);
    EXPECT_EQ(m_doc->GetPathName().str(), album);
    EXPECT_TRUE(VLMessageBoxes().empty());
    CString title;
    m_frame->GetWindowText(title);
    EXPECT_NE(title.str().find("kept.tav"), std::string::npos) << title.str();
}

TEST(AlbumCommandLine, TheArgumentsAfterTheSwitchesAreOneAbsolutePath) {
    const std::string here = std::filesystem::current_path().string();
    struct Case {
        std::vector<std::string> args;
        std::string native;
    };
    // A leading slash does not make a switch by itself: "/Automation" is dropped but "/tmp/a.tav"
    // is kept. What remains is joined with spaces, so "/tmp/my" and "album.tav" give "/tmp/my
    // album.tav". Quotes go, and a relative name is put under the current folder.
    const Case cases[] = {
        {{}, ""},
        {{"/Automation"}, ""},
        {{"/tmp/a.tav"}, "/tmp/a.tav"},
        {{"\"/tmp/my album.tav\""}, "/tmp/my album.tav"},
        {{"/Embedding", "-x", "/tmp/my", "album.tav"}, "/tmp/my album.tav"},
        {{"rel.tav"}, here + "/rel.tav"},
    };
    for (const Case& c : cases) {
        const std::string expected = c.native.empty() ? "" : std::string(VLNativeToDos(c.native));
        // Calling back() on an empty list is undefined, so the case without arguments gets an
        // empty message.
        EXPECT_EQ(AlbumPathFromArguments(c.args), expected) << (c.args.empty() ? "" : c.args.back());
    }
}

} // namespace
