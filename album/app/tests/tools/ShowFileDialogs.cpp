// pictavia_file_dialogs: the album's open or save dialog on a display, for a person to try or a script to
// drive.
//   pictavia_file_dialogs open|save
// Once the dialog shows, its screen rectangle and the rectangle and text of each of its controls are printed
// ("window ...", "control <id> <x> <y> <cx> <cy> <text>"), then "shown"; at the end the result, the path and
// the folder ("end <code>", "path ...", "dir ...").

#include "app/SOrrApp.h"

#include "model/FileKinds.h"
#include "model/SFileDialog.h"
#include "model/SSettings.h"

#include "base/DosPath.h"
#include "modules/Modules.h"
#include "resources/Resources.h"
#include "settings/Registry.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void PrintChildren(HWND parent) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        char text[256] = {};
        GetWindowText(c, text, sizeof text);
        std::printf("control %d %d %d %d %d %s\n", GetDlgCtrlID(c), int(r.left), int(r.top),
                    int(r.right - r.left), int(r.bottom - r.top), text);
    }
}

class CShownDialog : public SKindFileDialog {
public:
    using SKindFileDialog::SKindFileDialog;
    BOOL OnInitDialog() override {
        BOOL r = SKindFileDialog::OnInitDialog();
        RECT w;
        ::GetWindowRect(m_hWnd, &w);
        std::printf("window %d %d %d %d\n", int(w.left), int(w.top), int(w.right - w.left),
                    int(w.bottom - w.top));
        PrintChildren(m_hWnd);
        std::printf("shown\n");
        std::fflush(stdout);
        return r;
    }
};

} // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "open";
    HMODULE kesres = LoadLibrary("KESRES.DLL");
    if (!kesres) return 3;
    AfxSetResourceHandle(kesres);
    SOrrApp app;
    app.SetRegistryKey("Norvane");
    // Pictures for the folder, and a program that opens bitmaps and JPEG pictures.
    const std::string pics = VLDosToNative("C:\\") + "/PICS";
    std::filesystem::create_directories(pics);
    for (const char* name : {"A.BMP", "SUNSET.BMP", "BEACH.JPG", "NOTES.TXT"})
        std::ofstream(pics + "/" + name) << "x";
    for (const char* ext : {".bmp", ".jpg"}) {
        RegSetValue(HKEY_CLASSES_ROOT, ext, REG_SZ, "Test.Picture", 12);
        const char* command = "C:\\VIEWER.EXE %1";
        RegSetValue(HKEY_CLASSES_ROOT, "Test.Picture\\shell\\open\\command", REG_SZ, command,
                    DWORD(std::strlen(command)));
    }
    g_settings.Load(&app, FALSE);
    BuildKindLists();

    INT_PTR end = -1;
    CString path, dir;
    if (what == "open") {
        CShownDialog dlg("Add Picture", "C:\\PICS", nullptr, OFN_FILEMUSTEXIST, 4);
        dlg.m_strOkText = "&Add";
        end = dlg.DoModal();
        path = dlg.GetPathName(), dir = dlg.GetDirectory();
    } else if (what == "save") {
        CString folder = "C:\\PICS\\";
        CShownDialog dlg("Export Picture", folder, "SUNSET.BMP", 0, 9, "jpg");
        dlg.m_strOkText = "&Export";
        end = dlg.DoModal();
        path = dlg.GetPathName(), dir = dlg.GetDirectory();
        std::printf("start %s\n", LPCSTR(folder));
    } else {
        std::fprintf(stderr, "pictavia_file_dialogs: open or save\n");
        return 2;
    }
    std::printf("end %d\npath %s\ndir %s\n", int(end), LPCSTR(path), LPCSTR(dir));
    std::fflush(stdout);
    return 0;
}
