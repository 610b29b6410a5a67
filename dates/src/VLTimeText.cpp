/*
 * Draws a time or a time span in fixed columns, so that separators and dashes line up from one row
 * to the next. Hours are right-aligned up to their separator and the rest is left-aligned after
 * it.
 */
#include "VLTimeFormat.h"

#include <cstring>

#include "gdi/CDC.h"
#include "gdi/Gdi.h"

namespace {

// Widths on the output device: the columns must match what is drawn there, not the attribute DC.
int Width(CDC& dc, const char* s) {
    SIZE size{};
    ::GetTextExtentPoint32(dc.m_hDC, s, int(std::strlen(s)), &size);
    return size.cx;
}

// DT_NOPREFIX makes an ampersand in the text print as it is.
void Piece(CDC& dc, const CString& s, int left, int right, const CRect& rect, UINT align) {
    CRect r(left, rect.top, right, rect.bottom);
    dc.DrawText(s, &r, DT_SINGLELINE | DT_NOPREFIX | DT_TOP | align);
}

int SkipDigitsAndBlanks(const CString& s, int i) {
    while (i < s.GetLength() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ' '))
        ++i;
    return i;
}

} // namespace

void VLTimeFormat::DrawTimeText(CDC& dc, CString text, const CRect& rect) {
    if (!dc.m_hDC) return;
    const int wSep = Width(dc, "00:"), wDash = Width(dc, "00-");
    const int wDigits = Width(dc, "0000"), wMinus = Width(dc, "-");
    const int n = text.GetLength();
    int left = rect.left;
    int i = SkipDigitsAndBlanks(text, 0);
    int dash;
    // A separator comes before any dash. "9:00-10:30" has i = 1 and dash = 4, so "9:" and "00-"
    // are drawn here and "10:" and "30" below.
    if (i < n && text[i] != '-') {
        Piece(dc, text.Left(i + 1), left, left + wSep, rect, DT_RIGHT);
        dash = text.Find('-', i + 1);
        // The length dash - i takes in the dash itself.
        Piece(dc, dash < 0 ? text.Mid(i + 1) : text.Mid(i + 1, dash - i), left + wSep, rect.right, rect,
              DT_LEFT);
        if (dash < 0) return;
        left += wSep + wDash;
    } else {
        // Digits without a separator, as in "0900-1030", get one four-digit column, with the dash
        // drawn on its own after it.
        Piece(dc, text.Left(i), left, left + wDigits, rect, DT_RIGHT);
        if (i >= n) return;
        dash = i;
        Piece(dc, "-", left + wDigits, rect.right, rect, DT_LEFT);
        left += wDigits + wMinus;
    }
    const CString second = text.Mid(dash + 1);
    const int j = SkipDigitsAndBlanks(second, 0);
    if (j < second.GetLength()) {
        Piece(dc, second.Left(j + 1), left, left + wSep, rect, DT_RIGHT);
        Piece(dc, second.Mid(j + 1), left + wSep, rect.right, rect, DT_LEFT);
    } else {
        // A second time without a separator is right-aligned in a four-digit column as well.
        Piece(dc, second, left, left + wDigits, rect, DT_RIGHT);
    }
}
