/*
 * Loads ctl3dv2.dll at run time and registers this program with it, so that a missing library is
 * only a FALSE from Load.
 */
#include "velsetup/CCtl3dLoader.h"

#include "base/System.h"

namespace {
using Ctl3dFn = BOOL (*)(HINSTANCE);

BOOL CallWithInstance(FARPROC proc) {
    return proc && reinterpret_cast<Ctl3dFn>(proc)(GetModuleHandle(nullptr));
}
} // namespace

CCtl3dLoader::CCtl3dLoader(BOOL autoSubclass) {
    Load(autoSubclass);
}

BOOL CCtl3dLoader::Load(BOOL autoSubclass) {
    UINT oldMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibrary("ctl3dv2.dll");
    SetErrorMode(oldMode);
    if (!module) return FALSE;
    // Stored before registration, so Free can still release the library if that fails.
    m_module = module;
    if (!CallWithInstance(GetProc("Ctl3dRegister"))) return FALSE;
    return autoSubclass ? CallWithInstance(GetProc("Ctl3dAutoSubclass")) : TRUE;
}

FARPROC CCtl3dLoader::GetProc(LPCSTR name) const {
    return m_module ? GetProcAddress(m_module, name) : nullptr;
}

void CCtl3dLoader::Free() {
    if (!m_module) return;
    FreeLibrary(m_module);
    m_module = nullptr;
}
