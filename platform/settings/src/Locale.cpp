/*
 * Answers locale queries from a table of locale rows, with the [intl] section of WIN.INI laid over
 * the user's own row. UserRow picks that row by the section's sLanguage and iCountry, or by
 * LocaleName() when they select none. GetLocaleInfo then takes a value from the section or the
 * row, while IntlSeedLines turns a row into lines for the section. kFields ties each LCTYPE to its
 * [intl] key in both directions.
 */
#include "settings/Locale.h"

#include "VLIniStore.h"
#include "VLLocaleTable.h"
#include "VLSettingsState.h"

#include <cstdlib>
#include <cstring>

namespace {

struct IntlField {
    LCTYPE type;
    const char* key;
};

// In the order the [intl] section is written.
constexpr IntlField kFields[] = {
    {LOCALE_SABBREVLANGNAME, "sLanguage"},
    {LOCALE_ICOUNTRY, "iCountry"},
    {LOCALE_SSHORTDATE, "sShortDate"},
    {LOCALE_SLONGDATE, "sLongDate"},
    {LOCALE_ITIME, "iTime"},
    {LOCALE_S1159, "s1159"},
    {LOCALE_S2359, "s2359"},
    {LOCALE_STIME, "sTime"},
    {LOCALE_IMEASURE, "iMeasure"},
    {LOCALE_SLIST, "sList"},
    {LOCALE_SDECIMAL, "sDecimal"},
};

// Each type in kFields needs a case here; one without would be seeded and answered as an empty
// string.
std::string RowValue(const VLLocaleRow& row, LCTYPE type) {
    switch (type) {
    case LOCALE_SABBREVLANGNAME:
        return row.sLanguage;
    case LOCALE_ICOUNTRY:
        return std::to_string(row.iCountry);
    case LOCALE_SSHORTDATE:
        return row.sShortDate;
    case LOCALE_SLONGDATE:
        return row.sLongDate;
    case LOCALE_ITIME:
        return std::to_string(row.iTime);
    case LOCALE_S1159:
        return row.s1159;
    case LOCALE_S2359:
        return row.s2359;
    case LOCALE_STIME:
        return row.sTime;
    case LOCALE_IMEASURE:
        return std::to_string(row.iMeasure);
    case LOCALE_SLIST:
        return row.sList;
    case LOCALE_SDECIMAL:
        return row.sDecimal;
    default:
        return std::string();
    }
}

bool ReadIntl(const char* key, std::string& value) {
    vlsettings::EnsureIntl();
    bool found = false;
    vlsettings::IniRead(vlsettings::WinIniPath(),
                        [&](const VLIniFile& f) { found = f.GetValue("intl", key, value); });
    return found;
}

const VLLocaleRow& UserRow() {
    std::string language, country;
    // Both entries are needed, since the pair selects the row. An iCountry that does not start
    // with a number counts as 0.
    if (ReadIntl("sLanguage", language) && ReadIntl("iCountry", country)) {
        if (const VLLocaleRow* row = VLLocaleRowByIntl(language, std::atoi(country.c_str()))) return *row;
    }
    return VLLocaleRowFor(vlsettings::LocaleName());
}

} // namespace

namespace vlsettings {

// Starts from LocaleName() and not from UserRow(), which would read the very section these lines
// are to fill.
std::vector<std::string> IntlSeedLines() {
    const VLLocaleRow& row = VLLocaleRowFor(LocaleName());
    std::vector<std::string> lines;
    for (const IntlField& f : kFields)
        lines.push_back(std::string(f.key) + "=" + RowValue(row, f.type));
    return lines;
}

} // namespace vlsettings

LCID GetThreadLocale() {
    return UserRow().lcid;
}

LCID GetUserDefaultLCID() {
    return GetThreadLocale();
}

int GetLocaleInfo(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData) {
    bool noOverride = (LCType & LOCALE_NOUSEROVERRIDE) != 0;
    LCTYPE type = LCType & ~LOCALE_NOUSEROVERRIDE;
    const IntlField* field = nullptr;
    for (const IntlField& f : kFields)
        if (f.type == type) field = &f;
    if (!field) {
        SetLastError(DWORD(ERROR_INVALID_FLAGS));
        return 0;
    }
    if (cchData < 0 || (cchData > 0 && !lpLCData)) {
        SetLastError(DWORD(ERROR_INVALID_PARAMETER));
        return 0;
    }
    const VLLocaleRow& user = UserRow();
    // Naming the user's LCID outright counts as the user's locale too, so it also gets the [intl]
    // values.
    bool isUser = Locale == LOCALE_USER_DEFAULT || Locale == LOCALE_SYSTEM_DEFAULT || Locale == 0 ||
                  Locale == user.lcid;
    const VLLocaleRow* row = isUser ? &user : VLLocaleRowByLcid(Locale);
    if (!row) {
        SetLastError(DWORD(ERROR_INVALID_PARAMETER));
        return 0;
    }
    std::string value;
    // The section's entry applies only to the user's locale and only without
    // LOCALE_NOUSEROVERRIDE; otherwise, or when the entry is missing, the table row answers.
    if (!isUser || noOverride || !ReadIntl(field->key, value)) value = RowValue(*row, type);
    // The count includes the terminator: "." needs 2. A cchData of 0 asks for just this number,
    // and a buffer that is too short is left untouched.
    int needed = int(value.size()) + 1;
    if (cchData == 0) return needed;
    if (cchData < needed) {
        SetLastError(DWORD(ERROR_INSUFFICIENT_BUFFER));
        return 0;
    }
    std::memcpy(lpLCData, value.c_str(), size_t(needed));
    return needed;
}
