#include "main/OutsideLibraries.h"

#include "modules/Modules.h"

OutsideLibraries& Outside() {
    static OutsideLibraries table;
    return table;
}

namespace {

template <class F> void Find(HMODULE module, const char* name, F& entry) {
    if (!module) return;
    if (FARPROC p = GetProcAddress(module, name)) entry = reinterpret_cast<F>(p);
}

} // namespace

void LoadOutsideLibraries() {
    OutsideLibraries& t = Outside();
    HMODULE entry = LoadLibrary("VELENTRY.DLL");
    Find(entry, "DoEventPropertiesDlg", t.DoEventPropertiesDlg);
    Find(entry, "DoEvFindDlg", t.DoEvFindDlg);
    Find(entry, "DoEvRepeatFindDlg", t.DoEvRepeatFindDlg);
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
    // The other libraries' exports are entered by the commands that call them.
    for (const char* name : {"VELARRANGE.DLL", "VELLOOK.DLL", "VELDIALOGS.DLL"})
        LoadLibrary(name);
}
