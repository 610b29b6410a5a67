// The album bridge against a stand-in album: the request it hands over, the project book it asks for,
// and the picture result it reads back.

#include <gtest/gtest.h>

#include "StandInAlbum.h"
#include "modules/Modules.h"
#include "ui/CWnd.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"
#include "velbase/VLRegistry.h"

namespace {

// Tells by opening for reading, so a file that is there but cannot be opened also counts as
// absent.
bool Exists(const CString& dosPath) {
    CFile f;
    if (!f.Open(dosPath, CFile::modeRead | CFile::shareDenyNone)) return false;
    f.Close();
    return true;
}

// Types the book's path into the file dialog and opens it; or cancels.
std::string g_typed;
void TypeBook(HWND dlg, void*) {
    // Empty text means the user cancels, which is the state SetUp leaves for each test.
    if (g_typed.empty()) {
        VLPressKeyForTest(dlg, VK_ESCAPE);
        return;
    }
    SetFocus(GetDlgItem(dlg, VL_FD_NAME));
    // Selects what the name field holds, so the typed path replaces it and is not added to it.
    SendMessage(GetDlgItem(dlg, VL_FD_NAME), EM_SETSEL, 0, -1);
    VLTypeTextForTest(dlg, g_typed.c_str());
    VLPressKeyForTest(dlg, VK_RETURN);
}

// The identifiers of modal dialogs that no script answered. The list is static because the handler
// that fills it captures nothing and cannot reach the fixture.
struct Unanswered {
    static std::vector<UINT>& Ids() {
        static std::vector<UINT> ids;
        return ids;
    }
};

// A window that keeps the album's answers.
class Receiver : public CWnd {
public:
    std::vector<WPARAM> answers;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == WM_PICTURE_RESULT) {
            answers.push_back(wParam);
            *pResult = 0;
            // TRUE ends the handling here, so the answer does not go on to the base class.
            return TRUE;
        }
        return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
};

// Adds to the album environment a host window for the answers, a scripted file dialog and one
// project book that can be opened.
class OrreryTest : public AlbumTestEnv {
protected:
    void SetUp() override {
        AlbumTestEnv::SetUp();
        // The list outlives a single test, so entries from an earlier one must go.
        Unanswered::Ids().clear();
        VLSetUnansweredModalHandler([](UINT id, const char*) { Unanswered::Ids().push_back(id); });
        VLSetModalScript(VL_IDD_FILEDIALOG, &TypeBook);
        g_typed.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "VLOrreryHost";
        RegisterClass(&wc);
        ASSERT_TRUE(window.CreateEx(0, "VLOrreryHost", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
        // The tests name this same file by its DOS path, C:\\albums\\book.tav.
        WriteNativeFile(Home() + "/albums/book.tav", "book");
    }
    void TearDown() override {
        // The script and the handler are global hooks and would otherwise stay in force for the
        // next test.
        VLClearModalScripts();
        VLSetUnansweredModalHandler(nullptr);
        AlbumTestEnv::TearDown();
    }
    // The default text tells a setting that was never written from one that holds a path.
    static CString DefaultAlbum() { return VLRegistry::ReadSectionGeneral("DefaultAlbum", "(none)"); }
    // Takes the album's part by putting raw bytes into the hand-over file, so records of the wrong
    // length can be tried too.
    static void WriteResult(const std::string& bytes) {
        CFile f(VLOrrery::GetTempFileNameA(), CFile::modeCreate | CFile::modeWrite);
        f.Write(bytes.data(), UINT(bytes.size()));
        f.Close();
    }

    Receiver window;
};

TEST_F(OrreryTest, ARequestHandsTheAlbumTheWindowTheBookAndTheHandOverFile) {
    VLRegistry::WriteSectionGeneral("DefaultAlbum", "C:\\albums\\book.tav");
    ASSERT_TRUE(VLOrrery::LaunchOrrery(&window, 1));
    // Checked with ASSERT because the code below indexes up to argument 16.
    ASSERT_EQ(m_album.initArgs.size(), 17u);
    const VARIANT* a = m_album.initArgs.data();
    EXPECT_EQ(a[0].vt, VT_I4);
    EXPECT_EQ(DWORD(a[0].lVal), VLHandleToDword(window.m_hWnd));
    EXPECT_STREQ(a[1].bstrVal, "velmain");
    EXPECT_STREQ(a[2].bstrVal, "C:\\albums\\book.tav");
    EXPECT_STREQ(a[3].bstrVal, App().GetHandOverFileName());
    // Arguments 4 to 16 in order: the mode 1 given above, the constants 1 and 0, TRUE, six zero
    // shorts and three zero longs. TRUE is expected as -1, the automation form of true.
    const struct {
        VARTYPE vt;
        LONG value;
    } rest[] = {{VT_I2, 1}, {VT_I2, 1}, {VT_I2, 0}, {VT_BOOL, -1}, {VT_I2, 0}, {VT_I2, 0}, {VT_I2, 0},
                {VT_I2, 0}, {VT_I2, 0}, {VT_I2, 0}, {VT_I4, 0},    {VT_I4, 0}, {VT_I4, 0}};
    for (size_t i = 0; i < std::size(rest); ++i) {
        SCOPED_TRACE(i + 4);
        const VARIANT& v = a[i + 4];
        EXPECT_EQ(v.vt, rest[i].vt);
        // The value sits in a different union member for each type, so the type picks the member
        // to compare.
        EXPECT_EQ(v.vt == VT_I4 ? v.lVal : v.vt == VT_BOOL ? v.boolVal : v.iVal, rest[i].value);
    }
    EXPECT_TRUE(Unanswered::Ids().empty()) << "a book that opens needs no file dialog";

    // The album's answer reaches the window, and the bridge reads the path and removes the file.
    VLPumpMessages();
    // The answer was posted, not sent, so it arrives only once messages are pumped.
    EXPECT_EQ(window.answers, std::vector<WPARAM>{1});
    EXPECT_STREQ(VLOrrery::GetPicFilename(), "C:\\PICS\\SUN.BMP");
    EXPECT_FALSE(Exists(App().GetHandOverFileName()));
}

TEST_F(OrreryTest, ABookThatIsGoneIsAskedForAndStoredBack) {
    // No such file exists, so Openable fails and LaunchOrrery turns to the file dialog.
    VLRegistry::WriteSectionGeneral("DefaultAlbum", "C:\\albums\\deleted.tav");
    g_typed = "C:\\albums\\book.tav";
    m_album.mode = StandInAlbum::kSilent;
    EXPECT_TRUE(VLOrrery::LaunchOrrery(&window));
    EXPECT_STREQ(DefaultAlbum(), "C:\\albums\\book.tav");
    ASSERT_EQ(m_album.initArgs.size(), 17u);
    EXPECT_STREQ(m_album.initArgs[2].bstrVal, "C:\\albums\\book.tav");
    // The launch above passes no mode, so this shows the default argument.
    EXPECT_EQ(m_album.initArgs[4].iVal, 0) << "the dialogs' mode";
    EXPECT_TRUE(Unanswered::Ids().empty());
}

TEST_F(OrreryTest, NoWindowACancelledDialogOrAFailingAlbumGiveFalse) {
    // No window: nothing is asked or written.
    VLRegistry::WriteSectionGeneral("DefaultAlbum", "C:\\albums\\deleted.tav");
    EXPECT_FALSE(VLOrrery::LaunchOrrery(nullptr));
    // The stored book cannot be opened either, so an unchanged setting shows that the window is
    // checked before the book is looked at.
    EXPECT_STREQ(DefaultAlbum(), "C:\\albums\\deleted.tav");
    EXPECT_EQ(m_album.calls, 0);
    // The export velmain binds says the same.
    HMODULE tools = LoadLibrary("VELTOOLS.DLL");
    ASSERT_NE(tools, nullptr);
    auto launch = reinterpret_cast<int (*)(HWND, int)>(GetProcAddress(tools, "LaunchOrrery"));
    ASSERT_NE(launch, nullptr);
    // The exported function passes a null handle on as a null window and does not wrap it.
    EXPECT_FALSE(launch(nullptr, 1));
    FreeLibrary(tools);

    // A cancelled book dialog: FALSE, nothing written, the album not called.
    VLRegistry::DeleteKey("General", "DefaultAlbum");
    // With the setting gone the book is empty, and with nothing typed the script presses Escape,
    // so no book is left to open.
    EXPECT_FALSE(VLOrrery::LaunchOrrery(&window));
    EXPECT_STREQ(DefaultAlbum(), "(none)");
    EXPECT_EQ(m_album.calls, 0);

    // The album fails the call: FALSE, and the book stays written.
    g_typed = "C:\\albums\\book.tav";
    m_album.mode = StandInAlbum::kFail;
    EXPECT_FALSE(VLOrrery::LaunchOrrery(&window));
    // One call in all: the earlier attempts in this test stopped before InitDocument.
    EXPECT_EQ(m_album.calls, 1);
    EXPECT_STREQ(DefaultAlbum(), "C:\\albums\\book.tav");
}

TEST_F(OrreryTest, WithoutAnAlbumObjectTheFirstRequestMakesOne) {
    VLRegistry::WriteSectionGeneral("DefaultAlbum", "C:\\albums\\book.tav");
    // Undoes the creation done in SetUp, so LaunchOrrery has to make the object itself.
    AlbumApp().m_Album.ReleaseDispatch();
    // Makes one creation fail. The first launch uses that up and the second one succeeds, which
    // shows that a failure is not remembered.
    VLFailCreateDispatch(1);
    EXPECT_FALSE(VLOrrery::LaunchOrrery(&window)) << "the album cannot be made";
    EXPECT_EQ(AlbumApp().m_Album.m_lpDispatch, nullptr);
    EXPECT_TRUE(VLOrrery::LaunchOrrery(&window));
    EXPECT_NE(AlbumApp().m_Album.m_lpDispatch, nullptr);
    // The launch that could not create the object never got as far as InitDocument.
    EXPECT_EQ(m_album.calls, 1);
    // An application without the album driver gives FALSE.
    AlbumApp().m_bHasDriver = FALSE;
    EXPECT_FALSE(VLOrrery::LaunchOrrery(&window));
}

TEST_F(OrreryTest, ALeftoverResultGoesAtTheNextRequest) {
    VLRegistry::WriteSectionGeneral("DefaultAlbum", "C:\\albums\\book.tav");
    // A full record of the letter a would read as a path of 256 characters if it were left in
    // place.
    WriteResult(std::string(PictureResult::kSize, 'a'));
    // The silent album writes no file, so a file found afterwards could only be the old one.
    m_album.mode = StandInAlbum::kSilent;
    EXPECT_TRUE(VLOrrery::LaunchOrrery(&window));
    EXPECT_FALSE(Exists(VLOrrery::GetTempFileNameA()));
    // With no answer written there is nothing to open, and the path is empty.
    EXPECT_STREQ(VLOrrery::GetPicFilename(), "");
}

TEST_F(OrreryTest, TheResultFileIsReadFieldByFieldAndAlwaysRemoved) {
    std::string named(PictureResult::kSize, '\0');
    auto put = [](std::string& s, size_t at, const std::string& text) { s.replace(at, text.size(), text); };
    put(named, 0, "C:\\PICS\\A.BMP");
    // 284 is where the description starts: 256 bytes of path, 16 of rectangle and 12 of
    // identifiers.
    put(named, 284, "Desc");
    std::string noNul(PictureResult::kSize, '\0');
    put(noNul, 0, std::string(256, 'p'));
    // 28 bytes are the 16 of the rectangle and the 12 of the identifiers. Were the path read up to
    // the next NUL, these letters would show at its end.
    put(noNul, 256, std::string(28, 'r')); // rectangle and identifiers: not part of the path
    const struct {
        const char* what;
        std::string bytes;
        const char* path;
    } cases[] = {
        {"a whole record", named, "C:\\PICS\\A.BMP"},
        {"the head only", named.substr(0, 284), "C:\\PICS\\A.BMP"},
        {"one byte short of the head", named.substr(0, 283), ""},
        {"empty", "", ""},
        {"a path without its NUL", noNul, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteResult(c.bytes);
        const CString path = VLOrrery::GetPicFilename();
        // A null path in the table stands for the 256 letters p, the whole field and nothing
        // behind it.
        EXPECT_STREQ(path, c.path ? c.path : std::string(256, 'p').c_str());
        // Holds for the short and the empty file as well, since the file is removed before its
        // length is judged.
        EXPECT_FALSE(Exists(VLOrrery::GetTempFileNameA()));
    }
    // No file: empty, no message.
    EXPECT_STREQ(VLOrrery::GetPicFilename(), "");
    EXPECT_TRUE(VLMessageBoxes().empty());

    PictureResult r;
    ASSERT_TRUE(PictureResult::FromBytes(reinterpret_cast<const BYTE*>(named.data()), named.size(), r));
    EXPECT_STREQ(r.description, "Desc");
    BYTE back[PictureResult::kSize];
    r.ToBytes(back);
    // Reading and writing back must give the same bytes over the whole record, the zero rectangle
    // and identifiers included.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back), sizeof back), named);
}

} // namespace
