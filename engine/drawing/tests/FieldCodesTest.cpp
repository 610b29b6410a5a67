/*
 * Expands &-codes in calendar text and compares the result with literal strings, with ICU's
 * English ordinals and with a table of Hebrew dates. The tests fill the fixture's ctx with the
 * dates, event, list or document their codes read, then call Expand. Its second argument selects
 * event text (1) or text outside an event (0), which can change where a date comes from. Long
 * dates also depend on the picture set through SetLongDate, so that call must come before the
 * expansion.
 */
#include "drawing/FieldCodes.h"

#include "VelmainAppTestEnv.h"

#include "data/VLCalDoc.h"
#include "data/VLEvent.h"

#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

class FieldCodesTest : public VelmainAppTestEnv {
protected:
    void SetUp() override {
        VelmainAppTestEnv::SetUp();
        // The expanded and date-sensitive flags live outside ctx, so a fresh fixture alone would
        // not clear what an earlier test left in them.
        ResetFieldCodeState();
    }
    std::string Expand(const char* source, int eventContext = 1, int noRuleCodes = 0) {
        CString result;
        const WORD n = ExpandString(ctx, CString(source), result, eventContext, noRuleCodes);
        EXPECT_EQ(n, result.GetLength()) << source;
        return std::string(result);
    }
    // Windows long date pattern for the span and title texts.
    static void SetLongDate(const char* picture) {
        CString p(picture);
        // The format object is shared and not part of ctx, so a picture holds for later expansions
        // until the next call. The function returns void because gtest's ASSERT macros need that.
        ASSERT_TRUE(VLDate::GetVLDateFormat(FALSE).StringToLDF(p));
    }
    VLFieldContext ctx;
};

std::string Ordinal(WORD language, WORD n, BOOL feminine = FALSE) {
    CString s;
    ConvertToOrdinal(language, s, n, feminine);
    return std::string(s);
}

} // namespace

TEST_F(FieldCodesTest, EnglishOrdinalsAgreeWithIcuForEverySixteenBitNumber) {
    UErrorCode status = U_ZERO_ERROR;
    icu::RuleBasedNumberFormat rbnf(icu::URBNF_ORDINAL, icu::Locale("en"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    // Zero has its own check below because it takes no suffix. ASSERT stops at the first mismatch
    // instead of reporting thousands.
    for (int n = 1; n <= 65535; ++n) {
        icu::UnicodeString u;
        rbnf.format(int32_t(n), u);
        std::string want;
        u.findAndReplace(",", "").toUTF8String(want);
        ASSERT_EQ(Ordinal(8000, WORD(n)), want) << n;
    }
    EXPECT_EQ(Ordinal(8000, 0), "0");
    EXPECT_EQ(Ordinal(8000, 112, TRUE), "112th");
}

TEST_F(FieldCodesTest, OrdinalRuleFollowsTheCalendarsLanguage) {
    // The suffix strings stay the base library's (English here); only the choice among them moves.
    struct Case {
        // Read the expected suffix as a choice, not as English: 7rd for 8900 means its rule picked
        // the string that English uses for 3. In 8000 the last two digits decide before the last
        // one, so 111 takes th although 21 takes st.
        WORD language, n;
        const char* want;
    } cases[] = {
        {8200, 2, "2st"},       {8600, 13, "13st"}, {8400, 1, "1st"},   {8400, 2, "2th"},
        {8900, 11, "11"},       {8900, 3, "3st"},   {8900, 2, "2nd"},   {8900, 7, "7rd"},
        {9000, 2, "2st"},       {9000, 3, "3nd"},   {8000, 21, "21st"}, {8000, 111, "111th"},
        {8000, 1011, "1011th"}, {8000, 10, "10th"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ordinal(c.language, c.n), c.want) << c.language << " " << c.n;
}

TEST_F(FieldCodesTest, WordsThatAreNoCodeOrLackTheirContextStayAsTyped) {
    ctx.hasOccurrence = TRUE;
    ctx.occurrenceNumber = 3;
    struct Case {
        const char* source;
        // eventContext 0 leaves &count alone even though an occurrence is set, and noRuleCodes 1
        // leaves &line alone. Otherwise a rule code becomes an escape byte and one character. A
        // digit ends the code word, so &count1 gives 3rd1, and &rem discards the text after it,
        // codes included.
        int eventContext, noRuleCodes;
        const char* want;
    } cases[] = {
        {"&hello world", 1, 0, "&hello world"},
        {"&COUNT time", 1, 0, "3rd time"},
        // Accented letters are letters: the word runs on and is no code.
        {"&count\xe9 &count\xc9", 1, 0, "&count\xe9 &count\xc9"},
        {"&count1", 1, 0, "3rd1"},
        {"&&count", 1, 0, "&3rd"},
        {"a & b", 1, 0, "a & b"},
        {"&count", 0, 0, "&count"},
        {"&countnum.", 1, 0, "3."},
        {"&line", 1, 1, "&line"},
        {"&line", 1, 0, "\x1b#"},
        {"x&linebold&linedash&linedot&next", 1, 0, "x\x1b$\x1b%\x1b&\x1b("},
        {"Stay &rem dropped &count", 1, 0, "Stay "},
        {"&pageno", 1, 0, "&pageno"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expand(c.source, c.eventContext, c.noRuleCodes), c.want) << c.source;
    ctx.formIndex = 4;
    EXPECT_EQ(Expand("page &pageno", 0), "page 4");
    ctx.printForm = 2;
    EXPECT_EQ(Expand("page &pageno", 0), "page 2");
}

TEST_F(FieldCodesTest, FlagsFollowTheLastExpansion) {
    ctx.hasOccurrence = TRUE;
    ctx.occurrenceNumber = 1;
    Expand("&countnum");
    EXPECT_TRUE(FieldCodesExpanded());
    // The bare number from &countnum does not mark the text as date-sensitive, but the ordinal
    // from &count does.
    EXPECT_FALSE(FieldCodesDateSensitive());
    Expand("&count");
    EXPECT_TRUE(FieldCodesDateSensitive());
    Expand("plain");
    EXPECT_FALSE(FieldCodesExpanded());
    EXPECT_FALSE(FieldCodesDateSensitive());
}

TEST_F(FieldCodesTest, AnniversariesCountWholeYearsFromTheWedding) {
    VLEvent wedding;
    ctx.event = &wedding;
    ctx.hasCell = TRUE;
    ctx.eventStart = VLDate(12, 6, 1975).JulianDate();
    struct Case {
        // 12 June 1995 completes 20 years from 12 June 1975; 11 June is one day short and gives
        // 19. The start day and days before it have wordings of their own, and 70 years shows no
        // gift name.
        VLDate shown;
        const char* source;
        const char* want;
    } cases[] = {
        {VLDate(12, 6, 1995), "&anniv", "20th Anniversary (Platinum)"},
        {VLDate(11, 6, 1995), "&anniv", "19th Anniversary (Bronze)"},
        {VLDate(12, 6, 1975), "&anniv", "Wedding day"},
        {VLDate(12, 6, 1983), "&anniv", "8th Anniversary (Linens//Lace)"},
        {VLDate(12, 6, 2045), "&anniv", "70th Anniversary"},
        {VLDate(12, 6, 2005), "&birthday", "30th Birthday"},
        {VLDate(12, 6, 2005), "&birthanniv", "30th Birth Anniversary"},
        {VLDate(12, 6, 1975), "&birthday", "Day of Birth"},
        {VLDate(1, 6, 1975), "&birthday", "before Day of Birth"},
        {VLDate(12, 6, 1976), "&hdeath", "1st Yahrzeit"},
    };
    for (const Case& c : cases) {
        ctx.cellDate = c.shown;
        EXPECT_EQ(Expand(c.source), c.want) << c.source;
    }
    // A cell without a valid date takes the date of the cell holding the occurrence.
    ctx.cellDate = VLDate();
    // With the cell date invalid, 1985 - 1975 gives the 10th. With both dates invalid the text
    // takes the "before" wording, and with no event it reads as the day itself.
    ctx.occurCellDate = VLDate(12, 6, 1985);
    EXPECT_EQ(Expand("&anniv"), "10th Anniversary (Diamond Jewelry)");
    ctx.occurCellDate = VLDate();
    EXPECT_EQ(Expand("&anniv"), "before Wedding day");
    ctx.event = nullptr;
    EXPECT_EQ(Expand("&anniv"), "Wedding day");
}

TEST_F(FieldCodesTest, HebrewAnniversariesCountDays) {
    VLEvent yahrzeit;
    yahrzeit.strategy = 101;
    ctx.event = &yahrzeit;
    ctx.hasCell = TRUE;
    // 30 Cheshvan 5756 and its third anniversary, 30 Cheshvan 5759: 1085 days, not three calendar years.
    ctx.eventStart = VLDate(23, 11, 1995).JulianDate();
    // From 23 November 1995 this is 1092 days, four short of three calendar years, so counting by
    // calendar years would give 2 instead of 3.
    ctx.cellDate = VLDate(19, 11, 1998);
    EXPECT_EQ(Expand("&hdeath"), "3rd Yahrzeit");
    // Half a year on, no whole year is complete, so no number appears: &hdeath gives the bare
    // Yahrzeit and &hbirth gives Day of Birth.
    ctx.cellDate = VLDate(23, 5, 1996);
    EXPECT_EQ(Expand("&hdeath &hbirth"), "Yahrzeit Day of Birth");
}

TEST_F(FieldCodesTest, ZodiacChangesOnItsBoundaries) {
    struct Case {
        // Neighbouring dates such as 19 and 20 January bracket a change of sign, so a boundary
        // that is off by one shows. Capricorn appears at both ends of the year because it runs
        // from 22 December to 19 January.
        VLDate d;
        const char* want;
    } cases[] = {
        {VLDate(19, 1, 1995), "Capricorn"},  {VLDate(20, 1, 1995), "Aquarius"},
        {VLDate(18, 2, 1995), "Aquarius"},   {VLDate(19, 2, 1995), "Pisces"},
        {VLDate(21, 3, 1995), "Aries"},      {VLDate(22, 7, 1995), "Cancer"},
        {VLDate(23, 7, 1995), "Leo"},        {VLDate(21, 12, 1995), "Sagittarius"},
        {VLDate(22, 12, 1995), "Capricorn"},
    };
    for (const Case& c : cases) {
        ctx.occurrenceDate = c.d.JulianDate();
        EXPECT_EQ(Expand("&zodiac"), c.want) << int(c.d.GetMonth()) << "/" << int(c.d.GetDay());
        // Outside an event the calendar's first date counts.
        ctx.layoutStart = c.d;
        EXPECT_EQ(Expand("&zodiac", 0), c.want);
    }
}

TEST_F(FieldCodesTest, DayAndWeekCountsOfAnEvent) {
    ctx.eventStart = VLDate(1, 3, 1995).JulianDate();
    ctx.eventEnd = VLDate(31, 3, 1995).JulianDate();
    ctx.occurrenceDate = VLDate(15, 3, 1995).JulianDate();
    ctx.layoutStart = VLDate(1, 2, 1995);
    // The 15th is day 15 with 31 - 15 = 16 days left; (15 - 1) / 7 + 1 = 3 is its week, and 16 / 7
    // leaves 2 whole weeks.
    EXPECT_EQ(Expand("&daynumber &daystogo &weeknumber &weekstogo"), "15 16 3 2");
    EXPECT_EQ(Expand("&yearday &yeartogo"), "74 291");
    // Outside an event the layout start, 1 February, replaces the occurrence: day 32, with 365 -
    // 32 = 333 to go.
    EXPECT_EQ(Expand("&yearday &yeartogo", 0), "32 333");
}

TEST_F(FieldCodesTest, DateSpansLeaveOutWhatTheDatesShare) {
    SetLongDate("MMMM d, yyyy");
    struct Case {
        VLDate from, to;
        const char* want;
    } cases[] = {
        {VLDate(6, 12, 1992), VLDate(16, 1, 1993), "December 6, 1992 - January 16, 1993"},
        {VLDate(1, 3, 1993), VLDate(30, 4, 1993), "March 1 - April 30, 1993"},
        {VLDate(1, 3, 1993), VLDate(31, 3, 1993), "March 1 - 31, 1993"},
        {VLDate(5, 3, 1993), VLDate(5, 3, 1993), "March 5, 1993"},
    };
    for (const Case& c : cases) {
        ctx.layoutStart = c.from;
        ctx.layoutEnd = c.to.JulianDate();
        EXPECT_EQ(Expand("&datespan", 0), c.want);
        // A type 4 title must equal the date span. The type stays set for the later rows, which
        // must not affect &datespan.
        ctx.layoutType = 4;
        EXPECT_EQ(Expand("&title", 0), c.want);
    }
    SetLongDate("yyyy MMMM d");
    ctx.layoutStart = VLDate(1, 3, 1993);
    ctx.layoutEnd = VLDate(30, 4, 1993).JulianDate();
    EXPECT_EQ(Expand("&datespan", 0), "1993 March 1 - April 30");
    // The weekday drops out of a span, and the shared month and year appear once, at the end, as
    // does the dot after the day.
    SetLongDate("dddd, d. MMMM yyyy");
    ctx.layoutEnd = VLDate(31, 3, 1993).JulianDate();
    EXPECT_EQ(Expand("&datespan", 0), "1 - 31. March 1993");
}

TEST_F(FieldCodesTest, TitlesByLayoutType) {
    SetLongDate("dddd, MMMM dd, yyyy");
    struct Case {
        WORD type;
        VLDate from, to;
        // textRange matters for type 7: with it a March range is titled as a month, without it as
        // a span of dates. For type 0, January to December is titled by the year alone, while
        // September to August names both months and years.
        BOOL textRange;
        const char* want;
    } cases[] = {
        {0, VLDate(1, 1, 1995), VLDate(31, 12, 1995), FALSE, "1995"},
        {0, VLDate(1, 9, 1995), VLDate(31, 8, 1996), FALSE, "September 1995 - August 1996"},
        {1, VLDate(1, 3, 1995), VLDate(31, 5, 1995), FALSE, "March - May 1995"},
        {1, VLDate(1, 3, 1995), VLDate(31, 3, 1995), FALSE, "March 1995"},
        {2, VLDate(1, 3, 1995), VLDate(31, 3, 1995), FALSE, "March 1995"},
        {8, VLDate(1, 3, 1995), VLDate(31, 3, 1995), FALSE, "March 1995"},
        {7, VLDate(1, 3, 1995), VLDate(31, 3, 1995), TRUE, "March 1995"},
        {7, VLDate(1, 3, 1995), VLDate(14, 3, 1995), FALSE, "March 01 - 14, 1995"},
        {6, VLDate(5, 3, 1995), VLDate(5, 3, 1995), FALSE, "March 05, 1995"},
    };
    for (const Case& c : cases) {
        ctx.layoutType = c.type;
        ctx.layoutStart = c.from;
        ctx.layoutEnd = c.to.JulianDate();
        ctx.textRange = c.textRange;
        EXPECT_EQ(Expand("&title", 0), c.want) << "type " << c.type;
    }
}

TEST_F(FieldCodesTest, DatesOfTheCalendarAndOfToday) {
    SetLongDate("dddd, MMMM dd, yyyy");
    // The fixed clock makes the codes for today predictable, and it differs from the layout dates,
    // so taking one for the other would show.
    SetClock(1995, 6, 12, 14, 30);
    ctx.layoutStart = VLDate(1, 3, 1995);
    ctx.layoutEnd = VLDate(30, 4, 1995).JulianDate();
    EXPECT_EQ(Expand("&firstday|&firstdate|&firstmonth|&firstyear|&firstweekday", 0),
              "March 01, 1995|01|March|1995|Wednesday");
    EXPECT_EQ(Expand("&lastday|&lastweekday", 0), "April 30, 1995|Sunday");
    EXPECT_EQ(Expand("&datelong|&dateweek", 0), "Monday, June 12, 1995|Monday");
    CString shortToday;
    VLDate(12, 6, 1995).DateToShortString(shortToday, FALSE);
    EXPECT_EQ(Expand("&date", 0), std::string(shortToday));
    CString now;
    VLTime(14 * 60 + 30).TimeToString(now, VLTime::WINDOWS_FORMAT, VLTime::FULL_DESIGNATOR);
    EXPECT_EQ(Expand("&time", 0), std::string(now));
    ctx.hasCell = TRUE;
    ctx.cellDate = VLDate(2, 3, 1995);
    EXPECT_EQ(Expand("&dayofweek"), "Thursday");
}

TEST_F(FieldCodesTest, FileCodesNameTheListOrTheDocument) {
    ctx.docDescription = "Family";
    ctx.docFileName = "C:\\CAL\\FAMILY.VL3";
    // Go by the results, not the code names: &filedesc yields the bare file name, and &filename
    // the description with the file name in parentheses.
    EXPECT_EQ(Expand("&filedesc|&filename", 0), "FAMILY|Family (FAMILY)");
    ctx.hasEventList = TRUE;
    ctx.listDescription = "Birthdays";
    ctx.listDocumentPath = "C:\\CAL\\BDAYS.VE3";
    // A list takes over from the document. With no listFileName both codes give its description,
    // and listDocumentPath does not show.
    EXPECT_EQ(Expand("&filedesc|&filename"), "Birthdays|Birthdays");
    ctx.listFileName = "C:\\CAL\\BDAYS.VE3";
    ctx.listDescription.Empty();
    // Without a description &filedesc falls back to the full path, and &filename to the name
    // without directory or extension.
    EXPECT_EQ(Expand("&filedesc|&filename"), "C:\\CAL\\BDAYS.VE3|BDAYS");
}

TEST_F(FieldCodesTest, DocumentFieldsComeFromTheCurrentCalendarDocument) {
    std::unique_ptr<VLCalDoc> doc(static_cast<VLCalDoc*>(RUNTIME_CLASS(VLCalDoc)->CreateObject()));
    App().m_pCurrentCalDoc = doc.get();
    doc->Desc() = "Office";
    FieldContextFromCurrentDocument(ctx);
    EXPECT_EQ(Expand("&filename|&filedesc", 0), "Office|&filedesc");
    doc->Filename() = "C:\\WORK\\OFFICE95.VL3";
    FieldContextFromCurrentDocument(ctx);
    EXPECT_EQ(Expand("&filename|&filedesc", 0), "Office (OFFICE95)|OFFICE95");
    // Refilling after the document is gone must also empty the fields left by the previous fill,
    // or Office would still appear.
    doc.reset();
    FieldContextFromCurrentDocument(ctx);
    EXPECT_EQ(Expand("&filename", 0), "&filename");
}

// Hebrew day, month and year as the outside hdate program gives them.
TEST_F(FieldCodesTest, HebrewCodesAgreeWithHdate) {
    // hdate's spellings of the month names that differ from ours.
    const std::map<std::string, std::string> spelling = {
        {"Sh'vat", "Shevat"}, {"Nisan", "Nissan"}, {"Iyyar", "Iyar"}};
    std::ifstream in(std::string(std::getenv("VL_TEST_DATA")) + "/hebrew_hdate.txt");
    ASSERT_TRUE(in.good());
    int dates = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        int y, m, d;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d-%d-%d", &y, &m, &d), 3) << line;
        // Eleven characters cover a yyyy-mm-dd date and its separator; the rest is the day, a
        // month of one or more words, and the year.
        std::istringstream rest(line.substr(11));
        std::vector<std::string> words;
        for (std::string w; rest >> w;)
            words.push_back(w);
        ASSERT_GE(words.size(), 3u) << line;
        const std::string day = words.front(), year = words.back();
        std::string month;
        for (size_t i = 1; i + 1 < words.size(); ++i)
            month += (month.empty() ? "" : " ") + words[i];
        if (spelling.count(month)) month = spelling.at(month);
        ctx.occurrenceDate = VLDate(BYTE(d), BYTE(m), WORD(y)).JulianDate();
        // &hday gives the day unpadded, but &hdate pads it to two digits.
        const std::string dd = day.size() == 1 ? "0" + day : day;
        EXPECT_EQ(Expand("&hday|&hmonth|&hyear|&hdate"),
                  day + "|" + month + "|" + year + "|" + month + " " + dd + ", " + year)
            << line;
        ++dates;
    }
    // A data file that opens but holds hardly any dates would otherwise pass with almost nothing
    // compared.
    EXPECT_GE(dates, 30);
    ctx.layoutStart = VLDate(25, 9, 1995);
    ctx.layoutEnd = VLDate(23, 11, 1995).JulianDate();
    EXPECT_EQ(Expand("&hdatespan", 0), "Tishrei 01, 5756 - Cheshvan 30, 5756");
}
