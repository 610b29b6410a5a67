// The view's clipboard commands and the paste operations the browsing windows' drops call.

#include "app/AlbumPaste.h"
#include "app/SOrrView.h"

#include "model/AlbumClipboard.h"
#include "model/ResMessage.h"
#include "model/SOleObject.h"

#include "windows/SInterfaceWnd.h"

#include "base/Exceptions.h"
#include "ui/CCmdUI.h"
#include "ui/COleClientItem.h"
#include "ui/COleDataSource.h"
#include "ui/WinClipboard.h"

#include <new>

namespace {

// Runs copy, cut and paste for the view and passes drop pastes on to the free functions of the
// same names. CopyCurrent takes the selected object, or else the selected bin, and returns what it
// copied; OnEditCut goes on only if something came back. The paste commands attach the clipboard
// to a data object, let the free functions add from it and select the result. The commands hand
// caught exceptions to ReportCaught, while the two forwarding methods let them through to their
// caller.
struct WaitCursor {
    CWnd& wnd;
    explicit WaitCursor(CWnd& w) : wnd(w) { wnd.BeginWaitCursor(); }
    ~WaitCursor() { wnd.EndWaitCursor(); }
};

// Must be called from a catch block, since the bare throw picks up the exception in flight and
// ends the program when there is none. Exhausted memory is reported as a CMemoryException; other
// types leave this function again.
void ReportCaught() {
    try {
        throw;
    } catch (CException& e) {
        ReportException(&e);
    } catch (const std::bad_alloc&) {
        CMemoryException e;
        ReportException(&e);
    }
}

} // namespace

SThing* SOrrView::PasteIntoCategory(SCategory* target, COleDataObject* data, BOOL* completed, int index) {
    BOOL ok = TRUE;
    // The leading :: is needed, as the plain name would find this method and not the free
    // function.
    SThing* added = ::PasteIntoCategory(target, data, ok, index);
    if (completed) *completed = ok;
    return added;
}

SThing* SOrrView::PasteIntoBin(SCategory* bin, COleDataObject* data) {
    return ::PasteIntoBin(bin, data);
}

SThing* SOrrView::CopyCurrent() {
    if (!m_pInterfaceWnd) return nullptr;
    SThing* thing = m_pInterfaceWnd->GetSelectedObject();
    if (!thing) thing = m_pInterfaceWnd->GetSelectedBin();
    if (!thing) return nullptr;
    WaitCursor wait(*this);
    try {
        // An empty bin offers nothing, and so is not copied.
        if (auto* bin = DYNAMIC_DOWNCAST(SCategory, thing); bin && !bin->GetDefaultObject()) return nullptr;
        thing->CopyToClipboard();
        return thing;
    } catch (...) {
        ReportCaught();
        return nullptr;
    }
}

void SOrrView::OnEditCopy() {
    CopyCurrent();
}

void SOrrView::OnEditCut() {
    SThing* copied = CopyCurrent();
    // Null means that nothing was copied or that the copy threw, so the book is left as it is.
    if (!copied) return;
    try {
        SCategory* parent = copied->GetParent();
        if (!parent) return;
        // The only object of its bin takes the bin with it.
        if (DYNAMIC_DOWNCAST(SOleObject, copied) && parent->GetChildCount() == 1 && parent->GetParent()) {
            // With one object in the bin the bin itself is removed here; with two, the else branch
            // removes the object alone.
            SCategory* category = parent->GetParent();
            category->RemoveChild(category->IndexOfChild(parent));
        } else {
            parent->RemoveChild(parent->IndexOfChild(copied));
        }
    } catch (...) {
        ReportCaught();
    }
}

void SOrrView::OnUpdateCopyCut(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pInterfaceWnd && (m_pInterfaceWnd->GetSelectedObject() || m_pInterfaceWnd->GetSelectedBin()));
}

void SOrrView::OnEditPaste() {
    if (!m_pInterfaceWnd || !m_pInterfaceWnd->GetOpenContainer()) return;
    WaitCursor wait(*this);
    try {
        COleDataObject data;
        if (!data.AttachClipboard()) return;
        BOOL ok = TRUE;
        if (SThing* added = ::PasteIntoCategory(m_pInterfaceWnd->GetOpenContainer(), &data, ok, -1))
            if (m_pInterfaceWnd) m_pInterfaceWnd->Select(added);
    } catch (...) {
        ReportCaught();
    }
}

void SOrrView::OnUpdatePaste(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pInterfaceWnd && m_pInterfaceWnd->GetOpenContainer() &&
                   (IsClipboardFormatAvailable(AlbumClipFormat(TRUE)) ||
                    IsClipboardFormatAvailable(AlbumClipFormat(FALSE)) || COleClientItem::CanPasteLink()));
}

void SOrrView::OnPasteIntoBin() {
    if (!m_pInterfaceWnd) return;
    SCategory* bin = m_pInterfaceWnd->GetSelectedBin();
    // An object selected on its own stands for the bin it lies in.
    if (!bin && m_pInterfaceWnd->GetSelectedObject()) bin = m_pInterfaceWnd->GetSelectedObject()->GetParent();
    if (!bin) return;
    WaitCursor wait(*this);
    try {
        COleDataObject data;
        if (!data.AttachClipboard()) return;
        if (SOleObject* added = ::PasteIntoBin(bin, &data))
            if (m_pInterfaceWnd) m_pInterfaceWnd->Select(added);
    } catch (...) {
        ReportCaught();
    }
}

// Asks for the FALSE format or a link; the TRUE format, which OnUpdatePaste also accepts, does not
// enable this command.
void SOrrView::OnUpdatePasteIntoBin(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pInterfaceWnd && (m_pInterfaceWnd->GetSelectedBin() || m_pInterfaceWnd->GetSelectedObject()) &&
                   (IsClipboardFormatAvailable(AlbumClipFormat(FALSE)) || COleClientItem::CanPasteLink()));
}
