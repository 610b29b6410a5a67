#pragma once
// A document template made reachable from other programs: each object a client creates is a new
// document of the template, served through the document when it answers automation calls.

#include "ole/ObjectFactory.h"

class CDocTemplate;

class COleTemplateServer : public COleObjectFactory {
public:
    COleTemplateServer();
    // The template's ProgID is its registry file-type id; the type names are its file-new and file-type
    // names.
    void ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance);
    // Writes the class's HKCR entries (see AfxOleRegisterServerClass); the kind and tables are kept, so
    // that UpdateRegistryAll writes the same entries again.
    void UpdateRegistry(OLE_APPTYPE nAppType = OAT_INPLACE_SERVER, const LPCSTR* rglpszRegister = nullptr,
                        const LPCSTR* rglpszWhenMissing = nullptr);
    BOOL UpdateRegistry(LPCSTR lpszProgID) override;

protected:
    VLDispatchServer* OnCreateObject() override;

private:
    BOOL WriteRegistry();
    CDocTemplate* m_pDocTemplate = nullptr;
    OLE_APPTYPE m_nAppType = OAT_INPLACE_SERVER;
    const LPCSTR* m_rglpszRegister = nullptr;
    const LPCSTR* m_rglpszWhenMissing = nullptr;
};
