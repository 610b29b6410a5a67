/*
 * Builds and draws the ordered list of forms in a print job: an optional cover, leading blanks,
 * calendar forms and trailing blanks. Build clones the view's calendar for each period, measures
 * how many forms each clone needs and makes one entry for each form. DrawForm and GetFormTitle
 * take a form number counted from 1 and subtract the cover and leading blanks to find the entry.
 * The clones live as long as the entries, so Build must come before drawing, and Reset or another
 * Build ends their use.
 */
#include "press/VLPrintForms.h"

#include "PressAlloc.h"
#include "data/CGraphic.h"
#include "data/CGraphicStyle.h"
#include "data/CPaperStock.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "drawing/CalendarPictures.h"
#include "drawing/FieldCodes.h"
#include "drawing/FieldContextOf.h"
#include "drawing/LayoutLibraryEntry.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "services/CVelmainApp.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"

#include <new>

namespace {

// The form geometry of the calendar's own paper stock: its form size and its own form margins.
void UseStockGeometry(CCalendar& c) {
    // A calendar without a layout keeps the geometry it has. Otherwise the view rectangle is the
    // form less its margins: a width of 1100 with side margins of 50 gives 50 to 1050.
    VLLayout* layout = c.GetLayout();
    if (!layout) return;
    const CPaperStock& stock = layout->paperStock;
    c.SetViewX(stock.calendarWidth);
    c.SetViewY(stock.calendarHeight);
    c.SetTopMargin(stock.calendarMargins[CPaperStock::kTop]);
    c.SetBottomMargin(stock.calendarMargins[CPaperStock::kBottom]);
    c.SetLeftMargin(stock.calendarMargins[CPaperStock::kLeft]);
    c.SetRightMargin(stock.calendarMargins[CPaperStock::kRight]);
    c.ViewRect().SetRect(c.GetLeftMargin(), c.GetTopMargin(), c.GetViewX() - c.GetRightMargin(),
                         c.GetViewY() - c.GetBottomMargin());
}

// A hundredth of an inch of paper per logical unit, as the forms are measured and printed.
void MapPaper(CDC& dc) {
    // The anisotropic mode lets the two axes scale separately, for printers whose resolutions
    // differ. At 600 dots an inch, 100 units cover 600 pixels, or 6 pixels a unit.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(100, 100);
    dc.SetViewportOrg(0, 0);
    dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
}

// Memory comes from the non-throwing operator new, so a shortage is reported as null and not as an
// exception. The calendar is then constructed in place, and the caller releases it with an
// ordinary delete.
CCalendar* NewCalendar() {
    void* place = VLPressAllocationFails() ? nullptr : ::operator new(sizeof(CCalendar), std::nothrow);
    if (!place) return nullptr;
    CCalendar::Construct(place);
    return static_cast<CCalendar*>(place);
}

} // namespace

VLPrintFormEntry::~VLPrintFormEntry() {
    Reset(0);
}

// With keep at 0 the entry deletes its calendar if it owns it; otherwise it only forgets the
// pointer.
void VLPrintFormEntry::Reset(int keep) {
    // An overflow calendar belongs to the copy it overflows from.
    if (!keep && m_bOwns && m_pCalendar && !m_pCalendar->IsAnOverflowCalendar()) delete m_pCalendar;
    m_nForm = 0;
    m_bOwns = 0;
    m_pCalendar = nullptr;
}

// The entry pointer must be null first, because Reset deletes whatever it points to.
VLPrintForms::VLPrintForms() : m_pEntries(nullptr) {
    Reset();
}

VLPrintForms::~VLPrintForms() {
    Reset();
}

void VLPrintForms::Reset() {
    // Array elements are destroyed from last to first. Overflow entries follow those of their
    // copy, so they can still query the overflow calendar before the copy's owning entry deletes
    // the copy.
    delete[] m_pEntries;
    m_pEntries = nullptr;
    m_StartDate = VLDate(VLDate::DATE_ONLY);
    m_strCoverFile.Empty();
    m_bCover = m_bOverflow = m_bBlackAndWhite = m_bPictures = m_bFacingPictures = 0;
    m_nLayoutType = 0;
    m_nBlankBefore = 0;
    m_nCalendars = 1;
    m_nBlankAfter = 0;
    m_nCalendarForms = 0;
    m_nEntries = 0;
}

// Works in two passes: the first makes and measures the copies, the second lays them out as
// entries once the total is known. pCurrentForm receives the 0-based position of the form the view
// is showing, counting the cover and leading blanks.
int VLPrintForms::Build(CPrintInfo* pInfo, CCalendar* pView, const VLDate& start, void* context,
                        VLPRINT_STEPPROC step, const CString& coverFile, int bCover, int bOverflow,
                        int bBlackAndWhite, int bPictures, int bFacingPictures, int nLayoutType,
                        int nBlankBefore, int nCalendars, int nBlankAfter, int* pCurrentForm) {
    delete[] m_pEntries;
    m_pEntries = nullptr;
    m_nEntries = 0;
    // The settings are stored on the failure paths too, with 0 calendar forms, so that the object
    // describes the latest request and not an earlier one.
    auto store = [&](int forms) {
        m_StartDate = start;
        m_strCoverFile = coverFile;
        m_bCover = bCover;
        m_bOverflow = bOverflow;
        m_bBlackAndWhite = bBlackAndWhite;
        m_bPictures = bPictures;
        m_bFacingPictures = bFacingPictures;
        m_nLayoutType = nLayoutType;
        m_nBlankBefore = nBlankBefore;
        m_nCalendars = nCalendars;
        m_nBlankAfter = nBlankAfter;
        m_nCalendarForms = forms;
    };
    if (!pView || nCalendars < 0) {
        store(0);
        return 0;
    }
    const VLDate viewKey = pView->GetKeyDate();
    const short viewForm = pView->GetFormIndex();
    const WORD type = pView->GetLayoutType();
    // The arrays get at least one element, so a request for 0 calendars still succeeds and can
    // print a cover or blanks alone.
    CCalendar** copies = PressNewArray<CCalendar*>(size_t(nCalendars > 0 ? nCalendars : 1));
    // Each copy's own forms and its overflow calendar's, as measured here.
    int* counts = copies ? PressNewArray<int>(size_t(2 * (nCalendars > 0 ? nCalendars : 1))) : nullptr;
    if (!counts) {
        delete[] copies;
        store(0);
        return 0;
    }
    int result = 1, built = 0;
    long forms = 0;
    // Forms are measured on the print dialog's printer DC, which has no document yet.
    HDC hPrinter = pInfo && pInfo->m_pPD ? pInfo->m_pPD->m_pd.hDC : nullptr;
    CDC printer;
    if (hPrinter) {
        // The DC is only borrowed from the print dialog. It is detached after the loop so that the
        // local CDC does not delete it.
        printer.Attach(hPrinter);
        printer.m_bPrinting = TRUE;
    }
    CVelmainApp* app = GetVelmainApp();
    for (int i = 0; i < nCalendars; ++i) {
        if (step) result = step(context, i + 1, nCalendars);
        CCalendar* copy = NewCalendar();
        if (!copy) {
            result = 0;
            break;
        }
        *copy = *pView;
        // The date is worked out from the start date and the index each time, so no copy depends
        // on the date of the one before. The changes are made on the copy, and the view keeps its
        // own date.
        VLDate d = start;
        copy->ModifyDate(d, i);
        copy->SetKeyDate(d);
        copy->SetStartDate(type, d);
        copy->ZapCalendar(1);
        copy->SetStartDateInLayouts(d);
        copy->SetLayoutStartDate(d, 0);
        copy->SetPrintOverflowSymbol(TRUE);
        copy->SetBlackAndWhite(bBlackAndWhite);
        if (!bPictures) copy->SetNoPictures(TRUE);
        if (hPrinter) {
            // As the printed page will map it, so that the plug-in builds for the paper.
            copy->SetupDC(&printer);
            MapPaper(printer);
        }
        // The layout type is used as an index into the library table, so it is checked first.
        // Either hook of an entry may be absent.
        if (app && type <= 10) {
            const LayoutLibraryEntry& entry = app->m_LayoutLibraries[type];
            if (entry.BuildCalendarCellTable) entry.BuildCalendarCellTable(*copy);
            if (entry.BuildCalendarOccurrenceTable) entry.BuildCalendarOccurrenceTable(*copy);
        }
        // Only finished copies are counted in built. If a later allocation fails, the second pass
        // still gives the earlier ones an owner.
        copies[built++] = copy;
        const bool measure = copy->GetTotalFormsReq() == CCalendar::kMeasureForms;
        WORD n = copy->NumberOfCalendarForms();
        WORD over = 0;
        // Measuring and looking for overflow both need the printer. Without one, a calendar that
        // has to be measured counts as one form and no overflow calendar is made.
        if ((measure || bOverflow) && hPrinter) {
            // The stock's form geometry with the large picture's area kept, as a printed form has it.
            copy->SetupDC(&printer);
            MapPaper(printer);
            if (measure)
                n = WORD(copy->MaximumForm(&printer));
            else if (bOverflow && copy->LookForOverflow(&printer))
                over = WORD(copy->CreateOverflowCalendar(&printer));
        } else if (measure) {
            n = 1;
        }
        // Two numbers are kept for each copy, its own forms and its overflow forms. A copy with 2
        // and 1 followed by one with 1 and 0 stores 2, 1, 1, 0 and adds up to 4 entries.
        counts[2 * (built - 1)] = n;
        counts[2 * (built - 1) + 1] = over;
        forms += n + over;
    }
    if (hPrinter) printer.Detach();

    int entries = int(forms);
    m_pEntries = entries > 0 ? PressNewArray<VLPrintFormEntry>(size_t(entries)) : nullptr;
    // If the array could not be made, the limit of 0 sends every copy to the delete in the loop
    // below.
    if (!m_pEntries) entries = 0;
    m_nEntries = entries;
    // The current form: searched only from 0, so that a repeated preview opens where the first did.
    if (pCurrentForm) *pCurrentForm = 0;
    int e = 0;
    bool searching = true;
    auto add = [&](CCalendar* c, int count) {
        for (int f = 1; f <= count && e < entries; ++f, ++e) {
            m_pEntries[e].m_nForm = f;
            // A copy may fill several entries, and only the first is marked as owner, so the
            // calendar is deleted once.
            m_pEntries[e].m_bOwns = f == 1;
            m_pEntries[e].m_pCalendar = c;
            if (searching && f == viewForm && pCurrentForm) *pCurrentForm = e;
        }
    };
    for (int i = 0; i < built; ++i) {
        CCalendar* c = copies[i];
        // Later matches overwrite earlier ones until a copy is dated after the view. With copies
        // for January, February and March of one form each and the view on February, the result is
        // index 1.
        if (searching && c->GetKeyDate().Compare(viewKey) > 0) searching = false;
        const int own = counts[2 * i], over = counts[2 * i + 1];
        if (e >= entries) {
            // No room: the copy is nobody's entry and would be lost.
            delete c;
            continue;
        }
        add(c, own);
        if (bOverflow && c->GetOverflowCalendar()) add(c->GetOverflowCalendar(), over);
    }
    if (pCurrentForm) {
        // Moves the index past the forms in front of the calendars: index 1 with a cover and 2
        // leading blanks becomes 4.
        if (bCover && !coverFile.IsEmpty()) ++*pCurrentForm;
        *pCurrentForm += nBlankBefore;
    }
    // Only the two work arrays are released here; the calendars live on through their entries.
    delete[] copies;
    delete[] counts;
    store(int(forms));
    if (!m_pEntries) m_nCalendarForms = 0;
    return result;
}

// A cover, 2 leading blanks, 12 calendar forms and 1 trailing blank make 16.
int VLPrintForms::GetFormCount() const {
    return (HasCover() ? 1 : 0) + m_nBlankBefore + m_nCalendarForms + m_nBlankAfter;
}

// Blank forms draw nothing. With a cover and 2 leading blanks, form 1 is the cover, forms 2 and 3
// are blank, and form 4 leads to entry 0. The view serves only to size the cover; the forms are
// drawn from their own copies.
int VLPrintForms::DrawForm(CDC* pDC, CPrintInfo* pInfo, CCalendar* pView, VLPRINT_DRAWPROC draw, int nForm) {
    int m = nForm;
    if (HasCover()) {
        --m;
        if (m == 0) {
            VLLayout* layout = pView ? pView->GetLayout() : nullptr;
            CRect target(0, 0, layout ? layout->paperStock.calendarWidth : 0,
                         layout ? layout->paperStock.calendarHeight : 0);
            CGraphic cover;
            cover.SetFilename(VLPath(m_strCoverFile));
            CGraphicStyle style;
            cover.Display(pDC, &target, style, 0);
            return 1;
        }
    }
    if (m > 0) {
        m -= m_nBlankBefore;
        if (m < 0) return 1;
    }
    if (m < 1 || m > m_nEntries) return 0;
    VLPrintFormEntry& entry = m_pEntries[m - 1];
    if (CCalendar* c = entry.m_pCalendar) {
        UseStockGeometry(*c);
        // The form index is the form's number within its calendar, while the print form is its
        // place in the whole job. Form 4 of the example above has index 1 and print form 4.
        c->SetFormIndex(short(entry.m_nForm));
        c->SetPrintForm(short(nForm));
        c->SetRedoRects(TRUE);
        // The first form of a facing-page calendar is its picture page, so the calendar is not
        // drawn on it. If facing pictures are turned off, the page stays in the job without its
        // picture.
        if (c->IsFacingPagePicture() && entry.m_nForm == 1 && c->AdjustForLargePicture(TRUE)) {
            if (m_bFacingPictures)
                DisplayLargeGraphic(*c, pDC, GetLayoutPictureIndexForDate(*c, c->GetLayout(), 2), 1);
        } else {
            c->AdjustForLargePicture(FALSE);
            // The rectangle is taken from the margins again because AdjustForLargePicture has run
            // since it was last set.
            c->ViewRect().SetRect(c->GetLeftMargin(), c->GetTopMargin(), c->GetViewX() - c->GetRightMargin(),
                                  c->GetViewY() - c->GetBottomMargin());
            c->ViewOrg() = CPoint(c->GetLeftMargin(), c->GetTopMargin());
            c->DrawCalendar(pDC);
        }
    }
    // The callback comes last, so it draws over the finished form. It is not called for the cover
    // or blanks.
    if (draw) draw(pDC, pInfo, entry.m_pCalendar);
    return 1;
}

// Subtracts the cover and leading blanks as DrawForm does. The title stays empty for a cover or a
// blank, and the flags tell which one it is.
int VLPrintForms::GetFormTitle(int nForm, int& bCover, int& bBlank, CString& title) {
    bCover = bBlank = 0;
    title.Empty();
    int n = nForm;
    if (HasCover()) {
        --n;
        if (n == 0) {
            bCover = 1;
            return 1;
        }
    }
    if (n > 0) {
        n -= m_nBlankBefore;
        if (n < 0) {
            bBlank = 1;
            return 1;
        }
    }
    // Numbers outside the calendar forms, such as 0 or a trailing blank, count as blank, so the
    // assembly prompt can pass on a slot that holds no form.
    if (n < 1 || n > m_nEntries) {
        bBlank = 1;
        return 1;
    }
    if (CCalendar* c = m_pEntries[n - 1].m_pCalendar) {
        ExpandString(FieldContextOf(*c), CString("&title"), title, 0, 1);
        return 1;
    }
    return 0;
}
