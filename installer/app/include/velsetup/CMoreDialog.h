#pragma once
// A dialog with a lower half behind a More>> button: it opens collapsed to the edges of an invisible
// marker control, and the controls outside the visible part are disabled while collapsed.

#include "ui/CDialog.h"

class CMoreDialog : public CDialog {
public:
    explicit CMoreDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    BOOL IsExpanded() const { return m_expanded; }
    void Expand(BOOL expand);

protected:
    BOOL OnInitDialog() override;
    void OnMore();
    DECLARE_MESSAGE_MAP()

private:
    void EnableOutside(const CRect& visible, BOOL enable);

    BOOL m_expanded = TRUE;
    CRect m_fullRect;
};
