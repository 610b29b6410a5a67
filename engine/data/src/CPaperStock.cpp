/*
 * Holds the measurements of a calendar on a sheet of paper, with its origin, sizes, margins and a
 * few switches, and passes them through an archive. The default constructor takes its values from
 * Reset, the long one from its arguments. Lengths are ints in memory but 16-bit words in the
 * archive, so a length survives a save and load only between 0 and 65535. ConvertStockToMetric
 * changes the lengths in place.
 */
#include "data/CPaperStock.h"

#include "services/EngineUtil.h"
#include "services/SerializeBool.h"

IMPLEMENT_SERIAL(CPaperStock, CObject, 3)

CPaperStock::CPaperStock() {
    Reset();
}

// The paper size comes before the calendar size, while the margins come calendar first, in the
// order top, bottom, left, right. Swapped arguments still compile, since these are plain longs.
// Only landscape is brought to 0 or 1; the other switches are kept as given.
CPaperStock::CPaperStock(const CString& name_, int flag1_, int metric_, WORD across_, WORD down_,
                         long originLeft_, long originTop_, long paperWidth_, long calendarWidth_,
                         long paperHeight_, long calendarHeight_, int landscape_, int flag2_,
                         long calendarTop, long calendarBottom, long calendarLeft, long calendarRight,
                         long paperTop, long paperBottom, long paperLeft, long paperRight)
    : flag1(flag1_), metric(metric_), across(across_), down(down_), originLeft(int(originLeft_)),
      originTop(int(originTop_)), calendarWidth(int(calendarWidth_)), calendarHeight(int(calendarHeight_)),
      paperWidth(int(paperWidth_)), paperHeight(int(paperHeight_)), landscape(landscape_ ? 1 : 0),
      flag2(flag2_), calendarMargins{int(calendarTop), int(calendarBottom), int(calendarLeft),
                                     int(calendarRight)},
      paperMargins{int(paperTop), int(paperBottom), int(paperLeft), int(paperRight)}, name(name_) {}

// Fields are copied by hand, so a new one must be added here as well as in Reset and Serialize.
CPaperStock& CPaperStock::operator=(const CPaperStock& o) {
    if (this == &o) return *this;
    flag1 = o.flag1;
    metric = o.metric;
    across = o.across;
    down = o.down;
    originLeft = o.originLeft;
    originTop = o.originTop;
    calendarWidth = o.calendarWidth;
    calendarHeight = o.calendarHeight;
    paperWidth = o.paperWidth;
    paperHeight = o.paperHeight;
    landscape = o.landscape;
    flag2 = o.flag2;
    for (int i = 0; i < 4; ++i) {
        calendarMargins[i] = o.calendarMargins[i];
        paperMargins[i] = o.paperMargins[i];
    }
    name = o.name;
    return *this;
}

CPaperStock::~CPaperStock() {
    name.Empty();
}

void CPaperStock::Reset() {
    name.Empty();
    flag1 = TRUE;
    metric = FALSE;
    across = down = 1;
    originLeft = originTop = 0;
    calendarWidth = paperWidth = 850;
    calendarHeight = paperHeight = 1100;
    landscape = FALSE;
    flag2 = TRUE;
    for (int* m : {calendarMargins, paperMargins}) {
        m[kTop] = 75;
        m[kBottom] = 50;
        m[kLeft] = 75;
        m[kRight] = 50;
    }
}

void CPaperStock::ConvertStockToMetric() {
    // The switch stays set after the conversion, so call this once for a given set of values; a
    // second call would convert the converted lengths again.
    if (!metric) return;
    for (int* v : {&originLeft, &originTop, &calendarWidth, &calendarHeight, &paperWidth, &paperHeight})
        *v = ConvertToMetric(*v);
    for (int i = 0; i < 4; ++i) {
        calendarMargins[i] = ConvertToMetric(calendarMargins[i]);
        paperMargins[i] = ConvertToMetric(paperMargins[i]);
    }
}

void CPaperStock::Serialize(CArchive& ar) {
    SerializeBool(ar, flag1);
    SerializeBool(ar, metric);
    SerializeBool(ar, landscape);
    SerializeBool(ar, flag2);
    // The order of this table is the order in the file, for storing and loading alike. Moving an
    // entry would make existing files load into the wrong fields.
    int* lengths[] = {&originLeft,         &originTop,          &calendarWidth,      &calendarHeight,
                      &paperWidth,         &paperHeight,        &calendarMargins[0], &calendarMargins[1],
                      &calendarMargins[2], &calendarMargins[3], &paperMargins[0],    &paperMargins[1],
                      &paperMargins[2],    &paperMargins[3]};
    // The file keeps 16 bits of every length.
    if (ar.IsStoring()) {
        ar << name << across << down;
        for (int* v : lengths)
            ar << WORD(DWORD(*v) & 0xFFFF);
    } else {
        ar >> name >> across >> down;
        for (int* v : lengths) {
            WORD w = 0;
            ar >> w;
            *v = w;
        }
    }
}
