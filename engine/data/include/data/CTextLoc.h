#pragma once
// A text laid out on the page: its rectangle and the length and hyphenation of each line.

#include "base/CObject.h"
#include "base/CString.h"
#include "base/Geometry.h"

class CTextLoc : public CObject {
    DECLARE_DYNCREATE(CTextLoc)
public:
    enum TEXT_LOCATION { TL_NOWHERE = 0, TL_TEXT = 1 };

    static constexpr int kMaxLines = 50;
    static constexpr int kMaxHyphens = 49;
    // Marks a line laid out under the object's picture, on top of any hyphen flag.
    static constexpr WORD kUnderGraphic = 0x80;

    CTextLoc();
    CTextLoc(const CTextLoc& other);
    CTextLoc& operator=(const CTextLoc& other);
    ~CTextLoc() override = default;

    void Reset();
    void SetEqual(const CTextLoc& other);

    CString& Text() { return m_Text; }
    const CString& Text() const { return m_Text; }
    CString& Note() { return m_Note; }
    const CString& Note() const { return m_Note; }
    CRect& TextRect() { return m_TextRect; }
    const CRect& TextRect() const { return m_TextRect; }
    int Width() const { return m_TextRect.right - m_TextRect.left; }

    // Lines past the tables read 0 and are not written: a text of more lines is cut by its callers.
    short GetLineLen(WORD i) const { return i < kMaxLines ? m_LineLen[i] : 0; }
    void SetLineLen(WORD i, short n);
    short IncLineLen(WORD i);
    short DecLineLen(WORD i);

    WORD GetHyphen(WORD i) const { return i < kMaxHyphens ? m_Hyphen[i] : 0; }
    void SetHyphen(WORD i, WORD v);
    void SetUnderGraphicHyphen(WORD i);
    WORD IsUnderGraphicHyphen(WORD i) const { return GetHyphen(i) & kUnderGraphic; }

    short GetLineCnt() const { return m_LineCnt; }
    void SetLineCnt(short n) { m_LineCnt = n; }
    short IncLineCnt(short n) { return m_LineCnt = short(m_LineCnt + n); }
    short DecLineCnt(short n) { return m_LineCnt = short(m_LineCnt - n); }

    short GetNoteLine() const { return m_NoteLine; }
    void SetNoteLine(short n) { m_NoteLine = n; }
    BOOL IsSelected() const { return m_bSelected; }
    void SetSelected(BOOL b) { m_bSelected = b; }

    TEXT_LOCATION WithinText(CPoint pt) const;

private:
    // Declared text first: the note goes before the text.
    CString m_Text;
    CString m_Note;
    CRect m_TextRect;
    short m_LineLen[kMaxLines];
    WORD m_Hyphen[kMaxHyphens];
    short m_LineCnt;
    short m_NoteLine;
    BOOL m_bSelected;
};
