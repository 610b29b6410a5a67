// Window records, classes, message dispatch and the queue with Win32's priority.

#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <strings.h>

#include "ui/ActivationMessages.h"
#include "ControlClasses.h"
#include "MenuInternal.h"
#include "VLWidget.h"
#include "WindowTable.h"
#include "base/Clock.h"
#include "base/CodePage.h"
#include "base/System.h"
#include "gdi/Gdi.h"
#include "gdi/Surface.h"
#include "gdi/SystemMetrics.h"
#include "ole/Ipc.h"
#include "ui/Foreground.h"
#include "ui/ListControls.h"
#include "ui/Placement.h"
#include "ui/SizeMove.h"
#include "ui/SystemMenu.h"
#include "ui/TopLevelWindows.h"
#include "ui/UiTestHooks.h"
#include "ui/WindowShowState.h"

namespace {

// Handles are slot << 20 | serial; the slot names this process among the running suite programs.
constexpr DWORD kSerialMax = 0xFFFFF;

DWORD OwnSlot();

// The name is kept here as a copy and wc.lpszClassName is nulled at registration, so the registry
// does not depend on the caller's string.
struct WndClass {
    WNDCLASS wc{};
    std::string name;
    ATOM atom = 0;
};

// A timer is identified by hwnd and id together. The due time is on the unwrapped clock of Now,
// and order is the sequence of creation, which settles ties between timers due at the same moment.
struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    ULONGLONG due;
    ULONGLONG order;
};

struct State {
    // The key is the low 20 bits of the handle. Since serials grow, walking the map visits the
    // oldest windows first, which decides the order of painting and enumeration.
    std::map<DWORD, std::unique_ptr<VLWindow>> windows; // by serial
    // Starts at 1, so serial 0 can mean "no window", and just counts up, so an old handle cannot
    // come to name a newer window.
    DWORD nextSerial = 1;
    std::vector<WndClass> classes;
    // Two queues, because posted messages are taken before input however old the input is.
    std::deque<MSG> posted, input;
    std::vector<Timer> timers;
    ULONGLONG timerOrder = 0;
    // Timers without a window get their ids from here, raised before use.
    UINT_PTR nextTimerId = 0x7FF0;
    int failTimers = 0;
    // A name's index plus 0xC000 is its message number, so entries must not be removed or
    // reordered.
    std::vector<std::string> registered;
    bool quit = false;
    int quitCode = 0;
    HWND focus = nullptr, capture = nullptr;
    POINT cursor{};
    // Bit 0x80 is set while the key is held, and bit 1 is its toggle state.
    BYTE keys[256]{};
    std::vector<UINT> beeps;
    DWORD lastTick = 0;
    ULONGLONG now = 0; // milliseconds of the clock, unwrapped
    bool started = false;
    // The message now being dispatched, which GetMessageTime, GetMessagePos and
    // VLGetCurrentMessage report.
    MSG current{};
    VLCreateHook createHook = nullptr;
    // The window the mouse moves or sizes: how (0 = move, else the WMSZ_ edge), the cursor and the window's
    // screen rectangle when it began, and the last cursor point followed.
    struct SizeMove {
        HWND hwnd = nullptr;
        UINT edge = 0;
        POINT from{}, last{};
        RECT start{};
    } sizeMove;
};

// Built on first use, so code that runs during static initialisation in another source file finds
// it constructed.
State& S() {
    static State s;
    return s;
}

std::string Upper(std::string s) {
    CharUpperBuff(s.data(), DWORD(s.size()));
    return s;
}

// Turns the 32-bit tick count into a 64-bit one by adding the difference since the last call. The
// subtraction is unsigned, so it survives the wrap: from 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms. It
// must be called at least once in each full turn of the tick count.
ULONGLONG Now() {
    State& s = S();
    DWORD t = VLGetClock().TickCount();
    if (!s.started) {
        s.started = true;
        s.lastTick = t;
    }
    s.now += DWORD(t - s.lastTick);
    s.lastTick = t;
    return s.now;
}

void RecordBeep(UINT type) {
    S().beeps.push_back(type);
    if (qApp) QApplication::beep();
}

// The comma expression registers the hook while statics are initialised; the value itself is of no
// interest.
const bool beepHooked = (VLSetBeepSound(&RecordBeep), true);

// On Win32 a class name below 0x10000 is an atom in a pointer's clothes, so this has to be asked
// before the name is read as a string.
bool IsAtomName(LPCSTR name) {
    return reinterpret_cast<uintptr_t>(name) < 0x10000;
}

// Finds a class by atom or by name without regard to case, and gives a pointer into the class
// vector, which holds just until a class is added or removed.
WndClass* FindClass(LPCSTR name) {
    static bool predefined = false;
    if (!predefined) {
        // Set before the registrations, because RegisterClass calls FindClass itself and would
        // otherwise start them again.
        predefined = true;
        VLRegisterButtonClass();
        VLRegisterEditClass();
        VLRegisterStaticClass();
        VLRegisterComboBoxClass();
        VLRegisterMoreControlClasses();
    }
    for (WndClass& c : S().classes) {
        if (IsAtomName(name) ? c.atom == ATOM(reinterpret_cast<uintptr_t>(name))
                             : Upper(c.name) == Upper(name))
            return &c;
    }
    return nullptr;
}

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    // QApplication keeps references to argc and argv for its whole life, so they are static.
    static int argc = 1;
    static char name[] = "vellora";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    OwnSlot();
}

// Fonts measured before the first window is made need the application that windows will use.
[[maybe_unused]] const bool g_appMakerSet = (VLSetGuiApplicationMaker(&EnsureApplication), true);

void Fill(LPMSG m, HWND h, UINT msg, WPARAM wp, LPARAM lp);

// What other processes post here is queued like a local post; a window that is gone drops it.
void DeliverForeign(const VLIpcPostedMessage& pm) {
    UINT msg = pm.message;
    // Numbers from 0xC000 up are given out per process in order of registration, so the sender's
    // number means nothing here. The name travels with the message and is registered locally to
    // find this process's number; without a name the message is dropped.
    if (msg >= 0xC000 && msg <= 0xFFFF) {
        msg = pm.registeredName.empty() ? 0 : RegisterWindowMessage(pm.registeredName.c_str());
        if (!msg) return;
    }
    HWND h = nullptr;
    // A target whose serial bits are zero is a thread rather than a window, and its message is
    // queued with a null handle.
    if (pm.hwnd & kSerialMax) {
        h = VLHandleFromDword<HWND>(pm.hwnd);
        if (!VLFindWindow(h, false)) return;
    }
    MSG m;
    Fill(&m, h, msg, WPARAM(pm.wParam), LPARAM(pm.lParam));
    S().posted.push_back(m);
}

// The first call installs the callbacks through which other processes post to this one and ask
// whether a window is alive, so a process takes part as soon as it needs its slot.
DWORD OwnSlot() {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        VLIpcSetPostSink(DeliverForeign);
        VLIpcSetWindowCheck(
            [](DWORD h) { return VLFindWindow(VLHandleFromDword<HWND>(h), false) != nullptr; });
    }
    return VLIpcSlot();
}

// A null handle is not foreign, so callers can treat it as local without a separate test.
bool Foreign(HWND h) {
    DWORD v = DWORD(reinterpret_cast<uintptr_t>(h));
    return h && (v >> 20) != OwnSlot();
}

VLIpcPostedMessage ForeignPost(DWORD target, UINT msg, WPARAM wp, LPARAM lp) {
    VLIpcPostedMessage pm;
    pm.hwnd = target;
    pm.message = msg;
    pm.wParam = (long long)wp;
    pm.lParam = (long long)lp;
    auto& r = S().registered;
    // The name goes along so that DeliverForeign can translate the number on the other side.
    if (msg >= 0xC000 && msg - 0xC000 < r.size()) pm.registeredName = r[msg - 0xC000];
    return pm;
}

// Releases everything the record owns and then the record itself, so w must not be used
// afterwards. The DC goes first because it draws into the record's backing memory. The widget is
// detached and deleted later, since one of its event handlers may still be running.
void Free(VLWindow* w) {
    if (w->paintDC) DeleteDC(w->paintDC);
    if (w->widget) {
        w->widget->Detach();
        w->widget->deleteLater();
    }
    S().windows.erase(DWORD(reinterpret_cast<uintptr_t>(w->hwnd)) & kSerialMax);
}

// Calls a window procedure with the window held, so a window destroyed inside its own handler stays in
// memory until the handler returns.
LRESULT Call(WNDPROC proc, VLWindow* w, UINT msg, WPARAM wp, LPARAM lp) {
    if (!proc) return 0;
    HWND h = w->hwnd;
    ++w->depth;
    LRESULT r = proc(h, msg, wp, lp);
    --w->depth;
    // Kill leaves the freeing to this line when a handler is still running. If a handler at depth
    // 1 destroys its own window, Kill marks it dead, and the record goes when the handler returns.
    // After Call, a caller must therefore look the window up again before using w.
    if (w->dead && w->depth == 0) Free(w);
    return r;
}

// A window filter also lets through messages for its descendants, but not messages without a
// window. A range of 0 to 0 means no filter on the number.
bool Matches(const MSG& m, HWND h, UINT lo, UINT hi) {
    if (h && m.hwnd != h && !IsChild(h, m.hwnd)) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

// Takes the first match in queue order and leaves those before it in place. Without PM_REMOVE the
// message is copied and stays.
bool Take(std::deque<MSG>& q, LPMSG out, HWND h, UINT lo, UINT hi, UINT remove) {
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!Matches(*it, h, lo, hi)) continue;
        *out = *it;
        // Erasing invalidates the iterator, so the function returns at once.
        if (remove & PM_REMOVE) q.erase(it);
        return true;
    }
    return false;
}

bool InRange(UINT msg, UINT lo, UINT hi) {
    return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi);
}

// Goes by age, so a parent created before its child is painted before it.
VLWindow* NextToPaint(HWND h) {
    for (auto& [serial, w] : S().windows) {
        if (!w->dead && w->needPaint && (!h || w->hwnd == h || IsChild(h, w->hwnd))) return w.get();
    }
    return nullptr;
}

// Picks the timer that has been due longest. The window filter is exact here, unlike in Matches: a
// child's timers do not count for its parent.
Timer* DueTimer(ULONGLONG now, HWND h) {
    Timer* best = nullptr;
    for (Timer& t : S().timers) {
        if (t.due > now || (h && t.hwnd != h)) continue;
        if (!best || t.due < best->due || (t.due == best->due && t.order < best->order)) best = &t;
    }
    return best;
}

// The time and cursor are those of the moment the message is made, not of the moment it is
// dispatched.
void Fill(LPMSG m, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    *m = MSG{h, msg, wp, lp, VLGetClock().TickCount(), S().cursor};
}

// Messages of the non-client mouse that other code names elsewhere.
constexpr UINT kNcLButtonDown = 0x00A1, kNcLButtonUp = 0x00A2;

// The wheel's number lies beyond WM_MBUTTONUP, so wheel messages stay in the queue while a window
// is dragged.
bool IsMouseOrKey(UINT msg) {
    return (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONUP) || (msg >= WM_NCMOUSEMOVE && msg <= 0x00A9) ||
           (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR);
}

void EndSizeMove() {
    State& s = S();
    HWND h = s.sizeMove.hwnd;
    // Cleared before the calls below, so the handlers they run see no drag in progress and can
    // begin a new one.
    s.sizeMove = State::SizeMove{};
    if (!IsWindow(h)) return;
    if (s.capture == h) ReleaseCapture();
    SendMessage(h, WM_EXITSIZEMOVE, 0, 0);
}

// Places the window for the cursor at pt: the start rectangle moved, or its dragged edges moved, as the
// window's WM_MOVING or WM_SIZING leaves it.
void SizeMoveTo(POINT pt) {
    State::SizeMove& sm = S().sizeMove;
    // A repeated point sends no further WM_MOVING or WM_SIZING. As last begins equal to from, a
    // release without movement changes nothing.
    if (pt.x == sm.last.x && pt.y == sm.last.y) return;
    sm.last = pt;
    const HWND h = sm.hwnd;
    // The distance is measured from the start of the drag and applied to the start rectangle, so
    // an edge that was stopped by its limit follows the cursor again as soon as it comes back.
    const int dx = pt.x - sm.from.x, dy = pt.y - sm.from.y;
    RECT rc = sm.start;
    if (sm.edge == 0) {
        OffsetRect(&rc, dx, dy);
        SendMessage(h, WM_MOVING, 0, LPARAM(reinterpret_cast<intptr_t>(&rc)));
    } else {
        // With left at 100 and right at 300, dragging the left edge by 250 gives min(350, 299) =
        // 299, so the window keeps a width of 1. A corner moves one edge in each direction.
        const UINT e = sm.edge;
        // The dragged edge stops one pixel short of the opposite one.
        if (e == WMSZ_LEFT || e == WMSZ_TOPLEFT || e == WMSZ_BOTTOMLEFT)
            rc.left = std::min<LONG>(rc.left + dx, rc.right - 1);
        if (e == WMSZ_RIGHT || e == WMSZ_TOPRIGHT || e == WMSZ_BOTTOMRIGHT)
            rc.right = std::max<LONG>(rc.right + dx, rc.left + 1);
        if (e == WMSZ_TOP || e == WMSZ_TOPLEFT || e == WMSZ_TOPRIGHT)
            rc.top = std::min<LONG>(rc.top + dy, rc.bottom - 1);
        if (e == WMSZ_BOTTOM || e == WMSZ_BOTTOMLEFT || e == WMSZ_BOTTOMRIGHT)
            rc.bottom = std::max<LONG>(rc.bottom + dy, rc.top + 1);
        SendMessage(h, WM_SIZING, WPARAM(e), LPARAM(reinterpret_cast<intptr_t>(&rc)));
    }
    // The handler may have destroyed the window or ended the drag; in either case the rectangle no
    // longer applies.
    VLWindow* w = VLFindWindow(h, false);
    if (!w || S().sizeMove.hwnd != h) return;
    // The rectangle is in screen coordinates, while SetWindowPos wants a child's position in its
    // parent's client area.
    POINT at{rc.left, rc.top};
    if (w->parent) ScreenToClient(w->parent, &at);
    SetWindowPos(h, nullptr, at.x, at.y, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (sm.edge == 0 ? SWP_NOSIZE : 0));
}

// While the mouse moves or sizes a window, the queued mouse and keys are the loop's own: moves place the
// window, the button's release ends it, Esc puts the window back. Nothing else sees them.
void FollowSizeMove() {
    State& s = S();
    while (s.sizeMove.hwnd) {
        // A drag lasts as long as its window holds the capture. If the window is gone or another
        // takes the capture, the drag ends where it stands.
        if (!IsWindow(s.sizeMove.hwnd) || s.capture != s.sizeMove.hwnd) {
            EndSizeMove();
            return;
        }
        // Picks out mouse and key messages wherever they stand; others, such as a queued
        // WM_ACTIVATE, keep their place for the normal loop.
        auto it = std::find_if(s.input.begin(), s.input.end(),
                               [](const MSG& m) { return IsMouseOrKey(m.message); });
        if (it == s.input.end()) return;
        const MSG m = *it;
        // Removed before it is handled, because handling sends messages whose handlers may add to
        // the queue and invalidate the iterator.
        s.input.erase(it);
        switch (m.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            SizeMoveTo(m.pt);
            break;
        case WM_LBUTTONUP:
        case kNcLButtonUp:
            // The release point is followed too, since no move need have been queued for it. The
            // handlers may have ended the drag already, hence the test below.
            SizeMoveTo(m.pt);
            if (s.sizeMove.hwnd) EndSizeMove();
            break;
        case WM_KEYDOWN:
            if (m.wParam == VK_ESCAPE) {
                // A copy, because SetWindowPos runs handlers that may clear the shared state
                // before the start rectangle has been read to the end.
                const State::SizeMove sm = s.sizeMove;
                if (VLWindow* w = VLFindWindow(sm.hwnd, false)) {
                    POINT at{sm.start.left, sm.start.top};
                    if (w->parent) ScreenToClient(w->parent, &at);
                    SetWindowPos(sm.hwnd, nullptr, at.x, at.y, sm.start.right - sm.start.left,
                                 sm.start.bottom - sm.start.top, SWP_NOZORDER | SWP_NOACTIVATE);
                }
                if (s.sizeMove.hwnd) EndSizeMove();
            }
            break;
        default:
            break;
        }
    }
}

// Begins following the mouse for WM_SYSCOMMAND SC_MOVE or SC_SIZE given with the mouse.
void BeginSizeMove(HWND h, WPARAM cmd, LPARAM lp) {
    State& s = S();
    // The low four bits tell how the command came. Zero means no mouse was involved, so there is
    // nothing to follow; for SC_SIZE they hold the WMSZ_ edge, and for SC_MOVE a nonzero value
    // such as HTCAPTION is enough.
    const UINT how = UINT(cmd & 0xF);
    if (s.sizeMove.hwnd || how == 0) return;
    const bool move = (cmd & 0xFFF0) == SC_MOVE;
    if (!move && how > WMSZ_BOTTOMRIGHT) return;
    State::SizeMove sm;
    sm.hwnd = h;
    sm.edge = move ? 0 : how;
    // The command carries the screen point of the press; with none, the last known cursor point is
    // the start.
    sm.from = sm.last = lp ? POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)} : s.cursor;
    GetWindowRect(h, &sm.start);
    // Stored before the capture and WM_ENTERSIZEMOVE, so a handler that asks
    // VLSizingOrMovingWindow already gets this window.
    s.sizeMove = sm;
    SetCapture(h);
    SendMessage(h, WM_ENTERSIZEMOVE, 0, 0);
}

// The next message by Win32's priority: posted, input, quit, paint, timer.
bool Next(LPMSG m, HWND h, UINT lo, UINT hi, UINT remove, bool timers) {
    State& s = S();
    if (Take(s.posted, m, h, lo, hi, remove)) return true;
    // A drag consumes its own mouse and key messages before the input queue is offered to the
    // caller.
    FollowSizeMove();
    // Keys go to the window that has the focus when they are taken, and the key state follows the
    // messages taken, so GetKeyState tells what was held when the key came.
    for (MSG& k : s.input)
        if (k.message >= WM_KEYDOWN && k.message <= WM_SYSCHAR && s.focus) k.hwnd = s.focus;
    if (Take(s.input, m, h, lo, hi, remove)) {
        if ((remove & PM_REMOVE) && (m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN))
            VLNoteKey(int(m->wParam), true);
        if ((remove & PM_REMOVE) && (m->message == WM_KEYUP || m->message == WM_SYSKEYUP))
            VLNoteKey(int(m->wParam), false);
        return true;
    }
    // Reached when neither queue had a match, so messages posted before quitting still come out
    // first. The number range is not applied to WM_QUIT, but a window filter holds it back.
    if (s.quit && !h) {
        Fill(m, nullptr, WM_QUIT, WPARAM(s.quitCode), 0);
        if (remove & PM_REMOVE) s.quit = false;
        return true;
    }
    if (InRange(WM_PAINT, lo, hi)) {
        // WM_PAINT is made from the needPaint flag and not stored, so PM_REMOVE does not clear it.
        // It is returned again until BeginPaint, ValidateRect or DispatchMessage resets the flag.
        if (VLWindow* w = NextToPaint(h)) {
            Fill(m, w->hwnd, WM_PAINT, 0, 0);
            return true;
        }
    }
    if (timers && InRange(WM_TIMER, lo, hi)) {
        if (Timer* t = DueTimer(Now(), h)) {
            Fill(m, t->hwnd, WM_TIMER, t->id, LPARAM(reinterpret_cast<intptr_t>(t->proc)));
            // The next due time counts from when the message is taken, so a late timer does not
            // fire in a burst. With a period of 100, a timer due at 1000 but taken at 1350 is next
            // due at 1450.
            if (remove & PM_REMOVE) t->due = Now() + t->elapse;
            return true;
        }
    }
    return false;
}

void Unlink(VLWindow* w) {
    if (VLWindow* p = VLFindWindow(w->parent, false)) {
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), w->hwnd), c.end());
    }
}

// The last stage of destruction. Children go first, from a copied list because each one unlinks
// itself from this window. WM_NCDESTROY is sent while the handle still works; after that nothing
// queued or timed may refer to it, so timers and messages are purged before the record is marked
// dead.
void Kill(VLWindow* w) {
    State& s = S();
    HWND h = w->hwnd;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        if (VLWindow* c = VLFindWindow(k, false)) Kill(c);
    Call(w->proc, w, WM_NCDESTROY, 0, 0);
    std::erase_if(s.timers, [h](const Timer& t) { return t.hwnd == h; });
    std::erase_if(s.posted, [h](const MSG& m) { return m.hwnd == h; });
    std::erase_if(s.input, [h](const MSG& m) { return m.hwnd == h; });
    if (s.focus == h) s.focus = nullptr;
    if (s.capture == h) s.capture = nullptr;
    Unlink(w);
    w->dead = true;
    // With a handler still on the stack, Call frees the record when the outermost one returns.
    if (w->depth == 0) Free(w);
}

// WM_DESTROY reaches a parent before its children, while all of them still exist. Kill sends
// WM_NCDESTROY the other way round.
void SendDestroy(VLWindow* w) {
    const HWND h = w->hwnd;
    Call(w->proc, w, WM_DESTROY, 0, 0);
    // A handler that destroyed its own window has taken the children with it, and the window may be gone.
    if (!(w = VLFindWindow(h, false))) return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        if (VLWindow* c = VLFindWindow(k, false)) SendDestroy(c);
}

void SyncWidget(VLWindow* w) {
    if (!w->widget) return;
    // A child's rectangle is in its parent's client area; the parent's widget includes its frame.
    int ox = 0, oy = 0;
    // Only the parent's left and top insets matter here. A child at (10, 10) in a parent with
    // insets 4 and 22 has its widget at (14, 32). A window without a parent keeps its screen
    // position.
    if (VLWindow* p = w->parent ? VLFindWindow(w->parent, false) : nullptr) {
        int r, b;
        VLNonClient(*p, ox, oy, r, b);
    }
    w->widget->setGeometry(w->rc.left + ox, w->rc.top + oy, std::max<LONG>(0, w->rc.right - w->rc.left),
                           std::max<LONG>(0, w->rc.bottom - w->rc.top));
    // Visibility follows the style bit alone, so code that changes WS_VISIBLE has to call this for
    // it to take effect on the display.
    w->widget->setVisible(w->style & WS_VISIBLE);
}

// A top-level window's text is also its name on the display, which window managers, task bars and
// accessibility tools show.
void SyncTitle(VLWindow* w) {
    if (w->widget && !w->parent) w->widget->setWindowTitle(QString::fromStdString(VLAnsiToUtf8(w->text)));
}

} // namespace

// The one step from handle to record. Null, another process's handle and a window marked dead all
// give nullptr; serial 0 is not issued, so null cannot match. The pointer lasts until the window
// is freed, which a sent message may cause, so callers look it up again after sending. With
// noteStale, a failed lookup of a non-null handle is recorded.
VLWindow* VLFindWindow(HWND hWnd, bool noteStale) {
    DWORD v = DWORD(reinterpret_cast<uintptr_t>(hWnd));
    if ((v >> 20) == OwnSlot()) {
        auto it = S().windows.find(v & kSerialMax);
        if (it != S().windows.end() && !it->second->dead) return it->second.get();
    }
    if (noteStale && hWnd) VLNoteStaleHandle();
    return nullptr;
}

// The insets between a window's outer rectangle and its client area. The heaviest border style
// decides the width instead of the styles adding up, and WS_EX_CLIENTEDGE then adds 2. A thick
// frame with a caption and no bars or menu gives 4 left, 22 top, 4 right and 4 bottom. Painting,
// hit testing and coordinate conversion all depend on these numbers.
void VLNonClient(const VLWindow& w, int& left, int& top, int& right, int& bottom) {
    int b = 0;
    if (w.style & WS_THICKFRAME)
        b = 4;
    else if ((w.style & WS_DLGFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME))
        b = 3;
    else if (w.style & WS_BORDER)
        b = 1;
    if (w.exStyle & WS_EX_CLIENTEDGE) b += 2;
    left = right = bottom = b;
    top = b + ((w.style & WS_CAPTION) == WS_CAPTION ? 18 : 0) + (w.hwnd ? VLMenuBarHeight(w.hwnd) : 0);
    right += VLWindowBarThickness(w, SB_VERT);
    bottom += VLWindowBarThickness(w, SB_HORZ);
}

// A child's own rectangle does not change when its parent's frame does, but its widget's offset
// does, so this is needed after a change to the parent's insets.
void VLSyncChildWidgets(HWND parent) {
    if (VLWindow* p = VLFindWindow(parent, false))
        for (HWND c : p->children)
            if (VLWindow* w = VLFindWindow(c, false)) SyncWidget(w);
}

void VLSetCreateHook(VLCreateHook hook) {
    S().createHook = hook;
}

// Asks the window what lies under the point and rewrites a mouse message when the answer is the
// caption or a sizing edge. DefWindowProc does not give those answers, so just windows with their
// own WM_NCHITTEST handling get non-client messages.
MSG VLNonClientForm(const MSG& msg, POINT screen) {
    UINT nc = 0;
    switch (msg.message) {
    case WM_MOUSEMOVE:
        nc = WM_NCMOUSEMOVE;
        break;
    case WM_LBUTTONDOWN:
        nc = kNcLButtonDown;
        break;
    case WM_LBUTTONUP:
        nc = kNcLButtonUp;
        break;
    case WM_LBUTTONDBLCLK:
        nc = WM_NCLBUTTONDBLCLK;
        break;
    case WM_RBUTTONDOWN:
        nc = WM_NCRBUTTONDOWN;
        break;
    case WM_RBUTTONUP:
        nc = WM_NCRBUTTONUP;
        break;
    case WM_RBUTTONDBLCLK:
        nc = WM_NCRBUTTONDBLCLK;
        break;
    default:
        return msg;
    }
    if (!IsWindow(msg.hwnd)) return msg;
    const LPARAM at = MAKELPARAM(WORD(screen.x), WORD(screen.y));
    const LRESULT hit = SendMessage(msg.hwnd, WM_NCHITTEST, 0, at);
    // HTLEFT to HTBOTTOMRIGHT are the eight sizing edges in one run; HTBORDER lies outside it, so
    // a border hit stays a client message.
    if (hit != HTCAPTION && (hit < HTLEFT || hit > HTBOTTOMRIGHT)) return msg;
    MSG m = msg;
    m.message = nc;
    m.wParam = WPARAM(hit);
    // Non-client messages carry the point in screen coordinates and the hit code in wParam, in
    // place of the client point and the button flags.
    m.lParam = at;
    return m;
}

HWND VLSizingOrMovingWindow() {
    return S().sizeMove.hwnd;
}

void VLQueueInput(const MSG& msg) {
    S().input.push_back(msg);
}

void VLNoteKey(int vk, bool down) {
    BYTE& k = S().keys[vk & 0xFF];
    // Each press flips the toggle bit and sets the held bit; a release clears just the held bit.
    // From 0x00 a press gives 0x81, its release 0x01, the next press 0x80 and its release 0x00.
    k = down ? BYTE((k & 1) ^ 1) | 0x80 : BYTE(k & 1);
}

void VLNoteCursor(int x, int y) {
    S().cursor = POINT{x, y};
}

// Gives 0 for a missing name, for an atom in place of a name and for a name already taken in any
// case. FindClass registers the predefined controls first, so their names count as taken.
ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || IsAtomName(wc->lpszClassName) || FindClass(wc->lpszClassName)) return 0;
    static ATOM nextAtom = 0xC000;
    S().classes.push_back(WndClass{*wc, wc->lpszClassName, nextAtom++});
    S().classes.back().wc.lpszClassName = nullptr;
    return S().classes.back().atom;
}

// Windows of the class live on, since they hold their own copy of the procedure. Their background
// brush is looked up by class name at each erase, so default erasing no longer fills them.
BOOL UnregisterClass(LPCSTR name, HINSTANCE) {
    auto& c = S().classes;
    for (auto it = c.begin(); it != c.end(); ++it) {
        if (&*it == FindClass(name)) {
            c.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR name, WNDCLASS* wc) {
    WndClass* c = FindClass(name);
    if (!c || !wc) return FALSE;
    *wc = c->wc;
    // The pointer refers to the registry's own string and lasts as long as the class entry stays
    // where it is.
    wc->lpszClassName = c->name.c_str();
    return TRUE;
}

// Builds the record, makes it findable and gives it a widget before a handler runs. Then come
// WM_NCCREATE, WM_CREATE and WM_SIZE, and the window is shown last. A null result means a bad
// class or parent, used-up serials, or a handler that refused or destroyed the window.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
    State& s = S();
    WndClass* c = className ? FindClass(className) : nullptr;
    if (!c) return nullptr;
    VLWindow* pw = nullptr;
    if (parent && !(pw = VLFindWindow(parent))) return nullptr;
    if ((style & WS_CHILD) && !pw) return nullptr;
    if (s.nextSerial > kSerialMax) return nullptr;
    EnsureApplication();
    auto rec = std::make_unique<VLWindow>();
    VLWindow* w = rec.get();
    DWORD serial = s.nextSerial++;
    w->hwnd = VLHandleFromDword<HWND>(OwnSlot() << 20 | serial);
    w->className = c->name;
    w->proc = c->wc.lpfnWndProc;
    w->exStyle = exStyle;
    // Visibility is held back so that ShowWindow at the end finds a change to make, and sends
    // WM_SHOWWINDOW and asks for the first paint.
    w->style = style & ~WS_VISIBLE;
    w->instance = inst;
    if (style & WS_CHILD) {
        w->parent = parent;
        // For a child the menu argument carries its control id. For other windows the parent
        // argument names the owner, whose destruction takes this window with it.
        w->id = LONG_PTR(reinterpret_cast<intptr_t>(menu));
    } else {
        w->owner = parent;
    }
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = cy = 0;
    w->rc = RECT{x, y, x + cx, y + cy};
    // A maximized top-level window's client area covers the screen; its frame lies just outside it.
    if (!(style & WS_CHILD) && (style & WS_MAXIMIZE)) {
        int l, t, r, b;
        VLNonClient(*w, l, t, r, b);
        // With a border of 4, a caption of 18 and a screen of 1024 by 768, the window runs from
        // (-4, -22) to (1028, 772), which leaves a client area of exactly 1024 by 768.
        w->rc = RECT{-l, -t, GetSystemMetrics(SM_CXSCREEN) + r, GetSystemMetrics(SM_CYSCREEN) + b};
        x = w->rc.left, y = w->rc.top, cx = w->rc.right - w->rc.left, cy = w->rc.bottom - w->rc.top;
    }
    if (name) w->text = name;
    // From here on the handle resolves, which the layout and message calls below rely on. The map
    // owns the record now, and w remains a plain pointer to it.
    s.windows.emplace(serial, std::move(rec));
    if (pw) pw->children.push_back(w->hwnd);
    // A child's widget is nested in its parent's; an owned pop-up gets a top-level widget even
    // though a parent was passed.
    w->widget = new VLWidget(w->hwnd, pw && pw->widget && w->parent ? pw->widget : nullptr);
    // A tool window (drop-down lists, tips) floats above the others without a frame or the focus.
    if (!w->parent && (exStyle & 0x00000080)) w->widget->setWindowFlags(Qt::ToolTip);
    SyncWidget(w);
    SyncTitle(w);

    // The hook sees the window before its first message, so a procedure it installs also receives
    // WM_NCCREATE.
    if (s.createHook) s.createHook(w->hwnd);
    CREATESTRUCT cs{param, inst, menu, parent, cy, cx, y, x, LONG(style), name, className, exStyle};
    LPARAM lp = LPARAM(reinterpret_cast<intptr_t>(&cs));
    HWND h = w->hwnd;
    // WM_CREATE is not sent if WM_NCCREATE gives zero. Only -1 from WM_CREATE is a refusal; zero
    // lets the window live.
    if (!SendMessage(h, WM_NCCREATE, 0, lp) || SendMessage(h, WM_CREATE, 0, lp) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    // A handler can report success and still have destroyed the window.
    if (!VLFindWindow(h, false)) return nullptr;
    SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy));
    if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    if ((style & WS_VISIBLE) && (style & WS_POPUP) && !(style & WS_CHILD) && (exStyle & WS_EX_TOPMOST))
        VLNoteActivePopup(h);
    return h;
}

HWND CreateWindow(LPCSTR className, LPCSTR name, DWORD style, int x, int y, int cx, int cy, HWND parent,
                  HMENU menu, HINSTANCE inst, LPVOID param) {
    return CreateWindowEx(0, className, name, style, x, y, cx, cy, parent, menu, inst, param);
}

// Works in two passes: SendDestroy tells the window and its children while the whole tree still
// exists, then Kill takes the tree apart from the leaves up.
BOOL DestroyWindow(HWND hWnd) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w) return FALSE;
    // Owned pop-ups go first, as on Win32.
    std::vector<HWND> owned;
    // The handles are collected first, since destroying an owned window changes the map being
    // walked.
    for (auto& [serial, o] : S().windows)
        if (!o->dead && o->owner == hWnd) owned.push_back(o->hwnd);
    for (HWND o : owned)
        DestroyWindow(o);
    // An owned window's handler may have destroyed this one already, which counts as success.
    if (!(w = VLFindWindow(hWnd, false))) return TRUE;
    // Holds the record across SendDestroy, as Call does around a handler.
    ++w->depth;
    if (w->style & WS_VISIBLE) w->style &= ~WS_VISIBLE, SyncWidget(w);
    SendDestroy(w);
    --w->depth;
    Kill(w);
    return TRUE;
}

BOOL IsWindow(HWND hWnd) {
    // The answer for another process's handle comes from that process through the window check it
    // installed in OwnSlot.
    if (Foreign(hWnd)) return VLIpcWindowAlive(DWORD(reinterpret_cast<uintptr_t>(hWnd)));
    return VLFindWindow(hWnd, false) != nullptr;
}

int GetClassName(HWND hWnd, LPSTR buf, int n) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w || !buf || n <= 0) return 0;
    // One byte is kept for the terminator: "Button" with n = 4 gives "But" and returns 3.
    int len = std::min<int>(n - 1, int(w->className.size()));
    std::copy_n(w->className.data(), len, buf);
    buf[len] = 0;
    return len;
}

LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT:
        // A null text is stored as an empty one.
        w->text = lp ? reinterpret_cast<LPCSTR>(lp) : "";
        SyncTitle(w);
        if (w->widget) w->widget->update();
        return TRUE;
    case WM_GETTEXT: {
        if (wp == 0 || !lp) return 0;
        auto* buf = reinterpret_cast<LPSTR>(lp);
        // The size in wParam counts the terminator, so at most wp - 1 characters are copied, and
        // the result is the length without it.
        size_t len = std::min<size_t>(wp - 1, w->text.size());
        std::copy_n(w->text.data(), len, buf);
        buf[len] = 0;
        return LRESULT(len);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_PAINT: {
        // The pair validates the window and erases its background if that was asked for, so a
        // window with no painting of its own still gets its class colour.
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        // The class brush, or a system colour given as its index plus one.
        const WndClass* c = FindClass(w->className.c_str());
        HBRUSH brush = c ? static_cast<HBRUSH>(c->wc.hbrBackground) : nullptr;
        // Reports the background as erased when there is no brush, so BeginPaint leaves fErase
        // clear.
        if (!brush) return 1;
        const uintptr_t v = reinterpret_cast<uintptr_t>(brush);
        // Such small values are a colour index plus one and not a real handle: COLOR_WINDOW + 1
        // becomes the brush of COLOR_WINDOW.
        if (v <= uintptr_t(COLOR_INFOBK) + 1) brush = GetSysColorBrush(int(v) - 1);
        RECT rc;
        GetClientRect(hWnd, &rc);
        FillRect(reinterpret_cast<HDC>(wp), &rc, brush);
        return 1;
    }
    case WM_SYSCHAR: {
        // Alt+Space: the system menu of the top-level window, whichever of its windows has the focus.
        if (wp != ' ') return 0;
        HWND top = hWnd;
        for (VLWindow* t = w; t && (t->style & WS_CHILD) && t->parent; t = VLFindWindow(t->parent))
            top = t->parent;
        VLWindow* topWindow = VLFindWindow(top);
        if (topWindow && !(topWindow->style & WS_CHILD) && (topWindow->style & WS_SYSMENU))
            SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
    }
    case WM_SYSCOMMAND:
        // Children (MDI windows) are sized by their frame; a top-level window follows the command itself.
        if ((wp & 0xFFF0) != SC_CLOSE && (w->style & WS_CHILD)) return 0;
        // The low four bits carry the drag mode and have to be masked off before comparing;
        // BeginSizeMove gets the full value.
        switch (wp & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(hWnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hWnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hWnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hWnd, SW_RESTORE);
            break;
        case SC_KEYMENU:
            if (lp == ' ') VLShowSystemMenu(hWnd);
            break;
        case SC_MOVE:
        case SC_SIZE:
            BeginSizeMove(hWnd, wp, lp);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCHITTEST: {
        // The layer keeps a window's frame, bars and menu bar to itself: they are all "border" here.
        RECT rc;
        GetWindowRect(hWnd, &rc);
        const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        if (!PtInRect(&rc, p)) return HTNOWHERE;
        RECT client;
        GetClientRect(hWnd, &client);
        POINT c = p;
        ScreenToClient(hWnd, &c);
        return PtInRect(&client, c) ? HTCLIENT : HTBORDER;
    }
    case kNcLButtonDown:
        // A nonzero low part tells BeginSizeMove that the mouse began this, which is why HTCAPTION
        // is added. The hit codes and the WMSZ_ edges run in the same order, so HTLEFT becomes
        // WMSZ_LEFT and HTBOTTOMRIGHT, seven further on, becomes WMSZ_BOTTOMRIGHT.
        if (wp == WPARAM(HTCAPTION))
            SendMessage(hWnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lp);
        else if (wp >= WPARAM(HTLEFT) && wp <= WPARAM(HTBOTTOMRIGHT))
            SendMessage(hWnd, WM_SYSCOMMAND, SC_SIZE | (wp - HTLEFT + WMSZ_LEFT), lp);
        return 0;
    case WM_MOUSEWHEEL: {
        // A window with a vertical bar scrolls three lines a notch; others leave the wheel to their parent.
        if (w->style & (WS_VSCROLL | WS_HSCROLL)) {
            // The high word is signed: -120 is one notch towards the user and gives three
            // SB_LINEDOWN. The loop tests the window each time because a scroll handler may
            // destroy it.
            const int notches = short(HIWORD(wp)) / WHEEL_DELTA;
            const UINT scrollMsg = (w->style & WS_VSCROLL) ? WM_VSCROLL : WM_HSCROLL;
            for (int i = 0; i < 3 * std::abs(notches) && IsWindow(hWnd); ++i)
                SendMessage(hWnd, scrollMsg, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
            return 0;
        }
        // The message climbs until a window with a scroll bar, or one that handles the wheel
        // itself, takes it; it ends at the top-level window.
        if ((w->style & WS_CHILD) && w->parent) return SendMessage(w->parent, msg, wp, lp);
        return 0;
    }
    case WM_NCACTIVATE:
        // PaintFrame reads this flag to choose the caption colours, so the widget has to be
        // repainted.
        w->captionActive = wp != 0;
        if (w->widget) w->widget->update();
        return TRUE;
    default:
        return 0;
    }
}

LRESULT CallWindowProc(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wp, LPARAM lp) {
    VLWindow* w = VLFindWindow(hWnd);
    // Goes through Call so that a subclass procedure passing a message to the old one also holds
    // the window in memory.
    return w ? Call(proc, w, msg, wp, lp) : 0;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int index) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE:
        return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE:
        return LONG_PTR(LONG(w->exStyle));
    case GWL_ID:
        return w->id;
    case GWLP_WNDPROC:
        return LONG_PTR(reinterpret_cast<intptr_t>(w->proc));
    case GWLP_USERDATA:
        return w->userData;
    case GWLP_HINSTANCE:
        return LONG_PTR(reinterpret_cast<intptr_t>(w->instance));
    case GWLP_HWNDPARENT:
        // A child gives its parent and an owned window its owner, through the same index.
        return LONG_PTR(reinterpret_cast<intptr_t>(w->parent ? w->parent : w->owner));
    case DWLP_MSGRESULT:
        return w->msgResult;
    default:
        return 0;
    }
}

// Returns the earlier value. Zero can mean that, a missing window, or an index that cannot be set;
// the instance and parent can be read by GetWindowLongPtr but not changed here.
LONG_PTR SetWindowLongPtr(HWND hWnd, int index, LONG_PTR v) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLongPtr(hWnd, index);
    switch (index) {
    // A frame or caption gained or lost moves the client area, and the children's widgets with it.
    case GWL_STYLE:
        // The whole style is replaced, WS_VISIBLE included, so SyncWidget may show or hide the
        // widget here without a WM_SHOWWINDOW.
        w->style = DWORD(v);
        SyncWidget(w);
        VLSyncChildWidgets(hWnd);
        break;
    case GWL_EXSTYLE:
        w->exStyle = DWORD(v);
        SyncWidget(w);
        VLSyncChildWidgets(hWnd);
        break;
    case GWL_ID:
        w->id = v;
        break;
    case GWLP_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(v);
        break;
    case GWLP_USERDATA:
        w->userData = v;
        break;
    case DWLP_MSGRESULT:
        w->msgResult = v;
        break;
    default:
        return 0;
    }
    return old;
}

LONG GetWindowLong(HWND hWnd, int index) {
    return LONG(GetWindowLongPtr(hWnd, index));
}
LONG SetWindowLong(HWND hWnd, int index, LONG v) {
    return LONG(SetWindowLongPtr(hWnd, index, v));
}

HWND GetParent(HWND hWnd) {
    VLWindow* w = VLFindWindow(hWnd);
    return !w ? nullptr : w->parent ? w->parent : w->owner;
}

// Moves the window to the end of the new parent's list, which is the bottom of the order. Its
// rectangle is kept and from now on read in the new parent's client area. Null is returned on
// failure, and also when the window had no parent before.
HWND SetParent(HWND hWnd, HWND newParent) {
    VLWindow* w = VLFindWindow(hWnd);
    VLWindow* p = newParent ? VLFindWindow(newParent) : nullptr;
    if (!w || (newParent && !p)) return nullptr;
    HWND old = w->parent;
    Unlink(w);
    w->parent = newParent;
    if (p) p->children.push_back(hWnd);
    if (w->widget) {
        // Qt hides a widget when it gets a new parent; SyncWidget then restores its visibility and
        // its place.
        w->widget->setParent(p ? p->widget : nullptr);
        SyncWidget(w);
    }
    return old;
}

HWND GetDlgItem(HWND hDlg, int id) {
    VLWindow* w = VLFindWindow(hDlg);
    if (!w) return nullptr;
    // Searches direct children only and takes the first with the id, so a duplicate id further
    // down is not reached.
    for (HWND c : w->children)
        if (VLWindow* k = VLFindWindow(c, false); k && k->id == id) return c;
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
    VLWindow* w = VLFindWindow(hWnd);
    return w ? int(w->id) : 0;
}

HWND GetWindow(HWND hWnd, UINT cmd) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w) return nullptr;
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (cmd == GW_OWNER) return w->owner;
    // The sibling commands work among the children of one parent. A top-level window has no such
    // list and gets nullptr.
    VLWindow* p = VLFindWindow(w->parent, false);
    if (!p) return nullptr;
    auto& c = p->children;
    auto it = std::find(c.begin(), c.end(), hWnd);
    switch (cmd) {
    case GW_HWNDFIRST:
        return c.front();
    case GW_HWNDLAST:
        return c.back();
    case GW_HWNDNEXT:
        // The neighbour's handle is read straight from the list, so at either end the answer is
        // null and a loop over siblings stops there.
        return it + 1 != c.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return it != c.begin() ? *(it - 1) : nullptr;
    default:
        return nullptr;
    }
}

BOOL EnumWindows(WNDENUMPROC fn, LPARAM lp) {
    if (!fn) return FALSE;
    // Taken first: the function may make or destroy windows.
    std::vector<HWND> tops;
    for (auto& [serial, w] : S().windows)
        if (!w->dead && !w->parent) tops.push_back(w->hwnd);
    for (HWND h : tops)
        if (IsWindow(h) && !fn(h, lp)) return FALSE;
    return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lp) {
    // Every window belongs to the one thread that runs the windows.
    if (!proc || threadId != GetCurrentThreadId()) return FALSE;
    return EnumWindows(proc, lp);
}

// Climbs the parent links to any depth. Owners do not count, and a window is not its own child.
BOOL IsChild(HWND parent, HWND hWnd) {
    VLWindow* w = VLFindWindow(hWnd, false);
    while (w && w->parent) {
        if (w->parent == parent) return TRUE;
        w = VLFindWindow(w->parent, false);
    }
    return FALSE;
}

BOOL SetWindowText(HWND hWnd, LPCSTR s) {
    // Sent as a message so that a control with its own WM_SETTEXT handling keeps its text and
    // display in step.
    return VLFindWindow(hWnd) ? BOOL(SendMessage(hWnd, WM_SETTEXT, 0, LPARAM(reinterpret_cast<intptr_t>(s))))
                              : FALSE;
}

int GetWindowText(HWND hWnd, LPSTR s, int n) {
    return VLFindWindow(hWnd)
               ? int(SendMessage(hWnd, WM_GETTEXT, WPARAM(n), LPARAM(reinterpret_cast<intptr_t>(s))))
               : 0;
}

int GetWindowTextLength(HWND hWnd) {
    return VLFindWindow(hWnd) ? int(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// Handles minimised, maximised and visible as three separate changes, in that order, and returns
// whether the window was visible before, not whether the call worked. The first two apply to
// windows without a parent.
BOOL ShowWindow(HWND hWnd, int cmd) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w) return FALSE;
    BOOL was = (w->style & WS_VISIBLE) != 0;
    bool show = cmd != SW_HIDE;
    const bool minimize = !w->parent && (cmd == SW_SHOWMINIMIZED || cmd == SW_MINIMIZE);
    // Runs just when the state changes. A showing command other than the two minimising ones
    // clears the minimised state, so SW_SHOWNA also brings a minimised window back.
    if (show && !w->parent && minimize != bool(w->style & WS_MINIMIZE)) {
        w->style = minimize ? w->style | WS_MINIMIZE : w->style & ~WS_MINIMIZE;
        if (w->widget) w->widget->setWindowState(minimize ? Qt::WindowMinimized : Qt::WindowNoState);
    }
    // Maximised is our own state (a window manager may not be there): the screen, and back.
    const bool maximize = !w->parent && cmd == SW_SHOWMAXIMIZED;
    const bool restore = !w->parent && (cmd == SW_SHOWNORMAL || cmd == SW_RESTORE);
    if (maximize && !(w->style & WS_MAXIMIZE)) {
        // Saved on the first change only; a second SW_SHOWMAXIMIZED must not overwrite the normal
        // rectangle with the screen's.
        w->rcNormal = w->rc;
        // The style changes before the move, so that the WM_SIZE sent by it reports
        // SIZE_MAXIMIZED. Restoring clears the bit first for the same reason.
        w->style |= WS_MAXIMIZE;
        MoveWindow(hWnd, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
        if (!(w = VLFindWindow(hWnd, false))) return was;
    } else if (restore && (w->style & WS_MAXIMIZE) && !IsRectEmpty(&w->rcNormal)) {
        // Only a window that ShowWindow maximised has a rectangle to go back to.
        w->style &= ~WS_MAXIMIZE;
        const RECT& n = w->rcNormal;
        MoveWindow(hWnd, n.left, n.top, n.right - n.left, n.bottom - n.top, TRUE);
        if (!(w = VLFindWindow(hWnd, false))) return was;
    }
    if (show != bool(was)) {
        // The message goes out before the style bit changes, so a handler still sees the old
        // visibility.
        SendMessage(hWnd, WM_SHOWWINDOW, show, 0);
        if (!(w = VLFindWindow(hWnd, false))) return was;
        w->style = show ? w->style | WS_VISIBLE : w->style & ~WS_VISIBLE;
        SyncWidget(w);
        if (show) InvalidateRect(hWnd, nullptr, TRUE);
    }
    return was;
}

BOOL IsIconic(HWND hWnd) {
    VLWindow* w = VLFindWindow(hWnd);
    return w && (w->style & WS_MINIMIZE) != 0;
}

BOOL IsZoomed(HWND hWnd) {
    VLWindow* w = VLFindWindow(hWnd);
    return w && (w->style & WS_MAXIMIZE) != 0;
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* wp) {
    VLWindow* w = VLFindWindow(hWnd);
    // The caller has to fill in length beforehand, as on Win32; a different size fails with
    // ERROR_INVALID_PARAMETER.
    if (!w || !wp || wp->length != sizeof(WINDOWPLACEMENT)) {
        SetLastError(w ? DWORD(ERROR_INVALID_PARAMETER) : DWORD(ERROR_INVALID_WINDOW_HANDLE));
        return FALSE;
    }
    wp->flags = 0;
    wp->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                  : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                             : SW_SHOWNORMAL;
    wp->ptMinPosition = POINT{-1, -1};
    wp->ptMaxPosition = POINT{-1, -1};
    // For a maximised window this is the rectangle it will return to, so a saved placement does
    // not record the screen's size as the normal one.
    wp->rcNormalPosition = (w->style & WS_MAXIMIZE) ? w->rcNormal : w->rc;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* wp) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w || !wp) return FALSE;
    const RECT& n = wp->rcNormalPosition;
    // A maximised window stays as it is and just remembers the new rectangle for its restore.
    // Otherwise the rectangle is applied before the show command, so a maximise below saves it as
    // the normal one.
    if (w->style & WS_MAXIMIZE)
        w->rcNormal = n;
    else
        MoveWindow(hWnd, n.left, n.top, n.right - n.left, n.bottom - n.top, TRUE);
    if (IsWindowVisible(hWnd)) ShowWindow(hWnd, int(wp->showCmd));
    return TRUE;
}

BOOL IsWindowVisible(HWND hWnd) {
    VLWindow* w = VLFindWindow(hWnd);
    // A window is visible only if it and every ancestor have WS_VISIBLE; one hidden parent is
    // enough for FALSE.
    while (w) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!w->parent) return TRUE;
        w = VLFindWindow(w->parent, false);
    }
    return FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL enable) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    // The two names have opposite senses, so equality means a change: enabling a disabled window,
    // or disabling an enabled one. Otherwise no message is sent.
    if (bool(enable) == bool(wasDisabled)) {
        w->style = enable ? w->style & ~WS_DISABLED : w->style | WS_DISABLED;
        // A disabled window must not go on receiving keys, and neither must a child inside it that
        // has the focus.
        if (!enable && (S().focus == hWnd || IsChild(hWnd, S().focus))) SetFocus(nullptr);
        if (w->widget) w->widget->setEnabled(enable);
        SendMessage(hWnd, WM_ENABLE, enable, 0);
        // Controls draw their greyed look themselves: the new state has to be painted.
        if (IsWindow(hWnd)) InvalidateRect(hWnd, nullptr, TRUE);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
    VLWindow* w = VLFindWindow(hWnd);
    return w && !(w->style & WS_DISABLED);
}

namespace {

// A child's place among its siblings (the list is top first), on the screen too.
void PlaceInList(VLWindow* p, VLWindow* w, HWND after);

// A tab strip is the ground its pages lie on: on the screen it stays under its siblings whatever their
// order in the list, which is the Tab order.
void Restack(VLWindow* w, HWND after) {
    VLWindow* p = VLFindWindow(w->parent, false);
    if (!p) return;
    // The list is changed first, and the tab strips are pushed down again afterwards, because
    // placing a sibling at the bottom may have put it under one.
    PlaceInList(p, w, after);
    for (HWND k : p->children)
        if (VLWindow* c = VLFindWindow(k, false);
            c && c->widget &&
            (strcasecmp(c->className.c_str(), "SysTabControl32") == 0 || c->className == "VLSheetTabs"))
            c->widget->lower();
}

// Puts the window just behind the given sibling, in the list and in Qt's stacking alike, so that
// hit testing and display agree.
void PlaceInList(VLWindow* p, VLWindow* w, HWND after) {
    auto& kids = p->children;
    // Taken out first, so the place is found in a list without it. In A, B, C, placing C after A
    // gives A, C, B.
    kids.erase(std::remove(kids.begin(), kids.end(), w->hwnd), kids.end());
    const auto bottom = reinterpret_cast<HWND>(uintptr_t(1));
    VLWindow* a = after && after != bottom ? VLFindWindow(after, false) : nullptr;
    auto at = a ? std::find(kids.begin(), kids.end(), after) : kids.end();
    if (after == bottom || (a && at != kids.end())) {
        // The sibling's widget lies above, so stackUnder matches the place one further down the
        // list.
        kids.insert(after == bottom ? kids.end() : at + 1, w->hwnd);
        if (w->widget) {
            if (after == bottom)
                w->widget->lower();
            else if (a->widget)
                w->widget->stackUnder(a->widget);
        }
        return;
    }
    // HWND_TOP, the topmost values, or a window that is no sibling: the top.
    kids.insert(kids.begin(), w->hwnd);
    if (w->widget) w->widget->raise();
}

} // namespace

// Applies the order first, then the rectangle, then showing or hiding. The position is in the
// parent's client area for a child and on the screen for other windows. MoveWindow and the drag
// code come through here, so the move and size messages have one origin.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT flags) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w) return FALSE;
    if (!(flags & SWP_NOZORDER) && w->parent) Restack(w, hWndInsertAfter);
    if (!(flags & SWP_NOZORDER) && !w->parent &&
        (hWndInsertAfter == HWND_TOPMOST || hWndInsertAfter == HWND_NOTOPMOST)) {
        const bool on = hWndInsertAfter == HWND_TOPMOST;
        w->exStyle = on ? w->exStyle | WS_EX_TOPMOST : w->exStyle & ~WS_EX_TOPMOST;
        // A new flag hides the widget; SyncWidget below shows it again when the window is visible.
        if (w->widget && bool(w->widget->windowFlags() & Qt::WindowStaysOnTopHint) != on) {
            w->widget->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        }
    }
    RECT old = w->rc;
    // Positions and sizes that the flags exclude are replaced by the current ones, which also
    // makes the change tests below come out false.
    if (flags & SWP_NOMOVE) x = old.left, y = old.top;
    if (flags & SWP_NOSIZE) cx = old.right - old.left, cy = old.bottom - old.top;
    // Stored before any message goes out, so a WM_MOVE or WM_SIZE handler that asks for the
    // geometry gets the new one.
    w->rc = RECT{x, y, x + cx, y + cy};
    SyncWidget(w);
    HWND h = hWnd;
    if (x != old.left || y != old.top) {
        int l, t, r, b;
        VLNonClient(*w, l, t, r, b);
        // WM_MOVE reports the client area's corner, not the frame's: at (100, 100) with insets 4
        // and 22 it carries (104, 122).
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(x + l, y + t));
    }
    if (cx != old.right - old.left || cy != old.bottom - old.top) {
        RECT rc;
        GetClientRect(h, &rc);
        const WPARAM type = (w->style & WS_MAXIMIZE)   ? SIZE_MAXIMIZED
                            : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                                                       : SIZE_RESTORED;
        SendMessage(h, WM_SIZE, type, MAKELPARAM(rc.right, rc.bottom));
        // A new size repaints the whole client area, since layouts usually depend on it; a pure
        // move keeps the backing as it is.
        InvalidateRect(h, nullptr, TRUE);
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(h, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(h, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int cx, int cy, BOOL) {
    return SetWindowPos(hWnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The result starts at (0, 0). A 200 by 100 window with insets 4, 22, 4 and 4 has a client area of
// 192 by 74, and one smaller than its frame gives zero instead of a negative size.
BOOL GetClientRect(HWND hWnd, LPRECT rc) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w || !rc) return FALSE;
    int l, t, r, b;
    VLNonClient(*w, l, t, r, b);
    *rc = RECT{0, 0, std::max<LONG>(0, w->rc.right - w->rc.left - l - r),
               std::max<LONG>(0, w->rc.bottom - w->rc.top - t - b)};
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT pt) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w || !pt) return FALSE;
    // Adds position and insets at every level up to the top-level window. A borderless child at
    // (10, 10) in a window at (100, 100) with insets 4 and 22 has its origin at (114, 132).
    for (; w; w = VLFindWindow(w->parent, false)) {
        int l, t, r, b;
        VLNonClient(*w, l, t, r, b);
        pt->x += w->rc.left + l;
        pt->y += w->rc.top + t;
        if (!w->parent) break;
    }
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT pt) {
    // Maps the client origin to the screen and subtracts it, so the two conversions cannot drift
    // apart.
    POINT o{0, 0};
    if (!pt || !ClientToScreen(hWnd, &o)) return FALSE;
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT rc) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w || !rc) return FALSE;
    POINT o{0, 0};
    // The rectangle includes the window's own frame, so the conversion starts from the parent and
    // leaves this window's insets out.
    if (w->parent) ClientToScreen(w->parent, &o);
    *rc = RECT{w->rc.left + o.x, w->rc.top + o.y, w->rc.right + o.x, w->rc.bottom + o.y};
    return TRUE;
}

HWND SetFocus(HWND hWnd) {
    State& s = S();
    if (hWnd && !VLFindWindow(hWnd)) return nullptr;
    HWND old = s.focus;
    if (old == hWnd) return old;
    // The old window's KILLFOCUS comes before the new one's SETFOCUS.
    s.focus = hWnd;
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, WPARAM(reinterpret_cast<uintptr_t>(hWnd)), 0);
    // The keys Qt delivers follow the focus, also when the widget that had it goes.
    if (VLWindow* w = hWnd ? VLFindWindow(hWnd) : nullptr; w && w->widget && w->widget->isVisible())
        w->widget->setFocus(Qt::OtherFocusReason);
    // A WM_KILLFOCUS handler may have moved the focus on or destroyed this window; WM_SETFOCUS is
    // then not sent to it.
    if (hWnd && IsWindow(hWnd) && s.focus == hWnd)
        SendMessage(hWnd, WM_SETFOCUS, WPARAM(reinterpret_cast<uintptr_t>(old)), 0);
    return old;
}

HWND GetFocus() {
    return S().focus;
}

HWND SetCapture(HWND hWnd) {
    HWND old = S().capture;
    // A bad handle leaves the capture where it was. Unlike ReleaseCapture, this sends no
    // WM_CAPTURECHANGED to the window that loses it.
    if (VLFindWindow(hWnd)) S().capture = hWnd;
    return old;
}

HWND GetCapture() {
    return S().capture;
}

BOOL ReleaseCapture() {
    HWND old = S().capture;
    // Cleared first, so the handler below finds no capture and can take a new one.
    S().capture = nullptr;
    if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetDesktopWindow() {
    return nullptr;
}

namespace {
bool g_inSendMessage = false;
}

BOOL InSendMessage() {
    return g_inSendMessage;
}

void VLSetInSendMessageForTest(bool on) {
    g_inSendMessage = on;
}

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (Foreign(hWnd)) {
        // A sent message would run the peer's code inside our call; only posts cross.
        std::fprintf(stderr, "SendMessage(%#x) to another process's window %#x is not offered\n", msg,
                     unsigned(reinterpret_cast<uintptr_t>(hWnd)));
        return 0;
    }
    // The procedure runs before this returns, without touching the queues; everything it did,
    // including destroying windows, has happened by then.
    VLWindow* w = VLFindWindow(hWnd);
    return w ? Call(w->proc, w, msg, wp, lp) : 0;
}

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (Foreign(hWnd)) return VLIpcPost(ForeignPost(DWORD(reinterpret_cast<uintptr_t>(hWnd)), msg, wp, lp));
    // A null handle is allowed and queues a message for the thread; DispatchMessage finds no
    // window for it, so the caller's loop has to act on it.
    if (hWnd && !VLFindWindow(hWnd)) return FALSE;
    MSG m;
    Fill(&m, hWnd, msg, wp, lp);
    S().posted.push_back(m);
    return TRUE;
}

BOOL PeekMessage(LPMSG m, HWND h, UINT lo, UINT hi, UINT remove) {
    if (!m || (h && !VLFindWindow(h))) return FALSE;
    // Without an application there are no Qt events to run, and this layer's own queues are
    // enough.
    if (!QCoreApplication::instance()) return Next(m, h, lo, hi, remove, true);
    // Qt's pending internal events run first, as they may add messages that the search below
    // should find.
    QCoreApplication::sendPostedEvents();
    if (Next(m, h, lo, hi, remove, true)) return TRUE;
    // A peek at an empty queue lets the window system hand over its input and exposures first, so a
    // program that pumps by peeking during long work still sees the user's clicks and repaints. Asking
    // it costs, so it is asked at most every few milliseconds of real time.
    static std::chrono::steady_clock::time_point asked;
    const auto now = std::chrono::steady_clock::now();
    if (now - asked < std::chrono::milliseconds(4)) return FALSE;
    // One time stamp serves all callers, so nested or alternating loops share the limit.
    asked = now;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return Next(m, h, lo, hi, remove, true);
}

BOOL GetMessage(LPMSG m, HWND h, UINT lo, UINT hi) {
    if (!m) return -1;
    // Timers are kept in this layer's own list, which Qt does not know, so the loop keeps coming
    // back to PeekMessage to see whether one is due.
    while (!PeekMessage(m, h, lo, hi, PM_REMOVE)) {
        // Waiting on a window that has been destroyed would not end, hence the error. A caller's
        // loop has to tell -1 from TRUE.
        if (h && !IsWindow(h)) return -1;
        EnsureApplication();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return m->message != WM_QUIT;
}

BOOL TranslateMessage(const MSG* m) {
    if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
    // The character of the key was queued with it by the input layer; nothing more to add here.
    return TRUE;
}

LRESULT DispatchMessage(const MSG* m) {
    if (!m) return 0;
    State& s = S();
    // Saved and put back because a handler may run a loop of its own, and the outer message has to
    // be current again when it returns.
    MSG saved = s.current;
    s.current = *m;
    LRESULT r = 0;
    // A timer with a callback is run directly and the window procedure does not see it; this also
    // serves timers without a window.
    if (m->message == WM_TIMER && m->lParam) {
        reinterpret_cast<TIMERPROC>(m->lParam)(m->hwnd, WM_TIMER, m->wParam, m->time);
    } else if (VLWindow* w = VLFindWindow(m->hwnd, m->hwnd != nullptr)) {
        if (m->message == WM_PAINT) {
            r = Call(w->proc, w, WM_PAINT, 0, 0);
            // A window that does not paint is validated so the message is not generated again.
            if ((w = VLFindWindow(m->hwnd, false))) w->needPaint = false;
        } else {
            r = Call(w->proc, w, m->message, m->wParam, m->lParam);
        }
    }
    s.current = saved;
    return r;
}

DWORD GetCurrentThreadId() {
    // The slot with zero serial bits, so a thread id differs from every window handle, and
    // DeliverForeign can recognise a thread's message.
    return OwnSlot() << 20;
}

BOOL PostThreadMessage(DWORD idThread, UINT msg, WPARAM wp, LPARAM lp) {
    // A thread id has a slot and no serial; a window handle or zero passed by mistake is refused
    // here.
    if ((idThread & kSerialMax) || !(idThread >> 20)) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    if ((idThread >> 20) == OwnSlot()) {
        MSG m;
        Fill(&m, nullptr, msg, wp, lp);
        S().posted.push_back(m);
        return TRUE;
    }
    if (VLIpcPost(ForeignPost(idThread, msg, wp, lp))) return TRUE;
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
}

void PostQuitMessage(int code) {
    // A flag and not a queued message, so Next can hold WM_QUIT back until both queues are empty.
    // A second call before then replaces the code.
    S().quit = true;
    S().quitCode = code;
}

// The same name gives the same number for the life of the process, whatever its case. The first
// name gets 0xC000, and 0x4000 names fill the range up to 0xFFFF; after that the result is 0.
UINT RegisterWindowMessage(LPCSTR name) {
    if (!name || !*name) return 0;
    auto& r = S().registered;
    std::string key = Upper(name);
    auto it = std::find(r.begin(), r.end(), key);
    if (it != r.end()) return UINT(0xC000 + (it - r.begin()));
    if (r.size() >= 0x4000) return 0;
    r.push_back(key);
    return UINT(0xC000 + r.size() - 1);
}

DWORD GetMessageTime() {
    return S().current.time;
}
DWORD GetMessagePos() {
    return DWORD(MAKELONG(WORD(S().current.pt.x), WORD(S().current.pt.y)));
}

BOOL InvalidateRect(HWND hWnd, const RECT* r, BOOL erase) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w) return FALSE;
    RECT cl;
    GetClientRect(hWnd, &cl);
    // A null rectangle means the whole client area. The part outside the client area is cut off,
    // and if nothing is left the window is not marked but the call still succeeds.
    RECT add = r ? *r : cl;
    IntersectRect(&add, &add, &cl);
    if (IsRectEmpty(&add)) return TRUE;
    if (w->needPaint)
        UnionRect(&w->update, &w->update, &add);
    else
        w->update = add;
    w->needPaint = true;
    // Once erasing has been asked for it stays so until the next BeginPaint, even if later calls
    // do not ask.
    w->erase = w->erase || erase;
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT*) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w) return FALSE;
    // The rectangle passed in is not looked at: the whole window counts as painted.
    w->needPaint = false;
    w->update = RECT{};
    return TRUE;
}

namespace {

// The pending paints of a window and of its visible children, top first.
void PaintTree(HWND h) {
    VLWindow* w = VLFindWindow(h, false);
    // A hidden window ends the descent, so its children keep their pending paints until it is
    // shown.
    if (!w || !(w->style & WS_VISIBLE)) return;
    if (w->needPaint) {
        MSG m;
        Fill(&m, h, WM_PAINT, 0, 0);
        DispatchMessage(&m);
        if (!(w = VLFindWindow(h, false))) return;
    }
    // A copy, since a paint handler may create or destroy children.
    const std::vector<HWND> children = w->children;
    for (HWND c : children)
        PaintTree(c);
}

// Puts a shown top-level window on the screen now. A window system shows a new window only once it has
// told the program that the window is there, which it does through events that the caller's loop has not
// run yet; a program that updates a window and then works on (a splash over a long start-up) would leave a
// blank rectangle on the screen until then.
void PresentNow(HWND hWnd) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() == "offscreen") return;
    VLWindow* w = VLFindWindow(hWnd, false);
    if (!w || !w->widget || !w->widget->isVisible()) return;
    // A window already on the screen is brought up to date by the loop as usual.
    if (!w->widget->windowHandle() || w->widget->windowHandle()->isExposed()) return;
    // The children draw into their backing images before the wait, so the first exposure already
    // shows them.
    for (HWND c : std::vector<HWND>(w->children))
        PaintTree(c);
    if (!(w = VLFindWindow(hWnd, false)) || !w->widget) return;
    // The events run below may delete the widget; QPointer turns null when that happens.
    QPointer<QWidget> widget = w->widget;
    // An upper limit, so a window system that does not expose the window cannot hold the program
    // here.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (widget && widget->windowHandle() && !widget->windowHandle()->isExposed() &&
           std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    // Draws at once, where update would wait for a later turn of the event loop.
    if (widget && widget->isVisible()) widget->repaint();
}

} // namespace

// Dispatches the paint directly without going through the queue, so the window is drawn when this
// returns. If nothing is pending no WM_PAINT is sent, but a top-level window may still have to be
// presented.
BOOL UpdateWindow(HWND hWnd) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w) return FALSE;
    if (w->needPaint && (w->style & WS_VISIBLE)) {
        MSG m;
        Fill(&m, hWnd, WM_PAINT, 0, 0);
        DispatchMessage(&m);
        if (!(w = VLFindWindow(hWnd, false))) return TRUE;
    }
    if (!w->parent && (w->style & WS_VISIBLE)) PresentNow(hWnd);
    return TRUE;
}

BOOL BringWindowToTop(HWND hWnd) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w) return FALSE;
    if (w->widget) w->widget->raise();
    return TRUE;
}

namespace {
HWND g_foreground = nullptr;
}

BOOL SetForegroundWindow(HWND hWnd) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w) return FALSE;
    if (w->widget) {
        w->widget->raise();
        w->widget->activateWindow();
    }
    g_foreground = hWnd;
    return TRUE;
}

HWND GetForegroundWindow() {
    // The handle may outlive its window, so it is checked on each request and a destroyed window
    // reads as none.
    return g_foreground && IsWindow(g_foreground) ? g_foreground : nullptr;
}

// The old window hears of its deactivation before the new one is activated. Its handler may
// destroy the new window, which is why that one is tested again. The result is the window active
// before, or null if the new one does not exist.
HWND SetActiveWindow(HWND hWnd) {
    const HWND old = GetForegroundWindow();
    if (!SetForegroundWindow(hWnd)) return nullptr;
    if (old != hWnd) {
        if (old) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, LPARAM(hWnd));
        if (IsWindow(hWnd)) SendMessage(hWnd, WM_ACTIVATE, WA_ACTIVE, LPARAM(old));
    }
    return old;
}

HWND GetActiveWindow() {
    return GetForegroundWindow();
}

void VLFlushWindowSystem() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BOOL GetUpdateRect(HWND hWnd, LPRECT r, BOOL) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w) return FALSE;
    if (r) *r = w->needPaint ? w->update : RECT{};
    return w->needPaint;
}

// Each window has one backing image and one DC on it, made on first need and shared by BeginPaint
// and GetDC. The image follows the client size, with at least one pixel each way so that it always
// has memory.
static HDC BackingDC(VLWindow* w) {
    RECT cl;
    GetClientRect(w->hwnd, &cl);
    int cx = std::max<LONG>(1, cl.right), cy = std::max<LONG>(1, cl.bottom);
    if (cx != w->backCx || cy != w->backCy) {
        std::vector<DWORD> bits(size_t(cx) * size_t(cy), 0xFFC0C0C0);
        // The part common to the old and new sizes is kept, so what was drawn through GetDC
        // remains until the window paints again.
        for (int y = 0; y < std::min(cy, w->backCy); ++y)
            for (int x = 0; x < std::min(cx, w->backCx); ++x)
                bits[size_t(y) * cx + x] = w->backing[size_t(y) * w->backCx + x];
        w->backing = std::move(bits);
        w->backCx = cx;
        w->backCy = cy;
        // The move above released the old pixels, so the DC has to be pointed at the new memory
        // before anything is drawn.
        if (w->paintDC) VLResetSurfaceDC(w->paintDC, w->backing.data(), cx, cy, cx * 4);
    }
    if (!w->paintDC) w->paintDC = VLCreateSurfaceDC(w->backing.data(), cx, cy, cx * 4);
    return w->paintDC;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* ps) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w || !ps) return nullptr;
    *ps = PAINTSTRUCT{};
    ps->hdc = BackingDC(w);
    ps->rcPaint = w->needPaint ? w->update : RECT{};
    bool erase = w->erase;
    // The pending state is cleared before WM_ERASEBKGND is sent, so an area invalidated by that
    // handler is kept for the next paint and not lost.
    w->needPaint = false;
    w->erase = false;
    w->update = RECT{};
    HRGN clip = CreateRectRgnIndirect(&ps->rcPaint);
    // Drawing is limited to the update rectangle. If nothing was pending the rectangle is empty,
    // and so is the region.
    VLSetVisibleRegion(ps->hdc, clip);
    DeleteObject(clip);
    if (erase)
        ps->fErase = !SendMessage(hWnd, WM_ERASEBKGND, WPARAM(reinterpret_cast<uintptr_t>(ps->hdc)), 0);
    return ps->hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w || !ps) return FALSE;
    // The DC is shared and lives on, so the limit from BeginPaint has to be lifted or a later
    // GetDC would inherit it.
    VLSetVisibleRegion(ps->hdc, nullptr);
    // Until now the drawing is just in the backing image; this schedules the paintEvent that puts
    // it on the screen.
    if (w->widget) w->widget->update();
    return TRUE;
}

HDC GetDC(HWND hWnd) {
    VLWindow* w = VLFindWindow(hWnd);
    return w ? BackingDC(w) : nullptr;
}

int ReleaseDC(HWND hWnd, HDC hdc) {
    VLWindow* w = VLFindWindow(hWnd);
    // Any DC other than the window's own is refused. The DC is not destroyed; releasing it
    // schedules the repaint that shows what was drawn.
    if (!w || hdc != w->paintDC) return 0;
    if (w->widget) w->widget->update();
    return 1;
}

const DWORD* VLWindowPixels(HWND hWnd, int* cx, int* cy) {
    VLWindow* w = VLFindWindow(hWnd, false);
    if (!w || w->backing.empty()) return nullptr;
    *cx = w->backCx;
    *cy = w->backCy;
    // The pointer goes straight into the backing and is invalid once the client size changes or
    // the window is freed.
    return w->backing.data();
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    State& s = S();
    if (hWnd && !VLFindWindow(hWnd)) return 0;
    // Lets a test make the next few calls fail, one count per call.
    if (s.failTimers > 0) {
        --s.failTimers;
        return 0;
    }
    // Win32 keeps every span inside its limits, so a wrapped or tiny span never reaches the event loop.
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    if (!hWnd) {
        // Without a window the caller's id is ignored and a fresh one returned, which is needed
        // for KillTimer.
        id = ++s.nextTimerId;
    } else if (id == 0) {
        // Id 0 is stored as 1, so it names the same timer as id 1, and KillTimer needs the
        // returned value.
        id = 1;
    }
    ULONGLONG now = Now();
    for (Timer& t : s.timers) {
        if (t.hwnd == hWnd && t.id == id) {
            // Setting an existing timer restarts its span and replaces its callback, but keeps its
            // place among timers due at the same moment.
            t = Timer{hWnd, id, elapse, proc, now + elapse, t.order};
            return id;
        }
    }
    s.timers.push_back(Timer{hWnd, id, elapse, proc, now + elapse, s.timerOrder++});
    return id;
}

// WM_TIMER is made when a loop asks for it and is not queued by the timer, so removing the entry
// leaves no late message waiting in the queues.
BOOL KillTimer(HWND hWnd, UINT_PTR id) {
    auto& t = S().timers;
    auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hWnd && x.id == id; });
    if (it == t.end()) return FALSE;
    t.erase(it);
    return TRUE;
}

int VLTimerInterval(HWND hWnd, UINT_PTR id) {
    for (const Timer& t : S().timers)
        if (t.hwnd == hWnd && t.id == id) return int(t.elapse);
    return 0;
}

void VLFailSetTimer(int n) {
    S().failTimers = n;
}

// Runs what is queued and pending to paint, without timers, and returns how many messages were
// dispatched. A handler that keeps posting keeps it running.
int VLPumpMessages() {
    int n = 0;
    MSG m;
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents();
    while (Next(&m, nullptr, 0, 0, PM_REMOVE, false)) {
        if (m.message == WM_QUIT) {
            // Taking WM_QUIT cleared the flag; it is set again so that the outer loop ends too.
            PostQuitMessage(int(m.wParam));
            break;
        }
        DispatchMessage(&m);
        ++n;
    }
    return n;
}

// Lets the given time pass on the layer's clock and runs each timer at its due moment, by sleeping
// from one due time to the next. With 100 ms and a timer of 40, it fires at 40 and 80, and the
// last 20 ms are slept at the end.
void PumpTimers(DWORD ms) {
    ULONGLONG target = Now() + ms;
    for (;;) {
        VLPumpMessages();
        // One past the end stands for "no timer in range", so a timer due exactly at the end still
        // runs.
        ULONGLONG next = target + 1;
        for (const Timer& t : S().timers)
            next = std::min(next, t.due);
        if (next > target) break;
        ULONGLONG now = Now();
        if (next > now) VLGetClock().Sleep(DWORD(next - now));
        MSG m;
        // Several timers may be due at once; all are run before the next due time is worked out.
        while (Next(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE, true))
            DispatchMessage(&m);
    }
    ULONGLONG now = Now();
    if (target > now) VLGetClock().Sleep(DWORD(target - now));
}

BOOL GetCursorPos(LPPOINT pt) {
    if (!pt) return FALSE;
    *pt = S().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    VLNoteCursor(x, y);
    return TRUE;
}

void VLSetCursorPosForTest(int x, int y) {
    VLNoteCursor(x, y);
}

SHORT GetKeyState(int vk) {
    BYTE k = S().keys[vk & 0xFF];
    // The held state goes to the sign bit, so a caller may test for a negative result; the toggle
    // state is bit 0.
    return SHORT((k & 0x80 ? 0x8000 : 0) | (k & 1));
}

SHORT GetAsyncKeyState(int vk) {
    // Reads the same table as GetKeyState, so for keys it too follows the messages taken, but it
    // leaves out the toggle bit.
    return SHORT(S().keys[vk & 0xFF] & 0x80 ? 0x8000 : 0);
}

void VLSetKeyStateForTest(int vk, bool down) {
    VLNoteKey(vk, down);
}

const std::vector<UINT>& VLBeepValues() {
    return S().beeps;
}

int VLWindowCount() {
    int n = 0;
    for (auto& [serial, w] : S().windows)
        n += !w->dead;
    return n;
}

// Returns the layer to an empty state between tests. Classes, registered message names and the
// serial counter are kept, so a handle from an earlier test does not come back to life.
void VLResetWindowsForTests() {
    State& s = S();
    std::vector<HWND> tops;
    for (auto& [serial, w] : s.windows)
        if (!w->dead && !w->parent) tops.push_back(w->hwnd);
    g_inSendMessage = false;
    for (HWND h : tops)
        DestroyWindow(h);
    // Cleared after the windows are destroyed, since their handlers may have posted messages or
    // started timers on the way.
    s.posted.clear();
    s.input.clear();
    s.timers.clear();
    s.failTimers = 0;
    s.quit = false;
    s.focus = s.capture = nullptr;
    s.sizeMove = State::SizeMove{};
    s.cursor = POINT{};
    std::fill(std::begin(s.keys), std::end(s.keys), BYTE(0));
    s.beeps.clear();
    VLResetMenusForTests();
    // The next call to Now starts again from zero with the clock's current tick, so a test clock
    // that was set back does not look like a wrap.
    s.started = false;
    s.now = 0;
}

void VLEnsureWidgetApplication() {
    EnsureApplication();
}

namespace {
// The top-most pop-up made visible last; a press in another top-level window deactivates it.
HWND g_activePopup = nullptr;
} // namespace

void VLNoteActivePopup(HWND hWnd) {
    g_activePopup = hWnd;
}

void VLNoteActivatingPress(HWND pressed) {
    const HWND popup = g_activePopup;
    if (!popup) return;
    if (!IsWindow(popup)) {
        g_activePopup = nullptr;
        return;
    }
    HWND top = pressed;
    // Climbs from the pressed window to its top-level one; a press anywhere inside the pop-up
    // therefore leaves it active.
    while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD) && GetParent(top))
        top = GetParent(top);
    if (top == popup) return;
    // Forgotten before the message is queued, so a pop-up is deactivated once and not on each
    // later press.
    g_activePopup = nullptr;
    // Ahead of the press, as the window system deactivates before the click arrives.
    VLQueueInput(MSG{popup, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), LPARAM(reinterpret_cast<intptr_t>(top)),
                     GetTickCount(), POINT{}});
}

// The point is in the parent's client area. Outside it the answer is null, inside it but on no
// child the answer is the parent itself. Grandchildren are not searched.
HWND ChildWindowFromPoint(HWND hWndParent, POINT pt) {
    if (!IsWindow(hWndParent)) return nullptr;
    RECT client{};
    GetClientRect(hWndParent, &client);
    if (pt.x < client.left || pt.y < client.top || pt.x >= client.right || pt.y >= client.bottom) return nullptr;
    POINT screen = pt;
    ClientToScreen(hWndParent, &screen);
    // Hidden and disabled children count, as the first in z-order that holds the point.
    for (HWND c = GetWindow(hWndParent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(c, &r);
        if (screen.x >= r.left && screen.y >= r.top && screen.x < r.right && screen.y < r.bottom) return c;
    }
    return hWndParent;
}

const MSG* VLGetCurrentMessage() {
    return &S().current;
}
