// The library's entry and the exports velmain binds by name.

#include "modules/Modules.h"
#include "modules/VLExport.h"
#include "ui/CWnd.h"
#include "veltools/VLOrrery.h"

extern "C" {

// Joining the resource and class chain is the loader's work: every notification is accepted.
__attribute__((visibility("default"))) BOOL DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}

__attribute__((visibility("default"))) int LaunchOrrery(HWND window, int mode) {
    return VLOrrery::LaunchOrrery(window ? CWnd::FromHandle(window) : nullptr, mode);
}
}

VL_EXPORT_ORDINAL(1, LaunchOrrery);
