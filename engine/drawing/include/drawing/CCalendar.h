/*
 * Holds the whole state of one calendar page and gives the layout code, the drawing code and the
 * views access to it. The cells, occurrences and banners sit in three lists, and the current,
 * key-date and overflow items are remembered as positions into them, so a position is good only
 * while its list entry exists. Headings, column forms and cell coordinates sit in fixed arrays of
 * 31 entries, whose accessors send a bad index to entry 0. Changing a date or layout type through
 * a plain setter rebuilds nothing by itself. The free functions at the end provide default page
 * operations, library binding and date-range calculations.
 */
#pragma once
// One calendar page: the layout type, key date and start dates it is built for, everything its layout
// plug-in builds (cells, occurrences, banners, fixed objects), the page mapping and the forms. The calendar
// program's view derives from it; the print engine and the overflow listing use plain ones without a window.

#include "VLDate.h"
#include "data/CEventList.h"
#include "data/EventLists.h"
#include "base/Geometry.h"
#include "drawing/CCalendarCell.h"
#include "drawing/CCalendarHitTest.h"
#include "drawing/CCalendarObj.h"
#include "drawing/CalendarDrawState.h"
#include "drawing/CCellOccurrence.h"
#include "drawing/VLBanner.h"
#include "gdi/GdiTypes.h"
#include "resources/Handles.h"
#include "ui/CRectTracker.h"
#include "ui/CScrollView.h"

// These types appear here only through pointers and references, so declarations are enough. A
// source that uses their members must include their headers itself.
class CBorder;
class CDC;
class CGraphic;
class CGraphicSet;
class CGraphicStyle;
class CTextStyle;
class VLCalDoc;
class VLEvent;
class VLLayout;

class CCalendar : public CScrollView {
    // Gives run-time class information but no creation by class, and needs a matching
    // IMPLEMENT_DYNAMIC in one source file.
    DECLARE_DYNAMIC(CCalendar)
public:
    // Names the first four of the six stock objects. Entries 4 and 5 have no name here and are
    // reached through TopPictureTextRect and TopPictureGraphicRect.
    enum STOCK_OBJECT { Title = 0, Subtitle = 1, Footer = 2, LargePicture = 3 };
    // Sizes every per-row and per-column array that goes through Row, so valid indexes are 0 to
    // 30. The day table's second dimension uses it too.
    static constexpr int kRows = 31;
    static constexpr int kStockObjects = 6;
    static constexpr int kSmallCalendars = 12;
    static constexpr int kMeasurements = 18;
    static constexpr short kMeasureForms = 9999;

    CCalendar();
    ~CCalendar() override;
    // A copy has to be default-constructed and then assigned. This keeps the list, overflow and
    // layout pointers from being duplicated member by member.
    CCalendar(const CCalendar&) = delete;
    // Copies the page state, not the built tables (see the source).
    CCalendar& operator=(const CCalendar& other);

    // Builds a calendar in place, as the print engine does; a null place does nothing.
    static void Construct(void* place);

    // Empty, so a plain calendar paints nothing through this path. A derived view has to override
    // it to show the page.
    void OnDraw(CDC*) override {}

    // Life cycle.
    void Reset();
    void ResetMeasurements();
    void DumpMeasurements() {}
    void FreeCalendarDataStructures();
    void ZapCalendar(int);
    void RebuildCalendar(int);
    void RemoveAllCells();
    void RemoveAllOccurrences();
    void RemoveAllBanners();
    CCalendarHitTest* LastHitTestResult();
    void UnselectAll();

    // Hit tests: a client point to what lies under it, with the selection moved there.
    void ClientToLogical(CPoint& point);
    BOOL CheckCalendarObjectsForHit(CPoint& point, CCalendarHitTest& test);
    BOOL WithinCalendar(CPoint& point, CCalendarHitTest& test);
    void SelectHit(CCalendarHitTest& test);
    BOOL SetHit(CCalendarHitTest& test, BOOL select);
    // The window argument is ignored: the preview consists of a rebuild with argument 0, and the
    // result is 0 whatever the rebuild does.
    int DisplayPreview(HWND) {
        RebuildCalendar(0);
        return 0;
    }
    void FormPreviewAdjust(CDC*) {}
    void DisplayTrackerRect(CDC* dc, CRectTracker& tracker) { tracker.Draw(dc); }
    // Answers TRUE for every context at this level, without looking at the argument.
    BOOL IsPrintPicture(CDC*) { return TRUE; }

    // Queries.
    BOOL IsTextTypeLayout() const { return m_nLayoutType == 0 || m_nLayoutType == 7; }
    // Types 9 and 10 are both timed and viewer layouts, while 5 and 6 are timed only and 8 is a
    // viewer only. Code that branches on these tests must therefore not treat them as exclusive.
    BOOL IsTimedLayout() const {
        return m_nLayoutType == 5 || m_nLayoutType == 6 || m_nLayoutType == 9 || m_nLayoutType == 10;
    }
    BOOL IsViewerLayout() const { return m_nLayoutType >= 8 && m_nLayoutType <= 10; }
    BOOL IsVisible(CDC* dc, const RECT* r) const;
    BOOL IsVisible(CDC* dc, const RECT& r) const { return IsVisible(dc, &r); }
    COLORREF ColorOrBW(BOOL printing, COLORREF c) const;
    // What the border, shade and rectangle drawing reads of the calendar.
    operator CalendarDrawState() const { return {IsNoDisplay(), GetBlackAndWhite()}; }
    BOOL EventInRow(WORD row, DWORD key) const;
    void InitializeRowBanners(WORD row);
    int GetNumberOfColumns(int width, int total);
    int GetMinCellWidth() const;

    // Layout and picture accessors.
    CTextStyle& TitleTextStyle();
    CTextStyle& SubtitleTextStyle();
    CTextStyle& FooterTextStyle();
    CTextStyle& SmallCalTextStyle();
    CTextStyle& DateTimeTextStyle();
    CTextStyle& ColumnHeaderTextStyle();
    CTextStyle& DayHeadTextStyle();
    CTextStyle& RowHeaderTextStyle();
    CTextStyle& AMPMTextStyle();
    CTextStyle& IncrementTextStyle();
    CTextStyle& NoteTextStyle();
    CBorder& SmallCalBorder();
    CBorder& DateTimeBorder();
    CBorder& ColumnHeaderBorder();
    CBorder& DayHeadBorder();
    CBorder& RowHeaderBorder();
    CBorder& AMPMBorder();
    CBorder& IncrementBorder();
    CBorder& CellBorder();
    CBorder& CalendarBorder();
    CGraphicSet& TopLeftPictureSet();
    CGraphicSet& TopRightPictureSet();
    CGraphicSet& LargePictureSet();
    CGraphicStyle* TopLeftGraphicStyle(WORD i);
    CGraphic* TopLeftGraphic(WORD i);
    CBorder& TopLeftBorder();
    CGraphicStyle* TopRightGraphicStyle(WORD i);
    CGraphic* TopRightGraphic(WORD i);
    CBorder& TopRightBorder();
    CGraphicStyle* LargePictureGraphicStyle(WORD i);
    CGraphic* LargePictureGraphic(WORD i);
    CString* LargePictureDescText(WORD i);
    CTextStyle& LargePictureTextStyle();
    CBorder& LargePictureBorder();
    WORD GetLargePictureDescLoc();
    WORD GetLargePictureDisplayOptions();
    // Hidden, or this is an overflow calendar.
    BOOL IsLargePictureNotToBeDisplayed();
    // Returns the rectangle inside stock object 3 itself, not a copy, so assigning to it moves the
    // picture's text area.
    CRect& LargePictureTextRect() { return m_StockObj[LargePicture].TextRect(); }
    CRect& LargePictureGraphicRect() { return m_StockObj[LargePicture].GraphicRect(); }

    // Changes of content.
    void EventChanged(DWORD key);
    void ReviseOccurences();
    BOOL InvalidateEventCells(DWORD key, BOOL deleted, BOOL noUpdate, VLDate& date);
    void InvalidateCalendarCells();
    void InvalidateCalendar();
    void InvalidateCellRect(CCalendarCell* cell);
    void InvalidateCell(CCalendarCell* cell);

    // Plug-in binding and dispatch.
    void SetupLayoutLibraryLinks(int type);
    void SetLayoutType(WORD type);
    int DrawCalendar(CDC* dc);
    void BuildOccurrenceTable();
    void BuildCellTable();
    BOOL OffCalendar(VLDate& date);

    // Page mapping.
    BOOL AdjustForLargePicture(BOOL facing);
    WORD CalculateViewportExt(int& w, int& h);
    void SetupDC(CDC* dc);
    void SetupScrollbars();
    void CalculateZoomFactor(CDC* dc, int logicalHeight, int deviceHeight);
    // The factor in thousandths, with the rest cut off rather than rounded: 1.25 gives 1250. It
    // reads 0 while the factor still has its initial value.
    long GetCurrentZoomFactor() const { return long(m_fZoomFactor * 1000.0f); }
    void MoveToCalendarOrgin();
    BOOL MoveToCell(POSITION pos);
    // Relies on the stored key-date position, so that position must be current. It is null when no
    // key-date cell has been set, and MoveToCell then receives null.
    BOOL ShiftCalendarToKeyDate() { return MoveToCell(m_KeyDateCellPos); }

    // Dates.
    void NewCalendarDate(WORD kind, VLDate& date);
    void ModifyKeyDate(int n);
    void ShiftKeyDate(int n);
    void ModifyDate(VLDate& d, int n);
    void ShiftDate(VLDate& d, int n);
    void SetStartDateInLayouts(VLDate& d);
    void SetLayoutStartDate(VLDate& d, WORD kind);
    VLDate GetLayoutStartDate();
    DWORD GetLayoutEndDate(VLDate& start, WORD kind);
    int DetermineUnitCount(DWORD day, DWORD first, WORD kind);
    BOOL ValidateNewDate(VLDate& d);
    BOOL FindKeyDateCell();
    CCalendarCell* LocateKeyDateCell(int slot, BOOL timed);
    BOOL IsKeyDateVisible();

    // Forms and overflow.
    BOOL IsFacingPagePicture();
    // A facing-page picture takes form 1, which pushes the calendar to form 2. The second and
    // third forms are counted from here, giving 2 and 3 without the picture and 3 and 4 with it.
    short FirstCalendarForm() { return IsFacingPagePicture() ? 2 : 1; }
    short SecondCalendarForm() { return short(FirstCalendarForm() + 1); }
    short ThirdCalendarForm() { return short(FirstCalendarForm() + 2); }
    WORD NumberOfCalendarForms();
    void SetCalendarFormCount();
    short MoveToForm(WORD f);
    short MoveToNextForm();
    short MoveToPrevForm();
    short MoveToFirstForm();
    short MoveToLastForm();
    short MaximumForm(CDC* dc);
    BOOL LookForOverflow(CDC* dc);
    short CreateOverflowCalendar(CDC* dc);
    CCalendar* GetOverflowCalendar() const { return m_pOverflowCalendar; }
    void SetOverflowCalendar(CCalendar* c);
    // Goes through SetOverflowCalendar rather than clearing the member, so dropping and replacing
    // the overflow calendar share one path.
    void ResetOverflowCalendar() { SetOverflowCalendar(nullptr); }
    // The parent link is the only mark of an overflow calendar. SetParent with a non-null pointer
    // therefore changes how this calendar answers, and null turns it back into an ordinary one.
    BOOL IsAnOverflowCalendar() const { return m_pParent != nullptr; }
    CCalendar* GetParent() const { return m_pParent; }
    void SetParent(CCalendar* p) { m_pParent = p; }
    BOOL GetOverflow() const { return m_bOverflow; }
    void SetOverflow(BOOL v);
    // The form number is used directly as the index, with no shift for forms counted from 1.
    // Numbers outside 0 to 3 read FALSE, and the setter ignores them.
    BOOL IsOverflowOnForm(short f) const { return f >= 0 && f <= 3 ? m_bFormOverflow[f] : FALSE; }
    void SetFormOverflow(short f, BOOL v) {
        if (f >= 0 && f <= 3) m_bFormOverflow[f] = v;
    }
    BOOL IsOverflowOnAnyForm() const;
    void ResetAllFormOverflow();
    BOOL MoveToNextOverflowCell();
    BOOL MoveToPrevOverflowCell();
    BOOL MoveToFirstOverflowCell();
    BOOL MoveToLastOverflowCell();
    BOOL MoveToOverflowCell(WORD n);
    POSITION LocateNextOverflowCell(POSITION pos) const;
    POSITION LocatePrevOverflowCell(POSITION pos) const;
    WORD CalendarOverflowCellCount() const;
    WORD OverflowCellCount() const;

    // Member accessors.
    DWORD& Measurement(int i) { return m_Measurements[i >= 0 && i < kMeasurements ? i : 0]; }
    // Null once the list has been destroyed (its record then names no list).
    CEventList* GetEventHeader() const {
        // Two things can make the list unavailable: the pointer may be null, or the record may
        // remain with a list index of 0. Callers get null in both cases and need only one test.
        CEventList* list = m_EventHeader.Get();
        return list && list->GetListIndex() ? list : nullptr;
    }
    void SetEventHeader(const CEventListPointer& list) { m_EventHeader = list; }
    VLLayout* GetLayout() const { return m_pLayout; }
    // Stores the pointer and nothing more: the previous layout is not released and no tables are
    // rebuilt. SetupLayoutLibraryLinks and SetLayoutType are the binding calls.
    void SetLayout(VLLayout* l) { m_pLayout = l; }
    VLEvent* GetCurrentEvent() const { return m_pCurrentEvent; }
    void SetCurrentEvent(VLEvent* e) { m_pCurrentEvent = e; }
    VLCells& Cells() { return m_Cells; }
    CCellOccurrences& CellOccurrences() { return m_Occurrences; }
    VLBanners& Banners() { return m_Banners; }
    // Null means either that the row has no first banner or that the row number is past 30. The
    // row is unsigned, so the upper limit is the only test needed.
    POSITION GetFirstBannerInRow(WORD row) const { return row < kRows ? m_FirstBannerInRow[row] : nullptr; }
    void SetFirstBannerInRow(WORD row, POSITION p) {
        if (row < kRows) m_FirstBannerInRow[row] = p;
    }
    POSITION GetCurrentCellPos() const { return m_CurrentCellPos; }
    void SetCurrentCellPos(POSITION p) { m_CurrentCellPos = p; }
    // Does exactly what SetCurrentCellPos does; neither checks that the position belongs to the
    // cell list.
    void SetCurrentCell(POSITION p) { m_CurrentCellPos = p; }
    // The null test comes first because a null position names no cell. A non-null position must
    // still belong to m_Cells, since it is looked up there without a further check.
    CCalendarCell* GetCurrentCellPtr() const {
        return m_CurrentCellPos ? m_Cells.GetCellAt(m_CurrentCellPos) : nullptr;
    }
    POSITION GetCurrentOccur() const { return m_CurrentOccurPos; }
    void SetCurrentOccur(POSITION p) { m_CurrentOccurPos = p; }
    CCellOccurrence* CurrentOccur() const;
    POSITION GetKeyDateCell() const { return m_KeyDateCellPos; }
    void SetKeyDateCell(POSITION p) { m_KeyDateCellPos = p; }
    CCalendarCell* KeyDateCell() const;
    POSITION GetCurrentBanner() const { return m_CurrentBannerPos; }
    void SetCurrentBanner(POSITION p) { m_CurrentBannerPos = p; }
    // Works like GetCurrentCellPtr, with the banner list: null when nothing is current, otherwise
    // the position must still be valid in m_Banners.
    VLBanner* CurrentBanner() const {
        return m_CurrentBannerPos ? m_Banners.GetBannerAt(m_CurrentBannerPos) : nullptr;
    }
    POSITION GetFirstOverflowCell() const { return m_FirstOverflowCell; }
    void SetFirstOverflowCell(POSITION p) { m_FirstOverflowCell = p; }
    POSITION GetLastOverflowCell() const { return m_LastOverflowCell; }
    void SetLastOverflowCell(POSITION p) { m_LastOverflowCell = p; }
    POSITION GetToDoCell() const { return m_ToDoCell; }
    void SetToDoCell(POSITION p) { m_ToDoCell = p; }
    // Hands out the member itself, so a caller can alter the key date in place without SetKeyDate.
    // The key-date cell position does not follow such a change.
    VLDate& GetKeyDate() { return m_KeyDate; }
    void SetKeyDate(const VLDate& d) { m_KeyDate = d; }
    VLDate& GetLastDate() { return m_LastDate; }
    void SetLastDate(const VLDate& d) { m_LastDate = d; }
    // Types above 10 answer the Month start date.
    VLDate& GetStartDate(WORD type) { return m_StartDates[type <= 10 ? type : 2]; }
    // Types above 10 are dropped here, so SetStartDate(11, d) leaves all dates alone. A write
    // through GetStartDate(11) would instead change entry 2, the Month date.
    void SetStartDate(WORD type, const VLDate& d) {
        if (type <= 10) m_StartDates[type] = d;
    }
    // An index outside 0 to 5 gives entry 0, the title object, and changes made through the
    // reference then reach the title.
    CCalendarObj& StockObj(int i) { return m_StockObj[i >= 0 && i < kStockObjects ? i : 0]; }
    // Zero selects stock object 4 and any other value selects 5, so this index cannot go out of
    // range.
    CRect& TopPictureTextRect(int i) { return StockObj(4 + (i ? 1 : 0)).TextRect(); }
    CRect& TopPictureGraphicRect(int i) { return StockObj(4 + (i ? 1 : 0)).GraphicRect(); }
    // The five heading accessors return live objects. Row turns an index such as 31 or -1 into 0,
    // so a bad index reaches the first heading.
    CCalendarObj& ColHead(int i) { return m_ColHead[Row(i)]; }
    CCalendarObj& DayHead(int i) { return m_DayHead[Row(i)]; }
    CCalendarObj& RowHead(int i) { return m_RowHead[Row(i)]; }
    CCalendarObj& AMPMHead(int i) { return m_AMPMHead[Row(i)]; }
    CCalendarObj& HourHead(int i) { return m_HourHead[Row(i)]; }
    CRect& SmallCalendarRect(int i) { return m_SmallCalendarRect[i >= 0 && i < kSmallCalendars ? i : 0]; }
    // The rectangle, point and size accessors from here on return the members themselves. Changing
    // one takes effect at once, with no repaint or recalculation.
    CRect& LargePictureAreaRect() { return m_LargePictureArea; }
    CRect& BackgroundRect() { return m_BackgroundRect; }
    CRect& ViewRect() { return m_ViewRect; }
    CRect& FocusRect() { return m_FocusRect; }
    CPoint& ViewOrg() { return m_ViewOrg; }
    CSize& ViewportExt() { return m_ViewportExt; }
    CPoint& ViewportOrg() { return m_ViewportOrg; }
    // A row without a first banner has no banners: its count reads 0.
    WORD& BannersInRow(WORD row);
    WORD GetGraphicsCount() const { return m_nGraphicsCount; }
    void SetGraphicsCount(WORD n) { m_nGraphicsCount = n; }
    WORD GetLayoutType() const { return m_nLayoutType; }
    WORD GetColCnt() const { return m_nColCnt; }
    void SetColCnt(WORD n) { m_nColCnt = n; }
    // Returns the count after the increase, so the first call on a new calendar gives 1. IncRowCnt
    // works the same way.
    WORD IncColCnt() { return ++m_nColCnt; }
    WORD GetRowCnt() const { return m_nRowCnt; }
    void SetRowCnt(WORD n) { m_nRowCnt = n; }
    WORD IncRowCnt() { return ++m_nRowCnt; }
    WORD GetCountry() const { return m_nCountry; }
    void SetCountry(WORD n) { m_nCountry = n; }
    WORD GetPercentComplete() const { return m_nPercentComplete; }
    void SetPercentComplete(WORD n) { m_nPercentComplete = n; }
    WORD GetRowHeadLen() const { return m_nRowHeadLen; }
    void SetRowHeadLen(WORD n) { m_nRowHeadLen = n; }
    WORD GetLayoutMsgID() const { return m_nLayoutMsgID; }
    void SetLayoutMsgID(WORD n) { m_nLayoutMsgID = n; }
    short GetPrintForm() const { return m_nPrintForm; }
    void SetPrintForm(short n) { m_nPrintForm = n; }
    short GetFormIndex() const { return m_nFormIndex; }
    void SetFormIndex(short n) { m_nFormIndex = n; }
    short GetTotalFormsReq() const { return m_nTotalFormsReq; }
    void SetTotalFormsReq(short n) { m_nTotalFormsReq = n; }
    short GetTotalFormsCal() const { return m_nTotalFormsCal; }
    void SetTotalFormsCal(short n) { m_nTotalFormsCal = n; }
    // The weekday heading form: 0 shows no heading, 1 to 3 are the shortened forms, and other
    // values such as 99 stand for the full name. The free SetColHeadLen that fits headings to a
    // column reads it as the starting form and stores the one that fits.
    short GetColHeadLen() const { return m_nColHeadLen; }
    void SetColHeadLen(short n) { m_nColHeadLen = n; }
    short GetColWidth() const { return m_nColWidth; }
    void SetColWidth(short n) { m_nColWidth = n; }
    short IncrementColWidth() { return ++m_nColWidth; }
    short DecrementColWidth() { return --m_nColWidth; }
    short GetColForm(int i) const { return m_ColForm[Row(i)]; }
    // Unlike the banner setter, a bad index is not ignored: it is sent to entry 0, so
    // SetColForm(31, f) changes the first column's form. The small-calendar form and cell
    // coordinate setters do the same.
    void SetColForm(int i, short f) { m_ColForm[Row(i)] = f; }
    short GetSmCalForm(int i) const { return m_SmCalForm[Row(i)]; }
    void SetSmCalForm(int i, short f) { m_SmCalForm[Row(i)] = f; }
    LONG GetCellX(int i) const { return m_CellX[Row(i)]; }
    void SetCellX(int i, LONG v) { m_CellX[Row(i)] = v; }
    LONG GetCellY(int i) const { return m_CellY[Row(i)]; }
    void SetCellY(int i, LONG v) { m_CellY[Row(i)] = v; }
    LONG GetUpperBound() const { return m_nUpperBound; }
    void SetUpperBound(LONG v) { m_nUpperBound = v; }
    LONG GetLowerBound() const { return m_nLowerBound; }
    void SetLowerBound(LONG v) { m_nLowerBound = v; }
    LONG GetViewX() const { return m_nViewX; }
    void SetViewX(LONG v) { m_nViewX = v; }
    LONG GetViewY() const { return m_nViewY; }
    void SetViewY(LONG v) { m_nViewY = v; }
    LONG GetCalendarViewY() const { return m_nCalendarViewY; }
    void SetCalendarViewY(LONG v) { m_nCalendarViewY = v; }
    LONG GetTopMargin() const { return m_nTopMargin; }
    void SetTopMargin(LONG v) { m_nTopMargin = v; }
    LONG GetBottomMargin() const { return m_nBottomMargin; }
    void SetBottomMargin(LONG v) { m_nBottomMargin = v; }
    LONG GetLeftMargin() const { return m_nLeftMargin; }
    void SetLeftMargin(LONG v) { m_nLeftMargin = v; }
    LONG GetRightMargin() const { return m_nRightMargin; }
    void SetRightMargin(LONG v) { m_nRightMargin = v; }
    LONG GetDateMarginX() const { return m_nDateMarginX; }
    void SetDateMarginX(LONG v) { m_nDateMarginX = v; }
    LONG GetDateMarginY() const { return m_nDateMarginY; }
    void SetDateMarginY(LONG v) { m_nDateMarginY = v; }
    LONG GetTitleLineSpacing() const { return m_nTitleLineSpacing; }
    void SetTitleLineSpacing(LONG v) { m_nTitleLineSpacing = v; }
    LONG GetSmallCalLeft() const { return m_nSmallCalLeft; }
    void SetSmallCalLeft(LONG v) { m_nSmallCalLeft = v; }
    // Moves the edge by one unit and returns the new value, as the column-width steps do.
    LONG DecrementSmallCalLeft() { return --m_nSmallCalLeft; }
    LONG GetSmallCalRight() const { return m_nSmallCalRight; }
    void SetSmallCalRight(LONG v) { m_nSmallCalRight = v; }
    LONG GetFirstFormRows() const { return m_nFirstFormRows; }
    void SetFirstFormRows(LONG v) { m_nFirstFormRows = v; }
    BITMAP& GetSmallCalendarBitmap() { return m_SmallCalBitmap; }
    // Gives null for an index outside 0 to 11 as well as for an entry never set, so one null test
    // covers both.
    HGLOBAL GetSmallCalendarBitmapBits(int i) const {
        return i >= 0 && i < kSmallCalendars ? m_SmallCalBits[i] : nullptr;
    }
    // Replaces the handle without freeing the one already stored. Call FreeSmallCalendarBitmapBits
    // first when the old bits are still held.
    void SetSmallCalendarBitmapBits(int i, HGLOBAL h) {
        if (i >= 0 && i < kSmallCalendars) m_SmallCalBits[i] = h;
    }
    void FreeSmallCalendarBitmapBits();
    BOOL GetCellTagsSelected() const { return m_bCellTagsSelected; }
    void SetCellTagsSelected(BOOL b) { m_bCellTagsSelected = b; }
    BOOL GetSmallCalSelected() const { return m_bSmallCalSelected; }
    void SetSmallCalSelected(BOOL b) { m_bSmallCalSelected = b; }
    BOOL GetBackgroundSelected() const { return m_bBackgroundSelected; }
    void SetBackgroundSelected(BOOL b) { m_bBackgroundSelected = b; }
    BOOL GetRedoRects() const { return m_bRedoRects; }
    void SetRedoRects(BOOL b) { m_bRedoRects = b; }
    BOOL IsNoDisplay() const { return m_bNoDisplay; }
    // This flag and the black-and-white flag are what the conversion to CalendarDrawState carries,
    // so setting them here also affects borders and shading drawn for this calendar. The
    // conversion copies them, so a state taken earlier keeps the old values.
    void SetNoDisplay(BOOL b) { m_bNoDisplay = b; }
    BOOL GetNoPictures() const { return m_bNoPictures; }
    void SetNoPictures(BOOL b) { m_bNoPictures = b; }
    BOOL GetBlackAndWhite() const { return m_bBlackAndWhite; }
    void SetBlackAndWhite(BOOL b) { m_bBlackAndWhite = b; }
    BOOL GetOverflowCorrections() const { return m_bOverflowCorrections; }
    void SetOverflowCorrections(BOOL b) { m_bOverflowCorrections = b; }
    BOOL GetLargePictureOnly() const { return m_bLargePictureOnly; }
    void SetLargePictureOnly(BOOL b) { m_bLargePictureOnly = b; }
    BOOL GetHasBanner() const { return m_bHasBanner; }
    void SetHasBanner(BOOL b) { m_bHasBanner = b; }
    BOOL GetPrintOverflowSymbol() const { return m_bPrintOverflowSymbol; }
    void SetPrintOverflowSymbol(BOOL b) { m_bPrintOverflowSymbol = b; }
    float GetZoomFactor() const { return m_fZoomFactor; }
    // Reads of a bad column or index give entry 0; writes through one land in a scratch byte.
    BYTE& DayInCol(int col, int i);
    // Returns the byte by value, so it works on a const calendar and cannot be used to change the
    // table.
    BYTE GetDayInCol(int col, int i) const;
    WORD GetZoomMode() const { return m_nZoomMode; }

protected:
    // The current document and its view of the calendar; null when there is none.
    static VLCalDoc* CurrentDoc();
    // The window's client size; (0, 0) without a window.
    CSize ClientSize() const;
    void UpdateCurrentDocViews(CObject* hint = nullptr);

private:
    // Keeps array access in bounds: 0 to 30 pass unchanged, while -1 and 31 both become 0. The
    // result does not show that the index was bad, so callers that care must check it beforehand.
    static int Row(int i) { return i >= 0 && i < kRows ? i : 0; }
    struct SavedIdentity;
    void InitializeCell(CCalendarCell* cell, BOOL all);
    void CopyObject(CCalendarObj& to, const CCalendarObj& from);
    void ScaledViewport(CDC* dc, int w, int h, BOOL screenOnly);

    CCalendar* m_pParent = nullptr;
    DWORD m_Measurements[kMeasurements] = {};
    CCalendar* m_pOverflowCalendar = nullptr;
    // The event list this calendar refers to; not owned, and null once the list is gone.
    CEventListPointer m_EventHeader;
    CCalendarHitTest* m_pLastHitTest = nullptr;
    VLLayout* m_pLayout = nullptr;
    CRect m_KeyDateCellRect;
    WORD m_nKeyDateCellForm = 0;
    VLEvent* m_pCurrentEvent = nullptr;
    // These three lists are what the POSITION members below point into. Removing entries leaves
    // those members unchanged unless they are reset as well.
    VLCells m_Cells;
    CCellOccurrences m_Occurrences;
    VLBanners m_Banners;
    // Goes with m_BannersInRow: a null entry marks a row without banners, whatever the stored
    // count says.
    POSITION m_FirstBannerInRow[kRows] = {};
    POSITION m_CurrentCellPos = nullptr;
    POSITION m_CurrentOccurPos = nullptr;
    POSITION m_KeyDateCellPos = nullptr;
    POSITION m_CurrentBannerPos = nullptr;
    POSITION m_FirstOverflowCell = nullptr;
    POSITION m_LastOverflowCell = nullptr;
    POSITION m_ToDoCell = nullptr;
    VLDate m_KeyDate;
    VLDate m_LastDate;
    // One start date for each layout type from 0 to 10, so each type keeps its own starting point
    // when the page switches to another.
    VLDate m_StartDates[11];
    CCalendarObj m_StockObj[kStockObjects];
    CCalendarObj m_ColHead[kRows];
    CCalendarObj m_DayHead[kRows];
    CCalendarObj m_RowHead[kRows];
    CCalendarObj m_AMPMHead[kRows];
    CCalendarObj m_HourHead[kRows];
    CRect m_SmallCalendarRect[kSmallCalendars];
    CRect m_LargePictureArea;
    CRect m_BackgroundRect;
    CRect m_ViewRect;
    CRect m_FocusRect;
    CPoint m_ViewOrg;
    CSize m_ViewportExt;
    CPoint m_ViewportOrg;
    WORD m_BannersInRow[kRows] = {};
    WORD m_nGraphicsCount = 0;
    // Type 2 is the Month layout, so a new calendar is neither a text, a timed nor a viewer layout
    // until its type is set.
    WORD m_nLayoutType = 2;
    WORD m_nColCnt = 0;
    WORD m_nRowCnt = 0;
    WORD m_nCountry = 0;
    WORD m_nPercentComplete = 0;
    WORD m_nRowHeadLen = 0;
    WORD m_nLayoutMsgID = 0;
    short m_nPrintForm = 0;
    // Starts at 1 because forms are counted from 1, in line with FirstCalendarForm and the initial
    // total of one required form.
    short m_nFormIndex = 1;
    short m_nTotalFormsReq = 1;
    short m_nTotalFormsCal = 0;
    short m_nColHeadLen = 0;
    short m_nColWidth = 0;
    short m_ColForm[kRows] = {};
    short m_SmCalForm[kRows] = {};
    LONG m_CellX[kRows] = {};
    LONG m_CellY[kRows] = {};
    LONG m_nUpperBound = 0;
    LONG m_nLowerBound = 0;
    LONG m_nViewX = 0;
    LONG m_nViewY = 0;
    LONG m_nCalendarViewY = 0;
    LONG m_nTopMargin = 0;
    LONG m_nBottomMargin = 0;
    LONG m_nLeftMargin = 0;
    LONG m_nRightMargin = 0;
    LONG m_nDateMarginX = 0;
    LONG m_nDateMarginY = 0;
    LONG m_nTitleLineSpacing = 0;
    LONG m_nSmallCalLeft = 0;
    LONG m_nSmallCalRight = 0;
    LONG m_nFirstFormRows = 0;
    BITMAP m_SmallCalBitmap{};
    // Twelve handles, parallel to m_SmallCalendarRect. Null marks an entry without bits.
    HGLOBAL m_SmallCalBits[kSmallCalendars] = {};
    BOOL m_bCellTagsSelected = FALSE;
    BOOL m_bSmallCalSelected = FALSE;
    BOOL m_bBackgroundSelected = FALSE;
    // The only flag here that starts TRUE, so a new calendar already counts as needing its
    // rectangles worked out.
    BOOL m_bRedoRects = TRUE;
    BOOL m_bNoDisplay = FALSE;
    BOOL m_bOverflow = FALSE;
    BOOL m_bNoPictures = FALSE;
    BOOL m_bBlackAndWhite = FALSE;
    BOOL m_bOverflowCorrections = FALSE;
    BOOL m_bLargePictureOnly = FALSE;
    BOOL m_bHasBanner = FALSE;
    BOOL m_bPrintOverflowSymbol = FALSE;
    BOOL m_bFormOverflow[4] = {};
    float m_fZoomFactor = 0.0f;
    // Columns run from 0 to 12 and entries from 0 to 30. An index outside these bounds must go
    // through the accessors, which handle it.
    BYTE m_DayInCol[13][kRows] = {};
    // Where writes through a bad column or index go, so that no real entry is overwritten.
    BYTE m_DayInColScratch = 0;
    WORD m_nZoomMode = 0;

    // Needs a matching BEGIN_MESSAGE_MAP in one source file. The macro changes the access level,
    // so a member added after it needs its own access keyword.
    DECLARE_MESSAGE_MAP()
};

// The layout-library table's default entry points: nothing is built, the page shows message 10380.
int DefaultDrawCalendar(CCalendar& calendar, CDC* dc);
// These defaults mirror BuildOccurrenceTable, BuildCellTable and OffCalendar, but take the
// calendar as an argument so that they can stand in a table of plain function pointers.
void DefaultBuildOccurTable(CCalendar& calendar);
void DefaultBuildCellTable(CCalendar& calendar);
BOOL DefaultOffCalendar(CCalendar& calendar, VLDate& date);

// Binding internals, for the calendar and its tests.
BOOL FindLayoutLibrary(WORD type, CString& path);
void LoadLayoutLibrary(WORD type, CString& path);
// Fills the application's default entry with the four defaults, as the calendar program's application does.
void FillDefaultLayoutEntry();

// Day numbers of the calendar's first shown date and of the last date a type shows; the calendar and the
// plug-ins call them.
DWORD GetLayoutJulianStartDate(CCalendar& calendar);
// Layout and type are passed separately from the calendar, so a caller can ask about a type other
// than the one currently set.
DWORD GetLayoutJulianEndDate(CCalendar& calendar, VLLayout* layout, WORD type);
// The start of the week holding d, for the week start day of the calendar's layout.
DWORD GetJulianStartDate(CCalendar& calendar, VLDate& d);
