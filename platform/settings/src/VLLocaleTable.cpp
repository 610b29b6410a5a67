/*
 * Holds a fixed table of regional settings and finds a row in it by locale name, by numeric locale
 * identifier or by the language and country pair. The searches run from the top and take the first
 * match, so the order of the rows decides the result wherever several fit. Results refer to the
 * table itself, which lasts as long as the program, so callers never free them.
 */
#include "VLLocaleTable.h"

#include "base/CodePage.h"

#include <cctype>

namespace {

// The values Windows Setup of the time wrote for each country; the US row comes first and is the
// fallback. Date pictures are the Windows ones, never derived from the C library's formats.
constexpr VLLocaleRow kRows[] = {
    {0x0409, "en", "US", "enu", 1, "M/d/yy", "dddd, MMMM dd, yyyy", 0, "AM", "PM", ":", 1, ",", "."},
    {0x0809, "en", "GB", "eng", 44, "dd/MM/yy", "dd MMMM yyyy", 1, "AM", "PM", ":", 0, ",", "."},
    {0x1009, "en", "CA", "eng", 2, "dd/MM/yy", "MMMM d, yyyy", 0, "AM", "PM", ":", 0, ",", "."},
    {0x040F, "is", "IS", "isl", 354, "d.M.yy", "d. MMMM yyyy", 1, "", "", ":", 0, ";", ","},
    {0x0406, "da", "DK", "dan", 45, "dd-MM-yy", "d. MMMM yyyy", 1, "", "", ":", 0, ";", ","},
    {0x0413, "nl", "NL", "nld", 31, "d-MM-yy", "dddd d MMMM yyyy", 1, "", "", ":", 0, ";", ","},
    {0x0813, "nl", "BE", "nld", 32, "d/MM/yy", "dddd d MMMM yyyy", 1, "", "", ":", 0, ";", ","},
    {0x040B, "fi", "FI", "fin", 358, "d.M.yy", "d. MMMM'ta 'yyyy", 1, "", "", ":", 0, ";", ","},
    {0x040C, "fr", "FR", "fra", 33, "dd/MM/yy", "dddd d MMMM yyyy", 1, "", "", ":", 0, ";", ","},
    {0x080C, "fr", "BE", "fra", 32, "d/MM/yy", "dddd d MMMM yyyy", 1, "", "", ":", 0, ";", ","},
    {0x100C, "fr", "CH", "fra", 41, "dd.MM.yy", "dddd, d. MMMM yyyy", 1, "", "", ":", 0, ";", "."},
    {0x0C0C, "fr", "CA", "frc", 2, "yy-MM-dd", "d MMMM, yyyy", 1, "", "", ":", 0, ";", ","},
    {0x0407, "de", "DE", "deu", 49, "dd.MM.yy", "dddd, d. MMMM yyyy", 1, "", "", ":", 0, ";", ","},
    {0x0C07, "de", "AT", "deu", 43, "dd.MM.yy", "dddd, dd. MMMM yyyy", 1, "", "", ":", 0, ";", ","},
    {0x0807, "de", "CH", "deu", 41, "dd.MM.yy", "dddd, d. MMMM yyyy", 1, "", "", ":", 0, ";", "."},
    {0x0410, "it", "IT", "ita", 39, "dd/MM/yy", "dddd d MMMM yyyy", 1, "", "", ".", 0, ";", ","},
    {0x0810, "it", "CH", "ita", 41, "dd.MM.yy", "dddd, d. MMMM yyyy", 1, "", "", ".", 0, ";", "."},
    {0x0414, "nb", "NO", "nor", 47, "dd.MM.yy", "d. MMMM yyyy", 1, "", "", ":", 0, ";", ","},
    {0x0814, "nn", "NO", "nor", 47, "dd.MM.yy", "d. MMMM yyyy", 1, "", "", ":", 0, ";", ","},
    {0x0414, "no", "NO", "nor", 47, "dd.MM.yy", "d. MMMM yyyy", 1, "", "", ":", 0, ";", ","},
    {0x0816, "pt", "PT", "ptg", 351, "dd-MM-yy", "dddd, d' de 'MMMM' de 'yyyy", 1, "", "", ":", 0, ";", ","},
    {0x0416, "pt", "BR", "ptg", 55, "dd/MM/yy", "dddd, d' de 'MMMM' de 'yyyy", 1, "", "", ":", 0, ";", ","},
    {0x040A, "es", "ES", "esp", 34, "dd/MM/yy", "dddd, d' de 'MMMM' de 'yyyy", 1, "", "", ":", 0, ";", ","},
    {0x080A, "es", "MX", "esn", 52, "dd/MM/yy", "dddd, d' de 'MMMM' de 'yyyy", 0, "a.m.", "p.m.", ":", 0, ",",
     "."},
    {0x041D, "sv", "SE", "sve", 46, "yy-MM-dd", "'den 'd MMMM yyyy", 1, "", "", ":", 0, ";", ","},
};

} // namespace

// Drops the encoding and modifier, then evens out the case: "de_AT.UTF-8" is looked up as de and
// AT and gives row 0x0C07. If the territory is unknown or absent, the first row of the language is
// used, so "de_LU" and "de" both give the row for DE. A name such as "C" matches no language and
// gets the first row of the table, so there is always a result.
const VLLocaleRow& VLLocaleRowFor(const std::string& localeName) {
    std::string name = localeName.substr(0, localeName.find_first_of(".@"));
    size_t bar = name.find('_');
    std::string language = name.substr(0, bar);
    std::string territory = bar == std::string::npos ? std::string() : name.substr(bar + 1);
    for (char& c : language)
        c = char(std::tolower((unsigned char)c));
    for (char& c : territory)
        c = char(std::toupper((unsigned char)c));
    const VLLocaleRow* first = nullptr;
    for (const VLLocaleRow& row : kRows) {
        if (language != row.language) continue;
        if (territory == row.territory) return row;
        if (!first) first = &row;
    }
    return first ? *first : kRows[0];
}

// Identifier 0x0414 stands in both the nb and the no row; the earlier one, nb, is returned. An
// unknown identifier gives null, with no fallback row.
const VLLocaleRow* VLLocaleRowByLcid(LCID lcid) {
    for (const VLLocaleRow& row : kRows)
        if (row.lcid == lcid) return &row;
    return nullptr;
}

// Both values must match, since neither is enough alone: "fra" occurs with 33, 32 and 41, and
// country 41 with "fra", "deu" and "ita". So "FRA" with 32 finds row 0x080C. The pair "nor" and 47
// fits three rows, of which the first is returned; a pair that fits none gives null.
const VLLocaleRow* VLLocaleRowByIntl(const std::string& sLanguage, int iCountry) {
    for (const VLLocaleRow& row : kRows)
        if (row.iCountry == iCountry && VLCompareNoCase(sLanguage, row.sLanguage) == 0) return &row;
    return nullptr;
}
