#pragma once
// The OLE dialogs: Insert Object (the registered classes marked Insertable, or a file), Paste Special
// (the forms the offered data can be pasted in) and Links (the document's links to files).

#include "base/CString.h"
#include "ui/CDialog.h"
#include "ui/OleTypes.h"

#include <vector>

class COleClientItem;
class COleDataObject;
class COleDocument;
class CView;

// Template ids under which tests answer the dialogs, and their controls.
constexpr UINT VL_IDD_INSERTOBJECT = 1630, VL_IDD_PASTESPECIAL = 1631, VL_IDD_EDITLINKS = 1632;
constexpr int VL_IO_CREATENEW = 2100, VL_IO_CREATEFROMFILE = 2101, VL_IO_TYPES = 2102, VL_IO_FILE = 2103,
              VL_IO_BROWSE = 2104, VL_IO_LINK = 2105, VL_IO_RESULT = 2106, VL_IO_ASICON = 2107;
constexpr int VL_PS_SOURCE = 2200, VL_PS_PASTE = 2201, VL_PS_PASTELINK = 2202, VL_PS_FORMATS = 2203,
              VL_PS_RESULT = 2204, VL_PS_ASICON = 2205;
constexpr int VL_EL_LINKS = 2300, VL_EL_UPDATE = 2301;

constexpr DWORD IOF_SELECTCREATENEW = 0x0004, IOF_SELECTCREATEFROMFILE = 0x0008, IOF_CHECKLINK = 0x0010,
                IOF_CHECKDISPLAYASICON = 0x0020, IOF_DISABLELINK = 0x0100;
constexpr DWORD PSF_SELECTPASTE = 0x0002, PSF_SELECTPASTELINK = 0x0004, PSF_CHECKDISPLAYASICON = 0x0008;

// The Insertable classes of the registry: class id and full type name, sorted by name.
struct VLInsertableClass {
    CLSID clsid;
    CString name;
};
std::vector<VLInsertableClass> VLInsertableClasses();

class COleInsertDialog : public CDialog {
public:
    enum Selection { createNewItem = 0, insertFromFile = 1, linkToFile = 2 };
    explicit COleInsertDialog(DWORD dwFlags = IOF_SELECTCREATENEW, CWnd* pParentWnd = nullptr);
    INT_PTR DoModal() override;

    UINT GetSelectionType() const { return m_nSelection; }
    CLSID GetClassID() const { return m_clsid; }
    CString GetPathName() const { return m_strPath; }
    // DVASPECT_ICON when "Display As Icon" was ticked.
    DVASPECT GetDrawAspect() const { return m_nAspect; }
    // Makes the chosen object in the item: a new item of the class, or a link to the file; shown as an
    // icon when that was asked for.
    BOOL CreateItem(COleClientItem* pItem);
    void VLSetResult(UINT nSelection, REFCLSID clsid, LPCSTR lpszPath, DVASPECT nAspect = DVASPECT_CONTENT);

    DWORD m_dwFlags;

private:
    UINT m_nSelection = createNewItem;
    CLSID m_clsid = CLSID_NULL;
    CString m_strPath;
    DVASPECT m_nAspect = DVASPECT_CONTENT;
    CWnd* m_pParent;
};

class COlePasteSpecialDialog : public CDialog {
public:
    enum Selection { pasteLink = 1, pasteNormal = 2, pasteStatic = 3, pasteOther = 4 };
    explicit COlePasteSpecialDialog(DWORD dwFlags = PSF_SELECTPASTE, COleDataObject* pDataObject = nullptr,
                                    CWnd* pParentWnd = nullptr);
    ~COlePasteSpecialDialog() override;

    // An entry offered when the data has the format; bLink entries show under Paste Link.
    void AddFormat(CLIPFORMAT cf, LPCSTR lpszName, BOOL bLink = FALSE);
    // The item formats: the object itself, a link to it, a metafile picture and a bitmap.
    void AddStandardFormats(BOOL bEnableLink = TRUE);
    INT_PTR DoModal() override;

    UINT GetSelectionType() const;
    CLIPFORMAT GetSelectedFormat() const;
    // DVASPECT_ICON when "Display As Icon" was ticked (offered for the object and its link only).
    DVASPECT GetDrawAspect() const { return m_nAspect; }
    BOOL CreateItem(COleClientItem* pNewItem);

    DWORD m_dwFlags;

    struct Entry {
        CLIPFORMAT cf;
        CString name;
        BOOL link;
    };

private:
    COleDataObject* m_pData;
    BOOL m_bOwnData = FALSE;
    std::vector<Entry> m_entries;
    int m_nChosen = -1;
    DVASPECT m_nAspect = DVASPECT_CONTENT;
    CWnd* m_pParent;
};

// Lists the document's links to files; Update Now reads the chosen one's file again.
class COleLinksDialog : public CDialog {
public:
    COleLinksDialog(COleDocument* pDoc, CView* pView, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    INT_PTR DoModal() override;

private:
    COleDocument* m_pDoc;
    CWnd* m_pParent;
};
