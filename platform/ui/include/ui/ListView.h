/*
 * Defines the vocabulary a program uses to talk to a list view window: it fills an item or column
 * structure, sends it with an LVM_ message, and hears back through LVN_ and NM_ codes in
 * notification structures. The mask fields tie the two sides together, since they say which
 * members of a structure count in a given call.
 */
#pragma once
// The list view control's structures, messages and notifications at their Win32 shapes (report mode).

#include "ui/WinUser.h"

constexpr char WC_LISTVIEW[] = "SysListView32";

// The low two bits hold one view number, not separate flags: LVS_LIST (3) equals LVS_REPORT |
// LVS_SMALLICON, so mask with 3 and compare instead of testing a single bit.
constexpr DWORD LVS_ICON = 0x0000, LVS_REPORT = 0x0001, LVS_SMALLICON = 0x0002, LVS_LIST = 0x0003,
                LVS_SINGLESEL = 0x0004, LVS_SHOWSELALWAYS = 0x0008, LVS_AUTOARRANGE = 0x0100,
                LVS_EDITLABELS = 0x0200, LVS_OWNERDRAWFIXED = 0x0400, LVS_OWNERDATA = 0x1000,
                LVS_NOCOLUMNHEADER = 0x4000;
constexpr UINT ODT_LISTVIEW = 102;
// Bits 12-15 of an item's state: its state image (1-based; 0 = none).
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// Image 2 gives 0x2000, and 0 clears the image. Only 0 to 15 fit LVIS_STATEIMAGEMASK; 16 gives
// 0x10000, outside it.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) {
    return i << 12;
}
constexpr int LVSIL_NORMAL = 0, LVSIL_SMALL = 1, LVSIL_STATE = 2;
constexpr int LVIR_BOUNDS = 0, LVIR_ICON = 1, LVIR_LABEL = 2;
constexpr UINT LVHT_NOWHERE = 0x1, LVHT_ONITEMICON = 0x2, LVHT_ONITEMLABEL = 0x4, LVHT_ONITEMSTATEICON = 0x8,
               LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
constexpr UINT LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8;
constexpr UINT LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2;
constexpr UINT LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2;
constexpr UINT LVCF_FMT = 0x1, LVCF_WIDTH = 0x2, LVCF_TEXT = 0x4, LVCF_SUBITEM = 0x8;
constexpr int LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2;
// A marker address, not a string: compare the pointer with it before reading any text. The item's
// text is then asked for through LVN_GETDISPINFO.
inline const LPSTR LPSTR_TEXTCALLBACK = reinterpret_cast<LPSTR>(intptr_t(-1));

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4, LVM_GETITEM = LVM_FIRST + 5, LVM_SETITEM = LVM_FIRST + 6,
               LVM_INSERTITEM = LVM_FIRST + 7, LVM_DELETEITEM = LVM_FIRST + 8,
               LVM_DELETEALLITEMS = LVM_FIRST + 9, LVM_GETNEXTITEM = LVM_FIRST + 12,
               LVM_ENSUREVISIBLE = LVM_FIRST + 19, LVM_INSERTCOLUMN = LVM_FIRST + 27,
               LVM_GETCOLUMNWIDTH = LVM_FIRST + 29, LVM_SETCOLUMNWIDTH = LVM_FIRST + 30,
               LVM_SETITEMSTATE = LVM_FIRST + 43, LVM_GETITEMSTATE = LVM_FIRST + 44,
               LVM_GETITEMTEXT = LVM_FIRST + 45, LVM_SETITEMTEXT = LVM_FIRST + 46,
               LVM_SORTITEMS = LVM_FIRST + 48, LVM_SETIMAGELIST = LVM_FIRST + 3,
               LVM_GETIMAGELIST = LVM_FIRST + 2, LVM_GETITEMRECT = LVM_FIRST + 14,
               LVM_HITTEST = LVM_FIRST + 18, LVM_EDITLABEL = LVM_FIRST + 23,
               LVM_GETEDITCONTROL = LVM_FIRST + 24, LVM_SETITEMCOUNT = LVM_FIRST + 47,
               LVM_GETHEADER = LVM_FIRST + 31, LVM_REDRAWITEMS = LVM_FIRST + 21,
               LVM_GETTOPINDEX = LVM_FIRST + 39, LVM_GETCOLUMN = LVM_FIRST + 25,
               LVM_SETCOLUMN = LVM_FIRST + 26, LVM_DELETECOLUMN = LVM_FIRST + 28,
               LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;

// Negative codes wrap to large unsigned values, UINT(-100) being 0xFFFFFF9C, so compare them as
// UINT.
constexpr UINT LVN_ITEMCHANGING = UINT(-100), LVN_ITEMCHANGED = UINT(-101), LVN_INSERTITEM = UINT(-102),
               LVN_DELETEITEM = UINT(-103), LVN_DELETEALLITEMS = UINT(-104), LVN_COLUMNCLICK = UINT(-108),
               LVN_BEGINDRAG = UINT(-109), LVN_BEGINLABELEDIT = UINT(-175), LVN_ENDLABELEDIT = UINT(-176),
               LVN_GETDISPINFO = UINT(-150);
constexpr UINT NM_CLICK = UINT(-2), NM_DBLCLK = UINT(-3);

struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    // Names the bits of state that count: LVIS_SELECTED here with state 0 deselects the item and
    // leaves its focus alone.
    UINT stateMask = 0;
    LPSTR pszText = nullptr;
    // The size of the pszText buffer when text is read back; it has no use when text is set.
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
    int iIndent = 0;
};
using LVITEMA = LVITEM;
using LV_ITEM = LVITEM;

struct LVCOLUMN {
    UINT mask = 0;
    int fmt = 0;
    int cx = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
};
using LV_COLUMN = LVCOLUMN;

struct NMLISTVIEW {
    // Must stay first, because WM_NOTIFY passes an NMHDR pointer that handlers cast to the whole
    // structure.
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using NM_LISTVIEW = NMLISTVIEW;

struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};
using LV_DISPINFO = NMLVDISPINFO;

struct LVHITTESTINFO {
    // The caller fills in the client point; LVM_HITTEST answers in the members below.
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};

using PFNLVCOMPARE = int(CALLBACK*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
