/*
 * Installs the DLL that resources are read from, and removes it again at exit.
 */
#include "app/ResourceLibrary.h"

#include "modules/Modules.h"
#include "resources/Resources.h"
#include "ui/MessageBox.h"

HINSTANCE LoadResourceLibrary() {
    HINSTANCE h = LoadLibrary("kesres.dll");
    if (!h) {
        AfxMessageBox(
            "Cannot find one of the components required to run this application.  Please reinstall.");
        return nullptr;
    }
    AfxSetResourceHandle(h);
    return h;
}

void FreeResourceLibrary(HINSTANCE hLibrary) {
    if (!hLibrary) return;
    // Resource lookups go back to the program's own module before the DLL is unloaded.
    if (AfxGetResourceHandle() == hLibrary) AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(hLibrary);
}
