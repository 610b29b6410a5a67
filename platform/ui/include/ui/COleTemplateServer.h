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
    // Writes the class's HKCR entries (see AfxOleRegisterServerClass).
    void UpdateRegistry(OLE_APPTYPE nAppType = OAT_INPLACE_SERVER, const LPCSTR* rglpszRegister = nullptr);

protected:
    VLDispatchServer* OnCreateObject() override;

private:
    CDocTemplate* m_pDocTemplate = nullptr;
};
