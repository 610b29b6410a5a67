/*
 * Runs the standard first frame update, then passes the visibility to a CCalFileDoc through
 * OnShowViews.
 */
#include "main/CCalendarDocTemplate.h"

#include "main/CCalFileDoc.h"

void CCalendarDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    CMultiDocTemplate::InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    if (auto* doc = dynamic_cast<CCalFileDoc*>(pDoc)) doc->OnShowViews(bMakeVisible);
}
