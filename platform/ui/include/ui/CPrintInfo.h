#pragma once
// What the print loop and print preview tell a view's printing virtuals: the dialog, the page range, the
// page being printed. Page numbers are 32-bit.

#include "base/CString.h"
#include "base/Geometry.h"

class CPrintDialog;

// The maximum page of a document whose length is not known; the default OnPrepareDC then prints page 1
// only.
constexpr UINT VL_UNKNOWN_PAGE_COUNT = 0xFFFFFFFFu;

class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage);
    void SetMaxPage(UINT nMaxPage);
    UINT GetMinPage() const;
    UINT GetMaxPage() const;
    // The range chosen in the dialog, kept inside the document's pages: all pages unless a range was
    // chosen.
    UINT GetFromPage() const;
    UINT GetToPage() const;
    UINT GetOffsetPage() const { return m_nOffsetPage; }

    CPrintDialog* m_pPD; // owned
    BOOL m_bDocObject = FALSE;
    BOOL m_bPreview = FALSE; // print preview rather than printing
    BOOL m_bDirect = FALSE;  // printing without the dialog
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 0; // 0: the application's choice
    CString m_strPageDesc;
    void* m_lpUserData = nullptr;
    CRect m_rectDraw{0, 0, 0, 0};
    UINT m_nOffsetPage = 0;
};
