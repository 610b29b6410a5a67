// The print dialog: printer blocks, the dialog itself (or a test's answer), CPrintDialog and CPrintInfo.

#include "PrinterModel.h"
#include "TemplateBuilder.h"

#include "base/LittleEndian.h"
#include "gdi/Gdi.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"

#include <cstring>

using namespace vlprint;

namespace {

// With a script set, PrintDlg asks it for the answer instead of showing the dialog. g_prompts
// counts both kinds of prompt.
VLPrintPromptScript g_script = nullptr;
void* g_scriptContext = nullptr;
int g_prompts = 0;

struct Names {
    std::string driver, device, output;
};

// Copies the three texts out of a DEVNAMES block, whose first three words are offsets from the
// block's start. An offset at or past the end gives an empty text, and strnlen stops an
// unterminated text at the block's end.
bool ReadNames(HGLOBAL h, Names* out) {
    if (!h) return false;
    DWORD size = GlobalSize(h);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    if (!p || size < sizeof(DEVNAMES)) {
        if (p) GlobalUnlock(h);
        return false;
    }
    auto word = [&](int at) { return GetLE16(p + at); };
    auto str = [&](WORD off) {
        if (off >= size) return std::string();
        const char* s = reinterpret_cast<const char*>(p + off);
        return std::string(s, strnlen(s, size - off));
    };
    out->driver = str(word(0));
    out->device = str(word(2));
    out->output = str(word(4));
    GlobalUnlock(h);
    return true;
}

// Rewrites a block in place (same handle) or makes a new one.
HGLOBAL Store(HGLOBAL h, const void* data, DWORD size) {
    if (h) {
        h = GlobalReAlloc(h, size, GMEM_MOVEABLE);
    } else {
        // GHND is movable and zeroed. Callers must go on with the returned handle, since a null
        // one passed in yields a new block.
        h = GlobalAlloc(GHND, size);
    }
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    if (!p) return nullptr;
    std::memcpy(p, data, size);
    GlobalUnlock(h);
    return h;
}

// Lays out a DEVNAMES block: the header of four words, then the three texts with their
// terminators. With driver "abc" and device "de", the driver lies at 8, the device at 12 and the
// output at 15.
std::vector<BYTE> NamesBytes(const std::string& driver, const std::string& device, const std::string& output,
                             bool isDefault) {
    std::vector<BYTE> b(sizeof(DEVNAMES));
    auto put = [&](int at, size_t v) { b[at] = BYTE(v), b[at + 1] = BYTE(v >> 8); };
    auto add = [&](int at, const std::string& s) {
        // The size before the append is the offset at which this text will start.
        put(at, b.size());
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
    };
    add(0, driver);
    add(2, device);
    add(4, output);
    put(6, isDefault ? DN_DEFAULTPRN : 0);
    return b;
}

HGLOBAL StoreNames(HGLOBAL h, const Printer& p) {
    std::vector<BYTE> b = NamesBytes(p.driver, p.name, p.port, p.isDefault);
    return Store(h, b.data(), DWORD(b.size()));
}

// The block is exactly one DEVMODE long, with no room for private driver data after it.
HGLOBAL StoreDevMode(HGLOBAL h, const DEVMODE& dm) {
    BYTE b[sizeof(DEVMODE)];
    WriteDevMode(b, dm);
    return Store(h, b, sizeof b);
}

// Answers a copy, so the block is unlocked again before the caller uses the values. A missing,
// short or invalid block gives nullopt, which callers take as having no device mode.
std::optional<DEVMODE> LoadDevMode(HGLOBAL h) {
    if (!h || GlobalSize(h) < sizeof(DEVMODE)) return std::nullopt;
    const void* p = GlobalLock(h);
    if (!p) return std::nullopt;
    DEVMODE dm = ReadDevMode(p);
    GlobalUnlock(h);
    if (!ValidDevMode(dm)) return std::nullopt;
    return dm;
}

std::optional<Printer> DefaultPrinter() {
    for (const Printer& p : Printers())
        if (p.isDefault) return p;
    return std::nullopt;
}

// The printer the blocks name, and its device mode; blocks naming no printer of the list (or a bad device
// mode) become the default printer's.
bool Current(PRINTDLG* pd, Printer* printer, DEVMODE* dm) {
    // Both blocks have to be usable for the caller's choice to stand: the names block must name a
    // listed printer, and so must the device mode. The two names are not compared with each other.
    Names n;
    std::optional<Printer> p;
    if (ReadNames(pd->hDevNames, &n)) p = FindPrinter(n.device.c_str());
    std::optional<DEVMODE> mode = LoadDevMode(pd->hDevMode);
    if (p && mode && FindPrinter(reinterpret_cast<const char*>(mode->dmDeviceName))) {
        *printer = *p;
        *dm = DefaultDevMode(*p);
        // The caller's mode is merged over the defaults of the printer from the names block,
        // rather than taken as it is.
        MergeDevMode(dm, *mode);
        return true;
    }
    p = DefaultPrinter();
    if (!p) return false;
    *printer = *p;
    *dm = DefaultDevMode(*p);
    HGLOBAL names = StoreNames(pd->hDevNames, *p);
    HGLOBAL mode2 = StoreDevMode(pd->hDevMode, *dm);
    if (!names || !mode2) return false;
    // The caller's handles change only once both blocks have been stored.
    pd->hDevNames = names, pd->hDevMode = mode2;
    return true;
}

// ---- the dialog a person sees ----

enum : int {
    // These ids tie the items RunDialog puts in the template to the messages PrintProc sends and
    // receives.
    idPrinter = 1139,
    idProperties = 1025,
    idAll = 1056,
    idSelection = 1057,
    idPages = 1058,
    idFrom = 1152,
    idTo = 1153,
    idCopies = 1154,
    idCollate = 1041,
    idToFile = 1040,
    idPortrait = 1059,
    idLandscape = 1060,
};

// What RunDialog shares with PrintProc. The names stand in the order they are added to the
// unsorted combo box, so its selection index is also an index here. dm is a working copy that the
// Properties button may change.
struct DialogState {
    PRINTDLG* pd;
    VLPrintAnswer* answer;
    DEVMODE dm;
    std::vector<std::string> names;
};
// PrintProc finds its state here, not through the dialog's parameter, so this must be set before
// the dialog is created.
DialogState* g_dlg = nullptr;

INT_PTR CALLBACK PrintProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    DialogState& st = *g_dlg;
    PRINTDLG& pd = *st.pd;
    auto check = [&](int id, bool on) { SendDlgItemMessage(dlg, id, BM_SETCHECK, on ? BST_CHECKED : 0, 0); };
    auto checked = [&](int id) { return SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    switch (msg) {
    case WM_INITDIALOG: {
        // The first printer stays selected when no name matches the device mode's.
        int sel = 0;
        for (size_t i = 0; i < st.names.size(); ++i) {
            SendDlgItemMessage(dlg, idPrinter, CB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(st.names[i].c_str()));
            if (st.names[i] == reinterpret_cast<const char*>(st.dm.dmDeviceName)) sel = int(i);
        }
        SendDlgItemMessage(dlg, idPrinter, CB_SETCURSEL, WPARAM(sel), 0);
        // The setup template has only the orientation buttons, the print template only range,
        // copies, collate and file output; each branch touches just its own controls.
        if (pd.Flags & PD_PRINTSETUP) {
            check(st.dm.dmOrientation == DMORIENT_LANDSCAPE ? idLandscape : idPortrait, true);
        } else {
            check(pd.Flags & PD_PAGENUMS ? idPages : pd.Flags & PD_SELECTION ? idSelection : idAll, true);
            // A page number of zero means none was given, so the limits are shown: from 0 and to 0
            // with limits 1 and 12 appear as 1 and 12.
            SetDlgItemInt(dlg, idFrom, pd.nFromPage ? pd.nFromPage : pd.nMinPage, FALSE);
            SetDlgItemInt(dlg, idTo, pd.nToPage ? pd.nToPage : pd.nMaxPage, FALSE);
            SetDlgItemInt(dlg, idCopies, UINT(pd.Flags & PD_USEDEVMODECOPIES ? st.dm.dmCopies : pd.nCopies),
                          FALSE);
            check(idCollate, pd.Flags & PD_COLLATE);
            check(idToFile, pd.Flags & PD_PRINTTOFILE);
        }
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wp);
        if (id == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        if (id == idProperties) {
            LRESULT sel = SendDlgItemMessage(dlg, idPrinter, CB_GETCURSEL, 0, 0);
            // The combo box answers a negative index when nothing is selected, so there is no
            // printer to show properties for.
            if (sel < 0 || size_t(sel) >= st.names.size()) return TRUE;
            // The result goes into a separate block, so cancelling the properties leaves st.dm as
            // it was.
            DEVMODE out{};
            if (DocumentProperties(dlg, nullptr, const_cast<LPSTR>(st.names[size_t(sel)].c_str()), &out,
                                   &st.dm, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER) == IDOK)
                st.dm = out;
            return TRUE;
        }
        if (id != IDOK) break;
        VLPrintAnswer& a = *st.answer;
        LRESULT sel = SendDlgItemMessage(dlg, idPrinter, CB_GETCURSEL, 0, 0);
        // Without a valid selection the answer keeps the printer PrintDlg put there beforehand.
        if (sel >= 0 && size_t(sel) < st.names.size()) a.printer = st.names[size_t(sel)];
        if (pd.Flags & PD_PRINTSETUP) {
            a.orientation = checked(idLandscape) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        } else {
            a.range = checked(idPages) ? PD_PAGENUMS : checked(idSelection) ? PD_SELECTION : PD_ALLPAGES;
            // GetDlgItemInt clears its flag for text that is no number. The page flags count only
            // when a page range is chosen, so leftovers in those fields don't block printing
            // everything.
            BOOL ok1 = TRUE, ok2 = TRUE, ok3 = TRUE;
            a.from = GetDlgItemInt(dlg, idFrom, &ok1, FALSE);
            a.to = GetDlgItemInt(dlg, idTo, &ok2, FALSE);
            a.copies = int(GetDlgItemInt(dlg, idCopies, &ok3, FALSE));
            // Returning without EndDialog keeps the dialog open, with the focus on the field to
            // correct.
            if (!ok3 || a.copies < 1 || a.copies > 9999) {
                SetFocus(GetDlgItem(dlg, idCopies));
                return TRUE;
            }
            // With limits 1 to 10, pages 8 to 5 are refused because they run backwards, and 5 to
            // 12 because 12 is past the end.
            if (a.range == PD_PAGENUMS &&
                (!ok1 || !ok2 || a.from > a.to || a.from < pd.nMinPage || a.to > pd.nMaxPage)) {
                SetFocus(GetDlgItem(dlg, idFrom));
                return TRUE;
            }
            a.collate = checked(idCollate);
            a.printToFile = checked(idToFile);
        }
        // IDOK is recorded only after the checks above have passed.
        a.result = IDOK;
        EndDialog(dlg, IDOK);
        return TRUE;
    }
    }
    return FALSE;
}

// Builds the template in memory for the Print or the Print Setup form, runs it modally and leaves
// the outcome in the answer. PrintDlg applies the answer; only the device mode changed through
// Properties is stored from here.
void RunDialog(PRINTDLG* pd, const DEVMODE& dm, VLPrintAnswer* answer) {
    bool setup = pd->Flags & PD_PRINTSETUP;
    TemplateBuilder t(setup ? "Print Setup" : "Print", 220, setup ? 96 : 150);
    t.Item(0x82, 0, "&Printer:", SS_LEFT, 7, 9, 40, 8);
    t.Item(0x85, idPrinter, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 7, 110, 80);
    t.Item(0x80, idProperties, "P&roperties...", BS_PUSHBUTTON | WS_TABSTOP, 164, 6, 50, 14);
    // y is the top of the next section and finally of the button row: 28 + 50 = 78 for setup, 28 +
    // 76 = 104 for printing. The dialog heights 96 and 150 given above must leave room for it.
    short y = 28;
    if (setup) {
        t.Item(0x80, 0, "Orientation", BS_GROUPBOX, 7, y, 100, 40);
        t.Item(0x80, idPortrait, "P&ortrait", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, y + 12, 80, 10);
        t.Item(0x80, idLandscape, "&Landscape", BS_AUTORADIOBUTTON, 14, y + 25, 80, 10);
        y += 50;
    } else {
        // Ranges the caller rules out are shown disabled, not left out; noPages also disables the
        // two page fields.
        DWORD noSel = pd->Flags & PD_NOSELECTION ? WS_DISABLED : 0;
        DWORD noPages = pd->Flags & PD_NOPAGENUMS ? WS_DISABLED : 0;
        t.Item(0x80, 0, "Print range", BS_GROUPBOX, 7, y, 120, 66);
        // WS_GROUP on the first radio button opens the group within which choosing one clears the
        // others.
        t.Item(0x80, idAll, "&All", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, y + 12, 100, 10);
        t.Item(0x80, idSelection, "S&election", BS_AUTORADIOBUTTON | noSel, 14, y + 25, 100, 10);
        t.Item(0x80, idPages, "Pa&ges", BS_AUTORADIOBUTTON | noPages, 14, y + 38, 40, 10);
        t.Item(0x82, 0, "&from:", SS_LEFT, 14, y + 52, 20, 8);
        t.Item(0x81, idFrom, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | noPages, 36, y + 50, 30, 12);
        t.Item(0x82, 0, "&to:", SS_LEFT, 70, y + 52, 14, 8);
        t.Item(0x81, idTo, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | noPages, 86, y + 50, 30, 12);
        t.Item(0x82, 0, "&Copies:", SS_LEFT, 136, y + 12, 30, 8);
        t.Item(0x81, idCopies, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 170, y + 10, 40, 12);
        t.Item(0x80, idCollate, "C&ollate", BS_AUTOCHECKBOX | WS_TABSTOP, 136, y + 28, 70, 10);
        // When this box is left out, reading it in PrintProc gives zero, so the answer says no
        // printing to file.
        if (!(pd->Flags & PD_HIDEPRINTTOFILE))
            t.Item(0x80, idToFile, "Print to fi&le",
                   BS_AUTOCHECKBOX | WS_TABSTOP | (pd->Flags & PD_DISABLEPRINTTOFILE ? WS_DISABLED : 0), 136,
                   y + 42, 78, 10);
        y += 76;
    }
    t.Item(0x80, IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 108, y, 50, 14);
    t.Item(0x80, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 164, y, 50, 14);
    DialogState st{pd, answer, dm, {}};
    for (const Printer& p : Printers())
        st.names.push_back(p.name);
    // The previous state is put back afterwards, so a dialog opened while another is running
    // doesn't take over its state for good.
    DialogState* old = g_dlg;
    g_dlg = &st;
    // Starting from IDCANCEL makes a dialog that could not be created count as cancelled.
    answer->result = IDCANCEL;
    INT_PTR r = DialogBoxIndirectParam(nullptr, t.Data(), pd->hwndOwner, &PrintProc, 0);
    g_dlg = old;
    if (r != IDOK) answer->result = IDCANCEL;
    // Changes made in the printer's document properties stay with the answer's printer.
    if (answer->result == IDOK && answer->printer == reinterpret_cast<const char*>(st.dm.dmDeviceName))
        StoreDevMode(pd->hDevMode, st.dm);
}

// Creates a device or information context from the two blocks. No names block means no context,
// while an unusable device mode passes null and leaves the settings to the driver.
HDC MakeDC(const PRINTDLG& pd, bool infoOnly) {
    Names n;
    if (!ReadNames(pd.hDevNames, &n)) return nullptr;
    std::optional<DEVMODE> dm = LoadDevMode(pd.hDevMode);
    // Declared outside the condition because init points into it until the context has been
    // created.
    BYTE block[sizeof(DEVMODE)];
    if (dm) WriteDevMode(block, *dm);
    const void* init = dm ? block : nullptr;
    return infoOnly ? CreateIC(n.driver.c_str(), n.device.c_str(), n.output.c_str(), init)
                    : CreateDC(n.driver.c_str(), n.device.c_str(), n.output.c_str(), init);
}

} // namespace

// Null texts are stored as empty ones. The new block belongs to the caller.
HGLOBAL VLMakeDevNames(LPCSTR driver, LPCSTR device, LPCSTR output, BOOL isDefault) {
    std::vector<BYTE> b =
        NamesBytes(driver ? driver : "", device ? device : "", output ? output : "", isDefault);
    return Store(nullptr, b.data(), DWORD(b.size()));
}

HGLOBAL VLMakeDevMode(LPCSTR printer) {
    std::optional<Printer> p = FindPrinter(printer);
    return p ? StoreDevMode(nullptr, DefaultDevMode(*p)) : nullptr;
}

// Puts the caller's handles through a temporary PRINTDLG so that Current can keep them or refill
// them with the default printer, then hands back the resulting handles.
BOOL VLUpdatePrinterDefaults(HGLOBAL* phDevMode, HGLOBAL* phDevNames) {
    if (!phDevMode || !phDevNames) return FALSE;
    PRINTDLG pd{};
    pd.hDevMode = *phDevMode;
    pd.hDevNames = *phDevNames;
    Printer p;
    DEVMODE dm;
    BOOL ok = Current(&pd, &p, &dm);
    if (ok) {
        // The copy count starts again at 1, whatever the stored mode held.
        dm.dmCopies = 1;
        pd.hDevMode = StoreDevMode(pd.hDevMode, dm);
        ok = pd.hDevMode != nullptr;
    }
    *phDevMode = pd.hDevMode;
    *phDevNames = pd.hDevNames;
    return ok;
}

// Settles on a valid printer and mode, asks the script or the dialog, writes the answer into the
// blocks and flags, and last creates a context if one is wanted. Cancelling and failing both
// answer FALSE.
BOOL PrintDlg(LPPRINTDLG pd) {
    if (!pd) return FALSE;
    Printer printer;
    DEVMODE dm;
    if (pd->Flags & PD_RETURNDEFAULT) {
        // Win32 wants no blocks here; the default printer's fresh ones are handed out.
        pd->hDevMode = nullptr;
        pd->hDevNames = nullptr;
    }
    if (!Current(pd, &printer, &dm)) return FALSE;
    if (!(pd->Flags & PD_RETURNDEFAULT)) {
        ++g_prompts;
        VLPrintAnswer a;
        // The answer starts out with the current settings, so whoever fills it in need only change
        // what differs.
        a.printer = printer.name;
        a.copies = pd->Flags & PD_USEDEVMODECOPIES ? dm.dmCopies : (pd->nCopies ? pd->nCopies : 1);
        a.range = pd->Flags & (PD_PAGENUMS | PD_SELECTION);
        a.from = pd->nFromPage, a.to = pd->nToPage;
        a.collate = (pd->Flags & PD_COLLATE) != 0;
        a.printToFile = (pd->Flags & PD_PRINTTOFILE) != 0;
        if (g_script)
            g_script(*pd, &a, g_scriptContext);
        else
            RunDialog(pd, dm, &a);
        if (a.result != IDOK) return FALSE;
        if (!a.printer.empty() && a.printer != printer.name) {
            std::optional<Printer> chosen = FindPrinter(a.printer.c_str());
            if (!chosen) return FALSE;
            printer = *chosen;
            // Another printer brings its own default mode; only the orientation is carried over
            // from the old one.
            short orientation = dm.dmOrientation;
            dm = DefaultDevMode(printer);
            dm.dmOrientation = orientation;
            pd->hDevNames = StoreNames(pd->hDevNames, printer);
        } else if (std::optional<DEVMODE> stored = LoadDevMode(pd->hDevMode)) {
            // The dialog's document properties may have changed the device mode.
            MergeDevMode(&dm, *stored);
        }
        // Zero means no orientation was chosen. This comes after the merge so that an explicit
        // choice wins.
        if (a.orientation) dm.dmOrientation = a.orientation;
        if (!(pd->Flags & PD_PRINTSETUP)) {
            // The old choices are cleared first, so that an option the user switched off doesn't
            // survive in the flags.
            pd->Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE);
            pd->Flags |= a.range & (PD_PAGENUMS | PD_SELECTION);
            if (a.range == PD_PAGENUMS) {
                // A script's answer hasn't been through the dialog's checks, so the pages are
                // fitted to the limits here. With limits 1 to 10, 0 to 20 becomes 1 to 10, and 8
                // to 5 becomes 8 to 8.
                UINT from = a.from < pd->nMinPage ? pd->nMinPage : a.from;
                UINT to = a.to > pd->nMaxPage ? pd->nMaxPage : a.to;
                pd->nFromPage = from;
                pd->nToPage = to < from ? from : to;
            }
            WORD copies = WORD(a.copies < 1 ? 1 : a.copies > 9999 ? 9999 : a.copies);
            // The count goes to one place and the other is set to 1, so the copies aren't
            // multiplied. Three copies become dmCopies 3 and nCopies 1 with this flag, and the
            // reverse without it. GetCopies reads by the same flag.
            if (pd->Flags & PD_USEDEVMODECOPIES) {
                dm.dmCopies = short(copies);
                pd->nCopies = 1;
            } else {
                dm.dmCopies = 1;
                pd->nCopies = copies;
            }
            if (a.collate) pd->Flags |= PD_COLLATE;
            dm.dmCollate = a.collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
            if (a.printToFile) pd->Flags |= PD_PRINTTOFILE;
        }
        // Stored only now, when printer, orientation, copies and collation are settled, because
        // MakeDC below reads the mode back from this block.
        pd->hDevMode = StoreDevMode(pd->hDevMode, dm);
        if (!pd->hDevMode || !pd->hDevNames) return FALSE;
    }
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        // A full device context wins when both flags are set.
        pd->hDC = MakeDC(*pd, (pd->Flags & PD_RETURNDC) == 0);
        if (!pd->hDC) return FALSE;
    }
    return TRUE;
}

// Also restarts the prompt count, so it covers only prompts since the latest call. The context is
// passed to the script untouched.
void VLSetPrintPromptScript(VLPrintPromptScript script, void* context) {
    g_script = script;
    g_scriptContext = context;
    g_prompts = 0;
}

int VLPrintPromptCount() {
    return g_prompts;
}

// ---- CPrintDialog ----

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CDialog(UINT(0), pParentWnd), m_pd(m_pdActual), m_bSetupOnly(bPrintSetupOnly) {
    m_pd.lStructSize = sizeof(PRINTDLG);
    m_pd.Flags = dwFlags;
    if (bPrintSetupOnly)
        m_pd.Flags |= PD_PRINTSETUP;
    else
        m_pd.Flags |= PD_RETURNDC;
    // A caller's flags can't ask for an information context; hDC comes from PD_RETURNDC or
    // CreatePrinterDC.
    m_pd.Flags &= ~PD_RETURNIC;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = VL_UNKNOWN_PAGE_COUNT;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
    // A device mode handed out by GetDevMode stays locked while the dialog lives.
    for (; m_locks > 0 && m_lockedDevMode; --m_locks)
        GlobalUnlock(m_lockedDevMode);
}

INT_PTR CPrintDialog::DoModal() {
    m_pd.hwndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    return PrintDlg(&m_pd) ? IDOK : IDCANCEL;
}

// Fills in the default printer without prompting. The flag is set only for this call, so a later
// DoModal still asks. If PD_RETURNDC is set, as the constructor does for a print dialog, a device
// context is created too.
BOOL CPrintDialog::GetDefaults() {
    DWORD flags = m_pd.Flags;
    m_pd.Flags |= PD_RETURNDEFAULT;
    BOOL ok = PrintDlg(&m_pd);
    m_pd.Flags = flags;
    return ok;
}

// Empty when there is no readable names block; the driver and port names behave the same way.
CString CPrintDialog::GetDeviceName() const {
    Names n;
    return ReadNames(m_pd.hDevNames, &n) ? CString(n.device.c_str()) : CString();
}

CString CPrintDialog::GetDriverName() const {
    Names n;
    return ReadNames(m_pd.hDevNames, &n) ? CString(n.driver.c_str()) : CString();
}

CString CPrintDialog::GetPortName() const {
    Names n;
    return ReadNames(m_pd.hDevNames, &n) ? CString(n.output.c_str()) : CString();
}

// The pointer stays valid because the block is left locked. Each successful call adds a lock,
// counted in m_locks: after two calls on one block the destructor unlocks it twice.
LPDEVMODE CPrintDialog::GetDevMode() const {
    if (!m_pd.hDevMode) return nullptr;
    void* p = GlobalLock(m_pd.hDevMode);
    if (!p) return nullptr;
    // The dialog now holds a different block, so the locks counted so far are undone on the
    // earlier one before counting starts afresh.
    if (m_lockedDevMode != m_pd.hDevMode) {
        for (; m_locks > 0 && m_lockedDevMode; --m_locks)
            GlobalUnlock(m_lockedDevMode);
        m_lockedDevMode = m_pd.hDevMode;
    }
    ++m_locks;
    return static_cast<LPDEVMODE>(p);
}

// The context is also kept in m_pd.hDC, where CPrintInfo's destructor looks for it.
HDC CPrintDialog::CreatePrinterDC() {
    m_pd.hDC = MakeDC(m_pd, false);
    return m_pd.hDC;
}

int CPrintDialog::GetCopies() const {
    // With this flag PrintDlg leaves nCopies at 1, so the real count has to come from the device
    // mode.
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        std::optional<DEVMODE> dm = LoadDevMode(m_pd.hDevMode);
        return dm ? dm->dmCopies : 1;
    }
    return m_pd.nCopies;
}

BOOL CPrintDialog::PrintCollate() const {
    if (m_pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) {
        std::optional<DEVMODE> dm = LoadDevMode(m_pd.hDevMode);
        return dm && dm->dmCollate == DMCOLLATE_TRUE;
    }
    return (m_pd.Flags & PD_COLLATE) != 0;
}

// Answers 0xFFFFFFFF unless a page range was chosen; CPrintInfo's version falls back to the lowest
// page instead.
UINT CPrintDialog::GetFromPage() const {
    return PrintRange() ? m_pd.nFromPage : 0xFFFFFFFFu;
}

UINT CPrintDialog::GetToPage() const {
    return PrintRange() ? m_pd.nToPage : 0xFFFFFFFFu;
}

// ---- CPrintInfo ----

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
    // The limits live in the dialog's own PRINTDLG, so what is set here or later is what PrintProc
    // and PrintDlg check pages against.
    SetMinPage(1);
    SetMaxPage(VL_UNKNOWN_PAGE_COUNT);
}

CPrintInfo::~CPrintInfo() {
    // The dialog's destructor doesn't delete the context, so it has to go here, while m_pPD still
    // exists.
    if (m_pPD && m_pPD->m_pd.hDC) {
        DeleteDC(m_pPD->m_pd.hDC);
        m_pPD->m_pd.hDC = nullptr;
    }
    delete m_pPD;
}

void CPrintInfo::SetMinPage(UINT nMinPage) {
    m_pPD->m_pd.nMinPage = nMinPage;
}

void CPrintInfo::SetMaxPage(UINT nMaxPage) {
    m_pPD->m_pd.nMaxPage = nMaxPage;
}

UINT CPrintInfo::GetMinPage() const {
    return m_pPD->m_pd.nMinPage;
}

UINT CPrintInfo::GetMaxPage() const {
    return m_pPD->m_pd.nMaxPage;
}

// Without a chosen range the job covers everything, so the limits stand in: with limits 1 to 12
// and no range, this and GetToPage answer 1 and 12.
UINT CPrintInfo::GetFromPage() const {
    return m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const {
    return m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : GetMaxPage();
}
