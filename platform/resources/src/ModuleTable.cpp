/*
 * Keeps a record for each module and works out the order in which their resources are searched.
 * Blobs arrive through VLAttachResourceBlob: outside a load by name they go to their module at
 * once, during one they wait in the pending list until VLCompleteModuleLoad or VLAbandonModuleLoad
 * hands them out. Handles are positions in the record list, so records are marked dead but never
 * removed.
 */
#include "ModuleState.h"

#include "resources/Resources.h"

#include <algorithm>
#include <climits>
#include <link.h>
#include <unistd.h>

namespace {

// A handle is this number plus the record's index, so the third record has 0x10002.
constexpr DWORD kFirstModule = 0x10000;

struct Blob {
    uintptr_t base;
    std::span<const BYTE> bytes;
};

struct Table {
    // Held by pointer so that a record keeps its address when the list grows; callers keep raw
    // pointers to records.
    std::vector<std::unique_ptr<VLModuleRecord>> records;
    // Raised before use, so the first order given is 1 and 0 stays free to mean outside the chain.
    unsigned chainCounter = 0;
    HINSTANCE loading = nullptr;
    std::vector<Blob> pending;
    // Every blob seen, by the object holding it: a module loaded again after its detach keeps its code
    // mapped, and its constructors do not run twice.
    std::vector<Blob> known;
};

// Never destroyed: modules may look resources up while the process ends.
Table& TheTable() {
    // Created on first use, because blobs may be attached by constructors that run before main.
    static Table* t = new Table;
    return *t;
}

struct Found {
    uintptr_t address;
    uintptr_t base = 0;
    std::string name;
    bool first = false;
    bool found = false;
    int index = 0;
};

int FindObject(dl_phdr_info* info, size_t, void* data) {
    auto* f = static_cast<Found*>(data);
    // Counts the objects visited, since the first one reported is the program itself.
    int index = f->index++;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        // The size in memory is used, not the size in the file, so zero-filled data at the end of
        // a segment counts too.
        if (f->address >= start && f->address < start + ph.p_memsz) {
            f->base = info->dlpi_addr;
            f->name = info->dlpi_name ? info->dlpi_name : "";
            f->first = index == 0;
            f->found = true;
            return 1;
        }
    }
    return 0;
}

// The ELF object an address lies in: its load address, file and whether it is the program.
Found ObjectOf(const void* address) {
    Found f;
    f.address = reinterpret_cast<uintptr_t>(address);
    dl_iterate_phdr(FindObject, &f);
    return f;
}

int FirstObject(dl_phdr_info* info, size_t, void* data) {
    *static_cast<uintptr_t*>(data) = info->dlpi_addr;
    return 1;
}

std::string ProgramPath() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink adds no terminator, so the length comes from its result. A failure gives an empty
    // path.
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

HINSTANCE HandleOf(size_t index) {
    return VLHandleFromDword<HINSTANCE>(DWORD(kFirstModule + index));
}

VLModuleRecord* RecordOf(HINSTANCE h) {
    DWORD v = VLHandleToDword(h);
    auto& t = TheTable();
    // The lower bound is tested first because the unsigned subtraction would wrap for smaller
    // values.
    if (v < kFirstModule || v - kFirstModule >= t.records.size()) return nullptr;
    return t.records[v - kFirstModule].get();
}

VLModuleRecord* NewRecord(VLModuleKind kind, uintptr_t base, const std::string& path) {
    auto& t = TheTable();
    auto r = std::make_unique<VLModuleRecord>();
    // The handle is taken from the size before the push, which is the index the record is about to
    // get.
    r->info.handle = HandleOf(t.records.size());
    r->info.kind = kind;
    r->info.base = base;
    r->info.nativePath = path;
    r->info.live = true;
    t.records.push_back(std::move(r));
    return t.records.back().get();
}

// A blob that does not parse gives the module no resources; the module itself still loads.
void SetBlob(VLModuleRecord& r, std::span<const BYTE> blob) {
    r.blob = blob;
    r.entries.clear();
    r.index.clear();
    if (!VLParseResBlob(blob, r.entries)) return;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const auto& e = r.entries[i];
        // Parsed names keep their stored case; the index needs them in upper case for lookups
        // without case.
        VLResId type = e.type.IsOrdinal() ? e.type : VLResId::Name(e.type.name);
        VLResId name = e.name.IsOrdinal() ? e.name : VLResId::Name(e.name.name);
        // Records that differ only in language share a key, so a key can hold several positions.
        r.index[{type, name}].push_back(i);
    }
    r.info.hasResources = !r.entries.empty();
    // The latest blob gets the highest order, which puts its module first among the extensions.
    r.chainOrder = ++TheTable().chainCounter;
}

VLModuleRecord* LiveRecordByBase(uintptr_t base) {
    for (auto& r : TheTable().records)
        if (r->info.live && !r->reserved && r->info.base == base && r->info.kind != VLModuleKind::Loaded)
            return r.get();
    return nullptr;
}

uintptr_t OwnBase() {
    // The address of this function tells which object holds the layer itself; a blob from that
    // object marks the class library.
    static uintptr_t base = ObjectOf(reinterpret_cast<const void*>(&OwnBase)).base;
    return base;
}

// A blob outside a load by name belongs to the program, to a link-time library or to the class library.
void AttachStatic(const Blob& b, const Found& where) {
    VLModuleRecord* r = nullptr;
    // The program is tested first, so a blob in the program's own file goes to it even when this
    // code is linked into the same file.
    if (where.first) r = &*TheTable().records[VLHandleToDword(VLProgramModule()) - kFirstModule];
    if (!r) r = LiveRecordByBase(b.base);
    if (!r) {
        VLModuleKind kind = b.base == OwnBase() ? VLModuleKind::ClassLibrary : VLModuleKind::Library;
        r = NewRecord(kind, b.base, where.name);
    }
    SetBlob(*r, b.bytes);
}

} // namespace

extern "C" void VLAttachResourceBlob(const unsigned char* blob, size_t size) {
    auto& t = TheTable();
    // The blob's own address tells which module it came from; the caller passes no handle.
    Found where = ObjectOf(blob);
    Blob b{where.base, std::span<const BYTE>(blob, size)};
    t.known.push_back(b);
    if (t.loading)
        t.pending.push_back(b);
    else
        AttachStatic(b, where);
}

HINSTANCE VLProgramModule() {
    auto& t = TheTable();
    for (auto& r : t.records)
        if (r->info.kind == VLModuleKind::Program) return r->info.handle;
    // The program's record is made on the first request, whichever call that comes from.
    uintptr_t base = 0;
    dl_iterate_phdr(FirstObject, &base);
    return NewRecord(VLModuleKind::Program, base, ProgramPath())->info.handle;
}

VLModuleRecord* VLLiveRecord(HINSTANCE h) {
    if (!h) h = VLProgramModule();
    VLModuleRecord* r = RecordOf(h);
    if (!r || !r->info.live || r->reserved) {
        VLNoteStaleHandle();
        return nullptr;
    }
    return r;
}

bool VLGetModuleInfo(HINSTANCE h, VLModuleInfo& info) {
    // A retired module still answers, with live set to false; only unknown handles and loads in
    // progress are refused.
    VLModuleRecord* r = RecordOf(h ? h : VLProgramModule());
    if (!r || r->reserved) return false;
    info = r->info;
    return true;
}

std::vector<VLModuleInfo> VLLiveModules() {
    VLProgramModule();
    std::vector<VLModuleInfo> out;
    for (auto& r : TheTable().records)
        if (r->info.live && !r->reserved) out.push_back(r->info);
    return out;
}

std::vector<VLModuleRecord*> VLChainRecords() {
    std::vector<VLModuleRecord*> out;
    auto add = [&](VLModuleRecord* r) {
        // A module can qualify more than once, for example as resource handle and as extension;
        // its first place counts.
        if (r && r->info.live && !r->reserved && std::find(out.begin(), out.end(), r) == out.end())
            out.push_back(r);
    };
    // The chain order is not tested here, so a module that left the chain is still searched first
    // while it is the resource handle.
    add(RecordOf(AfxGetResourceHandle()));
    add(RecordOf(VLProgramModule()));
    std::vector<VLModuleRecord*> extensions;
    for (auto& r : TheTable().records)
        if ((r->info.kind == VLModuleKind::Library || r->info.kind == VLModuleKind::Loaded) && r->chainOrder)
            extensions.push_back(r.get());
    std::sort(extensions.begin(), extensions.end(),
              [](VLModuleRecord* a, VLModuleRecord* b) { return a->chainOrder > b->chainOrder; });
    for (auto* r : extensions)
        add(r);
    for (auto& r : TheTable().records)
        if (r->info.kind == VLModuleKind::ClassLibrary) add(r.get());
    return out;
}

HINSTANCE VLReserveModule() {
    VLProgramModule();
    auto& t = TheTable();
    // Base and path stay empty until the load completes, and the reserved flag hides the record
    // from lookups until then.
    VLModuleRecord* r = NewRecord(VLModuleKind::Loaded, 0, "");
    r->reserved = true;
    t.loading = r->info.handle;
    t.pending.clear();
    return r->info.handle;
}

void VLCompleteModuleLoad(HINSTANCE h, uintptr_t base, const std::string& nativePath) {
    auto& t = TheTable();
    VLModuleRecord* r = RecordOf(h);
    if (t.loading == h) t.loading = nullptr;
    // Taken out of the table first, so the list is empty for the next load.
    std::vector<Blob> pending = std::move(t.pending);
    t.pending.clear();
    if (!r) return;
    r->reserved = false;
    r->info.base = base;
    r->info.nativePath = nativePath;
    bool own = false;
    for (const auto& b : pending) {
        // The first blob at the module's own base is its own.
        if (b.base == base && !own) {
            SetBlob(*r, b.bytes);
            own = true;
        } else {
            // A library the module depends on, mapped by the same load.
            AttachStatic(b, ObjectOf(b.bytes.data()));
        }
    }
    // No blob of its own arrived, as when an object still mapped is loaded again; one seen earlier
    // at the same base is used instead.
    if (!own)
        for (const auto& b : t.known)
            if (b.base == base) {
                SetBlob(*r, b.bytes);
                break;
            }
}

void VLAbandonModuleLoad(HINSTANCE h) {
    auto& t = TheTable();
    VLModuleRecord* r = RecordOf(h);
    if (t.loading == h) t.loading = nullptr;
    std::vector<Blob> pending = std::move(t.pending);
    t.pending.clear();
    // None of these blobs goes to the abandoned handle; each is attached to the object that holds
    // it.
    for (const auto& b : pending)
        AttachStatic(b, ObjectOf(b.bytes.data()));
    if (r) {
        r->reserved = false;
        // The record stays in the list as dead, so its number is not given out again.
        r->info.live = false;
    }
}

void VLLeaveResourceChain(HINSTANCE h) {
    // Only the order is cleared: the module stays live and keeps its entries.
    if (VLModuleRecord* r = RecordOf(h)) r->chainOrder = 0;
}

void VLRetireModule(HINSTANCE h) {
    VLModuleRecord* r = RecordOf(h);
    if (!r || !r->info.live) return;
    r->info.live = false;
    r->chainOrder = 0;
    // Resetting the resource handle lets it fall back to the program instead of naming a dead
    // module.
    if (AfxGetResourceHandle() == h) AfxSetResourceHandle(nullptr);
}
