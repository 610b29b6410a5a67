/*
 * Wraps property sets in named streams of a storage, and turns each failure into an OLE exception
 * instead of a return code. Writing goes from StartSet, which stamps the class and code page, to
 * WriteSet, which creates, fills and commits the stream. Reading goes from ReadSet through
 * NeedSection to Value, on which Text and Long are built. Callers therefore need no checks between
 * steps, except for optional streams and properties.
 */
#include "BookStreams.h"

#include "ole/Automation.h"
#include "storage/HResult.h"
#include "storage/StgTypes.h"

#include "model/SThing.h"

namespace book {

const GUID kSummaryFmt = {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};
const GUID kOrrHdr = {0x5B2D8E47, 0xA1C3, 0x4F90, {0x8D, 0x26, 0xE7, 0x3A, 0x05, 0xB1, 0xC9, 0xF4}};
const GUID kThingClass = {0xE4B93C61, 0x27D5, 0x4A0F, {0x9C, 0x1B, 0xD6, 0xF8, 0x04, 0x3E, 0x72, 0xA5}};
const GUID kThingFmt = {0x9A64C0F2, 0x3D7E, 0x4B15, {0xA0, 0xC8, 0x2F, 0x5E, 0x91, 0xD6, 0xB0, 0x73}};
const GUID kPictavHdr = {0x6D0E2B95, 0xF71A, 0x4C83, {0xB4, 0xE9, 0x58, 0xA2, 0xC6, 0xF1, 0x3D, 0x07}};
const GUID kObjectHdr = {0xC17F5A39, 0xE842, 0x4D6B, {0x95, 0xF0, 0x0B, 0x3C, 0x7D, 0x28, 0xA6, 0x14}};

// Used where the stream opened but its contents are not what the caller needs.
void ReadFault() {
    AfxThrowOleException(STG_E_READFAULT);
}

void Check(HRESULT hr) {
    if (FAILED(hr)) AfxThrowOleException(hr);
}

// Property 1 is the code page slot of a property set, so other properties must not use id 1.
void StartSet(SPropertySet& set, const CLSID& clsid, const FMTID& fmtid) {
    set.m_clsid = clsid;
    const short codePage = 1252;
    set.Set(fmtid, 1, &codePage, VT_I2);
}

void WriteSet(IStorage* storage, const char* name, SPropertySet& set, SCODE createFault) {
    SRef<IStream> s;
    const HRESULT hr = storage->CreateStream(name, kStgCreate, 0, 0, &s.p);
    if (FAILED(hr)) AfxThrowOleException(createFault ? createFault : hr);
    if (!set.WriteToStream(s.p)) AfxThrowOleException(STG_E_WRITEFAULT);
    // The commit comes after the whole set is written, and its failure is raised too.
    Check(s.p->Commit(STGC_DEFAULT));
}

BOOL ReadSet(IStorage* storage, const char* name, SPropertySet& set, SCODE openFault, BOOL absentOk) {
    SRef<IStream> s;
    // Streams inside a compound file must be opened with exclusive sharing.
    const HRESULT hr = storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s.p);
    if (FAILED(hr)) {
        // Only a missing stream is forgiven; a locked or damaged one still raises.
        if (absentOk && hr == STG_E_FILENOTFOUND) return FALSE;
        AfxThrowOleException(openFault ? openFault : hr);
    }
    if (!set.ReadFromStream(s.p)) ReadFault();
    return TRUE;
}

SPropertySection* NeedSection(SPropertySet& set, const FMTID& fmtid) {
    SPropertySection* section = set.GetSection(fmtid);
    if (!section) ReadFault();
    return section;
}

const void* Value(SPropertySection* section, DWORD id, DWORD type, BOOL required, DWORD* size) {
    SProperty* p = section->GetProperty(id);
    if (!p || !p->HasValue()) {
        if (required) ReadFault();
        return nullptr;
    }
    // Callers cast the returned pointer unchecked, so the type must match first.
    if (p->m_type != type) ReadFault();
    const void* v = p->Get(size);
    if (!v && type != VT_BLOB) ReadFault();
    // An empty blob yields a non-null pointer, keeping it distinct from an absent property.
    return v ? v : "";
}

CString Text(SPropertySection* section, DWORD id, BOOL required) {
    DWORD size = 0;
    const char* v = static_cast<const char*>(Value(section, id, VT_LPSTR, required, &size));
    if (!v) return CString("");
    // A count without its terminating zero still gives only the counted bytes.
    int n = 0;
    // With size 5 and bytes "ab", NUL, the scan stops at n = 2.
    while (DWORD(n) < size && v[n])
        ++n;
    return CString(v, n);
}

LONG Long(SPropertySection* section, DWORD id) {
    // Being required, an absent value raises before the dereference.
    return *static_cast<const LONG*>(Value(section, id, VT_I4, TRUE));
}

// The caller owns the returned reference and must release it, for example through SRef.
IStorage* CreateSub(IStorage* parent, const char* name) {
    IStorage* s = nullptr;
    Check(parent->CreateStorage(name, kStgCreate, 0, 0, &s));
    return s;
}

IStorage* OpenSub(IStorage* parent, const char* name) {
    IStorage* s = nullptr;
    Check(parent->OpenStorage(name, nullptr, kStgOpen, nullptr, 0, &s));
    return s;
}

} // namespace book
