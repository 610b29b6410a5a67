#pragma once
// The applet's profile in a test's own root, and the INI file as Python's configparser reads it.

#include <map>
#include <string>
#include <utility>

#include "settings/VLAppProfile.h"
#include "testing/PlatformTestEnv.h"

using IniKeys = std::map<std::pair<std::string, std::string>, std::string>;

class NotesTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        // The program file is nwnotes; the test program stands in for it.
        profile.SetExeName("NWNOTES");
    }
    std::string IniPath() const { return Root() + "/Windows/NWNOTES.INI"; }
    void SeedIni(const std::string& text) const { WriteNativeFile(IniPath(), text); }
    bool IniExists() const;
    // Every key of the file, by section and key as written, read by configparser.
    IniKeys ReadIni() const;

    VLAppProfile profile;
};
