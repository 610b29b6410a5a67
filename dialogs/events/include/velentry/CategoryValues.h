#pragma once
// What the two pages of the category sheet show, and the steps on it that need no window: the
// description, the Add and Delete rules, the "differs" test and the save.

#include "base/CString.h"
#include "gdi/GdiTypes.h"
#include "velbase/VLPath.h"

class CEventStyle;
class CStyleArray;

// Radio ids of the picture page.
constexpr int IDC_USE_PICTURE_COLOR = 219, IDC_USE_EVENT_COLOR = 223, IDC_USE_SPECIFIED_COLOR = 226;
constexpr int IDC_FORMAT_SMALL = 242, IDC_FORMAT_SCALABLE = 246, IDC_FORMAT_LIGHT = 251,
              IDC_FORMAT_NONE = 258;

struct CategoryFontValues {
    LOGFONT font{};
    LONG height = 0;
    LONG weight = 0;
    BYTE italic = 0, underline = 0, strikeOut = 0;
    COLORREF textColor = 0;
    BOOL allCaps = FALSE;
    int justification = 0; // radio index: 0 left, 1 right, 2 center; -1 none
    WORD size = 0;         // half points

    // The font with the separately kept values in it.
    LOGFONT Font() const;
    // The category's alignment code of the radio index (none is left).
    WORD Alignment() const;
};

struct CategoryPictureValues {
    VLPath path;
    COLORREF color = 0;
    int colorRadio = IDC_USE_PICTURE_COLOR;
    int formatRadio = IDC_FORMAT_SMALL;

    WORD ColorSource() const;
    WORD Format() const;
};

CategoryFontValues LoadFontValues(const CEventStyle& category);
CategoryPictureValues LoadPictureValues(const CEventStyle& category);
int ColorRadioOfSource(WORD source);
int FormatRadioOfFormat(WORD format);
int JustificationOfAlignment(WORD alignment);

// The line under the combo: size and face, alignment, colour, then the picture and how it is shown.
CString DescribeCategory(const CategoryFontValues& font, const CategoryPictureValues& picture);

// Add: a name that no category has, in any case.
BOOL CanAddCategory(const CString& name, const CStyleArray& categories);
// Delete: a name that some category has, in any case, and that is none of the built-in names as written.
BOOL CanDeleteCategory(const CString& name, const CStyleArray& categories);

BOOL FontDiffers(const CategoryFontValues& page, const CEventStyle& category);
BOOL PictureDiffers(const CategoryPictureValues& page, const CEventStyle& category);

// Stores both pages into the category and revises the current calendar's occurrences.
void SaveCategory(CEventStyle& category, const CategoryFontValues& font,
                  const CategoryPictureValues& picture);
