/*
 * Checks how GetLocaleInfo and the locale ids get their answers from three sources: the [intl]
 * section of WIN.INI, a built-in table of locale rows, and the environment or override that picks
 * a row. The first locale or profile query fills a missing [intl] section from the picked row.
 * From then on the section's own values win, and the table supplies what the section lacks. The
 * tests therefore set the environment before the first query, and call VLSeedWinIni again when
 * they want another row within one test.
 */
#include "settings/Locale.h"
#include "settings/Profile.h"
#include "settings/SettingsHooks.h"

#include "testing/PlatformTestEnv.h"

#include <cstdlib>
#include <set>

namespace {

class LocaleTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        // The locale variables of the machine running the tests would otherwise pick the row and
        // change the expected texts.
        for (const char* name : {"LC_ALL", "LC_TIME", "LANG"})
            unsetenv(name);
    }
    // The raw bytes, so that line ends and key order are compared too.
    std::string WinIni() const { return ReadNativeFile(Root() + "/Windows/WIN.INI"); }
    static std::string Info(LCTYPE type, LCID lcid = LOCALE_USER_DEFAULT) {
        char buf[64];
        int n = GetLocaleInfo(lcid, type, buf, sizeof buf);
        return n > 0 ? std::string(buf, size_t(n - 1)) : "<none>";
    }
};

// The whole section as seeded for de_DE. The clock is a 24-hour one (iTime=1), so s1159 and s2359
// are empty, but their lines are still written.
const char kGermanIntl[] = "[intl]\r\nsLanguage=deu\r\niCountry=49\r\nsShortDate=dd.MM.yy\r\n"
                           "sLongDate=dddd, d. MMMM yyyy\r\niTime=1\r\ns1159=\r\ns2359=\r\nsTime=:\r\n"
                           "iMeasure=0\r\nsList=;\r\nsDecimal=,\r\n";

TEST_F(LocaleTest, FirstStartUnderGermanLangWritesTheGermanRow) {
    setenv("LANG", "de_DE.UTF-8", 1);
    // This query must come before the file is read: it is what puts the [intl] section into
    // WIN.INI.
    EXPECT_EQ(Info(LOCALE_SSHORTDATE), "dd.MM.yy");
    EXPECT_EQ(WinIni(), kGermanIntl);
    EXPECT_EQ(GetThreadLocale(), 0x0407u);
    EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
    // An outside reader sees the same section.
    std::string script = Scratch("intl.py");
    WriteNativeFile(script, "import configparser, sys\n"
                            "p = configparser.RawConfigParser()\n"
                            "p.read(sys.argv[1], encoding='cp1252')\n"
                            "i = p['intl']\n"
                            "print(i['iCountry'], i['sLanguage'], i['sDecimal'], i['sList'], i['iMeasure'],"
                            " i['sShortDate'], sep='|')\n");
    int rc = -1;
    EXPECT_EQ(RunCommand(PythonPath() + " " + script + " " + Root() + "/Windows/WIN.INI", &rc),
              "49|deu|,|;|0|dd.MM.yy\n");
    EXPECT_EQ(rc, 0);
}

TEST_F(LocaleTest, CAndPosixGetTheUsRow) {
    // C names no country, yet yields the complete US row, with a 12-hour clock (iTime=0) and
    // therefore both the AM and PM texts.
    setenv("LANG", "C", 1);
    EXPECT_EQ(Info(LOCALE_SLONGDATE), "dddd, MMMM dd, yyyy");
    EXPECT_EQ(WinIni(), "[intl]\r\nsLanguage=enu\r\niCountry=1\r\nsShortDate=M/d/yy\r\n"
                        "sLongDate=dddd, MMMM dd, yyyy\r\niTime=0\r\ns1159=AM\r\ns2359=PM\r\nsTime=:\r\n"
                        "iMeasure=1\r\nsList=,\r\nsDecimal=.\r\n");
    EXPECT_EQ(GetThreadLocale(), 0x0409u);
}

TEST_F(LocaleTest, TheRowFollowsLcTimeThenLang) {
    // LC_ALL beats LC_TIME, which beats LANG. The encoding after the dot and the modifier after
    // the @ play no part. An unlisted country falls back to its language's main row (de_LU gives
    // deu and 49), an unknown language to the US row (xx_YY gives enu and 1).
    struct Case {
        const char* lcAll;
        const char* lcTime;
        const char* lang;
        const char* sLanguage;
        const char* iCountry;
    } cases[] = {
        {nullptr, nullptr, nullptr, "enu", "1"},
        {nullptr, nullptr, "POSIX", "enu", "1"},
        {nullptr, nullptr, "C.UTF-8", "enu", "1"},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fra", "33"},
        {"sv_SE.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "sve", "46"},
        {nullptr, nullptr, "de_AT.ISO-8859-1", "deu", "43"},
        {nullptr, nullptr, "de_DE@euro", "deu", "49"},
        {nullptr, nullptr, "de_LU.UTF-8", "deu", "49"},
        {nullptr, nullptr, "fr_CA", "frc", "2"},
        {nullptr, nullptr, "en_GB.UTF-8", "eng", "44"},
        {nullptr, nullptr, "nn_NO.UTF-8", "nor", "47"},
        {nullptr, nullptr, "xx_YY.UTF-8", "enu", "1"},
    };
    for (const Case& c : cases) {
        const char* values[] = {c.lcAll, c.lcTime, c.lang};
        const char* names[] = {"LC_ALL", "LC_TIME", "LANG"};
        // A null entry has to unset its variable, or the value from the previous case would still
        // decide.
        for (int i = 0; i < 3; ++i)
            values[i] ? (void)setenv(names[i], values[i], 1) : (void)unsetenv(names[i]);
        ASSERT_TRUE(VLSeedWinIni("")); // as if WIN.INI had just been made
        EXPECT_EQ(Info(LOCALE_SABBREVLANGNAME), c.sLanguage) << (c.lang ? c.lang : "-");
        EXPECT_EQ(Info(LOCALE_ICOUNTRY), c.iCountry) << (c.lang ? c.lang : "-");
    }
    // The override wins over the environment.
    VLSetLocaleOverride("it_IT.UTF-8");
    // Without a new seeding, the US section left by the last case would answer with ":" as its
    // time separator.
    ASSERT_TRUE(VLSeedWinIni(""));
    EXPECT_EQ(Info(LOCALE_STIME), ".");
}

TEST_F(LocaleTest, TheTableCoversTheLanguagesAndCountriesTheEngineKnows) {
    // The engine picks its language by these [intl] codes, and on old systems by these countries.
    const std::set<std::string> languages = {"ENG", "ISL", "ENU", "DAN", "NLD", "FIN", "FRC", "FRA",
                                             "DEU", "ITA", "NOR", "PTG", "ESP", "ESN", "SVE"};
    const std::set<std::string> countries = {"1",  "31", "32", "33", "34", "39", "41",  "43", "44",
                                             "45", "46", "47", "49", "52", "55", "351", "358"};
    // The check at the end runs one way: the rows may give further codes, but each listed code
    // must come from at least one locale.
    std::set<std::string> seenLanguages, seenCountries;
    for (const char* locale : {"en_US", "en_GB", "en_CA", "is_IS", "da_DK", "nl_NL", "nl_BE", "fi_FI",
                               "fr_FR", "fr_BE", "fr_CH", "fr_CA", "de_DE", "de_AT", "de_CH", "it_IT",
                               "it_CH", "nb_NO", "pt_PT", "pt_BR", "es_ES", "es_MX", "sv_SE"}) {
        VLSetLocaleOverride(locale);
        ASSERT_TRUE(VLSeedWinIni(""));
        std::string lang = Info(LOCALE_SABBREVLANGNAME);
        // The section holds lower-case codes such as deu, the set above upper-case ones.
        for (char& ch : lang)
            ch = char(toupper(ch));
        seenLanguages.insert(lang);
        seenCountries.insert(Info(LOCALE_ICOUNTRY));
        // Every row is complete, and only the US measures in inches.
        for (LCTYPE t : {LOCALE_SSHORTDATE, LOCALE_SLONGDATE, LOCALE_STIME, LOCALE_SLIST, LOCALE_SDECIMAL})
            EXPECT_NE(Info(t), "") << locale;
        EXPECT_EQ(Info(LOCALE_IMEASURE), std::string(locale) == "en_US" ? "1" : "0") << locale;
        // A 24-hour row may leave the morning text empty, as the German one does.
        if (Info(LOCALE_ITIME) == "0") {
            EXPECT_NE(Info(LOCALE_S1159), "") << locale;
        }
        // The locale id of the row reads the same values without WIN.INI.
        EXPECT_EQ(Info(LOCALE_SSHORTDATE | LOCALE_NOUSEROVERRIDE, GetThreadLocale()),
                  Info(LOCALE_SSHORTDATE));
    }
    for (const std::string& l : languages)
        EXPECT_TRUE(seenLanguages.count(l)) << l;
    for (const std::string& c : countries)
        EXPECT_TRUE(seenCountries.count(c)) << c;
}

TEST_F(LocaleTest, WinIniIsTheTruthOnceItHasIntl) {
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(Info(LOCALE_SSHORTDATE), "dd.MM.yy");
    // The user edits the file by hand, as in the Control Panel days.
    std::string text = WinIni();
    text.replace(text.find("dd.MM.yy"), 8, "yyyy-MM-dd");
    // From here the file names the French row, although LANG still asks for the German one.
    text.replace(text.find("sLanguage=deu"), 13, "sLanguage=fra");
    text.replace(text.find("iCountry=49"), 11, "iCountry=33");
    WriteNativeFile(Root() + "/Windows/WIN.INI", text);
    EXPECT_EQ(Info(LOCALE_SSHORTDATE), "yyyy-MM-dd");
    // With the user's own format skipped, the French date appears, not the German dd.MM.yy.
    EXPECT_EQ(Info(LOCALE_SSHORTDATE | LOCALE_NOUSEROVERRIDE), "dd/MM/yy");
    EXPECT_EQ(GetThreadLocale(), 0x040Cu);
    // Another locale's table row, asked for by id.
    EXPECT_EQ(Info(LOCALE_SLONGDATE, 0x0409), "dddd, MMMM dd, yyyy");
    // A key missing from [intl] falls back to the table.
    ASSERT_TRUE(WriteProfileString("intl", "sList", nullptr));
    EXPECT_EQ(Info(LOCALE_SLIST), ";");
}

TEST_F(LocaleTest, AnExistingIntlSectionIsNeverRewritten) {
    // The section counts as present despite its different case. It names no language, so LANG
    // picks the row for the missing keys: the decimal sign is the German comma.
    const std::string hand = "[windows]\r\nload=\r\n\r\n[Intl]\r\nsShortDate=d/M/yyyy\r\n";
    WriteNativeFile(Root() + "/Windows/WIN.INI", hand);
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(Info(LOCALE_SSHORTDATE), "d/M/yyyy");
    EXPECT_EQ(Info(LOCALE_SDECIMAL), ",");
    EXPECT_EQ(WinIni(), hand);
}

TEST_F(LocaleTest, AWinIniWithoutIntlGetsTheSectionAppended) {
    WriteNativeFile(Root() + "/Windows/win.ini", "[windows]\r\nload=\r\n");
    setenv("LANG", "de_DE.UTF-8", 1);
    char buf[16];
    // The key is there but empty, so the answer is 0 characters and not the default "x". This
    // plain profile read is also enough to get [intl] added.
    EXPECT_EQ(GetProfileString("windows", "load", "x", buf, sizeof buf), 0u);
    std::string expected = "[windows]\r\nload=\r\n\r\n";
    expected += kGermanIntl;
    EXPECT_EQ(ReadNativeFile(Root() + "/Windows/win.ini"), expected);
}

TEST_F(LocaleTest, BufferAndArgumentRules) {
    VLSetLocaleOverride("C");
    char buf[4];
    // A null buffer of size 0 asks for the room needed: "M/d/yy" has 6 characters, plus the NUL
    // makes 7. The 4-byte buffer below is therefore too small for it, but holds "AM" with its NUL,
    // 3 bytes.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, nullptr, 0), 7);
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buf, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_S1159, buf, 4), 3);
    EXPECT_STREQ(buf, "AM");
    // An unknown type and an unknown locale id both return 0, and only the last error tells them
    // apart.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, 0x7777, buf, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    EXPECT_EQ(GetLocaleInfo(0x1234, LOCALE_SLIST, buf, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

} // namespace
