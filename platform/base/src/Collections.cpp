/*
 * Registers the runtime class data of the array, list and map classes and holds the Serialize
 * bodies of those that cannot be archived.
 */
#include "base/CArray.h"
#include "base/CList.h"
#include "base/CMap.h"

// A bad index raises the same CNotSupportedException as the Serialize bodies below, so a handler
// cannot tell the two apart by type.
void VLThrowBadIndex() {
    AfxThrowNotSupportedException();
}

// Keep the macro and the body in step: the classes under IMPLEMENT_DYNAMIC are exactly those whose
// Serialize throws below.
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)

IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)

IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)

// Pointers and UINTs have no archive form; refusing beats writing a count with nothing after it.
void CPtrArray::Serialize(CArchive&) {
    AfxThrowNotSupportedException();
}
void CUIntArray::Serialize(CArchive&) {
    AfxThrowNotSupportedException();
}
void CPtrList::Serialize(CArchive&) {
    AfxThrowNotSupportedException();
}
void CMapPtrToPtr::Serialize(CArchive&) {
    AfxThrowNotSupportedException();
}
void CMapWordToPtr::Serialize(CArchive&) {
    AfxThrowNotSupportedException();
}
void CMapStringToPtr::Serialize(CArchive&) {
    AfxThrowNotSupportedException();
}
