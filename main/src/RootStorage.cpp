/*
 * Saves a compound document through the caller's write function, either into the root storage
 * already open or into a newly created file. While a new file is written the former root is set
 * aside, so a failure can put it back.
 */
#include "main/RootStorage.h"

#include "main/FileNames.h"

#include "ole/Automation.h"
#include "ui/StdCommands.h"

BOOL SaveToRootStorage(COleDocument& doc, IStorage*& root, LPCSTR path,
                       const std::function<void(bool same)>& write) {
    const bool same = root && SameFile(path, doc.GetPathName());
    IStorage* previous = nullptr;
    bool detached = false;
    try {
        if (!same) {
            previous = root;
            root = nullptr;
            detached = true;
            IStorage* stg = nullptr;
            const HRESULT hr = StgCreateDocfile(path, kCreateCompound, 0, &stg);
            if (FAILED(hr)) AfxThrowOleException(hr);
            root = stg;
        }
        write(same);
        doc.SetModifiedFlag(FALSE);
        if (!same) {
            // With m_bRemember set the document moves to the new file, and the old storage is
            // released.
            if (doc.m_bRemember) {
                if (previous) previous->Release();
            } else {
                // A copy: the document stays with the file it came from.
                root->Release();
                root = previous;
            }
            previous = nullptr;
            detached = false;
        }
    } catch (CException& e) {
        // This also covers a failed create, where root is still null.
        if (detached) {
            if (root) root->Release();
            root = previous;
        }
        // Both flags are reset after failure as well as success, ready for the next save.
        doc.m_bSameAsLoad = doc.m_bRemember = TRUE;
        doc.ReportSaveLoadException(path, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    doc.m_bSameAsLoad = doc.m_bRemember = TRUE;
    return TRUE;
}
