/*
 * Holds the working state of one calendar: the lists of cells, occurrences and banners, the page
 * geometry and the settings taken from the layout. A full refresh, as in InvalidateCalendar, runs
 * in a fixed order: the old state is emptied, BuildCellTable makes the cells, and
 * BuildOccurrenceTable then supplies the events. For a change to one event, the invalidate methods
 * find the cells that carry it and pass their areas to the window and to the current document's
 * views. Stored POSITION values lead into the calendar's own lists, so they must be cleared
 * whenever those lists are emptied. The layout record is only pointed to, and assignment makes two
 * calendars share it.
 */
#include "drawing/CCalendar.h"

#include "data/CGraphicSet.h"
#include "data/VLCalDoc.h"
#include "data/VLLayout.h"
#include "services/CVelmainApp.h"

#include "base/GlobalMemory.h"
#include "gdi/CDC.h"
#include "ui/WinUser.h"

#include <new>

IMPLEMENT_DYNAMIC(CCalendar, CScrollView)

// An empty map chained to the scroll view's: the macro's class alias goes unused.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-local-typedefs"
BEGIN_MESSAGE_MAP(CCalendar, CScrollView)
END_MESSAGE_MAP()
#pragma GCC diagnostic pop

CCalendar::CCalendar() {
    // Reset frees and deletes whatever these members hold, and dumps the measurements before
    // zeroing them. Members start out with no defined value, so the pointers, handles and counters
    // must be set before it runs.
    m_pLastHitTest = nullptr;
    m_pOverflowCalendar = nullptr;
    ResetMeasurements();
    for (HGLOBAL& h : m_SmallCalBits)
        h = nullptr;
    Reset();
}

CCalendar::~CCalendar() {
    DumpMeasurements();
    FreeCalendarDataStructures();
    // The document must not hand out a calendar that is gone (the message box asks it for its window).
    if (VLCalDoc* doc = CurrentDoc(); doc && doc->Calendar() == this) doc->SetCalendar(nullptr);
}

// Builds a calendar in storage supplied by the caller, and does nothing for a null address. Since
// no memory is allocated here, the caller has to run the destructor itself and release the storage
// in its own way.
void CCalendar::Construct(void* place) {
    if (place) new (place) CCalendar;
}

// Null when there is no application object or no current document, so callers test the result
// before use.
VLCalDoc* CCalendar::CurrentDoc() {
    CVelmainApp* app = GetVelmainApp();
    return app ? app->m_pCurrentCalDoc : nullptr;
}

CSize CCalendar::ClientSize() const {
    // Without a window there is nothing to measure, and the size is reported as 0 by 0.
    if (!m_hWnd) return CSize(0, 0);
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    return CSize(r.right - r.left, r.bottom - r.top);
}

void CCalendar::UpdateCurrentDocViews(CObject* hint) {
    // The null sender means that no view is left out of the update.
    if (VLCalDoc* doc = CurrentDoc()) doc->UpdateAllViews(nullptr, 0, hint);
}

void CCalendar::ResetMeasurements() {
    for (DWORD& m : m_Measurements)
        m = 0;
}

void CCalendar::FreeSmallCalendarBitmapBits() {
    for (HGLOBAL& h : m_SmallCalBits) {
        // Clearing each handle after the free lets this run again, from Reset and later from the
        // destructor, without freeing the same block twice.
        if (h) GlobalFree(h);
        h = nullptr;
    }
}

void CCalendar::RemoveAllCells() {
    m_Cells.DeleteAll();
}

void CCalendar::RemoveAllOccurrences() {
    m_Occurrences.DeleteAll();
}

void CCalendar::RemoveAllBanners() {
    // Row starts are positions in m_Banners, so they are cleared together with the list. One left
    // behind would send EventInRow or InitializeRowBanners into freed nodes.
    for (int row = 0; row < kRows; ++row) {
        m_BannersInRow[row] = 0;
        m_FirstBannerInRow[row] = nullptr;
    }
    m_Banners.DeleteAll();
}

// Releases all that the calendar has built up, and leaves it able to be filled again or destroyed.
// Both Reset and the destructor come through here, so each step must cope with data that is
// already gone.
void CCalendar::FreeCalendarDataStructures() {
    ResetOverflowCalendar();
    RemoveAllOccurrences();
    RemoveAllBanners();
    RemoveAllCells();
    FreeSmallCalendarBitmapBits();
    // The last hit test can hold pointers to a cell and an occurrence deleted just above, so it
    // goes with them. LastHitTestResult makes a new one on demand.
    delete m_pLastHitTest;
    m_pLastHitTest = nullptr;
}

// Puts every setting back to its starting value after freeing the lists. This includes the layout
// and parent pointers, so a caller that wants to keep its layout must save it first, as
// ZapCalendar does.
void CCalendar::Reset() {
    // The dump has to come before the next call, which zeroes the counters.
    DumpMeasurements();
    ResetMeasurements();
    ResetAllFormOverflow();
    FreeCalendarDataStructures();
    m_KeyDateCellRect.SetRectEmpty();
    // These refer to cells that have just been deleted, so they must not outlive the call above.
    m_FirstOverflowCell = m_LastOverflowCell = m_ToDoCell = nullptr;
    m_LastDate.SetDateToday(FALSE);
    for (VLDate& d : m_StartDates)
        d.SetDateToday(FALSE);
    m_StockObj[LargePicture].Reset();
    m_StockObj[4].Reset();
    m_StockObj[5].Reset();
    for (CRect& r : m_SmallCalendarRect)
        r.SetRectEmpty();
    m_bBackgroundSelected = FALSE;
    m_fZoomFactor = 0.0f;
    for (auto& col : m_DayInCol)
        for (BYTE& b : col)
            b = 0;
    m_nZoomMode = 0;
    m_nColCnt = m_nRowCnt = 0;
    m_nPrintForm = 0;
    m_nUpperBound = m_nLowerBound = 0;
    // Form numbers start at 1, here as well as in m_ColForm and m_SmCalForm below.
    m_nFormIndex = 1;
    m_nTotalFormsReq = 1;
    m_nFirstFormRows = 0;
    m_nTotalFormsCal = m_nColHeadLen = m_nColWidth = 0;
    for (HGLOBAL& h : m_SmallCalBits)
        h = nullptr;
    m_bNoDisplay = m_bCellTagsSelected = FALSE;
    m_bOverflow = m_bNoPictures = m_bBlackAndWhite = m_bOverflowCorrections = FALSE;
    m_bLargePictureOnly = m_bHasBanner = m_bPrintOverflowSymbol = FALSE;
    m_nViewX = m_nViewY = m_nCalendarViewY = 0;
    m_nTopMargin = m_nBottomMargin = m_nLeftMargin = m_nRightMargin = 0;
    m_nDateMarginX = m_nDateMarginY = 0;
    m_nCountry = 0;
    m_nTitleLineSpacing = 0;
    m_nPercentComplete = 0;
    m_nSmallCalLeft = m_nSmallCalRight = 0;
    m_nRowHeadLen = m_nLayoutMsgID = 0;
    // Positions in the lists emptied above are no longer valid, so they are cleared too.
    m_CurrentCellPos = m_CurrentOccurPos = m_KeyDateCellPos = nullptr;
    m_nKeyDateCellForm = 0;
    m_pLayout = nullptr;
    m_pParent = nullptr;
    m_EventHeader.Unlink();
    m_nGraphicsCount = 0;
    m_pCurrentEvent = nullptr;
    m_CurrentBannerPos = nullptr;
    m_bRedoRects = TRUE;
    m_bSmallCalSelected = FALSE;
    m_KeyDate.SetDateToday(FALSE);
    m_nLayoutType = 2;
    for (int row = 0; row < kRows; ++row) {
        m_FirstBannerInRow[row] = nullptr;
        m_BannersInRow[row] = 0;
        m_ColForm[row] = 1;
        m_SmCalForm[row] = 1;
        m_CellX[row] = m_CellY[row] = 0;
        m_ColHead[row].Reset();
        m_DayHead[row].Reset();
        m_RowHead[row].Reset();
        m_AMPMHead[row].Reset();
        m_HourHead[row].Reset();
    }
    m_StockObj[Title].Reset();
    m_StockObj[Subtitle].Reset();
    m_StockObj[Footer].Reset();
    m_BackgroundRect.SetRectEmpty();
    m_LargePictureArea.SetRectEmpty();
    m_ViewRect.SetRectEmpty();
    m_FocusRect.SetRectEmpty();
    m_ViewOrg = CPoint(0, 0);
    m_ViewportExt = CSize(0, 0);
    m_ViewportOrg = CPoint(0, 0);
}

// Empties the calendar but carries the key date, form index, layout, layout type and start dates
// across Reset. Other members, the parent pointer among them, stay as Reset leaves them. The
// argument is not used.
void CCalendar::ZapCalendar(int) {
    const VLDate keyDate = m_KeyDate;
    const short formIndex = m_nFormIndex;
    VLLayout* layout = m_pLayout;
    VLDate starts[11];
    for (int t = 0; t < 11; ++t)
        starts[t] = m_StartDates[t];
    const WORD type = m_nLayoutType;

    Reset();

    m_KeyDate = keyDate;
    m_nLayoutType = type;
    m_bRedoRects = TRUE;
    m_pLayout = layout;
    // Country and title spacing are read afresh instead of being saved, so a changed language or
    // setting takes effect here. Without an application object the spacing stays 0.
    m_nCountry = WORD(VLDate::GetLanguage());
    if (CVelmainApp* app = GetVelmainApp()) m_nTitleLineSpacing = app->m_Settings.m_nEventMarginY;
    for (int t = 0; t < 11; ++t)
        m_StartDates[t] = starts[t];
    // The form count is worked out again before the old form index is checked against it. With
    // form 4 current and only 3 forms left, the calendar goes back to its first form; with 4 or
    // more it stays on form 4.
    SetCalendarFormCount();
    if (WORD(NumberOfCalendarForms()) < WORD(formIndex))
        m_nFormIndex = FirstCalendarForm();
    else
        m_nFormIndex = formIndex;
}

// Rebuilds both tables without going through Reset, so the layout, dates and current form are
// kept. Cells come first because occurrences are placed in them. The argument is not used.
void CCalendar::RebuildCalendar(int) {
    BeginWaitCursor();
    m_bRedoRects = TRUE;
    BuildCellTable();
    BuildOccurrenceTable();
    EndWaitCursor();
    if (m_hWnd) {
        if (HDC hdc = ::GetDC(m_hWnd)) {
            CDC dc;
            dc.Attach(hdc);
            SetupDC(&dc);
            // The wrapper must let go of the device context before it is destroyed, because a
            // context from GetDC has to be given back with ReleaseDC and not deleted.
            dc.Detach();
            ::ReleaseDC(m_hWnd, hdc);
        }
    }
    MoveToCalendarOrgin();
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CCalendar::CopyObject(CCalendarObj& to, const CCalendarObj& from) {
    to.SetEqual(from);
}

// Copies settings, geometry and stock objects, but not the lists of cells, occurrences and
// banners. The m_SmallCalBits handles are left out as well: with both calendars holding them, each
// would free the same blocks. The layout and parent pointers are shared. A new plain setting has
// to be added here by hand.
CCalendar& CCalendar::operator=(const CCalendar& o) {
    if (&o == this) return *this;
    m_nLayoutType = o.m_nLayoutType;
    m_nColCnt = o.m_nColCnt;
    m_nRowCnt = o.m_nRowCnt;
    m_nPrintForm = o.m_nPrintForm;
    m_nFormIndex = o.m_nFormIndex;
    m_nTotalFormsReq = o.m_nTotalFormsReq;
    m_nTotalFormsCal = o.m_nTotalFormsCal;
    m_nColHeadLen = o.m_nColHeadLen;
    m_nUpperBound = o.m_nUpperBound;
    m_nLowerBound = o.m_nLowerBound;
    m_nFirstFormRows = o.m_nFirstFormRows;
    m_nColWidth = o.m_nColWidth;
    m_bRedoRects = o.m_bRedoRects;
    m_bNoDisplay = o.m_bNoDisplay;
    m_bCellTagsSelected = o.m_bCellTagsSelected;
    m_bOverflow = o.m_bOverflow;
    m_bNoPictures = o.m_bNoPictures;
    m_bBlackAndWhite = o.m_bBlackAndWhite;
    m_bOverflowCorrections = o.m_bOverflowCorrections;
    m_bLargePictureOnly = o.m_bLargePictureOnly;
    m_bHasBanner = o.m_bHasBanner;
    m_bPrintOverflowSymbol = o.m_bPrintOverflowSymbol;
    m_nViewX = o.m_nViewX;
    m_nViewY = o.m_nViewY;
    m_nCalendarViewY = o.m_nCalendarViewY;
    m_nTopMargin = o.m_nTopMargin;
    m_nBottomMargin = o.m_nBottomMargin;
    m_nLeftMargin = o.m_nLeftMargin;
    m_nRightMargin = o.m_nRightMargin;
    m_nDateMarginX = o.m_nDateMarginX;
    m_nDateMarginY = o.m_nDateMarginY;
    m_nTitleLineSpacing = o.m_nTitleLineSpacing;
    m_nSmallCalLeft = o.m_nSmallCalLeft;
    m_nSmallCalRight = o.m_nSmallCalRight;
    m_nCountry = o.m_nCountry;
    m_nPercentComplete = o.m_nPercentComplete;
    m_nRowHeadLen = o.m_nRowHeadLen;
    m_nLayoutMsgID = o.m_nLayoutMsgID;
    // Positions into the source's lists would dangle once the source is rebuilt: the copy has its own
    // (empty) lists, so it starts without them.
    m_CurrentCellPos = nullptr;
    m_CurrentOccurPos = nullptr;
    m_KeyDateCellPos = nullptr;
    m_ViewportExt = o.m_ViewportExt;
    m_ViewportOrg = o.m_ViewportOrg;
    m_bSmallCalSelected = o.m_bSmallCalSelected;
    m_FocusRect = o.m_FocusRect;
    for (int i = Title; i <= LargePicture; ++i)
        CopyObject(m_StockObj[i], o.m_StockObj[i]);
    m_LastDate = o.m_LastDate;
    m_KeyDate = o.m_KeyDate;
    m_nGraphicsCount = o.m_nGraphicsCount;
    for (int i = 0; i < kSmallCalendars; ++i)
        m_SmallCalendarRect[i] = o.m_SmallCalendarRect[i];
    m_BackgroundRect = o.m_BackgroundRect;
    for (int row = 0; row < kRows; ++row) {
        m_ColForm[row] = o.m_ColForm[row];
        m_SmCalForm[row] = o.m_SmCalForm[row];
        m_CellX[row] = o.m_CellX[row];
        m_CellY[row] = o.m_CellY[row];
        // This count has no first position to go with it in the copy. Walks over a row stop at
        // once on the null position, and BannersInRow sets the count back to 0 when asked.
        m_BannersInRow[row] = o.m_BannersInRow[row];
        // Same reason as the positions above.
        m_FirstBannerInRow[row] = nullptr;
        CopyObject(m_ColHead[row], o.m_ColHead[row]);
        CopyObject(m_DayHead[row], o.m_DayHead[row]);
        CopyObject(m_RowHead[row], o.m_RowHead[row]);
        CopyObject(m_AMPMHead[row], o.m_AMPMHead[row]);
        CopyObject(m_HourHead[row], o.m_HourHead[row]);
    }
    for (int t = 0; t < 11; ++t)
        m_StartDates[t] = o.m_StartDates[t];
    m_pLayout = o.m_pLayout;
    m_pParent = o.m_pParent;
    m_SmallCalBitmap = o.m_SmallCalBitmap;
    m_ViewOrg = o.m_ViewOrg;
    m_ViewRect = o.m_ViewRect;
    return *this;
}

// Creates the result on first use and keeps ownership. The pointer is good only until the next
// Reset, which deletes the object, so callers should fetch it again and not store it.
CCalendarHitTest* CCalendar::LastHitTestResult() {
    if (!m_pLastHitTest) m_pLastHitTest = new CCalendarHitTest;
    return m_pLastHitTest;
}

void CCalendar::UnselectAll() {
    SetHit(*LastHitTestResult(), FALSE);
}

// An occurrence position takes precedence over a banner position; null means that neither is set.
CCellOccurrence* CCalendar::CurrentOccur() const {
    if (m_CurrentOccurPos) return m_Occurrences.GetOccurrenceAt(m_CurrentOccurPos);
    if (m_CurrentBannerPos) return m_Banners.GetBannerAt(m_CurrentBannerPos);
    return nullptr;
}

CCalendarCell* CCalendar::KeyDateCell() const {
    // The list is checked as well as the position, since a position means nothing once the cells
    // are gone.
    if (!m_KeyDateCellPos || m_Cells.IsEmpty()) return nullptr;
    return m_Cells.GetCellAt(m_KeyDateCellPos);
}

// Returns a reference, so callers can change the count through it. A row out of range is treated
// as row 0. While a row has no first banner its count is forced to 0, so the first position must
// be set for a new count to last.
WORD& CCalendar::BannersInRow(WORD row) {
    if (row >= kRows) row = 0;
    if (!m_FirstBannerInRow[row]) m_BannersInRow[row] = 0;
    return m_BannersInRow[row];
}

BYTE& CCalendar::DayInCol(int col, int i) {
    if (col < 0 || col > 12 || i < 0 || i >= kRows) {
        // A write through a bad index must not land on entry 0; a read sees entry 0's value.
        m_DayInColScratch = m_DayInCol[0][0];
        return m_DayInColScratch;
    }
    return m_DayInCol[col][i];
}

BYTE CCalendar::GetDayInCol(int col, int i) const {
    if (col < 0 || col > 12 || i < 0 || i >= kRows) return m_DayInCol[0][0];
    return m_DayInCol[col][i];
}

// An empty or inverted rectangle is not visible in any mode. With m_bNoDisplay set, any other
// rectangle counts as visible without asking the device context, which may then be null.
BOOL CCalendar::IsVisible(CDC* dc, const RECT* r) const {
    if (!r || r->left >= r->right || r->top >= r->bottom) return FALSE;
    if (m_bNoDisplay) return TRUE;
    return dc ? dc->RectVisible(r) : FALSE;
}

COLORREF CCalendar::ColorOrBW(BOOL printing, COLORREF c) const {
    // On a black and white printout white stays white and any other colour turns black: RGB(200,
    // 0, 0) gives 0, while 0xFFFFFF comes back unchanged. The mask keeps the top byte, which is
    // not part of the colour, out of the comparison.
    if (printing && m_bBlackAndWhite && (c & 0xFFFFFF) != 0xFFFFFF) return 0;
    return c;
}

BOOL CCalendar::EventInRow(WORD row, DWORD key) const {
    if (row > m_nRowCnt || row >= kRows) return FALSE;
    // All rows keep their banners in one list, so a row is a start position plus a count. Without
    // the count the walk would run on into the banners of the next row.
    POSITION pos = m_FirstBannerInRow[row];
    WORD n = m_BannersInRow[row];
    while (pos && n--) {
        if (m_Banners.GetNextBanner(pos)->GetEvent() == key) return TRUE;
    }
    return FALSE;
}

void CCalendar::InitializeRowBanners(WORD row) {
    if (row > m_nRowCnt || row >= kRows) return;
    POSITION pos = m_FirstBannerInRow[row];
    WORD n = m_BannersInRow[row];
    while (pos && n--)
        m_Banners.GetNextBanner(pos)->Reset();
}

// Starts from the layout's column count, or from the width if that is 0, and drops columns until
// each is wide enough. With no count set, width 1200, total 900 and a minimum of 400, three
// columns give 300, which is too narrow; two give 450, so the result is 2 and m_nColWidth is 450.
int CCalendar::GetNumberOfColumns(int width, int total) {
    int columns = m_pLayout ? m_pLayout->columns : 0;
    if (columns == 0) columns = width >= 1000 ? 3 : width >= 425 ? 2 : 1;
    CVelmainApp* app = GetVelmainApp();
    const int minWidth = app ? app->m_Settings.m_nMinColumnWidth : 0;
    while (columns > 1) {
        m_nColWidth = short(total / columns);
        if (m_nColWidth >= minWidth) break;
        --columns;
    }
    return columns < 1 ? 1 : columns;
}

// Zero widths are passed over, so 120, 0 and 90 give 90. The search starts from the first entry,
// and if that is 0 nothing can be smaller and the result is 0.
int CCalendar::GetMinCellWidth() const {
    WORD smallest = WORD(m_CellX[0]);
    for (int i = 0; i < m_nColCnt && i < kRows; ++i) {
        const WORD w = WORD(m_CellX[i]);
        if (w > 0 && w < smallest) smallest = w;
    }
    return smallest;
}

// Layout accessors: the calendar reads its layout record's members.
CTextStyle& CCalendar::TitleTextStyle() {
    // This and the accessors down to LargePictureBorder use m_pLayout unchecked, so a layout must
    // be set before they are called; Reset leaves the pointer null. References to styles, borders
    // and picture sets lead into the layout record itself, so changes made through them reach
    // every calendar that shares it.
    return *m_pLayout->title.GetTextStyle();
}
CTextStyle& CCalendar::SubtitleTextStyle() {
    return *m_pLayout->subtitle.GetTextStyle();
}
CTextStyle& CCalendar::FooterTextStyle() {
    return *m_pLayout->footer.GetTextStyle();
}
CTextStyle& CCalendar::SmallCalTextStyle() {
    return m_pLayout->textStyles[VLLayout::kSmallCalStyle];
}
CTextStyle& CCalendar::DateTimeTextStyle() {
    return m_pLayout->textStyles[VLLayout::kDateStyle];
}
CTextStyle& CCalendar::ColumnHeaderTextStyle() {
    return m_pLayout->textStyles[VLLayout::kColumnHeaderStyle];
}
CTextStyle& CCalendar::DayHeadTextStyle() {
    return m_pLayout->textStyles[VLLayout::kDayHeaderStyle];
}
CTextStyle& CCalendar::RowHeaderTextStyle() {
    return m_pLayout->textStyles[VLLayout::kRowHeaderStyle];
}
CTextStyle& CCalendar::AMPMTextStyle() {
    return m_pLayout->textStyles[VLLayout::kAMPMStyle];
}
CTextStyle& CCalendar::IncrementTextStyle() {
    return m_pLayout->textStyles[VLLayout::kIncrementStyle];
}
CTextStyle& CCalendar::NoteTextStyle() {
    return m_pLayout->textStyles[VLLayout::kNoteStyle];
}
CBorder& CCalendar::SmallCalBorder() {
    return *SmallCalTextStyle().GetBorder();
}
CBorder& CCalendar::DateTimeBorder() {
    return *DateTimeTextStyle().GetBorder();
}
CBorder& CCalendar::ColumnHeaderBorder() {
    return *ColumnHeaderTextStyle().GetBorder();
}
CBorder& CCalendar::DayHeadBorder() {
    return *DayHeadTextStyle().GetBorder();
}
CBorder& CCalendar::RowHeaderBorder() {
    return *RowHeaderTextStyle().GetBorder();
}
CBorder& CCalendar::AMPMBorder() {
    return *AMPMTextStyle().GetBorder();
}
CBorder& CCalendar::IncrementBorder() {
    return *IncrementTextStyle().GetBorder();
}
CBorder& CCalendar::CellBorder() {
    return m_pLayout->cellBorder;
}
CBorder& CCalendar::CalendarBorder() {
    return m_pLayout->calendarBorder;
}
CGraphicSet& CCalendar::TopLeftPictureSet() {
    return m_pLayout->graphicSets[VLLayout::kTopLeftPictures];
}
CGraphicSet& CCalendar::TopRightPictureSet() {
    return m_pLayout->graphicSets[VLLayout::kTopRightPictures];
}
CGraphicSet& CCalendar::LargePictureSet() {
    return m_pLayout->graphicSets[VLLayout::kLargePictures];
}
CGraphicStyle* CCalendar::TopLeftGraphicStyle(WORD i) {
    return TopLeftPictureSet().GraphicStyle(i);
}
CGraphic* CCalendar::TopLeftGraphic(WORD i) {
    return TopLeftPictureSet().Graphic(i);
}
CBorder& CCalendar::TopLeftBorder() {
    return *TopLeftPictureSet().GetBorder();
}
CGraphicStyle* CCalendar::TopRightGraphicStyle(WORD i) {
    return TopRightPictureSet().GraphicStyle(i);
}
CGraphic* CCalendar::TopRightGraphic(WORD i) {
    return TopRightPictureSet().Graphic(i);
}
CBorder& CCalendar::TopRightBorder() {
    return *TopRightPictureSet().GetBorder();
}
CGraphicStyle* CCalendar::LargePictureGraphicStyle(WORD i) {
    return LargePictureSet().GraphicStyle(i);
}
CGraphic* CCalendar::LargePictureGraphic(WORD i) {
    return LargePictureSet().Graphic(i);
}
CString* CCalendar::LargePictureDescText(WORD i) {
    return LargePictureSet().Text(i);
}
CTextStyle& CCalendar::LargePictureTextStyle() {
    return *LargePictureSet().DescStyle();
}
CBorder& CCalendar::LargePictureBorder() {
    return *LargePictureSet().GetBorder();
}
// Unlike the accessors above, this one and the next can be called without a layout and then return
// 0.
WORD CCalendar::GetLargePictureDescLoc() {
    return m_pLayout ? LargePictureSet().GetDescLoc() : WORD(0);
}

WORD CCalendar::GetLargePictureDisplayOptions() {
    return m_pLayout ? LargePictureSet().GetOpt() : WORD(0);
}

BOOL CCalendar::IsLargePictureNotToBeDisplayed() {
    // An overflow calendar does not show the large picture whatever its layout says, and a
    // calendar without a layout has none to show.
    if (IsAnOverflowCalendar()) return TRUE;
    return m_pLayout ? LargePictureSet().IsNoDisplay() : TRUE;
}

void CCalendar::InitializeCell(CCalendarCell* cell, BOOL all) {
    if (cell) cell->InitializeCellOccurrences(*this, all);
}

// Marks a cell's area for repainting in the calendar's own window and passes the same area to the
// document's views. The cell's rectangle is in logical units while InvalidateRect expects client
// pixels, so the device context must be set up before the conversion.
void CCalendar::InvalidateCellRect(CCalendarCell* cell) {
    if (!cell || !m_hWnd) return;
    HDC hdc = ::GetDC(m_hWnd);
    if (!hdc) return;
    // Works on a copy, so that neither the border allowance nor the conversion alters the cell
    // itself.
    CRect r = cell->CellRect();
    // The cell's border may reach past its rectangle.
    if (m_pLayout) m_pLayout->cellBorder.ExpandToBorderLimits(&r);
    CDC dc;
    dc.Attach(hdc);
    SetupDC(&dc);
    dc.LPtoDP(&r);
    dc.Detach();
    ::ReleaseDC(m_hWnd, hdc);
    ::InvalidateRect(m_hWnd, &r, TRUE);
    // The hint is really the address of this local rectangle, now in device units, and not a
    // CObject. A view must read it as a rectangle, must not call CObject methods on it, and must
    // not keep it after the update.
    UpdateCurrentDocViews(reinterpret_cast<CObject*>(&r));
}

void CCalendar::InvalidateCell(CCalendarCell* cell) {
    if (!cell || !m_hWnd || cell->CellRect().IsRectEmpty()) return;
    ::InvalidateRect(m_hWnd, &cell->CellRect(), FALSE);
}

// Refreshes whatever shows the event with this key, limited to one day if the date is valid. Cells
// that can be redrawn alone are handled here. The result is TRUE when the whole calendar must be
// redrawn instead, and noUpdate then leaves that to the caller. Without cells nothing is done and
// the result is FALSE.
BOOL CCalendar::InvalidateEventCells(DWORD key, BOOL deleted, BOOL noUpdate, VLDate& date) {
    if (m_Cells.IsEmpty()) return FALSE;
    const BOOL whole = IsTextTypeLayout();
    const BOOL timedDelete = deleted && IsTimedLayout();
    BOOL needAll = FALSE;
    const BOOL dated = date.IsValidDate();

    // Leaves out cells without occurrences and, when a date was given, cells of other days.
    auto considered = [&](const CCalendarCell* cell) {
        if (cell->GetCellOccurCount() == 0) return false;
        if (dated && (!cell->Date().IsValidDate() || cell->Date().JulianDate() != date.JulianDate()))
            return false;
        return true;
    };
    // A cell's occurrences are a run in the shared list, given by first position and count. With a
    // count of 2 the walk ends after two entries even though the list goes on with other cells.
    auto forEachOccurrence = [&](const CCalendarCell* cell, auto fn) {
        POSITION pos = cell->GetFirstCellOccur();
        for (short n = cell->GetCellOccurCount(); pos && n > 0; --n)
            fn(m_Occurrences.GetNextOccurrence(pos));
    };

    POSITION pos = m_Cells.GetHeadPosition();
    while (pos) {
        CCalendarCell* cell = m_Cells.GetNextCell(pos);
        // Overflow cells are refreshed without looking for the key, and before the date filter,
        // which could otherwise rule them out.
        if (cell->IsAnOverflowCell()) {
            InitializeCell(cell, FALSE);
            InvalidateCellRect(cell);
            continue;
        }
        if (!considered(cell)) continue;
        bool carries = false;
        forEachOccurrence(cell, [&](CCellOccurrence* o) { carries = carries || o->GetEvent() == key; });
        if (!carries) continue;
        // In a text layout, or when an event is deleted from a timed layout, redrawing single
        // cells is not enough, so the whole calendar is marked instead.
        if (whole || timedDelete)
            needAll = TRUE;
        else {
            InitializeCell(cell, FALSE);
            InvalidateCellRect(cell);
        }
    }

    // The per-row arrays have kRows entries, so a larger row count is cut down to that.
    const int rows = m_nRowCnt < kRows ? m_nRowCnt : kRows;
    for (int row = 0; row < rows; ++row) {
        POSITION b = m_FirstBannerInRow[row];
        for (WORD n = m_BannersInRow[row]; b && n > 0; --n) {
            VLBanner* banner = m_Banners.GetNextBanner(b);
            if (banner->GetEvent() != key) continue;
            // A banner covers cells from its first to its last, both included, and the date filter
            // is not applied to them. GetNextCell moves the position on, so the old one is kept to
            // recognise the last cell. A banner over cells 3 to 5 refreshes those three and stops
            // before 6.
            POSITION c = banner->GetCellFirst();
            while (c) {
                const POSITION here = c;
                CCalendarCell* cell = m_Cells.GetNextCell(c);
                InitializeCell(cell, FALSE);
                InvalidateCellRect(cell);
                if (here == banner->GetCellLast()) break;
            }
        }
    }

    // With single cells redrawn, the event's old text and graphic rectangles are emptied and its
    // deleted state is recorded. This comes after the passes above, and is skipped if everything
    // is to be redrawn.
    if (!needAll && !whole) {
        POSITION c = m_Cells.GetHeadPosition();
        while (c) {
            CCalendarCell* cell = m_Cells.GetNextCell(c);
            if (dated && cell->IsAnOverflowCell()) continue;
            if (!considered(cell)) continue;
            forEachOccurrence(cell, [&](CCellOccurrence* o) {
                if (o->GetEvent() != key) return;
                o->TextRect().SetRectEmpty();
                o->GraphicRect().SetRectEmpty();
                o->SetEventDeleted(deleted);
            });
        }
        for (int row = 0; row < rows; ++row) {
            POSITION b = m_FirstBannerInRow[row];
            for (WORD n = m_BannersInRow[row]; b && n > 0; --n) {
                VLBanner* banner = m_Banners.GetNextBanner(b);
                if (banner->GetEvent() != key) continue;
                banner->TextRect().SetRectEmpty();
                banner->GraphicRect().SetRectEmpty();
                banner->SetEventDeleted(deleted);
            }
        }
    }
    if ((needAll || whole) && !noUpdate) UpdateCurrentDocViews();
    return needAll || whole;
}

// Invalidates twice on purpose: the first call covers the cells where the event stood before the
// change, the second those where the rebuilt table puts it. With only one of them, a moved event
// would leave either its old or its new place stale.
void CCalendar::EventChanged(DWORD key) {
    VLDate none;
    InvalidateEventCells(key, FALSE, FALSE, none);
    BuildOccurrenceTable();
    InvalidateEventCells(key, FALSE, FALSE, none);
    m_bRedoRects = TRUE;
    if (VLCalDoc* doc = CurrentDoc()) {
        doc->UpdateAllViews(nullptr);
        doc->SetModifiedFlag(TRUE);
    }
}

void CCalendar::ReviseOccurences() {
    RemoveAllBanners();
    BuildOccurrenceTable();
    m_bRedoRects = TRUE;
    UpdateCurrentDocViews();
}

// Starts every cell afresh and repaints it while keeping the tables. Without cells there are no
// areas to mark, so the views are updated as a whole.
void CCalendar::InvalidateCalendarCells() {
    if (m_Cells.IsEmpty()) {
        UpdateCurrentDocViews();
        return;
    }
    POSITION pos = m_Cells.GetHeadPosition();
    while (pos) {
        CCalendarCell* cell = m_Cells.GetNextCell(pos);
        InitializeCell(cell, TRUE);
        InvalidateCellRect(cell);
    }
}

void CCalendar::InvalidateCalendar() {
    BeginWaitCursor();
    // Must come before the tables are built, since it empties the lists. It keeps the layout
    // pointer, which is why Fixup can still be called on it.
    ZapCalendar(0);
    if (m_pLayout) m_pLayout->Fixup();
    BuildCellTable();
    BuildOccurrenceTable();
    UpdateCurrentDocViews();
    EndWaitCursor();
}
