// The plug-in's module, its strings and the entry points that are not about one direction.

#include "CalPlugin.h"

#include "modules/Modules.h"
#include "resources/ModuleTable.h"
#include "resources/Resources.h"

#include <cstring>

namespace cal {

// Order is the contract: GetImportFields pairs place i with string kFirstFieldName + i, so kTime
// at place 2 takes string 23. Moving an id means moving its string too.
const WORD kFieldIds[kFieldCount] = {kEventName, kStartDate, kTime,      kEndTime,      kFrom,   kTo,
                                     kPriority,  kDayOfWeek, kFrequency, kPosition,     kStyle,  kPicture,
                                     kPictureStyle, kBanner, kExclusions, kColor,       kWeekend, kHidden};

namespace {
HINSTANCE g_module = nullptr;
} // namespace

HINSTANCE Module() {
    return g_module;
}

void SetModule(HINSTANCE module) {
    g_module = module;
}

// Works in two passes: the first reads every string and adds up the bytes, the second packs them
// end to end in one block of exactly that size.
BOOL StringBlock::Load(HINSTANCE module) {
    Free();
    std::vector<CString> texts(kBlockStrings);
    DWORD total = 0;
    for (UINT id = 0; id < kBlockStrings; ++id) {
        char buf[256] = {};
        // A fresh zeroed buffer each round keeps a string that fails to load from inheriting the
        // one before it; it then costs one byte, its terminator.
        LoadString(module, id, buf, sizeof buf);
        texts[id] = buf;
        total += DWORD(texts[id].GetLength() + 1);
    }
    m_block = GlobalAlloc(GHND, total);
    if (!m_block) return FALSE;
    // The block stays locked after a successful return, because m_strings points straight into it;
    // Free does the unlocking.
    char* p = static_cast<char*>(GlobalLock(m_block));
    if (!p) {
        GlobalFree(m_block);
        m_block = nullptr;
        return FALSE;
    }
    for (UINT id = 0; id < kBlockStrings; ++id) {
        m_strings[id] = p;
        std::memcpy(p, static_cast<const char*>(texts[id]), size_t(texts[id].GetLength() + 1));
        p += texts[id].GetLength() + 1;
    }
    return TRUE;
}

void StringBlock::Free() {
    // Makes a repeated Free harmless, which matters because Load, the destructor and DllMain's
    // detach all call it.
    if (!m_block) return;
    GlobalUnlock(m_block);
    GlobalFree(m_block);
    m_block = nullptr;
    for (auto& s : m_strings)
        s = nullptr;
}

DWORD PairToDay(WORD year, WORD dayOfYear) {
    if (year == 0) return 0;
    VLDate d;
    if (!d.DayOfYearToDate(year, dayOfYear)) return 0;
    return d.JulianDate();
}

} // namespace cal

using namespace cal;

extern "C" {

__attribute__((visibility("default"))) int LibMain(HINSTANCE module, WORD, WORD, LPSTR) {
    SetModule(module);
    return 1;
}

// Attach stores the module handle through LibMain, which the LoadString calls here rely on through
// Module().
__attribute__((visibility("default"))) BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // A converter registers nothing with the program: its string ids overlap velres's.
        VLLeaveResourceChain(module);
        return LibMain(module, 0, 0, nullptr);
    }
    if (reason == DLL_PROCESS_DETACH) {
        Import().Close();
        Exporting().strings.Free();
    }
    return TRUE;
}

__attribute__((visibility("default"))) int ImportVersion() {
    return 1;
}

__attribute__((visibility("default"))) int ImportType() {
    return 3;
}

__attribute__((visibility("default"))) int ImportDescription(CString& description) {
    // The resource handle is shared with the host program, so it is put back before returning.
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(Module());
    char text[256] = {};
    LoadString(Module(), kDescription, text, sizeof text);
    description = text;
    AfxSetResourceHandle(previous);
    return 1;
}

__attribute__((visibility("default"))) int ImportSetInstance(HINSTANCE module) {
    SetModule(module);
    return 1;
}

// Returns a newly allocated list that is not kept here, or null if the list cannot be allocated.
__attribute__((visibility("default"))) ImportFieldList* GetImportFields() {
    auto* list = new (std::nothrow) ImportFieldList;
    if (!list) return nullptr;
    char name[256];
    for (int i = 0; i < kFieldCount; ++i) {
        // The buffer is reused, so without this a missing string could repeat the previous field's
        // name.
        name[0] = '\0';
        LoadString(Module(), UINT(kFirstFieldName + i), name, sizeof name);
        list->Add(new ImportField(WORD(i), kFieldIds[i], name));
    }
    return list;
}

} // extern "C"
