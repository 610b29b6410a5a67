/*
 * Runs the view's side of printing. A command first fills m_thingList through the category dialog,
 * then starts the print or preview, during which the hooks build one print job, pass it each page
 * with that list, and delete it at the end. The list outlives the job, so OnPrintAlbum can reuse
 * the last choice.
 */
#include "app/SOrrView.h"

#include "app/AlbumDialogs.h"
#include "app/ViewPrintJob.h"

#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "ui/CCmdUI.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"

// The view's part in printing: the print loop's hooks, which drive the print job, and the print commands,
// which choose the categories printed.

// ---- printing ----

BOOL SOrrView::OnPreparePrinting(CPrintInfo* pInfo) {
    pInfo->m_pPD->m_pd.Flags |= PD_NOPAGENUMS | PD_HIDEPRINTTOFILE;
    return DoPreparePrinting(pInfo);
}

void SOrrView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    delete m_pPrintJob;
    // Cleared before the new job is built, so an exception from NewPrintJob leaves no dangling
    // pointer behind.
    m_pPrintJob = nullptr;
    m_pPrintJob = NewPrintJob(pDC, pInfo, GetOwnerDocument());
}

void SOrrView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    CView::OnPrepareDC(pDC, pInfo);
    if (m_pPrintJob && pInfo) m_pPrintJob->PreparePage(pDC, pInfo);
}

void SOrrView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    // The job is missing when NewPrintJob returned null; nothing is drawn then.
    if (m_pPrintJob) m_pPrintJob->PrintPage(pDC, pInfo, &m_thingList);
}

void SOrrView::OnEndPrinting(CDC*, CPrintInfo*) {
    delete m_pPrintJob;
    m_pPrintJob = nullptr;
}

// ---- printing commands ----

int SOrrView::ChoosePrintCategories() {
    SOrrDoc* doc = GetOwnerDocument();
    // 1 equals IDOK: with categories already chosen, the callers go straight on without asking
    // again.
    if (!doc || !m_thingList.IsEmpty()) return 1;
    SPrintListDialog dialog(this);
    doc->FillThingList(dialog.m_thingList, &doc->GetBookRoot());
    dialog.m_bDescription = g_settings.m_nPrintDescription;
    dialog.m_bFileName = g_settings.m_nPrintFilename;
    dialog.m_bKeywords = g_settings.m_nPrintKeywords;
    dialog.m_bThumbnail = g_settings.m_nPrintThumbNail;
    dialog.m_bName = g_settings.m_nPrintName;
    const int result = int(dialog.DoModal());
    // Cancel leaves both the settings and the list untouched.
    if (result == IDOK) {
        g_settings.m_nPrintDescription = dialog.m_bDescription;
        g_settings.m_nPrintFilename = dialog.m_bFileName;
        g_settings.m_nPrintKeywords = dialog.m_bKeywords;
        g_settings.m_nPrintThumbNail = dialog.m_bThumbnail;
        g_settings.m_nPrintName = dialog.m_bName;
        for (POSITION pos = dialog.m_thingList.GetHeadPosition(); pos;)
            m_thingList.AddTail(dialog.m_thingList.GetNext(pos));
    }
    return result;
}

void SOrrView::OnPrintAlbum() {
    if (ChoosePrintCategories() == IDOK) OnFilePrint();
}

void SOrrView::OnPrintCategories() {
    // An emptied list makes the dialog open again, which OnPrintAlbum alone does not ensure.
    m_thingList.RemoveAll();
    OnPrintAlbum();
}

void SOrrView::OnPrintPreviewAlbum() {
    m_thingList.RemoveAll();
    if (ChoosePrintCategories() == IDOK) OnFilePrintPreview();
}

void SOrrView::OnUpdateHasCategories(CCmdUI* pCmdUI) {
    SOrrDoc* doc = GetOwnerDocument();
    pCmdUI->Enable(doc && doc->GetBookRoot().GetChildCount() > 0);
}
