/*
 * Exercises ini access against native files written under Home(), which the installer code sees as
 * drive C:. CIniEntry reads and writes a single key, while CIniKeyEnumerator walks a section and
 * loads its keys one after another into an entry. Both fall back on the application's profile, set
 * through SetAppProfileFile, when no file is given, so that setting is state the tests share.
 */
#include "installer/CIniEntry.h"
#include "installer/CIniKeyEnumerator.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

namespace {

class IniEntry : public PlatformTestEnv {
protected:
    void TearDown() override {
        // The profile setting outlives the entries of a test; without this reset the next test
        // would start with a file that belonged to this one.
        SetAppProfileFile(CFileSpec());
        PlatformTestEnv::TearDown();
    }
    std::vector<std::string> Keys(const char* section, const CFileSpec& file = CFileSpec()) {
        std::vector<std::string> out;
        CIniKeyEnumerator keys(section, file);
        CIniEntry setting;
        // First and Next refill the same entry, so its key must be copied out before the next
        // step.
        for (BOOL more = keys.First(setting); more; more = keys.Next(setting)) {
            EXPECT_EQ(setting.GetSection(), section);
            out.push_back(setting.GetKey().str());
        }
        return out;
    }
};

TEST_F(IniEntry, ReadsWritesAndTellsChanges) {
    WriteNativeFile(Home() + "/setup.ini", "[groups]\r\nMain Files=Main Files|Program|files|1|1|0\r\n");
    SetAppProfileFile(CFileSpec("C:\\setup.ini"));
    CIniEntry entry("fallback", "groups", "Main Files", TRUE);
    EXPECT_EQ(entry.GetValue(), "Main Files|Program|files|1|1|0");
    EXPECT_FALSE(entry.IsModified());
    EXPECT_EQ(entry.GetIniFile().GetPath(), "C:\\setup.ini");

    // The fourth argument makes the constructor read at once. The key is absent, so the value
    // becomes the default.
    CIniEntry missing("fallback", "groups", "Other", TRUE);
    EXPECT_EQ(missing.GetValue(), "fallback");
    CIniEntry empty("", "groups", "Other");
    EXPECT_FALSE(empty.Read());

    entry.SetValue("changed");
    EXPECT_TRUE(entry.IsModified());
    EXPECT_TRUE(entry.Write());
    // A fresh entry shows that Write stored the value, and that "main files" finds the key written
    // as "Main Files".
    CIniEntry again("", "groups", "main files", TRUE);
    EXPECT_EQ(again.GetValue(), "changed");

    // The value holds at most 255 characters.
    CIniEntry longer(std::string(300, 'v').c_str(), "groups", "absent", TRUE);
    EXPECT_EQ(longer.GetValue().GetLength(), 255);
}

TEST_F(IniEntry, EnumeratesKeysInFileOrderGrowingItsBuffer) {
    std::string text =
        "[Registry]\r\nHKEY_CURRENT_USER\\Software\\A=x\r\nHKEY_CURRENT_USER\\Software\\A\\B=x\r\n"
        "[empty]\r\n[many]\r\n";
    std::vector<std::string> many;
    // The names take 10*12 + 90*13 + 20*14 = 1570 characters, or 1690 with a terminator after
    // each.
    for (int i = 0; i < 120; ++i) {
        many.push_back("key number " + std::to_string(i));
        text += many.back() + "=v\r\n";
    }
    WriteNativeFile(Home() + "/a.log", text);
    CFileSpec log("C:\\a.log");
    EXPECT_EQ(Keys("Registry", log), (std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\A",
                                                               "HKEY_CURRENT_USER\\Software\\A\\B"}));
    EXPECT_EQ(Keys("many", log), many);

    // No keys: First answers FALSE and leaves the setting alone.
    CIniKeyEnumerator none("empty", log);
    CIniEntry setting("kept", "section", "key");
    EXPECT_FALSE(none.First(setting));
    EXPECT_EQ(setting.GetSection(), "section");
    EXPECT_EQ(setting.GetKey(), "key");
    EXPECT_EQ(setting.GetValue(), "kept");
    EXPECT_TRUE(Keys("absent", log).empty());

    // Without a file of its own the enumerator reads the application's profile.
    SetAppProfileFile(log);
    EXPECT_EQ(Keys("Registry").size(), 2u);
}

} // namespace
