/*
 * Lets an OLE container show and store a document as a server item: the size given by OnGetExtent
 * and the drawing area set up by OnDraw share kExtent, so both agree, and saving goes through the
 * document.
 */
#include "model/SOrrSrvrItem.h"

#include "model/SOrrDoc.h"

#include "gdi/CDC.h"
#include "ui/COleClientItem.h"

IMPLEMENT_DYNAMIC(SOrrSrvrItem, COleServerItem)

namespace {
constexpr int kExtent = 3000; // HIMETRIC
}

SOrrSrvrItem::SOrrSrvrItem(SOrrDoc* pDoc) : COleServerItem(pDoc, TRUE) {}

SOrrSrvrItem::~SOrrSrvrItem() = default;

SOrrDoc* SOrrSrvrItem::GetDocument() const {
    return static_cast<SOrrDoc*>(COleServerItem::GetDocument());
}

void SOrrSrvrItem::Serialize(CArchive& ar) {
    // A linked item writes nothing here, as its data stays in the document's own file.
    if (!IsLinkedItem()) GetDocument()->Serialize(ar);
}

BOOL SOrrSrvrItem::OnGetExtent(DVASPECT nDrawAspect, CSize& rSize) {
    if (nDrawAspect != DVASPECT_CONTENT) return COleServerItem::OnGetExtent(nDrawAspect, rSize);
    rSize = CSize(kExtent, kExtent);
    return TRUE;
}

BOOL SOrrSrvrItem::OnDraw(CDC* pDC, CSize& rSize) {
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowOrg(0, 0);
    // Drawing runs in a 3000 by 3000 logical square, so the 1000-unit bounds below cover a third
    // of each side.
    pDC->SetWindowExt(kExtent, kExtent);
    rSize = CSize(kExtent, kExtent);
    SOrrDoc* doc = GetDocument();
    for (POSITION pos = doc->GetStartPosition(); pos;)
        if (auto* item = dynamic_cast<COleClientItem*>(doc->GetNextItem(pos))) {
            const CRect bounds(10, 10, 1010, 1010);
            item->Draw(pDC, &bounds);
            break;
        }
    return TRUE;
}
