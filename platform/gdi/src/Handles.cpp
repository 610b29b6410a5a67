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

namespace {

// Drawing looks the same few handles up again and again; numbers are never reused, so a slot stays right
// until its handle is removed.
struct Recent {
    DWORD h = 0;
    GdiThing* thing = nullptr;
};
Recent g_recent[64];

GdiThing* Lookup(DWORD h) {
    Recent& r = g_recent[h & 63];
    if (r.h == h && h) return r.thing;
    auto it = T().things.find(h);
    if (it == T().things.end()) return nullptr;
    r = {h, it->second.get()};
    return r.thing;
}

} // namespace

GdiThing* FindHandle(DWORD h, DWORD type) {
    if (h == 0) return nullptr;
    GdiThing* t = Lookup(h);
    if (!t || (type && t->type != type)) {
        NoteStale();
        return nullptr;
    }
    return t;
}

GdiThing* FindHandleQuiet(DWORD h) {
    return Lookup(h);
}

void RemoveHandle(DWORD h) {
    if (g_recent[h & 63].h == h) g_recent[h & 63] = {};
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
