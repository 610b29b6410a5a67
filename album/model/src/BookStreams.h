#pragma once
// The book's header streams: property sets written to and read from named streams of a storage.

#include "model/SPropertySet.h"

#include "base/CString.h"
#include "storage/Interfaces.h"

// One reference, released at the end of the scope.
template <class T> struct SRef {
    T* p = nullptr;
    SRef() = default;
    SRef(const SRef&) = delete;
    SRef& operator=(const SRef&) = delete;
    ~SRef() {
        if (p) p->Release();
    }
    T* Detach() {
        T* t = p;
        p = nullptr;
        return t;
    }
};

namespace book {

extern const GUID kSummaryFmt, kOrrHdr, kThingClass, kThingFmt, kPictavHdr, kObjectHdr;

// A set whose header carries clsid, with the code page as its first property.
void StartSet(SPropertySet& set, const CLSID& clsid, const FMTID& fmtid);
// createFault 0: a stream that cannot be created raises the create's own error.
void WriteSet(IStorage* storage, const char* name, SPropertySet& set, SCODE createFault);
// FALSE when the stream is absent and absentOk; otherwise an absent stream raises openFault (0: the
// open's own error) and an unreadable set the read fault.
BOOL ReadSet(IStorage* storage, const char* name, SPropertySet& set, SCODE openFault, BOOL absentOk = FALSE);
SPropertySection* NeedSection(SPropertySet& set, const FMTID& fmtid);
// The value of a property of that type; null when absent, the read fault when required or mistyped.
const void* Value(SPropertySection* section, DWORD id, DWORD type, BOOL required, DWORD* size = nullptr);
CString Text(SPropertySection* section, DWORD id, BOOL required);
LONG Long(SPropertySection* section, DWORD id);
[[noreturn]] void ReadFault();
void Check(HRESULT hr);
IStorage* CreateSub(IStorage* parent, const char* name);
IStorage* OpenSub(IStorage* parent, const char* name);

} // namespace book
