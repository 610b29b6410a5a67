// uidemo: the window layer on a display. A main window with a menu bar and accelerators opens a dialog
// with every control kind the layer has; its buttons show the common dialogs and a message box.
//   uidemo                          run it (Tab, mnemonics, Enter and Esc work as on Windows)
//   uidemo --show sheet             open the suite controls' tab sheet first
//   uidemo --screenshot FILE [--show dialog|menu|message|file|font|color|folder|sheet]
//                                   show that, grab it from the screen into FILE, quit

#include <cstdio>
#include <cstring>
#include <string>

#include "base/CString.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/CColorDialog.h"
#include "ui/CDialog.h"
#include "ui/CFileDialog.h"
#include "ui/CFontDialog.h"
#include "ui/CMenu.h"
#include "ui/CommCtrl.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

#include "SheetDemo.h"

namespace {

constexpr UINT ID_CONTROLS = 2001, ID_OPEN = 2002, ID_FONT = 2003, ID_COLOR = 2004, ID_GRID = 2005,
               ID_EXIT = 2009, ID_ABOUT = 2010, ID_SHEET = 2011;
constexpr int IDC_NAME = 1001, IDC_COPIES = 1002, IDC_REMARKS = 1003, IDC_LETTER = 1010, IDC_KEEP = 1020,
              IDC_DUPLEX = 1021, IDC_TRAY = 1030, IDC_OWNER = 1040, IDC_STATUS = 1060, IDC_FONT = 1050,
              IDC_COLOR = 1051, IDC_OPEN = 1052, IDC_FOLDER = 1053, IDC_MESSAGE = 1054;

// Null means an interactive run; a file name switches main to screenshot mode and is where OnTimer
// puts the picture.
const char* g_shot = nullptr;
// Screenshot mode compares this with every kind it can show, while an interactive run only checks
// for "sheet".
std::string g_show = "dialog";

void Status(HWND dlg, const std::string& s) {
    SetDlgItemText(dlg, IDC_STATUS, s.c_str());
}

// Cancelling gives an empty string, which both OnOpen handlers take as nothing chosen.
std::string PickFile(CWnd* parent) {
    CFileDialog d(TRUE, "vl3", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                  "Calendars (*.vl3)|*.vl3|Text files (*.txt)|*.txt|All Files (*.*)|*.*||", parent);
    return d.DoModal() == IDOK ? std::string(d.GetPathName()) : "";
}

// The demo dialog, run modally from the main window's command or created modeless by main for
// screenshots. The members hold the exchanged values, and the handlers report their results in the
// dialog's status line.
class CDemoDlg : public CDialog {
public:
    explicit CDemoDlg(CWnd* parent) : CDialog(200, parent) {}
    CString m_name = "Year planner";
    // The radio and combo values are indexes from 0, so paper 1 is the second button of the group
    // that starts at IDC_LETTER, and tray 0 is "Upper tray".
    int m_copies = 2, m_keep = 1, m_paper = 1, m_tray = 0;

protected:
    // Runs in both directions, filling the controls from the members and reading them back. Each
    // DDV check directly follows the DDX call for its control, because a failed check returns the
    // focus to the control exchanged last.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, IDC_NAME, m_name);
        DDV_MaxChars(dx, m_name, 40);
        DDX_Text(dx, IDC_COPIES, m_copies);
        DDV_MinMaxInt(dx, m_copies, 1, 99);
        DDX_Check(dx, IDC_KEEP, m_keep);
        DDX_Radio(dx, IDC_LETTER, m_paper);
        DDX_CBIndex(dx, IDC_TRAY, m_tray);
    }
    BOOL OnInitDialog() override {
        // The trays must be in the list before CDialog::OnInitDialog runs the exchange, since
        // DDX_CBIndex can only select a row that exists.
        for (const char* t : {"Upper tray", "Lower tray", "Manual feed"})
            SendDlgItemMessage(m_hWnd, IDC_TRAY, CB_ADDSTRING, 0, LPARAM(t));
        SetDlgItemText(m_hWnd, IDC_REMARKS, "Printed on both sides,\r\nbound at the top.");
        CheckDlgButton(m_hWnd, IDC_DUPLEX, BST_INDETERMINATE);
        for (const char* t : {"Year", "Month", "Week"}) {
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<LPSTR>(t);
            // An index past the end appends, so the tabs keep the order of the list.
            SendDlgItemMessage(m_hWnd, 1070, TCM_INSERTITEM, 99, LPARAM(&item));
        }
        for (const char* t : {"January", "February", "March", "April", "May", "June"})
            SendDlgItemMessage(m_hWnd, 1071, LB_ADDSTRING, 0, LPARAM(t));
        // Index 2 counts from 0 and selects "March".
        SendDlgItemMessage(m_hWnd, 1071, LB_SETCURSEL, 2, 0);
        // The low word is the upper limit and the high word the lower one, giving 1 to 53. The
        // position set next, 12, lies within it.
        SendDlgItemMessage(m_hWnd, 1073, UDM_SETRANGE, 0, MAKELPARAM(53, 1));
        SendDlgItemMessage(m_hWnd, 1073, UDM_SETPOS, 0, MAKELPARAM(12, 0));
        SendDlgItemMessage(m_hWnd, 1075, PBM_SETPOS, 60, 0);
        CDialog::OnInitDialog();
        Status(m_hWnd, "Tab, Alt+letter, Enter and Esc work.");
        return TRUE;
    }
    // Draws the whole button on each request: face, frame, caption, then the focus mark on top.
    // Returning FALSE for other controls tells the sender that nothing was drawn.
    LRESULT OnDrawItem(WPARAM, LPARAM lp) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        if (dis->CtlID != UINT(IDC_OWNER)) return FALSE;
        bool down = dis->itemState & ODS_SELECTED;
        HBRUSH face = CreateSolidBrush(down ? RGB(0, 64, 128) : RGB(0, 128, 192));
        FillRect(dis->hDC, &dis->rcItem, face);
        // The created brush has to be deleted here, unlike the system colour brush used for the
        // frame, which belongs to the system.
        DeleteObject(face);
        FrameRect(dis->hDC, &dis->rcItem, GetSysColorBrush(COLOR_WINDOWFRAME));
        SetBkMode(dis->hDC, TRANSPARENT);
        SetTextColor(dis->hDC, RGB(255, 255, 255));
        RECT r = dis->rcItem;
        DrawText(dis->hDC, down ? "Pressed" : "Owner-drawn", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (dis->itemState & ODS_FOCUS) {
            RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
            DrawFocusRect(dis->hDC, &f);
        }
        return TRUE;
    }
    void OnFont() {
        CFontDialog d(nullptr, CF_SCREENFONTS | CF_EFFECTS, nullptr, this);
        if (d.DoModal() == IDOK)
            Status(m_hWnd, std::string(d.GetFaceName()) + " " + std::to_string(d.GetSize() / 10) + " pt");
    }
    void OnColor() {
        CColorDialog d(RGB(0, 128, 192), 0, this);
        if (d.DoModal() == IDOK) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "Colour %u, %u, %u", GetRValue(d.GetColor()),
                          GetGValue(d.GetColor()), GetBValue(d.GetColor()));
            Status(m_hWnd, buf);
        }
    }
    void OnOpen() {
        std::string p = PickFile(this);
        if (!p.empty()) Status(m_hWnd, p);
    }
    void OnFolder() {
        char name[MAX_PATH] = "";
        BROWSEINFO bi;
        bi.hwndOwner = m_hWnd;
        bi.lpszTitle = "Choose a folder";
        bi.ulFlags = BIF_RETURNONLYFSDIRS;
        bi.pszDisplayName = name;
        if (LPITEMIDLIST p = SHBrowseForFolder(&bi)) {
            char path[MAX_PATH];
            SHGetPathFromIDList(p, path);
            // The item list belongs to the caller and is freed once the path has been taken from
            // it.
            ILFree(p);
            Status(m_hWnd, path);
        }
    }
    void OnMessage() {
        int r =
            MessageBox("Save the changes to the year planner?", "Vellora", MB_YESNOCANCEL | MB_ICONQUESTION);
        // Whatever is neither Yes nor No counts as Cancel, including closing the box with Esc.
        Status(m_hWnd, r == IDYES ? "Yes" : r == IDNO ? "No" : "Cancel");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDemoDlg, CDialog)
ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
ON_BN_CLICKED(IDC_FONT, OnFont)
ON_BN_CLICKED(IDC_COLOR, OnColor)
ON_BN_CLICKED(IDC_OPEN, OnOpen)
ON_BN_CLICKED(IDC_FOLDER, OnFolder)
ON_BN_CLICKED(IDC_MESSAGE, OnMessage)
END_MESSAGE_MAP()

class CMainWnd : public CWnd {
public:
    CMenu m_menu;
    // Set by main only when the dialog itself is to be captured; it points to main's local object
    // and is not owned here.
    CDemoDlg* m_modeless = nullptr;

    void OnControls() {
        CDemoDlg d(this);
        d.DoModal();
    }
    void OnSheet() { RunSheetDemo(this); }
    void OnOpen() {
        std::string p = PickFile(this);
        if (!p.empty()) AfxMessageBox(("Chosen: " + p).c_str(), MB_ICONINFORMATION);
    }
    void OnFont() {
        CFontDialog d(nullptr, CF_SCREENFONTS | CF_EFFECTS, nullptr, this);
        d.DoModal();
    }
    void OnColor() {
        CColorDialog d(0, 0, this);
        d.DoModal();
    }
    // The check mark in the menu is the only record of this setting, so the new state is derived
    // from the mark itself.
    void OnGrid() {
        UINT state = m_menu.GetMenuState(ID_GRID, MF_BYCOMMAND);
        m_menu.CheckMenuItem(ID_GRID, (state & MF_CHECKED) ? MF_UNCHECKED : MF_CHECKED);
    }
    void OnExit() { DestroyWindow(); }
    void OnAbout() { AfxMessageBox("The window layer's demonstration.", MB_ICONINFORMATION); }
    // Reached through OnExit or by closing the window; the quit message ends main's loop with exit
    // code 0.
    void OnDestroy() { PostQuitMessage(0); }
    void OnPaint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hWnd, &ps);
        RECT rc;
        ::GetClientRect(m_hWnd, &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, "Ctrl+D opens the dialog, Ctrl+T the tab sheet; a right click opens a pop-up menu.", -1, &rc,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        EndPaint(m_hWnd, &ps);
    }
    // The click arrives in client coordinates but the pop-up wants screen coordinates. Submenu 1
    // is the second menu of the bar, so both places share the same items and check marks.
    void OnRButtonUp(UINT, CPoint pt) {
        POINT p{pt.x, pt.y};
        ::ClientToScreen(m_hWnd, &p);
        m_menu.GetSubMenu(1)->TrackPopupMenu(TPM_LEFTALIGN, p.x, p.y, this);
    }
    // Screenshot mode: grab what shows after a moment, then quit.
    void OnTimer(UINT_PTR) {
        // The timer repeats until stopped, and one capture is enough.
        KillTimer(1);
        // Looks for the most specific window first: the open pop-up, the modeless dialog, the tab
        // sheet. The common dialogs and message box have no handle stored here, so they are found
        // from the focus window by climbing its parents.
        HWND target = nullptr;
        if (g_show == "menu") target = VLMenuWindowForTest(::GetSubMenu(m_menu, 1));
        if (!target && m_modeless) target = m_modeless->m_hWnd;
        if (!target) target = SheetDemoWindow();
        if (!target) {
            target = ::GetFocus();
            while (target && ::GetParent(target))
                target = ::GetParent(target);
        }
        // Exit code 3 means that no window was found or the capture failed; main uses 1 when its
        // window cannot be created.
        int rc = target && VLGrabWindowFromScreen(target, g_shot) ? 0 : 3;
        if (rc) std::fprintf(stderr, "uidemo: nothing to grab\n");
        PostQuitMessage(rc);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainWnd, CWnd)
ON_COMMAND(ID_CONTROLS, OnControls)
ON_COMMAND(ID_SHEET, OnSheet)
ON_COMMAND(ID_OPEN, OnOpen)
ON_COMMAND(ID_FONT, OnFont)
ON_COMMAND(ID_COLOR, OnColor)
ON_COMMAND(ID_GRID, OnGrid)
ON_COMMAND(ID_EXIT, OnExit)
ON_COMMAND(ID_ABOUT, OnAbout)
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_RBUTTONUP()
ON_WM_TIMER()
END_MESSAGE_MAP()

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // An option that comes last without its value is ignored, as is any unknown argument. If
        // one is repeated, the last value wins.
        if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            g_shot = argv[++i];
        else if (!std::strcmp(argv[i], "--show") && i + 1 < argc)
            g_show = argv[++i];
    }
    VLSetAppCaption("Vellora demo");
    CMainWnd frame;
    if (!frame.CreateEx(0, nullptr, "Vellora demo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 560, 420,
                        nullptr, nullptr)) {
        std::fprintf(stderr, "uidemo: no window\n");
        return 1;
    }
    frame.m_menu.LoadMenu(100);
    frame.SetMenu(&frame.m_menu);
    HACCEL accel = LoadAccelerators(nullptr, MAKEINTRESOURCE(100));
    // Constructed in every mode but without a window until Create is called, which is why the
    // message loop tests its handle. It has to live as long as the loop, because frame may point
    // to it.
    CDemoDlg modeless(&frame);
    if (g_shot) {
        // Gives the requested window 1.2 seconds to appear before OnTimer captures it.
        frame.SetTimer(1, 1200);
        if (g_show == "dialog") {
            modeless.Create(200, &frame);
            modeless.CenterWindow();
            modeless.ShowWindow(SW_SHOW);
            frame.m_modeless = &modeless;
        } else {
            // An unknown name gives 0 and posts nothing, yet the timer still fires and captures
            // what it finds.
            UINT cmd = g_show == "file"      ? ID_OPEN
                       : g_show == "font"    ? ID_FONT
                       : g_show == "color"   ? ID_COLOR
                       : g_show == "message" ? ID_ABOUT
                       : g_show == "sheet"   ? ID_SHEET
                                             : 0;
            // Posted rather than sent, because the command opens a modal window and would
            // otherwise block here before the loop starts.
            if (cmd) frame.PostMessage(WM_COMMAND, cmd, 0);
            // Imitates a right click at client point 60, 40, so the menu opens through
            // OnRButtonUp.
            if (g_show == "menu") frame.PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(60, 40));
            // Only the dialog handles the folder command, so it is created to receive it. The high
            // word of wParam is 0, which is BN_CLICKED, so this acts as a button press. m_modeless
            // stays null, so OnTimer does not take the dialog for its target.
            if (g_show == "folder") {
                modeless.Create(200, &frame);
                modeless.PostMessage(WM_COMMAND, IDC_FOLDER, 0);
            }
        }
    } else {
        frame.PostMessage(WM_COMMAND, g_show == "sheet" ? ID_SHEET : ID_CONTROLS, 0);
    }
    MSG m;
    int code = 0;
    // Stops at WM_QUIT, which returns 0, and also at an error, which returns -1.
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        // The dialog gets each message first, so that Tab, Enter, Esc and mnemonics work in it. A
        // message used there or by an accelerator must not be dispatched again. The handle tests
        // matter because either window can be gone while messages remain.
        if (modeless.m_hWnd && modeless.PreTranslateMessage(&m)) continue;
        if (frame.m_hWnd && TranslateAccelerator(frame.m_hWnd, accel, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // Only a real quit message carries an exit code; after an error the code stays 0.
    if (m.message == WM_QUIT) code = int(m.wParam);
    DestroyAcceleratorTable(accel);
    return code;
}
