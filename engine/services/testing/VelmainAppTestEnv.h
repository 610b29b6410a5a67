#pragma once
// A test environment with the engine's application object started as the calendar program starts it:
// velres loaded, the settings store and velchron initialised, InitInstance run, in the test's own root.
// The program folder is the root's C:\prog\ (a writable folder of the test), not the build folder, and
// the category file is written there.

#include "services/CVelmainApp.h"

#include "VLDate.h"
#include "modules/Modules.h"
#include "testing/PlatformTestEnv.h"
#include "velbase/VLRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

class VelmainAppTestEnv : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLSetProgramFolder(std::getenv("VL_BIN_DIR"));
        m_velres = LoadLibrary("VELRES.DLL");
        ASSERT_NE(m_velres, nullptr) << "VELRES.DLL not beside the test program";
        WriteNativeFile(Home() + "/prog/.keep", "");
        BeforeStart();
        VLRegistry::Init();
        VLDate::Init();
        m_app = MakeApp();
        m_app->m_Settings.m_hResourceModule = m_velres;
        m_app->InitInstance();
        m_app->m_Settings.m_ProgramDir = "C:\\prog\\";
        // The application writes its categories when it goes: into the test's root too.
        m_app->m_Settings.m_CategoryFile = "C:\\prog\\VLSTYLE3.VLY";
    }
    void TearDown() override {
        m_app.reset();
        if (m_velres) FreeLibrary(m_velres);
        VLSetProgramFolder(nullptr);
        PlatformTestEnv::TearDown();
    }
    // Runs before the start: a test seeds the settings store or WIN.INI here.
    virtual void BeforeStart() {}
    // The application object; a test's own kind adds what the calendar program keeps.
    virtual std::unique_ptr<CVelmainApp> MakeApp() { return std::make_unique<CVelmainApp>(); }

    CVelmainApp& App() { return *m_app; }
    CEngineSettings& Settings() { return m_app->m_Settings; }

    std::unique_ptr<CVelmainApp> m_app;
    HMODULE m_velres = nullptr;
};
