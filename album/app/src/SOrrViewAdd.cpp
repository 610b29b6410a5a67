// Files into the album: a file as the first object of a new bin, a file into an existing bin, the four
// add-one-file commands and the bulk add. Every file is linked, never copied.

#include "app/ChosenFiles.h"
#include "app/SCategoryNameDialog.h"
#include "app/SOrrView.h"
#include "app/SProgressDialog.h"

#include "model/AddPrompts.h"
#include "model/FileKinds.h"
#include "model/ResMessage.h"
#include "model/SFileDialog.h"
#include "model/SOleObject.h"
#include "model/SOrrCntrItem.h"
#include "model/SOrrDoc.h"
#include "model/SOrreryException.h"
#include "model/SSettings.h"
#include "model/SelectAllFilesHook.h"

#include "windows/SInterfaceWnd.h"

#include "base/Exceptions.h"
#include "base/System.h"
#include "base/Win32File.h"
#include "resources/Resources.h"
#include "ui/CCmdUI.h"
#include "ui/CWinApp.h"
#include "ui/Menus.h"

#include <vector>

namespace {

// Resource ids for the dialog titles and texts. Each add command passes its own title id, so the
// commands can share one code path.
constexpr UINT IDS_OK_TEXT = 1047, IDS_ADD_PROGRESS_MESSAGE = 1082, IDS_ADD_PROGRESS_TITLE = 1090,
               IDS_OBJECT_ADD_TITLE = 1121, IDS_SOUND_ADD_TITLE = 1134, IDS_TEXT_ADD_TITLE = 1135,
               IDS_VIDEO_ADD_TITLE = 1136, IDS_PICTURE_ADD_TITLE = 1137, IDS_NAME_TAKEN = 1140;
constexpr UINT IDD_SELECT_ALL_TEMPLATE = 183;
// These are command kinds, which go to the file dialog, the file check and DirectorySetting. The
// object kinds on the next line are a separate numbering for what a bin holds. Both sets contain a
// 4, kAnyKind here and kOther there, so the two must not be mixed.
constexpr int kAnyKind = 4, kPictureCommand = 5, kVideoCommand = 6, kSoundCommand = 7, kTextCommand = 8;
constexpr int kPicture = 1, kSound = 2, kVideo = 3, kOther = 4;
// In characters. It has to hold the folder and all file names of one multiple selection.
constexpr DWORD kNameBufferSize = 100000;
// From this many files on, the album is saved first and again every so many files.
constexpr size_t kLargeAdd = 50;

// A wait cursor that ends with its scope, or earlier when told.
class WaitCursor {
public:
    // The target is used at once, so it must not be null.
    explicit WaitCursor(CCmdTarget* target) : m_target(target) { m_target->BeginWaitCursor(); }
    ~WaitCursor() { End(); }
    // Clearing the pointer makes a second call harmless. Wait cursor calls are counted, so ending
    // twice would upset the count of an outer wait cursor.
    void End() {
        if (m_target) m_target->EndWaitCursor();
        m_target = nullptr;
    }

private:
    CCmdTarget* m_target;
};

CString WithoutTrailingBackslash(CString directory) {
    // The length test leaves a lone "\" as it is, while "C:\Pics\" becomes "C:\Pics".
    if (directory.GetLength() > 1 && directory[directory.GetLength() - 1] == '\\')
        directory = directory.Left(directory.GetLength() - 1);
    return directory;
}

// Returns a reference into the settings, so assigning to the result changes the remembered folder.
// Kinds other than picture, video and sound share the text folder.
CString& DirectorySetting(int commandKind) {
    switch (commandKind) {
    case kPictureCommand:
        return g_settings.m_strPictureAddDir;
    case kVideoCommand:
        return g_settings.m_strVideoAddDir;
    case kSoundCommand:
        return g_settings.m_strSoundAddDir;
    default:
        return g_settings.m_strTextAddDir;
    }
}

// The new object with its item; both go when anything fails before the object is in a bin.
SOleObject* MakeLinkedObject(SOrrDoc* doc, const SResString& path, const SResString& name,
                             const SResString& keywords, const SResString& description,
                             const SResString& discName, BOOL onDisc) {
    const CString file = SResString(path).GetText();
    // Declared outside the try block so that the catch block can see how far the work got; a null
    // pointer means there is nothing to release.
    SOrrCntrItem* item = nullptr;
    SOleObject* object = nullptr;
    try {
        item = new SOrrCntrItem(doc);
        object = new SOleObject;
        object->SetItem(item);
        object->SetModified(TRUE);
        object->RecordVolumeLabel(file.c_str(), discName, onDisc);
        if (!item->CreateFromFile(file.c_str()))
            throw SOrreryException(SOrreryException::fileNotMade, SResString(file));
        // The item was needed only for creating from the file. Once it is gone the local pointer
        // must be cleared too, or a failure in the setters below would make the catch block delete
        // it again.
        object->DeleteItem();
        item = nullptr;
        object->SetName(name);
        object->SetDescription(description);
        object->SetKeywords(keywords);
    } catch (...) {
        // The object lets go of the item first, so that deleting the object afterwards can't reach
        // an item that is already deleted.
        if (object) object->SetItem(nullptr);
        if (item) item->Delete();
        delete object;
        throw;
    }
    return object;
}

} // namespace

// Until the parent has taken the bin it belongs to this method, which deletes it on failure and
// passes the exception on.
SCategory* SOrrView::NewObjectBin(SCategory* parent) {
    auto* bin = new SCategory;
    try {
        bin->SetName(SResString(""));
        bin->SetDescription(SResString(""));
        bin->SetKeywords(SResString(""));
        parent->AddChild(bin, -1);
    } catch (...) {
        delete bin;
        throw;
    }
    return bin;
}

// Returns the new bin, or null when the file check turns the file down; other failures arrive as
// exceptions. The object is made before the bin, so a file that can't be turned into an object
// leaves no empty bin in the parent.
SCategory* SOrrView::AddObjectFile(SCategory* parent, const SResString& path, const SResString& name,
                                   const SResString& keywords, const SResString& description,
                                   const SResString& discName, BOOL onDisc) {
    if (!ValidateFileForAdd(SResString(path).GetText().c_str(), kAnyKind, nullptr, nullptr)) return nullptr;
    SOleObject* object =
        MakeLinkedObject(GetOwnerDocument(), path, name, keywords, description, discName, onDisc);
    SCategory* bin = nullptr;
    try {
        bin = NewObjectBin(parent);
        bin->AddChild(object, -1);
    } catch (...) {
        // The parent pointer tells who owns the object. Without a parent it is still ours to
        // delete; with one it belongs to the bin, and deleting it here would leave the bin with a
        // dangling pointer.
        if (object->GetParent() == nullptr) delete object;
        throw;
    }
    return bin;
}

// Differs from AddObjectFile in that the bin already exists and is handed to the file check along
// with the command kind. The bin must not be null. A null result means the file was turned down.
SOleObject* SOrrView::AddFileOfKind(SCategory* bin, int commandKind, const SResString& path,
                                    const SResString& name, const SResString& keywords,
                                    const SResString& description, const SResString& discName, BOOL onDisc) {
    if (!ValidateFileForAdd(SResString(path).GetText().c_str(), commandKind, bin, nullptr)) return nullptr;
    SOleObject* object =
        MakeLinkedObject(GetOwnerDocument(), path, name, keywords, description, discName, onDisc);
    try {
        bin->AddChild(object, -1);
    } catch (...) {
        if (object->GetParent() == nullptr) delete object;
        throw;
    }
    return object;
}

// IDOK is returned only after a category was made. A dismissed dialog returns its own result, and
// a missing document or a reported exception gives IDCANCEL.
int SOrrView::AskNewCategory() {
    try {
        SOrrDoc* doc = GetOwnerDocument();
        SCategoryNameDialog dialog(this, this);
        for (;;) {
            const INT_PTR result = dialog.DoModal();
            if (result != IDOK) return int(result);
            if (!doc) return IDCANCEL;
            if (!BookHasCategoryNamed(doc->GetBookRoot(), dialog.m_name.GetText())) {
                NewCategory(&doc->GetBookRoot(), dialog.m_name, dialog.m_description);
                return IDOK;
            }
            // The texts stay in the dialog for the next round.
            ResMessageBox(SResString(IDS_NAME_TAKEN));
        }
    } catch (CException& e) {
        ReportException(&e);
    }
    return IDCANCEL;
}

void SOrrView::OnNewCategory() {
    AskNewCategory();
}

// ---- one file into the current bin ----

SCategory* SOrrView::GetAddTargetBin() const {
    // A selected bin wins over a selected object, whose parent bin is used instead. Null means
    // there is nowhere to add, and callers must test for it.
    if (!m_pInterfaceWnd) return nullptr;
    if (SCategory* bin = m_pInterfaceWnd->GetSelectedBin()) return bin;
    SOleObject* object = m_pInterfaceWnd->GetSelectedObject();
    return object ? object->GetParent() : nullptr;
}

BOOL SOrrView::CanAddObjectKind(int objectKind) const {
    SCategory* bin = GetAddTargetBin();
    // A negative index means the bin has no object of this kind yet, so a command is offered only
    // while its kind is absent from the bin.
    return bin && HasAssociatedKind(objectKind) && bin->FindObjectOfKind(objectKind) < 0;
}

void SOrrView::AddFileFromDialog(UINT titleId, int commandKind) {
    CString& directory = DirectorySetting(commandKind);
    SKindFileDialog dialog(SResString(titleId).GetText(), directory, nullptr, OFN_FILEMUSTEXIST,
                           UINT(commandKind), this);
    dialog.m_strOkText = SResString(IDS_OK_TEXT).GetText();
    if (dialog.DoModal() != IDOK) return;
    // Stored through the reference as soon as the dialog is accepted, so the folder is remembered
    // even if the add then fails.
    directory = WithoutTrailingBackslash(dialog.GetDirectory());
    WaitCursor wait(this);
    SCategory* bin = GetAddTargetBin();
    if (!bin) return;
    SOleObject* object = AddFileOfKind(bin, commandKind, SResString(dialog.GetPathName()),
                                       SResString(dialog.m_ofn.lpstrFileTitle), SResString(""),
                                       SResString(""), SResString(""), FALSE);
    // Moves the selection only if an object was selected before. When the bin itself was selected,
    // it stays selected.
    if (object && m_pInterfaceWnd && m_pInterfaceWnd->GetSelectedObject())
        m_pInterfaceWnd->SelectObject(object);
}

void SOrrView::RunAddFileCommand(UINT titleId, int commandKind) {
    try {
        AddFileFromDialog(titleId, commandKind);
    } catch (CException& e) {
        ReportException(&e);
    }
}

void SOrrView::OnAddPicture() {
    RunAddFileCommand(IDS_PICTURE_ADD_TITLE, kPictureCommand);
}

void SOrrView::OnAddVideo() {
    RunAddFileCommand(IDS_VIDEO_ADD_TITLE, kVideoCommand);
}

void SOrrView::OnAddSound() {
    RunAddFileCommand(IDS_SOUND_ADD_TITLE, kSoundCommand);
}

void SOrrView::OnAddText() {
    RunAddFileCommand(IDS_TEXT_ADD_TITLE, kTextCommand);
}

void SOrrView::OnUpdateAddPicture(CCmdUI* pCmdUI) {
    // The framework also calls this handler for the pop-up itself, using the id of its first item.
    // CCmdUI::Enable leaves pop-ups alone, so the entry is set by position. With a picture already
    // in the bin but no video, the picture command is grey while the pop-up can stay enabled.
    if (pCmdUI->m_pSubMenu && pCmdUI->m_pMenu) {
        // The pop-up that holds the four commands.
        const BOOL any = CanAddObjectKind(kPicture) || CanAddObjectKind(kVideo) || CanAddObjectKind(kSound) ||
                         CanAddObjectKind(kOther);
        ::EnableMenuItem(static_cast<HMENU>(pCmdUI->m_pMenu), pCmdUI->m_nIndex,
                         MF_BYPOSITION | (any ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
        return;
    }
    pCmdUI->Enable(CanAddObjectKind(kPicture));
}

void SOrrView::OnUpdateAddVideo(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CanAddObjectKind(kVideo));
}

void SOrrView::OnUpdateAddSound(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CanAddObjectKind(kSound));
}

void SOrrView::OnUpdateAddText(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CanAddObjectKind(kOther));
}

// ---- the bulk add ----

void SOrrView::OnAddFiles() {
    if (!m_pInterfaceWnd) return;
    // Freed on every way out.
    std::vector<char> names(kNameBufferSize, '\0');
    SKindFileDialog dialog(SResString(IDS_OBJECT_ADD_TITLE).GetText(), g_settings.m_strObjectAddDir, nullptr,
                           OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, UINT(kAnyKind), this);
    dialog.m_strOkText = SResString(IDS_OK_TEXT).GetText();
    // The dialog writes into this buffer and the names are read from it after DoModal, so it must
    // outlive the dialog.
    dialog.m_ofn.lpstrFile = names.data();
    dialog.m_ofn.nMaxFile = kNameBufferSize;
    // The low byte is the major Windows version. The flag is kept because the two dialog styles
    // separate multiple names differently, which SplitChosenFiles has to know.
    const bool explorer = LOBYTE(LOWORD(GetVersion())) >= 4;
    if (explorer) {
        dialog.m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
        dialog.m_ofn.hInstance = AfxGetResourceHandle();
        dialog.m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_SELECT_ALL_TEMPLATE);
        // The earlier hook must be saved before the next line overwrites it.
        g_pfnPreviousFileHook = dialog.m_ofn.lpfnHook;
        dialog.m_ofn.lpfnHook = &SelectAllFilesHook;
    } else {
        dialog.m_ofn.Flags &= ~OFN_EXPLORER;
    }
    if (dialog.DoModal() != IDOK) return;
    g_settings.m_strObjectAddDir = WithoutTrailingBackslash(dialog.GetDirectory());

    auto chosenCategory = [this]() -> SCategory* {
        if (!m_pInterfaceWnd) return nullptr;
        if (SCategory* shown = m_pInterfaceWnd->GetOpenContainer()) return shown;
        return m_pInterfaceWnd->GetSelectedCategory();
    };
    SCategory* target = chosenCategory();
    if (!target) {
        // The result isn't needed: the view is asked again, and a target that is still missing
        // ends the command.
        AskNewCategory();
        target = chosenCategory();
    }
    if (!target) return;

    SOrrDoc* doc = GetOwnerDocument();
    WaitCursor wait(this);
    bool finalSave = false;
    {
        // The inner scope closes the progress window before the final save.
        SProgressDialog progress(this);
        try {
            const SChosenFiles chosen = SplitChosenFiles(names.data(), names.size(), explorer);
            // With a single file there are no separate names and first is the whole path. With
            // several, first is the folder and names holds the files.
            if (chosen.names.empty()) {
                SCategory* bin =
                    AddObjectFile(target, SResString(chosen.first), SResString(dialog.m_ofn.lpstrFileTitle),
                                  SResString(""), SResString(""), SResString(""), FALSE);
                if (bin && m_pInterfaceWnd) m_pInterfaceWnd->SelectBin(bin);
                wait.End();
            } else {
                wait.End();
                CString folder = chosen.first;
                // A root such as "C:\" already ends in a backslash, while "C:\Pics" needs one
                // before the name.
                if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\') folder += '\\';
                const size_t count = chosen.names.size();
                const bool large = count >= kLargeAdd;
                if (large) SaveBeforeLargeAdd(doc);
                // Set only after the opening save went through, so a refused save isn't followed
                // by a final one.
                finalSave = large;
                progress.Create(SResString(IDS_ADD_PROGRESS_TITLE), SResString(IDS_ADD_PROGRESS_MESSAGE), 0,
                                int(count), 1, TRUE, FALSE);
                // Cancel is checked before each file, and files already added stay. A file that is
                // turned down still advances the progress, but an exception ends the loop.
                for (size_t i = 0; i < count && !progress.CheckCancel(); ++i) {
                    // With 120 files this saves at i = 0, 50 and 100; with 49 it never saves.
                    if (large && i % kLargeAdd == 0 && doc) doc->DoFileSave();
                    const CString& name = chosen.names[i];
                    SCategory* bin = AddObjectFile(target, SResString(folder + name), SResString(name),
                                                   SResString(""), SResString(""), SResString(""), FALSE);
                    if (bin && m_pInterfaceWnd) m_pInterfaceWnd->SelectBin(bin);
                    progress.Step();
                }
            }
        } catch (CException& e) {
            ReportException(&e);
        }
    }
    // Also reached after a cancel or a reported error, so the files added up to then are saved.
    if (finalSave && doc) doc->DoFileSave();
}

void SOrrView::SaveBeforeLargeAdd(SOrrDoc* doc) {
    // A false result throws, which takes OnAddFiles to its catch block before any file is added.
    if (!SaveFirst(doc, [this] {
            SBulkAddSaveDialog question(this);
            return question.DoModal();
        }))
        AfxThrowUserException();
}
