#pragma once
// Where the data records reach the application object: its tables of pictures and categories and the
// settings and services they use. One place, so the records themselves do not depend on its layout.

#include "base/CString.h"
#include "base/LogFont.h"
#include "data/EventLists.h"
#include "velbase/VLPath.h"

class CEmbeddedObjList;
class CEventStyle;
class CException;
class CStyleArray;

CEmbeddedObjList& AppEmbeddedPictures();
CStyleArray& AppCategories();
// The application's pointer to its default category follows the table's.
void AppSetDefaultCategory(CEventStyle* pStyle);
BOOL AppSaveImagesInFiles();
VLPath AppGraphicsPath();
// The category file's whole path.
VLPath AppCategoryFile();
// Where the previous generation's category file is looked for (with a trailing separator, or empty).
VLPath AppProgramDir();
BOOL AppSuppressStyleFileMessage();
// The screen's logical pixels per inch, across or down.
int AppScreenPixelsPerInch(BOOL bHorizontal);
// Whole points of the font as the calendar window measures it.
int AppGetPointSize(LOGFONT* pFont);
// The missing-picture dialog: 0 new file (in path), 1 or 2 ignore, -1 cancel.
int AppNoGraphicDlg(VLPath& path);
// The engine's message box for a string id.
int AppMsgBox(UINT id);
// The current calendar document draws pictures as boxes.
BOOL AppDraftMode();
void AppShowWaitCursor();
void AppHideWaitCursor();
// The engine's message box with a text put into the message.
int AppMsgBox(UINT id, const CString& insert);

// The application's table of open lists and the head of their chain, and the cursor pools; null without
// an application.
CEventListArray* AppEventLists();
WORD* AppFirstEventList();
CCursorArray* AppCursors();
CCursorItemArray* AppCursorItems();
