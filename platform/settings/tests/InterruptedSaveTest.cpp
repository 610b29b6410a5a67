// A save of the registry or an INI file that dies after any of its steps leaves the previous file as
// it was (or, past the rename, the new one whole), and the next save leaves no temporary file behind.

#include "settings/Profile.h"
#include "settings/Registry.h"
#include "settings/SettingsHooks.h"

#include "testing/PlatformTestEnv.h"

#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class InterruptedSave : public PlatformTestEnv {
protected:
    // Runs save in a child process that dies before step k; the child's exit status.
    static int SaveDyingAt(int k, const std::function<void()>& save) {
        pid_t pid = fork();
        if (pid == 0) {
            VLCrashSettingsSaveAtStep(k);
            save();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::vector<std::string> Leftovers(const std::string& dir) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            std::string name = e.path().filename().string();
            if (name[0] == '.') out.push_back(name);
        }
        return out;
    }

    // For every step k: the file holds the old text or the new one whole; then a save succeeds and
    // nothing but the file is left beside it.
    void EveryStep(const std::string& dir, const std::string& file, const std::function<void(int)>& save,
                   const std::function<std::string()>& view) {
        int round = 0;
        save(round);
        for (int k = 1;; ++k) {
            SCOPED_TRACE("dies before step " + std::to_string(k));
            ASSERT_LT(k, 50);
            const std::string before = ReadNativeFile(file), seenBefore = view();
            const int status = SaveDyingAt(k, [&] { save(round + 1); });
            if (status == 0) break; // the save had fewer steps
            ASSERT_EQ(status, kVLSettingsCrashExit);
            const std::string after = ReadNativeFile(file);
            if (after == before) {
                EXPECT_EQ(view(), seenBefore);
            } else {
                // Only the last step, the folder's flush, comes after the rename.
                save(round + 1);
                const std::string whole = ReadNativeFile(file);
                EXPECT_EQ(after, whole);
            }
            round += 2;
            save(round);
            EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
        }
        EXPECT_GE(round, 6);
    }
};

TEST_F(InterruptedSave, TheRegistryKeepsItsPreviousHive) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Norvane\\Vellora", &key), ERROR_SUCCESS);
    auto save = [&](int round) {
        std::string text = "value " + std::to_string(round);
        ASSERT_EQ(RegSetValueEx(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                DWORD(text.size() + 1)),
                  ERROR_SUCCESS);
    };
    auto view = [&] {
        HKEY fresh = nullptr;
        char buf[64] = {};
        DWORD size = sizeof buf, type = 0;
        if (RegOpenKey(HKEY_CURRENT_USER, "Software\\Norvane\\Vellora", &fresh) != ERROR_SUCCESS) return std::string();
        RegQueryValueEx(fresh, "Name", nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
        RegCloseKey(fresh);
        return std::string(buf);
    };
    EveryStep(Root() + "/registry", Root() + "/registry/HKCU.reg", save, view);
    RegCloseKey(key);
}

TEST_F(InterruptedSave, AnIniFileKeepsItsPreviousText) {
    auto save = [](int round) {
        ASSERT_TRUE(WritePrivateProfileString("Vellora", "Round", std::to_string(round).c_str(), "SAVE.INI"));
    };
    auto view = [] {
        char buf[64] = {};
        GetPrivateProfileString("Vellora", "Round", "", buf, sizeof buf, "SAVE.INI");
        return std::string(buf);
    };
    EveryStep(Root() + "/Windows", Root() + "/Windows/SAVE.INI", save, view);
}

} // namespace
