#pragma once
// The tab stop distance in characters; the view passes its dialog units / 4 and takes the answer × 4.

#include "ui/CDialog.h"

class CSetTabStops : public CDialog {
    DECLARE_DYNAMIC(CSetTabStops)
public:
    explicit CSetTabStops(CWnd* pParent = nullptr);

    UINT m_nTabStops = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
