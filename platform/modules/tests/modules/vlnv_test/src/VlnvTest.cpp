// A plug-in for the module tests: three ordinals, a class, a string and version information.

#include "modules/Modules.h"
#include "modules/VLExport.h"

#include "base/CObject.h"
#include "base/CString.h"

class CVlnvTestThing : public CObject {
    DECLARE_DYNAMIC(CVlnvTestThing)
};
IMPLEMENT_DYNAMIC(CVlnvTestThing, CObject)

namespace {
int g_attached = 0;
int g_detached = 0;

// Reached only through the export table: it is no dynamic symbol of the module.
int VlnvCells() {
    return 4;
}
} // namespace

extern "C" {
int VlnvBuild() {
    return 2;
}
int VlnvDraw() {
    return 3;
}
int VlnvDetachCount() {
    return g_detached;
}
int VlnvAttachCount() {
    return g_attached;
}

BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        ++g_attached;
    else if (reason == DLL_PROCESS_DETACH)
        ++g_detached;
    return TRUE;
}
}

VL_EXPORT_ORDINAL(2, VlnvBuild);
VL_EXPORT_ORDINAL(3, VlnvDraw);
VL_EXPORT_ORDINAL(4, VlnvCells);
