/*
 * Turns window messages into calls of member functions. A class declares a map with
 * DECLARE_MESSAGE_MAP and fills it between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP with ON_ entries,
 * each holding a small function that unpacks wParam and lParam for one handler. A message enters
 * at AfxWndProc, goes to the window object's virtual WindowProc, and is looked up in the class's
 * map and then along the chain of base maps. CWnd adds the window handle and thin wrappers over
 * the window functions, so most of its methods need a created or attached window first.
 */
#pragma once
// The class library's window object and its message maps.

#include "base/CObject.h"
#include "base/CString.h"
#include "ui/WinUser.h"

// Declarations are enough for these types because the header uses them through pointers alone; a
// source file that looks inside one has to include its own header.
class CCmdTarget;
class CDataExchange;
class CFrameWnd;
class CMenu;
struct AFX_CMDHANDLERINFO;
struct SCROLLINFO;
class CScrollBar;

// One map entry: the message (WM_COMMAND and WM_NOTIFY narrowed by code and id range, a registered message by
// the address of its variable) and a thunk that unpacks the parameters for the handler.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    // Notification codes are negative numbers in the Windows headers, so the WM_NOTIFY macros cast
    // them with UINT(code): -2 is stored as 0xFFFFFFFE and has to be compared as unsigned.
    UINT nCode;
    // Both ends of the id range belong to it: an entry for a single id stores that id twice, here
    // and in nLastID.
    UINT nID;
    UINT nLastID;
    // Null except in entries made by ON_REGISTERED_MESSAGE. Such a message gets its number at run
    // time, so the entry keeps the variable's address and the number is read through it.
    const UINT* pRegistered;
    // The returned bool says whether the handler took the message; the handler's answer travels
    // separately through result, since 0 is a valid answer.
    bool (*pfn)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

// One class's entries plus the link to its base class's map. Following the links goes from the
// most derived class towards CCmdTarget, so a derived entry is met before a base entry for the
// same message.
struct AFX_MSGMAP {
    // A function and not a pointer to the base map: each map is a static local built at its
    // function's first call, so maps in different source files don't depend on initialization
    // order.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    // The array carries no length. It ends at the all-zero entry that END_MESSAGE_MAP appends,
    // whose pfn is null and must not be called.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Base of everything that can have a message map, with or without a window: CWnd derives from it,
// and so does the application object.
class CCmdTarget : public CObject {
public:
    // Finds the first entry that takes the message and calls it; FALSE when no map has one.
    BOOL DispatchMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Static, so that END_MESSAGE_MAP can name the map of one particular class. Going through the
    // virtual GetMessageMap instead would give the most derived map again and never reach the
    // base.
    static const AFX_MSGMAP* GetThisMessageMap();
    // The virtual entry point of a lookup: called through a CCmdTarget pointer, it gives the map
    // of the object's real class.
    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }
    // A command (nCode CN_COMMAND or a control's code) or an update request (CN_UPDATE_COMMAND_UI, pExtra
    // the CCmdUI) in this target's maps; the framework's classes pass it along their route. With
    // pHandlerInfo it only tells whether a handler exists and calls nothing.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    BOOL HasCommandEntry(UINT nID, UINT nCode) const;
    // The busy cursor over the whole program while a long operation runs; calls nest.
    void BeginWaitCursor();
    // Since the calls nest, each BeginWaitCursor needs its own EndWaitCursor, on early returns and
    // exceptions too.
    void EndWaitCursor();
};

// The macro ends in private:, so members declared after it are private until another access label.
// The override being protected doesn't hinder a lookup, because access is checked against the
// CCmdTarget type the call is made through.
#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;                                                        \
                                                                                                             \
private:

// Opens GetThisMessageMap and its entry array, which END_MESSAGE_MAP must close. The entries'
// lambdas sit inside a member function, so they may call protected and private handlers. The
// aliases ThisClass and TheBaseClass are what the later macros use to name the two classes.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                                      \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                        \
        using ThisClass = theClass;                                                                          \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY entries[] = {
// Adds the terminating entry and closes the array and the function. The base class's function is
// stored, not called; a wrong baseClass in BEGIN_MESSAGE_MAP would therefore skip the handlers of
// the classes in between.
#define END_MESSAGE_MAP()                                                                                    \
    { 0, 0, 0, 0, nullptr, nullptr }                                                                         \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries};                               \
    return &map;                                                                                             \
    }

// Builds one entry, trailing comma included, so entries follow one another without separators. The
// lambda captures nothing and so converts to the plain pfn pointer; body sees self, wParam, lParam
// and pResult and has to return a bool. The static_cast makes no run-time check, so a map may be
// used only with objects of its own class. A comma in body must stand inside parentheses, or the
// preprocessor splits the argument there.
#define VL_MAP_ENTRY(msg, code, id, last, reg, body)                                                         \
    {msg,                                                                                                    \
     code,                                                                                                   \
     id,                                                                                                     \
     last,                                                                                                   \
     reg,                                                                                                    \
     [](CCmdTarget* t_, [[maybe_unused]] WPARAM wParam, [[maybe_unused]] LPARAM lParam,                      \
        [[maybe_unused]] LRESULT* pResult) -> bool {                                                         \
         [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(t_);                                     \
         body                                                                                                \
     }},

// The two macros sign-extend each 16-bit half, which matters while the mouse is captured and
// leaves the client area: a low word of 0xFFFB becomes x = -5, where LOWORD would give 65531.
#define VL_PT(lp) CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))

// The handler gets the raw parameters and returns the LRESULT. The message counts as handled
// whatever that value is, 0 included.
#define ON_MESSAGE(msg, fn)                                                                                  \
    VL_MAP_ENTRY(msg, 0, 0, 0, nullptr, *pResult = self->fn(wParam, lParam); return true;)
// 0xC000, where the range of registered messages starts, fills the message field, and the real
// number comes from var. As its address is kept in a static array, var must live as long as the
// program, so it can't be a local.
#define ON_REGISTERED_MESSAGE(var, fn)                                                                       \
    VL_MAP_ENTRY(0xC000, 0, 0, 0, &var, *pResult = self->fn(wParam, lParam); return true;)
// Code 0 is also what ON_BN_CLICKED stores, so a menu item and a button with the same id share one
// handler. If both macros list that id in a map, the first entry wins.
#define ON_COMMAND(id, fn) VL_MAP_ENTRY(WM_COMMAND, 0, id, id, nullptr, self->fn(); return true;)
// The handler gets the id that was chosen, taken from the low word of wParam: with a range of 100
// to 103, picking the third item calls fn(102).
#define ON_COMMAND_RANGE(id, last, fn)                                                                       \
    VL_MAP_ENTRY(WM_COMMAND, 0, id, last, nullptr, self->fn(UINT(LOWORD(wParam))); return true;)
// The code comes before the id here, while the shorthands below take the id first. The handler
// gets no arguments, so it has to ask the control for its state.
#define ON_CONTROL(code, id, fn) VL_MAP_ENTRY(WM_COMMAND, code, id, id, nullptr, self->fn(); return true;)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(0, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(5, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(0x0300, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(0x0400, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(0x0200, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(0x0100, id, fn)
// The same number can mean different things for different controls: 1 is a selection change in
// both a list box and a combo box, and 5 is a button's double click but a combo box's edit change.
// The id is what tells the controls apart.
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(1, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(2, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(1, id, fn)
#define ON_CBN_DBLCLK(id, fn) ON_CONTROL(2, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(5, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(7, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(8, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(9, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(10, id, fn)
// The handler writes its answer to *pResult itself; the entry reports the message as handled
// either way.
#define ON_NOTIFY(code, id, fn)                                                                              \
    VL_MAP_ENTRY(WM_NOTIFY, UINT(code), id, id, nullptr,                                                     \
                 self->fn(reinterpret_cast<NMHDR*>(lParam), pResult);                                        \
                 return true;)
// Passes the sender's id as an extra first argument, so a handler for several controls can tell
// which one sent the notification.
#define ON_NOTIFY_RANGE(code, id, last, fn)                                                                  \
    VL_MAP_ENTRY(                                                                                            \
        WM_NOTIFY, UINT(code), id, last, nullptr,                                                            \
        self->fn(UINT(reinterpret_cast<NMHDR*>(lParam)->idFrom), reinterpret_cast<NMHDR*>(lParam), pResult); \
        return true;)
// Reflected forms: a control's own notification handled by the control's class.
#define ON_CONTROL_REFLECT(code, fn)                                                                         \
    VL_MAP_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, self->fn(); return true;)
// Here the handler returns a BOOL, and FALSE reports the notification as not taken, which leaves
// it to the parent. The plain form above takes it every time.
#define ON_CONTROL_REFLECT_EX(code, fn)                                                                      \
    VL_MAP_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, return self->fn() != FALSE;)
// Adding WM_REFLECT_BASE keeps a control's own notifications apart from those its children send
// it. The id is 0 because the control is handling itself.
#define ON_NOTIFY_REFLECT(code, fn)                                                                          \
    VL_MAP_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, UINT(code), 0, 0, nullptr,                                     \
                 self->fn(reinterpret_cast<NMHDR*>(lParam), pResult);                                        \
                 return true;)
// Calls a member named DrawItem, without the usual On prefix, and answers TRUE for it. The
// structure belongs to the sender, so its pointer is good only during the call.
#define ON_WM_DRAWITEM_REFLECT()                                                                             \
    VL_MAP_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, nullptr,                                            \
                 self->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));                                  \
                 *pResult = TRUE; return true;)
#define ON_WM_MEASUREITEM_REFLECT()                                                                          \
    VL_MAP_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0, nullptr,                                         \
                 self->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));                            \
                 *pResult = TRUE; return true;)
// The handler's second argument comes straight from lParam as a number, not as a window. A null
// brush reports the message as not taken, so the parent can still choose the colours. CDC is named
// only in macros, so a file using this one must include its full declaration.
#define ON_WM_CTLCOLOR_REFLECT()                                                                             \
    VL_MAP_ENTRY(WM_REFLECT_BASE + WM_CTLCOLORSTATIC, 0, 0, 0, nullptr,                                      \
                 *pResult = LRESULT(reinterpret_cast<intptr_t>(                                              \
                     self->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), UINT(lParam))));         \
                 return *pResult != 0;)

// OnCreate's int becomes the result of WM_CREATE: 0 lets the creation go on, -1 makes it fail.
#define ON_WM_CREATE()                                                                                       \
    VL_MAP_ENTRY(WM_CREATE, 0, 0, 0, nullptr,                                                                \
                 *pResult = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));                        \
                 return true;)
#define ON_WM_DESTROY() VL_MAP_ENTRY(WM_DESTROY, 0, 0, 0, nullptr, self->OnDestroy(); return true;)
#define ON_WM_NCDESTROY() VL_MAP_ENTRY(WM_NCDESTROY, 0, 0, 0, nullptr, self->OnNcDestroy(); return true;)
// The entry takes the message, so the window stays open unless OnClose destroys it or passes the
// call to its base class.
#define ON_WM_CLOSE() VL_MAP_ENTRY(WM_CLOSE, 0, 0, 0, nullptr, self->OnClose(); return true;)
// The session ends: the query's answer FALSE keeps it going; the end message says whether it really ends.
#define ON_WM_QUERYENDSESSION()                                                                              \
    VL_MAP_ENTRY(WM_QUERYENDSESSION, 0, 0, 0, nullptr, *pResult = self->OnQueryEndSession(); return true;)
#define ON_WM_ENDSESSION()                                                                                   \
    VL_MAP_ENTRY(WM_ENDSESSION, 0, 0, 0, nullptr, self->OnEndSession(BOOL(wParam != 0)); return true;)
#define ON_WM_QUERYNEWPALETTE()                                                                              \
    VL_MAP_ENTRY(WM_QUERYNEWPALETTE, 0, 0, 0, nullptr, *pResult = self->OnQueryNewPalette(); return true;)
// wParam names the window that changed the palette. It can be the receiver itself, so a handler
// that realizes its own palette should compare first, or it would answer its own change.
#define ON_WM_PALETTECHANGED()                                                                               \
    VL_MAP_ENTRY(WM_PALETTECHANGED, 0, 0, 0, nullptr,                                                        \
                 self->OnPaletteChanged(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));                   \
                 return true;)
// OnPaint gets no device context. The handler has to open a paint DC even when it draws nothing,
// because that validates the area; otherwise WM_PAINT keeps coming.
#define ON_WM_PAINT() VL_MAP_ENTRY(WM_PAINT, 0, 0, 0, nullptr, self->OnPaint(); return true;)
// A nonzero answer says the background has been erased. The DC belongs to the caller, so the
// handler must not release it.
#define ON_WM_ERASEBKGND()                                                                                   \
    VL_MAP_ENTRY(WM_ERASEBKGND, 0, 0, 0, nullptr,                                                            \
                 *pResult = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));              \
                 return true;)
#define ON_WM_TIMER() VL_MAP_ENTRY(WM_TIMER, 0, 0, 0, nullptr, self->OnTimer(UINT_PTR(wParam)); return true;)
#define ON_WM_SIZE()                                                                                         \
    VL_MAP_ENTRY(WM_SIZE, 0, 0, 0, nullptr,                                                                  \
                 self->OnSize(UINT(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));                     \
                 return true;)
// The signed unpacking keeps positions left of or above the origin: x = -1920 arrives as 0xF880
// and comes out as -1920 again.
#define ON_WM_MOVE()                                                                                         \
    VL_MAP_ENTRY(WM_MOVE, 0, 0, 0, nullptr, self->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));        \
                 return true;)
// wParam holds the key and button flags. Such handlers return nothing, and the entry leaves
// *pResult as it was.
#define VL_MOUSE(msg, fn)                                                                                    \
    VL_MAP_ENTRY(msg, 0, 0, 0, nullptr, self->fn(UINT(wParam), VL_PT(lParam)); return true;)
#define ON_WM_LBUTTONDOWN() VL_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() VL_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() VL_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() VL_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() VL_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEMOVE() VL_MOUSE(WM_MOUSEMOVE, OnMouseMove)
// Splits lParam into the repeat count and the flags: 0x014B0001 gives 1 and 0x014B, so the
// extended-key bit, bit 24 of lParam, is tested as 0x0100 in the third argument. The mask after
// the shift drops sign bits copied down when bit 31 is set, as it is on key release.
#define VL_KEY(msg, fn)                                                                                      \
    VL_MAP_ENTRY(msg, 0, 0, 0, nullptr,                                                                      \
                 self->fn(UINT(wParam), UINT(lParam & 0xFFFF), UINT((lParam >> 16) & 0xFFFF));               \
                 return true;)
#define ON_WM_KEYDOWN() VL_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() VL_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() VL_KEY(WM_CHAR, OnChar)
// The argument is the window losing the focus; in ON_WM_KILLFOCUS it is the one gaining it. The
// handle may be null, for instance when the other window belongs to another program.
#define ON_WM_SETFOCUS()                                                                                     \
    VL_MAP_ENTRY(WM_SETFOCUS, 0, 0, 0, nullptr,                                                              \
                 self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));                         \
                 return true;)
#define ON_WM_KILLFOCUS()                                                                                    \
    VL_MAP_ENTRY(WM_KILLFOCUS, 0, 0, 0, nullptr,                                                             \
                 self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));                        \
                 return true;)
// The position is just 16 bits wide: 70000 would arrive as 4464. A handler for larger ranges has
// to read it with GetScrollInfo. lParam is null when the window's own bar, not a bar control, sent
// the message.
#define VL_SCROLL(msg, fn)                                                                                   \
    VL_MAP_ENTRY(msg, 0, 0, 0, nullptr,                                                                      \
                 self->fn(UINT(LOWORD(wParam)), UINT(HIWORD(wParam)),                                        \
                          CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));                                 \
                 return true;)
#define ON_WM_HSCROLL() VL_SCROLL(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() VL_SCROLL(WM_VSCROLL, OnVScroll)

// A C++ object standing for one window. The two have separate lifetimes: m_hWnd is null before
// creation, and the wrappers below pass it on unchecked.
class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    // Stores the handle and nothing more: the window's messages aren't routed to this object,
    // which is what Attach and the subclassing calls are for.
    explicit CWnd(HWND hWnd) : m_hWnd(hWnd) {}
    ~CWnd() override;
    // Copying is barred because two objects would then hold the same window handle.
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    // Reads m_hWnd without testing this, so the object pointer itself must not be null; a null
    // result means there is no window.
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The window object of a handle: the permanent one, else a temporary kept until the window goes.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);

    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    // nIDorHMenu has two uses, following CreateWindowEx: the child id for a child window, a menu
    // handle for others.
    virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x,
                          int y, int cx, int cy, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();

    BOOL Attach(HWND hWnd);
    HWND Detach();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Not const, so const methods of derived classes call ::SendMessage with m_hWnd directly, as
    // CToolTipCtrl::GetToolCount does. Inside the class the leading :: is needed, since the plain
    // name finds this member.
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::SendMessage(m_hWnd, msg, wParam, lParam);
    }
    // Returns before the message is handled, so a pointer passed in lParam must outlive the call;
    // the address of a local won't do.
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::PostMessage(m_hWnd, msg, wParam, lParam);
    }
    void SetWindowText(LPCSTR s) { ::SetWindowText(m_hWnd, s); }
    void GetWindowText(CString& s) const;
    int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
    // The result may be a temporary object that lasts until the window goes, so callers shouldn't
    // delete it or keep it beyond that.
    CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    // The result tells the state before the call: nonzero if the window was disabled.
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    void MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint = TRUE) {
        ::MoveWindow(m_hWnd, x, y, cx, cy, bRepaint);
    }
    // Turns edges into a size: the rectangle (10, 20, 110, 70) becomes x 10, y 20, width 100,
    // height 50. For a child window the coordinates are those of the parent's client area.
    void MoveWindow(const RECT* r, BOOL bRepaint = TRUE) {
        MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
    }
    // A null after is passed as a null handle, which equals HWND_TOP, so the window rises to the
    // top unless flags contains SWP_NOZORDER.
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
        return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
    }
    // The window's own scroll bars (SB_HORZ, SB_VERT), or the sibling bar control GetScrollBarCtrl gives.
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos(int nBar) const;
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
    BOOL SetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, UINT nMask = 0x17 /* SIF_ALL */);
    int GetScrollLimit(int nBar);
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    // A scroll bar control that stands for the window's own bar (none here: the window's bars are used).
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;
    // Left and top come out as 0, so right and bottom are the width and height. GetWindowRect
    // answers in screen coordinates instead; its corners go through ScreenToClient before the two
    // are compared.
    void GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
    void GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
    void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
    void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
    // Gives the window that had the focus before, not this one.
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    // Marks the whole client area as needing a repaint and returns; the painting comes with a
    // later WM_PAINT, or at once through UpdateWindow.
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
    void InvalidateRect(const RECT* r, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, r, bErase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    // Without a callback the ticks arrive as WM_TIMER, which ON_WM_TIMER hands to OnTimer with the
    // id. Setting a running id again replaces that timer, and KillTimer needs the same id.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) {
        return ::SetTimer(m_hWnd, id, elapse, proc);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    // Dialog data exchange: loads the controls (FALSE) or saves and validates them (TRUE); FALSE when a
    // validation failed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    // Empty, so a window without data to exchange needs no override. An override serves both
    // directions, loading and saving, with the CDataExchange object telling which.
    virtual void DoDataExchange(CDataExchange*) {}
    // The layer's message box owned by this window; the application's name when no caption is given.
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = 0);
    // GetWindowLong returns a signed value, so the cast keeps flags in the top bit, such as
    // WS_POPUP, from making the style negative.
    DWORD GetStyle() const { return DWORD(::GetWindowLong(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return DWORD(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }
    // The nearest frame window above this one, and the outermost.
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;

    // Messages reach the window object here first; the default looks in the message maps.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The BOOL tells whether the message was handled and pResult carries the answer, so a handled
    // message answering 0 isn't mistaken for an unhandled one.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A child's notification offered back to the child first; TRUE when the child took it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // The place for a heap object to delete itself, as CView does. Code that runs after this call
    // must therefore not touch the object.
    virtual void PostNcDestroy() {}
    // Takes the structure by reference, so an override can change the class, style or size before
    // the window is made; returning FALSE stops the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT&) { return TRUE; }

    WNDPROC m_pfnSuper = nullptr;
    // Written out by hand and public, whereas DECLARE_MESSAGE_MAP makes the same pair protected in
    // the classes that use it.
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

protected:
    void OnNcDestroy();
    // Lets the window procedure reach OnNcDestroy, which is protected so that other code can't run
    // the end-of-window handling early.
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
};

// Registers a window class for window objects with the given class style, cursor, background brush and
// icon, and answers its name; the same four give the same name. A failed registration raises the resource
// exception.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, void* hbrBackground = nullptr,
                           HICON hIcon = nullptr);

// The window procedure of every window that has a window object.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
