#pragma once
// Break priorities for the gaps of one word, from English hyphenation patterns.

#include "base/Types.h"

// result[i] rates the gap after letter i + 1: 0 no break, 1 to 3 a break, 3 best. The word holds the
// letters A to Z in any case; result holds at least length bytes. Words of fewer than 4 or more than
// 255 letters, and words with anything but those letters, get no breaks.
void HyphenateWord(const char* word, WORD length, BYTE* result);

// The two halves of HyphenateWord, apart for the tests: the largest pattern value per gap from the
// packed trie, and the priority walk with the edge clean-up over such values in place.
BOOL HyphenPatternValues(const char* word, WORD length, BYTE* result);
void HyphenPriorities(const char* word, WORD length, BYTE* result);
