/*
 * Supplies a single name-to-value table of Windows window, dialog and control styles, dialog
 * button ids, virtual keys and version constants. The table is built on the first call: a literal
 * list fills most of it, two loops add the numbered key names, and the finished map is then shared
 * read-only by all callers. It works from name to value only. Several names share a number, such
 * as WS_GROUP and WS_MINIMIZEBOX at 0x20000, so a value can't be turned back into one name. Keys
 * compare by exact case.
 */
#include "RcSource.h"

// The constants resource scripts use, with their Windows values.
const std::map<std::string, DWORD>& RcBuiltinSymbols() {
    // The lambda runs once, when control first reaches this line, and C++ makes other threads wait
    // for it to finish. Since the map is const afterwards, callers need no lock to read it. Code
    // that runs during static initialisation can call this too, because the table does not depend
    // on the order in which files are initialised.
    static const std::map<std::string, DWORD> symbols = [] {
        // The map stays non-const in here so that the loops below can add to it. Should a name
        // appear twice in this list, std::map keeps the first entry and drops the second without a
        // word, so look for the name before adding it. Combined styles are written out as numbers
        // and must be kept in step by hand: WS_OVERLAPPEDWINDOW is 0x00C00000 + 0x00080000 +
        // 0x00040000 + 0x00020000 + 0x00010000 = 0x00CF0000, and LBS_STANDARD adds WS_BORDER and
        // WS_VSCROLL to the bits 0x1 and 0x2. Low control styles are often numbers, not bits:
        // SS_CENTER | SS_RIGHT gives 0x3, which is SS_ICON.
        std::map<std::string, DWORD> m = {
            {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000},    {"WS_CHILD", 0x40000000},
            {"WS_MINIMIZE", 0x20000000},   {"WS_VISIBLE", 0x10000000},  {"WS_DISABLED", 0x08000000},
            {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
            {"WS_CAPTION", 0x00C00000},    {"WS_BORDER", 0x00800000},   {"WS_DLGFRAME", 0x00400000},
            {"WS_VSCROLL", 0x00200000},    {"WS_HSCROLL", 0x00100000},  {"WS_SYSMENU", 0x00080000},
            {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000},    {"WS_TABSTOP", 0x00010000},
            {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000}, {"WS_TILED", 0x00000000},
            {"WS_ICONIC", 0x20000000},     {"WS_SIZEBOX", 0x00040000},  {"WS_CHILDWINDOW", 0x40000000},
            {"WS_OVERLAPPEDWINDOW", 0x00CF0000}, {"WS_TILEDWINDOW", 0x00CF0000}, {"WS_POPUPWINDOW", 0x80880000},

            {"WS_EX_DLGMODALFRAME", 0x1}, {"WS_EX_NOPARENTNOTIFY", 0x4}, {"WS_EX_TOPMOST", 0x8},
            {"WS_EX_ACCEPTFILES", 0x10},  {"WS_EX_TRANSPARENT", 0x20},   {"WS_EX_MDICHILD", 0x40},
            {"WS_EX_TOOLWINDOW", 0x80},   {"WS_EX_WINDOWEDGE", 0x100},   {"WS_EX_CLIENTEDGE", 0x200},
            {"WS_EX_CONTEXTHELP", 0x400}, {"WS_EX_RIGHT", 0x1000},       {"WS_EX_LEFT", 0x0},
            {"WS_EX_RTLREADING", 0x2000}, {"WS_EX_LTRREADING", 0x0},     {"WS_EX_LEFTSCROLLBAR", 0x4000},
            {"WS_EX_RIGHTSCROLLBAR", 0x0}, {"WS_EX_CONTROLPARENT", 0x10000}, {"WS_EX_STATICEDGE", 0x20000},
            {"WS_EX_APPWINDOW", 0x40000},

            {"DS_ABSALIGN", 0x01},   {"DS_SYSMODAL", 0x02},   {"DS_3DLOOK", 0x04},    {"DS_FIXEDSYS", 0x08},
            {"DS_NOFAILCREATE", 0x10}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40},  {"DS_MODALFRAME", 0x80},
            {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
            {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000},

            {"SS_LEFT", 0x0},        {"SS_CENTER", 0x1},      {"SS_RIGHT", 0x2},      {"SS_ICON", 0x3},
            {"SS_BLACKRECT", 0x4},   {"SS_GRAYRECT", 0x5},    {"SS_WHITERECT", 0x6},  {"SS_BLACKFRAME", 0x7},
            {"SS_GRAYFRAME", 0x8},   {"SS_WHITEFRAME", 0x9},  {"SS_USERITEM", 0xA},   {"SS_SIMPLE", 0xB},
            {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_OWNERDRAW", 0xD}, {"SS_BITMAP", 0xE},   {"SS_ENHMETAFILE", 0xF},
            {"SS_ETCHEDHORZ", 0x10}, {"SS_ETCHEDVERT", 0x11}, {"SS_ETCHEDFRAME", 0x12}, {"SS_NOPREFIX", 0x80},
            {"SS_NOTIFY", 0x100},    {"SS_CENTERIMAGE", 0x200}, {"SS_RIGHTJUST", 0x400}, {"SS_SUNKEN", 0x1000},

            {"BS_PUSHBUTTON", 0x0},  {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
            {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5},     {"BS_AUTO3STATE", 0x6},  {"BS_GROUPBOX", 0x7},
            {"BS_USERBUTTON", 0x8},  {"BS_AUTORADIOBUTTON", 0x9}, {"BS_OWNERDRAW", 0xB}, {"BS_LEFTTEXT", 0x20},
            {"BS_RIGHTBUTTON", 0x20}, {"BS_TEXT", 0x0},      {"BS_ICON", 0x40},       {"BS_BITMAP", 0x80},
            {"BS_LEFT", 0x100},      {"BS_RIGHT", 0x200},    {"BS_CENTER", 0x300},    {"BS_TOP", 0x400},
            {"BS_BOTTOM", 0x800},    {"BS_VCENTER", 0xC00},  {"BS_PUSHLIKE", 0x1000}, {"BS_MULTILINE", 0x2000},
            {"BS_NOTIFY", 0x4000},   {"BS_FLAT", 0x8000},

            {"ES_LEFT", 0x0},        {"ES_CENTER", 0x1},     {"ES_RIGHT", 0x2},       {"ES_MULTILINE", 0x4},
            {"ES_UPPERCASE", 0x8},   {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20},   {"ES_AUTOVSCROLL", 0x40},
            {"ES_AUTOHSCROLL", 0x80}, {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800},
            {"ES_WANTRETURN", 0x1000}, {"ES_NUMBER", 0x2000},

            {"LBS_NOTIFY", 0x1},     {"LBS_SORT", 0x2},      {"LBS_NOREDRAW", 0x4},   {"LBS_MULTIPLESEL", 0x8},
            {"LBS_OWNERDRAWFIXED", 0x10}, {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40},
            {"LBS_USETABSTOPS", 0x80}, {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_MULTICOLUMN", 0x200},
            {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", 0x800}, {"LBS_DISABLENOSCROLL", 0x1000},
            {"LBS_NODATA", 0x2000},  {"LBS_NOSEL", 0x4000},  {"LBS_STANDARD", 0x00A00003},

            {"CBS_SIMPLE", 0x1},     {"CBS_DROPDOWN", 0x2},  {"CBS_DROPDOWNLIST", 0x3}, {"CBS_OWNERDRAWFIXED", 0x10},
            {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40}, {"CBS_OEMCONVERT", 0x80},
            {"CBS_SORT", 0x100},     {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400},
            {"CBS_DISABLENOSCROLL", 0x800}, {"CBS_UPPERCASE", 0x2000}, {"CBS_LOWERCASE", 0x4000},

            {"SBS_HORZ", 0x0},       {"SBS_VERT", 0x1},      {"SBS_TOPALIGN", 0x2},   {"SBS_LEFTALIGN", 0x2},
            {"SBS_BOTTOMALIGN", 0x4}, {"SBS_RIGHTALIGN", 0x4}, {"SBS_SIZEBOX", 0x8},  {"SBS_SIZEGRIP", 0x10},

            {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6},
            {"IDNO", 7}, {"IDCLOSE", 8}, {"IDHELP", 9}, {"IDC_STATIC", 0xFFFFFFFF},

            {"VK_LBUTTON", 0x01}, {"VK_RBUTTON", 0x02}, {"VK_CANCEL", 0x03}, {"VK_MBUTTON", 0x04},
            {"VK_BACK", 0x08},    {"VK_TAB", 0x09},     {"VK_CLEAR", 0x0C},  {"VK_RETURN", 0x0D},
            {"VK_SHIFT", 0x10},   {"VK_CONTROL", 0x11}, {"VK_MENU", 0x12},   {"VK_PAUSE", 0x13},
            {"VK_CAPITAL", 0x14}, {"VK_ESCAPE", 0x1B},  {"VK_SPACE", 0x20},  {"VK_PRIOR", 0x21},
            {"VK_NEXT", 0x22},    {"VK_END", 0x23},     {"VK_HOME", 0x24},   {"VK_LEFT", 0x25},
            {"VK_UP", 0x26},      {"VK_RIGHT", 0x27},   {"VK_DOWN", 0x28},   {"VK_SELECT", 0x29},
            {"VK_PRINT", 0x2A},   {"VK_EXECUTE", 0x2B}, {"VK_SNAPSHOT", 0x2C}, {"VK_INSERT", 0x2D},
            {"VK_DELETE", 0x2E},  {"VK_HELP", 0x2F},    {"VK_MULTIPLY", 0x6A}, {"VK_ADD", 0x6B},
            {"VK_SEPARATOR", 0x6C}, {"VK_SUBTRACT", 0x6D}, {"VK_DECIMAL", 0x6E}, {"VK_DIVIDE", 0x6F},
            {"VK_NUMLOCK", 0x90}, {"VK_SCROLL", 0x91},

            {"VS_FF_DEBUG", 0x1}, {"VS_FF_PRERELEASE", 0x2}, {"VS_FF_PATCHED", 0x4}, {"VS_FF_PRIVATEBUILD", 0x8},
            {"VS_FF_INFOINFERRED", 0x10}, {"VS_FF_SPECIALBUILD", 0x20}, {"VS_FFI_FILEFLAGSMASK", 0x3F},
            {"VS_FFI_SIGNATURE", 0xFEEF04BD}, {"VS_FFI_STRUCVERSION", 0x10000}, {"VS_VERSION_INFO", 1},
            {"VOS_UNKNOWN", 0x0}, {"VOS_DOS", 0x10000}, {"VOS_NT", 0x40000}, {"VOS__WINDOWS16", 0x1},
            {"VOS__WINDOWS32", 0x4}, {"VOS_DOS_WINDOWS16", 0x10001}, {"VOS_DOS_WINDOWS32", 0x10004},
            {"VOS_NT_WINDOWS32", 0x40004},
            {"VFT_UNKNOWN", 0x0}, {"VFT_APP", 0x1}, {"VFT_DLL", 0x2}, {"VFT_DRV", 0x3}, {"VFT_FONT", 0x4},
            {"VFT_VXD", 0x5}, {"VFT_STATIC_LIB", 0x7}, {"VFT2_UNKNOWN", 0x0},
        };
        // The digit keys of the number pad run from 0x60 to 0x69 and end just below VK_MULTIPLY at
        // 0x6A. Unlike the list above, operator[] overwrites, so a name built here would replace a
        // listed one.
        for (int i = 0; i <= 9; ++i) m["VK_NUMPAD" + std::to_string(i)] = DWORD(0x60 + i);
        // Counting starts at 1, so the base is one less than the code of the first key: VK_F1 is
        // 0x6F + 1 = 0x70 and VK_F24 is 0x6F + 24 = 0x87. The base itself, 0x6F, belongs to
        // VK_DIVIDE.
        for (int i = 1; i <= 24; ++i) m["VK_F" + std::to_string(i)] = DWORD(0x6F + i);
        return m;
    }();
    // The reference stays good until the program's static objects are destroyed, so a caller may
    // hold on to it and need not copy the map.
    return symbols;
}
