#pragma once
// The user's locale: WIN.INI [intl] first, as the user last set it, then the locale's table row.

#include "base/Types.h"

using LCTYPE = DWORD;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
constexpr LCTYPE LOCALE_SABBREVLANGNAME = 0x0003;
constexpr LCTYPE LOCALE_ICOUNTRY = 0x0005;
constexpr LCTYPE LOCALE_SLIST = 0x000C;
constexpr LCTYPE LOCALE_IMEASURE = 0x000D;
constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
constexpr LCTYPE LOCALE_STIME = 0x001E;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;
constexpr LCTYPE LOCALE_SLONGDATE = 0x0020;
constexpr LCTYPE LOCALE_ITIME = 0x0023;
constexpr LCTYPE LOCALE_S1159 = 0x0028;
constexpr LCTYPE LOCALE_S2359 = 0x0029;

constexpr LONG ERROR_INVALID_FLAGS = 1004;

// The locale that WIN.INI [intl] names (sLanguage and iCountry), else the one LC_TIME or LANG gives.
LCID GetThreadLocale();
LCID GetUserDefaultLCID();
// Returns the characters written with the terminator, or the size needed when cchData is 0;
// 0 with ERROR_INSUFFICIENT_BUFFER when the buffer is too small.
int GetLocaleInfo(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);
