/*
 * Fills one shared table of function pointers with entry points looked up by name in separate
 * DLLs. LoadOutsideLibraries loads each library in turn and hands its module to Find, which stores
 * an address only if the export exists. Callers reach the same table through Outside, so loading
 * has to come before the first use of an entry.
 */
#include "main/OutsideLibraries.h"

#include "modules/Modules.h"

OutsideLibraries& Outside() {
    static OutsideLibraries table;
    return table;
}

namespace {

template <class F> void Find(HMODULE module, const char* name, F& entry) {
    // A library that did not load leaves its entries as they were, and the remaining libraries are
    // still tried.
    if (!module) return;
    // The cast takes its type from the table field, so that field's signature and calling
    // convention must match the exported function.
    if (FARPROC p = GetProcAddress(module, name)) entry = reinterpret_cast<F>(p);
}

} // namespace

void LoadOutsideLibraries() {
    OutsideLibraries& t = Outside();
    // The module handles are not released here, since unloading a DLL would invalidate the
    // addresses kept in the table.
    HMODULE entry = LoadLibrary("VELENTRY.DLL");
    Find(entry, "DoEventPropertiesDlg", t.DoEventPropertiesDlg);
    Find(entry, "DoEvFindDlg", t.DoEvFindDlg);
    Find(entry, "DoEvRepeatFindDlg", t.DoEvRepeatFindDlg);
    Find(entry, "DoEventPropertiesDlgHitTest", t.DoEventPropertiesDlgAt);
    Find(entry, "DoEvEditDlg", t.DoEvEditDlg);
    Find(entry, "DoZoomDlg", t.DoZoomDlg);
    Find(entry, "DoEventDefDlg", t.DoEventDefDlg);
    Find(entry, "DoEventDeleteBeforeDlg", t.DoEventDeleteBeforeDlg);
    Find(entry, "DoEditNotesDlg", t.DoEditNotesDlg);
    Find(entry, "DoDefineStyleDlg", t.DoDefineStyleDlg);
    HMODULE sheets = LoadLibrary("VELSHEETS.DLL");
    Find(sheets, "OnVelsheetsInit", t.OnVelsheetsInit);
    Find(sheets, "OnVelsheetsTerm", t.OnVelsheetsTerm);
    Find(sheets, "OnVelsheetsPreparePrinting", t.OnVelsheetsPreparePrinting);
    Find(sheets, "OnVelsheetsBeginPrinting", t.OnVelsheetsBeginPrinting);
    Find(sheets, "OnVelsheetsPrepareDC", t.OnVelsheetsPrepareDC);
    Find(sheets, "OnVelsheetsPrint", t.OnVelsheetsPrint);
    Find(sheets, "OnVelsheetsEndPrinting", t.OnVelsheetsEndPrinting);
    HMODULE tools = LoadLibrary("VELTOOLS.DLL");
    Find(tools, "LaunchOrrery", t.LaunchOrrery);
    HMODULE arrange = LoadLibrary("VELARRANGE.DLL");
    Find(arrange, "DoLayoutDlg", t.DoLayoutDlg);
    Find(arrange, "DoLayoutDlgSpecial", t.DoLayoutDlgSpecial);
    Find(LoadLibrary("VELLOOK.DLL"), "DoLooksmithDlg", t.DoLooksmithDlg);
    HMODULE wizards = LoadLibrary("VELDIALOGS.DLL");
    Find(wizards, "DoBirthdayWiz1Dlg", t.DoBirthdayWiz1Dlg);
    Find(wizards, "DoBirthdayWiz2Dlg", t.DoBirthdayWiz2Dlg);
    Find(wizards, "DoVacationWiz1Dlg", t.DoVacationWiz1Dlg);
    Find(wizards, "DoVacationWiz2Dlg", t.DoVacationWiz2Dlg);
    Find(wizards, "DoVacationWiz3Dlg", t.DoVacationWiz3Dlg);
    Find(wizards, "DoTodoDlg", t.DoTodoDlg);
}
