/*
 * Answers Win32-style resource and string lookups from the entries held in the module records. A
 * find turns type and name into ids, looks the pair up in one module's index and hands back a
 * number that stands for a position in a shared list of found entries; loading shifts that number
 * into a second range, and locking turns it back into a pointer to the entry's bytes. String loads
 * use the same index, either in one module or along the module chain. Injected "missing" ids are
 * shared state consulted by both kinds of lookup.
 */
#include "resources/Resources.h"

#include "ModuleState.h"

#include "base/CString.h"
#include "resformat/ByteIO.h"
#include "resformat/Cp1252.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

constexpr DWORD kFirstRsrc = 0x10000;
// Loaded-resource handles have a range of their own, apart from the memory calls' handles.
constexpr DWORD kFirstGlobal = 0x40000000;

struct Found {
    HINSTANCE module;
    size_t entry;
};

// A position in found is the handle's value less its base, so entries are appended and not removed
// or reordered; otherwise handles already given out would name other resources. A null
// resourceHandle stands for the program module.
struct State {
    std::vector<Found> found;
    HINSTANCE resourceHandle = nullptr;
    std::set<std::pair<VLResId, VLResId>> missing;
    std::set<UINT> missingStrings;
};

// Built on first use and not destroyed, so calls made from static constructors or destructors
// elsewhere still find a live State.
State& TheState() {
    static State* s = new State;
    return *s;
}

// MAKEINTRESOURCE(n), "#n", or a name compared upper-case.
bool ToId(LPCSTR p, VLResId& out) {
    if (!p) return false;
    if (IS_INTRESOURCE(p)) {
        out = VLResId::Ordinal(WORD(reinterpret_cast<uintptr_t>(p)));
        return true;
    }
    // "#130" gives ordinal 130. "#" alone and "#12a" are refused rather than taken as names.
    if (p[0] == '#') {
        DWORD v = 0;
        const char* q = p + 1;
        if (!*q) return false;
        for (; *q; ++q) {
            if (*q < '0' || *q > '9') return false;
            v = v * 10 + DWORD(*q - '0');
            // Checked after each digit, so v cannot overflow however long the text is: "#65536"
            // stops here.
            if (v > 0xFFFF) return false;
        }
        out = VLResId::Ordinal(WORD(v));
        return true;
    }
    if (!*p) return false;
    out = VLResId::Name(VLAnsiToUtf16(p));
    return true;
}

// The same module and entry give the same handle again, so repeated finds do not grow the list.
// The third distinct entry found gets 0x10002.
HRSRC HandleFor(HINSTANCE module, size_t entry) {
    auto& found = TheState().found;
    for (size_t i = 0; i < found.size(); ++i)
        if (found[i].module == module && found[i].entry == entry)
            return VLHandleFromDword<HRSRC>(DWORD(kFirstRsrc + i));
    found.push_back(Found{module, entry});
    return VLHandleFromDword<HRSRC>(DWORD(kFirstRsrc + found.size() - 1));
}

// The entry behind a resource handle while its module lives.
const VLResEntry* EntryOf(DWORD index) {
    auto& found = TheState().found;
    if (index >= found.size()) {
        VLNoteStaleHandle();
        return nullptr;
    }
    // The list outlives modules, so the record is looked up afresh on each use and the entry index
    // checked against it.
    VLModuleRecord* r = VLLiveRecord(found[index].module);
    if (!r || found[index].entry >= r->entries.size()) return nullptr;
    return &r->entries[found[index].entry];
}

const VLResEntry* EntryOfRsrc(HRSRC h) {
    DWORD v = VLHandleToDword(h);
    if (v < kFirstRsrc || v >= kFirstGlobal) {
        VLNoteStaleHandle();
        return nullptr;
    }
    return EntryOf(v - kFirstRsrc);
}

// The injected ids are tested before the index and apply to every module. The key is type first,
// then name.
const std::vector<size_t>* Lookup(VLModuleRecord& r, const VLResId& type, const VLResId& name) {
    if (TheState().missing.count({type, name})) return nullptr;
    auto it = r.index.find({type, name});
    return it == r.index.end() ? nullptr : &it->second;
}

// A language below zero means that the first hit will do. Type comes before name here, the reverse
// of FindResource's parameters.
HRSRC Find(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, int language) {
    VLResId type, name;
    if (!ToId(lpType, type) || !ToId(lpName, name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    VLModuleRecord* r = VLLiveRecord(hModule);
    if (!r) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const std::vector<size_t>* hits = Lookup(*r, type, name);
    if (!hits) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // An entry in the wanted language replaces the first hit; when there is none, the first hit
    // stands and the call still succeeds.
    size_t pick = hits->front();
    if (language >= 0)
        for (size_t i : *hits)
            if (r->entries[i].language == language) {
                pick = i;
                break;
            }
    // The record's own handle is stored, not hModule, so the null shorthand and the real program
    // handle lead to one list entry.
    return HandleFor(r->info.handle, pick);
}

// String id of a module, as UTF-16; false when the module has no such string or it is empty.
bool StringOf(VLModuleRecord& r, UINT id, std::u16string& out) {
    // Larger ids must stop here, because the block number is cut to a WORD below: 0x100000 would
    // otherwise land in block 1.
    if (id > 0xFFFF || TheState().missingStrings.count(id)) return false;
    const std::vector<size_t>* hits =
        Lookup(r, VLResId::Ordinal(VLRT_STRING), VLResId::Ordinal(WORD(id / 16 + 1)));
    if (!hits) return false;
    try {
        VLByteReader br(r.entries[hits->front()].data);
        // Strings lie in blocks of 16, each string a length word and that many UTF-16 units. Id 31
        // is in block 31 / 16 + 1 = 2, behind 15 strings that are stepped over.
        for (UINT i = 0; i < id % 16; ++i)
            br.Skip(size_t(br.Word()) * 2);
        WORD n = br.Word();
        auto chars = br.Bytes(size_t(n) * 2);
        out.clear();
        for (size_t i = 0; i < chars.size(); i += 2)
            out.push_back(char16_t(chars[i] | (chars[i + 1] << 8)));
    } catch (const VLFormatError&) {
        return false;
    }
    return !out.empty();
}

// Needs size of at least 1, which both callers check. Four characters into a buffer of 4 give
// three and the terminator, and the result is 3.
int CopyString(const std::u16string& text, LPSTR buf, int size) {
    std::string ansi = VLUtf16ToAnsi(text);
    int n = vlmin(int(ansi.size()), size - 1);
    std::memcpy(buf, ansi.data(), size_t(n));
    buf[n] = 0;
    return n;
}

int ChainStringLoader(UINT id, char* buf, int size) {
    return AfxLoadString(id, buf, UINT(size));
}

// CString::LoadString reaches the chain as soon as this library is loaded.
struct RegisterLoader {
    RegisterLoader() { VLSetStringLoader(ChainStringLoader); }
} g_registerLoader;

} // namespace

HRSRC FindResource(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
    return Find(hModule, lpType, lpName, -1);
}

HRSRC FindResourceEx(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage) {
    return Find(hModule, lpType, lpName, wLanguage);
}

HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo) {
    // This check has to come first: it proves that the index lies inside found before the line
    // below uses it.
    if (!EntryOfRsrc(hResInfo)) return nullptr;
    DWORD index = VLHandleToDword(hResInfo) - kFirstRsrc;
    HINSTANCE owner = TheState().found[index].module;
    if (hModule && hModule != owner) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!hModule && owner != VLProgramModule()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Nothing is copied or allocated; handle 0x10002 simply becomes 0x40000002.
    return VLHandleFromDword<HGLOBAL>(kFirstGlobal + index);
}

LPVOID LockResource(HGLOBAL hResData) {
    DWORD v = VLHandleToDword(hResData);
    if (v < kFirstGlobal) {
        VLNoteStaleHandle();
        return nullptr;
    }
    const VLResEntry* e = EntryOf(v - kFirstGlobal);
    // The pointer goes straight into the module record's data, so writing through it would change
    // the resource for later readers.
    return e ? const_cast<BYTE*>(e->data.data()) : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo) {
    const VLResEntry* e = EntryOfRsrc(hResInfo);
    return e ? DWORD(e->data.size()) : 0;
}

// There is nothing to release, and the handle works as before afterwards.
BOOL FreeResource(HGLOBAL) {
    return FALSE;
}

int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax) {
    if (!lpBuffer || nBufferMax <= 0) return 0;
    // Terminated before the lookup, so a failed load leaves an empty string. Only the given module
    // is searched, not the chain.
    lpBuffer[0] = 0;
    VLModuleRecord* r = VLLiveRecord(hInstance);
    std::u16string text;
    if (!r || !StringOf(*r, uID, text)) return 0;
    return CopyString(text, lpBuffer, nBufferMax);
}

HINSTANCE AfxGetResourceHandle() {
    HINSTANCE h = TheState().resourceHandle;
    return h ? h : VLProgramModule();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
    TheState().resourceHandle = hInstResource;
}

HINSTANCE AfxGetInstanceHandle() {
    return VLProgramModule();
}

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
    VLResId type, name;
    if (ToId(lpszType, type) && ToId(lpszName, name))
        for (VLModuleRecord* r : VLChainRecords())
            if (Lookup(*r, type, name)) return r->info.handle;
    return AfxGetResourceHandle();
}

int AfxLoadString(UINT nID, LPSTR lpszBuf, UINT nMaxBuf) {
    if (!lpszBuf || nMaxBuf == 0) return 0;
    lpszBuf[0] = 0;
    std::u16string text;
    // The first module in the chain with a non-empty string wins. The size is capped because
    // CopyString takes an int, and a larger UINT would turn negative.
    for (VLModuleRecord* r : VLChainRecords())
        if (StringOf(*r, nID, text)) return CopyString(text, lpszBuf, int(vlmin<UINT>(nMaxBuf, INT32_MAX)));
    return 0;
}

std::vector<HINSTANCE> VLResourceChain() {
    std::vector<HINSTANCE> out;
    for (VLModuleRecord* r : VLChainRecords())
        out.push_back(r->info.handle);
    return out;
}

void VLInjectMissingResource(LPCSTR lpType, LPCSTR lpName) {
    VLResId type, name;
    // The ids pass through ToId so that they compare equal to those a later find builds; ids it
    // refuses are ignored.
    if (ToId(lpType, type) && ToId(lpName, name)) TheState().missing.insert({type, name});
}

void VLInjectMissingString(UINT nID) {
    TheState().missingStrings.insert(nID);
}

void VLClearMissingResources() {
    TheState().missing.clear();
    TheState().missingStrings.clear();
}
