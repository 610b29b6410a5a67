#pragma once
// A document with a list of items. Its archive section is a DWORD count of the non-blank items, then each
// item written as an object. With m_bCompoundFile the file is a compound file: the archive is its
// "Contents" stream, and each client item keeps its storage in the sub-storage "Embedding <n>".

#include "ui/CDocItem.h"
#include "ui/CDocument.h"

class IStorage;

class COleDocument : public CDocument {
    DECLARE_DYNAMIC(COleDocument)
public:
    COleDocument();
    ~COleDocument() override;

    // The document takes over the item (and deletes it with itself).
    virtual void AddItem(CDocItem* pItem);
    virtual void RemoveItem(CDocItem* pItem);
    POSITION GetStartPosition() const;
    CDocItem* GetNextItem(POSITION& pos) const;
    int GetItemCount() const;

    // Writes or reads the item section; loading appends the items read.
    void Serialize(CArchive& ar) override;
    // Deletes every item, then the document's own contents.
    void DeleteContents() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    // Called with TRUE or FALSE when the document's views are shown or hidden.
    virtual void OnShowViews(BOOL bVisible);

    // A number no other item of the document uses.
    DWORD GetNewItemNumber();
    // The storage being read or written, while it is.
    IStorage* m_lpRootStg = nullptr;

    BOOL m_bRemember = TRUE;
    BOOL m_bSameAsLoad = TRUE;
    BOOL m_bCompoundFile = FALSE;

protected:
    CPtrList m_docItemList;
    DWORD m_dwNextItemNumber = 1;
};
