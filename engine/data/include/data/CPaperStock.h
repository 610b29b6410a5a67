#pragma once
// A named sheet of paper and the calendar form laid out on it.

#include "base/CArchive.h"
#include "base/CObject.h"
#include "base/CString.h"

// Lengths are hundredths of an inch, or of a centimetre when the stock is metric.
class CPaperStock : public CObject {
    DECLARE_SERIAL(CPaperStock)
public:
    // Indexes into both margin sets.
    enum { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

    CPaperStock();
    // The argument order is the dialogs' and differs from the field order.
    CPaperStock(const CString& name, int flag1, int metric, WORD across, WORD down, long originLeft,
                long originTop, long paperWidth, long calendarWidth, long paperHeight, long calendarHeight,
                int landscape, int flag2, long calendarTop, long calendarBottom, long calendarLeft,
                long calendarRight, long paperTop, long paperBottom, long paperLeft, long paperRight);
    CPaperStock(const CPaperStock& other) : CObject() { *this = other; }
    CPaperStock& operator=(const CPaperStock& other);
    ~CPaperStock() override;

    void Reset();
    // A metric stock's lengths come in as inches and leave as centimetres; an inch stock is left alone.
    void ConvertStockToMetric();
    void Serialize(CArchive& ar) override;

    BOOL flag1 = TRUE;
    BOOL metric = FALSE;
    WORD across = 1;
    WORD down = 1;
    int originLeft = 0;
    int originTop = 0;
    int calendarWidth = 850;
    int calendarHeight = 1100;
    int paperWidth = 850;
    int paperHeight = 1100;
    BOOL landscape = FALSE;
    BOOL flag2 = TRUE;
    int calendarMargins[4] = {75, 50, 75, 50};
    int paperMargins[4] = {75, 50, 75, 50};
    // Empty marks a free slot of the table.
    CString name;
};
