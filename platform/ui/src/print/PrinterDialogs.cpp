// The printer's properties dialog and the document properties prompt, our own dialogs on templates made
// in memory (their captions name them for test scripts).

#include "PrinterModel.h"
#include "TemplateBuilder.h"

#include <cstdlib>

namespace vlprint {
namespace {

// Shows two modal dialogs built from templates in memory: one edits the device mode of a document,
// the other shows a printer's properties and edits the saved settings of the built-in printer. The
// entry functions lay out the controls, point a global at their data and run the dialog. The
// dialog procedures fill the controls on WM_INITDIALOG and write them back on OK. The globals must
// be set before the dialog starts, because the procedures use them without a check.
enum : WORD {
    kButton = 0x80,
    kEdit = 0x81,
    kStatic = 0x82,
    kCombo = 0x85,
};
enum : int {
    idPortrait = 1001,
    idLandscape = 1002,
    idDuplex = 1003,
    idColor = 1004,
    idCopies = 1005,
    idResolution = 1101,
    idDefaultDuplex = 1102,
    idHide = 1103,
    idFolder = 1104,
};

// The order matters: the index plus DMDUP_SIMPLEX is the duplex value, so "Long edge" at index 1
// is DMDUP_VERTICAL.
const char* const kDuplexNames[] = {"None", "Long edge", "Short edge"};

void FillDuplex(HWND dlg, int id, short value) {
    for (const char* n : kDuplexNames)
        SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
    SendDlgItemMessage(dlg, id, CB_SETCURSEL, WPARAM(value - DMDUP_SIMPLEX), 0);
}

// The inverse of FillDuplex. With nothing selected CB_GETCURSEL gives a negative value, and the
// result is one-sided.
short ReadDuplex(HWND dlg, int id) {
    LRESULT sel = SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0);
    return sel >= 0 && sel <= 2 ? short(DMDUP_SIMPLEX + sel) : DMDUP_SIMPLEX;
}

bool Checked(HWND dlg, int id) {
    return SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Check(HWND dlg, int id, bool on) {
    SendDlgItemMessage(dlg, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void AddButtons(TemplateBuilder& t, short y) {
    t.Item(kButton, IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 96, y, 50, 14);
    t.Item(kButton, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 152, y, 50, 14);
}

// ---- document properties ----

struct DocState {
    const Printer* printer;
    DEVMODE* dm;
};
// Points at a local of DocumentPrompt while its dialog runs, and is null otherwise.
DocState* g_doc = nullptr;

// Works straight on the caller's device mode, but changes it only after OK with a valid copy
// count.
INT_PTR CALLBACK DocProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    DEVMODE& dm = *g_doc->dm;
    switch (msg) {
    case WM_INITDIALOG:
        Check(dlg, dm.dmOrientation == DMORIENT_LANDSCAPE ? idLandscape : idPortrait, true);
        // DocumentPrompt adds this list only when both the printer and the device mode offer
        // two-sided printing.
        if (GetDlgItem(dlg, idDuplex)) FillDuplex(dlg, idDuplex, dm.dmDuplex);
        Check(dlg, idColor, dm.dmColor == DMCOLOR_COLOR);
        SetDlgItemInt(dlg, idCopies, UINT(dm.dmCopies), FALSE);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            BOOL ok = FALSE;
            UINT copies = GetDlgItemInt(dlg, idCopies, &ok, FALSE);
            // A bad count keeps the dialog open with the focus on that field. The check stands
            // before the writes below, so a refused OK changes nothing, and the limit of 9999 fits
            // the short that holds the count.
            if (!ok || copies < 1 || copies > 9999) {
                SetFocus(GetDlgItem(dlg, idCopies));
                return TRUE;
            }
            // Fields that the device mode does not flag keep their values.
            if (dm.dmFields & DM_ORIENTATION)
                dm.dmOrientation = Checked(dlg, idLandscape) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            if (dm.dmFields & DM_DUPLEX) dm.dmDuplex = ReadDuplex(dlg, idDuplex);
            // A printer without colour has the box disabled, so dmColor is left alone for it.
            if ((dm.dmFields & DM_COLOR) && g_doc->printer->color)
                dm.dmColor = Checked(dlg, idColor) ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
            if (dm.dmFields & DM_COPIES) dm.dmCopies = short(copies);
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---- printer properties ----

const Printer* g_props = nullptr;

// Only the built-in printer has settings to fill in and save; for the others OK and Cancel both
// just close the dialog.
INT_PTR CALLBACK PropsProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        if (g_props->builtIn) {
            VLPdfPrinterSettings s = VLGetPdfPrinterSettings();
            // The order of the entries is relied on below and on OK: index 0 is 600 dpi and index
            // 1 is 300 dpi.
            SendDlgItemMessage(dlg, idResolution, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("600 dpi"));
            SendDlgItemMessage(dlg, idResolution, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("300 dpi"));
            SendDlgItemMessage(dlg, idResolution, CB_SETCURSEL, s.dpi == 300 ? 1 : 0, 0);
            FillDuplex(dlg, idDefaultDuplex, s.defaultDuplex);
            Check(dlg, idHide, s.hidden != 0);
            SetDlgItemText(dlg, idFolder, s.outputFolder.empty() ? "C:\\" : s.outputFolder.c_str());
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            if (g_props->builtIn) {
                VLPdfPrinterSettings s = VLGetPdfPrinterSettings();
                // No selection also ends up as 600 dpi.
                s.dpi = SendDlgItemMessage(dlg, idResolution, CB_GETCURSEL, 0, 0) == 1 ? 300 : 600;
                s.defaultDuplex = ReadDuplex(dlg, idDefaultDuplex);
                s.hidden = Checked(dlg, idHide);
                char folder[260] = {};
                // At most 259 characters arrive, since the terminator takes the last byte.
                GetDlgItemText(dlg, idFolder, folder, sizeof folder);
                s.outputFolder = folder;
                VLSetPdfPrinterSettings(s);
            }
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

// Edits dm in place. Only the OK button gives IDOK; Cancel and a dialog that could not be shown
// both give IDCANCEL.
LONG DocumentPrompt(HWND hWnd, const Printer& p, DEVMODE* dm) {
    TemplateBuilder t(p.name + " Document Properties", 210, 110);
    t.Item(kButton, 0, "Orientation", BS_GROUPBOX, 7, 7, 95, 44);
    t.Item(kButton, idPortrait, "&Portrait", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 19, 80, 10);
    t.Item(kButton, idLandscape, "&Landscape", BS_AUTORADIOBUTTON, 14, 33, 80, 10);
    if (p.duplex && (dm->dmFields & DM_DUPLEX)) {
        t.Item(kStatic, 0, "&Two-sided:", SS_LEFT, 110, 9, 90, 8);
        t.Item(kCombo, idDuplex, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 110, 20, 92, 60);
    }
    t.Item(kButton, idColor, "&Colour", BS_AUTOCHECKBOX | WS_TABSTOP | (p.color ? 0 : WS_DISABLED), 110, 38,
           90, 10);
    t.Item(kStatic, 0, "Cop&ies:", SS_LEFT, 7, 62, 40, 8);
    t.Item(kEdit, idCopies, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 60, 40, 12);
    AddButtons(t, 89);
    DocState st{&p, dm};
    // Saved here and put back afterwards, so a prompt opened while another one runs leaves the
    // outer one its state.
    DocState* old = g_doc;
    g_doc = &st;
    INT_PTR r = DialogBoxIndirectParam(nullptr, t.Data(), hWnd, &DocProc, 0);
    g_doc = old;
    return r == IDOK ? IDOK : IDCANCEL;
}

} // namespace vlprint

using namespace vlprint;

BOOL PrinterProperties(HWND hWnd, HANDLE hPrinter) {
    // The handle must still name a printer of the list.
    DWORD need = 0;
    // The first call passes no buffer and only asks how many bytes are needed; a count still at
    // zero means there is nothing to show.
    GetPrinter(hPrinter, 2, nullptr, 0, &need);
    if (need == 0) return FALSE;
    std::vector<BYTE> buf(need);
    if (!GetPrinter(hPrinter, 2, buf.data(), need, &need)) return FALSE;
    // pPrinterName is read through buf, so buf has to live until the lookup is done. FindPrinter
    // returns a copy that does not depend on it.
    std::optional<Printer> p = FindPrinter(reinterpret_cast<PRINTER_INFO_2*>(buf.data())->pPrinterName);
    if (!p) return FALSE;
    // The height goes with the button row: 107 + 14 = 121 of 128 for the built-in printer and 59 +
    // 14 = 73 of 80 for others, leaving 7 units below.
    TemplateBuilder t(p->name + " Properties", 210, p->builtIn ? 128 : 80);
    t.Item(kStatic, 0, "Driver: " + p->driver, SS_LEFT, 7, 7, 196, 8);
    t.Item(kStatic, 0, "Port: " + p->port, SS_LEFT, 7, 19, 196, 8);
    if (p->builtIn) {
        t.Item(kStatic, 0, "&Resolution:", SS_LEFT, 7, 35, 70, 8);
        t.Item(kCombo, idResolution, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 80, 33, 80, 60);
        t.Item(kStatic, 0, "Default &two-sided:", SS_LEFT, 7, 53, 70, 8);
        t.Item(kCombo, idDefaultDuplex, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 80, 51, 80, 60);
        t.Item(kStatic, 0, "Save in &folder:", SS_LEFT, 7, 71, 70, 8);
        t.Item(kEdit, idFolder, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 80, 69, 123, 12);
        t.Item(kButton, idHide, "&Leave out of the printer list", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 88, 196,
               10);
        AddButtons(t, 107);
    } else {
        t.Item(kStatic, 0, "Comment: " + p->comment, SS_LEFT, 7, 31, 196, 8);
        t.Item(kStatic, 0, "Location: " + p->location, SS_LEFT, 7, 43, 196, 8);
        AddButtons(t, 59);
    }
    const Printer* old = g_props;
    // p is a local, which is enough because the modal dialog ends before this function returns.
    g_props = &*p;
    DialogBoxIndirectParam(nullptr, t.Data(), hWnd, &PropsProc, 0);
    g_props = old;
    // The result is TRUE whichever button closed the dialog.
    return TRUE;
}
