#pragma once
// What the pictures and categories need of the application object, held here until the application object
// holds it.

#include "data/CEmbeddedObjList.h"
#include "data/CStyleArray.h"

struct VLInterimEngineState {
    CEmbeddedObjList pictures;
    CStyleArray categories;
    CEventStyle* pDefaultCategory = nullptr;
    BOOL bSaveImagesInFiles = FALSE;
    BOOL bSuppressStyleFileMessage = FALSE;
    VLPath graphicsPath;
    VLPath categoryFile;
    VLPath programDir;
    int pixelsPerInchX = 96;
    int pixelsPerInchY = 96;
    // The missing-picture dialog and the message box, when a test answers them itself.
    int (*noGraphicDlg)(VLPath& path) = nullptr;
    int (*msgBox)(UINT id) = nullptr;
};

VLInterimEngineState& VLEngineState();
