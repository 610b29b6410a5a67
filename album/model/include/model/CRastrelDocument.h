#pragma once
// The dispatch driver of the outside image server "Rastrel.Document": thumbnails, showing, export and the
// slide show. Every member answers the server's status code, which callers may ignore; a failed call
// raises the layer's OLE or dispatch exception.

#include "ole/Automation.h"

class CRastrelDocument : public COleDispatchDriver {
public:
    BOOL GetVisible();
    void SetVisible(BOOL bVisible);
    SCODE SaveFileAs(LPCSTR lpszReserved, LPCSTR lpszTargetPath);
    SCODE OpenFile(LPCSTR lpszPath, LPCSTR lpszReserved, short nReserved);
    SCODE SetSlideMode(short nMode);
    SCODE ShowSlideFile(LPCSTR lpszPath, LPCSTR lpszReserved, short nOption, short nReserved);
    // Afterwards the named mapping holds a packed bitmap of *pSize bytes (0: none), at most width x height.
    SCODE LoadToMap(LPCSTR lpszPath, LPCSTR lpszMapName, double* pSize, short nWidth, short nHeight);
    SCODE AttachSlideWindow(long hWnd, short nMode);
    // The server writes its save filter for the type as the default value of HKEY_CURRENT_USER\key.
    SCODE PutExportFilter(LPCSTR lpszType, LPCSTR lpszKey);
    SCODE ReleaseMap(LPCSTR lpszMapName);
};
