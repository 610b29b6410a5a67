#include "AppLinks.h"

#include "data/InterimEngineState.h"
#include "services/CNoGraphicDlg.h"
#include "services/CVelmainApp.h"
#include "services/EngineMessage.h"
#include "services/EngineUtil.h"

VLInterimEngineState& VLEngineState() {
    static VLInterimEngineState state;
    return state;
}

CEmbeddedObjList& AppEmbeddedPictures() {
    CVelmainApp* app = GetVelmainApp();
    return app ? app->m_EmbeddedPictures : VLEngineState().pictures;
}

CStyleArray& AppCategories() {
    return VLEngineState().categories;
}

void AppSetDefaultCategory(CEventStyle* pStyle) {
    VLEngineState().pDefaultCategory = pStyle;
}

BOOL AppSaveImagesInFiles() {
    CVelmainApp* app = GetVelmainApp();
    return app && app->m_Settings.m_bSaveImagesInFiles;
}

VLPath AppGraphicsPath() {
    CVelmainApp* app = GetVelmainApp();
    return app ? app->m_Settings.m_GraphicsPath : VLPath();
}

VLPath AppCategoryFile() {
    CVelmainApp* app = GetVelmainApp();
    return app ? app->m_Settings.m_CategoryFile : VLPath();
}

VLPath AppProgramDir() {
    CVelmainApp* app = GetVelmainApp();
    return app ? app->m_Settings.m_ProgramDir : VLPath();
}

BOOL AppSuppressStyleFileMessage() {
    CVelmainApp* app = GetVelmainApp();
    return app && app->m_Settings.m_bSuppressStyleFileMessage;
}

int AppScreenPixelsPerInch(BOOL bHorizontal) {
    CVelmainApp* app = GetVelmainApp();
    int dpi =
        app ? (bHorizontal ? app->m_Settings.m_nScreenLogPixelsX : app->m_Settings.m_nScreenLogPixelsY) : 0;
    // The display could not be asked at start-up: the layer's screen has 96.
    return dpi > 0 ? dpi : 96;
}

int AppGetPointSize(LOGFONT* pFont) {
    return GetPointSize(pFont);
}

int AppNoGraphicDlg(VLPath& path) {
    auto dlg = VLEngineState().noGraphicDlg;
    return dlg ? dlg(path) : DoNoGraphicDlg(path);
}

int AppMsgBox(UINT id) {
    auto box = VLEngineState().msgBox;
    return box ? box(id) : MsgBox(WORD(id));
}

void AppShowWaitCursor() {}

void AppHideWaitCursor() {}
