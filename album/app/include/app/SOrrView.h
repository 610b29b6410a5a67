#pragma once
// The album's one view. It paints only its background; the book is shown by the interface window it will
// hold, which reaches the document through the owner link.

#include "model/SOwnerLink.h"
#include "model/SThing.h"

#include "ui/CView.h"

class SOrrView : public CView, public SOwnerLink {
    DECLARE_DYNCREATE(SOrrView)
public:
    SOrrView();
    ~SOrrView() override;

    SOrrDoc* GetOwnerDocument() override;
    void OnDraw(CDC* pDC) override;

    // An empty category with the two texts, appended to the parent; nothing is left behind when that fails.
    static SCategory* NewCategory(SCategory* parent, const SResString& name, const SResString& description);

    // Categories chosen for printing; never owns them.
    SThingList m_thingList;

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};
