// User input made through Qt's own events, so it takes the path a person's input takes.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "VLWidget.h"
#include "WindowTable.h"
#include "ui/UiTestHooks.h"

// Sends a left click or a key stroke straight to a window's Qt widget, as a press followed by a
// release. QCoreApplication::sendEvent runs the handlers before it returns, so each function looks
// the window up again between the two events. Click coordinates are relative to the client area
// and are shifted by the non-client margins: with margins of 2 and 20, (5, 5) becomes (7, 25).
void VLClickForTest(HWND hWnd, int x, int y) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w || !w->widget) return;
    int l, t, r, b;
    VLNonClient(*w, l, t, r, b);
    QPointF local(x + l, y + t);
    QPointF global = w->widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w->widget, &press);
    // The press may have destroyed the window, which would leave the old pointer dangling.
    if (!(w = VLFindWindow(hWnd, false)) || !w->widget) return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w->widget, &release);
}

void VLKeyForTest(HWND hWnd, int qtKey, const char* utf8Text) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w || !w->widget) return;
    // Null text counts as empty, for keys that type nothing.
    QString text = QString::fromUtf8(utf8Text ? utf8Text : "");
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w->widget, &press);
    if (!(w = VLFindWindow(hWnd, false)) || !w->widget) return;
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w->widget, &release);
}
