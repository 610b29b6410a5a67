#pragma once
// Byte strings that order as the word-sort comparisons do, for ordering many texts by one memcmp each.

#include "base/Types.h"

#include <string>

// Appends the key of s: two keys compared as unsigned bytes have the sign of lstrcmp (fold false) or
// lstrcmpi (fold true) of their strings. A key ends itself, so keys appended one after another compare
// string by string, the first differing string deciding.
void AppendCollationKey(std::string& key, LPCSTR s, bool fold);
