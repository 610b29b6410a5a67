/*
 * Turns dates into text and text into dates. The long forms walk the field order string of a
 * VLDateFormat, where letters name date fields that Piece renders and the digits 0 to 2 mark
 * separators. DateToLongString joins the whole string, LongPart keeps one kind of field, and
 * DateToLongTokens returns the pieces apart with their positions. StringToDate works the other way
 * from three numbers, whose meaning comes from GetDateOrder. The short forms are handed to
 * VLDateFormat after PrepDate.
 */
#include "VLDate.h"
#include "VLDateFormat.h"
#include "VLDateTimeInfo.h"

#include "velbase/VLString.h"

namespace {

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Years 1..99 keep four digits; 'y' shows two digits for 1900..1999 only.
CString YearText(int year, char code) {
    // Year 45 gives "0045", while 1945 with 'y' gives "45", so the two stay distinct.
    if (year >= 1 && year <= 99) return VLFormat("%04d", year);
    if (code == 'y' && year >= 1900 && year <= 1999) return VLFormat("%02d", year % 100);
    return VLFormat("%d", year);
}

enum class Part { All, Month, Day, Year };

// The piece of one field code; separators are left to the caller.
CString Piece(const VLDate& date, char code) {
    CString out;
    switch (code) {
    case 'W':
        VLDate::GetDayOfWeekName(out, WORD(date.Weekday()), NAME_FULL);
        break;
    case 'w':
        VLDate::GetDayOfWeekName(out, WORD(date.Weekday()), NAME_ABBREVIATED);
        break;
    case 'D':
        out = VLFormat("%02d", date.GetDay());
        break;
    case 'd':
        out = VLFormat("%d", date.GetDay());
        break;
    case 'M':
        VLDate::GetMonthName(out, date.GetMonth(), NAME_FULL);
        break;
    case 'm':
        VLDate::GetMonthName(out, date.GetMonth(), NAME_ABBREVIATED);
        break;
    case 'N':
        out = VLFormat("%02d", date.GetMonth());
        break;
    case 'n':
        out = VLFormat("%d", date.GetMonth());
        break;
    case 'Y':
    case 'y':
        out = YearText(date.GetYear(), code);
        break;
    // Separator digits and unknown codes give an empty piece.
    default:
        break;
    }
    return out;
}

bool InPart(char code, Part part) {
    switch (part) {
    case Part::Month:
        return code == 'M' || code == 'm' || code == 'N' || code == 'n';
    case Part::Day:
        return code == 'D' || code == 'd';
    case Part::Year:
        return code == 'Y' || code == 'y';
    default:
        return true;
    }
}

void LongPart(const VLDate& date, CString& out, Part part) {
    out.Empty();
    if (!date.IsValidDate()) return;
    const CString& order = VLDate::GetVLDateFormat(FALSE).GetFieldOrder();
    for (int i = 0; i < order.GetLength(); ++i)
        if (InPart(order[i], part)) out += Piece(date, order[i]);
}

} // namespace

void VLDate::DateToShortString(CString& out, BOOL program) const {
    PrepDate();
    VLDateFormat::DateToShortString(*this, out, program);
}

BOOL VLDate::SDFString2Date(CString& text, BOOL program) {
    PrepDate();
    return VLDateFormat::SDFString2Date(text, *this, program);
}

// Reads three digit runs with one character between them, then sorts them into day, month and
// year. Text after the third number is ignored. The day, month and year fields change only after
// the built date has passed every check; on failure the result is FALSE.
BOOL VLDate::StringToDate(const CString& text) {
    DWORD numbers[3] = {};
    const int len = text.GetLength();
    int i = 0;
    for (int k = 0; k < 3; ++k) {
        // Digits beyond the limit are still consumed but no longer added, so a number stops at
        // 999999 at most and cannot overflow.
        for (; i < len && IsDigit(text[i]); ++i)
            if (numbers[k] < 100000) numbers[k] = numbers[k] * 10 + DWORD(text[i] - '0');
        if (k < 2) {
            // Exactly one character between the numbers, and a digit behind it.
            if (i >= len || i + 1 >= len || !IsDigit(text[i + 1])) return FALSE;
            ++i;
        }
    }
    m_time.SetTimeNull();
    DWORD month, day, year;
    switch (GetDateOrder()) {
    case DO_DMY:
        day = numbers[0], month = numbers[1], year = numbers[2];
        break;
    case DO_YDM:
        year = numbers[0], day = numbers[1], month = numbers[2];
        break;
    case DO_YMD:
        year = numbers[0], month = numbers[1], day = numbers[2];
        break;
    case DO_MYD:
        month = numbers[0], year = numbers[1], day = numbers[2];
        break;
    case DO_DYM:
        day = numbers[0], year = numbers[1], month = numbers[2];
        break;
    default:
        month = numbers[0], day = numbers[1], year = numbers[2];
        break;
    }
    // Two-digit years are of the 1900s, as the short texts write them.
    if (year < 100) year += 1900;
    // The ranges are checked on the wide values, because narrowing would hide errors: day 257
    // would turn into BYTE 1.
    if (!IsValidYear(int(year)) || !IsValidMonth(int(month)) || day < 1 || day > 31) return FALSE;
    VLDate built{BYTE(day), BYTE(month), WORD(year)};
    if (!built.IsValidDate()) return FALSE;
    m_day = built.m_day;
    m_month = built.m_month;
    m_year = built.m_year;
    // The stored day number belonged to the old date.
    m_julian = 0;
    return TRUE;
}

// For the order W0M1d2Y, leaving out the weekday also drops separator 0, so "Monday, March 4,
// 1996" becomes "March 4, 1996". An invalid date gives an empty text.
void VLDate::DateToLongString(CString& out, BOOL program, BOOL noWeekday, BOOL noYear) const {
    out.Empty();
    if (!IsValidDate()) return;
    const VLDateFormat& f = GetVLDateFormat(program);
    const CString& order = f.GetFieldOrder();
    for (int i = 0; i < order.GetLength(); ++i) {
        const char code = order[i];
        if (code == '0') {
            // In a four-field pattern the first separator belongs to the weekday.
            if (!(noWeekday && !f.GetSeparator(2).IsEmpty())) out += f.GetSeparator(0);
        } else if (code == '1' || code == '2') {
            out += f.GetSeparator(short(code - '0'));
        } else if ((code == 'W' || code == 'w') && noWeekday) {
        } else if ((code == 'Y' || code == 'y') && noYear) {
        } else {
            out += Piece(*this, code);
        }
    }
    // Omitted fields can leave spaces from their separators at either end.
    VLString::Trim(out);
}

void VLDate::DateToLongStringMonth(CString& out) const {
    LongPart(*this, out, Part::Month);
}

void VLDate::DateToLongStringDate(CString& out) const {
    LongPart(*this, out, Part::Day);
}

void VLDate::DateToLongStringYear(CString& out) const {
    LongPart(*this, out, Part::Year);
}

void VLDate::DateToLongTokens(CString& weekday, CString& day, CString& month, CString& year, CString& sep0,
                              CString& sep1, CString& sep2, int& posWeekday, int& posDay, int& posMonth,
                              int& posYear, int& posSep0, int& posSep1, int& posSep2) const {
    // Both arrays share one slot order: weekday, day, month, year, then the three separators. A
    // position is the index in the field order string, and -1 marks a field the format lacks.
    CString* texts[] = {&weekday, &day, &month, &year, &sep0, &sep1, &sep2};
    int* positions[] = {&posWeekday, &posDay, &posMonth, &posYear, &posSep0, &posSep1, &posSep2};
    for (CString* t : texts)
        t->Empty();
    for (int* p : positions)
        *p = -1;
    PrepDate();
    const VLDateFormat& f = GetVLDateFormat(FALSE);
    const CString& order = f.GetFieldOrder();
    for (int i = 0; i < order.GetLength(); ++i) {
        const char code = order[i];
        int slot;
        switch (code) {
        case 'W':
        case 'w':
            slot = 0;
            break;
        case 'D':
        case 'd':
            slot = 1;
            break;
        case 'M':
        case 'm':
        case 'N':
        case 'n':
            slot = 2;
            break;
        case 'Y':
        case 'y':
            slot = 3;
            break;
        case '0':
        case '1':
        case '2':
            // '0' to '2' map to slots 4 to 6.
            slot = 4 + (code - '0');
            break;
        default:
            continue;
        }
        *texts[slot] = slot >= 4 ? f.GetSeparator(short(code - '0')) : Piece(*this, code);
        *positions[slot] = i;
    }
}

// Fills fixed columns: month at 0, day at 4, weekday at 7, year at 11, as in "Mar  4 Mon 1996".
// Parts left out stay blank, so the length is 15 in each case. An invalid date returns FALSE and
// leaves out untouched.
BOOL VLDate::FixedDate(CString& out, BOOL noMonth, BOOL noDay, BOOL noWeekday, BOOL noYear) const {
    if (!IsValidDate()) return FALSE;
    CString text(' ', 15);
    auto put = [&text](int column, const CString& piece, int count) {
        // Stops at the shorter of count and piece, so a short name leaves spaces and a long one
        // cannot reach the next column.
        for (int i = 0; i < count && i < piece.GetLength(); ++i)
            text.SetAt(column + i, piece[i]);
    };
    CString name;
    if (!noMonth) {
        GetMonthName(name, m_month, NAME_ABBREVIATED);
        put(0, name, 3);
    }
    if (!noDay) {
        if (m_day >= 10) text.SetAt(4, char('0' + m_day / 10));
        text.SetAt(5, char('0' + m_day % 10));
    }
    if (!noWeekday) {
        GetDayOfWeekName(name, WORD(Weekday()), NAME_ABBREVIATED);
        put(7, name, 3);
    }
    if (!noYear) put(11, VLFormat("%4d", m_year), 4);
    out = text;
    return TRUE;
}
