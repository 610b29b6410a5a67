#pragma once
// velchron's one process-wide state of formats, language, maximum year and start day of the week.

#include "VLDate.h"
#include "VLTimeFormat.h"

struct VLDateTimeInfo {
    static constexpr WORD ENGLISH_STRING_BASE = 8000;

    VLTimeFormat windowsTimeFormat;
    VLTimeFormat programTimeFormat;
    LANGUAGE currentLanguage = LANGUAGE_ENGLISH;
    WORD currentStringBase = ENGLISH_STRING_BASE;
    WORD defaultStringBase = ENGLISH_STRING_BASE;
    WORD maxYear = 3000;
    int startDayOfWeek = 0;
    // Settings are written back only once the language has been chosen in this process.
    bool languageChosen = false;

    BOOL IsDefaultLanguage() const { return currentStringBase == defaultStringBase; }
};

VLDateTimeInfo& VLGetDateTimeInfo();

// Test hook: puts the state back to its values at load.
void VLResetDateTimeInfo();
