/*
 * Translates between an event's own settings and the values its style, picture and banner pages
 * show. Loading starts from the event's category and lays the event's overrides on top; saving
 * compares the page with the category and keeps mostly the differences, so that unset fields go on
 * following the category. An override therefore needs a way to say "not set", which is a zero
 * value or a pair of flags that are both off. Priorities are mapped to list entries in the same
 * file, with care not to lose a stored value the list cannot show.
 */
#include "velentry/EventValues.h"

#include <algorithm>
#include <cstring>

#include "data/CEmbeddedObjList.h"
#include "data/CEventStyle.h"
#include "data/CGraphic.h"
#include "data/VLBannerData.h"
#include "data/VLEventRule.h"
#include "data/VLStyleOvride.h"

namespace {

// Bits of the banner's dayFlags; SaveEventStyle keeps them in step with shadeDay and boxDay.
constexpr BYTE kDateColorSet = 0x04, kBoxDaySet = 0x02;

// The on/off pair of a flag: set only where the page and the category disagree.
void Pair(BOOL page, BOOL category, BOOL& on, BOOL& off) {
    // Equal values leave both flags off, and both can never be on. With italic off on the page and
    // on in the category, only the off flag is set.
    on = page && !category;
    off = !page && category;
}

void SetMask(BYTE& flags, BYTE mask, BOOL set) {
    flags = BYTE(set ? flags | mask : flags & ~mask);
}

// The alignment code of the page: 0 when no button is checked.
WORD PageAlignment(const CategoryFontValues& v) {
    // Alignment() alone would turn "no button" into left, and the event would gain an override
    // nobody chose.
    return v.justification < 0 ? 0 : v.Alignment();
}

} // namespace

// Entry 0 is "no priority" and entries 1 to 10 are the priorities themselves; -1 marks a stored
// value that has no entry.
int PriorityEntryOf(int priority) {
    if (priority == kNoPriority) return 0;
    return priority >= 1 && priority <= 10 ? priority : -1;
}

// Returns the stored value when the entry still matches what was shown. A stored value without an
// entry counts as entry 0, so leaving the list alone keeps it, while choosing entry 3 gives 3.
int PriorityOfEntry(int entry, int stored) {
    const int shown = PriorityEntryOf(stored);
    if (entry < 0) entry = 0;
    if (entry == (shown < 0 ? 0 : shown)) return stored;
    return entry == 0 ? kNoPriority : entry;
}

CategoryFontValues EventTextValues(const CEventStyle& category, const VLStyleOvride* o) {
    CategoryFontValues v = LoadFontValues(category);
    if (!o) return v;
    // An empty face name means no font override; character set and pitch belong to the face and
    // are taken only with it.
    if (o->faceName[0]) {
        std::memcpy(v.font.lfFaceName, o->faceName, sizeof o->faceName);
        v.font.lfFaceName[sizeof o->faceName - 1] = 0;
        v.font.lfCharSet = o->charSet;
        v.font.lfPitchAndFamily = o->pitchAndFamily;
    }
    // Despite its name, this field holds a LOGFONT height: SaveEventStyle fills it from the page's
    // height.
    if (o->pointSize) v.height = o->pointSize;
    // In each pair the off flag is applied last, so it wins if both are set.
    if (o->boldOn) v.weight = 700;
    if (o->boldOff) v.weight = 400;
    if (o->italicOn) v.italic = 1;
    if (o->italicOff) v.italic = 0;
    if (o->underlineOn) v.underline = 1;
    if (o->underlineOff) v.underline = 0;
    if (o->strikeOn) v.strikeOut = 1;
    if (o->strikeOff) v.strikeOut = 0;
    if (o->colorSet) v.textColor = o->textColor;
    if (o->capsOn) v.allCaps = TRUE;
    if (o->capsOff) v.allCaps = FALSE;
    if (o->alignment) v.justification = JustificationOfAlignment(o->alignment);
    return v;
}

void SaveEventStyle(const EventStyleValues& page, const CEventStyle& category, COLORREF defaultDateColor,
                    VLStyleOvride& o, VLBannerData& banner, VLEventRule& rule) {
    const CategoryFontValues& t = page.text;
    const CategoryFontValues base = LoadFontValues(category);
    // The face is cleared first, so an unchanged font leaves the empty name that EventTextValues
    // reads as no override.
    std::memset(o.faceName, 0, sizeof o.faceName);
    o.charSet = 0;
    o.pitchAndFamily = 0;
    if (std::strcmp(t.font.lfFaceName, base.font.lfFaceName) != 0) {
        std::memcpy(o.faceName, t.font.lfFaceName, std::min(sizeof o.faceName, sizeof t.font.lfFaceName));
        o.faceName[sizeof o.faceName - 1] = 0;
        o.charSet = t.font.lfCharSet;
        o.pitchAndFamily = t.font.lfPitchAndFamily;
    }
    o.pointSize = t.height != base.height ? short(t.height) : short(0);
    // Weights count only as bold or not, split at 700. A page at 500 over a category at 400 sets
    // neither flag; 700 over 400 sets boldOn.
    o.boldOn = t.weight >= 700 && base.weight < 700;
    o.boldOff = t.weight < 700 && base.weight >= 700;
    Pair(t.italic, base.italic, o.italicOn, o.italicOff);
    Pair(t.underline, base.underline, o.underlineOn, o.underlineOff);
    Pair(t.strikeOut, base.strikeOut, o.strikeOn, o.strikeOff);
    // Color needs its own flag because black is the value 0 and could not be told from "not set".
    o.colorSet = t.textColor != base.textColor;
    o.textColor = o.colorSet ? t.textColor : 0;
    Pair(t.allCaps, base.allCaps, o.capsOn, o.capsOff);
    const WORD align = PageAlignment(t);
    // Stores 0 both when the alignment equals the category's and when no button is checked.
    o.alignment = BYTE(align != category.GetAlignment() ? align : 0);

    banner.dayColor = page.dateColor;
    // The day counts as shaded exactly when its color differs from the default the caller passes.
    banner.shadeDay = page.dateColor != defaultDateColor;
    // The day cells go by the masks: each follows its flag both ways.
    SetMask(banner.dayFlags, kDateColorSet, banner.shadeDay);
    banner.dayPattern = page.pattern;
    banner.boxDay = page.boxDay;
    SetMask(banner.dayFlags, kBoxDaySet, banner.boxDay);
    rule.priority = BYTE(PriorityOfEntry(page.entry, page.priority));
}

BOOL SameTextAsCategory(const CategoryFontValues& page, const CEventStyle& category) {
    const CategoryFontValues base = LoadFontValues(category);
    // The face is compared as text, and alignment by stored code with 0 for no button, just as
    // SaveEventStyle compares them.
    return page.textColor == base.textColor && std::strcmp(page.font.lfFaceName, base.font.lfFaceName) == 0 &&
           page.height == base.height && page.weight == base.weight && page.italic == base.italic &&
           page.underline == base.underline && page.strikeOut == base.strikeOut &&
           page.allCaps == base.allCaps && PageAlignment(page) == category.GetAlignment();
}

CategoryPictureValues EventPictureValues(const CEventStyle& category, const VLStyleOvride* o,
                                         CEmbeddedObjList& pictures, BOOL& ignore) {
    CategoryPictureValues v = LoadPictureValues(category);
    CGraphic* own = category.GetGraphicPtr();
    ignore = own ? own->GetIgnore() : FALSE;
    if (!o) return v;
    // A set flag with a null picture means that the event shows no picture even though its
    // category has one; the path is emptied then.
    if (o->pictureSet) {
        CGraphic* g = o->picture ? pictures.GetPtrToGraphic(o->picture) : nullptr;
        v.path = g ? *g->Filename() : VLPath();
        ignore = g ? g->GetIgnore() : FALSE;
    }
    const CGraphicStyle& s = o->graphicStyle;
    // Zero in a style field means "not set" and keeps the category's value loaded above.
    if (s.GetColorOverride()) v.color = s.GetColorOverride();
    if (s.GetColorSource()) v.colorRadio = ColorRadioOfSource(s.GetColorSource());
    if (s.GetFormat()) v.formatRadio = FormatRadioOfFormat(s.GetFormat());
    return v;
}

void SaveEventPicture(const CategoryPictureValues& page, const CEventStyle& category,
                      CEmbeddedObjList& pictures, VLStyleOvride& o) {
    // Adding the file also counts a use of it, so each branch below must either keep the position
    // or give the use back.
    POSITION chosen = page.path.IsEmpty() ? nullptr : pictures.AddGraphicFromFilename(page.path);
    // Two null positions also match: an empty path over a category without a picture needs no
    // override.
    if (chosen == category.GetGraphic()) {
        o.pictureSet = FALSE;
        o.picture = nullptr;
        // No reference keeps the use just counted.
        if (chosen) pictures.DeleteGraphic(chosen);
    } else {
        o.pictureSet = TRUE;
        o.picture = chosen;
    }
    const CGraphicStyle& base = *category.GetGraphicStyle();
    CGraphicStyle& s = o.graphicStyle;
    s.SetColorOverride(page.color == base.GetColorOverride() ? 0 : page.color);
    // A picture style cannot keep source 0 (it reads back as 1) and the event's source is always drawn:
    // the page's own source keeps the category's look.
    s.SetColorSource(page.ColorSource());
    // A format is kept only for an event that shows a picture, and only when it differs from the
    // category's.
    s.SetFormat(page.path.IsEmpty() || page.Format() == base.GetFormat() ? 0 : page.Format());
}

BOOL SamePictureAsCategory(const CategoryPictureValues& page, const CEventStyle& category) {
    const CategoryPictureValues base = LoadPictureValues(category);
    return std::strcmp(page.path, base.path) == 0 && page.color == base.color &&
           page.colorRadio == base.colorRadio && page.formatRadio == base.formatRadio;
}

EventBannerValues EventBanner(const VLBannerData& banner) {
    EventBannerValues v;
    v.color = banner.effectColor;
    v.pattern = banner.effectPattern;
    // Effects other than 1 and 2 are shown as 0.
    v.effect = banner.effect == 1 || banner.effect == 2 ? int(banner.effect) : 0;
    return v;
}

void SaveEventBanner(const EventBannerValues& page, VLBannerData& banner) {
    banner.effectColor = page.color;
    banner.effectPattern = page.pattern;
    banner.effect = DWORD(page.effect);
}
