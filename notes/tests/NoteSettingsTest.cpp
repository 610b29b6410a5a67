/*
 * Checks how the note settings, the fonts and the page setup pass between memory and the INI file.
 * A test seeds or removes the file, reads it as a start would, changes values in g_noteSettings or
 * in the shared page setup dialog, writes as an exit would and compares the file's keys with those
 * expected. The reads also set the start-up copies that the writes compare against, so a read has
 * to come before a change and its write. Both objects are global and carry their values from one
 * case to the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "NotesTestSupport.h"
#include "notes/CPageSetupDlg.h"
#include "notes/NoteSettings.h"

namespace {

using NoteSettingsTest = NotesTest;

// Makes a std::string of the face, so that EXPECT_EQ compares its characters.
std::string Face(const LOGFONT& lf) {
    return std::string(VLFaceName(lf));
}

TEST_F(NoteSettingsTest, AFirstStartHasTheDefaultsAndAnExitAtOnceWritesNothing) {
    ReadNoteSettings();
    ThePageSetupDlg().ReadPageSetup();
    const NoteSettings& s = g_noteSettings;
    EXPECT_EQ(s.textColor, 0u);
    // A COLORREF keeps red in its lowest byte, so 0x0000FFFF is full red and full green: yellow.
    EXPECT_EQ(s.bkgColor, 0x0000FFFFu);
    EXPECT_EQ(s.tabStops, 32);
    EXPECT_EQ(s.wordWrap, 0);
    for (const LOGFONT* lf : {&s.displayFont, &s.printerFont}) {
        EXPECT_EQ(lf->lfHeight, -16);
        EXPECT_EQ(lf->lfWeight, 400);
        EXPECT_EQ(Face(*lf), "Arial");
        // The OR of several fields is 0 only when each of them is 0, so one check covers the whole
        // group.
        EXPECT_EQ(lf->lfWidth | lf->lfEscapement | lf->lfOrientation, 0);
        EXPECT_EQ(lf->lfItalic | lf->lfUnderline | lf->lfStrikeOut | lf->lfCharSet | lf->lfOutPrecision |
                      lf->lfClipPrecision | lf->lfQuality | lf->lfPitchAndFamily,
                  0);
    }
    EXPECT_EQ(ThePageSetupDlg().m_strHeader, "File: &f");
    EXPECT_EQ(ThePageSetupDlg().m_strFooter, "Page: &p");
    EXPECT_EQ(ThePageSetupDlg().m_nHeaderTime, 0);
    EXPECT_EQ(ThePageSetupDlg().m_nFooterTime, 0);

    // Nothing changed since the two reads, so neither write has a key to store and the file is not
    // even created.
    ThePageSetupDlg().WritePageSetup();
    WriteNoteSettings();
    EXPECT_FALSE(IniExists());
}

// Each case: the file before the start, what the start reads, a change made while running, and the whole
// file after the exit as configparser reads it.
struct FontCase {
    const char* name;
    // An empty seed stands for a start without a file.
    const char* seed;
    // A null check or change is skipped by the loop below.
    void (*check)(const NoteSettings&);
    void (*change)(NoteSettings&);
    IniKeys after;
};

TEST_F(NoteSettingsTest, FontSectionsReadAndWriteKeyByKey) {
    FontCase cases[] = {
        {"height only: weight 0 and Arial",
         "[Font]\r\nHeight=-20\r\n",
         [](const NoteSettings& s) {
             EXPECT_EQ(s.displayFont.lfHeight, -20);
             // Once the file gives a height, a missing Weight reads as 0 and not as the default
             // 400.
             EXPECT_EQ(s.displayFont.lfWeight, 0);
             EXPECT_EQ(Face(s.displayFont), "Arial");
         },
         nullptr,
         {{{"Font", "Height"}, "-20"}}},
        {"a 40-character face is cut to 31",
         "[Font]\r\nHeight=-13\r\nFaceName=FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\r\n",
         [](const NoteSettings& s) {
             // lfFaceName holds 32 characters: 31 of the face and the terminator. The file still
             // has all 40 afterwards, because the exit sees no change since the read and leaves
             // the key alone.
             EXPECT_EQ(Face(s.displayFont), std::string(31, 'F'));
             EXPECT_EQ(s.displayFont.lfFaceName[31], 0);
         },
         nullptr,
         {{{"Font", "Height"}, "-13"}, {{"Font", "FaceName"}, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"}}},
        {"a new display height alone writes only Height",
         "",
         nullptr,
         [](NoteSettings& s) { s.displayFont.lfHeight = -20; },
         {{{"Font", "Height"}, "-20"}}},
        {"with a non-zero height the keys that differ follow",
         "[Font]\r\nHeight=-20\r\n",
         nullptr,
         [](NoteSettings& s) {
             // After the read the weight was 0, the italic flag 0 and the face Arial. All three
             // now differ from the start-up copy, so their keys join the Height that was already
             // there.
             s.displayFont.lfWeight = 700;
             s.displayFont.lfItalic = 1;
             std::strcpy(s.displayFont.lfFaceName, "Courier New");
         },
         {{{"Font", "Height"}, "-20"},
          {{"Font", "Weight"}, "700"},
          {{"Font", "Italic"}, "1"},
          {{"Font", "FaceName"}, "Courier New"}}},
        {"a zero height writes the height and nothing else",
         "",
         nullptr,
         [](NoteSettings& s) {
             // The height goes from -16 to 0. Weight, underline and face differ from the start-up
             // copy too, yet a height of 0 keeps their keys out of the file.
             s.displayFont.lfHeight = 0;
             s.displayFont.lfWeight = 700;
             s.displayFont.lfUnderline = 1;
             std::strcpy(s.displayFont.lfFaceName, "Times New Roman");
         },
         {{{"Font", "Height"}, "0"}}},
        {"the display font's zero height is the default",
         "[Font]\r\nHeight=0\r\nItalic=1\r\n",
         [](const NoteSettings& s) {
             // The 0 from the file is replaced by -16, and the missing weight becomes 400 instead
             // of the 0 of the first case, while Italic is still taken from the file. The
             // replacement does not count as a change: the file keeps Height=0.
             EXPECT_EQ(s.displayFont.lfHeight, -16);
             EXPECT_EQ(s.displayFont.lfWeight, 400);
             EXPECT_EQ(s.displayFont.lfItalic, 1);
         },
         nullptr,
         {{{"Font", "Height"}, "0"}, {{"Font", "Italic"}, "1"}}},
        {"every byte field and the pitch",
         "[PrintFont]\r\nHeight=-33\r\nWeight=700\r\nItalic=1\r\nUnderline=1\r\n"
         "PitchAndFamily=34\r\nFaceName=Courier New\r\n",
         [](const NoteSettings& s) {
             EXPECT_EQ(s.printerFont.lfHeight, -33);
             EXPECT_EQ(s.printerFont.lfWeight, 700);
             EXPECT_EQ(s.printerFont.lfItalic, 1);
             EXPECT_EQ(s.printerFont.lfUnderline, 1);
             EXPECT_EQ(s.printerFont.lfPitchAndFamily, 34);
             EXPECT_EQ(Face(s.printerFont), "Courier New");
             // The two fonts have sections of their own, so values under PrintFont leave the
             // display font at its default.
             EXPECT_EQ(s.displayFont.lfHeight, -16);
         },
         [](NoteSettings& s) { s.printerFont.lfPitchAndFamily = 18; },
         {{{"PrintFont", "Height"}, "-33"},
          {{"PrintFont", "Weight"}, "700"},
          {{"PrintFont", "Italic"}, "1"},
          {{"PrintFont", "Underline"}, "1"},
          {{"PrintFont", "PitchAndFamily"}, "18"},
          {{"PrintFont", "FaceName"}, "Courier New"}}},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file and the global settings are both reset, because either would carry the previous
        // case's font into this one.
        std::filesystem::remove(IniPath());
        if (*c.seed) SeedIni(c.seed);
        g_noteSettings = NoteSettings{};
        ReadNoteSettings();
        if (c.check) c.check(g_noteSettings);
        if (c.change) c.change(g_noteSettings);
        WriteNoteSettings();
        EXPECT_EQ(ReadIni(), c.after);
        // The start-up copies now hold what was written: a second exit writes nothing more.
        std::string before = IniExists() ? ReadNativeFile(IniPath()) : "";
        WriteNoteSettings();
        EXPECT_EQ(IniExists() ? ReadNativeFile(IniPath()) : "", before);
    }
}

// A printer height of 0 means that printing follows the display font. It has to survive the read
// as 0, unlike the display font's own 0, which turns into -16.
TEST_F(NoteSettingsTest, MirrorDisplayFontSurvivesARestart) {
    // Without a "PrintFont" section the printer font is Arial -16 at 400.
    ReadNoteSettings();
    EXPECT_EQ(g_noteSettings.printerFont.lfHeight, -16);
    EXPECT_EQ(g_noteSettings.printerFont.lfWeight, 400);
    // Mirror: the printer height becomes 0; the exit writes that and nothing else.
    g_noteSettings.printerFont.lfHeight = 0;
    WriteNoteSettings();
    // The weight and face are unchanged, and a height of 0 would hold them back anyway, so Height
    // is the section's only key.
    EXPECT_EQ(ReadIni(), (IniKeys{{{"PrintFont", "Height"}, "0"}}));

    // The next start keeps mirroring, and its exit writes nothing.
    g_noteSettings = NoteSettings{};
    ReadNoteSettings();
    EXPECT_EQ(g_noteSettings.printerFont.lfHeight, 0);
    EXPECT_EQ(g_noteSettings.displayFont.lfHeight, -16);
    std::string before = ReadNativeFile(IniPath());
    WriteNoteSettings();
    EXPECT_EQ(ReadNativeFile(IniPath()), before);

    // An empty value is no height: the default font again.
    SeedIni("[PrintFont]\r\nHeight=\r\n");
    // The settings are not reset before this read, so the printer height is still 0 from the start
    // above. The -16 therefore has to come from the read itself.
    ReadNoteSettings();
    EXPECT_EQ(g_noteSettings.printerFont.lfHeight, -16);
}

// The keys of the Settings section are compared one by one with their start-up copies, so the two
// seeded keys stay as they were and only the two changed ones are added.
TEST_F(NoteSettingsTest, SettingsKeysAreWrittenOnlyWhenTheyChanged) {
    SeedIni("[Settings]\r\nTabStops=16\r\nTextColor=255\r\n");
    ReadNoteSettings();
    EXPECT_EQ(g_noteSettings.tabStops, 16);
    EXPECT_EQ(g_noteSettings.textColor, 255u);
    EXPECT_EQ(g_noteSettings.bkgColor, 0x0000FFFFu);
    g_noteSettings.wordWrap = 1;
    g_noteSettings.bkgColor = 0x00FFFFFF;
    WriteNoteSettings();
    // Colours are stored as decimal numbers: 0x00FFFFFF becomes 16777215, just as the seeded 255
    // was read as 0x000000FF.
    EXPECT_EQ(ReadIni(), (IniKeys{{{"Settings", "TabStops"}, "16"},
                                  {{"Settings", "TextColor"}, "255"},
                                  {{"Settings", "WordWrap"}, "1"},
                                  {{"Settings", "BkgColor"}, "16777215"}}));
    // A change back to the start-up value writes nothing: the file keeps what it had.
    g_noteSettings = NoteSettings{};
    ReadNoteSettings();
    // The write looks only at the final value, so the 32 in between leaves no trace. The start-up
    // copy is 16 here, from the file, and not the default 32.
    g_noteSettings.tabStops = 32;
    g_noteSettings.tabStops = g_noteSettings.tabStopsAtStart;
    std::string before = ReadNativeFile(IniPath());
    WriteNoteSettings();
    EXPECT_EQ(ReadNativeFile(IniPath()), before);
}

// The cases share one dialog object. Each read without a file has to bring back the defaults and
// their start-up copies, or the header time of the second case would show up among the keys of the
// third.
TEST_F(NoteSettingsTest, PageSetupWritesOnlyTheChangedOfItsFourValues) {
    struct Case {
        const char* name;
        void (*change)(CPageSetupDlg&);
        IniKeys after;
    } cases[] = {
        {"nothing", [](CPageSetupDlg&) {}, {}},
        {"header time", [](CPageSetupDlg& d) { d.m_nHeaderTime = 1; }, {{{"PageSetup", "HeaderTime"}, "1"}}},
        {"a case change is a change",
         [](CPageSetupDlg& d) { d.m_strHeader = "File: &F"; },
         {{{"PageSetup", "Header"}, "File: &F"}}},
        {"footer and its time",
         [](CPageSetupDlg& d) {
             // The byte E9 is outside ASCII and has to reach the file and come back unchanged. The
             // space after it also ends the hex escape in the literal.
             d.m_strFooter = "Seite \xE9 &p";
             d.m_nFooterTime = 1;
         },
         {{{"PageSetup", "Footer"}, "Seite \xE9 &p"}, {{"PageSetup", "FooterTime"}, "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(IniPath());
        CPageSetupDlg& d = ThePageSetupDlg();
        d.ReadPageSetup();
        c.change(d);
        d.WritePageSetup();
        // For the first case the file was removed and nothing is written, so the expected set of
        // keys is empty.
        EXPECT_EQ(ReadIni(), c.after);
    }
    // What was written is read back, and becomes the start-up copy.
    CPageSetupDlg& d = ThePageSetupDlg();
    // The file of the last case is still there. It has only the two footer keys, so the header
    // comes back as the default.
    d.ReadPageSetup();
    EXPECT_EQ(d.m_strFooter, "Seite \xE9 &p");
    EXPECT_EQ(d.m_nFooterTime, 1);
    EXPECT_EQ(d.m_strHeader, "File: &f");
    EXPECT_EQ(d.m_strFooterAtStart, "Seite \xE9 &p");
}

} // namespace
