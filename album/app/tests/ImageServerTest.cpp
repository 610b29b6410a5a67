// The image-server driver and the application's one instance of it, against a recording server and
// against the layer's picture server.

#include "app/SOrrApp.h"

#include "model/FileKinds.h"
#include "model/SAppValues.h"

#include "settings/Registry.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One call as the server received it. The two lists run in parallel, with one entry for each
// argument, so index i means the same argument in both.
struct Call {
    DISPID id;
    WORD flags;
    std::vector<VARTYPE> types;
    // An argument that is not a string is entered as "".
    std::vector<std::string> texts;
};

std::vector<Call> g_calls;
// While true, each call is still recorded but then raises before any answer is written.
bool g_raise = false;
// Counts the servers made, so the tests can tell a reused driver from a new one.
int g_made = 0;
// What id 10 writes to the registry. SetUp leaves it alone, so a test that compares the filter
// sets its own text first.
std::string g_filter = "Test Type (*.tst)|*.tst||";

// Records each call with its argument types, answers like the image server, and raises when asked.
class RecordingServer : public VLDispatchServer {
public:
    // The arguments arrive in call order, the first at index 0; the expected types and texts rely
    // on that.
    SCODE Invoke(DISPID id, WORD wFlags, VARIANT* args, UINT nArgs, VARIANT* result) override {
        Call c{id, wFlags, {}, {}};
        for (UINT i = 0; i < nArgs; ++i) {
            c.types.push_back(args[i].vt);
            c.texts.push_back(args[i].vt == VT_BSTR ? args[i].bstrVal.str() : std::string());
        }
        // Recording comes before the raise, so a failing call is listed too.
        g_calls.push_back(c);
        if (g_raise) AfxThrowOleDispatchException(7, "The server failed.");
        // The third argument of id 7 is a double by reference, and this write is how the size gets
        // back to the caller.
        if (id == 7) *args[2].pdblVal = 1234;
        if (id == 10)
            RegSetValue(HKEY_CURRENT_USER, args[1].bstrVal, REG_SZ, g_filter.c_str(), DWORD(g_filter.size()));
        // Only the property read needs a real value; -1 is the automation form of true. Other
        // calls get VT_ERROR with code 0 as a filler, and a null result is left alone.
        if (id == 1 && wFlags == DISPATCH_PROPERTYGET) {
            result->vt = VT_BOOL;
            result->boolVal = -1;
        } else if (result) {
            result->vt = VT_ERROR;
            result->scode = 0;
        }
        return 0;
    }
};

VLDispatchServer* MakeRecorder() {
    ++g_made;
    return new RecordingServer;
}

class ImageServer : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        // These globals are shared by all the tests of the fixture, so they go back to their
        // starting values before the application is made.
        g_calls.clear();
        g_raise = false;
        g_made = 0;
        app = std::make_unique<SOrrApp>();
        app->SetRegistryKey("Norvane");
        // After the application, whose own registration it replaces.
        VLRegisterInProcServer("Rastrel.Document", MakeRecorder);
    }
    void TearDown() override {
        app.reset();
        PlatformTestEnv::TearDown();
    }
    std::unique_ptr<SOrrApp> app;
};

} // namespace

// Calls each wrapper once and then compares the recorded calls, in order, with a table of ids,
// flags, argument types and strings. A new call has to be added at the same place in both.
TEST_F(ImageServer, EachMemberReachesItsDispidWithItsArgumentTypes) {
    CRastrelDocument* server = app->GetImageServer();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(app->GetImageServer(), server) << "one driver for the whole run";
    EXPECT_EQ(static_cast<SAppValues*>(app.get())->GetImageServer(), server);
    // Three requests, one of them through the base class, have made one server.
    EXPECT_EQ(g_made, 1);

    double size = 0;
    EXPECT_TRUE(server->GetVisible());
    server->SetVisible(FALSE);
    // A null string is not left out: it arrives as an empty VT_BSTR, so the argument count stays
    // the same.
    server->SaveFileAs(nullptr, "C:\\OUT.PNG");
    server->OpenFile("C:\\A.BMP", nullptr, 0);
    server->SetSlideMode(0);
    server->ShowSlideFile("C:\\A.BMP", nullptr, 3, 0);
    server->LoadToMap("C:\\A.BMP", "transfer.dib", &size, 128, 96);
    // The window handle travels as VT_I4, while the plain numbers in these calls travel as VT_I2;
    // 0x10020 would not fit in 16 bits.
    server->AttachSlideWindow(0x10020, 5);
    server->PutExportFilter("jpg", "Software\\X");
    server->ReleaseMap("transfer.dib");
    EXPECT_EQ(size, 1234) << "the size comes back through the reference";

    const VARTYPE S = VT_BSTR, I2 = VT_I2, I4 = VT_I4, B = VT_BOOL, PR8 = VT_R8 | VT_BYREF;
    const std::vector<Call> expected = {
        {1, DISPATCH_PROPERTYGET, {}, {}},
        {1, DISPATCH_PROPERTYPUT, {B}, {""}},
        {2, DISPATCH_METHOD, {S, S}, {"", "C:\\OUT.PNG"}},
        {4, DISPATCH_METHOD, {S, S, I2}, {"C:\\A.BMP", "", ""}},
        {5, DISPATCH_METHOD, {I2}, {""}},
        {6, DISPATCH_METHOD, {S, S, I2, I2}, {"C:\\A.BMP", "", "", ""}},
        {7, DISPATCH_METHOD, {S, S, PR8, I2, I2}, {"C:\\A.BMP", "transfer.dib", "", "", ""}},
        {8, DISPATCH_METHOD, {I4, I2}, {"", ""}},
        {10, DISPATCH_METHOD, {S, S}, {"jpg", "Software\\X"}},
        {11, DISPATCH_METHOD, {S}, {"transfer.dib"}}};
    // Stops the test on a different count, since the loop indexes g_calls by the size of the
    // table.
    ASSERT_EQ(g_calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(g_calls[i].id, expected[i].id);
        EXPECT_EQ(g_calls[i].flags, expected[i].flags);
        EXPECT_EQ(g_calls[i].types, expected[i].types);
        EXPECT_EQ(g_calls[i].texts, expected[i].texts);
    }
}

TEST_F(ImageServer, TheExportFilterIsWhatTheServerWroteUnderTheAlbumsKey) {
    g_filter = "Windows Bitmap (*.bmp)|*.bmp|JPEG Picture (*.jpg)|*.jpg||";
    // The name is cut down to its extension before the server is asked: "Picture.jpg" is sent as
    // "jpg". The filter is then read back from the key that was sent along.
    EXPECT_EQ(std::string(GetFilterForKind(9, "Picture.jpg")), g_filter);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].id, 10);
    EXPECT_EQ(g_calls[0].texts,
              (std::vector<std::string>{"jpg", "Software\\Norvane\\Pictavia\\Misc\\ExportString"}));
    // A server that writes nothing leaves whatever the key holds; here nothing: the dialog shows no types.
    RegDeleteKey(HKEY_CURRENT_USER, "Software\\Norvane\\Pictavia\\Misc\\ExportString");
    g_filter.clear();
    EXPECT_EQ(std::string(GetFilterForKind(9, "bmp")), "");
}

TEST_F(ImageServer, AServerThatRaisesMakesTheMemberRaise) {
    g_raise = true;
    CRastrelDocument* server = app->GetImageServer();
    double size = 0;
    EXPECT_THROW(server->OpenFile("C:\\A.BMP", nullptr, 0), COleDispatchException);
    EXPECT_THROW(server->LoadToMap("C:\\A.BMP", "transfer.dib", &size, 64, 64), COleDispatchException);
    EXPECT_THROW(server->GetVisible(), COleDispatchException);
    // The filter lookup does not catch the server's exception, so its callers have to expect it.
    EXPECT_THROW(GetFilterForKind(9, "bmp"), COleDispatchException);
}

// Creation is not looked at: the driver is kept, and its calls fail until the program ends.
TEST_F(ImageServer, AFailedCreationStillGivesTheDriver) {
    // The failure hits the creation made by the first GetImageServer; the factory does not run,
    // which is why g_made stays 0.
    VLFailCreateDispatch(1);
    CRastrelDocument* server = app->GetImageServer();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(g_made, 0);
    // With no server behind the driver the error is a COleException from the layer, not a dispatch
    // exception raised by a server.
    EXPECT_THROW(server->SetSlideMode(0), COleException);
    EXPECT_EQ(app->GetImageServer(), server);
}

// Without a recorder the application's own picture server answers.
TEST_F(ImageServer, TheLayersPictureServerGivesItsExportFilter) {
    // The new application is built before the old one is destroyed. Its constructor registers the
    // picture server again, which puts the recorder out of use, and the registry key has to be set
    // anew.
    app = std::make_unique<SOrrApp>();
    app->SetRegistryKey("Norvane");
    // The type's name narrows the answer to that one type.
    EXPECT_EQ(std::string(GetFilterForKind(9, "Windows BMP")), "Windows Bitmap (*.bmp)|*.bmp||");
    EXPECT_EQ(g_calls.size(), 0u);
}

TEST_F(ImageServer, ProgramWideValuesStartEmpty) {
    EXPECT_FALSE(app->IsEmbeddedOrAutomated());
    EXPECT_FALSE(app->IsStarting());
    // Either condition is enough, so the automated flag alone turns the answer to true.
    app->m_bAutomated = TRUE;
    EXPECT_TRUE(app->IsEmbeddedOrAutomated());
    EXPECT_STREQ(app->GetCdromDrives(), "");
    // Code that fills these arrays goes by their sizeof, so the sizes are part of what callers
    // rely on.
    EXPECT_EQ(sizeof app->m_szCdromDrives, 255u);
    EXPECT_EQ(sizeof app->m_szPhotoEditor, 260u);
    // The cast gives the address of the base part, which is what GetAppValues returns.
    EXPECT_EQ(GetAppValues(), static_cast<SAppValues*>(app.get()));
    // The driver is made on the first GetImageServer, not with the application.
    EXPECT_EQ(app->m_pImageServer, nullptr);
    EXPECT_EQ(g_pPalette, nullptr);
    EXPECT_EQ(g_cfSingleObject, 0);
}
