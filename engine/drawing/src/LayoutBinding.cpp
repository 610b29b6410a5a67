/*
 * Binds calendar layout types to four entry points taken from layout libraries, and sends a
 * calendar's drawing and table building through them. Choosing a type finds its library file,
 * loads it into a table held by the application and rebuilds the calendar; later calls look the
 * entry up again by the current type. An entry point that a library lacks comes from the table's
 * default entry, and failing that from the plain functions defined here. The stock font device
 * context is shared state that is dropped before and after a draw.
 */
#include "drawing/CCalendar.h"
#include "drawing/LayoutLibraryEntry.h"
#include "drawing/StockFontDC.h"

#include "data/VLCalDoc.h"
#include "data/VLLayout.h"
#include "services/CVelmainApp.h"
#include "services/EngineUtil.h"

#include "gdi/CDC.h"
#include "modules/Modules.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"

namespace {

enum : UINT {
    // The type is added to this base to get the string that names its library file, so type 2
    // reads string 232.
    IDS_LAYOUT_FILE_BASE = 230,
    IDS_MISSING_LAYOUT = 10380,
};

HDC g_stockFontDC = nullptr;

LayoutLibraryEntry* Table() {
    CVelmainApp* app = GetVelmainApp();
    return app ? app->m_LayoutLibraries : nullptr;
}

// The entry a type is served by; a null entry point (an application that never filled its default entry)
// falls back to the engine's own default.
LayoutLibraryEntry EntryFor(WORD type) {
    // Works on a copy, so the fallbacks filled in below never reach the shared table.
    LayoutLibraryEntry e;
    if (LayoutLibraryEntry* table = Table()) e = table[type < kLayoutLibraryTypes ? type : kDefaultLayoutEntry];
    if (!e.DrawCalendar) e.DrawCalendar = DefaultDrawCalendar;
    if (!e.BuildCalendarOccurrenceTable) e.BuildCalendarOccurrenceTable = DefaultBuildOccurTable;
    if (!e.BuildCalendarCellTable) e.BuildCalendarCellTable = DefaultBuildCellTable;
    if (!e.OffCalendar) e.OffCalendar = DefaultOffCalendar;
    return e;
}

LayoutLibraryEntry DefaultEntry() {
    LayoutLibraryEntry e = EntryFor(kDefaultLayoutEntry);
    // With no module the type still counts as not loaded, so a later SetupLayoutLibraryLinks tries
    // its library again.
    e.module = nullptr;
    return e;
}

BOOL ModuleExists(const CString& path) {
    return VLModuleFileExists(path);
}

} // namespace

HDC GetStockFontDC() {
    return g_stockFontDC;
}

void SetStockFontDC(HDC hdc) {
    g_stockFontDC = hdc;
}

void ForgetStockFontDC() {
    g_stockFontDC = nullptr;
}

int DefaultDrawCalendar(CCalendar& calendar, CDC* dc) {
    if (!dc) return 1;
    dc->SetMapMode(MM_TEXT);
    if (!calendar.IsNoDisplay()) {
        CString text;
        text.LoadString(IDS_MISSING_LAYOUT);
        CGdiObject* old = dc->SelectStockObject(SYSTEM_FONT);
        // The window origin lands on the page's top-left corner.
        const CPoint at = dc->GetWindowOrg();
        dc->TextOut(at.x, at.y, text);
        // The previous object is known to be a font because a stock font replaced it; the cast
        // picks the font overload.
        if (old) dc->SelectObject(static_cast<CFont*>(old));
    }
    return 1;
}

void DefaultBuildOccurTable(CCalendar&) {}

void DefaultBuildCellTable(CCalendar&) {}

BOOL DefaultOffCalendar(CCalendar&, VLDate&) {
    return FALSE;
}

void FillDefaultLayoutEntry() {
    LayoutLibraryEntry* table = Table();
    if (!table) return;
    table[kDefaultLayoutEntry] = {nullptr, DefaultDrawCalendar, DefaultBuildOccurTable, DefaultBuildCellTable,
                                  DefaultOffCalendar};
}

// Only the return value tells success: when the version check fails, path still holds the file
// that was found.
BOOL FindLayoutLibrary(WORD type, CString& path) {
    path.Empty();
    CVelmainApp* app = GetVelmainApp();
    if (!app) return FALSE;
    CString& name = app->m_Settings.m_strScratch;
    if (!name.LoadString(IDS_LAYOUT_FILE_BASE + type) || name.IsEmpty()) return FALSE;
    path = CString(app->m_Settings.m_ProgramDir) + name;
    if (!ModuleExists(path)) {
        // The bare name goes through the loader's own search.
        path = name;
        if (!ModuleExists(path)) path.Empty();
    }
    return !path.IsEmpty() && ValidateDLLVersion(path);
}

void LoadLayoutLibrary(WORD type, CString& path) {
    LayoutLibraryEntry* table = Table();
    if (path.IsEmpty() || !table || type >= kLayoutLibraryTypes) return;
    LayoutLibraryEntry& entry = table[type];
    const LayoutLibraryEntry defaults = DefaultEntry();
    HMODULE module = LoadLibrary(path);
    if (!module) {
        // A failed load leaves usable defaults in the entry.
        entry = defaults;
        return;
    }
    entry.module = module;
    // Functions are bound by export ordinal, so a library must keep these numbers: 2 occurrence
    // table, 3 drawing, 4 cell table, 5 off-calendar test.
    auto bind = [module](int ordinal) { return GetProcAddress(module, MAKEINTRESOURCE(ordinal)); };
    FARPROC p = bind(3);
    entry.DrawCalendar = p ? reinterpret_cast<DRAWCALENDARPROC>(p) : defaults.DrawCalendar;
    p = bind(2);
    entry.BuildCalendarOccurrenceTable = p ? reinterpret_cast<BUILDOCCURTABLEPROC>(p)
                                           : defaults.BuildCalendarOccurrenceTable;
    p = bind(4);
    entry.BuildCalendarCellTable = p ? reinterpret_cast<BUILDCELLTABLEPROC>(p) : defaults.BuildCalendarCellTable;
    p = bind(5);
    entry.OffCalendar = p ? reinterpret_cast<OFFCALENDARPROC>(p) : defaults.OffCalendar;
    // Layout libraries stay loaded for the rest of the process.
}

void CCalendar::SetupLayoutLibraryLinks(int requested) {
    // Requests outside 0 to 10 become type 2, so both -1 and 11 give 2.
    const WORD type = requested < 0 || requested > 10 ? WORD(2) : WORD(requested);
    VLCalDoc* doc = CurrentDoc();
    // The layout record comes from the current document: without one nothing can be bound.
    if (!doc) return;
    LayoutLibraryEntry* table = Table();
    CString path;
    BOOL found = FALSE;
    // When the current type has a loaded library, the new type's file must be found before
    // anything changes; otherwise the calendar keeps its present layout.
    if (table && m_nLayoutType <= 10 && table[m_nLayoutType].module && type != m_nLayoutType) {
        found = FindLayoutLibrary(type, path);
        if (!found) return;
    }
    m_nLayoutType = type;
    m_pLayout = doc->Layouts(type);
    m_nFormIndex = 1;
    m_nTotalFormsReq = short(m_pLayout->formCount);
    SetCalendarFormCount();
    if (table && !table[type].module) {
        // The search is skipped when the check above already filled the path.
        if (!found) found = FindLayoutLibrary(type, path);
        if (found) LoadLayoutLibrary(type, path);
    }
}

void CCalendar::SetLayoutType(WORD type) {
    // These types are only recorded: no layout is bound and nothing is rebuilt.
    if (type >= 12) {
        m_nLayoutType = type;
        return;
    }
    if (type == m_nLayoutType) return;
    // This may return without switching. The steps below run all the same, and the message carries
    // the type that is really in force.
    SetupLayoutLibraryLinks(type);
    SetStartDateInLayouts(m_KeyDate);
    ZapCalendar(1);
    SetupScrollbars();
    RebuildCalendar(0);
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        main->SendMessage(VLCalDoc::kLayoutTypeMessage, WPARAM(m_pLayout), LPARAM(m_nLayoutType));
}

int CCalendar::DrawCalendar(CDC* dc) {
    const LayoutLibraryEntry e = EntryFor(m_nLayoutType);
    ForgetStockFontDC();
    const int result = e.DrawCalendar(*this, dc);
    ForgetStockFontDC();
    return result;
}

void CCalendar::BuildOccurrenceTable() {
    if (m_pLastHitTest) m_pLastHitTest->Reset();
    EntryFor(m_nLayoutType).BuildCalendarOccurrenceTable(*this);
}

void CCalendar::BuildCellTable() {
    EntryFor(m_nLayoutType).BuildCalendarCellTable(*this);
}

BOOL CCalendar::OffCalendar(VLDate& date) {
    return EntryFor(m_nLayoutType).OffCalendar(*this, date);
}
