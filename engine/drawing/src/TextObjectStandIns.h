#pragma once
// Until the text objects build, position and draw their own texts: one block of word-wrapped text in the
// style's font, field codes left as they are.

#include "data/CTextStyle.h"
#include "drawing/CCalendar.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"

#include <algorithm>

namespace text_standin {

inline void ConstructText(CCalendarObj& obj, const CString& text, BOOL allCaps) {
    obj.Text() = text;
    if (allCaps) obj.Text().MakeUpper();
}

// Leaves r around the laid-out lines: its top kept, its bottom at the last line's.
inline void PositionText(CDC* dc, CTextStyle& style, CCalendarObj& obj, CRect& r) {
    if (r.IsRectEmpty() || obj.Text().IsEmpty()) {
        r.SetRectEmpty();
        return;
    }
    CFont font;
    CGdiObject* old = font.CreateFontIndirect(style.GetLogFont()) ? dc->SelectObject(&font) : nullptr;
    CRect m = r;
    int h = dc->DrawText(obj.Text(), &m, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    if (old) dc->SelectObject(old);
    if (h <= 0)
        r.SetRectEmpty();
    else
        r.bottom = std::min(r.bottom, r.top + h);
}

inline void DisplayItem(CDC* dc, CCalendar& c, CTextStyle& style, CCalendarObj& obj) {
    if (c.IsNoDisplay() || obj.TextRect().IsRectEmpty()) return;
    CFont font;
    CGdiObject* old = font.CreateFontIndirect(style.GetLogFont()) ? dc->SelectObject(&font) : nullptr;
    COLORREF oldColor = dc->SetTextColor(c.ColorOrBW(dc->IsPrinting(), style.GetTextColor()));
    int oldMode = dc->SetBkMode(TRANSPARENT);
    UINT align = style.GetAlignment() == 2 ? DT_CENTER : style.GetAlignment() == 3 ? DT_RIGHT : DT_LEFT;
    CRect r = obj.TextRect();
    dc->DrawText(obj.Text(), &r, align | DT_WORDBREAK | DT_NOPREFIX);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColor);
    if (old) dc->SelectObject(old);
}

} // namespace text_standin
