#pragma once
// One calendar view's print job: the engine, the options of the last run, and the print dialog's blocks
// while they point at the chosen printer. The view reaches it through the print-job hooks.

#include "VLDate.h"
#include "base/CObject.h"
#include "base/CString.h"
#include "base/Handle.h"
#include "press/VLPrint.h"

class CCalendar;
class CDC;
class CPrintInfo;

class VLPrintJob : public CObject {
public:
    VLPrintJob();
    ~VLPrintJob() override;
    VLPrintJob(const VLPrintJob&) = delete;
    VLPrintJob& operator=(const VLPrintJob&) = delete;

    void Reset(int keep);
    // 1 to print or preview, 0 to stop.
    int PreparePrinting(CPrintInfo* pInfo, CCalendar* pCalendar, VLPRINT_DRAWPROC draw);
    // 1 when the printer is ready.
    int PreparePrinter(CPrintInfo* pInfo);
    void BeginPrinting(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);
    void PrepareDC(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);
    void Print(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);
    void EndPrinting(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);

    VLPrint* m_pEngine = nullptr;
    int m_nPrintMode = 0;
    int m_nMultiSort = 0;
    int m_nCopies = 1;
    int m_nBlankBefore = 0;
    int m_nBlankAfter = 0;
    int m_nCalendars = 1;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    VLDate m_StartDate{VLDate::DATE_ONLY};
    VLDate m_EndDate{VLDate::DATE_ONLY};
    int m_bHeadOut = 1;
    int m_bInputFaceUp = 1;
    int m_bOutputFaceUp = 1;
    int m_bRotatedRight = 1;
    int m_bSheetsAcrossFirst = 1;
    int m_bFormsAcrossFirst = 1;
    int m_bOverflow = 0;
    int m_bBlackAndWhite = 0;
    int m_bPictures = 0;
    int m_bFacingPictures = 0;
    int m_bCutLines = 0;
    int m_bFoldLines = 0;
    int m_bCutMarks = 0;
    int m_bFoldMarks = 0;
    int m_bPortrait = 1;
    int m_bBothSides = 0; // the printer prints both sides
    int m_bPairedDown = 0;
    int m_bDoubleSided = 0;
    int m_bCover = 0;
    int m_bPrintToFile = 0;
    CString m_strCoverFile;
    CString m_strPrinterName;
    int m_bDevNamesReplaced = 0;
    int m_bDevModeReplaced = 0;
    HGLOBAL m_hSavedDevNames = nullptr;
    HGLOBAL m_hSavedDevMode = nullptr;

private:
    // The engine, made with its defaults when there is none; null when it cannot be made.
    VLPrint* Engine();
    // Puts the print dialog's own blocks back, freeing the ones that replaced them.
    void RestorePrintDialog(CPrintInfo* pInfo);
};

// The calendars a print from d1 to d2 (either order) makes for a layout type: multi is the months or
// weeks per calendar, textUnit a text layout's period unit, firstDay the week's first weekday (0-6).
int CountCalendars(int layoutType, int multi, int textUnit, int firstDay, const VLDate& d1, const VLDate& d2);

// The question a print mode (0-3) asks of a layout's grid, and what Yes makes of the print type.
struct PrintTypeQuestion {
    int type = 0;      // the print type of the mode, 1-4
    UINT question = 0; // string id, 0 for none
    int yesType = 0;
    int yesSingleSided = 0; // Yes also switches double-sided off
};
PrintTypeQuestion AskPrintType(int mode, int across, int down, int oversized, int pairedDown);

// The form a layout's grid prints at. A single form that fits its paper but not the paper inside its margins
// (the built-in stock's full-page form) is shrunk, keeping its proportions, to the printable area, so that
// it prints on one sheet instead of being tiled; every other form keeps its size.
struct FittedForm {
    long width = 0, height = 0;
    bool shrunk = false;
    long num = 1, den = 1; // the scale of a shrunk form
    long Scale(long v) const { return v * num / den; }
};
FittedForm FitFormToPage(long paperWidth, long paperHeight, long top, long bottom, long left, long right,
                         int across, int down, long formWidth, long formHeight);
