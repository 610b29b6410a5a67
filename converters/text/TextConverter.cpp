// Values of the text converters read by the caller's codes and formats, and the texts they export.

#include "TextConverter.h"

#include "base/CString.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace textconv {

namespace {

// Turns the text of imported fields into numbers and VLDate values, and writes days, times and
// priorities back as text. ParseInt and ParseDate choose a reading by the caller's code or format
// and hand the pieces to the strict helpers at the top, which refuse malformed text instead of
// guessing. Results go into a reference argument that counts only when the function returns TRUE.
// No state is kept between calls.
constexpr WORD kFirstFieldId = 862, kLastFieldId = 891;
// A year is stored as a WORD and a day or month as a BYTE, so "every" needs one mark for each
// width; both lie above the numbers of real dates.
constexpr WORD kEvery = 0xFFFE;
constexpr BYTE kEveryPart = 0xFE;

std::string Lower(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// A whole decimal number, with an optional sign.
BOOL Number(const std::string& text, LONG& value) {
    const std::string t = Trim(text);
    if (t.empty()) return FALSE;
    size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    if (i == t.size()) return FALSE;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return FALSE;
    // Nine digits at most, leading zeros included: 999999999 fits a 32-bit LONG, while ten digits
    // could overflow it.
    if (t.size() - i > 9) return FALSE;
    value = std::strtol(t.c_str(), nullptr, 10);
    return TRUE;
}

// "h:mm", "hh:mm", either with "AM"/"PM" (or "A"/"P"), or "h AM"; minutes since midnight.
BOOL Time(const std::string& text, LONG& minutes) {
    std::string t = Lower(Trim(text));
    int half = 0;
    auto endsWith = [&](const char* s) {
        const size_t n = std::strlen(s);
        return t.size() > n && t.compare(t.size() - n, n, s) == 0;
    };
    if (endsWith("am") || endsWith("pm")) {
        half = t[t.size() - 2] == 'a' ? 1 : 2;
        t = Trim(t.substr(0, t.size() - 2));
    } else if (endsWith("a") || endsWith("p")) {
        half = t.back() == 'a' ? 1 : 2;
        t = Trim(t.substr(0, t.size() - 1));
    }
    LONG h = 0, m = 0;
    const size_t colon = t.find(':');
    if (colon == std::string::npos) {
        // Without a colon the text needs a half-day mark: "9 pm" gives 1260, a bare "9" is
        // refused.
        if (!half || !Number(t, h)) return FALSE;
    } else {
        if (colon == 0 || t.size() - colon - 1 != 2) return FALSE;
        if (!Number(t.substr(0, colon), h) || !Number(t.substr(colon + 1), m)) return FALSE;
    }
    if (m < 0 || m > 59 || h < 0) return FALSE;
    if (half) {
        if (h < 1 || h > 12) return FALSE;
        // Twelve wraps to 0 before the afternoon is added: 12:30 AM gives 30 and 12:30 PM gives
        // 750.
        h = h % 12 + (half == 2 ? 12 : 0);
    } else if (h > 23) {
        return FALSE;
    }
    minutes = h * 60 + m;
    return TRUE;
}

// Sunday is 1. Names may be cut to three letters or more, enough to tell all seven apart: "thu"
// gives 5, "th" is refused.
BOOL Weekday(const std::string& text, LONG& day) {
    static const char* const names[] = {"sunday",   "monday", "tuesday", "wednesday",
                                        "thursday", "friday", "saturday"};
    if (Number(text, day)) return day >= 1 && day <= 7;
    const std::string t = Lower(Trim(text));
    if (t.size() < 3) return FALSE;
    for (int i = 0; i < 7; ++i)
        if (std::strncmp(names[i], t.c_str(), t.size()) == 0) {
            day = i + 1;
            return TRUE;
        }
    return FALSE;
}

// A date part: digits, or "*" for every.
BOOL Part(const std::string& text, LONG& value, LONG every) {
    if (Trim(text) == "*") {
        value = every;
        return TRUE;
    }
    return Number(text, value) && value >= 0;
}

std::vector<std::string> SplitDate(const std::string& text) {
    // Starting with one empty part gives one part more than there are separators. An empty part,
    // as in "1//2", is kept so that Number refuses it later instead of the parts moving up.
    std::vector<std::string> parts(1);
    for (char c : text)
        if (c == '/' || c == '-' || c == '.')
            parts.emplace_back();
        else
            parts.back() += c;
    return parts;
}

// All ranges are tested before date is touched, so a refused date leaves the caller's value as it
// was. Year 0 is accepted, which the month-day format relies on.
BOOL SetParts(VLDate& date, LONG day, LONG month, LONG year) {
    if (month != kEveryPart && (month < 1 || month > 12)) return FALSE;
    if (day != kEveryPart && (day < 1 || day > 31)) return FALSE;
    if (year != kEvery && year > 9999) return FALSE;
    date.SetDateNull();
    date.SetDay(BYTE(day));
    date.SetMonth(BYTE(month));
    date.SetYear(WORD(year));
    return TRUE;
}

} // namespace

std::string Trim(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

// Looks at begin up to but not including end, and an empty range counts as blank; end must not
// exceed data.size().
BOOL IsBlank(const std::string& data, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i)
        if (!std::isspace(static_cast<unsigned char>(data[i]))) return FALSE;
    return TRUE;
}

CString FieldName(WORD id) {
    CString name;
    if (id >= kFirstFieldId && id <= kLastFieldId) name.LoadString(id);
    return name;
}

// Compares without regard to case or outer blanks and gives 0 when nothing matches. The lowest id
// wins if two names are equal.
WORD FieldIdOfName(const std::string& text) {
    const std::string t = Lower(Trim(text));
    if (t.empty()) return 0;
    for (WORD id = kFirstFieldId; id <= kLastFieldId; ++id) {
        const CString name = FieldName(id);
        if (!name.IsEmpty() && Lower(std::string(static_cast<const char*>(name))) == t) return id;
    }
    return 0;
}

BOOL ParseInt(const std::string& text, int code, LONG& value) {
    const std::string t = Trim(text);
    if (t.empty()) return FALSE;
    switch (code) {
    case 4:
    case 5:
    case 6:
        if (t == "*") {
            // All three codes use the 16-bit mark here, unlike ParseDate, where day and month get
            // 0xFE.
            value = kEvery;
            return TRUE;
        }
        return Number(t, value);
    case 7:
    case 10:
        return Time(t, value);
    case 19:
        if (t.size() == 1 && std::isalpha(static_cast<unsigned char>(t[0]))) {
            // The reverse of PriorityLetter: "A" gives 0 and "c" gives 2; longer text has to be a
            // number.
            value = std::toupper(static_cast<unsigned char>(t[0])) - 'A';
            return TRUE;
        }
        return Number(t, value);
    case 20:
        return Weekday(t, value);
    case 27: {
        const std::string l = Lower(t);
        if (l == "y" || l == "yes" || l == "1" || l == "true") {
            value = 1;
            return TRUE;
        }
        if (l == "n" || l == "no" || l == "0" || l == "false") {
            value = 0;
            return TRUE;
        }
        return FALSE;
    }
    default:
        return Number(t, value);
    }
}

// Formats 1, 2, 3: month-day-year, day-month-year, year-month-day; 23: yyyymmdd; 13: month-day-year with
// an optional time after a blank; 15: month-day; 16: month-year. "*" in a part means every.
BOOL ParseDate(const std::string& text, int format, VLDate& date) {
    std::string t = Trim(text);
    if (t.empty()) return FALSE;
    LONG d = 0, m = 0, y = 0;
    if (format == 23) {
        if (t.size() != 8) return FALSE;
        for (char c : t)
            if (!std::isdigit(static_cast<unsigned char>(c))) return FALSE;
        y = std::strtol(t.substr(0, 4).c_str(), nullptr, 10);
        m = std::strtol(t.substr(4, 2).c_str(), nullptr, 10);
        d = std::strtol(t.substr(6, 2).c_str(), nullptr, 10);
        return SetParts(date, d, m, y);
    }
    // -1 means no time was given, since 0 is midnight. "06/05/1997 2:30 pm" is cut at the first
    // blank and yields 870 minutes.
    LONG minutes = -1;
    if (format == 13) {
        const size_t blank = t.find_first_of(" \tT");
        if (blank != std::string::npos) {
            if (!Time(t.substr(blank + 1), minutes)) return FALSE;
            t = t.substr(0, blank);
        }
    }
    const std::vector<std::string> p = SplitDate(t);
    const size_t want = format == 15 || format == 16 ? 2 : 3;
    if (p.size() != want) return FALSE;
    BOOL ok = FALSE;
    switch (format) {
    case 1:
    case 13:
        ok = Part(p[0], m, kEveryPart) && Part(p[1], d, kEveryPart) && Part(p[2], y, kEvery);
        break;
    case 2:
        ok = Part(p[0], d, kEveryPart) && Part(p[1], m, kEveryPart) && Part(p[2], y, kEvery);
        break;
    case 3:
        ok = Part(p[0], y, kEvery) && Part(p[1], m, kEveryPart) && Part(p[2], d, kEveryPart);
        break;
    case 15:
        ok = Part(p[0], m, kEveryPart) && Part(p[1], d, kEveryPart);
        y = 0;
        break;
    case 16:
        ok = Part(p[0], m, kEveryPart) && Part(p[1], y, kEvery);
        d = kEveryPart;
        break;
    default:
        return FALSE;
    }
    if (!ok || !SetParts(date, d, m, y)) return FALSE;
    if (minutes >= 0) date.SetTime(short(minutes));
    return TRUE;
}

// The numbers are ParseDate's formats 1 to 3 and also FormatDate's orders, so a date written with
// one reads back with the same number.
int SystemDateOrder() {
    switch (VLDate::GetDateOrder()) {
    case DO_DMY:
        return 2;
    case DO_YMD:
        return 3;
    default:
        return 1;
    }
}

// 5 June 1997 gives 05/06/1997 for order 2, 1997/06/05 for 3 and 06/05/1997 for any other value.
std::string FormatDate(DWORD day, int order) {
    const VLDate d(day);
    char text[16];
    if (order == 2)
        std::snprintf(text, sizeof text, "%02u/%02u/%04u", d.GetDay(), d.GetMonth(), d.GetYear());
    else if (order == 3)
        std::snprintf(text, sizeof text, "%04u/%02u/%02u", d.GetYear(), d.GetMonth(), d.GetDay());
    else
        std::snprintf(text, sizeof text, "%02u/%02u/%04u", d.GetMonth(), d.GetDay(), d.GetYear());
    return text;
}

// 1439 is 23:59, and minutes outside the day give an empty text. 870 gives 14:30, which Time reads
// back without a half-day mark.
std::string FormatTime(short minutes) {
    if (minutes < 0 || minutes > 1439) return {};
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
    return text;
}

// 0 to 25 give A to Z, and higher priorities have no letter and give an empty text.
std::string PriorityLetter(BYTE priority) {
    return priority < 26 ? std::string(1, char('A' + priority)) : std::string();
}

} // namespace textconv
