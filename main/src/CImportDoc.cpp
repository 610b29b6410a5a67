/*
 * Reads a foreign file through the procedures of a converter library and turns each record into an
 * event rule with its texts and attributes. OpenThroughConverter opens the file, keeps the record
 * count and takes over the list of fields. ReadRecords then selects one record after another, has
 * ReadRecordFields and ReadRecordRule fetch the columns by field id, and passes each result to a
 * callback. It closes the converter at the end, so another reading needs a new opening. The free
 * functions tidy field ids and tell which fields may not be used together.
 */
#include "main/CImportDoc.h"

#include "main/CImportFieldsDlg.h"

#include "converters/ImportFields.h"
#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventMerge.h"
#include "data/EventSetup.h"
#include "data/OccurrenceEdits.h"
#include "data/OccurrenceEngine.h"
#include "data/VLCalDoc.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"
#include "services/EngineMessage.h"
#include "services/EngineUtil.h"

#include "VLDateFormat.h"
#include "base/CArchive.h"
#include "base/Exceptions.h"
#include "ui/CWinApp.h"
#include "ui/Dialogs.h"
#include "ui/StdCommands.h"
#include "ui/WinUser.h"

#include <algorithm>
#include <memory>

IMPLEMENT_DYNCREATE(CImportDoc, CEventListDoc)
IMPLEMENT_DYNCREATE(CImportVliDoc, CImportDoc)
IMPLEMENT_DYNCREATE(CImportAsciiDoc, CImportDoc)

namespace {

constexpr WORD IDS_CONVERSION_LIBRARY = 10670;
// The unset markers mean that no column gave a value, which differs from a value for every year or
// day. The unset day is 100 because 0 means every day and -1 to -7 are also used.
constexpr int kEveryYear = 0xFFFE, kUnsetYear = 0xFFFF, kUnsetDay = 100;
constexpr LONG kEveryValue = 0xFFFE;
constexpr BYTE kEveryPart = 0xFE;
constexpr int kNoPriority = 26;

BOOL InRange(WORD id, WORD first, WORD last) {
    return id >= first && id <= last;
}

// The date ids that stand for a whole or partial date.
BOOL IsWholeDateId(WORD id) {
    return InRange(id, kFieldMonthDayYear, kFieldYearMonthDay) ||
           InRange(id, kFieldMonthDay, kFieldMonthYear);
}

// What 862-867, 888 and 1566-1568 clash with.
BOOL IsDatePartId(WORD id) {
    return InRange(id, kFieldMonthDayYear, kFieldDay) || id == kFieldYyyymmdd ||
           InRange(id, kFieldMonthDay, kFieldMonthYear);
}

// Tests one direction only, with a as the wider field and b as a part of it; FieldIdsClash asks
// both ways round.
BOOL OneWay(WORD a, WORD b) {
    if (IsWholeDateId(a)) return IsDatePartId(b);
    if (a == kFieldStartTime) return b == kFieldStartHour || b == kFieldStartMinute;
    if (a == kFieldEndTime) return b == kFieldEndHour || b == kFieldEndMinute;
    if (a == kFieldDateTime)
        return InRange(b, kFieldMonthDayYear, kFieldMonth) ||
               InRange(b, kFieldStartTime, kFieldStartMinute) || InRange(b, kFieldMonthDay, kFieldMonthYear);
    return FALSE;
}

} // namespace

// After this the rest of the code need not know id 0 or the converter's own date id.
void NormaliseFieldIds(ImportFieldList& fields) {
    for (int i = 0; i < fields.m_fields.GetSize(); ++i) {
        ImportField* f = fields.GetField(i);
        if (f->m_fieldId == 0) f->m_fieldId = kFieldUnassigned;
        if (f->m_fieldId == kFieldConverterDate) f->m_fieldId = kFieldMonthDayYear;
    }
}

// An id clashes with itself, and that includes the unassigned id, so callers have to leave
// unassigned columns out.
BOOL FieldIdsClash(WORD a, WORD b) {
    return a == b || OneWay(a, b) || OneWay(b, a);
}

BOOL IsDateFieldId(WORD id) {
    return InRange(id, kFieldMonthDayYear, kFieldDay) || InRange(id, kFieldDayOfWeek, kFieldTo) ||
           id == kFieldYyyymmdd || InRange(id, kFieldDateTime, kFieldMonthYear);
}

// The list ends at the first zero or at the end of the block, whichever comes first: 5, 9, 0, 7
// yields 5 and 9. The zero matters, as GlobalSize may report more than was asked for. The block is
// only unlocked and remains the caller's to free.
std::vector<DWORD> ReadExclusionBlock(HGLOBAL block) {
    std::vector<DWORD> days;
    if (!block) return days;
    const DWORD count = GlobalSize(block) / sizeof(DWORD);
    const auto* p = static_cast<const DWORD*>(GlobalLock(block));
    if (!p) return days;
    for (DWORD i = 0; i < count && p[i]; ++i)
        days.push_back(p[i]);
    GlobalUnlock(block);
    return days;
}

CImportDoc::CImportDoc() {
    m_RangeStart.SetDateToday();
    m_RangeEnd.SetDate(31, 12, VLDate::GetMaxYear());
    // The order is later handed to the converter as the format of the from and to dates; 1 serves
    // for any setting not named here.
    switch (VLDateFormat::GetShortOrder(1)) {
    case SDO_DMY:
        m_nDateOrder = 2;
        break;
    case SDO_YMD:
        m_nDateOrder = 3;
        break;
    default:
        m_nDateOrder = 1;
        break;
    }
}

CImportDoc::~CImportDoc() {
    delete m_pFields;
}

// Takes ownership of the list and deletes the previous one, so the list already held must not be
// passed in again. Null just clears it.
void CImportDoc::SetFields(ImportFieldList* fields) {
    delete m_pFields;
    m_pFields = fields;
    if (m_pFields) NormaliseFieldIds(*m_pFields);
}

BOOL CImportDoc::OpenThroughConverter(LPCSTR fileName, CFile& file) {
    const ConverterRecord& c = m_Converter;
    if (!c.CanImport()) {
        MsgBox(IDS_CONVERSION_LIBRARY, c.fileName);
        return FALSE;
    }
    c.Begin();
    m_wOpenFlags = 0;
    // A count of 0 or less ends the opening, and the old field list is then still in place.
    m_nRecords = reinterpret_cast<ImportOpenProc>(c.ImportOpen)(fileName, &file, &m_wOpenFlags, 1);
    if (m_nRecords <= 0) return FALSE;
    SetFields(reinterpret_cast<GetImportFieldsProc>(c.GetImportFields)());
    return m_pFields != nullptr;
}

// The callback gets every record, with a flag that tells whether it held anything. The record
// lives for one round only, so the callback must copy what it wants to keep.
void CImportDoc::ReadRecords(BOOL skipHeader, const std::function<void(ImportedRecord&, BOOL)>& take) {
    const ConverterRecord& c = m_Converter;
    auto setRecord = reinterpret_cast<SetImportRecordProc>(c.SetImportRecord);
    // Records count from 1, so a header moves the start to 2: with five records, 2 to 5 are read.
    for (int n = skipHeader ? 2 : 1; n <= m_nRecords; ++n) {
        // The getters are given a column but no record number, so the record must be selected
        // before any field is read.
        setRecord(n);
        ImportedRecord r;
        const BOOL filled = ReadRecordFields(r);
        take(r, filled);
    }
    reinterpret_cast<ImportCloseProc>(c.ImportClose)();
}

// Works in two stages: the loop collects what the columns give, and the code after it settles what
// was left unset. FALSE means no date was found or the range is a single day; ReadRecordFields
// then needs a description to call the record filled.
BOOL CImportDoc::ReadRecordRule(VLEventRule& rule) {
    const ConverterRecord& c = m_Converter;
    // A procedure the converter lacks counts as a failed read, and v is 0 in that case.
    auto getInt = [&](int column, int code, LONG& v) {
        v = 0;
        return c.GetImportInt && reinterpret_cast<GetImportIntProc>(c.GetImportInt)(column, &v, code);
    };
    auto getDate = [&](int column, int format, VLDate& d) {
        return c.GetImportDate && reinterpret_cast<GetImportDateProc>(c.GetImportDate)(column, &d, format);
    };

    SetDefaultEventRule(&rule);
    int year = kUnsetYear, day = kUnsetDay;
    tagMONTHSET months = 0;
    VLDate from = m_RangeStart, to = m_RangeEnd;
    // Hour and minute come from separate columns in either order, so both are kept across the loop
    // and the time is worked out anew for each. Hour 9 gives 540, and minute 30 then makes it 570.
    int startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;

    // Parts outside the known ranges leave the earlier value alone. A day byte with the high bit
    // set becomes negative: 0x83 gives -3.
    auto takeMonthDay = [&](const VLDate& d) {
        const BYTE m = d.GetMonth(), dd = d.GetDay();
        if (m >= 1 && m <= 12)
            months = MakeMonthSet(m);
        else if (m == kEveryPart)
            months = kAllMonths;
        if (dd >= 1 && dd <= 31)
            day = dd;
        else if (dd == kEveryPart)
            day = 0;
        else if ((dd & 0x80) && (dd & 0x7F) < 8)
            day = -(dd & 0x7F);
    };
    auto takeYear = [&](const VLDate& d) { year = d.GetYear(); };

    const int count = m_pFields ? int(m_pFields->m_fields.GetSize()) : 0;
    for (int i = 0; i < count; ++i) {
        const ImportField* f = m_pFields->GetField(i);
        const int col = f->m_index;
        VLDate d;
        LONG v = 0;
        switch (f->m_fieldId) {
        case kFieldMonthDayYear:
        case kFieldDayMonthYear:
        case kFieldYearMonthDay:
        case kFieldYyyymmdd:
            // Subtracting 861 turns id 862 into format 1 and 864 into 3, the same numbering that
            // m_nDateOrder uses.
            if (getDate(col, f->m_fieldId == kFieldYyyymmdd ? 23 : f->m_fieldId - 861, d)) {
                takeYear(d);
                takeMonthDay(d);
            }
            break;
        case kFieldYear:
            if (getInt(col, 4, v) && (v > 0 || v == kEveryValue)) year = int(v);
            break;
        case kFieldMonth:
            if (!getInt(col, 5, v)) break;
            // The value for every month, 0xFFFE, also has bit 0x8000 set, so it must be tested
            // before the month sets. A set of 0x8007 is stored as 7.
            if (v == kEveryValue)
                months = kAllMonths;
            else if (v & 0x8000)
                months = tagMONTHSET(v & 0x7FFF);
            else if (v >= 1 && v <= 12)
                months = MakeMonthSet(BYTE(v));
            break;
        case kFieldDay:
            if (!getInt(col, 6, v)) break;
            if (v == kEveryValue)
                day = 0;
            else if (v >= 1 && v <= 31)
                day = int(v);
            else if ((v & 0x8000) && (v & 0x7FFF) < 8)
                day = -int(v & 0xF);
            break;
        case kFieldStartTime:
            // Times are minutes after midnight, and 23:59 is 1439. Anything outside keeps the
            // default.
            if (getInt(col, 7, v) && v >= 0 && v <= 1439) rule.startTime = short(v);
            break;
        case kFieldStartHour:
        case kFieldStartMinute: {
            const BOOL hour = f->m_fieldId == kFieldStartHour;
            if (getInt(col, hour ? 8 : 9, v) && v >= 0 && v <= (hour ? 23 : 59))
                (hour ? startHour : startMinute) = int(v);
            rule.startTime = short(startHour * 60 + startMinute);
            break;
        }
        case kFieldEndTime:
            if (getInt(col, 10, v) && v >= 0 && v <= 1439) rule.endTime = short(v);
            break;
        case kFieldEndHour:
        case kFieldEndMinute: {
            const BOOL hour = f->m_fieldId == kFieldEndHour;
            if (getInt(col, hour ? 11 : 12, v) && v >= 0 && v <= (hour ? 23 : 59))
                (hour ? endHour : endMinute) = int(v);
            rule.endTime = short(endHour * 60 + endMinute);
            break;
        }
        case kFieldDayOfWeek:
            if (!getInt(col, 20, v)) break;
            // Bit 0x8000 marks a whole set in the low byte, so 0x8022 gives 0x22; a plain 1 to 7
            // is a single weekday.
            if (v & 0x8000)
                rule.weekdays = tagDAYOFWEEKSET(v & 0xFF);
            else if (v >= 1 && v <= 7)
                rule.weekdays = MakeDayOfWeek(int(v));
            break;
        case kFieldFrom:
            if (getDate(col, m_nDateOrder, d) && d.GetMonth() != 0) from = d;
            break;
        case kFieldTo:
            if (getDate(col, m_nDateOrder, d) && d.GetMonth() != 0) {
                to = d;
                // An end date alone thus counts as a date given for every day, and the record does
                // not fall into the case for today below.
                if (day == kUnsetDay) day = 0;
            }
            break;
        case kFieldFrequency:
            if (getInt(col, 17, v) && v >= 0 && v <= 254) rule.interval = WORD(v);
            break;
        case kFieldPosition:
            if (!getInt(col, 18, v)) break;
            if (v & 0x8000)
                rule.positions = tagVLPOSITION(v & 0xFF);
            else if (v >= 0 && v <= 8)
                rule.positions = MakePosition(int(v));
            break;
        case kFieldWeekend:
            if (getInt(col, 28, v)) rule.weekendMode = BYTE(v);
            break;
        case kFieldDateTime:
            if (getDate(col, 13, d)) {
                takeYear(d);
                takeMonthDay(d);
                if (d.GetTime() >= 0 && d.GetTime() <= 1439) rule.startTime = d.GetTime();
            }
            break;
        case kFieldMonthDay:
        case kFieldMonthDay2:
            if (getDate(col, 15, d)) takeMonthDay(d);
            break;
        case kFieldMonthYear:
            if (getDate(col, 16, d)) {
                takeYear(d);
                const BYTE m = d.GetMonth();
                if (m >= 1 && m <= 12)
                    months = MakeMonthSet(m);
                else if (m == kEveryPart)
                    months = kAllMonths;
            }
            break;
        default:
            break;
        }
    }

    // Two-digit years belong to the 1900s, so 95 becomes 1995. The markers are far above 100 and
    // pass unchanged.
    if (year < 100) year += 1900;
    auto centuryOf = [](VLDate& d) {
        // A null date has to stay null and not turn into the year 1900.
        if (d.JulianDate() == 0 && d.GetYear() == 0) return;
        if (d.GetYear() < 100) d.SetDate(d.GetDay(), d.GetMonth(), WORD(d.GetYear() + 1900));
    };
    centuryOf(from);
    centuryOf(to);

    auto store = [&](int y, tagMONTHSET m, int dd) {
        // The year is kept in a short, where the marker 0xFFFE becomes -2.
        rule.year = short(WORD(y));
        rule.months = m;
        rule.dayOfMonth = static_cast<signed char>(dd);
    };
    // No column gave a date, so the rule falls on today. This has to run before the unset markers
    // are replaced.
    if (year == kUnsetYear && months == 0 && day == kUnsetDay) {
        const VLDate today(VLDate::DATE_ONLY);
        store(today.GetYear(), MakeMonthSet(today.GetMonth()), today.GetDay());
        rule.startDate = from;
        rule.untilDate = to;
        return FALSE;
    }
    // A range of one day replaces whatever year, month and day were collected, and the rule then
    // needs no range.
    if (from.JulianDate() == to.JulianDate()) {
        store(from.GetYear(), MakeMonthSet(from.GetMonth()), from.GetDay());
        rule.startDate.SetDateNull();
        rule.untilDate.SetDateNull();
        return FALSE;
    }
    if (year == kUnsetYear) year = kEveryYear;
    if (months == 0) months = kAllMonths;
    if (day == kUnsetDay) day = 0;
    if (year != kEveryYear) {
        // Narrows the range to a fixed year: for 1997, a start in 1996 moves to 1 January 1997 and
        // an end in 2000 to 31 December 1997.
        if (from.GetYear() < year) from.SetDate(1, 1, WORD(year));
        if (to.GetYear() > year) to.SetDate(31, 12, WORD(year));
        const BYTE month = GetMonthFromMonthSet(months);
        if (months != kAllMonths && month >= 1 && month <= 12) {
            // Narrows further to the month: for February 1997 the range becomes 1 to 28 February.
            if (from.GetMonth() < month) from.SetDate(1, month, from.GetYear());
            if (to.GetMonth() > month) to.SetDate(DaysInMonth(month, to.GetYear()), month, to.GetYear());
        }
        // A fixed year and day need no range, so both ends are cleared.
        if (day != 0) {
            from.SetDateNull();
            to.SetDateNull();
        }
    }
    store(year, months, day);
    rule.startDate = from;
    rule.untilDate = to;
    return TRUE;
}

BOOL CImportDoc::ReadRecordFields(ImportedRecord& r) {
    // The rule comes first, since the priority column below overwrites part of it, and its result
    // may still be raised to TRUE by a description.
    BOOL filled = ReadRecordRule(r.rule);
    r.picture.Empty();
    r.text.Empty();
    r.category.Empty();
    r.note.Empty();
    r.pictureStyle = 4;
    r.banner = r.colour = r.hidden = 0;
    r.exclusions = nullptr;

    const ConverterRecord& c = m_Converter;
    auto getInt = [&](int column, int code, LONG& v) {
        v = 0;
        return c.GetImportInt && reinterpret_cast<GetImportIntProc>(c.GetImportInt)(column, &v, code);
    };
    auto getString = [&](int column, CString& s, int maximum) {
        return c.GetImportString &&
               reinterpret_cast<GetImportStringProc>(c.GetImportString)(column, &s, maximum, LONG(m_bOem));
    };
    const int count = m_pFields ? int(m_pFields->m_fields.GetSize()) : 0;
    for (int i = 0; i < count; ++i) {
        const ImportField* f = m_pFields->GetField(i);
        const int col = f->m_index;
        LONG v = 0;
        switch (f->m_fieldId) {
        case kFieldExclusions:
            if (c.GetImportExclusions)
                reinterpret_cast<GetImportExclusionsProc>(c.GetImportExclusions)(col, &r.exclusions);
            break;
        case kFieldNote:
            getString(col, r.note, 1023);
            break;
        case kFieldCategory:
            getString(col, r.category, 29);
            break;
        case kFieldPriority:
            // A priority that is unreadable or out of range becomes 26, which is also the highest
            // value accepted.
            r.rule.priority = BYTE(getInt(col, 19, v) && v >= 0 && v <= kNoPriority ? v : kNoPriority);
            break;
        case kFieldPicture:
            getString(col, r.picture, 127);
            // A name without a dot gets an extension, so CAKE becomes CAKE.PCX. The limit keeps
            // the result within the 127 characters read: 123 plus 4.
            if (!r.picture.IsEmpty() && r.picture.Find('.') < 0 && r.picture.GetLength() < 124)
                r.picture += ".PCX";
            break;
        case kFieldBanner:
            if (getInt(col, 25, v) && v >= 0 && v <= 4) r.banner = int(v);
            break;
        case kFieldDescription:
            getString(col, r.text, 119);
            // A description of nothing but spaces does not make the record count as filled.
            for (int k = 0; k < r.text.GetLength(); ++k)
                if (r.text[k] != ' ') filled = TRUE;
            break;
        case kFieldPictureStyle:
            if (getInt(col, 24, v)) r.pictureStyle = v >= 1 && v <= 6 ? int(v) : 4;
            break;
        case kFieldColor:
            if (getInt(col, 26, v) && v >= 0 && v <= 15) r.colour = int(v);
            break;
        case kFieldHidden:
            if (getInt(col, 27, v)) r.hidden = int(v);
            break;
        default:
            break;
        }
    }
    // Done after the loop, because the style column may come before or after the picture column,
    // and a style without a picture has no use.
    if (r.picture.IsEmpty()) r.pictureStyle = 0;
    return filled;
}
