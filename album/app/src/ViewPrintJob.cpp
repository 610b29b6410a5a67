#include "app/ViewPrintJob.h"

#include "standin/StandinWindows.h"

namespace {
// Until the album's own print job exists, printing shows the stand-in's pages.
SPrintJobFactory g_printJobFactory = NewStandinPrintJob;
} // namespace

SPrintJobFactory SetPrintJobFactory(SPrintJobFactory factory) {
    const SPrintJobFactory old = g_printJobFactory;
    g_printJobFactory = factory;
    return old;
}

SViewPrintJob* NewPrintJob(CDC* pDC, CPrintInfo* pInfo, SOrrDoc* pDoc) {
    return g_printJobFactory ? g_printJobFactory(pDC, pInfo, pDoc) : nullptr;
}
