/*
 * Converts between a category's stored style and the plain values that the font and picture pages
 * edit. The load functions copy a CEventStyle into such values, the Differs functions load again
 * and compare, and SaveCategory writes the values back and has the current calendar revise its
 * occurrences. Pages hold button positions and control ids where the style holds small codes, so
 * the mapping functions come in pairs that must stay each other's inverse. DescribeCategory words
 * the same values as one line of text, and two further functions decide whether a typed name may
 * be added or deleted.
 */
#include "velentry/CategoryValues.h"

#include <cstdio>
#include <cstring>

#include "data/CEventStyle.h"
#include "data/CGraphic.h"
#include "data/CStyleArray.h"
#include "data/VLCalDoc.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"
#include "services/EngineUtil.h"
#include "velbase/VLGdiUtil.h"

namespace {

constexpr UINT IDS_ALIGN_LEFT = 111, IDS_ALIGN_RIGHT = 112, IDS_ALIGN_CENTER = 113, IDS_TEXT_COLOR = 539;
constexpr UINT IDS_NO_PICTURE = 531, IDS_SMALL = 533, IDS_SCALABLE = 534, IDS_GRAYED = 535, IDS_IGNORE = 537;
constexpr UINT IDS_PICTURE_COLOR = 541, IDS_CATEGORY_COLOR = 542, IDS_PICTURE_IN_COLOR = 543;
constexpr UINT kBuiltInNames[] = {61470, 61471, 61472, 61473, 61474, 61478, 61475};

CString Text(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// The position moves on before f runs, and entries without a style are skipped, so f can take its
// reference without a null check.
template <class F> void ForEachCategory(const CStyleArray& list, F f) {
    for (POSITION p = list.GetHeadPosition(); p;) {
        POSITION at = p;
        list.GetNext(p);
        if (CEventStyle* s = list.GetStylePtr(at)) f(*s);
    }
}

BOOL HasName(const CString& name, const CStyleArray& categories) {
    BOOL found = FALSE;
    // The comparison ignores case, so "PICNIC" counts as present when "Picnic" exists.
    ForEachCategory(categories, [&](CEventStyle& s) { found = found || s.Name().CompareNoCase(name) == 0; });
    return found;
}

} // namespace

LOGFONT CategoryFontValues::Font() const {
    // Starting from the whole LOGFONT keeps the face, character set and pitch; the fields that the
    // page edits one by one then replace their copies.
    LOGFONT lf = font;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    return lf;
}

// Button order differs from the stored codes: 0, 1, 2 (left, right, center) become 1, 3, 2. No
// button (-1) also gives 1, left.
WORD CategoryFontValues::Alignment() const {
    switch (justification) {
    case 1:
        return 3;
    case 2:
        return 2;
    default:
        return 1;
    }
}

WORD CategoryPictureValues::ColorSource() const {
    return colorRadio == IDC_USE_EVENT_COLOR ? 2 : colorRadio == IDC_USE_SPECIFIED_COLOR ? 3 : 1;
}

WORD CategoryPictureValues::Format() const {
    switch (formatRadio) {
    case IDC_FORMAT_SCALABLE:
        return 2;
    case IDC_FORMAT_LIGHT:
        return 3;
    case IDC_FORMAT_NONE:
        return 1;
    // The small format is the fallback, so an unset or unknown radio id is stored as 4.
    default:
        return 4;
    }
}

int ColorRadioOfSource(WORD source) {
    return source == 2 ? IDC_USE_EVENT_COLOR : source == 3 ? IDC_USE_SPECIFIED_COLOR : IDC_USE_PICTURE_COLOR;
}

int FormatRadioOfFormat(WORD format) {
    switch (format) {
    case 2:
        return IDC_FORMAT_SCALABLE;
    case 3:
        return IDC_FORMAT_LIGHT;
    case 1:
        return IDC_FORMAT_NONE;
    default:
        return IDC_FORMAT_SMALL;
    }
}

// Inverse of Alignment(): codes 1, 2, 3 give buttons 0, 2, 1. Another code gives -1, which leaves
// no button chosen.
int JustificationOfAlignment(WORD alignment) {
    switch (alignment) {
    case 1:
        return 0;
    case 2:
        return 2;
    case 3:
        return 1;
    default:
        return -1;
    }
}

CategoryFontValues LoadFontValues(const CEventStyle& category) {
    CategoryFontValues v;
    // Copies the LOGFONT, so edits on the page do not reach the category before SaveCategory.
    v.font = *category.GetLogFont();
    v.height = v.font.lfHeight;
    v.weight = v.font.lfWeight;
    v.italic = v.font.lfItalic;
    v.underline = v.font.lfUnderline;
    v.strikeOut = v.font.lfStrikeOut;
    v.textColor = category.GetTextColor();
    v.allCaps = category.IsAllCaps();
    v.justification = JustificationOfAlignment(category.GetAlignment());
    // The size counts half points: 28 stands for 14pt.
    v.size = WORD(category.GetPointSize());
    return v;
}

CategoryPictureValues LoadPictureValues(const CEventStyle& category) {
    CategoryPictureValues v;
    // A category without a picture leaves the path as constructed; color and format are loaded all
    // the same.
    if (CGraphic* g = category.GetGraphicPtr()) v.path = *g->Filename();
    const CGraphicStyle* style = category.GetGraphicStyle();
    v.color = style->GetColorOverride();
    v.colorRadio = ColorRadioOfSource(style->GetColorSource());
    v.formatRadio = FormatRadioOfFormat(style->GetFormat());
    return v;
}

CString DescribeCategory(const CategoryFontValues& font, const CategoryPictureValues& picture) {
    LOGFONT lf = font.Font();
    // Room for the longest face name plus the number and the fixed text; snprintf cuts off what
    // would not fit.
    char head[LF_FACESIZE + 32];
    std::snprintf(head, sizeof head, "%dpt + %s", GetPointSize(&lf), lf.lfFaceName);
    CString s = head;
    const WORD align = font.Alignment();
    s += Text(align == 2 ? IDS_ALIGN_CENTER : align == 3 ? IDS_ALIGN_RIGHT : IDS_ALIGN_LEFT);
    s += Text(IDS_TEXT_COLOR) + VLGdiUtil::RgbToStandardColorString(font.textColor);
    s += " + ";
    // Without a picture its color and format mean nothing, so the text ends here.
    if (picture.path.IsEmpty()) return s + Text(IDS_NO_PICTURE);
    s += picture.path;
    switch (picture.colorRadio) {
    case IDC_USE_EVENT_COLOR:
        s += Text(IDS_CATEGORY_COLOR);
        break;
    case IDC_USE_SPECIFIED_COLOR:
        s += Text(IDS_PICTURE_IN_COLOR) + VLGdiUtil::RgbToStandardColorString(picture.color);
        break;
    default:
        s += Text(IDS_PICTURE_COLOR);
        break;
    }
    switch (picture.formatRadio) {
    case IDC_FORMAT_NONE:
        return s + Text(IDS_IGNORE);
    case IDC_FORMAT_SCALABLE:
        return s + Text(IDS_SCALABLE);
    case IDC_FORMAT_LIGHT:
        return s + Text(IDS_GRAYED);
    default:
        return s + Text(IDS_SMALL);
    }
}

BOOL CanAddCategory(const CString& name, const CStyleArray& categories) {
    return !name.IsEmpty() && !HasName(name, categories);
}

// Built-in names are compared with case and existing names without: "Normal" is refused, while
// "normal" passes because HasName finds Normal.
BOOL CanDeleteCategory(const CString& name, const CStyleArray& categories) {
    if (name.IsEmpty()) return FALSE;
    for (UINT id : kBuiltInNames)
        if (name == Text(id)) return FALSE;
    return HasName(name, categories);
}

BOOL FontDiffers(const CategoryFontValues& page, const CEventStyle& category) {
    // Loading through the same function puts both sides through the same mappings, so an untouched
    // page compares equal.
    const CategoryFontValues now = LoadFontValues(category);
    return page.textColor != now.textColor || page.height != now.height || page.weight != now.weight ||
           page.italic != now.italic || page.underline != now.underline || page.strikeOut != now.strikeOut ||
           page.allCaps != now.allCaps || page.justification != now.justification;
}

BOOL PictureDiffers(const CategoryPictureValues& page, const CEventStyle& category) {
    const CategoryPictureValues now = LoadPictureValues(category);
    return page.path != now.path || page.color != now.color || page.colorRadio != now.colorRadio ||
           page.formatRadio != now.formatRadio;
}

void SaveCategory(CEventStyle& category, const CategoryFontValues& font,
                  const CategoryPictureValues& picture) {
    // This points at the category's own font, so writing through it changes the category at once.
    LOGFONT* lf = category.GetLogFont();
    *lf = font.Font();
    // The page's size follows the font dialog, so it is the one to keep.
    if (font.size != 0) {
        category.SetPointSize(short(font.size));
        // Only a missing height is derived from the size. For 28 half points, 28 / 2 = 14 and 14 *
        // 1.3888 = 19.44, stored as -19; the minus sign asks for character height rather than cell
        // height. The integer division drops an odd half point.
        if (lf->lfHeight == 0) lf->lfHeight = LONG(-double(font.size / 2) * 1.3888);
    } else {
        // With no size from the page, the height decides; whole points are doubled into half
        // points.
        category.SetPointSize(short(2 * GetPointSize(lf)));
    }
    category.SetTextColor(font.textColor);
    category.SetAlignment(font.Alignment());
    category.SetAllCaps(font.allCaps);
    // Clearing first means that an empty path, or a missing application object, leaves the
    // category without a picture.
    category.SetGraphic(nullptr);
    CVelmainApp* app = GetVelmainApp();
    if (!picture.path.IsEmpty() && app)
        category.SetGraphic(app->m_EmbeddedPictures.AddGraphicFromFilename(picture.path));
    CGraphicStyle* style = category.GetGraphicStyle();
    style->SetFormat(picture.Format());
    style->SetColorSource(picture.ColorSource());
    style->SetColorOverride(picture.color);
    // This comes last so that the calendar revises its occurrences with all the new settings in
    // place.
    if (app && app->m_pCurrentCalDoc && app->m_pCurrentCalDoc->Calendar())
        app->m_pCurrentCalDoc->Calendar()->ReviseOccurences();
}
