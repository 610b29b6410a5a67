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
    // The item a link names: one of that name already made, else a new link item for the range it names.
    COleServerItem* OnGetLinkedItem(LPCSTR lpszItemName) override;
    COleServerItem* OnGetEmbeddedItem() override;

    // Text read while the document had no view yet; the view takes it when it is made.
    CString m_strPendingText;

protected:
    void OnUpdateNow();
    void OnCancelInPlace();
    DECLARE_MESSAGE_MAP()
};

// The item that stands for the whole note (or, in a link item, a range of it): it draws the range as a
// picture sized to the text and renders it as CF_TEXT; its native data is the note's stored form.
class CEmbeddedItem : public COleServerItem {
    DECLARE_DYNAMIC(CEmbeddedItem)
public:
    explicit CEmbeddedItem(CNoteDoc* pDoc);

    CNoteDoc* GetDocument() const { return static_cast<CNoteDoc*>(COleServerItem::GetDocument()); }
    CNoteView* GetView() const;

    void Serialize(CArchive& ar) override;
    BOOL OnDraw(CDC* pDC, CSize& rSize) override;
    BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize) override;
    BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile) override;

    // The range of the text the item stands for; 0 and -1 (all of it) for the embedded item.
    int m_nFirst = 0;
    int m_nEnd = -1;
    // The view's width in pixels when it last changed in place; 0 until then.
    int m_nWidth = 0;

protected:
    // The note's text, and the range limited to it: a bound below 0 or at or past the end is the end.
    CString GetText() const;
    void GetRange(int nLength, int& nFirst, int& nEnd) const;
};

// A range of an open note, named by the range as "first end".
class CPadLinkItem : public CEmbeddedItem {
    DECLARE_DYNAMIC(CPadLinkItem)
public:
    // The range read from the name; a name that does not hold two numbers that fit stands for the note.
    CPadLinkItem(CNoteDoc* pDoc, LPCSTR lpszItemName);
    CPadLinkItem(CNoteDoc* pDoc, int nFirst, int nEnd);

    // Selects the range and scrolls it into view before the note's window comes up.
    void OnShow() override;
};

// Reads a link name as two decimal numbers ("%d %d"); FALSE unless both are there and fit in 32 bits.
BOOL VLReadLinkRange(LPCSTR lpszName, int& nFirst, int& nEnd);
