#pragma once
// The frame and shading of every box the engine draws, and its 32-byte archive form.

#include "drawing/CalendarDrawState.h"

#include "base/CArchive.h"
#include "base/CObject.h"
#include "gdi/GdiTypes.h"

class CDC;
class CGdiObject;

class CBorder : public CObject {
    DECLARE_SERIAL(CBorder)
public:
    // Arrays of borders are built with these defaults: width 0, unlike Reset's 4.
    explicit CBorder(DWORD borderColor = 0, DWORD shadeColor = 0, short width = 0, WORD borderType = 4,
                     WORD leftBorder = 4, WORD rightBorder = 4, WORD bottomBorder = 4, WORD topBorder = 4,
                     WORD cornerType = 0, WORD shadeType = 0, BOOL disable = FALSE, BOOL shade = FALSE,
                     BOOL fitToText = FALSE, BOOL smallRound = FALSE);
    CBorder(const CBorder&) = default;
    CBorder& operator=(const CBorder&) = default;
    ~CBorder() override = default;

    void Reset();
    void Serialize(CArchive& ar) override;

    // Stores the type as given and takes the width from the type (type 1: from the widest side).
    void SetBorderType(WORD type);
    WORD GetBorderType() const { return m_BorderType; }
    BOOL DropShadowBorder() const;

    DWORD GetBorderColor() const { return m_BorderColor; }
    void SetBorderColor(DWORD c) { m_BorderColor = c; }
    DWORD GetShadeColor() const { return m_ShadeColor; }
    void SetShadeColor(DWORD c) { m_ShadeColor = c; }
    WORD GetWidth() const { return WORD(m_Width); }
    void SetWidth(WORD w) { m_Width = short(w); }
    WORD GetShadeType() const { return m_ShadeType; }
    void SetShadeType(WORD t) { m_ShadeType = t; }
    WORD GetLeftBorder() const { return m_LeftBorder; }
    void SetLeftBorder(WORD t) { m_LeftBorder = t; }
    WORD GetRightBorder() const { return m_RightBorder; }
    void SetRightBorder(WORD t) { m_RightBorder = t; }
    WORD GetBottomBorder() const { return m_BottomBorder; }
    void SetBottomBorder(WORD t) { m_BottomBorder = t; }
    WORD GetTopBorder() const { return m_TopBorder; }
    void SetTopBorder(WORD t) { m_TopBorder = t; }
    WORD GetCornerType() const { return m_CornerType; }
    void SetCornerType(WORD t) { m_CornerType = t; }
    BOOL GetDisable() const { return m_bDisable; }
    void SetDisable(BOOL b) { m_bDisable = b; }
    BOOL GetShade() const { return m_bShade; }
    void SetShade(BOOL b) { m_bShade = b; }
    BOOL GetFitToText() const { return m_bFitToText; }
    void SetFitToText(BOOL b) { m_bFitToText = b; }
    BOOL GetSmallRound() const { return m_bSmallRound; }
    void SetSmallRound(BOOL b) { m_bSmallRound = b; }

    // The room the lines take, in the page's logical units; each changes the rectangle in place.
    void ShrinkRectByBorderWidth(RECT* r) const;
    void ExpandRectByBorderWidth(RECT* r) const;
    // As the expansion, but a Blank custom side reserves what a Shadow side does.
    void ExpandToBorderLimits(RECT* r) const;
    int BorderVerticalSize() const;
    int BorderHorzSize() const;
    // The interior a rounded border leaves for content; FALSE (out := in) when the corners are square.
    BOOL AdjustBorderRectForRoundCorners(const RECT* in, RECT* out) const;
    // How far inside the outer line the inner line of a double type lies.
    static int DoubleLineInset(WORD lineType);

    // Mode 0 (and 3 up) frames and fills the rectangle; 1 and 2 draw the picker's edge and corner samples.
    // A custom border with four equal sides, and any custom border in modes 1 and 2, becomes a plain one.
    void DrawBorder(CDC* pDC, const CalendarDrawState& cal, RECT* rect, WORD mode);
    void DrawCustomBorder(CDC* pDC, const CalendarDrawState& cal, RECT* rect, WORD unused);
    void FillBorderInterior(CDC* pDC, const CalendarDrawState& cal, RECT* rect, WORD shadeType,
                            DWORD shadeColor);
    // One item of the border picker: the border drawn four times the item's size in a memory DC, of which
    // a piece of the top edge (or the top-left corner) is copied into rect. Squares this record's corners
    // for an edge sample.
    void DrawBorderInCombobox(CDC* pDC, const CalendarDrawState& cal, DWORD color, RECT* rect, BOOL corner);
    // The heavy unfilled frame that marks a boxed day, inside the cell's own border.
    void BoxDayEffect(CDC* pDC, const CalendarDrawState& cal, RECT* rect) const;

    // Selects the process's one border pen for a line type and pass (1 outer, 2 inner), re-made only when
    // style, width or colour change. With toDevice on a printer the width is converted to device pixels,
    // for lines drawn in device units.
    static void SelectBorderPen(CDC* pDC, WORD lineType, COLORREF color, WORD pass, BOOL printing,
                                CGdiObject* previousPen, BOOL toDevice = FALSE);
    // Deletes the cached border pen (deferred by the layer while a DC still holds it).
    static void ReleaseBorderPen();

private:
    // Types past the table are sized and drawn as Medium.
    static WORD DrawnType(WORD type);
    // The width field, or the table's width of the type when the field is 0.
    int LineWidth() const;

    // The width-table entry of a border or side type; types past the table size as Medium.
    static WORD TypeWidth(WORD type);

    DWORD m_BorderColor;
    DWORD m_ShadeColor;
    short m_Width;
    WORD m_ShadeType;
    WORD m_BorderType;
    WORD m_LeftBorder;
    WORD m_RightBorder;
    WORD m_BottomBorder;
    WORD m_TopBorder;
    WORD m_CornerType;
    BOOL m_bDisable;
    BOOL m_bShade;
    BOOL m_bFitToText;
    BOOL m_bSmallRound;
};
