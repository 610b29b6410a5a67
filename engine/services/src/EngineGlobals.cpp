/*
 * Holds the one EngineGlobals object, creates its three shared pens, and maps language codes or
 * country numbers to a LANGUAGE and the first string id of its block. Both lookups walk a constant
 * table and get the id from BaseOf, so language and base always agree when they are set.
 */
#include "services/EngineGlobals.h"

#include <cstring>
#include <strings.h>

namespace {

struct LanguageCode {
    const char* code;
    LANGUAGE language;
};

// In the order the codes are tried.
constexpr LanguageCode kCodes[] = {
    {"ENG", LANGUAGE_ENGLISH}, {"ISL", LANGUAGE_ENGLISH},   {"ENU", LANGUAGE_ENGLISH},
    {"DAN", LANGUAGE_DANISH},  {"NLD", LANGUAGE_DUTCH},     {"FIN", LANGUAGE_FINNISH},
    {"FRC", LANGUAGE_FRENCH},  {"FRA", LANGUAGE_FRENCH},    {"DEU", LANGUAGE_GERMAN},
    {"ITA", LANGUAGE_ITALIAN}, {"NOR", LANGUAGE_NORWEGIAN}, {"PTG", LANGUAGE_PORTUGUESE},
    {"ESP", LANGUAGE_SPANISH}, {"ESN", LANGUAGE_SPANISH},   {"SVE", LANGUAGE_SWEDISH},
};

struct CountryCode {
    int country;
    LANGUAGE language;
};

constexpr CountryCode kCountries[] = {
    {31, LANGUAGE_DUTCH},      {32, LANGUAGE_FRENCH},      {33, LANGUAGE_FRENCH},   {41, LANGUAGE_FRENCH},
    {34, LANGUAGE_SPANISH},    {52, LANGUAGE_SPANISH},     {39, LANGUAGE_ITALIAN},  {43, LANGUAGE_GERMAN},
    {49, LANGUAGE_GERMAN},     {45, LANGUAGE_DANISH},      {46, LANGUAGE_SWEDISH},  {47, LANGUAGE_NORWEGIAN},
    {55, LANGUAGE_PORTUGUESE}, {351, LANGUAGE_PORTUGUESE}, {358, LANGUAGE_FINNISH},
};

// String blocks lie 100 ids apart from 8000: enum value 1 gives 8000, value 3 gives 8200.
WORD BaseOf(LANGUAGE language) {
    return WORD(8000 + 100 * (int(language) - 1));
}

} // namespace

EngineGlobals& GetEngineGlobals() {
    static EngineGlobals globals;
    return globals;
}

// The pens are deleted first so that a second call replaces them instead of creating over live
// handles.
void InitializeUtilityLib() {
    EngineGlobals& g = GetEngineGlobals();
    g.m_penDash.DeleteObject();
    g.m_penDot.DeleteObject();
    g.m_penWide.DeleteObject();
    g.m_penDash.CreatePen(PS_DASH, 0, RGB(0, 0, 0));
    g.m_penDot.CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    g.m_penWide.CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
}

void MakeVersionString(CString& out) {
    CString version;
    version.LoadString(43);
    // The minor number is padded to two digits, so the text ends in 3.03.
    out.Format("%s %u%c%2.2u", static_cast<const char*>(version), 3u, '.', 3u);
}

// Case is ignored. For an unknown code the result is FALSE and both outputs keep the caller's
// values.
BOOL LanguageFromCode(const CString& code, LANGUAGE& language, WORD& base) {
    for (const LanguageCode& c : kCodes)
        if (strcasecmp(code, c.code) == 0) {
            language = c.language;
            base = BaseOf(c.language);
            return TRUE;
        }
    return FALSE;
}

// Always sets both outputs: a country outside the table, such as 1, gives English.
void LanguageFromCountry(int country, LANGUAGE& language, WORD& base) {
    language = LANGUAGE_ENGLISH;
    for (const CountryCode& c : kCountries)
        if (c.country == country) language = c.language;
    base = BaseOf(language);
}
