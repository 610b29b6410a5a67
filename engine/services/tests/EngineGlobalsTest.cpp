// The utility pens, the version text and the language tables.

#include "services/EngineGlobals.h"

#include "modules/Modules.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Checks the lookup of a language and its number base by letter code and by country number, then
// the shared pens and the version text. The lookups write through reference arguments, so the
// table loops seed these with values that show whether they were written. The pen and version
// tests need set-up of their own first: InitializeUtilityLib for the pens, the program folder and
// VELRES.DLL for the version.
TEST(Language, ByCodeWithoutCase) {
    const struct {
        const char* code;
        BOOL found;
        LANGUAGE language;
        WORD base;
    } cases[] = {
        {"ENG", TRUE, LANGUAGE_ENGLISH, 8000},   {"isl", TRUE, LANGUAGE_ENGLISH, 8000},
        {"Enu", TRUE, LANGUAGE_ENGLISH, 8000},   {"DAN", TRUE, LANGUAGE_DANISH, 8100},
        {"nld", TRUE, LANGUAGE_DUTCH, 8200},     {"FIN", TRUE, LANGUAGE_FINNISH, 8300},
        {"FRC", TRUE, LANGUAGE_FRENCH, 8400},    {"fra", TRUE, LANGUAGE_FRENCH, 8400},
        {"deu", TRUE, LANGUAGE_GERMAN, 8500},    {"ITA", TRUE, LANGUAGE_ITALIAN, 8600},
        {"NOR", TRUE, LANGUAGE_NORWEGIAN, 8700}, {"PTG", TRUE, LANGUAGE_PORTUGUESE, 8800},
        {"ESP", TRUE, LANGUAGE_SPANISH, 8900},   {"esn", TRUE, LANGUAGE_SPANISH, 8900},
        {"SVE", TRUE, LANGUAGE_SWEDISH, 9000},   {"USA", FALSE, LANGUAGE_SPANISH, 1},
        {"DE", FALSE, LANGUAGE_SPANISH, 1},      {"DEUT", FALSE, LANGUAGE_SPANISH, 1},
        {"", FALSE, LANGUAGE_SPANISH, 1},
    };
    for (const auto& c : cases) {
        // A code that is not found must leave both outputs alone: the "USA" row expects these same
        // seeds back, Spanish and 1.
        LANGUAGE language = LANGUAGE_SPANISH;
        WORD base = 1;
        EXPECT_EQ(LanguageFromCode(CString(c.code), language, base), c.found) << c.code;
        EXPECT_EQ(language, c.language) << c.code;
        EXPECT_EQ(base, c.base) << c.code;
    }
}

TEST(Language, ByCountry) {
    const struct {
        int country;
        LANGUAGE language;
    } cases[] = {
        {31, LANGUAGE_DUTCH},      {32, LANGUAGE_FRENCH},      {33, LANGUAGE_FRENCH},
        {41, LANGUAGE_FRENCH},     {34, LANGUAGE_SPANISH},     {52, LANGUAGE_SPANISH},
        {39, LANGUAGE_ITALIAN},    {43, LANGUAGE_GERMAN},      {49, LANGUAGE_GERMAN},
        {45, LANGUAGE_DANISH},     {46, LANGUAGE_SWEDISH},     {47, LANGUAGE_NORWEGIAN},
        {55, LANGUAGE_PORTUGUESE}, {351, LANGUAGE_PORTUGUESE}, {358, LANGUAGE_FINNISH},
        {44, LANGUAGE_ENGLISH},    {1, LANGUAGE_ENGLISH},      {0, LANGUAGE_ENGLISH},
        {-49, LANGUAGE_ENGLISH},
    };
    for (const auto& c : cases) {
        // Unlike a failed code lookup, an unknown country still assigns: 0 and -49 must replace
        // the Swedish seed with English.
        LANGUAGE language = LANGUAGE_SWEDISH;
        WORD base = 0;
        LanguageFromCountry(c.country, language, base);
        EXPECT_EQ(language, c.language) << c.country;
        // The bases lie 100 apart in enum order: Danish, with the value 2, gives 8000 + 100 * 1 =
        // 8100.
        EXPECT_EQ(base, 8000 + 100 * (int(c.language) - 1)) << c.country;
    }
    LANGUAGE language;
    WORD base;
    // Plain numbers here, so that renumbering the enum cannot shift the formula above unnoticed.
    LanguageFromCountry(351, language, base);
    EXPECT_EQ(base, 8800);
    LanguageFromCountry(358, language, base);
    EXPECT_EQ(base, 8300);
}

class EngineGlobalsTest : public PlatformTestEnv {};

TEST_F(EngineGlobalsTest, UtilityPens) {
    InitializeUtilityLib();
    const EngineGlobals& g = GetEngineGlobals();
    const struct {
        const CPen* pen;
        UINT style;
        int width;
    } cases[] = {{&g.m_penDash, PS_DASH, 0}, {&g.m_penDot, PS_DOT, 0}, {&g.m_penWide, PS_SOLID, 2}};
    for (const auto& c : cases) {
        LOGPEN lp{};
        ASSERT_TRUE(::GetObject(c.pen->m_hObject, sizeof lp, &lp));
        EXPECT_EQ(lp.lopnStyle, c.style);
        EXPECT_EQ(lp.lopnWidth.x, c.width);
        EXPECT_EQ(lp.lopnColor, RGB(0, 0, 0));
    }
    // Initialization alone must leave the handle cache empty.
    for (HGDIOBJ h : g.m_hCached)
        EXPECT_EQ(h, nullptr);
}

TEST_F(EngineGlobalsTest, VersionText) {
    // The folder is set before the load because VELRES.DLL is named without a path.
    VLSetProgramFolder(std::getenv("VL_BIN_DIR"));
    HMODULE velres = LoadLibrary("VELRES.DLL");
    ASSERT_NE(velres, nullptr);
    CString text;
    MakeVersionString(text);
    EXPECT_STREQ(text, "Version 3.03");
    FreeLibrary(velres);
    VLSetProgramFolder(nullptr);
}
