/*
 * Checks that the application profile behaves the same over its two stores, the registry and an
 * INI file, and that the recent file list works on both. The tests write through VLAppProfile and
 * then look at the result from outside, with plain registry calls or the raw text of the INI file,
 * so an error shared by its reader and writer would still show. The last test covers which live
 * profile counts as the application's.
 */
#include "settings/CRecentFileList.h"
#include "settings/Profile.h"
#include "settings/Registry.h"
#include "settings/SettingsHooks.h"
#include "settings/VLAppProfile.h"

#include "testing/PlatformTestEnv.h"

#include <filesystem>

namespace {

class AppProfileTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        // Pins the locale, so the results do not depend on the environment of the machine running
        // the tests.
        VLSetLocaleOverride("C");
    }
    std::string Ini(const char* name) const { return ReadNativeFile(Root() + "/Windows/" + name); }

    // Reads a value from the registry directly, as another program would.
    static bool RegValue(const char* path, const char* name, DWORD& type, std::string& data) {
        HKEY key = nullptr;
        if (RegOpenKey(HKEY_CURRENT_USER, path, &key) != ERROR_SUCCESS) return false;
        char buf[256];
        DWORD size = sizeof buf;
        LONG rc = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
        RegCloseKey(key);
        // The length is taken from size and not from a terminator, so zero bytes inside the data
        // and the final NUL of a string stay visible to the checks.
        data.assign(buf, rc == ERROR_SUCCESS ? size : 0);
        return rc == ERROR_SUCCESS;
    }
};

std::string AppKey(const char* section) {
    std::string path = "Software\\Norvane\\Velmain 3.0\\";
    path += section;
    return path;
}

int CompanyString(UINT id, char* buf, int size) {
    // Eight bytes hold the seven letters and the NUL; the returned length leaves the NUL out.
    if (id != 32 || size < 8) return 0;
    std::strcpy(buf, "Norvane");
    return 7;
}

TEST_F(AppProfileTest, AfterSetRegistryKeyTheProfileIsInTheUsersHive) {
    VLAppProfile app;
    app.SetAppName("Velmain 3.0");
    VLSetStringLoader(CompanyString);
    app.SetRegistryKey(32);
    // The loader is gone before the names are checked, so the profile must have fetched the string
    // during SetRegistryKey.
    VLSetStringLoader(nullptr);
    EXPECT_STREQ(app.m_pszRegistryKey, "Norvane");
    EXPECT_STREQ(app.m_pszProfileName, "Velmain 3.0");

    EXPECT_TRUE(app.WriteProfileString("General", "EventListPath", "C:\\VELLORA\\LISTS"));
    EXPECT_TRUE(app.WriteProfileInt("Settings", "ShowCmd", -3));
    BYTE blob[] = {1, 0, 0xFE};
    EXPECT_TRUE(app.WriteProfileBinary("Settings", "Bar", blob, 3));

    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(RegValue(AppKey("General").c_str(), "EventListPath", type, data));
    EXPECT_EQ(type, REG_SZ);
    // The stored string includes its terminator: 16 characters and the NUL make 17.
    EXPECT_EQ(data, std::string("C:\\VELLORA\\LISTS", 17));
    ASSERT_TRUE(RegValue(AppKey("Settings").c_str(), "ShowCmd", type, data));
    EXPECT_EQ(type, REG_DWORD);
    // -3 is 0xFFFFFFFD, stored low byte first.
    EXPECT_EQ(data, std::string("\xFD\xFF\xFF\xFF", 4));
    ASSERT_TRUE(RegValue(AppKey("Settings").c_str(), "Bar", type, data));
    EXPECT_EQ(type, REG_BINARY);

    // Sections and entries are found without regard to case.
    EXPECT_EQ(app.GetProfileString("general", "eventlistpath", "x"), "C:\\VELLORA\\LISTS");
    EXPECT_EQ(int(app.GetProfileInt("Settings", "ShowCmd", 1)), -3);
    // A value of another type reads as absent.
    EXPECT_EQ(app.GetProfileInt("General", "EventListPath", 7), 7u);
    EXPECT_EQ(app.GetProfileString("Settings", "ShowCmd", "dflt"), "dflt");
    LPBYTE got = nullptr;
    UINT n = 0;
    ASSERT_TRUE(app.GetProfileBinary("Settings", "Bar", &got, &n));
    // The length 3 is given because the zero byte in the middle would otherwise end the string.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got), n), std::string("\x01\x00\xFE", 3));
    // The buffer belongs to the caller, who frees it with delete[].
    delete[] got;
    EXPECT_FALSE(app.GetProfileBinary("Settings", "None", &got, &n));
    // A failed read must reset the pointer, which still held the address of the freed buffer.
    EXPECT_EQ(got, nullptr);

    // Reading a missing section makes no key; removing values and sections deletes them.
    EXPECT_EQ(app.GetProfileString("Nowhere", "x", "d"), "d");
    EXPECT_FALSE(RegValue(AppKey("Nowhere").c_str(), "", type, data));
    HKEY probe = nullptr;
    // RegValue fails alike for a missing key and a missing value, so opening the key shows that
    // the key itself is absent.
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, AppKey("Nowhere").c_str(), &probe), ERROR_FILE_NOT_FOUND);
    // A null value deletes the entry, here one that was written as binary.
    EXPECT_TRUE(app.WriteProfileString("Settings", "Bar", nullptr));
    EXPECT_FALSE(RegValue(AppKey("Settings").c_str(), "Bar", type, data));
    // A null entry name deletes the whole section.
    EXPECT_TRUE(app.WriteProfileString("Settings", nullptr, nullptr));
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, AppKey("Settings").c_str(), &probe), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(Root() + "/Windows/Velmain 3.0"));
}

TEST_F(AppProfileTest, WithoutARegistryKeyTheProfileIsTheProgramsIniFile) {
    VLAppProfile app;
    app.SetExeName("NWNOTES");
    EXPECT_STREQ(app.m_pszProfileName, "NWNOTES.INI");
    EXPECT_TRUE(app.WriteProfileInt("Settings", "BkgColor", 65535));
    EXPECT_TRUE(app.WriteProfileInt("Settings", "TabStops", -32));
    EXPECT_TRUE(app.WriteProfileString("Font", "FaceName", "Arial"));
    BYTE blob[] = {0, 0x9A, 0xFF};
    EXPECT_TRUE(app.WriteProfileBinary("Font", "Raw", blob, 3));
    // Sections and entries appear in the order they were first written, with a blank line between
    // sections. Binary data is stored as two upper-case hex digits per byte, so 00 9A FF reads
    // 009AFF.
    EXPECT_EQ(Ini("NWNOTES.INI"),
              "[Settings]\r\nBkgColor=65535\r\nTabStops=-32\r\n\r\n[Font]\r\nFaceName=Arial\r\n"
              "Raw=009AFF\r\n");
    EXPECT_EQ(app.GetProfileInt("Settings", "BkgColor", 0), 65535u);
    // GetProfileInt returns an unsigned value, so a negative number needs the cast to compare.
    EXPECT_EQ(int(app.GetProfileInt("Settings", "TabStops", 0)), -32);
    EXPECT_EQ(app.GetProfileInt("Settings", "WordWrap", 0), 0u);
    EXPECT_EQ(app.GetProfileString("Font", "FaceName", "x"), "Arial");
    LPBYTE got = nullptr;
    UINT n = 0;
    ASSERT_TRUE(app.GetProfileBinary("Font", "Raw", &got, &n));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got), n), std::string("\x00\x9A\xFF", 3));
    delete[] got;
    // A hand-edited value that is not hex is no binary.
    EXPECT_TRUE(app.WriteProfileString("Font", "Raw", "0G"));
    // "0G" has an even length, so it is the digit check that must refuse it.
    EXPECT_FALSE(app.GetProfileBinary("Font", "Raw", &got, &n));
    // Long values come back whole.
    std::string longText(6000, 'v');
    EXPECT_TRUE(app.WriteProfileString("PageSetup", "Header", longText.c_str()));
    EXPECT_EQ(app.GetProfileString("PageSetup", "Header").GetLength(), 6000);
    HKEY probe = nullptr;
    // No Software key exists, so none of these writes went to the registry.
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software", &probe), ERROR_FILE_NOT_FOUND);
}

TEST_F(AppProfileTest, RecentFileListKeepsTheNewestFirst) {
    // Runs the same steps on the INI file first and on the registry second; a fresh profile then
    // reads back what the first one saved.
    for (bool registry : {false, true}) {
        VLAppProfile app;
        app.SetExeName("NWNOTES");
        app.SetAppName("Zeraz");
        if (registry) app.SetRegistryKey("Norvane");
        app.LoadStdProfileSettings(4);
        ASSERT_NE(app.m_pRecentFileList, nullptr);
        CRecentFileList& list = *app.m_pRecentFileList;
        EXPECT_EQ(list.GetSize(), 4);
        EXPECT_EQ(list[0], "");
        // Six additions go into four slots. After E the list is E, D, C, B, with A dropped;
        // c:\b.txt then matches B without case, moves to the front and brings its own spelling.
        for (const char* f : {"C:\\A.TXT", "C:\\B.TXT", "C:\\C.TXT", "C:\\D.TXT", "C:\\E.TXT", "c:\\b.txt"})
            app.AddToRecentFileList(f);
        EXPECT_EQ(list[0], "c:\\b.txt");
        EXPECT_EQ(list[1], "C:\\E.TXT");
        EXPECT_EQ(list[2], "C:\\D.TXT");
        EXPECT_EQ(list[3], "C:\\C.TXT");
        app.SaveStdProfileSettings();

        VLAppProfile again;
        again.SetExeName("NWNOTES");
        again.SetAppName("Zeraz");
        if (registry) again.SetRegistryKey("Norvane");
        again.LoadStdProfileSettings(4);
        EXPECT_EQ((*again.m_pRecentFileList)[0], "c:\\b.txt");
        EXPECT_EQ((*again.m_pRecentFileList)[3], "C:\\C.TXT");
        // A shorter list removes the entries it no longer has.
        again.m_pRecentFileList->Remove(0);
        // The entries move up after each removal, so removing index 0 twice drops c:\b.txt and
        // then E, leaving D and C.
        again.m_pRecentFileList->Remove(0);
        again.SaveStdProfileSettings();
        // The remaining entries are renumbered from File1, which puts C in File2 and leaves no
        // File3 or File4.
        EXPECT_EQ(again.GetProfileString("Recent File List", "File2", "<gone>"), "C:\\C.TXT");
        EXPECT_EQ(again.GetProfileString("Recent File List", "File3", "<gone>"), "<gone>");
        EXPECT_EQ(again.GetProfileString("Recent File List", "File4", "<gone>"), "<gone>");
    }
    EXPECT_EQ(Ini("NWNOTES.INI"), "[Recent File List]\r\nFile1=C:\\D.TXT\r\nFile2=C:\\C.TXT\r\n");
}

} // namespace

TEST(AppProfileCurrent, TheFirstLiveProfileIsTheApplications) {
    EXPECT_EQ(VLGetAppProfile(), nullptr);
    {
        VLAppProfile app;
        EXPECT_EQ(VLGetAppProfile(), &app);
        {
            VLAppProfile other;
            // A second profile does not take over while the first is alive, and its end must not
            // clear the first one's place either.
            EXPECT_EQ(VLGetAppProfile(), &app);
        }
        EXPECT_EQ(VLGetAppProfile(), &app);
    }
    // Once the first profile is destroyed no pointer to it may remain.
    EXPECT_EQ(VLGetAppProfile(), nullptr);
}
