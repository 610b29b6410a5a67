// The formatting buttons and the font command: on the selected event's style override, or on the text
// style of the part of the page last clicked.

#include "main/CMainFrame.h"

#include "main/MainIds.h"

#include "data/CEventStyle.h"
#include "data/VLEvent.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"
#include "services/EngineUtil.h"

#include "ui/CFontDialog.h"
#include "velbasectl/VLSizeComboBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Operations 1 to 3 switch bold, italic and underline, 4 steps the size up, 5 steps it down, and 6
// to 8 set the alignment. The ids do not run in the same order. Any other id gives 0, which opens
// the font dialog.
int OpOf(UINT id) {
    switch (id) {
    case 61448:
        return 1;
    case 61449:
        return 2;
    case 61450:
        return 3;
    case 61451:
        return 5;
    case 61452:
        return 4;
    case 61453:
        return 6;
    case 61454:
        return 8;
    case 61455:
        return 7;
    default:
        return 0;
    }
}

// The source may fill all LF_FACESIZE bytes without a terminator, so the search is bounded. At
// most LF_FACESIZE - 1 characters are copied and the result is terminated; the target must hold
// LF_FACESIZE bytes.
void CopyFace(char* to, const char* from) {
    const void* end = std::memchr(from, 0, LF_FACESIZE);
    const size_t n = end ? size_t(static_cast<const char*>(end) - from) : size_t(LF_FACESIZE - 1);
    std::memcpy(to, from, std::min(n, size_t(LF_FACESIZE - 1)));
    to[std::min(n, size_t(LF_FACESIZE - 1))] = 0;
}

// The effective font and colour of an event: its category's, with what the override sets.
struct EffectiveStyle {
    LOGFONT font;
    COLORREF color = 0;
    // The category's font before the override, kept so that a chosen face can be compared with it.
    LOGFONT category;
};

EffectiveStyle EffectiveOf(const VLEvent& event) {
    EffectiveStyle e;
    COLORREF categoryColor = 0;
    CVelmainApp* app = GetVelmainApp();
    CEventStyle* style = nullptr;
    if (app) {
        // The direct category is tried first; the stored reference is resolved when that finds no
        // style.
        style = app->m_Categories.GetStylePtr(event.category);
        if (!style)
            style = app->m_Categories.GetStylePtr(app->m_Categories.ResolveStyleReference(event.categoryRef));
    }
    if (style) {
        e.category = *style->GetLogFont();
        categoryColor = style->GetTextColor();
    }
    e.font = e.category;
    const VLStyleOvride& o = event.styleOverride;
    if (o.faceName[0]) {
        CopyFace(e.font.lfFaceName, o.faceName);
        e.font.lfCharSet = o.charSet;
        e.font.lfPitchAndFamily = o.pitchAndFamily;
    }
    // Despite its name, pointSize holds a font height and goes into lfHeight unconverted.
    if (o.pointSize) e.font.lfHeight = o.pointSize;
    // Each on/off pair has three states: with neither flag set, the category's own value shows
    // through.
    if (o.boldOn)
        e.font.lfWeight = 700;
    else if (o.boldOff)
        e.font.lfWeight = 400;
    if (o.italicOn)
        e.font.lfItalic = 1;
    else if (o.italicOff)
        e.font.lfItalic = 0;
    if (o.underlineOn)
        e.font.lfUnderline = 1;
    else if (o.underlineOff)
        e.font.lfUnderline = 0;
    if (o.strikeOn)
        e.font.lfStrikeOut = 1;
    else if (o.strikeOff)
        e.font.lfStrikeOut = 0;
    e.color = o.colorSet ? o.textColor : categoryColor;
    return e;
}

// The new size for a size step from the font's own; 0 when nothing changes.
int SteppedSizeOf(CWnd* owner, LOGFONT& font, BOOL larger) {
    return SteppedSize(ListedSizes(owner, font.lfFaceName), GetPointSize(&font), larger);
}

} // namespace

// Borrows the size list of a combo box that is created without WS_VISIBLE, filled for the face and
// destroyed again. The result is empty without an owner window or when the box cannot be created.
std::vector<int> ListedSizes(CWnd* owner, LPCSTR face) {
    std::vector<int> sizes;
    VLSizeComboBox box;
    const CRect nowhere(0, 0, 80, 200);
    if (!owner ||
        !box.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, nowhere, owner, 0))
        return sizes;
    box.FillComboBox(face);
    for (int i = 0; i < box.GetCount(); ++i) {
        CString text;
        box.GetLBText(i, text);
        sizes.push_back(std::atoi(LPCSTR(text)));
    }
    box.DestroyWindow();
    return sizes;
}

// The sizes need not be sorted. With 8, 10 and 12 listed, a current size of 10 steps up to 12 or
// down to 8, and 11 steps down to 10. Stepping up from 12 or down from 8 gives 0, and so does
// stepping down from 14, as no listed size reaches it.
int SteppedSize(const std::vector<int>& sizes, int current, BOOL larger) {
    if (larger) {
        int best = 0;
        for (int s : sizes)
            if (s > current && (best == 0 || s < best)) best = s;
        return best;
    }
    // Smaller: the largest listed size below, unless every listed size is below.
    int best = 0;
    BOOL anyNotBelow = FALSE;
    for (int s : sizes) {
        if (s < current)
            best = std::max(best, s);
        else
            anyNotBelow = TRUE;
    }
    return anyNotBelow ? best : 0;
}

void CMainFrame::OnFormat(UINT nID) {
    if (VLEvent* event = GetSelectedEvent())
        FormatSelectedEvent(event, OpOf(nID));
    else
        FormatLayoutText(OpOf(nID));
}

BOOL CMainFrame::FormatSelectedEvent(VLEvent* event, int op) {
    if (!event) return FALSE;
    // A snapshot of the look before the change; the toggles and comparisons below are made against
    // it, not against the override alone.
    EffectiveStyle e = EffectiveOf(*event);
    VLStyleOvride& o = event->styleOverride;
    BOOL changed = FALSE;
    switch (op) {
    case 1:
        // Weight 400 alone counts as not bold, so a 600 font is switched back to normal. One flag
        // of the pair is set either way, which overrides the category in both directions.
        o.boldOn = e.font.lfWeight == 400;
        o.boldOff = !o.boldOn;
        changed = TRUE;
        break;
    case 2:
        o.italicOn = !e.font.lfItalic;
        o.italicOff = e.font.lfItalic != 0;
        changed = TRUE;
        break;
    case 3:
        o.underlineOn = !e.font.lfUnderline;
        o.underlineOff = e.font.lfUnderline != 0;
        changed = TRUE;
        break;
    case 4:
    case 5:
        if (const int size = SteppedSizeOf(this, e.font, op == 4)) {
            // A negative LOGFONT height means character height, so the sign is forced whatever
            // PointToSize returns.
            o.pointSize = short(-std::abs(PointToSize(&e.font, size)));
            changed = TRUE;
        }
        break;
    case 6:
    case 7:
    case 8:
        // Operations 6, 7 and 8 become alignments 1, 2 and 3.
        o.alignment = BYTE(op - 5);
        changed = TRUE;
        break;
    case 0: {
        CFontDialog dlg(&e.font, CF_SCREENFONTS | CF_EFFECTS, nullptr, this);
        dlg.m_cf.rgbColors = e.color;
        if (dlg.DoModal() != IDOK) break;
        const LOGFONT& c = dlg.m_lf;
        // The sign of a height tells how it is measured, not how large it is, so magnitudes are
        // compared. Here and below, attributes left as they were are not written and keep
        // following the category.
        if (std::abs(c.lfHeight) != std::abs(e.font.lfHeight)) {
            o.pointSize = short(std::abs(c.lfHeight));
            changed = TRUE;
        }
        if (c.lfWeight != e.font.lfWeight) {
            // The override has no weight of its own: choosing 600 is stored as bold and comes back
            // from EffectiveOf as 700.
            o.boldOn = c.lfWeight != 400;
            o.boldOff = c.lfWeight == 400;
            changed = TRUE;
        }
        // Negation reduces both bytes to true or false, so different non-zero values count as
        // equal.
        if (!c.lfItalic != !e.font.lfItalic) {
            o.italicOn = c.lfItalic != 0;
            o.italicOff = c.lfItalic == 0;
            changed = TRUE;
        }
        if (!c.lfUnderline != !e.font.lfUnderline) {
            o.underlineOn = c.lfUnderline != 0;
            o.underlineOff = c.lfUnderline == 0;
            changed = TRUE;
        }
        if (!c.lfStrikeOut != !e.font.lfStrikeOut) {
            o.strikeOn = c.lfStrikeOut != 0;
            o.strikeOff = c.lfStrikeOut == 0;
            changed = TRUE;
        }
        if (dlg.GetColor() != e.color) {
            o.textColor = dlg.GetColor();
            o.colorSet = TRUE;
            changed = TRUE;
        }
        if (std::strncmp(c.lfFaceName, e.category.lfFaceName, LF_FACESIZE) != 0) {
            CopyFace(o.faceName, c.lfFaceName);
            o.charSet = c.lfCharSet;
            o.pitchAndFamily = c.lfPitchAndFamily;
            changed = TRUE;
        }
        break;
    }
    default:
        break;
    }
    if (!changed) return FALSE;
    // A changed override carries a face name from here on, so a later change of the category's
    // face no longer reaches this event.
    if (!o.faceName[0]) CopyFace(o.faceName, e.font.lfFaceName);
    if (CCalendar* calendar = CurrentCalendar()) calendar->InvalidateCalendar();
    return TRUE;
}

// Returns a pointer into the layout, so writing through it changes the page itself. Null means
// that the clicked part has no text style to format, as with a day cell.
CTextStyle* LayoutTextStyleOf(VLLayout& layout, const CCalendarHitTest& hit) {
    if (hit.WithinCell()) return nullptr;
    // Checked before the object kind, so a small calendar gets this style whatever kind is
    // reported.
    if (hit.GetSmallCalendar() != 0) return &layout.textStyles[0];
    switch (hit.GetObjectKind()) {
    case 1:
        return layout.title.GetTextStyle();
    case 2:
        return layout.subtitle.GetTextStyle();
    case 3:
        return layout.footer.GetTextStyle();
    case 5:
        return &layout.textStyles[2];
    case 6:
        return &layout.textStyles[4];
    case 7:
    case 8:
        return &layout.textStyles[5];
    // 0, 4 and 9 name no text style of their own.
    default:
        return nullptr;
    }
}

BOOL CMainFrame::FormatLayoutText(int op) {
    CCalendar* calendar = CurrentCalendar();
    VLLayout* layout = calendar ? calendar->GetLayout() : nullptr;
    if (!layout) return FALSE;
    CTextStyle* style = LayoutTextStyleOf(*layout, *calendar->LastHitTestResult());
    if (!style) return FALSE;
    // A reference to the layout's own font: unlike an event, the layout has no override, and each
    // assignment below takes effect directly.
    LOGFONT& lf = *style->GetLogFont();
    BOOL changed = FALSE;
    switch (op) {
    case 1:
        lf.lfWeight = lf.lfWeight == 400 ? 700 : 400;
        changed = TRUE;
        break;
    case 2:
        lf.lfItalic = !lf.lfItalic;
        changed = TRUE;
        break;
    case 3:
        lf.lfUnderline = !lf.lfUnderline;
        changed = TRUE;
        break;
    case 4:
    case 5:
        if (const int size = SteppedSizeOf(this, lf, op == 4)) {
            // The font and the style's own size both take the same negative height.
            const short height = short(-std::abs(PointToSize(&lf, size)));
            lf.lfHeight = height;
            style->SetPointSize(height);
            changed = TRUE;
        }
        break;
    case 6:
    case 7:
    case 8:
        style->SetAlignment(WORD(op - 5));
        changed = TRUE;
        break;
    case 0: {
        const LOGFONT before = lf;
        CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS, nullptr, this);
        dlg.m_cf.rgbColors = style->GetTextColor();
        if (dlg.DoModal() != IDOK) break;
        const LOGFONT& c = dlg.m_lf;
        // The colour comparison has to come before SetTextColor below, which would make both sides
        // equal.
        changed = std::abs(c.lfHeight) != std::abs(before.lfHeight) || c.lfWeight != before.lfWeight ||
                  !c.lfItalic != !before.lfItalic || !c.lfUnderline != !before.lfUnderline ||
                  !c.lfStrikeOut != !before.lfStrikeOut || dlg.GetColor() != style->GetTextColor() ||
                  std::strncmp(c.lfFaceName, before.lfFaceName, LF_FACESIZE) != 0;
        lf = c;
        style->SetTextColor(dlg.GetColor());
        break;
    }
    default:
        break;
    }
    if (changed) calendar->InvalidateCalendar();
    return changed;
}
