/*
 * Looks up the running application's tables and settings for the data records; the accessors ask
 * GetVelmainApp on every call, so nothing here caches the application pointer. Where there is no
 * application the answer is a fallback: a local static table, FALSE, an empty path, 96 pixels per
 * inch or null. The missing-picture dialog and the message boxes go to a replaceable answer
 * function when one is set, and otherwise to the engine's own windows.
 */
#include "AppLinks.h"

#include "data/CEmbeddedObjList.h"
#include "data/CStyleArray.h"
#include "data/DataTestHooks.h"
#include "services/CNoGraphicDlg.h"
#include "services/CVelmainApp.h"
#include "services/EngineMessage.h"
#include "services/EngineUtil.h"

namespace {

// Null means the real dialog is shown; a function set here answers in its place until null is set
// again.
VLNoGraphicDlgAnswer g_noGraphicDlgAnswer = nullptr;
VLEngineMsgBoxAnswer g_msgBoxAnswer = nullptr;

} // namespace

void VLSetNoGraphicDlgAnswer(VLNoGraphicDlgAnswer answer) {
    g_noGraphicDlgAnswer = answer;
}

void VLSetEngineMsgBoxAnswer(VLEngineMsgBoxAnswer answer) {
    g_msgBoxAnswer = answer;
}

// Without an engine application (a tool or a test of the records alone) the records still have tables.
CEmbeddedObjList& AppEmbeddedPictures() {
    // Shared by every call made without an application. A POSITION taken from this table does not
    // belong to the application's table, so it must not be carried over.
    static CEmbeddedObjList noApplication;
    CVelmainApp* app = GetVelmainApp();
    return app ? app->m_EmbeddedPictures : noApplication;
}

CStyleArray& AppCategories() {
    static CStyleArray noApplication;
    CVelmainApp* app = GetVelmainApp();
    return app ? app->m_Categories : noApplication;
}

// Without an application there is no pointer to keep in step, so the call does nothing.
void AppSetDefaultCategory(CEventStyle* pStyle) {
    if (CVelmainApp* app = GetVelmainApp()) app->m_pDefaultCategory = pStyle;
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
    return g_noGraphicDlgAnswer ? g_noGraphicDlgAnswer(path) : DoNoGraphicDlg(path);
}

int AppMsgBox(UINT id) {
    return g_msgBoxAnswer ? g_msgBoxAnswer(id) : MsgBox(WORD(id));
}

// A set answer function gets the id alone; the insert reaches only the engine's box.
int AppMsgBox(UINT id, const CString& insert) {
    return g_msgBoxAnswer ? g_msgBoxAnswer(id) : MsgBox(WORD(id), insert);
}

// The pointer leads into the application object itself and must not outlive it.
CEventListArray* AppEventLists() {
    CVelmainApp* app = GetVelmainApp();
    return app ? &app->m_EventLists : nullptr;
}

WORD* AppFirstEventList() {
    CVelmainApp* app = GetVelmainApp();
    return app ? &app->m_Settings.m_nFirstEventList : nullptr;
}

CCursorArray* AppCursors() {
    CVelmainApp* app = GetVelmainApp();
    return app ? &app->m_Cursors : nullptr;
}

CCursorItemArray* AppCursorItems() {
    CVelmainApp* app = GetVelmainApp();
    return app ? &app->m_CursorItems : nullptr;
}

void AppShowWaitCursor() {
    ShowWaitCursor();
}

void AppHideWaitCursor() {
    HideWaitCursor();
}
