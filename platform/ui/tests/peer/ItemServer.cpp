// The item test server: started with "/Embedding" it serves "Test.Square" items, a square of one colour
// (four bytes of "Contents") drawn as a filled 100 x 50 box. Its window's command 40013 makes the square
// blue and saves it into the container; File Close closes it.

#include "base/CArchive.h"
#include "gdi/CDC.h"
#include "ole/ObjectFactory.h"
#include "ui/CFrameWnd.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/COleServerDoc.h"
#include "ui/COleTemplateServer.h"
#include "ui/CView.h"
#include "ui/CWinApp.h"
#include "ui/OleApp.h"

namespace {

constexpr CLSID kSquares = {0x5A0C1E22, 0x7B41, 0x4C9E, {0x90, 0x1D, 0x3E, 0x55, 0xA8, 0x6F, 0x21, 0x0B}};

class CSquareDoc : public COleServerDoc {
    DECLARE_DYNCREATE(CSquareDoc)
public:
    COLORREF m_color = RGB(255, 0, 0);
    COleServerItem* OnGetEmbeddedItem() override;
    void Serialize(CArchive& ar) override {
        DWORD c = m_color;
        if (ar.IsStoring())
            ar << c;
        else {
            ar >> c;
            m_color = c;
        }
    }
    void OnBlue() {
        m_color = RGB(0, 0, 255);
        SetModifiedFlag();
        OnUpdateDocument();
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CSquareDoc, COleServerDoc)
BEGIN_MESSAGE_MAP(CSquareDoc, COleServerDoc)
ON_COMMAND(40013, OnBlue)
END_MESSAGE_MAP()

class CSquareItem : public COleServerItem {
public:
    explicit CSquareItem(CSquareDoc* d) : COleServerItem(d, TRUE) {}
    BOOL OnGetExtent(DVASPECT, CSize& s) override {
        s = CSize(2646, 1323);
        return TRUE;
    }
    BOOL OnDraw(CDC* pDC, CSize&) override {
        pDC->FillSolidRect(0, 0, 100, 50, static_cast<CSquareDoc*>(GetDocument())->m_color);
        return TRUE;
    }
};

COleServerItem* CSquareDoc::OnGetEmbeddedItem() {
    return new CSquareItem(this);
}

class CSquareView : public CView {
    DECLARE_DYNCREATE(CSquareView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CSquareView, CView)

class CServerApp : public CWinApp {
public:
    CServerApp() : CWinApp("ItemServer") {}
    COleTemplateServer m_server;
    BOOL InitInstance() override {
        if (!AfxOleInit()) return FALSE;
        auto* t = new CMultiDocTemplate(1, RUNTIME_CLASS(CSquareDoc), RUNTIME_CLASS(CFrameWnd),
                                        RUNTIME_CLASS(CSquareView));
        AddDocTemplate(t);
        m_server.ConnectTemplate(kSquares, t, FALSE);
        if (!RunEmbedded()) return FALSE;
        COleTemplateServer::RegisterAll();
        return TRUE;
    }
};

} // namespace

int main(int argc, char** argv) {
    CServerApp app;
    std::string line;
    for (int i = 1; i < argc; ++i)
        line += std::string(i > 1 ? " " : "") + argv[i];
    app.m_lpCmdLine = line.c_str();
    if (!app.InitInstance()) return 1;
    return app.Run();
}
