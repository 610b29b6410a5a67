/*
 * Shows the engine's modal message box. The MsgBox overloads supply an owner and insert to
 * ShowEngineMessage, which composes the message, beeps and runs the dialog with a BoxState from
 * its own stack. ErrorMsgDlgProc fills the controls from that state, keeps its address in the
 * window for later drawing, and ends with the code of the button pressed. Afterwards the current
 * calendar is repainted.
 */
#include "data/VLCalDoc.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"
#include "services/EngineMessage.h"
#include "services/EngineUtil.h"

#include "base/System.h"
#include "gdi/Gdi.h"
#include "resources/Resources.h"
#include "ui/Controls.h"
#include "ui/Icons.h"

#include <algorithm>

namespace {

// Ids in the dialog template. The three buttons are numbered consecutively from IDC_FIRST_BUTTON.
enum : int {
    IDD_MESSAGE = 686,
    IDC_TEXT = 687,
    IDC_ICON = 688,
    IDC_FIRST_BUTTON = 689,
};

// What one open box shows; each box has its own, so a box raised while another is open changes nothing of
// the first.
struct BoxState {
    EngineMessage message;
};

LPCSTR SystemIconOf(EngineIcon icon) {
    switch (icon) {
    case EngineIcon::Question:
        return IDI_QUESTION;
    case EngineIcon::Information:
        return IDI_ASTERISK;
    case EngineIcon::Stop:
        return IDI_HAND;
    case EngineIcon::Exclamation:
    default:
        return IDI_EXCLAMATION;
    }
}

// The window of the current calendar document's calendar: the owner a box gets when the caller names none.
HWND CurrentCalendarWindow() {
    CVelmainApp* app = GetVelmainApp();
    VLCalDoc* doc = app ? app->m_pCurrentCalDoc : nullptr;
    CCalendar* calendar = doc ? doc->Calendar() : nullptr;
    return calendar ? calendar->GetSafeHwnd() : nullptr;
}

} // namespace

// Passes a null rectangle on when there is no calendar window or its rectangle cannot be read.
void CenterDialog(HWND hDlg) {
    RECT r{};
    HWND calendar = CurrentCalendarWindow();
    CenterDialogOver(hDlg, calendar && GetWindowRect(calendar, &r) ? &r : nullptr);
}

INT_PTR CALLBACK ErrorMsgDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // Only WM_INITDIALOG carries the state in lParam; WM_DRAWITEM fetches it from here.
        SetWindowLongPtr(hDlg, GWLP_USERDATA, lParam);
        const auto* state = reinterpret_cast<const BoxState*>(lParam);
        if (CVelmainApp* app = GetVelmainApp()) app->m_Settings.m_bMessageDuringDraw = 1;
        if (!state) return TRUE;
        SetDlgItemText(hDlg, IDC_TEXT, state->message.text);
        const EngineButtons buttons = GetEngineButtons(state->message.buttonSet);
        for (int i = 0; i < 3; ++i) {
            HWND button = GetDlgItem(hDlg, IDC_FIRST_BUTTON + i);
            if (!button) continue;
            // The template has three buttons; those the set does not use are hidden.
            if (i >= buttons.count) {
                ShowWindow(button, SW_HIDE);
                continue;
            }
            CString caption;
            caption.LoadString(GetEngineButtonCaption(buttons.codes[i]));
            SetWindowText(button, caption);
            // The button reports its command code as its own id.
            SetWindowLongPtr(button, GWL_ID, buttons.codes[i]);
            ShowWindow(button, SW_SHOW);
        }
        // This must follow the renumbering, because it names the first button by its new id.
        SendMessage(hDlg, DM_SETDEFID, WPARAM(buttons.codes[0]), 0);
        CenterDialog(hDlg);
        return TRUE;
    }
    case WM_COMMAND: {
        const int code = LOWORD(wParam);
        // Commands with other ids are left to the default handling, so only a button code can end
        // the box.
        if (code < 1 || code > 7) return FALSE;
        EndDialog(hDlg, code);
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // A change of focus alone needs no redraw.
        if (!item || item->CtlID != UINT(IDC_ICON) || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
            return FALSE;
        if (CVelmainApp* app = GetVelmainApp())
            FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(app->m_Settings.m_Brushes[1].m_hObject));
        // The box's own icon, centred in the control.
        if (const auto* state = reinterpret_cast<const BoxState*>(GetWindowLongPtr(hDlg, GWLP_USERDATA))) {
            HICON icon = LoadIcon(nullptr, SystemIconOf(state->message.icon));
            // Sizes used if VLGetIconSize leaves them unset.
            int cx = 32, cy = 32;
            VLGetIconSize(icon, &cx, &cy);
            const RECT& r = item->rcItem;
            // An icon larger than the control starts at its corner.
            DrawIcon(item->hDC, r.left + std::max(0, (r.right - r.left - cx) / 2),
                     r.top + std::max(0, (r.bottom - r.top - cy) / 2), icon);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Returns the code of the button pressed. The insert is joined into the text by
// ComposeEngineMessage.
int ShowEngineMessage(HWND owner, WORD id, const CString& insert) {
    CString text, next;
    text.LoadString(id);
    // The next string is loaded every time but used only when the text has the '^' marker.
    // Widening id first keeps 65535 + 1 from wrapping to 0.
    next.LoadString(UINT(id) + 1);
    // The dialog holds a bare pointer to this object, which is valid because DialogBoxParam
    // returns only after the box has closed.
    BoxState state{ComposeEngineMessage(text, insert, next)};
    for (int i = 0; i < state.message.beeps; ++i)
        MessageBeep(0);
    CVelmainApp* app = GetVelmainApp();
    HINSTANCE resources = app ? app->m_Settings.m_hResourceModule : nullptr;
    const INT_PTR result = DialogBoxParam(resources, MAKEINTRESOURCE(IDD_MESSAGE), owner, ErrorMsgDlgProc,
                                          reinterpret_cast<LPARAM>(&state));
    // The calendar is looked up again instead of using owner, which may be another window.
    // UpdateWindow paints at once, before the caller goes on.
    if (HWND calendar = CurrentCalendarWindow()) {
        InvalidateRect(calendar, nullptr, TRUE);
        UpdateWindow(calendar);
    }
    return int(result);
}

int MsgBox(WORD id) {
    return ShowEngineMessage(CurrentCalendarWindow(), id, CString());
}

int MsgBox(WORD id, const CString& insert) {
    return ShowEngineMessage(CurrentCalendarWindow(), id, insert);
}

// Here the owner is the caller's choice, and null gives a box without one.
int MsgBox(HWND owner, WORD id) {
    return ShowEngineMessage(owner, id, CString());
}

int MsgBox(HWND owner, WORD id, const CString& insert) {
    return ShowEngineMessage(owner, id, insert);
}
