/*
 * Qt events on one widget become Win32-style messages here, and the window's backing pixels are
 * painted with the frame around them. The event handlers look the window up by handle first and do
 * nothing once it is gone. Mouse presses, releases and moves share one path that offers the event
 * to the title-bar boxes, the caption drag, the scroll bars and the menu bar, in that order,
 * before a client message is built. Messages go through VLQueueInput for the message loop to take
 * later. Painting and hit testing use the same inset and box calculations, so both must change
 * together.
 */
#include "VLWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <vector>

#include "MenuInternal.h"
#include "WindowTable.h"
#include "base/Clock.h"
#include "base/CodePage.h"
#include "gdi/Gdi.h"
#include "gdi/Surface.h"
#include "gdi/SystemMetrics.h"
#include "ui/ListControls.h"
#include "ui/SizeMove.h"

namespace {

// Letters, digits and function keys map by offset because both sides are contiguous: Qt::Key_C
// gives 'A' + 2, which is 'C'. A result of 0 means the key has no virtual key; keyPressEvent then
// queues just its characters and keyReleaseEvent queues nothing.
int VirtualKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

QColor SysColor(int index) {
    COLORREF c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A child window's title-bar boxes, right to left: close, then maximise (restore when maximised) and minimise
// (restore when minimised) when its style has them. Rectangles are in window coordinates.
struct CaptionBox {
    QRect rc;
    WPARAM cmd;
};

// Empty unless the window is a child with both WS_CAPTION bits and WS_SYSMENU. PaintFrame draws
// these rectangles and Mouse tests presses against them, so the list is the single source for
// both.
std::vector<CaptionBox> CaptionBoxes(const VLWindow& w) {
    std::vector<CaptionBox> boxes;
    if (!(w.style & WS_CHILD) || (w.style & WS_CAPTION) != WS_CAPTION || !(w.style & WS_SYSMENU)) return boxes;
    int l, t, r, b;
    VLNonClient(w, l, t, r, b);
    const int edge = l ? l : 1, cx = w.rc.right - w.rc.left;
    constexpr int bw = 16, bh = 14;
    // For a child 200 wide with an edge of 3, close starts at 200 - 3 - 2 - 16 = 179, maximise at
    // 161 and minimise at 145. Without a maximise box, minimise takes 161.
    int x = cx - edge - 2 - bw;
    const int y = edge + 2;
    boxes.push_back({QRect(x, y, bw, bh), SC_CLOSE});
    x -= bw + 2;
    if (w.style & WS_MAXIMIZEBOX) {
        boxes.push_back({QRect(x, y, bw, bh), (w.style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE});
        x -= bw;
    }
    if (w.style & WS_MINIMIZEBOX) boxes.push_back({QRect(x, y, bw, bh), (w.style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE});
    return boxes;
}

void PaintCaptionBox(QPainter& p, const CaptionBox& box) {
    const QRect r = box.rc;
    p.fillRect(r, SysColor(COLOR_BTNFACE));
    p.setPen(SysColor(COLOR_BTNHIGHLIGHT));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(SysColor(COLOR_BTNSHADOW));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    QPen pen(SysColor(COLOR_BTNTEXT));
    pen.setWidth(1);
    p.setPen(pen);
    // The glyph is 8 by 7, centred in the 16 by 14 box by the offsets 4 and 3.
    const int x = r.left() + 4, y = r.top() + 3, gw = 8, gh = 7;
    switch (box.cmd) {
    case SC_CLOSE:
        // Each diagonal is drawn twice, one pixel apart, which makes the cross two pixels thick.
        for (int d = 0; d < 2; ++d) {
            p.drawLine(x + d, y, x + gw - 1 + d - 1, y + gh - 1);
            p.drawLine(x + d, y + gh - 1, x + gw - 1 + d - 1, y);
        }
        break;
    case SC_MAXIMIZE:
        p.drawRect(x, y, gw, gh);
        p.drawLine(x, y + 1, x + gw, y + 1);
        break;
    case SC_MINIMIZE:
        p.fillRect(x + 1, y + gh - 1, gw - 2, 2, SysColor(COLOR_BTNTEXT));
        break;
    default:  // restore: two overlapping windows
        p.drawRect(x + 2, y - 1, gw - 3, gh - 3);
        p.fillRect(x, y + 2, gw - 2, gh - 2, SysColor(COLOR_BTNFACE));
        p.drawRect(x, y + 2, gw - 3, gh - 3);
        p.drawLine(x, y + 3, x + gw - 3, y + 3);
        break;
    }
}

// The frame and caption the fixed metrics set aside, so a window on a display shows them.
void PaintFrame(const VLWindow& w, QPainter& p, int l, int t, int r, int b) {
    if (!l && !t && !r && !b) return;
    int cx = w.rc.right - w.rc.left, cy = w.rc.bottom - w.rc.top;
    // The top strip covers the caption and the menu bar, since t includes both. The right and
    // bottom strips likewise include the scroll bars' thickness, so the bars and the menu have to
    // be painted after this.
    p.fillRect(0, 0, cx, t, SysColor(COLOR_BTNFACE));
    p.fillRect(0, 0, l, cy, SysColor(COLOR_BTNFACE));
    p.fillRect(cx - r, 0, r, cy, SysColor(COLOR_BTNFACE));
    p.fillRect(0, cy - b, cx, b, SysColor(COLOR_BTNFACE));
    if (l) {
        p.setPen(SysColor(COLOR_BTNSHADOW));
        p.drawRect(0, 0, cx - 1, cy - 1);
    }
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
        int edge = l ? l : 1;
        QRect cap(edge, edge, cx - 2 * edge, 18);
        // An inactive window (an MDI child behind the active one) shows the inactive colours.
        p.fillRect(cap, SysColor(w.captionActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        QFont f("MS Sans Serif");
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(SysColor(w.captionActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        const std::vector<CaptionBox> boxes = CaptionBoxes(w);
        // The boxes run right to left, so the last one has the leftmost edge, and the text stops 4
        // pixels before it. With the caption's right at 196 and that box at 145, the margin is 55
        // and the text ends at 141.
        const int textRight = boxes.empty() ? 4 : cap.right() - boxes.back().rc.left() + 4;
        p.drawText(cap.adjusted(4, 0, -textRight, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromStdString(VLAnsiToUtf8(w.text)));
        for (const CaptionBox& box : boxes)
            PaintCaptionBox(p, box);
    }
}

// The scroll bars are drawn by the GDI layer into a temporary surface the size of the window, so
// their window coordinates need no shifting, and then the bar area is copied to the painter.
void PaintBars(const VLWindow& w, QPainter& p) {
    RECT rc[2];
    bool shown[2] = {VLWindowBarRect(w, SB_HORZ, &rc[0]), VLWindowBarRect(w, SB_VERT, &rc[1])};
    if (!shown[0] && !shown[1]) return;
    int cx = std::max<int>(1, w.rc.right - w.rc.left), cy = std::max<int>(1, w.rc.bottom - w.rc.top);
    std::vector<DWORD> bits(size_t(cx) * size_t(cy), 0);
    HDC dc = VLCreateSurfaceDC(bits.data(), cx, cy, cx * 4);
    VLPaintWindowBars(w, dc, POINT{0, 0});
    DeleteDC(dc);
    // The image borrows the memory of bits without copying it, so bits has to outlive the
    // drawImage call below.
    QImage img(reinterpret_cast<const uchar*>(bits.data()), cx, cy, cx * 4, QImage::Format_RGB32);
    QRect area;
    for (int i = 0; i < 2; ++i)
        if (shown[i])
            area |= QRect(rc[i].left, rc[i].top, rc[i].right - rc[i].left, rc[i].bottom - rc[i].top);
    if (shown[0] && shown[1])
        area |= QRect(rc[1].left, rc[0].top, rc[1].right - rc[1].left, rc[0].bottom - rc[0].top);
    p.drawImage(area.topLeft(), img, area);
}

} // namespace

VLWidget::VLWidget(HWND hwnd, QWidget* parent) : QWidget(parent), m_hwnd(hwnd) {
    // Tells Qt not to erase the background before paintEvent, which would flicker under the
    // backing image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive with no button held too, for WM_MOUSEMOVE and for the cursor request that
    // Mouse makes.
    setMouseTracking(true);
    // Qt gives the widget the keyboard by click but not by Tab.
    setFocusPolicy(Qt::ClickFocus);
}

void VLWidget::paintEvent(QPaintEvent*) {
    VLWindow* w = VLFindWindow(m_hwnd, false);
    // The backing is empty until the first BeginPaint or GetDC creates it; until then there is
    // nothing to show.
    if (!w || w->backing.empty()) return;
    int l, t, r, b;
    VLNonClient(*w, l, t, r, b);
    QImage img(reinterpret_cast<const uchar*>(w->backing.data()), w->backCx, w->backCy, w->backCx * 4,
               QImage::Format_RGB32);
    QPainter p(this);
    VLPaintNonClient(*w, p, 0, 0);
    // Drawn after the non-client parts, because with two scroll bars PaintBars copies their
    // bounding rectangle, which reaches over the area between them.
    p.drawImage(l, t, img);
}

void VLPaintNonClient(const VLWindow& w, QPainter& p, int x, int y) {
    int l, t, r, b;
    VLNonClient(w, l, t, r, b);
    p.save();
    p.translate(x, y);
    // The frame fills whole strips, so it comes first; the bars and the menu bar are laid over it.
    PaintFrame(w, p, l, t, r, b);
    PaintBars(w, p);
    if (int bar = w.hwnd ? VLMenuBarHeight(w.hwnd) : 0)
        VLPaintMenuBar(w.hwnd, p, l, t - bar, w.rc.right - w.rc.left - l - r);
    p.restore();
}

// Gives true just for a move that the drag has used up. The press that starts a drag and the
// release that ends it give false, so the window still receives them.
bool VLWidget::CaptionDrag(QMouseEvent* e, UINT msg, POINT pt) {
    VLWindow* w = VLFindWindow(m_hwnd, false);
    if (!w) return false;
    if (m_dragging) {
        if (msg == WM_MOUSEMOVE) {
            // Global positions are used because the widget itself moves under the cursor. The
            // offset is taken from the start of the drag: pressed at (500, 300) with the window at
            // (20, 30), a cursor at (510, 295) puts the window at (30, 25).
            QPointF d = e->globalPosition() - m_dragFrom;
            SetWindowPos(m_hwnd, nullptr, m_dragOrigin.x + int(d.x()), m_dragOrigin.y + int(d.y()), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return true;
        }
        if (msg == WM_LBUTTONUP) m_dragging = false;
        return false;
    }
    if (msg != WM_LBUTTONDOWN || e->button() != Qt::LeftButton || !(w->style & WS_CHILD) ||
        (w->style & WS_CAPTION) != WS_CAPTION)
        return false;
    int l, t, r, b;
    VLNonClient(*w, l, t, r, b);
    int edge = l ? l : 1;
    if (pt.y < edge || pt.y >= edge + 18 || pt.x < edge || pt.x >= w->rc.right - w->rc.left - edge)
        return false;
    m_dragging = true;
    m_dragFrom = e->globalPosition();
    m_dragOrigin = POINT{w->rc.left, w->rc.top};
    // The press still goes to the window, which activates it.
    return false;
}

void VLWidget::Mouse(QMouseEvent* e, UINT msg) {
    VLWindow* w = VLFindWindow(m_hwnd, false);
    if (!w) return;
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) VLNoteActivatingPress(m_hwnd);
    // A press on a title-bar box is the box's command, as the window's WM_SYSCOMMAND.
    if (msg == WM_LBUTTONDOWN && e->button() == Qt::LeftButton)
        for (const CaptionBox& box : CaptionBoxes(*w))
            if (box.rc.contains(e->position().toPoint())) {
                VLQueueInput(MSG{m_hwnd, WM_SYSCOMMAND, box.cmd, 0, GetTickCount(), POINT{}});
                return;
            }
    if (CaptionDrag(e, msg, POINT{LONG(e->position().x()), LONG(e->position().y())})) return;
    int l, t, r, b;
    VLNonClient(*w, l, t, r, b);
    // From here pt is in client coordinates, so points in the frame or menu bar are negative; the
    // menu bar is the rows from -bar to -1.
    POINT pt{LONG(e->position().x()) - l, LONG(e->position().y()) - t};
    // Presses of every button arrive as WM_LBUTTONDOWN, so a press of another button is passed on
    // as WM_NULL and does not count as a press on a scroll bar.
    if (VLWindowBarMouse(m_hwnd, msg == WM_LBUTTONDOWN && e->button() != Qt::LeftButton ? WM_NULL : msg,
                         POINT{LONG(e->position().x()), LONG(e->position().y())}))
        return;
    // A press in the menu bar opens its pop-up; the window's procedure does not see it.
    if (int bar = VLMenuBarHeight(m_hwnd); bar && pt.y < 0 && pt.y >= -bar && pt.x >= 0) {
        if (msg == WM_LBUTTONDOWN) VLMenuBarPress(m_hwnd, pt.x);
        return;
    }
    POINT screen = pt;
    ClientToScreen(m_hwnd, &screen);
    // While the layer moves the window, the display's own cursor point is the one to follow: a point
    // relative to the window may still be relative to where it was.
    if (VLSizingOrMovingWindow())
        screen = POINT{LONG(std::lround(e->globalPosition().x())), LONG(std::lround(e->globalPosition().y()))};
    VLNoteCursor(screen.x, screen.y);
    Qt::MouseButtons bs = e->buttons();
    WPARAM mk = (bs & Qt::LeftButton ? MK_LBUTTON : 0) | (bs & Qt::RightButton ? MK_RBUTTON : 0) |
                (bs & Qt::MiddleButton ? MK_MBUTTON : 0) |
                (e->modifiers() & Qt::ShiftModifier ? MK_SHIFT : 0) |
                (e->modifiers() & Qt::ControlModifier ? MK_CONTROL : 0);
    // The button state is recorded at once, unlike the keyboard's, which Next records when the key
    // message is taken.
    VLNoteKey(VK_LBUTTON, bs & Qt::LeftButton);
    VLNoteKey(VK_RBUTTON, bs & Qt::RightButton);
    if (msg == WM_LBUTTONDOWN && e->button() == Qt::RightButton) msg = WM_RBUTTONDOWN;
    if (msg == WM_LBUTTONUP && e->button() == Qt::RightButton) msg = WM_RBUTTONUP;
    if (msg == WM_LBUTTONDBLCLK && e->button() == Qt::RightButton) msg = WM_RBUTTONDBLCLK;
    // A window with the capture receives the mouse wherever it is, with the point converted to its
    // own client area.
    HWND target = GetCapture() ? GetCapture() : m_hwnd;
    if (target != m_hwnd) {
        ScreenToClient(target, &screen);
        pt = screen;
    }
    if (msg == WM_MOUSEMOVE && target == m_hwnd) {
        // The window may set the cursor for the point (HTCLIENT); one it set goes when it no longer does.
        constexpr UINT kHitClient = 1;
        const HWND self = m_hwnd;
        // Sent at once rather than queued, since the answer decides the cursor. The handler may
        // destroy the window, which clears m_hwnd, so the handle is kept in self and looked up
        // again.
        const bool set = SendMessage(self, WM_SETCURSOR, WPARAM(self), MAKELPARAM(kHitClient, WM_MOUSEMOVE)) != 0;
        if (!VLFindWindow(self, false)) return;
        if (!set && m_cursorSet) unsetCursor();
        m_cursorSet = set;
    }
    MSG m{target, msg, mk, MAKELPARAM(WORD(pt.x), WORD(pt.y)), GetTickCount(), POINT{}};
    GetCursorPos(&m.pt);
    // With a capture the message stays in client form, so a drag that crosses a caption or sizing
    // edge is not broken up.
    if (!GetCapture()) m = VLNonClientForm(m, m.pt);
    VLQueueInput(m);
}

void VLWidget::mousePressEvent(QMouseEvent* e) {
    Mouse(e, WM_LBUTTONDOWN);
}
void VLWidget::mouseReleaseEvent(QMouseEvent* e) {
    Mouse(e, WM_LBUTTONUP);
}
void VLWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    Mouse(e, WM_LBUTTONDBLCLK);
}
void VLWidget::mouseMoveEvent(QMouseEvent* e) {
    Mouse(e, WM_MOUSEMOVE);
}

// The wheel goes to the window under the mouse, in whole notches.
void VLWidget::wheelEvent(QWheelEvent* e) {
    if (!VLFindWindow(m_hwnd, false)) return;
    m_wheel += e->angleDelta().y();
    // The division truncates towards zero, so the remainder keeps its sign. Two turns of 80 give
    // nothing and then one notch of 120, with 40 left over.
    const int notches = m_wheel / WHEEL_DELTA;
    if (!notches) return;
    m_wheel -= notches * WHEEL_DELTA;
    POINT screen{LONG(e->globalPosition().x()), LONG(e->globalPosition().y())};
    MSG m{m_hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(notches * WHEEL_DELTA))),
          MAKELPARAM(WORD(screen.x), WORD(screen.y)), GetTickCount(), screen};
    VLQueueInput(m);
}

void VLWidget::keyPressEvent(QKeyEvent* e) {
    if (!VLFindWindow(m_hwnd, false)) return;
    int vk = VirtualKey(e->key());
    // Without a focus window the key goes to this one; Next may still redirect it to the window
    // that has the focus when it is taken.
    HWND target = GetFocus() ? GetFocus() : m_hwnd;
    // With Alt held (or for Alt itself) the keys are system keys, as on Win32.
    bool sys = (e->modifiers() & Qt::AltModifier) || vk == VK_MENU;
    // Bit 0 is a repeat count of one, and bit 29 says that Alt was down.
    LPARAM context = sys ? LPARAM(1 | 1 << 29) : LPARAM(1);
    if (vk)
        VLQueueInput(
            MSG{target, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(vk), context, GetTickCount(), POINT{}});
    // The character follows its key down, in the window's code page; a character outside it becomes '?'.
    std::string ansi = VLUtf8ToAnsi(e->text().toStdString());
    // The cast to BYTE keeps characters above 0x7F from being sign-extended into wParam.
    for (char c : ansi)
        VLQueueInput(
            MSG{target, sys ? WM_SYSCHAR : WM_CHAR, WPARAM(BYTE(c)), context, GetTickCount(), POINT{}});
}

void VLWidget::keyReleaseEvent(QKeyEvent* e) {
    if (!VLFindWindow(m_hwnd, false)) return;
    int vk = VirtualKey(e->key());
    if (!vk) return;
    HWND target = GetFocus() ? GetFocus() : m_hwnd;
    bool sys = (e->modifiers() & Qt::AltModifier) || vk == VK_MENU;
    // Bits 30 and 31 mark a key that was down and is now released; the system form adds bit 29 for
    // Alt.
    VLQueueInput(MSG{target, sys ? WM_SYSKEYUP : WM_KEYUP, WPARAM(vk), LPARAM(sys ? 0xE0000001 : 0xC0000001),
                     GetTickCount(), POINT{}});
}
