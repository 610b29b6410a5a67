#pragma once
// The window start-up shows while it runs: the program's own bitmap file when there is a good one, else
// two lines of text.

#include "base/CString.h"
#include "base/GlobalMemory.h"
#include "ui/CWnd.h"

class SSplashWnd : public CWnd {
public:
    // Looks for the bitmap file at once; the texts are loaded when the window is made.
    SSplashWnd(UINT nFirstTextID, UINT nSecondTextID);
    ~SSplashWnd() override;

    // FALSE when the window cannot be made.
    BOOL Show(CWnd* pParentWnd);

    // "<program name>.BMP" in the program folder, else in the Windows directory; empty when neither has it.
    static CString FindBitmapFile();
    // Takes the bitmap of the file, or none when the file is not a bitmap file this window can draw.
    BOOL LoadBitmapFile(LPCSTR lpszPath);
    BOOL HasBitmap() const { return m_hBitmap != nullptr; }
    const CString& GetFirstLine() const { return m_strFirst; }
    const CString& GetSecondLine() const { return m_strSecond; }

    static constexpr int kWidth = 500, kHeight = 150;

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void FreeBitmap();

    UINT m_nFirstTextID;
    UINT m_nSecondTextID;
    CString m_strFirst;
    CString m_strSecond;
    HGLOBAL m_hBitmap = nullptr;
    DWORD m_dwBitsOffset = 0;
    DWORD m_dwHeight = 0;
    int m_cx = kWidth;
    int m_cy = kHeight;
};
