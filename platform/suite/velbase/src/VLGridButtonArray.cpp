/*
 * Keeps an owned list of buttons whose IDs run on from one first ID, so that an ID becomes an
 * index by subtraction. Create lays them out on a grid; until then the index calls find nothing to
 * act on. Changes of state, flag and text look the button up through Button, which answers null
 * for a bad index, and end with a repaint.
 */
#include "velbase/VLGridButtonArray.h"

VLGridButtonArray::~VLGridButtonArray() {
    DeleteAll();
}

void VLGridButtonArray::DeleteAll() {
    for (int i = GetSize() - 1; i >= 0; --i)
        delete GetAt(i);
    RemoveAll();
}

BOOL VLGridButtonArray::Create(UINT nFirstID, const CFlexibleGrid& grid, int nCount, VLBTN_STYLE style,
                               VLGridButtonOwner* pOwner, DWORD) {
    // The old buttons go before the arguments are checked, so a refused call leaves the array
    // empty.
    DeleteAll();
    m_nCurrent = -1;
    m_nFirstID = int(nFirstID);
    if (nCount < 0 || (nCount > 0 && grid.m_nColumns <= 0)) return FALSE;
    for (int i = 0; i < nCount; ++i) {
        auto* button = new VLGridButton;
        // Cells fill row by row: with 4 columns, button 6 lands in row 1, column 2.
        button->Create(grid.GetCellRect(i / grid.m_nColumns, i % grid.m_nColumns), style, nFirstID + UINT(i),
                       pOwner);
        Add(button);
    }
    return TRUE;
}

BOOL VLGridButtonArray::IsMemberOf(UINT nID) const {
    return GetButtonIndex(nID) >= 0;
}

int VLGridButtonArray::GetButtonIndex(UINT nID) const {
    // The wider signed type keeps an ID below the first one negative: 99 against 100 gives -1,
    // where unsigned arithmetic would wrap.
    long long index = (long long)nID - m_nFirstID;
    return index >= 0 && index < GetSize() ? int(index) : -1;
}

VLGridButton* VLGridButtonArray::Button(int nIndex) const {
    return nIndex >= 0 && nIndex < GetSize() ? GetAt(nIndex) : nullptr;
}

void VLGridButtonArray::ChangeState(int nIndex, VLBTN_STATE state) {
    if (VLGridButton* b = Button(nIndex)) {
        b->m_state = state;
        b->InvalidateRect(nullptr, TRUE);
    }
}

void VLGridButtonArray::SetButtonState(int nIndex, VLBTN_STATE state) {
    ChangeState(nIndex, state);
}

void VLGridButtonArray::SetButtonEventFlag(int nIndex, BOOL bFlag) {
    if (VLGridButton* b = Button(nIndex)) {
        b->m_bEvent = bFlag;
        b->InvalidateRect(nullptr, TRUE);
    }
}

VLBTN_STATE VLGridButtonArray::GetButtonState(int nIndex) const {
    VLGridButton* b = Button(nIndex);
    return b ? b->m_state : VLBTN_STATE_BLANK;
}

BOOL VLGridButtonArray::GetButtonEventFlag(int nIndex) const {
    VLGridButton* b = Button(nIndex);
    return b ? b->m_bEvent : FALSE;
}

void VLGridButtonArray::SelectButton(int nIndex) {
    VLBTN_STATE s = GetButtonState(nIndex);
    if (m_bToggle) {
        if (s == VLBTN_STATE_NORMAL)
            ChangeState(nIndex, VLBTN_STATE_SELECTED);
        else if (s == VLBTN_STATE_SELECTED)
            ChangeState(nIndex, VLBTN_STATE_NORMAL);
    } else if (s == VLBTN_STATE_NORMAL) {
        // Clearing comes before selecting, so a button that is already the current one still ends
        // up selected. An index of -1, as Create sets it, changes nothing.
        ChangeState(m_nCurrent, VLBTN_STATE_NORMAL);
        ChangeState(nIndex, VLBTN_STATE_SELECTED);
    } else if (s == VLBTN_STATE_BLANK) {
        ChangeState(m_nCurrent, VLBTN_STATE_NORMAL);
    }
    m_nCurrent = nIndex;
}

void VLGridButtonArray::SetButtonText(int nIndex, LPCSTR text) {
    if (VLGridButton* b = Button(nIndex)) {
        b->SetWindowText(text);
        b->InvalidateRect(nullptr, TRUE);
    }
}

void VLGridButtonArray::SetButtonText(int nIndex, int nNumber) {
    SetButtonText(nIndex, VLFormat("%d", nNumber));
}

void VLGridButtonArray::GetButtonText(int nIndex, CString& text) const {
    VLGridButton* b = Button(nIndex);
    if (b)
        b->GetWindowText(text);
    else
        text.Empty();
}
