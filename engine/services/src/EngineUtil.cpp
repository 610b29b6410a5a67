#include "services/EngineUtil.h"

#include "base/System.h"

#include <cstdlib>

namespace {

// Whole hundreds and the remainder converted apart, in extended precision over the float constants.
int Convert(int value, float factor, int bias) {
    if (value == 0) return 0;
    const long long magnitude = std::llabs(static_cast<long long>(value));
    const long long whole = magnitude / 100, rest = magnitude % 100;
    const long double r = static_cast<long double>(whole) * 100 * factor +
                          static_cast<long double>(rest) * 100 * factor * 0.01f + bias;
    const long long result = static_cast<long long>(r);
    return static_cast<int>(value < 0 ? -result : result);
}

} // namespace

int ConvertToInches(int value) {
    return Convert(value, 0.39370078f, 1);
}

int ConvertToMetric(int value) {
    return Convert(value, 2.54f, -1);
}

WORD NextToken(WORD pos, const CString& text, CString& token, char delimiter) {
    token.Empty();
    const int length = text.GetLength();
    if (pos >= length) return pos;
    // The separator InitInstance sets; nothing changes it afterwards.
    if (delimiter == 0) delimiter = ';';
    int i = pos;
    while (i < length && text[i] == ' ')
        ++i;
    const int start = i;
    while (i < length && text[i] != delimiter)
        ++i;
    token = text.Mid(start, i - start);
    return WORD(i);
}

BYTE RgbToCmy(COLORREF color) {
    if ((color & 0xFFFFFF) == 0) return 0;
    BYTE cmy = 0;
    if (GetRValue(color) < 0x80) cmy |= 2;
    if (GetGValue(color) < 0x80) cmy |= 1;
    if (GetBValue(color) < 0x80) cmy |= 4;
    return cmy;
}

COLORREF CmyToRgb(BYTE cmy) {
    if (cmy == 0) return 0;
    return RGB((cmy & 2) ? 0 : 0xFF, (cmy & 1) ? 0 : 0xFF, (cmy & 4) ? 0 : 0xFF);
}

CString DumpBool(BOOL b) {
    return b ? "TRUE " : "FALSE ";
}

WORD FetchWindowsVersion() {
    const DWORD v = GetVersion();
    const int major = int(v & 0xFF), minor = int((v >> 8) & 0xFF);
    if (major < 3 || (major == 3 && minor == 0)) return 0;
    if (major == 3 && minor == 10) return 1;
    return 2;
}

BOOL ValidateDLLVersion(CString&) {
    return TRUE;
}

BOOL GetDefaultPrinter() {
    return FALSE;
}
