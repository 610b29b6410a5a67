#pragma once
// How a piece of text looks: its box, font, size, colours, alignment and three flags.

#include "base/CArchive.h"
#include "base/CObject.h"
#include "base/LogFont.h"
#include "drawing/CBorder.h"

class CTextStyle : public CObject {
    DECLARE_SERIAL(CTextStyle)
public:
    // The defaults give the empty style; the border takes its own default construction.
    explicit CTextStyle(short pointSize = 0, COLORREF textColor = 0, COLORREF backgroundColor = 0,
                        WORD alignment = 1, BOOL display = TRUE, BOOL allCaps = FALSE, BOOL box = FALSE);
    CTextStyle(const CTextStyle&) = default;
    CTextStyle& operator=(const CTextStyle&) = default;
    ~CTextStyle() override = default;

    // Everything but the border.
    void Reset();
    void Serialize(CArchive& ar) override;

    CBorder* GetBorder() { return &m_Border; }
    const CBorder* GetBorder() const { return &m_Border; }
    LOGFONT* GetLogFont() { return &m_LogFont; }
    const LOGFONT* GetLogFont() const { return &m_LogFont; }
    COLORREF GetTextColor() const { return m_TextColor; }
    void SetTextColor(COLORREF c) { m_TextColor = c; }
    COLORREF GetBackgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(COLORREF c) { m_BackgroundColor = c; }
    WORD GetAlignment() const { return m_Alignment; }
    void SetAlignment(WORD a) { m_Alignment = a; }
    BOOL IsAllCaps() const { return m_bAllCaps; }
    void SetAllCaps(BOOL b) { m_bAllCaps = b; }
    BOOL GetDisplay() const { return m_bDisplay; }
    void SetDisplay(BOOL b) { m_bDisplay = b; }
    // Half-points: 20 is ten points.
    short GetPointSize() const { return m_PointSize; }
    void SetPointSize(short n) { m_PointSize = n; }
    BOOL GetBox() const { return m_bBox; }
    void SetBox(BOOL b) { m_bBox = b; }

private:
    CBorder m_Border;
    LOGFONT m_LogFont;
    COLORREF m_TextColor;
    COLORREF m_BackgroundColor;
    short m_PointSize;
    BOOL m_bAllCaps;
    BOOL m_bDisplay;
    BOOL m_bBox;
    WORD m_Alignment;
};
