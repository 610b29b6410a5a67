#pragma once
// A positioned piece of text and picture on a calendar page: its laid-out text, its picture rectangle and
// the overflow corrections in force for it.

#include "base/CObject.h"
#include "base/Geometry.h"
#include "data/CGraphicLoc.h"
#include "data/CTextLoc.h"

class CCalendar;
class CDC;
class CEventStyle;
class CRectTracker;
class CTextStyle;

class CCalendarObj : public CObject {
    DECLARE_DYNAMIC(CCalendarObj)
public:
    enum OBJECT_LOCATION { OL_OUTSIDE = 0, OL_INSIDE = 1 };

    // Line flags are kept for the first lines only; later lines read 0 and drop what is written.
    static constexpr WORD kLastFlaggedLine = 16;

    CCalendarObj();
    CCalendarObj(const CCalendarObj& other);
    CCalendarObj& operator=(const CCalendarObj& other);
    ~CCalendarObj() override = default;

    // Calendar objects are never archived.
    void Serialize(CArchive&) override {}

    void Reset();
    void SetEqual(const CCalendarObj& other);

    CString& Text() { return m_TextLoc.Text(); }
    const CString& Text() const { return m_TextLoc.Text(); }
    CString& Note() { return m_TextLoc.Note(); }
    const CString& Note() const { return m_TextLoc.Note(); }
    CTextLoc& TextLoc() { return m_TextLoc; }
    const CTextLoc& TextLoc() const { return m_TextLoc; }
    CGraphicLoc& GraphicLoc() { return m_GraphicLoc; }
    const CGraphicLoc& GraphicLoc() const { return m_GraphicLoc; }
    CRect& TextRect() { return m_TextLoc.TextRect(); }
    const CRect& TextRect() const { return m_TextLoc.TextRect(); }
    CRect& GraphicRect() { return m_GraphicLoc.GraphicRect(); }
    const CRect& GraphicRect() const { return m_GraphicLoc.GraphicRect(); }

    short GetLineCnt() const { return m_TextLoc.GetLineCnt(); }
    void SetLineCnt(short n) { m_TextLoc.SetLineCnt(n); }
    short IncLineCnt(short n) { return m_TextLoc.IncLineCnt(n); }
    short DecLineCnt(short n) { return m_TextLoc.DecLineCnt(n); }
    short GetLineLen(WORD i) const { return m_TextLoc.GetLineLen(i); }
    void SetLineLen(WORD i, short n) { m_TextLoc.SetLineLen(i, n); }
    WORD GetHyphen(WORD i) const { return i <= kLastFlaggedLine ? m_TextLoc.GetHyphen(i) : WORD(0); }
    void SetHyphen(WORD i, WORD v) {
        if (i <= kLastFlaggedLine) m_TextLoc.SetHyphen(i, v);
    }
    void SetUnderGraphicHyphen(WORD i) {
        if (i <= kLastFlaggedLine) m_TextLoc.SetUnderGraphicHyphen(i);
    }
    BOOL IsUnderGraphicHyphen(WORD i) const { return (GetHyphen(i) & CTextLoc::kUnderGraphic) != 0; }
    short GetNoteLine() const { return m_TextLoc.GetNoteLine(); }
    void SetNoteLine(short n) { m_TextLoc.SetNoteLine(n); }

    WORD GetColInCell() const { return m_ColInCell; }
    void SetColInCell(WORD c) { m_ColInCell = c; }
    WORD IncColInCell() { return ++m_ColInCell; }
    WORD GetFontPercentReduction() const { return m_FontPercentReduction; }
    void SetFontPercentReduction(WORD p) { m_FontPercentReduction = p; }
    WORD GetTruncate() const { return m_Truncate; }
    void SetTruncate(WORD n) { m_Truncate = n; }

    BOOL IsOverflow() const { return m_bOverflow; }
    // An overflowing object has nothing laid out.
    void SetOverflow(BOOL b);
    BOOL IsIncomplete() const { return m_bIncomplete; }
    void SetIncomplete(BOOL b) { m_bIncomplete = b; }
    BOOL GetGrayGraphic() const { return m_bGrayGraphic; }
    void SetGrayGraphic(BOOL b) { m_bGrayGraphic = b; }
    BOOL IsDateSensitive() const { return m_bDateSensitive; }
    void SetDateSensitive(BOOL b) { m_bDateSensitive = b; }
    BOOL IsGraphicReduced() const { return m_bReduceGraphic; }
    void SetReduceGraphic(BOOL b) { m_bReduceGraphic = b; }
    BOOL IsGraphicRemoved() const { return m_bNoGraphic; }
    void SetNoGraphic(BOOL b) { m_bNoGraphic = b; }
    BOOL IsNoteRemoved() const { return m_bNoNotes; }
    void SetNoNotes(BOOL b) { m_bNoNotes = b; }
    BOOL IsHyphenationRelaxed() const { return m_bRelaxHyphen; }
    void SetRelaxHyphen(BOOL b) { m_bRelaxHyphen = b; }
    BOOL IsLeadingReduced() const { return m_bReduceLeading; }
    void SetReduceLeading(BOOL b) { m_bReduceLeading = b; }
    BOOL IsGraphicOverflow() const { return m_bGraphicOverflow; }
    void SetGraphicOverflow(BOOL b) { m_bGraphicOverflow = b; }
    BOOL IsTextSizeLocked() const { return m_bLockTextSize; }
    void SetLockTextSize(BOOL b) { m_bLockTextSize = b; }

    BOOL HasGraphic() const { return !GraphicRect().IsRectEmpty(); }
    BOOL HasText() const { return !TextRect().IsRectEmpty(); }
    // TRUE when something is laid out.
    BOOL IsEmpty() const { return HasText() || HasGraphic(); }
    int GetLeftEdge() const;
    int GetTop() const;
    int GetBottom() const;
    int GetRightEdge() const;
    void ObjectRect(CRect& r) const;
    BOOL FetchItemRect(CRect& r) const;
    BOOL IsSelected() const { return m_TextLoc.IsSelected() || m_GraphicLoc.IsSelected(); }
    void SetSelected(BOOL b) {
        m_TextLoc.SetSelected(b);
        m_GraphicLoc.SetSelected(b);
    }

    // Only the text rectangle is tested, left and top edges included.
    OBJECT_LOCATION WithinCalendarObject(CPoint point, CTextLoc::TEXT_LOCATION& location) const;

    // Text fitting. Expands text and note (field codes, optional upper case); TRUE when either is not empty.
    BOOL ConstructText(CCalendar& calendar, const char* text, const char* note, int a, int b, BOOL upperText,
                       BOOL upperNote);
    // Lays out one line of at most width units; returns where the next line starts, null at the end of the
    // text or when nothing fits (then the object overflows). The text is only read.
    const char* FitLine(CDC* dc, const char* text, int width, int line);
    // The next word with its leading blanks; length counts an ending escape pair, wordLength does not.
    static const char* GetNextWord(const char* text, int* length, int* wordLength);
    void PositionText(CCalendar& calendar, CDC* dc, CEventStyle& textStyle, CEventStyle& noteStyle);
    void PositionText(CCalendar& calendar, CDC* dc, CTextStyle& style);
    // Lays out, reducing the font step by step until the text fits or no step is left.
    void SizeToRectangle(CCalendar& calendar, CDC* dc, CTextStyle& style);
    BOOL CalculateFontReduction(CCalendar& calendar, CDC* dc, CTextStyle& style);
    BOOL CalculateTruncate(CCalendar& calendar, CDC* dc, CTextStyle& style);
    void DisplayItem(CCalendar& calendar, CDC* dc, CEventStyle& textStyle, CEventStyle& noteStyle);
    void DisplayItem(CCalendar& calendar, CDC* dc, CTextStyle& style);
    void ProcessSelect(CCalendar& calendar, BOOL select);
    void SetupTrackerRect(CDC* dc, CRectTracker& tracker);

private:
    void LayOut(CCalendar& calendar, CDC* dc, CTextStyle& textStyle, CTextStyle& noteStyle);
    void Draw(CCalendar& calendar, CDC* dc, CTextStyle& textStyle, CTextStyle& noteStyle,
              CEventStyle* pictureStyle);
    // The rest of a line for a word that does not fit; see FitLine.
    const char* BreakWord(CDC* dc, const char* word, int length, int width, int used, int count, WORD line);

    CTextLoc m_TextLoc;
    CGraphicLoc m_GraphicLoc;
    WORD m_ColInCell;
    BOOL m_bOverflow;
    BOOL m_bIncomplete;
    BOOL m_bGrayGraphic;
    BOOL m_bDateSensitive;
    BOOL m_bReduceGraphic;
    BOOL m_bNoGraphic;
    BOOL m_bNoNotes;
    BOOL m_bRelaxHyphen;
    BOOL m_bReduceLeading;
    BOOL m_bGraphicOverflow;
    BOOL m_bLockTextSize;
    WORD m_FontPercentReduction;
    WORD m_Truncate;
};
