#pragma once
// The engine's process-wide drawing state outside the application object: the utility pens, the banner pen,
// work strings and dates of the drawing code, and the GDI handles it caches. Built when velcore is loaded.

#include "VLDate.h"

#include "base/CString.h"
#include "gdi/CGdiObject.h"

struct EngineGlobals {
    // Made by InitializeUtilityLib: dashed and dotted hairlines and a solid pen two units wide, all black.
    CPen m_penDash;
    CPen m_penDot;
    CPen m_penWide;
    CPen m_penBanner;
    // Work strings of the field-code expansion and the banner and text-layout drawing.
    CString m_strWork[5];
    // Work dates of the small-calendar drawing and the field codes.
    VLDate m_dateWork[2];
    // Fonts and bitmaps the drawing code caches; null while empty.
    HGDIOBJ m_hCached[11] = {};
};

EngineGlobals& GetEngineGlobals();

// Creates the three utility pens.
void InitializeUtilityLib();

// velres string 43 with the program's version: "Version 3.03".
void MakeVersionString(CString& out);

// The language of an [intl] sLanguage code (without case), with its string base (8000 + 100 x
// (language - 1)); FALSE for a code the engine has no strings for.
BOOL LanguageFromCode(const CString& code, LANGUAGE& language, WORD& base);
// The language of an [intl] iCountry number; English for numbers not listed.
void LanguageFromCountry(int country, LANGUAGE& language, WORD& base);
