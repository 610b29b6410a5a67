/*
 * Checks how programs are started, which Windows version is reported and how beeps are counted.
 * The spawn tests run small shell scripts that write their arguments to a file named by an
 * environment variable, so the file's text shows which program ran and with what, and the exit
 * code shows how it ended. Programs of the same kind lie in the current directory as decoys. The
 * recorder test turns real starts off and reads the list of requests instead.
 */
#include "base/Process.h"
#include "base/System.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Spawn : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        m_bin = Root() + "/bin";
        m_out = Root() + "/out.txt";
        // The scripts inherit this variable, and through it they find the file to write to.
        setenv("VLOUT", m_out.c_str(), 1);
        // Writes its arguments after argument zero, and ends with code 3.
        Script(m_bin + "/vltool", "printf '%s|' \"$@\" > \"$VLOUT\"\nexit 3\n");
        Script(m_bin + "/vlcrash", "kill -9 $$\n");
        // Programs a stranger left in the current directory.
        Script(Scratch("vltool"), "echo planted > \"$VLOUT\"\n");
        Script(Scratch("vlplanted"), "echo planted > \"$VLOUT\"\n");
        ASSERT_EQ(chdir(Scratch().c_str()), 0);
        // Empty and relative entries would stand for the current directory.
        setenv("PATH", (":.:bin:" + m_bin + ":/usr/bin:/bin").c_str(), 1);
    }

    // Writes a shell script and sets its execute bit, without which a start by name or path fails.
    static void Script(const std::string& path, const std::string& body) {
        WriteNativeFile(path, "#!/bin/sh\n" + body);
        chmod(path.c_str(), 0755);
    }

    // Gives an empty string when no script has written yet, so an empty result shows that nothing
    // ran.
    std::string Out() const { return fs::exists(m_out) ? ReadNativeFile(m_out) : std::string(); }

    std::string m_bin, m_out;
};

} // namespace

TEST_F(Spawn, WaitRunsTheProgramFromPathAndGivesItsExitCode) {
    const char* argv[] = {"vltool", "a b", "c", nullptr};
    // The first element is the program's own name, which the script does not print. "a b" stays
    // one argument in spite of its blank.
    EXPECT_EQ(_spawnvp(_P_WAIT, "vltool", argv), 3);
    EXPECT_EQ(Out(), "a b|c|");
    // An ".EXE" name runs the program of its stem, found without case.
    const char* exe[] = {"VLTOOL.EXE", "x", nullptr};
    EXPECT_EQ(_spawnvp(_P_WAIT, "VLTOOL.EXE", exe), 3);
    EXPECT_EQ(Out(), "x|");
    const char* crash[] = {"vlcrash", nullptr};
    // A program ended by a signal returns 128 plus the signal's number, here 137.
    EXPECT_EQ(_spawnvp(_P_WAIT, "vlcrash", crash), 128 + 9);
}

TEST_F(Spawn, AProgramPlantedInTheCurrentDirectoryIsNeverRun) {
    const char* argv[] = {"vlplanted", nullptr};
    // Cleared first, so that the value checked below can only come from this call.
    errno = 0;
    EXPECT_EQ(_spawnvp(_P_WAIT, "vlplanted", argv), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(Out(), "");
    // The same name in the current directory and on PATH: PATH wins.
    const char* tool[] = {"vltool", "ok", nullptr};
    EXPECT_EQ(_spawnvp(_P_WAIT, "vltool", tool), 3);
    EXPECT_EQ(Out(), "ok|");
    // Named with a directory, the caller asks for that very file.
    EXPECT_EQ(_spawnvp(_P_WAIT, "./vlplanted", argv), 0);
    EXPECT_EQ(Out(), "planted\n");
}

TEST_F(Spawn, ADosPathGoesThroughTheDriveTable) {
    // C: is the test's home; the folder is matched without case, the .EXE name runs its stem.
    Script(Home() + "/Tools/vltool", "printf 'dos:%s|' \"$@\" > \"$VLOUT\"\nexit 4\n");
    const char* argv[] = {"VLTOOL.EXE", "y", nullptr};
    // The code 4 and the "dos:" mark tell this script from the one of the same name on PATH, which
    // ends with 3.
    EXPECT_EQ(_spawnvp(_P_WAIT, "C:\\TOOLS\\VLTOOL.EXE", argv), 4);
    EXPECT_EQ(Out(), "dos:y|");
    errno = 0;
    // A drive that does not exist is an error; the name alone is not looked up on PATH instead.
    EXPECT_EQ(_spawnvp(_P_WAIT, "Q:\\VLTOOL.EXE", argv), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(Spawn, FailuresReturnMinusOne) {
    const char* argv[] = {"x", nullptr};
    errno = 0;
    EXPECT_EQ(_spawnvp(_P_WAIT, "vl-no-such-program", argv), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(_spawnvp(_P_WAIT, "", argv), -1); // a command without a path
    EXPECT_EQ(_spawnvp(_P_WAIT, (m_bin + "/missing").c_str(), argv), -1);
    // An overlay returns only when it fails, so the test goes on after this call.
    EXPECT_EQ(_spawnl(_P_OVERLAY, (Root() + "/missing.bat").c_str(), "missing.bat", nullptr), -1);
    EXPECT_EQ(errno, ENOENT);
    WriteNativeFile(Scratch("notexec"), "#!/bin/sh\n"); // not executable
    EXPECT_EQ(_spawnvp(_P_WAIT, "./notexec", argv), -1);
    errno = 0;
    // The program exists, so only the unsupported mode can be the reason for EINVAL.
    EXPECT_EQ(_spawnvp(1, "vltool", argv), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(Spawn, OverlayReplacesTheProgramAndRunsABatchFileUnderTheShell) {
    std::string bat = Root() + "/app/remove.bat";
    WriteNativeFile(bat, "echo \"removed $1\" > \"$VLOUT\"\nexit 7\n"); // no execute bit needed
    std::string asked = Root() + "/app/REMOVE.BAT";
    // The overlay replaces the process that calls it, so it runs in a child and the test program
    // survives.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        _spawnl(_P_OVERLAY, asked.c_str(), asked.c_str(), "now", nullptr);
        // Leaves at once, without running the test program's own exit work in the child. The code
        // 99 cannot be mistaken for the batch file's 7.
        _exit(99); // reached only when the overlay failed
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // The batch file was asked for in capitals and found in small letters, and its exit code
    // became that of the child.
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(Out(), "removed now\n");
}

TEST_F(Spawn, DetachStartsTheProgramWithoutWaitingAndLeavesNoChild) {
    const char* argv[] = {"vltool", "x y", nullptr};
    EXPECT_EQ(_spawnvp(_P_DETACH, "vltool", argv), 0);
    // The call does not wait for the program, so the test polls for its output, 500 times 10 ms or
    // about 5 seconds at most.
    for (int i = 0; i < 500 && Out().empty(); ++i)
        usleep(10000);
    EXPECT_EQ(Out(), "x y|");
    // The program is not this process's child: nothing is left to wait for.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    // Even without waiting, a program that cannot be found is reported to the caller.
    EXPECT_EQ(_spawnvp(_P_DETACH, "vl-no-such-program", argv), -1);
}

TEST_F(Spawn, TheRecorderRunsNothing) {
    VLRecordSpawns(true);
    const char* argv[] = {"vltool", "a", nullptr};
    // A real run would return 3; the recorder returns 0. In the same way the overlay below comes
    // back to its caller.
    EXPECT_EQ(_spawnvp(_P_WAIT, "vltool", argv), 0);
    EXPECT_EQ(_spawnl(_P_OVERLAY, "C:\\APP\\remove.bat", "C:\\APP\\remove.bat", nullptr), 0);
    ASSERT_EQ(VLRecordedSpawns().size(), 2u);
    EXPECT_EQ(VLRecordedSpawns()[0].mode, _P_WAIT);
    EXPECT_EQ(VLRecordedSpawns()[0].cmdname, "vltool");
    // The arguments are recorded with the program's name as the first one.
    EXPECT_EQ(VLRecordedSpawns()[0].args, (std::vector<std::string>{"vltool", "a"}));
    EXPECT_EQ(VLRecordedSpawns()[1].mode, _P_OVERLAY);
    EXPECT_EQ(VLRecordedSpawns()[1].args, (std::vector<std::string>{"C:\\APP\\remove.bat"}));
    EXPECT_EQ(Out(), "");
    // Switching the recorder off also empties its list.
    VLRecordSpawns(false);
    EXPECT_TRUE(VLRecordedSpawns().empty());
}

TEST(System, VersionIsWindows95UnlessATestSaysOtherwise) {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(LOBYTE(GetVersion()), 4);
    EXPECT_NE(GetVersion() & 0x80000000u, 0u); // not NT

    VLSetVersion(3, 51, 1057, VER_PLATFORM_WIN32_NT);
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.dwBuildNumber, 1057u);
    // The high word is the build, 1057 = 0x0421. Below it come the minor version 51 = 0x33 and the
    // major version 3 in the lowest byte. The top bit is clear, as it is on NT.
    EXPECT_EQ(GetVersion(), 0x04213303u);

    // A structure size that the call does not know makes it fail.
    info.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(GetVersionEx(&info));
}

class Beep : public PlatformTestEnv {};

TEST_F(Beep, EveryBeepIsCounted) {
    EXPECT_EQ(VLBeepCount(), 0);
    // Static, so that the lambda can reach it without a capture.
    static UINT heard = 0;
    VLSetBeepSound([](UINT type) { heard = type; });
    EXPECT_TRUE(MessageBeep(UINT(-1)));
    EXPECT_TRUE(MessageBeep(0x30));
    EXPECT_EQ(VLBeepCount(), 2);
    // Holds the type of the last beep only, while the count covers both.
    EXPECT_EQ(heard, 0x30u);
    VLSetBeepSound(nullptr);
    VLResetBeepCount();
    EXPECT_EQ(VLBeepCount(), 0);
}
