#pragma once
// The common dialogs: open and save, font, colour and the folder browser, laid out by the layer on its
// own controls and Qt's widgets. None of them changes the current directory.

#include "gdi/GdiTypes.h"
#include "ui/Dialogs.h"

// The ids scripts answer these dialogs by (VLSetModalScript).
constexpr UINT VL_IDD_FILEDIALOG = 1536, VL_IDD_FONTDIALOG = 1543, VL_IDD_COLORDIALOG = 10,
               VL_IDD_BROWSEFOLDER = 1581;
// Controls of the file dialog: the name box, the type list, the folder list, the file view holding the
// list of files (child 1), the read-only box, the help and the up-one-level buttons.
constexpr int VL_FD_NAMELABEL = 1090, VL_FD_NAME = 1152, VL_FD_TYPELABEL = 1089, VL_FD_TYPE = 1136,
              VL_FD_FOLDERLABEL = 1091, VL_FD_FOLDER = 1137, VL_FD_VIEW = 1121, VL_FD_READONLY = 1040,
              VL_FD_HELP = 1038, VL_FD_UP = 1184;

using LPOFNHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    LPCSTR lpstrFilter = nullptr; // pairs of text and pattern, each ended by NUL, the list by a further NUL
    LPSTR lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0; // 1-based; 0 takes the first
    LPSTR lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    LPSTR lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    LPCSTR lpstrInitialDir = nullptr;
    LPCSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    LPCSTR lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    LPOFNHOOKPROC lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
};
using LPOPENFILENAME = OPENFILENAME*;

constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_NOCHANGEDIR = 0x8,
                OFN_SHOWHELP = 0x10, OFN_ENABLEHOOK = 0x20, OFN_ENABLETEMPLATE = 0x40,
                OFN_ENABLETEMPLATEHANDLE = 0x80, OFN_NOVALIDATE = 0x100, OFN_ALLOWMULTISELECT = 0x200,
                OFN_EXTENSIONDIFFERENT = 0x400, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000,
                OFN_CREATEPROMPT = 0x2000, OFN_SHAREAWARE = 0x4000, OFN_NOREADONLYRETURN = 0x8000,
                OFN_NOTESTFILECREATE = 0x10000, OFN_NONETWORKBUTTON = 0x20000, OFN_NOLONGNAMES = 0x40000,
                OFN_EXPLORER = 0x80000, OFN_NODEREFERENCELINKS = 0x100000, OFN_LONGNAMES = 0x200000;

// Notifications of the file dialog to an Explorer-style child template's hook (WM_NOTIFY, OFNOTIFY).
struct OFNOTIFY {
    NMHDR hdr;
    LPOPENFILENAME lpOFN;
    LPSTR pszFile;
};
constexpr UINT CDN_FIRST = UINT(-601), CDN_INITDONE = CDN_FIRST, CDN_SELCHANGE = CDN_FIRST - 1,
               CDN_FOLDERCHANGE = CDN_FIRST - 2, CDN_HELP = CDN_FIRST - 4, CDN_FILEOK = CDN_FIRST - 5,
               CDN_TYPECHANGE = CDN_FIRST - 6;

// The result of a list-of-files view select-all, for an Explorer child's hook: LVM_SETITEMSTATE with item
// -1 and state LVIS_SELECTED on child 1 of VL_FD_VIEW selects every file.
constexpr UINT VL_LVM_GETITEMCOUNT = 0x1004, VL_LVM_SETITEMSTATE = 0x102B, VL_LVM_GETSELECTEDCOUNT = 0x1032;
constexpr UINT VL_LVIS_SELECTED = 0x2;

// FALSE for Cancel or a failure; CommDlgExtendedError tells which (0 for Cancel).
BOOL GetOpenFileName(LPOPENFILENAME ofn);
BOOL GetSaveFileName(LPOPENFILENAME ofn);
DWORD CommDlgExtendedError();
constexpr DWORD CDERR_INITIALIZATION = 0x0002, CDERR_FINDRESFAILURE = 0x0006, FNERR_BUFFERTOOSMALL = 0x3003,
                FNERR_INVALIDFILENAME = 0x3002;

// Fonts.
using LPCFHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
struct CHOOSEFONT {
    DWORD lStructSize = sizeof(CHOOSEFONT);
    HWND hwndOwner = nullptr;
    HDC hDC = nullptr;
    LOGFONT* lpLogFont = nullptr;
    INT iPointSize = 0; // tenths of a point
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
    LPARAM lCustData = 0;
    LPCFHOOKPROC lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
    HINSTANCE hInstance = nullptr;
    LPSTR lpszStyle = nullptr;
    WORD nFontType = 0;
    INT nSizeMin = 0;
    INT nSizeMax = 0;
};
using LPCHOOSEFONT = CHOOSEFONT*;
constexpr DWORD CF_SCREENFONTS = 0x1, CF_PRINTERFONTS = 0x2, CF_BOTH = 0x3, CF_SHOWHELP = 0x4,
                CF_ENABLEHOOK = 0x8, CF_INITTOLOGFONTSTRUCT = 0x40, CF_USESTYLE = 0x80, CF_EFFECTS = 0x100,
                CF_LIMITSIZE = 0x2000, CF_NOSCRIPTSEL = 0x800000;
constexpr WORD BOLD_FONTTYPE = 0x100, ITALIC_FONTTYPE = 0x200, REGULAR_FONTTYPE = 0x400,
               SCREEN_FONTTYPE = 0x2000;
// Font dialog controls: face, style and size lists, strike-out and underline, colour list, sample.
constexpr int VL_FONT_FACE = 1136, VL_FONT_STYLE = 1137, VL_FONT_SIZE = 1138, VL_FONT_STRIKEOUT = 1040,
              VL_FONT_UNDERLINE = 1041, VL_FONT_COLOR = 1139, VL_FONT_SAMPLE = 1092;
BOOL ChooseFont(LPCHOOSEFONT cf);

// Colours.
using LPCCHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
struct CHOOSECOLOR {
    DWORD lStructSize = sizeof(CHOOSECOLOR);
    HWND hwndOwner = nullptr;
    HWND hInstance = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr; // 16 colours, in and out
    DWORD Flags = 0;
    LPARAM lCustData = 0;
    LPCCHOOKPROC lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
};
using LPCHOOSECOLOR = CHOOSECOLOR*;
constexpr DWORD CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2, CC_PREVENTFULLOPEN = 0x4, CC_SHOWHELP = 0x8,
                CC_ENABLEHOOK = 0x10, CC_ENABLETEMPLATE = 0x20, CC_ENABLETEMPLATEHANDLE = 0x40,
                CC_SOLIDCOLOR = 0x80, CC_ANYCOLOR = 0x100;
// Colour dialog controls: the basic colours (a grid of 48), the custom colours (16), red, green and blue.
constexpr int VL_COLOR_BASIC = 720, VL_COLOR_CUSTOM = 721, VL_COLOR_RED = 706, VL_COLOR_GREEN = 707,
              VL_COLOR_BLUE = 708, VL_COLOR_SAMPLE = 709;
BOOL ChooseColor(LPCHOOSECOLOR cc);

// The folder browser. The item list it returns holds the folder's DOS path; free it with ILFree.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using BFFCALLBACK = int(CALLBACK*)(HWND, UINT, LPARAM, LPARAM);
struct BROWSEINFO {
    HWND hwndOwner = nullptr;
    LPCITEMIDLIST pidlRoot = nullptr;
    LPSTR pszDisplayName = nullptr; // MAX_PATH characters: the folder's own name
    LPCSTR lpszTitle = nullptr;
    UINT ulFlags = 0;
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0;
    int iImage = 0;
};
using LPBROWSEINFO = BROWSEINFO*;
constexpr UINT BIF_RETURNONLYFSDIRS = 0x1, BIF_DONTGOBELOWDOMAIN = 0x2, BIF_STATUSTEXT = 0x4,
               BIF_EDITBOX = 0x10;
constexpr UINT BFFM_INITIALIZED = 1, BFFM_SELCHANGED = 2, BFFM_SETSELECTION = WM_USER + 102;
// Folder browser controls: the title, the folder list (the file view's list) and the chosen folder.
constexpr int VL_BF_TITLE = 1501, VL_BF_LIST = 1502, VL_BF_PATH = 1503;
LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO bi);
BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPSTR pszPath);
void ILFree(LPITEMIDLIST pidl);
