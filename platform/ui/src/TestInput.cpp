// More user input through Qt's events for tests, and a window tree composed into one PNG.

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "VLWidget.h"
#include "WindowTable.h"
#include "ui/UiTestHooks.h"

namespace {

// Sends made-up key and mouse events to the Qt widgets behind window handles, and turns windows
// into pictures. Each event looks its handle up afresh and is dropped when the window or its
// widget is gone, and sendEvent delivers it before the next one is made. For pictures,
// ComposeImage prepares a canvas and Compose fills it by walking the window tree; saving a PNG and
// handing out raw pixels both build on that. The screen grab bypasses the walk and takes what the
// screen shows.
Qt::KeyboardModifiers Mods(int m) {
    Qt::KeyboardModifiers q;
    if (m & VLKEY_SHIFT) q |= Qt::ShiftModifier;
    if (m & VLKEY_CONTROL) q |= Qt::ControlModifier;
    if (m & VLKEY_ALT) q |= Qt::AltModifier;
    return q;
}

void SendKey(HWND h, QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text) {
    VLWindow* w = VLFindWindow(h, false);
    if (!w || !w->widget) return;
    QKeyEvent e(type, key, mods, text);
    QCoreApplication::sendEvent(w->widget, &e);
}

// Takes client coordinates, but the widget includes the non-client frame, so the left and top
// frame widths are added. With a frame of 2 left and 20 on top, client point (10, 5) becomes
// widget point (12, 25).
void Mouse(HWND h, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons) {
    VLWindow* w = VLFindWindow(h, false);
    if (!w || !w->widget) return;
    int l, t, r, b;
    VLNonClient(*w, l, t, r, b);
    QPointF local(x + l, y + t);
    QMouseEvent e(type, local, w->widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w->widget, &e);
}

// Draws a window's client pixels at origin, then its children over them by recursion. A hidden
// window ends the walk for its whole subtree.
void Compose(HWND h, QPainter& p, QPoint origin) {
    VLWindow* w = VLFindWindow(h, false);
    if (!w || !(w->style & WS_VISIBLE)) return;
    UpdateWindow(h);
    // Updating can run the window's paint code, which may destroy the window, so the pointer from
    // before is not used again.
    if (!(w = VLFindWindow(h, false))) return;
    int cx, cy;
    if (const DWORD* px = VLWindowPixels(h, &cx, &cy)) {
        // The image only wraps the window's pixel memory, with rows of cx * 4 bytes, so it must be
        // drawn before that memory can change.
        QImage img(reinterpret_cast<const uchar*>(px), cx, cy, cx * 4, QImage::Format_RGB32);
        p.drawImage(origin, img);
    }
    // Children are drawn as the screen stacks them, the bottom one first.
    std::vector<HWND> kids;
    // Handles are gathered before any child is drawn, because painting a child may change the
    // widget's child list. The parent test leaves out widgets whose window belongs to another
    // parent.
    if (w->widget)
        for (QObject* o : w->widget->children())
            if (auto* vw = dynamic_cast<VLWidget*>(o); vw && vw->Handle() && VLFindWindow(vw->Handle(), false) &&
                                                      VLFindWindow(vw->Handle(), false)->parent == h)
                kids.push_back(vw->Handle());
    for (auto it = kids.begin(); it != kids.end(); ++it) {
        VLWindow* c = VLFindWindow(*it, false);
        if (!c) continue;
        int l, t, r, b;
        VLNonClient(*c, l, t, r, b);
        if (c->style & WS_VISIBLE) VLPaintNonClient(*c, p, origin.x() + c->rc.left, origin.y() + c->rc.top);
        // The child's client origin is its corner in the parent plus its own frame: a child at
        // (10, 20) with a frame of 2 draws its client pixels at (12, 22).
        Compose(*it, p, origin + QPoint(c->rc.left + l, c->rc.top + t));
    }
}

// Maps a virtual key to Qt's key code; 0 means there is no mapping, and the caller then sends
// nothing.
int QtKey(int vk, bool shift) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == VK_SPACE) return vk;
    if (vk >= VK_F1 && vk < VK_F1 + 24) return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_TAB:
        // Qt reports Tab with Shift held as a key of its own.
        return shift ? Qt::Key_Backtab : Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    default:
        return 0;
    }
}

} // namespace

void VLClickButtonForTest(HWND h) {
    RECT rc;
    if (!GetClientRect(h, &rc)) return;
    VLClickForTest(h, rc.right / 2, rc.bottom / 2);
}

void VLTypeTextForTest(HWND h, const char* utf8) {
    QString text = QString::fromUtf8(utf8 ? utf8 : "");
    for (QChar c : text) {
        // Qt's key codes for letters, digits and the blank are their upper-case character codes.
        int key = c.toUpper().unicode();
        // The focus is asked for again before each event, since handling the one before may have
        // moved it; h serves only when no window has the focus.
        SendKey(GetFocus() ? GetFocus() : h, QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        SendKey(GetFocus() ? GetFocus() : h, QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    }
}

// Plays a key chord as a keyboard would. Control+Shift+A gives Shift down, Control down, A down, A
// up, Control up, Shift up.
void VLPressKeyForTest(HWND h, int vk, int modifiers, const char* utf8) {
    int qtKey = QtKey(vk, modifiers & VLKEY_SHIFT);
    if (!qtKey) return;
    QString text = QString::fromUtf8(utf8 ? utf8 : "");
    Qt::KeyboardModifiers held;
    const std::pair<int, int> keys[] = {
        {VLKEY_SHIFT, Qt::Key_Shift}, {VLKEY_CONTROL, Qt::Key_Control}, {VLKEY_ALT, Qt::Key_Alt}};
    for (auto [bit, key] : keys) {
        if (!(modifiers & bit)) continue;
        held |= Mods(bit);
        SendKey(h, QEvent::KeyPress, key, held, QString());
    }
    SendKey(h, QEvent::KeyPress, qtKey, held, text);
    SendKey(h, QEvent::KeyRelease, qtKey, held, text);
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) {
        if (!(modifiers & it->first)) continue;
        // Cleared before the event goes out, so a modifier's release carries only the modifiers
        // still held.
        held &= ~Mods(it->first);
        SendKey(h, QEvent::KeyRelease, it->second, held, QString());
    }
}

void VLDragMouseForTest(HWND h, int x0, int y0, int x1, int y1) {
    Mouse(h, QEvent::MouseButtonPress, x0, y0, Qt::LeftButton, Qt::LeftButton);
    // One move for about every 4 pixels of the longer axis, rounded up, and at least one. From (0,
    // 0) to (10, 3) that is 3 moves, at (3, 1), (6, 2) and (10, 3), so the last one lands on the
    // end point.
    int steps = std::max(1, (std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 3) / 4);
    for (int i = 1; i <= steps; ++i)
        Mouse(h, QEvent::MouseMove, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, Qt::NoButton,
              Qt::LeftButton);
    Mouse(h, QEvent::MouseButtonRelease, x1, y1, Qt::LeftButton, Qt::NoButton);
}

namespace {

// Covers the client area only and fails when that is empty. White remains wherever no window
// draws.
bool ComposeImage(HWND h, QImage& out) {
    RECT rc;
    if (!GetClientRect(h, &rc) || rc.right <= 0 || rc.bottom <= 0) return false;
    out = QImage(rc.right, rc.bottom, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    Compose(h, p, QPoint(0, 0));
    return true;
}

} // namespace

BOOL VLSaveWindowAsPng(HWND h, const char* path) {
    QImage out;
    if (!path || !ComposeImage(h, out)) return FALSE;
    // The format is named outright, so the file is a PNG whatever its extension.
    QImageWriter writer(QString::fromLocal8Bit(path), "png");
    return writer.write(out);
}

BOOL VLComposeWindowForTest(HWND h, std::vector<DWORD>& pixels, int& cx, int& cy) {
    QImage out;
    if (!ComposeImage(h, out)) return FALSE;
    cx = out.width();
    cy = out.height();
    pixels.assign(size_t(cx) * size_t(cy), 0);
    // Rows are packed without gaps, so pixel (x, y) ends up at index y * cx + x.
    for (int y = 0; y < cy; ++y)
        std::memcpy(pixels.data() + size_t(y) * size_t(cx), out.constScanLine(y), size_t(cx) * 4);
    return TRUE;
}

BOOL VLGrabWindowFromScreen(HWND h, const char* path) {
    VLWindow* w = VLFindWindow(h, false);
    if (!w || !w->widget || !path) return FALSE;
    // The grab shows the whole top-level window that holds h, not h alone.
    QWidget* top = w->widget->window();
    QScreen* screen = top->screen();
    if (!screen) return FALSE;
    QPixmap shot = screen->grabWindow(top->winId());
    if (shot.isNull()) return FALSE;
    QImageWriter writer(QString::fromLocal8Bit(path), "png");
    return writer.write(shot.toImage());
}
