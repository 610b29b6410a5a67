/*
 * Runs the Insert Object, Paste Special and Links dialogs, whose templates are built in memory
 * instead of being loaded from resources. Each DoModal gathers its choices into a state struct on
 * its stack and passes the address to a dialog procedure, which keeps it in the window's user
 * data. The insert and paste dialogs then hold the user's choice in their members, and CreateItem
 * applies it to an item the caller supplies, so DoModal has to have returned IDOK before it. The
 * Links dialog leaves no result, since it updates links while it is open.
 */
#include "ui/OleDialogs.h"

#include "../DialogInternal.h"
#include "../TemplateWriter.h"
#include "OleInternal.h"

#include "base/GlobalMemory.h"
#include "settings/Registry.h"
#include "ui/COleClientItem.h"
#include "ui/COleDataSource.h"
#include "ui/COleDocument.h"
#include "ui/CWinApp.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"
#include "ui/ListControls.h"
#include "ui/WinClipboard.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;

// An index of -1, meaning no selection, gives an empty string.
std::string ListText(HWND list, int i) {
    char buf[512] = "";
    if (i >= 0) SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(buf)));
    return buf;
}

// LB_GETCURSEL answers LB_ERR, which is -1, when no line is selected. Callers therefore test for a
// negative index before using it.
int Selected(HWND dlg, int id) {
    return int(SendDlgItemMessage(dlg, id, LB_GETCURSEL, 0, 0));
}

// Insert Object.
struct InsertState {
    COleInsertDialog* dlg;
    // In the order of the list box lines. The list has no LBS_SORT style, so a line's index is
    // also the index here; sorting the box would make OK pick the wrong class.
    std::vector<VLInsertableClass> classes;
};

// Brings visibility, result text and the OK button in line with the controls' present state. It
// keeps no state of its own, so it can run after any change.
void ShowInsertMode(HWND dlg, InsertState& s) {
    bool fromFile = IsDlgButtonChecked(dlg, VL_IO_CREATEFROMFILE) == BST_CHECKED;
    // The type list and the file box start at the same position in the template, so one has to be
    // hidden whenever the other is shown.
    ShowWindow(GetDlgItem(dlg, VL_IO_TYPES), fromFile ? SW_HIDE : SW_SHOW);
    for (int id : {VL_IO_FILE, VL_IO_BROWSE, VL_IO_LINK})
        ShowWindow(GetDlgItem(dlg, id), fromFile ? SW_SHOW : SW_HIDE);
    // Set on every pass, but it matters only in file mode, as the box is hidden otherwise.
    EnableWindow(GetDlgItem(dlg, VL_IO_LINK), !(s.dlg->m_dwFlags & IOF_DISABLELINK));
    std::string result;
    if (fromFile) {
        result = IsDlgButtonChecked(dlg, VL_IO_LINK) == BST_CHECKED
                     ? "Inserts a picture of the file's contents into your document, linked to the file."
                     : "Inserts the contents of the file as an object into your document.";
    } else {
        int i = Selected(dlg, VL_IO_TYPES);
        if (i >= 0)
            result =
                "Inserts a new " + ListText(GetDlgItem(dlg, VL_IO_TYPES), i) + " object into your document.";
    }
    // Without a selected type there is no sentence to extend, so the icon remark is left out.
    if (!result.empty() && IsDlgButtonChecked(dlg, VL_IO_ASICON) == BST_CHECKED)
        result += " It will be displayed as an icon.";
    SetDlgItemText(dlg, VL_IO_RESULT, result.c_str());
    // In file mode OK stays enabled even with an empty path; the IDOK handler refuses that case.
    EnableWindow(GetDlgItem(dlg, IDOK), fromFile || Selected(dlg, VL_IO_TYPES) >= 0);
}

// The state pointer is null until WM_INITDIALOG stores it. It points into DoModal's stack frame,
// which outlives the window because the dialog is modal.
INT_PTR CALLBACK InsertProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    auto* s = reinterpret_cast<InsertState*>(GetWindowLongPtr(dlg, GWLP_USERDATA));
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtr(dlg, GWLP_USERDATA, lp);
        s = reinterpret_cast<InsertState*>(lp);
        HWND list = GetDlgItem(dlg, VL_IO_TYPES);
        for (const auto& c : s->classes)
            SendMessage(list, LB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(LPCSTR(c.name))));
        // Selecting the first class lets OK work at once; with no classes, OK stays disabled until
        // file mode is chosen.
        if (!s->classes.empty()) SendMessage(list, LB_SETCURSEL, 0, 0);
        bool fromFile = (s->dlg->m_dwFlags & IOF_SELECTCREATEFROMFILE) != 0;
        CheckRadioButton(dlg, VL_IO_CREATENEW, VL_IO_CREATEFROMFILE,
                         fromFile ? VL_IO_CREATEFROMFILE : VL_IO_CREATENEW);
        CheckDlgButton(dlg, VL_IO_LINK, (s->dlg->m_dwFlags & IOF_CHECKLINK) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, VL_IO_ASICON,
                       (s->dlg->m_dwFlags & IOF_CHECKDISPLAYASICON) ? BST_CHECKED : BST_UNCHECKED);
        // Runs after the radio buttons and check boxes are set, because it reads them.
        ShowInsertMode(dlg, *s);
        SetFocus(fromFile ? GetDlgItem(dlg, VL_IO_FILE) : list);
        // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move
        // the focus to its default control.
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case VL_IO_CREATENEW:
        case VL_IO_CREATEFROMFILE:
        case VL_IO_LINK:
        case VL_IO_ASICON:
            ShowInsertMode(dlg, *s);
            return TRUE;
        case VL_IO_TYPES:
            ShowInsertMode(dlg, *s);
            // A double click takes the same path as the OK button, including its checks.
            if (HIWORD(wp) == LBN_DBLCLK) SendMessage(dlg, WM_COMMAND, IDOK, 0);
            return TRUE;
        case VL_IO_BROWSE: {
            char file[MAX_PATH] = "";
            OPENFILENAME ofn;
            ofn.hwndOwner = dlg;
            // Pairs of label and pattern, each ended by a null. The literal's own terminator
            // supplies the second null that ends the list.
            ofn.lpstrFilter = "All Files (*.*)\0*.*\0";
            ofn.lpstrFile = file;
            ofn.nMaxFile = sizeof file;
            ofn.lpstrTitle = "Browse";
            ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
            if (GetOpenFileName(&ofn)) SetDlgItemText(dlg, VL_IO_FILE, file);
            return TRUE;
        }
        case IDOK: {
            const DVASPECT aspect =
                IsDlgButtonChecked(dlg, VL_IO_ASICON) == BST_CHECKED ? DVASPECT_ICON : DVASPECT_CONTENT;
            if (IsDlgButtonChecked(dlg, VL_IO_CREATEFROMFILE) == BST_CHECKED) {
                char file[MAX_PATH] = "";
                GetDlgItemText(dlg, VL_IO_FILE, file, sizeof file);
                // The dialog stays open until a path is given. Whether the file exists is not
                // checked here, since a typed path does not pass through Browse.
                if (!*file) return TRUE;
                s->dlg->VLSetResult(IsDlgButtonChecked(dlg, VL_IO_LINK) == BST_CHECKED
                                        ? COleInsertDialog::linkToFile
                                        : COleInsertDialog::insertFromFile,
                                    CLSID_NULL, file, aspect);
            } else {
                int i = Selected(dlg, VL_IO_TYPES);
                // Enter or a double click can arrive without a selection; the dialog then stays
                // open.
                if (i < 0 || size_t(i) >= s->classes.size()) return TRUE;
                s->dlg->VLSetResult(COleInsertDialog::createNewItem, s->classes[size_t(i)].clsid, "", aspect);
            }
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// Paste Special.
struct PasteState {
    std::vector<COlePasteSpecialDialog::Entry> entries; // those the data offers
    std::vector<int> shown;                             // entry index of each list line
    // The flags given by the caller. They are only wishes: the procedure drops the link one if no
    // link is offered, and the icon one if the first format cannot be an icon.
    bool startLink;
    bool startIcon;
    // Index into entries, not into the dialog's m_entries. It stays -1 unless OK is accepted.
    int chosen = -1;
    bool asIcon = false;
    std::string source;
};

void FillPasteList(HWND dlg, PasteState& s) {
    bool link = IsDlgButtonChecked(dlg, VL_PS_PASTELINK) == BST_CHECKED;
    HWND list = GetDlgItem(dlg, VL_PS_FORMATS);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    s.shown.clear();
    for (size_t i = 0; i < s.entries.size(); ++i) {
        // The BOOL is reduced to a bool first, so that any nonzero value counts as a link.
        if ((s.entries[i].link != FALSE) != link) continue;
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(LPCSTR(s.entries[i].name))));
        s.shown.push_back(int(i));
    }
    // Each refill starts again at the first line, since the old index could mean another format in
    // the new list.
    if (!s.shown.empty()) SendMessage(list, LB_SETCURSEL, 0, 0);
}

// Derives the result text and the state of the icon box and OK from the selected line. The line
// goes through shown to reach its entry, so FillPasteList must have run for the present mode.
void ShowPasteResult(HWND dlg, PasteState& s) {
    int i = Selected(dlg, VL_PS_FORMATS);
    std::string result;
    if (i >= 0 && size_t(i) < s.shown.size()) {
        const auto& e = s.entries[size_t(s.shown[size_t(i)])];
        result = e.link
                     ? "Inserts a picture of the clipboard contents into your document. Paste Link creates a "
                       "link to the source file so that changes to it will be reflected in your document."
                     : "Inserts the contents of the clipboard into your document as " +
                           std::string(LPCSTR(e.name)) + ".";
    }
    // Only the object itself, or its link, can stand as an icon; a picture is a picture.
    bool iconable = false;
    if (i >= 0 && size_t(i) < s.shown.size()) {
        const auto& e = s.entries[size_t(s.shown[size_t(i)])];
        iconable = e.link || e.cf == VLEmbedSourceFormat();
    }
    EnableWindow(GetDlgItem(dlg, VL_PS_ASICON), iconable);
    // Clearing the box keeps a disabled check mark from being read on OK. It also means that
    // passing over a picture format loses the user's check.
    if (!iconable) CheckDlgButton(dlg, VL_PS_ASICON, BST_UNCHECKED);
    if (!result.empty() && IsDlgButtonChecked(dlg, VL_PS_ASICON) == BST_CHECKED)
        result += " It will be displayed as an icon.";
    SetDlgItemText(dlg, VL_PS_RESULT, result.c_str());
    // Paste can have an empty list when the clipboard holds none of the registered formats; OK is
    // then disabled.
    EnableWindow(GetDlgItem(dlg, IDOK), i >= 0);
}

// Uses the same scheme as InsertProc, with a PasteState whose chosen and asIcon fields carry the
// answer back to DoModal.
INT_PTR CALLBACK PasteProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    auto* s = reinterpret_cast<PasteState*>(GetWindowLongPtr(dlg, GWLP_USERDATA));
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtr(dlg, GWLP_USERDATA, lp);
        s = reinterpret_cast<PasteState*>(lp);
        SetDlgItemText(dlg, VL_PS_SOURCE, ("Source: " + s->source).c_str());
        // Without a link entry, Paste Link is disabled and a requested start in that mode falls
        // back to Paste; otherwise the dialog would open on an empty list that the user could not
        // fill.
        bool anyLink =
            std::any_of(s->entries.begin(), s->entries.end(), [](const auto& e) { return e.link; });
        EnableWindow(GetDlgItem(dlg, VL_PS_PASTELINK), anyLink);
        CheckRadioButton(dlg, VL_PS_PASTE, VL_PS_PASTELINK,
                         s->startLink && anyLink ? VL_PS_PASTELINK : VL_PS_PASTE);
        CheckDlgButton(dlg, VL_PS_ASICON, s->startIcon ? BST_CHECKED : BST_UNCHECKED);
        // The radio button has to be set by now, as it decides what is listed. The result comes
        // last because it needs both the list and the icon box, which it may clear.
        FillPasteList(dlg, *s);
        ShowPasteResult(dlg, *s);
        SetFocus(GetDlgItem(dlg, VL_PS_FORMATS));
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case VL_PS_PASTE:
        case VL_PS_PASTELINK:
            // Changing the mode changes the lines themselves, so the list is rebuilt before the
            // result is derived from it.
            FillPasteList(dlg, *s);
            ShowPasteResult(dlg, *s);
            return TRUE;
        case VL_PS_ASICON:
            ShowPasteResult(dlg, *s);
            return TRUE;
        case VL_PS_FORMATS:
            ShowPasteResult(dlg, *s);
            if (HIWORD(wp) == LBN_DBLCLK) SendMessage(dlg, WM_COMMAND, IDOK, 0);
            return TRUE;
        case IDOK: {
            int i = Selected(dlg, VL_PS_FORMATS);
            if (i < 0 || size_t(i) >= s->shown.size()) return TRUE;
            // Stores the entry's index instead of the line's, because the line numbers lose their
            // meaning once the dialog is gone.
            s->chosen = s->shown[size_t(i)];
            s->asIcon = IsDlgButtonChecked(dlg, VL_PS_ASICON) == BST_CHECKED;
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// Links.
struct LinksState {
    // Borrowed from the document and in the order of the list lines. Items must not be deleted
    // while the dialog is open.
    std::vector<COleClientItem*> links;
};

// Also runs after an update, since that may change an item's text. The selection is read before
// the list is emptied and restored afterwards.
void FillLinks(HWND dlg, LinksState& s) {
    HWND list = GetDlgItem(dlg, VL_EL_LINKS);
    int keep = Selected(dlg, VL_EL_LINKS);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (COleClientItem* item : s.links) {
        // The tab separates path and type into columns, which works because the list has
        // LBS_USETABSTOPS.
        std::string line = std::string(LPCSTR(item->GetLinkPath())) + "\t" + LPCSTR(item->GetUserTypeName());
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(line.c_str())));
    }
    SendMessage(list, LB_SETCURSEL, WPARAM(keep >= 0 ? keep : 0), 0);
    EnableWindow(GetDlgItem(dlg, VL_EL_UPDATE), !s.links.empty());
}

INT_PTR CALLBACK LinksProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    auto* s = reinterpret_cast<LinksState*>(GetWindowLongPtr(dlg, GWLP_USERDATA));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtr(dlg, GWLP_USERDATA, lp);
        FillLinks(dlg, *reinterpret_cast<LinksState*>(lp));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case VL_EL_UPDATE: {
            int i = Selected(dlg, VL_EL_LINKS);
            // Updates at once and ignores the outcome; the refill shows whatever the item then
            // reports.
            if (i >= 0 && size_t(i) < s->links.size()) s->links[size_t(i)]->UpdateLink();
            FillLinks(dlg, *s);
            return TRUE;
        }
        case IDOK:
        // Closing by the system menu or Escape ends like the Close button, because updates are
        // already done and there is nothing to cancel.
        case IDCANCEL:
            EndDialog(dlg, IDOK);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// Prefers the given parent's window, then the application's main window. Null means a dialog
// without an owner.
HWND OwnerOf(CWnd* parent) {
    if (parent && parent->m_hWnd) return parent->m_hWnd;
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
}

} // namespace

// Collects the classes under CLSID that have an Insertable subkey and a type name. If the CLSID
// key cannot be opened, the list is empty and only file insertion remains possible.
std::vector<VLInsertableClass> VLInsertableClasses() {
    std::vector<VLInsertableClass> out;
    HKEY clsids = nullptr;
    if (RegOpenKey(HKEY_CLASSES_ROOT, "CLSID", &clsids) != ERROR_SUCCESS) return out;
    char name[128];
    for (DWORD i = 0; RegEnumKey(clsids, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        CLSID clsid;
        HKEY k = nullptr;
        // Subkeys that are not class ids are skipped. The key is opened only to learn whether it
        // exists, and its value is not read.
        if (!VLClsidFromText(name, &clsid) ||
            RegOpenKey(clsids, (std::string(name) + "\\Insertable").c_str(), &k) != ERROR_SUCCESS)
            continue;
        RegCloseKey(k);
        // A class without a name would be an empty line in the dialog, so it is left out.
        std::string type = VLClassTypeName(clsid);
        if (!type.empty()) out.push_back({clsid, type.c_str()});
    }
    RegCloseKey(clsids);
    // Registry order follows the class ids, so the names are sorted here, ignoring case.
    // InsertProc relies on this order staying as it is.
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return lstrcmpi(a.name, b.name) < 0; });
    return out;
}

COleInsertDialog::COleInsertDialog(DWORD dwFlags, CWnd* pParentWnd)
    : CDialog(VL_IDD_INSERTOBJECT, pParentWnd), m_dwFlags(dwFlags), m_pParent(pParentWnd) {}

// Called by InsertProc just before it ends with IDOK. After a cancel the members keep their
// earlier values, so callers go by DoModal's return value.
void COleInsertDialog::VLSetResult(UINT nSelection, REFCLSID clsid, LPCSTR lpszPath, DVASPECT nAspect) {
    m_nSelection = nSelection;
    m_clsid = clsid;
    m_strPath = lpszPath;
    m_nAspect = nAspect;
}

INT_PTR COleInsertDialog::DoModal() {
    InsertState s{this, VLInsertableClasses()};
    // Items are tabbed through in the order they are written. WS_GROUP starts a group, so the
    // radio button without it belongs to the one before, and the next WS_GROUP ends the pair.
    VLTemplateWriter w(kDialogStyle, "Insert Object", 0, 0, 310, 140);
    w.Item(BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 7, 20, 88, 10, WORD(VL_IO_CREATENEW), VL_ATOM_BUTTON,
           "Create &New");
    w.Item(BS_AUTORADIOBUTTON, 7, 36, 88, 10, WORD(VL_IO_CREATEFROMFILE), VL_ATOM_BUTTON, "Create from &File");
    w.Item(BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 7, 60, 88, 10, WORD(VL_IO_ASICON), VL_ATOM_BUTTON,
           "Display As &Icon");
    // A label's access key goes to the next control that can take the focus, so the label has to
    // come right before its list.
    w.Item(SS_LEFT, 100, 7, 142, 8, 0xFFFF, VL_ATOM_STATIC, "Object &Type:");
    w.Item(LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 100, 18, 142, 76, WORD(VL_IO_TYPES),
           VL_ATOM_LISTBOX, "");
    w.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, 18, 142, 12, WORD(VL_IO_FILE), VL_ATOM_EDIT, "");
    w.Item(BS_PUSHBUTTON | WS_TABSTOP, 100, 34, 50, 14, WORD(VL_IO_BROWSE), VL_ATOM_BUTTON, "&Browse...");
    w.Item(BS_AUTOCHECKBOX | WS_TABSTOP, 158, 36, 60, 10, WORD(VL_IO_LINK), VL_ATOM_BUTTON, "&Link");
    w.Item(SS_LEFT, 7, 100, 235, 8, 0xFFFF, VL_ATOM_STATIC, "Result");
    w.Item(SS_LEFT | WS_BORDER, 7, 110, 235, 24, WORD(VL_IO_RESULT), VL_ATOM_STATIC, "");
    w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 250, 7, 53, 14, IDOK, VL_ATOM_BUTTON, "OK");
    w.Item(BS_PUSHBUTTON | WS_TABSTOP, 250, 24, 53, 14, IDCANCEL, VL_ATOM_BUTTON, "Cancel");
    // The template bytes and the state are locals, which is enough because the call returns only
    // after the dialog has ended.
    return VLDialogBoxIndirect(nullptr, w.Bytes().data(), w.Bytes().size(), OwnerOf(m_pParent), &InsertProc,
                               LPARAM(reinterpret_cast<intptr_t>(&s)), VL_IDD_INSERTOBJECT);
}

// Turns the stored choice into a call on the item; the default case is insertion from a file. The
// icon aspect is set only after success, when the item has something to show.
BOOL COleInsertDialog::CreateItem(COleClientItem* pItem) {
    if (!pItem) return FALSE;
    BOOL made = FALSE;
    switch (m_nSelection) {
    case createNewItem:
        made = pItem->CreateNewItem(m_clsid);
        break;
    case linkToFile:
        made = pItem->CreateLinkFromFile(m_strPath);
        break;
    default:
        made = pItem->CreateFromFile(m_strPath);
        break;
    }
    if (made && m_nAspect == DVASPECT_ICON) pItem->SetDrawAspect(DVASPECT_ICON);
    return made;
}

COlePasteSpecialDialog::COlePasteSpecialDialog(DWORD dwFlags, COleDataObject* pDataObject, CWnd* pParentWnd)
    : CDialog(VL_IDD_PASTESPECIAL, pParentWnd), m_dwFlags(dwFlags), m_pData(pDataObject),
      m_pParent(pParentWnd) {
    // Without data from the caller the dialog reads the clipboard through an object of its own,
    // and m_bOwnData records that the destructor must delete it.
    if (!m_pData) {
        m_pData = new COleDataObject;
        m_pData->AttachClipboard();
        m_bOwnData = TRUE;
    }
}

COlePasteSpecialDialog::~COlePasteSpecialDialog() {
    if (m_bOwnData) delete m_pData;
}

// The order of the calls is the order of the list, and the first available entry is preselected. A
// null name is stored as an empty one.
void COlePasteSpecialDialog::AddFormat(CLIPFORMAT cf, LPCSTR lpszName, BOOL bLink) {
    m_entries.push_back({cf, lpszName ? lpszName : "", bLink});
}

// Names the object formats after the type in the source's descriptor: a type Chart gives "Chart
// Object". Without a usable descriptor the name falls back to "Object Object". The embedded object
// is added first and so becomes the default when it is available.
void COlePasteSpecialDialog::AddStandardFormats(BOOL bEnableLink) {
    std::string type = "Object";
    if (HGLOBAL h = m_pData->GetGlobalData(VLObjectDescriptorFormat())) {
        std::string od = VLBytesOfGlobal(h);
        // The bytes have been copied, and the handle belongs to this code, so it is freed at once.
        GlobalFree(h);
        OBJECTDESCRIPTOR d{};
        // The strings lie behind the structure at offsets from its start. An offset of 0 means no
        // string, and one at or past the end is ignored. A text without a terminator still ends at
        // the null that std::string keeps after its bytes.
        if (od.size() >= sizeof d) {
            std::memcpy(&d, od.data(), sizeof d);
            if (d.dwFullUserTypeName && d.dwFullUserTypeName < od.size())
                type = od.c_str() + d.dwFullUserTypeName;
        }
    }
    AddFormat(VLEmbedSourceFormat(), (type + " Object").c_str());
    if (bEnableLink) AddFormat(VLLinkSourceFormat(), (type + " Object").c_str(), TRUE);
    AddFormat(CF_METAFILEPICT, "Picture (Metafile)");
    AddFormat(CF_DIB, "Device Independent Bitmap");
}

// Offers only those registered formats that the data holds, runs the dialog, and translates the
// answer back into an index of m_entries. Formats therefore have to be added before the call.
INT_PTR COlePasteSpecialDialog::DoModal() {
    PasteState s;
    s.startLink = (m_dwFlags & PSF_SELECTPASTELINK) != 0;
    s.startIcon = (m_dwFlags & PSF_CHECKDISPLAYASICON) != 0;
    for (const Entry& e : m_entries)
        if (m_pData->IsDataAvailable(e.cf)) s.entries.push_back(e);
    // Stays unless the descriptor names a source; besides the offset checks, an empty name is
    // ignored too.
    s.source = "Unknown Source";
    if (HGLOBAL h = m_pData->GetGlobalData(VLObjectDescriptorFormat())) {
        std::string od = VLBytesOfGlobal(h);
        GlobalFree(h);
        OBJECTDESCRIPTOR d{};
        if (od.size() >= sizeof d) {
            std::memcpy(&d, od.data(), sizeof d);
            if (d.dwSrcOfCopy && d.dwSrcOfCopy < od.size() && od[d.dwSrcOfCopy])
                s.source = od.c_str() + d.dwSrcOfCopy;
        }
    }
    VLTemplateWriter w(kDialogStyle, "Paste Special", 0, 0, 300, 130);
    w.Item(SS_LEFT | SS_NOPREFIX, 7, 7, 225, 8, WORD(VL_PS_SOURCE), VL_ATOM_STATIC, "");
    w.Item(BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 7, 30, 78, 10, WORD(VL_PS_PASTE), VL_ATOM_BUTTON,
           "&Paste");
    w.Item(BS_AUTORADIOBUTTON, 7, 46, 78, 10, WORD(VL_PS_PASTELINK), VL_ATOM_BUTTON, "Paste &Link");
    w.Item(BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 7, 70, 80, 10, WORD(VL_PS_ASICON), VL_ATOM_BUTTON,
           "Display As &Icon");
    w.Item(SS_LEFT, 90, 20, 142, 8, 0xFFFF, VL_ATOM_STATIC, "&As:");
    w.Item(LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 90, 30, 142, 56, WORD(VL_PS_FORMATS),
           VL_ATOM_LISTBOX, "");
    w.Item(SS_LEFT, 7, 90, 225, 8, 0xFFFF, VL_ATOM_STATIC, "Result");
    w.Item(SS_LEFT | WS_BORDER, 7, 100, 225, 24, WORD(VL_PS_RESULT), VL_ATOM_STATIC, "");
    w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 240, 7, 53, 14, IDOK, VL_ATOM_BUTTON, "OK");
    w.Item(BS_PUSHBUTTON | WS_TABSTOP, 240, 24, 53, 14, IDCANCEL, VL_ATOM_BUTTON, "Cancel");
    // Blocks until the dialog ends, so s and the template can be locals and s can be read right
    // afterwards.
    INT_PTR r = VLDialogBoxIndirect(nullptr, w.Bytes().data(), w.Bytes().size(), OwnerOf(m_pParent),
                                    &PasteProc, LPARAM(reinterpret_cast<intptr_t>(&s)), VL_IDD_PASTESPECIAL);
    // Reset first, so that a cancel after an earlier OK leaves no old choice behind.
    m_nChosen = -1;
    m_nAspect = r == IDOK && s.asIcon ? DVASPECT_ICON : DVASPECT_CONTENT;
    if (r == IDOK && s.chosen >= 0) {
        const Entry& e = s.entries[size_t(s.chosen)];
        // Unavailable formats were left out of s.entries, so the indexes differ: if only metafile
        // and bitmap of the four standard formats are there, chosen 0 is the metafile, which is
        // m_nChosen 2. Format and link flag are compared together because one format may be
        // registered both ways. Of equal entries the last one wins.
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].cf == e.cf && m_entries[i].link == e.link) m_nChosen = int(i);
    }
    return r;
}

// The link flag is tested before the format, so a link entry counts as a link whatever its format.
// A format the caller added beyond the standard ones gives pasteOther, as does no choice at all.
UINT COlePasteSpecialDialog::GetSelectionType() const {
    if (m_nChosen < 0) return pasteOther;
    const Entry& e = m_entries[size_t(m_nChosen)];
    if (e.link) return pasteLink;
    if (e.cf == VLEmbedSourceFormat()) return pasteNormal;
    if (e.cf == CF_METAFILEPICT || e.cf == CF_DIB) return pasteStatic;
    return pasteOther;
}

// Gives 0 when nothing was chosen.
CLIPFORMAT COlePasteSpecialDialog::GetSelectedFormat() const {
    return m_nChosen < 0 ? CLIPFORMAT(0) : m_entries[size_t(m_nChosen)].cf;
}

// Fails without a choice and for pasteOther: formats of the caller's own have to be handled by the
// caller, using GetSelectedFormat.
BOOL COlePasteSpecialDialog::CreateItem(COleClientItem* pNewItem) {
    if (!pNewItem || m_nChosen < 0) return FALSE;
    BOOL made = FALSE;
    switch (GetSelectionType()) {
    case pasteLink:
        made = pNewItem->CreateLinkFromData(m_pData);
        break;
    case pasteNormal:
        made = pNewItem->CreateFromData(m_pData);
        break;
    case pasteStatic:
        // Returns directly, since a picture is not given the icon aspect. The chosen format
        // decides between metafile and bitmap.
        return pNewItem->CreateStaticFromData(m_pData, OLERENDER_FORMAT, GetSelectedFormat());
    default:
        return FALSE;
    }
    if (made && m_nAspect == DVASPECT_ICON) pNewItem->SetDrawAspect(DVASPECT_ICON);
    return made;
}

COleLinksDialog::COleLinksDialog(COleDocument* pDoc, CView*, DWORD, CWnd* pParentWnd)
    : CDialog(VL_IDD_EDITLINKS, pParentWnd), m_pDoc(pDoc), m_pParent(pParentWnd) {}

// Lists the document's linked items; embedded and static ones are passed over. A null document
// gives an empty list with the update button disabled.
INT_PTR COleLinksDialog::DoModal() {
    LinksState s;
    if (m_pDoc)
        for (POSITION pos = m_pDoc->GetStartPosition(); pos;)
            if (auto* item = dynamic_cast<COleClientItem*>(m_pDoc->GetNextItem(pos));
                item && item->GetType() == OT_LINK)
                s.links.push_back(item);
    VLTemplateWriter w(kDialogStyle, "Links", 0, 0, 290, 110);
    w.Item(SS_LEFT, 7, 7, 215, 8, 0xFFFF, VL_ATOM_STATIC, "&Links:");
    // LBS_USETABSTOPS is needed for the tab that FillLinks puts between path and type.
    w.Item(LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 18, 215, 85,
           WORD(VL_EL_LINKS), VL_ATOM_LISTBOX, "");
    w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 230, 7, 53, 14, IDOK, VL_ATOM_BUTTON, "Close");
    w.Item(BS_PUSHBUTTON | WS_TABSTOP, 230, 24, 53, 14, WORD(VL_EL_UPDATE), VL_ATOM_BUTTON, "&Update Now");
    return VLDialogBoxIndirect(nullptr, w.Bytes().data(), w.Bytes().size(), OwnerOf(m_pParent), &LinksProc,
                               LPARAM(reinterpret_cast<intptr_t>(&s)), VL_IDD_EDITLINKS);
}
