// pictavia_slides_show: the slide list and then the slide show over a small album on a display, through the
// program's own image server, for a person to try or a script to drive.
//   pictavia_slides_show <folder> [preselected category]
// The album: category "Coast" with the bins "Beach" (beach.bmp) and "Harbour" (boats.bmp, then
// harbour.bmp), and "Hills" with "Summit" (summit.bmp), the files in the folder. Once the list shows, its
// rectangle and controls are printed ("window ...", "control <id> <x> <y> <cx> <cy> <text>", the list's
// lines as "entry <i> <x> <y> <cx> <cy>"), then "shown"; after it "list <code>", the chosen categories and
// options. The show prints "show" when it starts and "step" after each step, then "end <code>".

#include "app/SOrrApp.h"
#include "slides/SSlideListDialog.h"
#include "slides/SSlideShowDialog.h"

#include "model/FileKinds.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "base/DosPath.h"
#include "modules/Modules.h"
#include "resources/Resources.h"
#include "ui/Dialogs.h"
#include "ui/ListControls.h"

#include <cstdio>
#include <string>

namespace {

void PrintWindow(HWND dlg) {
    RECT w;
    GetWindowRect(dlg, &w);
    std::printf("window %d %d %d %d\n", int(w.left), int(w.top), int(w.right - w.left),
                int(w.bottom - w.top));
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        char text[256] = {};
        GetWindowText(c, text, sizeof text);
        std::printf("control %d %d %d %d %d %s\n", GetDlgCtrlID(c), int(r.left), int(r.top),
                    int(r.right - r.left), int(r.bottom - r.top), text);
        char cls[32] = {};
        GetClassName(c, cls, sizeof cls);
        if (std::string(cls) != "ListBox") continue;
        POINT origin{0, 0};
        ClientToScreen(c, &origin);
        for (int i = 0; i < int(SendMessage(c, LB_GETCOUNT, 0, 0)); ++i) {
            RECT e{};
            SendMessage(c, LB_GETITEMRECT, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(&e)));
            std::printf("entry %d %d %d %d %d\n", i, int(origin.x + e.left), int(origin.y + e.top),
                        int(e.right - e.left), int(e.bottom - e.top));
        }
    }
    std::printf("shown\n");
    std::fflush(stdout);
}

class ShownList : public SSlideListDialog {
public:
    BOOL OnInitDialog() override {
        const BOOL r = SSlideListDialog::OnInitDialog();
        PrintWindow(m_hWnd);
        return r;
    }
};

class TracedShow : public SSlideShowDialog {
public:
    BOOL OnInitDialog() override {
        const BOOL r = SSlideShowDialog::OnInitDialog();
        std::printf("show\n");
        std::fflush(stdout);
        return r;
    }
    void OnOK() override {
        SSlideShowDialog::OnOK();
        std::printf("step\n");
        std::fflush(stdout);
    }
};

SCategory* AddCategory(SOrrDoc& doc, const char* name) {
    auto* category = new SCategory;
    category->SetName(SResString(name));
    doc.GetBookRoot().AddChild(category, -1);
    return category;
}

void AddBin(SCategory* category, const char* name, const std::string& folder,
            std::initializer_list<const char*> files) {
    auto* bin = new SCategory;
    bin->SetName(SResString(name));
    category->AddChild(bin, -1);
    for (const char* file : files) {
        auto* object = new SOleObject;
        object->SetFilePath(SResString(VLNativeToDos(folder + "/" + file)));
        object->SetName(SResString(file));
        bin->AddChild(object, -1);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string folder = argv[1];
    const std::string preselect = argc > 2 ? argv[2] : "";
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
    SCategory* coast = AddCategory(doc, "Coast");
    AddBin(coast, "Beach", folder, {"beach.bmp"});
    AddBin(coast, "Harbour", folder, {"boats.bmp", "harbour.bmp"});
    SCategory* hills = AddCategory(doc, "Hills");
    AddBin(hills, "Summit", folder, {"summit.bmp"});

    ShownList list;
    for (int i = 0; i < doc.GetBookRoot().GetChildCount(); ++i) {
        auto* category = static_cast<SCategory*>(doc.GetBookRoot().GetChild(i));
        list.m_categories.AddTail(category);
        if (category->GetName().GetText() == preselect.c_str()) list.m_pPreselected = category;
    }
    const INT_PTR chosen = list.DoModal();
    std::printf("list %d\n", int(chosen));
    for (POSITION p = list.m_categories.GetHeadPosition(); p;)
        std::printf("chosen %s\n",
                    LPCSTR(static_cast<SThing*>(list.m_categories.GetNext(p))->GetName().GetText()));
    std::printf("options wait %d seconds %d repeat %d sounds %d transition %d\n", list.m_bWait,
                list.m_nSeconds, list.m_bRepeat, list.m_bSounds, list.m_nTransition);
    std::fflush(stdout);
    if (chosen != IDOK || list.m_categories.IsEmpty()) return 0;

    TracedShow show;
    show.m_bWait = list.m_bWait;
    show.m_bSounds = list.m_bSounds;
    show.m_bRepeat = list.m_bRepeat;
    show.m_nTransition = list.m_nTransition;
    show.m_nSeconds = list.m_nSeconds;
    show.m_slides.AddTail(&list.m_categories);
    std::printf("end %d\n", int(show.DoModal()));
    std::fflush(stdout);
    return 0;
}
