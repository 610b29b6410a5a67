/*
 * Runs a calendar print job from preparation to the last sheet. Setup stores the settings, then
 * OnPreparePrinting builds the form list and computes how the forms fall on the sheets. The two
 * helper objects, m_pImposition and m_pForms, then feed OnPrint until OnEndPrinting deletes them.
 * For each page, OnPrepareDC asks for paper to be inserted or flipped before OnPrint maps and
 * draws the slots and adds the marks. The steps share m_nLastError: once it is set, OnPrint draws
 * no page and OnPrepareDC aborts the document. Page numbers run on through the copies and are
 * reduced modulo m_nPages.
 */
#include "press/VLPrint.h"

#include "PressAlloc.h"
#include "drawing/StockFonts.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "press/VLImposition.h"
#include "press/VLPrintForms.h"
#include "services/EngineUtil.h"
#include "ui/CPrintInfo.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Hides the wait cursor on every way out of the preparation.
struct WaitCursor {
    WaitCursor() { ShowWaitCursor(); }
    ~WaitCursor() { HideWaitCursor(); }
};

} // namespace

// Both pointers must be null before Reset(1) runs, because a nonzero argument leaves them exactly
// as they are.
VLPrint::VLPrint() : m_pImposition(nullptr), m_pForms(nullptr) {
    Reset(1);
}

// A copy takes the settings but not the imposition or the form list, which belong to one object
// only. It has to go through OnPreparePrinting before PaperReady lets it print a page.
VLPrint::VLPrint(const VLPrint& other) : CObject(), m_pImposition(nullptr), m_pForms(nullptr) {
    Reset(1);
    CopySettings(other);
}

// A null source is allowed and leaves the defaults from Reset.
VLPrint::VLPrint(const VLPrint* other) : m_pImposition(nullptr), m_pForms(nullptr) {
    Reset(1);
    if (other) CopySettings(*other);
}

// Reset(0) keeps nothing, so the imposition and form list are deleted here when OnEndPrinting has
// not already done it.
VLPrint::~VLPrint() {
    Reset(0);
}

VLPrint& VLPrint::operator=(const VLPrint& other) {
    SetEqual(other);
    return *this;
}

void VLPrint::SetEqual(const VLPrint& other) {
    // Without this test, assigning an object to itself would throw away its own imposition and
    // form list.
    if (&other == this) return;
    // The imposition and form list were made from the old settings and cannot serve the new ones.
    // The last error, current form and first page are not among the copied settings and keep their
    // values.
    FreeObjects();
    CopySettings(other);
}

// Assigning from null puts the object back to its defaults and frees what it owns.
void VLPrint::SetEqual(const VLPrint* other) {
    if (!other) {
        Reset(0);
        return;
    }
    SetEqual(*other);
}

// Nulling the pointers makes a second call harmless, as when the destructor follows OnEndPrinting.
// PaperReady also relies on null to tell that nothing is prepared.
void VLPrint::FreeObjects() {
    delete m_pImposition;
    delete m_pForms;
    m_pImposition = nullptr;
    m_pForms = nullptr;
}

// A new setting has to be added to this list as well as to Reset, or copies silently lose it. The
// two owned pointers must stay out, since two objects holding the same pointer would both delete
// it.
void VLPrint::CopySettings(const VLPrint& o) {
    m_pDrawProc = o.m_pDrawProc;
    m_pInsertPaperProc = o.m_pInsertPaperProc;
    m_pFlipPaperProc = o.m_pFlipPaperProc;
    m_pAssembleProc = o.m_pAssembleProc;
    m_pProgressBeginProc = o.m_pProgressBeginProc;
    m_pProgressStepProc = o.m_pProgressStepProc;
    m_pProgressEndProc = o.m_pProgressEndProc;
    m_nPrintType = o.m_nPrintType;
    m_nSort = o.m_nSort;
    m_bDoubleSided = o.m_bDoubleSided;
    m_bPortrait = o.m_bPortrait;
    m_bFormsAcrossFirst = o.m_bFormsAcrossFirst;
    m_bSheetsAcrossFirst = o.m_bSheetsAcrossFirst;
    m_bHeadOut = o.m_bHeadOut;
    m_bInputFaceUp = o.m_bInputFaceUp;
    m_bOutputFaceUp = o.m_bOutputFaceUp;
    m_bRotatedRight = o.m_bRotatedRight;
    m_bPairedDown = o.m_bPairedDown;
    m_bDuplex = o.m_bDuplex;
    m_bMetric = o.m_bMetric;
    m_nPageWidth = o.m_nPageWidth;
    m_nPageHeight = o.m_nPageHeight;
    m_nTopMargin = o.m_nTopMargin;
    m_nBottomMargin = o.m_nBottomMargin;
    m_nLeftMargin = o.m_nLeftMargin;
    m_nRightMargin = o.m_nRightMargin;
    m_nFormsAcross = o.m_nFormsAcross;
    m_nFormsDown = o.m_nFormsDown;
    m_nGridOffsetX = o.m_nGridOffsetX;
    m_nGridOffsetY = o.m_nGridOffsetY;
    m_nFormWidth = o.m_nFormWidth;
    m_nFormHeight = o.m_nFormHeight;
    m_nFormTop = o.m_nFormTop;
    m_nFormBottom = o.m_nFormBottom;
    m_nFormLeft = o.m_nFormLeft;
    m_nFormRight = o.m_nFormRight;
    m_nLogicalWidth = o.m_nLogicalWidth;
    m_nLogicalHeight = o.m_nLogicalHeight;
    m_nCopies = o.m_nCopies;
    m_nBlankBefore = o.m_nBlankBefore;
    m_nBlankAfter = o.m_nBlankAfter;
    m_nLayoutType = o.m_nLayoutType;
    m_nCalendars = o.m_nCalendars;
    m_nPages = o.m_nPages;
    m_StartDate = o.m_StartDate;
    m_bOverflow = o.m_bOverflow;
    m_bBlackAndWhite = o.m_bBlackAndWhite;
    m_bPictures = o.m_bPictures;
    m_bFacingPictures = o.m_bFacingPictures;
    m_bCutLines = o.m_bCutLines;
    m_bFoldLines = o.m_bFoldLines;
    m_bCutMarks = o.m_bCutMarks;
    m_bFoldMarks = o.m_bFoldMarks;
    m_bCover = o.m_bCover;
    m_strCoverFile = o.m_strCoverFile;
}

// With keep at 0 the owned objects are deleted. With any other value their pointers are not
// touched, so the caller must have set them to null or to live objects beforehand. The settings go
// back to their defaults either way.
void VLPrint::Reset(int keep) {
    if (!keep) FreeObjects();
    m_pDrawProc = nullptr;
    m_pInsertPaperProc = nullptr;
    m_pFlipPaperProc = nullptr;
    m_pAssembleProc = nullptr;
    m_pProgressBeginProc = nullptr;
    m_pProgressStepProc = nullptr;
    m_pProgressEndProc = nullptr;
    m_nPrintType = PRINT_TYPE_NONE;
    m_nSort = PRINT_SORT_NONE;
    m_bDoubleSided = 0;
    m_bPortrait = 1;
    m_bFormsAcrossFirst = 1;
    m_bSheetsAcrossFirst = 1;
    m_bHeadOut = 1;
    m_bInputFaceUp = 1;
    m_bOutputFaceUp = 1;
    m_bRotatedRight = 1;
    m_bPairedDown = 0;
    m_bDuplex = 0;
    m_bMetric = 0;
    m_nPageWidth = m_nPageHeight = 0;
    m_nTopMargin = m_nBottomMargin = m_nLeftMargin = m_nRightMargin = 0;
    m_nFormsAcross = m_nFormsDown = 1;
    m_nGridOffsetX = m_nGridOffsetY = 0;
    m_nFormWidth = m_nFormHeight = 0;
    m_nFormTop = m_nFormBottom = m_nFormLeft = m_nFormRight = 0;
    m_nLogicalWidth = m_nLogicalHeight = 0;
    m_nCopies = 1;
    m_nBlankBefore = m_nBlankAfter = 0;
    m_nLayoutType = 0;
    m_nCalendars = 1;
    m_nPages = 1;
    m_StartDate = VLDate(VLDate::DATE_ONLY);
    m_bOverflow = m_bBlackAndWhite = m_bPictures = m_bFacingPictures = 0;
    m_bCutLines = m_bFoldLines = m_bCutMarks = m_bFoldMarks = 0;
    m_bCover = 0;
    m_strCoverFile.Empty();
    // Reset(1) keeps the engine's imposition and form list rather than losing them.
    if (!keep) m_pImposition = nullptr, m_pForms = nullptr;
    m_nLastError = PRINT_ERROR_NONE;
    // 0-based: the first form until a build finds the current one.
    m_nCurrentForm = 0;
    // This is a page number counted from 1, unlike the form index above. OnBeginPrinting hands
    // both to the imposition.
    m_nFirstPage = 1;
}

// Returns nonzero when an error is recorded. The code is written through pError in both cases, so
// a caller can also read PRINT_ERROR_NONE from it.
int VLPrint::LastError(PRINT_ERROR* pError) const {
    if (pError) *pError = m_nLastError;
    return m_nLastError != PRINT_ERROR_NONE;
}

// Empties or creates the helper objects and then stores the arguments unchecked; whether the forms
// fit is first tested in OnPreparePrinting. The duplex flag is not a parameter here: it keeps its
// value until OnBeginPrinting receives it. The page count, last error, current form and first page
// are also left alone.
void VLPrint::Setup(VLPRINT_DRAWPROC draw, VLPRINT_PAPERPROC insert, VLPRINT_PAPERPROC flip,
                    VLPRINT_ASSEMBLEPROC assemble, VLPRINT_PROGRESSPROC progressBegin,
                    VLPRINT_STEPPROC progressStep, VLPRINT_PROGRESSPROC progressEnd, PRINT_TYPE type,
                    PRINT_SORT sort, int bDoubleSided, int bPortrait, int bFormsAcrossFirst,
                    int bSheetsAcrossFirst, int bHeadOut, int bInputFaceUp, int bOutputFaceUp,
                    int bRotatedRight, int bPairedDown, int bMetric, int nPageWidth, int nPageHeight,
                    int nTop, int nBottom, int nLeft, int nRight, int nFormsAcross, int nFormsDown,
                    int nGridOffsetX, int nGridOffsetY, int nFormWidth, int nFormHeight, int nFormTop,
                    int nFormBottom, int nFormLeft, int nFormRight, int nLogicalWidth, int nLogicalHeight,
                    int nCopies, int nBlankBefore, int nBlankAfter, int nLayoutType, int nCalendars,
                    VLDate startDate, int bOverflow, int bBlackAndWhite, int bPictures, int bFacingPictures,
                    int bCutLines, int bFoldLines, int bCutMarks, int bFoldMarks, int bCover,
                    CString coverFile) {
    if (m_pImposition)
        m_pImposition->Reset();
    else
        m_pImposition = PressNew<VLImposition>();
    if (m_pForms)
        m_pForms->Reset();
    else
        m_pForms = PressNew<VLPrintForms>();
    m_pDrawProc = draw;
    m_pInsertPaperProc = insert;
    m_pFlipPaperProc = flip;
    m_pAssembleProc = assemble;
    m_pProgressBeginProc = progressBegin;
    m_pProgressStepProc = progressStep;
    m_pProgressEndProc = progressEnd;
    m_nPrintType = type;
    m_nSort = sort;
    m_bDoubleSided = bDoubleSided;
    m_bPortrait = bPortrait;
    m_bFormsAcrossFirst = bFormsAcrossFirst;
    m_bSheetsAcrossFirst = bSheetsAcrossFirst;
    m_bHeadOut = bHeadOut;
    m_bInputFaceUp = bInputFaceUp;
    m_bOutputFaceUp = bOutputFaceUp;
    m_bRotatedRight = bRotatedRight;
    m_bPairedDown = bPairedDown;
    m_bMetric = bMetric;
    m_nPageWidth = nPageWidth;
    m_nPageHeight = nPageHeight;
    m_nTopMargin = nTop;
    m_nBottomMargin = nBottom;
    m_nLeftMargin = nLeft;
    m_nRightMargin = nRight;
    m_nFormsAcross = nFormsAcross;
    m_nFormsDown = nFormsDown;
    m_nGridOffsetX = nGridOffsetX;
    m_nGridOffsetY = nGridOffsetY;
    m_nFormWidth = nFormWidth;
    m_nFormHeight = nFormHeight;
    m_nFormTop = nFormTop;
    m_nFormBottom = nFormBottom;
    m_nFormLeft = nFormLeft;
    m_nFormRight = nFormRight;
    m_nLogicalWidth = nLogicalWidth;
    m_nLogicalHeight = nLogicalHeight;
    m_nCopies = nCopies;
    m_nBlankBefore = nBlankBefore;
    m_nBlankAfter = nBlankAfter;
    m_nLayoutType = nLayoutType;
    m_nCalendars = nCalendars;
    m_StartDate = startDate;
    m_bOverflow = bOverflow;
    m_bBlackAndWhite = bBlackAndWhite;
    m_bPictures = bPictures;
    m_bFacingPictures = bFacingPictures;
    m_bCutLines = bCutLines;
    m_bFoldLines = bFoldLines;
    m_bCutMarks = bCutMarks;
    m_bFoldMarks = bFoldMarks;
    m_bCover = bCover;
    m_strCoverFile = coverFile;
}

// Turns the print type, sort, sides and filling order into the number that Compute takes. A
// double-sided number is the one-sided number plus 7: a stacked multi-up job gives 6 on one side
// and 13 on two. The sort counts only for multi-up, and a booklet is 14 whatever the sides flag
// says. A combination with no case gives 0.
int VLPrint::ChooseType() const {
    const bool two = m_bDoubleSided != 0;
    switch (m_nPrintType) {
    case PRINT_TYPE_NORMAL:
        return two ? (m_bFormsAcrossFirst ? 10 : 11) : (m_bFormsAcrossFirst ? 3 : 4);
    case PRINT_TYPE_OVERSIZED:
        return two ? (m_bSheetsAcrossFirst ? 8 : 9) : (m_bSheetsAcrossFirst ? 1 : 2);
    case PRINT_TYPE_MULTIUP:
        switch (m_nSort) {
        case PRINT_SORT_FULLSHEET:
            return two ? (m_bFormsAcrossFirst ? 10 : 11) : (m_bFormsAcrossFirst ? 3 : 4);
        case PRINT_SORT_LOOSELEAF:
            return two ? 12 : 5;
        case PRINT_SORT_STACKED:
            return two ? 13 : 6;
        default:
            return 0;
        }
    case PRINT_TYPE_BOOKLET:
        return 14;
    default:
        return 0;
    }
}

// Returns 1 when the job can start and 0 otherwise. The order matters: the forms must be built
// first, because the imposition needs their number, and the page count comes from the imposition.
// A return of 0 does not always come with an error code, as a refused progress step or a failed
// allocation leaves m_nLastError at none.
int VLPrint::OnPreparePrinting(CPrintInfo* pInfo, CCalendar* pCalendar) {
    WaitCursor wait;
    m_nLastError = PRINT_ERROR_NONE;
    if (m_pImposition)
        m_pImposition->Reset();
    else
        m_pImposition = PressNew<VLImposition>();
    if (m_pForms)
        m_pForms->Reset();
    else
        m_pForms = PressNew<VLPrintForms>();
    // Either allocation may have failed. The lambda below uses both pointers without a test, so
    // this has to come first.
    if (!m_pImposition || !m_pForms) return 0;

    // Empties both objects on failure, so that no half-built form list is left for a later call.
    // Passing PRINT_ERROR_NONE ends the preparation without recording an error.
    auto fail = [&](PRINT_ERROR e) {
        if (e != PRINT_ERROR_NONE) m_nLastError = e;
        m_pImposition->Reset();
        m_pForms->Reset();
        return 0;
    };
    // The printable width and height are the page less its margins, worked out in 64 bits so that
    // large settings cannot overflow the products compared below.
    const int64_t pw = int64_t(m_nPageWidth) - m_nLeftMargin - m_nRightMargin;
    const int64_t ph = int64_t(m_nPageHeight) - m_nTopMargin - m_nBottomMargin;
    // Only a grid of several forms is refused, since a single form may be larger than the sheet.
    // An exact fit passes: a page 850 wide with margins of 25 leaves 800, which holds 4 forms of
    // 200 but not 4 of 201.
    if ((pw < int64_t(m_nFormWidth) * m_nFormsAcross || ph < int64_t(m_nFormHeight) * m_nFormsDown) &&
        (m_nFormsAcross > 1 || m_nFormsDown > 1))
        return fail(m_nPrintType == PRINT_TYPE_NORMAL    ? PRINT_ERROR_NORMAL_TOOBIG
                    : m_nPrintType == PRINT_TYPE_BOOKLET ? PRINT_ERROR_BOOKLET_TOOBIG
                                                         : PRINT_ERROR_MULTIUP_TOOBIG);

    // Build and the end callback run even if the begin callback returns 0, so begin and end stay
    // paired. The three results are judged together afterwards. A missing callback counts as
    // success.
    int ok = m_pProgressBeginProc ? m_pProgressBeginProc(nullptr) : 1;
    const int built =
        m_pForms->Build(pInfo, pCalendar, m_StartDate, nullptr, m_pProgressStepProc, m_strCoverFile, m_bCover,
                        m_bOverflow, m_bBlackAndWhite, m_bPictures, m_bFacingPictures, m_nLayoutType,
                        m_nBlankBefore, m_nCalendars, m_nBlankAfter, &m_nCurrentForm);
    const int ended = m_pProgressEndProc ? m_pProgressEndProc(nullptr) : 1;
    if (!ok || !built || !ended) return fail(PRINT_ERROR_NONE);

    // No forms: no page to print, and every page number would be divided by 0.
    if (m_pForms->GetFormCount() < 1) return fail(PRINT_ERROR_TYPE);
    // The number of forms includes the cover and the blank forms, so these take up slots too.
    if (!m_pImposition->Compute(ChooseType(), m_bPortrait, m_bInputFaceUp, m_bOutputFaceUp, m_bPairedDown,
                                m_bDuplex, m_nPageWidth, m_nPageHeight, m_nTopMargin, m_nBottomMargin,
                                m_nLeftMargin, m_nRightMargin, m_nFormsAcross, m_nFormsDown, m_nGridOffsetX,
                                m_nGridOffsetY, m_nFormWidth, m_nFormHeight, m_nFormTop, m_nFormBottom,
                                m_nFormLeft, m_nFormRight, m_nLogicalWidth, m_nLogicalHeight,
                                m_pForms->GetFormCount()))
        return fail(PRINT_ERROR(m_pImposition->m_nError));
    m_nPages = m_pImposition->m_nPages;
    // The copies are the engine's: the page count must stay a 32-bit page number.
    const int64_t maxPage = pInfo && pInfo->m_bPreview ? int64_t(m_nPages) : int64_t(m_nCopies) * m_nPages;
    // A preview shows one copy, while a print run numbers the pages of all copies in a row: 3
    // copies of 4 pages give a last page of 12. The product is checked before it is narrowed, as
    // OnPrint and the prompts do their arithmetic on these numbers.
    if (maxPage < 1 || maxPage > INT_MAX) return fail(PRINT_ERROR_TYPE);
    if (pInfo) pInfo->SetMaxPage(UINT(maxPage));
    return 1;
}

// Must follow a successful OnPreparePrinting, because it hands the imposition the resolution,
// offsets and duplex choice needed for placing slots on this device.
void VLPrint::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar, int nOffsetX, int nOffsetY,
                              int bDuplex) {
    if (!pDC || !pInfo || !m_pImposition) return;
    // With a single page there is nothing to show beside it in a two-page preview.
    if (pInfo->m_bPreview && m_nPages < 2) pInfo->m_nNumPreviewPages = 1;
    // In a preview the output DC is the screen while the attribute DC describes the printer, so
    // the attribute DC is asked for the resolution when there is one.
    const HDC attr = pDC->m_hAttribDC ? pDC->m_hAttribDC : pDC->m_hDC;
    const int resX = ::GetDeviceCaps(attr, LOGPIXELSX), resY = ::GetDeviceCaps(attr, LOGPIXELSY);
    m_pImposition->BeginPrinting(m_nFirstPage, m_nCurrentForm, resX, resY, nOffsetX, nOffsetY, bDuplex,
                                 pInfo->m_bPreview);
    // Stored before the paper prompt, which passes the duplex flag on to its callback.
    m_bDuplex = bDuplex;
    if (m_nLastError == PRINT_ERROR_NONE) AskInsertPaper(pDC, pInfo, pCalendar);
    // A preview opens at the first page, brought into range: with 6 pages, 0 becomes 1 and 9
    // becomes 6.
    if (pInfo->m_bPreview && m_nPages >= 1)
        pInfo->m_nCurPage = UINT(m_nFirstPage < 1 ? 1 : m_nFirstPage > m_nPages ? m_nPages : m_nFirstPage);
}

// Called before each page is drawn. A refused prompt sets m_nLastError, and the document is then
// aborted here, before OnPrint is reached.
void VLPrint::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar) {
    if (!pDC) return;
    // The insert prompt has to come first. At the start of a copy it clears the remembered side
    // kind, so the flip check records a new one and does not compare it with the end of the
    // previous copy.
    AskInsertPaper(pDC, pInfo, pCalendar);
    AskFlipPaper(pDC, pInfo, pCalendar);
    if (m_nLastError == PRINT_ERROR_NONE) {
        pDC->SetMapMode(MM_ISOTROPIC);
        pDC->SetROP2(R2_COPYPEN);
    } else {
        pDC->AbortDoc();
    }
}

// The page count test also protects the callers, which take a remainder by m_nPages.
int VLPrint::PaperReady(CDC* pDC, CPrintInfo* pInfo) const {
    return pDC && pInfo && m_pImposition && m_pForms && m_nPages >= 1 && m_pImposition->m_nPages >= 1;
}

// Walks the grid row by row, and for each slot sets the mapping and has the form list draw the
// form that belongs there. The marks come last, so they lie over the forms.
void VLPrint::OnPrint(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar) {
    if (!PaperReady(pDC, pInfo) || m_nLastError != PRINT_ERROR_NONE) return;
    // Brings the running page number back to a page within one copy: with 4 pages a copy, page 5
    // is page 1 again and page 12 is page 4.
    const int p = int((int64_t(pInfo->m_nCurPage) - 1) % m_nPages) + 1;
    VLImposition& imp = *m_pImposition;
    bool ok = true;
    for (int r = 1; ok && r <= imp.m_nFormsDown; ++r)
        for (int c = 1; ok && c <= imp.m_nFormsAcross; ++c) {
            int wx, wy, wcx, wcy, vx, vy, vcx, vcy, form = 0;
            // A slot that cannot be placed stops the whole page. Forms already drawn stay, but no
            // marks are added.
            if (!imp.GetLogicalExtent(r, c, p, wx, wy, wcx, wcy) ||
                !imp.GetSlotRect(r, c, p, vx, vy, vcx, vcy) || !imp.GetSlotForm(1, r, c, p, form)) {
                ok = false;
                break;
            }
            // The mapping is set anew for each slot because the drawing callback gets the DC and
            // may change it. In isotropic mode the window extent must be set before the viewport
            // extent, since Windows adjusts the viewport to keep both axes at one scale.
            pDC->SetMapMode(MM_ISOTROPIC);
            pDC->SetWindowOrg(wx, wy);
            pDC->SetWindowExt(wcx, wcy);
            pDC->SetViewportOrg(vx, vy);
            pDC->SetViewportExt(vcx, vcy);
            m_pForms->DrawForm(pDC, pInfo, pCalendar, m_pDrawProc, form);
        }
    if (!ok) {
        // An error recorded here makes the next OnPrepareDC abort the document.
        if (imp.m_nError) m_nLastError = PRINT_ERROR(imp.m_nError);
        return;
    }
    if (m_bCutLines || m_bCutMarks || m_bFoldLines || m_bFoldMarks) DrawMarks(pDC, p);
}

// Works in device points from the grid's corner (x, y), with R rows and C columns of slots sized w
// by h. A grid with R rows has R + 1 horizontal lines, which is why the cut loops include both
// ends.
void VLPrint::DrawMarks(CDC* pDC, int nPage) {
    int R, C, x, y, w, h;
    if (!m_pImposition->GetGridRect(nPage, R, C, x, y, w, h)) {
        if (m_pImposition->m_nError) m_nLastError = PRINT_ERROR(m_pImposition->m_nError);
        return;
    }
    const bool booklet = m_nPrintType == PRINT_TYPE_BOOKLET;
    // A normal job and a full-sheet multi-up job get no cut lines or cut marks, even when the
    // flags are set.
    const bool cuts = m_nPrintType == PRINT_TYPE_OVERSIZED || booklet ||
                      (m_nPrintType == PRINT_TYPE_MULTIUP &&
                       (m_nSort == PRINT_SORT_LOOSELEAF || m_nSort == PRINT_SORT_STACKED));
    const int xr = x + C * w, yb = y + R * h;
    // Device points to the output DC's logical units, through the attribute DC that holds the mapping.
    auto line = [&](std::vector<POINT> pts) {
        // The points are converted in place, so the lambda takes its own copy of them. The
        // conversion undoes whatever mapping the last slot left on the DC, so the lines land on
        // the intended device points.
        pDC->DPtoLP(pts.data(), int(pts.size()));
        pDC->Polyline(pts.data(), int(pts.size()));
    };
    auto withPen = [&](int style, auto draw) {
        // A pen of width 0 is drawn one pixel wide under any mapping, and the dotted and dashed
        // styles need a pen that thin.
        CPen pen(style, 0, RGB(0, 0, 0));
        CGdiObject* old = pDC->SelectObject(&pen);
        draw();
        // The old object must be selected again before the pen is destroyed at the end of this
        // lambda, as a GDI object should not be deleted while it is selected.
        pDC->SelectObject(old);
    };
    if (cuts && m_bCutLines)
        withPen(PS_DOT, [&] {
            for (int i = 0; i <= R; ++i)
                if (!(booklet && m_bPairedDown && i % 2)) line({{x, y + i * h}, {xr, y + i * h}});
            for (int j = 0; j <= C; ++j)
                if (!(booklet && !m_bPairedDown && j % 2)) line({{x + j * w, y}, {x + j * w, yb}});
        });
    if (cuts && m_bCutMarks)
        withPen(PS_SOLID, [&] {
            for (int i = 0; i <= R; ++i) {
                // Each mark is a stroke 100 device units long that ends at the grid's edge, so it
                // stays outside the forms.
                line({{x - 100, y + i * h}, {x, y + i * h}});
                line({{xr, y + i * h}, {xr + 100, y + i * h}});
            }
            for (int j = 0; j <= C; ++j) {
                line({{x + j * w, y - 100}, {x + j * w, y}});
                line({{x + j * w, yb}, {x + j * w, yb + 100}});
            }
        });
    if (booklet && m_bFoldLines)
        withPen(PS_DASH, [&] {
            if (!m_bPairedDown)
                for (int j = 1; j <= C; j += 2)
                    line({{x + j * w, y}, {x + j * w, yb}});
            else
                for (int i = 1; i <= R; i += 2)
                    line({{x, y + i * h}, {xr, y + i * h}});
        });
    if (booklet && m_bFoldMarks)
        withPen(PS_SOLID, [&] {
            if (!m_bPairedDown)
                for (int j = 1; j <= C; j += 2) {
                    const int xj = x + j * w;
                    line({{xj - 50, y - 50}, {xj, y}, {xj + 50, y - 50}});
                    line({{xj - 50, yb + 50}, {xj, yb}, {xj + 50, yb + 50}});
                }
            else
                for (int i = 1; i <= R; i += 2) {
                    const int yi = y + i * h;
                    line({{x - 50, yi - 50}, {x, yi}, {x - 50, yi + 50}});
                    line({{xr + 50, yi - 50}, {xr, yi}, {xr + 50, yi + 50}});
                }
        });
}

// The assembly prompt reads form titles and sheet counts from the helper objects, so it must run
// before they are freed. Another job needs a new OnPreparePrinting.
void VLPrint::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar) {
    AskAssemblePaper(pDC, pInfo, pCalendar);
    FreeObjects();
    // The copies measured their fonts on the printer.
    ResetStockFontCache();
}

// Asks for paper once at the start of each copy, and never in a preview. A callback that returns 0
// cancels the job through m_nLastError.
void VLPrint::AskInsertPaper(CDC* pDC, CPrintInfo* pInfo, CCalendar*) {
    if (!PaperReady(pDC, pInfo) || pInfo->m_bPreview || m_nLastError != PRINT_ERROR_NONE) return;
    VLImposition& imp = *m_pImposition;
    const int64_t page = pInfo->m_nCurPage;
    // With 4 pages a copy, the prompts fall on pages 1, 5 and 9. Both OnBeginPrinting and
    // OnPrepareDC come here, and the remembered page keeps the same page from being asked for
    // twice.
    if (page <= imp.m_nPromptPage || (page - 1) % m_nPages != 0) return;
    // This state is updated even when no callback is set, because the flip check depends on it
    // being cleared for each copy.
    imp.m_nPromptPage = int(page);
    imp.m_bTwoPass = 0;
    imp.m_nLastKind = 0;
    if (m_pInsertPaperProc &&
        !m_pInsertPaperProc(m_bDoubleSided, m_bDuplex, m_bHeadOut, m_bInputFaceUp, m_bOutputFaceUp,
                            m_bRotatedRight, m_bPortrait, m_bPairedDown))
        m_nLastError = PRINT_ERROR_INSERT_CANCEL;
}

// Asks for the stack to be turned over when a two-pass copy moves from one side kind to another.
void VLPrint::AskFlipPaper(CDC* pDC, CPrintInfo* pInfo, CCalendar*) {
    if (!PaperReady(pDC, pInfo) || pInfo->m_bPreview || m_nLastError != PRINT_ERROR_NONE) return;
    VLImposition& imp = *m_pImposition;
    int kind = 0;
    if (!imp.GetSideKind(int((int64_t(pInfo->m_nCurPage) - 1) % m_nPages) + 1, kind)) {
        if (imp.m_nError) m_nLastError = PRINT_ERROR(imp.m_nError);
        return;
    }
    // The first page of a copy decides whether it is two-pass. With kinds 3, 3, 4, 4 the prompt
    // comes on the third page only; with 1, 2, 1, 2 the copy is not two-pass and no prompt comes.
    if (imp.m_nLastKind == 0) {
        imp.m_nLastKind = kind;
        imp.m_bTwoPass = kind == 3 || kind == 4;
    } else if (imp.m_bTwoPass && kind != imp.m_nLastKind) {
        imp.m_nPromptPage = int(pInfo->m_nCurPage);
        if (m_pFlipPaperProc &&
            !m_pFlipPaperProc(m_bDoubleSided, m_bDuplex, m_bHeadOut, m_bInputFaceUp, m_bOutputFaceUp,
                              m_bRotatedRight, m_bPortrait, m_bPairedDown))
            m_nLastError = PRINT_ERROR_FLIP_CANCEL;
        // The new kind is remembered whatever the callback answers, so the following pages of that
        // side do not prompt again.
        imp.m_nLastKind = kind;
    }
}

// Collects what the callback needs to explain the finishing work: the titles of three sample
// forms, the piece size, the first cut position and the grid. It is skipped in a preview and after
// an error.
void VLPrint::AskAssemblePaper(CDC* pDC, CPrintInfo* pInfo, CCalendar*) {
    if (!PaperReady(pDC, pInfo) || pInfo->m_bPreview || m_nLastError != PRINT_ERROR_NONE || !m_pAssembleProc)
        return;
    VLImposition& imp = *m_pImposition;
    // Picks the slot just before the last one in the pairing direction. A grid 4 across and 2
    // down, paired across, gives row 2, column 3, next to the last slot in column 4.
    const int cB = !m_bPairedDown && m_nFormsAcross > 1 ? m_nFormsAcross - 1 : m_nFormsAcross;
    const int rB = m_bPairedDown && m_nFormsDown > 1 ? m_nFormsDown - 1 : m_nFormsDown;
    int a = 0, b = 0, c = 0;
    // The form numbers start at 0, and GetFormTitle reports form 0 as blank.
    imp.GetSlotForm(0, 1, 1, 1, a);
    imp.GetSlotForm(0, rB, cB, 1, b);
    imp.GetSlotForm(0, m_nFormsDown, m_nFormsAcross, 1, c);
    int coverA = 0, coverB = 0, coverC = 0, blankA = 0, blankB = 0, blankC = 0;
    CString titleA, titleB, titleC;
    m_pForms->GetFormTitle(a, coverA, blankA, titleA);
    m_pForms->GetFormTitle(b, coverB, blankB, titleB);
    m_pForms->GetFormTitle(c, coverC, blankC, titleC);
    const int pw = m_nPageWidth - m_nLeftMargin - m_nRightMargin;
    const int ph = m_nPageHeight - m_nTopMargin - m_nBottomMargin;
    int pieceW, pieceH, rows, cols;
    // An oversized form is spread over several sheets, so a piece is at most the printable area
    // and the grid counts sheets. In the other types a piece is a whole form and the grid counts
    // forms on one sheet.
    if (m_nPrintType == PRINT_TYPE_OVERSIZED) {
        pieceW = m_nFormWidth < pw ? m_nFormWidth : pw;
        pieceH = m_nFormHeight < ph ? m_nFormHeight : ph;
        rows = imp.m_nSheetsDown;
        cols = imp.m_nSheetsAcross;
    } else {
        pieceW = m_nFormWidth;
        pieceH = m_nFormHeight;
        rows = m_nFormsDown;
        cols = m_nFormsAcross;
    }
    int cutX, cutY;
    // The cut lies past a pair of forms in the pairing direction and past one form in the other.
    // Paired across with a left margin of 25, no grid offset and forms 200 wide, cutX is 425.
    if (!m_bPairedDown) {
        cutX = m_nLeftMargin + m_nGridOffsetX + 2 * m_nFormWidth;
        cutY = m_nTopMargin + m_nGridOffsetY + m_nFormHeight;
    } else {
        cutX = m_nLeftMargin + m_nGridOffsetX + m_nFormWidth;
        cutY = m_nTopMargin + m_nGridOffsetY + 2 * m_nFormHeight;
    }
    if (!m_pAssembleProc(pInfo, m_nPrintType, m_nSort, titleA, titleB, titleC, coverA, coverB, coverC, blankA,
                         blankB, blankC, m_bSheetsAcrossFirst, m_bDoubleSided, m_bDuplex, m_bHeadOut,
                         m_bInputFaceUp, m_bOutputFaceUp, m_bRotatedRight, m_bPortrait, m_bPairedDown,
                         m_bMetric, pieceW, pieceH, cutX, cutY, rows, cols))
        m_nLastError = PRINT_ERROR_FLIP_CANCEL;
}
