#pragma once
// The optional 3-D control library: loaded by name from the program folder when it is there, registered
// and asked to subclass the dialogs; its absence is no error.

#include "modules/Modules.h"

class CCtl3dLoader {
public:
    explicit CCtl3dLoader(BOOL autoSubclass);
    CCtl3dLoader(const CCtl3dLoader&) = delete;
    CCtl3dLoader& operator=(const CCtl3dLoader&) = delete;

    BOOL Load(BOOL autoSubclass);
    FARPROC GetProc(LPCSTR name) const;
    void Free();
    BOOL IsLoaded() const { return m_module != nullptr; }

private:
    HMODULE m_module = nullptr;
};
