#pragma once
// Every setting of one layout type of a calendar document.

#include "base/CArchive.h"
#include "base/CObject.h"
#include "base/Collections.h"
#include "data/CGraphicSet.h"
#include "data/CPaperStock.h"
#include "data/CTextItem.h"
#include "data/CTextStyle.h"
#include "drawing/CBorder.h"

class VLLayout : public CObject {
    DECLARE_SERIAL(VLLayout)
public:
    enum { kTopLeftPictures = 0, kTopRightPictures = 1, kLargePictures = 2 };
    enum {
        kSmallCalStyle = 0,
        kDateStyle,
        kColumnHeaderStyle,
        kDayHeaderStyle,
        kRowHeaderStyle,
        kAMPMStyle,
        kIncrementStyle,
        kNoteStyle,
        kStyleCount
    };

    VLLayout();
    VLLayout(const VLLayout& other);
    VLLayout& operator=(const VLLayout& other);
    ~VLLayout() override;

    void Reset();
    void Serialize(CArchive& ar) override;
    CString LayoutName() const;
    // Marks the pictures of the three sets for the pictures table about to be written.
    void TagReferencedGraphics();
    // The large picture goes on a facing page exactly when that option is set.
    void Fixup();

    CGraphicSet graphicSets[3];
    CTextItem title;
    CTextItem subtitle;
    CTextItem footer;
    CTextStyle textStyles[kStyleCount];
    CBorder cellBorder;
    CBorder calendarBorder;
    WORD stockIndex = 0;
    // The table's stock with the overrides below applied, always in hundredths of an inch.
    CPaperStock paperStock;
    // Top, bottom, left, right; -1 in the first = the stock's own.
    int calendarMargins[4] = {0, 0, 0, 0};
    // 0 portrait, 1 landscape, anything else the stock's own.
    int orientation = 0;
    int paperMargins[4] = {-1, -1, -1, -1};
    BOOL reserved22 = FALSE;
    WORD formCount = 0;
    WORD eventScale = 0;
    WORD periodsPerLayout = 1;
    BYTE weekStart = 0;
    BOOL multiColumn = FALSE;
    BOOL facingPages = FALSE;
    WORD overflowSize = 0;
    WORD textPeriod = 0;
    WORD weekendStyle = 0;
    // Positions in the category table; neither is stored.
    POSITION tableCategory = nullptr;
    POSITION noteCategory = nullptr;
    WORD dayStartHour = 0;
    WORD dayEndHour = 0;
    WORD timeIncrement = 0;
    WORD columns = 0;
    WORD largePictureHeight = 0;
    WORD layoutType = 0;
    BOOL showSmallCalendars = TRUE;
    BOOL reserved41 = FALSE;
    BOOL circleBusyDays = FALSE;
    BOOL showNotes = FALSE;
    BOOL scaleEvents = FALSE;
    BOOL separateTimeColumn = FALSE;
    BOOL reserved46 = FALSE;
    // Every occurrence takes the table category.
    BOOL overrideCategory = FALSE;
    BOOL showEventPictures = TRUE;
    BOOL textShowDayOfWeek = FALSE;
    BOOL yearOnOnePage = FALSE;
    BOOL showStartTime = FALSE;
    BOOL showEndTime = FALSE;
    BOOL timedEventsPlace = FALSE;
    BOOL columnSeparator = FALSE;
    WORD reserved55 = 0;
    WORD overflowMinimumSize = 0;
    BOOL reserved57 = FALSE;
    BOOL overflowSmallPictures = FALSE;
    BOOL overflowNoPictures = FALSE;
    BOOL overflowHideNotes = FALSE;
    BOOL overflowReduceLeading = FALSE;
    BOOL overflowReduceText = FALSE;
    BOOL overflowTruncate = FALSE;
    BOOL overflowRelaxHyphenation = FALSE;
    BOOL doubleSided = FALSE;
    BOOL facingPictureOnFacingPage = FALSE;
    BOOL facingPictureAboveCalendar = FALSE;
    BOOL reserved68 = FALSE;
    WORD reserved69 = 1;
    WORD bindingEdge = 0;
    WORD reserved71 = 0;
    WORD reserved72 = 0;
    WORD reserved73 = 0;
    WORD reserved74 = 15;
    BOOL showWeekOfYear = FALSE;
    BOOL textShowMonth = FALSE;
};
