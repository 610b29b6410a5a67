#pragma once
// An edit keeping a signed 32-bit number, stepped by a sibling up-down. The window text set and read
// through messages is the number's text; what the edit shows is that text passed through FormatText, and
// what it reads back is the shown text passed through UnFormatText. Derived controls choose both.

#include "base/CString.h"
#include "ui/CEdit.h"

class VLSpinEditCtrl : public CEdit {
public:
    VLSpinEditCtrl() = default;
    ~VLSpinEditCtrl() override;

    // Finds the parent's up-down nSpinID, gives it the range and makes this edit its buddy, writing and
    // reading the number by text. A number shown now is brought into the range. FALSE without the up-down.
    BOOL SetRange(int nMin, int nMax, UINT nSpinID);
    UINT GetSpinCtrlID() const { return m_nSpinID; }
    void SetSpinCtrlID(UINT nID) { m_nSpinID = nID; }
    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }

    // Number text to shown text; the base shows the number as it is.
    virtual void FormatText(LPCSTR number, CString& shown);
    // Shown text to number text; the base reads the text as it is.
    virtual void UnFormatText(LPCSTR shown, CString& number);

protected:
    // The number text last set, kept when shown text does not read back.
    const CString& GetNumberText() const { return m_text; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CString ShownText();
    CString NumberText();

    int m_nMin = 0;
    int m_nMax = 0;
    UINT m_nSpinID = 0;
    CString m_text; // the last number text set
};
