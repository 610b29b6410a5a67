/*
 * Keeps the one shared record of date settings, which is reset in place so references to it stay
 * valid.
 */
#include "VLDateTimeInfo.h"

namespace {

VLDateTimeInfo g_info;

} // namespace

VLDateTimeInfo& VLGetDateTimeInfo() {
    return g_info;
}

void VLResetDateTimeInfo() {
    g_info = VLDateTimeInfo();
}

void VLDate::SetLanguage(LANGUAGE language) {
    int n = int(language);
    if (n < 1 || n > 11) n = 1;
    g_info.currentLanguage = LANGUAGE(n);
    // Language 3 gets the English base plus 200.
    g_info.currentStringBase = WORD(VLDateTimeInfo::ENGLISH_STRING_BASE + 100 * (n - 1));
    g_info.languageChosen = true;
}

LANGUAGE VLDate::GetLanguage() {
    return g_info.currentLanguage;
}
