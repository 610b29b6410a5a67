#pragma once
// The applet's one record of what every note shows: font, printer font, colours, tab stops and word wrap.
// It is read from the program's profile once at start-up and written at exit, each value only when it
// differs from what was read.

#include "base/LogFont.h"
#include "base/Types.h"

struct NoteSettings {
    int wordWrap = 0;
    // Dialog units, 4 to an average character.
    int tabStops = 32;
    LOGFONT displayFont{};
    // A height of 0 prints in the display font (mirror).
    LOGFONT printerFont{};
    COLORREF textColor = 0x00000000;
    COLORREF bkgColor = 0x0000FFFF;
    // How note windows open: 3 maximised, 1 normal.
    int showCmd = 3;

    // The values as read at start-up.
    int wordWrapAtStart = 0;
    int tabStopsAtStart = 32;
    LOGFONT displayFontAtStart{};
    LOGFONT printerFontAtStart{};
    COLORREF textColorAtStart = 0x00000000;
    COLORREF bkgColorAtStart = 0x0000FFFF;
    int showCmdAtStart = 3;
};

// The process's record.
extern NoteSettings g_noteSettings;

// A font section ("Font" or "PrintFont") into lf. With bKeepMirror a "Height" key that is present with
// the value 0 stays 0, so a printer font set to mirror the display font is still mirrored after a restart;
// an absent height gives Arial -16 at weight 400.
void ReadFontSection(LPCSTR lpszSection, LOGFONT& lf, BOOL bKeepMirror = FALSE);
// Writes the keys of lf that differ from atStart (the others only for a non-zero height), then atStart := lf.
void WriteFontSection(LPCSTR lpszSection, const LOGFONT& lf, LOGFONT& atStart);

void ReadNoteSettings();
void WriteNoteSettings();
