#pragma once
// What the Style page offers for each part of a layout, where a part's look comes from and goes to, and
// the periods the Pictures page lists; plain functions so that they are checked without windows.

#include <vector>

#include "VLDate.h"
#include "base/CString.h"
#include "data/CTextStyle.h"

class VLLayout;

namespace arrange {

// Border target (0-8, the part's position; -1 none) and style target (9-14 = text styles 1-6; -2 the row's
// own text part; -1 none) of row 0-14 of a layout type 0-10; (-1, -1) outside.
struct PartTargets {
    int border = -1;
    int style = -1;
};
PartTargets GetPartTargets(int type, int row);

// The velres label of an added row 9-14, 0 when the type has none there.
UINT AddedPartLabel(int type, int row);

// The rows 9-14 added after the picker's listed rows 0-8: labelled, with a style target of their own that
// no row before them edits.
std::vector<int> AddedPartRows(int type, const std::vector<int>& listedRows);

struct PartEnabling {
    bool text = false;   // face, size, colour, emphasis, justification
    bool border = false; // shade, shade colour, border type and colour, Custom...
    bool size = false;
    bool caption = false; // the text edit and Add function: only title, subtitle and footer have a text
};
PartEnabling GetPartEnabling(int type, int row);

// The scratch a row edits, from the layout and back. Loading starts from an empty style with a medium
// border and an empty text.
void LoadPartScratch(VLLayout& layout, int type, int row, CTextStyle& scratch, CString& text);
void StorePartScratch(VLLayout& layout, int type, int row, const CTextStyle& scratch, const CString& text);

// The Pictures page's period rows after row 0 for a layout type (none for types without periods), and
// the period of the key date.
std::vector<CString> PeriodRows(int type, const VLDate& key);
int KeyPeriod(int type, const VLDate& key);

} // namespace arrange
