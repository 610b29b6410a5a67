// Opens the layout property sheet over a calendar of its own, as the calendar program does, so that a
// person (or a script with xdotool under Xvfb) can try it; after each run it prints what the calendar holds.
// Usage: vlarrangetry [times] [tab] [ctrl] [item] [metric]

#include <cstdio>
#include <cstdlib>

#include "VLDate.h"
#include "data/PaperStocks.h"
#include "data/VLCalDoc.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "modules/Modules.h"
#include "services/CVelmainApp.h"
#include "velbase/CWindowsRegistry.h"
#include "velbase/VLRegistry.h"

namespace {

class TryDoc : public VLCalDoc {
public:
    TryDoc() { m_bAutoDelete = FALSE; }
};

class TryCalendar : public CCalendar {
public:
    TryCalendar() { m_bDeleteOnDestroy = FALSE; }
    void OnDraw(CDC*) override {}
};

void Report(CVelmainApp& app, CCalendar& cal, int result) {
    const VLLayout& l = *cal.GetLayout();
    const CPaperStock& s = l.paperStock;
    std::printf("result %d type %d stock %d paper %dx%d landscape %d across %d down %d periods %d notes %d\n",
                result, int(cal.GetLayoutType()), int(l.stockIndex), s.paperWidth, s.paperHeight,
                int(s.landscape), int(s.across), int(s.down), int(l.periodsPerLayout), int(l.showNotes));
    for (int i = 0; i < app.m_Settings.GetSize(); ++i)
        if (CPaperStock* p = GetPaperStock(app.m_Settings, i))
            std::printf("  stock %d \"%s\" %dx%d across %d down %d\n", i, LPCSTR(p->name), p->paperWidth,
                        p->paperHeight, int(p->across), int(p->down));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int times = argc > 1 ? std::atoi(argv[1]) : 1;
    const int tab = argc > 2 ? std::atoi(argv[2]) : 0;
    const int ctrl = argc > 3 ? std::atoi(argv[3]) : -1;
    const int item = argc > 4 ? std::atoi(argv[4]) : -1;
    if (argc > 5) CWindowsRegistry::WriteSectionIntl("iMeasure", "0");
    HMODULE velres = LoadLibrary("VELRES.DLL");
    if (!velres) return 2;
    VLRegistry::Init();
    VLDate::Init();
    CVelmainApp app;
    app.m_Settings.m_hResourceModule = velres;
    app.InitInstance();
    app.m_Settings.LoadEngineSettings();
    InitPaperStock(app.m_Settings);
    FillDefaultLayoutEntry();
    auto* doc = new TryDoc;
    app.m_pCurrentCalDoc = doc;
    TryCalendar cal;
    cal.CreateEx(0, nullptr, "Calendar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr);
    doc->SetCalendar(&cal);
    app.m_pMainWnd = &cal;
    cal.SetupLayoutLibraryLinks(2);
    cal.SetupDC(nullptr);
    using Entry = int (*)(int, UINT, int);
    HMODULE arrange = LoadLibrary("VELARRANGE.DLL");
    auto open = arrange ? reinterpret_cast<Entry>(GetProcAddress(arrange, "DoLayoutDlg")) : nullptr;
    if (!open) return 3;
    for (int i = 0; i < times; ++i)
        Report(app, cal, open(tab, UINT(ctrl), item));
    app.m_pMainWnd = nullptr;
    doc->SetCalendar(nullptr);
    cal.DestroyWindow();
    app.m_pCurrentCalDoc = nullptr;
    delete doc;
    return 0;
}
