#pragma once
// The category file: read into the application's table at start-up, written back at exit; and the
// previous generation's category file, read when there is no current one.

#include "base/CArchive.h"
#include "base/Collections.h"
#include "base/LogFont.h"

class CEventStyle;

void InitStyles();
void WriteStyleFile();
BOOL LoadCategoryFile();
// The number of categories read.
WORD LoadVer2CategoryFile(CArchive& ar);

// The category of that name, else a new copy of the style in the table.
POSITION CreateStyle(CEventStyle& style);
POSITION CreateStyle(CString& name, WORD pointSize, LOGFONT* pFont, COLORREF textColor, WORD alignment,
                     BOOL allCaps, POSITION picture, WORD pictureLink, WORD pictureFormat, WORD colorSource,
                     COLORREF colorOverride);
// One 100-byte old category record from the archive's file into the table; -1 when it is cut short.
int InputVer2InfileStyle(CArchive& ar, WORD recordType);
CEventStyle& PtrToStyleInTable(POSITION pos);
