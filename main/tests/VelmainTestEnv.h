#pragma once
// The calendar program started as a user starts it, in the test's own root: velres and the layout
// plug-ins copied into a program folder of the test, message boxes and engine messages recorded and
// answered, the clock fixed.

#include "main/CCalendarApp.h"

#include "modules/Modules.h"
#include "testing/PlatformTestEnv.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class VelmainTestEnv : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        m_bin = std::getenv("VL_BIN_DIR") ? std::getenv("VL_BIN_DIR") : ".";
        m_prog = Scratch("prog");
        for (const char* f : {"VELRES.DLL", "VELYEAR.DLL", "VELMULTIMONTH.DLL", "VELMONTH.DLL",
                              "VELMULTIWEEK.DLL", "VELWEEK.DLL", "VELTEXT.DLL"})
            Install(f);
        VLSetProgramFolder(m_prog.c_str());
        VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return 1; });
        VLSetModalScript(686, RecordEngineMessage, &m_engineMessages);
        CCalendarApp::s_bStartupFinished = 0;
    }
    void TearDown() override {
        m_app.reset();
        VLClearModalScripts();
        VLSetMessageBoxAnswerer(nullptr);
        VLSetProgramFolder(nullptr);
        PlatformTestEnv::TearDown();
    }
    void Install(const char* name, const char* asName = nullptr) {
        // The test converters are built apart from the program.
        std::string test = VL_TEST_CONVERTERS;
        test.append("/").append(name);
        const std::string from = access(test.c_str(), F_OK) == 0 ? std::string(VL_TEST_CONVERTERS) : m_bin;
        WriteNativeFile(m_prog + "/" + (asName ? asName : name), ReadNativeFile(from + "/" + name));
    }
    BOOL Start() {
        m_app = std::make_unique<CCalendarApp>();
        return m_app->InitInstance();
    }
    static void RecordEngineMessage(HWND hDlg, void* context) {
        char text[512] = {};
        GetDlgItemText(hDlg, 687, text, sizeof text);
        static_cast<std::vector<std::string>*>(context)->push_back(text);
        SendMessage(GetDlgItem(hDlg, 1), BM_CLICK, 0, 0);
    }
    CCalendarApp& App() { return *m_app; }

    std::unique_ptr<CCalendarApp> m_app;
    std::string m_bin, m_prog;
    std::vector<std::string> m_engineMessages;
};
