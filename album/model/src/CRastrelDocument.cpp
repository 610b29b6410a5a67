/*
 * Forwards calls to an automation object by dispatch id. Each method lists its argument types in a
 * byte string, hands the arguments to InvokeHelper and returns the SCODE the server sends back.
 * The type list, the argument order and the dispatch id must agree with the server's interface,
 * because the variable argument list is not checked by the compiler.
 */
#include "model/CRastrelDocument.h"

namespace {

// These ids are the contract with the server; 3 and 9 are not used here.
constexpr DISPID kVisible = 1, kSaveFileAs = 2, kOpenFile = 4, kSetSlideMode = 5, kShowSlideFile = 6,
                 kLoadToMap = 7, kAttachSlideWindow = 8, kPutExportFilter = 10, kReleaseMap = 11;

} // namespace

BOOL CRastrelDocument::GetVisible() {
    // The result starts out as FALSE and is overwritten through the pointer.
    BOOL visible = FALSE;
    GetProperty(kVisible, VT_BOOL, &visible);
    return visible;
}

void CRastrelDocument::SetVisible(BOOL bVisible) {
    SetProperty(kVisible, VT_BOOL, bVisible);
}

SCODE CRastrelDocument::SaveFileAs(LPCSTR lpszReserved, LPCSTR lpszTargetPath) {
    SCODE result = 0;
    // The VTS macros are string literals, so writing them side by side joins them into one
    // zero-terminated list with one byte per argument.
    static const BYTE params[] = VTS_BSTR VTS_BSTR;
    InvokeHelper(kSaveFileAs, DISPATCH_METHOD, VT_ERROR, &result, params, lpszReserved, lpszTargetPath);
    return result;
}

SCODE CRastrelDocument::OpenFile(LPCSTR lpszPath, LPCSTR lpszReserved, short nReserved) {
    SCODE result = 0;
    static const BYTE params[] = VTS_BSTR VTS_BSTR VTS_I2;
    // A short travels through the variable arguments as an int, which VTS_I2 expects; the cast
    // spells that promotion out.
    InvokeHelper(kOpenFile, DISPATCH_METHOD, VT_ERROR, &result, params, lpszPath, lpszReserved,
                 int(nReserved));
    return result;
}

SCODE CRastrelDocument::SetSlideMode(short nMode) {
    SCODE result = 0;
    static const BYTE params[] = VTS_I2;
    InvokeHelper(kSetSlideMode, DISPATCH_METHOD, VT_ERROR, &result, params, int(nMode));
    return result;
}

SCODE CRastrelDocument::ShowSlideFile(LPCSTR lpszPath, LPCSTR lpszReserved, short nOption, short nReserved) {
    SCODE result = 0;
    static const BYTE params[] = VTS_BSTR VTS_BSTR VTS_I2 VTS_I2;
    InvokeHelper(kShowSlideFile, DISPATCH_METHOD, VT_ERROR, &result, params, lpszPath, lpszReserved,
                 int(nOption), int(nReserved));
    return result;
}

SCODE CRastrelDocument::LoadToMap(LPCSTR lpszPath, LPCSTR lpszMapName, double* pSize, short nWidth,
                                  short nHeight) {
    SCODE result = 0;
    // VTS_PR8 passes the double by reference, so pSize must point to storage that stays valid
    // during the call.
    static const BYTE params[] = VTS_BSTR VTS_BSTR VTS_PR8 VTS_I2 VTS_I2;
    InvokeHelper(kLoadToMap, DISPATCH_METHOD, VT_ERROR, &result, params, lpszPath, lpszMapName, pSize,
                 int(nWidth), int(nHeight));
    return result;
}

SCODE CRastrelDocument::AttachSlideWindow(long hWnd, short nMode) {
    SCODE result = 0;
    static const BYTE params[] = VTS_I4 VTS_I2;
    // VTS_I4 takes exactly 32 bits, hence the cast to LONG where long may be wider.
    InvokeHelper(kAttachSlideWindow, DISPATCH_METHOD, VT_ERROR, &result, params, LONG(hWnd), int(nMode));
    return result;
}

SCODE CRastrelDocument::PutExportFilter(LPCSTR lpszType, LPCSTR lpszKey) {
    SCODE result = 0;
    static const BYTE params[] = VTS_BSTR VTS_BSTR;
    InvokeHelper(kPutExportFilter, DISPATCH_METHOD, VT_ERROR, &result, params, lpszType, lpszKey);
    return result;
}

SCODE CRastrelDocument::ReleaseMap(LPCSTR lpszMapName) {
    SCODE result = 0;
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(kReleaseMap, DISPATCH_METHOD, VT_ERROR, &result, params, lpszMapName);
    return result;
}
