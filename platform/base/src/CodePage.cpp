/*
 * Converts text between cp1252, cp437, UTF-8 and UTF-16, with Unicode code points as the common
 * middle step. Decoders turn input into a code point, and encoders write it to anything that has
 * push_back, be it a string or a Sink over a caller's buffer. Malformed UTF input becomes U+FFFD,
 * and a character the target code page lacks becomes '?' or the caller's default. The Win32-style
 * functions at the end check their arguments first and report failure by returning 0 with the last
 * error set.
 */
#include "base/CodePage.h"

#include <array>

namespace {

// 0x80-0x9F of cp1252; the five unassigned bytes stand for the C1 controls of the same value.
constexpr char16_t kAnsiHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// 0x80-0xFF of cp437; 0x00-0x7F are ASCII.
constexpr char16_t kOemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr char32_t kReplacement = 0xFFFD;

char32_t AnsiToCode(BYTE b) {
    // Outside 0x80 to 0x9F a cp1252 byte has the same value as its code point, so the small table
    // is enough.
    return b >= 0x80 && b < 0xA0 ? kAnsiHigh[b - 0x80] : b;
}
char32_t OemToCode(BYTE b) {
    return b >= 0x80 ? kOemHigh[b - 0x80] : b;
}

// A single-byte code page as a table both ways.
struct SingleByte {
    std::array<char16_t, 256> toCode{};
    // Returns the byte for a code point, or -1 if the page lacks it. Both pages share ASCII, so
    // just the upper half is searched.
    int fromCode(char32_t c) const {
        if (c < 0x80) return int(c);
        for (int i = 0x80; i < 256; ++i)
            if (toCode[size_t(i)] == c) return i;
        return -1;
    }
};

const SingleByte& Ansi() {
    // Built on the first call and then shared; C++ makes the initialisation of a local static safe
    // between threads.
    static const SingleByte t = [] {
        SingleByte s;
        for (int i = 0; i < 256; ++i)
            s.toCode[size_t(i)] = char16_t(AnsiToCode(BYTE(i)));
        return s;
    }();
    return t;
}

const SingleByte& Oem() {
    static const SingleByte t = [] {
        SingleByte s;
        for (int i = 0; i < 256; ++i)
            s.toCode[size_t(i)] = char16_t(OemToCode(BYTE(i)));
        return s;
    }();
    return t;
}

int AnsiFromCode(char32_t c) {
    // Latin-1 outside the C1 block maps to itself; only the rest needs the search.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    return Ansi().fromCode(c);
}

// Decodes one UTF-8 character at s[i], advancing i. A malformed sequence gives U+FFFD for its
// longest valid-looking prefix, as Unicode recommends.
char32_t NextUtf8(const unsigned char* s, size_t n, size_t& i) {
    // The caller must ensure i is below n. At least one byte is consumed even on failure, so the
    // decoding loops come to an end.
    unsigned char b = s[i++];
    if (b < 0x80) return b;
    int need;
    char32_t c;
    // lo and hi bound the next byte. The narrower limits set below for some lead bytes shut out
    // overlong forms, surrogates and values above 0x10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2, c = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3, c = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < need; ++k) {
        // The byte that breaks the sequence is not consumed: E2 82 41 gives U+FFFD and then 'A'.
        if (i >= n || s[i] < lo || s[i] > hi) return kReplacement;
        // Each further byte adds six bits. For E2 82 AC, c goes from 0x2 to 0x82 to 0x20AC, the
        // euro sign.
        c = (c << 6) | (s[i++] & 0x3F);
        // The special limits hold for the second byte alone; later ones use the full range again.
        lo = 0x80, hi = 0xBF;
    }
    return c;
}

// Decodes one UTF-16 character; a lone surrogate gives U+FFFD.
char32_t NextUtf16(const char16_t* s, size_t n, size_t& i) {
    char32_t c = s[i++];
    if (c >= 0xD800 && c <= 0xDBFF) {
        // A pair carries ten bits in each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
        // U+1F600. Without a matching low half the next unit stays unread and is decoded by
        // itself.
        if (i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
            return 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
        return kReplacement;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return kReplacement;
    return c;
}

template <typename Out> void PutUtf8(char32_t c, Out& out) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        // The lead byte takes the top bits and each later byte six more: U+00E9 becomes C3 A9.
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

template <typename Out> void PutUtf16(char32_t c, Out& out) {
    if (c < 0x10000) {
        out.push_back(char16_t(c));
    } else {
        // The offset leaves 20 bits to split: U+1F600 becomes 0xF600, whose halves 0x3D and 0x200
        // give D83D DE00.
        c -= 0x10000;
        out.push_back(char16_t(0xD800 + (c >> 10)));
        out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    }
}

bool IsAnsiPage(UINT cp) {
    return cp == CP_ACP || cp == 1252;
}
bool IsOemPage(UINT cp) {
    return cp == CP_OEMCP || cp == 437;
}

// Counts or writes into a caller's buffer with the Win32 rules: room 0 asks for the size.
template <typename T> struct Sink {
    T* dst;
    size_t room;
    size_t n = 0;
    bool overflow = false;
    void push_back(T v) {
        if (room) {
            if (n < room)
                dst[n] = v;
            else
                overflow = true;
        }
        // Counted whether or not the value was stored, which is how a call with room 0 learns the
        // size it needs.
        ++n;
    }
};

} // namespace

std::string VLAnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char ch : ansi)
        PutUtf8(AnsiToCode(BYTE(ch)), out);
    return out;
}

std::string VLUtf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    auto s = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        int b = AnsiFromCode(NextUtf8(s, utf8.size(), i));
        // U+FFFD is not in cp1252 either, so malformed input also ends up as '?'.
        out.push_back(b < 0 ? '?' : char(b));
    }
    return out;
}

std::u16string VLAnsiToUtf16(std::string_view ansi) {
    std::u16string out;
    out.reserve(ansi.size());
    for (char ch : ansi)
        out.push_back(char16_t(AnsiToCode(BYTE(ch))));
    return out;
}

std::string VLUtf16ToAnsi(std::u16string_view w) {
    std::string out;
    out.reserve(w.size());
    for (size_t i = 0; i < w.size();) {
        int b = AnsiFromCode(NextUtf16(w.data(), w.size(), i));
        out.push_back(b < 0 ? '?' : char(b));
    }
    return out;
}

BOOL AnsiToOemBuff(LPCSTR src, LPSTR dst, DWORD n) {
    if (!src || !dst) return FALSE;
    // Byte by byte, so src and dst may be the same buffer.
    for (DWORD i = 0; i < n; ++i) {
        // The byte goes through its code point: 0xE9 (é) becomes 0x82 in cp437, while 0x80, the
        // euro sign, has no place there and becomes '?'.
        int b = Oem().fromCode(AnsiToCode(BYTE(src[i])));
        dst[i] = b < 0 ? '?' : char(b);
    }
    return TRUE;
}

BOOL OemToAnsiBuff(LPCSTR src, LPSTR dst, DWORD n) {
    if (!src || !dst) return FALSE;
    for (DWORD i = 0; i < n; ++i) {
        // The line-drawing characters of cp437 have no cp1252 form: 0xC4 is U+2500 and comes out
        // as '?'.
        int b = AnsiFromCode(OemToCode(BYTE(src[i])));
        dst[i] = b < 0 ? '?' : char(b);
    }
    return TRUE;
}

BOOL AnsiToOem(LPCSTR src, LPSTR dst) {
    if (!src || !dst) return FALSE;
    // The terminator is converted along with the text, so dst needs room for the length of src
    // plus one.
    return AnsiToOemBuff(src, dst, DWORD(std::char_traits<char>::length(src) + 1));
}

BOOL OemToAnsi(LPCSTR src, LPSTR dst) {
    if (!src || !dst) return FALSE;
    return OemToAnsiBuff(src, dst, DWORD(std::char_traits<char>::length(src) + 1));
}

int MultiByteToWideChar(UINT cp, DWORD, LPCSTR src, int cb, LPWSTR dst, int cch) {
    // A null dst is accepted with cch 0, the size query. An empty source is an error, which keeps
    // 0 free to mean failure.
    if (!src || cb == 0 || cb < -1 || cch < 0 || (cch > 0 && !dst) ||
        !(IsAnsiPage(cp) || IsOemPage(cp) || cp == CP_UTF8)) {
        SetLastError(DWORD(ERROR_INVALID_PARAMETER));
        return 0;
    }
    // -1 means a terminated string, and the terminator is converted and counted too.
    size_t n = cb == -1 ? std::char_traits<char>::length(src) + 1 : size_t(cb);
    Sink<char16_t> out{dst, size_t(cch)};
    auto s = reinterpret_cast<const unsigned char*>(src);
    if (cp == CP_UTF8) {
        for (size_t i = 0; i < n;)
            PutUtf16(NextUtf8(s, n, i), out);
    } else {
        const SingleByte& page = IsAnsiPage(cp) ? Ansi() : Oem();
        for (size_t i = 0; i < n; ++i)
            out.push_back(page.toCode[s[i]]);
    }
    // By now dst holds the part that fitted, but the call still counts as failed.
    if (out.overflow) {
        SetLastError(DWORD(ERROR_INSUFFICIENT_BUFFER));
        return 0;
    }
    return int(out.n);
}

int WideCharToMultiByte(UINT cp, DWORD, LPCWSTR src, int cch, LPSTR dst, int cb, LPCSTR defChar,
                        LPBOOL usedDef) {
    // UTF-8 can express every code point the decoder yields, so a default character or a
    // used-default flag makes no sense there and is refused.
    if (!src || cch == 0 || cch < -1 || cb < 0 || (cb > 0 && !dst) ||
        !(IsAnsiPage(cp) || IsOemPage(cp) || cp == CP_UTF8) || (cp == CP_UTF8 && (defChar || usedDef))) {
        SetLastError(DWORD(ERROR_INVALID_PARAMETER));
        return 0;
    }
    // With -1 the terminator is part of the input, so "é" converted to UTF-8 counts three bytes,
    // two for the letter and one for the end.
    size_t n = cch == -1 ? std::char_traits<char16_t>::length(src) + 1 : size_t(cch);
    Sink<char> out{dst, size_t(cb)};
    if (usedDef) *usedDef = FALSE;
    for (size_t i = 0; i < n;) {
        char32_t c = NextUtf16(src, n, i);
        if (cp == CP_UTF8) {
            PutUtf8(c, out);
            continue;
        }
        int b = IsAnsiPage(cp) ? AnsiFromCode(c) : Oem().fromCode(c);
        if (b < 0) {
            b = BYTE(defChar ? *defChar : '?');
            // Set only when a character was replaced; a '?' that stood in the source does not
            // count.
            if (usedDef) *usedDef = TRUE;
        }
        out.push_back(char(b));
    }
    if (out.overflow) {
        SetLastError(DWORD(ERROR_INSUFFICIENT_BUFFER));
        return 0;
    }
    return int(out.n);
}
