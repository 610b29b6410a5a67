/*
 * Checks the string table that holds month and day names, and how VLDate hands those names out.
 * Each of the 11 languages has a block of 100 ids from 8000 up, all laid out alike, so a name's id
 * is the block's base plus a fixed offset. Choosing a language does not change the names in use;
 * ResetDateTimeStrings has to load them first. The lookups take a size that selects the full or a
 * shorter form.
 */
#include "DatesTestEnv.h"

#include "VLDate.h"

#include "resources/Resources.h"

namespace {

class Names : public DatesTestEnv {};

CString Load(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// The index is the offset within a language block: 0-11 full months, 13-24 short months, 26-32
// full days, 34-40 short days, 42-48 two-letter days and 68-81 the Hebrew months. A nullptr marks
// an id that must not exist.
const char* const kEnglish[82] = {
    "January", "February", "March",     "April",    "May",    "June",     "July",     "August", "September",
    "October", "November", "December",  nullptr,    "Jan",    "Feb",      "Mar",      "Apr",    "May",
    "Jun",     "Jul",      "Aug",       "Sep",      "Oct",    "Nov",      "Dec",      nullptr,  "Sunday",
    "Monday",  "Tuesday",  "Wednesday", "Thursday", "Friday", "Saturday", nullptr,    "Sun",    "Mon",
    "Tue",     "Wed",      "Thu",       "Fri",      "Sat",    nullptr,    "Su",       "Mo",     "Tu",
    "We",      "Th",       "Fr",        "Sa",       nullptr,  nullptr,    nullptr,    nullptr,  nullptr,
    nullptr,   nullptr,    nullptr,     nullptr,    nullptr,  nullptr,    nullptr,    nullptr,  nullptr,
    nullptr,   nullptr,    nullptr,     nullptr,    nullptr,  "Tishrei",  "Cheshvan", "Kislev", "Tevet",
    "Shevat",  "Adar I",   "Adar",      "Nissan",   "Iyar",   "Sivan",    "Tammuz",   "Av",     "Elul",
    "Adar II"};

} // namespace

TEST_F(Names, StringTable) {
    for (int lang = 1; lang <= 11; ++lang) {
        // Language 5 gets base 8400, so its full Sunday is 8400 + 26 = 8426.
        const UINT b = 8000 + 100 * UINT(lang - 1);
        for (UINT k = 0; k < 82; ++k) {
            CString s;
            const BOOL found = s.LoadString(b + k);
            if (!kEnglish[k]) {
                EXPECT_FALSE(found) << b + k;
            } else if (lang == 1 || k >= 68) {
                // English is compared word for word, and so are the Hebrew months from offset 68
                // on, which are spelled the same in every block.
                EXPECT_EQ(s, kEnglish[k]) << b + k;
            } else {
                // Translated names are only checked to be present here; the spot checks below
                // compare some of the texts.
                EXPECT_TRUE(found && !s.IsEmpty()) << b + k;
            }
        }
        // Two-letter day names are the start of the abbreviations.
        for (UINT d = 0; d < 7; ++d)
            EXPECT_EQ(Load(b + 42 + d), Load(b + 34 + d).Left(2)) << b + 42 + d;
    }
    // One spot check per language, stored as Windows-1252 bytes.
    struct {
        UINT id;
        const char* text;
    } spots[] = {
        {8126, "s\xF8ndag"}, {8202, "maart"},     {8300, "tammikuu"},  {8414, "f\xE9vr"},
        {8515, "M\xE4r"},    {8627, "luned\xEC"}, {8732, "l\xF8rdag"}, {8802, "mar\xE7o"},
        {8937, "mi\xE9"},    {9028, "tisdag"},    {8011, "December"},
    };
    // The last two digits are the offset: 8515 is offset 15 of block 8500, the short form of
    // March.
    for (auto& s : spots)
        EXPECT_EQ(Load(s.id), s.text) << s.id;

    struct {
        UINT id;
        const char* text;
    } others[] = {{24185, "sShortDate"}, {24186, "sLongDate"}, {25150, "dddd, MMMM dd, yyyy"},
                  {25151, "MM/DD/YY"},   {25160, "8000"},      {26023, "Today"},
                  {26024, "S"},          {26025, "M"},         {26026, "T"},
                  {26027, "W"},          {26028, "T"},         {26029, "F"},
                  {26030, "S"},          {26060, "2200"}};
    // These ids lie outside the language blocks: registry key names, default pictures, and numbers
    // kept as text, such as "8000" for the first base. The letters from 26024 on run from Sunday
    // to Saturday.
    for (auto& s : others)
        EXPECT_EQ(Load(s.id), s.text) << s.id;
}

TEST_F(Names, LanguageLoadsAtTheNextReset) {
    // Languages run from 1 to 11, so 12 and 0 are both refused and English stays selected.
    VLDate::SetLanguage(LANGUAGE(12));
    EXPECT_EQ(VLDate::GetLanguage(), LANGUAGE_ENGLISH);
    EXPECT_EQ(VLGetDateTimeInfo().currentStringBase, 8000);
    VLDate::SetLanguage(LANGUAGE(0));
    EXPECT_EQ(VLDate::GetLanguage(), LANGUAGE_ENGLISH);

    CString out = "x";
    // No names have been loaded yet, so the lookup empties the text instead of leaving "x".
    VLDate::GetDayOfWeekName(out, 0, NAME_FULL);
    EXPECT_EQ(out, "");
    VLDate::ResetDateTimeStrings();
    VLDate::GetDayOfWeekName(out, 0, NAME_FULL);
    EXPECT_EQ(out, "Sunday");

    VLDate::SetLanguage(LANGUAGE_FRENCH);
    VLDate::GetDayOfWeekName(out, 0, NAME_FULL);
    EXPECT_EQ(out, "Sunday");
    VLDate::ResetDateTimeStrings();
    VLDate::GetDayOfWeekName(out, 0, NAME_FULL);
    // The first check ties the name to its id, the second to the literal text, so a wrong table
    // entry cannot pass unseen.
    EXPECT_EQ(out, Load(8426));
    EXPECT_EQ(out, "dimanche");
    VLDate::GetMonthName(out, 2, NAME_ABBREVIATED);
    EXPECT_EQ(out, "f\xE9vr");

    // A missing string leaves its name as it was.
    VLInjectMissingString(8026);
    // With 8026 missing, the reload skips slot 0, which still holds the French Sunday, and goes on
    // to fill slot 1 with Monday.
    VLDate::SetLanguage(LANGUAGE_ENGLISH);
    VLDate::ResetDateTimeStrings();
    VLDate::GetDayOfWeekName(out, 0, NAME_FULL);
    EXPECT_EQ(out, "dimanche");
    VLDate::GetDayOfWeekName(out, 1, NAME_FULL);
    EXPECT_EQ(out, "Monday");
    VLClearMissingResources();

    // Switching to the resource formats goes to English and back.
    VLDate::SetLanguage(LANGUAGE_GERMAN);
    // Each switch returns the base it has put in force. Coming back to 8500 shows that German
    // stayed remembered while the English block was in use.
    EXPECT_EQ(VLDate::SwitchToResourceDateFormats(), 8000);
    EXPECT_EQ(VLGetDateTimeInfo().currentStringBase, 8000);
    EXPECT_EQ(VLDate::SwitchToWinIniDateFormats(), 8500);
    EXPECT_EQ(VLGetDateTimeInfo().currentStringBase, 8500);
}

TEST_F(Names, Forms) {
    VLDate::ResetDateTimeStrings();
    struct {
        bool day;
        WORD index;
        int size;
        const char* text;
    } cases[] = {
        {true, 0, 0, "Sunday"},     {true, 3, 1, "Wed"},  {true, 3, 2, "We"},       {true, 3, 3, "W"},
        {true, 6, 9, "Saturday"},   {true, 7, 0, ""},     {false, 0, 0, "January"}, {false, 13, 1, "Dec"},
        {false, 12, 0, "December"}, {false, 5, 2, "May"}, {false, 9, 1, "Sep"},
    };
    // Sizes 0 to 3 give the day as full, short, two-letter and one-letter name, and the unknown
    // size 9 falls back to full. Days count from 0, and day 7 gives an empty text. Months count
    // from 1 and are clamped: 0 becomes January and 13 December.
    for (auto& c : cases) {
        CString out = "junk";
        if (c.day)
            VLDate::GetDayOfWeekName(out, c.index, NAMESIZE(c.size));
        else
            VLDate::GetMonthName(out, c.index, NAMESIZE(c.size));
        EXPECT_EQ(out, c.text) << c.index << " size " << c.size;
    }
}
