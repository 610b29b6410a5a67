/*
 * Gives a test a throwaway directory tree and points the process at it: environment, settings
 * store, clock, drive table and current directory. SetUp sets the environment before the steps
 * that depend on it and runs the registered hooks last; TearDown runs hooks in reverse and deletes
 * the tree at the end. This state is process-wide, so such tests can't overlap within one process.
 */
#include "testing/PlatformTestEnv.h"

#include "base/System.h"
#include "base/Drives.h"
#include "settings/SettingsHooks.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Hook {
    VLTestEnvStep setUp, tearDown;
};

// The function-local static is built on first use, so static initializers in other files can
// register hooks whatever their order.
std::vector<Hook>& Hooks() {
    static std::vector<Hook> hooks;
    return hooks;
}

} // namespace

void VLAddTestEnvHook(VLTestEnvStep setUp, VLTestEnvStep tearDown) {
    Hooks().push_back({setUp, tearDown});
}

void PlatformTestEnv::SetUp() {
    // TMPDIR points into the previous test's root once a test has run in this process.
    static const fs::path base = fs::temp_directory_path();
    std::string tmpl = (base / "vltest-XXXXXX").string();
    // mkdtemp fills in the X's in place, hence the writable buffer; on failure m_root stays empty,
    // which TearDown checks before deleting.
    char* made = mkdtemp(tmpl.data());
    ASSERT_NE(made, nullptr);
    m_root = made;
    fs::create_directories(m_root + "/home");
    fs::create_directories(m_root + "/tmp");
    setenv("NORVANE_ROOT", m_root.c_str(), 1);
    setenv("HOME", (m_root + "/home").c_str(), 1);
    setenv("TMPDIR", (m_root + "/tmp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_root + "/run").c_str(), 1);
    setenv("TZ", "UTC", 1);
    tzset();
    // The registry and the INI files of this root, not of a test that ran before in this process.
    VLRebindSettingsStore();
    SetClock(1995, 1, 1);
    // Installed by address: TearDown must take it out before this fixture and its m_clock are
    // destroyed.
    VLSetClock(&m_clock);
    VLResetBeepCount();
    VLResetVersion();
    // The drive table follows this test's HOME, and relative paths land inside the root.
    VLResetDriveTable();
    char cwd[4096];
    m_oldCwd = getcwd(cwd, sizeof cwd) ? cwd : "/";
    ASSERT_EQ(chdir((m_root + "/home").c_str()), 0);
    for (const Hook& h : Hooks())
        if (h.setUp) h.setUp();
}

void PlatformTestEnv::SetClock(int year, int month, int day, int hour, int minute, int second) {
    SYSTEMTIME st{WORD(year), WORD(month), 0, WORD(day), WORD(hour), WORD(minute), WORD(second), 0};
    FILETIME ft{};
    // A failed conversion returns from SetClock only, leaving the clock at its previous time.
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    m_clock.Set(VLFileTimeToTicks(ft));
}

void PlatformTestEnv::MapDrive(char letter, const std::string& nativePath, UINT type, const char* label) {
    VLSetDrive(letter, nativePath, type, label);
}

void PlatformTestEnv::TearDown() {
    for (auto it = Hooks().rbegin(); it != Hooks().rend(); ++it)
        if (it->tearDown) it->tearDown();
    VLSetClock(nullptr);
    VLRebindSettingsStore();
    std::error_code ec;
    // Leaves the root before it is deleted; m_oldCwd is still empty if SetUp stopped early.
    if (!m_oldCwd.empty() && chdir(m_oldCwd.c_str()) != 0 && chdir("/") != 0) m_oldCwd.clear();
    VLResetDriveTable();
    if (!m_root.empty() && !std::getenv("VL_KEEP_TEST_ROOT")) fs::remove_all(m_root, ec);
}

std::string PlatformTestEnv::Scratch(const std::string& name) const {
    std::string dir = m_root + "/scratch";
    fs::create_directories(dir);
    return name.empty() ? dir : dir + "/" + name;
}

void PlatformTestEnv::WriteNativeFile(const std::string& path, const std::string& bytes) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string PlatformTestEnv::ReadNativeFile(const std::string& path) {
    // A file that can't be opened reads as an empty string, just like an empty file.
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string RunCommand(const std::string& cmd, int* rc) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        if (rc) *rc = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int status = pclose(p);
    // A command ending with exit 3 gives 3; one killed by a signal gives -1, the same value as a
    // failed popen.
    if (rc) *rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string PythonPath() {
    const char* p = std::getenv("VL_PYTHON");
    return p && *p ? p : "/usr/bin/python3";
}
