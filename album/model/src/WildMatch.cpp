/*
 * Matches a text against a pattern with one wildcard for a run of characters and one for a single
 * character. WildMatch builds a Matcher and asks for the match from the start of both strings;
 * Match remembers the result for each pair of positions, and Work does the comparison and calls
 * Match again after a run. The counter of pairs is global and describes the latest WildMatch call
 * only.
 */
#include "model/AlbumUtil.h"

#include "base/CodePage.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

long g_pairsTried = 0;

class Matcher {
public:
    Matcher(const char* pattern, const char* text, BOOL caseSensitive, char run, char single)
        : m_p(pattern), m_t(text), m_run(run), m_single(single),
          m_memo((m_p.size() + 1) * (m_t.size() + 1), unknown) {
        if (!caseSensitive) {
            CharLowerBuff(m_p.data(), DWORD(m_p.size()));
            CharLowerBuff(m_t.data(), DWORD(m_t.size()));
        }
    }

    // The match of the pattern from pi against the text from ti; each pair is worked out once.
    bool Match(size_t pi, size_t ti) {
        // The table is never resized, so this reference survives the recursion in Work. Both
        // positions may equal their length, hence the extra row and column: for lengths 3 and 4
        // there are 20 cells, and the pair (3, 4) is cell 19.
        signed char& memo = m_memo[pi * (m_t.size() + 1) + ti];
        if (memo == unknown) {
            ++g_pairsTried;
            memo = Work(pi, ti) ? yes : no;
        }
        return memo == yes;
    }

private:
    enum : signed char { unknown = -1, no = 0, yes = 1 };

    bool Work(size_t pi, size_t ti) {
        const size_t plen = m_p.size(), tlen = m_t.size();
        bool holds = true;
        while (holds && pi < plen && ti < tlen) {
            const char p = m_p[pi++];
            const char t = m_t[ti++];
            if (p == m_single) continue;
            if (p == m_run) {
                if (pi == plen) {
                    ti = tlen;
                    continue;
                }
                // The character after the run wildcard is taken literally, even a wildcard.
                const char q = m_p[pi++];
                // Starts at the current character, since a run may be empty. For a*c against abbc,
                // with * as the run, the c is found at index 3 and Match(3, 4) succeeds with both
                // strings used up.
                for (size_t c = ti - 1; c < tlen; ++c)
                    if (m_t[c] == q && Match(pi, c + 1)) return true;
                holds = false;
                continue;
            }
            holds = p == t;
        }
        // What is left of the pattern may be blanks and wildcards, so ab? also matches ab;
        // trailing blanks in the text are ignored too.
        while (pi < plen && (m_p[pi] == ' ' || m_p[pi] == m_run || m_p[pi] == m_single))
            ++pi;
        while (ti < tlen && m_t[ti] == ' ')
            ++ti;
        return holds && pi == plen && ti == tlen;
    }

    // These two must be declared before m_memo, whose size is computed from them.
    std::string m_p, m_t;
    char m_run, m_single;
    std::vector<signed char> m_memo;
};

} // namespace

BOOL WildMatch(const char* pattern, const char* text, BOOL caseSensitive, char runWildcard,
               char singleWildcard) {
    g_pairsTried = 0;
    Matcher m(pattern, text, caseSensitive, runWildcard, singleWildcard);
    return m.Match(0, 0);
}

long WildMatchPairsTried() {
    return g_pairsTried;
}
