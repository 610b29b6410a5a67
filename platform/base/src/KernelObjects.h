#pragma once
// The one table behind HANDLE values: files, find searches and file mappings.

#include "HandleTable.h"

#include <memory>

namespace vl_files_detail {

struct KernelObject {
    virtual ~KernelObject() = default;
    // Find searches end with FindClose only.
    virtual bool ClosedByCloseHandle() const { return true; }
};

VLHandleTable<std::unique_ptr<KernelObject>>& KernelTable();

// The object of a live handle of kind T; NULL (stale count bumped, ERROR_INVALID_HANDLE) otherwise.
template <typename T> T* FindKernel(HANDLE h) {
    auto* p = KernelTable().Find(reinterpret_cast<uintptr_t>(h));
    T* obj = p ? dynamic_cast<T*>(p->get()) : nullptr;
    if (p && !obj) VLNoteStaleHandle();
    if (!obj) SetLastError(ERROR_INVALID_HANDLE);
    return obj;
}

inline HANDLE AddKernel(std::unique_ptr<KernelObject> obj) {
    return VLHandleFromDword<HANDLE>(KernelTable().Add(std::move(obj)));
}

} // namespace vl_files_detail
