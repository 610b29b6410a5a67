/*
 * Shows a modal tab sheet with a page of controls, a notes page and a clock that sits on the sheet
 * itself. The controls page attaches its members to dialog items in OnInitDialog, and from then on
 * its message map turns notifications into text in one status line. The clock reports to the
 * sheet, which rewrites the times text. The sheet's window handle is kept in a file-wide variable
 * from creation until WM_DESTROY, so code outside can find the window while the modal loop runs.
 */
#include "SheetDemo.h"

#include <cstdio>
#include <string>

#include "ui/Dialogs.h"
#include "velbase/VLGdiUtil.h"
#include "velbasectl/MfxControls.h"
#include "velbasectl/VLClock.h"
#include "velbasectl/VLColorComboBox.h"
#include "velbasectl/VLColorGridCtrl.h"
#include "velbasectl/VLFontComboBox.h"
#include "velbasectl/VLSizeComboBox.h"
#include "velbasectl/VLSpinMeasurementEditCtrl.h"
#include "velbasectl/VLTabSheet.h"

namespace {

constexpr UINT IDD_SHEET = 400, IDD_CONTROLS = 410, IDD_NOTES = 411;
constexpr int IDC_AREA = 1015, IDC_CLOCK = 1007, IDC_TIMES = 1008, IDC_COPIES = 1201, IDC_COPIES_SPIN = 1202,
              IDC_MARGIN = 1203, IDC_MARGIN_SPIN = 1204, IDC_COLOUR = 1205, IDC_FACE = 1206, IDC_SIZE = 1207,
              IDC_SHADES = 1208, IDC_DAYS = 1209, IDC_STATUS = 1211;
constexpr UINT IDC_DAY_FIRST = 1400;

HWND g_sheet = nullptr;

// Formats minutes since midnight as hours and two-digit minutes, so 545 gives "9:05". A negative
// count has no time to show and gives dashes.
std::string Time(int minutes) {
    if (minutes < 0) return "--:--";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", minutes / 60, minutes % 60);
    return buf;
}

class ControlsPage : public CPropertyPage {
public:
    ControlsPage() : CPropertyPage(IDD_CONTROLS) {}

    BOOL OnInitDialog() override {
        CPropertyPage::OnInitDialog();
        m_copies.SubclassDlgItem(IDC_COPIES, this);
        m_copies.SetWindowText("2");
        m_copies.SetRange(1, 99, IDC_COPIES_SPIN);
        m_margin.SubclassDlgItem(IDC_MARGIN, this);
        m_margin.SetRange(0, 1000, IDC_MARGIN_SPIN);
        int margin = 50;
        // FALSE sends the number to the field, and TRUE in OnMarginChanged reads it back. The unit
        // is hundredths of an inch, so 50 is half an inch.
        m_margin.UpdateData(margin, FALSE);
        m_colour.SubclassDlgItem(IDC_COLOUR, this);
        m_colour.FillComboBox(0);
        m_colour.SetSelectionByRGB(VLGdiUtil::StandardColor(9));
        m_face.SubclassDlgItem(IDC_FACE, this);
        m_face.FillComboBox(0);
        LOGFONT lf{};
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Times New Roman");
        m_face.SetSelection(lf);
        m_size.SubclassDlgItem(IDC_SIZE, this);
        // The sizes are listed for one face, so the face name must be set in lf before this call.
        m_size.FillComboBox(lf.lfFaceName);
        m_size.SetSelection(12);
        CRect rc;
        // The grid takes over the rectangle of its placeholder. If either step fails the selection
        // is skipped and the page still opens.
        if (MfxDestroyStaticAndGetRect(this, IDC_SHADES, rc) && m_shades.Create(this, rc, IDC_SHADES))
            m_shades.SetSelection(VLGdiUtil::StandardColor(14));
        if (MfxDestroyStaticAndGetRect(this, IDC_DAYS, rc) && m_days.Create(this, rc, IDC_DAYS) &&
            m_days.CreateButtons(1, 7, IDC_DAY_FIRST, 0)) {
            for (int i = 0; i < 7; ++i)
                m_days.m_buttons.SetButtonText(i, i + 1);
            m_days.m_buttons.SelectButton(0);
        }
        // Comes last, so that it replaces any status written while the controls were being filled.
        Status("Spin, pick a colour or a day, drag the clock.");
        return TRUE;
    }

protected:
    void Status(const std::string& s) { SetDlgItemText(m_hWnd, IDC_STATUS, s.c_str()); }
    // Both grids send the same message, so the control ID in wParam tells them apart. The index
    // counts from 0: cell 3 of the day row shows as "Day 4". The shade's colour is read from the
    // grid's selection, not worked out from the index.
    LRESULT OnGridClicked(WPARAM id, LPARAM index) {
        if (id == WPARAM(IDC_SHADES)) {
            COLORREF c = m_shades.GetSelection();
            char buf[64];
            std::snprintf(buf, sizeof buf, "Shade %d: red %u, green %u, blue %u", int(index), GetRValue(c),
                          GetGValue(c), GetBValue(c));
            Status(buf);
        } else if (id == WPARAM(IDC_DAYS)) {
            m_days.m_buttons.SelectButton(int(index));
            Status("Day " + std::to_string(index + 1));
        }
        return 0;
    }
    void OnFaceChanged() {
        LOGFONT lf{};
        if (!m_face.GetSelection(lf)) return;
        // The size must be read before the list is refilled for the new face. If the new list
        // lacks it, the first entry is chosen instead.
        DWORD_PTR size = m_size.GetSelection();
        m_size.FillComboBox(lf.lfFaceName);
        if (m_size.SetSelection(size) == CB_ERR) m_size.SetCurSel(0);
        Status(std::string("Face ") + lf.lfFaceName);
    }
    void OnColourChanged() {
        CString name;
        m_colour.GetLBText(m_colour.GetCurSel(), name);
        Status(std::string("Colour ") + LPCSTR(name));
    }
    void OnMarginChanged() {
        // A change notification can arrive before OnInitDialog has attached the field, and there
        // is nothing to read then.
        if (!m_margin.m_hWnd) return;
        // Stays negative if the read supplies no value, which leaves the status line as it was.
        int v = -1;
        m_margin.UpdateData(v, TRUE);
        if (v >= 0) Status("Margin " + std::to_string(v) + " hundredths of an inch");
    }
    DECLARE_MESSAGE_MAP()

private:
    VLSpinEditCtrl m_copies;
    VLSpinMeasurementEditCtrl m_margin;
    VLColorComboBox m_colour;
    VLFontComboBox m_face;
    VLSizeComboBox m_size;
    VLColorGridCtrl m_shades;
    VLGridCtrl m_days;
};

BEGIN_MESSAGE_MAP(ControlsPage, CPropertyPage)
ON_MESSAGE(VLGRID_CLICKED, OnGridClicked)
ON_CBN_SELCHANGE(IDC_FACE, OnFaceChanged)
ON_CBN_SELCHANGE(IDC_COLOUR, OnColourChanged)
ON_EN_CHANGE(IDC_MARGIN, OnMarginChanged)
END_MESSAGE_MAP()

// The clock sits on the sheet, over its placeholder, as the event sheet has it.
class DemoSheet : public VLTabSheet {
public:
    // The pages are members handed over by address, so the sheet object has to outlive its window.
    explicit DemoSheet(CWnd* parent) : VLTabSheet(IDD_SHEET, IDC_AREA, parent, 0), m_notes(IDD_NOTES) {
        AddPage(&m_controls);
        AddPage(&m_notes);
        EnableStandardButtons();
        SetAutoSize();
    }
    // The base class must create the window first, because the handle, the placeholder and the
    // times text all depend on it. A clock that cannot be created does not make the sheet fail.
    // The starting times are 540 and 1020 minutes, 9:00 and 17:00.
    BOOL Create() override {
        if (!VLTabSheet::Create()) return FALSE;
        g_sheet = m_hWnd;
        CRect rc;
        if (MfxDestroyStaticAndGetRect(this, IDC_CLOCK, rc) && m_clock.Create(this, rc, IDC_CLOCK)) {
            m_clock.SetBorder(TRUE);
            m_clock.SetClock(9 * 60, 17 * 60);
        }
        ShowTimes();
        CenterWindow();
        return TRUE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == VLCLOCK_CHANGED) {
            ShowTimes();
            return 0;
        }
        // Clears the handle while the window is going away, then still lets the base class handle
        // the message.
        if (message == WM_DESTROY) g_sheet = nullptr;
        return VLTabSheet::WindowProc(message, wParam, lParam);
    }

private:
    void ShowTimes() {
        SetDlgItemText(m_hWnd, IDC_TIMES,
                       (Time(m_clock.GetStart()) + " to " + Time(m_clock.GetEnd())).c_str());
    }
    ControlsPage m_controls;
    CPropertyPage m_notes;
    VLClock m_clock;
};

} // namespace

INT_PTR RunSheetDemo(CWnd* parent) {
    DemoSheet sheet(parent);
    return sheet.DoModal();
}

HWND SheetDemoWindow() {
    return g_sheet;
}
