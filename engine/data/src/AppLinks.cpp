#include "AppLinks.h"

#include "data/InterimEngineState.h"
#include "services/CNoGraphicDlg.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"

VLInterimEngineState& VLEngineState() {
    static VLInterimEngineState state;
    return state;
}

CEmbeddedObjList& AppEmbeddedPictures() {
    return VLEngineState().pictures;
}

CStyleArray& AppCategories() {
    return VLEngineState().categories;
}

void AppSetDefaultCategory(CEventStyle* pStyle) {
    VLEngineState().pDefaultCategory = pStyle;
}

BOOL AppSaveImagesInFiles() {
    return VLEngineState().bSaveImagesInFiles;
}

VLPath AppGraphicsPath() {
    return VLEngineState().graphicsPath;
}

VLPath AppCategoryFile() {
    return VLEngineState().categoryFile;
}

VLPath AppProgramDir() {
    return VLEngineState().programDir;
}

BOOL AppSuppressStyleFileMessage() {
    return VLEngineState().bSuppressStyleFileMessage;
}

int AppScreenPixelsPerInch(BOOL bHorizontal) {
    return bHorizontal ? VLEngineState().pixelsPerInchX : VLEngineState().pixelsPerInchY;
}

int AppGetPointSize(LOGFONT* pFont) {
    CDC dc;
    if (!pFont || !dc.CreateIC("DISPLAY", nullptr, nullptr, nullptr)) return 0;
    CFont font;
    if (!font.CreateFontIndirect(pFont)) return 0;
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    int dpi = dc.GetDeviceCaps(LOGPIXELSY);
    return dpi ? ((tm.tmHeight - tm.tmInternalLeading) * 720 / dpi + 5) / 10 : 0;
}

int AppNoGraphicDlg(VLPath& path) {
    auto dlg = VLEngineState().noGraphicDlg;
    return dlg ? dlg(path) : DoNoGraphicDlg(path);
}

int AppMsgBox(UINT id) {
    auto box = VLEngineState().msgBox;
    return box ? box(id) : 0;
}

void AppShowWaitCursor() {}

void AppHideWaitCursor() {}
