/*
 * Provides case conversion, character tests and string helpers for the single-byte code page 1252.
 * Two 256-entry tables are computed at compile time, and the conversions and tests look bytes up
 * there, so the process locale plays no part. Comparison without regard to case goes through
 * VLCompareNoCase, which the _mbsicmp, _stricmp and _strnicmp functions call.
 */
#include "base/CodePage.h"

#include <array>

namespace {

// A byte takes its single-character upper case only when that character is in cp1252.
constexpr std::array<BYTE, 256> MakeUpper() {
    std::array<BYTE, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = BYTE(i);
    for (int c = 'a'; c <= 'z'; ++c) t[c] = BYTE(c - 32);
    // The accented letters lie 32 above their capitals, as in ASCII. 0xF7 is the division sign and
    // has no capital, so it keeps its own value.
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) t[c] = BYTE(c - 32);
    t[0x9A] = 0x8A; // š Š
    t[0x9C] = 0x8C; // œ Œ
    t[0x9E] = 0x8E; // ž Ž
    t[0xFF] = 0x9F; // ÿ Ÿ
    return t;
}

constexpr std::array<BYTE, 256> MakeLower() {
    std::array<BYTE, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = BYTE(i);
    constexpr auto up = MakeUpper();
    // Turns the upper-case table round: up[0xE0] is 0xC0, so t[0xC0] becomes 0xE0. No two small
    // letters share a capital, so no entry is written twice.
    for (int i = 0; i < 256; ++i)
        if (up[i] != i) t[up[i]] = BYTE(i);
    return t;
}

constexpr auto kUpper = MakeUpper();
constexpr auto kLower = MakeLower();

} // namespace

BYTE VLUpperByte(BYTE b) { return kUpper[b]; }
BYTE VLLowerByte(BYTE b) { return kLower[b]; }

LPSTR CharUpper(LPSTR psz) {
    // A value below 64K is a single character, as the Win32 call allows.
    if ((reinterpret_cast<uintptr_t>(psz) >> 16) == 0)
        return reinterpret_cast<LPSTR>(uintptr_t(kUpper[BYTE(reinterpret_cast<uintptr_t>(psz))]));
    for (char* p = psz; *p; ++p) *p = char(kUpper[BYTE(*p)]);
    return psz;
}

LPSTR CharLower(LPSTR psz) {
    if ((reinterpret_cast<uintptr_t>(psz) >> 16) == 0)
        return reinterpret_cast<LPSTR>(uintptr_t(kLower[BYTE(reinterpret_cast<uintptr_t>(psz))]));
    for (char* p = psz; *p; ++p) *p = char(kLower[BYTE(*p)]);
    return psz;
}

DWORD CharUpperBuff(LPSTR p, DWORD n) {
    // Exactly n bytes are converted; a zero byte does not end the loop as it does in CharUpper.
    for (DWORD i = 0; i < n; ++i) p[i] = char(kUpper[BYTE(p[i])]);
    return n;
}

DWORD CharLowerBuff(LPSTR p, DWORD n) {
    for (DWORD i = 0; i < n; ++i) p[i] = char(kLower[BYTE(p[i])]);
    return n;
}

LPSTR CharNext(LPCSTR p) { return const_cast<LPSTR>(*p ? p + 1 : p); }
LPSTR CharPrev(LPCSTR start, LPCSTR p) { return const_cast<LPSTR>(p > start ? p - 1 : start); }

BOOL IsCharUpper(char ch) { return kLower[BYTE(ch)] != BYTE(ch); }
// 0xDF (ß) and 0xB5 (µ) are small letters without a capital in cp1252, so the table alone would
// miss them.
BOOL IsCharLower(char ch) { return kUpper[BYTE(ch)] != BYTE(ch) || BYTE(ch) == 0xDF || BYTE(ch) == 0xB5; }
BOOL IsCharAlpha(char ch) {
    BYTE b = BYTE(ch);
    if (IsCharUpper(ch) || IsCharLower(ch)) return TRUE;
    return b == 0xAA || b == 0xBA || b == 0x83; // ª º ƒ
}
BOOL IsCharAlphaNumeric(char ch) { return IsCharAlpha(ch) || (ch >= '0' && ch <= '9'); }
BOOL IsDBCSLeadByte(BYTE) { return FALSE; }
UINT GetACP() { return 1252; }
UINT GetOEMCP() { return 437; }

int VLCompareNoCase(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Folding to upper case also settles the order of other characters: '_' (0x5F) sorts after
        // the letters, since 'a' counts as 0x41. BYTE keeps values from 0x80 up positive.
        int ca = kUpper[BYTE(a[i])], cb = kUpper[BYTE(b[i])];
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When one string is the start of the other, the shorter one comes first.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int _mbscmp(const unsigned char* a, const unsigned char* b) {
    std::string_view x(reinterpret_cast<const char*>(a)), y(reinterpret_cast<const char*>(b));
    int c = x.compare(y);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
int _mbsicmp(const unsigned char* a, const unsigned char* b) {
    return VLCompareNoCase(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
}
int _stricmp(const char* a, const char* b) { return VLCompareNoCase(a, b); }
int _strnicmp(const char* a, const char* b, size_t n) {
    std::string_view x(a), y(b);
    // substr cuts each string to at most n bytes, so shorter strings are compared whole.
    return VLCompareNoCase(x.substr(0, n), y.substr(0, n));
}
char* _strupr(char* s) { return CharUpper(s); }
char* _strlwr(char* s) { return CharLower(s); }
int lstrlen(LPCSTR s) { return s ? int(std::string_view(s).size()) : 0; }
LPSTR lstrcpy(LPSTR dst, LPCSTR src) {
    size_t i = 0;
    for (; src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
    return dst;
}
LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int n) {
    // n counts the terminator too: with n 4, "hello" is copied as "hel". With n zero or less dst
    // is not touched, not even terminated.
    if (n <= 0) return dst;
    int i = 0;
    for (; i < n - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
    return dst;
}
LPSTR lstrcat(LPSTR dst, LPCSTR src) {
    lstrcpy(dst + lstrlen(dst), src);
    return dst;
}
