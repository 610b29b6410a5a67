// Opens the layout property sheet over a calendar of its own, as the calendar program does, so that a
// person (or a script with xdotool under Xvfb) can try it; after each run it prints what the calendar holds.
// Usage: vlarrangetry [times] [tab] [ctrl] [item] [metric]
// VL_TRY_TYPE picks the calendar's layout type (Month without it); VL_TRY_SAVE names a file that receives
// the document at the end (the file tag, then its archive) for a renderer to draw.

#include <cstdio>
#include <cstdlib>

#include "VLDate.h"
#include "base/CArchive.h"
#include "base/CFile.h"
#include "base/DosPath.h"
#include "data/CGraphic.h"
#include "data/PaperStocks.h"
#include "data/VLCalDoc.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "modules/Modules.h"
#include "services/CVelmainApp.h"
#include "velbase/CWindowsRegistry.h"
#include "velbase/VLRegistry.h"

namespace {

// Builds just enough of the calendar program to call the layout library: engine settings and paper
// stocks, a document, and a calendar window that draws nothing. The main function links these
// together, opens the sheet through the library's DoLayoutDlg export as often as asked, and
// reports the layout after each run. The runs share one document, so changes accepted in one are
// there in the next. The order matters at both ends: the document and window are made known to the
// application before the sheet opens, and unlinked again before they are destroyed.
class TryDoc : public VLCalDoc {
public:
    TryDoc() { m_bAutoDelete = FALSE; }
};

class TryCalendar : public CCalendar {
public:
    // The calendar is a local variable of main, so destroying its window must not delete the
    // object too.
    TryCalendar() { m_bDeleteOnDestroy = FALSE; }
    void OnDraw(CDC*) override {}
};

// Reads the layout afresh from the calendar each time, so the lines show what the sheet really
// stored and not what was typed into it.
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
    const CBorder& b = l.calendarBorder;
    std::printf("  calendar border type %d width %d sides top %d right %d left %d bottom %d shade %d\n",
                int(b.GetBorderType()), int(b.GetWidth()), int(b.GetTopBorder()), int(b.GetRightBorder()),
                int(b.GetLeftBorder()), int(b.GetBottomBorder()), int(b.GetShadeType()));
    const CTextStyle& t = *l.title.GetTextStyle();
    std::printf("  title \"%s\" face \"%s\" size %d weight %d alignment %d\n",
                LPCSTR(l.title.GetTextString()), t.GetLogFont()->lfFaceName, int(t.GetPointSize()),
                int(t.GetLogFont()->lfWeight), int(t.GetAlignment()));
    for (int s = 0; s < 3; ++s)
        for (WORD i = 0; i < CGraphicSet::kSlots; ++i)
            if (CGraphic* g = l.graphicSets[s].Graphic(i))
                std::printf("  picture set %d slot %d \"%s\" uses %d\n", s, int(i), LPCSTR(*g->Filename()),
                            int(g->GetUseCount()));
    // Flushed after each report, so a script reading through a pipe gets it while the next sheet
    // is already waiting.
    std::fflush(stdout);
}

void Save(VLCalDoc& doc, const char* nativePath) {
    CFile f;
    if (!f.Open(VLNativeToDos(nativePath), CFile::modeCreate | CFile::modeWrite)) return;
    CArchive ar(&f, CArchive::store);
    // The tag goes in front of the document's own data, so a reader has to take this word off
    // before it loads the document.
    ar << WORD(3503);
    doc.Serialize(ar);
    // Closing the archive writes out what it still buffers, which needs the file to be open, so
    // the file is closed second.
    ar.Close();
    f.Close();
}

} // namespace

// Returns 2 when the resource module cannot be loaded, 3 when the layout library or its export is
// not found, and otherwise 0, whatever the sheet returned.
int main(int argc, char** argv) {
    const int times = argc > 1 ? std::atoi(argv[1]) : 1;
    const int tab = argc > 2 ? std::atoi(argv[2]) : 0;
    const int ctrl = argc > 3 ? std::atoi(argv[3]) : -1;
    const int item = argc > 4 ? std::atoi(argv[4]) : -1;
    // The presence of a fifth argument is what counts, not its value. The setting is written
    // before the application starts up.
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
    const char* type = std::getenv("VL_TRY_TYPE");
    cal.SetupLayoutLibraryLinks(WORD(type ? std::atoi(type) : 2));
    cal.SetupDC(nullptr);
    using Entry = int (*)(int, UINT, int);
    HMODULE arrange = LoadLibrary("VELARRANGE.DLL");
    auto open = arrange ? reinterpret_cast<Entry>(GetProcAddress(arrange, "DoLayoutDlg")) : nullptr;
    if (!open) return 3;
    for (int i = 0; i < times; ++i)
        Report(app, cal, open(tab, UINT(ctrl), item));
    // Saved while the document still has its calendar, before the unlinking below.
    if (const char* save = std::getenv("VL_TRY_SAVE")) Save(*doc, save);
    app.m_pMainWnd = nullptr;
    doc->SetCalendar(nullptr);
    cal.DestroyWindow();
    app.m_pCurrentCalDoc = nullptr;
    delete doc;
    return 0;
}
