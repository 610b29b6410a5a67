/*
 * Lets the user pick a font and keeps the outcome in m_cf. The inline getters read size and colour
 * from it directly, but face, weight and styles through its lpLogFont pointer, so that pointer
 * must refer to a live LOGFONT whenever they are called.
 */
#pragma once
// The class library's font dialog.

#include "base/CString.h"
#include "gdi/CDC.h"
#include "ui/CDialog.h"
#include "ui/CommonDialogs.h"

class CFontDialog : public CDialog {
public:
    explicit CFontDialog(LOGFONT* lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);

    CHOOSEFONT m_cf;
    LOGFONT m_lf{};

    INT_PTR DoModal() override;
    void GetCurrentFont(LOGFONT* lplf);
    CString GetFaceName() const { return CString(m_cf.lpLogFont->lfFaceName); }
    CString GetStyleName() const;
    int GetSize() const { return m_cf.iPointSize; } // tenths of a point
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return int(m_cf.lpLogFont->lfWeight); }
    BOOL IsStrikeOut() const { return m_cf.lpLogFont->lfStrikeOut != 0; }
    BOOL IsUnderline() const { return m_cf.lpLogFont->lfUnderline != 0; }
    // Semi-bold already counts as bold: weights 600 and 700 give TRUE, 500 gives FALSE.
    BOOL IsBold() const { return m_cf.lpLogFont->lfWeight >= 600; }
    BOOL IsItalic() const { return m_cf.lpLogFont->lfItalic != 0; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Preview();
    LOGFONT m_work{};
    COLORREF m_workColor = 0;
};
