/*
 * Turns the user's print choices and a calendar's layout into a configured VLPrint engine and a
 * prepared print dialog, then forwards the printing callbacks to that engine. PreparePrinting
 * collects the choices, counts the calendars, fits the form to the paper, settles the print type,
 * calls Setup and then PreparePrinter. The page offsets and the both-sides flag are known only
 * after PreparePrinter, so they reach the engine later, through BeginPrinting. Meanwhile the
 * dialog holds device blocks made by the job; RestorePrintDialog puts the dialog's own ones back,
 * after a refusal or from EndPrinting.
 */
#include "velsheets/VLPrintJob.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "base/GlobalMemory.h"
#include "data/VLEventRule.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "ui/CFileDialog.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"
#include "ui/CWinApp.h"
#include "ui/MessageBox.h"
#include "ui/StdCommands.h"
#include "ui/WinSpool.h"
#include "velsheets/CPrintDlg.h"
#include "velsheets/PrintHooks.h"
#include "velsheets/SheetText.h"

namespace {

// ErrorText adds an error number from 0 to 9 to IDS_ERROR_FIRST, so those ten strings must keep
// consecutive ids, 20100 to 20109.
constexpr UINT IDS_PREVIEW_IN_VIEW = 20010, IDS_PDF_FILTER = 20012, IDS_ERROR_FIRST = 20100,
               IDS_UNKNOWN_ERROR = 20111, IDS_PRINTER_UNUSABLE = 20112;

// Trays, order and mode choices as the option record keeps them (the value words' order).
constexpr int kFaceUp = 0, kHeadOut = 1, kRotateRight = 0, kHorizontal = 0;

// Closes the printer on every return path of PreparePrinter. It owns its handle, so hand out get()
// rather than a copy, which would close the handle a second time.
class PrinterHandle {
public:
    ~PrinterHandle() {
        if (m_h) ClosePrinter(m_h);
    }
    // Lets the object stand where OpenPrinter wants a HANDLE* to fill. It doesn't close a handle
    // already held, so use it for one opening only.
    HANDLE* operator&() { return &m_h; }
    HANDLE get() const { return m_h; }

private:
    HANDLE m_h = nullptr;
};

// Owns a global memory block until release() gives it away; a block that was never released is
// freed on scope exit.
class GlobalBlock {
public:
    explicit GlobalBlock(HGLOBAL h) : m_h(h) {}
    ~GlobalBlock() {
        if (m_h) GlobalFree(m_h);
    }
    HGLOBAL get() const { return m_h; }
    // Leaves null behind, so the destructor no longer frees the block and the caller has to.
    HGLOBAL release() { return std::exchange(m_h, nullptr); }

private:
    HGLOBAL m_h;
};

void ShowPrinterUnusable(const CString& name) {
    CString text;
    // The resource string is used as the format, so it must hold exactly one string placeholder,
    // for the printer's name.
    text.Format(SheetString(IDS_PRINTER_UNUSABLE), static_cast<LPCSTR>(name));
    AfxMessageBox(text, MB_OK);
}

// Error 3, for example, reads string 20103, while 10 or -1 reads the unknown-error string. The
// literal text is the last resort when the resource itself comes back empty.
CString ErrorText(int error) {
    CString text = SheetString(error >= 0 && error <= 9 ? IDS_ERROR_FIRST + UINT(error) : IDS_UNKNOWN_ERROR);
    return text.IsEmpty() ? CString("Unknown printer error") : text;
}

// The application's default printer, from its default device mode.
CString DefaultPrinterName() {
    CWinApp* app = AfxGetApp();
    PRINTDLG pd{};
    // An empty name means there is no default printer; PreparePrinting then falls back to showing
    // the dialog.
    if (!app || !app->GetPrinterDeviceDefaults(&pd) || !pd.hDevMode) return CString();
    CString name;
    if (auto* dm = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode))) {
        // A device name may fill all CCHDEVICENAME bytes without a terminator; the extra zeroed
        // byte ends the string in that case.
        char buf[CCHDEVICENAME + 1] = {};
        std::memcpy(buf, dm->dmDeviceName, CCHDEVICENAME);
        name = buf;
        GlobalUnlock(pd.hDevMode);
    }
    return name;
}

bool YesTo(UINT id) {
    return AfxMessageBox(SheetString(id), MB_YESNO) == IDYES;
}

// Weeks between two day numbers, each taken back to its week's first day.
int WeeksBetween(const VLDate& a, const VLDate& b, int firstDay) {
    const int wa = a.Weekday(), wb = b.Weekday();
    // Returns -1 for a weekday or first day outside 0 to 6; callers must test for it before using
    // the result as a count.
    if (wa < 0 || wa > 6 || wb < 0 || wb > 6 || firstDay < 0 || firstDay > 6) return -1;
    // The +7 keeps the remainder from going negative: weekday 3 with first day 5 gives (3 - 5 + 7)
    // % 7 = 5 days back, and with first day 1 it gives 2.
    const long j1 = long(a.JulianDate()) - (wa - firstDay + 7) % 7;
    const long j2 = long(b.JulianDate()) - (wb - firstDay + 7) % 7;
    return int((j2 - j1 + 6) / 7);
}

} // namespace

// Answers how many calendars of the given layout type cover the two dates, both included,
// whichever of them comes first. The result is at least 1, also when the weekdays can't be used.
int CountCalendars(int layoutType, int multi, int textUnit, int firstDay, const VLDate& from,
                   const VLDate& to) {
    const bool ordered = from.JulianDate() <= to.JulianDate();
    const VLDate& d1 = ordered ? from : to;
    const VLDate& d2 = ordered ? to : from;
    // A layout record may carry 0 periods: one period each then, never a division by 0.
    const int per = multi > 0 ? multi : 1;
    const int y1 = d1.GetYear(), y2 = d2.GetYear(), m1 = d1.GetMonth(), m2 = d2.GetMonth();
    // Both end days count, so equal dates make 1 day; months are counted the same way, with any
    // part of a month taken as a whole one.
    const long days = long(d2.JulianDate()) - long(d1.JulianDate()) + 1;
    const int months = (y2 - y1) * 12 - m1 + m2 + 1;
    long n = 0;
    switch (layoutType) {
    case 0:
        // Yearly calendars start at the first date's month: November 2020 to February 2021 gives 1
        // + 0 = 1, and to November 2021 gives 1 + 1 = 2.
        n = y2 - y1 + (m1 <= m2 ? 1 : 0);
        break;
    case 1:
        // Rounds the month count up to whole layouts: January to April with 3 months per layout
        // gives (3 + 3) / 3 = 2.
        n = ((y2 - y1) * 12 - m1 + m2 + per) / per;
        break;
    case 2:
    case 8:
        n = months;
        break;
    case 3:
    case 4:
    case 5:
    case 9: {
        const int k = WeeksBetween(d1, d2, firstDay);
        if (k < 0) return 1;
        // k is the distance between the two weeks, so k + 1 weeks are touched. Type 3 puts several
        // weeks in a layout and rounds up: k = 4 with 2 per layout gives (4 + 2) / 2 = 3.
        n = layoutType == 3 ? (k + per) / per : k + 1;
        break;
    }
    case 6:
    case 10:
        n = days;
        break;
    default:
        if (textUnit == 1) {
            // Text layouts counted by week use day 0 as the week's start, not the layout's own
            // first day.
            const int k = WeeksBetween(d1, d2, 0);
            n = k < 0 ? 1 : k + 1;
        } else {
            n = textUnit == 2 ? months : days;
        }
        break;
    }
    if (n < 0) n = -n;
    return n == 0 ? 1 : int(n);
}

// Shrinks a single form that fits the paper but not the area inside the margins, keeping its
// proportions. In all other cases the size comes back unchanged with shrunk left as it was, so
// callers test shrunk before scaling anything else.
FittedForm FitFormToPage(long paperWidth, long paperHeight, long top, long bottom, long left, long right,
                         int across, int down, long formWidth, long formHeight) {
    FittedForm f;
    f.width = formWidth;
    f.height = formHeight;
    const long pw = paperWidth - left - right, ph = paperHeight - top - bottom;
    // Several forms on a sheet are never shrunk, and sizes below 1 are refused here, which also
    // keeps zero out of the scale's denominator.
    if (across != 1 || down != 1 || pw < 1 || ph < 1 || formWidth < 1 || formHeight < 1) return f;
    if (formWidth > paperWidth || formHeight > paperHeight) return f; // a poster: tiled, as asked
    if (formWidth <= pw && formHeight <= ph) return f;
    // The tighter side sets the scale.
    if (pw * formHeight <= ph * formWidth) {
        f.num = pw;
        f.den = formWidth;
    } else {
        f.num = ph;
        f.den = formHeight;
    }
    // The min holds the result inside the printable area however Scale rounds, so PreparePrinting
    // doesn't find a shrunk form oversized.
    f.width = std::min(pw, f.Scale(formWidth));
    f.height = std::min(ph, f.Scale(formHeight));
    f.shrunk = true;
    return f;
}

// Checks whether the chosen mode suits the layout. type is what to print when nothing is asked or
// the answer is No; when question is set, a Yes switches to yesType and, if yesSingleSided is set,
// drops double-sided printing.
PrintTypeQuestion AskPrintType(int mode, int across, int down, int oversized, int pairedDown) {
    PrintTypeQuestion q;
    const bool single = across <= 1 && down <= 1;
    // A booklet pairs forms along one direction, down or across; an odd count there, such as 3
    // across, leaves one form without a partner.
    const bool pairedOdd = (pairedDown ? down : across) % 2 != 0;
    auto ask = [&](UINT id, int type, int singleSided) {
        q.question = id;
        q.yesType = type;
        q.yesSingleSided = singleSided;
    };
    switch (mode) {
    case 1:
        q.type = PRINT_TYPE_OVERSIZED;
        if (!single && !oversized) ask(20006, PRINT_TYPE_MULTIUP, 0);
        break;
    case 2:
        q.type = PRINT_TYPE_MULTIUP;
        if (single && oversized) ask(20007, PRINT_TYPE_OVERSIZED, 1);
        break;
    case 3:
        q.type = PRINT_TYPE_BOOKLET;
        // An odd booklet is offered as multi-up if the forms fit, or as oversized if a single form
        // doesn't. Several forms that don't fit raise no question and stay a booklet.
        if (pairedOdd && !oversized)
            ask(20008, PRINT_TYPE_MULTIUP, 0);
        else if (pairedOdd && single && oversized)
            ask(20009, PRINT_TYPE_OVERSIZED, 1);
        break;
    default:
        q.type = PRINT_TYPE_NORMAL;
        if (single && oversized) ask(20005, PRINT_TYPE_OVERSIZED, 1);
        break;
    }
    return q;
}

VLPrintJob::VLPrintJob() = default;

VLPrintJob::~VLPrintJob() {
    Reset(0);
}

// Puts the choices back to their defaults; a nonzero keep spares the engine. The saved dialog
// handles are merely forgotten, not freed, so RestorePrintDialog has to come first if a print is
// under way.
void VLPrintJob::Reset(int keep) {
    if (!keep) {
        delete m_pEngine;
        m_pEngine = nullptr;
    }
    m_nPrintMode = m_nMultiSort = 0;
    m_nCopies = 1;
    m_nBlankBefore = m_nBlankAfter = 0;
    m_nCalendars = 1;
    m_nOffsetX = m_nOffsetY = 0;
    m_StartDate = VLDate(VLDate::DATE_ONLY);
    // Equal start and end dates mean that no range was chosen; PreparePrinting replaces them with
    // the calendar's key date.
    m_EndDate = m_StartDate;
    m_bHeadOut = m_bInputFaceUp = m_bOutputFaceUp = m_bRotatedRight = 1;
    m_bSheetsAcrossFirst = m_bFormsAcrossFirst = 1;
    m_bOverflow = m_bBlackAndWhite = m_bPictures = m_bFacingPictures = 0;
    m_bCutLines = m_bFoldLines = m_bCutMarks = m_bFoldMarks = 0;
    m_bPortrait = 1;
    m_bBothSides = m_bPairedDown = m_bDoubleSided = m_bCover = m_bPrintToFile = 0;
    m_strCoverFile.Empty();
    m_strPrinterName.Empty();
    m_bDevNamesReplaced = m_bDevModeReplaced = 0;
    m_hSavedDevNames = m_hSavedDevMode = nullptr;
}

// Creates the engine on first use. The allocation doesn't throw, so null is possible and each
// caller checks for it.
VLPrint* VLPrintJob::Engine() {
    if (!m_pEngine) m_pEngine = new (std::nothrow) VLPrint;
    return m_pEngine;
}

void VLPrintJob::BeginPrinting(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar) {
    if (VLPrint* e = Engine())
        e->OnBeginPrinting(pDC, pInfo, pCalendar, m_nOffsetX, m_nOffsetY, m_bBothSides);
}

void VLPrintJob::PrepareDC(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar) {
    if (VLPrint* e = Engine()) e->OnPrepareDC(pDC, pInfo, pCalendar);
}

void VLPrintJob::Print(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar) {
    if (VLPrint* e = Engine()) e->OnPrint(pDC, pInfo, pCalendar);
}

void VLPrintJob::EndPrinting(CDC* pDC, CPrintInfo* pInfo, CCalendar* pCalendar) {
    VLPrint* e = Engine();
    if (!e) return;
    e->OnEndPrinting(pDC, pInfo, pCalendar);
    // The blocks go back only after the engine has finished, since it is still handed pInfo with
    // the job's printer settings in it.
    RestorePrintDialog(pInfo);
}

// Frees the blocks the job put into the dialog and returns the saved ones. The flags decide, not
// the handles, because a saved handle may well be null. They are cleared at the end, so a second
// call changes nothing.
void VLPrintJob::RestorePrintDialog(CPrintInfo* pInfo) {
    CPrintDialog* pd = pInfo ? pInfo->m_pPD : nullptr;
    if (pd && m_bDevNamesReplaced) {
        if (pd->m_pd.hDevNames) GlobalFree(pd->m_pd.hDevNames);
        pd->m_pd.hDevNames = m_hSavedDevNames;
    }
    if (pd && m_bDevModeReplaced) {
        if (pd->m_pd.hDevMode) GlobalFree(pd->m_pd.hDevMode);
        pd->m_pd.hDevMode = m_hSavedDevMode;
    }
    m_bDevNamesReplaced = m_bDevModeReplaced = 0;
    m_hSavedDevNames = m_hSavedDevMode = nullptr;
}

// Returns 1 when printing may go on and 0 when it must stop, be it through Cancel, a switch to
// preview, a calendar without a layout, or a refusal by the printer or the engine.
int VLPrintJob::PreparePrinting(CPrintInfo* pInfo, CCalendar* pCalendar, VLPRINT_DRAWPROC draw) {
    int result = 1, error = 0;
    VLPrint* engine = Engine();
    if (!engine || !pInfo || !pCalendar) return 0;
    const bool preview = pInfo->m_bPreview != 0;

    CPrintDlg sheet;
    const VLLayout* layout = pCalendar->GetLayout();
    const int layoutType = pCalendar->GetLayoutType();
    const int multi = layout ? layout->periodsPerLayout : 1;
    const int textUnit = layout ? layout->textPeriod : 0;
    // Brings the week start to the 0-based numbering WeeksBetween expects; without a layout it is
    // 1 - 1 = 0.
    const int firstDay = (layout ? GetDayOfWeek(tagDAYOFWEEKSET(layout->weekStart)) : 1) - 1;
    const VLDate key = pCalendar->GetKeyDate();

    if (m_StartDate.JulianDate() == m_EndDate.JulianDate()) m_StartDate = m_EndDate = key;
    sheet.PrintStartDate = m_StartDate;
    sheet.PrintEndDate = m_EndDate;
    sheet.PrintPreview = 0;
    sheet.RecordToPages();

    bool confirmed;
    // A preview needs a printer but no questions: with a recorded or default printer name the
    // dialog is skipped, and it opens only if neither exists.
    if (preview && sheet.PrintPrinterName.IsEmpty()) sheet.PrintPrinterName = DefaultPrinterName();
    if (preview && !sheet.PrintPrinterName.IsEmpty())
        confirmed = true;
    else
        confirmed = sheet.DoModal() == IDOK;

    const int mode = sheet.PrintPrintMode;
    const bool over = mode == 1, multiUp = mode == 2, book = mode == 3;
    // Each mode has its own cut settings on the sheet, and only those of the chosen mode count.
    // Fold settings exist for booklets alone, so other modes clear them.
    m_bCutLines = over ? sheet.OverCutLines : multiUp ? sheet.MultiCutLines : book ? sheet.BookCutLines : 0;
    m_bCutMarks = over ? sheet.OverCutMarks : multiUp ? sheet.MultiCutMarks : book ? sheet.BookCutMarks : 0;
    m_bFoldLines = book ? sheet.BookFoldLines : 0;
    m_bFoldMarks = book ? sheet.BookFoldMarks : 0;

    m_nPrintMode = mode;
    m_nMultiSort = sheet.MultiSorting;
    m_nCopies = sheet.PrintNumOfCopies;
    m_nCalendars =
        CountCalendars(layoutType, multi, textUnit, firstDay, sheet.PrintStartDate, sheet.PrintEndDate);
    // The page counts stay on the sheet even when blank pages are switched off, so the switch
    // decides whether they apply.
    m_nBlankBefore = sheet.AdvBlankPages ? sheet.AdvStartPage : 0;
    m_nBlankAfter = sheet.AdvBlankPages ? sheet.AdvEndPage : 0;
    m_StartDate = sheet.PrintStartDate;
    m_EndDate = sheet.PrintEndDate;
    m_bHeadOut = sheet.TrayInFeedDirection == kHeadOut;
    m_bInputFaceUp = sheet.TrayInLoadPaper == kFaceUp;
    m_bOutputFaceUp = sheet.TrayOutLoadPaper == kFaceUp;
    m_bRotatedRight = sheet.TrayLandscapeRotation == kRotateRight;
    m_bSheetsAcrossFirst = sheet.OverPagePrintOrder == kHorizontal;
    m_bFormsAcrossFirst = sheet.MultiFormPrintOrder == kHorizontal;
    m_bOverflow = sheet.AdvOverflow;
    m_bBlackAndWhite = sheet.AdvBlackAndWhite;
    m_bPictures = sheet.AdvPictures;
    m_bFacingPictures = sheet.AdvFacingPictures;
    m_bDoubleSided = sheet.PrintDoubleSided;
    m_bCover = sheet.AdvCoverPage;
    m_bPrintToFile = sheet.PrintPrintToFile;
    m_strCoverFile = sheet.AdvCoverPageFile;
    m_strPrinterName = sheet.PrintPrinterName;

    if (!confirmed) result = 0;
    // Asking for a preview from the print dialog ends this print: the command goes to the main
    // window, and 0 is returned once it has been handled.
    if (confirmed && sheet.PrintPreview && !preview) {
        if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
        result = 0;
    }
    if (result && !layout) result = 0;

    if (result) {
        const CPaperStock& s = layout->paperStock;
        // The layout's copy of its stock already has the layout's margins in place of the stock's own.
        const int top = s.paperMargins[CPaperStock::kTop], bottom = s.paperMargins[CPaperStock::kBottom];
        const int left = s.paperMargins[CPaperStock::kLeft], right = s.paperMargins[CPaperStock::kRight];
        int fTop = s.calendarMargins[CPaperStock::kTop], fBottom = s.calendarMargins[CPaperStock::kBottom];
        int fLeft = s.calendarMargins[CPaperStock::kLeft], fRight = s.calendarMargins[CPaperStock::kRight];
        const int across = s.across, down = s.down;
        m_bPairedDown = layout->bindingEdge == 1;
        m_bPortrait = !s.landscape;
        const FittedForm form = FitFormToPage(s.paperWidth, s.paperHeight, top, bottom, left, right, across, down,
                                              s.calendarWidth, s.calendarHeight);
        // The form's inner margins shrink by the same ratio as the form, or they would take up too
        // much of the smaller one.
        if (form.shrunk) {
            fTop = int(form.Scale(fTop));
            fBottom = int(form.Scale(fBottom));
            fLeft = int(form.Scale(fLeft));
            fRight = int(form.Scale(fRight));
        }
        // Uses the size after fitting, so a form that was just shrunk no longer counts as
        // oversized.
        const int oversized = form.width * across > s.paperWidth - left - right ||
                              form.height * down > s.paperHeight - top - bottom;

        const PrintTypeQuestion q = AskPrintType(mode, across, down, oversized, m_bPairedDown);
        int type = q.type;
        int doubleSided = m_bDoubleSided;
        if (q.question && YesTo(q.question)) {
            type = q.yesType;
            if (q.yesSingleSided) doubleSided = 0;
        }
        // Sort choices 0 to 2 become the enum values 1 to 3; other print types, or a choice out of
        // range, are not sorted.
        const PRINT_SORT sort = type == PRINT_TYPE_MULTIUP && m_nMultiSort >= 0 && m_nMultiSort <= 2
                                    ? PRINT_SORT(m_nMultiSort + 1)
                                    : PRINT_SORT_NONE;
        const bool ordered = m_StartDate.JulianDate() <= m_EndDate.JulianDate();
        VLDate start = ordered ? m_StartDate : m_EndDate;
        const VLDate& end = ordered ? m_EndDate : m_StartDate;
        int calendars = m_nCalendars;
        // When the date on view lies outside the range, the user may preview that one calendar
        // instead. Only the local copies change, so the job keeps the chosen range and count.
        if (preview && (key.JulianDate() < start.JulianDate() || key.JulianDate() > end.JulianDate()) &&
            YesTo(IDS_PREVIEW_IN_VIEW)) {
            start = key;
            calendars = 1;
        }
        engine->Setup(draw, InsertPaperProc, FlipPaperProc, AssemblePaperProc, ProgressBeginProc,
                      ProgressStepProc, ProgressEndProc, PRINT_TYPE(type), sort, doubleSided, m_bPortrait,
                      m_bFormsAcrossFirst, m_bSheetsAcrossFirst, m_bHeadOut, m_bInputFaceUp, m_bOutputFaceUp,
                      m_bRotatedRight, m_bPairedDown, s.metric, s.paperWidth, s.paperHeight, top, bottom,
                      left, right, across, down, s.originLeft, s.originTop, form.width, form.height,
                      fTop, fBottom, fLeft, fRight, pCalendar->GetViewX(), pCalendar->GetViewY(), m_nCopies,
                      m_nBlankBefore, m_nBlankAfter, layoutType, calendars, start, m_bOverflow,
                      m_bBlackAndWhite, m_bPictures, m_bFacingPictures, m_bCutLines, m_bFoldLines,
                      m_bCutMarks, m_bFoldMarks, m_bCover, m_strCoverFile);
        // Must come before PreparePrinter, which picks the duplex mode from this member; otherwise
        // a Yes to a single-sided type would still print on both sides.
        m_bDoubleSided = doubleSided;

        result = PreparePrinter(pInfo);
        if (result && !engine->OnPreparePrinting(pInfo, pCalendar)) {
            result = 0;
            // Only the engine's refusal sets error. PreparePrinter shows its own messages, so its
            // failures leave error at 0 and no second box appears.
            PRINT_ERROR last = PRINT_ERROR_NONE;
            engine->LastError(&last);
            error = last;
        }
        // No end-of-printing follows a refused preparation: the dialog gets its own blocks back now.
        if (!result) RestorePrintDialog(pInfo);
    }
    if (!result && error) AfxMessageBox(ErrorText(error), MB_OK);
    return result;
}

// Builds the device blocks for the chosen printer and puts them into the print dialog. Nothing in
// the dialog is touched until both blocks exist, so an earlier failure needs no undoing; a later
// one is undone by the caller through RestorePrintDialog.
int VLPrintJob::PreparePrinter(CPrintInfo* pInfo) {
    const bool preview = pInfo->m_bPreview != 0;
    CString output;
    if (m_bPrintToFile && !preview) {
        // The printer's output is a PDF whatever the printer.
        CFileDialog save(FALSE, "pdf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         SheetString(IDS_PDF_FILTER));
        if (save.DoModal() != IDOK) return 0;
        output = save.GetPathName();
        if (output.IsEmpty()) return 0;
    }
    CPrintDialog* pd = pInfo->m_pPD;
    if (!pd) return 0;

    PrinterHandle printer;
    // The printer functions take a writable char*, so they get a copy of the name, terminator
    // included.
    std::vector<char> name(static_cast<LPCSTR>(m_strPrinterName),
                           static_cast<LPCSTR>(m_strPrinterName) + m_strPrinterName.GetLength() + 1);
    if (!OpenPrinter(name.data(), &printer, nullptr)) {
        ShowPrinterUnusable(m_strPrinterName);
        return 0;
    }
    // Asked with mode 0, the call returns the bytes needed, including the driver's private data
    // behind DEVMODE; sizeof(DEVMODE) could be too small.
    const LONG size = DocumentProperties(nullptr, printer.get(), name.data(), nullptr, nullptr, 0);
    if (size <= 0) {
        ShowPrinterUnusable(m_strPrinterName);
        return 0;
    }
    GlobalBlock devMode(GlobalAlloc(GHND, DWORD(size)));
    auto* dm = devMode.get() ? static_cast<DEVMODE*>(GlobalLock(devMode.get())) : nullptr;
    if (!dm) return 0;
    if (DocumentProperties(nullptr, printer.get(), name.data(), dm, nullptr, DM_OUT_BUFFER) != IDOK) {
        GlobalUnlock(devMode.get());
        ShowPrinterUnusable(m_strPrinterName);
        return 0;
    }
    DWORD needed = 0;
    // This call is expected to fail: it only reports the size, and needed is what gets checked.
    GetPrinter(printer.get(), 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (!needed || !GetPrinter(printer.get(), 2, info.data(), needed, &needed)) {
        GlobalUnlock(devMode.get());
        ShowPrinterUnusable(m_strPrinterName);
        return 0;
    }
    // The strings p2 points to lie inside info, so info has to live until VLMakeDevNames has read
    // them.
    const auto* p2 = reinterpret_cast<const PRINTER_INFO_2*>(info.data());

    // dmFields tells which settings the driver supports; the others are left alone.
    if (dm->dmFields & DM_ORIENTATION)
        dm->dmOrientation = m_bPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    if (dm->dmFields & DM_COLOR) dm->dmColor = m_bBlackAndWhite ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    m_bBothSides = 0;
    // The pairing edge picks the flip: portrait sheets paired down use DMDUP_HORIZONTAL, landscape
    // ones DMDUP_VERTICAL. A printer whose default is simplex stays so, and m_bBothSides remains 0
    // even if double-sided printing was asked for.
    if (dm->dmFields & DM_DUPLEX) {
        // The long edge of a portrait sheet is its side; a landscape sheet turns that round.
        if (!m_bDoubleSided || dm->dmDuplex == DMDUP_SIMPLEX)
            dm->dmDuplex = DMDUP_SIMPLEX;
        else if (m_bPortrait)
            dm->dmDuplex = m_bPairedDown ? DMDUP_HORIZONTAL : DMDUP_VERTICAL;
        else
            dm->dmDuplex = m_bPairedDown ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
        m_bBothSides = dm->dmDuplex != DMDUP_SIMPLEX;
    }
    char device[CCHDEVICENAME + 1] = {};
    std::memcpy(device, dm->dmDeviceName, CCHDEVICENAME);
    GlobalUnlock(devMode.get());

    // The chosen file's path takes the place of the printer's port, which sends the output to that
    // file.
    HGLOBAL names = VLMakeDevNames(p2->pDriverName, device, output.IsEmpty() ? p2->pPortName : output, FALSE);
    if (!names) return 0;
    m_hSavedDevNames = pd->m_pd.hDevNames;
    m_hSavedDevMode = pd->m_pd.hDevMode;
    m_bDevNamesReplaced = m_bDevModeReplaced = 1;
    pd->m_pd.hDevNames = names;
    // Ownership passes to the dialog here; without release() the block would be freed on return
    // while the dialog still refers to it.
    pd->m_pd.hDevMode = devMode.release();

    // The device context is built from the two blocks, so this has to follow their replacement.
    if (!pd->m_pd.hDC && !pd->CreatePrinterDC()) return 0;
    const HDC dc = pd->m_pd.hDC;
    const int ppiX = GetDeviceCaps(dc, LOGPIXELSX), ppiY = GetDeviceCaps(dc, LOGPIXELSY);
    // Turns the unprintable edge from device pixels into hundredths of an inch, negated: 75 pixels
    // at 300 per inch gives -25.
    m_nOffsetX = ppiX > 0 ? -100 * GetDeviceCaps(dc, PHYSICALOFFSETX) / ppiX : 0;
    m_nOffsetY = ppiY > 0 ? -100 * GetDeviceCaps(dc, PHYSICALOFFSETY) / ppiY : 0;

    pd->m_pd.nFromPage = pInfo->GetMinPage();
    pd->m_pd.nToPage = pInfo->GetMaxPage();
    CWinApp* app = AfxGetApp();
    pInfo->m_nNumPreviewPages = app ? app->m_nNumPreviewPages : 1;
    // The framework reads this as two formats split by the newline, one for a single page and one
    // for a pair.
    pInfo->m_strPageDesc = "Page %u\nPages %u-%u\n";
    return 1;
}
