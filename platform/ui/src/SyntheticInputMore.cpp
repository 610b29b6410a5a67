// Clicks with keys held, double clicks, drags and bare moves, through Qt's own mouse events.

#include <QCoreApplication>
#include <QMouseEvent>

#include "VLWidget.h"
#include "WindowTable.h"
#include "ui/ControlTestHooks.h"
#include "ui/UiTestHooks.h"

namespace {

// Builds mouse gestures from single Qt mouse events, each delivered synchronously to the window's
// widget. Send looks the window up afresh every time and returns false when it or its widget is
// gone, so a gesture can go on after a handler has destroyed the window. The functions below
// differ in the order of events, the buttons and modifiers reported, and whether queued messages
// are pumped in between.
bool Send(HWND h, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held,
          Qt::KeyboardModifiers mods) {
    VLWindow* w = VLFindWindow(h, false);
    if (!w || !w->widget) return false;
    int l, t, r, b;
    VLNonClient(*w, l, t, r, b);
    QPointF local(x + l, y + t);
    QMouseEvent e(type, local, w->widget->mapToGlobal(local), button, held, mods);
    QCoreApplication::sendEvent(w->widget, &e);
    return true;
}

} // namespace

void VLClickWithKeysForTest(HWND h, int x, int y, WPARAM mk) {
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    if (mk & MK_SHIFT) mods |= Qt::ShiftModifier;
    if (mk & MK_CONTROL) mods |= Qt::ControlModifier;
    // The modifiers above travel inside the Qt event; this also sets the key state, for code that
    // asks for the key itself.
    if (mk & MK_SHIFT) VLSetKeyStateForTest(VK_SHIFT, true);
    if (mk & MK_CONTROL) VLSetKeyStateForTest(VK_CONTROL, true);
    if (Send(h, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton, mods))
        Send(h, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton, mods);
    // Queued messages are handled while the keys still count as held; releasing them first would
    // let those handlers see a plain click.
    VLPumpMessages();
    if (mk & MK_SHIFT) VLSetKeyStateForTest(VK_SHIFT, false);
    if (mk & MK_CONTROL) VLSetKeyStateForTest(VK_CONTROL, false);
}

// A double click is a full click followed by a double-click event in place of the second press,
// then its release, which is the order Qt delivers.
void VLDoubleClickForTest(HWND h, int x, int y) {
    if (!Send(h, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier)) return;
    Send(h, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    Send(h, QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Send(h, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}

// Here the keys are reported only in the events' modifiers; the key state isn't touched and
// nothing is pumped.
void VLDoubleClickWithKeysForTest(HWND h, int x, int y, WPARAM mk) {
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    if (mk & MK_SHIFT) mods |= Qt::ShiftModifier;
    if (mk & MK_CONTROL) mods |= Qt::ControlModifier;
    if (!Send(h, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton, mods)) return;
    Send(h, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton, mods);
    Send(h, QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton, mods);
    Send(h, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton, mods);
}

void VLRightClickForTest(HWND h, int x, int y) {
    if (Send(h, QEvent::MouseButtonPress, x, y, Qt::RightButton, Qt::RightButton, Qt::NoModifier))
        Send(h, QEvent::MouseButtonRelease, x, y, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
}

void VLPressMoveReleaseForTest(HWND h, int x0, int y0, int x1, int y1) {
    if (!Send(h, QEvent::MouseButtonPress, x0, y0, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier)) return;
    VLPumpMessages();
    // A move has no button that caused it, so the left button appears only among those held; that
    // marks it as a drag.
    Send(h, QEvent::MouseMove, x1, y1, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    VLPumpMessages();
    Send(h, QEvent::MouseButtonRelease, x1, y1, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}

// Sends one half of a click, so a caller can do something while the button is down.
void VLMouseButtonForTest(HWND h, int x, int y, bool down) {
    Send(h, down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, x, y, Qt::LeftButton,
         down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
}

void VLMouseMoveForTest(HWND h, int x, int y) {
    Send(h, QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
}
