// The library's entry and the exports velmain calls.

#include "modules/Modules.h"
#include "modules/VLExport.h"
#include "velentry/CEvCategorySheet.h"
#include "velentry/CEvDeleteBeforeDlg.h"
#include "velentry/CEvFindDlg.h"
#include "velentry/CEvPropSheet.h"
#include "velentry/CEvQuickEditDlg.h"
#include "velentry/SmallDialogs.h"

extern "C" {

// Joining the resource and class chain is the loader's work: every notification is accepted.
__attribute__((visibility("default"))) BOOL DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}

// C linkage keeps the plain name, by which GetProcAddress finds it. Returns 1 for OK and 0
// otherwise.
__attribute__((visibility("default"))) int DoDefineStyleDlg() {
    CEvCategorySheet sheet(0);
    return sheet.DoModal() == IDOK ? 1 : 0;
}

__attribute__((visibility("default"))) int DoEvStyleConflictDlg(const char* category, const char* eventList,
                                                                int& choice, CString& newName) {
    CEvCategoryConflictDlg dlg(category, eventList);
    const bool ok = dlg.DoModal() == IDOK;
    // Both results are copied out whatever button closed the dialog, so a caller must look at the
    // return value before using them.
    choice = dlg.m_nChoice;
    newName = dlg.m_strNewName;
    return ok ? 1 : 0;
}
}

// A program linked by ordinal depends on these numbers: keep the existing ones and give a new
// export the next free number. The functions not defined above live in the dialogs' own sources.
VL_EXPORT_ORDINAL(1, DoDefineStyleDlg);
VL_EXPORT_ORDINAL(2, DoEvStyleConflictDlg);
VL_EXPORT_ORDINAL(3, DoEventPropertiesDlg);
VL_EXPORT_ORDINAL(4, DoEventPropertiesDlgHitTest);
VL_EXPORT_ORDINAL(5, DoEvEditDlg);
VL_EXPORT_ORDINAL(6, DoEvFindDlg);
VL_EXPORT_ORDINAL(7, DoEvRepeatFindDlg);
VL_EXPORT_ORDINAL(8, DoZoomDlg);
VL_EXPORT_ORDINAL(9, DoEditNotesDlg);
VL_EXPORT_ORDINAL(10, DoEventDefDlg);
VL_EXPORT_ORDINAL(11, DoEventDeleteBeforeDlg);
