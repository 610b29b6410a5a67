#pragma once
// The server half of OLE items: a document that a container embeds and the item that stands for it (or for
// a part of it, when linked).

#include "base/Geometry.h"
#include "ui/CDocTemplate.h"
#include "ui/CFrameWnd.h"
#include "ui/COleIPFrameWnd.h"
#include "ui/COleLinkingDoc.h"
#include "ui/OleTypes.h"

#include <string>

class CDC;
class COleDataSource;
class COleServerDoc;

// The container's end of an open embedding, as its server sees it.
class VLContainerSite {
public:
    virtual ~VLContainerSite() = default;
    // OLE_SAVED: the item's new storage image ("Contents" and "Presentation").
    virtual void Saved(const std::string& image) = 0;
    // OLE_CHANGED: a new "Presentation" stream.
    virtual void Changed(const std::string& presentation) = 0;
    // OLE_CLOSED.
    virtual void Closed() = 0;
};

class COleServerItem : public CDocItem {
    DECLARE_DYNAMIC(COleServerItem)
public:
    COleServerItem(COleServerDoc* pServerDoc, BOOL bAutoDelete);
    ~COleServerItem() override;

    COleServerDoc* GetDocument() const;
    // Draws the item into a metafile DC and gives its size (HIMETRIC) in rSize.
    virtual BOOL OnDraw(CDC* pDC, CSize& rSize) = 0;
    // The default answers FALSE: the size comes from OnDraw.
    virtual BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize);
    // Delayed data of the item's data source; the defaults answer FALSE.
    virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal);
    virtual BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile);
    // Brings the item into view; the default shows the document's frame.
    virtual void OnShow();
    // The native data: the default stores the whole document.
    void Serialize(CArchive& ar) override;

    // Tells the containers showing the item that it looks different.
    void NotifyChanged(DVASPECT nDrawAspect = DVASPECT_CONTENT);
    BOOL IsLinkedItem() const;
    const CString& GetItemName() const { return m_strItemName; }
    void SetItemName(LPCSTR lpszItemName) { m_strItemName = lpszItemName ? lpszItemName : ""; }

    // The data source the item offers: Embed Source (Link Source for a linked item), Object Descriptor,
    // CF_METAFILEPICT and what the item delays. It belongs to the item.
    COleDataSource* GetDataSource();
    void GetClipboardData(COleDataSource* pDataSource, BOOL bIncludeLink = FALSE, LPPOINT lpOffset = nullptr,
                          LPSIZE lpSize = nullptr);
    void CopyToClipboard(BOOL bIncludeLink = FALSE);
    DROPEFFECT DoDragDrop(LPCRECT lpItemRect, POINT ptOffset, BOOL bIncludeLink = FALSE,
                          DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE,
                          LPCRECT lpRectStartDrag = nullptr);

    // The "Presentation" stream of the item as it looks now.
    std::string VLPresentation();

    BOOL m_bAutoDelete;

protected:
    CString m_strItemName;
    COleDataSource* m_pDataSource = nullptr;
};

class COleServerDoc : public COleLinkingDoc {
    DECLARE_DYNAMIC(COleServerDoc)
public:
    COleServerDoc();
    ~COleServerDoc() override;

    // The item for the whole document, made on first use by OnGetEmbeddedItem.
    COleServerItem* GetEmbeddedItem();
    virtual COleServerItem* OnGetEmbeddedItem() = 0;
    // The item a link names; the default finds an item of the document by that name.
    virtual COleServerItem* OnGetLinkedItem(LPCSTR lpszItemName);
    // TRUE while the document is an item of a container.
    BOOL IsEmbedded() const { return m_pContainerSite != nullptr; }
    // TRUE while the document is active in place (VLActivateInPlace).
    BOOL IsInPlaceActive() const { return m_pInPlaceFrame != nullptr; }
    COleIPFrameWnd* GetInPlaceFrame() const { return m_pInPlaceFrame; }
    // Leaves the in-place interface: the in-place frame and its bars go.
    virtual void OnDeactivateUI(BOOL bUndoable);

    void UpdateAllItems(COleServerItem* pSender, LPARAM lHint = 0, CObject* pHint = nullptr,
                        DVASPECT nDrawAspect = DVASPECT_CONTENT);
    // The container gets the new presentation (OLE_CHANGED).
    void NotifyChanged();
    // The container gets the document's storage and presentation (OLE_SAVED).
    void NotifySaved();
    void NotifyClosed();
    // File Update of an embedded document: NotifySaved and the document is clean.
    virtual BOOL OnUpdateDocument();

    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    void OnCloseDocument() override;
    // The embedded item too may go with the document's contents; it is made again when next asked for.
    void RemoveItem(CDocItem* pItem) override;
    // An embedded document is brought up to date in its container without asking.
    BOOL SaveModified() override;

    // The document as an item's storage image: its class, "Contents" and "Presentation".
    std::string VLSaveEmbedding();
    // Reads "Contents" of an image; an image without it leaves the document new.
    BOOL VLLoadEmbedding(const std::string& image);
    void VLSetContainerSite(VLContainerSite* pSite, REFCLSID clsid);

protected:
    VLContainerSite* m_pContainerSite = nullptr;
    CLSID m_clsid = CLSID_NULL;
    COleServerItem* m_pEmbeddedItem = nullptr;
    COleIPFrameWnd* m_pInPlaceFrame = nullptr;
    friend COleIPFrameWnd* VLActivateInPlace(CDocTemplate*, CDocument*, CWnd*, CFrameWnd*, LPCRECT);
    friend void VLDeactivateInPlace(COleIPFrameWnd*);
    friend class COleIPFrameWnd;

    // File Update of the server's menu.
    void OnFileUpdate();
    DECLARE_MESSAGE_MAP()
};

// Serves a class's items from a document template of this program (the server then runs in the
// container's process); a later registration of the class replaces the earlier, a null template removes it.
void VLRegisterItemServer(REFCLSID clsid, CDocTemplate* pTemplate);
