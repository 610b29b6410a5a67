/*
 * Answers the Windows loader calls on top of dlopen, from one shared list of loaded modules. A
 * load turns the name into a real path, reserves a handle, opens the object, completes its module
 * table entry and then runs DllMain. FreeLibrary counts down, and at zero runs DllMain before
 * classes and resources leave. Handles are new for each load while the mapped object stays, so
 * what must outlive a detach is kept by load address.
 */
#include "modules/Modules.h"

#include "modules/ExportTable.h"
#include "resources/ModuleTable.h"
#include "resources/Resources.h"

#include "base/CObject.h"
#include "base/CodePage.h"
#include "base/DosPath.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using DllMainProc = BOOL (*)(HINSTANCE, DWORD, LPVOID);

struct Loaded {
    HMODULE handle;
    void* dl;
    // Taken from link_map, it is the same figure dl_iterate_phdr reports as dlpi_addr, so OwnedBy
    // can compare the two directly.
    uintptr_t base;
    // A realpath result, so different spellings and symbolic links to one file compare equal.
    std::string path;
    // At least 1 for an entry in the list, since FreeLibrary removes the entry at 0.
    int count;
};

struct State {
    // FindLoaded hands out pointers into this vector; adding or erasing an entry invalidates them.
    std::vector<Loaded> loaded;
    // Classes of modules that detached, by the object that holds them, for a load after the detach.
    std::map<uintptr_t, std::vector<CRuntimeClass*>> detachedClasses;
    // A native path; empty means the folder of the program's own file.
    std::string programFolder;
    // GetModuleFileName(NULL) answers from programFolder too.
    bool programFileFollows = false;
};

State& TheState() {
    // Never deleted, so it can still be used while static objects are destroyed at exit.
    static State* s = new State;
    return *s;
}

std::string DirName(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Cuts at both kinds of slash because it is given DOS names as well as native paths.
std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// stat follows symbolic links, so a link to a regular file counts and a directory does not.
bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ".DLL" when the file part has no extension; a trailing dot means none is wanted.
std::string WithExtension(std::string name) {
    // The dot is looked for after the last separator: in "C:\V1.0\CAL" the file part starts at 8,
    // so the dot at 5 does not count and ".DLL" is added.
    size_t file = name.find_last_of("\\/:");
    file = file == std::string::npos ? 0 : file + 1;
    if (!name.empty() && name.back() == '.') {
        name.pop_back();
        return name;
    }
    if (name.find('.', file) == std::string::npos) name += ".DLL";
    return name;
}

// The entry of dir whose name equals the cp1252 name without case; an exact match wins, else the first in
// byte order.
std::string MatchInFolder(const std::string& dir, const std::string& ansiName) {
    // File names on disk are UTF-8, so the cp1252 name is converted before it is tried.
    std::string exact = dir + "/" + VLAnsiToUtf8(ansiName);
    if (IsFile(exact)) return exact;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) return {};
    std::string best;
    while (dirent* e = ::readdir(d.get())) {
        std::string native = e->d_name;
        if (VLCompareNoCase(VLUtf8ToAnsi(native), ansiName) != 0) continue;
        if (!IsFile(dir + "/" + native)) continue;
        // readdir gives no fixed order; keeping the smallest name makes the choice repeatable. Of
        // "Cal.dll" and "CAL.dll" the second wins.
        if (best.empty() || native < best) best = native;
    }
    return best.empty() ? std::string() : dir + "/" + best;
}

// The object an address lies in, by its load address.
struct Owner {
    uintptr_t address;
    uintptr_t base = 0;
    bool found = false;
};

// Callback of dl_iterate_phdr: returning 1 ends the walk at the object found, 0 goes on to the
// next.
int FindOwner(dl_phdr_info* info, size_t, void* data) {
    auto* o = static_cast<Owner*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (ph.p_type == PT_LOAD && o->address >= start && o->address < start + ph.p_memsz) {
            o->base = info->dlpi_addr;
            o->found = true;
            return 1;
        }
    }
    return 0;
}

bool OwnedBy(const void* p, uintptr_t base) {
    Owner o{reinterpret_cast<uintptr_t>(p)};
    dl_iterate_phdr(FindOwner, &o);
    return o.found && o.base == base;
}

// A symbol of the module itself: dlsym also searches what the module links against.
void* OwnSymbol(const Loaded& m, const char* name) {
    void* p = ::dlsym(m.dl, name);
    // An address found in a dependency is refused, so "strlen" from the C library does not pass
    // for an export of the module.
    return p && OwnedBy(p, m.base) ? p : nullptr;
}

Loaded* FindLoaded(HMODULE h) {
    for (auto& m : TheState().loaded)
        if (m.handle == h) return &m;
    return nullptr;
}

// Classes and resources leave; the handle goes stale.
void Detach(Loaded& m) {
    int number = int(VLHandleToDword(m.handle));
    // Read before the classes are unregistered, and keyed by load address because the next load
    // gets another handle.
    TheState().detachedClasses[m.base] = VLModuleClasses(number);
    VLUnregisterModuleClasses(number);
    VLRetireModule(m.handle);
}

// The real path of the file a module name stands for, or empty: one rule for loading and for the test
// whether a module exists.
std::string ResolveModuleFile(LPCSTR lpLibFileName) {
    std::string name = WithExtension(lpLibFileName);
    std::string native;
    // A separator or a drive colon makes it a path, which is never looked for in the program
    // folder.
    if (name.find_first_of("\\/:") != std::string::npos)
        native = VLDosToNative(name.c_str());
    else
        native = MatchInFolder(VLProgramFolder(), name);
    char real[PATH_MAX];
    if (native.empty() || !IsFile(native) || !::realpath(native.c_str(), real)) return {};
    return real;
}

} // namespace

void VLSetProgramFolder(const char* nativeDir, bool programFileToo) {
    TheState().programFolder = nativeDir ? nativeDir : "";
    // Without a folder there is nothing to follow, so NULL clears the flag whatever programFileToo
    // says.
    TheState().programFileFollows = nativeDir && programFileToo;
}

std::string VLProgramFolder() {
    if (!TheState().programFolder.empty()) return TheState().programFolder;
    VLModuleInfo info;
    VLGetModuleInfo(VLProgramModule(), info);
    return DirName(info.nativePath);
}

HMODULE LoadLibrary(LPCSTR lpLibFileName) {
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string path = ResolveModuleFile(lpLibFileName);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    auto& st = TheState();
    // A module already loaded is just counted; its DllMain does not run again.
    for (auto& m : st.loaded)
        if (m.path == path) {
            ++m.count;
            return m.handle;
        }

    // The handle must exist before dlopen, because the module's static objects register their
    // classes while dlopen runs.
    HMODULE h = VLReserveModule();
    // A load may start inside another one, so the earlier value is put back instead of cleared.
    int previous = VLGetRegisteringModule();
    VLSetRegisteringModule(int(VLHandleToDword(h)));
    // RTLD_NOW makes unresolved functions fail here and not at their first call; RTLD_LOCAL keeps
    // the module's symbols out of later lookups by other objects.
    void* dl = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    VLSetRegisteringModule(previous);
    link_map* lm = nullptr;
    if (!dl || ::dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0 || !lm) {
        if (dl) ::dlclose(dl);
        VLAbandonModuleLoad(h);
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    Loaded m{h, dl, lm->l_addr, path, 1};
    VLCompleteModuleLoad(h, m.base, path);

    // A module loaded again after its detach: its code stayed mapped and its static registrations do not
    // run twice, so its classes are registered from the list kept at the detach.
    auto again = st.detachedClasses.find(m.base);
    if (again != st.detachedClasses.end()) {
        VLSetRegisteringModule(int(VLHandleToDword(h)));
        for (CRuntimeClass* c : again->second)
            VLRegisterClass(c);
        VLSetRegisteringModule(previous);
        // The next detach stores a fresh list.
        st.detachedClasses.erase(again);
    }
    // DllMain is optional; one that belongs to a linked library is not called.
    if (auto main = reinterpret_cast<DllMainProc>(OwnSymbol(m, "DllMain"))) {
        if (!main(h, DLL_PROCESS_ATTACH, nullptr)) {
            Detach(m);
            ::dlclose(dl);
            SetLastError(ERROR_DLL_INIT_FAILED);
            return nullptr;
        }
    }
    // Listed after DllMain has agreed, so a refused module never has to be taken out again.
    st.loaded.push_back(m);
    return h;
}

BOOL VLModuleFileExists(LPCSTR lpLibFileName) {
    // Looks for the file without opening it: a file that is no module exists here, yet LoadLibrary
    // fails on it.
    return lpLibFileName && *lpLibFileName && !ResolveModuleFile(lpLibFileName).empty();
}

HMODULE AfxLoadLibrary(LPCSTR lpszModuleName) {
    return LoadLibrary(lpszModuleName);
}

BOOL FreeLibrary(HMODULE hLibModule) {
    Loaded* m = FindLoaded(hLibModule);
    if (!m) {
        VLNoteStaleHandle();
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--m->count > 0) return TRUE;
    // Copied because the erase below destroys the entry m points to.
    Loaded gone = *m;
    auto& v = TheState().loaded;
    v.erase(v.begin() + (m - v.data()));
    if (auto main = reinterpret_cast<DllMainProc>(OwnSymbol(gone, "DllMain")))
        main(gone.handle, DLL_PROCESS_DETACH, nullptr);
    // Comes after DllMain, which can still use the module's classes and resources.
    Detach(gone);
    // RTLD_NODELETE keeps the object mapped: what it handed out stays callable.
    ::dlclose(gone.dl);
    return TRUE;
}

HMODULE GetModuleHandle(LPCSTR lpModuleName) {
    if (!lpModuleName) return VLProgramModule();
    std::string wanted = BaseName(WithExtension(lpModuleName));
    // Just the file name is compared; a directory in the wanted name is dropped.
    for (const auto& m : TheState().loaded)
        if (VLCompareNoCase(VLUtf8ToAnsi(BaseName(m.path)), wanted) == 0) return m.handle;
    for (const auto& info : VLLiveModules())
        if (VLCompareNoCase(VLUtf8ToAnsi(BaseName(info.nativePath)), wanted) == 0) return info.handle;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    VLModuleInfo info;
    if (!VLGetModuleInfo(hModule, info) || !info.live) {
        VLNoteStaleHandle();
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string native = info.nativePath;
    // The program's own file follows the test folder, under its own name.
    if ((!hModule || hModule == VLProgramModule()) && TheState().programFileFollows)
        native = TheState().programFolder + "/" + native.substr(native.find_last_of('/') + 1);
    CString dos = VLNativeToDos(native);
    DWORD n = DWORD(dos.GetLength());
    // The NUL needs room too: with nSize 8 a path of 7 characters fits, while one of 8 is cut to 7
    // and returns 8.
    if (n >= nSize) {
        std::memcpy(lpFilename, dos.c_str(), nSize - 1);
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, dos.c_str(), size_t(n) + 1);
    SetLastError(ERROR_SUCCESS);
    return n;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    Loaded* m = FindLoaded(hModule);
    if (!m) {
        VLNoteStaleHandle();
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!lpProcName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An ordinal is a small number in the pointer itself and must not be read as a string.
    bool byOrdinal = IS_INTRESOURCE(lpProcName);
    if (!byOrdinal)
        if (void* p = OwnSymbol(*m, lpProcName)) return reinterpret_cast<FARPROC>(p);
    // The table's bounds are weak symbols, null when the module enters nothing; the test of e then
    // ends the loop at once.
    if (auto get = reinterpret_cast<VLGetExportTableProc>(OwnSymbol(*m, "VLGetExportTable")))
        if (const VLExportTable* t = get())
            for (const VLExport* e = t->begin; e && e < t->end; ++e) {
                bool hit = byOrdinal ? e->ordinal == UINT(reinterpret_cast<uintptr_t>(lpProcName))
                                     : e->name && std::strcmp(e->name, lpProcName) == 0;
                if (hit) return e->address;
            }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}
