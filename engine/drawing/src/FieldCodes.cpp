/*
 * Expands the & codes in calendar text, such as dates, counts, anniversaries and file names, into
 * the text to show. ExpandString copies plain characters and hands each word that starts with & to
 * ExpandFieldCode, which looks it up in VLFields and lets CodeValue work out the value from a
 * VLFieldContext filled beforehand. The word, the value and the flags live in one static state, so
 * expansions must not overlap, and FieldCodesExpanded and FieldCodesDateSensitive have to be read
 * before the next ExpandString. ConvertToOrdinal and MaxPasteChars need none of that state.
 */
#include "drawing/FieldCodes.h"

#include "drawing/VLFields.h"

#include "data/VLCalDoc.h"
#include "data/VLEvent.h"
#include "services/CVelmainApp.h"

#include "VLTime.h"
#include "base/CodePage.h"
#include "ui/Controls.h"
#include "velbase/VLLanguage.h"
#include "velbase/VLPath.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr char kEscape = 27;

// Field ids: the velres ids of the codes' names.
enum : UINT {
    // ExpandFieldCode uses 0 for "no match", so no id may be 0. An id without a case in CodeValue
    // yields no value, and its code stays as typed.
    F_ANNIV = 9551,
    F_BIRTHANNIV = 9553,
    F_BIRTHDAY = 9555,
    F_COUNT = 9557,
    F_COUNTF = 9559,
    F_COUNTNUM = 9561,
    F_DAYNUMBER = 9563,
    F_DAYSTOGO = 9565,
    F_WEEKNUMBER = 9567,
    F_WEEKSTOGO = 9569,
    F_YEARDAY = 9571,
    F_YEARTOGO = 9573,
    F_ZODIAC = 9575,
    F_DATE = 9601,
    F_DATELONG = 9603,
    F_DATESPAN = 9605,
    F_DATEWEEK = 9607,
    F_DAYOFWEEK = 9609,
    F_FIRSTDATE = 9611,
    F_FIRSTDAY = 9613,
    F_FIRSTMONTH = 9615,
    F_FIRSTWEEKDAY = 9617,
    F_FIRSTYEAR = 9619,
    F_LASTDATE = 9621,
    F_LASTDAY = 9623,
    F_LASTMONTH = 9625,
    F_LASTWEEKDAY = 9627,
    F_LASTYEAR = 9629,
    F_TIME = 9631,
    F_TITLE = 9633,
    F_FILEDESC = 9651,
    F_FILENAME = 9653,
    F_LINE = 9701,
    F_LINEBOLD = 9703,
    F_LINEDASH = 9705,
    F_LINEDOT = 9707,
    F_NEXT = 9709,
    F_PAGENO = 9751,
    F_REM = 9753,
    F_HBIRTH = 9801,
    F_HDATE = 9803,
    F_HDATESPAN = 9805,
    F_HDAY = 9807,
    F_HDEATH = 9809,
    F_HMONTH = 9811,
    F_HYEAR = 9813,
};

// Language-relative strings.
constexpr UINT S_SUFFIX = 51, S_SUFFIX_FEMININE = 55, S_ANNIVERSARY = 59, S_WEDDING_DAY = 60,
               S_BIRTH_ANNIVERSARY = 61, S_DAY_OF_BIRTH = 62, S_BIRTHDAY = 63, S_YAHRZEIT = 65,
               S_YAHRZEIT_YEAR = 66;
// These ids are used as they are, without the country offset: the gift for year n is 9900 + n and
// the name of sign s is 9980 + s.
constexpr UINT kBefore = 1309;
constexpr UINT kGiftBase = 9900;
constexpr UINT kZodiacBase = 9980;
// Event strategies whose years are counted from elapsed days instead of calendar dates.
constexpr WORD kHebrewAnniversary = 100, kHebrewDeathAnniversary = 101;

// word collects the code being read and value receives its text. ExpandString sets the three flags
// anew on entry; noRuleCodes lives here because RuleCode has no parameter for it.
struct EXPANSIONSTATE {
    CString word;
    CString value;
    BOOL noRuleCodes = FALSE;
    BOOL expanded = FALSE;
    BOOL dateSensitive = FALSE;
};

EXPANSIONSTATE& ExpansionState() {
    static EXPANSIONSTATE state;
    return state;
}

// The id is 8000 plus the country offset plus relative, so the text follows the VLLanguage setting
// and not the country in the context. An offset of 200 and S_SUFFIX give 8251.
CString LanguageString(UINT relative) {
    CString s;
    s.LoadString(UINT(8000 + VLLanguage::GetCountryOffset()) + relative);
    return s;
}

CString ResourceString(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

CString UnsignedText(unsigned n) {
    return VLFormat("%u", n);
}

// Distance in days, whichever date is later. The smaller is taken from the larger because a DWORD
// difference would wrap below 0; the cast to WORD keeps it exact up to 65535 days.
WORD DayDifference(DWORD a, DWORD b) {
    return WORD(a > b ? a - b : b - a);
}

// The date the date codes of an event show, else the calendar's first date.
VLDate ShownDate(const VLFieldContext& c, int eventContext) {
    return eventContext ? VLDate(c.occurrenceDate) : VLDate(c.layoutStart);
}

// Takes the first start that is not after the date, so the table must stay in descending order. 21
// March passes over 4/20 and stops at 3/21, sign 1. 1 to 19 January match no row and get 10, the
// sign that began on 22 December.
int ZodiacSign(const VLDate& d) {
    struct START {
        int month, day, sign;
    };
    // The sign that starts on each date, latest first.
    static constexpr START kStarts[] = {{12, 22, 10}, {11, 22, 9}, {10, 23, 8}, {9, 23, 7},
                                        {8, 23, 6},   {7, 23, 5},  {6, 21, 4},  {5, 21, 3},
                                        {4, 20, 2},   {3, 21, 1},  {2, 19, 12}, {1, 20, 11}};
    const int m = d.GetMonth(), day = d.GetDay();
    for (const START& s : kStarts)
        if (m > s.month || (m == s.month && day >= s.day)) return s.sign;
    return 10;
}

// The years of an anniversary; the ordinal (or "before ") goes into value.
int AnniversaryYears(const VLFieldContext& c, CString& value) {
    value.Empty();
    // value stays empty here, so Anniversary writes its noYearsText alone.
    if (!c.event || !c.hasCell) return 0;
    VLDate d = c.cellDate;
    // Without a valid date in the current cell, the cell of the occurrence stands in; with
    // neither, the text is the same as for a date before the event.
    if (!d.IsValidDate()) {
        if (!c.occurCellDate.IsValidDate()) {
            value = ResourceString(kBefore);
            return 0;
        }
        d = c.occurCellDate;
    }
    const VLDate s(c.eventStart);
    // Returning here also keeps the day subtraction below from going under 0.
    if (d.JulianDate() < s.JulianDate()) {
        value = ResourceString(kBefore);
        return 0;
    }
    int years = 0;
    const WORD strategy = c.event->strategy;
    if (strategy == kHebrewAnniversary || strategy == kHebrewDeathAnniversary) {
        // Hebrew years vary in length, so the 100 days of slack let an anniversary that falls
        // short of 365 days count: 354 days give 454 / 365 = 1, while 264 days still give 0.
        years = int((d.JulianDate() - s.JulianDate() + 100) / 365);
    } else if (s.GetYear() < d.GetYear()) {
        years = d.GetYear() - s.GetYear();
        // The year in progress counts only once its month and day are reached: 15 June 1990 to 14
        // June 2000 is 10 - 1 = 9.
        if (d.GetMonth() < s.GetMonth() || (d.GetMonth() == s.GetMonth() && d.GetDay() < s.GetDay())) --years;
    }
    // A year count of 0 is written as no ordinal: "0" before "Wedding day" says nothing.
    if (years > 0) ConvertToOrdinal(c.country, value, WORD(years), FALSE);
    return years;
}

// yearsText follows the ordinal. noYearsText serves year 0, and follows the kBefore text when the
// date lies before the event.
void Anniversary(const VLFieldContext& c, CString& value, UINT yearsText, UINT noYearsText, bool gift) {
    const int years = AnniversaryYears(c, value);
    if (years > 0) {
        value += LanguageString(yearsText);
        CString giftText;
        // The limit of 60 keeps the id out of the zodiac names: year 81 would load 9981, which is
        // sign 1. A year without a gift string gets no brackets.
        if (gift && years <= 60 && giftText.LoadString(kGiftBase + UINT(years)) && !giftText.IsEmpty())
            value += " (" + giftText + ")";
    } else {
        value += LanguageString(noYearsText);
    }
}

// The long date of the Windows format in pieces, in the format's order, without the weekday.
struct PIECES {
    enum KIND { DAY, MONTH, YEAR, SEPARATOR };
    std::vector<std::pair<KIND, CString>> items;
    int Find(KIND k) const {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].first == k) return int(i);
        return -1;
    }
    // from is included and to is not. Both are clamped to the list, so a caller may pass an index
    // such as year - 1 without checking it, and an empty range gives an empty string.
    CString Join(int from, int to) const {
        CString s;
        for (int i = std::max(from, 0); i < std::min(to, int(items.size())); ++i)
            s += items[i].second;
        return s;
    }
    CString All() const { return Join(0, int(items.size())); }
};

// Text 0 is the weekday, 1 to 3 are day, month and year, and 4 to 6 are separators; pos tells
// where each one stands. "Monday, June 3, 2024" becomes month, " ", day, ", ", year.
PIECES LongPieces(const VLDate& d) {
    CString text[7];
    int pos[7];
    d.DateToLongTokens(text[0], text[1], text[2], text[3], text[4], text[5], text[6], pos[0], pos[1], pos[2],
                       pos[3], pos[4], pos[5], pos[6]);
    static constexpr PIECES::KIND kKinds[7] = {PIECES::SEPARATOR, PIECES::DAY,       PIECES::MONTH,
                                               PIECES::YEAR,      PIECES::SEPARATOR, PIECES::SEPARATOR,
                                               PIECES::SEPARATOR};
    int order[7] = {-1, -1, -1, -1, -1, -1, -1};
    int last = -1;
    // Turns "token i stands at pos[i]" into "position k holds token order[k]". A position outside
    // 0 to 6 marks a token that is left out.
    for (int i = 0; i < 7; ++i)
        if (pos[i] >= 0 && pos[i] < 7) {
            order[pos[i]] = i;
            last = std::max(last, pos[i]);
        }
    PIECES p;
    bool afterWeekday = false;
    for (int k = 0; k <= last; ++k) {
        const int i = order[k];
        if (i < 0) continue;
        if (i == 0) {
            // The weekday goes with the separator that follows it.
            afterWeekday = true;
            continue;
        }
        if (afterWeekday && kKinds[i] == PIECES::SEPARATOR) {
            afterWeekday = false;
            continue;
        }
        afterWeekday = false;
        p.items.emplace_back(kKinds[i], text[i]);
    }
    // A weekday at the end leaves the separator before it behind.
    if (!p.items.empty() && p.items.back().first == PIECES::SEPARATOR && pos[0] == last) p.items.pop_back();
    return p;
}

// Writes parts shared by both dates once where the format allows it, and both dates in full
// otherwise, as when the years differ.
CString DateSpan(const VLDate& start, const VLDate& end) {
    const PIECES s = LongPieces(start), e = LongPieces(end);
    if (start.JulianDate() == end.JulianDate()) return s.All();
    const int last = int(s.items.size()) - 1;
    const int year = s.Find(PIECES::YEAR);
    if (start.GetYear() == end.GetYear() && year >= 0) {
        if (start.GetMonth() == end.GetMonth()) {
            const int day = s.Find(PIECES::DAY);
            // The start runs through its day and the end resumes at its day: "June 3 - 9, 2024",
            // or "3 - 9 June 2024" when the day comes first.
            if (day >= 0) return s.Join(0, day + 1) + " - " + e.Join(day, int(e.items.size()));
        } else if (year == last) {
            // Stopping at year - 1 drops the year and the separator before it: "June 28 - July 4,
            // 2024".
            return s.Join(0, year - 1) + " - " + e.All();
        } else if (year == 0) {
            // With the year in front, the end skips its first two pieces, the year and its
            // separator: "2024 June 28 - July 4".
            return s.All() + " - " + e.Join(2, int(e.items.size()));
        }
    }
    return s.All() + " - " + e.All();
}

// Month and year in the format's order, joined by the month's separator when it begins with a blank.
struct MONTHYEAR {
    CString month, year, separator = " ";
    bool monthFirst = true;
    CString Both() const { return monthFirst ? month + separator + year : year + separator + month; }
};

// The separator after the month is preferred to the one before it, which keeps a joining word: "3
// de junio de 2024" gives "junio de 2024". One like "/" does not begin with a blank, so the
// default blank is used.
MONTHYEAR MonthYear(const VLDate& d) {
    const PIECES p = LongPieces(d);
    MONTHYEAR r;
    const int m = p.Find(PIECES::MONTH), y = p.Find(PIECES::YEAR);
    if (m >= 0) r.month = p.items[m].second;
    if (y >= 0) r.year = p.items[y].second;
    r.monthFirst = m <= y || y < 0;
    CString sep;
    if (m >= 0 && m + 1 < int(p.items.size()) && p.items[m + 1].first == PIECES::SEPARATOR)
        sep = p.items[m + 1].second;
    else if (m > 0 && p.items[m - 1].first == PIECES::SEPARATOR)
        sep = p.items[m - 1].second;
    if (!sep.IsEmpty() && sep[0] == ' ') r.separator = sep;
    return r;
}

// Within one year the year is written once, on the outer side: "June - August 2024", or "2024 June
// - August" when the year comes first.
CString MonthSpan(const VLDate& start, const VLDate& end) {
    const MONTHYEAR s = MonthYear(start), e = MonthYear(end);
    if (start.GetYear() != end.GetYear()) return s.Both() + " - " + e.Both();
    if (start.GetMonth() == end.GetMonth()) return s.Both();
    return s.monthFirst ? s.month + " - " + e.Both() : s.Both() + " - " + e.month;
}

CString DateTitle(const VLFieldContext& c) {
    const VLDate& start = c.layoutStart;
    const VLDate end(c.layoutEnd);
    switch (c.layoutType) {
    case 0:
        // A type 0 layout that starts in January is titled with the year alone; one that starts in
        // July 2024 gets a span of months such as "July 2024 - June 2025".
        return start.GetMonth() == 1 ? VLFormat("%d", int(start.GetYear())) : MonthSpan(start, end);
    case 1:
        return MonthSpan(start, end);
    case 7:
        return c.textRange ? MonthYear(start).Both() : DateSpan(start, end);
    case 2:
    case 8:
        return MonthYear(start).Both();
    default:
        return DateSpan(start, end);
    }
}

CString WeekdayName(const VLDate& d) {
    CString s;
    const int w = d.Weekday();
    // A negative weekday gives an empty name; cast to WORD, -1 would become index 65535.
    if (w >= 0) VLDate::GetDayOfWeekName(s, WORD(w), NAME_FULL);
    return s;
}

CString FileStem(const CString& path) {
    return VLPath(path).GetFileStem();
}

// In an event context the event list describes itself, with its path as the fallback. Elsewhere,
// or without a list, the current document's file stem is used.
CString FileDesc(const VLFieldContext& c, int eventContext) {
    if (eventContext && c.hasEventList)
        return !c.listDescription.IsEmpty() ? c.listDescription : c.listDocumentPath;
    return c.docFileName.IsEmpty() ? CString() : FileStem(c.docFileName);
}

// The result is two characters, the escape 27 and the code. When rule codes are turned off it is
// empty, which makes ExpandFieldCode keep the code as typed.
CString RuleCode(char code) {
    if (ExpansionState().noRuleCodes) return CString();
    CString s;
    s += kEscape;
    s += code;
    return s;
}

// The value of one code; eventOnly codes give nothing outside an event context.
void CodeValue(const VLFieldContext& c, UINT id, int eventContext, CString& v) {
    EXPANSIONSTATE& st = ExpansionState();
    const bool eventCode = id == F_ANNIV || id == F_BIRTHANNIV || id == F_BIRTHDAY || id == F_COUNT ||
                           id == F_COUNTF || id == F_COUNTNUM || id == F_DAYNUMBER || id == F_DAYSTOGO ||
                           id == F_WEEKNUMBER || id == F_WEEKSTOGO || id == F_HBIRTH || id == F_HDEATH;
    // Leaves before the flag below is set, so an event code outside an event does not mark the
    // text as date sensitive.
    if (eventCode && !eventContext) return;
    // Set for the codes listed here only; F_DATE or F_DATESPAN, for example, leave the flag alone.
    // It is never cleared here, so one such code marks the whole string.
    const bool dateSensitive =
        (eventCode && id != F_COUNTNUM) || id == F_YEARDAY || id == F_YEARTOGO || id == F_ZODIAC;
    if (dateSensitive) st.dateSensitive = TRUE;
    const VLDate today(VLDate::DATE_ONLY);
    const VLDate lastDate(c.layoutEnd);
    switch (id) {
    case F_ANNIV:
        Anniversary(c, v, S_ANNIVERSARY, S_WEDDING_DAY, true);
        break;
    case F_BIRTHANNIV:
        Anniversary(c, v, S_BIRTH_ANNIVERSARY, S_DAY_OF_BIRTH, false);
        break;
    case F_BIRTHDAY:
    case F_HBIRTH:
        Anniversary(c, v, S_BIRTHDAY, S_DAY_OF_BIRTH, false);
        break;
    case F_HDEATH:
        // The numbered text comes first in the call although its id is the higher one: 66 follows
        // an ordinal and 65 stands without one.
        Anniversary(c, v, S_YAHRZEIT_YEAR, S_YAHRZEIT, false);
        break;
    case F_COUNT:
    case F_COUNTF:
        if (c.hasOccurrence) ConvertToOrdinal(c.country, v, WORD(c.occurrenceNumber), id == F_COUNTF);
        break;
    case F_COUNTNUM:
        if (c.hasOccurrence) v = VLFormat("%d", c.occurrenceNumber);
        break;
    case F_DAYNUMBER:
        // Counts from 1: the first day of the event is 0 days away and shows 1. F_DAYSTOGO adds
        // nothing, so the last day shows 0.
        v = UnsignedText(unsigned(DayDifference(c.occurrenceDate, c.eventStart)) + 1);
        break;
    case F_DAYSTOGO:
        v = UnsignedText(DayDifference(c.occurrenceDate, c.eventEnd));
        break;
    case F_WEEKNUMBER:
        // Weeks run from the event's first day, not from a weekday: 0 to 6 days away is week 1,
        // and 13 days give 13 / 7 + 1 = 2.
        v = UnsignedText(DayDifference(c.occurrenceDate, c.eventStart) / 7u + 1);
        break;
    case F_WEEKSTOGO:
        v = UnsignedText(DayDifference(c.occurrenceDate, c.eventEnd) / 7u);
        break;
    case F_YEARDAY:
        v = UnsignedText(ShownDate(c, eventContext).DayOfYear());
        break;
    case F_YEARTOGO:
        v = UnsignedText(ShownDate(c, eventContext).DaysUntilEndOfYear());
        break;
    case F_ZODIAC:
        v = ResourceString(kZodiacBase + UINT(ZodiacSign(ShownDate(c, eventContext))));
        break;
    case F_DATE:
        today.DateToShortString(v, FALSE);
        break;
    case F_DATELONG:
        today.DateToLongString(v, FALSE);
        break;
    case F_DATESPAN:
        v = DateSpan(c.layoutStart, lastDate);
        break;
    case F_DATEWEEK:
        v = WeekdayName(today);
        break;
    case F_DAYOFWEEK:
        if (c.hasCell) v = WeekdayName(c.cellDate.IsValidDate() ? c.cellDate : c.occurCellDate);
        break;
    case F_FIRSTDATE:
        c.layoutStart.DateToLongStringDate(v);
        break;
    case F_FIRSTDAY:
        c.layoutStart.DateToLongString(v, FALSE, TRUE);
        break;
    case F_FIRSTMONTH:
        c.layoutStart.DateToLongStringMonth(v);
        break;
    case F_FIRSTWEEKDAY:
        v = WeekdayName(c.layoutStart);
        break;
    case F_FIRSTYEAR:
        c.layoutStart.DateToLongStringYear(v);
        break;
    case F_LASTDATE:
        lastDate.DateToLongStringDate(v);
        break;
    case F_LASTDAY:
        lastDate.DateToLongString(v, FALSE, TRUE);
        break;
    case F_LASTMONTH:
        lastDate.DateToLongStringMonth(v);
        break;
    case F_LASTWEEKDAY:
        v = WeekdayName(lastDate);
        break;
    case F_LASTYEAR:
        lastDate.DateToLongStringYear(v);
        break;
    case F_TIME: {
        VLTime now;
        now.SetTimeNow();
        now.TimeToString(v, VLTime::WINDOWS_FORMAT, VLTime::FULL_DESIGNATOR);
        break;
    }
    case F_TITLE:
        v = DateTitle(c);
        break;
    case F_FILEDESC:
        v = FileDesc(c, eventContext);
        break;
    case F_FILENAME:
        if (eventContext) {
            v = c.hasEventList && !c.listFileName.IsEmpty() ? FileStem(c.listFileName)
                                                            : FileDesc(c, eventContext);
        } else {
            v = c.docDescription;
            if (!c.docFileName.IsEmpty()) v += " (" + FileStem(c.docFileName) + ")";
        }
        break;
    case F_LINE:
        v = RuleCode('#');
        break;
    case F_LINEBOLD:
        v = RuleCode('$');
        break;
    case F_LINEDASH:
        v = RuleCode('%');
        break;
    case F_LINEDOT:
        v = RuleCode('&');
        break;
    case F_NEXT:
        v = RuleCode('(');
        break;
    case F_PAGENO:
        // A print form of 0 means none is set, and the form index is shown. In an event context
        // the value stays empty.
        if (!eventContext) v = UnsignedText(unsigned(c.printForm != 0 ? c.printForm : c.formIndex));
        break;
    case F_HDATE:
        VLDate::HebrewDateString(0, ShownDate(c, eventContext).JulianDate(), v);
        break;
    case F_HDATESPAN: {
        CString first, last;
        VLDate::HebrewDateString(0, c.layoutStart.JulianDate(), first);
        VLDate::HebrewDateString(0, c.layoutEnd, last);
        v = first + " - " + last;
        break;
    }
    case F_HDAY:
        v = VLFormat("%d", VLDate::HebrewDay(ShownDate(c, eventContext).JulianDate()));
        break;
    case F_HMONTH:
        VLDate::HebrewMonthString(0, ShownDate(c, eventContext).JulianDate(), v);
        break;
    case F_HYEAR:
        v = VLFormat("%d", VLDate::HebrewYear(ShownDate(c, eventContext).JulianDate()));
        break;
    default:
        break;
    }
}

} // namespace

// Both strings are emptied first, so without an application or a current document they are blank
// instead of left over from earlier use.
void FieldContextFromCurrentDocument(VLFieldContext& context) {
    context.docDescription.Empty();
    context.docFileName.Empty();
    CVelmainApp* app = GetVelmainApp();
    if (!app || !app->m_pCurrentCalDoc) return;
    context.docDescription = app->m_pCurrentCalDoc->Desc();
    context.docFileName = app->m_pCurrentCalDoc->Filename();
}

// language picks the rule for the suffix, but its text comes from LanguageString, so the two
// should belong to the same country. feminine selects the second set of four strings. 0 gets no
// suffix.
void ConvertToOrdinal(WORD language, CString& result, WORD number, BOOL feminine) {
    result = VLFormat("%u", unsigned(number));
    if (number == 0) return;
    const UINT first = feminine ? S_SUFFIX_FEMININE : S_SUFFIX;
    const unsigned n = number;
    // The last digit, with 10 in place of 0: 21 gives 1 and 20 gives 10.
    const unsigned g = n <= 10 ? n : (n - 1) % 10 + 1;
    const unsigned v = n % 100;
    int suffix; // 0-3 from the first of the set; -1 for none
    switch (language) {
    case 8200:
    case 8600:
    case 8800:
        suffix = 0;
        break;
    case 8400:
        suffix = n == 1 ? 0 : 3;
        break;
    case 8900:
        // 1 and 3 share the first suffix, 2 takes the second, 4 to 10 the third, and from 11 on
        // there is none.
        suffix = n >= 11 ? -1 : (g == 1 || g == 3) ? 0 : g == 2 ? 1 : 2;
        break;
    case 9000:
        suffix = (g == 1 || g == 2) ? 0 : 1;
        break;
    default:
        // v - g is 10 just for 11 to 20 in each hundred, which take the fourth suffix. 111 has v =
        // 11 and g = 1, so 3; 22 has g = 2, so 1; 24 and up to 30 are capped at 3.
        suffix = int(v) - int(g) == 10 ? 3 : int(std::min(g - 1, 3u));
        break;
    }
    if (suffix >= 0) result += LanguageString(first + UINT(suffix));
}

// Replaces word in place and returns its new length. A return of 0 for a non-empty word means
// F_REM, which tells ExpandString to stop. Case is ignored, and word keeps its leading & for the
// comparison.
WORD ExpandFieldCode(const VLFieldContext& calendar, CString& word, int eventContext) {
    EXPANSIONSTATE& st = ExpansionState();
    CString lower = word;
    lower.MakeLower();
    st.value.Empty();
    UINT found = 0;
    for (int g = 0; g < VLFields::GetNumGroups() && !found; ++g)
        for (int i = 0; i < VLFields::GetNumFields(g) && !found; ++i) {
            CString name;
            if (VLFields::GetFieldName(g, i, name) &&
                _mbscmp(reinterpret_cast<const unsigned char*>(static_cast<const char*>(lower)),
                        reinterpret_cast<const unsigned char*>(static_cast<const char*>(name))) == 0)
                found = VLFields::GetFieldID(g, i);
        }
    if (found == F_REM) return 0;
    if (found) CodeValue(calendar, found, eventContext, st.value);
    // An unknown code, or one without a value here, stays in the text as typed.
    if (!st.value.IsEmpty()) word = st.value;
    return WORD(word.GetLength());
}

// source and result must be different strings, since result is emptied before source is read. The
// return value is the length of result.
WORD ExpandString(const VLFieldContext& calendar, const CString& source, CString& result, int eventContext,
                  int noRuleCodes) {
    EXPANSIONSTATE& st = ExpansionState();
    st.expanded = FALSE;
    st.dateSensitive = FALSE;
    st.noRuleCodes = noRuleCodes != 0;
    st.word.Empty();
    result.Empty();
    bool collecting = false;
    for (int i = 0; i < source.GetLength(); ++i) {
        const char ch = source[i];
        if (collecting) {
            // Letters alone extend a code, so a digit, blank or punctuation mark ends it and is
            // then copied.
            if (IsCharAlpha(ch)) {
                st.word += ch;
                continue;
            }
            // F_REM ends the expansion: text before it is kept, and the rest of source is dropped.
            if (ExpandFieldCode(calendar, st.word, eventContext) == 0) {
                st.word.Empty();
                st.expanded = TRUE;
                return WORD(result.GetLength());
            }
            result += st.word;
            st.word.Empty();
            st.expanded = TRUE;
            // The character that ended one code may begin the next, so two codes can stand side by
            // side.
            collecting = ch == '&';
            if (collecting)
                st.word = "&";
            else
                result += ch;
        } else if (ch == '&') {
            st.word = "&";
            collecting = true;
        } else {
            result += ch;
        }
    }
    // A code at the very end has no following character to close it, so it is expanded here.
    if (collecting) {
        if (ExpandFieldCode(calendar, st.word, eventContext) != 0) result += st.word;
        st.word.Empty();
        st.expanded = TRUE;
    }
    return WORD(result.GetLength());
}

BOOL FieldCodesDateSensitive() {
    return ExpansionState().dateSensitive;
}
// TRUE once a word starting with & was handled, even if it matched no code and stayed unchanged.
BOOL FieldCodesExpanded() {
    return ExpansionState().expanded;
}

void ResetFieldCodeState() {
    EXPANSIONSTATE& st = ExpansionState();
    st.word.Empty();
    st.value.Empty();
    st.noRuleCodes = FALSE;
    st.expanded = FALSE;
    st.dateSensitive = FALSE;
}

// A paste replaces the selection, so the selected characters count as room: limit 100, length 90
// and 20 selected give 30. Text already over the limit gives 0.
WORD MaxPasteChars(HWND edit, WORD limit) {
    const int length = GetWindowTextLength(edit);
    DWORD start = 0, end = 0;
    SendMessage(edit, EM_GETSEL, WPARAM(reinterpret_cast<uintptr_t>(&start)),
                LPARAM(reinterpret_cast<intptr_t>(&end)));
    const LONG room = LONG(limit) - length + (LONG(end) - LONG(start));
    return WORD(std::clamp<LONG>(room, 0, limit));
}
