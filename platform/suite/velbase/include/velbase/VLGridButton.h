#pragma once
// A button of a grid control: its cell, caption, style, state, event flag and id. The grid draws it: a
// repaint calls the owner's DrawButton and invalidates the cell; a button without an owner paints nothing.

#include "base/CObject.h"
#include "base/CString.h"
#include "base/Geometry.h"

// Styles 1 (a day name) and 2 (a day); states 0 normal, 1 selected, 3 blank.
using VLBTN_STYLE = int32_t;
using VLBTN_STATE = int32_t;
constexpr VLBTN_STATE VLBTN_STATE_NORMAL = 0;
constexpr VLBTN_STATE VLBTN_STATE_SELECTED = 1;
constexpr VLBTN_STATE VLBTN_STATE_BLANK = 3;

// What a grid that owns buttons offers them.
class VLGridButtonOwner {
public:
    // Paints one button's cell (into the grid's image).
    virtual void DrawButton(CRect cell, CString text, VLBTN_STYLE style, VLBTN_STATE state,
                            int eventFlag) = 0;
    // Marks the cell for the screen to be brought up to date.
    virtual void InvalidateCell(const CRect& cell, BOOL bErase) = 0;

protected:
    ~VLGridButtonOwner() = default;
};

class VLGridButton : public CObject {
public:
    VLGridButton() = default;
    ~VLGridButton() override = default;

    void Create(const RECT& cell, VLBTN_STYLE style, UINT nID, VLGridButtonOwner* pOwner);

    void SetWindowText(LPCSTR text) { m_text = text; }
    void GetWindowText(CString& text) const { text = m_text; }
    void SetWindowTextA(LPCSTR text) { SetWindowText(text); }
    void GetWindowTextA(CString& text) const { GetWindowText(text); }
    // Repaints the button through its owner; the rectangle is always the whole cell.
    void InvalidateRect(const RECT* pRect = nullptr, BOOL bErase = TRUE);

    CRect m_rect;
    CString m_text;
    VLBTN_STYLE m_style = 0;
    VLBTN_STATE m_state = 0;
    BOOL m_bEvent = FALSE;
    UINT m_nID = 0;
    VLGridButtonOwner* m_pOwner = nullptr;
};
