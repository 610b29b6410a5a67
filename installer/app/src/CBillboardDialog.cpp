/*
 * Shows a series of picture-and-text windows during a copy, picked by the share of bytes done.
 * StartBillboards sets the total, UpdateBillboards turns progress into a list index, and
 * ShowBillboard replaces the window when that index changes. The objects delete themselves once
 * their windows are gone, so the two pointers kept here do not own them and are cleared at that
 * moment. EndBillboards closes the last window.
 */
#include "velsetup/CBillboardDialog.h"

#include "velsetup/CInstallApp.h"
#include "velsetup/DialogHelpers.h"
#include "velsetup/DibFile.h"

#include "installer/CBillboardList.h"
#include "installer/CInstallInterface.h"

#include "gdi/Gdi.h"
#include "ui/WinUser.h"

#include <algorithm>

namespace {
constexpr UINT kBillboardTemplate = 1548;

CBitmapBillboard* g_current = nullptr;
// The billboard being made, until its window is gone again.
CBillboardDialog* g_making = nullptr;
// No list index is -1, so the first update finds a difference and shows a billboard.
LONGLONG g_index = -1;
ULONGLONG g_total = 0;

CBillboardList* Billboards() {
    CInstallApp* app = GetInstallApp();
    return app ? app->Interface().GetBillboards() : nullptr;
}

// Where the copy starts in the source and in the button along one axis: a larger bitmap is cut evenly
// on both sides, a smaller one is centred.
void Centre(int button, int bitmap, int& from, int& to, int& length) {
    // A button 100 wide and a bitmap 160 wide give from 30, to 0, length 100; with a bitmap 60
    // wide they are 0, 20 and 60.
    from = button < bitmap ? (bitmap - button) / 2 : 0;
    to = button < bitmap ? 0 : (button - bitmap) / 2;
    length = std::min(button, bitmap);
}
} // namespace

BOOL CBillboardDialog::OnInitDialog() {
    PositionBillboard();
    CInstallApp* app = GetInstallApp();
    if (app && app->IsBatchMode()) MoveWindow(0, 0, 0, 0);
    // The copy page keeps the keyboard.
    ShowWindow(SW_SHOWNA);
    return TRUE;
}

void CBillboardDialog::PositionBillboard() {
    PlaceWindow(this, 1, 2, 23, 72);
}

void CBillboardDialog::PostNcDestroy() {
    // Clearing the pointers before the delete keeps EndBillboards and ShowBillboard from using a
    // dead object.
    if (g_current == this) g_current = nullptr;
    if (g_making == this) g_making = nullptr;
    delete this;
}

CBillboardPicture::~CBillboardPicture() {
    if (m_dib) ::GlobalFree(m_dib);
    if (m_palette) ::DeleteObject(m_palette);
    if (m_bitmap) ::DeleteObject(m_bitmap);
}

void CBillboardPicture::Load(const CFileSpec& file) {
    m_file = file;
    m_dib = LoadDibFile(file.GetPath());
    if (!m_dib) return;
    m_palette = MakeDibPalette(m_dib);
    m_bitmap = MakeBitmapFromDib(m_dib, m_palette);
    if (m_bitmap) ::GetObject(m_bitmap, sizeof m_info, &m_info);
}

void CBillboardPicture::DrawItem(LPDRAWITEMSTRUCT item) {
    const RECT& r = item->rcItem;
    int sx = 0, dx = 0, cx = 0, sy = 0, dy = 0, cy = 0;
    Centre(r.right - r.left, m_info.bmWidth, sx, dx, cx);
    Centre(r.bottom - r.top, m_info.bmHeight, sy, dy, cy);
    HDC memory = ::CreateCompatibleDC(item->hDC);
    HGDIOBJ old = m_bitmap ? ::SelectObject(memory, m_bitmap) : nullptr;
    if (m_bitmap) ::BitBlt(item->hDC, r.left + dx, r.top + dy, cx, cy, memory, sx, sy, SRCCOPY);
    if (old) ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

void CBillboardText::DrawItem(LPDRAWITEMSTRUCT item) {
    RECT r = item->rcItem;
    ::DrawText(item->hDC, m_text, -1, &r, DT_WORDBREAK | DT_EXPANDTABS);
}

CBitmapBillboard::CBitmapBillboard(int index) : CBillboardDialog(kBillboardTemplate, nullptr) {
    CBillboardList* list = Billboards();
    const CBillboardItem* entry = list ? list->GetAt(index) : nullptr;
    if (!entry) return;
    CInstallApp* app = GetInstallApp();
    CFileSpec file = app ? app->GetProgramDirectory() : CFileSpec(CFileSpec::kProgramDirectory);
    file.SetNameExt(entry->GetBitmap());
    m_picture.Load(file);
    m_caption.m_text = entry->GetText();
}

BOOL CBitmapBillboard::OnInitDialog() {
    CDialog::OnInitDialog();
    // The controls exist only once the dialog is created, and they are subclassed before the base
    // call shows the window.
    m_picture.SubclassDlgItem(m_pictureId, this);
    m_caption.SubclassDlgItem(m_textId, this);
    return CBillboardDialog::OnInitDialog();
}

void StartBillboards(ULONGLONG totalBytes) {
    g_total = totalBytes;
    UpdateBillboards(0);
}

void UpdateBillboards(ULONGLONG bytesDone) {
    CBillboardList* list = Billboards();
    const LONGLONG n = list ? LONGLONG(list->GetCount()) : 0;
    if (n == 0) return;
    // Multiplying first keeps the fraction: with 4 billboards and 1000 bytes in total, 500 done
    // gives 2. At 1000 done the result is 4, which the next line cuts to 3.
    LONGLONG i = g_total == 0 ? 0 : LONGLONG(bytesDone * ULONGLONG(n) / g_total);
    if (i > n - 1) i = n - 1;
    if (i != g_index) ShowBillboard(i);
}

void ShowBillboard(LONGLONG index) {
    auto* billboard = new CBitmapBillboard(int(index));
    CInstallApp* app = GetInstallApp();
    CWnd* owner = app ? app->m_pMainWnd : nullptr;
    // Create may destroy the window and with it the object; PostNcDestroy then clears this
    // pointer, which tells the failure branch not to touch billboard again.
    g_making = billboard;
    const BOOL made = billboard->Create(kBillboardTemplate, owner);
    if (!made) {
        // A window made and destroyed again has deleted its object already.
        if (g_making == billboard) {
            if (billboard->m_hWnd)
                billboard->DestroyWindow();
            else
                delete billboard;
        }
        g_making = nullptr;
        return;
    }
    g_making = nullptr;
    // The old window goes only after the new one exists, so a failed creation leaves it and
    // g_index as they were and the next update tries again.
    if (g_current) g_current->DestroyWindow();
    g_current = billboard;
    g_index = index;
    billboard->UpdateWindow();
    if (owner && owner->m_hWnd) owner->UpdateWindow();
}

void EndBillboards() {
    if (g_current) g_current->DestroyWindow();
    g_current = nullptr;
}

CBitmapBillboard* GetCurrentBillboard() {
    return g_current;
}

LONGLONG GetCurrentBillboardIndex() {
    return g_index;
}
