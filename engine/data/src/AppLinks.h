#pragma once
// Where the data records reach the application object: its embedded-picture table and the settings and
// services the pictures use. One place, so the records themselves do not depend on its layout.

#include "base/CString.h"
#include "velbase/VLPath.h"

class CEmbeddedObjList;

CEmbeddedObjList& AppEmbeddedPictures();
BOOL AppSaveImagesInFiles();
VLPath AppGraphicsPath();
// The screen's logical pixels per inch, across or down.
int AppScreenPixelsPerInch(BOOL bHorizontal);
// The missing-picture dialog: 0 new file (in path), 1 or 2 ignore, -1 cancel.
int AppNoGraphicDlg(VLPath& path);
// The current calendar document draws pictures as boxes.
BOOL AppDraftMode();
void AppShowWaitCursor();
void AppHideWaitCursor();
