/*
 * Provides the installer's background window, a gradient from blue to black with the product's
 * name on it. OnCreate builds a palette for the gradient, OnPaint selects and realizes it before
 * drawing, and OnPaletteChanged repaints when another window has changed the system colours. The
 * palette lives from OnCreate to OnDestroy.
 */
#include "velsetup/CMainWnd.h"

#include "velsetup/CInstallApp.h"
#include "velsetup/CPaletteBuffer.h"
#include "velsetup/WindowHelpers.h"

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/Icons.h"
#include "ui/MessageBox.h"

namespace {
constexpr LPCSTR kClassName = "VelsetupBackground";
constexpr UINT kClassStyle = 11; // vertical and horizontal redraw, double clicks
constexpr DWORD kWindowStyle = 0x018B0000;
constexpr UINT kIconId = 4;
constexpr UINT kHelpCommand = 57669;
} // namespace

IMPLEMENT_DYNAMIC(CMainWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainWnd, CFrameWnd)
ON_WM_PAINT()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(WM_ACTIVATEAPP, OnActivateApp)
ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChanged)
ON_WM_CLOSE()
ON_COMMAND(kHelpCommand, OnHelp)
END_MESSAGE_MAP()

CMainWnd::CMainWnd() = default;

CMainWnd::~CMainWnd() {
    // OnDestroy has normally freed the palette and set the pointer to null, which makes this
    // delete do nothing.
    delete m_palette;
}

BOOL CMainWnd::CreateMainWindow() {
    HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASS wc{};
    // The class is registered only once per instance; a later window finds it and goes straight to
    // Create.
    if (!::GetClassInfo(instance, kClassName, &wc)) {
        wc.style = kClassStyle;
        wc.lpfnWndProc = &::DefWindowProc;
        wc.hInstance = instance;
        // The layer's default cursor is the arrow; a missing icon leaves the class without one.
        wc.hIcon = ::LoadIcon(instance, MAKEINTRESOURCE(kIconId));
        wc.lpszClassName = kClassName;
        if (!::RegisterClass(&wc)) return FALSE;
    }
    CInstallApp* app = GetInstallApp();
    if (!Create(kClassName, app ? LPCSTR(app->m_installName) : "", kWindowStyle, rectDefault)) return FALSE;
    ShowWindow(app && app->IsBatchMode() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
    return TRUE;
}

int CMainWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    m_palette = new CPalette;
    HDC hdc = ::GetDC(m_hWnd);
    BuildGradientPalette(*CDC::FromHandle(hdc), *m_palette, RGB(0, 0, 255), RGB(0, 0, 0));
    ::ReleaseDC(m_hWnd, hdc);
    return 0;
}

void CMainWnd::OnDestroy() {
    delete m_palette;
    m_palette = nullptr;
    CFrameWnd::OnDestroy();
}

void CMainWnd::PaintGradient(CDC& dc, const RECT& area) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    const int saved = dc.SaveDC();
    // Moves the origin so that the area's top left corner is (0, 0) in all the drawing below.
    dc.SetWindowOrg(-area.left, -area.top);
    dc.IntersectClipRect(0, 0, w, h);
    CRect clip;
    dc.GetClipBox(&clip);
    // Adding 1 makes 64 bands reach the bottom despite the rounding. For h = 480, s is 8 and the
    // bands reach row 512; with 7 they would end at 448.
    const int s = h / 64 + 1;
    int blue = 255;
    for (int k = 1; k <= 64; ++k) {
        // The band is as high as the area, so it ends at row k * s. With h = 480 and s = 8, band 1
        // runs from -472 to 8 and band 2 from -464 to 16.
        const int y = k * s - h;
        if (y > clip.bottom) break;
        CBrush brush(RGB(0, 0, blue));
        CBrush* old = dc.SelectObject(&brush);
        dc.PatBlt(0, y, w, h, PATCOPY);
        dc.SelectObject(old);
        // Each band covers the rest of the area; excluding it leaves the next band only its own rows.
        dc.ExcludeClipRect(0, y, w, y + h);
        // Starting from 255, the 64th band is drawn with 255 - 63 * 4 = 3, so no band gets a
        // negative colour.
        blue -= 4;
    }
    // Also brings back the clip region. The title is drawn next on the same device context and
    // would otherwise fall into the excluded bands.
    dc.RestoreDC(saved);
}

void CMainWnd::PaintTitle(CDC& dc) {
    CInstallApp* app = GetInstallApp();
    if (!app) return;
    CFont font;
    CreatePointFont(font, &dc, "Arial", app->Interface().InstallTitleHeight, TRUE, TRUE);
    CFont* oldFont = dc.SelectObject(&font);
    const COLORREF oldColor = dc.SetTextColor(RGB(0, 0, 0));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const int x = GetSystemMetrics(SM_CXHTHUMB), y = GetSystemMetrics(SM_CYVTHUMB);
    // The black text goes first, two frame widths down and to the right, and the white text over
    // it, which leaves a shadow.
    dc.TextOut(x + 2 * GetSystemMetrics(SM_CXDLGFRAME), y + 2 * GetSystemMetrics(SM_CYDLGFRAME),
               app->m_installName);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.TextOut(x, y, app->m_installName);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    // The font must be out of the device context before the local CFont is destroyed.
    dc.SelectObject(oldFont);
}

void CMainWnd::OnPaint() {
    PAINTSTRUCT ps;
    CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &ps));
    // The palette can be without a handle, because BuildGradientPalette creates one only when the
    // device has entries to spare. Nothing is selected then, and nothing is put back.
    CPalette* oldPalette =
        m_palette && m_palette->GetSafeHandle() ? dc->SelectPalette(m_palette, FALSE) : nullptr;
    dc->RealizePalette();
    CRect client;
    GetClientRect(&client);
    PaintGradient(*dc, client);
    PaintTitle(*dc);
    if (oldPalette) dc->SelectPalette(oldPalette, FALSE);
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CMainWnd::OnActivateApp(WPARAM wParam, LPARAM lParam) {
    m_active = wParam != 0;
    return DefWindowProc(WM_ACTIVATEAPP, wParam, lParam);
}

LRESULT CMainWnd::OnPaletteChanged(WPARAM wParam, LPARAM lParam) {
    // wParam is the window that caused the change. Answering its own change would make the window
    // realize its palette again and again.
    if (reinterpret_cast<HWND>(wParam) != m_hWnd && m_palette && m_palette->GetSafeHandle()) {
        HDC hdc = ::GetDC(m_hWnd);
        HPALETTE old = ::SelectPalette(hdc, HPALETTE(m_palette->GetSafeHandle()), FALSE);
        // A result above zero means that entries were mapped anew, so the colours on screen no
        // longer fit.
        if (::RealizePalette(hdc) > 0) Invalidate(TRUE);
        ::SelectPalette(hdc, old, FALSE);
        ::ReleaseDC(m_hWnd, hdc);
    }
    return DefWindowProc(WM_PALETTECHANGED, wParam, lParam);
}

void CMainWnd::OnClose() {
    // The base class is not called, since it would destroy the window; the message is the only
    // effect.
    AfxMessageBox("Please close using the Cancel button", MB_OK, 0);
}
