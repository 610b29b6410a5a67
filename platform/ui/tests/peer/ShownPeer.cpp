// A program that shows a window with a label, updates it and then works for a while without reading its
// messages, as a program does with a splash over a long start-up. It prints the window's screen rectangle,
// then "shown", then sleeps.

#include <cstdio>
#include <unistd.h>

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "ui/CWnd.h"
#include "ui/Controls.h"

namespace {

class CRedWnd : public CWnd {
protected:
    void OnPaint() {
        PAINTSTRUCT ps{};
        HDC hdc = ::BeginPaint(m_hWnd, &ps);
        CRect rc;
        GetClientRect(&rc);
        CBrush red(RGB(255, 0, 0));
        ::FillRect(hdc, &rc, static_cast<HBRUSH>(red.m_hObject));
        ::EndPaint(m_hWnd, &ps);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRedWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

int main() {
    CRedWnd wnd;
    if (!wnd.CreateEx(0, nullptr, "shown", WS_POPUP | WS_BORDER, 100, 100, 300, 200, nullptr, nullptr))
        return 1;
    CWnd label;
    if (!label.CreateEx(0, "STATIC", "A label on the window", WS_CHILD | WS_VISIBLE, 20, 20, 200, 24,
                        wnd.m_hWnd, nullptr))
        return 1;
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    CRect r;
    wnd.GetWindowRect(&r);
    std::printf("%d %d %d %d\nshown\n", int(r.left), int(r.top), r.Width(), r.Height());
    std::fflush(stdout);
    sleep(4);
    return 0;
}
