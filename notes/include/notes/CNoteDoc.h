#pragma once
// A note: the text of its view in one font and two colours. Its stored form is both the file the applet
// saves and the native data a container keeps: the view's text, the font without and then with its face
// name, the text colour and the background colour.

#include "base/LogFont.h"
#include "ui/COleServerDoc.h"

class CEmbeddedItem;
class CNoteView;

class CNoteDoc : public COleServerDoc {
    DECLARE_DYNCREATE(CNoteDoc)
public:
    CNoteDoc();

    COLORREF m_crText;
    COLORREF m_crBack;
    LOGFONT m_lfFont;

    // The first view of the document, or NULL.
    CNoteView* GetView() const;
    CEmbeddedItem* GetEmbeddedItem();

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    COleServerItem* OnGetEmbeddedItem() override;

    // Text read while the document had no view yet; the view takes it when it is made.
    CString m_strPendingText;

protected:
    void OnUpdateNow();
    void OnCancelInPlace();
    DECLARE_MESSAGE_MAP()
};

// The item that stands for the whole note; its native data is the note's stored form.
class CEmbeddedItem : public COleServerItem {
    DECLARE_DYNAMIC(CEmbeddedItem)
public:
    explicit CEmbeddedItem(CNoteDoc* pDoc);

    CNoteDoc* GetDocument() const { return static_cast<CNoteDoc*>(COleServerItem::GetDocument()); }
    CNoteView* GetView() const;
    BOOL OnDraw(CDC* pDC, CSize& rSize) override;

    // The range of the text the item stands for: all of it.
    int m_nFirst = 0;
    int m_nEnd = -1;
    // The view's width in pixels when it last changed in place; 0 until then.
    int m_nWidth = 0;
};
