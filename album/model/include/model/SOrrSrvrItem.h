#pragma once
// The item through which another program embeds a whole album: it shows the album's first OLE item.

#include "ui/COleServerDoc.h"

class SOrrDoc;

class SOrrSrvrItem : public COleServerItem {
    DECLARE_DYNAMIC(SOrrSrvrItem)
public:
    explicit SOrrSrvrItem(SOrrDoc* pDoc);
    ~SOrrSrvrItem() override;

    SOrrDoc* GetDocument() const;
    void Serialize(CArchive& ar) override;
    BOOL OnDraw(CDC* pDC, CSize& rSize) override;
    BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize) override;
};
