// The seven hooks behind which a calendar view's print job stands; each tolerates a null handle.

#include <new>

#include "modules/VLExport.h"
#include "velsheets/PrintHooks.h"
#include "velsheets/VLPrintJob.h"

namespace {
VLPrintJob* JobOf(void* p) {
    return static_cast<VLPrintJob*>(p);
}
} // namespace

extern "C" {

int OnVelsheetsInit(void** ppJob) {
    if (!ppJob) return 0;
    auto* job = new (std::nothrow) VLPrintJob;
    *ppJob = job;
    if (!job) return 0;
    job->Reset(1);
    return 1;
}

int OnVelsheetsTerm(void* pJob) {
    if (!pJob) return 0;
    delete JobOf(pJob);
    return 1;
}

// A null handle stops the run: printing on would give blank pages with no engine behind them.
int OnVelsheetsPreparePrinting(void* pJob, CPrintInfo* pInfo, CCalendar* pCalendar, VLPRINT_DRAWPROC draw) {
    return pJob ? JobOf(pJob)->PreparePrinting(pInfo, pCalendar, draw) : 0;
}

void OnVelsheetsBeginPrinting(void* pJob, CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar) {
    if (pJob) JobOf(pJob)->BeginPrinting(pDC, pInfo, pCalendar);
}

void OnVelsheetsPrepareDC(void* pJob, CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar) {
    if (pJob) JobOf(pJob)->PrepareDC(pDC, pInfo, pCalendar);
}

void OnVelsheetsPrint(void* pJob, CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar) {
    if (pJob) JobOf(pJob)->Print(pDC, pInfo, pCalendar);
}

void OnVelsheetsEndPrinting(void* pJob, CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar) {
    if (pJob) JobOf(pJob)->EndPrinting(pDC, pInfo, pCalendar);
}
}

VL_EXPORT_ORDINAL(1, OnVelsheetsInit);
VL_EXPORT_ORDINAL(2, OnVelsheetsTerm);
VL_EXPORT_ORDINAL(3, OnVelsheetsPreparePrinting);
VL_EXPORT_ORDINAL(4, OnVelsheetsBeginPrinting);
VL_EXPORT_ORDINAL(5, OnVelsheetsPrepareDC);
VL_EXPORT_ORDINAL(6, OnVelsheetsPrint);
VL_EXPORT_ORDINAL(7, OnVelsheetsEndPrinting);
