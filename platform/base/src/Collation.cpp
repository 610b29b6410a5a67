#include "base/CString.h"
#include "base/CodePage.h"
#include "base/CollationKey.h"

namespace {

struct Weight {
    WORD primary;
    BYTE accent;
    BYTE caseWeight;
};

constexpr Weight kWeights[256] = {
#include "CollationTable.inc"
};

// The word sort: hyphen and apostrophe count only when everything else is equal, so "co-op" sits by "coop".
bool IsWordSortMark(BYTE b) {
    return b == '-' || b == '\'';
}

int Sign(int d) {
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// Each pass decides only when the passes before it found the strings equal; within a pass the leftmost
// difference decides. Bytes with no weight at all never count.
int WordSortCompare(const BYTE* a, const BYTE* b, bool fold) {
    auto at = [fold](const BYTE* s, size_t i) { return fold ? VLUpperByte(s[i]) : s[i]; };
    auto skip = [&](const BYTE* s, size_t i) {
        while (s[i] && (IsWordSortMark(s[i]) || kWeights[at(s, i)].primary == 0))
            ++i;
        return i;
    };
    int accent = 0, caseDiff = 0;
    size_t i = skip(a, 0), j = skip(b, 0);
    while (a[i] && b[j]) {
        const Weight& x = kWeights[at(a, i)];
        const Weight& y = kWeights[at(b, j)];
        if (x.primary != y.primary) return x.primary < y.primary ? -1 : 1;
        if (!accent) accent = Sign(int(x.accent) - int(y.accent));
        if (!caseDiff) caseDiff = Sign(int(x.caseWeight) - int(y.caseWeight));
        i = skip(a, i + 1);
        j = skip(b, j + 1);
    }
    if (a[i] || b[j]) return a[i] ? 1 : -1;
    if (accent) return accent;
    if (caseDiff) return caseDiff;

    // Last pass: the marks by position, then by weight; fewer marks sort first.
    size_t p = 0, q = 0;
    for (;;) {
        while (a[p] && !IsWordSortMark(a[p]))
            ++p;
        while (b[q] && !IsWordSortMark(b[q]))
            ++q;
        if (!a[p] || !b[q]) return a[p] ? 1 : b[q] ? -1 : 0;
        if (p != q) return p < q ? -1 : 1;
        if (a[p] != b[q]) return kWeights[a[p]].primary < kWeights[b[q]].primary ? -1 : 1;
        ++p, ++q;
    }
}

int Collate(LPCSTR a, LPCSTR b, bool fold) {
    if (!a || !b) return a ? 1 : b ? -1 : 0;
    return WordSortCompare(reinterpret_cast<const BYTE*>(a), reinterpret_cast<const BYTE*>(b), fold);
}

} // namespace

int lstrcmp(LPCSTR a, LPCSTR b) {
    return Collate(a, b, false);
}
int lstrcmpi(LPCSTR a, LPCSTR b) {
    return Collate(a, b, true);
}
int _mbscoll(const unsigned char* a, const unsigned char* b) {
    return Collate(reinterpret_cast<LPCSTR>(a), reinterpret_cast<LPCSTR>(b), false);
}

int CString::Collate(const char* psz) const {
    return lstrcmp(m_s.c_str(), psz ? psz : "");
}
int CString::CollateNoCase(const char* psz) const {
    return lstrcmpi(m_s.c_str(), psz ? psz : "");
}

// The passes of WordSortCompare laid end to end: primaries (then a zero, below every weight, so that the
// shorter string comes first), accents and cases (equal lengths once the primaries agree), then each mark
// as a present byte, its position and its weight, ended by a zero byte (fewer marks first).
void AppendCollationKey(std::string& key, LPCSTR str, bool fold) {
    const BYTE* s = reinterpret_cast<const BYTE*>(str ? str : "");
    auto at = [fold](const BYTE* t, size_t i) { return fold ? VLUpperByte(t[i]) : t[i]; };
    auto counts = [&](size_t i) { return !IsWordSortMark(s[i]) && kWeights[at(s, i)].primary != 0; };
    size_t n = 0;
    while (s[n])
        ++n;
    // Written through a pointer into room for the longest key (seven bytes a character), then cut to size:
    // keys are made for every event of a list at once.
    const size_t start = key.size();
    key.resize(start + 7 * n + 3);
    char* out = key.data() + start;
    for (size_t i = 0; i < n; ++i)
        if (counts(i)) {
            const WORD w = kWeights[at(s, i)].primary;
            *out++ = char(w >> 8);
            *out++ = char(w & 0xFF);
        }
    *out++ = '\0';
    *out++ = '\0';
    for (size_t i = 0; i < n; ++i)
        if (counts(i)) *out++ = char(kWeights[at(s, i)].accent);
    for (size_t i = 0; i < n; ++i)
        if (counts(i)) *out++ = char(kWeights[at(s, i)].caseWeight);
    for (size_t p = 0; p < n; ++p)
        if (IsWordSortMark(s[p])) {
            *out++ = '\1';
            for (int shift = 24; shift >= 0; shift -= 8)
                *out++ = char((p >> shift) & 0xFF);
            const WORD w = kWeights[s[p]].primary;
            *out++ = char(w >> 8);
            *out++ = char(w & 0xFF);
        }
    *out++ = '\0';
    key.resize(size_t(out - key.data()));
}
