/*
 * Keeps the options of one calendar layout: graphics, texts, borders, paper, margins and many
 * switches. Reset, operator= and Serialize each go through the fields by hand, so a new field has
 * to be added to each of them, and its place in Serialize becomes part of the archive format. The
 * two category positions are left out of Serialize; VLCalDoc, which holds a list of these records,
 * archives them by name after the rest of the document.
 */
#include "data/VLLayout.h"

#include "services/SerializeBool.h"

#include <initializer_list>

IMPLEMENT_SERIAL(VLLayout, CObject, 3)

namespace {

// Made when the library loads; the last one answers every type outside 0-10.
const CString kLayoutNames[12] = {"Year",
                                  "multi-month",
                                  "Month",
                                  "multi-Week",
                                  "Week",
                                  "Week timed",
                                  "Day",
                                  "text listing",
                                  "monthly display optimized view (Month view)",
                                  "weekly display optimized view (week view)",
                                  "daily display optimized view (day view)",
                                  "Invalid layout setting"};

// Taking pointers lets one list serve both storing and loading, so the two directions cannot drift
// apart in order.
void Words(CArchive& ar, std::initializer_list<WORD*> fields) {
    for (WORD* w : fields) {
        if (ar.IsStoring())
            ar << *w;
        else
            ar >> *w;
    }
}

void Bools(CArchive& ar, std::initializer_list<BOOL*> fields) {
    for (BOOL* b : fields)
        SerializeBool(ar, *b);
}

} // namespace

VLLayout::VLLayout() {
    Reset();
}

// No Reset is needed first, because operator= sets every field that Reset sets.
VLLayout::VLLayout(const VLLayout& other) : CObject() {
    *this = other;
}

VLLayout::~VLLayout() = default;

void VLLayout::Reset() {
    for (CGraphicSet& set : graphicSets)
        set.Reset();
    for (CTextItem* item : {&title, &subtitle, &footer})
        item->Reset();
    for (CTextStyle& style : textStyles)
        style.Reset();
    cellBorder.Reset();
    calendarBorder.Reset();
    paperStock.Reset();
    stockIndex = 0;
    for (int i = 0; i < 4; ++i) {
        calendarMargins[i] = 0;
        // A start value of -1 can be told from a paper margin of 0, whereas calendarMargins start
        // at a plain 0.
        paperMargins[i] = -1;
    }
    orientation = 0;
    reserved22 = FALSE;
    formCount = eventScale = 0;
    periodsPerLayout = 1;
    weekStart = 0;
    multiColumn = facingPages = FALSE;
    overflowSize = textPeriod = weekendStyle = 0;
    // Null means no category. VLCalDoc stores it as an empty name and turns an empty name back
    // into null.
    tableCategory = noteCategory = nullptr;
    dayStartHour = dayEndHour = timeIncrement = columns = largePictureHeight = layoutType = 0;
    // This and showEventPictures are the two switches that start on.
    showSmallCalendars = TRUE;
    reserved41 = circleBusyDays = showNotes = scaleEvents = separateTimeColumn = reserved46 = FALSE;
    overrideCategory = FALSE;
    showEventPictures = TRUE;
    textShowDayOfWeek = yearOnOnePage = showStartTime = showEndTime = timedEventsPlace = FALSE;
    columnSeparator = FALSE;
    reserved55 = overflowMinimumSize = 0;
    reserved57 = overflowSmallPictures = overflowNoPictures = overflowHideNotes = FALSE;
    overflowReduceLeading = overflowReduceText = overflowTruncate = overflowRelaxHyphenation = FALSE;
    doubleSided = facingPictureOnFacingPage = facingPictureAboveCalendar = reserved68 = FALSE;
    // reserved69 and reserved74 are the reserved fields that do not start at zero. Both are copied
    // and archived, so these start values reach stored layouts.
    reserved69 = 1;
    bindingEdge = reserved71 = reserved72 = reserved73 = 0;
    reserved74 = 15;
    showWeekOfYear = textShowMonth = FALSE;
}

VLLayout& VLLayout::operator=(const VLLayout& o) {
    if (this == &o) return *this;
    // The bound is written out here, while Reset and Serialize run over the whole array. If
    // graphicSets grows, this number has to grow with it, or the new set would be reset and
    // archived but not copied.
    for (int i = 0; i < 3; ++i)
        graphicSets[i] = o.graphicSets[i];
    title = o.title;
    subtitle = o.subtitle;
    footer = o.footer;
    for (int i = 0; i < kStyleCount; ++i)
        textStyles[i] = o.textStyles[i];
    cellBorder = o.cellBorder;
    calendarBorder = o.calendarBorder;
    stockIndex = o.stockIndex;
    paperStock = o.paperStock;
    for (int i = 0; i < 4; ++i) {
        calendarMargins[i] = o.calendarMargins[i];
        paperMargins[i] = o.paperMargins[i];
    }
    orientation = o.orientation;
    reserved22 = o.reserved22;
    formCount = o.formCount;
    eventScale = o.eventScale;
    periodsPerLayout = o.periodsPerLayout;
    weekStart = o.weekStart;
    multiColumn = o.multiColumn;
    facingPages = o.facingPages;
    overflowSize = o.overflowSize;
    textPeriod = o.textPeriod;
    weekendStyle = o.weekendStyle;
    // Only the positions are copied, so both layouts then refer to the same category entries.
    tableCategory = o.tableCategory;
    noteCategory = o.noteCategory;
    dayStartHour = o.dayStartHour;
    dayEndHour = o.dayEndHour;
    timeIncrement = o.timeIncrement;
    columns = o.columns;
    largePictureHeight = o.largePictureHeight;
    layoutType = o.layoutType;
    showSmallCalendars = o.showSmallCalendars;
    reserved41 = o.reserved41;
    circleBusyDays = o.circleBusyDays;
    showNotes = o.showNotes;
    scaleEvents = o.scaleEvents;
    separateTimeColumn = o.separateTimeColumn;
    reserved46 = o.reserved46;
    overrideCategory = o.overrideCategory;
    showEventPictures = o.showEventPictures;
    textShowDayOfWeek = o.textShowDayOfWeek;
    yearOnOnePage = o.yearOnOnePage;
    showStartTime = o.showStartTime;
    showEndTime = o.showEndTime;
    timedEventsPlace = o.timedEventsPlace;
    columnSeparator = o.columnSeparator;
    reserved55 = o.reserved55;
    overflowMinimumSize = o.overflowMinimumSize;
    reserved57 = o.reserved57;
    overflowSmallPictures = o.overflowSmallPictures;
    overflowNoPictures = o.overflowNoPictures;
    overflowHideNotes = o.overflowHideNotes;
    overflowReduceLeading = o.overflowReduceLeading;
    overflowReduceText = o.overflowReduceText;
    overflowTruncate = o.overflowTruncate;
    overflowRelaxHyphenation = o.overflowRelaxHyphenation;
    doubleSided = o.doubleSided;
    facingPictureOnFacingPage = o.facingPictureOnFacingPage;
    facingPictureAboveCalendar = o.facingPictureAboveCalendar;
    reserved68 = o.reserved68;
    reserved69 = o.reserved69;
    bindingEdge = o.bindingEdge;
    reserved71 = o.reserved71;
    reserved72 = o.reserved72;
    reserved73 = o.reserved73;
    reserved74 = o.reserved74;
    showWeekOfYear = o.showWeekOfYear;
    textShowMonth = o.textShowMonth;
    return *this;
}

// Fields are found by their order alone, so moving, inserting or removing one shifts everything
// read after it, including the layouts that follow in the same archive. The nested objects come
// first and the plain fields after them.
void VLLayout::Serialize(CArchive& ar) {
    for (CGraphicSet& set : graphicSets)
        set.Serialize(ar);
    title.Serialize(ar);
    subtitle.Serialize(ar);
    footer.Serialize(ar);
    for (CTextStyle& style : textStyles)
        style.Serialize(ar);
    cellBorder.Serialize(ar);
    calendarBorder.Serialize(ar);
    paperStock.Serialize(ar);
    // The groups do not follow the order used in Reset and operator=: the overflow switches come
    // before multiColumn here. Keep this order when tidying the lists.
    Bools(ar, {&reserved57, &overflowSmallPictures, &overflowNoPictures, &overflowHideNotes,
               &overflowReduceLeading, &overflowReduceText, &overflowTruncate, &overflowRelaxHyphenation});
    Bools(ar, {&multiColumn, &facingPages});
    Bools(ar, {&showSmallCalendars, &reserved41, &circleBusyDays, &showNotes, &scaleEvents,
               &separateTimeColumn, &reserved46, &overrideCategory, &showEventPictures, &textShowDayOfWeek,
               &yearOnOnePage, &showStartTime, &showEndTime, &timedEventsPlace, &columnSeparator});
    // The orientation keeps 16 bits through the BOOL word, so "the stock's own" (2) survives.
    Bools(ar, {&orientation, &reserved22});
    if (ar.IsStoring())
        ar << weekStart << stockIndex;
    else
        ar >> weekStart >> stockIndex;
    // All four calendar margins come before the four paper margins. They go through as signed
    // ints, so a paper margin of -1 survives the round trip.
    for (int* m : {calendarMargins, paperMargins})
        for (int i = 0; i < 4; ++i) {
            if (ar.IsStoring())
                ar << m[i];
            else
                ar >> m[i];
        }
    // These lists take WORD fields only. The margins are ints and the switches are BOOLs, so they
    // go through their own loops.
    Words(ar, {&formCount, &eventScale, &periodsPerLayout, &overflowSize, &textPeriod, &weekendStyle,
               &dayStartHour, &dayEndHour, &timeIncrement});
    Words(ar, {&columns, &largePictureHeight, &layoutType, &reserved55, &overflowMinimumSize});
    Bools(ar, {&doubleSided, &facingPictureOnFacingPage, &facingPictureAboveCalendar, &reserved68,
               &showWeekOfYear, &textShowMonth});
    Words(ar, {&reserved69, &bindingEdge, &reserved71, &reserved72, &reserved73, &reserved74});
}

// Serialize takes layoutType from the archive as it is, so the index is limited here to stay
// inside the 12 names: 2 gives "Month", while 11 and 500 both give the last entry.
CString VLLayout::LayoutName() const {
    return kLayoutNames[layoutType <= 10 ? layoutType : 11];
}

// VLCalDoc calls this on its layouts when storing, after resetting the embedded pictures' links
// and before writing the pictures. The tags have to be set in between: earlier they would be
// reset, later the pictures would already be written.
void VLLayout::TagReferencedGraphics() {
    for (CGraphicSet& set : graphicSets)
        set.TagReferencedGraphics();
}

// Derives the large picture set's option from facingPictureOnFacingPage, as 2 or 0. Reset and
// Serialize do not call it, so the option follows a changed or newly loaded flag only after a call
// to this method.
void VLLayout::Fixup() {
    graphicSets[kLargePictures].SetOpt(facingPictureOnFacingPage ? 2 : 0);
}
