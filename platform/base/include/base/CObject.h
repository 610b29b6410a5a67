#pragma once
// The class library's object model: run-time classes, dynamic creation and the class registry.

#include "base/Types.h"

#include <vector>

class CArchive;
class CObject;
class CDumpContext;

struct CRuntimeClass {
    LPCSTR m_lpszClassName = nullptr;
    int m_nObjectSize = 0;
    UINT m_wSchema = 0xFFFF; // 0xFFFF: not serializable
    CObject* (*m_pfnCreateObject)() = nullptr;
    CRuntimeClass* m_pBaseClass = nullptr;
    CRuntimeClass* m_pNextClass = nullptr;
    int m_nModule = 0; // the module that registered the class; 0 is the program and its link-time libraries

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    // Looks the name up in the registry, newest registration first; NULL when unknown.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);

    // The archive's class framing: a schema WORD, a name-length WORD and the name bytes.
    void Store(CArchive& ar) const;
    static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

class CObject {
public:
    static CRuntimeClass classCObject;
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}
    virtual void Dump(CDumpContext&) const {}

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// Registry of run-time classes, filled by static registration and by module attach.
void VLRegisterClass(CRuntimeClass* pClass);
void VLUnregisterClass(CRuntimeClass* pClass);
// Removes every class that module registered; returns how many.
int VLUnregisterModuleClasses(int nModule);
// The classes a module registered, oldest first: a module loaded again after its detach registers them anew.
std::vector<CRuntimeClass*> VLModuleClasses(int nModule);
// While a module loads, its static registrations are tagged with its number.
void VLSetRegisteringModule(int nModule);
int VLGetRegisteringModule();

struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass) { VLRegisterClass(pNewClass); }
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                          \
public:                                                                                                      \
    static CRuntimeClass class##class_name;                                                                  \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                        \
    DECLARE_DYNAMIC(class_name)                                                                              \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                           \
    DECLARE_DYNCREATE(class_name)                                                                            \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define VL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                              \
    CRuntimeClass class_name::class##class_name = {#class_name,      int(sizeof(class_name)),                \
                                                   wSchema,          pfnNew,                                 \
                                                   RUNTIME_CLASS(base_class_name), nullptr, 0};              \
    static AFX_CLASSINIT _init_##class_name(&class_name::class##class_name);                                 \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
    VL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    CObject* class_name::CreateObject() { return new class_name; }                                           \
    VL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                               \
    CObject* class_name::CreateObject() { return new class_name; }                                           \
    VL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)                \
    CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                                   \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                            \
        return ar;                                                                                           \
    }

// A schema number OR-ed with this flag lets a class read older versions itself.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000;

template <typename T> T* DYNAMIC_DOWNCAST_IMPL(CObject* p, const CRuntimeClass* c) {
    return p && p->IsKindOf(c) ? static_cast<T*>(p) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) DYNAMIC_DOWNCAST_IMPL<class_name>(object, RUNTIME_CLASS(class_name))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
