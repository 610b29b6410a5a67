// DrawText: line breaking, prefixes, tabs and alignment, measured on one DC and drawn on another.

#include "DrawTextCore.h"

#include "DCImpl.h"

#include "gdi/Gdi.h"

#include <cstring>
#include <string>
#include <vector>

namespace vlgdi {
namespace {

// One line ready to measure and draw: prefixes are already stripped and any ellipsis is already in
// text. When several marks fall in the line, the last one stays in underline.
struct Line {
    std::string text;
    int underline = -1; // index of the prefixed character in text
};

// Tab stops count from the start of the string given to Width, so callers pass text from the start
// of its line. m_tab is kept at 1 or more because Width divides by it.
class Measure {
public:
    Measure(HDC attr, int tabWidth, bool tabs) : m_attr(attr), m_tab(vlmax(1, tabWidth)), m_tabs(tabs) {}
    // Width of s[0, n) from a line start, tabs expanded when asked for.
    int Width(const char* s, int n) const {
        int x = 0, start = 0;
        // The loop runs one step past the last character, so the piece after the last tab is
        // measured like the others.
        for (int i = 0; i <= n; ++i) {
            if (i < n && !(m_tabs && s[i] == '\t')) continue;
            SIZE sz{};
            if (i > start) GetTextExtentPoint32(m_attr, s + start, i - start, &sz);
            x += sz.cx;
            // A tab moves strictly past x: with stops every 40, x = 35 goes to 40 and x = 40 goes
            // to 80.
            if (i < n) x = (x / m_tab + 1) * m_tab;
            start = i + 1;
        }
        return x;
    }
    int Width(const std::string& s) const { return Width(s.data(), int(s.size())); }
    int Tab() const { return m_tab; }
    bool Tabs() const { return m_tabs; }

private:
    HDC m_attr;
    int m_tab;
    bool m_tabs;
};

// '&' marks the next character, "&&" is an ampersand.
std::string StripPrefix(const std::string& in, std::vector<int>* marks) {
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '&') {
            if (i + 1 < in.size() && in[i + 1] == '&') {
                out += '&';
                ++i;
                continue;
            }
            // A mark is an index into the stripped text, so "a&bc" gives "abc" with mark 1. A lone
            // '&' at the end is dropped without a mark.
            if (i + 1 < in.size()) marks->push_back(int(out.size()));
            continue;
        }
        out += in[i];
    }
    return out;
}

// Breaks a paragraph after the last blank that fits; a word longer than the line is cut after the last
// character that fits (at least one); blanks at a soft break are dropped.
void Wrap(const std::string& para, int offset, int width, const Measure& m,
          std::vector<std::pair<int, int>>* out) {
    int n = int(para.size());
    int pos = 0;
    bool soft = false;
    // An empty paragraph still gives a span, so a blank line takes up its height.
    if (n == 0) {
        out->push_back({offset, 0});
        return;
    }
    while (pos < n) {
        // Only a line after a soft break loses its leading blanks; those at the start of the
        // paragraph stay.
        if (soft) {
            while (pos < n && para[size_t(pos)] == ' ')
                ++pos;
            if (pos >= n) break;
        }
        int fit = 0;
        // Each try measures again from pos, so tabs are expanded from the start of this line.
        while (pos + fit < n && m.Width(para.data() + pos, fit + 1) <= width)
            ++fit;
        if (pos + fit >= n) {
            out->push_back({offset + pos, n - pos});
            break;
        }
        int brk;
        // The character that did not fit is a blank, so whole words fit. "ab cd" with room for two
        // characters has fit = 2 and breaks at 2, giving "ab" and "cd".
        if (fit > 0 && para[size_t(pos + fit)] == ' ') {
            brk = pos + fit;
        } else {
            brk = -1;
            // Otherwise the break goes back to the last blank inside the line. "ab cd" with room
            // for four stops at 'd' and goes back to the blank at 2.
            for (int k = pos + fit - 1; k > pos; --k)
                if (para[size_t(k)] == ' ') {
                    brk = k;
                    break;
                }
            // At least one character is taken even when none fits; without that pos would stay put
            // and the loop would not end.
            if (brk < 0) brk = pos + vlmax(1, fit);
        }
        int end = brk;
        while (end > pos && para[size_t(end - 1)] == ' ')
            --end;
        out->push_back({offset + pos, end - pos});
        pos = brk;
        soft = true;
    }
}

// Text that fits comes back unchanged. Path mode keeps the part from the last backslash and
// shortens what stands before it; without a backslash the end is cut instead. With nothing left to
// cut, the result is returned even if it is still too wide.
std::string Ellipsize(const std::string& s, int width, UINT fmt, const Measure& m) {
    if (m.Width(s) <= width) return s;
    if ((fmt & DT_PATH_ELLIPSIS) && s.find('\\') != std::string::npos) {
        size_t slash = s.rfind('\\');
        std::string tail = s.substr(slash);
        for (int keep = int(slash); keep >= 0; --keep) {
            std::string t = s.substr(0, size_t(keep)) + "..." + tail;
            if (m.Width(t) <= width || keep == 0) return t;
        }
    }
    for (int keep = int(s.size()); keep >= 0; --keep) {
        std::string t = s.substr(0, size_t(keep)) + "...";
        if (m.Width(t) <= width || keep == 0) return t;
    }
    return s;
}

void DrawSegments(HDC out, int x, int y, const std::string& text, const RECT* clip, const Measure& m) {
    UINT opts = clip ? ETO_CLIPPED : 0;
    if (!m.Tabs()) {
        ExtTextOut(out, x, y, opts, clip, text.data(), UINT(text.size()), nullptr);
        return;
    }
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\t') continue;
        if (i > start) {
            // The measured part includes the tabs before this piece, so the piece starts at the
            // same stop that Width uses for the whole line.
            int dx = m.Width(text.data(), int(start));
            ExtTextOut(out, x + dx, y, opts, clip, text.data() + start, UINT(i - start), nullptr);
        }
        start = i + 1;
    }
}

} // namespace

// Strips prefixes, splits the text into spans, turns spans into lines, then either measures
// (DT_CALCRECT) or draws. Marks and spans both index the stripped text, so stripping has to come
// first. Returns 0 when the string, the rectangle or either DC is missing.
int DrawTextCore(HDC out, HDC attr, LPCSTR str, int n, RECT* rc, UINT fmt) {
    if (!str || !rc || !DC(out) || !DC(attr)) return 0;
    if (n < 0) n = int(strlen(str));
    int tabChars = 8;
    if (fmt & DT_TABSTOP) {
        // With DT_TABSTOP the second byte of fmt is the tab width in characters. It is cleared
        // afterwards because the same bits are flags: a width of 4 would otherwise read as
        // DT_CALCRECT.
        tabChars = int((fmt >> 8) & 0xFF);
        fmt &= ~0xFF00u;
    }
    TEXTMETRIC tm{};
    GetTextMetrics(attr, &tm);
    DCImpl* ad = DC(attr);
    // Lines go the way device y grows.
    int ysign = (int64_t(ad->s.ve.cy) * ad->s.we.cy < 0) ? -1 : 1;
    int lineHeight = tm.tmHeight + ((fmt & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    Measure m(attr, tabChars * tm.tmAveCharWidth, (fmt & DT_EXPANDTABS) != 0);
    std::vector<int> marks;
    std::string text(str, size_t(n));
    if (!(fmt & DT_NOPREFIX)) text = StripPrefix(text, &marks);
    int width = rc->right - rc->left;

    std::vector<std::pair<int, int>> spans; // start and length in text
    if (fmt & DT_SINGLELINE) {
        if (!text.empty()) spans.push_back({0, int(text.size())});
    } else {
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            bool end = i == text.size();
            if (!end && text[i] != '\r' && text[i] != '\n') continue;
            // A break at the very end opens no further line: "a\n" gives one line, not two.
            if (end && i == start && !spans.empty()) break;
            if (end && text.empty()) break;
            std::string para = text.substr(start, i - start);
            if (fmt & DT_WORDBREAK)
                Wrap(para, int(start), width, m, &spans);
            else
                spans.push_back({int(start), int(para.size())});
            // A CR LF pair counts as one break.
            if (!end && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    std::vector<Line> lines;
    for (auto [s0, len] : spans) {
        Line l;
        l.text = text.substr(size_t(s0), size_t(len));
        for (int mk : marks)
            if (mk >= s0 && mk < s0 + len) l.underline = mk - s0;
        if (fmt & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
            std::string e = Ellipsize(l.text, width, fmt, m);
            // Once the text is shortened, the mark may point at a dot or past the end, so the
            // underline is dropped.
            if (e != l.text) l.underline = -1;
            l.text = e;
        }
        lines.push_back(std::move(l));
    }
    // The shortened text goes back into the caller's buffer, never past the n bytes it gave.
    if ((fmt & DT_MODIFYSTRING) && (fmt & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) &&
        lines.size() == 1) {
        const std::string& t = lines[0].text;
        size_t k = vlmin(t.size(), size_t(n));
        memcpy(const_cast<char*>(str), t.data(), k);
        // The terminator is written only when the text is shorter than n bytes; otherwise the
        // buffer ends without one.
        if (k < size_t(n)) const_cast<char*>(str)[k] = 0;
    }

    int height = int(lines.size()) * lineHeight;
    int offset = 0;
    // Only single-line text is placed vertically. A box 40 high with a line of 16 gives an offset
    // of 12 for DT_VCENTER and 24 for DT_BOTTOM.
    if ((fmt & DT_SINGLELINE) && !(fmt & DT_CALCRECT)) {
        int boxHeight = (rc->bottom - rc->top) * ysign;
        if (fmt & DT_VCENTER)
            offset = (boxHeight - lineHeight) / 2;
        else if (fmt & DT_BOTTOM)
            offset = boxHeight - lineHeight;
    }
    if (fmt & DT_CALCRECT) {
        int maxWidth = 0;
        for (const Line& l : lines)
            maxWidth = vlmax(maxWidth, m.Width(l.text));
        rc->right = rc->left + maxWidth;
        rc->bottom = rc->top + ysign * height;
        return height;
    }

    // x and y below are the top left of each line, so the caller's alignment and current-position
    // mode are set aside here and put back at the end.
    UINT oldAlign = SetTextAlign(out, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const RECT* clip = (fmt & DT_NOCLIP) ? nullptr : rc;
    int y = rc->top + ysign * offset;
    for (const Line& l : lines) {
        int lw = m.Width(l.text);
        int x = rc->left;
        if (fmt & DT_CENTER)
            x += (width - lw) / 2;
        else if (fmt & DT_RIGHT)
            x += width - lw;
        DrawSegments(out, x, y, l.text, clip, m);
        if (l.underline >= 0) {
            int x0 = x + m.Width(l.text.data(), l.underline);
            int x1 = x + m.Width(l.text.data(), l.underline + 1);
            DCImpl* od = DC(out);
            int thick = vlmax(1, od->LogHeight(1));
            // y is the top of the line, so adding the ascent reaches the baseline and one more
            // leaves a gap under the character.
            int yu = y + ysign * (tm.tmAscent + 1);
            RECT u{x0, yu, x1, yu + ysign * thick};
            if (clip) {
                // FillRect takes no clip rectangle, so the underline is cut to the box here. When
                // y grows upwards top exceeds bottom, and IntersectRect would see an empty
                // rectangle, hence the swaps.
                RECT c = *clip, n2 = u;
                if (c.top > c.bottom) std::swap(c.top, c.bottom);
                if (n2.top > n2.bottom) std::swap(n2.top, n2.bottom);
                IntersectRect(&n2, &n2, &c);
                u = n2;
            }
            if (u.right > u.left && u.bottom != u.top) {
                HBRUSH b = CreateSolidBrush(GetTextColor(out));
                FillRect(out, &u, b);
                DeleteObject(b);
            }
        }
        y += ysign * lineHeight;
    }
    SetTextAlign(out, oldAlign);
    return offset + height;
}

} // namespace vlgdi

int DrawText(HDC hdc, LPCSTR lpString, int nCount, RECT* lpRect, UINT uFormat) {
    return vlgdi::DrawTextCore(hdc, hdc, lpString, nCount, lpRect, uFormat);
}
