// nwnotes_dialogs: one of the applet's dialogs on a display, for a person to try or a script to drive.
//   nwnotes_dialogs about|splash|pagesetup|tabs
// Once the dialog shows, each control's screen rectangle and text is printed ("control <id> <x> <y> <cx> <cy>
// <text>"), then "shown"; at the end the result ("end <code>") and the values the dialog left.

#include <cstdio>
#include <cstring>

#include "notes/CNoteAboutDlg.h"
#include "notes/CNoteSplashWnd.h"
#include "notes/CPageSetupDlg.h"
#include "notes/CSetTabStops.h"
#include "notes/NotesIds.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

namespace {

void PrintControls(HWND dlg) {
    RECT r;
    GetWindowRect(dlg, &r);
    std::printf("window %d %d %d %d\n", int(r.left), int(r.top), int(r.right - r.left),
                int(r.bottom - r.top));
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        GetWindowRect(c, &r);
        char text[256] = {};
        GetWindowText(c, text, sizeof text);
        std::printf("control %d %d %d %d %d %s\n", GetDlgCtrlID(c), int(r.left), int(r.top),
                    int(r.right - r.left), int(r.bottom - r.top), text);
    }
    std::printf("shown\n");
    std::fflush(stdout);
}

template <class Base> class CShown : public Base {
public:
    using Base::Base;
    BOOL OnInitDialog() override {
        BOOL r = Base::OnInitDialog();
        PrintControls(this->m_hWnd);
        return r;
    }
};

// The splash goes at the first key or mouse button, as the program has it.
class CShownSplash : public CNoteSplashWnd {
public:
    BOOL OnInitDialog() override {
        BOOL r = CNoteSplashWnd::OnInitDialog();
        PrintControls(m_hWnd);
        return r;
    }
};

} // namespace

int main(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "about";
    INT_PTR end = -1;
    if (what == "about") {
        CShown<CNoteAboutDlg> d;
        end = d.DoModal();
    } else if (what == "pagesetup") {
        CShown<CPageSetupDlg> d;
        d.ReadPageSetup();
        end = d.DoModal();
        std::printf("header %s\nheadertime %d\nfooter %s\nfootertime %d\n", LPCSTR(d.m_strHeader),
                    d.m_nHeaderTime, LPCSTR(d.m_strFooter), d.m_nFooterTime);
    } else if (what == "tabs") {
        CShown<CSetTabStops> d;
        d.m_nTabStops = 8;
        end = d.DoModal();
        std::printf("tabstops %u\n", d.m_nTabStops);
    } else if (what == "splash") {
        CShownSplash splash;
        if (!splash.Create(nullptr)) return 1;
        splash.ShowWindow(SW_SHOW);
        MSG m;
        while (IsWindow(splash.m_hWnd) && GetMessage(&m, nullptr, 0, 0) > 0) {
            if (m.message == WM_KEYDOWN || m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN) {
                splash.DestroyWindow();
                break;
            }
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        end = IDOK;
    } else {
        std::fprintf(stderr, "nwnotes_dialogs: about, splash, pagesetup or tabs\n");
        return 2;
    }
    std::printf("end %d\n", int(end));
    return 0;
}
