#pragma once
// Automation by dispatch id: the client's dispatch driver and the servers it creates by ProgID. A server
// registered in this process wins; else HKCR names an in-process module (InprocServer32) or a server
// program (LocalServer32) that is started with "/Automation" and reached over the socket transport.
// File mappings are per process, so the picture server runs in its caller's process.

#include "base/CString.h"
#include "base/Exceptions.h"
#include "base/StatusCodes.h"
#include "ole/VarTypes.h"

#include <cstdarg>
#include <functional>
#include <map>
#include <string>

using SCODE = LONG;
using DISPID = LONG;

constexpr WORD DISPATCH_METHOD = 1;
constexpr WORD DISPATCH_PROPERTYGET = 2;
constexpr WORD DISPATCH_PROPERTYPUT = 4;

constexpr SCODE DISP_E_MEMBERNOTFOUND = SCODE(0x80020003);
constexpr SCODE DISP_E_BADPARAMCOUNT = SCODE(0x8002000E);
constexpr SCODE DISP_E_TYPEMISMATCH = SCODE(0x80020005);
constexpr SCODE CO_E_CLASSSTRING = SCODE(0x800401F3);
constexpr SCODE DISP_E_EXCEPTION = SCODE(0x80020009);
constexpr SCODE CO_E_SERVER_EXEC_FAILURE = SCODE(0x80080005);
constexpr SCODE RPC_E_DISCONNECTED = SCODE(0x80010108);

// Parameter strings of InvokeHelper, one byte an argument; a byref type is the plain type with 0x40.
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_BOOL "\x0B"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR8 "\x45"

// One argument or result. Only the member of its type is meaningful.
struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    short iVal = 0;
    LONG lVal = 0;
    double dblVal = 0;
    SCODE scode = 0;
    short boolVal = 0;
    CString bstrVal;
    short* piVal = nullptr;
    LONG* plVal = nullptr;
    double* pdblVal = nullptr;
};

// An object that answers calls by dispatch id. Arguments come in call order.
class VLDispatchServer {
public:
    virtual ~VLDispatchServer() = default;
    virtual SCODE Invoke(DISPID id, WORD wFlags, VARIANT* args, UINT nArgs, VARIANT* result) = 0;
};

// Answers calls through a table of members by dispatch id. A member checks nothing itself: the argument
// count and types are checked against its parameter string first (DISP_E_BADPARAMCOUNT,
// DISP_E_TYPEMISMATCH). A member may throw COleDispatchException or COleException.
class VLDispatchMap : public VLDispatchServer {
public:
    using Member = std::function<void(VARIANT* args, VARIANT* result)>;
    SCODE Invoke(DISPID id, WORD wFlags, VARIANT* args, UINT nArgs, VARIANT* result) override;

protected:
    void AddMethod(DISPID id, const BYTE* pbParamInfo, Member member);
    // A property's get answers in vt; its put gets one argument of that type.
    void AddProperty(DISPID id, VARTYPE vt, std::function<void(VARIANT* result)> get,
                     std::function<void(const VARIANT& value)> put);

private:
    struct Entry {
        WORD flags;
        std::string params;
        Member member;
    };
    std::map<std::pair<DISPID, WORD>, Entry> m_members;
};

using VLDispatchFactory = VLDispatchServer* (*)();
// Makes a ProgID creatable; a second registration of the name replaces the first.
void VLRegisterInProcServer(LPCSTR lpszProgID, VLDispatchFactory factory);
// Test hook: the next n CreateDispatch calls fail as when the server is not installed.
void VLFailCreateDispatch(int n);

// The entry an InprocServer32 module exports by this name: the object for a class id, or null.
#define VL_INPROC_ENTRY "DllGetClassObject"
struct GUID;
using VLInprocEntry = VLDispatchServer* (*)(const GUID& clsid);

class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc = 0) : m_sc(sc) {}
    SCODE m_sc;
};
[[noreturn]] void AfxThrowOleException(SCODE sc);

// An automation member's failure with its own description, raised by a server and reported by its caller.
// m_wCode is the server's own code, m_scError a status code in its place.
class COleDispatchException : public CException {
    DECLARE_DYNAMIC(COleDispatchException)
public:
    COleDispatchException(LPCSTR lpszDescription, UINT nHelpID, WORD wCode)
        : m_wCode(wCode), m_strDescription(lpszDescription), m_dwHelpContext(nHelpID) {}
    WORD m_wCode;
    CString m_strDescription;
    DWORD m_dwHelpContext;
    CString m_strHelpFile;
    CString m_strSource;
    SCODE m_scError = 0;
};
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, LPCSTR lpszDescription, UINT nHelpID = 0);

class COleDispatchDriver {
public:
    COleDispatchDriver() = default;
    COleDispatchDriver(const COleDispatchDriver&) = delete;
    COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;
    virtual ~COleDispatchDriver() { ReleaseDispatch(); }

    BOOL CreateDispatch(LPCSTR lpszProgID, COleException* pError = nullptr);
    void ReleaseDispatch();
    // The arguments follow pbParamInfo's types: VTS_I2 and VTS_BOOL as int, VTS_I4 as LONG, VTS_R8 as double,
    // VTS_BSTR as const char*, the byref types as pointers. The result goes to pvRet as vtRet (VT_ERROR and
    // VT_I4 to a LONG, VT_I2 and VT_BOOL to a short or BOOL, VT_R8 to a double, VT_BSTR to a CString).
    // A failed call throws COleException.
    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
    // A property's value as vtProp (the same targets as InvokeHelper's result), and a new value passed
    // like an InvokeHelper argument of that type.
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp);
    void SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);

    VLDispatchServer* m_lpDispatch = nullptr;

private:
    void Call(DISPID id, WORD flags, VARTYPE vtRet, void* pvRet, const BYTE* params, va_list ap);
};

// Test hooks: the process that serves the driver's object (ours when in process), and a wait for a
// server program this process started to end (TRUE when it did within the time).
DWORD VLDispatchProcessId(const COleDispatchDriver& driver);
// Test hook: the object of a factory registered in this process, reached through the transport's loopback
// so that every call passes through the wire format.
BOOL VLCreateDispatchLoopback(COleDispatchDriver& driver, LPCSTR lpszProgID);
BOOL VLWaitServerExit(DWORD pid, DWORD timeoutMs);
