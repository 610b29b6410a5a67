#pragma once
// Command, menu and resource ids of the calendar program that more than one of its files uses.

#include "base/Types.h"

namespace velmain {

// Resources of the executable itself.
constexpr UINT IDS_RESOURCE_LIBRARY = 20;
constexpr UINT IDS_RESOURCE_LOAD_FAILED = 11130;
constexpr UINT IDB_SPLASH = 136;

// velres strings.
constexpr UINT IDS_DEFAULT_ICON = 14;
constexpr UINT IDS_REGISTRY_KEY = 32;
constexpr UINT IDS_OLE_INIT_FAILED = 33;
constexpr UINT IDS_OBJECT_CREATE_FAILED = 34;
constexpr UINT IDS_APP_NAME = 57344;
constexpr WORD IDS_BAD_CONVERTER = 1601;
constexpr UINT IDS_NOTICE_1 = 61458, IDS_NOTICE_2 = 61459;
constexpr UINT IDS_NOTICE_FACE = 61465, IDS_NOTICE_STYLE = 61466, IDS_NOTICE_HEIGHT = 61467;

// Templates (each also names its menu and accelerator table) and the frame's own resources.
constexpr UINT IDR_MAINFRAME = 1;
constexpr UINT IDR_CALENDAR = 10, IDR_CALENDAR2 = 5, IDR_EVENTLIST = 11, IDR_EVENTLIST2 = 6, IDR_MAIL = 8;
constexpr UINT IDR_CONVERTER = 10000, IDR_IMPORT_SPEC = 1589, IDR_IMPORT_TEXT = 1588;
constexpr UINT IDR_CONTAINER_MENU = 6001;

// The splash window's template and its picture control.
constexpr UINT IDD_SPLASH = 1485;
constexpr UINT IDC_SPLASH_PICTURE = 457;

// Commands.
constexpr UINT ID_LAYOUT_FIRST = 748, ID_LAYOUT_LAST = 758;
constexpr UINT ID_VIEW_PRESENTATION = 1527, ID_VIEW_DRAFT = 730;
constexpr UINT ID_ADD_NOTE = 1547, ID_ALBUM = 1526, ID_COPY_CALENDAR = 40050, ID_SUMMARY_INFO = 40047;
constexpr UINT ID_EVENT_PROPERTIES = 40053, ID_HIDE_EVENTS = 1546, ID_OBJECT_PROPERTIES = 1558;

// Sent by the engine and velarrange when a calendar's layout type changes.
constexpr UINT WM_LAYOUT_TYPE_CHANGED = 0x0400 + 500;

// The style of the main frame: WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE.
constexpr DWORD kMainFrameStyle = 0x00CF8000;

} // namespace velmain
