#pragma once
// The Qt widget behind a window: shows the window's backing image and turns Qt input into messages.

#include <QWidget>

#include "ui/WinUser.h"

class VLWidget : public QWidget {
public:
    VLWidget(HWND hwnd, QWidget* parent);
    HWND Handle() const { return m_hwnd; }
    // The window is gone; events that still arrive are ignored.
    void Detach() { m_hwnd = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void Mouse(QMouseEvent* e, UINT msg);
    // A child window with a title bar is moved by dragging it (an MDI child in its client).
    bool CaptionDrag(QMouseEvent* e, UINT msg, POINT ptWindow);
    HWND m_hwnd;
    bool m_dragging = false;
    QPointF m_dragFrom;
    POINT m_dragOrigin{};
    int m_wheel = 0;  // a touchpad's part of a notch, kept for the next event
    bool m_cursorSet = false; // the window's WM_SETCURSOR set the cursor for the last move
};

class QPainter;
struct VLWindow;
// The frame, caption, window bars and menu bar of a window whose top-left corner is at (x, y).
void VLPaintNonClient(const VLWindow& w, QPainter& p, int x, int y);

// The window's backing pixels (0xAARRGGBB, top-down), or nullptr.
const DWORD* VLWindowPixels(HWND hWnd, int* cx, int* cy);
