/*
 * Maps a layout type and a part row to what that row edits, and carries the part's look between
 * the layout and a scratch style. Two tables indexed by type and row are at the centre; the
 * enabling flags, the added rows and the copy functions build on lookups in them. LoadPartScratch
 * fills the scratch, and StorePartScratch, called with the same type and row, writes it back.
 * Separately, PeriodRows lists the months, weeks or days of a type and KeyPeriod finds the one a
 * date falls in. No state is kept between calls.
 */
#include "velarrange/LayoutParts.h"

#include <algorithm>

#include "data/VLLayout.h"

namespace arrange {

namespace {

// Rows from kPickerRows up to kRows - 1 are the ones that can carry an added label, so 15 - 9 = 6
// is also the width of kLabels.
constexpr int kTypes = 11, kRows = 15, kPickerRows = 9;
constexpr UINT IDS_MINUTES = 562, IDS_HOUR = 563, IDS_AMPM = 564, IDS_WEEKDAY = 566, IDS_DAY_OF_MONTH = 567,
               IDS_MONTH = 568, IDS_AMPM_DAY = 569, IDS_DAY_OF = 31628;

// Each pair is a border target and then a style target, with -1 for none. Style -2 marks rows 4-7,
// whose whole style is copied by row number and not through TargetStyle. For type 1, row 2 holds
// {2, 10}: the border of row 2 and style 10, which is textStyles[2].
constexpr PartTargets kParts[kTypes][kRows] = {
    {{-1, -1},
     {-1, -1},
     {-1, -1},
     {-1, -1},
     {4, -2},
     {5, -2},
     {6, -2},
     {7, -2},
     {-1, -1},
     {-1, 9},
     {-1, 10},
     {-1, -1},
     {-1, -1},
     {-1, -1},
     {-1, -1}},
    {{0, 9},
     {1, -1},
     {2, 10},
     {3, 12},
     {4, -2},
     {5, -2},
     {6, -2},
     {7, -2},
     {-1, -1},
     {-1, 9},
     {-1, 10},
     {-1, -1},
     {-1, 12},
     {-1, -1},
     {-1, -1}},
    {{0, -1},
     {1, 9},
     {2, 10},
     {-1, -1},
     {4, -2},
     {5, -2},
     {6, -2},
     {7, -2},
     {8, -1},
     {-1, 9},
     {-1, 10},
     {-1, -1},
     {-1, -1},
     {-1, -1},
     {-1, -1}},
    {{-1, -1},
     {1, 9},
     {2, 10},
     {-1, -1},
     {4, -2},
     {5, -2},
     {6, -2},
     {7, -2},
     {8, -1},
     {-1, 9},
     {-1, 10},
     {-1, -1},
     {-1, -1},
     {-1, -1},
     {-1, -1}},
    {{0, -1},
     {1, 12},
     {-1, -1},
     {3, 10},
     {4, -2},
     {5, -2},
     {6, -2},
     {7, -2},
     {8, -1},
     {-1, -1},
     {-1, 10},
     {-1, -1},
     {-1, 12},
     {-1, -1},
     {-1, -1}},
    {{0, 11},
     {1, -1},
     {-1, 10},
     {3, 12},
     {4, -2},
     {5, -2},
     {6, -2},
     {7, -2},
     {8, -1},
     {-1, -1},
     {-1, 10},
     {-1, 11},
     {-1, 12},
     {-1, 13},
     {-1, 14}},
    {{-1, -1},
     {1, -1},
     {-1, -1},
     {3, 12},
     {4, -2},
     {5, -2},
     {6, -2},
     {7, -2},
     {8, -1},
     {-1, -1},
     {-1, -1},
     {-1, -1},
     {-1, 12},
     {-1, 13},
     {-1, 14}},
    {{-1, -1},
     {-1, -1},
     {-1, -1},
     {-1, -1},
     {-1, -1},
     {5, -2},
     {6, -2},
     {7, -2},
     {-1, -1},
     {-1, 9},
     {-1, 10},
     {-1, -1},
     {-1, -1},
     {-1, -1},
     {-1, -1}},
    {{0, -1},
     {1, 9},
     {2, 10},
     {-1, -1},
     {-1, -1},
     {5, -2},
     {6, -2},
     {7, -2},
     {-1, -1},
     {-1, 9},
     {-1, 10},
     {-1, -1},
     {-1, -1},
     {-1, -1},
     {-1, -1}},
    {{0, 10},
     {1, -1},
     {-1, -1},
     {3, 12},
     {-1, -1},
     {5, -2},
     {6, -2},
     {7, -2},
     {-1, -1},
     {-1, -1},
     {-1, 10},
     {-1, 11},
     {-1, 12},
     {-1, 13},
     {-1, 14}},
    {{-1, -1},
     {1, -1},
     {-1, -1},
     {3, 12},
     {-1, -1},
     {5, -2},
     {6, -2},
     {7, -2},
     {-1, -1},
     {-1, -1},
     {-1, -1},
     {-1, -1},
     {-1, 12},
     {-1, 13},
     {-1, 14}},
};

// Labels of rows 9-14.
constexpr UINT kLabels[kTypes][6] = {
    {IDS_WEEKDAY, IDS_MONTH, 0, 0, 0, 0},
    {IDS_WEEKDAY, IDS_DAY_OF_MONTH, 0, IDS_MONTH, 0, 0},
    {IDS_DAY_OF_MONTH, IDS_WEEKDAY, 0, 0, 0, 0},
    {IDS_DAY_OF_MONTH, IDS_WEEKDAY, 0, 0, 0, 0},
    {0, IDS_WEEKDAY, 0, IDS_DAY_OF_MONTH, 0, 0},
    {0, IDS_WEEKDAY, IDS_DAY_OF_MONTH, IDS_HOUR, IDS_AMPM, IDS_MINUTES},
    {0, IDS_AMPM_DAY, 0, IDS_HOUR, IDS_AMPM, IDS_MINUTES},
    {IDS_WEEKDAY, IDS_MONTH, 0, 0, 0, 0},
    {IDS_DAY_OF_MONTH, IDS_WEEKDAY, 0, 0, 0, 0},
    {0, IDS_WEEKDAY, IDS_DAY_OF_MONTH, IDS_HOUR, IDS_AMPM, IDS_MINUTES},
    {0, IDS_AMPM_DAY, 0, IDS_HOUR, IDS_AMPM, IDS_MINUTES},
};

// Text style 1-6 behind a style target 9-14.
CTextStyle* TargetStyle(VLLayout& L, int style) {
    // Style 9 gives textStyles[1] and 14 gives textStyles[6]. Index 0 cannot be reached here,
    // since row 4 handles it directly. The markers -1 and -2 give null, so callers test the
    // pointer.
    return style >= 9 && style <= 14 ? &L.textStyles[style - 8] : nullptr;
}

// The border a row 0-3 edits.
CBorder* RowBorder(VLLayout& L, int row) {
    // The choice goes by row alone; the border number in kParts is not consulted. Rows 2 and 3
    // reach the same borders as styles 10 and 12.
    switch (row) {
    case 0:
        return &L.calendarBorder;
    case 1:
        return &L.cellBorder;
    case 2:
        return L.textStyles[2].GetBorder();
    case 3:
        return L.textStyles[4].GetBorder();
    default:
        return nullptr;
    }
}

// The text item of rows 5-7.
CTextItem* RowItem(VLLayout& L, int row) {
    switch (row) {
    case 5:
        return &L.title;
    case 6:
        return &L.subtitle;
    case 7:
        return &L.footer;
    default:
        return nullptr;
    }
}

// Border, font and the three flags.
void CopyLook(const CTextStyle& from, CTextStyle& to) {
    *to.GetBorder() = *from.GetBorder();
    *to.GetLogFont() = *from.GetLogFont();
    // Unlike a plain style assignment, this touches nothing in the target beyond the border, the
    // font and these flags.
    to.SetAllCaps(from.IsAllCaps());
    to.SetDisplay(from.GetDisplay());
    to.SetBox(from.GetBox());
}

// Keep this set in step with the branches of PeriodRows: a type missing here gets period 0 from
// KeyPeriod even if it has rows.
bool WithPeriods(int type) {
    return type == 2 || type == 4 || type == 5 || type == 6;
}

} // namespace

PartTargets GetPartTargets(int type, int row) {
    if (type < 0 || type >= kTypes || row < 0 || row >= kRows) return {};
    return kParts[type][row];
}

UINT AddedPartLabel(int type, int row) {
    // A result of 0 means no label. The first column stands for row 9, so type 1, row 12 reads
    // kLabels[1][3], which is IDS_MONTH.
    if (type < 0 || type >= kTypes || row < kPickerRows || row >= kRows) return 0;
    return kLabels[type][row - kPickerRows];
}

// Finds the rows from 9 on whose style cannot be reached through a listed row. For type 5 with
// rows 0-8 listed, the styles 11, 10 and 12 are already taken by rows 0, 2 and 3, so the result is
// {13, 14}. A type out of range yields an empty list, because it has no labels.
std::vector<int> AddedPartRows(int type, const std::vector<int>& listedRows) {
    std::vector<int> styles;
    for (int r : listedRows)
        styles.push_back(GetPartTargets(type, r).style);
    std::vector<int> added;
    for (int r = kPickerRows; r < kRows; ++r) {
        const int s = GetPartTargets(type, r).style;
        // A row is left out when it has no style, has no label, or edits a style that a row before
        // it already offers.
        if (s < 0 || !AddedPartLabel(type, r) || std::find(styles.begin(), styles.end(), s) != styles.end())
            continue;
        styles.push_back(s);
        added.push_back(r);
    }
    return added;
}

PartEnabling GetPartEnabling(int type, int row) {
    const PartTargets t = GetPartTargets(type, row);
    PartEnabling e;
    // Style -2 counts as text too, so rows 4-7 pass this test wherever the table gives them a
    // style.
    e.text = t.style != -1;
    e.border = t.border != -1;
    // Border target 4 belongs to row 4, which keeps text and border but loses size: {4, -2} gives
    // text and border on, size and caption off.
    e.size = e.text && t.border != 4;
    // The row test is needed because row 4 also has style -2 but no text item that could hold a
    // caption.
    e.caption = t.style == -2 && row >= 5 && row <= 7;
    return e;
}

// Clears both outputs before anything else, so a type out of range, or a row with nothing to load,
// leaves an empty look and not that of the row loaded before.
void LoadPartScratch(VLLayout& L, int type, int row, CTextStyle& scratch, CString& text) {
    scratch.Reset();
    scratch.GetBorder()->Reset();
    text.Empty();
    if (type < 0 || type >= kTypes) return;
    const int s = GetPartTargets(type, row).style;
    // Style 14 is taken over as a whole style, while styles 9-13 bring only what CopyLook copies.
    if (s == 14)
        scratch = L.textStyles[6];
    else if (CTextStyle* from = TargetStyle(L, s))
        CopyLook(*from, scratch);
    // This must follow the style copy, which also sets a border: for rows 0-3 the row's own border
    // has to win. Type 1, row 0 takes its font from textStyles[1] but its border from
    // calendarBorder.
    if (CBorder* b = RowBorder(L, row))
        *scratch.GetBorder() = *b;
    else if (row == 4)
        scratch = L.textStyles[0];
    else if (CTextItem* item = RowItem(L, row)) {
        scratch = *item->GetTextStyle();
        text = item->GetTextString();
    }
}

// Counterpart of LoadPartScratch. The text is written for rows 5-7 only, and a type out of range
// changes nothing.
void StorePartScratch(VLLayout& L, int type, int row, const CTextStyle& scratch, const CString& text) {
    if (type < 0 || type >= kTypes) return;
    // Rows 9-14 are finished after this line, as none of the branches below matches them.
    if (CTextStyle* to = TargetStyle(L, GetPartTargets(type, row).style)) CopyLook(scratch, *to);
    if (CBorder* b = RowBorder(L, row))
        *b = *scratch.GetBorder();
    else if (row == 4)
        L.textStyles[0] = scratch;
    else if (CTextItem* item = RowItem(L, row)) {
        *item->GetTextStyle() = scratch;
        *item->GetTextStringPtr() = text;
    }
}

// Types without periods get an empty list. The key matters only for the week rows, where it
// supplies the year.
std::vector<CString> PeriodRows(int type, const VLDate& key) {
    std::vector<CString> rows;
    if (type == 2) {
        for (WORD m = 1; m <= 12; ++m) {
            CString name;
            VLDate::GetMonthName(name, m, NAME_FULL);
            rows.push_back(name);
        }
    } else if (type == 4 || type == 5) {
        VLDate first(key);
        first.SetDateFirstOfYear();
        // Stepping back from the first day of the year to the start of its week means the first
        // row may begin in the previous December.
        first.SetDateFirstOfWeek();
        // A leap year that starts on the last day of a week touches 1 + 52 + 1 = 54 weeks. In
        // other years the last rows run on into the next year.
        for (int n = 1; n <= 54; ++n) {
            VLDate last(first);
            last.IncDay(6);
            CString a, b;
            first.DateToShortString(a, FALSE);
            last.DateToShortString(b, FALSE);
            rows.push_back(a + "-" + b);
            first.IncDay(7);
        }
    } else if (type == 6) {
        CString pattern;
        pattern.LoadString(IDS_DAY_OF);
        for (int d = 1; d <= 31; ++d) {
            CString row;
            row.Format("%d", d);
            // Replace changes the string in place, so each day starts from a fresh copy that still
            // holds the %1.
            CString s = pattern;
            s.Replace("%1", row);
            rows.push_back(s);
        }
    }
    return rows;
}

int KeyPeriod(int type, const VLDate& key) {
    // Zero stands for no period. Months and days count from 1, so their row in PeriodRows is at
    // index period - 1.
    if (!WithPeriods(type)) return 0;
    VLDate d(key);
    if (type == 2) return d.GetMonth();
    if (type == 6) return d.GetDay();
    return d.WeekOfYear();
}

} // namespace arrange
