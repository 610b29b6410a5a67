#pragma once
// The OLE item of an album object: usually a link to the object's file, made when it is needed and let go
// again, sometimes an object of another program kept in the object's own storage. Its rendering at
// thumbnail size becomes the object's thumbnail.

#include "base/Geometry.h"
#include "gdi/CGdiObject.h"
#include "ui/COleClientItem.h"

class SDataSource;
class SOleObject;
class SOrrDoc;

// HIMETRIC to screen pixels at 96 dpi.
CSize HimetricToPixels(SIZE himetric);

class SOrrCntrItem : public COleClientItem {
    DECLARE_SERIAL(SOrrCntrItem)
public:
    explicit SOrrCntrItem(SOrrDoc* pContainer = nullptr);
    ~SOrrCntrItem() override;

    void SetOwner(SOleObject* owner) { m_pOwner = owner; }
    SOleObject* GetOwner() const { return m_pOwner; }
    SOrrDoc* GetDocument() const;

    // Each creation gives the owner its path, extent and thumbnail on success.
    BOOL CreateFromFile(LPCSTR lpszPath, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                        LPFORMATETC lpFormatEtc = nullptr);
    BOOL CreateLinkFromData(COleDataObject* pData, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                            LPFORMATETC lpFormatEtc = nullptr);
    BOOL CreateFromData(LPCSTR lpszPath, COleDataObject* pData, OLERENDER render = OLERENDER_DRAW,
                        CLIPFORMAT cfFormat = 0, LPFORMATETC lpFormatEtc = nullptr);
    BOOL CloneFrom(SOrrCntrItem* pSource);
    // Drops the current object without saving it, so that the item can be made again.
    void ReleaseObject();

    // The item's storage "Embedding <n>" written into the parent storage and committed; with
    // removeFromRoot the element of that name in the document's root storage goes.
    void WriteToStorage(IStorage* parent, BOOL removeFromRoot);
    void SaveToStorage(IStorage* parent) { WriteToStorage(parent, TRUE); }
    void LoadFromStorage(IStorage* parent);
    CString GetStorageName() const;

    SDataSource* CreateDataSource(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize);
    // The link's source as its display name; E_FAIL when the item is no link.
    HRESULT GetSourceMoniker(CString* pDisplayName) const;
    void ActivateSafely(LONG nVerb, CView* pView, LPMSG lpMsg);
    // S_OK, S_FALSE while a running server holds changes, OLE_E_NOTRUNNING without a server.
    HRESULT IsUpToDate() const;
    BOOL IsRunning() const { return GetItemState() >= openState; }

    void RenderToBitmap();
    CBitmap* GetBitmap() { return m_bitmap.m_hObject ? &m_bitmap : nullptr; }
    BOOL IsBusy() const { return m_bBusy; }
    BOOL NeedsSaving() const { return m_bNeedsSaving; }

    // Handed to the owner, which first makes sure its file is there.
    BOOL DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg = nullptr) override;
    void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam) override;
    void OnGetItemPosition(CRect& rPosition) override;
    BOOL OnChangeItemPosition(const CRect& rectPos) override;
    void OnDeactivateUI(BOOL bUndoable) override;
    BOOL CanActivate();

private:
    BOOL FinishCreate(BOOL created, const CString& path);
    void TellViews();

    CRect m_rect{10, 10, 200, 200};
    SOleObject* m_pOwner = nullptr;
    BOOL m_bBusy = FALSE;
    CBitmap m_bitmap;
    BOOL m_bNeedsSaving = FALSE;
};
