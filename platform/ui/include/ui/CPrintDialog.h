#pragma once
// The print dialog: printer, page range, copies; its device mode and device names are global-memory
// blocks. Pages are 32-bit here, so copies x pages never wraps at 65,535.

#include "base/GlobalMemory.h"
#include "base/Handle.h"
#include "gdi/GdiTypes.h"
#include "ui/CDialog.h"
#include "ui/WinSpool.h"

#include <string>

constexpr DWORD PD_ALLPAGES = 0x00000000, PD_SELECTION = 0x00000001, PD_PAGENUMS = 0x00000002,
                PD_NOSELECTION = 0x00000004, PD_NOPAGENUMS = 0x00000008, PD_COLLATE = 0x00000010,
                PD_PRINTTOFILE = 0x00000020, PD_PRINTSETUP = 0x00000040, PD_NOWARNING = 0x00000080,
                PD_RETURNDC = 0x00000100, PD_RETURNIC = 0x00000200, PD_RETURNDEFAULT = 0x00000400,
                PD_SHOWHELP = 0x00000800, PD_ENABLEPRINTHOOK = 0x00001000, PD_ENABLESETUPHOOK = 0x00002000,
                PD_USEDEVMODECOPIES = 0x00040000, PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000,
                PD_DISABLEPRINTTOFILE = 0x00080000, PD_HIDEPRINTTOFILE = 0x00100000,
                PD_NONETWORKBUTTON = 0x00200000;

using LPPRINTHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = LPPRINTHOOKPROC;

// Win32's fields in Win32's order, except that the four page numbers are 32-bit.
struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    UINT nFromPage;
    UINT nToPage;
    UINT nMinPage;
    UINT nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPSETUPHOOKPROC lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};
using LPPRINTDLG = PRINTDLG*;

// The common dialog call: with PD_RETURNDEFAULT it fills the default printer's blocks without asking.
// Device modes it makes start at one copy; the copies chosen are kept.
BOOL PrintDlg(LPPRINTDLG lppd);

// A movable device-names block (driver, device, output); null when the memory is not there.
HGLOBAL VLMakeDevNames(LPCSTR driver, LPCSTR device, LPCSTR output, BOOL isDefault);
// A movable device-mode block with the printer's defaults (one copy); null for a printer not in the list.
HGLOBAL VLMakeDevMode(LPCSTR printer);
// Keeps an application's printer blocks current: missing blocks, or blocks naming a printer that is
// gone, become the default printer's; a kept device mode goes back to one copy. FALSE without printers.
BOOL VLUpdatePrinterDefaults(HGLOBAL* phDevMode, HGLOBAL* phDevNames);

class CPrintDialog : public CDialog {
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                          PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;

    INT_PTR DoModal() override;
    // The default printer's blocks without a dialog.
    BOOL GetDefaults();

    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    // The locked device mode (the block stays locked while the dialog lives); null without one.
    LPDEVMODE GetDevMode() const;
    HDC GetPrinterDC() const { return m_pd.hDC; }
    // A DC for the chosen printer from the device names and mode; it becomes m_pd.hDC (the caller owns it).
    HDC CreatePrinterDC();

    int GetCopies() const;
    BOOL PrintCollate() const;
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
    UINT GetFromPage() const;
    UINT GetToPage() const;

    PRINTDLG& m_pd;

private:
    PRINTDLG m_pdActual{};
    BOOL m_bSetupOnly;
    mutable HGLOBAL m_lockedDevMode = nullptr;
    mutable int m_locks = 0;
};

// What a test answers in place of a person: the choices are applied as the dialog would apply them.
struct VLPrintAnswer {
    int result = IDOK;
    std::string printer;       // empty: the dialog's printer
    DWORD range = PD_ALLPAGES; // PD_ALLPAGES, PD_PAGENUMS or PD_SELECTION
    UINT from = 0, to = 0;
    int copies = 1;
    BOOL collate = FALSE;
    BOOL printToFile = FALSE;
    short orientation = 0; // 0 keeps the device mode's
};
// Called with the dialog's settings (printer blocks, range, flags) before it would be shown.
using VLPrintPromptScript = void (*)(const PRINTDLG& pd, VLPrintAnswer* answer, void* context);
void VLSetPrintPromptScript(VLPrintPromptScript script, void* context = nullptr);
// Print dialogs answered or shown since the script was last set.
int VLPrintPromptCount();
