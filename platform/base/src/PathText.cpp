#include "PathText.h"

#include <cstdint>

namespace vl_files_detail {

namespace {

// 0x80-0x9F; the five unassigned bytes stand for the C1 controls of the same value.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

int AnsiOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

} // namespace

std::string PathAnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char ch : ansi) {
        auto b = uint8_t(ch);
        PutUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char32_t(b));
    }
    return out;
}

std::string PathUtf8ToAnsi(std::string_view s, bool* pLossy) {
    std::string out;
    bool lossy = false;
    size_t i = 0;
    while (i < s.size()) {
        auto b = uint8_t(s[i]);
        char32_t c = 0;
        size_t n = 0;
        if (b < 0x80)
            c = b, n = 1;
        else if (b >= 0xC2 && b <= 0xDF)
            c = b & 0x1F, n = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            c = b & 0x0F, n = 3;
        else if (b >= 0xF0 && b <= 0xF4)
            c = b & 0x07, n = 4;
        bool ok = n != 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) {
            auto t = uint8_t(s[i + k]);
            if ((t & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (ok && ((n == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
                   (n == 4 && (c < 0x10000 || c > 0x10FFFF))))
            ok = false;
        if (!ok) {
            out += '?';
            lossy = true;
            ++i;
            continue;
        }
        int a = AnsiOf(c);
        if (a < 0) {
            out += '?';
            lossy = true;
        } else {
            out += char(a);
        }
        i += n;
    }
    if (pLossy) *pLossy = lossy;
    return out;
}

} // namespace vl_files_detail
