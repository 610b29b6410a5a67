/*
 * Checks the settings stored in the registry and in win.ini, the language offset derived from
 * them, and window placements saved as binary values. Many tests write through the class and read
 * the stored bytes with Win32 calls, or the other way round, so the stored format is checked as
 * well as the round trip. Registry sections lie below a root that is built from the application's
 * profile. Init must run after the profile changes, or the root stays as it was. Some keys are
 * given as string ids, and those tests set up the strings first.
 */
#include "velbase/CWindowsRegistry.h"
#include "velbase/VLLanguage.h"
#include "velbase/VLRegistry.h"
#include "velbase/VLWindowPlacement.h"

#include "TestStrings.h"

#include "settings/Profile.h"
#include "settings/Registry.h"
#include "settings/SettingsHooks.h"
#include "settings/VLAppProfile.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A value as another program would read it straight from the registry.
struct RawValue {
    // Stays false when either the key or the value is missing, and also when reading the data
    // fails.
    bool found = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// The first query passes no buffer and learns only the size. The second fills a buffer of that
// size, so values of any length come back whole.
RawValue ReadRaw(const CString& keyPath, const char* name) {
    RawValue v;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return v;
    DWORD size = 0;
    if (RegQueryValueEx(key, name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
        v.data.resize(size);
        v.found = RegQueryValueEx(key, name, nullptr, &v.type, v.data.data(), &size) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return v;
}

// ASSERT macros return from the function they stand in, so this one must be void. A failure leaves
// only this helper, and the calling test goes on. The size is stored as given, which lets a test
// write text without its terminator.
void WriteRaw(const CString& keyPath, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, keyPath, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

// A key that cannot be opened for reading counts as absent, whatever the reason.
bool KeyExists(const CString& keyPath) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

class SettingsStore : public PlatformTestEnv {
protected:
    // The environment is set up first, then the locale is fixed, so results do not depend on the
    // machine's language.
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLSetLocaleOverride("C");
    }
    // The root is asked for on each call, so the path follows a later Init.
    static CString Section(const char* name) { return VLRegistry::GetRoot() + "\\" + name; }
};

TEST_F(SettingsStore, TheRootComesFromTheApplicationsProfile) {
    // Before Init, and when the application names no registry key: Norvane and the program's stem.
    EXPECT_EQ(VLRegistry::GetRoot(), "Software\\Norvane\\VELBASE_TESTS");
    VLAppProfile app;
    app.SetExeName("VELMAIN");
    app.SetAppName("Velmain 3.0");
    VLRegistry::Init();
    // With no registry key named, the program name forms the last part of the root.
    EXPECT_EQ(VLRegistry::GetRoot(), "Software\\Norvane\\VELMAIN");
    app.SetRegistryKey("Acme");
    // The new key is taken up only by this second call. From here on the application name replaces
    // the program name in the root.
    VLRegistry::Init();
    EXPECT_EQ(VLRegistry::GetRoot(), "Software\\Acme\\Velmain 3.0");

    ASSERT_TRUE(VLRegistry::Write("General", "GraphicsPath", "C:\\PICS"));
    RawValue v = ReadRaw("Software\\Acme\\Velmain 3.0\\General", "GraphicsPath");
    ASSERT_TRUE(v.found);
    EXPECT_EQ(v.type, REG_SZ);
    // The length 8 counts the terminator after the seven characters, which has to be stored as
    // part of the value.
    EXPECT_EQ(std::string(v.data.begin(), v.data.end()), std::string("C:\\PICS", 8));
}

// An id is turned into a key name through the string table, so 948 and "GraphicsPath" must reach
// the same value.
TEST_F(SettingsStore, KeysByIdAreTheStringsText) {
    TestStrings strings({{965, "HyphenZone"}, {966, "MinWordLength"}, {948, "GraphicsPath"}});
    VLRegistry::Init();
    const DWORD zone = 45;
    WriteRaw(Section("General"), "HyphenZone", REG_DWORD, &zone, 4);
    EXPECT_EQ(VLRegistry::Read(VLRegistry::GetSectionGeneral(), 965, "30"), "45");
    // The type of the default picks the type of the result: the stored number 45 comes back as
    // text above and as an int here.
    EXPECT_EQ(VLRegistry::ReadSectionGeneral(965, 30), 45);
    // Nothing is stored under this key yet, so the default is returned.
    EXPECT_EQ(VLRegistry::ReadSectionGeneral(966, CString("7")), "7");

    EXPECT_TRUE(VLRegistry::WriteSectionGeneral(966, 9));
    RawValue v = ReadRaw(Section("General"), "MinWordLength");
    EXPECT_EQ(v.type, REG_DWORD);
    // The number 9 is stored as four bytes, lowest first.
    EXPECT_EQ(v.data, (std::vector<BYTE>{9, 0, 0, 0}));
    EXPECT_TRUE(VLRegistry::WriteSectionGeneral(948, "C:\\PICS"));
    EXPECT_EQ(VLRegistry::ReadSectionGeneral("GraphicsPath", ""), "C:\\PICS");
}

// An id without a string would give an empty key, and an empty key with an empty value clears the
// whole section. Such writes must therefore be refused, and the one stored value has to survive
// them.
TEST_F(SettingsStore, AMissingKeyStringNeitherReadsNorWipes) {
    TestStrings strings({{965, "HyphenZone"}});
    ASSERT_TRUE(VLRegistry::Write("General", 965, "40"));
    EXPECT_EQ(VLRegistry::Read("General", 4000u, "d"), "d");
    EXPECT_EQ(VLRegistry::Read("General", 4000u, 12), 12);
    EXPECT_FALSE(VLRegistry::Write("General", 4000u, ""));
    EXPECT_FALSE(VLRegistry::Write("General", 4000u, "x"));
    EXPECT_FALSE(VLRegistry::Write("General", 4000u, 5));
    EXPECT_EQ(VLRegistry::Read("General", 965, "30"), "40");
    CRegistryEntryArray entries;
    EXPECT_EQ(VLRegistry::ReadSection("General", entries), 1);
}

TEST_F(SettingsStore, TextAndNumbersReadEitherWay) {
    // The registry number has no sign, so -5 is stored as its 32-bit two's complement and must be
    // read back as signed.
    const DWORD minus5 = DWORD(-5);
    const BYTE blob[] = {1, 2, 3, 4};
    WriteRaw(Section("S"), "dword", REG_DWORD, &minus5, 4);
    WriteRaw(Section("S"), "blob", REG_BINARY, blob, 4);
    // Two bytes without a terminator: the reader has to go by the stored size and not search for
    // the end.
    WriteRaw(Section("S"), "unterminated", REG_SZ, "ab", 2);
    // Reading a number skips blanks, takes a sign and stops at the first other character, so 12abc
    // gives 12. Text without digits gives the default 99. Values out of range stop at the limits
    // of int. The lowest int is written as a subtraction because 2147483648 does not fit in one.
    struct Case {
        const char* text;
        int number;
    } texts[] = {{"12", 12},
                 {" -7 ", -7},
                 {"+3", 3},
                 {"12abc", 12},
                 {"abc", 99},
                 {"", 99},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1}};
    for (const Case& c : texts) {
        ASSERT_TRUE(VLRegistry::Write("S", "text", c.text));
        EXPECT_EQ(VLRegistry::Read("S", "text", 99), c.number) << c.text;
        // Read as text the value comes back unchanged, with the blanks of " -7 " still there.
        EXPECT_EQ(VLRegistry::Read("S", "text", "d"), c.text);
    }
    EXPECT_EQ(VLRegistry::Read("S", "dword", "d"), "-5");
    EXPECT_EQ(VLRegistry::Read("S", "dword", 0), -5);
    // Binary data is neither text nor number, so both reads give the default, although four bytes
    // would fit an int.
    EXPECT_EQ(VLRegistry::Read("S", "blob", "d"), "d");
    EXPECT_EQ(VLRegistry::Read("S", "blob", 1), 1);
    EXPECT_EQ(VLRegistry::Read("S", "unterminated", "d"), "ab");
    EXPECT_EQ(VLRegistry::Read("S", "missing", "d"), "d");
    EXPECT_EQ(VLRegistry::Read("Missing", "text", 4), 4);
    // An empty section name reads the default and cannot be written.
    EXPECT_EQ(VLRegistry::Read("", "text", "d"), "d");
    EXPECT_FALSE(VLRegistry::Write("", "text", "x"));

    ASSERT_TRUE(VLRegistry::Write("S", "n", -2));
    RawValue v = ReadRaw(Section("S"), "n");
    EXPECT_EQ(v.type, REG_DWORD);
    // -2 as a 32-bit two's complement, lowest byte first.
    EXPECT_EQ(v.data, (std::vector<BYTE>{0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST_F(SettingsStore, ReadSectionKeepsStoredOrder) {
    CRegistryEntryArray entries;
    // The array already has an entry, so this shows that it is emptied even when the section does
    // not exist.
    entries.Add(new CRegistryEntry("stale", "x"));
    EXPECT_EQ(VLRegistry::ReadSection("PaperStocks", entries), 0);
    EXPECT_EQ(entries.GetSize(), 0);

    const BYTE blob[] = {7};
    // The names are written out of order on purpose: sorting them by text or by number would give
    // another sequence than the one expected below.
    VLRegistry::Write("PaperStocks", "Stock2", "b");
    VLRegistry::Write("PaperStocks", "Stock0", "a");
    // Five values are stored but four come back, because the binary one is left out.
    WriteRaw(Section("PaperStocks"), "Binary", REG_BINARY, blob, 1);
    // Stored as a number and listed as the text "10".
    VLRegistry::Write("PaperStocks", "Stock10", 10);
    VLRegistry::Write("PaperStocks", "Stock1", "c");
    // Rewriting a value keeps its place.
    VLRegistry::Write("PaperStocks", "Stock0", "a2");
    ASSERT_EQ(VLRegistry::ReadSection("PaperStocks", entries), 4);
    const std::pair<const char*, const char*> expected[] = {
        {"Stock2", "b"}, {"Stock0", "a2"}, {"Stock10", "10"}, {"Stock1", "c"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i]->m_strKey, expected[i].first);
        EXPECT_EQ(entries[i]->m_strValue, expected[i].second);
    }

    EXPECT_TRUE(VLRegistry::DeleteKey("PaperStocks", "Stock0"));
    // The value is already gone, so deleting it again reports failure.
    EXPECT_FALSE(VLRegistry::DeleteKey("PaperStocks", "Stock0"));
    EXPECT_EQ(VLRegistry::ReadSection("PaperStocks", entries), 3);
    EXPECT_EQ(entries[0]->m_strKey, "Stock2");
}

TEST_F(SettingsStore, AnEmptyKeyAndValueEmptyTheSection) {
    for (int k = 1; k <= 3; ++k)
        VLRegistry::Write("Workspace3", VLFormat("Document%d", k), "C:\\A.VL3");
    // A neighbour with a similar name, which must outlive the clearing of Workspace3.
    VLRegistry::Write("Workspace4", "Document1", "C:\\B.VL3");
    // A key with a subkey is the harder case, since the subkey has to be removed along with it.
    WriteRaw(Section("Workspace3") + "\\Nested", "v", REG_SZ, "x", 2);

    // An empty key clears the section only together with an empty value. With any text the call is
    // refused and every entry stays.
    EXPECT_FALSE(VLRegistry::Write("Workspace3", "", "x"));
    EXPECT_EQ(VLRegistry::Read("Workspace3", "Document2", ""), "C:\\A.VL3");
    EXPECT_TRUE(VLRegistry::Write("Workspace3", "", ""));
    // The key itself is gone, not just its values.
    EXPECT_FALSE(KeyExists(Section("Workspace3")));
    CRegistryEntryArray entries;
    EXPECT_EQ(VLRegistry::ReadSection("Workspace3", entries), 0);
    EXPECT_EQ(VLRegistry::Read("Workspace3", "Document1", ""), "");
    EXPECT_EQ(VLRegistry::Read("Workspace4", "Document1", ""), "C:\\B.VL3");
    // Clearing a section that is not there is no failure.
    EXPECT_TRUE(VLRegistry::Write("Workspace3", "", ""));
}

TEST_F(SettingsStore, AStoreThatCannotBeWrittenSaysSoAndStillReads) {
    ASSERT_TRUE(VLRegistry::Write("General", "Magnify", 126));
    // From here each kind of write must report failure: changing a value, adding one, clearing the
    // section, deleting a key, saving a placement and writing to win.ini.
    VLSetSettingsReadOnly(true);
    EXPECT_FALSE(VLRegistry::Write("General", "Magnify", 150));
    EXPECT_FALSE(VLRegistry::Write("General", "Other", "x"));
    EXPECT_FALSE(VLRegistry::Write("General", "", ""));
    EXPECT_FALSE(VLRegistry::DeleteKey("General", "Magnify"));
    WINDOWPLACEMENT wp;
    EXPECT_FALSE(VLWindowPlacement::Write("Settings", "WindowPos", wp));
    EXPECT_FALSE(CWindowsRegistry::Write("intl", "sList", ";"));
    // The refused 150 must not show up here, so a failed write leaves no trace in what is read
    // later.
    EXPECT_EQ(VLRegistry::Read("General", "Magnify", 0), 126);
    CRegistryEntryArray entries;
    // Only Magnify is there, so the refused "Other" was not added either.
    EXPECT_EQ(VLRegistry::ReadSection("General", entries), 1);
    // Switched back so that writing works again for whatever follows.
    VLSetSettingsReadOnly(false);
}

TEST_F(SettingsStore, GeneralPathFallsBackWhenMissingOrEmpty) {
    TestStrings strings({{956, "EventListPath"}});
    EXPECT_EQ(VLRegistry::ReadSectionGeneralPath(956, VLPath("C:\\VELLORA\\")), "C:\\VELLORA\\");
    // A stored empty text counts as missing, so the default path is used again.
    VLRegistry::WriteSectionGeneral(956, "");
    EXPECT_EQ(VLRegistry::ReadSectionGeneralPath(956, VLPath("C:\\VELLORA\\")), "C:\\VELLORA\\");
    VLRegistry::WriteSectionGeneral(956, "D:\\LISTS");
    EXPECT_EQ(VLRegistry::ReadSectionGeneralPath(956, VLPath("C:\\VELLORA\\")), "D:\\LISTS");
    // The id 957 has no string, which also leads to the default.
    EXPECT_EQ(VLRegistry::ReadSectionGeneralPath(957, VLPath("C:\\X")), "C:\\X");
}

TEST_F(SettingsStore, EachSectionIsASubkeyOfItsName) {
    TestStrings strings({{20603, "PrintDoubleSided"}});
    // Holds the three functions of one section. The write and read functions are templates, so
    // their argument types are spelled out below to give each pointer a definite function.
    struct Case {
        CString (*name)();
        BOOL (*write)(const char*, const char*);
        CString (*read)(UINT, const char*);
        const char* expected;
    } cases[] = {
        {VLRegistry::GetSectionGeneral, VLRegistry::WriteSectionGeneral<const char*, const char*>,
         VLRegistry::ReadSectionGeneral<UINT, const char*>, "General"},
        {VLRegistry::GetSectionPaperStocks, VLRegistry::WriteSectionPaperStocks<const char*, const char*>,
         VLRegistry::ReadSectionPaperStocks<UINT, const char*>, "PaperStocks"},
        {VLRegistry::GetSectionDate, VLRegistry::WriteSectionDate<const char*, const char*>,
         VLRegistry::ReadSectionDate<UINT, const char*>, "Date"},
        {VLRegistry::GetSectionPrinter, VLRegistry::WriteSectionPrinter<const char*, const char*>,
         VLRegistry::ReadSectionPrinter<UINT, const char*>, "Printer"},
        {VLRegistry::GetSectionImport, VLRegistry::WriteSectionImport<const char*, const char*>,
         VLRegistry::ReadSectionImport<UINT, const char*>, "Import"},
        {VLRegistry::GetSectionExport, VLRegistry::WriteSectionExport<const char*, const char*>,
         VLRegistry::ReadSectionExport<UINT, const char*>, "Export"},
        {VLRegistry::GetSectionLastFind, VLRegistry::WriteSectionLastFind<const char*, const char*>,
         VLRegistry::ReadSectionLastFind<UINT, const char*>, "LastFind"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.name(), c.expected);
        // The rounds before this one wrote the same key to other sections, so the default shows
        // that the sections are kept apart.
        EXPECT_EQ(c.read(20603, "No"), "No");
        // Each section stores its own name as the value, so a read from the wrong section would
        // return the wrong word.
        EXPECT_TRUE(c.write("PrintDoubleSided", c.expected));
        RawValue v = ReadRaw(Section(c.expected), "PrintDoubleSided");
        EXPECT_TRUE(v.found) << c.expected;
        // Written by key text and read by id: both must lead to the same value.
        EXPECT_EQ(c.read(20603, "No"), c.expected);
    }
}

class WinIni : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLSetLocaleOverride("C");
    }
};

// The lengths lie on both sides of 1024, where a fixed buffer of that size would cut the value,
// and 3000 lies well beyond it.
TEST_F(WinIni, ValuesAreReadWholeHoweverLong) {
    for (size_t length : {1022, 1023, 1024, 1025, 3000}) {
        std::string value(length, 'v');
        // The different last character marks the end of the value.
        value.back() = 'E';
        ASSERT_TRUE(CWindowsRegistry::Write("Suite", "Long", value.c_str()));
        EXPECT_EQ(CWindowsRegistry::Read("Suite", "Long", "").str(), value) << length;
    }
    EXPECT_EQ(CWindowsRegistry::Read("Suite", "Missing", "dflt"), "dflt");
    // A long default must come back whole too, not only a stored value.
    std::string longDefault(2000, 'd');
    EXPECT_EQ(CWindowsRegistry::Read("Suite", "Missing", longDefault.c_str()).str(), longDefault);
}

TEST_F(WinIni, IntlByKeyOrStringId) {
    TestStrings strings({{1200, "iMeasure"}});
    EXPECT_EQ(CWindowsRegistry::GetSectionIntl(), "intl");
    EXPECT_TRUE(CWindowsRegistry::WriteSectionIntl(1200, "0"));
    char buf[16];
    // Read with the Win32 call to show that the value landed where other programs look for it.
    GetProfileString("intl", "iMeasure", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "0");
    EXPECT_EQ(CWindowsRegistry::ReadSectionIntl("iMeasure", "1"), "0");
    EXPECT_EQ(CWindowsRegistry::ReadSectionIntl(1200, "1"), "0");
    // A missing key string reads the default and writes nothing.
    EXPECT_EQ(CWindowsRegistry::ReadSectionIntl(1201, "1"), "1");
    EXPECT_FALSE(CWindowsRegistry::WriteSectionIntl(1201, "x"));
    // Had the refused write stored something under an empty key, "none" would not come back.
    GetProfileString("intl", "", "none", buf, sizeof buf);
    EXPECT_STREQ(buf, "none");
}

// The three-letter codes are compared without regard to case, and several can share an offset, as
// FRC and Fra do with 400. Unknown codes, the two-letter "de" and empty text all give 0.
TEST_F(WinIni, CountryOffsetFollowsTheEnginesLanguageTable) {
    const std::pair<const char*, int> cases[] = {
        {"ENU", 0},    {"eng", 0},   {"ISL", 0},   {"dan", 100}, {"NLD", 200}, {"fin", 300}, {"FRC", 400},
        {"Fra", 400},  {"deu", 500}, {"ITA", 600}, {"nor", 700}, {"PTG", 800}, {"esp", 900}, {"ESN", 900},
        {"sve", 1000}, {"USA", 0},   {"xyz", 0},   {"de", 0},    {"", 0},
    };
    for (const auto& [language, offset] : cases) {
        ASSERT_TRUE(WriteProfileString("intl", "sLanguage", language));
        // The setting changes in each round, so the offset has to be read afresh and not kept from
        // an earlier call.
        EXPECT_EQ(VLLanguage::GetCountryOffset(), offset) << language;
    }
    // A null value deletes the entry, and without it the offset is 0.
    WriteProfileString("intl", "sLanguage", nullptr);
    EXPECT_EQ(VLLanguage::GetCountryOffset(), 0);
}

TEST_F(WinIni, CountryOffsetOfTheLocaleSeededAtFirstStart) {
    // No language is written here. The locale replaces the one from SetUp before the offset is
    // first asked for, and Danish gives the same 100 as "dan" in the table above.
    VLSetLocaleOverride("da_DK.UTF-8");
    EXPECT_EQ(VLLanguage::GetCountryOffset(), 100);
}

class WindowPlacement : public PlatformTestEnv {
protected:
    // Compares field by field. POINT and RECT have no comparison of their own, so one side is
    // wrapped in CPoint or CRect.
    static bool Same(const WINDOWPLACEMENT& a, const WINDOWPLACEMENT& b) {
        return a.length == b.length && a.flags == b.flags && a.showCmd == b.showCmd &&
               CPoint(a.ptMinPosition) == b.ptMinPosition && CPoint(a.ptMaxPosition) == b.ptMaxPosition &&
               CRect(a.rcNormalPosition) == b.rcNormalPosition;
    }
    // Mixes negative positions with sizes above 255, so that errors in sign or byte order show in
    // the stored bytes.
    static WINDOWPLACEMENT Sample() {
        WINDOWPLACEMENT wp;
        wp.length = sizeof wp;
        wp.flags = WPF_RESTORETOMAXIMIZED;
        wp.showCmd = 3;
        wp.ptMinPosition = {-1, -1};
        wp.ptMaxPosition = {-4, -23};
        wp.rcNormalPosition = {10, 20, 810, 620};
        return wp;
    }
    // Fills every field with a pattern, so a test can tell whether a read touched the structure.
    static WINDOWPLACEMENT Sentinel() {
        WINDOWPLACEMENT wp;
        wp.length = wp.flags = wp.showCmd = 0x5A5A5A5A;
        wp.ptMinPosition = wp.ptMaxPosition = {0x5A5A, 0x5A5A};
        wp.rcNormalPosition = {0x5A5A, 0x5A5A, 0x5A5A, 0x5A5A};
        return wp;
    }
};

TEST_F(WindowPlacement, RoundTripsItsFortyFourBytes) {
    WINDOWPLACEMENT wp = Sample();
    ASSERT_TRUE(VLWindowPlacement::Write("Workspace1", "WindowPos0", wp));
    RawValue v = ReadRaw(VLRegistry::GetRoot() + "\\Workspace1", "WindowPos0");
    EXPECT_EQ(v.type, REG_BINARY);
    // Three 4-byte numbers, two points and a rectangle make 12 + 16 + 16 = 44 bytes, each number
    // lowest byte first. So -4 is FC FF FF FF, -23 is E9 FF FF FF, 810 is 2A 03 00 00 and 620 is
    // 6C 02 00 00.
    const std::vector<BYTE> expected = {44,   0,    0,    0,    2,    0,    0,    0,    3,    0,    0,
                                        0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC, 0xFF,
                                        0xFF, 0xFF, 0xE9, 0xFF, 0xFF, 0xFF, 10,   0,    0,    0,    20,
                                        0,    0,    0,    0x2A, 3,    0,    0,    0x6C, 2,    0,    0};
    EXPECT_EQ(v.data, expected);

    // Starting from the pattern proves that the read filled every field.
    WINDOWPLACEMENT back = Sentinel();
    ASSERT_TRUE(VLWindowPlacement::Read("Workspace1", "WindowPos0", back));
    EXPECT_TRUE(Same(back, wp));
}

TEST_F(WindowPlacement, AnythingButFortyFourBytesOfLengthFortyFourIsAbsent) {
    WINDOWPLACEMENT wp = Sentinel();
    EXPECT_FALSE(VLWindowPlacement::Read("Settings", "WindowPos", wp));
    // The smallest valid value: 44 zero bytes whose first field, the length, says 44.
    std::vector<BYTE> good(44, 0);
    good[0] = 44;
    // One value has 43 bytes, one 45, and the third has the right size but a length field of 40.
    std::vector<BYTE> shortValue(good.begin(), good.end() - 1), longValue = good, badLength = good;
    longValue.push_back(0);
    badLength[0] = 40;
    CString section = VLRegistry::GetRoot() + "\\Settings";
    for (const auto& bytes : {shortValue, longValue, badLength}) {
        WriteRaw(section, "WindowPos", REG_BINARY, bytes.data(), DWORD(bytes.size()));
        EXPECT_FALSE(VLWindowPlacement::Read("Settings", "WindowPos", wp)) << bytes.size();
    }
    // The bytes are right but the type is not, so the read must refuse them.
    WriteRaw(section, "WindowPos", REG_SZ, good.data(), 44);
    EXPECT_FALSE(VLWindowPlacement::Read("Settings", "WindowPos", wp));
    // Five reads have failed by now, and none may have changed a field of the structure.
    WINDOWPLACEMENT untouched = Sentinel();
    EXPECT_TRUE(Same(wp, untouched));

    // The same bytes stored as binary are accepted, so it was the type alone that failed above.
    WriteRaw(section, "WindowPos", REG_BINARY, good.data(), 44);
    EXPECT_TRUE(VLWindowPlacement::Read("Settings", "WindowPos", wp));
    EXPECT_EQ(wp.length, 44u);
    // The pattern is gone, so the zeros were really copied in.
    EXPECT_EQ(wp.rcNormalPosition.right, 0);
}

} // namespace
