#include "AppLinks.h"

#include "data/InterimEngineState.h"

VLInterimEngineState& VLEngineState() {
    static VLInterimEngineState state;
    return state;
}

CEmbeddedObjList& AppEmbeddedPictures() {
    return VLEngineState().pictures;
}

BOOL AppSaveImagesInFiles() {
    return VLEngineState().bSaveImagesInFiles;
}

VLPath AppGraphicsPath() {
    return VLEngineState().graphicsPath;
}

int AppScreenPixelsPerInch(BOOL bHorizontal) {
    return bHorizontal ? VLEngineState().pixelsPerInchX : VLEngineState().pixelsPerInchY;
}

int AppNoGraphicDlg(VLPath& path) {
    auto dlg = VLEngineState().noGraphicDlg;
    return dlg ? dlg(path) : -1;
}

void AppShowWaitCursor() {}

void AppHideWaitCursor() {}
