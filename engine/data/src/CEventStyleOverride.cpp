/*
 * Builds the style an event is drawn with by copying its category's style into this object and
 * then laying the event's own overrides on top. The copy must come first, since it replaces the
 * fields the overrides change. Without an event, only the lookup for a null category takes place.
 */
#include "data/CEventStyle.h"

#include "data/VLEvent.h"

#include <cstring>

void CEventStyle::EventStyle(VLEvent* pEvent) {
    StyleInTable(pEvent ? pEvent->category : nullptr);
    if (!pEvent) return;
    const VLStyleOvride& o = pEvent->styleOverride;
    // The reference edits this style's own font in place, so the changes need no call to store
    // them back.
    LOGFONT& font = *GetLogFont();
    // Each pair in this order, so "off" wins when both are set.
    if (o.boldOn) font.lfWeight = 700;
    if (o.boldOff) font.lfWeight = 400;
    if (o.italicOn) font.lfItalic = TRUE;
    if (o.italicOff) font.lfItalic = FALSE;
    if (o.underlineOn) font.lfUnderline = TRUE;
    if (o.underlineOff) font.lfUnderline = FALSE;
    if (o.strikeOn) font.lfStrikeOut = TRUE;
    if (o.strikeOff) font.lfStrikeOut = FALSE;
    if (o.capsOn) SetAllCaps(TRUE);
    if (o.capsOff) SetAllCaps(FALSE);
    if (o.pointSize) font.lfHeight = o.pointSize;
    if (o.faceName[0]) {
        std::memcpy(font.lfFaceName, o.faceName, sizeof font.lfFaceName);
        font.lfPitchAndFamily = o.pitchAndFamily;
        font.lfCharSet = o.charSet;
    }
    if (o.colorSet) SetTextColor(o.textColor);
    if (o.alignment) SetAlignment(o.alignment);
    // The override's picture is the event's for drawing only: no use is counted.
    if (o.pictureSet) SetGraphicRef(o.picture);
    CGraphicStyle& g = *GetGraphicStyle();
    if (o.graphicStyle.GetFormat()) g.SetFormat(o.graphicStyle.GetFormat());
    // This needs no test for an unset value, because GetColorSource returns 1, 2 or 3 and falls
    // back to 1, own colours.
    g.SetColorSource(o.graphicStyle.GetColorSource());
    if (o.graphicStyle.GetColorOverride()) g.SetColorOverride(o.graphicStyle.GetColorOverride());
}
