// The socket transport: one listening socket per process, connections kept per peer, frames read under
// QSocketNotifier when an event loop runs and by poll() while a call waits.

#include "ole/Ipc.h"

#include "Frames.h"
#include "IpcKinds.h"
#include "base/StateDirs.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vlipc;

namespace {

// Bounds the search for a free slot as well as the numbers taken from a HELLO or by ConnTo. Slot 0
// is left out because it marks a peer that has not named itself.
constexpr DWORD kMaxSlot = 4095;

// A closed connection stays in the map with dead set and fd at -1 until Drain erases it, so code
// that is walking the map or holding a reference survives a close.
struct Conn {
    int fd = -1;
    DWORD peer = 0; // known once HELLO came (or we connected)
    FrameReader reader;
    std::map<DWORD, std::string> replies;
    bool dead = false;
    std::unique_ptr<QSocketNotifier> notifier;
};

// Holds the connection's id, not a pointer, since the connection may close before its turn comes;
// 0 stands for a frame this process sent to itself.
struct Pending {
    int conn;
    Frame frame;
};

// An immediate handler runs as soon as its frame is read, even in the middle of a wait; the others
// run from Drain.
struct Handler {
    VLIpcHandler fn;
    bool immediate = false;
};

struct State {
    bool up = false;
    std::string runtimeEnv; // the XDG_RUNTIME_DIR the slot was taken under
    DWORD slot = 1;
    int lockFd = -1, listenFd = -1;
    std::string dir;
    std::unique_ptr<QSocketNotifier> listenNotifier;
    std::map<int, std::unique_ptr<Conn>> conns; // by id
    int nextConn = 1;
    DWORD nextCall = 1;
    std::map<WORD, Handler> handlers;
    std::vector<std::function<void(DWORD)>> goneHandlers;
    std::deque<Pending> pending;
    std::deque<DWORD> gone;
    // Counts the waits and writes now on the stack. While it is above 0 Drain refuses to run, so
    // queued handlers do not start inside a blocking call.
    int waitDepth = 0;
    bool draining = false, drainScheduled = false;
    bool logging = false;
    std::vector<VLIpcLogEntry> log;
    int broken = 0;
};

State& S() {
    static State s;
    return s;
}

// Gives an unset variable a marker of its own, so that EnsureUp can tell unset from set but empty.
std::string EnvRuntime() {
    const char* v = std::getenv("XDG_RUNTIME_DIR");
    return v ? v : std::string("\x01");
}

void Note(bool sent, DWORD peer, WORD kind, size_t size) {
    if (S().logging) S().log.push_back({sent, peer, kind, DWORD(size)});
}

void CloseConn(int id);
void ReadConn(int id);
void ScheduleDrain();

// Without a QCoreApplication this does nothing, and AttachAll makes up for it once one exists. The
// lambda captures the id, so a late signal for a closed connection finds nothing to read.
void AttachNotifier(int id) {
    State& s = S();
    auto it = s.conns.find(id);
    if (it == s.conns.end() || it->second->notifier || !QCoreApplication::instance()) return;
    auto n = std::make_unique<QSocketNotifier>(it->second->fd, QSocketNotifier::Read);
    QObject::connect(n.get(), &QSocketNotifier::activated, [id] {
        ReadConn(id);
        // Route only queues, so the drain is asked for here; during a wait, the outermost Wait
        // asks for it when it ends.
        if (S().waitDepth == 0) ScheduleDrain();
    });
    it->second->notifier = std::move(n);
}

int AddConn(int fd, DWORD peer) {
    State& s = S();
    // Ids count on even across Shutdown, so an old id left in a queue or lambda does not reach a
    // newer connection.
    int id = s.nextConn++;
    auto c = std::make_unique<Conn>();
    c->fd = fd;
    c->peer = peer;
    c->reader.SetMaxKind(VLIPC_LAST_KIND);
    s.conns.emplace(id, std::move(c));
    AttachNotifier(id);
    return id;
}

void AcceptAll() {
    State& s = S();
    for (;;) {
        // The listening socket is non-blocking, so the loop ends when no connection is left to
        // accept. Each starts as peer 0 until its HELLO arrives.
        int fd = accept4(s.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) break;
        AddConn(fd, 0);
    }
}

void AttachAll() {
    State& s = S();
    if (!QCoreApplication::instance() || s.listenFd < 0) return;
    if (!s.listenNotifier) {
        s.listenNotifier = std::make_unique<QSocketNotifier>(s.listenFd, QSocketNotifier::Read);
        QObject::connect(s.listenNotifier.get(), &QSocketNotifier::activated, [] { AcceptAll(); });
    }
    for (auto& [id, c] : s.conns)
        if (!c->notifier) AttachNotifier(id);
}

void Shutdown() {
    State& s = S();
    // Notifiers go before their descriptors are closed, as they must not watch a closed one.
    s.listenNotifier.reset();
    for (auto& [id, c] : s.conns) {
        c->notifier.reset();
        if (c->fd >= 0) close(c->fd);
    }
    s.conns.clear();
    s.pending.clear();
    s.gone.clear();
    if (s.listenFd >= 0) {
        close(s.listenFd);
        // Removed while the slot lock is still held. After the lock is released another process
        // could take the slot and bind its own socket here, and this would delete that one's file.
        unlink((s.dir + "/sock." + std::to_string(s.slot)).c_str());
    }
    if (s.lockFd >= 0) close(s.lockFd);
    s.listenFd = s.lockFd = -1;
    s.slot = 1;
    s.up = false;
}

bool FillAddress(sockaddr_un& a, const std::string& path) {
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    // An equal size is refused as well, to keep the terminating zero left by memset: with the
    // 108-byte sun_path of Linux, 107 characters fit.
    if (path.size() >= sizeof a.sun_path) return false;
    std::memcpy(a.sun_path, path.data(), path.size());
    return true;
}

// Claims the lowest slot whose lock file is free: with 1 and 2 held by others, this process gets
// 3. The kernel drops a flock when its holder exits, even by a crash, so lockFd must stay open as
// long as the slot is used. Only a held lock moves the search on; another failure ends it, leaving
// slot at 1 and listenFd at -1.
void TakeSlot() {
    State& s = S();
    s.dir = VLRuntimeDirNative();
    if (s.dir.empty()) return;
    for (DWORD n = 1; n <= kMaxSlot; ++n) {
        std::string lock = s.dir + "/slot." + std::to_string(n);
        int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            continue;
        }
        // The lock was free, so a socket left under this slot belongs to a process that died.
        std::string sock = s.dir + "/sock." + std::to_string(n);
        unlink(sock.c_str());
        sockaddr_un a;
        int lfd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (lfd < 0 || !FillAddress(a, sock) || bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(lfd, 64) != 0) {
            if (lfd >= 0) close(lfd);
            close(fd);
            return;
        }
        s.slot = n;
        s.lockFd = fd;
        s.listenFd = lfd;
        return;
    }
}

// Up, under the run-time folder in force now (a test changes it between cases).
void EnsureUp() {
    State& s = S();
    std::string env = EnvRuntime();
    if (s.up && env == s.runtimeEnv) {
        if (!s.listenNotifier) AttachAll();
        return;
    }
    if (s.up) Shutdown();
    // Set even if TakeSlot then fails, so a failure is not retried until the environment value
    // changes. Registered handlers, the log and the broken count carry over a restart.
    s.up = true;
    s.runtimeEnv = env;
    TakeSlot();
    AttachAll();
}

// Gives null for closed connections too. The result goes stale once the connection closes, so
// callers look it up again after a step that may read, write or run a handler.
Conn* Find(int id) {
    auto it = S().conns.find(id);
    return it == S().conns.end() || it->second->dead ? nullptr : it->second.get();
}

bool WriteAll(int id, const std::string& bytes);

// Reports nothing itself: a failed write closes the connection, so a caller learns of it by
// calling Find afterwards.
void SendOn(int id, WORD kind, const std::string& payload) {
    Conn* c = Find(id);
    if (!c) return;
    Note(true, c->peer, kind, payload.size());
    WriteAll(id, EncodeFrame(kind, payload));
}

// Runs the handler for one frame. A kCall payload is a 4-byte call id, a 2-byte inner kind and
// then the request, so the request starts at byte 6. Frames queued by a connection that has closed
// since are dropped at the Find.
void Handle(int id, Frame& f, bool fromWait) {
    State& s = S();
    DWORD peer = s.slot; // id 0: a frame this process sent itself
    if (id) {
        Conn* c = Find(id);
        if (!c) return;
        peer = c->peer;
    }
    WORD kind = f.kind;
    std::string body;
    DWORD callId = 0;
    if (f.kind == kCall) {
        Reader r(f.payload);
        callId = r.U32();
        kind = r.U16();
        if (!r.Ok()) {
            ++s.broken;
            CloseConn(id);
            return;
        }
        body = f.payload.substr(6);
    } else {
        body = std::move(f.payload);
    }
    auto h = s.handlers.find(kind);
    if (h == s.handlers.end() || !h->second.fn) {
        // A kind nobody here speaks: the peer is not one of ours.
        ++s.broken;
        CloseConn(id);
        return;
    }
    if (fromWait && !h->second.immediate) return;
    if (f.kind == kCall) {
        std::string reply;
        h->second.fn(peer, body, &reply);
        // The call id goes first so the caller can match the answer. Sending by id drops the reply
        // if the handler's work closed the connection.
        SendOn(id, kReply, Writer().U32(callId).Bytes() + reply);
    } else {
        h->second.fn(peer, body, nullptr);
    }
}

// Sorts one frame: replies to their call, immediate kinds at once, the rest to the loop's queue.
void Route(int id, Frame&& f) {
    State& s = S();
    Conn* c = Find(id);
    if (!c) return;
    Note(false, c->peer, f.kind, f.payload.size());
    if (f.kind == kHello) {
        Reader r(f.payload);
        DWORD peer = r.U32();
        if (!r.Ok() || peer == 0 || peer > kMaxSlot) {
            ++s.broken;
            CloseConn(id);
            return;
        }
        c->peer = peer;
        return;
    }
    if (f.kind == kReply) {
        Reader r(f.payload);
        DWORD callId = r.U32();
        if (!r.Ok()) {
            ++s.broken;
            CloseConn(id);
            return;
        }
        c->replies[callId] = f.payload.substr(4);
        return;
    }
    // Handlers are told the sender's slot, so a frame meant for one may not come before the HELLO.
    if (c->peer == 0) {
        ++s.broken;
        CloseConn(id);
        return;
    }
    WORD kind = f.kind;
    // Looks at the inner kind without unpacking the call, to learn whether its handler is
    // immediate: bytes 07 01 at offsets 4 and 5 give 0x0107. A shorter payload keeps kCall.
    if (kind == kCall && f.payload.size() >= 6) kind = WORD(BYTE(f.payload[4]) | BYTE(f.payload[5]) << 8);
    auto h = s.handlers.find(kind);
    if (h != s.handlers.end() && h->second.immediate) {
        Handle(id, f, true);
        return;
    }
    s.pending.push_back({id, std::move(f)});
}

void ReadConn(int id) {
    Conn* c = Find(id);
    if (!c) return;
    char buf[65536];
    // Reads until the socket is empty. Routing a frame can close this very connection, hence the
    // new Find before each Next and after the loop. A result of 0 is the peer's orderly end and
    // falls through to CloseConn.
    for (;;) {
        ssize_t n = recv(c->fd, buf, sizeof buf, 0);
        if (n > 0) {
            if (!c->reader.Feed(buf, size_t(n))) {
                ++S().broken;
                CloseConn(id);
                return;
            }
            Frame f;
            while ((c = Find(id)) && c->reader.Next(f))
                Route(id, std::move(f));
            if (!(c = Find(id))) return;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n < 0 && errno == EINTR) continue;
        CloseConn(id);
        return;
    }
}

void CloseConn(int id) {
    State& s = S();
    auto it = s.conns.find(id);
    if (it == s.conns.end() || it->second->dead) return;
    Conn& c = *it->second;
    c.dead = true;
    c.notifier.reset();
    close(c.fd);
    c.fd = -1;
    DWORD peer = c.peer;
    // Two processes that connect to each other at the same moment share two connections. The peer
    // counts as gone only when the last live one closes, and one that never gave its slot is not
    // announced.
    bool other = false;
    for (auto& [oid, o] : s.conns)
        if (oid != id && !o->dead && o->peer == peer) other = true;
    if (peer && !other) {
        s.gone.push_back(peer);
        if (s.waitDepth == 0) ScheduleDrain();
    }
}

// One round of poll over every connection; waits at most ms (or until writeId can take more bytes).
void Step(int ms, int writeId = 0) {
    State& s = S();
    std::vector<pollfd> fds;
    std::vector<int> ids;
    if (s.listenFd >= 0) {
        fds.push_back({s.listenFd, POLLIN, 0});
        ids.push_back(0);
    }
    for (auto& [id, c] : s.conns) {
        if (c->dead) continue;
        short ev = POLLIN;
        if (id == writeId) ev |= POLLOUT;
        fds.push_back({c->fd, ev, 0});
        ids.push_back(id);
    }
    if (poll(fds.data(), fds.size(), ms) <= 0) return;
    for (size_t i = 0; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (ids[i] == 0)
            AcceptAll();
        else
            ReadConn(ids[i]);
    }
}

bool WriteAll(int id, const std::string& bytes) {
    size_t off = 0;
    ++S().waitDepth;
    while (off < bytes.size()) {
        Conn* c = Find(id);
        if (!c) break;
        // MSG_NOSIGNAL turns a vanished peer into an error return; otherwise SIGPIPE would by
        // default end the process. A send may take only part, so off marks where the next one
        // resumes.
        ssize_t n = send(c->fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
        if (n > 0) {
            off += size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // Read while the peer's buffer is full, so two writers never wait on each other.
            Step(100, id);
        } else {
            CloseConn(id);
            break;
        }
    }
    --S().waitDepth;
    return off == bytes.size();
}

// Queued frames go before gone notices, and both queues are checked again after each handler, so
// work added by a handler is done in the same run. The draining flag stops a handler from starting
// a second run inside this one.
void Drain() {
    State& s = S();
    if (s.draining || s.waitDepth > 0) return;
    s.draining = true;
    while (!s.pending.empty() || !s.gone.empty()) {
        if (!s.pending.empty()) {
            Pending p = std::move(s.pending.front());
            s.pending.pop_front();
            Handle(p.conn, p.frame, false);
            continue;
        }
        DWORD peer = s.gone.front();
        s.gone.pop_front();
        // A copy, because a handler may register another and so reallocate the vector being
        // walked.
        auto handlers = s.goneHandlers;
        for (auto& h : handlers)
            h(peer);
    }
    // Dead connections are dropped here, where nothing holds them.
    std::erase_if(s.conns, [](const auto& e) { return e.second->dead; });
    s.draining = false;
}

// Several requests collapse into one posted call. Without an application object nothing is posted,
// and the queue stays until VLIpcPump or a later request.
void ScheduleDrain() {
    State& s = S();
    if (s.drainScheduled) return;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        s.drainScheduled = true;
        QMetaObject::invokeMethod(
            app,
            [] {
                // Cleared before draining, so that a request made by a handler posts a new call.
                S().drainScheduled = false;
                Drain();
            },
            Qt::QueuedConnection);
    }
}

// The connection to a slot: one already open in either direction, else a new one.
int ConnTo(DWORD slot) {
    State& s = S();
    for (auto& [id, c] : s.conns)
        if (!c->dead && c->peer == slot) return id;
    if (slot == 0 || slot > kMaxSlot || s.dir.empty()) return 0;
    sockaddr_un a;
    if (!FillAddress(a, s.dir + "/sock." + std::to_string(slot))) return 0;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return 0;
    }
    // Non-blocking only after connecting, so connect itself may wait. WriteAll depends on EAGAIN
    // to switch to reading when the peer's buffer is full.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    int id = AddConn(fd, slot);
    // HELLO has to be the first frame, as it tells the other side which slot is calling.
    SendOn(id, kHello, Writer().U32(s.slot).Bytes());
    return Find(id) ? id : 0;
}

// Tests done before the clock, so a timeout of 0 still tests it once. Rounds last at most 50 ms,
// so a condition that no socket wakes is still noticed: 120 ms becomes rounds of up to 50, 50 and
// 20.
BOOL Wait(const std::function<bool()>& done, DWORD timeoutMs) {
    State& s = S();
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    ++s.waitDepth;
    bool ok = false;
    for (;;) {
        if (done()) {
            ok = true;
            break;
        }
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) break;
        Step(int(std::min<long long>(left, 50)));
    }
    --s.waitDepth;
    if (s.waitDepth == 0 && (!s.pending.empty() || !s.gone.empty())) ScheduleDrain();
    return ok;
}

} // namespace

DWORD VLIpcSlot() {
    EnsureUp();
    return S().slot;
}

BOOL VLIpcListening() {
    EnsureUp();
    return S().listenFd >= 0;
}

// Has a side effect: with no connection open to that slot, it opens one and keeps it.
BOOL VLIpcPeerAlive(DWORD slot) {
    EnsureUp();
    if (slot == S().slot) return TRUE;
    return ConnTo(slot) != 0;
}

// TRUE means the frame was queued here or written to the socket, not that a handler has run.
BOOL VLIpcSend(DWORD slot, WORD kind, const std::string& payload) {
    EnsureUp();
    State& s = S();
    if (slot == s.slot && s.listenFd >= 0) {
        Note(true, slot, kind, payload.size());
        Note(false, slot, kind, payload.size());
        auto h = s.handlers.find(kind);
        if (h == s.handlers.end()) return FALSE;
        // Our own queue: the handler runs from the loop, as for a peer's frame.
        s.pending.push_back({0, Frame{kind, payload}});
        if (s.waitDepth == 0) ScheduleDrain();
        return TRUE;
    }
    int id = ConnTo(slot);
    if (!id) return FALSE;
    SendOn(id, kind, payload);
    return Find(id) != nullptr;
}

// Sends a request and blocks until its reply, the loss of the connection or the timeout. A call to
// the own slot runs the handler directly, immediate or not, and ignores the timeout.
BOOL VLIpcCall(DWORD slot, WORD kind, const std::string& request, std::string* reply, DWORD timeoutMs) {
    EnsureUp();
    State& s = S();
    if (slot == s.slot) {
        // Loopback: the request and its answer still pass through the frame codec.
        auto h = s.handlers.find(kind);
        if (h == s.handlers.end() || !h->second.fn) return FALSE;
        FrameReader rd;
        Frame f;
        if (!rd.Feed(EncodeFrame(kind, request).data(), request.size() + 6) || !rd.Next(f)) return FALSE;
        // Logs the sizes a socket would have carried: 6 bytes more for call id and kind, 4 more
        // for the reply's call id. A 10-byte request shows as 16.
        Note(true, slot, kCall, request.size() + 6);
        std::string out;
        h->second.fn(slot, f.payload, &out);
        Note(false, slot, kReply, out.size() + 4);
        if (reply) *reply = std::move(out);
        return TRUE;
    }
    int id = ConnTo(slot);
    if (!id) return FALSE;
    DWORD callId = s.nextCall++;
    SendOn(id, kCall, Writer().U32(callId).U16(kind).Bytes() + request);
    bool got = Wait(
        [&] {
            Conn* c = Find(id);
            return !c || c->replies.count(callId);
        },
        timeoutMs);
    // Wait also succeeds when the connection is lost, so it is looked up again. If it is still
    // there, the reply is what ended the wait, and the find below must hit.
    Conn* c = Find(id);
    if (!got || !c) return FALSE;
    auto it = c->replies.find(callId);
    if (reply) *reply = std::move(it->second);
    c->replies.erase(it);
    return TRUE;
}

// Replaces an earlier handler for the same kind. It does not bring the transport up, so handlers
// can be registered before a slot is taken.
void VLIpcSetHandler(WORD kind, VLIpcHandler handler, bool immediate) {
    S().handlers[kind] = Handler{std::move(handler), immediate};
}

void VLIpcAddPeerGoneHandler(std::function<void(DWORD)> handler) {
    S().goneHandlers.push_back(std::move(handler));
}

BOOL VLIpcWaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
    EnsureUp();
    return Wait(done, timeoutMs);
}

// Serves callers without a running event loop: one poll that does not block, then the queue. The
// raised depth keeps the reads from posting a drain, since Drain is called directly. Inside a wait
// it does nothing.
void VLIpcPump() {
    EnsureUp();
    if (S().waitDepth > 0) return;
    ++S().waitDepth;
    Step(0);
    --S().waitDepth;
    Drain();
}

// Switching off clears the log as well, so fetch it first.
void VLIpcLogFrames(bool on) {
    S().logging = on;
    S().log.clear();
}

std::vector<VLIpcLogEntry> VLIpcFrameLog() {
    return S().log;
}

// Counts breaches of the protocol, such as a bad length, kind or HELLO; a peer that simply closes
// is not counted.
int VLIpcBrokenConnections() {
    return S().broken;
}

// Returns a bare, blocking descriptor, or -1. It sends no HELLO and is not entered in the
// connection map, so the caller must close it.
int VLIpcConnectRaw(DWORD slot) {
    EnsureUp();
    sockaddr_un a;
    if (!FillAddress(a, S().dir + "/sock." + std::to_string(slot))) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}
