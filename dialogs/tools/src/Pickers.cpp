/*
 * Fills and paints the owner-drawn pickers for border types and shade patterns, and fills the list
 * of layout parts. The pickers add items with empty text and the type or shade as item data;
 * DrawItem reads that number back and passes it to DrawOneItem for painting. Border samples are
 * drawn with the current calendar's drawing state. The parts list shows real strings, and its two
 * public fields take the wanted part in and hand the selected one back.
 */
#include "veltools/VLBorderComboBox.h"

#include <cstdio>

#include "base/CString.h"
#include "data/VLCalDoc.h"
#include "drawing/CBorder.h"
#include "drawing/CCalendar.h"
#include "drawing/Shades.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "services/CVelmainApp.h"
#include "velbase/VLGdiUtil.h"

namespace {

constexpr UINT IDS_BORDER_NAMES = 1284;
constexpr UINT IDS_SHADE_NONE = 1272;
// Start of a table of names with ten ids per layout type.
constexpr UINT IDS_PART_NAMES = 24930;
constexpr WORD kCustomBorder = 1, kMediumBorder = 4, kBorderTypes = 11, kShades = 13;
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP;

CString Text(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// The drawing state of the current calendar, the plain one without a document.
CalendarDrawState CurrentCalendarState() {
    // Application, document and calendar may each be missing, so they are tested in turn.
    CVelmainApp* app = GetVelmainApp();
    if (app && app->m_pCurrentCalDoc && app->m_pCurrentCalDoc->Calendar())
        return *app->m_pCurrentCalDoc->Calendar();
    return CalendarDrawState();
}

// The common part of both pickers' DrawItem: nothing to draw, or only the selection to show.
bool DrawSelectionOnly(LPDRAWITEMSTRUCT dis) {
    // An empty combo box sends item -1 to have its focus drawn; there is no item data to read
    // then.
    if (!dis || int(dis->itemID) < 0 || !dis->hDC) return true;
    if (dis->itemAction == ODA_SELECT) {
        // Sent when an item gains the selection and when it loses it; a second inversion undoes
        // the first.
        CDC::FromHandle(dis->hDC)->InvertRect(&dis->rcItem);
        return true;
    }
    return false;
}

} // namespace

// ---- VLBorderComboBox

void VLBorderComboBox::FillComboBox(int nCustom) {
    VLComboBox::FillComboBox(nCustom);
    if (!m_hWnd) return;
    ResetContent();
    // Without "Custom" the positions no longer match the types: position 1 holds type 2. The type
    // must therefore be read from the item data, not from the index.
    for (WORD type = 0; type < kBorderTypes; ++type)
        if (type != kCustomBorder || nCustom) AddSelection("", type);
}

void VLBorderComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (DrawSelectionOnly(dis)) return;
    DrawOneItem(CDC::FromHandle(dis->hDC), dis->rcItem, WORD(GetItemData(int(dis->itemID))),
                (dis->itemState & ODS_SELECTED) != 0);
}

void VLBorderComboBox::DrawOneItem(CDC* dc, const RECT& item, WORD type, BOOL selected) {
    dc->FillSolidRect(&item, ::GetSysColor(COLOR_WINDOW));
    CRect sample(item.left + m_nMargin, item.top + 2, item.left + m_nMargin + m_nSampleWidth,
                 item.bottom - 2);
    CRect text(sample.right + m_nMargin, item.top, item.right, item.bottom);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    dc->DrawText(Text(IDS_BORDER_NAMES + type), &text, kTextFormat);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    // "Custom" has no look of its own: it shows as a medium line.
    CBorder border(m_color, 0, 2, type == kCustomBorder ? kMediumBorder : type);
    border.SetCornerType(0);
    border.SetShade(FALSE);
    border.DrawBorderInCombobox(dc, CurrentCalendarState(), m_color, &sample, m_bDrawCorners);
    // Comes last so that the inversion covers both the text and the sample.
    if (selected) dc->InvertRect(&item);
}

// ---- VLShadeComboBox

void VLShadeComboBox::FillComboBox(int nReserved) {
    VLComboBox::FillComboBox(nReserved);
    if (!m_hWnd) return;
    for (WORD shade = 0; shade < kShades; ++shade)
        AddSelection("", shade);
}

void VLShadeComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (DrawSelectionOnly(dis)) return;
    DrawOneItem(CDC::FromHandle(dis->hDC), dis->rcItem, WORD(GetItemData(int(dis->itemID))),
                (dis->itemState & ODS_SELECTED) != 0);
}

void VLShadeComboBox::DrawOneItem(CDC* dc, const RECT& item, WORD shade, BOOL selected) {
    // Centres the swatch in the row: a 12-pixel swatch in a 20-pixel row starts 4 pixels down.
    const int top = item.top + (item.bottom - item.top - m_nSampleHeight) / 2;
    CRect swatch(item.left + m_nMargin, top, item.left + m_nMargin + m_nSampleWidth, top + m_nSampleHeight);
    CRect text(swatch.right + m_nMargin, item.top, item.right, item.bottom);
    const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
    CString label;
    if (shade == 0) {
        label = Text(IDS_SHADE_NONE);
    } else {
        dc->FillSolidRect(&item, RGB(255, 255, 255));
        // A monochrome pattern brush takes its colours from the device context, so the text colour
        // is set for the fill and put back before the label is drawn.
        const COLORREF oldText = dc->SetTextColor(m_color);
        dc->FillRect(&swatch, GetShadeBrush(shade, m_color));
        dc->SetTextColor(oldText);
        dc->FrameRect(&swatch, &VLGdiUtil::GetBrBlack());
        char number[16];
        std::snprintf(number, sizeof number, "#%u", unsigned(shade));
        label = number;
    }
    dc->DrawText(label, &text, kTextFormat);
    dc->SetBkColor(oldBk);
    if (selected) dc->InvertRect(&text);
}

// ---- VLBorderShadeItemsListbox

void VLBorderShadeItemsListbox::FillListBox(int layoutType) {
    ResetContent();
    int selectAt = -1, firstPart = -1, firstFlag = 0;
    for (int part = 0; part < 9; ++part) {
        // Layout type 6, part 3 reads string 24930 + 60 + 3 = 24993.
        CString name = Text(UINT(IDS_PART_NAMES + 10 * layoutType + part));
        // Parts without a usable name are left out, so a row's position can differ from its part
        // number.
        if (name.IsEmpty() || name[0] == '?') continue;
        int colorOnly = 0;
        if (name[0] == '!') {
            name = name.Mid(1);
            colorOnly = 1;
        }
        const int at = AddString(name);
        // Part 3 marked with '!' is stored as 0x30001, part 4 without the mark as 0x40000.
        SetItemData(at, DWORD_PTR((part << 16) | colorOnly));
        if (firstPart < 0) {
            firstPart = part;
            firstFlag = colorOnly;
        }
        if (part == m_nSelectedItem) {
            selectAt = at;
            m_nColorOnly = colorOnly;
        }
    }
    // The wanted part stays selected if this layout has it. Otherwise the first listed part is
    // taken and both fields follow it; with no parts at all they keep their values.
    if (selectAt >= 0) {
        SetCurSel(selectAt);
    } else if (firstPart >= 0) {
        SetCurSel(0);
        m_nSelectedItem = firstPart;
        m_nColorOnly = firstFlag;
    }
}
