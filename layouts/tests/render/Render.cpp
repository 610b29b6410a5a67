// The sample is made only through the engine's records and written through their archives, so that the
// committed files are what the engine itself writes. Printing follows the print engine: one plain calendar
// per printed form, copied from the view, zapped and built through the layout-library table.

#include "Render.h"

#include "BmpBytes.h"

#include "data/CEmbeddedObjList.h"
#include "data/CGraphic.h"
#include "data/CPaperStock.h"
#include "data/CEventList.h"
#include "data/CEventStyle.h"
#include "data/CStyleArray.h"
#include "data/CategoryFile.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLCalDoc.h"
#include "data/VLEvent.h"
#include "data/VLEventRule.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "drawing/CCellOccurrence.h"
#include "drawing/StockFonts.h"
#include "services/CVelmainApp.h"

#include "base/CArchive.h"
#include "base/CFile.h"
#include "base/DosPath.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "press/VLPrint.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"
#include "ui/Dialogs.h"
#include "ui/PrinterSettings.h"
#include "ui/WinSpool.h"

#include "testing/ArchiveBytes.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <set>

namespace vlrender {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

BOOL WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return out.good();
}

namespace {

CVelmainApp& App() {
    return *GetVelmainApp();
}

// The grey picture format of a picture style.
constexpr WORD kGreyed = 3;

// A w x h 24-bit BMP file at 100 pixels per inch: a disc of one colour on another, with a frame.
std::string DiscBmp(int w, int h, COLORREF disc, COLORREF ground, bool frame = true) {
    const int r = std::min(w, h) / 3;
    return BmpBytes(w, h, [=](int x, int y) {
        const int dx = x - w / 2, dy = y - h / 2;
        const bool edge = frame && (x < 2 || y < 2 || x >= w - 2 || y >= h - 2);
        return uint32_t(edge ? RGB(0, 0, 0) : dx * dx + dy * dy < r * r ? disc : ground);
    });
}

POSITION AddPicture(const std::string& scratchDir, const char* name, std::string bmp) {
    const std::string path = scratchDir + "/" + name;
    WriteFile(path, bmp);
    const POSITION pos = App().m_EmbeddedPictures.AddGraphicFromFilename(VLPath(VLNativeToDos(path)));
    // Loaded now, so that the files carry the picture itself.
    if (CGraphic* g = pos ? App().m_EmbeddedPictures.GetPtrToGraphic(pos) : nullptr)
        if (!g->DIB()) g->FromFilename();
    return pos;
}

struct Adder {
    CEventList& list;
    WORD listIndex;
    VLEvent& Add(const char* text, VLDate from, VLDate until, const char* note = "", POSITION category = nullptr,
                 short start = -2, short end = -2) {
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.startDate = from;
        rule.untilDate = until;
        rule.startTime = start;
        rule.endTime = end;
        return Add(rule, text, note, category);
    }
    VLEvent& Add(VLEventRule& rule, const char* text, const char* note = "", POSITION category = nullptr) {
        const WORD i = category ? list.AddEvent(rule, CString(text), CString(note), category, TRUE)
                                : list.AddEvent(rule, CString(text), CString(note), TRUE);
        return *list.EventAt(i);
    }
};

VLDate Feb(int day) {
    return VLDate(BYTE(day), 2, 2026);
}

} // namespace

WORD MakeSample(VLCalDoc& doc, const std::string& scratchDir) {
    CEngineSettings& s = App().m_Settings;
    // The pictures travel inside the files.
    s.m_bSaveImagesInFiles = 1;

    // Categories: the default one and one whose picture is shown greyed behind its events.
    if (!App().m_Categories.GetNormalStyle()) {
        s.m_bSuppressStyleFileMessage = TRUE;
        InitStyles();
    }
    auto* sports = new CEventStyle;
    sports->SetToDefaultNormal();
    sports->Name() = "Sports";
    const POSITION sportsPos = App().m_Categories.AddStyle(sports);
    sports->SetGraphic(AddPicture(scratchDir, "ball.bmp", DiscBmp(60, 60, RGB(150, 210, 160), RGB(255, 255, 255), false)));
    sports->GetGraphicStyle()->SetFormat(kGreyed);

    doc.OnNewDocument();
    doc.Desc() = "Sample calendar";
    doc.SetLayoutType(2);
    doc.SetZoom(0);

    const POSITION left = AddPicture(scratchDir, "sun.bmp", DiscBmp(90, 60, RGB(250, 190, 0), RGB(120, 190, 255)));
    const POSITION right = AddPicture(scratchDir, "moon.bmp", DiscBmp(90, 60, RGB(230, 230, 230), RGB(20, 30, 90)));
    const POSITION large = AddPicture(scratchDir, "hills.bmp", DiscBmp(300, 100, RGB(250, 120, 0), RGB(90, 170, 60)));
    for (WORD t = 0; t < VLCalDoc::kLayoutTypes; ++t) {
        VLLayout& l = *doc.Layouts(t);
        l.showSmallCalendars = TRUE;
        l.graphicSets[VLLayout::kTopLeftPictures].SetGraphicRef(0, left);
        l.graphicSets[VLLayout::kTopLeftPictures].GraphicStyle(0)->SetFormat(1);
        l.graphicSets[VLLayout::kTopLeftPictures].SetNoDisplay(FALSE);
        l.graphicSets[VLLayout::kTopRightPictures].SetGraphicRef(0, right);
        l.graphicSets[VLLayout::kTopRightPictures].GraphicStyle(0)->SetFormat(1);
        l.graphicSets[VLLayout::kTopRightPictures].SetNoDisplay(FALSE);
    }
    // The Month page carries a large picture above its calendar.
    VLLayout& month = *doc.Layouts(2);
    CGraphicSet& big = month.graphicSets[VLLayout::kLargePictures];
    big.SetGraphicRef(0, large);
    big.GraphicStyle(0)->SetFormat(1);
    big.SetOpt(1);
    big.SetNoDisplay(FALSE);
    month.largePictureHeight = 25;
    doc.Layouts(1)->periodsPerLayout = 3;
    doc.Layouts(3)->periodsPerLayout = 4;
    doc.Layouts(7)->textPeriod = 2;
    doc.Layouts(7)->periodsPerLayout = 1;

    const WORD index = CreateEventList("Sample events", "C:\\SAMPLE.VE3", 7);
    CEventList& list = *GetEventList(index);
    list.CreationDate().SetDate(VLDate(1, 1, 2026));
    Adder add{list, index};

    // One-time events, timed and untimed, some with notes.
    add.Add("Dentist", Feb(3), Feb(3), "", nullptr, 570, 630);
    add.Add("Lunch with Ana", Feb(3), Feb(3), "", nullptr, 750);
    add.Add("Project review", Feb(5), Feb(5), "Bring the figures for the first quarter");
    add.Add("Piano recital", Feb(21), Feb(21), "", nullptr, 1140);
    // An event's own picture style replaces its category's even when reset, so these ask for grey too.
    add.Add("Football", Feb(7), Feb(7), "", sportsPos).styleOverride.graphicStyle.SetFormat(kGreyed);
    add.Add("Tennis", Feb(28), Feb(28), "Court 3", sportsPos, 600).styleOverride.graphicStyle.SetFormat(kGreyed);
    add.Add("Tax return", VLDate(15, 4, 2026), VLDate(15, 4, 2026));
    add.Add("Summer fair", VLDate(20, 6, 2026), VLDate(20, 6, 2026));
    // Repeating: every Tuesday at nine, the first of every month, the 25th of every month.
    VLEventRule weekly;
    SetDefaultEventRule(&weekly);
    weekly.startDate = VLDate(1, 1, 2026);
    weekly.untilDate = VLDate(31, 12, 2026);
    weekly.weekdays = MakeDayOfWeek(3);
    weekly.startTime = 540;
    add.Add(weekly, "Team call");
    VLEventRule monthly;
    SetDefaultEventRule(&monthly);
    monthly.startDate = VLDate(1, 1, 2026);
    monthly.untilDate = VLDate(31, 12, 2026);
    monthly.dayOfMonth = 1;
    add.Add(monthly, "Rent due");
    monthly.dayOfMonth = 25;
    add.Add(monthly, "Book club", "This month: a novel of the sea");
    // Banners of two to five days.
    struct Span {
        const char* text;
        VLDate from, until;
        DWORD effect;
    };
    const Span spans[] = {{"Conference", Feb(23), Feb(24), 2},
                          {"Ski trip", Feb(16), Feb(19), 2},
                          {"Visitors", Feb(9), Feb(11), 2},
                          {"Art course", Feb(2), Feb(6), 2}};
    // Patterned fills, so that a black-and-white print still shows the text on them.
    WORD pattern = 2;
    for (const Span& k : spans) {
        VLEvent& e = add.Add(k.text, k.from, k.until);
        e.bannerData.effect = k.effect;
        e.bannerData.effectColor = RGB(230, 150, 0);
        e.bannerData.effectPattern = pattern++;
    }
    // A boxed day and a shaded day.
    VLEvent& birthday = add.Add("Mum's birthday", Feb(20), Feb(20));
    birthday.bannerData.dayFlags = 2;
    birthday.bannerData.dayColor = RGB(200, 0, 0);
    VLEvent& holiday = add.Add("Bank holiday", Feb(13), Feb(13));
    holiday.bannerData.dayFlags = 4;
    holiday.bannerData.dayColor = RGB(60, 120, 220);
    holiday.bannerData.dayPattern = 9;
    // A day too full for its cell.
    for (int i = 1; i <= 12; ++i) {
        CString text;
        text.Format("Interview %d", i);
        add.Add(text, Feb(26), Feb(26), "", nullptr, short(480 + 30 * i));
    }
    return index;
}

namespace {

std::string WithTag(const std::function<void(CArchive&)>& fn) {
    return Stored([&](CArchive& ar) {
        ar << kFileTag;
        fn(ar);
    });
}

// Loads the bytes after the file tag; FALSE when the tag is wrong or the archive fails.
BOOL LoadTagged(const std::string& bytes, const std::function<void(CArchive&)>& fn, std::string& error) {
    std::string copy = bytes;
    CMemFile f(reinterpret_cast<BYTE*>(copy.data()), UINT(copy.size()));
    try {
        CArchive ar(&f, CArchive::load);
        WORD tag = 0;
        ar >> tag;
        if (tag != kFileTag) {
            error = "not a calendar file";
            return FALSE;
        }
        fn(ar);
    } catch (const CException&) {
        error = "damaged file";
        return FALSE;
    }
    return TRUE;
}

} // namespace

std::string DocumentBytes(VLCalDoc& doc) {
    return WithTag([&](CArchive& ar) { doc.Serialize(ar); });
}

std::string ListBytes(WORD list) {
    return WithTag([&](CArchive& ar) { GetEventList(list)->Serialize(ar); });
}

BOOL LoadDocument(VLCalDoc& doc, const std::string& docPath, const std::vector<std::string>& listPaths,
                  std::string& error) {
    App().m_Settings.m_bSaveImagesInFiles = 1;
    if (!App().m_Categories.GetNormalStyle()) {
        App().m_Settings.m_bSuppressStyleFileMessage = TRUE;
        InitStyles();
    }
    // Lists first: they bring the categories that the document's layouts name.
    for (const std::string& path : listPaths) {
        const WORD l = CreateEventList(CString(""), VLNativeToDos(path), 7);
        if (!l) {
            error = "cannot open more lists";
            return FALSE;
        }
        if (!LoadTagged(ReadFile(path), [&](CArchive& ar) { GetEventList(l)->Serialize(ar); },
                        error)) {
            error = path + ": " + error;
            return FALSE;
        }
    }
    if (!LoadTagged(ReadFile(docPath), [&](CArchive& ar) { doc.Serialize(ar); }, error)) {
        error = docPath + ": " + error;
        return FALSE;
    }
    return TRUE;
}

namespace {

// The calendar of the document's view: a window of its own for the page mapping.
class ViewCalendar : public CCalendar {
public:
    ViewCalendar() { m_bDeleteOnDestroy = FALSE; }
    ~ViewCalendar() override {
        if (m_doc) {
            if (App().m_pCurrentCalDoc == m_doc) App().m_pCurrentCalDoc = m_previous;
            m_doc->SetCalendar(nullptr);
        }
        if (m_hWnd) DestroyWindow();
        FreeCalendarDataStructures();
    }
    // The document being drawn is the current one and this its calendar, as in the program: the order of
    // a day's events follows that calendar's time settings.
    void MakeCurrent(VLCalDoc& doc) {
        m_doc = &doc;
        m_previous = App().m_pCurrentCalDoc;
        App().m_pCurrentCalDoc = &doc;
        doc.SetCalendar(this);
    }
    void OnDraw(CDC*) override {}
    BOOL MakeWindow(int cx, int cy) {
        return CreateEx(0, nullptr, "calendar", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, nullptr, nullptr);
    }

private:
    VLCalDoc* m_doc = nullptr;
    VLCalDoc* m_previous = nullptr;
};

// A viewer page is the window's client area: the printable area of a Letter page at 96 dpi.
constexpr int kClientX = 768, kClientY = 1008;

void Bind(ViewCalendar& view, VLCalDoc& doc, const Options& o) {
    doc.SetZoom(0);
    if (VLLayout* l = o.type < VLCalDoc::kLayoutTypes ? doc.Layouts(o.type) : nullptr) {
        if (o.facingPages >= 0) l->facingPages = o.facingPages ? TRUE : FALSE;
        if (o.overflowSize >= 0) l->overflowSize = WORD(o.overflowSize);
        if (o.timeIncrement >= 0) l->timeIncrement = WORD(o.timeIncrement);
    }
    view.MakeCurrent(doc);
    view.MakeWindow(kClientX, kClientY);
    view.SetupLayoutLibraryLinks(o.type);
    VLDate d = o.date;
    view.SetStartDateInLayouts(d);
    view.SetKeyDate(d);
    view.ZapCalendar(1);
    view.SetPrintOverflowSymbol(TRUE);
    view.BuildCellTable();
    view.BuildOccurrenceTable();
    // As the view's rebuild does: the key date's cell carries the tracker.
    view.FindKeyDateCell();
    view.SetupDC(nullptr);
}

// Actual size: one hundredth of an inch to one pixel at 96 dpi, without the screen's magnification.
struct ActualSize {
    WORD saved;
    ActualSize() : saved(App().m_Settings.m_nMagnify) { App().m_Settings.m_nMagnify = 100; }
    ~ActualSize() { App().m_Settings.m_nMagnify = saved; }
};

} // namespace

std::vector<std::string> RenderPng(VLCalDoc& doc, const Options& o, const std::string& pngStem) {
    std::vector<std::string> files;
    ActualSize actual;
    ViewCalendar view;
    Bind(view, doc, o);
    view.SetBlackAndWhite(o.blackAndWhite);

    CDC screen;
    screen.CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    // The whole page, margins too: where the page's corner and far corner fall under the calendar's map.
    view.SetupDC(&dc);
    CPoint corner(0, 0), opposite(view.GetViewX(), view.GetViewY());
    dc.LPtoDP(&corner);
    dc.LPtoDP(&opposite);
    const CSize size(opposite.x - corner.x, opposite.y - corner.y);
    if (size.cx <= 0 || size.cy <= 0) return files;
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, size.cx, size.cy);
    CGdiObject* old = dc.SelectObject(&bitmap);

    int forms = view.NumberOfCalendarForms();
    if (view.GetTotalFormsReq() == CCalendar::kMeasureForms) {
        view.SetupDC(&dc);
        forms = view.MaximumForm(&dc);
    }
    for (short f = 1; f <= forms; ++f) {
        dc.SetMapMode(MM_TEXT);
        dc.SetWindowOrg(0, 0);
        dc.SetViewportOrg(0, 0);
        dc.PatBlt(0, 0, size.cx, size.cy, WHITENESS);
        view.SetFormIndex(f);
        view.SetRedoRects(TRUE);
        view.SetupDC(&dc);
        const CPoint origin = dc.GetViewportOrg();
        dc.SetViewportOrg(origin.x - corner.x, origin.y - corner.y);
        view.DrawCalendar(&dc);
        const std::string name = forms > 1 ? pngStem + "_" + std::to_string(f) + ".png" : pngStem + ".png";
        if (VLSaveDCAsPng(dc.GetSafeHdc(), name.c_str())) files.push_back(name);
    }
    dc.SelectObject(old);
    ResetStockFontCache();
    return files;
}

namespace {

// Events left overflowing on a page: not placed in their day, not moved into the overflow cell, not deleted.
std::multiset<DWORD> LeftOverflowing(CCalendar& c) {
    std::multiset<DWORD> out;
    for (POSITION pos = c.CellOccurrences().GetHeadPosition(); pos;) {
        CCellOccurrence* o = c.CellOccurrences().GetNextOccurrence(pos);
        if (o->IsOverflow() && !o->IsInOverflowCell() && !o->IsEventDeleted()) out.insert(o->GetEvent());
    }
    return out;
}

std::multiset<DWORD> Listed(CCalendar& c) {
    std::multiset<DWORD> out;
    for (POSITION pos = c.CellOccurrences().GetHeadPosition(); pos;) {
        CCellOccurrence* o = c.CellOccurrences().GetNextOccurrence(pos);
        if (!o->IsEventDeleted()) out.insert(o->GetEvent());
    }
    return out;
}

// What the forms of one print job were, as the engine draws them: its draw hook runs after each form.
struct FormRecord {
    std::vector<PrintedPage>* pages = nullptr;
    OverflowCheck* check = nullptr;
};
FormRecord* g_forms = nullptr;

void RecordForm(CDC*, CPrintInfo*, CCalendar* c) {
    if (!g_forms || !c) return;
    const BOOL listing = c->IsAnOverflowCalendar();
    g_forms->pages->push_back({listing, c->GetFormIndex()});
    if (!g_forms->check) return;
    if (listing)
        g_forms->check->listed = Listed(*c);
    else if (c->GetOverflowCalendar())
        g_forms->check->leftOnParent = LeftOverflowing(*c);
}

// The view as the calendar program's is when it prints: the print loop's steps go to the engine, with the
// printable area's corner as the offset of the paper.
class PrintingView : public ViewCalendar {
public:
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return m_engine.OnPreparePrinting(pInfo, this); }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override {
        const int ppiX = pDC->GetDeviceCaps(LOGPIXELSX), ppiY = pDC->GetDeviceCaps(LOGPIXELSY);
        const int offX = ppiX > 0 ? -100 * pDC->GetDeviceCaps(PHYSICALOFFSETX) / ppiX : 0;
        const int offY = ppiY > 0 ? -100 * pDC->GetDeviceCaps(PHYSICALOFFSETY) / ppiY : 0;
        m_engine.OnBeginPrinting(pDC, pInfo, this, offX, offY, 0);
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
        if (pInfo) m_engine.OnPrepareDC(pDC, pInfo, this);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override { m_engine.OnPrint(pDC, pInfo, this); }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override { m_engine.OnEndPrinting(pDC, pInfo, this); }

    VLPrint m_engine;
};

} // namespace

// A hundredth of an inch of paper per logical unit, whatever the calendar's own mapping, at the printer's
// resolution.
void MapPaper(CDC* dc) {
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowOrg(0, 0);
    dc->SetWindowExt(100, 100);
    dc->SetViewportExt(dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY));
    dc->SetViewportOrg(-dc->GetDeviceCaps(PHYSICALOFFSETX), -dc->GetDeviceCaps(PHYSICALOFFSETY));
}

std::vector<PrintedPage> RenderPdf(VLCalDoc& doc, const Options& o, const std::string& pdfPath,
                                   OverflowCheck* check) {
    std::vector<PrintedPage> pages;
    ActualSize actual;
    PrintingView view;
    Bind(view, doc, o);
    const VLLayout* layout = view.GetLayout();
    if (!layout) return pages;
    const CPaperStock& stock = layout->paperStock;

    DEVMODE dm{};
    HANDLE printer = nullptr;
    char name[] = "Vellora PDF";
    if (!OpenPrinter(name, &printer, nullptr)) return pages;
    const BOOL haveDefaults = DocumentProperties(nullptr, printer, name, &dm, nullptr, DM_OUT_BUFFER) == IDOK;
    ClosePrinter(printer);
    if (!haveDefaults) return pages;
    // The sheet turns with the stock, as the print job turns it.
    const BOOL landscape = stock.landscape ? TRUE : FALSE;
    dm.dmFields |= DM_ORIENTATION;
    dm.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;

    // One calendar of the type at its date, each form at actual size on a sheet of its stock's paper from
    // the paper's corner, its overflow listing after it.
    view.m_engine.Setup(RecordForm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, PRINT_TYPE_NORMAL,
                        PRINT_SORT_NONE, 0, !landscape, 1, 1, 1, 0, 0, 1, 0, stock.metric, stock.paperWidth,
                        stock.paperHeight, 0, 0, 0, 0, 1, 1, 0, 0, stock.calendarWidth, stock.calendarHeight, 0,
                        0, 0, 0, view.GetViewX(), view.GetViewY(), 1, 0, 0, o.type, 1, o.date, 1,
                        o.blackAndWhite, 1, 1, 0, 0, 0, 0, 0, CString());
    CPrintInfo info;
    info.m_pPD->m_pd.hDC = CreateDC("WINSPOOL", name, nullptr, &dm);
    if (!info.m_pPD->m_pd.hDC) return pages;
    if (!view.OnPreparePrinting(&info)) return pages;

    FormRecord record{&pages, check};
    g_forms = &record;
    VLClearPrintJobsForTest();
    view.PrintWithInfo(&info);
    g_forms = nullptr;
    ResetStockFontCache();
    const auto& jobs = VLPrintJobsForTest();
    if (jobs.empty() || jobs.back().state != VLPrintJobRecord::Done || jobs.back().output.empty() ||
        std::rename(jobs.back().output.c_str(), pdfPath.c_str()) != 0)
        pages.clear();
    return pages;
}

} // namespace vlrender
