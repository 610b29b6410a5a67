#include "main/CClientItem.h"

#include "main/CEventListDoc.h"

#include "base/CArchive.h"

IMPLEMENT_SERIAL(CClientItem, COleClientItem, 0)

CClientItem::CClientItem(CEventListDoc* pContainer) : COleClientItem(pContainer) {}

CClientItem::~CClientItem() = default;

void CClientItem::Serialize(CArchive& ar) {
    COleClientItem::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion << m_nEventIndex << m_nStoredPosition;
        return;
    }
    WORD version = 0;
    ar >> version >> m_nEventIndex >> m_nStoredPosition;
    if (version != kVersion) AfxThrowArchiveException(CArchiveException::generic);
}
