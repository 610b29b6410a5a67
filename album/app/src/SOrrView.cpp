/*
 * Turns the album's commands into work on one of two windows, the binder or the film strip, held
 * in m_pInterfaceWnd. The view owns that window; a switch destroys the old one before the new one
 * is made, so the pointer can be null and handlers test it. What a command acts on is asked from
 * the window's selection, either an object or a whole bin. Tile size and indicators are kept in
 * g_settings separately for each mode. When a mode is entered, its window is created, given those
 * settings, and filled by Reset.
 */
#include "app/SOrrView.h"

#include "app/AlbumDialogs.h"
#include "app/InterfaceWndFactory.h"
#include "app/SOrrFrame.h"
#include "app/ViewPrintJob.h"

#include "model/CRastrelDocument.h"
#include "model/ResMessage.h"
#include "model/SAppValues.h"
#include "model/SFileDialog.h"
#include "model/SOleObject.h"
#include "model/SOrrCntrItem.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "windows/SBinderWnd.h"
#include "windows/SFilmstripWnd.h"

#include "base/Exceptions.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ole/ObjectFactory.h"
#include "ui/CCmdUI.h"
#include "ui/CMenu.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"
#include "ui/CWinApp.h"
#include "ui/Foreground.h"
#include "ui/StdCommands.h"
#include "ui/TopLevelWindows.h"
#include "ui/WinUser.h"
#include "ui/WindowShowState.h"

#include <algorithm>
#include <vector>

namespace {
constexpr UINT ID_OLE_INSERT_NEW = 57856;
// A verb's command is this number plus the verb's own, so 57875 stands for verb 3. The range
// leaves room for verbs 0 to 15.
constexpr UINT ID_OLE_VERB_FIRST_ID = 57872;
constexpr UINT ID_OLE_VERB_LAST_ID = 57887;
constexpr UINT ID_REVERT = 32771;
constexpr UINT ID_SEND_MAIL = 32772;
constexpr UINT ID_TILE_48 = 32792, ID_TILE_64 = 32793, ID_TILE_96 = 32794, ID_TILE_32 = 32821,
               ID_TILE_128 = 32822;
constexpr UINT ID_OBJECT_VERBS = 32817;
constexpr UINT ID_RETURN_PICTURE = 32827;
constexpr UINT ID_VIEW_BINDER = 32818, ID_VIEW_FILMSTRIP = 32819, ID_SHOW_INDICATORS = 32820;
constexpr UINT ID_SHOW_SPROCKET = 32829, ID_ALWAYS_ON_TOP = 32830;
constexpr UINT ID_PRINT_CATEGORIES = 32832, ID_EXPORT_PICTURE = 32833;
constexpr UINT ID_PASTE_INTO_BIN = 32816;
constexpr UINT ID_ADD_FILES = 32782, ID_NEW_CATEGORY = 32796, ID_ADD_PICTURE = 32812, ID_ADD_VIDEO = 32813,
               ID_ADD_SOUND = 32814, ID_ADD_TEXT = 32815;
constexpr UINT ID_FIND_NEXT = 32778, ID_SHOW_PICTURE = 32785, ID_SLIDE_SHOW = 32795, ID_WALLPAPER = 32810;
constexpr UINT ID_REMOVE = 32783, ID_REMOVE_AND_DELETE_FILE = 32784, ID_MERGE_CATEGORIES = 32790,
               ID_REMOVE_CATEGORY = 32791, ID_CATEGORY_NAME = 32809, ID_OBJECT_PROPERTIES = 32811,
               ID_MERGE_ALBUMS = 32831, ID_IMPORT_ALBUM = 32774;
constexpr UINT IDS_OBJECT_VERBS = 1037;
constexpr UINT IDS_REVERT = 1088;
constexpr UINT IDS_EXPORT_TITLE = 1141;
constexpr int kPictureKind = 1;
constexpr int kShowMaximized = 3;

// Ends the wait cursor on every way out of the scope, exceptions included.
struct WaitCursor {
    CCmdTarget* target;
    explicit WaitCursor(CCmdTarget* t) : target(t) { target->BeginWaitCursor(); }
    ~WaitCursor() { target->EndWaitCursor(); }
};

// The first picture of a bin, or null.
SOleObject* FirstPicture(SCategory* bin) {
    // The search gives a negative index when the bin has no picture. The bin itself must not be
    // null.
    const int index = bin->FindObjectOfKind(kPictureKind);
    return index >= 0 ? DYNAMIC_DOWNCAST(SOleObject, bin->GetChild(index)) : nullptr;
}
} // namespace

IMPLEMENT_DYNCREATE(SOrrView, CView)

BEGIN_MESSAGE_MAP(SOrrView, CView)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_COMMAND(ID_OLE_INSERT_NEW, OnNothing)
ON_COMMAND(32768, OnNothing)
ON_COMMAND(32769, OnNothing)
ON_COMMAND(32798, OnNothing)
ON_COMMAND(32799, OnNothing)
ON_COMMAND(32800, OnNothing)
ON_UPDATE_COMMAND_UI(32800, OnUpdateNothing)
ON_COMMAND(32803, OnNothing)
ON_UPDATE_COMMAND_UI(32803, OnUpdateNothing)
ON_COMMAND(32804, OnNothing)
ON_UPDATE_COMMAND_UI(32804, OnUpdateNothing)
ON_COMMAND(ID_REVERT, OnRevertAlbum)
ON_UPDATE_COMMAND_UI(ID_REVERT, OnUpdateRevertAlbum)
ON_COMMAND(ID_SEND_MAIL, OnSendMail)
ON_COMMAND(ID_TILE_48, OnTile48)
ON_UPDATE_COMMAND_UI(ID_TILE_48, OnUpdateTile48)
ON_COMMAND(ID_TILE_64, OnTile64)
ON_UPDATE_COMMAND_UI(ID_TILE_64, OnUpdateTile64)
ON_COMMAND(ID_TILE_96, OnTile96)
ON_UPDATE_COMMAND_UI(ID_TILE_96, OnUpdateTile96)
ON_COMMAND(ID_SHOW_INDICATORS, OnShowIndicators)
ON_UPDATE_COMMAND_UI(ID_SHOW_INDICATORS, OnUpdateShowIndicators)
ON_COMMAND(ID_TILE_32, OnTile32)
ON_UPDATE_COMMAND_UI(ID_TILE_32, OnUpdateTile32)
ON_COMMAND(ID_TILE_128, OnTile128)
ON_UPDATE_COMMAND_UI(ID_TILE_128, OnUpdateTile128)
ON_UPDATE_COMMAND_UI(ID_OBJECT_VERBS, OnUpdateObjectVerbs)
ON_UPDATE_COMMAND_UI(ID_OLE_VERB_FIRST_ID, OnUpdateFirstVerb)
ON_COMMAND(ID_VIEW_BINDER, OnViewBinder)
ON_COMMAND(ID_RETURN_PICTURE, OnReturnPicture)
ON_UPDATE_COMMAND_UI(ID_RETURN_PICTURE, OnUpdateReturnPicture)
ON_COMMAND(ID_VIEW_FILMSTRIP, OnViewFilmstrip)
ON_COMMAND(ID_SHOW_SPROCKET, OnShowSprocket)
ON_UPDATE_COMMAND_UI(ID_SHOW_SPROCKET, OnUpdateShowSprocket)
ON_COMMAND(ID_ALWAYS_ON_TOP, OnAlwaysOnTop)
ON_UPDATE_COMMAND_UI(ID_ALWAYS_ON_TOP, OnUpdateAlwaysOnTop)
ON_COMMAND(ID_FILE_PRINT, OnPrintAlbum)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPrintPreviewAlbum)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateHasCategories)
ON_COMMAND(ID_PRINT_CATEGORIES, OnPrintCategories)
ON_UPDATE_COMMAND_UI(ID_PRINT_CATEGORIES, OnUpdateHasCategories)
ON_COMMAND(ID_EXPORT_PICTURE, OnExportPicture)
ON_UPDATE_COMMAND_UI(ID_EXPORT_PICTURE, OnUpdateExportPicture)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateCopyCut)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateCopyCut)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdatePaste)
ON_COMMAND(ID_PASTE_INTO_BIN, OnPasteIntoBin)
ON_UPDATE_COMMAND_UI(ID_PASTE_INTO_BIN, OnUpdatePasteIntoBin)
ON_COMMAND(ID_ADD_FILES, OnAddFiles)
ON_COMMAND(ID_ADD_PICTURE, OnAddPicture)
ON_UPDATE_COMMAND_UI(ID_ADD_PICTURE, OnUpdateAddPicture)
ON_COMMAND(ID_ADD_VIDEO, OnAddVideo)
ON_UPDATE_COMMAND_UI(ID_ADD_VIDEO, OnUpdateAddVideo)
ON_COMMAND(ID_ADD_SOUND, OnAddSound)
ON_UPDATE_COMMAND_UI(ID_ADD_SOUND, OnUpdateAddSound)
ON_COMMAND(ID_ADD_TEXT, OnAddText)
ON_UPDATE_COMMAND_UI(ID_ADD_TEXT, OnUpdateAddText)
ON_COMMAND(ID_NEW_CATEGORY, OnNewCategory)
ON_COMMAND(ID_EDIT_FIND, OnFind)
ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateFind)
ON_COMMAND(ID_FIND_NEXT, OnFindNext)
ON_UPDATE_COMMAND_UI(ID_FIND_NEXT, OnUpdateFindNext)
ON_COMMAND(ID_SHOW_PICTURE, OnShowPicture)
ON_UPDATE_COMMAND_UI(ID_SHOW_PICTURE, OnUpdateShowPicture)
ON_COMMAND(ID_SLIDE_SHOW, OnSlideShow)
ON_COMMAND(ID_WALLPAPER, OnWallpaper)
ON_COMMAND(ID_REMOVE, OnRemove)
ON_UPDATE_COMMAND_UI(ID_REMOVE, OnUpdateRemove)
ON_COMMAND(ID_REMOVE_AND_DELETE_FILE, OnRemoveAndDeleteFile)
ON_UPDATE_COMMAND_UI(ID_REMOVE_AND_DELETE_FILE, OnUpdateRemoveAndDeleteFile)
ON_COMMAND(ID_REMOVE_CATEGORY, OnRemoveCategory)
ON_UPDATE_COMMAND_UI(ID_REMOVE_CATEGORY, OnUpdateCategoryTarget)
ON_COMMAND(ID_MERGE_CATEGORIES, OnMergeCategories)
ON_UPDATE_COMMAND_UI(ID_MERGE_CATEGORIES, OnUpdateMergeCategories)
ON_COMMAND(ID_CATEGORY_NAME, OnCategoryNameAndDescription)
ON_UPDATE_COMMAND_UI(ID_CATEGORY_NAME, OnUpdateCategoryTarget)
ON_COMMAND(ID_OBJECT_PROPERTIES, OnObjectProperties)
ON_COMMAND(ID_MERGE_ALBUMS, OnMergeAlbums)
ON_COMMAND(ID_IMPORT_ALBUM, OnImportAlbum)
ON_UPDATE_COMMAND_UI(ID_IMPORT_ALBUM, OnUpdateImportAlbum)
ON_UPDATE_COMMAND_UI(ID_OBJECT_PROPERTIES, OnUpdateObjectProperties)
END_MESSAGE_MAP()

SOrrView::SOrrView() = default;

// Deletes the print job alone. The binder or strip goes earlier, in OnDestroy, while the view's
// window still exists.
SOrrView::~SOrrView() {
    delete m_pPrintJob;
}

SOrrDoc* SOrrView::GetOwnerDocument() {
    return dynamic_cast<SOrrDoc*>(GetDocument());
}

// CView demands this override, but the view paints its background in OnPaint and leaves the album
// to the interface window.
void SOrrView::OnDraw(CDC*) {}

// A result other than null doubles as the test for binder mode, and GetFilmstrip does the same for
// the strip. Both give null while there is no window at all.
SBinderWnd* SOrrView::GetBinder() const {
    return DYNAMIC_DOWNCAST(SBinderWnd, m_pInterfaceWnd);
}

SFilmstripWnd* SOrrView::GetFilmstrip() const {
    return DYNAMIC_DOWNCAST(SFilmstripWnd, m_pInterfaceWnd);
}

// A selected bin comes before a selected object and stands for its default object. Null means that
// there is nothing to act on.
SOleObject* SOrrView::GetTargetObject() const {
    if (!m_pInterfaceWnd) return nullptr;
    if (SCategory* bin = m_pInterfaceWnd->GetSelectedBin()) return bin->GetDefaultObject();
    return m_pInterfaceWnd->GetSelectedObject();
}

// Differs from GetTargetObject for a bin: its first picture is taken, even where the default
// object is something else. A selected object counts only if it is a picture.
SOleObject* SOrrView::GetPictureTarget() const {
    if (!m_pInterfaceWnd) return nullptr;
    if (SCategory* bin = m_pInterfaceWnd->GetSelectedBin()) return FirstPicture(bin);
    SOleObject* object = m_pInterfaceWnd->GetSelectedObject();
    return object && object->GetKind() == kPictureKind ? object : nullptr;
}

// ---- the class library's view ----

void SOrrView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    // The stored mode decides, and any value but 0 means the strip. If a window of that kind is
    // already there, as when the view is used again for another book, the call merely resets it.
    if (g_settings.m_nViewMode != 0)
        ShowFilmstrip();
    else
        ShowBinder();
}

void SOrrView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
    if (m_pInterfaceWnd) m_pInterfaceWnd->OnDocumentChange(int(lHint), pHint);
}

// The framework asks about its container item, while the selection is kept as album objects, so
// the object's item is what gets compared.
BOOL SOrrView::IsSelected(const CObject* pDocItem) const {
    const auto* item = dynamic_cast<const SOrrCntrItem*>(pDocItem);
    if (!item) return FALSE;
    SOleObject* shown = GetTargetObject();
    return shown && shown->GetItem() == item;
}

BOOL SOrrView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Code 0 is a command, as opposed to a request to update its state. The verbs are caught here
    // as a range because the message map has no command entry for them.
    if (nCode == 0 && nID >= ID_OLE_VERB_FIRST_ID && nID <= ID_OLE_VERB_LAST_ID) {
        if (SOleObject* target = GetTargetObject()) {
            // With handler information the framework asks only whether somebody would take the
            // command, so the verb must not run yet.
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            // The command number is turned back into the verb's: 57874 runs verb 2.
            target->DoVerb(LONG(nID - ID_OLE_VERB_FIRST_ID), this, nullptr);
            return TRUE;
        }
    }
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void SOrrView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    // Keys should reach the binder or strip, not the bare view behind it, so the focus is passed
    // on after the base class has done its part.
    if (m_pInterfaceWnd && m_pInterfaceWnd->GetSafeHwnd()) m_pInterfaceWnd->SetFocus();
}

void SOrrView::OnPaletteChanged() {
    if (m_pInterfaceWnd) m_pInterfaceWnd->OnPaletteChanged();
}

// ---- window messages ----

void SOrrView::OnPaint() {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    RECT rc{};
    GetClientRect(&rc);
    HBRUSH brush = ::CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
    // The brush must be deselected before it is deleted, because GDI does not delete an object
    // still selected into a device context.
    HGDIOBJ old = ::SelectObject(hdc, brush);
    ::PatBlt(hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, PATCOPY);
    ::SelectObject(hdc, old);
    ::DeleteObject(brush);
    ::EndPaint(m_hWnd, &ps);
}

// Centres the interface window in a client area of cx by cy and returns its rectangle in client
// coordinates. m_pInterfaceWnd must not be null. The fitted size is found from the area, but never
// from less than the window's minimum, so in a very small view the window runs over the edge.
CRect SOrrView::BinderRect(int cx, int cy) {
    CSize least(0, 0), size(0, 0);
    m_pInterfaceWnd->GetMinimumSize(&least);
    const int w = std::max<int>(cx, least.cx), h = std::max<int>(cy, least.cy);
    m_pInterfaceWnd->GetFittingSize(&size, w, h);
    // An area 800 by 600 with a fitted size of 700 by 500 gives the corner 50, 50. The max keeps
    // the corner at 0 if the fitted size is larger than the area.
    const int x = std::max(0, int((w - size.cx) / 2)), y = std::max(0, int((h - size.cy) / 2));
    // The binder's patterns line up with the screen's dither only from an even pixel.
    CPoint corner(x, y);
    ClientToScreen(&corner);
    CPoint moved = corner;
    // Rounded up in screen coordinates and then converted back: with the client area starting at
    // screen x = 101, a corner at 50 lies at 151, moves to 152 and comes back as 51. Testing
    // against 0 also covers screens left of the main one, where -3 % 2 is -1.
    if (moved.x % 2 != 0) ++moved.x;
    if (moved.y % 2 != 0) ++moved.y;
    ScreenToClient(&moved);
    return CRect(moved.x, moved.y, moved.x + size.cx, moved.y + size.cy);
}

// Size messages may arrive before there is an interface window. One without the WS_CHILD style
// does not live in the client area and is left alone.
void SOrrView::OnSize(UINT, int cx, int cy) {
    if (!m_pInterfaceWnd || !m_pInterfaceWnd->GetSafeHwnd() || !(m_pInterfaceWnd->GetStyle() & WS_CHILD))
        return;
    const CRect place = BinderRect(cx, cy);
    m_pInterfaceWnd->MoveWindow(&place, TRUE);
}

// Places the binder again after its tiles or indicators change, as its fitting size depends on
// them. It does nothing for the film strip, so callers need not ask for the mode.
void SOrrView::LayoutInterfaceWindow() {
    WaitCursor wait(this);
    SBinderWnd* binder = GetBinder();
    if (!binder) return;
    CRect client;
    GetClientRect(&client);
    const CRect place = BinderRect(client.right - client.left, client.bottom - client.top);
    binder->SetPosition(&place, TRUE);
}

void SOrrView::DestroyInterfaceWnd() {
    SInterfaceWnd* window = m_pInterfaceWnd;
    // Cleared first, so messages that arrive while the window is being destroyed find no interface
    // window instead of a half-destroyed one. The window goes before its object, which the view
    // owns.
    m_pInterfaceWnd = nullptr;
    if (!window) return;
    if (window->GetSafeHwnd()) window->DestroyWindow();
    delete window;
}

void SOrrView::OnDestroy() {
    DestroyInterfaceWnd();
}

// Reached from the frame's idle update. The strip's return button is refreshed here, following the
// same CanReturnPicture test.
LRESULT SOrrView::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    if (m_pInterfaceWnd) m_pInterfaceWnd->UpdateControls();
    if (SFilmstripWnd* strip = GetFilmstrip())
        if (CWnd* button = strip->GetReturnButton(); button && button->GetSafeHwnd())
            button->EnableWindow(CanReturnPicture());
    return 0;
}

// ---- view modes ----

void SOrrView::ApplyAlwaysOnTop() {
    // Only the stacking order changes: the flags keep the main window's place and size. Leaving
    // topmost needs its own call with HWND_NOTOPMOST, so this runs for both values.
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd()) return;
    ::SetWindowPos(main->GetSafeHwnd(), g_settings.m_nAlwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
}

// Makes the binder the current window, or just resets it if it already is. The old window is gone
// before the new one is created, so a failure leaves the view without any; it is reported and
// FALSE returned.
BOOL SOrrView::ShowBinder() {
    if (GetBinder()) {
        m_pInterfaceWnd->Reset();
        return TRUE;
    }
    g_settings.m_nViewMode = 0;
    DestroyInterfaceWnd();
    SBinderWnd* binder = nullptr;
    try {
        binder = NewBinderWnd();
        if (!binder) AfxThrowMemoryException();
        CRect client;
        GetClientRect(&client);
        if (!binder->Create(nullptr, "KestrelBinderWnd", WS_VISIBLE | WS_CHILD, client, this, 1))
            AfxThrowMemoryException();
        // Set before the layout, since LayoutInterfaceWindow finds the binder through this
        // pointer. The tile size comes before it too, because the fitting size is computed from
        // it.
        m_pInterfaceWnd = binder;
        binder->SetTileSize(g_settings.m_nTileBookCX, g_settings.m_nTileBookCY,
                            g_settings.m_nShowIndicatorsBook);
        LayoutInterfaceWindow();
        binder->SetOwnerLink(this);
        binder->Reset();
        if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) {
            const RECT& normal = g_settings.m_windowPlacement.rcNormalPosition;
            // A width of 0 means that no placement was recorded, and the frame stays where it is.
            // Otherwise this brings it back from its place off the screen in film-strip mode.
            if (normal.right - normal.left != 0) {
                WINDOWPLACEMENT placement = g_settings.m_windowPlacement;
                // SetWindowPlacement needs the length filled in, and the copy leaves the stored
                // settings as they were.
                placement.length = sizeof(WINDOWPLACEMENT);
                ::SetWindowPlacement(main->GetSafeHwnd(), &placement);
            }
            ::SetActiveWindow(main->GetSafeHwnd());
            // Brings back the bar layout that was saved on the way to the film strip.
            if (auto* frame = dynamic_cast<SOrrFrame*>(main)) frame->SaveOrRestoreBars(FALSE);
            ApplyAlwaysOnTop();
        }
        return TRUE;
    } catch (CException& e) {
        // The pointer may already lead to this binder, so it is cleared before the binder is
        // deleted.
        m_pInterfaceWnd = nullptr;
        if (binder && binder->GetSafeHwnd()) binder->DestroyWindow();
        delete binder;
        ReportException(&e);
        return FALSE;
    }
}

// The counterpart of ShowBinder, with the same result on failure. The main frame is not closed but
// moved out of sight, and the strip becomes the active window.
BOOL SOrrView::ShowFilmstrip() {
    if (GetFilmstrip()) {
        m_pInterfaceWnd->Reset();
        return TRUE;
    }
    g_settings.m_nViewMode = 1;
    // Must come before the binder is destroyed: GetBinder is how the mode is known, and from then
    // on the frame's moves are no longer recorded.
    if (GetBinder()) g_settings.CaptureWindowPlacement();
    DestroyInterfaceWnd();
    SFilmstripWnd* strip = nullptr;
    try {
        strip = NewFilmstripWnd();
        if (!strip) AfxThrowMemoryException();
        if (!strip->CreateStrip(WS_VISIBLE, CRect(0, 0, 1, 1), this, this, g_settings.m_nTileFilmStripCX,
                                g_settings.m_nTileFilmStripCY, g_settings.m_nShowIndicatorsFilmStrip))
            AfxThrowMemoryException();
        m_pInterfaceWnd = strip;
        strip->Reset();
        if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) {
            const UINT remembered = g_settings.m_windowPlacement.showCmd;
            // Restored first, so that the move applies to the normal window and not to a maximized
            // or minimized one.
            main->ShowWindow(SW_RESTORE);
            main->MoveWindow(0, -16000, 100, 100, TRUE);
            if (auto* frame = dynamic_cast<SOrrFrame*>(main)) frame->SaveOrRestoreBars(TRUE);
            ApplyAlwaysOnTop();
            // A minimized state is applied again, for example, but not a maximized one, which
            // would bring the parked frame back over the screen.
            if (remembered != kShowMaximized) main->ShowWindow(int(remembered));
        }
        ::SetActiveWindow(strip->GetSafeHwnd());
        return TRUE;
    } catch (CException& e) {
        m_pInterfaceWnd = nullptr;
        if (strip && strip->GetSafeHwnd()) strip->DestroyWindow();
        delete strip;
        ReportException(&e);
        return FALSE;
    }
}

void SOrrView::OnViewBinder() {
    // Read before the switch, because the window that holds the selection is destroyed by it. The
    // things themselves belong to the book and outlive the window.
    SCategory* category = m_pInterfaceWnd ? m_pInterfaceWnd->GetOpenContainer() : nullptr;
    SOleObject* object = category ? m_pInterfaceWnd->GetSelectedObject() : nullptr;
    SCategory* bin = category ? m_pInterfaceWnd->GetSelectedBin() : nullptr;
    ShowBinder();
    if (!m_pInterfaceWnd) return;
    // The container is opened first, so that the object or bin to select is on show. Without an
    // open container nothing was remembered and nothing is selected.
    if (category) m_pInterfaceWnd->OpenContainer(category);
    if (object) m_pInterfaceWnd->SelectObject(object);
    if (bin) m_pInterfaceWnd->SelectBin(bin);
}

void SOrrView::OnViewFilmstrip() {
    // Same order as in OnViewBinder: remember, switch, open the container, then select.
    SCategory* category = m_pInterfaceWnd ? m_pInterfaceWnd->GetOpenContainer() : nullptr;
    SOleObject* object = category ? m_pInterfaceWnd->GetSelectedObject() : nullptr;
    SCategory* bin = category ? m_pInterfaceWnd->GetSelectedBin() : nullptr;
    ShowFilmstrip();
    if (!m_pInterfaceWnd) return;
    if (category) m_pInterfaceWnd->OpenContainer(category);
    if (object) m_pInterfaceWnd->SelectObject(object);
    if (bin) m_pInterfaceWnd->SelectBin(bin);
}

// Sets square tiles for the current mode and leaves the other mode's size alone. Choosing the size
// already in use returns early and spares a new layout.
void SOrrView::SetTilePreset(int size) {
    if (!m_pInterfaceWnd) return;
    CSize tile;
    m_pInterfaceWnd->GetTileSize(&tile);
    if (tile.cx == size && tile.cy == size) return;
    if (g_settings.m_nViewMode == 0) {
        g_settings.m_nTileBookCX = size;
        g_settings.m_nTileBookCY = size;
    } else {
        g_settings.m_nTileFilmStripCX = size;
        g_settings.m_nTileFilmStripCY = size;
    }
    m_pInterfaceWnd->SetTileSize(size, size, m_pInterfaceWnd->GetShowIndicators());
    LayoutInterfaceWindow();
}

void SOrrView::UpdateTilePreset(CCmdUI* pCmdUI, int size) {
    CSize tile(0, 0);
    if (m_pInterfaceWnd) m_pInterfaceWnd->GetTileSize(&tile);
    // Checked only when both sides match, so a tile of 64 by 48 checks no preset, and neither does
    // a view without a window.
    pCmdUI->SetCheck(m_pInterfaceWnd && tile.cx == size && tile.cy == size);
}

void SOrrView::OnShowIndicators() {
    if (!m_pInterfaceWnd) return;
    // A reference into g_settings: the toggle below changes the stored setting of the current mode
    // directly, and the same value goes to the window.
    int& flag = g_settings.m_nViewMode == 0 ? g_settings.m_nShowIndicatorsBook
                                            : g_settings.m_nShowIndicatorsFilmStrip;
    flag = flag == 0 ? 1 : 0;
    CSize tile;
    m_pInterfaceWnd->GetTileSize(&tile);
    m_pInterfaceWnd->SetTileSize(tile.cx, tile.cy, flag);
    LayoutInterfaceWindow();
}

void SOrrView::OnUpdateShowIndicators(CCmdUI* pCmdUI) {
    const int flag = g_settings.m_nViewMode == 0 ? g_settings.m_nShowIndicatorsBook
                                                 : g_settings.m_nShowIndicatorsFilmStrip;
    pCmdUI->SetCheck(flag != 0 && m_pInterfaceWnd);
}

void SOrrView::OnShowSprocket() {
    SFilmstripWnd* strip = GetFilmstrip();
    if (!strip) return;
    g_settings.m_nShowSprocket = g_settings.m_nShowSprocket == 0 ? 1 : 0;
    // The strip reads nothing by itself when the setting changes, so it is told to fit itself
    // again.
    strip->Refit();
}

void SOrrView::OnUpdateShowSprocket(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetFilmstrip() != nullptr);
    pCmdUI->SetCheck(g_settings.m_nShowSprocket != 0);
}

void SOrrView::OnAlwaysOnTop() {
    g_settings.m_nAlwaysOnTop = g_settings.m_nAlwaysOnTop == 0 ? 1 : 0;
    ApplyAlwaysOnTop();
}

void SOrrView::OnUpdateAlwaysOnTop(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(g_settings.m_nAlwaysOnTop != 0);
}

// ---- export, revert, mail ----

void SOrrView::OnExportPicture() {
    SOleObject* object = m_pInterfaceWnd ? m_pInterfaceWnd->GetSelectedObject() : nullptr;
    // For a selected bin its first picture is exported. The kind is tested afterwards, so an
    // object that is no picture ends the command quietly.
    if (SCategory* bin = m_pInterfaceWnd ? m_pInterfaceWnd->GetSelectedBin() : nullptr)
        if (SOleObject* picture = FirstPicture(bin)) object = picture;
    if (!object || object->GetKind() != kPictureKind) return;
    if (!object->LocateFile(FALSE, FALSE)) return;
    SAppValues* values = GetAppValues();
    CRastrelDocument* server = values ? values->GetImageServer() : nullptr;
    // Taken only after LocateFile has succeeded, so the name belongs to a file that was found.
    const CString path = object->GetFileName().GetText();
    // With neither separator both searches give -1, and Mid(0) then keeps the whole name.
    // "C:\pics\sea.bmp" is split into the title "sea" and the extension ".bmp", and the dialog's
    // default extension becomes "BMP".
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind(':'));
    const CString fileName = path.Mid(slash + 1);
    const int dot = fileName.ReverseFind('.');
    const CString title = dot >= 0 ? fileName.Left(dot) : fileName;
    const CString extension = dot >= 0 ? fileName.Mid(dot) : CString();
    CString upper = extension;
    upper.MakeUpper();
    const CString defaultExtension = upper.IsEmpty() ? CString() : upper.Mid(1);
    SKindFileDialog dialog(SResString(IDS_EXPORT_TITLE).GetText(), g_settings.m_strObjectExportDir,
                           title + extension, 0, 9, defaultExtension, this);
    // The first type whose pattern ends like the picture's extension.
    dialog.m_ofn.nFilterIndex = 0;
    // The filter is a run of zero-terminated pairs, a label and its pattern, closed by an empty
    // string, and the dialog counts pairs from 1. For a picture ending in ".jpg", a list of
    // "*.bmp" and then "*.jpg" selects pair 2. Just the last three letters are compared, in
    // capitals, so ".jpeg" gives "PEG" and does not match "*.jpg".
    if (const char* filter = dialog.m_ofn.lpstrFilter) {
        CString tail = upper.Right(3);
        DWORD pair = 1;
        for (const char* p = filter; *p; ++pair) {
            const char* pattern = p + strlen(p) + 1;
            if (!*pattern) break;
            CString last = CString(pattern).Right(3);
            last.MakeUpper();
            if (!tail.IsEmpty() && last == tail) {
                dialog.m_ofn.nFilterIndex = pair;
                break;
            }
            // Steps over the pattern's closing zero to the next label; an empty label ends the
            // loop.
            p = pattern + strlen(pattern) + 1;
        }
    }
    if (dialog.DoModal() != IDOK) return;
    CString directory = dialog.GetDirectory();
    // Stored without the closing backslash. The length test keeps a lone backslash from becoming
    // an empty directory.
    if (directory.GetLength() > 1 && directory[directory.GetLength() - 1] == '\\')
        directory = directory.Left(directory.GetLength() - 1);
    g_settings.m_strObjectExportDir = directory;
    if (!server) return;
    try {
        server->OpenFile(path, "", 0);
        server->SaveFileAs("", dialog.GetPathName());
    } catch (CException&) {
        // The image server's failures are not reported.
    }
}

// Uses the same choice as the command: the selected picture, or the first one in the selected bin.
void SOrrView::OnUpdateExportPicture(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetPictureTarget() != nullptr);
}

void SOrrView::OnRevertAlbum() {
    if (ResMessageBox(SResString(IDS_REVERT)) != IDYES) return;
    SOrrDoc* doc = GetOwnerDocument();
    if (!doc) return;
    WaitCursor wait(this);
    try {
        // The path first: the new-document step clears it, and a failed reopen must leave an untitled
        // book that a later Save cannot write over the album.
        const CString path = doc->GetPathName();
        // The user has agreed to lose the changes, so the flag is cleared before reopening;
        // otherwise the framework could ask about saving them.
        doc->SetModifiedFlag(FALSE);
        doc->OnNewDocument();
        CWinApp* app = AfxGetApp();
        if (!app || !app->OpenDocumentFile(path)) {
            doc->SetPathName("", FALSE);
            CString untitled;
            // The resource text is preferred, and the fixed word serves when the string cannot be
            // loaded.
            if (!untitled.LoadString(AFX_IDS_UNTITLED)) untitled = "Untitled";
            doc->SetTitle(untitled);
        }
    } catch (CException& e) {
        ReportException(&e);
    }
}

// Reverting needs both changes to drop and a file to read again, so an untitled book does not
// offer it.
void SOrrView::OnUpdateRevertAlbum(CCmdUI* pCmdUI) {
    SOrrDoc* doc = GetOwnerDocument();
    pCmdUI->Enable(doc && doc->IsModified() && !doc->GetPathName().IsEmpty());
}

void SOrrView::OnSendMail() {
    if (CDocument* doc = GetDocument()) doc->OnFileSendMail();
}

// ---- the verb pop-up ----

void SOrrView::OnUpdateObjectVerbs(CCmdUI* pCmdUI) {
    // Builds the verb item anew for the current target each time its state is asked for. With
    // verbs it becomes a pop-up, otherwise a greyed plain item that carries the first verb's
    // number, so the next update request still finds its way here.
    pCmdUI->Enable(TRUE);
    HMENU menu = static_cast<HMENU>(pCmdUI->m_pMenu);
    if (!menu) return;
    SOleObject* target = GetTargetObject();
    CLSID clsid{};
    std::vector<OLEVERB> verbs;
    // Each condition guards the next: there must be a target, it must give a class, and that class
    // must have verbs registered. Failing any of them leads to the greyed item.
    if (target && target->GetClassID(&clsid) && SUCCEEDED(OleRegEnumVerbs(clsid, verbs)) && !verbs.empty()) {
        CMenu popup;
        if (popup.CreatePopupMenu()) {
            // The command is the first verb's number plus the verb's own, which OnCmdMsg subtracts
            // again: verb 1 becomes 57873. The finished pop-up is detached, since the menu it is
            // put into then owns it and the local CMenu would otherwise destroy it.
            for (const OLEVERB& verb : verbs)
                popup.AppendMenu(MF_STRING, ID_OLE_VERB_FIRST_ID + UINT(verb.lVerb), verb.strVerbName);
            ::ModifyMenu(menu, pCmdUI->m_nIndex, MF_BYPOSITION | MF_POPUP, UINT_PTR(popup.Detach()),
                         SResString(IDS_OBJECT_VERBS).GetText());
            return;
        }
    }
    ::ModifyMenu(menu, pCmdUI->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED | MF_DISABLED,
                 ID_OLE_VERB_FIRST_ID, SResString(IDS_OBJECT_VERBS).GetText());
}

// Once the pop-up is built, its first verb gets the update requests instead of the parent item,
// and the frame sends this number when a menu opens. Outside a menu there is nothing to rebuild,
// so the command is just enabled.
void SOrrView::OnUpdateFirstVerb(CCmdUI* pCmdUI) {
    if (pCmdUI->m_pMenu)
        OnUpdateObjectVerbs(pCmdUI);
    else
        pCmdUI->Enable(TRUE);
}

// Names the category before adding it, so the parent does not receive a half-filled one. Until
// AddChild returns, this function owns the category and deletes it if anything throws; afterwards
// it belongs to the parent, and the returned pointer is only for use. The exception goes on to the
// caller: SOrrDoc::AddCategory turns it into FALSE. The parent must not be null.
SCategory* SOrrView::NewCategory(SCategory* parent, const SResString& name, const SResString& description) {
    auto* category = new SCategory;
    try {
        category->SetName(name);
        category->SetDescription(description);
        parent->AddChild(category, -1);
    } catch (...) {
        delete category;
        throw;
    }
    return category;
}
