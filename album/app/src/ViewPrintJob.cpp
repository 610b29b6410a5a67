#include "app/ViewPrintJob.h"

#include "print/SPrintJob.h"

namespace {
SViewPrintJob* NewAlbumPrintJob(CDC* pDC, CPrintInfo* pInfo, SOrrDoc* pDoc) {
    return new SPrintJobAdapter<SPrintJob>(pDC, pInfo, pDoc);
}
SPrintJobFactory g_printJobFactory = NewAlbumPrintJob;
} // namespace

SPrintJobFactory SetPrintJobFactory(SPrintJobFactory factory) {
    const SPrintJobFactory old = g_printJobFactory;
    g_printJobFactory = factory;
    return old;
}

SViewPrintJob* NewPrintJob(CDC* pDC, CPrintInfo* pInfo, SOrrDoc* pDoc) {
    return g_printJobFactory ? g_printJobFactory(pDC, pInfo, pDoc) : nullptr;
}
