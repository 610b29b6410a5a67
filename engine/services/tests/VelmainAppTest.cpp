// The application object as InitInstance leaves it.

#include "VelmainAppTestEnv.h"

#include "velbase/CWindowsRegistry.h"

#include "base/DosPath.h"

#include <gtest/gtest.h>

class VelmainApp : public VelmainAppTestEnv {};

TEST_F(VelmainApp, FilledByInitInstance) {
    const CEngineSettings& s = Settings();
    EXPECT_EQ(GetVelmainApp(), &App());
    EXPECT_EQ(s.m_bAutoSave, 1);
    EXPECT_EQ(s.m_bAutoUpdate, 1);
    EXPECT_EQ(s.m_bShowOverflow, 1);
    EXPECT_EQ(s.m_bShowPictures, 1);
    EXPECT_STREQ(s.m_strProductTitle, "Vellora");
    EXPECT_STREQ(s.m_strIntlSection, "intl");
    EXPECT_EQ(s.m_chListSeparator, ';');
    EXPECT_EQ(s.m_chDecimal, '.');
    // Both entries hold the same base; 8000 is also the value used when no usable base is found.
    EXPECT_EQ(s.m_nLanguageStringBase[0], 8000);
    EXPECT_EQ(s.m_nLanguageStringBase[1], 8000);
    EXPECT_EQ(s.m_nFirstEventList, 0);
    EXPECT_EQ(App().GetCurrentEventListIndex(), 0);
    // A COLORREF keeps red in its lowest byte, so 0x000080 is dark red and 0x800000 dark blue.
    const COLORREF standard[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                   0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                   0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(s.m_Colors[i], standard[i]) << i;
    // The display at 96 dpi, 1024 x 768.
    EXPECT_EQ(s.m_nDisplayType, 3);
    EXPECT_EQ(s.m_nScreenHorzRes, 1024);
    EXPECT_EQ(s.m_nScreenVertRes, 768);
    EXPECT_EQ(s.m_nScreenLogPixelsX, 96);
    EXPECT_EQ(s.m_nScreenLogPixelsY, 96);
    EXPECT_EQ(s.m_nScreenHorzSize, 271); // round(1024 x 25.4 / 96)
    // 768 x 25.4 / 96 = 203.2, rounded to 203.
    EXPECT_EQ(s.m_nScreenVertSize, 203);
    // The paper-stock table holds at least the built-in stock.
    EXPECT_GE(s.GetSize(), 1);
}

TEST_F(VelmainApp, ProgramFolderIsTheModulesFolder) {
    char module[MAX_PATH] = {};
    GetModuleFileName(nullptr, module, MAX_PATH);
    App().InitInstance();
    const VLPath& dir = Settings().m_ProgramDir;
    ASSERT_FALSE(dir.IsEmpty());
    // The folder keeps its closing backslash, so a file name can be appended directly, as the next
    // checks do.
    EXPECT_EQ(dir[dir.GetLength() - 1], '\\');
    EXPECT_STREQ(dir + VLPath::ExtractFileName(module), module);
    EXPECT_EQ(VLDosToNative(dir + "x"), std::string(std::getenv("VL_BIN_DIR")) + "/x");
}

// A leading number from 0 to 4 is taken and text after it is ignored, so "2 plain" gives 2.
// Anything else, such as "5", "-1" or an empty value, gives 3, the same as no entry.
TEST_F(VelmainApp, DisplayTypeSetting) {
    const struct {
        const char* stored;
        int type;
    } cases[] = {{nullptr, 3}, {"0", 0}, {"4", 4}, {"2 plain", 2}, {"5", 3}, {"x", 3}, {"", 3}, {"-1", 3}};
    for (const auto& c : cases) {
        if (c.stored)
            VLRegistry::Write("General", "DisplayType", c.stored);
        else
            VLRegistry::DeleteKey("General", "DisplayType");
        // The setting is read in InitInstance, so it has to run again after each change of the
        // registry.
        App().InitInstance();
        EXPECT_EQ(Settings().m_nDisplayType, c.type) << (c.stored ? c.stored : "(absent)");
    }
}

TEST_F(VelmainApp, DecimalSeparatorFromWinIni) {
    // Written before InitInstance runs again, which replaces the '.' that the first test finds
    // with the comma.
    CWindowsRegistry::Write("intl", "sDecimal", ",");
    App().InitInstance();
    EXPECT_EQ(Settings().m_chDecimal, ',');
}

namespace {
// The text LoadBase hands out; null stands for a missing string.
const char* g_base = nullptr;
// Answers id 25160 alone and returns 0 for the rest, so the language base is the one string
// InitInstance can load during this test.
int LoadBase(UINT id, char* buf, int size) {
    if (id != 25160 || !g_base) return 0;
    int n = int(std::min(std::strlen(g_base), size_t(size - 1)));
    std::memcpy(buf, g_base, size_t(n));
    buf[n] = '\0';
    return n;
}
} // namespace

TEST_F(VelmainApp, LanguageBaseOutsideTheBlocksIsEnglish) {
    // Both ends of the range 8000 to 9000 count as valid: "9000" is kept, while "7999", "9001" and
    // text that is no number fall back to 8000.
    const struct {
        const char* text;
        int base;
    } cases[] = {{"7999", 8000}, {"9001", 8000}, {"8500", 8500},
                 {"9000", 9000}, {"abc", 8000},  {nullptr, 8000}};
    VLSetStringLoader(LoadBase);
    for (const auto& c : cases) {
        g_base = c.text;
        App().InitInstance();
        EXPECT_EQ(Settings().m_nLanguageStringBase[0], c.base) << (c.text ? c.text : "(missing)");
        EXPECT_EQ(Settings().m_nLanguageStringBase[1], c.base) << (c.text ? c.text : "(missing)");
    }
    // Takes LoadBase out again, because the loader is global and would answer for later tests.
    VLSetStringLoader(nullptr);
}

// A plain TEST without the fixture, so no application is created for it; it also relies on earlier
// fixtures having removed theirs.
TEST(VelmainAppAlone, NoApplicationNoEngine) {
    EXPECT_EQ(GetVelmainApp(), nullptr);
}
