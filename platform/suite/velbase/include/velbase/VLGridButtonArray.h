#pragma once
// The buttons of one grid, laid out row by row over its cells with consecutive ids; the array owns them.
// An index is a position in the array, an id a control id.

#include "velbase/CFlexibleGrid.h"
#include "velbase/VLGridButton.h"

#include "base/CArray.h"

class VLGridButtonArray : public CObArray {
public:
    VLGridButtonArray() = default;
    ~VLGridButtonArray() override;

    // Replaces the buttons by nCount new ones: button i in row i / columns and column i % columns of the
    // grid, id nFirstID + i, all of the style and with the owner given. Callers pass 0 for dwReserved.
    // FALSE, and no buttons, for a negative count or buttons on a grid without columns.
    BOOL Create(UINT nFirstID, const CFlexibleGrid& grid, int nCount, VLBTN_STYLE style,
                VLGridButtonOwner* pOwner, DWORD dwReserved = 0);
    // Deletes every button, last first, and empties the array.
    void DeleteAll();

    int Add(VLGridButton* pButton) { return CObArray::Add(pButton); }
    void SetAt(int nIndex, VLGridButton* pButton) { CObArray::SetAt(nIndex, pButton); }
    VLGridButton* GetAt(int nIndex) const { return static_cast<VLGridButton*>(CObArray::GetAt(nIndex)); }
    int GetNumButtons() const { return GetSize(); }
    int GetCurrentIndex() const { return m_nCurrent; }

    BOOL IsMemberOf(UINT nID) const;
    // -1 outside [first id, first id + count).
    int GetButtonIndex(UINT nID) const;
    UINT GetButtonID(int nIndex) const { return UINT(m_nFirstID + nIndex); }

    // Set the value and repaint; an index out of range or an empty slot is ignored.
    void SetButtonState(int nIndex, VLBTN_STATE state);
    void SetButtonEventFlag(int nIndex, BOOL bFlag);
    // 3 (blank) for an index out of range or an empty slot.
    VLBTN_STATE GetButtonState(int nIndex) const;
    VLBTN_STATE GetButtonStateById(UINT nID) const { return GetButtonState(GetButtonIndex(nID)); }
    // 0 out of range.
    BOOL GetButtonEventFlag(int nIndex) const;

    // In toggle mode the button flips between 0 and 1. Otherwise a normal button becomes the selection
    // (the current one goes back to 0), a blank one takes the selection away, and states 1 and 2 change
    // nothing. The current index becomes nIndex in every case, even out of range.
    void SelectButton(int nIndex);
    void SelectButtonById(UINT nID) { SelectButton(GetButtonIndex(nID)); }

    // The caption, or the number as "%d", repainted; ignored out of range.
    void SetButtonText(int nIndex, LPCSTR text);
    void SetButtonText(int nIndex, int nNumber);
    // Empty out of range.
    void GetButtonText(int nIndex, CString& text) const;

    BOOL m_bToggle = FALSE;
    int m_nCurrent = -1;
    int m_nFirstID = -1;

private:
    // The button at the index, or NULL out of range or for an empty slot.
    VLGridButton* Button(int nIndex) const;
    void ChangeState(int nIndex, VLBTN_STATE state);
};
