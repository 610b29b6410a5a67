#include "base/CRuntime.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdint>

namespace {

// The system runs one thread, so one generator serves the process.
uint32_t g_randState = 1;

bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

struct Parsed {
    uint64_t magnitude = 0; // saturates at 2^33, beyond every 32-bit limit
    bool negative = false;
    bool any = false;
    const char* end = nullptr;
};

// C-locale number syntax as strtol reads it: blanks, a sign, an optional 0x for base 16 (or base 0), digits.
Parsed Parse(const char* s, int base) {
    Parsed r;
    r.end = s;
    if (base < 0 || base == 1 || base > 36) return r;
    const char* p = s;
    while (IsCSpace(*p))
        ++p;
    if (*p == '+' || *p == '-') r.negative = *p++ == '-';
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        if (DigitValue(p[2]) < 16) {
            p += 2;
            base = 16;
        } else {
            // "0x" with no hex digit is the number 0 followed by "x".
            r.any = true;
            r.end = p + 1;
            return r;
        }
    } else if (base == 0) {
        base = p[0] == '0' ? 8 : 10;
    }
    constexpr uint64_t kCap = uint64_t(1) << 33;
    for (int d; (d = DigitValue(*p)) < base; ++p) {
        r.any = true;
        r.magnitude = r.magnitude * uint64_t(base) + uint64_t(d);
        if (r.magnitude > kCap) r.magnitude = kCap;
    }
    if (r.any) r.end = p;
    return r;
}

LONG ClampSigned(const Parsed& r) {
    if (!r.negative && r.magnitude > uint64_t(INT32_MAX)) {
        errno = ERANGE;
        return INT32_MAX;
    }
    if (r.negative && r.magnitude > uint64_t(INT32_MAX) + 1) {
        errno = ERANGE;
        return INT32_MIN;
    }
    return LONG(r.negative ? -int64_t(r.magnitude) : int64_t(r.magnitude));
}

} // namespace

int VLRand() {
    g_randState = g_randState * 214013u + 2531011u;
    return int((g_randState >> 16) & 0x7FFF);
}

void VLSRand(unsigned seed) {
    g_randState = seed;
}

int VLAtoi(const char* s) {
    return int(ClampSigned(Parse(s, 10)));
}
LONG VLAtol(const char* s) {
    return ClampSigned(Parse(s, 10));
}

LONG VLStrtol(const char* s, char** end, int base) {
    Parsed r = Parse(s, base);
    if (end) *end = const_cast<char*>(r.end);
    return ClampSigned(r);
}

ULONG VLStrtoul(const char* s, char** end, int base) {
    Parsed r = Parse(s, base);
    if (end) *end = const_cast<char*>(r.end);
    if (r.magnitude > UINT32_MAX) {
        errno = ERANGE;
        return UINT32_MAX;
    }
    // A minus sign negates in 32 bits, as the C library does in its own width.
    return r.negative ? ULONG(0u - uint32_t(r.magnitude)) : ULONG(r.magnitude);
}

void VLKeepCLocale() {
    for (int category : {LC_CTYPE, LC_NUMERIC, LC_COLLATE, LC_TIME, LC_MONETARY})
        std::setlocale(category, "C");
}
