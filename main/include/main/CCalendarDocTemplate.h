#pragma once
// The calendar templates: once a calendar's frame is up, its document hears that its views are shown, so
// that it can reopen the event lists that were open with it.

#include "ui/CMultiDocTemplate.h"

class CCalendarDocTemplate : public CMultiDocTemplate {
public:
    using CMultiDocTemplate::CMultiDocTemplate;
    void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE) override;
};
