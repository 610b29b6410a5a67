#include "app/SOrrApp.h"

#include "picserver/RastrelServer.h"

CPalette* g_pPalette = nullptr;
WORD g_cfSingleObject = 0;
WORD g_cfMultiObject = 0;

SOrrApp::SOrrApp() : CWinApp("Pictavia") {
    // The image server runs in this process; its class is known before anyone asks for it.
    VLRegisterPictureServer();
}

SOrrApp::~SOrrApp() = default;

CRastrelDocument* SOrrApp::GetImageServer() {
    if (!m_pImageServer) {
        m_pImageServer = std::make_unique<CRastrelDocument>();
        m_pImageServer->CreateDispatch("Rastrel.Document");
    }
    return m_pImageServer.get();
}
