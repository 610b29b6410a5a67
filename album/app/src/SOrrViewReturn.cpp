// Returning the current picture to the calendar program that waits for it.

#include "app/SOrrView.h"

#include "model/SAppValues.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"

#include "ui/CCmdUI.h"
#include "ui/CWinApp.h"
#include "windows/SInterfaceWnd.h"

namespace {
constexpr int kPictureKind = 1;
} // namespace

// True only for an embedded or automated run whose document has no answer yet. A selected bin
// decides alone: without an object of kPictureKind the result is FALSE, and the selected object is
// not looked at.
BOOL SOrrView::CanReturnPicture() const {
    SAppValues* values = GetAppValues();
    if (!values || !values->IsEmbeddedOrAutomated()) return FALSE;
    auto* doc = dynamic_cast<SOrrDoc*>(GetDocument());
    if (!doc || doc->m_bAnswered || !m_pInterfaceWnd) return FALSE;
    if (SCategory* bin = m_pInterfaceWnd->GetSelectedBin()) return bin->FindObjectOfKind(kPictureKind) >= 0;
    SOleObject* object = m_pInterfaceWnd->GetSelectedObject();
    return object && object->GetKind() == kPictureKind;
}

void SOrrView::OnReturnPicture() {
    if (auto* doc = dynamic_cast<SOrrDoc*>(GetDocument())) doc->ReturnSelectedPicture();
    // SendMessage returns after the close is handled, so the picture has to go first and no member
    // may be used afterwards.
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->SendMessage(WM_CLOSE);
}

void SOrrView::OnUpdateReturnPicture(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CanReturnPicture());
}
