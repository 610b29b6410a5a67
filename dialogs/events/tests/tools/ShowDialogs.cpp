// velentry_dialogs: the category sheet or the category conflict dialog on a display, for a person to try
// or a script to drive.
//   velentry_dialogs sheet|conflict
// Once the dialog shows, the screen rectangle and text of each control (those of both pages too) is
// printed ("control <id> <x> <y> <cx> <cy> <text>"), then "shown"; at the end the result ("end <code>")
// and what the dialog left.

#include <cstdio>
#include <string>

#include "VLDate.h"
#include "data/CStyleArray.h"
#include "data/CategoryFile.h"
#include "modules/Modules.h"
#include "services/CVelmainApp.h"
#include "ui/Controls.h"
#include "velbase/VLRegistry.h"
#include "velentry/CEvCategorySheet.h"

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
        PrintChildren(c);
    }
}

void PrintWindow(HWND dlg) {
    RECT r;
    GetWindowRect(dlg, &r);
    std::printf("window %d %d %d %d\n", int(r.left), int(r.top), int(r.right - r.left),
                int(r.bottom - r.top));
    PrintChildren(dlg);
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

class CShownConflict : public CEvCategoryConflictDlg {
public:
    using CEvCategoryConflictDlg::CEvCategoryConflictDlg;
    BOOL OnInitDialog() override {
        BOOL r = CEvCategoryConflictDlg::OnInitDialog();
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
    } else {
        std::fprintf(stderr, "velentry_dialogs: sheet or conflict\n");
        return 2;
    }
    std::printf("end %d\n", int(end));
    std::fflush(stdout);
    return 0;
}
