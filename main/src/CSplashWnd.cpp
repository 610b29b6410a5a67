/*
 * Puts up a splash dialog whose picture control is drawn by this code. OnInitDialog attaches
 * m_Picture to the control and fits the dialog around it; each draw request then goes through
 * CSplashPicture::DrawItem to DrawSplashPicture. That paints the frame, the picture from a file or
 * the resource, two notice lines and the shadow, in that order, so the text lies over the picture.
 */
#include "main/CSplashWnd.h"

#include "main/MainIds.h"

#include "base/CFile.h"
#include "base/GlobalMemory.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "modules/Modules.h"
#include "resources/Resources.h"
#include "ui/Icons.h"
#include "velbase/DibHelpers.h"
#include "velbase/DibPaint.h"
#include "velbase/VLPath.h"

#include <cstdlib>
#include <cstring>

using namespace velmain;

namespace {

constexpr int kWidth = CSplashWnd::kPictureWidth, kHeight = CSplashWnd::kPictureHeight;

// The file beside the program replaces the built-in picture.
BOOL PaintSplashFile(CDC* dc) {
    char module[MAX_PATH] = {};
    GetModuleFileName(nullptr, module, MAX_PATH);
    const CString path = VLPath::MakePath(VLPath::ExtractDirectoryWithDrive(module), "splash.bmp", "");
    {
        // Probes for the file first, so that a missing one leads quietly to the built-in picture.
        // The probe is closed before LoadDIB gets the path.
        CFile probe;
        if (!probe.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
        probe.Close();
    }
    HGLOBAL dib = LoadDIB(path);
    if (!dib) return FALSE;
    CPalette* palette = CreateDIBPalette(dib);
    CPalette* old = palette ? dc->SelectPalette(palette, FALSE) : nullptr;
    if (palette) dc->RealizePalette();
    // Locked only to read the dimensions; PaintDIB is given the handle, not this pointer.
    const LPVOID bits = GlobalLock(dib);
    RECT source{0, 0, LONG(DIBWidth(bits)), LONG(DIBHeight(bits))};
    GlobalUnlock(dib);
    RECT target{0, 0, kWidth, kHeight};
    PaintDIB(dc->GetSafeHdc(), &target, dib, &source, palette);
    // The old palette goes back before the delete, since a palette must not be destroyed while a
    // device context has it selected.
    if (old) dc->SelectPalette(old, FALSE);
    delete palette;
    GlobalFree(dib);
    return TRUE;
}

void PaintSplashResource(CDC* dc) {
    HBITMAP handle = LoadBitmap(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDB_SPLASH));
    if (!handle) return;
    CBitmap bitmap;
    // The CBitmap takes over the handle and deletes it on leaving.
    bitmap.Attach(handle);
    BITMAP info{};
    bitmap.GetBitmap(&info);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(&bitmap);
    // The whole bitmap is stretched to the fixed picture size, whatever its own dimensions.
    dc->StretchBlt(0, 0, kWidth, kHeight, &memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    memory.SelectObject(old);
}

} // namespace

void DrawSplashPicture(CDC* dc, const RECT& client) {
    const int w = client.right - client.left, h = client.bottom - client.top;
    CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
    // Leaves four pixels free at the right and bottom for the shadow drawn last.
    dc->Rectangle(0, 0, w - 4, h - 4);
    dc->SelectObject(oldPen);

    if (!PaintSplashFile(dc)) PaintSplashResource(dc);

    CString face, style, height;
    // The font comes from string resources, so a translation can change it without touching code.
    face.LoadString(IDS_NOTICE_FACE);
    style.LoadString(IDS_NOTICE_STYLE);
    height.LoadString(IDS_NOTICE_HEIGHT);
    LOGFONT lf{};
    // The structure starts zeroed and the last character is left alone, so a long face name is cut
    // but still terminated.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    // BOLDITALIC counts in both tests; an unknown style gives a plain face of weight 400.
    const BOOL bold = style.CompareNoCase("BOLD") == 0 || style.CompareNoCase("BOLDITALIC") == 0;
    const BOOL italic = style.CompareNoCase("ITALIC") == 0 || style.CompareNoCase("BOLDITALIC") == 0;
    lf.lfWeight = bold ? 700 : 400;
    lf.lfItalic = BYTE(italic);
    // Text without a number gives 0, which asks for the default height.
    lf.lfHeight = std::atoi(height);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&font);

    CString first, second;
    first.LoadString(IDS_NOTICE_1);
    second.LoadString(IDS_NOTICE_2);
    const CSize a = dc->GetTextExtent(first), b = dc->GetTextExtent(second);
    // Centres the wider line in a band 200 wide from x = 64, and both lines start there: widths
    // 120 and 80 give 64 + 40 = 104.
    const int x = 64 + (200 - (a.cx > b.cx ? a.cx : b.cx)) / 2;
    dc->SetBkColor(RGB(255, 255, 255));
    CRect line1(x, 320, x + a.cx, 320 + a.cy + 2);
    dc->DrawText(first, &line1, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
    CRect line2(x, line1.bottom, x + b.cx, line1.bottom + b.cy + 2);
    dc->DrawText(second, &line2, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
    // The font must be out of the device context before its destructor deletes it.
    dc->SelectObject(oldFont);

    // The drop shadow.
    CBrush* shadow = CBrush::FromHandle(HBRUSH(GetStockObject(DKGRAY_BRUSH)));
    // Both strips start four pixels in, so the shadow looks offset down and to the right.
    CRect right(w - 4, 4, w, h), bottom(4, h - 4, w, h);
    dc->FillRect(&right, shadow);
    dc->FillRect(&bottom, shadow);
}

void CSplashPicture::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    RECT client{};
    GetClientRect(&client);
    DrawSplashPicture(dc, client);
}

CSplashWnd::CSplashWnd() : CDialog(IDD_SPLASH) {}

BOOL CSplashWnd::Create(CWnd* pParent) {
    return CDialog::Create(IDD_SPLASH, pParent);
}

BOOL CSplashWnd::OnInitDialog() {
    CDialog::OnInitDialog();
    // Attaching the control is what brings its drawing to CSplashPicture::DrawItem.
    m_Picture.SubclassDlgItem(IDC_SPLASH_PICTURE, this);
    m_Picture.SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The dialog takes the picture's size within its frame.
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // Window size less client size is the frame: a window 410 wide with a client 400 wide adds 10
    // to the picture's width.
    SetWindowPos(nullptr, 0, 0, kWidth + window.Width() - client.Width(), kHeight + window.Height() - client.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Centring has to follow the resize, as it depends on the final size.
    CenterWindow();
    return TRUE;
}

BOOL CSplashWnd::DestroyWindow() {
    // The control is released while its window still exists; the base class then destroys the
    // dialog and its children.
    if (m_Picture.GetSafeHwnd()) m_Picture.UnsubclassWindow();
    return CDialog::DestroyWindow();
}
