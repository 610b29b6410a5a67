// Posts and window questions across processes, for the window layer.

#include "Frames.h"
#include "IpcKinds.h"
#include "ole/Ipc.h"

using namespace vlipc;

namespace {

std::function<void(const VLIpcPostedMessage&)>& Sink() {
    static std::function<void(const VLIpcPostedMessage&)> sink;
    return sink;
}

std::function<bool(DWORD)>& Check() {
    static std::function<bool(DWORD)> check;
    return check;
}

// Both only touch the window tables, so they may run while a call waits: a post is queued, never
// dispatched, and a peer waiting on our answer is never held up.
void Install() {
    static bool done = false;
    if (done) return;
    done = true;
    VLIpcSetHandler(
        kPost,
        [](DWORD, const std::string& payload, std::string*) {
            Reader r(payload);
            VLIpcPostedMessage m;
            m.hwnd = r.U32();
            m.message = r.U32();
            m.wParam = r.I64();
            m.lParam = r.I64();
            m.registeredName = r.Str();
            if (r.Ok() && r.AtEnd() && Sink()) Sink()(m);
        },
        true);
    VLIpcSetHandler(
        kWindowQuery,
        [](DWORD, const std::string& payload, std::string* reply) {
            Reader r(payload);
            DWORD h = r.U32();
            bool alive = r.Ok() && Check() && Check()(h);
            if (reply) *reply = Writer().U8(alive ? 1 : 0).Bytes();
        },
        true);
}

} // namespace

BOOL VLIpcPost(const VLIpcPostedMessage& m) {
    Install();
    Writer w;
    w.U32(m.hwnd).U32(m.message).I64(m.wParam).I64(m.lParam).Str(m.registeredName);
    return VLIpcSend(m.hwnd >> 20, kPost, w.Bytes());
}

void VLIpcSetPostSink(std::function<void(const VLIpcPostedMessage&)> sink) {
    Install();
    Sink() = std::move(sink);
}

BOOL VLIpcWindowAlive(DWORD hwnd) {
    Install();
    DWORD slot = hwnd >> 20;
    if (slot == VLIpcSlot()) return Check() && Check()(hwnd);
    std::string reply;
    if (!VLIpcCall(slot, kWindowQuery, Writer().U32(hwnd).Bytes(), &reply, 5000)) return FALSE;
    return reply.size() == 1 && reply[0] == 1;
}

void VLIpcSetWindowCheck(std::function<bool(DWORD)> check) {
    Install();
    Check() = std::move(check);
}
