#pragma once
// An item kept in a document's item list (the OLE items of a compound document).

#include "ui/CWnd.h"

class COleDocument;

class CDocItem : public CCmdTarget {
    DECLARE_SERIAL(CDocItem)
public:
    CDocItem() = default;
    ~CDocItem() override;

    COleDocument* GetDocument() const { return m_pDocument; }
    // A blank item is not written with the document.
    virtual BOOL IsBlank() const { return FALSE; }

    COleDocument* m_pDocument = nullptr;
};
