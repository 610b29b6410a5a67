#pragma once
// Album tests: the album's resource library as the resource source, every message box recorded and
// answered without being shown, and the desktop's file associations only from folders of the test.

#include "base/CString.h"
#include "modules/Modules.h"
#include "resources/Resources.h"
#include "testing/PlatformTestEnv.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class AlbumTestEnv : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        for (const char* var : kXdgVars)
            setenv(var, (Root() + "/xdg/" + var).c_str(), 1);
        VLSetProgramFolder(std::getenv("VL_BIN_DIR"));
        m_kesres = LoadLibrary("KESRES.DLL");
        ASSERT_NE(m_kesres, nullptr) << "KESRES.DLL not beside the test program";
        AfxSetResourceHandle(m_kesres);
        VLSetAppCaption("Pictavia");
        VLClearMessageBoxes();
        VLSetMessageBoxAnswerer(&AlbumTestEnv::Answer, this);
    }
    void TearDown() override {
        VLSetMessageBoxAnswerer(nullptr);
        VLClearModalScripts();
        AfxSetResourceHandle(AfxGetInstanceHandle());
        if (m_kesres) FreeLibrary(m_kesres);
        VLSetProgramFolder(nullptr);
        for (const char* var : kXdgVars)
            unsetenv(var);
        PlatformTestEnv::TearDown();
    }
    // The text of a string of the resource library.
    static std::string Str(UINT id) {
        CString s;
        s.LoadString(id);
        return s.str();
    }

    static constexpr const char* kXdgVars[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                                               "XDG_CONFIG_DIRS"};
    int m_answer = IDOK;
    HMODULE m_kesres = nullptr;

private:
    static int Answer(const char*, const char*, UINT, void* context) {
        return static_cast<AlbumTestEnv*>(context)->m_answer;
    }
};
