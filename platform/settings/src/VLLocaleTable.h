#pragma once
// The Windows-era [intl] values of each locale the suite knows, keyed by language and territory.

#include "base/Types.h"

#include <string>

struct VLLocaleRow {
    LCID lcid;
    const char* language; // POSIX language and territory
    const char* territory;
    const char* sLanguage;
    int iCountry; // the dialling code
    const char* sShortDate;
    const char* sLongDate;
    int iTime; // 0: 12 hours, 1: 24 hours
    const char* s1159;
    const char* s2359;
    const char* sTime;
    int iMeasure; // 0: metric, 1: US
    const char* sList;
    const char* sDecimal;
};

// The row of a locale name such as "de_DE.UTF-8@euro": language and territory, else the language's
// first row; C, POSIX and unknown languages get the US row.
const VLLocaleRow& VLLocaleRowFor(const std::string& localeName);
const VLLocaleRow* VLLocaleRowByLcid(LCID lcid);
// The row whose sLanguage and iCountry both match, or NULL.
const VLLocaleRow* VLLocaleRowByIntl(const std::string& sLanguage, int iCountry);
