/*
 * Hands the view its print job through a replaceable factory, which is picked from the environment
 * once, when the program starts.
 */
#include "app/ViewPrintJob.h"

#include "print/SPrintJob.h"
#include "standin/StandinWindows.h"

#include <cstdlib>

namespace {
SViewPrintJob* NewAlbumPrintJob(CDC* pDC, CPrintInfo* pInfo, SOrrDoc* pDoc) {
    return new SPrintJobAdapter<SPrintJob>(pDC, pInfo, pDoc);
}
// With VL_ALBUM_STANDINS (the view's display tests) the stand-in job prints.
SPrintJobFactory g_printJobFactory = std::getenv("VL_ALBUM_STANDINS") ? NewStandinPrintJob : NewAlbumPrintJob;
} // namespace

// The old factory comes back so the caller can restore it; a null one makes NewPrintJob return
// null.
SPrintJobFactory SetPrintJobFactory(SPrintJobFactory factory) {
    const SPrintJobFactory old = g_printJobFactory;
    g_printJobFactory = factory;
    return old;
}

SViewPrintJob* NewPrintJob(CDC* pDC, CPrintInfo* pInfo, SOrrDoc* pDoc) {
    return g_printJobFactory ? g_printJobFactory(pDC, pInfo, pDoc) : nullptr;
}
