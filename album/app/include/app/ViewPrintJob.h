#pragma once
// The print job as the main view drives it while the class library prints: made at the start of a run,
// asked to prepare each page and to print it, deleted at the end. A job class with the three operations
// joins through SPrintJobAdapter.

class CDC;
class CObList;
class CPrintInfo;
class SOrrDoc;

class SViewPrintJob {
public:
    virtual ~SViewPrintJob() = default;
    // Also tells the print loop whether printing goes on (m_bContinuePrinting).
    virtual void PreparePage(CDC* pDC, CPrintInfo* pInfo) = 0;
    virtual void PrintPage(CDC* pDC, CPrintInfo* pInfo, CObList* pThings) = 0;
};

template <class Job> class SPrintJobAdapter : public SViewPrintJob {
public:
    SPrintJobAdapter(CDC* pDC, CPrintInfo* pInfo, SOrrDoc* pDoc) : m_job(pDC, pInfo, pDoc) {}
    void PreparePage(CDC* pDC, CPrintInfo* pInfo) override { m_job.PreparePage(pDC, pInfo); }
    void PrintPage(CDC* pDC, CPrintInfo* pInfo, CObList* pThings) override {
        m_job.PrintPage(pDC, pInfo, pThings);
    }

private:
    Job m_job;
};

using SPrintJobFactory = SViewPrintJob* (*)(CDC* pDC, CPrintInfo* pInfo, SOrrDoc* pDoc);
// Answers the factory it replaced.
SPrintJobFactory SetPrintJobFactory(SPrintJobFactory factory);
SViewPrintJob* NewPrintJob(CDC* pDC, CPrintInfo* pInfo, SOrrDoc* pDoc);
