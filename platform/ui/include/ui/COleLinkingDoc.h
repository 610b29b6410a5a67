#pragma once
// A document that other programs may link to; it keeps the application alive while it is registered.

#include "ui/COleDocument.h"

class COleLinkingDoc : public COleDocument {
    DECLARE_DYNAMIC(COleLinkingDoc)
public:
    COleLinkingDoc();
    ~COleLinkingDoc() override;

    // Registers the document under its path name for links (holds an application lock).
    BOOL Register(void* pFactory, LPCSTR lpszPathName);
    void Revoke();
    BOOL IsRegistered() const { return m_bRegistered; }

    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    void OnCloseDocument() override;

protected:
    BOOL m_bRegistered = FALSE;
    CString m_strRegisteredPath;
};
