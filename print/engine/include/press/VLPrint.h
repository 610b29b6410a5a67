/*
 * Declares the class that carries a job's settings from one Setup call through the print loop, and
 * the C function types by which its host draws, prompts and reports progress. The On methods
 * mirror the phases of an MFC print loop: prepare, begin, then device context and page in turn,
 * and end. Not everything is known at Setup: the offsets and the duplex flag are arguments of
 * OnBeginPrinting. Two helper objects are held by pointer, one for where forms land and one for
 * the calendars they show.
 */
#pragma once
// The print engine of one print job: its settings, its imposition and form list, and the phases the
// print loop calls. Every question to the user goes through the callbacks.

#include "VLDate.h"
#include "base/CObject.h"
#include "base/CString.h"
#include "press/PrintTypes.h"

class CCalendar;
class CDC;
class CPrintInfo;
class VLImposition;
// Declared, not included: VLPrintForms.h includes this header for VLPRINT_STEPPROC, so including
// it here would make a circle.
class VLPrintForms;

extern "C" {
// Draws what the view adds over a printed form, in the form's mapping.
typedef void (*VLPRINT_DRAWPROC)(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);
// Insert and flip paper: double-sided, printer prints both sides, input head out, input face up, output face
// up, landscape rotated right, portrait, paired down. 0 cancels.
typedef int (*VLPRINT_PAPERPROC)(int, int, int, int, int, int, int, int);
// The assembly instructions: print information, type, sort, the titles of A, B and C, then 22 ints.
typedef int (*VLPRINT_ASSEMBLEPROC)(CPrintInfo* pInfo, int nType, int nSort, const char* a, const char* b,
                                    const char* c, int aCover, int bCover, int cCover, int aBlank, int bBlank,
                                    int cBlank, int sheetsAcrossFirst, int doubleSided, int duplex,
                                    int headOut, int inputFaceUp, int outputFaceUp, int rotatedRight,
                                    int portrait, int pairedDown, int metric, int pieceWidth, int pieceHeight,
                                    int firstCutX, int firstCutY, int pieceRows, int pieceColumns);
typedef int (*VLPRINT_PROGRESSPROC)(void* context);
// VLPrintForms::Build takes a callback of this type together with the context pointer.
typedef int (*VLPRINT_STEPPROC)(void* context, int nForm, int nCalendars);
}

class VLPrint : public CObject {
public:
    VLPrint();
    // The helper objects are raw pointers, so a member-wise copy would leave two engines pointing
    // at the same ones. Copying is therefore written out.
    VLPrint(const VLPrint& other);
    explicit VLPrint(const VLPrint* other);
    ~VLPrint() override;
    VLPrint& operator=(const VLPrint& other);
    void SetEqual(const VLPrint& other);
    void SetEqual(const VLPrint* other);

    void Reset(int keep);
    int LastError(PRINT_ERROR* pError) const;
    // The arguments follow the fields from m_pDrawProc to m_strCoverFile in order, leaving out
    // m_bDuplex and m_nPages. Long runs of them are plain ints, so two swapped values still
    // compile.
    void Setup(VLPRINT_DRAWPROC draw, VLPRINT_PAPERPROC insert, VLPRINT_PAPERPROC flip,
               VLPRINT_ASSEMBLEPROC assemble, VLPRINT_PROGRESSPROC progressBegin,
               VLPRINT_STEPPROC progressStep, VLPRINT_PROGRESSPROC progressEnd, PRINT_TYPE type,
               PRINT_SORT sort, int bDoubleSided, int bPortrait, int bFormsAcrossFirst,
               int bSheetsAcrossFirst, int bHeadOut, int bInputFaceUp, int bOutputFaceUp, int bRotatedRight,
               int bPairedDown, int bMetric, int nPageWidth, int nPageHeight, int nTop, int nBottom,
               int nLeft, int nRight, int nFormsAcross, int nFormsDown, int nGridOffsetX, int nGridOffsetY,
               int nFormWidth, int nFormHeight, int nFormTop, int nFormBottom, int nFormLeft, int nFormRight,
               int nLogicalWidth, int nLogicalHeight, int nCopies, int nBlankBefore, int nBlankAfter,
               int nLayoutType, int nCalendars, VLDate startDate, int bOverflow, int bBlackAndWhite,
               int bPictures, int bFacingPictures, int bCutLines, int bFoldLines, int bCutMarks,
               int bFoldMarks, int bCover, CString coverFile);

    int OnPreparePrinting(CPrintInfo* pInfo, CCalendar* pCalendar);
    // The duplex flag can come this late because VLImposition::Compute counts the pages without
    // it; it changes only their order.
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar, int nOffsetX, int nOffsetY,
                         int bDuplex);
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);
    void OnPrint(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);

    // 1-7
    VLPRINT_DRAWPROC m_pDrawProc;
    // Both paper callbacks have one type, so the compiler does not notice if they are exchanged.
    VLPRINT_PAPERPROC m_pInsertPaperProc;
    VLPRINT_PAPERPROC m_pFlipPaperProc;
    VLPRINT_ASSEMBLEPROC m_pAssembleProc;
    VLPRINT_PROGRESSPROC m_pProgressBeginProc;
    VLPRINT_STEPPROC m_pProgressStepProc;
    VLPRINT_PROGRESSPROC m_pProgressEndProc;
    // 8-20
    PRINT_TYPE m_nPrintType;
    PRINT_SORT m_nSort;
    int m_bDoubleSided;
    int m_bPortrait;
    int m_bFormsAcrossFirst;
    int m_bSheetsAcrossFirst;
    int m_bHeadOut;
    int m_bInputFaceUp;
    int m_bOutputFaceUp;
    int m_bRotatedRight;
    int m_bPairedDown;
    int m_bDuplex; // set by OnBeginPrinting
    int m_bMetric;
    // 21-38
    int m_nPageWidth;
    // From the page width to the logical height the fields stand in the order of the matching
    // arguments of VLImposition::Compute.
    int m_nPageHeight;
    int m_nTopMargin;
    int m_nBottomMargin;
    int m_nLeftMargin;
    int m_nRightMargin;
    // Compute accepts only 1 by 1 for types 1, 2, 8 and 9. Type 14 needs an even count in the
    // direction in which its forms are paired.
    int m_nFormsAcross;
    int m_nFormsDown;
    int m_nGridOffsetX;
    int m_nGridOffsetY;
    int m_nFormWidth;
    int m_nFormHeight;
    // Compute requires opposite form margins to add up to less than the form, so that some area is
    // left to print.
    int m_nFormTop;
    int m_nFormBottom;
    int m_nFormLeft;
    int m_nFormRight;
    int m_nLogicalWidth;
    int m_nLogicalHeight;
    // 39-55
    int m_nCopies;
    int m_nBlankBefore;
    int m_nBlankAfter;
    int m_nLayoutType;
    int m_nCalendars;
    int m_nPages;
    VLDate m_StartDate;
    int m_bOverflow;
    int m_bBlackAndWhite;
    int m_bPictures;
    int m_bFacingPictures;
    int m_bCutLines;
    int m_bFoldLines;
    int m_bCutMarks;
    int m_bFoldMarks;
    int m_bCover;
    // VLPrintForms counts a cover only when m_bCover is set and this name is not empty.
    CString m_strCoverFile;
    // 56-60
    VLImposition* m_pImposition;
    // VLPrintForms forbids copying, so a copied engine cannot get its form list through a copy
    // constructor.
    VLPrintForms* m_pForms;
    PRINT_ERROR m_nLastError;
    int m_nCurrentForm;
    int m_nFirstPage;

private:
    void CopySettings(const VLPrint& other);
    void FreeObjects();
    void AskInsertPaper(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);
    void AskFlipPaper(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);
    void AskAssemblePaper(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar);
    void DrawMarks(CDC* pDC, int nPage);
    int ChooseType() const;
    int PaperReady(CDC* pDC, CPrintInfo* pInfo) const;
};
