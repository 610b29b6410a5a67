/*
 * Sends documents by mail and checks the message files left in the outbox, the state of the
 * document afterwards and the command handed to the desktop. CBytesDoc serialises a known byte
 * pattern, and Python's email package decodes the message independently, so an encoding error
 * cannot cancel itself out. The Mail fixture hooks message boxes, which lets a failed send be seen
 * as a recorded id instead of a waiting dialog.
 */
#include "ShellTestSupport.h"

#include "base/CArchive.h"
#include "base/DosPath.h"
#include "ui/CCmdUI.h"
#include "ui/CDocument.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/CWinApp.h"
#include "ui/FrameTestHooks.h"

#include <gtest/gtest.h>

namespace {

// Stores its bytes raw, without a length or header, so a serialised copy can be compared byte for
// byte with a plain file. Loading leaves m_bytes untouched.
class CBytesDoc : public CDocument {
    DECLARE_DYNCREATE(CBytesDoc)
public:
    std::string m_bytes;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) ar.Write(m_bytes.data(), UINT(m_bytes.size()));
    }
};
IMPLEMENT_DYNCREATE(CBytesDoc, CDocument)

class CEnableRecorder : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on; }
    // Starts at -1 so that an update handler that does not call Enable differs from both TRUE and
    // FALSE.
    int enabled = -1;
};

// As 7 is odd, i * 7 modulo 256 runs through every byte value before repeating (i = 37 gives 259,
// so 3). The 700 bytes therefore include nulls, line ends and high bytes, which a text-minded
// encoder would damage.
std::string AllBytes() {
    std::string b;
    for (int i = 0; i < 700; ++i)
        b += char(i * 7);
    return b;
}

class Mail : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        VLResetFrameHooksForTests();
        // The context pointer is this fixture, so the hook must be gone before the fixture is
        // destroyed; TearDown resets it first. Returning 1 answers the box at once.
        VLSetFrameMessageBoxHook(
            [](LPCSTR, UINT, UINT id, void* c) {
                static_cast<Mail*>(c)->boxes.push_back(id);
                return 1;
            },
            this);
    }
    void TearDown() override {
        VLResetFrameHooksForTests();
        ShellTest::TearDown();
    }
    std::vector<std::string> Outbox() const { return FilesUnder(VLOutboxDirNative()); }
    // What Python's email package reads in the one message of the outbox: the number of attachments, the
    // first one's file name, whether its bytes equal the file's, the subject and the date.
    std::string Read(const std::string& original) const {
        EXPECT_EQ(Outbox().size(), 1u);
        // A function that returns a value cannot use ASSERT, so it leaves by hand before indexing
        // an empty list.
        if (Outbox().empty()) return {};
        return Python(
            "import email,email.policy,sys\n"
            "m=email.message_from_binary_file(open(sys.argv[1],\"rb\"),policy=email.policy.default)\n"
            "a=list(m.iter_attachments())\n"
            "print(len(a), a[0].get_filename(), a[0].get_content()==open(sys.argv[2],\"rb\").read(),"
            " m[\"subject\"], m[\"date\"].datetime.isoformat(), m.defects, a[0].defects)",
            {VLOutboxDirNative() + "/" + Outbox()[0], original});
    }
    std::vector<UINT> boxes;
};

} // namespace

TEST_F(Mail, ASavedDocumentGoesAsItsOwnFile) {
    CWinApp app("Test");
    WriteNativeFile(Home() + "/Cal.vl3", AllBytes());
    CBytesDoc doc;
    // m_bytes stays empty here, so matching content proves that the file on disk was attached and
    // not a fresh serialisation.
    doc.SetPathName("C:\\Cal.vl3", FALSE);
    doc.OnFileSendMail();
    EXPECT_EQ(Read(Home() + "/Cal.vl3"), "1 Cal.vl3 True Cal.vl3 1995-01-01T00:00:00+00:00 [] []\n");
    EXPECT_TRUE(boxes.empty());
    // Each message keeps its own file.
    doc.OnFileSendMail();
    EXPECT_EQ(Outbox().size(), 2u);
}

TEST_F(Mail, AChangedOrUntitledDocumentGoesAsACopyAndKeepsItsState) {
    CWinApp app("Test");
    // The untitled document has no file name to take an extension from; the .vl3 expected below
    // comes with this template.
    auto* tmpl = new CMultiDocTemplate(1, RUNTIME_CLASS(CBytesDoc), nullptr, nullptr);
    app.AddDocTemplate(tmpl);
    CBytesDoc doc;
    doc.m_pDocTemplate = tmpl;
    // The literal is split because the "be" that follows are hex digits and would be read as part
    // of the \xFC escape. The cp1252 byte FC becomes C3 BC in the UTF-8 the message is read as.
    doc.SetTitle("Jahres\xFC"
                 "bersicht");
    doc.m_bytes = AllBytes();
    doc.SetModifiedFlag(TRUE);
    doc.OnFileSendMail();
    WriteNativeFile(Root() + "/expected", AllBytes());
    EXPECT_EQ(Read(Root() + "/expected"), "1 Jahres\xC3\xBC"
                                          "bersicht.vl3 True Jahres\xC3\xBC"
                                          "bersicht 1995-01-01T00:00:00+00:00 [] []\n");
    // Writing the copy must not look like a save: the document stays modified and without a path.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    // The copy does not outlive the message.
    EXPECT_TRUE(FilesUnder(VLTempDirNative()).empty());
}

TEST_F(Mail, HandingToTheDesktopIsOptInAndTheCommandFollowsTheOutbox) {
    CWinApp app("Test");
    WriteNativeFile(Home() + "/Cal.vl3", "x");
    CBytesDoc doc;
    doc.SetPathName("C:\\Cal.vl3", FALSE);
    doc.OnFileSendMail();
    // Without the opt-in the message only goes to the outbox, so the single command seen later
    // belongs to the second send.
    EXPECT_TRUE(VLXdgSandboxCommands().empty());
    OptIn("Mail");
    doc.OnFileSendMail();
    ASSERT_EQ(VLXdgSandboxCommands().size(), 1u);
    EXPECT_EQ(VLXdgSandboxCommands()[0], (std::vector<std::string>{"xdg-email", "--subject", "Cal.vl3",
                                                                   "--attach", Home() + "/Cal.vl3"}));

    CEnableRecorder ui;
    doc.OnUpdateFileSendMail(&ui);
    EXPECT_EQ(ui.enabled, TRUE);
    // An outbox that cannot take messages greys the command, and sending says so.
    std::filesystem::remove_all(VLOutboxDirNative());
    // A plain file with the folder's name blocks the outbox; the folder and its messages have to
    // be removed first to make room for it.
    WriteNativeFile(VLOutboxDirNative(), "not a folder");
    doc.OnUpdateFileSendMail(&ui);
    EXPECT_EQ(ui.enabled, FALSE);
    doc.OnFileSendMail();
    // Comparing the whole list also shows that the earlier, successful sends raised no box.
    EXPECT_EQ(boxes, std::vector<UINT>{61713});
}
