#pragma once
// A mail message (.msg): plain text in an edit view, saved as the bytes it holds, printed as text and
// sent as the attachment of a new message.

#include "ui/CDocument.h"
#include "ui/CEditView.h"

class VLMapiDoc : public CDocument {
    DECLARE_DYNCREATE(VLMapiDoc)
public:
    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;

protected:
    DECLARE_MESSAGE_MAP()
};

class VLMapiView : public CEditView {
    DECLARE_DYNCREATE(VLMapiView)
public:
    void OnDraw(CDC* pDC) override;

protected:
    DECLARE_MESSAGE_MAP()
};
