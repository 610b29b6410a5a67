/*
 * Saves the open documents and their window positions to numbered registry sections, reopens them
 * from there, and draws the bar of buttons that stands for those sections. Slot n lives in section
 * "Workspace" plus n, where DocumentK holds a path and WindowPosK the placement of its frame, with
 * WindowPos0 kept for the main frame. SaveSlot numbers the documents from 1 without gaps, and both
 * OpenSlot and SlotHasContent rely on that. Saving and clearing change only the registry, so a
 * button shows the new state after a separate SetSlotUsed call.
 */
#include "main/Workbook.h"

#include "main/CMainFrame.h"
#include "main/MainIds.h"

#include "velbase/VLGdiUtil.h"
#include "velbase/VLRegistry.h"
#include "velbase/VLWindowPlacement.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/CDocTemplate.h"
#include "ui/CDocument.h"
#include "ui/CMDIChildWnd.h"
#include "ui/CView.h"
#include "ui/CWinApp.h"

#include <cstdio>
#include <vector>

using namespace velmain;

namespace {

// The show commands a placement records.
constexpr UINT kShowNormal = 1, kShowMaximized = 3;

// Joins a word and a number into a section or key name: "Document" and 3 give "Document3". The
// buffer cuts the result at 31 characters.
CString Key(const char* word, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", word, n);
    return CString(text);
}

} // namespace

void CWorkbookButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect face(dis->rcItem);
    const BOOL pressed = (dis->itemState & ODS_SELECTED) != 0;
    VLGdiUtil util;
    CString caption;
    GetWindowText(caption);
    if (m_nSlot == 0) {
        // Save and Clear.
        dc->FillSolidRect(&face, GetSysColor(COLOR_BTNFACE));
        util.DrawButton(dc, face, pressed);
    } else {
        // The current slot is drawn sunken all the time, not just while the mouse holds it down.
        dc->FillSolidRect(&face, GetSysColor(m_bCurrent ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
        util.DrawButton(dc, face, m_bCurrent || pressed);
        if (m_bUsed) {
            CBrush yellow(RGB(255, 255, 0));
            CPen outline(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
            CBrush* oldBrush = dc->SelectObject(&yellow);
            CPen* oldPen = dc->SelectObject(&outline);
            // The current slot gets an ellipse over its whole face, inset by 3. Another used slot
            // gets a 7 by 7 dot in the top right corner, from right - 10 to right - 3.
            if (m_bCurrent) {
                CRect inside(face);
                inside.DeflateRect(3, 3);
                dc->Ellipse(&inside);
            } else {
                dc->Ellipse(face.right - 10, face.top + 3, face.right - 3, face.top + 10);
            }
            // The old pen and brush go back before yellow and outline are destroyed, because GDI
            // cannot delete an object that is still selected into a device context.
            dc->SelectObject(oldPen);
            dc->SelectObject(oldBrush);
        }
    }
    CRect text(face);
    text.DeflateRect(3, 3);
    // Only a real press shifts the caption; a current slot looks sunken but keeps its text in
    // place.
    if (pressed) text.OffsetRect(1, 1);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    util.DrawVerticalText(dc, text, caption);
}

BOOL CWorkbookBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    if (!CDialogBar::Create(pParentWnd, nIDTemplate, nStyle, nID)) return FALSE;
    // The bar's own procedure does not hand its owner-drawn buttons their drawing: go through ours first.
    HWND bar = Detach();
    // Detach has cleared the window handle of this object, which SubclassWindow needs before it
    // can attach the same window again with our message map in front.
    if (!SubclassWindow(bar)) return FALSE;
    for (int i = 0; i < kSlots; ++i) {
        // Slots count from 1 because DrawItem takes 0 for a button without a slot. The control ids
        // must run on without a gap from ID_WORKBOOK_SLOT_FIRST.
        m_slots[i].m_nSlot = i + 1;
        m_slots[i].SubclassDlgItem(ID_WORKBOOK_SLOT_FIRST + i, this);
    }
    m_save.SubclassDlgItem(ID_WORKBOOK_SAVE, this);
    m_clear.SubclassDlgItem(ID_WORKBOOK_CLEAR, this);
    SetCurrentSlot(0);
    for (int slot = 1; slot <= kSlots; ++slot)
        SetSlotUsed(slot, SlotHasContent(slot));
    return TRUE;
}

// Numbers outside 1 to kSlots are ignored. The flag is kept even when the button has no window
// yet, and only the repaint is left out.
void CWorkbookBar::SetSlotUsed(int slot, BOOL used) {
    if (slot < 1 || slot > kSlots) return;
    m_slots[slot - 1].m_bUsed = used;
    if (m_slots[slot - 1].m_hWnd) m_slots[slot - 1].Invalidate();
}

BOOL CWorkbookBar::IsSlotUsed(int slot) const {
    return slot >= 1 && slot <= kSlots && m_slots[slot - 1].m_bUsed;
}

// Moves the mark from the old button to the new one and repaints both, so at most one slot is
// current. Slot 0 means that none is.
void CWorkbookBar::SetCurrentSlot(int slot) {
    if (slot < 0 || slot > kSlots) return;
    if (m_nCurrentSlot >= 1) {
        m_slots[m_nCurrentSlot - 1].m_bCurrent = FALSE;
        if (m_slots[m_nCurrentSlot - 1].m_hWnd) m_slots[m_nCurrentSlot - 1].Invalidate();
    }
    if (slot >= 1) {
        m_slots[slot - 1].m_bCurrent = TRUE;
        if (m_slots[slot - 1].m_hWnd) m_slots[slot - 1].Invalidate();
    }
    m_nCurrentSlot = slot;
}

CString WorkbookSection(int slot) {
    return Key("Workspace", slot);
}

// Looking at Document1 is enough: a save that wrote any document wrote that key first.
BOOL SlotHasContent(int slot) {
    return !VLRegistry::Read(WorkbookSection(slot), Key("Document", 1), "").IsEmpty();
}

BOOL ReadMainPlacement(WINDOWPLACEMENT& wp) {
    return VLWindowPlacement::Read("Settings", "WindowPos", wp);
}

BOOL WriteMainPlacement(const WINDOWPLACEMENT& wp) {
    return VLWindowPlacement::Write("Settings", "WindowPos", wp);
}

BOOL ReadSlotPlacement(int slot, int k, WINDOWPLACEMENT& wp) {
    return VLWindowPlacement::Read(WorkbookSection(slot), Key("WindowPos", k), wp);
}

BOOL WriteSlotPlacement(int slot, int k, const WINDOWPLACEMENT& wp) {
    return VLWindowPlacement::Write(WorkbookSection(slot), Key("WindowPos", k), wp);
}

void ClearSlot(int slot) {
    VLRegistry::Write(WorkbookSection(slot), "", "");
}

// Takes the rectangle the window has now and leaves the maximized state to the caller, who records
// it in both flags and showCmd.
WINDOWPLACEMENT PlacementOf(CWnd* window, BOOL maximized) {
    WINDOWPLACEMENT wp;
    wp.length = sizeof wp;
    wp.flags = maximized ? WPF_RESTORETOMAXIMIZED : 0;
    wp.showCmd = maximized ? kShowMaximized : kShowNormal;
    CRect r;
    window->GetWindowRect(&r);
    // A child window is positioned in its parent's client coordinates, while GetWindowRect gives
    // screen ones. With the parent's client origin at (100, 100), a child at (150, 120) is stored
    // as (50, 20). Top-level windows keep screen coordinates.
    if (HWND parent = ::GetParent(window->m_hWnd); parent && (window->GetStyle() & WS_CHILD)) {
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        ::ScreenToClient(parent, &corners[0]);
        ::ScreenToClient(parent, &corners[1]);
        r = CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    }
    wp.rcNormalPosition = r;
    return wp;
}

void ApplyPlacement(CWnd* window, const WINDOWPLACEMENT& wp) {
    const RECT& r = wp.rcNormalPosition;
    // An empty or inverted rectangle would make the window vanish, so it is left where it is.
    if (r.right > r.left && r.bottom > r.top) window->MoveWindow(&r, TRUE);
    // The flag decides here, not showCmd, and only an MDI child is maximized. The move comes first
    // so that restoring the child later finds the saved rectangle.
    if (auto* child = dynamic_cast<CMDIChildWnd*>(window); child && (wp.flags & WPF_RESTORETOMAXIMIZED))
        child->MDIMaximize();
}

// Returns how many documents were written, which can be fewer than are open.
int SaveSlot(int slot, CMainFrame* frame) {
    // OpenSlot reads on until the first empty Document key, so entries left from a longer earlier
    // save would be opened as well.
    ClearSlot(slot);
    WriteSlotPlacement(slot, 0, PlacementOf(frame, FALSE));
    // A snapshot: asking a document for a name must not change the walk.
    std::vector<CDocument*> documents;
    CWinApp* app = AfxGetApp();
    for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(t);
        for (POSITION d = docTemplate->GetFirstDocPosition(); d;)
            documents.push_back(docTemplate->GetNextDoc(d));
    }
    int k = 0;
    for (CDocument* doc : documents) {
        POSITION v = doc->GetFirstViewPosition();
        CView* view = v ? doc->GetNextView(v) : nullptr;
        CFrameWnd* docFrame = view ? view->GetParentFrame() : nullptr;
        // A document without a view in a frame has no position to record and is left out.
        if (!docFrame) continue;
        if (doc->GetPathName().IsEmpty()) {
            doc->SetModifiedFlag(TRUE);
            // The plain Save As: nothing is closed, a cancelled prompt skips the document.
            if (!doc->DoSave(nullptr, TRUE) || doc->GetPathName().IsEmpty()) continue;
        }
        // Counted only once the document is sure to be written. If the second of three is
        // cancelled, the third becomes Document2 and the scan in OpenSlot still reaches it.
        ++k;
        VLRegistry::Write(WorkbookSection(slot), Key("Document", k), doc->GetPathName());
        auto* child = dynamic_cast<CMDIChildWnd*>(docFrame);
        WriteSlotPlacement(slot, k, PlacementOf(docFrame, child && child->IsMaximized()));
    }
    return k;
}

// Returns how many documents opened. Entries that fail are passed over without ending the loop.
int OpenSlot(int slot, CMainFrame* frame) {
    WINDOWPLACEMENT wp;
    if (ReadSlotPlacement(slot, 0, wp)) ApplyPlacement(frame, wp);
    int opened = 0;
    CWinApp* app = AfxGetApp();
    for (int k = 1;; ++k) {
        const CString value = VLRegistry::Read(WorkbookSection(slot), Key("Document", k), "");
        if (value.IsEmpty()) break;
        CDocument* doc = nullptr;
        // The word Calendar in place of a path asks for a new, untitled calendar document, made by
        // the first template with the IDR_CALENDAR2 resource.
        if (value == "Calendar") {
            for (POSITION t = app->GetFirstDocTemplatePosition(); t && !doc;) {
                CDocTemplate* docTemplate = app->GetNextDocTemplate(t);
                if (docTemplate->m_nIDResource == IDR_CALENDAR2) doc = docTemplate->OpenDocumentFile(nullptr);
            }
        } else {
            doc = app->OpenDocumentFile(value);
        }
        // The index k moves on even after a failure, so each later document still meets its own
        // WindowPos key.
        if (!doc) continue;
        ++opened;
        POSITION v = doc->GetFirstViewPosition();
        CView* view = v ? doc->GetNextView(v) : nullptr;
        if (view && view->GetParentFrame() && ReadSlotPlacement(slot, k, wp))
            ApplyPlacement(view->GetParentFrame(), wp);
    }
    frame->Invalidate();
    return opened;
}
