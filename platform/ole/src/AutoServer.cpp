// The server side of automation across processes: factories, the objects made for each client, their
// calls, and the end of a server when its last object is released.

#include "IpcKinds.h"
#include "Marshal.h"
#include "ole/Ipc.h"
#include "ole/ObjectFactory.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <strings.h>
#include <unistd.h>

using namespace vlipc;

// Reaches the factory's protected members for OnCreate. The count rises only when an object was
// really made, so a failed attempt does not use up a single-use factory.
struct VLFactoryAccess {
    static VLDispatchServer* Create(COleObjectFactory* f) {
        if (f->m_bMultiInstance && f->m_nCreated > 0) return nullptr;
        VLDispatchServer* o = f->OnCreateObject();
        if (o) ++f->m_nCreated;
        return o;
    }
};

namespace {

struct Served {
    // The slot of the client that created the object; invokes and releases from another slot are
    // refused or ignored.
    DWORD owner;
    std::unique_ptr<VLDispatchServer> object;
};

struct ServerState {
    std::vector<COleObjectFactory*> factories;
    std::map<DWORD, Served> objects;
    DWORD nextObject = 1;
    BOOL userCtrl = FALSE;
    std::function<void()> onCreated, onReleased;
    bool installed = false;
};

// Built on first use, because factories may be global objects whose constructors add themselves
// before this file's own globals would be ready.
ServerState& G() {
    static ServerState g;
    return g;
}

// Revoked and not yet registered factories are passed over. ProgIDs match without regard to case,
// and with duplicates the factory constructed first wins.
COleObjectFactory* FindFactory(const std::string& progID) {
    for (COleObjectFactory* f : G().factories)
        if (f->IsRegistered() && strcasecmp(f->GetProgID(), progID.c_str()) == 0) return f;
    return nullptr;
}

void Drop(DWORD object) {
    auto it = G().objects.find(object);
    if (it == G().objects.end()) return;
    // Out of the table first: the object's destructor may call back into us.
    auto obj = std::move(it->second.object);
    G().objects.erase(it);
    obj.reset();
    // Runs after the entry is gone, so a hook that asks VLServedObjectCount sees 0 when the last
    // object went.
    if (G().onReleased) G().onReleased();
}

void OnCreate(DWORD from, const std::string& payload, std::string* reply) {
    Reader r(payload);
    std::string progID = r.Str();
    SCODE sc = S_OK;
    DWORD id = 0;
    COleObjectFactory* f = r.Ok() ? FindFactory(progID) : nullptr;
    if (!f) {
        sc = REGDB_E_CLASSNOTREG;
    } else if (VLDispatchServer* o = VLFactoryAccess::Create(f)) {
        // Ids start at 1 because the client takes an id of 0 as a failed creation.
        id = G().nextObject++;
        G().objects[id] = Served{from, std::unique_ptr<VLDispatchServer>(o)};
        if (G().onCreated) G().onCreated();
    } else {
        sc = CO_E_SERVER_EXEC_FAILURE;
    }
    // The client's CreateOn reads these three values in this order: status, object id, process id.
    if (reply) *reply = Writer().U32(DWORD(sc)).U32(id).U32(DWORD(getpid())).Bytes();
}

// Checks the request and the object's owner, runs the call, and packs whatever happened into one
// answer. Exceptions cannot cross the process border, so they travel as data and the client's
// RemoteDispatch raises dispatch exceptions anew.
void OnInvoke(DWORD from, const std::string& payload, std::string* reply) {
    InvokeRequest q;
    InvokeAnswer a;
    auto it = G().objects.end();
    if (!DecodeInvoke(payload, q))
        a.sc = DISP_E_TYPEMISMATCH;
    else if ((it = G().objects.find(q.object)) == G().objects.end() || it->second.owner != from)
        a.sc = RPC_E_DISCONNECTED;
    if (a.sc == S_OK) {
        try {
            a.sc =
                it->second.object->Invoke(q.dispid, q.flags, q.args.data(), UINT(q.args.size()), &a.result);
        } catch (COleDispatchException& e) {
            a.sc = DISP_E_EXCEPTION;
            a.raised = true;
            a.code = e.m_wCode;
            a.scError = e.m_scError;
            a.helpContext = e.m_dwHelpContext;
            a.description = e.m_strDescription.c_str();
            a.source = e.m_strSource.c_str();
            a.helpFile = e.m_strHelpFile.c_str();
        } catch (COleException& e) {
            // An exception carrying status 0 would read as success at the client, so it becomes
            // E_FAIL.
            a.sc = e.m_sc ? e.m_sc : E_FAIL;
        } catch (CException&) {
            a.sc = E_FAIL;
        }
        // Done after the try block, so values a member stored before it threw are still returned.
        // Order matters: the client pairs them with its by-reference arguments by position.
        for (const VARIANT& v : q.args)
            if (v.vt & VT_BYREF) a.byref.push_back(v);
        // A pointer into this process means nothing to the client, so such a result is sent as
        // empty.
        if (a.result.vt & VT_BYREF) a.result = VARIANT{};
    }
    if (reply) *reply = EncodeAnswer(a);
}

void Install() {
    ServerState& g = G();
    // Factories each call this from Register; a second pass would add another peer-gone handler.
    if (g.installed) return;
    g.installed = true;
    VLIpcSetHandler(kCreate, OnCreate);
    VLIpcSetHandler(kInvoke, OnInvoke);
    VLIpcSetHandler(kRelease, [](DWORD from, const std::string& payload, std::string*) {
        Reader r(payload);
        DWORD id = r.U32();
        auto it = G().objects.find(id);
        if (r.Ok() && it != G().objects.end() && it->second.owner == from) Drop(id);
    });
    // A client that ended holds nothing any more.
    VLIpcAddPeerGoneHandler([](DWORD slot) {
        // Ids are collected first because Drop erases from the map that this loop walks.
        std::vector<DWORD> ids;
        for (auto& [id, o] : G().objects)
            if (o.owner == slot) ids.push_back(id);
        for (DWORD id : ids)
            Drop(id);
    });
}

} // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, LPCSTR progID, VLDispatchFactory create, BOOL multi)
    : m_clsid(clsid), m_strProgID(progID), m_create(create), m_bMultiInstance(multi) {
    // The table keeps the bare address, which the destructor takes out again; a factory therefore
    // has to stay where it was constructed.
    G().factories.push_back(this);
}

COleObjectFactory::~COleObjectFactory() {
    std::erase(G().factories, this);
}

BOOL COleObjectFactory::Register() {
    Install();
    m_bRegistered = TRUE;
    return TRUE;
}

// Stops new creations only; objects already in the table keep answering until released.
void COleObjectFactory::Revoke() {
    m_bRegistered = FALSE;
}

VLDispatchServer* COleObjectFactory::OnCreateObject() {
    return m_create ? m_create() : nullptr;
}

BOOL COleObjectFactory::UpdateRegistry(LPCSTR progID) {
    LPCSTR id = progID ? progID : m_strProgID.c_str();
    return AfxOleRegisterServerClass(m_clsid, id, id, id, OAT_DISPATCH_OBJECT);
}

BOOL PASCAL COleObjectFactory::RegisterAll() {
    BOOL ok = TRUE;
    // One failure does not end the loop, so the remaining factories still get registered.
    for (COleObjectFactory* f : G().factories)
        if (!f->IsRegistered() && !f->Register()) ok = FALSE;
    // The program that started us for automation waits for this.
    if (const char* client = std::getenv("NORVANE_OLE_CLIENT")) {
        DWORD slot = DWORD(std::strtoul(client, nullptr, 10));
        // Removed so that programs started from here do not inherit it and a second RegisterAll
        // sends no second notice.
        unsetenv("NORVANE_OLE_CLIENT");
        // Sent after the loop, since the client may ask for an object as soon as it hears this.
        // The process id is the key under which the client waits.
        if (slot) VLIpcSend(slot, kFactoryReady, Writer().U32(DWORD(getpid())).Bytes());
    }
    return ok;
}

void PASCAL COleObjectFactory::RevokeAll() {
    for (COleObjectFactory* f : G().factories)
        f->Revoke();
}

BOOL PASCAL COleObjectFactory::UpdateRegistryAll() {
    BOOL ok = TRUE;
    for (COleObjectFactory* f : G().factories)
        if (!f->UpdateRegistry()) ok = FALSE;
    return ok;
}

void AfxOleSetUserCtrl(BOOL bUserCtrl) {
    G().userCtrl = bUserCtrl;
}

BOOL AfxOleGetUserCtrl() {
    return G().userCtrl;
}

void VLSetServedObjectHooks(std::function<void()> onCreated, std::function<void()> onReleased) {
    G().onCreated = std::move(onCreated);
    G().onReleased = std::move(onReleased);
}

LONG VLServedObjectCount() {
    return LONG(G().objects.size());
}
