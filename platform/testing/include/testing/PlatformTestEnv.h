#pragma once
// The test environment: every test runs in a fresh, isolated root of its own.

#include "base/Clock.h"
#include "base/Types.h"

#include <gtest/gtest.h>

#include <string>

class PlatformTestEnv : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Native path of the isolated root ($NORVANE_ROOT) and of a scratch folder inside it. C: is the root's
    // home/ folder and the current directory; Z: is the file-system root.
    const std::string& Root() const { return m_root; }
    std::string Home() const { return m_root + "/home"; }
    // Maps a drive letter to a native folder for this test (type 2 removable, 3 fixed, 5 CD-ROM).
    static void MapDrive(char letter, const std::string& nativePath, UINT type = 3, const char* label = "");
    std::string Scratch(const std::string& name = "") const;

    // Writes a native file with the given bytes, making folders as needed.
    static void WriteNativeFile(const std::string& path, const std::string& bytes);
    static std::string ReadNativeFile(const std::string& path);

    // The fixed clock every test runs on: 1 January 1995 00:00 UTC unless the test sets another time.
    VLFixedClock& Clock() { return m_clock; }
    void SetClock(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

private:
    std::string m_root;
    VLFixedClock m_clock;
    std::string m_oldCwd;
};

// Libraries with test state of their own (the drawing layer, the window layer) add set-up and tear-down
// steps that every PlatformTestEnv test runs; a library's testing helper adds them when it is linked.
using VLTestEnvStep = void (*)();
void VLAddTestEnvHook(VLTestEnvStep setUp, VLTestEnvStep tearDown);

// Runs a command through the shell and returns its standard output; the exit code goes to *rc.
std::string RunCommand(const std::string& cmd, int* rc = nullptr);
// Debian's Python, with the outside readers the tests check against.
std::string PythonPath();
