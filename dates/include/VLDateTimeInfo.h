#pragma once
// velchron's one process-wide state of formats, language, maximum year and start day of the week.

#include "VLDate.h"
#include "VLDateFormat.h"
#include "VLTimeFormat.h"

struct VLDateTimeInfo {
    static constexpr WORD ENGLISH_STRING_BASE = 8000;

    CString dayNames[7];
    CString dayAbbreviations[7];
    CString dayTwoLetters[7];
    CString monthNames[12];
    CString monthAbbreviations[12];
    // Tishrei .. Elul, then Adar II.
    CString hebrewMonthNames[14];
    VLDateFormat windowsDateFormat;
    VLDateFormat programDateFormat;
    VLTimeFormat windowsTimeFormat;
    VLTimeFormat programTimeFormat;
    int loadedLanguage = 0;
    LANGUAGE currentLanguage = LANGUAGE_ENGLISH;
    WORD currentStringBase = ENGLISH_STRING_BASE;
    WORD savedStringBase = 0;
    WORD defaultStringBase = ENGLISH_STRING_BASE;
    WORD maxYear = 3000;
    DATE_ORDER dateOrder = DO_MDY;
    int startDayOfWeek = 0;
    // Settings are written back only once the language has been chosen in this process.
    bool languageChosen = false;

    BOOL IsDefaultLanguage() const { return currentStringBase == defaultStringBase; }
};

VLDateTimeInfo& VLGetDateTimeInfo();

// Test hook: puts the state back to its values at load.
void VLResetDateTimeInfo();
