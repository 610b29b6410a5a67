// The album document driven through the document template and its commands, as the program's frame would:
// new, save, save again, save as, save a copy, and the saves that fail.

#include "app/SOrrApp.h"

#include "BookFixtures.h"

#include "model/SDataSource.h"
#include "model/SOrrCntrItem.h"

#include "base/DosPath.h"
#include "storage/StgTypes.h"
#include "storage/StorageHooks.h"
#include "ui/CCmdUI.h"
#include "ui/CFrameWnd.h"
#include "ui/CSingleDocTemplate.h"
#include "ui/CommonDialogs.h"
#include "ui/Menus.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class PlainView : public CView {
    DECLARE_DYNCREATE(PlainView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PlainView, CView)

class PlainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(PlainFrame)
};
IMPLEMENT_DYNCREATE(PlainFrame, CFrameWnd)

// The save dialog: the name typed, then OK.
void TypeName(HWND dlg, void* name) {
    SetDlgItemText(dlg, VL_FD_NAME, static_cast<const char*>(name));
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

class AlbumDocument : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        app = std::make_unique<SOrrApp>();
        app->SetRegistryKey("Norvane");
        m_template = new CSingleDocTemplate(3, RUNTIME_CLASS(SOrrDoc), RUNTIME_CLASS(PlainFrame),
                                            RUNTIME_CLASS(PlainView));
        app->AddDocTemplate(m_template);
        m_doc = dynamic_cast<SOrrDoc*>(m_template->OpenDocumentFile(nullptr));
        ASSERT_NE(m_doc, nullptr);
        m_frame = dynamic_cast<CFrameWnd*>(app->m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        // The File Save folder, as the settings keep it with a trailing backslash.
        g_settings.m_strFileSaveDir = VLNativeToDos(Scratch()) + "\\";
    }
    void TearDown() override {
        VLStgFailWritesAt(-1, 0);
        if (m_frame && m_frame->m_hWnd) m_frame->DestroyWindow();
        app.reset();
        BookTest::TearDown();
    }
    void Command(UINT id, const char* typedName = nullptr) {
        if (typedName) VLSetModalScript(VL_IDD_FILEDIALOG, &TypeName, const_cast<char*>(typedName));
        m_frame->SendMessage(WM_COMMAND, id, 0);
    }
    // A category with one object with a painted thumbnail.
    void Fill() {
        SCategory* trips = NewCategory("Trips");
        m_doc->GetBookRoot().AddChild(trips, -1);
        trips->AddChild(NewObject("C:\\PICS\\SEA.BMP", "Sea", 1, 20, 10), -1);
    }
    // Every stream of the file with the sha256 of its bytes, as python3-olefile reads them.
    std::string Listing(const std::string& file, const std::string& under = "") {
        const std::string script = Scratch("list.py");
        WriteNativeFile(script,
                        "import sys, olefile, hashlib\n"
                        "ole = olefile.OleFileIO(sys.argv[1])\n"
                        "for e in sorted(ole.listdir()):\n"
                        "    n = '/'.join(e)\n"
                        "    if n.startswith(sys.argv[2]):\n"
                        "        print(n.replace('\\x05', '#'), hashlib.sha256(ole.openstream(e).read())"
                        ".hexdigest()[:12])\n");
        int rc = -1;
        const std::string out =
            RunCommand(PythonPath() + " " + script + " " + file + " '" + under + "' 2>&1", &rc);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
    static std::string Sha(const std::string& file) {
        return RunCommand("sha256sum " + file + " | cut -c1-64");
    }

    std::unique_ptr<SOrrApp> app;
    CSingleDocTemplate* m_template = nullptr;
    SOrrDoc* m_doc = nullptr;
    CFrameWnd* m_frame = nullptr;
};

TEST_F(AlbumDocument, NewSaveSaveAgainSaveAsAndSaveCopyAs) {
    // File New: an empty book with its "Root Category" in the root storage.
    ASSERT_NE(m_doc->m_lpRootStg, nullptr);
    IEnumSTATSTG* list = nullptr;
    ASSERT_EQ(m_doc->m_lpRootStg->EnumElements(0, nullptr, 0, &list), S_OK);
    std::vector<std::string> names;
    STATSTG st{};
    while (list->Next(1, &st, nullptr) == S_OK) {
        names.push_back(std::string(st.pwcsName) + (st.type == STGTY_STORAGE ? "/" : ""));
        CoTaskMemFree(st.pwcsName);
    }
    list->Release();
    EXPECT_EQ(names, (std::vector<std::string>{"Root Category/"}));
    EXPECT_EQ(m_doc->GetBookRoot().GetChildCount(), 0);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(m_doc->m_created.m_bValid);

    // Save of the untitled book asks for a name in the album's save form and remembers its folder.
    Fill();
    ASSERT_TRUE(m_doc->IsModified());
    Command(ID_FILE_SAVE, "first.tav");
    const std::string first = Scratch("first.tav");
    EXPECT_EQ(m_doc->GetPathName(), VLNativeToDos(first));
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(g_settings.m_strFileSaveDir, VLNativeToDos(Scratch()));
    const std::string book = Listing(first);
    EXPECT_NE(book.find("Root Category/Category 1/OleObject 1/#Thumbnail"), std::string::npos) << book;
    EXPECT_NE(book.find("#ORR Hdr"), std::string::npos) << book;

    // Saved again unchanged: the book's own storages are not written again.
    const std::string tree = Listing(first, "Root Category");
    Command(ID_FILE_SAVE);
    EXPECT_EQ(Listing(first, "Root Category"), tree);
    EXPECT_TRUE(VLMessageBoxes().empty());

    // Save As: the whole book in the new file, which becomes the document's.
    Command(ID_FILE_SAVE_AS, "second.tav");
    const std::string second = Scratch("second.tav");
    EXPECT_EQ(m_doc->GetPathName(), VLNativeToDos(second));
    EXPECT_EQ(Listing(second, "Root Category"), tree);

    // Save Copy As: a complete copy; the document keeps its path and its changes.
    static_cast<SCategory*>(m_doc->GetBookRoot().GetChild(0))->SetName("Voyages");
    Command(ID_FILE_SAVE_COPY_AS, "copy.tav");
    const std::string copy = Scratch("copy.tav");
    EXPECT_EQ(m_doc->GetPathName(), VLNativeToDos(second));
    EXPECT_TRUE(m_doc->IsModified());
    const std::string copied = Listing(copy, "Root Category");
    EXPECT_NE(copied, tree) << "the renamed category";
    EXPECT_NE(copied.find("OleObject 1/#Thumbnail"), std::string::npos) << copied;

    // The next save goes into the document's own file, whole.
    Command(ID_FILE_SAVE);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(Listing(second, "Root Category"), copied);
    EXPECT_TRUE(VLMessageBoxes().empty());

    // And it opens again with the new name.
    ASSERT_TRUE(m_doc->OnOpenDocument(VLNativeToDos(second).c_str()));
    EXPECT_EQ(m_doc->GetBookRoot().GetChild(0)->GetName().GetText(), CString("Voyages"));
}

TEST_F(AlbumDocument, AFailedWriteIsReportedOnceAndLeavesTheFileAsItWas) {
    Fill();
    const std::string path = Scratch("book.tav");
    ASSERT_TRUE(m_doc->DoSave(VLNativeToDos(path).c_str()));
    const std::string before = Sha(path);
    static_cast<SCategory*>(m_doc->GetBookRoot().GetChild(0))->SetName("Voyages");
    VLClearMessageBoxes();
    VLStgFailWritesAt(600, EIO);
    Command(ID_FILE_SAVE);
    VLStgFailWritesAt(-1, 0);
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, Str(AFX_IDP_FAILED_TO_SAVE_DOC));
    EXPECT_EQ(Sha(path), before);
    EXPECT_TRUE(m_doc->IsModified());
    // Once the disk works again, the same save goes through.
    VLClearMessageBoxes();
    Command(ID_FILE_SAVE);
    for (const auto& box : VLMessageBoxes())
        ADD_FAILURE() << box.text;
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_NE(Sha(path), before);
}

TEST_F(AlbumDocument, SavingOverAReadOnlyFileShowsItsMessageOnce) {
    const std::string path = Scratch("locked.tav");
    WriteNativeFile(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Permissions do not bind the super-user: a child process without its rights tries the save.
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(Root().c_str(), 0755), 0);
        ASSERT_EQ(chmod(Scratch().c_str(), 0777), 0);
    }
    Fill();
    const CString dos = VLNativeToDos(path);
    SResString message(1146);
    CString want = message.GetText();
    want = want.Mid(want.Find('|') + 1);
    want.Replace("%s", dos);
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        VLClearMessageBoxes();
        if (m_doc->DoSave(dos.c_str())) _exit(11);
        if (VLMessageBoxes().size() != 1) _exit(12);
        if (VLMessageBoxes()[0].text != want.str()) _exit(13);
        if (!m_doc->IsModified()) _exit(14);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadNativeFile(path), "old");
}

TEST_F(AlbumDocument, SaveModifiedAsksThePlainQuestion) {
    Fill();
    m_answer = IDCANCEL;
    VLClearMessageBoxes();
    EXPECT_FALSE(m_doc->SaveModified());
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, "Save changes to Untitled?");
    // Inside a message another program sent, with every item up to date, the same question.
    VLSetInSendMessageForTest(true);
    VLClearMessageBoxes();
    EXPECT_FALSE(m_doc->SaveModified());
    VLSetInSendMessageForTest(false);
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, "Save changes to Untitled?");
}

TEST_F(AlbumDocument, MenuUpdatesOfTheDocument) {
    struct RecordCmdUI : CCmdUI {
        void Enable(BOOL on) override { enabled = on; }
        int enabled = -1;
    };
    // The object-verb entry keeps the album's label and stays off: the document chooses no item itself.
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 0xE210, "Verbs");
    RecordCmdUI verb;
    verb.m_nID = 0xE210;
    verb.m_pMenu = menu;
    ASSERT_TRUE(verb.DoUpdate(m_doc, FALSE));
    char text[64] = "";
    GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text), Str(1087));
    EXPECT_EQ(verb.enabled, FALSE);
    DestroyMenu(menu);
    // Edit Links only with a link in the book.
    RecordCmdUI links;
    links.m_nID = 0xE201;
    ASSERT_TRUE(links.DoUpdate(m_doc, FALSE));
    EXPECT_EQ(links.enabled, FALSE);
    const std::string file = Scratch("a.txt");
    WriteNativeFile(file, "a");
    auto* obj = new SOleObject;
    m_doc->GetBookRoot().AddChild(NewCategory("Bin"), -1);
    static_cast<SCategory*>(m_doc->GetBookRoot().GetChild(0))->AddChild(obj, -1);
    auto* item = new SOrrCntrItem(m_doc);
    obj->SetItem(item);
    ASSERT_TRUE(item->CreateFromFile(file.c_str()));
    ASSERT_TRUE(links.DoUpdate(m_doc, FALSE));
    EXPECT_EQ(links.enabled, TRUE);
    // The item's clipboard data: its link, its descriptor and nothing left to render later.
    std::unique_ptr<SDataSource> data(item->CreateDataSource(TRUE, nullptr, nullptr));
    const std::vector<CLIPFORMAT> formats = data->VLFormats();
    EXPECT_NE(std::find(formats.begin(), formats.end(), VLLinkSourceFormat()), formats.end());
    EXPECT_NE(std::find(formats.begin(), formats.end(), VLObjectDescriptorFormat()), formats.end());
    HGLOBAL none = nullptr;
    EXPECT_FALSE(data->OnRenderGlobalData(nullptr, &none));
    // The item written into the book's root storage, as the document's own item list keeps it.
    obj->WriteItems();
    IStorage* written = nullptr;
    EXPECT_EQ(
        m_doc->m_lpRootStg->OpenStorage(item->GetStorageName().c_str(), nullptr, 0x10, nullptr, 0, &written),
        S_OK);
    if (written) written->Release();
}

} // namespace
