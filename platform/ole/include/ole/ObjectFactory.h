#pragma once
// Server start-up and registration: class factories that make a program's objects reachable from other
// programs, and the class entries in HKCR that name them.

#include "base/CString.h"
#include "ole/Automation.h"
#include "storage/Guid.h"

#include <functional>
#include <vector>

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.
CString VLStringFromCLSID(REFCLSID clsid);
// The braced form above (either case); E_INVALIDARG (CO_E_CLASSSTRING) for anything else.
HRESULT CLSIDFromString(LPCSTR lpsz, LPCLSID pclsid);
// HKCR\<ProgID>\CLSID; CO_E_CLASSSTRING when the ProgID or its CLSID entry is missing or not a class id.
HRESULT CLSIDFromProgID(LPCSTR lpszProgID, LPCLSID pclsid);

// The registered verbs of a class, HKCR\CLSID\{...}\Verb\<n> = "name,menu flags,attributes", in verb order.
struct OLEVERB {
    LONG lVerb = 0;
    CString strVerbName;
    DWORD fuFlags = 0;
    DWORD grfAttribs = 0;
};
constexpr HRESULT OLEOBJ_E_NOVERBS = HRESULT(0x80040180);
HRESULT OleRegEnumVerbs(REFCLSID clsid, std::vector<OLEVERB>& verbs);

// What a server class is; the richer kinds add the Insertable marks and the verbs.
enum OLE_APPTYPE { OAT_INPLACE_SERVER = 0, OAT_SERVER = 1, OAT_CONTAINER = 2, OAT_DISPATCH_OBJECT = 3 };
// Writes the class's HKCR entries. Each entry is "key\0value" (a value of "" sets an empty default);
// in both, %1 is the CLSID in braces, %2 the ProgID, %3 the program's path, %4 the short and %5 the long
// type name. Without rglpszRegister the entries of the type are used: <ProgID> = %5, <ProgID>\CLSID = %1,
// CLSID\%1 = %5, CLSID\%1\ProgID = %2, CLSID\%1\LocalServer32 = %3, CLSID\%1\DefaultIcon = "%3,0", and
// for servers the Insertable marks, AuxUserType\2 = %4 and verb 0 "&Edit,0,2". The entries of
// rglpszWhenMissing are written only where the key has no value yet; given alone, they replace the type's
// entries too.
BOOL AfxOleRegisterServerClass(REFCLSID clsid, LPCSTR lpszProgID, LPCSTR lpszShortTypeName,
                               LPCSTR lpszLongTypeName, OLE_APPTYPE nAppType = OAT_SERVER,
                               const LPCSTR* rglpszRegister = nullptr, LPCSTR lpszModule = nullptr,
                               const LPCSTR* rglpszWhenMissing = nullptr);

// A class this program serves. A single-use factory (bMultiInstance TRUE) serves one object and then
// stops taking creations; every CreateDispatch of a LocalServer32 class starts a program of its own.
class COleObjectFactory {
public:
    COleObjectFactory(REFCLSID clsid, LPCSTR lpszProgID, VLDispatchFactory create, BOOL bMultiInstance);
    COleObjectFactory(const COleObjectFactory&) = delete;
    COleObjectFactory& operator=(const COleObjectFactory&) = delete;
    virtual ~COleObjectFactory();

    // Makes the class reachable from other programs.
    virtual BOOL Register();
    void Revoke();
    BOOL IsRegistered() const { return m_bRegistered; }
    REFCLSID GetClassID() const { return m_clsid; }
    LPCSTR GetProgID() const { return m_strProgID; }
    // AfxOleRegisterServerClass for this class, with the ProgID as both type names unless given.
    virtual BOOL UpdateRegistry(LPCSTR lpszProgID = nullptr);

    // Registers every factory of the program and tells the program that started this one for automation
    // that its classes are ready.
    static BOOL PASCAL RegisterAll();
    static void PASCAL RevokeAll();
    static BOOL PASCAL UpdateRegistryAll();

protected:
    virtual VLDispatchServer* OnCreateObject();

    CLSID m_clsid;
    CString m_strProgID;
    VLDispatchFactory m_create;
    BOOL m_bMultiInstance;
    BOOL m_bRegistered = FALSE;
    int m_nCreated = 0;

    friend struct VLFactoryAccess;
};

// Starts the program of a LocalServer32 entry (a path, quoted or not, DOS or native) with the flag
// ("/Automation", "/Embedding") and waits for it to register its factories (RegisterAll). Its slot, for
// calls over the transport, and its process id; FALSE when it did not start or register in time.
BOOL VLStartLocalServer(LPCSTR lpszEntry, LPCSTR lpszFlag, DWORD* pSlot, DWORD* pPid,
                        DWORD timeoutMs = 30000);

// A server whose user took control of it (it was shown) outlives its last release.
void AfxOleSetUserCtrl(BOOL bUserCtrl);
BOOL AfxOleGetUserCtrl();
// The object count of this program's served objects changes; the window layer locks the application
// with them and decides on the end.
void VLSetServedObjectHooks(std::function<void()> onCreated, std::function<void()> onReleased);
LONG VLServedObjectCount();
