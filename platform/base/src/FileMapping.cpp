/*
 * Provides Win32 file mappings backed by process memory instead of files. CreateFileMapping makes
 * a zero-filled section, or joins the live one of the same name, and OpenFileMapping finds one by
 * name. MapViewOfFile hands out a pointer straight into the section's bytes. Handles and views
 * each own a share of the section while the name table holds a weak reference, so a view outlives
 * its handle and the memory goes with the last owner.
 */
#include "base/FileMapping.h"

#include "base/Win32File.h"

#include "KernelObjects.h"

#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace vl_files_detail {

namespace {

struct Section {
    std::string name;
    // Sized once at creation; resizing it would leave the mapped views dangling.
    std::vector<BYTE> bytes;
};

struct MappingObject : KernelObject {
    std::shared_ptr<Section> section;
    // Belongs to the handle, not the section: two handles to one section may differ.
    bool canWrite = false;
};

// Named sections, kept alive by their handles and views only.
std::map<std::string, std::weak_ptr<Section>>& Names() {
    static std::map<std::string, std::weak_ptr<Section>> names;
    return names;
}

// Keyed by the address given to the caller, which is all UnmapViewOfFile receives.
std::map<const void*, std::shared_ptr<Section>>& Views() {
    static std::map<const void*, std::shared_ptr<Section>> views;
    return views;
}

// Null and empty names find nothing. An entry whose section has died is removed on the way.
std::shared_ptr<Section> Named(LPCSTR name) {
    if (!name || !*name) return nullptr;
    auto it = Names().find(name);
    if (it == Names().end()) return nullptr;
    auto s = it->second.lock();
    if (!s) Names().erase(it);
    return s;
}

HANDLE NewHandle(std::shared_ptr<Section> s, bool canWrite) {
    auto obj = std::make_unique<MappingObject>();
    obj->section = std::move(s);
    obj->canWrite = canWrite;
    return AddKernel(std::move(obj));
}

} // namespace

} // namespace vl_files_detail

using namespace vl_files_detail;

HANDLE CreateFileMapping(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                         DWORD dwMaximumSizeLow, LPCSTR lpName) {
    if (hFile != INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // With no file to take a size from, zero is refused, as is a size beyond 32 bits.
    if (dwMaximumSizeHigh || dwMaximumSizeLow == 0 ||
        (flProtect != PAGE_READONLY && flProtect != PAGE_READWRITE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The existing section keeps its size, whatever size was asked for.
    if (auto s = Named(lpName)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return NewHandle(s, flProtect == PAGE_READWRITE);
    }
    auto s = std::make_shared<Section>();
    try {
        s->bytes.assign(dwMaximumSizeLow, 0);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Registered after the allocation, so a failed one leaves no name behind.
    if (lpName && *lpName) {
        s->name = lpName;
        Names()[s->name] = s;
    }
    // Callers tell a new section from a joined one by the last error, so a stale value must not
    // remain.
    SetLastError(ERROR_SUCCESS);
    return NewHandle(s, flProtect == PAGE_READWRITE);
}

HANDLE OpenFileMapping(DWORD dwDesiredAccess, BOOL, LPCSTR lpName) {
    auto s = Named(lpName);
    if (!s) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return NewHandle(s, (dwDesiredAccess & FILE_MAP_WRITE) != 0);
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, DWORD dwNumberOfBytesToMap) {
    auto* m = FindKernel<MappingObject>(hFileMappingObject);
    if (!m) return nullptr;
    if ((dwDesiredAccess & FILE_MAP_WRITE) && !m->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    size_t size = m->section->bytes.size();
    // Comparing with the remainder avoids overflow in offset plus count. In a section of 4096
    // bytes, offset 4000 allows up to 96; a count of 0 passes and yields the same pointer.
    if (dwFileOffsetHigh || dwFileOffsetLow >= size || dwNumberOfBytesToMap > size - dwFileOffsetLow) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BYTE* p = m->section->bytes.data() + dwFileOffsetLow;
    // One view per address: a second view of the same place shares the entry.
    Views()[p] = m->section;
    return p;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
    // The address must be exactly the one MapViewOfFile returned. Erasing the entry frees the
    // bytes if no other owner is left.
    if (Views().erase(lpBaseAddress) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
