// The import dialog's sentence of how one record becomes an event, built from the resource phrases.

#include "main/CImportFieldsDlg.h"

#include "data/VLEventRule.h"

#include "VLDate.h"

namespace {

// Five of these ids are bases to which a number is added, so the phrases behind them must stay
// consecutive: IDS_POSITION, IDS_WEEKDAY, IDS_EVERY_MONTH, IDS_BANNER_STYLE and IDS_COLOR. The
// ranges sit close together: banner styles 1 to 4 end at 22010 and colours 1 to 15 fill 22012 to
// 22026, right below IDS_POSITION.
constexpr UINT IDS_HIDDEN = 22071, IDS_EVENT = 22065, IDS_UNNAMED = 22092, IDS_CATEGORIZED = 22086,
               IDS_FOR = 22069, IDS_EVERY = 22066, IDS_OCCURRENCE_OF = 22061, IDS_ST = 22084, IDS_ND = 22077,
               IDS_RD = 22081, IDS_TH = 22087, IDS_ST_OF = 22085, IDS_ND_OF = 22078, IDS_RD_OF = 22082,
               IDS_TH_OF = 22088, IDS_POSITION = 22027, IDS_WEEKDAY = 22050, IDS_IN = 22060, IDS_THE = 22089,
               IDS_EVERY_DAY_IN = 22067, IDS_EVERY_MONTH = 22037, IDS_EVERY_YEAR = 22068, IDS_AT = 22062,
               IDS_UNTIL = 22093, IDS_FROM = 22070, IDS_TO = 22091, IDS_END_OF_CALENDAR = 22090,
               IDS_PRIORITIZED = 22080, IDS_WITH_NOTE = 22079, IDS_WITH_PICTURE = 22097, IDS_BANNERED = 22095,
               IDS_BANNER_STYLE = 22006, IDS_IN_COLOR = 22074, IDS_COLOR = 22011, IDS_WEEKDAYS_ONLY = 22098,
               IDS_WEEKENDS_ONLY = 22099, IDS_WITH_EXCEPTIONS = 22096;
constexpr short kEveryYear = -2;
// Priorities 0 to 25 map to the letters A to Z; from 26 on the sentence leaves the priority out.
constexpr int kNoPriority = 26;

CString Phrase(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

void Add(CString& out, UINT label, const CString& value, bool quoted) {
    // An empty value drops its label too, so callers can pass optional fields without testing them
    // first.
    if (value.IsEmpty()) return;
    out += Phrase(label);
    out += quoted ? " \"" + value + "\" " : " " + value + " ";
}

// 1st, 2nd, 3rd, 4th ... 11th, 12th, 13th ... 21st.
UINT SuffixOf(int n, bool of) {
    // The last two digits are tested before the last one: 112 gives 12 and takes "th", while 121
    // gives 21 and goes on to "st".
    const int tens = n % 100, units = n % 10;
    if (tens < 11 || tens > 13) {
        if (units == 1) return of ? IDS_ST_OF : IDS_ST;
        if (units == 2) return of ? IDS_ND_OF : IDS_ND;
        if (units == 3) return of ? IDS_RD_OF : IDS_RD;
    }
    return of ? IDS_TH_OF : IDS_TH;
}

CString Number(int n) {
    CString s;
    s.Format("%d", n);
    return s;
}

CString ShortDate(const VLDate& d) {
    CString s;
    d.DateToShortString(s, TRUE);
    return s;
}

CString Time(short minutes) {
    CString s;
    // Minutes are counted from midnight, so 810 becomes 13:30 and 5 becomes 00:05.
    s.Format("%.2d:%.2d", minutes / 60, minutes % 60);
    return s;
}

CString RepeatPart(const VLEventRule& rule) {
    const BYTE month = GetMonthFromMonthSet(rule.months);
    const bool singleMonth = month >= 1 && month <= 12;
    // One month, a day and a real year name a single date, which replaces the whole "every ..."
    // phrase; interval and weekdays are not looked at then.
    if (singleMonth && rule.dayOfMonth > 0 && rule.year != kEveryYear && rule.year > 0)
        return ShortDate(VLDate(BYTE(rule.dayOfMonth), month, WORD(rule.year)));
    CString s = Phrase(IDS_EVERY);
    if (rule.interval >= 2)
        s += Number(rule.interval) + Phrase(SuffixOf(rule.interval, false)) + Phrase(IDS_OCCURRENCE_OF);
    // Weekdays win over a day of the month when a rule has both set.
    if (rule.weekdays) {
        s += Phrase(IDS_POSITION + UINT(GetPosition(rule.positions))) + " " +
             Phrase(IDS_WEEKDAY + UINT(GetDayOfWeek(rule.weekdays))) + Phrase(IDS_IN);
    } else if (rule.dayOfMonth > 0) {
        s += Phrase(IDS_THE) + Number(rule.dayOfMonth) + Phrase(SuffixOf(rule.dayOfMonth, true));
    } else {
        s += Phrase(IDS_EVERY_DAY_IN);
    }
    // An empty month set reads like a full one. March alone gives 22037 + 3 = 22040, and a set of
    // several months gives 22037 + 13 = 22050.
    if (rule.months == kAllMonths || rule.months == 0)
        s += Phrase(IDS_EVERY_MONTH);
    else
        s += Phrase(IDS_EVERY_MONTH + (singleMonth ? month : 13));
    s += Phrase(IDS_IN);
    s += rule.year == kEveryYear || rule.year <= 0 ? Phrase(IDS_EVERY_YEAR) : Number(rule.year);
    return s;
}

} // namespace

CString ImportSampleSentence(const ImportedRecord& r) {
    const VLEventRule& rule = r.rule;
    CString out;
    if (r.hidden) out += Phrase(IDS_HIDDEN) + " ";
    if (r.text.IsEmpty())
        Add(out, IDS_EVENT, Phrase(IDS_UNNAMED), false);
    else
        Add(out, IDS_EVENT, r.text, true);
    Add(out, IDS_CATEGORIZED, r.category, true);
    Add(out, IDS_FOR, RepeatPart(rule), false);
    // A negative time means none is set, and an end time is mentioned only after a start time.
    if (rule.startTime >= 0) {
        Add(out, IDS_AT, Time(rule.startTime), false);
        if (rule.endTime >= 0) Add(out, IDS_UNTIL, Time(rule.endTime), false);
    }
    // Year 0 marks a date that is not set.
    if (rule.startDate.GetYear() != 0) Add(out, IDS_FROM, ShortDate(rule.startDate), false);
    if (rule.untilDate.GetYear() != 0)
        Add(out, IDS_TO,
            rule.untilDate.GetYear() == VLDate::GetMaxYear() ? Phrase(IDS_END_OF_CALENDAR)
                                                             : ShortDate(rule.untilDate),
            false);
    if (rule.priority < kNoPriority) Add(out, IDS_PRIORITIZED, CString(char('A' + rule.priority)), false);
    if (!r.note.IsEmpty()) out += Phrase(IDS_WITH_NOTE);
    Add(out, IDS_WITH_PICTURE, r.picture, true);
    if (r.banner >= 1 && r.banner <= 4)
        Add(out, IDS_BANNERED, Phrase(IDS_BANNER_STYLE + UINT(r.banner)), true);
    // The colour is named only where the sentence has something to colour: a picture or banner
    // style 2.
    if (r.colour > 0 && r.colour <= 15 && (!r.picture.IsEmpty() || r.banner == 2))
        Add(out, IDS_IN_COLOR, Phrase(IDS_COLOR + UINT(r.colour)), true);
    if (rule.weekendMode == 4) out += Phrase(IDS_WEEKDAYS_ONLY);
    if (rule.weekendMode == 5) out += Phrase(IDS_WEEKENDS_ONLY);
    if (r.exclusions) out += Phrase(IDS_WITH_EXCEPTIONS) + " ";
    // Most pieces end in a space, which has to go before the full stop.
    out.TrimRight();
    out += ".";
    return out;
}
