/*
 * Drives the registry calls against a scratch root and checks the outcome twice: through later
 * calls, and in the REGEDIT4 text files that hold the hives under the root's registry folder. The
 * fixture's helpers wrap the raw calls so that a test can state names and texts as plain strings
 * and lists. Most tests make a key first, work through its handle and close it at the end. Two go
 * beyond a single fixture in one process: one forks writers onto the same hive file, the other
 * sets up several environments in turn.
 */
#include "settings/Registry.h"
#include "settings/Profile.h"
#include "settings/SettingsHooks.h"

#include "base/StateDirs.h"

#include "testing/PlatformTestEnv.h"

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class RegistryTest : public PlatformTestEnv {
protected:
    // The file need not exist yet: some tests use this path to prove that a hive was not written,
    // others to plant a file before the first registry call reads it.
    std::string HivePath(const char* file) const { return Root() + "/registry/" + file; }

    // A failure is recorded with the path but does not stop the test, and the caller then gets
    // whatever the call left in key, null at the start. The caller owns the returned handle and
    // closes it.
    static HKEY Create(HKEY parent, const char* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                 &key, disposition),
                  ERROR_SUCCESS)
            << path;
        return key;
    }
    // The size includes the terminator, so "abc" is handed over as 4 bytes. The text must not be
    // null, and strlen ends it at its first NUL, so data with inner NULs has to go through
    // RegSetValueEx directly.
    static LONG SetString(HKEY key, const char* name, const char* text) {
        return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                             DWORD(strlen(text) + 1));
    }
    // Gives "<missing>" for any failure, not just an absent value: a closed handle or a text too
    // long for the 512 bytes reads the same way. Tests that care about the reason call
    // RegQueryValueEx themselves.
    static std::string GetString(HKEY key, const char* name) {
        char buf[512] = {};
        DWORD size = sizeof buf, type = 0;
        if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size) != ERROR_SUCCESS)
            return "<missing>";
        return buf;
    }
    // Counts the index up until the first answer that is not ERROR_SUCCESS. That is normally the
    // end of the list, but a name too long for the buffer would end it early as well.
    static std::vector<std::string> SubkeyNames(HKEY key) {
        std::vector<std::string> names;
        char name[256];
        for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i)
            names.push_back(name);
        return names;
    }
    static std::vector<std::string> ValueNames(HKEY key) {
        std::vector<std::string> names;
        char name[256];
        DWORD cch = sizeof name;
        // The length is both input and output: room with the terminator going in, length without
        // it coming out. It must be reset on each step, or "Zulu" would leave 4 behind and the
        // following "alpha", which needs 6, would not fit and would cut the list short.
        for (DWORD i = 0;
             RegEnumValue(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
             ++i, cch = sizeof name)
            names.push_back(name);
        return names;
    }
};

// Three creates of one path must give one key: the first reports it as new, the other two as
// opened, the last despite different case and a trailing backslash.
TEST_F(RegistryTest, CreateReportsCreatedOnceThenOpened) {
    DWORD disposition = 0;
    HKEY a = Create(HKEY_CURRENT_USER, "Software\\Norvane\\Velmain 3.0", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    HKEY b = Create(HKEY_CURRENT_USER, "Software\\Norvane\\Velmain 3.0", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    // Names match without case and keep the case they were made with.
    HKEY c = Create(HKEY_CURRENT_USER, "SOFTWARE\\norvane\\VELMAIN 3.0\\", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    HKEY sw = nullptr;
    // Listing the parent proves that no second key was made for "norvane": one entry is there, in
    // the spelling of the first create.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software", 0, KEY_READ, &sw), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(sw), std::vector<std::string>{"Norvane"});
    // A level made under an existing one is new again.
    Create(c, "General", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_GE(uintptr_t(a), 0x10000u);
    // Two opens of one key give two handles, and each is closed on its own below.
    EXPECT_NE(a, b);
    for (HKEY k : {a, b, c, sw})
        EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    // Starts as a non-null junk value so that the check below can tell a handle set to null on
    // failure from one left untouched.
    HKEY missing = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Nobody", &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
}

// Subkeys and values follow different orders: subkeys are sorted without regard to case, values
// stay in the order they were first set. Callers that go by index depend on both.
TEST_F(RegistryTest, SubkeysEnumerateSortedValuesInInsertionOrder) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Order");
    for (const char* name : {"beta", "Alpha", "gamma", "Beta2", "\xC9t\xE9", "delta"})
        RegCloseKey(Create(key, name));
    // A plain byte comparison would put "Beta2" ahead of "beta", since capitals have the lower
    // codes. Here "beta" comes first as the shorter of two names that agree without case, and the
    // accented name follows the ASCII ones.
    EXPECT_EQ(SubkeyNames(key),
              (std::vector<std::string>{"Alpha", "beta", "Beta2", "delta", "gamma", "\xC9t\xE9"}));
    // The empty name is the key's default value. It takes its place in the list like the others,
    // fourth here.
    for (const char* name : {"Zulu", "alpha", "Mike", "", "kilo"})
        EXPECT_EQ(SetString(key, name, name), 0);
    // Replacing a value keeps its place and the spelling it was first set with.
    EXPECT_EQ(SetString(key, "ALPHA", "again"), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"Zulu", "alpha", "Mike", "", "kilo"}));
    EXPECT_EQ(GetString(key, "Alpha"), "again");
    EXPECT_EQ(RegDeleteValue(key, "MIKE"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "Mike"), ERROR_FILE_NOT_FOUND);
    // Deleting gives up the place: "Mike" was third, and once set again it comes last, after
    // "kilo".
    EXPECT_EQ(SetString(key, "Mike", "back"), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"Zulu", "alpha", "", "kilo", "Mike"}));
    RegCloseKey(key);
}

// Deletes from the leaf upwards, since a key with subkeys answers ERROR_ACCESS_DENIED. The handle
// to the leaf stays open across its deletion to show what becomes of it.
TEST_F(RegistryTest, DeleteTakesOnlyKeysWithoutSubkeys) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Setup\\Deep\\Er");
    EXPECT_EQ(SetString(key, "v", "x"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Setup"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Setup\\Deep"), ERROR_ACCESS_DENIED);
    // Values do not keep a key alive; children first, as the uninstaller deletes them.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "software\\setup\\deep\\ER"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Setup\\Deep\\Er"), ERROR_FILE_NOT_FOUND);
    // The handle of a deleted key is not a key any more.
    EXPECT_EQ(SetString(key, "v", "y"), ERROR_KEY_DELETED);
    // A handle whose key is deleted still has to be closed, and closing it succeeds, unlike a
    // second close of the same handle, which the next test expects to fail.
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Setup\\Deep"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Setup"), ERROR_SUCCESS);
    // An empty path names the hive itself, which cannot be deleted even though its subkeys are
    // gone by now.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
}

// Runs the calls with handles that stand for nothing, and checks that they all answer
// ERROR_INVALID_HANDLE, leave the output handle null and touch no hive file.
TEST_F(RegistryTest, NullOrUnknownHiveAnswersInvalidHandleAndChangesNothing) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kept");
    ASSERT_EQ(SetString(key, "v", "x"), ERROR_SUCCESS);
    HKEY closed = Create(HKEY_CURRENT_USER, "Software\\Closed");
    RegCloseKey(closed);
    // Taken after both keys are made and before the first bad call, so that any difference at the
    // end comes from the loop.
    std::string before = ReadNativeFile(HivePath("HKCU.reg"));
    int staleBefore = VLRegistryStaleHandleCount();
    // Covers null, values that no call here handed out, and a handle that was good until it was
    // closed above.
    const HKEY bad[] = {nullptr, reinterpret_cast<HKEY>(uintptr_t(0x80000004)),
                        reinterpret_cast<HKEY>(uintptr_t(0x80000005)),
                        reinterpret_cast<HKEY>(uintptr_t(0x12345)), closed};
    for (HKEY h : bad) {
        HKEY out = nullptr;
        DWORD size = 4, cch = 8;
        char buf[8];
        LONG cb = 8;
        const BYTE data[] = "x";
        EXPECT_EQ(RegOpenKey(h, "Software", &out), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegOpenKeyEx(h, "Software", 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCreateKey(h, "Software\\New", &out), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCreateKeyEx(h, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
                  ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegSetValueEx(h, "v", 0, REG_SZ, data, 2), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegSetValue(h, "Software\\Kept", REG_SZ, "y", 1), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryValueEx(h, "v", nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), &size),
                  ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryValue(h, "Software\\Kept", buf, &cb), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegDeleteKey(h, "Software\\Kept"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegDeleteValue(h, "v"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegEnumKey(h, 0, buf, sizeof buf), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegEnumKeyEx(h, 0, buf, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegEnumValue(h, 0, buf, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegFlushKey(h), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCloseKey(h), ERROR_INVALID_HANDLE);
        EXPECT_EQ(out, nullptr);
    }
    // The loop body makes 15 registry calls and there are 5 bad handles, so the counter must rise
    // by 75. A call added to the loop has to be added to the 15 as well.
    EXPECT_EQ(VLRegistryStaleHandleCount() - staleBefore, 15 * int(std::size(bad)));
    EXPECT_EQ(ReadNativeFile(HivePath("HKCU.reg")), before);
    // Nothing in this test writes to HKEY_LOCAL_MACHINE, so its file appearing would mean that a
    // bad handle had been taken for that hive.
    EXPECT_FALSE(std::filesystem::exists(HivePath("HKLM.reg")));
    EXPECT_EQ(GetString(key, "v"), "x");
    RegCloseKey(key);
}

// Pins down the size rules of the query and enumeration calls: a text's size includes its
// terminator, and a buffer that is too small answers ERROR_MORE_DATA together with the size
// needed.
TEST_F(RegistryTest, SizesCountTheTerminatorAndShortBuffersAskForMore) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Sizes");
    ASSERT_EQ(SetString(key, "Name", "abc"), ERROR_SUCCESS);
    const BYTE dword[4] = {0x78, 0x56, 0x34, 0x12};
    ASSERT_EQ(RegSetValueEx(key, "Count", 0, REG_DWORD, dword, 4), ERROR_SUCCESS);
    const BYTE blob[5] = {0, 1, 0xFF, 0x80, 0};
    ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, 5), ERROR_SUCCESS);
    // A REG_SZ given without its terminator, or with bytes after it, stores the text only.
    ASSERT_EQ(RegSetValueEx(key, "Short", 0, REG_SZ, reinterpret_cast<const BYTE*>("xyz"), 2), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Tail", 0, REG_SZ, reinterpret_cast<const BYTE*>("ab\0cd"), 6),
              ERROR_SUCCESS);

    struct Case {
        const char* name;
        DWORD type;
        DWORD size;
    } cases[] = {{"Name", REG_SZ, 4},
                 {"Count", REG_DWORD, 4},
                 {"Blob", REG_BINARY, 5},
                 {"Short", REG_SZ, 3},
                 {"Tail", REG_SZ, 3}};
    for (const Case& c : cases) {
        // Asks twice: with no buffer the call succeeds and gives the size, then with one byte too
        // few it fails but still gives the full size. For "Blob" the second call offers 4 and gets
        // 5 back.
        DWORD type = 0, size = 0;
        EXPECT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        BYTE small[8] = {};
        size = c.size - 1;
        EXPECT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, small, &size), ERROR_MORE_DATA) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
    BYTE buf[8] = {};
    DWORD size = 4;
    ASSERT_EQ(RegQueryValueEx(key, "Name", nullptr, nullptr, buf, &size), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(buf), "abc");
    size = sizeof buf;
    ASSERT_EQ(RegQueryValueEx(key, "count", nullptr, nullptr, buf, &size), ERROR_SUCCESS);
    // The bytes 78 56 34 12 put together lowest first give 0x12345678, so a REG_DWORD comes back
    // in the byte order it was given in.
    EXPECT_EQ(buf[0] | buf[1] << 8 | buf[2] << 16 | buf[3] << 24, 0x12345678);
    size = sizeof buf;
    ASSERT_EQ(RegQueryValueEx(key, "Blob", nullptr, nullptr, buf, &size), ERROR_SUCCESS);
    // Compares with an explicit length because the data starts with a NUL and would otherwise be
    // taken for an empty string.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size), std::string("\0\1\xFF\x80\0", 5));
    EXPECT_EQ(RegQueryValueEx(key, "Absent", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    // The default value through the old calls; a key without one reads as "".
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".vl3", REG_SZ, "Velmain.Calendar", 0), ERROR_SUCCESS);
    char text[32];
    LONG cb = sizeof text;
    ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".VL3", text, &cb), ERROR_SUCCESS);
    EXPECT_STREQ(text, "Velmain.Calendar");
    EXPECT_EQ(cb, 17);
    cb = 5;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".vl3", text, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, 17);
    cb = sizeof text;
    ASSERT_EQ(RegQueryValue(key, nullptr, text, &cb), ERROR_SUCCESS);
    EXPECT_STREQ(text, "");
    // An absent default value is not an error here: it reads as an empty text whose one byte is
    // the terminator.
    EXPECT_EQ(cb, 1);
    EXPECT_EQ(RegSetValue(key, "Sub", REG_DWORD, "x", 1), ERROR_INVALID_PARAMETER);

    // Enumeration buffers count the terminator too; the Ex form answers the length without it.
    char name[6];
    // "Name" needs 5 bytes with its terminator, so 4 is one too few. Index 0 is "Name" because it
    // was the first value set.
    EXPECT_EQ(RegEnumValue(key, 0, name, &(size = 4), nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    size = 5;
    // The name fits but the 4 bytes of data do not fit in 2. The call fails, yet still fills in
    // the name, its length and the data size needed.
    DWORD type = 0, cbData = 2;
    EXPECT_EQ(RegEnumValue(key, 0, name, &size, nullptr, &type, buf, &cbData), ERROR_MORE_DATA);
    EXPECT_STREQ(name, "Name");
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(cbData, 4u);
    // Five values were set, at indexes 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(RegEnumValue(key, 5, name, &(size = 6), nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(Create(key, "Child"));
    EXPECT_EQ(RegEnumKey(key, 0, name, 5), ERROR_MORE_DATA);
    EXPECT_EQ(RegEnumKey(key, 0, name, 6), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Child");
    FILETIME ft{};
    DWORD cch = 6;
    EXPECT_EQ(RegEnumKeyEx(key, 0, name, &cch, nullptr, nullptr, nullptr, &ft), ERROR_SUCCESS);
    EXPECT_EQ(cch, 5u);
    // FILETIME counts 100-nanosecond steps from 1601, so the high half of a present-day time is
    // never zero.
    EXPECT_NE(ft.dwHighDateTime, 0u);
    // "Child" is the only subkey, which also shows that the refused RegSetValue above did not
    // create "Sub".
    EXPECT_EQ(RegEnumKey(key, 1, name, 6), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

// Compares whole files byte for byte, so it fixes the format on disk: the header, a section for
// each level of a path, the blank lines between sections and the escapes in texts. A change to the
// writer shows up here.
TEST_F(RegistryTest, HivesLiveInTheirFilesAndClassesRootIsInLocalMachine) {
    HKEY cls = Create(HKEY_CLASSES_ROOT, "Pictavia.Document\\CLSID");
    ASSERT_EQ(SetString(cls, "", "{00000000-0000-0000-0000-000000000001}"), ERROR_SUCCESS);
    // Opens through HKEY_LOCAL_MACHINE, in other case, what was made through HKEY_CLASSES_ROOT.
    // Both names must lead to the same key, and so to the one file HKLM.reg.
    HKEY lm = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\classes\\pictavia.document\\clsid", &lm),
              ERROR_SUCCESS);
    EXPECT_EQ(GetString(lm, nullptr), "{00000000-0000-0000-0000-000000000001}");
    HKEY u = Create(HKEY_USERS, ".Default\\Control Panel");
    // The text mixes what the writer must treat specially: accented letters, quotes, a backslash,
    // a line end and a control character.
    ASSERT_EQ(SetString(u, "Caf\xE9", "cr\xE8me \"br\xFBl\xE9\\e\"\r\n\x01"), ERROR_SUCCESS);
    const BYTE four[4] = {10, 0, 0, 0};
    ASSERT_EQ(RegSetValueEx(u, "n", 0, REG_DWORD, four, 4), ERROR_SUCCESS);
    // Only 3 of the 4 bytes are passed, so the file shows hex:0a,00,00, while the REG_DWORD of the
    // same array is written as the number 0000000a.
    ASSERT_EQ(RegSetValueEx(u, "b", 0, REG_BINARY, four, 3), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(u, "x", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%A%"), 4),
              ERROR_SUCCESS);
    EXPECT_EQ(ReadNativeFile(HivePath("HKLM.reg")),
              "REGEDIT4\n\n"
              "[HKEY_LOCAL_MACHINE\\Software]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Classes]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Classes\\Pictavia.Document]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Classes\\Pictavia.Document\\CLSID]\n"
              "@=\"{00000000-0000-0000-0000-000000000001}\"\n\n");
    // UTF-8 in the file, cp1252 for the caller.
    EXPECT_EQ(ReadNativeFile(HivePath("HKU.reg")),
              "REGEDIT4\n\n[HKEY_USERS\\.Default]\n\n[HKEY_USERS\\.Default\\Control Panel]\n"
              "\"Caf\xC3\xA9\"=\"cr\xC3\xA8me \\\"br\xC3\xBBl\xC3\xA9\\\\e\\\"\\r\\n\\x01\"\n"
              "\"n\"=dword:0000000a\n\"b\"=hex:0a,00,00\n\"x\"=hex(2):25,41,25,00\n\n");
    // Looks the value up with a capital accented letter, so matching without case has to cover the
    // upper half of cp1252 and not just ASCII.
    EXPECT_EQ(GetString(u, "caf\xC9"), "cr\xE8me \"br\xFBl\xE9\\e\"\r\n\x01");
    EXPECT_FALSE(std::filesystem::exists(HivePath("HKCU.reg")));
    for (HKEY k : {cls, lm, u})
        RegCloseKey(k);
}

// The handle stays open while the file changes beneath it, so an answer kept in memory from the
// earlier read would show as "1".
TEST_F(RegistryTest, ReadersSeeAnotherWritersFile) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Shared");
    ASSERT_EQ(SetString(key, "a", "1"), ERROR_SUCCESS);
    EXPECT_EQ(GetString(key, "a"), "1");
    // Another process (here, a hand edit) replaces the file; the next read sees it.
    WriteNativeFile(HivePath("HKCU.reg"), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Shared]\r\n"
                                          "\"a\"=\"2\"\r\n\"b\" = dword:1f\r\n");
    EXPECT_EQ(GetString(key, "a"), "2");
    DWORD n = 0, size = 4;
    ASSERT_EQ(RegQueryValueEx(key, "b", nullptr, nullptr, reinterpret_cast<LPBYTE>(&n), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(n, 31u);
    // A write after the outside edit must build on the edited contents: "b", which this process
    // never set, is still listed.
    ASSERT_EQ(SetString(key, "c", "3"), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"a", "b", "c"}));
    RegCloseKey(key);
}

// One bad line makes the hive read-only in effect: what can be read is served, and whatever would
// rewrite the file is refused, since a rewrite would lose the bad line and the note.
TEST_F(RegistryTest, AFileThatDoesNotParseIsNeverOverwritten) {
    const std::string hand = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Hand]\n\"good\"=\"kept\"\n"
                             "\"broken\"=dword:xyz\n; a note\n[HKEY_CURRENT_USER\\Software\\Hand\\Sub]\n"
                             "\"later\"=hex:01,02\n";
    WriteNativeFile(HivePath("HKCU.reg"), hand);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Hand", &key), ERROR_SUCCESS);
    EXPECT_EQ(GetString(key, "good"), "kept");
    EXPECT_EQ(GetString(key, "broken"), "<missing>");
    // "Sub" stands after the broken line, so reading must go on past it rather than stop there.
    EXPECT_EQ(SubkeyNames(key), std::vector<std::string>{"Sub"});
    HKEY made = nullptr;
    DWORD disposition = 0;
    EXPECT_EQ(SetString(key, "new", "x"), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegDeleteValue(key, "good"), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegDeleteKey(key, "Sub"), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegCreateKeyEx(key, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, &disposition),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(made, nullptr);
    // Opening what exists needs no write.
    ASSERT_EQ(RegCreateKeyEx(key, "sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    // Compares the whole file, including the broken line and the note, after four refused changes
    // and one open.
    EXPECT_EQ(ReadNativeFile(HivePath("HKCU.reg")), hand);
    // The other hives are still writable.
    HKEY lm = Create(HKEY_LOCAL_MACHINE, "Software\\Norvane");
    EXPECT_EQ(SetString(lm, "ok", "1"), ERROR_SUCCESS);
    for (HKEY k : {key, made, lm})
        RegCloseKey(k);
}

// The key is made before the switch, because a create would be refused afterwards. The same set
// call fails and then succeeds, so the switch alone makes the difference.
TEST_F(RegistryTest, ReadOnlyModeRefusesWrites) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Locked");
    VLSetSettingsReadOnly(true);
    EXPECT_EQ(SetString(key, "v", "x"), ERROR_ACCESS_DENIED);
    HKEY other = nullptr;
    EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Other", &other), ERROR_ACCESS_DENIED);
    VLSetSettingsReadOnly(false);
    EXPECT_EQ(SetString(key, "v", "x"), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Each child waits at the gate, then writes its 200 values, each through its own create and set.
void WriteValuesAfterGate(int gate, int child) {
    char go;
    // No byte is ever sent: read answers 0 once every write end of the pipe is closed, and that is
    // the signal to start. Only a negative answer is an error.
    if (read(gate, &go, 1) < 0) _exit(3);
    for (int i = 0; i < 200; ++i) {
        HKEY key = nullptr;
        // Both children use the same seven keys, so they compete for the same sections of the
        // file, while the child number in the value name keeps their values distinct.
        std::string sub = "Software\\Race\\" + std::to_string(i % 7);
        if (RegCreateKey(HKEY_CURRENT_USER, sub.c_str(), &key) != ERROR_SUCCESS) _exit(1);
        std::string name = "p" + std::to_string(child) + "_" + std::to_string(i);
        if (RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                          DWORD(name.size() + 1)) != ERROR_SUCCESS)
            _exit(2);
        RegCloseKey(key);
    }
    _exit(0);
}

// Two processes change one hive file at the same time. A writer that saved over the other's change
// from an older copy would leave fewer than 400 values.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t kids[2];
    for (int c = 0; c < 2; ++c) {
        kids[c] = fork();
        ASSERT_GE(kids[c], 0);
        if (kids[c] == 0) {
            // The child must drop its own copy of the write end, or its read would never see the
            // end of the pipe and it would wait forever.
            close(gate[1]);
            WriteValuesAfterGate(gate[0], c);
        }
    }
    close(gate[0]);
    close(gate[1]); // opens the gate for both at once
    for (pid_t kid : kids) {
        int status = 0;
        ASSERT_EQ(waitpid(kid, &status, 0), kid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    int found = 0;
    for (int k = 0; k < 7; ++k) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, ("Software\\Race\\" + std::to_string(k)).c_str(), &key), 0);
        for (const std::string& name : ValueNames(key)) {
            // The data equals the name, so a value stored under the wrong name or cut short is
            // caught, not just a lost one.
            EXPECT_EQ(GetString(key, name.c_str()), name);
            ++found;
        }
        RegCloseKey(key);
    }
    // Two children with 200 differently named values each make 400, spread over the seven keys.
    EXPECT_EQ(found, 400);
}

// Test environments one after the other in one process, each with a registry value and a profile entry.
class OneOfSeveralEnvs : public PlatformTestEnv {
public:
    // Opens up the fixture's own setup and teardown, so that a plain TEST can decide when each
    // environment starts and ends.
    void Begin() { SetUp(); }
    void End() { TearDown(); }
    using PlatformTestEnv::Root;
    // A googletest fixture cannot be instantiated without a body, and this one is used only for
    // its environment.
    void TestBody() override {}
};

// Each round writes the same key, value and profile entry. A store still tied to the previous root
// would show the earlier value or leave the new root without its files.
TEST(RegistryEnvironments, EachTestEnvironmentOfAProcessKeepsToItsOwnRootAndLeavesNothing) {
    std::vector<std::string> roots;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        OneOfSeveralEnvs env;
        env.Begin();
        roots.push_back(env.Root());
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Norvane\\Envs", &key), ERROR_SUCCESS);
        char seen[16] = "";
        DWORD size = sizeof seen;
        // Must fail in every round: in the second, finding "0" would mean that the first
        // environment's registry was still in use.
        EXPECT_NE(RegQueryValueEx(key, "Which", nullptr, nullptr, reinterpret_cast<LPBYTE>(seen), &size),
                  ERROR_SUCCESS)
            << "a value of an earlier test: " << seen;
        const std::string which = std::to_string(i);
        EXPECT_EQ(RegSetValueEx(key, "Which", 0, REG_SZ, reinterpret_cast<const BYTE*>(which.c_str()),
                                DWORD(which.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_TRUE(WriteProfileString("Envs", "Which", which.c_str()));
        EXPECT_TRUE(std::filesystem::exists(env.Root() + "/registry/HKCU.reg"));
        EXPECT_TRUE(std::filesystem::exists(env.Root() + "/Windows/WIN.INI"));
        char intl[8] = "";
        EXPECT_GT(GetProfileString("intl", "sList", "", intl, sizeof intl), 0u) << "[intl] of this root";
        env.End();
    }
    // Checked after all rounds, so a later environment that wrote into an earlier root again would
    // be noticed too.
    for (const std::string& root : roots)
        EXPECT_FALSE(std::filesystem::exists(root)) << root;
}

} // namespace
