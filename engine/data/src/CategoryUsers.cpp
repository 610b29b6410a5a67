// Categories as a calendar shows them, and what happens to their users when one is deleted.

#include "data/CEmbeddedObjList.h"
#include "data/CEventStyle.h"
#include "data/CGraphic.h"
#include "data/CStyleArray.h"
#include "data/EventLists.h"
#include "data/VLCalDoc.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "drawing/FontArithmetic.h"
#include "services/CVelmainApp.h"

#include "AppLinks.h"

#include <cstring>

// Compares how two styles look; their names play no part. Cleaning rewrites the face names in both
// styles, which is why neither operand is const.
BOOL CEventStyle::operator==(CEventStyle& other) {
    LOGFONT& a = *GetLogFont();
    LOGFONT& b = *other.GetLogFont();
    CleanFacename(a.lfFaceName);
    CleanFacename(b.lfFaceName);
    // Cleaned names are upper case and zero-filled, so byte equality ignores case.
    if (std::memcmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) != 0) return FALSE;
    if (a.lfHeight != b.lfHeight || a.lfWidth != b.lfWidth || a.lfEscapement != b.lfEscapement ||
        a.lfOrientation != b.lfOrientation || a.lfWeight != b.lfWeight || a.lfItalic != b.lfItalic ||
        a.lfUnderline != b.lfUnderline || a.lfStrikeOut != b.lfStrikeOut || a.lfCharSet != b.lfCharSet ||
        a.lfQuality != b.lfQuality || a.lfPitchAndFamily != b.lfPitchAndFamily)
        return FALSE;
    if (IsAllCaps() != other.IsAllCaps() || GetTextColor() != other.GetTextColor() ||
        GetAlignment() != other.GetAlignment())
        return FALSE;
    // The same position, or no picture on either side, is a match. Two different positions still
    // match when their file names do, but a picture against none does not.
    if (GetGraphic() == other.GetGraphic()) return TRUE;
    const CGraphic* mine = GetGraphicPtr();
    const CGraphic* theirs = other.GetGraphicPtr();
    return mine && theirs && mine->SameFilename(*theirs->Filename());
}

// The default cannot be deleted, since the users of a deleted style are moved to it. After
// RemoveAt the position is only compared with those that users hold, never followed.
void CStyleArray::DeleteStyle(POSITION pos) {
    if (!pos || pos == m_NormalStyle) return;
    CEventStyle* style = GetStylePtr(pos);
    RemoveAt(pos);
    AppEmbeddedPictures().DeleteGraphic(style->GetGraphic());
    style->SetGraphicRef(nullptr);
    delete style;
    ReplaceCategoryReferences(pos, m_NormalStyle);
}

void ReplaceCategoryReferences(POSITION deleted, POSITION normal) {
    CVelmainApp* app = GetVelmainApp();
    VLCalDoc* doc = app ? app->m_pCurrentCalDoc : nullptr;
    // Without a document there are no layouts to mend, without a calendar nothing to repaint; the
    // events still leave the deleted category.
    CCalendar* calendar = doc ? doc->Calendar() : nullptr;
    const VLLayout* current = calendar ? calendar->GetLayout() : nullptr;
    BOOL redrawNotes = FALSE;
    if (doc) {
        for (WORD t = 0; t < doc->m_Layouts.GetSize() && t < 11; ++t) {
            VLLayout* layout = doc->Layouts(t);
            if (!layout) continue;
            // A category that was never set is treated like the deleted one. Notes need repainting
            // only if this is the layout on show and it displays them.
            if (!layout->noteCategory || layout->noteCategory == deleted) {
                layout->noteCategory = normal;
                if (layout == current && layout->showNotes) redrawNotes = TRUE;
            }
            if (!layout->tableCategory || layout->tableCategory == deleted) layout->tableCategory = normal;
        }
    }
    // When the layout imposes one category on its events, a change of an event's own category does
    // not show, so its cells need no repaint.
    const BOOL oneCategory = current && current->overrideCategory;
    BOOL rebuild = FALSE, invalidated = FALSE;
    auto invalidate = [&](DWORD id) {
        if (!calendar) return;
        VLDate anyDate;
        if (calendar->InvalidateEventCells(id, FALSE, FALSE, anyDate)) rebuild = TRUE;
        invalidated = TRUE;
    };
    CEventListArray* table = AppEventLists();
    WORD* first = AppFirstEventList();
    if (table && first) {
        // Index 0 ends a chain; the counters here and in the inner loop also end the walk if links
        // form a ring, as no chain can be longer than its array.
        int guard = 0;
        for (WORD l = *first; l && guard < table->GetSize(); ++guard) {
            CEventListPointer list(table, l);
            int steps = 0;
            for (WORD i = list->GetFirstEventIndex(); i && steps < list->Events().GetSize(); ++steps) {
                VLEvent* e = list->EventAt(i);
                // The list index fills the high 16 bits and the event index the low ones: list 2,
                // event 5 gives 0x20005.
                const DWORD id = DWORD(l) << 16 | i;
                if (!e->category) {
                    e->category = normal;
                    list->SetChanged(TRUE);
                } else if (e->category == deleted) {
                    e->category = normal;
                    list->SetChanged(TRUE);
                    if (!oneCategory) invalidate(id);
                } else if (redrawNotes && !e->note.IsEmpty()) {
                    invalidate(id);
                    list->SetChanged(TRUE);
                }
                i = e->nextInList;
            }
            l = list->GetNext();
        }
    }
    // Waits until the events have been moved, so the rebuilt calendar reads only their final
    // categories. One rebuild then serves however many events asked for it.
    if (calendar && rebuild) {
        calendar->ZapCalendar(0);
        calendar->RebuildCalendar(0);
    }
    // Paints the invalidated cells at once, provided the calendar has a window.
    if (calendar && invalidated && calendar->GetSafeHwnd()) calendar->UpdateWindow();
}
