/*
 * A document that keeps its text in its edit view: a new document empties the view, and Serialize
 * hands the archive to the view's raw text routine. Both reach the view through FirstView.
 */
#include "main/MailDocument.h"

#include "base/CArchive.h"
#include "ui/CCmdUI.h"
#include "ui/StdCommands.h"

IMPLEMENT_DYNCREATE(VLMapiDoc, CDocument)
IMPLEMENT_DYNCREATE(VLMapiView, CEditView)

BEGIN_MESSAGE_MAP(VLMapiDoc, CDocument)
ON_COMMAND(ID_FILE_SEND_MAIL, OnFileSendMail)
ON_UPDATE_COMMAND_UI(ID_FILE_SEND_MAIL, OnUpdateFileSendMail)
END_MESSAGE_MAP()

namespace {

VLMapiView* FirstView(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    // The result is null when there is no view or the first is of another class; callers then skip
    // the text.
    return pos ? dynamic_cast<VLMapiView*>(doc->GetNextView(pos)) : nullptr;
}

} // namespace

BOOL VLMapiDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    if (VLMapiView* view = FirstView(this)) view->SetText("");
    return TRUE;
}

void VLMapiDoc::Serialize(CArchive& ar) {
    if (VLMapiView* view = FirstView(this)) view->SerializeRaw(ar);
}

BEGIN_MESSAGE_MAP(VLMapiView, CEditView)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

// The edit control paints the text.
void VLMapiView::OnDraw(CDC*) {}
