/*
 * Builds registry entries from script sections, writes them to the test environment's registry and
 * checks both the keys and the log. An entry passes through Load, SelectByOption, where needed
 * ExpandMacros, and then WriteSelected, which creates the missing key levels and logs those it
 * made. The log is the only link to the uninstall side: RemoveLoggedKeys works from it without the
 * list. Results are checked with plain registry calls, so the classes under test do not vouch for
 * themselves.
 */
#include "ScriptTestSupport.h"

#include "installer/CRegistryList.h"
#include "settings/Registry.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

namespace {

// LogText reads this same file by its native name, so the two have to change together.
const char kLog[] = "C:\\install.log";

class RegistryList : public PlatformTestEnv {
protected:
    // Levels missing above the last one are created too. The assertion returns only from this
    // helper; the calling test records the failure and goes on.
    static void MakeKey(HKEY hive, const char* path) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(hive, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Opens without creating, so asking leaves the registry unchanged. A failure of any kind
    // counts as "not there".
    static bool KeyExists(HKEY hive, const char* path) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(hive, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    // The two markers tell a missing key from a missing value. An empty name reads the key's
    // default value, and an empty path means the hive itself.
    static std::string Value(HKEY hive, const char* path, const char* name) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(hive, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
        // Zero filling ends shorter strings. A value larger than the buffer makes the query fail
        // and shows as "<no value>".
        char buf[256] = {};
        DWORD size = sizeof buf, type = 0;
        LONG rc = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
        RegCloseKey(key);
        return rc == ERROR_SUCCESS ? std::string(buf) : "<no value>";
    }
    std::string LogText() const { return ReadNativeFile(Home() + "/install.log"); }

    // One inner list becomes one [Registry] section and so one entry, in the order given; tests
    // rely on that order when they walk the list. The builder lives for a single turn of the loop,
    // so an entry cannot lean on it afterwards.
    static CRegistryList&
    Load(CRegistryList& list,
         std::initializer_list<std::vector<std::pair<const char*, const char*>>> sections) {
        for (const auto& keys : sections) {
            SectionBuilder b("Registry");
            for (const auto& [k, v] : keys)
                b.Key(k, v);
            list.AddSection(b.Get());
        }
        return list;
    }
};

std::vector<std::string> Pieces(const CRegistryEntry& e) {
    std::vector<std::string> out;
    for (int i = 0; i < e.GetPieces().GetSize(); ++i)
        out.push_back(e.GetPieces()[i].str());
    return out;
}

TEST_F(RegistryList, SplitsTheKeyPath) {
    using V = std::vector<std::string>;
    // Runs of backslashes count as one and a trailing one is dropped, but a leading one yields an
    // empty first piece, which names no hive. Hive names match in any case while the piece keeps
    // its spelling. Short forms such as HKLM are not known and give a null hive.
    const struct {
        const char* path;
        V pieces;
        HKEY hive;
    } cases[] = {
        {"HKEY_LOCAL_MACHINE\\Software\\Vellora",
         {"HKEY_LOCAL_MACHINE", "Software", "Vellora"},
         HKEY_LOCAL_MACHINE},
        {"HKEY_LOCAL_MACHINE\\\\Software\\\\\\Vellora\\",
         {"HKEY_LOCAL_MACHINE", "Software", "Vellora"},
         HKEY_LOCAL_MACHINE},
        {"hkey_local_machine\\Software", {"hkey_local_machine", "Software"}, HKEY_LOCAL_MACHINE},
        {"HKEY_CLASSES_ROOT\\.vl3", {"HKEY_CLASSES_ROOT", ".vl3"}, HKEY_CLASSES_ROOT},
        {"Hkey_Users\\.DEFAULT", {"Hkey_Users", ".DEFAULT"}, HKEY_USERS},
        {"HKEY_CURRENT_USER", {"HKEY_CURRENT_USER"}, HKEY_CURRENT_USER},
        {"HKLM\\Software", {"HKLM", "Software"}, nullptr},
        {"\\HKEY_CURRENT_USER\\x", {"", "HKEY_CURRENT_USER", "x"}, nullptr},
        {"", {""}, nullptr},
    };
    for (const auto& c : cases) {
        CRegistryEntry e;
        e.Set(c.path, "", "", "", "", 0, KEY_ALL_ACCESS, nullptr);
        EXPECT_EQ(Pieces(e), c.pieces) << c.path;
        EXPECT_EQ(e.GetHive(), c.hive) << c.path;
    }
}

TEST_F(RegistryList, MarksByOptionExactly) {
    CRegistryList list;
    // The names of the "option" key differ in case on purpose, and all are read. The values are
    // compared as text, so "03" is not "3".
    Load(list, {{{"option", "0"}},
                {{"Option", "3"}},
                {{"OPTION", "0"}},
                {{"option", "03"}},
                {{"key", "no option"}}});
    auto marks = [&] {
        std::vector<bool> out;
        for (POSITION pos = list.GetHeadPosition(); pos;)
            out.push_back(list.GetNextEntry(pos)->m_marked);
        return out;
    };
    // No entry has option 2, yet the two with "0" are marked: "0" goes along with whatever option
    // is chosen.
    list.SelectByOption(CString("2"));
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, true, false, false}));
    list.SelectByOption(CString("3"));
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, true, false, false}));
    // Marks add up over calls: the "3" entry keeps its mark from the call before. An empty option
    // does not match the entry that has none.
    list.SelectByOption(CString(""));
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(RegistryList, WritesAndLogsOnlyTheKeysItCreates) {
    // Software has to exist beforehand, or it would be created on the way and take a log line of
    // its own.
    MakeKey(HKEY_CURRENT_USER, "Software");
    CRegistryList list;
    // The first entry creates Vellora and then Setup. The next two find their keys in place, the
    // third in spite of its lower-case hive, and so add no log lines.
    Load(list, {{{"key", "HKEY_CURRENT_USER\\Software\\Vellora\\Setup"},
                 {"name", "Path"},
                 {"data", "@0@\\BIN"},
                 {"option", "0"}},
                {{"key", "HKEY_CURRENT_USER\\Software\\Vellora"}, {"data", "default value"}, {"option", "1"}},
                {{"key", "hkey_current_user\\Software\\Vellora\\Setup"},
                 {"name", "Again"},
                 {"data", "x"},
                 {"option", "1"}},
                {{"key", "HKEY_CURRENT_USER\\Software\\Skipped"}, {"data", "x"}, {"option", "2"}}});
    list.SelectByOption(CString("1"));
    CStringArray names, values;
    names.Add(CString("@0@"));
    values.Add(CString("C:\\VELLORA"));
    // Names and values pair up by index, so "@0@\BIN" becomes C:\VELLORA\BIN. It runs before
    // WriteSelected because that writes the data as it then stands.
    list.ExpandMacros(names, values);
    list.WriteSelected(CFileSpec(kLog));
    // A new two-level path under the existing Software: two lines, in creation order.
    EXPECT_EQ(LogText(), "[Registry]\r\n"
                         "HKEY_CURRENT_USER\\Software\\Vellora=x\r\n"
                         "HKEY_CURRENT_USER\\Software\\Vellora\\Setup=x\r\n");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Software\\Vellora\\Setup", "Path"), "C:\\VELLORA\\BIN");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Software\\Vellora\\Setup", "Again"), "x");
    // Without a "name" the key's default value is written.
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Software\\Vellora", ""), "default value");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Skipped"));
}

TEST_F(RegistryList, AFailedLevelWritesNothingAnywhere) {
    CRegistryList list;
    // The control character makes the second level invalid, so Good is created, the next level
    // fails and Deeper is not reached. The temporary string behind c_str() lives until the end of
    // this statement, which is long enough for Load.
    Load(list, {{{"key", std::string("HKEY_CURRENT_USER\\Good\\Bad\x01Name\\Deeper").c_str()},
                 {"name", "v"},
                 {"data", "x"},
                 {"option", "0"}},
                {{"key", "HKEY_NOWHERE\\Software\\A"}, {"data", "x"}, {"option", "0"}},
                {{"key", "HKEY_CURRENT_USER"}, {"name", "top"}, {"data", "x"}, {"option", "0"}}});
    POSITION pos = list.GetHeadPosition();
    CRegistryEntry* bad = list.GetNextEntry(pos);
    EXPECT_NE(bad->CreateKeyPath(TRUE, CFileSpec(kLog)), ERROR_SUCCESS);
    // Good was opened on the way, but it must not be left as the entry's last key: SetValue would
    // then put the value one level too high.
    EXPECT_FALSE(bad->HasLastKey());
    EXPECT_NE(bad->SetValue(), ERROR_SUCCESS);
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Good", "v"), "<no value>");
    CRegistryEntry* nowhere = list.GetNextEntry(pos);
    // A hive name that is not known leaves no handle to start from, so no level is tried.
    EXPECT_EQ(nowhere->CreateKeyPath(TRUE, CFileSpec(kLog)), ERROR_INVALID_HANDLE);
    EXPECT_NE(nowhere->SetValue(), ERROR_SUCCESS);

    // The same entries now go through the list. Good exists by this time, so the log still has a
    // single line for it.
    list.SelectByOption(CString("0"));
    list.WriteSelected(CFileSpec(kLog));
    // Only the level that could be made is logged; the hive alone takes no value.
    EXPECT_EQ(LogText(), "[Registry]\r\nHKEY_CURRENT_USER\\Good=x\r\n");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Good", "v"), "<no value>");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "", "top"), "<no value>");
}

TEST_F(RegistryList, UninstallDeletesNewestFirstAndKeepsWhatItDidNotMake) {
    // Made before the install and therefore not logged, so the uninstall has to leave it.
    MakeKey(HKEY_CURRENT_USER, "Software\\Existing");
    CRegistryList list;
    Load(list, {{{"key", "HKEY_CURRENT_USER\\Software\\Existing\\Vellora\\Setup\\Paths"},
                 {"data", "x"},
                 {"option", "0"}},
                {{"key", "HKEY_CURRENT_USER\\Software\\Shared\\Ours"}, {"data", "x"}, {"option", "0"}}});
    list.SelectByOption(CString("0"));
    list.WriteSelected(CFileSpec(kLog));
    EXPECT_EQ(LogText(), "[Registry]\r\n"
                         "HKEY_CURRENT_USER\\Software\\Existing\\Vellora=x\r\n"
                         "HKEY_CURRENT_USER\\Software\\Existing\\Vellora\\Setup=x\r\n"
                         "HKEY_CURRENT_USER\\Software\\Existing\\Vellora\\Setup\\Paths=x\r\n"
                         "HKEY_CURRENT_USER\\Software\\Shared=x\r\n"
                         "HKEY_CURRENT_USER\\Software\\Shared\\Ours=x\r\n");
    // Another program puts a key of its own under Shared; and a logged key is gone before the uninstall.
    MakeKey(HKEY_CURRENT_USER, "Software\\Shared\\Theirs");
    ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Existing\\Vellora\\Setup\\Paths"), ERROR_SUCCESS);

    // This entry is never given a key, since all that is needed comes from the log. Going
    // backwards matters because RegDeleteKey refuses a key that still has subkeys: Ours goes
    // before Shared, and Setup before Vellora. Shared then stays because Theirs is still below it,
    // and the missing Paths must not stop the run.
    CRegistryEntry scratch;
    scratch.RemoveLoggedKeys(CFileSpec(kLog));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Existing\\Vellora"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Existing"));
    // Gone keys are not made again on the way to deleting them.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Existing\\Vellora\\Setup\\Paths"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Shared\\Ours"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Shared\\Theirs"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Shared"));
    // The log is left as it was.
    EXPECT_NE(LogText().find("Shared\\Ours=x"), std::string::npos);
}

TEST_F(RegistryList, DeletesTheKeysOfRemovableEntries) {
    MakeKey(HKEY_LOCAL_MACHINE, "Software\\Vellora\\Temp");
    MakeKey(HKEY_LOCAL_MACHINE, "Software\\Vellora\\Kept");
    CRegistryList list;
    // Option -1 marks an entry whose key is to be deleted. No SelectByOption call is needed for
    // it.
    Load(list, {{{"key", "HKEY_LOCAL_MACHINE\\Software\\Vellora\\Temp"}, {"option", "-1"}},
                {{"key", "HKEY_LOCAL_MACHINE\\Software\\Vellora\\Kept"}, {"option", "1"}},
                {{"key", "HKEY_LOCAL_MACHINE\\Software\\Missing\\Temp"}, {"option", "-1"}}});
    list.DeleteRemovable();
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Vellora\\Temp"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Vellora\\Kept"));
    // Deleting must not create the parents of a key that was not there.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Missing"));

    CRegistryList copy(list);
    // DeleteRemovable takes keys out of the registry but leaves the entries in the list, so the
    // copy has all three.
    EXPECT_EQ(copy.GetCount(), 3);
}

} // namespace
