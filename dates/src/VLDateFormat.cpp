/*
 * Turns date pictures such as "MM/DD/YY" into stored formats, prints dates with the short one and
 * reads typed dates back. A short picture yields an order, a separator and padding flags; a long
 * one yields a string of field codes and separator numbers. Both parsers set members only once the
 * picture has been accepted, so a refused one leaves the format as it was. Printing and reading
 * use the program's or Windows' format, as the caller chooses.
 */
#include "VLDateFormat.h"

#include "VLDate.h"
#include "VLDateTimeInfo.h"

namespace {

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

char Upper(char ch) {
    return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
}

bool IsSeparatorChar(char ch) {
    return ch == ' ' || ch == ',' || ch == '.';
}

// Puts a piece into the first output still empty; false when none is free.
bool Store(const CString& piece, CString* const* outs, int n) {
    for (int i = 0; i < n; ++i)
        if (outs[i]->IsEmpty()) {
            *outs[i] = piece;
            return true;
        }
    return false;
}

// The code keeps the field and its length: dddd, ddd, dd, d become W, w, D, d, and MMMM, MMM, MM,
// M become M, m, N, n. Years have only Y, for three letters or more, and y. A zero code makes
// StringToLDF refuse the picture.
char TokenCode(const CString& token) {
    const int n = token.GetLength();
    switch (n ? Upper(token[0]) : '\0') {
    case 'D':
        return n >= 4 ? 'W' : n == 3 ? 'w' : n == 2 ? 'D' : 'd';
    case 'M':
        return n >= 4 ? 'M' : n == 3 ? 'm' : n == 2 ? 'N' : 'n';
    case 'Y':
        return n >= 3 ? 'Y' : 'y';
    default:
        return '\0';
    }
}

CString CleanSeparator(CString sep) {
    sep.Remove('\'');
    sep.Remove('"');
    // Longer separators keep what fits, so the picture is still accepted.
    return sep.Left(VLDateFormat::SEPARATOR_SIZE);
}

// Runs of digits: the first three values with their lengths, and how many runs there were.
int DigitRuns(const CString& text, DWORD (&values)[3], int (&lengths)[3]) {
    int runs = 0;
    for (int i = 0; i < text.GetLength();) {
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        DWORD v = 0;
        int len = 0;
        // The value stops growing once it has nine digits, at most 999999999, so it fits a DWORD,
        // while the length goes on counting.
        for (; i < text.GetLength() && IsDigit(text[i]); ++i, ++len)
            if (v < 100000000) v = v * 10 + DWORD(text[i] - '0');
        // Further runs are still counted, so that the caller can refuse them.
        if (runs < 3) {
            values[runs] = v;
            lengths[runs] = len;
        }
        ++runs;
    }
    return runs;
}

} // namespace

void VLDateFormat::SetEqual(const VLDateFormat& f) {
    for (int i = 0; i < 3; ++i)
        m_separators[i] = f.m_separators[i];
    m_fieldOrder = f.m_fieldOrder;
    m_short = f.m_short;
}

void VLDateFormat::Reset() {
    SetEqual(VLDateFormat());
}

BOOL VLDateFormat::StringToSDF(CString& picture) {
    CString p = picture;
    p.MakeUpper();
    char letters[3] = {};
    int lengths[3] = {};
    int groups = 0;
    char separator = '\0';
    for (int i = 0; i < p.GetLength(); ++i) {
        const char ch = p[i];
        if (ch == ' ') continue;
        if (ch == 'M' || ch == 'D' || ch == 'Y') {
            if (groups > 0 && letters[groups - 1] == ch) {
                ++lengths[groups - 1];
            } else if (groups < 3) {
                letters[groups] = ch;
                lengths[groups] = 1;
                ++groups;
            }
        } else if (!separator) {
            // Only the first other character counts; it is printed in both places.
            separator = ch;
        }
    }
    if (groups != 3 || !separator) return FALSE;
    SHORTDATEORDER order;
    const char a = letters[0], b = letters[1];
    if (a == 'M' && b == 'D')
        order = SDO_MDY;
    else if (a == 'D' && b == 'M')
        order = SDO_DMY;
    else if (a == 'Y' && b == 'M')
        order = SDO_YMD;
    else if (a == 'M' && b == 'Y')
        order = SDO_MYD;
    else if (a == 'D' && b == 'Y')
        order = SDO_DYM;
    else if (a == 'Y' && b == 'D')
        order = SDO_YDM;
    else
        return FALSE;
    auto length = [&](char letter) {
        for (int i = 0; i < 3; ++i)
            if (letters[i] == letter) return lengths[i];
        return 0;
    };
    m_short.ShortOrder = order;
    // A letter given once prints without padding, and the century needs at least three letters for
    // the year: "dd.MM.yyyy" sets the three flags, "M/d/yy" sets none.
    m_short.ShortMonth = length('M') > 1;
    m_short.ShortDay = length('D') > 1;
    m_short.ShowCentury = length('Y') > 2;
    m_short.separator = separator;
    return TRUE;
}

// Returns how many pieces were stored: "dddd, MMMM dd, yyyy" gives four tokens and the separators
// ", ", " " and ", ", so 7. Tokens are runs of one letter in either case; a piece that finds no
// free output is dropped and not counted.
WORD VLDateFormat::GetLongDateFormat(const CString& picture, CString& token1, CString& sep1, CString& token2,
                                     CString& sep2, CString& token3, CString& sep3, CString& token4) {
    CString* const tokens[] = {&token1, &token2, &token3, &token4};
    CString* const seps[] = {&sep1, &sep2, &sep3};
    for (CString* s : tokens)
        s->Empty();
    for (CString* s : seps)
        s->Empty();
    WORD pieces = 0;
    const int len = picture.GetLength();
    for (int i = 0; i < len;) {
        const char ch = picture[i];
        if (IsSeparatorChar(ch)) {
            int j = i;
            while (j < len && IsSeparatorChar(picture[j]))
                ++j;
            if (Store(picture.Mid(i, j - i), seps, 3)) ++pieces;
            i = j;
        } else if (ch == '\'') {
            const int close = picture.Find('\'', i + 1);
            // An empty pair of quotes is skipped whole; an unclosed quote is skipped together with
            // the character after it.
            if (close < 0 || close == i + 1) {
                i += 2;
                continue;
            }
            if (Store(picture.Mid(i + 1, close - i - 1), seps, 3)) ++pieces;
            i = close + 1;
        } else if (Upper(ch) == 'D' || Upper(ch) == 'M' || Upper(ch) == 'Y') {
            int j = i;
            while (j < len && Upper(picture[j]) == Upper(ch))
                ++j;
            if (Store(picture.Mid(i, j - i), tokens, 4)) ++pieces;
            i = j;
        } else {
            ++i;
        }
    }
    return pieces;
}

BOOL VLDateFormat::StringToLDF(CString& picture) {
    CString t[4], s[3];
    const WORD n = GetLongDateFormat(picture, t[0], s[0], t[1], s[1], t[2], s[2], t[3]);
    if (n < 5 || n > 7) return FALSE;
    // Seven pieces: token, separator, ... token; five: three tokens; six: a leading separator.
    const int tokens = n == 7 ? 4 : 3;
    // A digit names the separator that stands before the next field: "dddd, MMMM dd, yyyy" becomes
    // W0M1D2Y. With six pieces separator 0 comes first, so the numbers move up by one, as in
    // 0d1M2Y.
    CString order;
    if (n == 6) order += '0';
    for (int i = 0; i < tokens; ++i) {
        const char code = TokenCode(t[i]);
        if (!code) return FALSE;
        if (i > 0) order += char('0' + (n == 6 ? i : i - 1));
        order += code;
    }
    m_separators[0] = CleanSeparator(s[0]);
    m_separators[1] = CleanSeparator(s[1]);
    m_separators[2] = n == 5 ? CString() : CleanSeparator(s[2]);
    m_fieldOrder = order;
    return TRUE;
}

SHORTDATEORDER VLDateFormat::GetShortOrder(BOOL program) {
    return GetShortDateFormat(program).ShortOrder;
}

VLShortDateFormat& VLDateFormat::GetShortDateFormat(BOOL program) {
    return VLDate::GetVLDateFormat(program).m_short;
}

void VLDateFormat::DateToShortString(const VLDate& date, CString& text, BOOL program) {
    // The pattern comes from the selected format at every call, so later changes of the pictures show.
    const VLShortDateFormat& f = GetShortDateFormat(program);
    text.Empty();
    if (!date.IsValidDate()) return;
    const int year = date.GetYear();
    // Two digits are shown only for 1900 to 1999, since SDFString2Date reads them as 19xx: 1987
    // may print as 87, but 2005 prints in full.
    const int shownYear = f.ShowCentury || year < 1900 || year > 1999 ? year : year % 100;
    const CString month = VLFormat(f.ShortMonth ? "%02d" : "%d", date.GetMonth());
    const CString day = VLFormat(f.ShortDay ? "%02d" : "%d", date.GetDay());
    const CString yearText = VLFormat(f.ShowCentury ? "%04d" : "%02d", shownYear);
    const CString* fields[3];
    switch (f.ShortOrder) {
    case SDO_DMY:
        fields[0] = &day, fields[1] = &month, fields[2] = &yearText;
        break;
    case SDO_YMD:
        fields[0] = &yearText, fields[1] = &month, fields[2] = &day;
        break;
    case SDO_MYD:
        fields[0] = &month, fields[1] = &yearText, fields[2] = &day;
        break;
    case SDO_DYM:
        fields[0] = &day, fields[1] = &yearText, fields[2] = &month;
        break;
    case SDO_YDM:
        fields[0] = &yearText, fields[1] = &day, fields[2] = &month;
        break;
    default:
        fields[0] = &month, fields[1] = &day, fields[2] = &yearText;
        break;
    }
    text = *fields[0] + f.separator + *fields[1] + f.separator + *fields[2];
}

BOOL VLDateFormat::SDFString2Date(CString& text, VLDate& date, BOOL program) {
    // An empty text is a valid entry and means no date.
    if (text.IsEmpty()) {
        date.SetDateNull();
        return TRUE;
    }
    DWORD v[3] = {};
    int len[3] = {};
    const int runs = DigitRuns(text, v, len);
    if (runs < 1 || runs > 3) return FALSE;
    const SHORTDATEORDER order = GetShortOrder(program);
    // Today fills in what was not typed: one number is a day of this month, two are month and day
    // of this year, in the format's order.
    const VLDate today(VLDate::DATE_ONLY);
    DWORD day = today.GetDay(), month = today.GetMonth(), year = today.GetYear();
    if (runs == 1) {
        day = v[0];
    } else if (runs == 2) {
        const bool monthFirst = order == SDO_MDY || order == SDO_YMD || order == SDO_MYD;
        month = monthFirst ? v[0] : v[1];
        day = monthFirst ? v[1] : v[0];
    } else {
        // Positions of month, day and year in v and len.
        int m, d, y;
        switch (order) {
        case SDO_DMY:
            d = 0, m = 1, y = 2;
            break;
        case SDO_YMD:
            y = 0, m = 1, d = 2;
            break;
        case SDO_MYD:
            m = 0, y = 1, d = 2;
            break;
        case SDO_DYM:
            d = 0, y = 1, m = 2;
            break;
        case SDO_YDM:
            y = 0, d = 1, m = 2;
            break;
        default:
            m = 0, d = 1, y = 2;
            break;
        }
        month = v[m];
        day = v[d];
        // The length decides, not the value: "05" is 1905, while "0005" is 5.
        year = len[y] <= 2 ? 1900 + v[y] : v[y];
    }
    // Checked at full width, since a cast to BYTE would turn day 257 into 1.
    if (!VLDate::IsValidYear(int(year)) || !VLDate::IsValidMonth(int(month)) || day > 31) return FALSE;
    VLDate built{BYTE(day), BYTE(month), WORD(year)};
    // The caller's date is written only after this last test, so a failure leaves it unchanged.
    if (day == 0 || !built.IsValidDate()) return FALSE;
    date = built;
    return TRUE;
}
