// Binding the album's resource library at start-up, and what the program says without it.

#include "app/ResourceLibrary.h"

#include "base/CString.h"
#include "modules/Modules.h"
#include "resources/Resources.h"
#include "testing/PlatformTestEnv.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Runs LoadResourceLibrary against a scratch program folder, where it has to fail, and against the
// folder named by VL_BIN_DIR, where it has to succeed. The fixture answers message boxes with OK,
// so a failing load can report itself with no user present, and clears their record so that counts
// start from zero. TearDown takes back the answerer and the folder before the base environment
// goes.
int AnswerOk(const char*, const char*, UINT, void*) {
    return IDOK;
}

class ResourceLibrary : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLSetMessageBoxAnswerer(AnswerOk);
        VLClearMessageBoxes();
    }
    void TearDown() override {
        VLSetMessageBoxAnswerer(nullptr);
        VLSetProgramFolder(nullptr);
        PlatformTestEnv::TearDown();
    }
};

} // namespace

TEST_F(ResourceLibrary, MissingLibraryShowsTheFixedTextAndFails) {
    VLSetProgramFolder(Scratch("empty").c_str());
    EXPECT_EQ(LoadResourceLibrary(), nullptr);
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text,
              "Cannot find one of the components required to run this application.  Please reinstall.");
    EXPECT_EQ(VLMessageBoxes()[0].type, UINT(MB_OK));
}

TEST_F(ResourceLibrary, PresentLibraryBecomesTheResourceSource) {
    VLSetProgramFolder(std::getenv("VL_BIN_DIR"));
    HINSTANCE h = LoadResourceLibrary();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), h);
    EXPECT_TRUE(VLMessageBoxes().empty());
    // Ids 1000 to 1026 are 27 strings; with the six below, 33 must load and hold text.
    std::vector<UINT> ids;
    for (UINT id = 1000; id <= 1026; ++id)
        ids.push_back(id);
    for (UINT id : {1103u, 1117u, 1118u, 1143u, 1144u, 1145u})
        ids.push_back(id);
    for (UINT id : ids) {
        CString s;
        EXPECT_TRUE(s.LoadString(id)) << id;
        EXPECT_FALSE(s.IsEmpty()) << id;
    }
    EXPECT_NE(FindResource(h, MAKEINTRESOURCE(189), RT_DIALOG), nullptr);
    EXPECT_NE(FindResource(h, MAKEINTRESOURCE(190), RT_DIALOG), nullptr);

    FreeResourceLibrary(h);
    // String 1117 loaded a moment ago, so its failure now shows that it came from the freed
    // library.
    EXPECT_NE(AfxGetResourceHandle(), h);
    CString gone;
    EXPECT_FALSE(gone.LoadString(1117));
    // A failed load returns null, so freeing null has to be harmless.
    FreeResourceLibrary(nullptr);
}
