// The option record and the settings section Printer: 32 string values, key names and defaults from the
// string table, flags as Yes/No, counts as decimal text and choices as their words.

#include "velsheets/CPrintDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "velbase/VLRegistry.h"
#include "velsheets/SheetText.h"

namespace {

// These are the words stored in the settings, separate from the mode captions on the Printing
// page: mode 1 is stored as Oversize but shown as Oversized.
constexpr UINT IDS_NO = 20500, IDS_YES = 20501, IDS_MODE_NORMAL = 20502, IDS_MODE_OVERSIZE = 20503,
               IDS_MODE_MULTI = 20504, IDS_MODE_BOOK = 20505, IDS_FULL_SHEET = 20506, IDS_LOOSE_LEAF = 20507,
               IDS_LOOSE_STACKED = 20508;

// The kind decides how LoadSettings and SaveSettings turn a member into text and back; a new kind
// needs a case in both.
enum class Kind { Text, Flag, Count, Mode, Sorting, Choice };

// One setting: its key, its default and the member it belongs to. Exactly one of number and text
// is set, text for Kind::Text and number for the other kinds.
struct Key {
    UINT id;
    UINT defaultId; // 0: no default string, the default is empty
    LPCSTR builtinDefault;
    Kind kind;
    int CPrintDlg::*number;
    CString CPrintDlg::*text;
    UINT firstWord, secondWord; // a two-way choice's words
    int low, high;              // a count's limits
};

constexpr Key Text(UINT id, CString CPrintDlg::*m) {
    return {id, 0, "", Kind::Text, nullptr, m, 0, 0, 0, 0};
}
// The default's id directly follows the key's: 20603 names the key and 20604 holds its default.
// Count and Choice use the same pairing.
constexpr Key Flag(UINT id, LPCSTR def, int CPrintDlg::*m) {
    return {id, id + 1, def, Kind::Flag, m, nullptr, 0, 0, 0, 0};
}
constexpr Key Count(UINT id, LPCSTR def, int CPrintDlg::*m, int low, int high) {
    return {id, id + 1, def, Kind::Count, m, nullptr, 0, 0, low, high};
}
// The first word stands for 0 and the second for 1, so their order must not be swapped.
constexpr Key Choice(UINT id, LPCSTR def, int CPrintDlg::*m, UINT first, UINT second) {
    return {id, id + 1, def, Kind::Choice, m, nullptr, first, second, 0, 0};
}

// In the order they are read and written.
constexpr Key kKeys[] = {
    Text(20601, &CPrintDlg::PrintPrinterName),
    Flag(20603, "No", &CPrintDlg::PrintDoubleSided),
    Flag(20605, "No", &CPrintDlg::PrintPrintToFile),
    Count(20607, "1", &CPrintDlg::PrintNumOfCopies, 1, 99),
    {20609, 20610, "Normal", Kind::Mode, &CPrintDlg::PrintPrintMode, nullptr, 0, 0, 0, 0},
    Text(20621, &CPrintDlg::AdvCoverPageFile),
    Flag(20619, "No", &CPrintDlg::AdvCoverPage),
    Flag(20617, "No", &CPrintDlg::AdvBlankPages),
    Flag(20625, "Yes", &CPrintDlg::AdvOverflow),
    Flag(20615, "No", &CPrintDlg::AdvBlackAndWhite),
    Flag(20627, "Yes", &CPrintDlg::AdvPictures),
    Flag(20623, "Yes", &CPrintDlg::AdvFacingPictures),
    Count(20629, "0", &CPrintDlg::AdvStartPage, 0, 99),
    Count(20631, "0", &CPrintDlg::AdvEndPage, 0, 99),
    Choice(20633, "Center", &CPrintDlg::TrayInFeedGuide, 20516, 20517),
    Choice(20635, "Face up", &CPrintDlg::TrayInLoadPaper, 20518, 20519),
    Choice(20637, "Head in", &CPrintDlg::TrayInFeedDirection, 20520, 20521),
    Choice(20639, "Face up", &CPrintDlg::TrayOutLoadPaper, 20518, 20519),
    Choice(20641, "Rotate right", &CPrintDlg::TrayLandscapeRotation, 20522, 20523),
    Flag(20643, "No", &CPrintDlg::NormalDoubleSided),
    Flag(20645, "No", &CPrintDlg::OverCutLines),
    Flag(20647, "No", &CPrintDlg::OverCutMarks),
    Choice(20649, "Horizontal", &CPrintDlg::OverPagePrintOrder, 20512, 20513),
    Flag(20651, "No", &CPrintDlg::MultiCutLines),
    Flag(20653, "No", &CPrintDlg::MultiCutMarks),
    Flag(20655, "No", &CPrintDlg::MultiDoubleSided),
    {20657, 20658, "Full Sheet", Kind::Sorting, &CPrintDlg::MultiSorting, nullptr, 0, 0, 0, 0},
    Choice(20659, "Horizontal", &CPrintDlg::MultiFormPrintOrder, 20514, 20515),
    Flag(20661, "No", &CPrintDlg::BookCutLines),
    Flag(20663, "No", &CPrintDlg::BookFoldLines),
    Flag(20665, "No", &CPrintDlg::BookCutMarks),
    Flag(20667, "No", &CPrintDlg::BookFoldMarks),
};
// Catches an entry dropped or added by accident; change the number together with the table.
static_assert(std::size(kKeys) == 32);

// The comparison is exact, including case, and uses the current string table. A value written with
// other words does not match and falls to the caller's default branch.
bool Is(const CString& value, UINT wordId) {
    return std::strcmp(value, SheetString(wordId)) == 0;
}

// The signed decimal number the text starts with (blanks and a sign first), 0 without digits.
int LeadingNumber(const CString& value) {
    // Reading stops at the first character that is not a digit: "12 copies" gives 12, "-5" gives
    // -5 and "abc" gives 0.
    LPCSTR p = value;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long n = 0;
    // The cap keeps a long run of digits from overflowing n. At 1 << 40 it is still far above
    // INT32_MAX, so the final clamp yields that limit for such input.
    for (; *p >= '0' && *p <= '9'; ++p)
        n = std::min(n * 10 + (*p - '0'), 1LL << 40);
    if (negative) n = -n;
    return int(std::clamp(n, (long long)INT32_MIN, (long long)INT32_MAX));
}

} // namespace

// Reads each key as text, with its default handed along, and converts it by kind into the member.
// Words that are not recognised give 0 instead of an error.
void CPrintDlg::LoadSettings() {
    for (const Key& k : kKeys) {
        CString def;
        if (k.defaultId) {
            def.LoadString(k.defaultId);
            // The string table's default wins; the built-in one steps in when the table gives
            // nothing.
            if (def.IsEmpty()) def = k.builtinDefault;
        }
        const CString value = VLRegistry::ReadSectionPrinter(k.id, LPCSTR(def));
        switch (k.kind) {
        case Kind::Text:
            this->*k.text = value;
            break;
        case Kind::Flag:
            // Yes is the sole word that turns a flag on; a hand-written "1" or "true" reads as 0.
            this->*k.number = Is(value, IDS_YES) ? 1 : 0;
            break;
        case Kind::Count:
            // The settings file is plain text: a count the pages would refuse never reaches a print run.
            this->*k.number = std::clamp(LeadingNumber(value), k.low, k.high);
            break;
        case Kind::Mode:
            // Normal needs no test of its own, as it is the result when the other three words do
            // not match.
            this->*k.number = Is(value, IDS_MODE_BOOK)       ? 3
                              : Is(value, IDS_MODE_MULTI)    ? 2
                              : Is(value, IDS_MODE_OVERSIZE) ? 1
                                                             : 0;
            break;
        case Kind::Sorting:
            // Anything but the two loose-leaf words means 0, the full sheet.
            this->*k.number = Is(value, IDS_LOOSE_STACKED) ? 2 : Is(value, IDS_LOOSE_LEAF) ? 1 : 0;
            break;
        case Kind::Choice:
            this->*k.number = Is(value, k.secondWord) ? 1 : 0;
            break;
        }
    }
}

// Writes every key back in table order, with the same words that LoadSettings compares against, so
// a saved choice reads back as the same number while the string table stays the same.
void CPrintDlg::SaveSettings() {
    const CString section = VLRegistry::GetSectionPrinter();
    for (const Key& k : kKeys) {
        CString value;
        // A text entry has a null member pointer here, and applying that would be undefined
        // behaviour.
        const int n = k.number ? this->*k.number : 0;
        switch (k.kind) {
        case Kind::Text:
            value = this->*k.text;
            break;
        case Kind::Flag:
            // A nonzero value of whatever size is stored as Yes and so comes back as 1.
            value = SheetString(n ? IDS_YES : IDS_NO);
            break;
        case Kind::Count:
            // Written as it stands; the limits are applied when it is loaded.
            value.Format("%d", n);
            break;
        case Kind::Mode:
            value = SheetString(n == 3   ? IDS_MODE_BOOK
                                : n == 2 ? IDS_MODE_MULTI
                                : n == 1 ? IDS_MODE_OVERSIZE
                                         : IDS_MODE_NORMAL);
            break;
        case Kind::Sorting:
            value = SheetString(n == 2 ? IDS_LOOSE_STACKED : n == 1 ? IDS_LOOSE_LEAF : IDS_FULL_SHEET);
            break;
        case Kind::Choice:
            // Only 1 selects the second word. A value such as -1, which DDX_Radio gives when no
            // button is chosen, is stored as the first.
            value = SheetString(n == 1 ? k.secondWord : k.firstWord);
            break;
        }
        // The key name itself comes from the string table, so changing that string would leave the
        // old entry behind unread.
        VLRegistry::Write(section, SheetString(k.id), value);
    }
}
