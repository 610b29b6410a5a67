#pragma once
// Messages between the suite's running programs. Each process listens on one Unix-domain socket in the
// run-time folder and holds a slot 1-4095, locked for its life, that names it: window handles are
// slot << 20 | serial, and the thread id is slot << 20. A frame is a 4-byte little-endian length of what
// follows, a 2-byte kind and the payload; a frame that breaks these rules closes its connection.
//
// Frames are read in the one thread under the event loop. While a call waits for its reply, frames of
// other kinds wait for the loop again, so nothing re-enters; only handlers marked immediate run then.

#include "base/Types.h"

#include <functional>
#include <string>
#include <vector>

// Kinds below this one are the layer's own traffic (posts, window queries, automation); libraries above
// take theirs from here up to VLIPC_LAST_KIND.
constexpr WORD VLIPC_FIRST_USER_KIND = 0x100;
constexpr WORD VLIPC_LAST_KIND = 0x0FFF;

// This process's slot, taken on first use; 1 (shared, unlocked) when the run-time folder is unusable.
DWORD VLIpcSlot();
// Whether this process holds its own slot and listens (FALSE when the run-time folder is unusable).
BOOL VLIpcListening();
// Whether a process answers on the slot (always TRUE for our own).
BOOL VLIpcPeerAlive(DWORD slot);

// A frame to the process on the slot; FALSE when there is none. A frame to our own slot waits for the loop.
BOOL VLIpcSend(DWORD slot, WORD kind, const std::string& payload);
// A request that the peer's handler for the kind answers. Blocks on the connection; FALSE when the peer is
// gone, the connection broke or the time ran out. A call to our own slot runs the handler at once.
BOOL VLIpcCall(DWORD slot, WORD kind, const std::string& request, std::string* reply,
               DWORD timeoutMs = 30000);

// reply is null for a plain frame; a call gets back what the handler leaves there. An immediate handler
// also runs while this process waits on a call and must not reach code above the layer.
using VLIpcHandler = std::function<void(DWORD fromSlot, const std::string& payload, std::string* reply)>;
void VLIpcSetHandler(WORD kind, VLIpcHandler handler, bool immediate = false);
// Told, from the loop, when a peer's last connection closed (it ended, or sent a broken frame).
void VLIpcAddPeerGoneHandler(std::function<void(DWORD slot)> handler);

// Blocks like a call until done() holds or the time runs out, serving only immediate handlers.
BOOL VLIpcWaitFor(const std::function<bool()>& done, DWORD timeoutMs);
// Reads what has arrived and runs the waiting frames now, for loops that do not run Qt's.
void VLIpcPump();

// Posted messages between processes: only integers cross, and a registered message by its name. The
// window layer delivers what arrives (the sink) and answers whether one of its windows lives.
struct VLIpcPostedMessage {
    DWORD hwnd = 0; // the target's slot << 20 alone for a thread message
    UINT message = 0;
    long long wParam = 0;
    long long lParam = 0;
    std::string registeredName;
};
BOOL VLIpcPost(const VLIpcPostedMessage& m);
void VLIpcSetPostSink(std::function<void(const VLIpcPostedMessage&)> sink);
// Asks the window's process; FALSE for a dead peer.
BOOL VLIpcWindowAlive(DWORD hwnd);
void VLIpcSetWindowCheck(std::function<bool(DWORD hwnd)> check);

// Test hooks: a log of the frames sent and received, and the number of connections closed for a
// broken frame.
struct VLIpcLogEntry {
    bool sent;
    DWORD peer;
    WORD kind;
    DWORD size;
};
void VLIpcLogFrames(bool on);
std::vector<VLIpcLogEntry> VLIpcFrameLog();
int VLIpcBrokenConnections();
// The raw socket of a slot, for tests that write their own bytes; -1 when it cannot connect.
int VLIpcConnectRaw(DWORD slot);
