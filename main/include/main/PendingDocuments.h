#pragma once
// The view whose class comes later (the event view).

#include "ui/CDocument.h"
#include "ui/CView.h"

class CEventView : public CView {
    DECLARE_DYNCREATE(CEventView)
public:
    void OnDraw(CDC*) override {}
};
