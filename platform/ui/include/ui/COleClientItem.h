#pragma once
// An OLE item in a container document: its class, its own storage (kept in memory as a compound-file image
// and written to the document's sub-storage "Embedding <n>"), a cached presentation and its HIMETRIC extent.
// Embedded items are edited in their server's own window (no in-place activation); static pictures and
// links to files need no server; data of a class with no server is kept and written back unchanged.
//
// The item's storage holds its class id, the server's "Contents", a link's "Link" stream (the DOS path,
// cp1252) and "Presentation": DWORD aspect, DWORD format (CF_METAFILEPICT or CF_DIB), LONG cx, LONG cy
// (HIMETRIC), then the metafile's bits or the packed DIB.

#include "base/CString.h"
#include "base/FileTime.h"
#include "base/Geometry.h"
#include "ui/CDocItem.h"
#include "ui/OleTypes.h"

#include <memory>
#include <string>

class CDC;
class CView;
class COleDataObject;
class COleDataSource;
struct HMETAFILE__;
class VLServerConnection;
class IStorage;

class COleClientItem : public CDocItem {
    DECLARE_SERIAL(COleClientItem)
public:
    enum ItemState { emptyState = 0, loadedState = 1, openState = 2, activeState = 3, activeUIState = 4 };

    // With a document the item joins its item list and takes a new item number.
    explicit COleClientItem(COleDocument* pContainerDoc = nullptr);
    ~COleClientItem() override;

    // Creation; each fails (FALSE) leaving the item empty.
    BOOL CreateNewItem(REFCLSID clsid, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                       LPFORMATETC lpFormatEtc = nullptr);
    // Embed Source first; without it a static picture (CF_METAFILEPICT, then CF_DIB, or cfFormat).
    BOOL CreateFromData(COleDataObject* pDataObject, OLERENDER render = OLERENDER_DRAW,
                        CLIPFORMAT cfFormat = 0, LPFORMATETC lpFormatEtc = nullptr);
    // Link Source (a file link) from the data.
    BOOL CreateLinkFromData(COleDataObject* pDataObject, OLERENDER render = OLERENDER_DRAW,
                            CLIPFORMAT cfFormat = 0, LPFORMATETC lpFormatEtc = nullptr);
    BOOL CreateStaticFromData(COleDataObject* pDataObject, OLERENDER render = OLERENDER_DRAW,
                              CLIPFORMAT cfFormat = 0, LPFORMATETC lpFormatEtc = nullptr);
    BOOL CreateFromClipboard(OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                             LPFORMATETC lpFormatEtc = nullptr);
    BOOL CreateLinkFromClipboard(OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                                 LPFORMATETC lpFormatEtc = nullptr);
    BOOL CreateStaticFromClipboard(OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                                   LPFORMATETC lpFormatEtc = nullptr);
    // A file becomes a link to it (the only kind of object made from a file).
    BOOL CreateFromFile(LPCSTR lpszFileName, REFCLSID clsid = CLSID_NULL, OLERENDER render = OLERENDER_DRAW,
                        CLIPFORMAT cfFormat = 0, LPFORMATETC lpFormatEtc = nullptr);
    BOOL CreateLinkFromFile(LPCSTR lpszFileName, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                            LPFORMATETC lpFormatEtc = nullptr);
    // Whether the clipboard holds data an item can be made from, or linked to.
    static BOOL CanPaste();
    static BOOL CanPasteLink();

    OLE_OBJTYPE GetType() const { return m_nItemType; }
    void GetClassID(CLSID* pClassID) const;
    UINT GetItemState() const { return m_nItemState; }
    BOOL IsOpen() const { return m_nItemState == openState; }
    BOOL IsInPlaceActive() const { return FALSE; }
    // Items are never activated inside the container.
    BOOL CanActivate() { return FALSE; }
    DVASPECT GetDrawAspect() const { return m_nDrawAspect; }
    virtual void SetDrawAspect(DVASPECT nDrawAspect);
    // The extent in HIMETRIC of the presentation for the aspect (-1: the draw aspect); for the icon aspect,
    // the iconic picture's, else that of the icon and its label.
    BOOL GetExtent(LPSIZE lpSize, DVASPECT nDrawAspect = DVASPECT(-1));
    // A link's DOS path; empty for other items.
    const CString& GetLinkPath() const { return m_strLinkPath; }
    // The full type name of the class (registry), "Picture" for static ones, the file's name for links.
    CString GetUserTypeName() const;
    BOOL IsModified() const { return m_bModified; }

    // The cached presentation scaled into lpBounds (logical units of pDC). The icon aspect, and an item
    // with no picture (a file that is not an image, a class without a presentation), show the iconic
    // picture when the item has one, else the DefaultIcon that HKEY_CLASSES_ROOT names for the class
    // (under its CLSID key) or for the file's type, the system's application icon failing that, with the
    // type name or the file's name under it.
    BOOL Draw(CDC* pDC, LPCRECT lpBounds, DVASPECT nDrawAspect = DVASPECT(-1));
    // -1 show, -2 open, 0 primary: the server's window; -3 hides it. Links run the file's program.
    virtual BOOL DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg = nullptr);
    void Activate(LONG nVerb, CView* pView, LPMSG lpMsg = nullptr);
    void Close(OLECLOSE dwCloseOption = OLECLOSE_SAVEIFDIRTY);
    void Release(OLECLOSE dwCloseOption = OLECLOSE_NOSAVE);
    // Closes the item and removes it from its document; it deletes itself unless bAutoDelete is FALSE.
    void Delete(BOOL bAutoDelete = TRUE);
    // Links: the presentation made again from the file.
    BOOL UpdateLink();

    // The iconic picture (a METAFILEPICT block the item keeps); SetIconicMetafile copies the block.
    HGLOBAL GetIconicMetafile();
    BOOL SetIconicMetafile(HGLOBAL hMetaPict);

    // Data transfer: Embed Source (or Link Source for a link), Object Descriptor and the presentation.
    virtual COleDataSource* OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize);
    void GetClipboardData(COleDataSource* pDataSource, BOOL bIncludeLink = FALSE, LPPOINT lpOffset = nullptr,
                          LPSIZE lpSize = nullptr);
    void CopyToClipboard(BOOL bIncludeLink = FALSE);
    DROPEFFECT DoDragDrop(LPCRECT lpItemRect, POINT ptOffset, BOOL bIncludeLink = FALSE,
                          DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE,
                          LPCRECT lpRectStartDrag = nullptr);

    // Notifications from the server (OLE_CHANGED, OLE_SAVED, OLE_CLOSED) and of state changes
    // (OLE_CHANGED_STATE with the new state). The default marks the document modified on change and save.
    virtual void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam);
    virtual void OnGetItemPosition(CRect& rPosition);
    virtual BOOL OnChangeItemPosition(const CRect& rectPos);
    virtual void OnActivate();
    virtual void OnDeactivateUI(BOOL bUndoable);
    virtual void OnDeactivate();
    void Deactivate() {}
    void DeactivateUI() {}
    CView* GetActiveView() const { return nullptr; }
    BOOL SetItemRects(LPCRECT = nullptr, LPCRECT = nullptr) { return FALSE; }

    void Serialize(CArchive& ar) override;
    BOOL IsBlank() const override { return m_nItemState == emptyState; }

    // The times of the sub-storage the item was last read from or written to; all zero before either.
    void VLGetStorageTimes(FILETIME* pCreated, FILETIME* pModified, FILETIME* pAccessed) const;

    // The number of the item's sub-storage in its document.
    DWORD m_dwItemNumber = 0;

    // Between the item and its server connection; not for the item's users.
    void VLServerSaved(const std::string& image);
    void VLServerChanged(const std::string& presentation);
    void VLServerClosed();
    const std::string& VLImage() const { return m_image; }
    // The item's storage copied whole into dest, or taken whole from src (the item then is loaded);
    // the error of the copy, E_OUTOFMEMORY when src holds nothing an item can be made of.
    HRESULT VLSaveToStorage(IStorage* dest);
    HRESULT VLLoadFromStorage(IStorage* src);
    // The server's window showing the item, while it is open.
    HWND VLServerWindow() const;

protected:
    BOOL FinishCreate(const std::string& image);
    // The icon standing for the item; *pbShared when it is the system's, not to be destroyed.
    HICON VLLoadClassIcon(BOOL* pbShared) const;
    void DrawIconic(CDC* pDC, const CRect& dev);
    void LoadFromImage();
    void SetPresentation(const std::string& pres);
    void FreePresentation();
    void SetState(UINT nState);

    OLE_OBJTYPE m_nItemType = OT_UNKNOWN;
    UINT m_nItemState = emptyState;
    DVASPECT m_nDrawAspect = DVASPECT_CONTENT;
    CLSID m_clsid = CLSID_NULL;
    CString m_strLinkPath;
    BOOL m_bModified = FALSE;
    std::string m_image;      // the item's storage as a compound-file image
    UINT m_presFormat = 0;    // CF_METAFILEPICT or CF_DIB
    CSize m_presExtent{0, 0}; // HIMETRIC
    HMETAFILE__* m_hPresMeta = nullptr;
    std::string m_presDib;
    HGLOBAL m_hIconic = nullptr;
    FILETIME m_ftStgCreated{}, m_ftStgModified{}, m_ftStgAccessed{};
    std::unique_ptr<VLServerConnection> m_pConnection;
};
