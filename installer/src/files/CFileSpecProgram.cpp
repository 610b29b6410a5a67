// The parts of CFileSpec that ask where the running program lies; they need the module layer, which the
// archive reader's fuzz build leaves out.

#include "installer/CFileSpec.h"

#include "modules/Modules.h"

namespace {
CString ProgramFile() {
    char buf[MAX_PATH + 1] = {};
    DWORD n = GetModuleFileName(nullptr, buf, DWORD(sizeof buf));
    return n > 0 && n < sizeof buf ? CString(buf) : CString();
}
} // namespace

CFileSpec::CFileSpec(Location kind) {
    switch (kind) {
    case kCurrentDirectory:
        SetToCurrentDirectory();
        break;
    case kWindowsDirectory:
        SetToWindowsDirectory();
        break;
    case kSystemDirectory:
        SetToSystemDirectory();
        break;
    case kProgramDirectory:
        SetToProgramDirectory();
        break;
    case kTempDirectory:
        SetToTempDirectory();
        break;
    }
}

void CFileSpec::SetToProgramFile() {
    m_path = ProgramFile();
}

void CFileSpec::SetToProgramDirectory() {
    SetToProgramFile();
    SetNameExt("");
    EnsureTrailingBackslash(m_path);
}
