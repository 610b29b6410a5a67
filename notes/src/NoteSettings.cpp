/*
 * Loads the note program's settings from its profile into g_noteSettings and later writes back
 * what changed. ReadNoteSettings fills the current values and then copies them into the AtStart
 * members; WriteNoteSettings compares the two sets, so reading has to come first. A default that
 * nobody changed therefore stays out of the profile. Without a profile, the helpers return the
 * default on reading and do nothing on writing.
 */
#include "notes/NoteSettings.h"

#include "settings/VLAppProfile.h"

#include <cstring>

NoteSettings g_noteSettings;

namespace {

constexpr char kSettings[] = "Settings";

// The application's profile: "NWNOTES.INI" in the Windows directory, as no registry key is set.
VLAppProfile* Profile() {
    return VLGetAppProfile();
}

int ReadInt(LPCSTR section, LPCSTR entry, int nDefault) {
    VLAppProfile* p = Profile();
    return p ? int(p->GetProfileInt(section, entry, nDefault)) : nDefault;
}

void WriteInt(LPCSTR section, LPCSTR entry, int value) {
    if (VLAppProfile* p = Profile()) p->WriteProfileInt(section, entry, value);
}

bool SameFace(const LOGFONT& a, const LOGFONT& b) {
    return VLFaceName(a) == VLFaceName(b);
}

} // namespace

// Gives a usable font even when nothing is stored: height -16, weight 400, Arial. With bKeepMirror
// a stored height of 0 may stand, as ReadNoteSettings asks for the printer font.
void ReadFontSection(LPCSTR lpszSection, LOGFONT& lf, BOOL bKeepMirror) {
    lf = LOGFONT{};
    VLAppProfile* p = Profile();
    lf.lfHeight = ReadInt(lpszSection, "Height", 0);
    if (lf.lfHeight != 0) {
        lf.lfWeight = ReadInt(lpszSection, "Weight", 0);
    } else {
        // A missing entry and a stored 0 both read as 0, so the text is fetched too: "0" is not
        // empty and keeps height 0, while a missing entry becomes -16.
        bool present = bKeepMirror && p && !p->GetProfileString(lpszSection, "Height", "").IsEmpty();
        if (!present) lf.lfHeight = -16;
        lf.lfWeight = ReadInt(lpszSection, "Weight", 400);
    }
    lf.lfItalic = BYTE(ReadInt(lpszSection, "Italic", 0));
    lf.lfUnderline = BYTE(ReadInt(lpszSection, "Underline", 0));
    lf.lfPitchAndFamily = BYTE(ReadInt(lpszSection, "PitchAndFamily", 0));
    CString face = p ? p->GetProfileString(lpszSection, "FaceName", "Arial") : CString("Arial");
    // strncpy adds no terminator when the name fills the array, so the last byte is set by hand;
    // at most 31 characters remain.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
}

// Writes the entries that differ from atStart, then brings atStart up to lf, so a second call with
// the same font writes nothing. At height 0 the other entries stay as stored.
void WriteFontSection(LPCSTR lpszSection, const LOGFONT& lf, LOGFONT& atStart) {
    if (lf.lfHeight != atStart.lfHeight) WriteInt(lpszSection, "Height", lf.lfHeight);
    if (lf.lfHeight != 0) {
        if (lf.lfWeight != atStart.lfWeight) WriteInt(lpszSection, "Weight", lf.lfWeight);
        if (lf.lfItalic != atStart.lfItalic) WriteInt(lpszSection, "Italic", lf.lfItalic);
        if (lf.lfUnderline != atStart.lfUnderline) WriteInt(lpszSection, "Underline", lf.lfUnderline);
        if (lf.lfPitchAndFamily != atStart.lfPitchAndFamily)
            WriteInt(lpszSection, "PitchAndFamily", lf.lfPitchAndFamily);
        if (!SameFace(lf, atStart)) {
            VLAppProfile* p = Profile();
            if (p) p->WriteProfileString(lpszSection, "FaceName", std::string(VLFaceName(lf)).c_str());
        }
    }
    atStart = lf;
}

void ReadNoteSettings() {
    NoteSettings& s = g_noteSettings;
    s.wordWrap = ReadInt(kSettings, "WordWrap", 0);
    s.tabStops = ReadInt(kSettings, "TabStops", 32);
    ReadFontSection("Font", s.displayFont);
    ReadFontSection("PrintFont", s.printerFont, TRUE);
    s.textColor = COLORREF(ReadInt(kSettings, "TextColor", 0));
    // A COLORREF is 0x00BBGGRR, so the default background has full red and full green: yellow.
    s.bkgColor = COLORREF(ReadInt(kSettings, "BkgColor", 0x0000FFFF));

    s.wordWrapAtStart = s.wordWrap;
    s.tabStopsAtStart = s.tabStops;
    s.displayFontAtStart = s.displayFont;
    s.printerFontAtStart = s.printerFont;
    s.textColorAtStart = s.textColor;
    s.bkgColorAtStart = s.bkgColor;
}

void WriteNoteSettings() {
    NoteSettings& s = g_noteSettings;
    if (s.tabStops != s.tabStopsAtStart) WriteInt(kSettings, "TabStops", s.tabStops);
    if (s.wordWrap != s.wordWrapAtStart) WriteInt(kSettings, "WordWrap", s.wordWrap);
    WriteFontSection("Font", s.displayFont, s.displayFontAtStart);
    WriteFontSection("PrintFont", s.printerFont, s.printerFontAtStart);
    if (s.textColor != s.textColorAtStart) WriteInt(kSettings, "TextColor", int(s.textColor));
    if (s.bkgColor != s.bkgColorAtStart) WriteInt(kSettings, "BkgColor", int(s.bkgColor));
}
