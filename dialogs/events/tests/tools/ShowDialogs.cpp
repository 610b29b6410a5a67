// velentry_dialogs: the category sheet, the category conflict dialog or the event property sheet on a
// display, for a person to try or a script to drive.
//   velentry_dialogs sheet|conflict|event|quick|find|zoom|listprops|notes|deletebefore|looksmith
// Once the dialog shows, the screen rectangle and text of each control (those of every page too) is
// printed ("control <id> <x> <y> <cx> <cy> <text>"), with the sheet's tabs ("tab <i> <x> <y> <cx> <cy>"),
// then "shown"; at the end the result ("end <code>") and what the dialog left. "event" runs the event
// sheet twice, on a Day calendar: for a new event, then on the event it added. List boxes print their items
// ("item <id> <i> <x> <y> <cx> <cy>"). "quick" runs the quick event dialog on 5 March 2027 at the
// pointer, and then on the event it added. "find" runs the find dialog over a list of three events and
// prints the last search it stored. "zoom", "listprops", "notes", "deletebefore" and "looksmith" run the
// custom scale, the event-list properties, the notes dialog, Delete Events Before and the style gallery
// (of vellook) through their exports, and print what they changed; an engine message box that comes up
// is printed like a dialog.

#include <cstdio>
#include <string>

#include "VLDate.h"
#include "data/CEventList.h"
#include "data/CStyleArray.h"
#include "data/CategoryFile.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLCalDoc.h"
#include "drawing/CCalendar.h"
#include "modules/Modules.h"
#include "services/CVelmainApp.h"
#include "ui/Controls.h"
#include "velbase/VLRegistry.h"
#include "velentry/CEvCategorySheet.h"
#include "velentry/CEvFindDlg.h"
#include "velentry/CEvPropSheet.h"
#include "velentry/CEvQuickEditDlg.h"
#include "data/VLLayout.h"
#include "data/OccurrenceEngine.h"
#include "ui/CommCtrl.h"
#include "ui/PropSheet.h"
#include "ui/UiTestHooks.h"
#include "vellook/CLooksmithDlg.h"
#include "velentry/CEvDeleteBeforeDlg.h"
#include "velentry/SmallDialogs.h"

extern "C" int DoEvStyleConflictDlg(const char*, const char*, int&, CString&);

namespace {

void PrintChildren(HWND parent) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        char text[256] = {};
        GetWindowText(c, text, sizeof text);
        std::printf("control %d %d %d %d %d %s\n", GetDlgCtrlID(c), int(r.left), int(r.top),
                    int(r.right - r.left), int(r.bottom - r.top), text);
        char kind[32] = {};
        GetClassName(c, kind, sizeof kind);
        if (std::string(kind) == "ListBox")
            for (int i = 0, n = int(SendMessage(c, LB_GETCOUNT, 0, 0)); i < n; ++i) {
                RECT item{};
                SendMessage(c, LB_GETITEMRECT, WPARAM(i), LPARAM(&item));
                POINT tl{item.left, item.top};
                ClientToScreen(c, &tl);
                std::printf("item %d %d %d %d %d %d\n", GetDlgCtrlID(c), i, int(tl.x), int(tl.y),
                            int(item.right - item.left), int(item.bottom - item.top));
            }
        PrintChildren(c);
    }
}

void PrintWindow(HWND dlg, CTabCtrl* tabs = nullptr) {
    RECT r;
    GetWindowRect(dlg, &r);
    std::printf("window %d %d %d %d\n", int(r.left), int(r.top), int(r.right - r.left),
                int(r.bottom - r.top));
    PrintChildren(dlg);
    for (int i = 0; tabs && i < tabs->GetItemCount(); ++i) {
        RECT t;
        tabs->GetItemRect(i, &t);
        POINT tl{t.left, t.top};
        ClientToScreen(tabs->m_hWnd, &tl);
        std::printf("tab %d %d %d %d %d\n", i, int(tl.x), int(tl.y), int(t.right - t.left),
                    int(t.bottom - t.top));
    }
    std::printf("shown\n");
    std::fflush(stdout);
}

// Makes both pages before the person sees the sheet, so that every control can be named.
class CShownSheet : public CEvCategorySheet {
public:
    BOOL Create() override {
        if (!CEvCategorySheet::Create()) return FALSE;
        SetActivePage(1);
        SetActivePage(0);
        PrintWindow(m_hWnd);
        return TRUE;
    }
};

class CShownEventSheet : public CEvPropSheet {
public:
    using CEvPropSheet::CEvPropSheet;
    BOOL Create() override {
        if (!CEvPropSheet::Create()) return FALSE;
        for (int i = GetPageCount() - 1; i >= 0; --i)
            SetActivePage(i);
        // The Functions page's activation took the description's selection away: typing replaces it again.
        ::SendMessage(::GetDlgItem(m_hWnd, 695), EM_SETSEL, 0, -1);
        PrintWindow(m_hWnd, GetTabControl());
        return TRUE;
    }
};

void PrintEvent(const char* when, VLEvent* e) {
    if (!e) return;
    CGraphic* own = e->styleOverride.picture
                        ? GetVelmainApp()->m_EmbeddedPictures.GetPtrToGraphic(e->styleOverride.picture)
                        : nullptr;
    std::printf("%s %s|%d-%d|caps=%d|effect=%u|color=%06X|own=%d|picture=%s\n", when, LPCSTR(e->text),
                int(e->rule.startTime), int(e->rule.endTime), int(e->styleOverride.capsOn),
                unsigned(e->bannerData.effect), unsigned(e->bannerData.effectColor),
                int(e->styleOverride.pictureSet), own ? LPCSTR(*own->Filename()) : "");
    const VLEventRule& r = e->rule;
    std::printf("rule interval=%u months=%u year=%d weeks=%u weekdays=%u day=%d monthly=%d hebrew=%d "
                "added=%d deleted=%d\n",
                unsigned(r.interval), unsigned(r.months), int(r.year), unsigned(r.positions),
                unsigned(r.weekdays), int(r.dayOfMonth), int(r.intervalMonths), int(r.strategyGiven),
                int(e->addedDates != nullptr), int(e->deletedDates != nullptr));
    std::fflush(stdout);
}

class CDayDoc : public VLCalDoc {
public:
    CDayDoc() { m_bAutoDelete = FALSE; }
};

class CShownConflict : public CEvCategoryConflictDlg {
public:
    using CEvCategoryConflictDlg::CEvCategoryConflictDlg;
    BOOL OnInitDialog() override {
        BOOL r = CEvCategoryConflictDlg::OnInitDialog();
        PrintWindow(m_hWnd);
        return r;
    }
};

class CShownQuick : public CEvQuickEditDlg {
public:
    using CEvQuickEditDlg::CEvQuickEditDlg;
    BOOL OnInitDialog() override {
        const BOOL r = CEvQuickEditDlg::OnInitDialog();
        PrintWindow(m_hWnd);
        return r;
    }
};

// A dialog shown through an export: its window is printed once it is up, then a person works it. Tabs of
// a sheet are printed as "tab" lines.
void PrintShown(HWND dlg, void*) {
    // Every page of a sheet (the one with the sheet's tab strip, 0x3020) is made first, so that all its
    // controls can be named.
    if (GetDlgItem(dlg, 0x3020))
        for (int i = 9; i >= 0; --i)
            SendMessage(dlg, PSM_SETCURSEL, WPARAM(i), 0);
    RECT r;
    GetWindowRect(dlg, &r);
    std::printf("window %d %d %d %d\n", int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
    PrintChildren(dlg);
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char kind[32] = {};
        GetClassName(c, kind, sizeof kind);
        if (std::string(kind) != WC_TABCONTROL) continue;
        for (int i = 0, n = int(SendMessage(c, TCM_GETITEMCOUNT, 0, 0)); i < n; ++i) {
            RECT t{};
            SendMessage(c, TCM_GETITEMRECT, WPARAM(i), LPARAM(&t));
            POINT tl{t.left, t.top};
            ClientToScreen(c, &tl);
            std::printf("tab %d %d %d %d %d\n", i, int(tl.x), int(tl.y), int(t.right - t.left),
                        int(t.bottom - t.top));
        }
    }
    std::printf("shown\n");
    std::fflush(stdout);
}

void PrintList(WORD list) {
    CEventList* l = GetEventList(list);
    for (WORD i = l->GetFirstEventIndex(); i; i = l->EventAt(i)->nextInList) {
        VLEvent* e = l->EventAt(i);
        CString first;
        VLDate(e->firstDay).DateToShortString(first, FALSE);
        std::printf("event %s|%s|%u\n", LPCSTR(e->text), LPCSTR(first), unsigned(e->occurrenceCount));
    }
}

WORD AddOn(WORD list, const char* text, VLDate start, VLDate until) {
    VLEventRule rule;
    SetDefaultEventRule(&rule);
    rule.startDate = start;
    rule.untilDate = until;
    return GetEventList(list)->AddEvent(rule, text, 1);
}

class CShownFind : public CEvFindDlg {
public:
    BOOL OnInitDialog() override {
        const BOOL r = CEvFindDlg::OnInitDialog();
        PrintWindow(m_hWnd);
        return r;
    }
};

} // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "sheet";
    HMODULE velres = LoadLibrary("VELRES.DLL");
    if (!velres) return 3;
    VLRegistry::Init();
    VLDate::Init();
    CVelmainApp app;
    app.m_Settings.m_hResourceModule = velres;
    app.InitInstance();
    app.m_Settings.m_ProgramDir = "C:\\";
    app.m_Settings.m_CategoryFile = "C:\\VLSTYLE3.VLY";
    InitStyles();
    for (const char* name : {"Birthday", "Picnic"}) {
        CString n = name;
        LOGFONT lf = *app.m_pDefaultCategory->GetLogFont();
        CreateStyle(n, 20, &lf, RGB(0, 0, 255), 1, FALSE, nullptr, 0, 4, 1, 0);
    }
    INT_PTR end = -1;
    if (what == "sheet") {
        CShownSheet sheet;
        end = sheet.DoModal();
        for (POSITION p = app.m_Categories.GetHeadPosition(); p;) {
            POSITION at = p;
            app.m_Categories.GetNext(p);
            CEventStyle* s = app.m_Categories.GetStylePtr(at);
            std::printf("category %s caps=%d align=%d size=%d\n", LPCSTR(s->Name()), int(s->IsAllCaps()),
                        int(s->GetAlignment()), int(s->GetPointSize()));
        }
    } else if (what == "conflict") {
        CShownConflict dlg("Birthday", "My list");
        end = dlg.DoModal();
        std::printf("choice %d\nname %s\n", dlg.m_nChoice, LPCSTR(dlg.m_strNewName));
    } else if (what == "event") {
        app.m_Settings.LoadEngineSettings();
        app.m_Settings.m_nDefaultDuration = 60;
        FillDefaultLayoutEntry();
        CDayDoc doc;
        CCalendar calendar;
        doc.SetCalendar(&calendar);
        app.m_pCurrentCalDoc = &doc;
        calendar.SetupLayoutLibraryLinks(6);
        const WORD list = CreateEventList("My events", "", 7);
        app.SetCurrentEventListIndex(list);
        CShownEventSheet add(0);
        end = add.DoModal();
        std::printf("end %d\n", int(end));
        CEventList* events = GetEventList(list);
        VLEvent* e =
            events && events->GetFirstEventIndex() ? events->EventAt(events->GetFirstEventIndex()) : nullptr;
        PrintEvent("added", e);
        if (e) {
            CShownEventSheet change(0);
            change.LoadEvent(e);
            end = change.DoModal();
            PrintEvent("changed", e);
        }
        app.m_pCurrentCalDoc = nullptr;
        doc.SetCalendar(nullptr);
    } else if (what == "quick") {
        const WORD list = CreateEventList("My events", "", 7);
        app.SetCurrentEventListIndex(list);
        VLDate day(5, 3, 2027);
        CShownQuick add(day, nullptr);
        end = RunQuickEdit(add, nullptr);
        CEventList* events = GetEventList(list);
        VLEvent* e =
            events && events->GetFirstEventIndex() ? events->EventAt(events->GetFirstEventIndex()) : nullptr;
        PrintEvent("added", e);
        if (e) {
            CShownQuick change(day, e);
            end = RunQuickEdit(change, e);
            PrintEvent("changed", e);
        }
    } else if (what == "find") {
        const WORD list = CreateEventList("My events", "", 7);
        for (const char* text : {"Piano lesson", "Tennis", "Piano recital"}) {
            VLEventRule rule;
            SetDefaultEventRule(&rule);
            rule.year = 2027;
            rule.months = MakeMonthSet(3);
            rule.dayOfMonth = 5;
            VLBannerData banner;
            VLStyleOvride override;
            GetEventList(list)->AddEvent(rule, text, "Bring the music", app.m_Categories.GetNormalStyle(),
                                         banner, override, 1);
        }
        CShownFind dlg;
        end = dlg.DoModal();
        std::printf("lastfind %s|%s\n", LPCSTR(VLRegistry::Read("LastFind", "Search String", "")),
                    LPCSTR(VLRegistry::Read("LastFind", "Event list label", "")));
    } else if (what == "zoom" || what == "looksmith") {
        FillDefaultLayoutEntry();
        CDayDoc doc;
        CCalendar calendar;
        doc.SetCalendar(&calendar);
        app.m_pCurrentCalDoc = &doc;
        calendar.SetupLayoutLibraryLinks(2);
        doc.SetZoomPercent(100);
        VLSetModalScript(what == "zoom" ? 105 : 464, &PrintShown);
        end = what == "zoom" ? DoZoomDlg() : DoLooksmithDlg();
        if (what == "zoom") std::printf("zoom %d %d\n", doc.GetZoomPercent(), doc.GetZoom());
        for (WORD t = 0; t < 11 && what == "looksmith"; ++t)
            std::printf("layout %u %s|%s|%s\n", unsigned(t), LPCSTR(doc.Layouts(t)->title.GetTextString()),
                        LPCSTR(doc.Layouts(t)->subtitle.GetTextString()),
                        doc.Layouts(t)->title.GetTextStyle()->GetLogFont()->lfFaceName);
        app.m_pCurrentCalDoc = nullptr;
        doc.SetCalendar(nullptr);
    } else if (what == "listprops") {
        const WORD work = CreateEventList("Work", "", 7), family = CreateEventList("Family", "", 7);
        VLSetModalScriptByCaption("Event List Properties", &PrintShown);
        end = DoEventDefDlg();
        for (WORD l : {family, work})
            std::printf("list %s|%d|%d\n", LPCSTR(GetEventList(l)->Description()),
                        int(GetEventList(l)->GetDefaultPriority()), int(GetEventList(l)->IsReadOnly()));
    } else if (what == "notes") {
        VLSetModalScript(681, &PrintShown);
        end = DoEditNotesDlg();
    } else if (what == "deletebefore") {
        const WORD list = CreateEventList("My events", "", 7);
        AddOn(list, "Piano practice", VLDate(1, 3, 2027), VLDate(20, 3, 2027));
        AddOn(list, "Dentist", VLDate(5, 3, 2027), VLDate(5, 3, 2027));
        AddOn(list, "Concert", VLDate(10, 3, 2027), VLDate(10, 3, 2027));
        AddOn(list, "Lesson &count", VLDate(1, 3, 2027), VLDate(20, 3, 2027));
        VLSetModalScript(715, &PrintShown);
        VLSetModalScript(686, &PrintShown);
        VLSetModalScript(26062, &PrintShown);
        end = DoEventDeleteBeforeDlg();
        PrintList(list);
    } else {
        std::fprintf(stderr, "velentry_dialogs: sheet, conflict, event, quick, find, zoom, listprops, notes, "
                             "deletebefore or looksmith\n");
        return 2;
    }
    std::printf("end %d\n", int(end));
    std::fflush(stdout);
    return 0;
}
