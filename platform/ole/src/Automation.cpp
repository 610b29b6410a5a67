/*
 * Creates automation objects by ProgID and carries calls to them. CreateDispatch tries the
 * factories of this process first, then the registry, which leads to a loaded module or a started
 * program; the latter is wrapped in a RemoteDispatch that sends each call as a message.
 * InvokeHelper and SetProperty turn variadic arguments into VARIANTs, and Call hands them to the
 * object and copies the result out. Starting a server and waiting for its end share three tables:
 * servers that reported ready, running children, and ended ones.
 */
#include "ole/Automation.h"

#include "IpcKinds.h"
#include "Marshal.h"
#include "base/DosPath.h"
#include "modules/Modules.h"
#include "ole/Ipc.h"
#include "ole/ObjectFactory.h"
#include "settings/Registry.h"

#include <csignal>
#include <cstdlib>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

using namespace vlipc;

namespace {

// Built on first use, so registrations made by static initializers in other files find it ready.
// Keys compare by exact case, unlike the factory lookup on the serving side.
std::map<std::string, VLDispatchFactory>& Servers() {
    static std::map<std::string, VLDispatchFactory> servers;
    return servers;
}

int g_failCreates = 0;

// A server program's object, reached over its connection.
class RemoteDispatch : public VLDispatchServer {
public:
    RemoteDispatch(DWORD slot, DWORD object, DWORD pid) : m_slot(slot), m_object(object), m_pid(pid) {}
    ~RemoteDispatch() override {
        // Tells the server to drop its object, without waiting for an answer. After a failed call
        // nothing is sent.
        if (!m_broken) VLIpcSend(m_slot, kRelease, Writer().U32(m_object).Bytes());
    }

    SCODE Invoke(DISPID id, WORD wFlags, VARIANT* args, UINT nArgs, VARIANT* result) override {
        std::string reply;
        if (m_broken ||
            !VLIpcCall(m_slot, kInvoke, EncodeInvoke(m_object, id, wFlags, args, nArgs), &reply)) {
            // One failed call, a timeout included, ends the use of this object: later calls return
            // at once instead of waiting again.
            m_broken = true;
            return RPC_E_DISCONNECTED;
        }
        InvokeAnswer a;
        if (!DecodeAnswer(reply, a)) return RPC_E_DISCONNECTED;
        // By-ref values come back in argument order, before any exception is raised.
        size_t k = 0;
        // The answer holds by-reference values only, so k advances apart from i. With arguments
        // VTS_I2, VTS_PI4, VTS_R8, VTS_PR8, the first returned value goes to args[1] and the
        // second to args[3].
        for (UINT i = 0; i < nArgs && k < a.byref.size(); ++i) {
            VARIANT& v = args[i];
            if (!(v.vt & VT_BYREF)) continue;
            const VARIANT& b = a.byref[k++];
            if (v.vt == (VT_I2 | VT_BYREF) && v.piVal) *v.piVal = b.iVal;
            if (v.vt == (VT_I4 | VT_BYREF) && v.plVal) *v.plVal = b.lVal;
            if (v.vt == (VT_R8 | VT_BYREF) && v.pdblVal) *v.pdblVal = b.dblVal;
        }
        if (a.raised) {
            // Rebuilt from the answer's fields, so a caller catches the same exception type as
            // with an in-process object.
            COleDispatchException e(a.description.c_str(), UINT(a.helpContext), a.code);
            e.m_scError = a.scError;
            e.m_strSource = a.source.c_str();
            e.m_strHelpFile = a.helpFile.c_str();
            throw e;
        }
        if (result) *result = a.result;
        return a.sc;
    }

    DWORD Pid() const { return m_pid; }

private:
    DWORD m_slot, m_object, m_pid;
    bool m_broken = false;
};

std::string QueryClassKey(const std::string& key) {
    char buf[1024];
    LONG n = sizeof buf;
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &n) != ERROR_SUCCESS) return {};
    // Ends the text even if the value filled the whole buffer.
    buf[sizeof buf - 1] = 0;
    return buf;
}

// The program of a LocalServer32 entry: a quoted path, else the whole entry when it names a file, else
// up to the first blank; DOS paths through the drive table.
std::string ServerProgram(const std::string& entry) {
    std::string path = entry;
    if (!path.empty() && path[0] == '"') {
        size_t end = path.find('"', 1);
        // Position 1 is just behind the opening quote, so the length up to the closing one is end
        // - 1. Without a closing quote the rest of the entry is taken.
        path = path.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    auto native = [](const std::string& p) {
        // A backslash anywhere or a colon in second place marks a DOS path; anything else passes
        // as native.
        bool dos = p.find('\\') != std::string::npos || (p.size() >= 2 && p[1] == ':');
        return dos ? VLDosToNative(p.c_str()) : p;
    };
    // The whole text is tried before cutting, so an unquoted path with blanks works: /opt/my
    // apps/srv is used if executable, else /opt/my is returned.
    std::string n = native(path);
    if (!n.empty() && access(n.c_str(), X_OK) == 0) return n;
    size_t blank = path.find(' ');
    if (blank != std::string::npos) n = native(path.substr(0, blank));
    // This last candidate is returned untested; a wrong one shows up as a failed spawn.
    return n;
}

// Filled by the ready handler; VLStartLocalServer takes its entry out once it has read the slot.
std::map<DWORD, DWORD>& ReadyServers() { // pid -> slot
    static std::map<DWORD, DWORD> ready;
    return ready;
}

// Started programs whose exit status has not been collected yet.
std::set<pid_t>& Children() {
    static std::set<pid_t> children;
    return children;
}

// Process ids move here from Children when reaped, so that a later wait can still learn that the
// program ended.
std::set<pid_t>& Ended() {
    static std::set<pid_t> ended;
    return ended;
}

// Polls without blocking, and only for ids in Children, so exit statuses of other child processes
// are left to whoever started them.
void Reap() {
    for (auto it = Children().begin(); it != Children().end();) {
        int status;
        if (waitpid(*it, &status, WNOHANG) == *it) {
            Ended().insert(*it);
            it = Children().erase(it);
        } else {
            ++it;
        }
    }
}

void InstallClient() {
    static bool done = false;
    if (done) return;
    done = true;
    // Registered as immediate because the notice arrives while VLStartLocalServer sits in
    // VLIpcWaitFor, which serves no other handlers; otherwise the start would run into its
    // timeout.
    VLIpcSetHandler(
        kFactoryReady,
        [](DWORD from, const std::string& payload, std::string*) {
            Reader r(payload);
            DWORD pid = r.U32();
            if (r.Ok()) ReadyServers()[pid] = from;
        },
        true);
}

RemoteDispatch* CreateOn(DWORD serverSlot, const std::string& progID, SCODE& sc) {
    std::string reply;
    sc = CO_E_SERVER_EXEC_FAILURE;
    if (!VLIpcCall(serverSlot, kCreate, Writer().Str(progID).Bytes(), &reply)) return nullptr;
    Reader r(reply);
    SCODE created = SCODE(r.U32());
    DWORD object = r.U32();
    DWORD serverPid = r.U32();
    if (!r.Ok() || created != S_OK || !object) {
        // The server's own status replaces the default only if the reply was readable; a broken
        // reply or an id of 0 stays CO_E_SERVER_EXEC_FAILURE.
        if (r.Ok() && created != S_OK) sc = created;
        return nullptr;
    }
    sc = S_OK;
    return new RemoteDispatch(serverSlot, object, serverPid);
}

VLDispatchServer* StartLocalServer(const std::string& progID, const std::string& entry, SCODE& sc) {
    DWORD slot = 0, pid = 0;
    sc = CO_E_SERVER_EXEC_FAILURE;
    if (!VLStartLocalServer(entry.c_str(), "/Automation", &slot, &pid)) return nullptr;
    return CreateOn(slot, progID, sc);
}

// HKCR: the ProgID's class, then its in-process module or its server program.
VLDispatchServer* CreateFromRegistry(LPCSTR progID, SCODE& sc) {
    CLSID clsid;
    sc = CLSIDFromProgID(progID, &clsid);
    if (sc != S_OK) return nullptr;
    std::string base = "CLSID\\" + std::string(VLStringFromCLSID(clsid).c_str());
    std::string inproc = QueryClassKey(base + "\\InprocServer32");
    if (!inproc.empty()) {
        HMODULE h = LoadLibrary(inproc.c_str());
        auto entry = h ? reinterpret_cast<VLInprocEntry>(GetProcAddress(h, VL_INPROC_ENTRY)) : nullptr;
        // On success the module stays loaded, since the object's code lives in it.
        if (VLDispatchServer* o = entry ? entry(clsid) : nullptr) {
            sc = S_OK;
            return o;
        }
        // A module that yields no object is let go, and the search continues with LocalServer32.
        if (h) FreeLibrary(h);
    }
    std::string local = QueryClassKey(base + "\\LocalServer32");
    if (!local.empty()) return StartLocalServer(progID, local, sc);
    sc = REGDB_E_CLASSNOTREG;
    return nullptr;
}

// The parameter string of a property of type vt.
const BYTE* PropertyParam(VARTYPE vt) {
    // Each literal ends in a zero byte, which is where the loop in Call stops.
    static const BYTE i2[] = VTS_I2, i4[] = VTS_I4, r8[] = VTS_R8, bstr[] = VTS_BSTR, b[] = VTS_BOOL;
    switch (vt) {
    case VT_I2:
        return i2;
    case VT_I4:
    // Status codes travel as a LONG, so they share the parameter string of VT_I4.
    case VT_ERROR:
        return i4;
    case VT_R8:
        return r8;
    case VT_BSTR:
        return bstr;
    case VT_BOOL:
        return b;
    default:
        return nullptr;
    }
}

// The VARTYPE an InvokeHelper parameter byte stands for.
VARTYPE ParamType(BYTE p) {
    // Moves the by-reference mark from the byte to the VARTYPE: 0x42 keeps 0x02 and gains 0x4000,
    // giving 0x4002, while 0x08 passes unchanged.
    return (p & 0x40) ? VARTYPE((p & 0x3F) | VT_BYREF) : VARTYPE(p);
}

} // namespace

void VLRegisterInProcServer(LPCSTR lpszProgID, VLDispatchFactory factory) {
    if (lpszProgID) Servers()[lpszProgID] = factory;
}

void VLFailCreateDispatch(int n) {
    g_failCreates = n;
}

void AfxThrowOleException(SCODE sc) {
    throw COleException(sc);
}

void AfxThrowOleDispatchException(WORD wCode, LPCSTR lpszDescription, UINT nHelpID) {
    throw COleDispatchException(lpszDescription, nHelpID, wCode);
}

BOOL COleDispatchDriver::CreateDispatch(LPCSTR lpszProgID, COleException* pError) {
    // The old object goes before anything can fail, so after a failed call the driver is empty
    // rather than still bound to its former server.
    ReleaseDispatch();
    if (g_failCreates > 0 || !lpszProgID) {
        if (g_failCreates > 0) --g_failCreates;
        if (pError) pError->m_sc = CO_E_CLASSSTRING;
        return FALSE;
    }
    auto it = Servers().find(lpszProgID);
    // A null factory counts as not registered, and the registry is asked instead.
    if (it != Servers().end() && it->second) {
        m_lpDispatch = it->second();
        // A registered factory that returns null ends the attempt; there is no second try through
        // the registry.
        if (!m_lpDispatch && pError) pError->m_sc = E_FAIL;
        return m_lpDispatch != nullptr;
    }
    SCODE sc = S_OK;
    m_lpDispatch = CreateFromRegistry(lpszProgID, sc);
    if (!m_lpDispatch && pError) pError->m_sc = sc == S_OK ? E_FAIL : sc;
    return m_lpDispatch != nullptr;
}

void COleDispatchDriver::ReleaseDispatch() {
    delete m_lpDispatch;
    m_lpDispatch = nullptr;
    // Collects programs that have ended by now. The server just released may still be shutting
    // down and is then picked up by a later pass.
    Reap();
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, ...) {
    va_list ap;
    va_start(ap, pbParamInfo);
    try {
        Call(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, ap);
    } catch (...) {
        // va_end has to run in the function that called va_start, also when Call throws, hence the
        // catch and rethrow.
        va_end(ap);
        throw;
    }
    va_end(ap);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) {
    InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, nullptr);
}

void COleDispatchDriver::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...) {
    const BYTE* param = PropertyParam(vtProp);
    // Checked before va_start, so this throw leaves no argument list open.
    if (!param) AfxThrowOleException(DISP_E_TYPEMISMATCH);
    va_list ap;
    va_start(ap, vtProp);
    try {
        Call(dwDispID, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, param, ap);
    } catch (...) {
        va_end(ap);
        throw;
    }
    va_end(ap);
}

// Builds the arguments, invokes, then copies the result. Failures throw before pvRet is written,
// so the caller's variable keeps its old value.
void COleDispatchDriver::Call(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                              const BYTE* pbParamInfo, va_list ap) {
    if (!m_lpDispatch) AfxThrowOleException(E_FAIL);
    std::vector<VARIANT> args;
    // A null parameter string and an empty one both mean no arguments.
    for (const BYTE* p = pbParamInfo; p && *p; ++p) {
        VARIANT v;
        switch (*p) {
        case 0x02:
            v.vt = VT_I2;
            // A short is promoted to int when passed through an ellipsis, so it must be fetched as
            // int and narrowed.
            v.iVal = short(va_arg(ap, int));
            break;
        case 0x03:
            v.vt = VT_I4;
            v.lVal = va_arg(ap, LONG);
            break;
        case 0x05:
            v.vt = VT_R8;
            v.dblVal = va_arg(ap, double);
            break;
        case 0x08:
            v.vt = VT_BSTR;
            v.bstrVal = va_arg(ap, const char*);
            break;
        case 0x0B:
            v.vt = VT_BOOL;
            // Any nonzero value becomes -1, the automation form of true.
            v.boolVal = va_arg(ap, int) ? short(-1) : short(0);
            break;
        case 0x42:
            v.vt = VT_I2 | VT_BYREF;
            // The caller's address is kept, so the variable must live until the call returns: an
            // in-process member writes to it directly, RemoteDispatch after the reply.
            v.piVal = va_arg(ap, short*);
            break;
        case 0x43:
            v.vt = VT_I4 | VT_BYREF;
            v.plVal = va_arg(ap, LONG*);
            break;
        case 0x45:
            v.vt = VT_R8 | VT_BYREF;
            v.pdblVal = va_arg(ap, double*);
            break;
        default:
            // The size of an unknown argument is unknown too, so those behind it could not be
            // fetched; nothing has been invoked yet.
            AfxThrowOleException(DISP_E_TYPEMISMATCH);
        }
        args.push_back(v);
    }

    VARIANT result;
    SCODE sc = m_lpDispatch->Invoke(dwDispID, wFlags, args.data(), UINT(args.size()), &result);
    // Any status other than S_OK throws, including nonnegative ones that count as success
    // elsewhere.
    if (sc != S_OK) AfxThrowOleException(sc);
    if (!pvRet || vtRet == VT_EMPTY) return;
    // No conversion takes place: if a server fills only iVal and the caller asks for VT_I4, lVal
    // is read and gives its default 0.
    switch (vtRet) {
    case VT_ERROR:
        *static_cast<LONG*>(pvRet) = result.vt == VT_ERROR ? result.scode : result.lVal;
        break;
    case VT_I4:
        *static_cast<LONG*>(pvRet) = result.lVal;
        break;
    case VT_I2:
        *static_cast<short*>(pvRet) = result.iVal;
        break;
    // Writes a whole BOOL, so the target must be a BOOL and not a short; -1 arrives as 1.
    case VT_BOOL:
        *static_cast<BOOL*>(pvRet) = result.boolVal != 0;
        break;
    case VT_R8:
        *static_cast<double*>(pvRet) = result.dblVal;
        break;
    case VT_BSTR:
        *static_cast<CString*>(pvRet) = result.bstrVal;
        break;
    default:
        AfxThrowOleException(DISP_E_TYPEMISMATCH);
    }
}

SCODE VLDispatchMap::Invoke(DISPID id, WORD wFlags, VARIANT* args, UINT nArgs, VARIANT* result) {
    // A method may also be asked for as a property get, as automation clients do.
    for (WORD f : {WORD(wFlags & DISPATCH_PROPERTYPUT), WORD(wFlags & DISPATCH_METHOD),
                   WORD(wFlags & DISPATCH_PROPERTYGET)}) {
        // Each pass masks one flag, so one that was not requested is 0 here. Flags of 3, method
        // and get, try the method first and then the property get.
        if (!f) continue;
        auto it = m_members.find({id, f});
        if (it == m_members.end()) continue;
        const Entry& e = it->second;
        // The first member found decides; a wrong count or type is reported at once and the
        // remaining flags are not tried.
        if (nArgs != e.params.size()) return DISP_E_BADPARAMCOUNT;
        for (UINT i = 0; i < nArgs; ++i) {
            VARTYPE want = ParamType(BYTE(e.params[i]));
            // Types must match exactly: a VT_I4 argument is refused for a VT_I2 parameter, even if
            // its value would fit.
            if (args[i].vt != want) return DISP_E_TYPEMISMATCH;
            if ((want & VT_BYREF) && !args[i].piVal && !args[i].plVal && !args[i].pdblVal)
                return DISP_E_TYPEMISMATCH;
        }
        e.member(args, result);
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

void VLDispatchMap::AddMethod(DISPID id, const BYTE* params, Member member) {
    // The flag is part of the key, so a get and a put can share one id; adding the same pair again
    // replaces the member. The parameter string must not be null; use an empty one for no
    // arguments.
    m_members[{id, DISPATCH_METHOD}] =
        Entry{DISPATCH_METHOD, reinterpret_cast<const char*>(params), std::move(member)};
}

void VLDispatchMap::AddProperty(DISPID id, VARTYPE vt, std::function<void(VARIANT*)> get,
                                std::function<void(const VARIANT&)> put) {
    // Either function may be empty, which makes the property read-only or write-only. The get
    // wrapper writes through its result pointer, so Invoke needs a non-null one for a property
    // get.
    if (get)
        m_members[{id, DISPATCH_PROPERTYGET}] =
            Entry{DISPATCH_PROPERTYGET, "", [vt, get](VARIANT*, VARIANT* r) {
                      r->vt = vt;
                      get(r);
                  }};
    if (put) {
        const BYTE* p = PropertyParam(vt);
        m_members[{id, DISPATCH_PROPERTYPUT}] =
            Entry{DISPATCH_PROPERTYPUT, p ? reinterpret_cast<const char*>(p) : "",
                  [put](VARIANT* a, VARIANT*) { put(a[0]); }};
    }
}

DWORD VLDispatchProcessId(const COleDispatchDriver& d) {
    // The cast also gives null for a driver without an object, which then reports our own process.
    if (auto* r = dynamic_cast<RemoteDispatch*>(d.m_lpDispatch)) return r->Pid();
    return DWORD(getpid());
}

// Passes our slot in the environment, spawns the program and waits until RegisterAll over there
// answers. The notice is matched by process id, so the spawned program itself has to send it, not
// a child of it.
BOOL VLStartLocalServer(LPCSTR lpszEntry, LPCSTR lpszFlag, DWORD* pSlot, DWORD* pPid, DWORD timeoutMs) {
    InstallClient();
    Reap();
    std::string program = ServerProgram(lpszEntry ? lpszEntry : "");
    if (program.empty() || !lpszFlag) return FALSE;
    DWORD slot = VLIpcSlot();
    // An inherited entry is left out, so the child finds exactly one value, ours.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("NORVANE_OLE_CLIENT=", 0) != 0) env.emplace_back(*e);
    env.push_back("NORVANE_OLE_CLIENT=" + std::to_string(slot));
    std::vector<char*> envp;
    // Pointers are taken only after the last string is in place, because growing the vector could
    // move the strings.
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string flag = lpszFlag;
    char* argv[] = {program.data(), flag.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return FALSE;
    Children().insert(pid);
    bool ended = false;
    VLIpcWaitFor(
        [&] {
            // Looked at before reaping, so a server that reported and then ended still counts as
            // started.
            if (ReadyServers().count(DWORD(pid))) return true;
            Reap();
            ended = Ended().count(pid) != 0;
            // An early exit ends the wait at once instead of using up the whole timeout.
            return ended;
        },
        timeoutMs);
    auto it = ReadyServers().find(DWORD(pid));
    if (it == ReadyServers().end()) {
        // Once reaped, the process id may be given to another program, so the signal goes only to
        // a child still in our table.
        if (!ended) kill(pid, SIGTERM);
        return FALSE;
    }
    if (pSlot) *pSlot = it->second;
    if (pPid) *pPid = DWORD(pid);
    ReadyServers().erase(it);
    return TRUE;
}

BOOL VLCreateDispatchLoopback(COleDispatchDriver& d, LPCSTR progID) {
    d.ReleaseDispatch();
    SCODE sc;
    // A call to our own slot runs the handler directly, so this works only after a factory's
    // Register has installed the handlers here.
    d.m_lpDispatch = progID ? CreateOn(VLIpcSlot(), progID, sc) : nullptr;
    return d.m_lpDispatch != nullptr;
}

BOOL VLWaitServerExit(DWORD pid, DWORD timeoutMs) {
    auto gone = [&] {
        Reap();
        // An id in neither table, such as a program not started from here, also counts as gone.
        return Ended().count(pid_t(pid)) != 0 || !Children().count(pid_t(pid));
    };
    // Checked once more after a timeout, to catch an exit in the last moment.
    return VLIpcWaitFor(gone, timeoutMs) || gone();
}
