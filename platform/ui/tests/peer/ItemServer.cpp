// The item test server: started with "/Embedding" it serves "Test.Square" items in a window of its own.

#include "SquareItems.h"
#include "ole/ObjectFactory.h"
#include "ui/CFrameWnd.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/COleServerDoc.h"
#include "ui/COleTemplateServer.h"
#include "ui/CView.h"
#include "ui/CWinApp.h"
#include "ui/OleApp.h"

namespace {

class CServerApp : public CWinApp {
public:
    CServerApp() : CWinApp("ItemServer") {}
    COleTemplateServer m_server;
    BOOL InitInstance() override {
        if (!AfxOleInit()) return FALSE;
        auto* t = new CMultiDocTemplate(1, RUNTIME_CLASS(CSquareDoc), RUNTIME_CLASS(CFrameWnd),
                                        RUNTIME_CLASS(CSquareView));
        AddDocTemplate(t);
        // The template is connected before RegisterAll, which announces the server's classes, so
        // the class has something to create when a request arrives.
        m_server.ConnectTemplate(kSquares, t, FALSE);
        // Without an embedding start this returns FALSE, and main ends with 1 before registering
        // or running messages.
        if (!RunEmbedded()) return FALSE;
        COleTemplateServer::RegisterAll();
        return TRUE;
    }
};

} // namespace

int main(int argc, char** argv) {
    CServerApp app;
    std::string line;
    // Joins the arguments with single spaces, leaving out the program's own name.
    for (int i = 1; i < argc; ++i)
        line += std::string(i > 1 ? " " : "") + argv[i];
    // Set before InitInstance, which decides how to start; line lives until main returns, so its
    // text stays valid throughout Run.
    app.m_lpCmdLine = line.c_str();
    if (!app.InitInstance()) return 1;
    return app.Run();
}
