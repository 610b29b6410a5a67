#pragma once
// The test class of items, "Test.Square": a colour (four bytes of "Contents") drawn as a filled 100 x 50
// box. Command 40013 makes it blue and saves it into its container. Included once by each program.

#include "base/CArchive.h"
#include "gdi/CDC.h"
#include "ui/COleServerDoc.h"
#include "ui/CView.h"

namespace {

constexpr CLSID kSquares = {0x5A0C1E22, 0x7B41, 0x4C9E, {0x90, 0x1D, 0x3E, 0x55, 0xA8, 0x6F, 0x21, 0x0B}};

class CSquareDoc : public COleServerDoc {
    DECLARE_DYNCREATE(CSquareDoc)
public:
    COLORREF m_color = RGB(255, 0, 0);
    static CSquareDoc* last;
    CSquareDoc() { last = this; }
    ~CSquareDoc() override {
        if (last == this) last = nullptr;
    }
    COleServerItem* OnGetEmbeddedItem() override;
    void Serialize(CArchive& ar) override {
        DWORD c = m_color;
        if (ar.IsStoring())
            ar << c;
        else {
            ar >> c;
            m_color = c;
        }
    }
    void OnBlue() {
        m_color = RGB(0, 0, 255);
        SetModifiedFlag();
        OnUpdateDocument();
    }
    DECLARE_MESSAGE_MAP()
};
CSquareDoc* CSquareDoc::last = nullptr;
IMPLEMENT_DYNCREATE(CSquareDoc, COleServerDoc)
BEGIN_MESSAGE_MAP(CSquareDoc, COleServerDoc)
ON_COMMAND(40013, OnBlue)
END_MESSAGE_MAP()

class CSquareItem : public COleServerItem {
public:
    explicit CSquareItem(CSquareDoc* d) : COleServerItem(d, TRUE) {}
    BOOL OnGetExtent(DVASPECT, CSize& s) override {
        s = CSize(2646, 1323); // 100 x 50 pixels at 96 dpi
        return TRUE;
    }
    BOOL OnDraw(CDC* pDC, CSize&) override {
        pDC->FillSolidRect(0, 0, 100, 50, static_cast<CSquareDoc*>(GetDocument())->m_color);
        return TRUE;
    }
};

inline COleServerItem* CSquareDoc::OnGetEmbeddedItem() {
    return new CSquareItem(this);
}

class CSquareView : public CView {
    DECLARE_DYNCREATE(CSquareView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CSquareView, CView)

} // namespace
