// pictavia_filmstrip: the album's film strip on a display over a small book, made as the main view makes it
// in film-strip mode (its settings for tile size and indicators, the view as owner link, the album's frame
// hidden behind it), for a person to try or a script to drive.
//   pictavia_filmstrip [h|v] [palette]
// The strip's place, orientation and tile count come from the profile; h or v sets the orientation first.
// With "palette" the display counts as a 256-colour one, so the program makes its palette as at its start and
// the strip draws its texture through it.
// Once the strip shows, "strip <x> <y> <cx> <cy>", "texture <bitmap id>" and "shown" are printed. SIGTERM ends the run: the last
// place is printed the same way and the settings go back to the profile, as at the program's end.

#include "app/SOrrApp.h"
#include "app/SOrrView.h"

#include "windows/SFilmstripWnd.h"

#include "model/FileKinds.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"
#include "modules/Modules.h"
#include "resources/Resources.h"
#include "ui/CFrameWnd.h"
#include "ui/OleApp.h"

#include <csignal>
#include <cstdio>
#include <string>

namespace {

volatile std::sig_atomic_t g_end = 0;

void OnTerm(int) {
    g_end = 1;
}

void SayPlace(CWnd& w, const char* what) {
    RECT r{};
    ::GetWindowRect(w.m_hWnd, &r);
    std::printf("%s %d %d %d %d\n", what, int(r.left), int(r.top), int(r.right - r.left),
                int(r.bottom - r.top));
    std::fflush(stdout);
}

// A picture object that shows a plain colour, so the book needs no stored thumbnails.
class Swatch : public SOleObject {
public:
    explicit Swatch(COLORREF colour) : m_colour(colour) {}
    void Draw(CDC* pDC, int left, int top, int right, int bottom) override {
        pDC->FillSolidRect(left, top, right - left, bottom - top, m_colour);
    }

private:
    COLORREF m_colour;
};

} // namespace

int main(int argc, char** argv) {
    HMODULE kesres = LoadLibrary("KESRES.DLL");
    if (!kesres) return 3;
    AfxSetResourceHandle(kesres);
    SOrrApp app;
    app.SetRegistryKey("Norvane");
    // The strip is a drop target.
    if (!AfxOleInit()) return 6;
    g_settings.Load(&app, FALSE);
    BuildKindLists();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "h" || a == "v") g_settings.m_nHorizontal = a == "h";
        if (a == "palette") {
            VLSetPaletteDisplay(TRUE);
            app.MakePalette();
            if (!g_pPalette) return 7;
        }
    }

    // A book: the category Travel with six bins of one picture each.
    SOrrDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.OnNewDocument();
    SOrrView view;
    doc.AddView(&view);
    SCategory* travel = SOrrView::NewCategory(&doc.GetBookRoot(), SResString("Travel"), SResString("Trips"));
    int shade = 0;
    for (const char* name : {"Coast", "Harbour", "Lake", "Alps", "Town", "Beach"}) {
        auto* bin = new SCategory;
        bin->SetName(SResString(name));
        travel->AddChild(bin, -1);
        auto* object = new Swatch(RGB(40 * shade, 90, 200 - 25 * shade));
        ++shade;
        object->SetFilePath(SResString((std::string("C:\\PICS\\") + name + ".BMP").c_str()));
        object->SetName(SResString(name));
        bin->AddChild(object, -1);
    }

    // The album's frame stays hidden while the strip is up; it deletes itself when its window goes.
    auto* frame = new CFrameWnd;
    if (!frame->Create(nullptr, "Pictavia", WS_OVERLAPPEDWINDOW)) return 4;
    app.m_pMainWnd = frame;
    SFilmstripWnd strip;
    if (!strip.CreateStrip(WS_VISIBLE, CRect(), frame, &view, g_settings.m_nTileFilmStripCX,
                           g_settings.m_nTileFilmStripCY, g_settings.m_nShowIndicatorsFilmStrip))
        return 5;
    strip.OpenContainer(travel);
    std::signal(SIGTERM, OnTerm);
    // The loop looks at the end request at least this often.
    frame->SetTimer(1, 100, nullptr);
    SayPlace(strip, "strip");
    std::printf("texture %u\nshown\n", SFilmstripWnd::GetTextureId());
    std::fflush(stdout);
    MSG msg;
    while (!g_end && ::GetMessage(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    SayPlace(strip, "strip");
    strip.DestroyWindow();
    g_settings.Save(&app);
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
    return 0;
}
