/*
 * Asks the user what to do when an object's file cannot be found: browse for another file or
 * remove the object. The two derived dialogs differ only in template and message, and the base
 * class handles the buttons. In return-only mode nothing in the album changes, and the caller acts
 * on the result code and m_strNewPath. Otherwise the handlers relink or remove the object
 * themselves before closing.
 */
#include "model/MissingFileDialogs.h"

#include "model/AlbumUtil.h"
#include "model/FileKinds.h"
#include "model/SFileDialog.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "ui/Dialogs.h"

namespace {

enum : UINT {
    IDD_INSERT_DISC = 184,
    IDD_FILE_MISSING = 185,
    IDC_BROWSE = 1028,
    IDC_REMOVE = 1030,
    IDC_MESSAGE = 1031,
    IDS_INSERT_DISC = 1124,
    IDS_FILE_MISSING = 1125,
    IDS_FIND_FILE = 1127,
};

// The file dialog's kind for every supported file.
constexpr UINT kAllSupported = 4;
// ValidateFileForAdd's command kind for a replacement.
constexpr int kReplace = 4;

CString LoadText(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

} // namespace

BEGIN_MESSAGE_MAP(SMissingFileDialog, SDialog)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_REMOVE, OnRemove)
END_MESSAGE_MAP()

SMissingFileDialog::SMissingFileDialog(UINT nIDTemplate, SOleObject* pObject, BOOL bKeepItem, CWnd* pParent,
                                       BOOL bReturnOnly)
    : SDialog(nIDTemplate, pParent), m_bReturnOnly(bReturnOnly), m_bKeepItem(bKeepItem), m_pObject(pObject) {}

BOOL SMissingFileDialog::OnInitDialog() {
    SDialog::OnInitDialog();
    // The constructors format the message before any window exists, so it reaches the control only
    // here.
    SetDlgItemText(m_hWnd, IDC_MESSAGE, m_strMessage);
    return TRUE;
}

void SMissingFileDialog::OnBrowse() {
    const CString title = LoadText(IDS_FIND_FILE);
    const CString current = m_pObject ? m_pObject->GetFileName().GetText() : CString();
    const CString folder = g_settings.m_strObjectAddDir;
    SKindFileDialog dlg(title, LPCSTR(folder), current, OFN_FILEMUSTEXIST, kAllSupported, nullptr);
    // Cancelling the file dialog also closes this one, with IDOK and no new path stored.
    if (dlg.DoModal() != IDOK) {
        EndDialog(IDOK);
        return;
    }
    m_strNewPath = dlg.GetPathName();
    // This exit precedes the kind check, so the caller receives an unchecked path.
    if (m_bReturnOnly) {
        EndDialog(kBrowsedOnly);
        return;
    }
    if (!m_pObject) {
        EndDialog(IDOK);
        return;
    }
    // The root is remembered before validation, so even a refused file updates it.
    if (SOrrDoc* doc = m_pObject->GetDocument()) doc->m_strLastChosenRoot = RootOfPath(m_strNewPath);
    // A file of another kind was refused with its message; the user may browse again.
    if (!ValidateFileForAdd(m_strNewPath, kReplace, m_pObject->GetParent(), m_pObject)) return;
    // When relinking fails, the object still takes the new path.
    if (!m_pObject->RelinkToFile(m_strNewPath)) m_pObject->SetFilePath(SResString(m_strNewPath));
    if (!m_bKeepItem) m_pObject->DeleteItem();
    EndDialog(IDOK);
}

// Return-only mode reports kRemoved without removing anything.
void SMissingFileDialog::OnRemove() {
    if (!m_bReturnOnly && m_pObject)
        if (SCategory* bin = m_pObject->GetParent()) {
            // A bin without a parent cannot be removed, so it loses just the object.
            SCategory* holder = bin->GetParent();
            // An object alone in its bin takes the bin with it.
            if (bin->GetChildCount() == 1 && holder)
                holder->RemoveChild(holder->IndexOfChild(bin));
            else
                bin->RemoveChild(bin->IndexOfChild(m_pObject));
            // The object has left the tree, so the dialog must not use its pointer again.
            m_pObject = nullptr;
        }
    EndDialog(kRemoved);
}

SInsertDiscDialog::SInsertDiscDialog(const char* path, const char* discName, const char* volumeLabel,
                                     SOleObject* pObject, BOOL bKeepItem, CWnd* pParent, BOOL bReturnOnly)
    : SMissingFileDialog(IDD_INSERT_DISC, pObject, bKeepItem, pParent, bReturnOnly) {
    // The argument order must match the placeholders in the string resource.
    m_strMessage.Format(LoadText(IDS_INSERT_DISC), path, discName, volumeLabel);
}

SFileMissingDialog::SFileMissingDialog(const char* path, SOleObject* pObject, BOOL bKeepItem, CWnd* pParent,
                                       BOOL bReturnOnly)
    : SMissingFileDialog(IDD_FILE_MISSING, pObject, bKeepItem, pParent, bReturnOnly) {
    m_strMessage.Format(LoadText(IDS_FILE_MISSING), path);
}
