/*
 * Reads a typed time into minutes since midnight, using the separator, designators and clock of
 * the Windows format. The first run of digits decides how the text is split into hours and
 * minutes; a designator may follow, and the hour is then moved to the right half of the day. The
 * return value tells whether a designator was given.
 */
#include "VLTime.h"

#include "VLTimeFormat.h"

#include "velbase/VLString.h"

#include <algorithm>

namespace {

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// A run of digits from i, saturating far above any hour or minute; i moves past it.
uint64_t ReadNumber(const CString& s, int& i) {
    uint64_t v = 0;
    while (i < s.GetLength() && IsDigit(s[i])) {
        // Below 10^18 one more digit still fits in 64 bits; past that the value stays put while i
        // goes on over the digits.
        if (v < 1000000000000000000ull) v = v * 10 + uint64_t(s[i] - '0');
        ++i;
    }
    return v;
}

// The start of the rest matches the designator over the shorter of the two lengths.
bool MatchesDesignator(const CString& rest, CString designator, const char* empty) {
    if (designator.IsEmpty()) designator = empty;
    int n = std::min(rest.GetLength(), designator.GetLength());
    return rest.Left(n).CompareNoCase(designator.Left(n)) == 0;
}

} // namespace

VLTime::VALIDITY VLTime::StringToTime(const CString& input) {
    const VLTimeFormat& windows = GetVLTimeFormat(WINDOWS_FORMAT);
    CString text = input;
    VLString::Trim(text);
    // Set before any parsing, so that each NOT_A_TIME return leaves the object without a time.
    m_minutes = NO_TIME;
    const int len = text.GetLength();
    const bool hasSep = !windows.GetFieldSep().IsEmpty();
    const char sep = hasSep ? windows.GetFieldSep()[0] : '\0';

    int start = 0;
    while (start < len && !IsDigit(text[start]))
        ++start;
    if (start == len) return NOT_A_TIME;
    int pos = start;
    const uint64_t v = ReadNumber(text, pos);
    const int numberEnd = pos;
    const int sepPos = hasSep ? text.Find(sep, start) : -1;

    uint64_t hours = 0, minutes = 0;
    bool designatorStep = true;
    const bool leadingZeros = numberEnd - start >= 2 && text[start] == '0' && text[start + 1] == '0';
    // A leading zero can mean minutes only: "030" is 0:30. "05" fails both tests and is hour 5,
    // and "0123" goes on to become 1:23.
    if (sepPos < 0 && text[start] == '0' && (leadingZeros || (v >= 10 && v <= 59))) {
        // "0075" is 1:15; beyond the day there is no time to give.
        if (v > 1439) return NOT_A_TIME;
        minutes = v;
    } else {
        int k = 0;
        if (v <= 23) {
            hours = v;
        } else if (v <= 999) {
            // Three digits or fewer: "930" gives hour 9 and, below, minute 30; "45" gives hour 0
            // and minute 45.
            hours = v / 100;
        } else {
            hours = v;
            // For "1430" two divisions leave 14, and k = 2 is where the minutes "30" begin.
            while (hours > 23) {
                hours /= 10;
                ++k;
            }
        }
        if (hasSep && text[len - 1] == sep) {
            // The whole hour; no designator follows the separator.
            designatorStep = false;
        } else {
            if (sepPos >= 0) {
                if (sepPos == numberEnd) {
                    pos = sepPos + 1;
                    while (pos < len && text[pos] == ' ')
                        ++pos;
                    if (pos < len && IsDigit(text[pos])) minutes = ReadNumber(text, pos);
                }
            } else if (v >= 24 && v <= 999) {
                minutes = v % 100;
            } else if (v >= 1000) {
                int i = start + k;
                minutes = ReadNumber(text, i);
            } else {
                // A number up to 23 without the separator may have its minutes after other
                // characters, as in "9 30". If no digits follow, pos stays behind the hour so that
                // "9 pm" still finds its designator.
                int i = numberEnd;
                while (i < len && !IsDigit(text[i]))
                    ++i;
                if (i < len) {
                    minutes = ReadNumber(text, i);
                    pos = i;
                }
            }
            if (minutes > 59) return NOT_A_TIME;
        }
    }

    bool beforeNoon = false, afterNoon = false;
    if (designatorStep) {
        while (pos < len && text[pos] == ' ')
            ++pos;
        if (pos < len) {
            CString rest = text.Mid(pos);
            // Before noon is tried first and wins when the text fits both designators.
            if (MatchesDesignator(rest, windows.GetBeforeNoon(), "am"))
                beforeNoon = true;
            else if (MatchesDesignator(rest, windows.GetAfterNoon(), "pm"))
                afterNoon = true;
            else
                return NOT_A_TIME;
        }
    }

    // "12 pm" stays 12 and "12 am" becomes 0. On a 12-hour clock a bare 1 to 6 is taken as
    // afternoon, so "5:30" gives 17 * 60 + 30 = 1050, while "7:30" stays in the morning.
    if (afterNoon && hours < 12)
        hours += 12;
    else if (!windows.GetTwentyFour() && !beforeNoon && !afterNoon && hours >= 1 && hours <= 6)
        hours += 12;
    else if (beforeNoon && hours == 12)
        hours = 0;
    m_minutes = short(hours * 60 + minutes);
    return beforeNoon || afterNoon ? TIME_WITH_DESIGNATOR : TIME_ONLY;
}
