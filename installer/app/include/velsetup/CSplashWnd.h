#pragma once
// The window shown while the installer reads its script: the program's own BMP picture beside it, or two
// lines of text when there is none.

#include "base/CString.h"
#include "base/GlobalMemory.h"
#include "ui/CWnd.h"

class CSplashWnd : public CWnd {
public:
    CSplashWnd(UINT upperTextId, UINT lowerTextId);
    ~CSplashWnd() override;

    BOOL Create(CWnd* parent);
    BOOL HasPicture() const { return m_picture != nullptr; }

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void ReadPicture();

    UINT m_upperTextId;
    UINT m_lowerTextId;
    CString m_upperText;
    CString m_lowerText;
    HGLOBAL m_picture = nullptr;
    DWORD m_pixelOffset = 0;
    DWORD m_pictureHeight = 0;
    int m_width = 500;
    int m_height = 150;
};
