#include "data/CRastrelDocument.h"

#include "picserver/RastrelServer.h"

CRastrelDocument::CRastrelDocument() {
    // The server runs in this process; its class is made known before anyone creates it.
    VLRegisterPictureServer();
}

SCODE CRastrelDocument::LoadToMap(LPCSTR lpszPath, LPCSTR lpszMapName, double* pSize, short nReserved1,
                                  short nReserved2) {
    SCODE result = 0;
    static const BYTE params[] = VTS_BSTR VTS_BSTR VTS_PR8 VTS_I2 VTS_I2;
    InvokeHelper(kRastrelLoadToMap, DISPATCH_METHOD, VT_ERROR, &result, params, lpszPath, lpszMapName, pSize,
                 int(nReserved1), int(nReserved2));
    return result;
}
