#pragma once
// The printed forms of one job: one calendar copy per printed period, numbered with the cover page and the
// blank pages around them.

#include "VLDate.h"
#include "base/CObject.h"
#include "base/CString.h"
#include "press/VLPrint.h"

class CCalendar;
class CDC;
class CPrintInfo;

class VLPrintFormEntry : public CObject {
public:
    VLPrintFormEntry() = default;
    ~VLPrintFormEntry() override;
    VLPrintFormEntry(const VLPrintFormEntry&) = delete;
    VLPrintFormEntry& operator=(const VLPrintFormEntry&) = delete;

    // keep 0 deletes an owned calendar unless it is an overflow calendar, which its parent deletes.
    void Reset(int keep);

    int m_nForm = 0;
    int m_bOwns = 0;
    CCalendar* m_pCalendar = nullptr;
};

class VLPrintForms : public CObject {
public:
    VLPrintForms();
    ~VLPrintForms() override;
    VLPrintForms(const VLPrintForms&) = delete;
    VLPrintForms& operator=(const VLPrintForms&) = delete;

    void Reset();
    int Build(CPrintInfo* pInfo, CCalendar* pView, const VLDate& start, void* context, VLPRINT_STEPPROC step,
              const CString& coverFile, int bCover, int bOverflow, int bBlackAndWhite, int bPictures,
              int bFacingPictures, int nLayoutType, int nBlankBefore, int nCalendars, int nBlankAfter,
              int* pCurrentForm);
    int GetFormCount() const;
    int DrawForm(CDC* pDC, CPrintInfo* pInfo, CCalendar* pView, VLPRINT_DRAWPROC draw, int nForm);
    int GetFormTitle(int nForm, int& bCover, int& bBlank, CString& title);

    VLDate m_StartDate;
    CString m_strCoverFile;
    int m_bCover;
    int m_bOverflow;
    int m_bBlackAndWhite;
    int m_bPictures;
    int m_bFacingPictures;
    int m_nLayoutType;
    int m_nBlankBefore;
    int m_nCalendars;
    int m_nBlankAfter;
    int m_nCalendarForms;
    int m_nEntries;
    VLPrintFormEntry* m_pEntries;

private:
    int HasCover() const { return m_bCover && !m_strCoverFile.IsEmpty(); }
};
