/*
 * Breaks an item's text and note into lines that fit its rectangle, then draws them. ConstructText
 * expands the strings, and SizeToRectangle repeats LayOut with smaller fonts until the result fits
 * or no further reduction is allowed. LayOut calls FitLine for each line, which takes words from
 * GetNextWord and leaves the one that does not fit to BreakWord. Only a length and a break code
 * are stored per line, so Draw must walk the same strings and skip the same blanks and escapes to
 * find each line again. An escape byte and the character after it end a line, some of them with a
 * rule.
 */
#include "drawing/TextFit.h"

#include "data/CEventStyle.h"
#include "data/CGraphic.h"
#include "data/CTextStyle.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarObj.h"
#include "drawing/FieldContextOf.h"
#include "drawing/Hyphenate.h"
#include "drawing/StockFonts.h"
#include "services/CVelmainApp.h"
#include "services/EngineGlobals.h"

#include "base/Arith.h"
#include "gdi/CDC.h"
#include "ui/CRectTracker.h"
#include "ui/WinUser.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr char kEscape = 27;
constexpr int kMaxLinesPerText = 18;
constexpr WORD kHyphenCode = 1;

// Code of the escape that ended the word last read by GetNextWord, or 0 if there was none. Every
// call to GetNextWord overwrites it.
WORD g_wordKind = 0;

// The C locale's ASCII classes: a byte with the high bit set is neither a blank nor a letter.
bool IsBlank(char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Codes 2 to 6 make Draw handle the rest of the line as a rule, with 6 leaving it blank. Code 7,
// which also covers an escape at the very end of the text, only ends the line. Code 1 is kept for
// hyphens.
WORD RuleCode(char c) {
    switch (c) {
    case '#': return 2;
    case '%': return 3;
    case '&': return 4;
    case '$': return 5;
    case '(': return 6;
    default: return 7;
    }
}

// These values apply when there is no application object to read settings from.
struct FitSettings {
    int hyphenZone = 30;
    int minWordLength = 7;
    BOOL disableHyphenation = FALSE;
    int indentPercent = 8;
    int indentMax = 15;
};

FitSettings Settings() {
    FitSettings f;
    if (const CVelmainApp* app = GetVelmainApp()) {
        const CEngineSettings& s = app->m_Settings;
        f.hyphenZone = s.m_nHyphenZone;
        f.minWordLength = s.m_nMinWordLength;
        f.disableHyphenation = s.m_bDisableHyphenation;
        f.indentPercent = s.m_nSecondLineIndentPercent;
        f.indentMax = s.m_nSecondLineIndentMax;
    }
    return f;
}

// With the defaults, a width of 100 gives 8, while 300 would give 24 and is held to 15. LayOut and
// Draw must use the same indent, or lines would run past the right edge.
int SecondLineIndent(const CRect& text) {
    const FitSettings f = Settings();
    return std::min(MulDiv(text.Width(), f.indentPercent, 100), f.indentMax);
}

int Width(CDC* dc, const char* s, int n) {
    return n > 0 ? dc->GetTextExtent(s, n).cx : 0;
}

// Line height of the selected font: the height of one character, less the internal leading on request.
int LineHeight(CDC* dc, char sample, BOOL reduceLeading) {
    int h = dc->GetTextExtent(&sample, 1).cy;
    if (reduceLeading) {
        TEXTMETRIC tm{};
        if (dc->GetTextMetrics(&tm)) h -= tm.tmInternalLeading;
    }
    return h;
}

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p))
        ++p;
    return p;
}

} // namespace

WORD TextFitWordKind() {
    return g_wordKind;
}

void ResetTextFitState() {
    g_wordKind = 0;
}

// Returns whether anything is left to show after expansion, which may differ from whether the
// input was empty. Capitals are applied last so that expanded fields get them too.
BOOL CCalendarObj::ConstructText(CCalendar& calendar, const char* text, const char* note, int a, int b,
                                 BOOL upperText, BOOL upperNote) {
    Text().Empty();
    Note().Empty();
    const bool hasText = text && *text;
    const bool hasNote = note && *note;
    if (hasText || hasNote) {
        const VLFieldContext context = FieldContextOf(calendar);
        if (hasText) {
            ExpandString(context, CString(text), Text(), b, a);
            SetDateSensitive(FieldCodesDateSensitive());
        }
        if (hasNote) {
            ExpandString(context, CString(note), Note(), b, a);
            // The note may only add date sensitivity; assigning the result would lose what the
            // text has set.
            if (FieldCodesDateSensitive()) SetDateSensitive(TRUE);
        }
    }
    if (upperText) Text().MakeUpper();
    if (upperNote) Note().MakeUpper();
    return !Text().IsEmpty() || !Note().IsEmpty();
}

// Measures the next word without copying it. The returned pointer is text itself, leading blanks
// included, and is null only when nothing remains. For two blanks, "ab", an escape and "#", length
// is 2 + 2 + 2 = 6, wordLength is 2 and g_wordKind becomes 2. Trailing blanks alone still count,
// with wordLength 0.
const char* CCalendarObj::GetNextWord(const char* text, int* length, int* wordLength) {
    g_wordKind = 0;
    int blanks = 0, word = 0, pair = 0;
    if (text) {
        while (IsBlank(text[blanks]))
            ++blanks;
        for (int i = blanks; text[i] && !IsBlank(text[i]); ++i) {
            if (text[i] == kEscape) {
                pair = text[i + 1] ? 2 : 1;
                g_wordKind = RuleCode(text[i + 1]);
                break;
            }
            ++word;
        }
    }
    if (length) *length = blanks + word + pair;
    if (wordLength) *wordLength = word;
    return blanks + word + pair ? text : nullptr;
}

// Fills one line and returns where the next one starts. Null means either that the text is used up
// or that BreakWord found no room, so the caller has to check m_bOverflow. The stored length
// leaves out the escape pair.
const char* CCalendarObj::FitLine(CDC* dc, const char* text, int width, int line) {
    const WORD ln = WORD(line);
    SetHyphen(ln, 0);
    SetLineLen(ln, 0);
    if (!dc || !text) return nullptr;
    int used = 0, count = 0;
    const char* p = text;
    for (;;) {
        int length = 0, wordLength = 0;
        const char* word = GetNextWord(p, &length, &wordLength);
        if (!word) {
            SetHyphen(ln, 0);
            SetLineLen(ln, short(count));
            return nullptr;
        }
        if (g_wordKind != 0) {
            const WORD kind = g_wordKind;
            const int blanks = int(SkipBlanks(word) - word);
            // With no word before the escape, the blanks in front of it are not counted in the
            // line.
            if (wordLength > 0) {
                if (used + Width(dc, word, blanks + wordLength) >= width) {
                    // The escape pair goes with the rest of the word to the next line.
                    g_wordKind = 0;
                    return BreakWord(dc, word, blanks + wordLength, width, used, count, ln);
                }
                count += blanks + wordLength;
            }
            SetHyphen(ln, kind);
            SetLineLen(ln, short(count));
            const char* next = word + length;
            return *next ? next : nullptr;
        }
        const int w = Width(dc, word, length);
        // A word must leave some room: with width 100 and 60 used, a word 40 wide already goes to
        // BreakWord.
        if (used + w >= width) return BreakWord(dc, word, length, width, used, count, ln);
        used += w;
        count += length;
        p = word + length;
    }
}

// Decides where a word that does not fit is split. It tries, in order, moving it whole when little
// room is left, a break at punctuation, moving short or last words whole, a hyphenation point, and
// a plain cut. word and length include the leading blanks; used and count describe what the line
// already holds.
const char* CCalendarObj::BreakWord(CDC* dc, const char* word, int length, int width, int used, int count,
                                    WORD line) {
    const FitSettings settings = Settings();
    // Ends the line in front of the word. The break code needs no change because FitLine has
    // cleared it.
    auto endBefore = [&]() {
        SetLineLen(line, short(count));
        return word;
    };
    auto endAfter = [&](int n, WORD flag) {
        SetHyphen(line, flag);
        SetLineLen(line, short(count + n));
        return word + n;
    };

    const int zone = m_bRelaxHyphen ? 5 : settings.hyphenZone;
    // With width 200 and 175 used, 25 are left, so a zone of 30 moves the word down whole. The
    // relaxed zone of 5 would go on to look for a split.
    if (used > 0 && width - used <= zone) return endBefore();

    int blanks = 0;
    while (blanks < length && IsBlank(word[blanks]))
        ++blanks;
    int letters = 0;
    while (blanks + letters < length && IsLetter(word[blanks + letters]))
        ++letters;

    // Longest fitting prefix first; the hyphen trial measures a copy, never the caller's text.
    int fit = 0, hyphenAt = 0;
    // Stops at 2 so that word[n - 2] below stays inside the word. Once fit is known, shorter
    // prefixes need no measuring and are searched only for room for a hyphen and for punctuation.
    for (int n = length - 2; n >= 2; --n) {
        if (!fit && used + Width(dc, word, n) >= width) continue;
        if (!fit) fit = n;
        if (!hyphenAt) {
            std::string trial(word, size_t(n));
            trial += '-';
            if (used + Width(dc, trial.data(), int(trial.size())) < width) {
                hyphenAt = n;
                if (n + 1 < length && word[n + 1] == '-' && used + Width(dc, word, n + 1) < width)
                    hyphenAt = n + 1;
            }
        }
        // A punctuation break has to leave at least three characters for the next line.
        if (length - n <= 2) continue;
        const char c = word[n - 1];
        switch (c) {
        case '#': case '$': case '(': case '<': case '@': case '[':
            // An opening character belongs to what follows, so it moves to the next line.
            return endAfter(n - 1, 0);
        case ',': case '.': case ':':
            // Keeps numbers such as 1,250 or 10:30 in one piece.
            if (IsDigit(word[n - 2])) continue;
            return endAfter(n, 0);
        case '!': case '%': case '&': case ')': case '+': case '-': case '/': case ';': case '=': case '>':
        case '?': case '\\': case ']': case '_': case '|': case '}':
            return endAfter(n, 0);
        default:
            continue;
        }
    }

    if (letters < settings.minWordLength && used > 0) return endBefore();
    // The last word of a text moves down whole unless hyphenation is relaxed. Looking ahead
    // overwrites g_wordKind, hence the saved copy.
    if (!m_bRelaxHyphen && used > 0) {
        const WORD kind = g_wordKind;
        int l = 0, wl = 0;
        const bool last = GetNextWord(word + length, &l, &wl) == nullptr;
        g_wordKind = kind;
        if (last) return endBefore();
    }
    // Needs five letters or more, and room for at least three of them plus the hyphen.
    if (hyphenAt - blanks > 2 && letters > 4 && !settings.disableHyphenation) {
        std::vector<BYTE> gaps(size_t(letters) + 1, 0);
        HyphenateWord(word + blanks, WORD(std::min(letters, 0xFFFF)), gaps.data());
        // Keeps the split within what fits together with a hyphen. One blank, 10 letters and
        // hyphenAt 8 give min(9, 6) = 6, and a split there takes 1 + 6 + 1 = 8 characters.
        const int last = std::min(letters - 1, hyphenAt - blanks - 1);
        // A higher priority wins even if it lies further left; among equals the rightmost gap is
        // taken. Stopping at g = 3 keeps at least four letters in front of the hyphen.
        for (BYTE priority = 3; priority >= 1; --priority) {
            for (int g = last; g >= 3; --g)
                if (gaps[size_t(g)] == priority) return endAfter(blanks + g + 1, kHyphenCode);
        }
    }
    if (fit > 0) {
        if (hyphenAt > 0 && (hyphenAt > blanks + 1 || used == 0)) return endAfter(hyphenAt, kHyphenCode);
        // Fewer than three visible characters are not worth leaving behind when the line already
        // has other words.
        if (used > 0 && fit < blanks + 3) return endBefore();
        return endAfter(fit, 0);
    }
    // Nothing of the word fits here. It may still fit on a line of its own; if this line is empty
    // too, the item overflows.
    if (used > 0) return endBefore();
    SetOverflow(TRUE);
    return nullptr;
}

void CCalendarObj::PositionText(CCalendar& calendar, CDC* dc, CEventStyle& textStyle, CEventStyle& noteStyle) {
    LayOut(calendar, dc, textStyle, noteStyle);
}

void CCalendarObj::PositionText(CCalendar& calendar, CDC* dc, CTextStyle& style) {
    LayOut(calendar, dc, style, style);
}

// Lays out the text in a first pass and the note in a second, in the height the text has left.
// TextRect is both input and output: its width and height set the limits, and its bottom is then
// pulled up to the lines made. Callers that try again must restore it first.
void CCalendarObj::LayOut(CCalendar& calendar, CDC* dc, CTextStyle& textStyle, CTextStyle& noteStyle) {
    SetLineCnt(0);
    SetNoteLine(0);
    m_bOverflow = FALSE;
    if (Text().IsEmpty() && Note().IsEmpty()) {
        TextRect().SetRectEmpty();
        return;
    }
    if (!dc || TextRect().Width() <= 0) {
        SetOverflow(TRUE);
        return;
    }
    const CRect start = TextRect();
    const CRect picture = GraphicRect();
    const int indent = SecondLineIndent(start);
    bool beside = HasGraphic() && start.top < picture.bottom;
    // Lines stay beside the picture until they have passed its height plus 2 units.
    const int pictureHeight = picture.bottom - picture.top + 2;
    const VLLayout* layout = calendar.GetLayout();
    const bool notes = layout && layout->showNotes && !m_bNoNotes && !Note().IsEmpty();

    int width = start.Width();
    int usedHeight = 0;
    int textLineHeight = 0, noteLineHeight = 0;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && !notes) break;
        CTextStyle& style = pass == 0 ? textStyle : noteStyle;
        const CString& source = pass == 0 ? Text() : Note();
        if (source.IsEmpty()) continue;
        if (pass == 1) {
            // Index of the first note line. It is 0 when there is no text, so Draw cannot rely on
            // it alone.
            SetNoteLine(GetLineCnt());
            if (noteStyle.GetAlignment() != textStyle.GetAlignment() && GetLineCnt() >= 1) {
                if (textStyle.GetAlignment() == 1)
                    width += indent;
                else if (textStyle.GetAlignment() == 2 || textStyle.GetAlignment() == 3)
                    width -= indent;
            }
        }
        const int available = start.Height() - usedHeight;
        // Has to come before any measuring, since line height and word widths are taken from the
        // selected font.
        SelectOccurFont(calendar, dc, *this, style);
        const int lineHeight = LineHeight(dc, 'X', m_bReduceLeading);
        (pass == 0 ? textLineHeight : noteLineHeight) = lineHeight;
        if (lineHeight <= 0 || available < lineHeight) {
            SetOverflow(TRUE);
            return;
        }
        // Lines due to be truncated are laid out as well and dropped at the end. A height of 50
        // with lines of 12 allows 4, or 6 when m_Truncate is 2, and never more than 18 for the
        // text or for the note.
        const int maxLines =
            std::min(int(m_Truncate) + std::min(available / lineHeight, kMaxLinesPerText), kMaxLinesPerText);
        const WORD alignment = style.GetAlignment();
        int made = 0;
        for (const char* p = static_cast<const char*>(source); p;) {
            p = SkipBlanks(p);
            if (!*p) break; // trailing blanks make no line of their own
            if (made >= maxLines) {
                SetOverflow(TRUE);
                return;
            }
            const WORD line = WORD(GetLineCnt());
            bool underPicture = false;
            if (beside && usedHeight > pictureHeight) {
                width = std::max(start.right, picture.right) - std::min(start.left, picture.left);
                // A left-aligned line past the first is still drawn indented.
                if (alignment == 1 && line > 1) width -= indent;
                beside = false;
                underPicture = true;
            }
            usedHeight += lineHeight;
            // Taken off once, at the second line, and kept for those that follow. The index runs
            // on from text to note, as it does in Draw.
            if (line == 1 && alignment == 1) width -= indent;
            p = FitLine(dc, p, width, line);
            // FitLine also returns null at the normal end of the text; only the flag tells the two
            // apart.
            if (m_bOverflow) {
                SetOverflow(TRUE);
                return;
            }
            // Tells Draw at which line to widen its edges in the same way.
            if (underPicture) SetUnderGraphicHyphen(line);
            TextRect().bottom = start.top + usedHeight;
            IncLineCnt(1);
            ++made;
        }
    }

    if (m_Truncate > 0) {
        const short count = GetLineCnt();
        // At least one line is kept, even if the truncation asks for more than there are.
        SetLineCnt(m_Truncate >= count ? short(1) : short(count - m_Truncate));
        // Draw puts three dots over the last three characters, so a single line this short would
        // show nothing else.
        if (GetLineCnt() == 1 && GetLineLen(0) <= 3) {
            SetOverflow(TRUE);
            return;
        }
        if (GetNoteLine() > GetLineCnt()) SetNoteLine(0);
        const int textLines = GetNoteLine() ? GetNoteLine() : GetLineCnt();
        // Recomputes the height from the lines kept: two text lines of 12 and one note line of 10
        // give 34.
        int height = textLineHeight * textLines;
        if (GetNoteLine()) height += noteLineHeight * (GetLineCnt() - GetNoteLine());
        TextRect().bottom = start.top + height;
    }
}

// Clears what earlier attempts have set, then lays the item out again after each accepted font
// reduction. The loop ends because every round adds 15 percent and the reduction is refused from
// 99 on.
void CCalendarObj::SizeToRectangle(CCalendar& calendar, CDC* dc, CTextStyle& style) {
    m_bOverflow = m_bIncomplete = m_bReduceGraphic = m_bNoGraphic = m_bNoNotes = FALSE;
    m_FontPercentReduction = 0;
    m_bRelaxHyphen = FALSE;
    m_Truncate = 0;
    m_bReduceLeading = m_bGraphicOverflow = m_bLockTextSize = FALSE;
    const CRect text = TextRect();
    // An overflow empties the picture rectangle too; each try starts from both.
    const CRect picture = GraphicRect();
    for (;;) {
        TextRect() = text;
        GraphicRect() = picture;
        PositionText(calendar, dc, style);
        if (!m_bOverflow || !CalculateFontReduction(calendar, dc, style)) break;
    }
}

// Tries the next step of 15, 30, 45, 60, 75 and 90 percent. It is accepted only if the scaled font
// still reaches the layout's minimum point size. SelectOccurFont applies the stored percentage on
// the next try, so the style itself stays unchanged; after a refusal the last accepted value
// remains.
BOOL CCalendarObj::CalculateFontReduction(CCalendar& calendar, CDC*, CTextStyle& style) {
    const WORD percent = WORD(m_FontPercentReduction + 15);
    if (percent < 99) {
        LOGFONT logfont = *style.GetLogFont();
        const int points = ScaleLogFontPercent(calendar, &logfont, percent);
        const VLLayout* layout = calendar.GetLayout();
        const int minimum = layout ? layout->overflowMinimumSize : 0;
        if (points >= minimum) {
            m_FontPercentReduction = percent;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CCalendarObj::CalculateTruncate(CCalendar&, CDC*, CTextStyle&) {
    return FALSE;
}

void CCalendarObj::DisplayItem(CCalendar& calendar, CDC* dc, CEventStyle& textStyle, CEventStyle& noteStyle) {
    Draw(calendar, dc, textStyle, noteStyle, &textStyle);
}

// A plain text style carries no picture, so only the lines are drawn.
void CCalendarObj::DisplayItem(CCalendar& calendar, CDC* dc, CTextStyle& style) {
    Draw(calendar, dc, style, style, nullptr);
}

namespace {

// Draws the rest of a line from x to right at the baseline. Black rules use the engine's utility pens.
void DrawRule(CDC* dc, WORD code, int x, int right, int baseline) {
    if (code == 6 || x >= right) return;
    const COLORREF color = dc->GetTextColor();
    EngineGlobals& globals = GetEngineGlobals();
    CPen* utility = nullptr;
    int style = int(PS_SOLID), width = 0;
    switch (code) {
    // Dashes and dots keep width 0 because GDI draws such pens solid when they are wider than one
    // unit.
    case 3: style = int(PS_DASH); utility = &globals.m_penDash; break;
    case 4: style = int(PS_DOT); utility = &globals.m_penDot; break;
    case 5: width = 2; utility = &globals.m_penWide; break;
    default: break;
    }
    CPen own;
    CPen* pen = nullptr;
    // Other colours, and utility pens that have no handle, fall through to a pen made for this one
    // rule.
    if (color == 0 && utility && utility->GetSafeHandle())
        pen = utility;
    else if (own.CreatePen(style, width, color))
        pen = &own;
    if (!pen) return;
    CPen* old = dc->SelectObject(pen);
    dc->MoveTo(x, baseline);
    dc->LineTo(right, baseline);
    // The local pen is destroyed on return and must not stay selected.
    if (old) dc->SelectObject(old);
}

} // namespace

// Draws the picture, then each line from the table LayOut has filled, so layout must come first.
// pos walks through the source string; it has to skip exactly what LayOut and FitLine left out of
// the line lengths, or all later lines would be shifted.
void CCalendarObj::Draw(CCalendar& calendar, CDC* dc, CTextStyle& textStyle, CTextStyle& noteStyle,
                        CEventStyle* pictureStyle) {
    if (!dc) return;
    const bool showAll = calendar.IsNoDisplay();
    const bool textVisible = GetLineCnt() > 0 && HasText() && calendar.IsVisible(dc, TextRect());
    const bool pictureVisible = HasGraphic() && calendar.IsVisible(dc, GraphicRect());
    if (!showAll && !textVisible && !pictureVisible) return;

    if (!m_bGrayGraphic && pictureStyle && HasGraphic() && (showAll || pictureVisible) &&
        calendar.IsPrintPicture(dc)) {
        if (CGraphic* graphic = pictureStyle->GetGraphicPtr())
            graphic->Display(dc, &GraphicRect(), *pictureStyle->GetGraphicStyle(), pictureStyle->GetTextColor());
    }

    if (Text().IsEmpty() && Note().IsEmpty()) return;
    const CRect text = TextRect();
    const CRect picture = GraphicRect();
    bool beside = HasGraphic() && text.top < picture.bottom;
    const int indent = SecondLineIndent(text);

    // The character used to measure line height. It falls back to 'X' when the first line is empty
    // or starts with a blank or control character.
    auto sampleOf = [](const CString& s, short firstLineLength) {
        const char c = s.IsEmpty() ? 0 : s[0];
        return firstLineLength == 0 || BYTE(c) <= ' ' ? 'X' : c;
    };
    SelectOccurFont(calendar, dc, *this, textStyle);
    int lineHeight = LineHeight(dc, sampleOf(Text(), GetLineLen(0)), m_bReduceLeading);
    WORD alignment = textStyle.GetAlignment();

    const CString* source = &Text();
    size_t pos = 0;
    bool inNote = false;
    int left = text.left, right = text.right;
    int y = text.top;
    const short lines = GetLineCnt();
    for (short i = 0; i < lines; ++i) {
        const bool textUsed = pos >= size_t(source->GetLength());
        // The note starts at its recorded line, or once the text is used up, which covers a
        // recorded line of 0.
        if (!inNote && !Note().IsEmpty() && ((GetNoteLine() > 0 && i == GetNoteLine()) || textUsed)) {
            inNote = true;
            source = &Note();
            pos = 0;
            SelectOccurFont(calendar, dc, *this, noteStyle);
            lineHeight = LineHeight(dc, sampleOf(Note(), GetLineLen(WORD(i))), m_bReduceLeading);
            alignment = noteStyle.GetAlignment();
        }
        const char* data = static_cast<const char*>(*source);
        const size_t size = size_t(source->GetLength());
        const WORD code = GetHyphen(WORD(i)) & 0x7F;
        // LayOut has marked the first line below the picture. Centred lines gain room on both
        // sides, right-aligned ones on the right, others on the left, and the new edges hold for
        // the remaining lines.
        if (beside && IsUnderGraphicHyphen(WORD(i))) {
            if (alignment == 2) {
                left = std::min(text.left, picture.left);
                right = std::max(text.right, picture.right);
            } else if (alignment == 3) {
                right = std::max(text.right, picture.right);
            } else {
                left = std::min(text.left, picture.left);
            }
            beside = false;
        }

        for (;;) {
            // Steps over an escape pair left by the line before. On a line with a rule the pair is
            // kept, since it marks where the rule begins.
            if (code < 2 || code > 6) {
                if (pos + 1 < size && data[pos] == kEscape) {
                    pos += 2;
                    continue;
                }
            }
            if (pos < size && IsBlank(data[pos])) {
                ++pos;
                continue;
            }
            break;
        }
        // Never past the string, whatever the line table says.
        const size_t count = std::min(size_t(std::max<short>(GetLineLen(WORD(i)), 0)), size - pos);
        std::string shown(data + pos, count);
        // The hyphen goes into the copy only, so pos still advances by the characters of the
        // source. None is added if the text has one right after the break.
        if (code == kHyphenCode && !(pos + count < size && data[pos + count] == '-')) shown += '-';
        // The last line kept shows that text is missing: "Meeting" becomes "Meet...".
        if (m_Truncate != 0 && i == lines - 1) {
            if (shown.size() >= 3)
                shown.replace(shown.size() - 3, 3, "...");
            else
                shown = "...";
        }
        const int shownWidth = Width(dc, shown.data(), int(shown.size()));
        int x = left;
        if (alignment == 2)
            x = left + (right - shownWidth - left) / 2;
        else if (alignment == 3)
            x = right - shownWidth;
        // A line wider than its space starts at the left edge rather than before it.
        x = std::max(x, left);
        // Uses the space LayOut took off the width from the second line on.
        if (alignment == 1 && i > 0) x += indent;
        if (!shown.empty()) dc->ExtTextOut(x, y, 0, nullptr, shown.data(), UINT(shown.size()), nullptr);
        pos += count;

        if (code >= 2 && code <= 6) {
            // The stored length stops before the escape and any blanks in front of it, so move
            // past both and the pair's second character.
            while (pos < size && data[pos] != kEscape)
                ++pos;
            pos = std::min(pos + 2, size);
            TEXTMETRIC tm{};
            dc->GetTextMetrics(&tm);
            // Left-aligned text is followed by the rule; centred or right-aligned text has it run
            // underneath from its first character.
            const int from = alignment == 2 || alignment == 3 ? x : x + shownWidth;
            DrawRule(dc, code, from, text.right, y + tm.tmAscent);
        }
        y += lineHeight;
    }

    if (IsSelected()) {
        CRectTracker tracker;
        SetupTrackerRect(dc, tracker);
        tracker.Draw(dc);
    }
}

// The flag changes even if the item has no area or the calendar no window; then there is just
// nothing to repaint.
void CCalendarObj::ProcessSelect(CCalendar& calendar, BOOL select) {
    SetSelected(select);
    CRect r;
    ObjectRect(r);
    const HWND wnd = calendar.GetSafeHwnd();
    if (r.IsRectEmpty() || !wnd) return;
    // The window is invalidated in device units of the calendar's mapping.
    if (HDC hdc = ::GetDC(wnd)) {
        CDC dc;
        dc.Attach(hdc);
        // Sets the calendar's mapping on the fresh DC, without which LPtoDP would convert with the
        // default one.
        calendar.SetupDC(&dc);
        dc.LPtoDP(&r);
        dc.Detach();
        ::ReleaseDC(wnd, hdc);
    }
    ::InvalidateRect(wnd, &r, TRUE);
}

// An unselected item gets style 0, without border or handles, and the tracker's rectangle is left
// alone. Without a dc the rectangle stays in logical units.
void CCalendarObj::SetupTrackerRect(CDC* dc, CRectTracker& tracker) {
    if (!IsSelected()) {
        tracker.m_nStyle = 0;
        return;
    }
    CRect r;
    FetchItemRect(r);
    if (dc) dc->LPtoDP(&r);
    tracker.m_rect = r;
    tracker.m_nStyle = CRectTracker::solidLine | CRectTracker::resizeOutside;
}
