/*
 * Shows a length held in hundredths of an inch as inches or centimetres with two decimals and a
 * unit. FormatText converts and prints the number, and UnFormatText parses the shown text and
 * converts it back, so callers and the up-down deal in whole hundredths. UpdateData moves that
 * number between the control and a caller's variable.
 */
#include "velbasectl/VLSpinMeasurementEditCtrl.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "velbase/CWindowsRegistry.h"

char VLSpinMeasurementEditCtrl::Decimal() {
    CString s = CWindowsRegistry::ReadSectionIntl("sDecimal", ".");
    // Just the first character of the setting is used, and a point when the setting is empty.
    return s.IsEmpty() ? '.' : LPCSTR(s)[0];
}

void VLSpinMeasurementEditCtrl::UpdateData(int& nHundredths, BOOL bSaveAndValidate) {
    if (!bSaveAndValidate) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", nHundredths);
        SetWindowText(buf);
        return;
    }
    CString number;
    VLSpinEditCtrl::GetWindowText(number);
    char* end = nullptr;
    long v = std::strtol(number, &end, 10);
    // Empty text or trailing characters leave the caller's value as it was.
    if (!number.IsEmpty() && end && !*end) nHundredths = int(v);
}

bool VLSpinMeasurementEditCtrl::ParseHundredths(LPCSTR text, char decimal, int& value) {
    if (!text) return false;
    const char* p = text;
    while (*p == ' ')
        ++p;
    bool neg = false;
    if (*p == '-' || *p == '+') neg = *p++ == '-';
    long long whole = 0;
    int wholeDigits = 0, fracDigits = 0, frac = 0;
    // The limit keeps the result, at most about a thousand million hundredths, within an int.
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p, ++wholeDigits)
        if ((whole = whole * 10 + (*p - '0')) > 10000000) return false;
    if (*p == '.' || *p == decimal) {
        for (++p; std::isdigit(static_cast<unsigned char>(*p)); ++p, ++fracDigits) {
            if (fracDigits < 2)
                frac = frac * 10 + (*p - '0');
            else if (fracDigits == 2 && *p >= '5')
                ++frac; // a third place rounds
        }
        // A single place means tenths: "1.5" gives 50. For "1.239" the places give 23, the 9
        // rounds up to 24, and the result is 124.
        if (fracDigits == 1) frac *= 10;
    }
    if (wholeDigits + fracDigits == 0) return false;
    while (*p == ' ')
        ++p;
    if (*p) { // the unit, either one, in any case
        // A single leftover character cannot be a unit.
        if (!p[1]) return false;
        char unit[3] = {char(std::tolower(static_cast<unsigned char>(p[0]))),
                        char(std::tolower(static_cast<unsigned char>(p[1]))), '\0'};
        if (std::strcmp(unit, "in") != 0 && std::strcmp(unit, "cm") != 0) return false;
        for (p += 2; *p == ' '; ++p) {
        }
        if (*p) return false;
    }
    // A fraction rounded up to 100 carries over here: "0.995" gives 0 plus 100, which is 1.00.
    long long v = whole * 100 + frac;
    value = int(neg ? -v : v);
    return true;
}

void VLSpinMeasurementEditCtrl::FormatText(LPCSTR number, CString& shown) {
    if (!number || !*number) {
        shown.Empty();
        return;
    }
    int v = std::atoi(number);
    if (m_bMetric) v = ToCentimetres(v);
    // The sign is printed apart from the digits, because -5 / 100 is 0 and would lose it; -5 shows
    // as -0.05.
    int a = v < 0 ? -v : v;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%d%c%02d %s", v < 0 ? "-" : "", a / 100, Decimal(), a % 100,
                  m_bMetric ? "cm" : "in");
    shown = buf;
}

void VLSpinMeasurementEditCtrl::UnFormatText(LPCSTR shown, CString& number) {
    int v = 0;
    if (!ParseHundredths(shown, Decimal(), v)) {
        number = GetNumberText(); // text that is no length keeps the previous value
        return;
    }
    if (m_bMetric) v = FromCentimetres(v);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    number = buf;
}
