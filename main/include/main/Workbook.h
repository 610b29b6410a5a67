#pragma once
// Workbooks: five saved arrangements of open documents in the settings store, shown as the numbered
// buttons of the workbook bar, and the main window's own placement between sessions.

#include "base/WindowPlacement.h"
#include "ui/CButton.h"
#include "ui/CDialogBar.h"

class CMainFrame;
class CWnd;

// A button of the workbook bar: a slot 1-5 (used and current flags), or Save or Clear (slot 0).
class CWorkbookButton : public CButton {
public:
    int m_nSlot = 0;
    BOOL m_bUsed = FALSE;
    BOOL m_bCurrent = FALSE;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

class CWorkbookBar : public CDialogBar {
public:
    static constexpr int kSlots = 5;
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    void SetSlotUsed(int slot, BOOL used);
    BOOL IsSlotUsed(int slot) const;
    // 0 makes no slot current; other values outside 1-5 are ignored.
    void SetCurrentSlot(int slot);
    int GetCurrentSlot() const { return m_nCurrentSlot; }

    CWorkbookButton m_slots[kSlots];
    CWorkbookButton m_save, m_clear;

private:
    int m_nCurrentSlot = 0;
};

// The store's keys: section Workspace n, keys Document k and WindowPos k.
CString WorkbookSection(int slot);
BOOL SlotHasContent(int slot);
BOOL ReadMainPlacement(WINDOWPLACEMENT& wp);
BOOL WriteMainPlacement(const WINDOWPLACEMENT& wp);
BOOL ReadSlotPlacement(int slot, int k, WINDOWPLACEMENT& wp);
BOOL WriteSlotPlacement(int slot, int k, const WINDOWPLACEMENT& wp);
// Removes the whole section.
void ClearSlot(int slot);
// Writes the main window and every open document with a view; the number of documents written.
int SaveSlot(int slot, CMainFrame* frame);
// Opens the slot's documents up to the first empty Document k; the number opened.
int OpenSlot(int slot, CMainFrame* frame);

// A window's placement in its parent's client coordinates (the screen for a top-level window).
WINDOWPLACEMENT PlacementOf(CWnd* window, BOOL maximized);
void ApplyPlacement(CWnd* window, const WINDOWPLACEMENT& wp);
