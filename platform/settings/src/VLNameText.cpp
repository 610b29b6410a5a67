#include "VLNameText.h"

#include "base/CodePage.h"

#include <array>

namespace vlsettings {
namespace {

// 0x80-0x9F of cp1252; the five unassigned bytes keep their C1 code points so they round-trip.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t FromByte(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char32_t(b);
}

int ToByte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return int(c);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return int(0x80 + i);
    return -1;
}

void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes one character at s[i]; -1 for a malformed sequence, which then counts as one byte.
long Decode(std::string_view s, size_t& i) {
    unsigned char b = (unsigned char)s[i];
    if (b < 0x80) {
        ++i;
        return long(b);
    }
    int n = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + size_t(n) >= s.size()) {
        ++i;
        return -1;
    }
    char32_t c = b & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        unsigned char t = (unsigned char)s[i + size_t(k)];
        if ((t & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        c = (c << 6) | (t & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    i += size_t(n) + 1;
    if (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return -1;
    return long(c);
}

} // namespace

std::string Cp1252ToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char ch : ansi)
        Append(out, FromByte((unsigned char)ch));
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        long c = Decode(utf8, i);
        int b = c < 0 ? -1 : ToByte(char32_t(c));
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

bool IsValidUtf8(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();)
        if (Decode(utf8, i) < 0) return false;
    return true;
}

std::u32string FoldName(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        long c = Decode(utf8, i);
        if (c < 0) {
            out += char32_t(0xFFFD);
            continue;
        }
        int b = ToByte(char32_t(c));
        out += b < 0 ? char32_t(c) : FromByte(VLUpperByte(BYTE(b)));
    }
    return out;
}

} // namespace vlsettings
