// A test text layout, present only once a test puts it in place: a measuring draw counts two forms.

#include "drawing/CCalendar.h"

#include "modules/VLExport.h"

namespace {
int TextDraw(CCalendar& c, CDC*) {
    if (c.IsNoDisplay()) c.SetTotalFormsCal(2);
    return 1;
}
void TextOccurrences(CCalendar&) {}
void TextCells(CCalendar&) {}
BOOL TextOff(CCalendar&, VLDate&) {
    return FALSE;
}
} // namespace

VL_EXPORT_ORDINAL(3, TextDraw);
VL_EXPORT_ORDINAL(2, TextOccurrences);
VL_EXPORT_ORDINAL(4, TextCells);
VL_EXPORT_ORDINAL(5, TextOff);
