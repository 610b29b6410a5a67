// The library's entry and its one export.

#include "modules/Modules.h"
#include "modules/VLExport.h"
#include "vellook/CLooksmithDlg.h"

// Joining the resource and class chain is the loader's work: every notification is accepted.
extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}

VL_EXPORT_ORDINAL(1, DoLooksmithDlg);
