// velsheets_show: the print options sheet on a display, for a person to try or a script to drive, with
// two made-up printers beside the built-in PDF printer.
// Once the sheet shows, each control's screen rectangle and text is printed ("control <page> <id> <x>
// <y> <cx> <cy> <text>", page -1 for the sheet's own), then "shown"; at the end "end <code>", the record
// and what the settings section holds.

#include <cstdio>

#include "VLDate.h"
#include "services/CVelmainApp.h"
#include "ui/CommCtrl.h"
#include "ui/PrinterSettings.h"
#include "velbase/VLRegistry.h"
#include "velsheets/CPrintDlg.h"

namespace {

void PrintControls(HWND parent, int page) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        char text[256] = {};
        GetWindowText(c, text, sizeof text);
        std::printf("control %d %d %d %d %d %d %s\n", page, GetDlgCtrlID(c), int(r.left), int(r.top),
                    int(r.right - r.left), int(r.bottom - r.top), text);
    }
}

// Makes every page before the person sees the sheet, so that every control can be named.
class CShownPrintDlg : public CPrintDlg {
public:
    BOOL Create() override {
        if (!CPrintDlg::Create()) return FALSE;
        for (int i = GetPageCount() - 1; i >= 0; --i)
            SetActivePage(i);
        RECT r;
        GetWindowRect(&r);
        std::printf("window %d %d %d %d\n", int(r.left), int(r.top), int(r.right - r.left),
                    int(r.bottom - r.top));
        PrintControls(m_hWnd, -1);
        // The tabs, for a click on each.
        HWND tab = ::GetDlgItem(m_hWnd, 1034);
        for (int i = 0; i < GetPageCount(); ++i) {
            RECT t{};
            ::SendMessage(tab, TCM_GETITEMRECT, WPARAM(i), LPARAM(&t));
            POINT tl{t.left, t.top};
            ::ClientToScreen(tab, &tl);
            std::printf("tab %d %d %d %d %d\n", i, int(tl.x), int(tl.y), int(t.right - t.left),
                        int(t.bottom - t.top));
        }
        for (int i = 0; i < GetPageCount(); ++i)
            PrintControls(GetPage(i)->m_hWnd, i);
        std::printf("shown\n");
        std::fflush(stdout);
        return TRUE;
    }
};

} // namespace

int main() {
    HMODULE velres = LoadLibrary("VELRES.DLL");
    if (!velres) return 3;
    VLRegistry::Init();
    VLDate::Init();
    CVelmainApp app;
    app.m_Settings.m_hResourceModule = velres;
    app.InitInstance();
    VLFakePrinter office{"Office Laser", "Laser Driver 5", "usb://office", "By the stairs", ""};
    VLFakePrinter studio{"Studio Inkjet", "Inkjet Driver", "ipp://studio", "Photo paper", ""};
    studio.isDefault = TRUE;
    VLSetFakePrintersForTest({office, studio});
    CShownPrintDlg dlg;
    dlg.RecordToPages();
    const INT_PTR end = dlg.DoModal();
    std::printf("end %d\n", int(end));
    std::printf("record %s mode=%d double=%d copies=%d multi=%d,%d,%d sorting=%d preview=%d\n",
                LPCSTR(dlg.PrintPrinterName), dlg.PrintPrintMode, dlg.PrintDoubleSided, dlg.PrintNumOfCopies,
                dlg.MultiCutLines, dlg.MultiCutMarks, dlg.MultiDoubleSided, dlg.MultiSorting,
                dlg.PrintPreview);
    CRegistryEntryArray entries;
    VLRegistry::ReadSection(VLRegistry::GetSectionPrinter(), entries);
    for (int i = 0; i < entries.GetSize(); ++i)
        std::printf("stored %s=%s\n", LPCSTR(entries[i]->m_strKey), LPCSTR(entries[i]->m_strValue));
    std::fflush(stdout);
    return 0;
}
