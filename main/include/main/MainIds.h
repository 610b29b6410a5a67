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
constexpr UINT IDS_PASTE_REFUSED = 61490;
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
constexpr UINT ID_BRING_TO_FRONT = 1515, ID_SEND_TO_BACK = 1517, ID_MOVE_FORWARD = 1519, ID_MOVE_BACK = 1521,
               ID_INSERT_OBJECT = 1525;
constexpr UINT ID_EVENT_PROPERTIES = 40053, ID_HIDE_EVENTS = 1546, ID_OBJECT_PROPERTIES = 1558;

// Zoom and movements of the calendar view (fixed zooms 1529-1532: actual, best fit, width, height).
constexpr UINT ID_ZOOM_ACTUAL = 1529, ID_ZOOM_FIT_HEIGHT = 1532, ID_ZOOM_CUSTOM = 1533, ID_ZOOM_IN = 1544,
               ID_ZOOM_OUT = 1550;
constexpr UINT ID_GOTO_DATE = 735, ID_NEXT_PERIOD = 736, ID_PREV_PERIOD = 737, ID_NEXT_OVERFLOW = 738,
               ID_NEXT_PAGE = 739, ID_PREV_PAGE = 740, ID_TODAY = 1310;

// The main frame's commands.
constexpr UINT ID_ADD_EVENT = 761, ID_MODIFY_EVENT = 762, ID_DELETE_EVENT = 763, ID_DELETE_BEFORE = 764,
               ID_EVENT_REPEATS = 786, ID_EVENT_BANNER = 744, ID_EVENT_PICTURE = 745,
               ID_UNLINK_OCCURRENCE = 40054;
constexpr UINT ID_EDIT_NOTES = 768, ID_EVENT_DEF = 773, ID_ZOOM_DLG = 741, ID_CATEGORIES = 747,
               ID_LAYOUT_DLG = 759, ID_BORDER = 787, ID_PAGE_SETUP = 57605, ID_FONT = 743, ID_LOOKSMITH = 760,
               ID_PREFERENCES = 785;
constexpr UINT ID_BIRTHDAY_WIZARD = 789, ID_VACATION_WIZARD = 790, ID_TODO_WIZARD = 793;
constexpr UINT ID_FORMAT_FIRST = 61448, ID_FORMAT_LAST = 61457;
constexpr UINT ID_UPDATE_NETWORKED = 1518, IDS_NO_TIMERS = 11140, IDS_TIMER_CAPTION = 29;
constexpr UINT ID_HALF_HEIGHT = 1551, ID_HALF_WIDTH = 1553, ID_NOTHING = 809;
// Help > Help Topics.
constexpr UINT ID_HELP_TOPICS = 1554;
constexpr UINT ID_HIDDEN_FIRST = 40077, ID_HIDDEN_LAST = 40080;
// The bars (their ids are also the commands that show and hide them) and the layout combo box.
constexpr UINT ID_BAR_MAIN = 106, ID_BAR_EDIT = 107, ID_BAR_VIEW = 108, ID_BAR_NAVIGATE = 109,
               ID_BAR_LAUNCH = 110, ID_BAR_WORKBOOK = 40048;
constexpr UINT IDC_LAYOUT_COMBO = 275;
// The workbook bar's template and buttons, and its questions.
constexpr UINT kWorkbookTemplate = 93;
constexpr UINT ID_WORKBOOK_SLOT_FIRST = 40070, ID_WORKBOOK_SLOT_LAST = 40074, ID_WORKBOOK_SAVE = 40055,
               ID_WORKBOOK_CLEAR = 40056;
constexpr UINT IDS_WORKBOOK_REPLACE = 61462, IDS_WORKBOOK_SWITCH = 61463, IDS_WORKBOOK_EMPTY = 61464;
constexpr UINT IDR_BAR_MENU = 2;
constexpr UINT kShowToolbarsTemplate = 89;
constexpr UINT IDS_DELETE_ALL_OCCURRENCES = 829, IDS_LAYOUT_NAME_FIRST = 130;

// Sent by the engine and velarrange when a calendar's layout type changes.
constexpr UINT WM_LAYOUT_TYPE_CHANGED = 0x0400 + 500;

// The style of the main frame: WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE.
constexpr DWORD kMainFrameStyle = 0x00CF8000;

} // namespace velmain
