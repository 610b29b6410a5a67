/*
 * Looks up the user's language code, ignoring case, in a table of offsets that go up in steps of
 * 100. "DEU" gives 500, and a code the table lacks gives 0, the same as "ENG".
 */
#include "velbase/VLLanguage.h"

#include "velbase/CWindowsRegistry.h"

namespace {

struct LanguageOffset {
    const char* code;
    int offset;
};

// The engine's language table, so that plug-in strings follow the engine's language.
constexpr LanguageOffset kLanguages[] = {
    {"ENG", 0},   {"ISL", 0},   {"ENU", 0},   {"DAN", 100}, {"NLD", 200},
    {"FIN", 300}, {"FRC", 400}, {"FRA", 400}, {"DEU", 500}, {"ITA", 600},
    {"NOR", 700}, {"PTG", 800}, {"ESP", 900}, {"ESN", 900}, {"SVE", 1000},
};

} // namespace

int VLLanguage::GetCountryOffset() {
    CString language = CWindowsRegistry::ReadSectionIntl("sLanguage", "");
    for (const LanguageOffset& l : kLanguages)
        if (language.CompareNoCase(l.code) == 0) return l.offset;
    return 0;
}
