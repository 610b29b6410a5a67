#pragma once
// What the pictures need of the application object, held here until the application object holds it.

#include "data/CEmbeddedObjList.h"

struct VLInterimEngineState {
    CEmbeddedObjList pictures;
    BOOL bSaveImagesInFiles = FALSE;
    VLPath graphicsPath;
    int pixelsPerInchX = 96;
    int pixelsPerInchY = 96;
    // The missing-picture dialog; without one the user is taken to cancel.
    int (*noGraphicDlg)(VLPath& path) = nullptr;
};

VLInterimEngineState& VLEngineState();
