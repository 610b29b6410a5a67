/*
 * Loads the two shared time formats from settings. Each value is looked up in three layers, where
 * the earlier one is the default for the next: a string resource, the program's General section,
 * then the Windows international settings. The program format takes the second layer and the
 * Windows format the third.
 */
#include "VLDate.h"
#include "VLDateTimeInfo.h"
#include "VLTimeFormat.h"

#include "velbase/CWindowsRegistry.h"
#include "velbase/VLRegistry.h"

namespace {

// key names the value in both registry sections, fallback is the string resource used as default,
// and numeric marks values that must start with a digit to be accepted.
struct TimeKey {
    UINT key;
    UINT fallback;
    bool numeric;
};

// In the order they are read and written back.
const TimeKey kTimeKeys[] = {
    {24179, 25154, true},  // iTime
    {24180, 25155, true},  // iTLzero
    {24184, 25159, false}, // sTime
    {24181, 25156, false}, // s1159
    {24182, 25157, false}, // s2359
};

bool StartsWithDigit(const CString& s) {
    return !s.IsEmpty() && s[0] >= '0' && s[0] <= '9';
}

int LeadingNumber(const CString& s) {
    int v = 0;
    // The bound stops v before another digit could overflow an int.
    for (int i = 0; i < s.GetLength() && s[i] >= '0' && s[i] <= '9' && v < 100000000; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

// The indexes follow the order of kTimeKeys, so reordering that table means changing this too.
void Fill(VLTimeFormat& f, const CString (&values)[5]) {
    f.SetShowHours(TRUE);
    f.SetShowMinutes(TRUE);
    f.SetShowSeconds(FALSE);
    f.SetShowAMPM(TRUE);
    f.SetTwentyFour(LeadingNumber(values[0]) != 0);
    f.SetZeroHour(LeadingNumber(values[1]) != 0);
    f.SetFieldSep(values[2]);
    f.SetBeforeNoon(values[3]);
    f.SetAfterNoon(values[4]);
}

} // namespace

void VLDate::ResetTimeInfo() {
    VLDateTimeInfo& info = VLGetDateTimeInfo();
    // Before the language is chosen at start-up the General values may belong to another language.
    const bool writeBack = info.languageChosen && info.IsDefaultLanguage();
    CString program[5], windows[5];
    for (int i = 0; i < 5; ++i) {
        const TimeKey& k = kTimeKeys[i];
        CString fallback;
        fallback.LoadString(k.fallback);
        program[i] = VLRegistry::ReadSectionGeneral(k.key, LPCSTR(fallback));
        if (k.numeric && !StartsWithDigit(program[i])) program[i] = fallback;
        windows[i] = CWindowsRegistry::ReadSectionIntl(k.key, LPCSTR(program[i]));
        if (k.numeric && !StartsWithDigit(windows[i])) windows[i] = program[i];
        // The stored General value catches up with Windows here, but program[i] keeps what was
        // read, so the program format changes at a later reset.
        if (writeBack && windows[i] != program[i])
            VLRegistry::Write(VLRegistry::GetSectionGeneral(), k.key, LPCSTR(windows[i]));
    }
    Fill(info.windowsTimeFormat, windows);
    Fill(info.programTimeFormat, program);
}
