#pragma once
// The dispatch driver of the picture server "Rastrel.Document".

#include "ole/Automation.h"

class CRastrelDocument : public COleDispatchDriver {
public:
    CRastrelDocument();
    // Decodes the picture file into the named mapping and stores the DIB's byte size; 0 on success.
    SCODE LoadToMap(LPCSTR lpszPath, LPCSTR lpszMapName, double* pSize, short nReserved1, short nReserved2);
};
