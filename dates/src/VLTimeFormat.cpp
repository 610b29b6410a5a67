/*
 * Copies time formats and converts them to and from a compact code string. In the code a letter's
 * case carries a flag, upper for on and lower for off, while brackets hold the two designators and
 * the separator comes last. "HMscZA(AM){PM}:" thus shows hours and minutes but no seconds, on a
 * 12-hour clock with a zero-padded hour, designators and ":".
 */
#include "VLTimeFormat.h"

#include "VLTime.h"

namespace {

constexpr int kMaxDesignator = 15;

// The text up to the closing bracket, at most 15 characters of it kept; i moves past the bracket.
CString ReadDesignator(const CString& code, int& i, char close) {
    CString text;
    // Characters beyond the limit are still consumed; otherwise the caller would read the tail of
    // a long designator as flags. Without a closing bracket the text runs to the end of the code.
    while (i < code.GetLength() && code[i] != close) {
        if (text.GetLength() < kMaxDesignator) text += code[i];
        ++i;
    }
    if (i < code.GetLength()) ++i;
    return text;
}

} // namespace

// Reset and StringToTimeFormat rely on this copy, so a new member has to be added here too.
void VLTimeFormat::SetEqual(const VLTimeFormat& f) {
    m_bShowHours = f.m_bShowHours;
    m_bShowMinutes = f.m_bShowMinutes;
    m_bShowSeconds = f.m_bShowSeconds;
    m_bShowAMPM = f.m_bShowAMPM;
    m_bTwentyFour = f.m_bTwentyFour;
    m_bZeroHour = f.m_bZeroHour;
    m_strFieldSep = f.m_strFieldSep;
    m_strBeforeNoon = f.m_strBeforeNoon;
    m_strAfterNoon = f.m_strAfterNoon;
}

void VLTimeFormat::Reset() {
    SetEqual(VLTimeFormat());
}

void VLTimeFormat::TimeFormatToString(CString& out) const {
    out.Empty();
    out += m_bShowHours ? 'H' : 'h';
    out += m_bShowMinutes ? 'M' : 'm';
    out += m_bShowSeconds ? 'S' : 's';
    out += m_bTwentyFour ? 'C' : 'c';
    out += m_bZeroHour ? 'Z' : 'z';
    out += m_bShowAMPM ? 'A' : 'a';
    out += '(';
    out += m_strBeforeNoon;
    out += ')';
    out += '{';
    out += m_strAfterNoon;
    out += '}';
    out += m_strFieldSep;
}

void VLTimeFormat::StringToTimeFormat(const CString& code) {
    // Starting from the Windows format gives anything absent from the code its Windows value.
    SetEqual(VLTime::GetVLTimeFormat(VLTime::WINDOWS_FORMAT));
    int i = 0;
    while (i < code.GetLength()) {
        char ch = code[i++];
        switch (ch) {
        case '(':
            m_strBeforeNoon = ReadDesignator(code, i, ')');
            break;
        case '{':
            m_strAfterNoon = ReadDesignator(code, i, '}');
            break;
        case 'A':
        case 'a':
            m_bShowAMPM = ch == 'A';
            break;
        case 'C':
        case 'c':
            m_bTwentyFour = ch == 'C';
            break;
        case 'H':
        case 'h':
            m_bShowHours = ch == 'H';
            break;
        case 'M':
        case 'm':
            m_bShowMinutes = ch == 'M';
            break;
        case 'S':
        case 's':
            m_bShowSeconds = ch == 'S';
            break;
        case 'Z':
        case 'z':
            m_bZeroHour = ch == 'Z';
            break;
        default:
            // Any character without a meaning of its own becomes the separator; if there are
            // several, the last one stays.
            m_strFieldSep = ch;
            break;
        }
    }
}

// Changes this object rather than returning a format. The 24-hour flag, separator and designators
// keep their values.
void VLTimeFormat::GetHourFormat() {
    m_bShowHours = TRUE;
    m_bShowMinutes = FALSE;
    m_bShowSeconds = FALSE;
    m_bShowAMPM = FALSE;
    m_bZeroHour = FALSE;
}
