#pragma once
// Hooks for tests of the window layer: manual timers, the cursor, keys, failure injection and counters.

#include <vector>

#include "ui/WinUser.h"

// Runs the timers for ms milliseconds of the injectable clock: the clock moves on to each due time, the
// messages waiting before it are dispatched, then the WM_TIMER messages that fall due.
void PumpTimers(DWORD ms);
// Dispatches every waiting message (sent, posted, input, paint; no timers); returns how many.
int VLPumpMessages();
// The next n calls of SetTimer fail.
void VLFailSetTimer(int n);
// The elapse Qt would be given for a timer, in milliseconds (0 for no such timer).
int VLTimerInterval(HWND hWnd, UINT_PTR id);
// The cursor position as the pointer would set it.
void VLSetCursorPosForTest(int x, int y);
void VLSetKeyStateForTest(int vk, bool down);
// The values MessageBeep was called with, in order, since the test started.
const std::vector<UINT>& VLBeepValues();
// How many BeginWaitCursor calls are not yet ended (0: the normal cursor shows).
int VLWaitCursorDepth();
// Whether the program's cursor is the busy one now.
bool VLWaitCursorShown();
// Windows live now; handles handed out so far (serials are never reused).
int VLWindowCount();
// Makes InSendMessage answer as if a message from another program were being handled.
void VLSetInSendMessageForTest(bool on);
// Puts the window layer back to its starting state (every window destroyed, queue, timers, keys cleared).
void VLResetWindowsForTests();

// Modal dialogs in tests. A script answers a modal dialog by its template id (or, for a dialog without
// one, its caption): it is called with the dialog once its WM_INITDIALOG has run, and acts on it as a user
// would (clicking a button, typing). A modal that nobody answers ends with -1 after at most 1.5 s of idling
// and is reported to the unanswered-modal handler with its template id and caption.
using VLModalScript = void (*)(HWND hDlg, void* context);
void VLSetModalScript(UINT templateId, VLModalScript script, void* context = nullptr);
void VLSetModalScriptByCaption(const char* caption, VLModalScript script, void* context = nullptr);
void VLClearModalScripts();
using VLUnansweredModal = void (*)(UINT templateId, const char* caption);
// Without a handler (a program run by a person) modal loops wait for the user as long as it takes.
void VLSetUnansweredModalHandler(VLUnansweredModal handler);

// Input through Qt, as a user makes it: a left click (press and release) at a client point, and a key
// pressed and released (Qt key code, text in UTF-8). The messages are queued; VLPumpMessages delivers them.
void VLClickForTest(HWND hWnd, int x, int y);
void VLKeyForTest(HWND hWnd, int qtKey, const char* utf8Text);
// A user's pick of item index from a combo box's list (CBN_DROPDOWN, CBN_SELCHANGE when the selection
// moves, CBN_SELENDOK, CBN_CLOSEUP); FALSE for a window that is no combo box or an index out of range.
BOOL VLPickComboItemForTest(HWND hWnd, int index);

// More of a user's input through Qt. A click at the centre of a control; each character of a UTF-8 text
// typed as a key; a virtual key with modifiers (VLKEY_SHIFT, VLKEY_CONTROL, VLKEY_ALT held around it) and
// the text it types;
// a left-button drag between two client points in steps of at most 4 pixels.
constexpr int VLKEY_SHIFT = 1, VLKEY_CONTROL = 2, VLKEY_ALT = 4;
void VLClickButtonForTest(HWND hWnd);
void VLTypeTextForTest(HWND hWnd, const char* utf8Text);
void VLPressKeyForTest(HWND hWnd, int vk, int modifiers = 0, const char* utf8Text = nullptr);
void VLDragMouseForTest(HWND hWnd, int x0, int y0, int x1, int y1);
// The window and its visible children composed into one picture (client areas, in z-order) as PNG,
// without metadata, so equal pixels give equal files. Paints whatever waits first.
BOOL VLSaveWindowAsPng(HWND hWnd, const char* nativePath);
// The same picture as pixels (0x00RRGGBB, top-down rows of cx).
BOOL VLComposeWindowForTest(HWND hWnd, std::vector<DWORD>& pixels, int& cx, int& cy);

// Message boxes in tests: every box is recorded; an answerer, when set, is asked first and a non-zero
// answer is the box's result without showing it. Otherwise the box is a modal dialog without a template,
// which a caption script answers.
#include <string>
struct VLMessageBoxRecord {
    std::string text, caption;
    UINT type;
    UINT helpId = 0; // the help context AfxMessageBox was given; 0 for a plain MessageBox
};
using VLMessageBoxAnswer = int (*)(const char* text, const char* caption, UINT type, void* context);
void VLSetMessageBoxAnswerer(VLMessageBoxAnswer answer, void* context = nullptr);
const std::vector<VLMessageBoxRecord>& VLMessageBoxes();
void VLClearMessageBoxes();

// Pop-up menus in tests: a script is called with the menu's window once it shows (and for each pop-up
// opened from it) and acts as a user would; a menu nobody answers closes after 1.5 s of idling and is
// reported to the unanswered-modal handler with the caption "menu".
using VLMenuScript = void (*)(HWND hMenuWnd, HMENU hMenu, void* context);
void VLSetMenuScript(VLMenuScript script, void* context = nullptr);
// The rectangle of item pos in a menu window's client area; FALSE for none.
BOOL VLMenuItemRectForTest(HWND hMenuWnd, int pos, RECT* rect);
// The menu window of a pop-up shown now, or nullptr.
HWND VLMenuWindowForTest(HMENU hMenu);

// The common dialogs in tests answer under VL_IDD_FILEDIALOG, VL_IDD_FONTDIALOG, VL_IDD_COLORDIALOG and
// VL_IDD_BROWSEFOLDER (CommonDialogs.h); a script acts on their controls. This picks the entry of that
// name in a file dialog's or folder browser's list as a click would, and with open as a double click.
BOOL VLPickFileForTest(HWND hDlg, const char* name, BOOL open);
// The window as the screen shows it now (frame and caption included), as PNG; FALSE without a screen.
BOOL VLGrabWindowFromScreen(HWND hWnd, const char* nativePath);
// The display changes as a person's display settings change it: the screen size and colour depth (8 the
// palette display, 4 sixteen colours, anything else true colour) take the new values, then every top-level
// window gets WM_DISPLAYCHANGE (wParam the depth, lParam the width and height).
void VLChangeDisplayForTest(int cx, int cy, int bitsPerPixel);
