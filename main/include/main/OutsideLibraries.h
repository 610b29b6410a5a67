#pragma once
// The exports velmain calls in its outside libraries (velentry, velsheets, veltools, ...), found once at
// start-up by name. A missing entry stays null: its commands are greyed, and without velsheets a view
// has no print job.

#include "base/Types.h"
#include "ui/WinUser.h"

class CCalendar;
class CCalendarHitTest;
class CDC;
class CPrintInfo;
class VLDate;
class VLEvent;

// Draws the embedded objects of one printed page; called by the print job.
using VelsheetsDrawObjects = void (*)(CDC*, CPrintInfo*, CCalendar*);

struct OutsideLibraries {
    // velentry
    int (*DoEventPropertiesDlg)(int tab, VLEvent* event) = nullptr;
    int (*DoEvFindDlg)() = nullptr;
    int (*DoEvRepeatFindDlg)() = nullptr;
    // The sheet for a new event starts on the hit cell's date.
    int (*DoEventPropertiesDlgAt)(CCalendarHitTest& hit, int tab, VLEvent* event) = nullptr;
    int (*DoEvEditDlg)(VLDate& date, VLEvent* event) = nullptr;
    int (*DoZoomDlg)() = nullptr;
    int (*DoEventDefDlg)() = nullptr;
    int (*DoEventDeleteBeforeDlg)() = nullptr;
    int (*DoEditNotesDlg)() = nullptr;
    int (*DoDefineStyleDlg)() = nullptr;
    // velarrange
    int (*DoLayoutDlg)(int tab, UINT ctrlId, int item) = nullptr;
    int (*DoLayoutDlgSpecial)(int kind) = nullptr;
    // vellook
    int (*DoLooksmithDlg)() = nullptr;
    // veldialogs
    int (*DoBirthdayWiz1Dlg)() = nullptr;
    int (*DoBirthdayWiz2Dlg)() = nullptr;
    int (*DoVacationWiz1Dlg)() = nullptr;
    int (*DoVacationWiz2Dlg)() = nullptr;
    int (*DoVacationWiz3Dlg)() = nullptr;
    int (*DoTodoDlg)() = nullptr;
    // velsheets
    int (*OnVelsheetsInit)(void** job) = nullptr;
    int (*OnVelsheetsTerm)(void* job) = nullptr;
    BOOL (*OnVelsheetsPreparePrinting)(void* job, CPrintInfo*, CCalendar*, VelsheetsDrawObjects) = nullptr;
    void (*OnVelsheetsBeginPrinting)(void* job, CDC*, CPrintInfo*, CCalendar*) = nullptr;
    void (*OnVelsheetsPrepareDC)(void* job, CDC*, CPrintInfo*, CCalendar*) = nullptr;
    void (*OnVelsheetsPrint)(void* job, CDC*, CPrintInfo*, CCalendar*) = nullptr;
    void (*OnVelsheetsEndPrinting)(void* job, CDC*, CPrintInfo*, CCalendar*) = nullptr;
    // veltools
    int (*LaunchOrrery)(HWND window, int mode) = nullptr;
};

// The one table of the process; tests put recorders in it.
OutsideLibraries& Outside();
// Loads VELENTRY.DLL, VELSHEETS.DLL, VELTOOLS.DLL, ... from the program folder and fills the table.
void LoadOutsideLibraries();
