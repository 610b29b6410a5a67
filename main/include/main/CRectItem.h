#pragma once
// An object placed on a calendar page: where it lies, on which layout types, forms and dates it shows.
// The calendar document owns these; the view draws and moves them.

#include "ui/COleClientItem.h"

#include "base/CList.h"

class CCalFileDoc;
class VLDate;

class CRectItem : public COleClientItem {
    DECLARE_SERIAL(CRectItem)
public:
    static constexpr WORD kVersion = 0x5500;
    static constexpr int kLayoutTypes = 11;
    static constexpr DWORD kAllLayouts = 0x800;
    static constexpr DWORD kAlways = 0x1;
    // The object icon used when the class names none.
    static constexpr UINT kObjectIcon = 6002;

    explicit CRectItem(CCalFileDoc* pContainer = nullptr);
    ~CRectItem() override;

    void Serialize(CArchive& ar) override;
    COleDataSource* OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize) override;
    void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam) override;
    void OnGetItemPosition(CRect& rPosition) override;
    void OnDeactivateUI(BOOL bUndoable) override;
    void OnActivate() override;
    BOOL OnChangeItemPosition(const CRect& rectPos) override;

    void Invalidate();
    // Sizes the rectangle from the object's extent; FALSE when the extent is unknown or unchanged.
    BOOL UpdateExtent();
    void Move(const CRect& rect);
    // The icon of the object's class, else the program's object icon; the caller destroys it.
    HICON GetClassIcon();

    // The date list made afresh (block size 10) if there is none.
    CObList& Dates();

    CRect m_rect{10, -10, 10, -10};
    CRect m_rectPrint{10, -10, 10, -10};
    CSize m_sizeExtent{0, 0};
    BYTE m_reserved1[8] = {};
    BYTE m_reserved2[8] = {};
    DWORD m_dwLayoutMask = 0;
    DWORD m_dwFlags = 0;
    DWORD m_nFormIndex[kLayoutTypes] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    CObList* m_pDates = nullptr;

private:
    void FreeDates();
};
