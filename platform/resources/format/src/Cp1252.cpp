/*
 * Converts single characters by way of one-character strings and the layer's code-page functions.
 * Upper-casing a name goes through the cp1252 byte and back, and characters without such a byte
 * stay as they are.
 */
#include "resformat/Cp1252.h"

char16_t VLCp1252ToUnicode(BYTE b) {
    return VLAnsiToUtf16(std::string(1, char(b)))[0];
}

bool VLUnicodeToCp1252(char32_t c, BYTE& out) {
    // Must precede the narrowing to char16_t, which would turn 0x10041 into 0x0041, "A".
    if (c > 0xFFFF || (c >= 0xD800 && c < 0xE000)) return false;
    std::string a = VLUtf16ToAnsi(std::u16string(1, char16_t(c)));
    // The conversion answers '?' for what it cannot map.
    if (a.size() != 1 || (a[0] == '?' && c != u'?')) return false;
    out = BYTE(a[0]);
    return true;
}

std::string VLUtf16ToUtf8(std::u16string_view text) {
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::u16string VLUpperName(std::u16string_view name) {
    std::u16string up(name);
    for (char16_t& c : up) {
        BYTE b;
        if (VLUnicodeToCp1252(c, b)) c = VLCp1252ToUnicode(VLUpperByte(b));
    }
    return up;
}
