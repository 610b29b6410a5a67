#include "ole/Automation.h"

#include <cstdarg>
#include <map>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace {

std::map<std::string, VLDispatchFactory>& Servers() {
    static std::map<std::string, VLDispatchFactory> servers;
    return servers;
}

int g_failCreates = 0;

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
    ReleaseDispatch();
    auto it = lpszProgID ? Servers().find(lpszProgID) : Servers().end();
    if (g_failCreates > 0 || it == Servers().end() || !it->second) {
        if (g_failCreates > 0) --g_failCreates;
        if (pError) pError->m_sc = CO_E_CLASSSTRING;
        return FALSE;
    }
    m_lpDispatch = it->second();
    if (!m_lpDispatch && pError) pError->m_sc = E_FAIL;
    return m_lpDispatch != nullptr;
}

void COleDispatchDriver::ReleaseDispatch() {
    delete m_lpDispatch;
    m_lpDispatch = nullptr;
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, ...) {
    if (!m_lpDispatch) AfxThrowOleException(E_FAIL);
    std::vector<VARIANT> args;
    va_list ap;
    va_start(ap, pbParamInfo);
    for (const BYTE* p = pbParamInfo; p && *p; ++p) {
        VARIANT v;
        switch (*p) {
        case 0x02:
            v.vt = VT_I2;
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
            v.boolVal = va_arg(ap, int) ? short(-1) : short(0);
            break;
        case 0x42:
            v.vt = VT_I2 | VT_BYREF;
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
            va_end(ap);
            AfxThrowOleException(DISP_E_TYPEMISMATCH);
        }
        args.push_back(v);
    }
    va_end(ap);

    VARIANT result;
    SCODE sc = m_lpDispatch->Invoke(dwDispID, wFlags, args.data(), UINT(args.size()), &result);
    if (sc != S_OK) AfxThrowOleException(sc);
    if (!pvRet || vtRet == VT_EMPTY) return;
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
