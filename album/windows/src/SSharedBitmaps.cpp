#include "windows/SSharedBitmaps.h"

#include "gdi/CGdiObject.h"
#include "resources/Resources.h"
#include "ui/Icons.h"

#include <map>
#include <memory>

namespace {

struct Entry {
    CBitmap bitmap;
    CSize size;
};

std::map<UINT, std::unique_ptr<Entry>>& Cache() {
    // Kept past the end of main: windows may still draw while statics go.
    static auto* cache = new std::map<UINT, std::unique_ptr<Entry>>;
    return *cache;
}

Entry* Find(UINT id) {
    auto& cache = Cache();
    if (auto it = cache.find(id); it != cache.end()) return it->second.get();
    // A failed load is not remembered, so a later caller tries again.
    HBITMAP h = LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
    if (!h) return nullptr;
    auto entry = std::make_unique<Entry>();
    entry->bitmap.Attach(h);
    BITMAP info{};
    entry->bitmap.GetBitmap(&info);
    entry->size = CSize(info.bmWidth, info.bmHeight);
    return cache.emplace(id, std::move(entry)).first->second.get();
}

} // namespace

CBitmap* SSharedBitmaps::Get(UINT id) {
    Entry* e = Find(id);
    return e ? &e->bitmap : nullptr;
}

CSize SSharedBitmaps::GetSize(UINT id) {
    Entry* e = Find(id);
    return e ? e->size : CSize(0, 0);
}
