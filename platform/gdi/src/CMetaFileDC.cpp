#include "gdi/CMetaFileDC.h"

IMPLEMENT_DYNCREATE(CMetaFileDC, CDC)

BOOL CMetaFileDC::Create(LPCSTR lpszFilename) {
    HDC h = ::CreateMetaFile(lpszFilename);
    if (!h) return FALSE;
    Attach(h);
    m_hAttribDC = nullptr; // until SetAttribDC
    return TRUE;
}

HMETAFILE CMetaFileDC::Close() {
    HDC h = Detach();
    return h ? ::CloseMetaFile(h) : nullptr;
}

// The attribute DC must not be the metafile itself.
void CMetaFileDC::SetAttribDC(HDC hDC) {
    m_hAttribDC = hDC != m_hDC ? hDC : nullptr;
}
