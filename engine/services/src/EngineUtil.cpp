/*
 * Collects the engine's helpers: unit and colour conversion, list tokens, 16-bit font and border
 * records, font measuring, boxed text and profile keys. Helpers that need settings or the calendar
 * view look them up through the application object at each call and have a fixed answer or do
 * nothing when it is missing. LogFont16At and ConvertOldLogFont together turn stored bytes into a
 * LOGFONT, and PointToSize searches by calling GetPointSize repeatedly. The alias table and two
 * path strings are state shared by the whole process.
 */
#include "services/EngineUtil.h"
#include "services/LogFont16.h"

#include "data/VLCalDoc.h"
#include "drawing/CBorder.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"
#include "velbase/VLPath.h"

#include "base/LittleEndian.h"
#include "base/System.h"
#include "gdi/CDC.h"
#include "settings/Profile.h"

#include <cstdlib>
#include <cstring>
#include <cstring>
#include <string>

namespace {

// Whole hundreds and the remainder converted apart, in extended precision over the float constants.
int Convert(int value, float factor, int bias) {
    // Zero is returned at once, since the bias would otherwise turn it into 1 or -1.
    if (value == 0) return 0;
    // The sign is set aside so that the bias and the truncation act alike on both sides of zero:
    // 100 gives 40 inches and -100 gives -40. Widening first keeps the smallest int from
    // overflowing.
    const long long magnitude = std::llabs(static_cast<long long>(value));
    const long long whole = magnitude / 100, rest = magnitude % 100;
    const long double r = static_cast<long double>(whole) * 100 * factor +
                          static_cast<long double>(rest) * 100 * factor * 0.01f + bias;
    const long long result = static_cast<long long>(r);
    return static_cast<int>(value < 0 ? -result : result);
}

struct GraphicAlias {
    DWORD from, to;
};
// The utility unit's own state: the alias table and the work strings.
GraphicAlias g_aliases[50];
// Number of slots of g_aliases in use, from 0 to 50; new entries go at this index.
int g_aliasCount = 0;
CString g_replacedPath, g_fileNameWork;

// Only the text is folded to lower case, so prefix must be given in lower case. The length is
// checked because the text may have no terminator.
bool StartsWithNoCase(const char* text, size_t length, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= length) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The low byte comes first: bytes 0x34, 0x12 give 0x1234. Building the value from bytes needs no
// alignment and does not depend on the machine's byte order.
WORD Word(const BORDER16* b, int at) {
    return WORD(b->bytes[at] | b->bytes[at + 1] << 8);
}
DWORD Dword(const BORDER16* b, int at) {
    return DWORD(Word(b, at)) | DWORD(Word(b, at + 2)) << 16;
}

} // namespace

// The biases of the two conversions pull in opposite directions to offset truncation: 100 becomes
// 39.37 + 1, cut to 40, and ConvertToMetric(40) is 101.6 - 1, cut to 100 again.
int ConvertToInches(int value) {
    return Convert(value, 0.39370078f, 1);
}

int ConvertToMetric(int value) {
    return Convert(value, 2.54f, -1);
}

// Returns the position of the delimiter, not the one after it, so the caller adds 1 before asking
// for the next token. In "a; b" position 0 gives "a" and returns 1; position 2 skips the blank,
// gives "b" and returns 4. Blanks before a delimiter stay in the token. At or past the end the
// token is empty and pos comes back unchanged.
WORD NextToken(WORD pos, const CString& text, CString& token, char delimiter) {
    token.Empty();
    const int length = text.GetLength();
    if (pos >= length) return pos;
    if (delimiter == 0) {
        const CVelmainApp* app = GetVelmainApp();
        delimiter = app && app->m_Settings.m_chListSeparator ? app->m_Settings.m_chListSeparator : ';';
    }
    int i = pos;
    while (i < length && text[i] == ' ')
        ++i;
    const int start = i;
    while (i < length && text[i] != delimiter)
        ++i;
    token = text.Mid(start, i - start);
    return WORD(i);
}

// Each channel below 0x80 sets the bit of its complement: 2 for red, 1 for green, 4 for blue. Pure
// red therefore gives 5, which CmyToRgb turns back into pure red. Black is answered with 0 before
// the bits are looked at.
BYTE RgbToCmy(COLORREF color) {
    if ((color & 0xFFFFFF) == 0) return 0;
    BYTE cmy = 0;
    if (GetRValue(color) < 0x80) cmy |= 2;
    if (GetGValue(color) < 0x80) cmy |= 1;
    if (GetBValue(color) < 0x80) cmy |= 4;
    return cmy;
}

COLORREF CmyToRgb(BYTE cmy) {
    if (cmy == 0) return 0;
    return RGB((cmy & 2) ? 0 : 0xFF, (cmy & 1) ? 0 : 0xFF, (cmy & 4) ? 0 : 0xFF);
}

CString DumpBool(BOOL b) {
    return b ? "TRUE " : "FALSE ";
}

WORD FetchWindowsVersion() {
    const DWORD v = GetVersion();
    // GetVersion keeps the major number in the lowest byte and the minor in the next, so 0x0A03 is
    // 3.10 and gives 1. Later versions give 2.
    const int major = int(v & 0xFF), minor = int((v >> 8) & 0xFF);
    if (major < 3 || (major == 3 && minor == 0)) return 0;
    if (major == 3 && minor == 10) return 1;
    return 2;
}

BOOL ValidateDLLVersion(CString&) {
    return TRUE;
}

namespace {
CCalendar* CurrentCalendarView() {
    CVelmainApp* app = GetVelmainApp();
    VLCalDoc* doc = app ? app->m_pCurrentCalDoc : nullptr;
    return doc ? doc->Calendar() : nullptr;
}
} // namespace

// Each call needs a matching HideWaitCursor while the same calendar is current, because both act
// on the view current at that moment.
void ShowWaitCursor() {
    if (CCalendar* view = CurrentCalendarView()) view->BeginWaitCursor();
}

void HideWaitCursor() {
    if (CCalendar* view = CurrentCalendarView()) view->EndWaitCursor();
}

BOOL GetDefaultPrinter() {
    return FALSE;
}

// Reads the packed 16-bit layout field by field, so p needs no alignment but must offer 18 bytes
// plus the face name. The SHORT casts keep negative sizes: 0xFFF0 becomes -16.
tagLOGFONT16 LogFont16At(const BYTE* p) {
    tagLOGFONT16 f{};
    f.lfHeight = SHORT(GetLE16(p));
    f.lfWidth = SHORT(GetLE16(p + 2));
    f.lfEscapement = SHORT(GetLE16(p + 4));
    f.lfOrientation = SHORT(GetLE16(p + 6));
    f.lfWeight = SHORT(GetLE16(p + 8));
    f.lfItalic = p[10];
    f.lfUnderline = p[11];
    f.lfStrikeOut = p[12];
    f.lfCharSet = p[13];
    f.lfOutPrecision = p[14];
    f.lfClipPrecision = p[15];
    f.lfQuality = p[16];
    f.lfPitchAndFamily = p[17];
    std::memcpy(f.lfFaceName, p + 18, sizeof f.lfFaceName);
    return f;
}

void ConvertOldLogFont(LOGFONT* out, const tagLOGFONT16* in) {
    *out = LOGFONT{};
    out->lfHeight = in->lfHeight;
    out->lfWidth = in->lfWidth;
    out->lfEscapement = in->lfEscapement;
    out->lfOrientation = in->lfOrientation;
    out->lfWeight = in->lfWeight;
    out->lfItalic = in->lfItalic;
    out->lfUnderline = in->lfUnderline;
    out->lfStrikeOut = in->lfStrikeOut;
    out->lfCharSet = in->lfCharSet;
    // The old name may fill all LF_FACESIZE bytes without a terminator, so the search is bounded.
    const void* nul = std::memchr(in->lfFaceName, 0, LF_FACESIZE);
    const size_t length = nul ? size_t(static_cast<const char*>(nul) - in->lfFaceName) : size_t(LF_FACESIZE);
    const char* face = in->lfFaceName;
    std::string replacement;
    if (StartsWithNoCase(face, length, "modern"))
        replacement = "Arial";
    else if (StartsWithNoCase(face, length, "roman"))
        replacement = "Times New Roman";
    else
        replacement.assign(face, std::min(length, size_t(LF_FACESIZE - 1)));
    // No terminator is copied. It comes from the zeroed LOGFONT, which is why the name is cut to
    // LF_FACESIZE - 1 characters.
    std::memcpy(out->lfFaceName, replacement.data(), replacement.size());
}

// The sides are stored as left, top, right, bottom in bytes 9 to 12. The flags in byte 15 are
// independent bits: 5 means disabled and fit to text.
void Border16ToBorder(const BORDER16* in, CBorder* out) {
    out->SetBorderColor(Dword(in, 0));
    out->SetShadeColor(Dword(in, 16));
    out->SetWidth(Word(in, 6));
    out->SetBorderType(in->bytes[8]);
    out->SetLeftBorder(in->bytes[9]);
    out->SetRightBorder(in->bytes[11]);
    out->SetBottomBorder(in->bytes[12]);
    out->SetTopBorder(in->bytes[10]);
    out->SetShadeType(in->bytes[14]);
    const BYTE flags = in->bytes[15];
    out->SetDisable((flags & 1) != 0);
    out->SetShade((flags & 2) != 0);
    out->SetFitToText((flags & 4) != 0);
    out->SetSmallRound((flags & 8) != 0);
}

// Once 50 pairs are held, further ones are dropped without notice.
void AddGraphicAlias(WORD from, WORD to) {
    if (g_aliasCount >= 50) return;
    g_aliases[g_aliasCount++] = GraphicAlias{from, to};
}

int GetGraphicAliasCount() {
    return g_aliasCount;
}

WORD CreateFilenameStr(VLPath&, CString& out, WORD) {
    out.Empty();
    return 0;
}

void GraphicReplaced(VLPath& path, int n) {
    g_replacedPath = path;
    VLPath work(g_replacedPath);
    CreateFilenameStr(work, g_fileNameWork, WORD(n));
}

// The first equal entry wins. Index 0 also stands for a colour that is not in the table and for a
// missing application, so the caller cannot tell these apart.
WORD RgbToStandardColor(COLORREF color) {
    const CVelmainApp* app = GetVelmainApp();
    if (!app) return 0;
    for (WORD i = 0; i < 16; ++i)
        if (app->m_Settings.m_Colors[i] == color) return i;
    return 0;
}

COLORREF StandardColorToRgb(WORD index) {
    const CVelmainApp* app = GetVelmainApp();
    if (!app) return 0;
    return app->m_Settings.m_Colors[index < 16 ? index : 16];
}

// Halving truncates and the result is at least 2: a margin of 3 gives 2, a margin of 10 gives 5.
int GetHalfEventMarginX() {
    const CVelmainApp* app = GetVelmainApp();
    return std::max(2, app ? app->m_Settings.m_nEventMarginX / 2 : 0);
}

int GetHalfEventMarginY() {
    const CVelmainApp* app = GetVelmainApp();
    return std::max(2, app ? app->m_Settings.m_nEventMarginY / 2 : 0);
}

void TextInBox(CDC* pDC, CString& text, RECT* pRect) {
    CVelmainApp* app = GetVelmainApp();
    if (!pDC || !pRect || !app) return;
    CEngineSettings& s = app->m_Settings;
    const RECT& r = *pRect;
    if (s.m_nDisplayType == 2 || s.m_nDisplayType == 4) {
        CGdiObject* old = pDC->SelectStockObject(BLACK_PEN);
        pDC->Rectangle(r.left, r.top, r.right, r.bottom);
        pDC->SelectObject(old);
    } else {
        // Sunken: light from the top left, the box's own edges grey there and white below and right.
        CPen* old = pDC->SelectObject(&s.m_Pens[2]);
        pDC->MoveTo(r.right - 1, r.top);
        pDC->LineTo(r.right - 1, r.bottom - 1);
        pDC->LineTo(r.left, r.bottom - 1);
        pDC->SelectObject(&s.m_Pens[3]);
        // LineTo leaves out its end point. The grey line starts on the corner the white one left
        // undrawn, and stops short of the top right pixel that the white one began with.
        pDC->MoveTo(r.left, r.bottom - 1);
        pDC->LineTo(r.left, r.top);
        pDC->LineTo(r.right - 1, r.top);
        // The pens belong to the settings and outlive this call, so the DC must not keep one
        // selected.
        pDC->SelectObject(old);
    }
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CRect box(r);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    // The empty test has to come first, since the next one reads the last character. A trailing
    // blank asks for left alignment, and text as wide as the box is set left too so that its
    // beginning stays visible.
    if (text.IsEmpty() || text[text.GetLength() - 1] == ' ' || pDC->GetTextExtent(text).cx >= box.Width()) {
        box.left += 5;
        format |= DT_LEFT;
    } else {
        format |= DT_CENTER;
    }
    pDC->DrawText(text, box, format);
    pDC->SetBkMode(oldMode);
}

// Creates the font, selects it and reads its real metrics. Returns 0 if the font, the DC or the
// resolution cannot be had.
int GetPointSize(LOGFONT* pLogFont) {
    CFont font;
    if (!pLogFont || !font.CreateFontIndirect(pLogFont)) return 0;
    // Measured where the calendar is drawn; before there is one, on the display.
    CCalendar* view = CurrentCalendarView();
    HWND window = view ? view->GetSafeHwnd() : nullptr;
    HDC windowDC = window ? ::GetDC(window) : nullptr;
    CDC dc;
    if (windowDC ? !dc.Attach(windowDC) : !dc.CreateIC("DISPLAY", nullptr, nullptr, nullptr)) {
        if (windowDC) ::ReleaseDC(window, windowDC);
        return 0;
    }
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    // Detaching first keeps the CDC destructor from deleting a DC that has to go back to its
    // window through ReleaseDC.
    if (windowDC) ::ReleaseDC(window, dc.Detach());
    const CVelmainApp* app = GetVelmainApp();
    int dpi = app ? app->m_Settings.m_nScreenLogPixelsY : 0;
    if (dpi <= 0) dpi = dc.GetDeviceCaps(LOGPIXELSY);
    if (dpi <= 0) return 0;
    // The factor 720 is 72 points per inch in tenths, and adding 5 rounds to whole points. For 16
    // pixels at 96 dpi: 16 * 720 / 96 = 120, then 125 / 10 = 12.
    return ((tm.tmHeight - tm.tmInternalLeading) * 720 / dpi + 5) / 10;
}

// Tries growing character heights until the measured size reaches points, and returns the height
// as a positive number; the caller's LOGFONT is not changed.
int PointToSize(LOGFONT* pLogFont, int points) {
    if (!pLogFont) return 0;
    LOGFONT lf = *pLogFont;
    int h = 1;
    for (;;) {
        lf.lfHeight = -h;
        // The limit of 2000 also ends the search when GetPointSize keeps returning 0.
        if (GetPointSize(&lf) >= points || h > 2000) return h;
        // Steps widen with the height to save font creations, so from 100 up the answer may
        // overshoot the smallest fitting height by a few units.
        h += h < 100 ? 1 : h < 200 ? 2 : h < 500 ? 4 : 10;
    }
}

BOOL CreatePrinterDC(CDC* pDC, int, CPaperStock&) {
    if (pDC && pDC->m_hDC) pDC->DeleteDC();
    return FALSE;
}

// A null key name asks for all keys of the section, each ended by a NUL. The explicit length keeps
// those NULs inside keys. An empty file name reads WIN.INI.
WORD FetchProfileKeys(const CString& section, CString& keys, WORD size, const CString& file) {
    keys.Empty();
    if (size == 0) return 0;
    std::string buffer(size_t(size) + 2, '\0');
    const DWORD length = file.IsEmpty()
                             ? GetProfileString(section, nullptr, "", buffer.data(), size)
                             : GetPrivateProfileString(section, nullptr, "", buffer.data(), size, file);
    keys = CString(buffer.data(), int(length));
    WORD count = 0;
    // A key is counted at its last character: for "ab", NUL, "c", NUL the hits are b and c, giving
    // 2. The length test covers a last key that has no NUL within the returned length.
    for (DWORD i = 0; i < length; ++i)
        if (buffer[i] != '\0' && (i + 1 == length || buffer[i + 1] == '\0')) ++count;
    return count;
}
