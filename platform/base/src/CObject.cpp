/*
 * Keeps the class registry behind run-time type checks and creation by name. Classes enter through
 * VLRegisterClass, stamped with the number last given to VLSetRegisteringModule, and can be
 * removed together by that number. The registry holds plain pointers, so a class must be removed
 * before its storage goes away.
 */
#include "base/CObject.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Registry {
    std::vector<CRuntimeClass*> classes;
    int registering = 0;
};

// Built on first use: static registrations run before main in no fixed order.
Registry& TheRegistry() {
    static Registry r;
    return r;
}

} // namespace

CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr, 0};
static AFX_CLASSINIT _init_CObject(&CObject::classCObject);

CRuntimeClass* CObject::GetRuntimeClass() const { return &CObject::classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

void CObject::Serialize(CArchive&) {}

CObject* CRuntimeClass::CreateObject() const {
    // A class without a create function gives nullptr, which CArchive::ReadObject turns into
    // badClass.
    if (!m_pfnCreateObject) return nullptr;
    return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    // Compares addresses, not names, and starts with the class itself, so a class counts as
    // derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == pBaseClass) return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR name) {
    auto& v = TheRegistry().classes;
    // Searches newest first: when two modules register the same name, the later one wins until it
    // is removed.
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (std::strcmp((*it)->m_lpszClassName, name) == 0) return *it;
    return nullptr;
}

void VLRegisterClass(CRuntimeClass* pClass) {
    auto& r = TheRegistry();
    // A repeated registration keeps its first place and module number.
    if (std::find(r.classes.begin(), r.classes.end(), pClass) != r.classes.end()) return;
    pClass->m_nModule = r.registering;
    r.classes.push_back(pClass);
}

void VLUnregisterClass(CRuntimeClass* pClass) {
    auto& v = TheRegistry().classes;
    v.erase(std::remove(v.begin(), v.end(), pClass), v.end());
}

int VLUnregisterModuleClasses(int nModule) {
    auto& v = TheRegistry().classes;
    auto before = v.size();
    v.erase(std::remove_if(v.begin(), v.end(), [&](CRuntimeClass* c) { return c->m_nModule == nModule; }),
            v.end());
    return int(before - v.size());
}

std::vector<CRuntimeClass*> VLModuleClasses(int nModule) {
    std::vector<CRuntimeClass*> out;
    for (CRuntimeClass* c : TheRegistry().classes)
        if (c->m_nModule == nModule) out.push_back(c);
    return out;
}

void VLSetRegisteringModule(int nModule) { TheRegistry().registering = nModule; }
int VLGetRegisteringModule() { return TheRegistry().registering; }
