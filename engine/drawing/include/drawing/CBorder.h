#pragma once
// The frame and shading of every box the engine draws, and its 32-byte archive form.

#include "base/CArchive.h"
#include "base/CObject.h"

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

private:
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
