// The commands that change the shape of the book: removing, merging categories and editing texts.
// None catches of its own: a failure reaches the command handling, which reports it.

#include "app/AlbumDialogs.h"
#include "app/SOrrView.h"

#include "model/ResMessage.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"

#include "windows/SInterfaceWnd.h"

#include "ui/CCmdUI.h"

#include <memory>
#include <vector>

namespace {

// Removes objects, bins and categories, merges categories and edits their texts through dialogs.
// Commands on objects and bins start from the window's selection, while those on categories go
// through GetCategoryTarget. The dialogs work on copies of the texts, which are written back only
// after OK. The OnUpdate handlers enable a command by looking at the same selection or target that
// its handler will use.
constexpr UINT IDS_PROPERTIES = 1032, IDS_PICTURE_PAGE = 1033, IDS_SOUND_PAGE = 1034, IDS_VIDEO_PAGE = 1035,
               IDS_OTHER_PAGE = 1036, IDS_OBJECT_PAGE = 1037;
constexpr UINT IDS_REMOVE_CATEGORY = 1052, IDS_REMOVE = 1053, IDS_REMOVE_AND_DELETE = 1054;
constexpr DWORD kPropertiesHelp = 164;

// Ends the wait in the destructor, so that early returns and exceptions restore the cursor too.
// The target must outlive the guard.
struct WaitCursor {
    CCmdTarget* target;
    explicit WaitCursor(CCmdTarget* t) : target(t) { target->BeginWaitCursor(); }
    ~WaitCursor() { target->EndWaitCursor(); }
};

// Kinds 1 to 4 have captions of their own; another value, 0 or 5 for instance, gets the general
// IDS_OBJECT_PAGE.
UINT PageCaption(int kind) {
    switch (kind) {
    case 1:
        return IDS_PICTURE_PAGE;
    case 2:
        return IDS_SOUND_PAGE;
    case 3:
        return IDS_VIDEO_PAGE;
    case 4:
        return IDS_OTHER_PAGE;
    default:
        return IDS_OBJECT_PAGE;
    }
}

// The object goes from its bin; a bin left without it goes from its category.
void RemoveObjectOrItsBin(SOleObject* object) {
    SCategory* bin = object->GetParent();
    if (!bin) return;
    // The count is read before anything is removed: 1 means the object is the last, so the bin
    // goes in its place, while at 2 or more the object leaves alone.
    if (bin->GetChildCount() == 1) {
        if (SCategory* category = bin->GetParent()) category->RemoveChild(category->IndexOfChild(bin));
    } else {
        bin->RemoveChild(bin->IndexOfChild(object));
    }
}

} // namespace

// The open container wins over the selected category. Null comes back without a window or when
// there is neither, so callers have to test the result.
SCategory* SOrrView::GetCategoryTarget() const {
    if (!m_pInterfaceWnd) return nullptr;
    if (SCategory* shown = m_pInterfaceWnd->GetOpenContainer()) return shown;
    return m_pInterfaceWnd->GetSelectedCategory();
}

void SOrrView::OnRemove() {
    if (ResMessageBox(SResString(IDS_REMOVE)) != IDYES) return;
    if (!m_pInterfaceWnd) return;
    // Read after the question, so the command acts on what is selected once the user has answered.
    // A selected bin goes whole, even if an object is selected as well.
    if (SCategory* bin = m_pInterfaceWnd->GetSelectedBin()) {
        if (SCategory* category = bin->GetParent()) category->RemoveChild(category->IndexOfChild(bin));
    } else if (SOleObject* object = m_pInterfaceWnd->GetSelectedObject()) {
        RemoveObjectOrItsBin(object);
    }
}

void SOrrView::OnUpdateRemove(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pInterfaceWnd &&
                   (m_pInterfaceWnd->GetSelectedBin() || m_pInterfaceWnd->GetSelectedObject()));
}

void SOrrView::OnRemoveAndDeleteFile() {
    SOleObject* object = m_pInterfaceWnd ? m_pInterfaceWnd->GetSelectedObject() : nullptr;
    if (!object) return;
    if (ResMessageBoxFormat(SResString(IDS_REMOVE_AND_DELETE), object->GetFileName()) != IDYES) return;
    // The answer may have come after the selection moved on.
    object = m_pInterfaceWnd ? m_pInterfaceWnd->GetSelectedObject() : nullptr;
    if (!object || !object->GetParent()) return;
    SCategory* bin = object->GetParent();
    // The bin finds the file by the object's index, so this has to happen while the object is
    // still its child. If it throws, the object stays in the book.
    bin->DeleteChildFile(bin->IndexOfChild(object));
    RemoveObjectOrItsBin(object);
}

void SOrrView::OnUpdateRemoveAndDeleteFile(CCmdUI* pCmdUI) {
    SOleObject* object = m_pInterfaceWnd ? m_pInterfaceWnd->GetSelectedObject() : nullptr;
    pCmdUI->Enable(object && !object->GetFileName().GetText().IsEmpty());
}

void SOrrView::OnRemoveCategory() {
    if (ResMessageBox(SResString(IDS_REMOVE_CATEGORY)) != IDYES) return;
    SCategory* target = GetCategoryTarget();
    SOrrDoc* doc = GetOwnerDocument();
    if (!target || !doc) return;
    WaitCursor wait(this);
    SCategory& root = doc->GetBookRoot();
    const int index = root.IndexOfChild(target);
    // Only a direct child of the book's root is removed; for another target the index is negative
    // and nothing happens.
    if (index >= 0) root.RemoveChild(index);
}

void SOrrView::OnUpdateCategoryTarget(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetCategoryTarget() != nullptr);
}

void SOrrView::OnMergeCategories() {
    SCategory* target = GetCategoryTarget();
    SOrrDoc* doc = GetOwnerDocument();
    if (!target || !doc) return;
    SCategory& root = doc->GetBookRoot();
    // A merge needs the target and at least one other category.
    if (root.GetChildCount() <= 1) return;
    SMergeListDialog dialog(this);
    dialog.m_text = target->GetName();
    for (int i = 0; i < root.GetChildCount(); ++i)
        if (SThing* category = root.GetChild(i); category != target) dialog.m_thingList.AddTail(category);
    if (dialog.DoModal() != IDOK) return;
    // After OK the list says what to merge. It is emptied from the head, so the categories are
    // merged in list order.
    while (!dialog.m_thingList.IsEmpty()) {
        auto* category = DYNAMIC_DOWNCAST(SCategory, dialog.m_thingList.RemoveHead());
        // The target is kept out once more, so that it is never merged into itself.
        if (category && category != target) target->MergeFrom(category);
    }
}

void SOrrView::OnUpdateMergeCategories(CCmdUI* pCmdUI) {
    SOrrDoc* doc = GetOwnerDocument();
    pCmdUI->Enable(doc && doc->GetBookRoot().GetChildCount() > 1 && GetCategoryTarget() != nullptr);
}

void SOrrView::OnCategoryNameAndDescription() {
    SCategory* target = GetCategoryTarget();
    if (!target) return;
    SNameDescDialog dialog(this);
    dialog.m_name = target->GetName();
    dialog.m_description = target->GetDescription();
    if (dialog.DoModal() != IDOK) return;
    target->SetName(dialog.m_name);
    target->SetDescription(dialog.m_description);
}

void SOrrView::OnObjectProperties() {
    // Runs parallel to pages: index i stands for the same object in both, and the write-back loop
    // depends on it.
    std::vector<SOleObject*> objects;
    std::vector<std::unique_ptr<SObjectPage>> pages; // destroyed on every way out
    // Declared after pages and so destroyed before them; it holds plain pointers to pages that the
    // vector owns.
    SPropertySheet sheet(IDS_PROPERTIES, this);
    {
        // The inner block ends the wait cursor before the sheet is shown.
        WaitCursor wait(this);
        if (!m_pInterfaceWnd) return;
        auto addPage = [&](SOleObject* object) {
            auto page = std::make_unique<SObjectPage>(PageCaption(object->GetKind()));
            // Comes before the file name is read, so the page shows the name as it stands after
            // the search.
            object->LocateFile(TRUE, FALSE);
            page->m_name = object->GetName();
            page->m_description = object->GetDescription();
            page->m_keywords = object->GetKeywords();
            page->m_fileName = object->GetFileName();
            objects.push_back(object);
            pages.push_back(std::move(page));
        };
        SOleObject* current = m_pInterfaceWnd->GetSelectedObject();
        if (current) addPage(current);
        SCategory* bin = m_pInterfaceWnd->GetSelectedBin();
        // Without a selected bin the object's own bin supplies the other pages. If the second of
        // three objects is selected, the pages come in the order 2, 1, 3.
        if (!bin && current) bin = current->GetParent();
        if (bin)
            for (int i = 0; i < bin->GetChildCount(); ++i)
                if (auto* object = DYNAMIC_DOWNCAST(SOleObject, bin->GetChild(i));
                    object && object != current)
                    addPage(object);
        for (auto& page : pages)
            sheet.AddPage(page.get());
        sheet.m_dwHelpContext = kPropertiesHelp;
    }
    // An empty bin, or no selection at all, gives no pages, and the sheet is not opened.
    if (pages.empty() || sheet.DoModal() != IDOK) return;
    // The file name on the page is for display; it is not written back.
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i]->SetName(pages[i]->m_name);
        objects[i]->SetDescription(pages[i]->m_description);
        objects[i]->SetKeywords(pages[i]->m_keywords);
    }
}

void SOrrView::OnUpdateObjectProperties(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pInterfaceWnd &&
                   (m_pInterfaceWnd->GetSelectedObject() || m_pInterfaceWnd->GetSelectedBin()));
}
