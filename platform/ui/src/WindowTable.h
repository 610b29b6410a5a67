#pragma once
// The window records behind HWND values, shared inside the window layer.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/WinUser.h"

class VLWidget;

// One of a window's own scroll bars (WS_HSCROLL, WS_VSCROLL), kept in its frame.
struct VLWindowBar {
    int min = 0, max = 100, page = 0, pos = 0;
    bool tracking = false;
    int trackPos = 0, dragStart = 0, dragFrom = 0;
};

struct VLWindow {
    HWND hwnd = nullptr;
    std::string className; // as registered
    WNDPROC proc = nullptr;
    DWORD style = 0, exStyle = 0;
    HWND parent = nullptr, owner = nullptr;
    LONG_PTR id = 0, userData = 0, msgResult = 0;
    HINSTANCE instance = nullptr;
    RECT rc{}; // in the parent's client coordinates (screen for top-level windows)
    RECT rcNormal{}; // a maximised top-level window's rectangle to restore to
    std::string text;
    std::vector<HWND> children; // in z-order, top first
    bool dead = false;
    int depth = 0; // handlers of this window running now
    RECT update{};
    bool needPaint = false, erase = false;
    std::vector<DWORD> backing;
    int backCx = 0, backCy = 0;
    HDC paintDC = nullptr;
    VLWidget* widget = nullptr; // owned by Qt; deleted later when the window goes
    VLWindowBar bars[2];        // SB_HORZ, SB_VERT
    int barPressed = -1, barPart = -1;
    bool captionActive = true; // WM_NCACTIVATE
};

// The live record of a handle, or nullptr (counting a stale handle).
VLWindow* VLFindWindow(HWND hWnd, bool noteStale = true);
// Border width and caption height kept fixed so rectangles are predictable.
void VLNonClient(const VLWindow& w, int& left, int& top, int& right, int& bottom);
// The thickness a window's own bar takes from its frame (0 when hidden or drawn by the control itself).
int VLWindowBarThickness(const VLWindow& w, int nBar);
// The bar's rectangle in window coordinates; FALSE when it is not shown.
bool VLWindowBarRect(const VLWindow& w, int nBar, RECT* rc);
// A mouse message at a point in window coordinates; true when a window bar took it.
bool VLWindowBarMouse(HWND hWnd, UINT msg, POINT ptWindow);
// Draws the window bars on a DC whose origin is the window's top-left corner at origin.
void VLPaintWindowBars(const VLWindow& w, HDC dc, POINT origin);
// Places the children's widgets again after the parent's non-client area changed (a menu bar came or went).
void VLSyncChildWidgets(HWND parent);
// A mouse message without capture in the form the window's WM_NCHITTEST asks for at the screen point: its
// non-client twin (hit code, screen point) for the caption and the edges, else unchanged.
MSG VLNonClientForm(const MSG& msg, POINT screen);
// Queues an input message (from Qt events).
void VLQueueInput(const MSG& msg);
// A visible top-most pop-up was made; a press in another top-level window queues its WM_ACTIVATE
// (WA_INACTIVE) ahead of the press.
void VLNoteActivePopup(HWND hWnd);
void VLNoteActivatingPress(HWND pressed);
void VLNoteKey(int vk, bool down);
void VLNoteCursor(int x, int y);

// Called for each new window after its handle exists and before WM_NCCREATE (the window objects' hook).
using VLCreateHook = void (*)(HWND hWnd);
void VLSetCreateHook(VLCreateHook hook);
