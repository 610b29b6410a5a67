#pragma once
// A document with a list of items. Its archive section is a DWORD count of the non-blank items, then each
// item written as an object.

#include "ui/CDocItem.h"
#include "ui/CDocument.h"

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

    BOOL m_bRemember = TRUE;
    BOOL m_bSameAsLoad = TRUE;
    BOOL m_bCompoundFile = FALSE;

protected:
    CPtrList m_docItemList;
};
