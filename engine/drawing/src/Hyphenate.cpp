#include "drawing/Hyphenate.h"

#include "drawing/HyphenTables.h"

#include "base/CodePage.h"

#include <cstring>

namespace {

constexpr int kEndCode = 27;
constexpr int kMinLetters = 4;
constexpr int kMaxLetters = 255;

// Bit 1 consonant, 16 vowel, 2 the letters D and S, 4 the letter E, 8 the letter L.
constexpr WORD kLetterClass[29] = {
    0,                                           // none
    16, 1,  1, 3, 20, 1, 1, 1,  16, 1, 1, 9,  1, // A-M
    1,  16, 1, 1, 1,  3, 1, 16, 1,  1, 1, 16, 1, // N-Z
    0,  0,                                       // word end, none
};

struct PRIORITYSTATE {
    BYTE mask;
    BYTE evenFail, oddFail, evenPass, oddPass;
    BYTE priorityPass, priorityFail;
};

// From the word's end: -s or -d, then -e, then -le, then the vowel and consonant runs.
constexpr PRIORITYSTATE kStates[7] = {
    {2, 1, 1, 1, 1, 0, 0},  {4, 4, 4, 2, 2, 0, 0}, {8, 5, 5, 3, 4, 1, 2},  {1, 4, 4, 3, 5, 1, 1},
    {16, 5, 5, 4, 6, 2, 2}, {1, 4, 6, 5, 5, 3, 2}, {16, 5, 5, 6, 6, 1, 1},
};

int LetterCode(char ch) {
    const int c = int(VLUpperByte(BYTE(ch))) - 64;
    return c >= 1 && c <= 26 ? c : 0;
}

} // namespace

BOOL HyphenPatternValues(const char* word, WORD length, BYTE* result) {
    std::memset(result, 0, length);
    if (length < kMinLetters || length > kMaxLetters) return FALSE;
    BYTE w[kMaxLetters + 2];
    w[0] = kEndCode;
    for (int i = 0; i < length; ++i) {
        const int c = LetterCode(word[i]);
        if (c == 0) return FALSE;
        w[i + 1] = BYTE(c);
    }
    w[length + 1] = kEndCode;
    // The walk never starts at the last two letters or at the end marker.
    for (int s = 0; s <= length - 2; ++s) {
        int node = 0;
        for (int p = s; p <= length + 1; ++p) {
            const int next = (p == s ? 0 : kHyphenNodes[node].base) + w[p];
            if (next >= kHyphenNodeCount || kHyphenNodes[next].ch != w[p]) break;
            node = next;
            for (int op = kHyphenNodes[node].op; op != 0; op = kHyphenOps[op].next) {
                const int q = p - kHyphenOps[op].distance;
                if (q > 0 && q <= length &&
                    static_cast<signed char>(result[q - 1]) < static_cast<signed char>(kHyphenOps[op].value))
                    result[q - 1] = kHyphenOps[op].value;
            }
        }
    }
    return TRUE;
}

void HyphenPriorities(const char* word, WORD length, BYTE* result) {
    // Every letter passes the vowel or the consonant test; anything else would never leave state 4.
    for (int i = 0; i < length; ++i)
        if (LetterCode(word[i]) == 0) {
            std::memset(result, 0, length);
            return;
        }
    int state = 0;
    int p = length;
    while (p > 0) {
        const int c = LetterCode(word[p - 1]);
        const PRIORITYSTATE& row = kStates[state];
        const bool pass = (kLetterClass[c] & row.mask) != 0;
        if (result[p - 1] & 1) {
            result[p - 1] = pass ? row.priorityPass : row.priorityFail;
            state = pass ? row.oddPass : row.oddFail;
            --p;
        } else {
            result[p - 1] = 0;
            state = pass ? row.evenPass : row.evenFail;
            if (pass) --p;
        }
    }
    if (length >= 2 && result[1] == 3) result[1] = 2;
    if (length >= 1) result[0] = 0;
    for (int i = length - 3; i < length; ++i)
        if (i >= 0) result[i] = 0;
}

void HyphenateWord(const char* word, WORD length, BYTE* result) {
    if (HyphenPatternValues(word, length, result)) HyphenPriorities(word, length, result);
}
