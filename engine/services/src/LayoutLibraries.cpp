/*
 * Frees the layout libraries still loaded and clears their handles, so a second call frees nothing
 * twice.
 */
#include "services/CVelmainApp.h"

#include "modules/Modules.h"

void CVelmainApp::UnloadAllDLLs() {
    for (int type = 0; type < kLayoutLibraryTypes; ++type) {
        LayoutLibraryEntry& entry = m_LayoutLibraries[type];
        if (!entry.module) continue;
        FreeLibrary(entry.module);
        entry.module = nullptr;
    }
}
