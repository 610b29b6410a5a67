// velsheets_paper_show: one paper prompt or the assembly instructions on a display, for a person to try or
// a script to drive. Usage: velsheets_paper_show insert|flip <portrait> <pairedDown> <headOut> <faceUp>
// <rotatedRight> <outFaceUp>, or velsheets_paper_show assembly oversized|looseleaf|stacked|foldbook.
// Once the dialog shows, each control's screen rectangle is printed ("control <id> <x> <y> <cx> <cy>"), then
// "shown"; at the end "end <code>".

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "VLDate.h"
#include "services/CVelmainApp.h"
#include "velbase/VLRegistry.h"
#include "velsheets/PaperDialogs.h"

namespace {

// Runs one paper dialog modally and reports its layout on standard output. The main function loads
// the resource library, starts the registry, the dates and the application, then fills either an
// assembly job or a paper path and opens the matching dialog. Shown wraps that dialog so that
// PrintControls runs during its initialization, before a person or script acts on it.
void PrintControls(HWND dlg) {
    RECT w;
    GetWindowRect(dlg, &w);
    std::printf("window %d %d %d %d\n", int(w.left), int(w.top), int(w.right - w.left),
                int(w.bottom - w.top));
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        std::printf("control %d %d %d %d %d\n", GetDlgCtrlID(c), int(r.left), int(r.top),
                    int(r.right - r.left), int(r.bottom - r.top));
    }
    std::printf("shown\n");
    // Piped output is buffered and DoModal blocks until the dialog closes, so without the flush a
    // waiting script might not see "shown" in time.
    std::fflush(stdout);
}

template <class Base> class Shown : public Base {
public:
    BOOL OnInitDialog() override {
        // The base class goes first, so the rectangles are taken after its own set-up.
        const BOOL r = Base::OnInitDialog();
        PrintControls(this->m_hWnd);
        return r;
    }
};

AssemblyJob Job(const char* name) {
    AssemblyJob j;
    j.titleA = "January";
    j.titleB = "November";
    j.titleC = "December";
    j.v.acrossFirst = 1;
    j.v.pieceWidth = 550;
    j.v.pieceHeight = 425;
    j.v.firstCutX = 1150;
    j.v.firstCutY = 475;
    j.v.columns = 2;
    j.v.rows = 2;
    // Each name overrides some of the common values above: oversized becomes 3 columns by 2 rows,
    // foldbook 4 by 2, and the two loose-leaf jobs differ only in their sort.
    if (!std::strcmp(name, "oversized")) {
        j.type = PRINT_TYPE_OVERSIZED;
        j.v.columns = 3;
        j.v.pieceWidth = 800;
        j.v.pieceHeight = 1050;
    } else if (!std::strcmp(name, "looseleaf")) {
        j.type = PRINT_TYPE_MULTIUP;
        j.sort = PRINT_SORT_LOOSELEAF;
    } else if (!std::strcmp(name, "stacked")) {
        j.type = PRINT_TYPE_MULTIUP;
        j.sort = PRINT_SORT_STACKED;
    } else if (!std::strcmp(name, "foldbook")) {
        j.type = PRINT_TYPE_BOOKLET;
        j.v.doubleSided = 1;
        j.v.columns = 4;
    }
    return j;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    HMODULE velres = LoadLibrary("VELRES.DLL");
    if (!velres) return 3;
    VLRegistry::Init();
    VLDate::Init();
    CVelmainApp app;
    app.m_Settings.m_hResourceModule = velres;
    app.InitInstance();
    // Stays -1 if no dialog is run, as with insert or flip followed by fewer than six numbers.
    INT_PTR end = -1;
    if (!std::strcmp(argv[1], "assembly")) {
        Shown<CAssemblePaperDlg> dlg;
        dlg.m_Job = Job(argv[2]);
        end = dlg.DoModal();
    } else if (argc >= 8) {
        PaperPath p;
        p.doubleSided = 1;
        p.portrait = std::atoi(argv[2]);
        p.pairedDown = std::atoi(argv[3]);
        p.headOut = std::atoi(argv[4]);
        p.faceUp = std::atoi(argv[5]);
        p.rotatedRight = std::atoi(argv[6]);
        p.outFaceUp = std::atoi(argv[7]);
        if (!std::strcmp(argv[1], "insert")) {
            Shown<CInsertPaperDlg> dlg;
            dlg.m_Paper = p;
            end = dlg.DoModal();
        } else {
            // Any first word other than assembly and insert leads here.
            Shown<CFlipPaperDlg> dlg;
            dlg.m_Paper = p;
            end = dlg.DoModal();
        }
    }
    std::printf("end %d\n", int(end));
    std::fflush(stdout);
    return 0;
}
