#pragma once
// One table for every GDI handle (objects, DCs, metafiles): HGDIOBJ mixes the kinds, so their numbers
// must not meet. Numbers start at 0x10000 and are never reused.

#include "gdi/GdiTypes.h"

#include <memory>

namespace vlgdi {

struct GdiThing {
    DWORD type = 0; // OBJ_*
    DWORD handle = 0;
    virtual ~GdiThing() = default;
};

DWORD AddHandle(std::unique_ptr<GdiThing> thing);
// NULL, counted as stale, when the number is unknown or of another kind (type 0 accepts any kind).
GdiThing* FindHandle(DWORD h, DWORD type);
GdiThing* FindHandleQuiet(DWORD h);
void RemoveHandle(DWORD h);
void NoteStale();
int LiveCount();

inline DWORD HVal(const void* h) {
    return DWORD(reinterpret_cast<uintptr_t>(h));
}
template <typename H> H MakeH(DWORD v) {
    return reinterpret_cast<H>(uintptr_t(v));
}

} // namespace vlgdi
