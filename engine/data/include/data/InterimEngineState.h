#pragma once
// What the data records keep while the application object has no place for it yet (the categories and
// the default category), the picture table used when no engine application runs, and the test answers
// of the missing-picture dialog and the message box.

#include "data/CEmbeddedObjList.h"
#include "data/CStyleArray.h"

struct VLInterimEngineState {
    CEmbeddedObjList pictures;
    CStyleArray categories;
    CEventStyle* pDefaultCategory = nullptr;
    // When set, they answer in place of the real dialog and message box.
    int (*noGraphicDlg)(VLPath& path) = nullptr;
    int (*msgBox)(UINT id) = nullptr;
};

VLInterimEngineState& VLEngineState();
