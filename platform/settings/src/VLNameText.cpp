/*
 * Converts text between UTF-8 and cp1252 and builds the folded names used for comparison without
 * case. Decode steps through UTF-8 one character at a time and serves both the validity check and
 * the folding, while Append is its inverse for a single character. FoldChar sends a non-ASCII
 * character through cp1252 and back, because the case table works on cp1252 bytes.
 */
#include "VLNameText.h"

#include "base/CodePage.h"

namespace vlsettings {
namespace {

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
    // The lead byte gives the number of continuation bytes: 0xC3 gives 1, 0xE2 gives 2, 0xF0 gives
    // 3. A continuation byte in lead position, such as 0x80, gives -1.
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
    // Rejects overlong forms, surrogates and values past the Unicode range: C0 80 decodes to 0,
    // which is below kMin[1] = 0x80.
    if (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return -1;
    return long(c);
}

// Folds one character through the cp1252 case table; characters outside cp1252 stay as they are.
char32_t FoldChar(char32_t c) {
    if (c < 0x80) return VLUpperByte(BYTE(c));
    std::string one;
    Append(one, c);
    std::string ansi = VLUtf8ToAnsi(one);
    // A '?' here means that cp1252 has no such character. Keeping c stops two different foreign
    // letters from folding to the same '?'.
    if (ansi.size() != 1 || (ansi[0] == '?' && c != '?')) return c;
    std::string upper = VLAnsiToUtf8(std::string(1, char(VLUpperByte(BYTE(ansi[0])))));
    size_t i = 0;
    return char32_t(Decode(upper, i));
}

} // namespace

std::string Cp1252ToUtf8(std::string_view ansi) {
    return VLAnsiToUtf8(ansi);
}

std::string Utf8ToCp1252(std::string_view utf8) {
    return VLUtf8ToAnsi(utf8);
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
        out += FoldChar(char32_t(c));
    }
    return out;
}

} // namespace vlsettings
