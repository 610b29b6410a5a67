/*
 * Checks that start-up takes date formats, date order and week start from two stores: the [intl]
 * settings seeded as win.ini and the date section of the registry. A test seeds one or both, runs
 * VLDate::Init and the reset calls, then reads the outcome back through printed dates and registry
 * keys. Long and Short print fixed dates, so the texts depend only on the formats and language in
 * force. The order of Init and SetLanguage matters, because stored pictures are written only after
 * a language is chosen.
 */
#include "DatesTestEnv.h"

#include "VLDate.h"
#include "VLDateFormat.h"

#include "settings/SettingsHooks.h"
#include "velbase/VLRegistry.h"

namespace {

class Init : public DatesTestEnv {
protected:
    static CString DateKey(const char* key) {
        return VLRegistry::Read(VLRegistry::GetSectionDate(), key, "<none>");
    }
    static void SetDateKey(const char* key, const char* value) {
        VLRegistry::Write(VLRegistry::GetSectionDate(), key, value);
    }
    // The start-up of the calendar program, as in a fresh process.
    static void StartUp(LANGUAGE language) {
        // Drops the state left by earlier calls in this process, so a second StartUp begins like
        // the first.
        VLResetDateTimeInfo();
        VLDate::Init();
        VLDate::ResetDateTimeFromWinIni();
        VLDate::SetLanguage(language);
        VLDate::Init();
    }
    // FALSE prints with the Windows format, TRUE with the program's own.
    static CString Long(BOOL program) {
        CString out;
        VLDate(1, 1, 1995).DateToLongString(out, program);
        return out;
    }
    // Day 5 and month 3 differ and are both below 10, so the text shows field order as well as
    // zero padding.
    static CString Short(BOOL program) {
        CString out;
        VLDate(5, 3, 1995).DateToShortString(out, program);
        return out;
    }
};

} // namespace

TEST_F(Init, UsEnglishWhereNothingElseIsSet) {
    VLSetLocaleOverride("en_US.UTF-8");
    EXPECT_TRUE(VLDate::Init());
    EXPECT_EQ(Long(FALSE), "Sunday, January 01, 1995");
    EXPECT_EQ(Long(TRUE), "Sunday, January 01, 1995");
    EXPECT_EQ(Short(FALSE), "3/5/95");
    EXPECT_EQ(VLDate::GetStartDayOfWeek(), 0);
    EXPECT_EQ(VLDate::GetMaxYear(), 2200);
    EXPECT_EQ(VLGetDateTimeInfo().dateOrder, DO_MDY);
}

TEST_F(Init, DefaultLanguageFollowsTheRegionalSettings) {
    ASSERT_TRUE(VLSeedWinIni("[intl]\niCountry=49\nsLongDate=dd MMMM yyyy\nsShortDate=dd.MM.yyyy\n"
                             "iTime=1\nsTime=:\n"));
    // Differs from the seeded dd.MM.yyyy on purpose: it must survive the first Init and be
    // replaced by the one after SetLanguage.
    SetDateKey("sShortDate", "yy/MM/dd");
    // The first initialisation comes before the language is chosen: nothing is written.
    VLDate::Init();
    VLDate::ResetDateTimeFromWinIni();
    EXPECT_EQ(DateKey("sLongDate"), "<none>");
    EXPECT_EQ(DateKey("sShortDate"), "yy/MM/dd");
    EXPECT_EQ(VLDate::GetStartDayOfWeek(), 1);
    EXPECT_EQ(VLDate::GetDateOrder(), DO_DMY);
    // With the default language the program's formats are the Windows ones.
    EXPECT_EQ(Short(TRUE), "05.03.1995");
    EXPECT_EQ(Long(TRUE), "01 January 1995");
    CString time;
    // 870 minutes are 14 hours and 30 minutes, and iTime=1 keeps the hour at 14.
    VLTime(870).TimeToString(time, VLTime::PROGRAM_FORMAT, VLTime::FULL_DESIGNATOR);
    EXPECT_EQ(time, "14:30 AM");

    VLDate::SetLanguage(LANGUAGE_ENGLISH);
    VLDate::Init();
    EXPECT_EQ(DateKey("sLongDate"), "dd MMMM yyyy");
    EXPECT_EQ(DateKey("sShortDate"), "dd.MM.yyyy");
}

TEST_F(Init, AnotherLanguageKeepsTheStoredPictures) {
    ASSERT_TRUE(VLSeedWinIni("[intl]\niCountry=1\nsLongDate=dddd, MMMM dd, yyyy\nsShortDate=M/d/yy\n"));
    SetDateKey("sLongDate", "dddd d. MMMM yyyy");
    SetDateKey("sShortDate", "d.M.yyyy");
    // The second round proves that the first start-up did not rewrite the keys it will read again.
    for (int start = 0; start < 2; ++start) {
        StartUp(LANGUAGE_GERMAN);
        EXPECT_EQ(DateKey("sLongDate"), "dddd d. MMMM yyyy");
        EXPECT_EQ(DateKey("sShortDate"), "d.M.yyyy");
        EXPECT_EQ(Long(TRUE), "Sonntag 1. Januar 1995");
        // The layout is that of the Windows picture, yet the names are German: language and
        // picture are independent.
        EXPECT_EQ(Long(FALSE), "Sonntag, Januar 01, 1995");
        EXPECT_EQ(Short(TRUE), "5.3.1995");
        EXPECT_EQ(Short(FALSE), "3/5/95");
        EXPECT_EQ(VLDate::GetStartDayOfWeek(), 0);
    }

    // A changed picture shows after the formats are read again.
    SetDateKey("sShortDate", "yyyy-MM-dd");
    VLDate::ResetLongDateInfo();
    EXPECT_EQ(Short(TRUE), "1995-03-05");
    EXPECT_EQ(Short(FALSE), "3/5/95");

    // A picture the reader refuses gives way to the default one.
    SetDateKey("sLongDate", "d/M/yyyy");
    VLDate::ResetLongDateInfo();
    EXPECT_EQ(Long(TRUE), "Sonntag, Januar 01, 1995");
}

TEST_F(Init, StartDayByCountry) {
    struct {
        const char* country;
        int start;
    } cases[] = {{"1", 0}, {"31", 0}, {"55", 0}, {"61", 0}, {"64", 0}, {"49", 1}, {"44", 1}, {"33", 1}};
    for (auto& c : cases) {
        ASSERT_TRUE(VLSeedWinIni((std::string("[intl]\niCountry=") + c.country + "\n").c_str()));
        // No reset comes between the rounds, so Init must work out the start day afresh from
        // iCountry; 0 is Sunday, 1 Monday.
        VLDate::Init();
        EXPECT_EQ(VLDate::GetStartDayOfWeek(), c.start) << c.country;
    }
}
