#include "Handles.h"

#include "base/Handle.h"
#include "gdi/GdiTestHooks.h"

#include <unordered_map>

namespace vlgdi {
namespace {

struct Table {
    std::unordered_map<DWORD, std::unique_ptr<GdiThing>> things;
    DWORD next = 0x10000;
    DWORD stale = 0;
    int stock = 0;
};

Table& T() {
    static Table* t = new Table; // outlives every static that might still release handles at exit
    return *t;
}

} // namespace

DWORD AddHandle(std::unique_ptr<GdiThing> thing) {
    Table& t = T();
    DWORD h = t.next++;
    thing->handle = h;
    t.things.emplace(h, std::move(thing));
    return h;
}

GdiThing* FindHandle(DWORD h, DWORD type) {
    if (h == 0) return nullptr;
    auto it = T().things.find(h);
    if (it == T().things.end() || (type && it->second->type != type)) {
        NoteStale();
        return nullptr;
    }
    return it->second.get();
}

GdiThing* FindHandleQuiet(DWORD h) {
    auto it = T().things.find(h);
    return it == T().things.end() ? nullptr : it->second.get();
}

void RemoveHandle(DWORD h) {
    auto it = T().things.find(h);
    if (it == T().things.end()) return;
    // Destroying may release further handles; take the entry out first.
    std::unique_ptr<GdiThing> gone = std::move(it->second);
    T().things.erase(it);
}

void NoteStale() {
    ++T().stale;
}

int LiveCount() {
    return int(T().things.size());
}

DWORD StaleCount() {
    return T().stale;
}
void ResetStale() {
    T().stale = 0;
}

} // namespace vlgdi
