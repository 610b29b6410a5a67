#pragma once
// The album program's application object and the few program-wide values beside it.

#include "model/CRastrelDocument.h"
#include "model/SAppValues.h"

#include "ui/COleTemplateServer.h"
#include "ui/CWinApp.h"

#include <memory>

class CPalette;

class SOrrApp : public CWinApp, public SAppValues {
public:
    SOrrApp();
    ~SOrrApp() override;

    BOOL IsEmbeddedOrAutomated() override { return m_bEmbedded || m_bAutomated; }
    BOOL IsStarting() override { return m_bStarting; }
    // Made on first use, when it is also asked to create the server; whether that worked is not looked
    // at: callers work through the driver, whose calls then fail.
    CRastrelDocument* GetImageServer() override;
    const char* GetCdromDrives() override { return m_szCdromDrives; }

    COleTemplateServer m_server;
    BOOL m_bEmbedded = FALSE;
    BOOL m_bAutomated = FALSE;
    BOOL m_bStarting = FALSE;
    // Tells this running instance's clipboard blocks from another's.
    DWORD m_dwInstanceStamp = 0;
    HINSTANCE m_hResourceLibrary = nullptr;
    std::unique_ptr<CRastrelDocument> m_pImageServer;
    // NUL-terminated drive letters, at most 26.
    char m_szCdromDrives[255] = "";
    char m_szDrawProgram[260] = "";
    char m_szPhotoEditor[260] = "";
};

// The program palette, null unless the display needs one.
extern CPalette* g_pPalette;
// The album's clipboard formats, 0 until registered.
extern WORD g_cfSingleObject;
extern WORD g_cfMultiObject;
