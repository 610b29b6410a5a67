/*
 * Fills the shared date settings behind VLGetDateTimeInfo and hands out names and formats from
 * them. Values come from string resources, the registry and the Windows locale, with built-in
 * pictures as the last resort. ResetDateTimeFromWinIni depends on its order: the pictures must be
 * parsed before the default language copies Windows' formats and before GetDateOrder reads the
 * field order. GetVLDateFormat returns a reference into the shared settings, so a change made
 * through it is seen by later callers.
 */
#include "VLDate.h"
#include "VLDateFormat.h"
#include "VLDateTimeInfo.h"

#include "settings/Locale.h"
#include "velbase/VLRegistry.h"

namespace {

constexpr UINT kShortDateKey = 24185; // "sShortDate"
constexpr UINT kLongDateKey = 24186;  // "sLongDate"
constexpr UINT kLongPicture = 25150;  // "dddd, MMMM dd, yyyy"
constexpr UINT kShortPicture = 25151; // "MM/DD/YY"
constexpr UINT kMaxYear = 26060;      // "2200"
constexpr int kLocalePictureSize = 120;

void LoadNames(CString* names, int count, UINT first) {
    for (int i = 0; i < count; ++i) {
        CString text;
        // A string that fails to load leaves the earlier name in place.
        if (text.LoadString(first + UINT(i))) names[i] = text;
    }
}

int LeadingNumber(const CString& s) {
    int v = 0;
    // Stops at the first other character, and gives 0 when there is no leading digit.
    for (int i = 0; i < s.GetLength() && s[i] >= '0' && s[i] <= '9' && v < 100000000; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

bool LocaleValue(LCTYPE type, CString& out) {
    char buf[kLocalePictureSize + 1] = {};
    if (GetLocaleInfo(GetThreadLocale(), type, buf, kLocalePictureSize) <= 0) return false;
    out = buf;
    return true;
}

// One picture, long or short, into both formats.
void ResetPicture(bool longPicture) {
    VLDateTimeInfo& info = VLGetDateTimeInfo();
    auto accepts = [longPicture](VLDateFormat& f, CString picture) {
        return longPicture ? f.StringToLDF(picture) : f.StringToSDF(picture);
    };
    const UINT key = longPicture ? kLongDateKey : kShortDateKey;
    CString picture;
    if (!picture.LoadString(longPicture ? kLongPicture : kShortPicture))
        picture = longPicture ? "dddd, MMMM dd, yyyy" : "MM/DD/YY";

    CString program = VLRegistry::ReadSectionDate(key, LPCSTR(picture));
    // The Windows format serves here only to try out the registry's picture; it is set again
    // below. A refused picture gives way to the default.
    if (program == picture || !accepts(info.windowsDateFormat, program)) program = picture;

    CString windows;
    if (LocaleValue(longPicture ? LOCALE_SLONGDATE : LOCALE_SSHORTDATE, windows) &&
        accepts(info.windowsDateFormat, windows)) {
        // Before the language is chosen at start-up the stored pictures may belong to another language.
        if (info.languageChosen && info.IsDefaultLanguage() && windows != program)
            VLRegistry::WriteSectionDate(key, LPCSTR(windows));
    } else {
        // Without a usable Windows picture, its format takes the program's.
        accepts(info.windowsDateFormat, program);
    }
    accepts(info.programDateFormat, program);
}

} // namespace

BOOL VLDate::Init() {
    ResetDateTimeFromWinIni();
    return TRUE;
}

void VLDate::ResetDateTimeFromWinIni() {
    VLDateTimeInfo& info = VLGetDateTimeInfo();
    ResetDateTimeStrings();
    ResetLongDateInfo();
    ResetTimeInfo();
    if (info.IsDefaultLanguage()) {
        info.programDateFormat = info.windowsDateFormat;
        info.programTimeFormat = info.windowsTimeFormat;
    }
    CString maxYear;
    if (maxYear.LoadString(kMaxYear)) info.maxYear = WORD(LeadingNumber(maxYear));
    // Called for its effect on info.dateOrder; the result is not used here.
    GetDateOrder();
    CString country;
    // Without a country setting the code counts as 1. The listed codes start the week on day 0,
    // others on day 1: 49 gives 1.
    int code = LocaleValue(LOCALE_ICOUNTRY, country) ? LeadingNumber(country) : 1;
    info.startDayOfWeek = code == 1 || code == 31 || code == 55 || code == 61 || code == 64 ? 0 : 1;
}

void VLDate::ResetDateTimeStrings() {
    VLDateTimeInfo& info = VLGetDateTimeInfo();
    // Names are loaded once per language; a repeated call for the same one returns here.
    if (info.loadedLanguage == int(info.currentLanguage)) return;
    info.loadedLanguage = int(info.currentLanguage);
    const UINT b = info.currentStringBase;
    // The tables lie at fixed offsets from the base id: month names at 0 to 11, their short forms
    // at 13 to 24, day names at 26 to 32.
    LoadNames(info.dayNames, 7, b + 26);
    LoadNames(info.dayAbbreviations, 7, b + 34);
    LoadNames(info.dayTwoLetters, 7, b + 42);
    LoadNames(info.monthNames, 12, b + 0);
    LoadNames(info.monthAbbreviations, 12, b + 13);
    LoadNames(info.hebrewMonthNames, 14, b + 68);
}

void VLDate::ResetLongDateInfo() {
    ResetPicture(true);
    ResetPicture(false);
}

WORD VLDate::SwitchToResourceDateFormats() {
    VLDateTimeInfo& info = VLGetDateTimeInfo();
    // Saved even when the default base is already in use, so the counterpart below compares with
    // the base that was current at this call.
    info.savedStringBase = info.currentStringBase;
    if (info.currentStringBase != info.defaultStringBase) {
        info.currentStringBase = info.defaultStringBase;
        ResetDateTimeStrings();
    }
    return info.defaultStringBase;
}

WORD VLDate::SwitchToWinIniDateFormats() {
    VLDateTimeInfo& info = VLGetDateTimeInfo();
    if (info.savedStringBase != 0 && info.savedStringBase != info.defaultStringBase) {
        info.currentStringBase = info.savedStringBase;
        ResetDateTimeStrings();
    }
    return info.currentStringBase;
}

DATE_ORDER VLDate::GetDateOrder() {
    VLDateTimeInfo& info = VLGetDateTimeInfo();
    switch (info.windowsDateFormat.GetShortOrder()) {
    case SDO_DMY:
        info.dateOrder = DO_DMY;
        break;
    case SDO_YMD:
        info.dateOrder = DO_YMD;
        break;
    case SDO_MYD:
        info.dateOrder = DO_MYD;
        break;
    case SDO_DYM:
        info.dateOrder = DO_DYM;
        break;
    case SDO_YDM:
        info.dateOrder = DO_YDM;
        break;
    default:
        info.dateOrder = DO_MDY;
        break;
    }
    return info.dateOrder;
}

VLDateFormat& VLDate::GetVLDateFormat(BOOL program) {
    VLDateTimeInfo& info = VLGetDateTimeInfo();
    return program ? info.programDateFormat : info.windowsDateFormat;
}

void VLDate::SetLDFToWinIni(VLDateFormat& f) {
    f = VLGetDateTimeInfo().windowsDateFormat;
}

void VLDate::GetDayOfWeekName(CString& out, WORD weekday, NAMESIZE size) {
    const VLDateTimeInfo& info = VLGetDateTimeInfo();
    out.Empty();
    // Weekdays run from 0 to 6; the -1 that Weekday gives for an invalid date becomes 65535 as a
    // WORD and so yields an empty name.
    if (weekday > 6) return;
    switch (size) {
    case NAME_ABBREVIATED:
        out = info.dayAbbreviations[weekday];
        break;
    case NAME_TWO_LETTERS:
        out = info.dayTwoLetters[weekday];
        break;
    case NAME_INITIAL:
        out = info.dayNames[weekday].Left(1);
        break;
    default:
        out = info.dayNames[weekday];
        break;
    }
}

void VLDate::GetMonthName(CString& out, WORD month, NAMESIZE size) {
    const VLDateTimeInfo& info = VLGetDateTimeInfo();
    // Clamped rather than refused, to keep the index inside the table: 0 gives the first month, 15
    // the twelfth.
    if (month == 0) month = 1;
    if (month > 12) month = 12;
    out = size == NAME_ABBREVIATED ? info.monthAbbreviations[month - 1] : info.monthNames[month - 1];
}
