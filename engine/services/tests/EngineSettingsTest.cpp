// The settings block: defaults, clamps and letter rules, converter seeding and what goes back to the store.

#include "services/CEngineSettings.h"

#include "modules/Modules.h"
#include "velbase/VLRegistry.h"

#include "base/CString.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

// Loads a CEngineSettings from a registry that the test has filled, and checks the members that
// result; then goes the other way and checks the keys that UpdateUpbeamIni writes. The fixture
// supplies VELRES.DLL, whose strings seed the converter lists, and a program folder that exists.
// Loaded makes a fresh settings object each time, so state passes between two loads through the
// registry alone. Tests therefore call Store before Loaded, and a changed key has no effect on an
// object already loaded.
const char* kGeneral = "General";

// Set-up runs base first and tear-down runs base last, so the library and the program folder are
// released while the platform environment still stands.
class EngineSettings : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLSetProgramFolder(std::getenv("VL_BIN_DIR"));
        m_velres = LoadLibrary("VELRES.DLL");
        ASSERT_NE(m_velres, nullptr);
        WriteNativeFile(Home() + "/prog/keep", "");
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp has failed, so the handle may be null.
        if (m_velres) FreeLibrary(m_velres);
        VLSetProgramFolder(nullptr);
        PlatformTestEnv::TearDown();
    }
    static std::unique_ptr<CEngineSettings> Loaded(const char* programDir = "C:\\prog\\") {
        auto s = std::make_unique<CEngineSettings>();
        // Has to be set before loading, because the default paths are derived from it.
        s->m_ProgramDir = programDir;
        s->LoadEngineSettings();
        return s;
    }
    // A null value deletes the key, which is how a table row asks for the absent case; an empty
    // string is stored as a real value.
    static void Store(const char* key, const char* value) {
        if (value)
            VLRegistry::Write(kGeneral, key, value);
        else
            VLRegistry::DeleteKey(kGeneral, key);
    }
    HMODULE m_velres = nullptr;
};

} // namespace

TEST_F(EngineSettings, NumbersFlagsAndLetters) {
    // Numbers out of range move to the nearest limit, while absent or unreadable ones take the
    // default: for HyphenZone "5" gives 10 and "150" gives 100, but "many" gives 30.
    // MinColumnWidth differs, as zero or less gives the default 100 and 7 is kept. Letters count
    // from A as 1, so "c" gives 3, and anything that is not a letter gives 26.
    const struct {
        const char* key;
        const char* stored; // nullptr: absent
        // Flags and numbers are both WORD members, so one pointer type serves the whole table.
        WORD CEngineSettings::*member;
        int expected;
    } cases[] = {
        {"HyphenZone", nullptr, &CEngineSettings::m_nHyphenZone, 30},
        {"HyphenZone", "5", &CEngineSettings::m_nHyphenZone, 10},
        {"HyphenZone", "150", &CEngineSettings::m_nHyphenZone, 100},
        {"HyphenZone", "-3", &CEngineSettings::m_nHyphenZone, 10},
        {"HyphenZone", "many", &CEngineSettings::m_nHyphenZone, 30},
        {"Magnify", nullptr, &CEngineSettings::m_nMagnify, 126},
        {"Magnify", "20", &CEngineSettings::m_nMagnify, 50},
        {"Magnify", "300", &CEngineSettings::m_nMagnify, 200},
        {"Magnify", "-5", &CEngineSettings::m_nMagnify, 200}, // compared unsigned
        {"MinWordLength", "2", &CEngineSettings::m_nMinWordLength, 3},
        {"MinWordLength", "11", &CEngineSettings::m_nMinWordLength, 10},
        {"EventMarginX", "25", &CEngineSettings::m_nEventMarginX, 20},
        {"EventMarginY", "-1", &CEngineSettings::m_nEventMarginY, 0},
        {"SecondLineIndentPercent", "51", &CEngineSettings::m_nSecondLineIndentPercent, 50},
        {"PictureBorder", "101", &CEngineSettings::m_nPictureBorder, 100},
        {"NoteLines", "0", &CEngineSettings::m_nNoteLines, 1},
        {"BigPicturePercent", "5", &CEngineSettings::m_nBigPicturePercent, 10},
        {"BigPicturePercent", "90", &CEngineSettings::m_nBigPicturePercent, 80},
        {"BigPictureDescMargin", "200", &CEngineSettings::m_nBigPictureDescMargin, 100},
        {"BigPictureBorderMargin", nullptr, &CEngineSettings::m_nBigPictureBorderMargin, 4},
        {"HeaderMargin", nullptr, &CEngineSettings::m_nHeaderMargin, 10},
        {"FooterMargin", nullptr, &CEngineSettings::m_nFooterMargin, 5},
        {"MinColumnWidth", "0", &CEngineSettings::m_nMinColumnWidth, 100},
        {"MinColumnWidth", "-4", &CEngineSettings::m_nMinColumnWidth, 100},
        {"MinColumnWidth", "7", &CEngineSettings::m_nMinColumnWidth, 7},
        {"MinNoteHeight", "500", &CEngineSettings::m_nMinNoteHeight, 500},
        {"AutoSaveSpan", nullptr, &CEngineSettings::m_nAutoSaveSpan, 15},
        {"UpdateSpan", "30", &CEngineSettings::m_nUpdateSpan, 30},
        {"AutoSave", "1", &CEngineSettings::m_bAutoSave, 1},
        {"AutoSave", nullptr, &CEngineSettings::m_bAutoSave, 0},
        {"DefaultPriority", "c", &CEngineSettings::m_nDefaultPriority, 3},
        {"DefaultPriority", "A", &CEngineSettings::m_nDefaultPriority, 1},
        {"DefaultPriority", "7", &CEngineSettings::m_nDefaultPriority, 26},
        {"DefaultPriority", "*", &CEngineSettings::m_nDefaultPriority, 26},
        {"DefaultPriority", nullptr, &CEngineSettings::m_nDefaultPriority, 26},
        {"CategoryConflict", "Use", &CEngineSettings::m_nCategoryConflict, 1},
        {"CategoryConflict", "ignore", &CEngineSettings::m_nCategoryConflict, 2},
        {"CategoryConflict", "x", &CEngineSettings::m_nCategoryConflict, 0},
        {"CategoryConflict", nullptr, &CEngineSettings::m_nCategoryConflict, 0},
        {"Default duration", "45", &CEngineSettings::m_nDefaultDuration, 45},
        {"Default duration", "abc", &CEngineSettings::m_nDefaultDuration, 60},
        {"DisableHyphenation", "yes", &CEngineSettings::m_bDisableHyphenation, 1},
        {"DisableHyphenation", nullptr, &CEngineSettings::m_bDisableHyphenation, 0},
        {"FormSizeScale", nullptr, &CEngineSettings::m_bFormSizeScale, 1},
        {"FormSizeScale", "n", &CEngineSettings::m_bFormSizeScale, 0},
        {"Autolink events and calendars", "N", &CEngineSettings::m_bAutolink, 0},
        {"Always use property sheet", "y", &CEngineSettings::m_bAlwaysUsePropertySheet, 1},
        {"Save images in files", nullptr, &CEngineSettings::m_bSaveImagesInFiles, 0},
        // No year at all would end every open repeat at its first date: ten years on from the clock.
        {"LastYear", nullptr, &CEngineSettings::m_nLastYear, 1995 + 10},
        {"LastYear", "0", &CEngineSettings::m_nLastYear, 1995 + 10},
        {"LastYear", "2030", &CEngineSettings::m_nLastYear, 2030},
    };
    for (const auto& c : cases) {
        Store(c.key, c.stored);
        EXPECT_EQ(Loaded().get()->*c.member, c.expected)
            << c.key << " = " << (c.stored ? c.stored : "(absent)");
        // Rows share keys, and a later row may expect the key to be absent, so nothing may be left
        // behind.
        Store(c.key, nullptr);
    }
}

TEST_F(EngineSettings, ColumnSampleAndDelimiter) {
    const struct {
        const char* stored;
        const char* text;
        int length;
    } cases[] = {{nullptr, "NNNNNN", 6},
                 {"", "NNNNNN", 6},
                 {"W", "NNNNNN", 6},
                 {"Wm", "Wm", 2},
                 {"abcdefghijkl", "abcdefghijkl", 10}};
    // A sample needs at least two characters: "W" is replaced by the default and "Wm" is kept. The
    // length stops at 10 although the text stays whole, so the 12 letters of the last row give
    // length 10, and the two members must not be assumed to agree.
    for (const auto& c : cases) {
        Store("ColumnWidthTestString", c.stored);
        auto s = Loaded();
        EXPECT_STREQ(s->m_strColumnWidthTest, c.text);
        EXPECT_EQ(s->m_nColumnTestLength, c.length) << c.text;
    }
    EXPECT_EQ(Loaded()->m_chImportExportDelimiter, ',');
    // Only the first character of the stored string counts, so the bar after the tab is dropped.
    Store("ImportExportDelimitor", "\t|");
    EXPECT_EQ(Loaded()->m_chImportExportDelimiter, '\t');
}

TEST_F(EngineSettings, PathsAndTheirDefaults) {
    // With no paths stored, everything falls back to the program folder.
    auto s = Loaded();
    EXPECT_STREQ(s->m_EventListPath, "C:\\prog\\");
    EXPECT_STREQ(s->m_CurrentEventListDir, "C:\\prog\\");
    EXPECT_STREQ(s->m_GraphicsPath, "C:\\prog\\");
    EXPECT_STREQ(s->m_CalendarPath, "C:\\prog\\");
    EXPECT_STREQ(s->m_CategoryFile, "C:\\prog\\VLSTYLE3.VLY");

    // The calendar path and the category file follow the event list path when they have no key of
    // their own. This path is stored without a closing backslash and kept so, yet the category
    // file must still be joined with one.
    Store("EventListPath", "C:\\lists");
    Store("GraphicsPath", "C:\\pics\\");
    s = Loaded();
    EXPECT_STREQ(s->m_CalendarPath, "C:\\lists");
    EXPECT_STREQ(s->m_CategoryFile, "C:\\lists\\VLSTYLE3.VLY");
    EXPECT_STREQ(s->m_CurrentGraphicsDir, "C:\\pics\\");
    // Keys of their own now take over from the event list path, which is still stored.
    Store("CategoriesPath", "C:\\cats");
    Store("CalendarPath", "C:\\cals\\");
    s = Loaded();
    EXPECT_STREQ(s->m_CategoryFile, "C:\\cats\\VLSTYLE3.VLY");
    EXPECT_STREQ(s->m_CalendarPath, "C:\\cals\\");
}

TEST_F(EngineSettings, UnusableProgramFolderFallsBackToTheDataFolder) {
    // The category file written at exit must land somewhere that can be written.
    auto s = Loaded("C:\\gone\\");
    // Same place as .local/share under the home folder, seen as a C: path. All the defaults must
    // move there together, since C:\gone was not created.
    const CString data = "C:\\.local\\share\\Norvane\\Vellora\\";
    EXPECT_STREQ(s->m_EventListPath, data);
    EXPECT_STREQ(s->m_GraphicsPath, data);
    EXPECT_STREQ(s->m_CalendarPath, data);
    EXPECT_STREQ(s->m_CategoryFile, data + "VLSTYLE3.VLY");
    EXPECT_TRUE(VLPath::IsValidPath(s->m_CategoryFile));

    // An absolute XDG_DATA_HOME replaces the .local/share part, while the two folder names below
    // it stay. The variable belongs to the whole process, so it is removed again afterwards.
    setenv("XDG_DATA_HOME", (Home() + "/xdg").c_str(), 1);
    EXPECT_STREQ(CEngineSettings::DefaultDataDir("C:\\gone\\"), "C:\\xdg\\Norvane\\Vellora\\");
    unsetenv("XDG_DATA_HOME");
}

TEST_F(EngineSettings, ConvertersSeededOnceFromVelres) {
    CString first;
    ASSERT_TRUE(first.LoadString(852));
    Loaded();
    // The fallback -1 tells a missing count from a stored zero.
    EXPECT_EQ(VLRegistry::Read("Import", "NumberOfImports", -1), 1);
    EXPECT_STREQ(VLRegistry::Read("Import", "IMPORT1", ""), first);
    EXPECT_EQ(VLRegistry::Read("Export", "NumberOfExports", -1), 1);
    EXPECT_TRUE(first.LoadString(912));
    EXPECT_STREQ(VLRegistry::Read("Export", "EXPORT1", ""), first);

    // A user's list stays as it is.
    VLRegistry::Write("Import", "NumberOfImports", 2);
    VLRegistry::Write("Import", "IMPORT1", "mine");
    // A second load finds a count already present and must not seed again; otherwise "mine" would
    // be overwritten by string 852.
    Loaded();
    EXPECT_STREQ(VLRegistry::Read("Import", "IMPORT1", ""), "mine");
    EXPECT_EQ(VLRegistry::Read("Import", "NumberOfImports", -1), 2);
}

namespace {
// Kept at namespace scope because the loader is a plain function and has no other way to reach the
// strings.
std::map<UINT, std::string> g_strings;
// Copies at most size - 1 bytes so that the closing zero fits, and returns the length without it.
// An unknown id or a buffer without room returns 0, which is how a string is reported missing.
int LoadTestString(UINT id, char* buf, int size) {
    auto it = g_strings.find(id);
    if (it == g_strings.end() || size <= 0) return 0;
    int n = int(std::min(it->second.size(), size_t(size - 1)));
    std::memcpy(buf, it->second.data(), size_t(n));
    buf[n] = '\0';
    return n;
}
} // namespace

TEST_F(EngineSettings, SeedingNumbersKeysByTheirStringsPlace) {
    // 855 is left out on purpose, to put a gap in the middle of the import strings.
    for (UINT id = 852; id <= 859; ++id)
        if (id != 855) g_strings[id] = "\"In " + std::to_string(id) + "\" VLNV_X.DLL *.x";
    for (UINT id = 912; id <= 917; ++id)
        g_strings[id] = "\"Out " + std::to_string(id) + "\" VLNV_X.DLL *.x";
    VLSetStringLoader(LoadTestString);
    Loaded();
    // The loader is global, so it is taken out as soon as the load is done and cannot feed later
    // tests.
    VLSetStringLoader(nullptr);

    // A key's number comes from its string's place and not from a running count: 856 - 851 gives
    // IMPORT5, and the missing 855 leaves no IMPORT4. The count is the number of strings found, 7,
    // even though the highest key is IMPORT8.
    const struct {
        const char* section;
        std::vector<std::pair<std::string, std::string>> entries;
    } expected[] = {
        {"Import",
         {{"IMPORT1", g_strings[852]},
          {"IMPORT2", g_strings[853]},
          {"IMPORT3", g_strings[854]},
          {"IMPORT5", g_strings[856]},
          {"IMPORT6", g_strings[857]},
          {"IMPORT7", g_strings[858]},
          {"IMPORT8", g_strings[859]},
          {"NumberOfImports", "7"}}},
        {"Export",
         {{"EXPORT1", g_strings[912]},
          {"EXPORT2", g_strings[913]},
          {"EXPORT3", g_strings[914]},
          {"EXPORT4", g_strings[915]},
          {"EXPORT5", g_strings[916]},
          {"EXPORT6", g_strings[917]},
          {"NumberOfExports", "6"}}},
    };
    for (const auto& e : expected) {
        CRegistryEntryArray entries;
        // The sizes must match before the loop, which uses one index for both lists. Comparing by
        // index also fixes the order of the entries, with the count last.
        ASSERT_EQ(VLRegistry::ReadSection(e.section, entries), int(e.entries.size())) << e.section;
        for (int i = 0; i < entries.GetSize(); ++i) {
            EXPECT_STREQ(entries[i]->m_strKey, e.entries[size_t(i)].first.c_str());
            EXPECT_STREQ(entries[i]->m_strValue, e.entries[size_t(i)].second.c_str());
        }
    }
}

TEST_F(EngineSettings, WrittenBackAsTheEighteenKeys) {
    CEngineSettings s;
    s.m_GraphicsPath = "C:\\pics\\";
    s.m_EventListPath = "C:\\lists\\";
    s.m_CalendarPath = "C:\\cals\\";
    // The largest WORD value, which must come out as 65535 and not as a negative number.
    s.m_nAutoSaveSpan = 65535;
    s.m_bAutoSave = 1;
    s.m_bAutoUpdate = 0;
    s.m_nUpdateSpan = 20;
    s.m_nScreenRes = 3;
    s.m_bMarkListsWithNotes = 1;
    s.m_bDisplayUpdateDlg = 1;
    s.m_nLastYear = 2005;
    s.m_nDefaultPriority = 3;
    s.m_nDefaultDuration = 90;
    s.m_nCategoryConflict = 1;
    s.m_bFormSizeScale = 0;
    s.m_bAlwaysUsePropertySheet = 1;
    s.m_bAutolink = 0;
    s.m_bSaveImagesInFiles = 1;
    s.UpdateUpbeamIni();

    // The section is listed by a script that reads the registry file on disk, so the check covers
    // the key order and the exact text without going through VLRegistry::Read.
    const std::string script = std::string(std::getenv("VL_TEST_DATA")) + "/reg_section.py";
    int rc = -1;
    std::string listing =
        RunCommand(PythonPath() + " '" + script + "' '" + Root() + "/registry/HKCU.reg' '\\General'", &rc);
    ASSERT_EQ(rc, 0);
    // Flags are not all spelled alike: AutoSave, AutoUpdate and MarkListsWithNotes are written as
    // 1 or 0, the others as y or n. Priority 3 becomes the letter C.
    EXPECT_EQ(listing, "GraphicsPath=C:\\pics\\\n"
                       "EventListPath=C:\\lists\\\n"
                       "CalendarPath=C:\\cals\\\n"
                       "AutoSaveSpan=65535\n"
                       "AutoSave=1\n"
                       "AutoUpdate=0\n"
                       "UpdateSpan=20\n"
                       "ScreenRes=3\n"
                       "MarkListsWithNotes=1\n"
                       "DisplayUpdateDlg=y\n"
                       "LastYear=2005\n"
                       "DefaultPriority=C\n"
                       "Default duration=90\n"
                       "CategoryConflict=Use\n"
                       "FormSizeScale=n\n"
                       "Always use property sheet=y\n"
                       "Autolink events and calendars=n\n"
                       "Save images in files=y\n");

    // Priority 26 and the other conflict answers.
    const struct {
        // Priorities 1 to 25 become letters, so 25 gives Y, but 26 is written as "*" and never as
        // Z. Loading turns "*" back into 26.
        WORD priority, conflict;
        const char *letter, *answer;
    } cases[] = {{26, 0, "*", "Dialog"}, {25, 2, "Y", "Ignore"}, {1, 0, "A", "Dialog"}};
    for (const auto& c : cases) {
        s.m_nDefaultPriority = c.priority;
        s.m_nCategoryConflict = c.conflict;
        // The same object is written again, so each pass must replace the values left by the one
        // before.
        s.UpdateUpbeamIni();
        EXPECT_STREQ(VLRegistry::Read(kGeneral, "DefaultPriority", ""), c.letter);
        EXPECT_STREQ(VLRegistry::Read(kGeneral, "CategoryConflict", ""), c.answer);
    }
}

TEST_F(EngineSettings, WhatIsWrittenReadsBackTheSame) {
    Store("DefaultPriority", "c");
    Store("CategoryConflict", "Use");
    // With no stored year the load works one out from the clock, 1995 + 10. Writing then fixes it
    // as the text "2005", and the second load reads that text back.
    Store("LastYear", nullptr);
    auto s = Loaded();
    s->UpdateUpbeamIni();
    auto again = Loaded();
    EXPECT_EQ(again->m_nDefaultPriority, 3);
    EXPECT_EQ(again->m_nCategoryConflict, 1);
    EXPECT_EQ(again->m_nLastYear, 2005);
    EXPECT_STREQ(VLRegistry::Read(kGeneral, "LastYear", ""), "2005");
    // These two flags are on by default, so they show that a default survives being written as y
    // and read again.
    EXPECT_EQ(again->m_bFormSizeScale, 1);
    EXPECT_EQ(again->m_bAutolink, 1);
    EXPECT_STREQ(again->m_EventListPath, s->m_EventListPath);
}
