// OLE start-up and document templates served to other programs.

#include "ole/Ipc.h"
#include "ui/CDocTemplate.h"
#include "ui/CDocument.h"
#include "ui/COleServerDoc.h"
#include "ui/COleTemplateServer.h"
#include "ui/CWinApp.h"
#include "ui/OleApp.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace {

// A document's automation, for as long as the client holds it; the document closes at the release.
class DocumentDispatch : public VLDispatchServer {
public:
    // Both pointers refer to one object: OnCreateObject gets dispatch by casting doc, so neither
    // is usable once the document has closed.
    DocumentDispatch(CDocument* doc, VLDispatchServer* dispatch) : m_doc(doc), m_dispatch(dispatch) {}
    ~DocumentDispatch() override { m_doc->OnCloseDocument(); }
    SCODE Invoke(DISPID id, WORD wFlags, VARIANT* args, UINT nArgs, VARIANT* result) override {
        return m_dispatch->Invoke(id, wFlags, args, nArgs, result);
    }

private:
    CDocument* m_doc;
    VLDispatchServer* m_dispatch;
};

// Ends the program once no served object is locked and the user has not taken control. The close
// is posted, not sent, so it runs from the message loop after the release that led here has
// returned.
void EndIfUnused() {
    if (!AfxOleCanExitApp() || AfxOleGetUserCtrl()) return;
    CWinApp* app = AfxGetApp();
    // With no live main window to receive WM_CLOSE, a quit message has to end the message loop
    // instead.
    if (app && app->m_pMainWnd && IsWindow(app->m_pMainWnd->m_hWnd))
        PostMessage(app->m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
    else
        PostQuitMessage(0);
}

} // namespace

BOOL AfxOleInit() {
    // Without a slot of our own no other program can reach us.
    if (!VLIpcListening()) return FALSE;
    // The first hook adds a lock and the second takes it away. The unlock must come before
    // EndIfUnused, which would otherwise still see the lock of the object just released.
    VLSetServedObjectHooks(AfxOleLockApp, [] {
        AfxOleUnlockApp();
        EndIfUnused();
    });
    return TRUE;
}

COleTemplateServer::COleTemplateServer() : COleObjectFactory(CLSID_NULL, "", nullptr, FALSE) {}

// Must run before either UpdateRegistry, because WriteRegistry returns FALSE without a template or
// with an empty ProgID.
void COleTemplateServer::ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance) {
    m_clsid = clsid;
    m_pDocTemplate = pDocTemplate;
    m_bMultiInstance = bMultiInstance;
    CString progID;
    if (pDocTemplate) pDocTemplate->GetDocString(progID, CDocTemplate::regFileTypeId);
    m_strProgID = progID;
    // The template also serves the class's embedded items.
    VLRegisterItemServer(clsid, pDocTemplate);
}

void COleTemplateServer::UpdateRegistry(OLE_APPTYPE nAppType, const LPCSTR* rglpszRegister,
                                        const LPCSTR* rglpszWhenMissing) {
    // Kept as members so that the other overload, which takes none of them, can write the same
    // entries again.
    m_nAppType = nAppType;
    m_rglpszRegister = rglpszRegister;
    m_rglpszWhenMissing = rglpszWhenMissing;
    WriteRegistry();
}

BOOL COleTemplateServer::UpdateRegistry(LPCSTR) {
    // The template's names, not the ProgID, are the type names of a template's class.
    return WriteRegistry();
}

BOOL COleTemplateServer::WriteRegistry() {
    if (!m_pDocTemplate) return FALSE;
    CString shortName, longName;
    m_pDocTemplate->GetDocString(shortName, CDocTemplate::fileNewName);
    m_pDocTemplate->GetDocString(longName, CDocTemplate::regFileTypeName);
    if (m_strProgID.IsEmpty()) return FALSE;
    return AfxOleRegisterServerClass(m_clsid, m_strProgID, shortName.IsEmpty() ? nullptr : shortName.c_str(),
                                     longName.IsEmpty() ? nullptr : longName.c_str(), m_nAppType,
                                     m_rglpszRegister, nullptr, m_rglpszWhenMissing);
}

VLDispatchServer* COleTemplateServer::OnCreateObject() {
    if (!m_pDocTemplate) return nullptr;
    CDocument* doc = m_pDocTemplate->OpenDocumentFile(nullptr, FALSE);
    // A null document and one whose class has no automation both give null here.
    auto* dispatch = dynamic_cast<VLDispatchServer*>(doc);
    if (!dispatch) {
        // No client will hold this document, so nothing else would close it later.
        if (doc) doc->OnCloseDocument();
        return nullptr;
    }
    return new DocumentDispatch(doc, dispatch);
}

namespace {

// Finds a switch in any letter case, led by '/' or '-', at the start or after a blank, and ending
// at a blank or the end. "/embedding" matches "Embedding"; "/EmbeddingX" and "x/Embedding" do not.
bool HasFlag(LPCSTR cmdLine, const char* flag) {
    std::string s = cmdLine ? cmdLine : "";
    size_t n = std::strlen(flag);
    for (size_t i = 0; i + n < s.size() + 1; ++i) {
        if ((s[i] != '/' && s[i] != '-') || (i > 0 && s[i - 1] != ' ' && s[i - 1] != '\t')) continue;
        if (strncasecmp(s.c_str() + i + 1, flag, n) != 0) continue;
        char after = i + 1 + n < s.size() ? s[i + 1 + n] : '\0';
        if (after == '\0' || after == ' ' || after == '\t') return true;
    }
    return false;
}

} // namespace

BOOL CWinApp::RunEmbedded() {
    if (!HasFlag(m_lpCmdLine, "Embedding")) return FALSE;
    // Without user control, EndIfUnused may end the program when the last served object is
    // released.
    AfxOleSetUserCtrl(FALSE);
    return TRUE;
}

BOOL CWinApp::RunAutomated() {
    if (!HasFlag(m_lpCmdLine, "Automation")) return FALSE;
    AfxOleSetUserCtrl(FALSE);
    return TRUE;
}
