// nwnotes_inplace: a container window of this process with a note active in place in it, for a person to
// try or a script to drive: the note's bars sit on the container's frame, its resize bar around it.
// Escape in the note leaves in-place editing; Escape again ends the program.
// Once the note shows, its view's screen rectangle is printed ("view <x> <y> <cx> <cy>"), then "shown"; at
// the end what the note held while it was active and the settings the bars left.

#include <cstdio>

#include "notes/CNoteApp.h"
#include "notes/CNoteDoc.h"
#include "notes/CNoteView.h"
#include "notes/NoteFrames.h"
#include "notes/NoteSettings.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/StdCommands.h"

namespace {

class CContainerApp : public CWinApp {
public:
    CContainerApp() : CWinApp("NWNOTES") {}

    BOOL InitInstance() override {
        ReadNoteSettings();
        m_pTemplate = new CMultiDocTemplate(IDR_NOTETYPE, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CNoteFrame),
                                            RUNTIME_CLASS(CNoteView));
        m_pTemplate->SetServerInfo(IDR_NOTETYPE_SRVR_EMB, IDR_NOTETYPE_SRVR_IP, RUNTIME_CLASS(CInPlaceFrame));
        AddDocTemplate(m_pTemplate);
        m_pContainer = new CFrameWnd;
        if (!m_pContainer->Create(nullptr, "Container", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  CRect(20, 20, 760, 560)))
            return FALSE;
        if (!m_page.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 740, 500, m_pContainer->m_hWnd,
                             reinterpret_cast<HMENU>(uintptr_t(AFX_IDW_PANE_FIRST))))
            return FALSE;
        m_pMainWnd = m_pContainer;
        m_pDoc = static_cast<CNoteDoc*>(m_pTemplate->CreateNewDocument());
        if (!m_pDoc) return FALSE;
        m_pDoc->m_bAutoDelete = FALSE;
        COleIPFrameWnd* frame =
            VLActivateInPlace(m_pTemplate, m_pDoc, &m_page, m_pContainer, CRect(40, 30, 440, 230));
        if (!frame || !frame->GetActiveView()) return FALSE;
        auto* ip = static_cast<CInPlaceFrame*>(frame);
        CRect r;
        frame->GetActiveView()->GetWindowRect(&r);
        std::printf("view %d %d %d %d\n", int(r.left), int(r.top), r.Width(), r.Height());
        // Where a person would point: buttons of the two bars and the resize bar's bottom-right handle.
        auto point = [](const char* name, CWnd& wnd, const CRect& rc) {
            CPoint c = rc.CenterPoint();
            wnd.ClientToScreen(&c);
            std::printf("%s %d %d\n", name, int(c.x), int(c.y));
        };
        struct Button {
            const char* name;
            CToolBar* bar;
            int index;
        };
        const Button buttons[] = {{"cut", &ip->m_wndToolBar, 0},
                                  {"paste", &ip->m_wndToolBar, 2},
                                  {"bold", &ip->m_wndFormatBar, 4},
                                  {"textcolor", &ip->m_wndFormatBar, 8},
                                  {"backcolor", &ip->m_wndFormatBar, 9}};
        for (const Button& b : buttons) {
            CRect rc;
            b.bar->GetItemRect(b.index, &rc);
            point(b.name, *b.bar, rc);
        }
        CRect handle;
        ip->m_wndResizeBar.m_tracker.GetHandleRect(CRectTracker::hitBottomRight, &handle);
        point("handle", ip->m_wndResizeBar, handle);
        std::printf("shown\n");
        std::fflush(stdout);
        return TRUE;
    }

    BOOL OnIdle(LONG lCount) override {
        const BOOL more = CWinApp::OnIdle(lCount);
        if (COleIPFrameWnd* frame = m_pDoc ? m_pDoc->GetInPlaceFrame() : nullptr) {
            if (CView* view = frame->GetActiveView()) {
                m_text = static_cast<CNoteView*>(view)->GetText();
                view->GetWindowRect(&m_viewRect);
            }
            m_bWasActive = TRUE;
        } else if (m_bWasActive) {
            // In-place editing has ended: the keys go to the container now.
            m_bWasActive = FALSE;
            m_pContainer->SetFocus();
        }
        return more;
    }

    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_pDoc &&
            !m_pDoc->IsInPlaceActive() && !m_bWasActive) {
            m_pContainer->DestroyWindow();
            return TRUE;
        }
        return CWinApp::PreTranslateMessage(pMsg);
    }

    int ExitInstance() override {
        std::printf("text %s\nview %d %d %d %d\ntextcolor %06x\nbkgcolor %06x\nweight %d\n", LPCSTR(m_text),
                    int(m_viewRect.left), int(m_viewRect.top), m_viewRect.Width(), m_viewRect.Height(),
                    unsigned(g_noteSettings.textColor), unsigned(g_noteSettings.bkgColor),
                    int(g_noteSettings.displayFont.lfWeight));
        std::fflush(stdout);
        if (m_pDoc) {
            m_pTemplate->RemoveDocument(m_pDoc);
            delete m_pDoc;
            m_pDoc = nullptr;
        }
        return CWinApp::ExitInstance();
    }

private:
    CMultiDocTemplate* m_pTemplate = nullptr;
    CFrameWnd* m_pContainer = nullptr;
    CWnd m_page;
    CNoteDoc* m_pDoc = nullptr;
    CString m_text;
    CRect m_viewRect{0, 0, 0, 0};
    BOOL m_bWasActive = FALSE;
};

} // namespace

int main() {
    CContainerApp app;
    if (!app.InitInstance()) return 1;
    return app.Run();
}
