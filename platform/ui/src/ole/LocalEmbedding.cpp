// Items served by another running program: the container hands the server the item's storage image and
// gets back new images and presentations (OLE_SAVED, OLE_CHANGED, OLE_CLOSED) over the transport.

#include "OleInternal.h"

#include "ole/Ipc.h"
#include "ole/ObjectFactory.h"
#include "settings/Registry.h"
#include "ui/CWinApp.h"
#include "ui/OleApp.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Frames of embedding: open, verb and close go to the server (calls); saved, changed and closed come
// back to the container.
constexpr WORD kOpen = 0x0410, kVerb = 0x0411, kClose = 0x0412, kSaved = 0x0413, kChanged = 0x0414,
               kClosed = 0x0415;

// Appends the low bytes of v, least significant first, whatever the machine's own byte order:
// Put(&s, 0x0102, 4) appends 02 01 00 00. Bits above the given width are dropped.
void Put(std::string* s, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s->push_back(char(BYTE(v >> (8 * i))));
}

// Reads back what Put wrote. Bytes past the end of s count as zero, so a short payload gives a
// smaller number instead of an error, and a caller that must tell the two apart checks the size
// first.
uint64_t Get(const std::string& s, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes && at + size_t(i) < s.size(); ++i)
        v |= uint64_t(BYTE(s[at + size_t(i)])) << (8 * i);
    return v;
}

// The server's side: one entry an embedded document.
struct Served : VLContainerSite {
    // The slot of the program that opened the document: reports go to it, and FindServed turns
    // away requests from any other.
    DWORD container = 0;
    // The container's own number for the connection. It leads every report, so that FindConnection
    // can find the item there.
    uint64_t token = 0;
    COleServerDoc* doc = nullptr;
    CDocTemplate* tmpl = nullptr;
    // Handed by address to VLShowServerDocument on each verb. The verb's reply carries its window
    // once it is set.
    CFrameWnd* frame = nullptr;
    void Saved(const std::string& image) override {
        std::string p;
        Put(&p, token, 8);
        VLIpcSend(container, kSaved, p + image);
    }
    void Changed(const std::string& pres) override {
        std::string p;
        Put(&p, token, 8);
        VLIpcSend(container, kChanged, p + pres);
    }
    void Closed() override;
};

// Open documents by the id that kOpen replied with. The entries are owned here: whoever erases one
// also deletes it, as Served::Closed and the kClose handler do.
std::map<DWORD, Served*>& ServedDocs() {
    static std::map<DWORD, Served*> m;
    return m;
}

// A server started for its items ends when the last one closes, unless its user took it over.
void Release() {
    // Undoes the one AfxOleLockApp that kOpen made for the document, so it must run once for each
    // document that closes.
    AfxOleUnlockApp();
    if (!AfxOleCanExitApp() || AfxOleGetUserCtrl()) return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd && IsWindow(app->m_pMainWnd->m_hWnd))
        PostMessage(app->m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
    else
        PostQuitMessage(0);
}

// The document closed on the server's side. The token is sent while the object still exists; after
// the delete only Release runs, which touches no member.
void Served::Closed() {
    std::string p;
    Put(&p, token, 8);
    VLIpcSend(container, kClosed, p);
    for (auto it = ServedDocs().begin(); it != ServedDocs().end(); ++it)
        if (it->second == this) {
            // Erasing invalidates the iterator, so the loop has to end here.
            ServedDocs().erase(it);
            break;
        }
    delete this;
    Release();
}

// Only the program that opened a document may act on it.
Served* FindServed(DWORD from, const std::string& payload) {
    // Verb and close payloads start with the document's id. Ids start at 1, so an empty payload,
    // read as 0, finds nothing.
    auto it = ServedDocs().find(DWORD(Get(payload, 0, 4)));
    return it == ServedDocs().end() || it->second->container != from ? nullptr : it->second;
}

// The container's side.
class LocalConnection;
// Open and closed connections by token. The constructor enters them and the destructor removes
// them, so a late report for a destroyed connection finds no entry.
std::map<uint64_t, LocalConnection*>& Connections() {
    static std::map<uint64_t, LocalConnection*> m;
    return m;
}

class LocalConnection : public VLServerConnection {
public:
    LocalConnection(COleClientItem* item, DWORD slot, DWORD doc, uint64_t token)
        : m_item(item), m_slot(slot), m_doc(doc), m_token(token) {
        Connections()[token] = this;
    }
    ~LocalConnection() override {
        // Tells the server to drop the document without asking for its image. Does nothing if the
        // connection was closed or marked gone before.
        Close(false);
        Connections().erase(m_token);
    }
    bool DoVerb(LONG nVerb) override {
        std::string p, reply;
        Put(&p, m_doc, 4);
        // Verbs can be negative: -1 travels as FF FF FF FF and the server's cast to LONG makes it
        // -1 again.
        Put(&p, uint64_t(DWORD(nVerb)), 4);
        // The reply is the character 1 or 0, followed on success by four bytes of window handle if
        // the document has a frame.
        if (!m_open || !VLIpcCall(m_slot, kVerb, p, &reply) || reply.empty() || reply[0] != '1') return false;
        if (reply.size() >= 5) m_frame = reinterpret_cast<HWND>(uintptr_t(Get(reply, 1, 4)));
        return true;
    }
    HWND Frame() const override { return m_frame; }
    void Close(bool bSave) override {
        if (!m_open) return;
        // Cleared before the call, so that a further Close, such as the destructor's, sends
        // nothing.
        m_open = false;
        std::string p, image;
        Put(&p, m_doc, 4);
        Put(&p, bSave ? 1 : 0, 1);
        // The reply to a saving close is the document's last image. An empty one is not passed on,
        // which leaves the item's storage as it was.
        if (VLIpcCall(m_slot, kClose, p, &image) && bSave && !image.empty()) m_item->VLServerSaved(image);
    }
    // For a server that has already let go of the document: the destructor then sends no kClose.
    void Gone() { m_open = false; }
    COleClientItem* Item() const { return m_item; }
    DWORD Slot() const { return m_slot; }

private:
    COleClientItem* m_item;
    DWORD m_slot, m_doc;
    uint64_t m_token;
    bool m_open = true;
    HWND m_frame = nullptr;
};

// Only the server of an item may change it.
LocalConnection* FindConnection(DWORD from, const std::string& payload) {
    auto it = Connections().find(Get(payload, 0, 8));
    return it == Connections().end() || it->second->Slot() != from ? nullptr : it->second;
}

void InstallHandlers() {
    static bool done = false;
    if (done) return;
    done = true;
    // Server side.
    VLIpcSetHandler(kOpen, [](DWORD from, const std::string& p, std::string* reply) {
        // The payload is 16 bytes of class id, 8 bytes of token, then the image from offset 24.
        // Each early return leaves the reply empty, which the container takes as a refusal.
        if (!reply || p.size() < 24) return;
        CLSID clsid;
        std::memcpy(&clsid, p.data(), sizeof clsid);
        CDocTemplate* tmpl = VLItemServerTemplate(clsid);
        auto* doc = tmpl ? dynamic_cast<COleServerDoc*>(tmpl->CreateNewDocument()) : nullptr;
        if (!doc) return;
        // A failed load happens before the entry and the application lock exist, so closing the
        // document is all there is to undo.
        if (!doc->VLLoadEmbedding(p.substr(24))) {
            doc->OnCloseDocument();
            return;
        }
        static DWORD next = 1;
        auto* s = new Served;
        s->container = from;
        s->token = Get(p, 16, 8);
        s->doc = doc;
        s->tmpl = tmpl;
        DWORD id = next++;
        ServedDocs()[id] = s;
        AfxOleLockApp();
        doc->VLSetContainerSite(s, clsid);
        Put(reply, id, 4);
    });
    VLIpcSetHandler(kVerb, [](DWORD from, const std::string& p, std::string* reply) {
        Served* s = FindServed(from, p);
        if (!reply) return;
        bool ok = s && VLShowServerDocument(s->doc, s->tmpl, &s->frame, LONG(DWORD(Get(p, 4, 4))));
        *reply = ok ? "1" : "0";
        if (ok && s->frame) Put(reply, uint64_t(reinterpret_cast<uintptr_t>(s->frame->m_hWnd)), 4);
    });
    VLIpcSetHandler(kClose, [](DWORD from, const std::string& p, std::string* reply) {
        Served* s = FindServed(from, p);
        if (!s) return;
        // The image has to be taken before the document is closed below.
        if (reply && Get(p, 4, 1)) *reply = s->doc->VLSaveEmbedding();
        COleServerDoc* doc = s->doc;
        ServedDocs().erase(DWORD(Get(p, 0, 4)));
        delete s;
        // The site is detached before the document closes, so that nothing the closing does can
        // reach the deleted entry.
        doc->VLSetContainerSite(nullptr, CLSID_NULL);
        doc->OnCloseDocument();
        Release();
    });
    // Container side.
    VLIpcSetHandler(kSaved, [](DWORD from, const std::string& p, std::string*) {
        if (LocalConnection* c = FindConnection(from, p)) c->Item()->VLServerSaved(p.substr(8));
    });
    VLIpcSetHandler(kChanged, [](DWORD from, const std::string& p, std::string*) {
        if (LocalConnection* c = FindConnection(from, p)) c->Item()->VLServerChanged(p.substr(8));
    });
    VLIpcSetHandler(kClosed, [](DWORD from, const std::string& p, std::string*) {
        if (LocalConnection* c = FindConnection(from, p)) {
            // Marked first: should the item destroy its connection in the next call, the
            // destructor must not send a close to a document that no longer exists.
            c->Gone();
            c->Item()->VLServerClosed();
        }
    });
    // A server that ends or breaks its connection closes its items.
    VLIpcAddPeerGoneHandler([](DWORD slot) {
        // A connection may close while its program lives on.
        if (VLIpcPeerAlive(slot)) return;
        // Collected first, because VLServerClosed may destroy connections and so change the map
        // during the walk.
        std::vector<LocalConnection*> gone;
        for (auto& [t, c] : Connections())
            if (c->Slot() == slot) gone.push_back(c);
        for (LocalConnection* c : gone) {
            c->Gone();
            c->Item()->VLServerClosed();
        }
    });
}

// Reads the default value of the class's LocalServer32 key. A missing key or a value too long for
// the buffer gives an empty string, which callers take as no server.
std::string LocalServerEntry(REFCLSID clsid) {
    char buf[1024] = "";
    LONG cb = sizeof buf;
    std::string key = "CLSID\\" + VLClsidText(clsid) + "\\LocalServer32";
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &cb) != ERROR_SUCCESS) return {};
    return buf;
}

} // namespace

void VLServeEmbeddings() {
    InstallHandlers();
}

bool VLHasLocalServer(REFCLSID clsid) {
    return !LocalServerEntry(clsid).empty();
}

// Finds or starts the server, sends it the image with a fresh token, and wraps the returned
// document id in a connection. Any failure gives null, and the connection is registered only once
// the server has accepted the document.
std::unique_ptr<VLServerConnection> VLConnectLocalServer(REFCLSID clsid, COleClientItem* pItem,
                                                         const std::string& image) {
    std::string entry = LocalServerEntry(clsid);
    if (entry.empty() || !VLIpcListening()) return nullptr;
    InstallHandlers();
    // A server this program started for the class serves its further items.
    static std::map<std::string, DWORD> running;
    DWORD slot = 0, pid = 0;
    auto it = running.find(VLClsidText(clsid));
    // Only while it serves another item of ours: once it served its last it is on its way out.
    bool serving =
        it != running.end() && std::any_of(Connections().begin(), Connections().end(),
                                           [&](auto& c) { return c.second->Slot() == it->second; });
    if (serving && VLIpcPeerAlive(it->second))
        slot = it->second;
    else if (VLStartLocalServer(entry.c_str(), "/Embedding", &slot, &pid))
        running[VLClsidText(clsid)] = slot;
    else
        return nullptr;
    static uint64_t next = 1;
    // The slot sits above a 40-bit counter, so that tokens of different containers differ: slot 3
    // with counter 1 gives 0x030000000001.
    uint64_t token = (uint64_t(VLIpcSlot()) << 40) | next++;
    std::string p(reinterpret_cast<const char*>(&clsid), sizeof clsid), reply;
    Put(&p, token, 8);
    if (!VLIpcCall(slot, kOpen, p + image, &reply) || reply.size() < 4) return nullptr;
    return std::make_unique<LocalConnection>(pItem, slot, DWORD(Get(reply, 0, 4)), token);
}
