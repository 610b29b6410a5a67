/*
 * Looks for a search text inside another text, optionally ignoring case or accepting whole words
 * only. Word boundaries are the ends of the text and the delimiter characters, which come from a
 * string resource loaded on first use.
 */
#include "data/EventSearch.h"

#include "base/CodePage.h"

namespace {

constexpr UINT kDelimiterString = 1452;

CString g_delimiters;

} // namespace

const CString& SearchDelimiters() {
    if (g_delimiters.IsEmpty()) g_delimiters.LoadString(kDelimiterString);
    return g_delimiters;
}

BOOL TextMatchesSearch(const CString& text, const CString& search, BOOL caseSensitive, BOOL wholeWord) {
    CString t = text, s = search;
    if (!caseSensitive) {
        t.MakeUpper();
        s.MakeUpper();
    }
    const CString& delimiters = wholeWord ? SearchDelimiters() : g_delimiters;
    auto isDelimiter = [&](char c) { return c != 0 && delimiters.Find(c) >= 0; };
    // A whole word may stand after a first occurrence that is part of a longer word.
    for (int at = t.Find(s); at >= 0; at = t.Find(s, at + 1)) {
        if (!wholeWord) return TRUE;
        const int end = at + s.GetLength();
        // With a space as delimiter, "art" in "party art" fails at 1 and matches at 6.
        if ((at == 0 || isDelimiter(t[at - 1])) && (end >= t.GetLength() || isDelimiter(t[end]))) return TRUE;
        if (s.IsEmpty()) break;
    }
    return FALSE;
}
