// pictavia_make_album: writes a small album for the scripts that try the program on a display.
//   pictavia_make_album <album path as a DOS path> [n]
// Travel holds the bins Harbour, Beach and Dunes, each with a picture whose thumbnail is a coloured
// gradient; Family holds Garden; with n, a third category "Many" holds n bins. The picture files themselves
// need not exist.

#include "app/SOrrApp.h"
#include "app/SOrrView.h"

#include "model/FileKinds.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "modules/Modules.h"
#include "resources/Resources.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Gradient(SDib& dib, int seed) {
    const int w = 48, h = 36;
    dib.Create(24, w, h);
    BYTE* bits = dib.GetBits();
    const DWORD stride = dib.GetStride(24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = bits + DWORD(h - 1 - y) * stride + DWORD(x) * 3;
            p[0] = BYTE(seed), p[1] = BYTE(y * 255 / h), p[2] = BYTE(x * 255 / w);
        }
}

void AddBin(SCategory* category, const char* name, int seed) {
    auto* bin = new SCategory;
    bin->SetName(SResString(name));
    category->AddChild(bin, -1);
    auto* object = new SOleObject;
    object->SetFilePath(SResString((std::string("C:\\PICS\\") + name + ".BMP").c_str()));
    object->SetName(SResString(name));
    Gradient(object->GetThumbnail(), seed);
    bin->AddChild(object, -1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    HMODULE kesres = LoadLibrary("KESRES.DLL");
    if (!kesres) return 3;
    AfxSetResourceHandle(kesres);
    SOrrApp app;
    app.SetRegistryKey("Norvane");
    g_settings.Load(&app, FALSE);
    BuildKindLists();
    SOrrDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.OnNewDocument();
    SCategory* travel = SOrrView::NewCategory(&doc.GetBookRoot(), SResString("Travel"), SResString("Trips"));
    SCategory* family = SOrrView::NewCategory(&doc.GetBookRoot(), SResString("Family"), SResString(""));
    AddBin(travel, "Harbour", 0x20);
    AddBin(travel, "Beach", 0x80);
    AddBin(travel, "Dunes", 0xE0);
    AddBin(family, "Garden", 0x40);
    if (argc > 2) {
        SCategory* many = SOrrView::NewCategory(&doc.GetBookRoot(), SResString("Many"), SResString(""));
        for (int i = 0, n = std::atoi(argv[2]); i < n; ++i)
            AddBin(many, ("Bin " + std::to_string(i + 1)).c_str(), (i * 37) & 0xFF);
    }
    if (!doc.DoSave(argv[1])) return 1;
    std::printf("saved %s\n", argv[1]);
    return 0;
}
