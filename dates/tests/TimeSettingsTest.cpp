#include "DatesTestEnv.h"

#include "VLDate.h"
#include "VLTime.h"
#include "VLTimeFormat.h"

#include "resources/ModuleTable.h"
#include "resources/Resources.h"
#include "settings/SettingsHooks.h"
#include "velbase/VLRegistry.h"

namespace {

class TimeSettings : public DatesTestEnv {
protected:
    static CString General(const char* key) {
        return VLRegistry::Read(VLRegistry::GetSectionGeneral(), key, "<none>");
    }
    static void SetGeneral(const char* key, const char* value) {
        VLRegistry::Write(VLRegistry::GetSectionGeneral(), key, value);
    }
    static CString Code(VLTime::FORMAT f) {
        CString code;
        VLTime::GetVLTimeFormat(f).TimeFormatToString(code);
        return code;
    }
};

} // namespace

TEST_F(TimeSettings, StringsLoadAlongTheChain) {
    struct {
        UINT id;
        const char* text;
    } strings[] = {{24179, "iTime"}, {24180, "iTLzero"}, {24181, "s1159"}, {24182, "s2359"}, {24184, "sTime"},
                   {25154, "0"},     {25155, "0"},       {25156, "AM"},    {25157, "PM"},    {25159, ":"}};
    for (auto& s : strings) {
        CString text;
        EXPECT_TRUE(text.LoadString(s.id)) << s.id;
        EXPECT_EQ(text, s.text);
    }
    // They are velchron's own, found in its module on the chain.
    HINSTANCE owner = AfxFindResourceHandle(MAKEINTRESOURCE(24179 / 16 + 1), RT_STRING);
    VLModuleInfo info;
    ASSERT_TRUE(VLGetModuleInfo(owner, info));
    EXPECT_NE(info.nativePath.find("libvelchron.so"), std::string::npos) << info.nativePath;
}

TEST_F(TimeSettings, ProgramValuesFromGeneralWindowsValuesFromIntl) {
    ASSERT_TRUE(VLSeedWinIni("[intl]\niTime=1\niTLzero=1\nsTime=.\ns1159=vorm.\ns2359=nachm.\n"));
    SetGeneral("iTime", "0");
    SetGeneral("sTime", "h");
    SetGeneral("s2359", "p.m.");
    VLDate::ResetTimeInfo();
    EXPECT_EQ(Code(VLTime::WINDOWS_FORMAT), "HMsCZA(vorm.){nachm.}.");
    // Missing keys take the table's defaults.
    EXPECT_EQ(Code(VLTime::PROGRAM_FORMAT), "HMsczA(AM){p.m.}h");
    // Nothing is written back before the language is chosen.
    EXPECT_EQ(General("iTime"), "0");
    EXPECT_EQ(General("s1159"), "<none>");
}

TEST_F(TimeSettings, MissingWindowsKeysTakeTheProgramValues) {
    ASSERT_TRUE(VLSeedWinIni("[intl]\niTime=x\nsTime=\n"));
    SetGeneral("iTime", "1");
    SetGeneral("iTLzero", "yes");
    SetGeneral("s1159", "morning");
    VLDate::ResetTimeInfo();
    // A non-numeric iTime in [intl] falls back to the program's; a non-numeric iTLzero in General to "0".
    EXPECT_EQ(Code(VLTime::PROGRAM_FORMAT), "HMsCzA(morning){PM}:");
    // An empty separator in [intl] is a value, not a missing key.
    EXPECT_EQ(Code(VLTime::WINDOWS_FORMAT), "HMsCzA(morning){PM}");
}

TEST_F(TimeSettings, WriteBackOnlyOnceTheDefaultLanguageIsChosen) {
    ASSERT_TRUE(VLSeedWinIni("[intl]\niTime=1\nsTime=.\ns1159=AM\ns2359=PM\n"));
    SetGeneral("iTime", "0");
    SetGeneral("sTime", ":");

    // Start-up before the language is known, then with another language: General keeps its values.
    VLDate::ResetTimeInfo();
    VLDate::SetLanguage(LANGUAGE_GERMAN);
    VLDate::ResetTimeInfo();
    VLDate::ResetTimeInfo();
    EXPECT_EQ(General("iTime"), "0");
    EXPECT_EQ(General("sTime"), ":");
    EXPECT_EQ(General("iTLzero"), "<none>");

    // The default language: General follows the regional settings where they differ.
    VLDate::SetLanguage(LANGUAGE_ENGLISH);
    VLDate::ResetTimeInfo();
    EXPECT_EQ(General("iTime"), "1");
    EXPECT_EQ(General("sTime"), ".");
    EXPECT_EQ(General("s1159"), "<none>");
    // The program's format of this pass is the one read before the write.
    EXPECT_EQ(Code(VLTime::PROGRAM_FORMAT), "HMsczA(AM){PM}:");
    VLDate::ResetTimeInfo();
    EXPECT_EQ(Code(VLTime::PROGRAM_FORMAT), "HMsCzA(AM){PM}.");
}

TEST_F(TimeSettings, LanguageRule) {
    struct {
        int in;
        int language;
    } cases[] = {{1, 1}, {5, 5}, {11, 11}, {12, 1}, {0, 1}, {-3, 1}};
    for (auto& c : cases) {
        VLDate::SetLanguage(LANGUAGE(c.in));
        EXPECT_EQ(int(VLDate::GetLanguage()), c.language) << c.in;
        EXPECT_EQ(VLGetDateTimeInfo().currentStringBase, 8000 + 100 * (c.language - 1));
    }
}
