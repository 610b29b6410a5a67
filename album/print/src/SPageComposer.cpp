/*
 * Measures the page from its DC, then places text and pictures at a cursor that the caller owns
 * and passes to each call. A drawing call measures its item first and tests it against the bottom
 * limit. An item that fits is drawn and moves the cursor; one that does not gets the footer, a
 * cursor back at the top and FALSE, unless force-fit is set, when it is drawn clipped. Selecting a
 * style sets the font and the line height that measuring and line breaks depend on, so it must
 * come before both, and each style is restored before another is chosen.
 */
#include "print/SPageComposer.h"

#include "model/SDib.h"
#include "model/SResString.h"

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "ui/CPrintInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

struct TextStyle {
    const char* face;
    int height;
    int weight;
};
// Heights are character heights at 300 dpi and below; finer printers get twice as many pixels.
constexpr TextStyle kStyles[5] = {
    {"Arial Rounded MT Bold", 80, 700}, // report title
    {"Arial", 60, 700},                 // category header and description
    {"Arial", 40, 400},                 // field values
    {"Arial", 40, 700},                 // field labels
    {"Arial Rounded MT Bold", 40, 700}, // page footer
};
// String resource with the text that stands before the page number in the footer.
constexpr UINT kPageLabel = 1078;

} // namespace

SPageComposer::SPageComposer(CDC* pDC, CPrintInfo* pInfo) : m_pDC(pDC), m_pInfo(pInfo) {
    // One logical unit is one device pixel, so the device's figures below serve directly as
    // coordinates.
    pDC->SetMapMode(MM_TEXT);
    m_nPageWidth = pDC->GetDeviceCaps(PHYSICALWIDTH);
    // Devices without a physical page, such as a screen, report 0 here; the drawable size then
    // stands in.
    if (m_nPageWidth == 0) m_nPageWidth = pDC->GetDeviceCaps(HORZRES);
    m_nPageHeight = pDC->GetDeviceCaps(PHYSICALHEIGHT);
    if (m_nPageHeight == 0) m_nPageHeight = pDC->GetDeviceCaps(VERTRES);
    m_nDpiX = pDC->GetDeviceCaps(LOGPIXELSX);
    m_nDpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    m_nLeftMargin = pDC->GetDeviceCaps(PHYSICALOFFSETX);
    m_nTopMargin = pDC->GetDeviceCaps(PHYSICALOFFSETY);
    // The device tells only the left and top offsets, so the right margin is taken to equal the
    // left.
    m_nRightMargin = m_nLeftMargin;
    // One inch is kept free at the bottom, and the indent unit below is a quarter inch: 75 pixels
    // at 300 dpi.
    m_nBottomReserve = m_nDpiY;
    m_nIndentUnit = m_nDpiX / 4;
    m_strSavedFace.Empty();
}

SPageComposer::~SPageComposer() = default;

void SPageComposer::SetStyleFont(int style) {
    const TextStyle& s = kStyles[std::clamp(style, 0, 4)];
    // A height of 40 stays 40 at 300 dpi and becomes 80 at 600.
    m_nFontHeight = m_nDpiY >= 600 ? s.height * 2 : s.height;
    m_strFace = s.face;
    m_nWeight = s.weight;
    // The label is loaded only with the footer style, so DrawFooter selects that style before it
    // reads the label.
    if (style == 4) m_strPageLabel = SResString(kPageLabel).GetText();
}

CFont* SPageComposer::SelectStyle(int style) {
    // There is room for one saved style only: a second selection overwrites these values.
    m_nSavedFontHeight = m_nFontHeight;
    m_strSavedFace = m_strFace;
    m_nSavedWeight = m_nWeight;
    SetStyleFont(style);
    auto font = std::make_unique<CFont>();
    // A negative height asks for the height of the characters without the internal leading.
    font->CreateFont(-m_nFontHeight, 0, 0, 0, m_nWeight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, m_strFace);
    CFont* previous = m_pDC->SelectObject(font.get());
    // A font selected over a style's own keeps the DC's font from before that style.
    if (!m_pFont) m_pPrevFont = previous;
    // This destroys the previous style's font, which is no longer in the DC because the new one
    // was selected above.
    m_pFont = std::move(font);
    TEXTMETRIC tm{};
    m_pDC->GetTextMetrics(&tm);
    // RestoreStyle does not reset the line height, so NewLine goes on using the last style
    // selected.
    m_nLineHeight = tm.tmHeight + tm.tmExternalLeading;
    m_nIndentUnit = m_nDpiX / 4;
    return previous;
}

void SPageComposer::RestoreStyle() {
    m_nFontHeight = m_nSavedFontHeight;
    m_strFace = m_strSavedFace;
    m_nWeight = m_nSavedWeight;
    // The DC gets its old font back before ours is destroyed; a font must not be deleted while a
    // DC holds it.
    if (m_pPrevFont) m_pDC->SelectObject(m_pPrevFont);
    m_pPrevFont = nullptr;
    m_pFont.reset();
}

void SPageComposer::NewLine(POINT& cursor, int n) {
    cursor.y += n * m_nLineHeight;
    // Goes back to the indent of SetIndent, not to the column where the text started; with n = 0
    // only x changes.
    cursor.x = m_nCurrentLeft;
}

void SPageComposer::MoveX(POINT& cursor, BOOL absolute, int units) {
    if (absolute)
        cursor.x = units * m_nIndentUnit;
    else
        cursor.x += units * m_nIndentUnit;
    cursor.x += m_nCurrentLeft;
}

void SPageComposer::SetIndent(POINT& cursor, int units) {
    m_nCurrentLeft = units * m_nIndentUnit;
    cursor.x = m_nCurrentLeft;
}

// Goes to the printer's own offsets and leaves the indent as it was.
void SPageComposer::ResetCursor(POINT& cursor) {
    cursor.x = m_nLeftMargin;
    cursor.y = m_nTopMargin;
}

int SPageComposer::TextWidth(const char* text) {
    return m_pDC->GetTextExtent(text, int(std::strlen(text))).cx;
}

int SPageComposer::CentredX(const char* text) {
    // Centres on the printable width, not on the physical page.
    return m_pDC->GetDeviceCaps(HORZRES) / 2 - TextWidth(text) / 2;
}

BOOL SPageComposer::TakeLine(CString& line, CString& rest, int width, int startX) {
    line.Empty();
    const int length = rest.GetLength();
    int taken = 0;
    int reached = startX;
    // The character that crosses the width is still taken, and that overrun is what calls for a
    // cut below. With characters 10 wide, width 55 and "one two three", six are taken, reaching
    // 60; the cut at the space leaves "one" and the rest " two three". Without a space to cut at,
    // all the characters taken stay on the line.
    while (taken < length && reached < width) {
        const UINT ch = static_cast<unsigned char>(rest[taken]);
        int w = 0;
        m_pDC->GetCharWidth(ch, ch, &w);
        reached += w;
        ++taken;
    }
    int keep = taken;
    if (taken > 0 && reached > width) {
        // The cut goes before the last space, which opens the rest. A space that already opens the line
        // is no place to cut: the line would be empty and the rest of the paragraph lost.
        for (int i = taken - 1; i > 0; --i)
            if (rest[i] == ' ') {
                keep = i;
                break;
            }
    }
    if (keep > 0) {
        line = rest.Left(keep);
        rest = rest.Mid(keep);
    }
    // FALSE ends the callers' loops: nothing is left, or startX is already at the width. Otherwise
    // at least one character has left rest, so the loops come to an end.
    return !line.IsEmpty();
}

int SPageComposer::CountLines(const char* text, int startX) {
    CString rest = text, line;
    int n = 0;
    // Uses the selected font and the same width as the drawing loops, so the count matches the
    // lines they draw.
    while (TakeLine(line, rest, GetLineWidth(), startX))
        ++n;
    return n;
}

void SPageComposer::BeginForced() {
    m_nForcedDC = m_pDC->SaveDC();
    // Only the bottom edge is meant to cut; the other sides lie a page beyond the paper.
    m_pDC->IntersectClipRect(-m_nPageWidth, -m_nPageHeight, 2 * m_nPageWidth, GetBottomLimit());
}

void SPageComposer::EndForced() {
    // Also brings back the font that was selected at SaveDC, so styles must be selected and
    // restored in step with the forced stretch.
    m_pDC->RestoreDC(m_nForcedDC);
}

BOOL SPageComposer::DrawParagraph(POINT& cursor, const char* text, int style, BOOL centred) {
    SelectStyle(style);
    const int n = CountLines(text, cursor.x);
    // Text without lines counts as fitted and leaves the cursor where it is.
    if (n == 0) {
        RestoreStyle();
        return TRUE;
    }
    const BOOL forced = !Fits(cursor.y, n * m_nLineHeight);
    if (forced && !m_bForceFit) {
        // The style is restored first because DrawFooter selects its own and would overwrite the
        // saved values.
        RestoreStyle();
        DrawFooter();
        ResetCursor(cursor);
        return FALSE;
    }
    if (forced) BeginForced();
    const int x0 = cursor.x;
    CString rest = text, line;
    while (TakeLine(line, rest, GetLineWidth(), x0)) {
        cursor.x = centred ? CentredX(line) : x0;
        m_pDC->TextOut(cursor.x, cursor.y, line);
        cursor.x += TextWidth(line);
        // Breaks only between lines, so the cursor ends just after the last word and not on a new
        // line.
        if (!rest.IsEmpty()) NewLine(cursor, 1);
    }
    if (forced) EndForced();
    RestoreStyle();
    return TRUE;
}

BOOL SPageComposer::DrawLabelled(POINT& cursor, const char* label, int labelStyle, const char* text,
                                 int textStyle) {
    SelectStyle(labelStyle);
    // Label and text are measured together in the label's font, with one line to spare: 3 lines
    // reserve 4 line heights.
    const int reserved = (CountLines(CString(label) + text, cursor.x) + 1) * m_nLineHeight;
    RestoreStyle();
    const BOOL forced = !Fits(cursor.y, reserved);
    if (forced && !m_bForceFit) {
        DrawFooter();
        ResetCursor(cursor);
        return FALSE;
    }
    if (forced) BeginForced();
    SelectStyle(labelStyle);
    m_pDC->TextOut(cursor.x, cursor.y, label);
    cursor.x += TextWidth(label);
    RestoreStyle();
    SelectStyle(textStyle);
    // Every line of the text starts where the label ended, so the text hangs in a column beside
    // it.
    const int hang = cursor.x;
    CString rest = text, line;
    while (TakeLine(line, rest, GetLineWidth(), hang)) {
        cursor.x = hang;
        m_pDC->TextOut(cursor.x, cursor.y, line);
        cursor.x += TextWidth(line);
        if (!rest.IsEmpty()) NewLine(cursor, 1);
    }
    RestoreStyle();
    if (forced) EndForced();
    return TRUE;
}

// w and h come in as the box and go out as the picture's size in it. 400 x 200 in a 100 x 100 box
// has scale 4 and becomes 100 x 50; a smaller picture is enlarged in the same way.
void SPageComposer::FitPicture(int srcWidth, int srcHeight, int& w, int& h) {
    if (w == srcWidth && h == srcHeight) return;
    // A picture without pixels, or a box without room, has no size to keep.
    if (srcWidth <= 0 || srcHeight <= 0 || w <= 0 || h <= 0) {
        w = h = 0;
        return;
    }
    const double scale = std::max(double(srcWidth) / w, double(srcHeight) / h);
    w = int(srcWidth / scale);
    h = int(srcHeight / scale);
}

BOOL SPageComposer::DrawPicture(POINT& cursor, SDib& dib, BOOL draw, int boxWidth, int boxHeight) {
    const BITMAPINFOHEADER* header = dib.IsEmpty() ? nullptr : dib.GetHeader();
    const int srcWidth = header ? int(header->biWidth) : 0;
    // A DIB stored from the top down has a negative height.
    const int srcHeight = header ? std::abs(int(header->biHeight)) : 0;
    int w = boxWidth, h = boxHeight;
    FitPicture(srcWidth, srcHeight, w, h);
    // Tested even when draw is FALSE, so a call that only measures can end the page too.
    const BOOL forced = !Fits(cursor.y, h);
    if (forced && !m_bForceFit) {
        DrawFooter();
        ResetCursor(cursor);
        return FALSE;
    }
    if (draw && w > 0 && h > 0) {
        if (forced) BeginForced();
        dib.Draw(m_pDC, cursor.x, cursor.y, w, h, 0, 0, srcWidth, srcHeight, SRCCOPY, DIB_RGB_COLORS);
        if (forced) EndForced();
        // Moves only to the right: y stays at the picture's top, so text can follow beside it.
        cursor.x += w;
    }
    return TRUE;
}

void SPageComposer::DrawFooter() {
    SelectStyle(4);
    CString text = m_strPageLabel;
    text += VLFormat("%u", m_pInfo ? m_pInfo->m_nCurPage : 0u);
    // Sits exactly on the bottom limit, the strip that Fits keeps free of items.
    m_pDC->TextOut(CentredX(text), GetBottomLimit(), text);
    RestoreStyle();
}

void SPageComposer::GetPrintableArea(CSize& area, CSize& dpi) {
    // The height leaves out the indent unit that GetBottomLimit also takes off, so it is that much
    // larger than the room for items.
    area = CSize(GetLineWidth(), m_nPageHeight - m_nTopMargin - m_nBottomReserve);
    dpi = CSize(m_nDpiX, m_nDpiY);
}

int SPageComposer::CanStretchDIBs() {
    // Gives the flag's own bit and not 1, so test it for nonzero.
    return m_pDC->GetDeviceCaps(RASTERCAPS) & RC_STRETCHDIB;
}
