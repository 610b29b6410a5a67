#pragma once
// Shared by the shell tests: the isolated root's Windows folder, the opt-in file and a sandbox.

#include "testing/PlatformTestEnv.h"

#include "base/StateDirs.h"
#include "settings/SettingsHooks.h"
#include "shell/ShellHooks.h"

#include <filesystem>
#include <string>
#include <vector>

class ShellTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLResetProgmanForTests();
        VLSetXdgSandbox(Sandbox());
        std::filesystem::create_directories(Sandbox());
    }
    void TearDown() override {
        VLSetXdgSandbox("");
        VLResetProgmanForTests();
        PlatformTestEnv::TearDown();
    }
    std::string Sandbox() const { return Root() + "/xdg"; }
    std::string Windows() const { return VLWindowsDirNative(); }
    // Turns the desktop or mail hand-off on in <root>/shell.ini.
    void OptIn(const char* key) {
        std::string text = "[Export]\r\n";
        text.append(key).append("=1\r\n");
        WriteNativeFile(Root() + "/shell.ini", text);
        VLRebindSettingsStore();
    }
    // Every file under a native folder, relative to it, sorted.
    static std::vector<std::string> FilesUnder(const std::string& dir) {
        std::vector<std::string> out;
        if (!std::filesystem::exists(dir)) return out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
            if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), dir).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Runs a Python snippet with the arguments; its standard output.
    static std::string Python(const std::string& code, const std::vector<std::string>& args = {}) {
        std::string cmd = PythonPath();
        cmd.append(" -c '").append(code).append("'");
        for (const auto& a : args)
            cmd.append(" '").append(a).append("'");
        int rc = 0;
        std::string out = RunCommand(cmd + " 2>&1", &rc);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
};
