// The album document's automation members: a calendar program opens a book in the album and waits for a
// picture; other clients build, save, clean and list a book by program.

#include "app/PictureResult.h"
#include "app/SOrrApp.h"
#include "app/SOrrFrame.h"
#include "app/SOrrView.h"

#include "model/AlbumUtil.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "base/CFile.h"
#include "ui/CWinApp.h"
#include "ui/WinUser.h"
#include "windows/SFilmstripWnd.h"
#include "windows/SInterfaceWnd.h"

#include <cstdlib>
#include <strings.h>

namespace {

// Pairs the begin and end calls by scope, so an early return or an exception still ends the wait
// cursor. It keeps a bare pointer: the target must outlive the guard.
struct WaitCursor {
    explicit WaitCursor(CCmdTarget* t) : target(t) { target->BeginWaitCursor(); }
    ~WaitCursor() { target->EndWaitCursor(); }
    CCmdTarget* target;
};

// GetNextView moves pos on by itself, and views of another class are passed over. The result is
// null when the document has no album view, so callers test it.
SOrrView* FirstAlbumView(const SOrrDoc& doc) {
    POSITION pos = doc.GetFirstViewPosition();
    while (pos)
        if (auto* view = dynamic_cast<SOrrView*>(doc.GetNextView(pos))) return view;
    return nullptr;
}

// The child with that number, walking in index order (children are loaded on the way).
SThing* ChildNumbered(SCategory* parent, LONG number) {
    // The count is read again on each pass. A null child is skipped, and of two children with the
    // same number the lower index wins.
    for (int i = 0; i < parent->GetChildCount(); ++i) {
        SThing* child = parent->GetChild(i);
        if (child && child->GetNumber() == number) return child;
    }
    return nullptr;
}

// Falls back to the first child when the number is not found or belongs to something other than a
// category. With children numbered 3 and 5, asking for 7 gives child 3. Null comes back for an
// empty parent or when that first child is no category either.
SCategory* ChildCategory(SCategory* parent, LONG number) {
    auto* c = dynamic_cast<SCategory*>(ChildNumbered(parent, number));
    if (!c && parent->GetChildCount() > 0) c = dynamic_cast<SCategory*>(parent->GetChild(0));
    return c;
}

// The pointer is borrowed from the argument's own string, so it must not be kept once the argument
// is gone. The argument must really hold a string.
const char* Text(const VARIANT& v) {
    return v.bstrVal.c_str();
}

} // namespace

// Puts .txt in place of the book's extension, or appends it when there is none. An empty result
// means that no list may be written, which DumpDescriptions treats as failure.
CString DescriptionDumpPath(const CString& bookPath) {
    std::string path = bookPath.c_str();
    const size_t slash = path.find_last_of("\\/:");
    const size_t dot = path.rfind('.');
    // A dot counts as an extension only after the last separator. "C:\a.b\book" has its dot in the
    // folder name and becomes "C:\a.b\book.txt", while "C:\a.b\book.dat" also becomes
    // "C:\a.b\book.txt".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path = path.substr(0, dot) + ".txt";
    else
        path += ".txt";
    // The list must never take the book's own place.
    if (strcasecmp(path.c_str(), bookPath.c_str()) == 0) return CString();
    return CString(path.c_str());
}

// Visibility is read from the main window, not from a flag of the document. Without a main window
// or its handle the answer is FALSE.
BOOL SOrrDoc::GetVisible() {
    CWnd* main = AfxGetMainWnd();
    return main && main->GetSafeHwnd() && main->IsWindowVisible();
}

// Shows or hides the view's frame and then the frame around it, if there is one. Without an album
// view nothing is shown or hidden, but user control is still given up at the end.
void SOrrDoc::SetVisible(BOOL bVisible) {
    if (SOrrView* view = FirstAlbumView(*this))
        if (CFrameWnd* frame = view->GetParentFrame()) {
            frame->ActivateFrame(bVisible ? SW_SHOW : SW_HIDE);
            if (CFrameWnd* parent = frame->GetParentFrame())
                parent->ActivateFrame(bVisible ? SW_SHOW : SW_HIDE);
        }
    // The program ends with its last client while nothing is shown.
    AfxOleSetUserCtrl(FALSE);
}

BOOL SOrrDoc::AddProjectBook(LPCSTR lpszPath) {
    // Cleared before the new or open step, so that the framework has no reason to ask about saving
    // during an automation call. Unsaved changes in the current book are dropped.
    SetModifiedFlag(FALSE);
    BOOL ok = TRUE;
    CWinApp* app = AfxGetApp();
    if (!FileExists(lpszPath)) {
        // A path with no file behind it starts an empty book and still counts as success. The path
        // is not remembered here: the client names it again in SaveProjectBook.
        if (app) app->OnFileNew();
    } else {
        ok = app && app->OpenDocumentFile(lpszPath) != nullptr;
    }
    // Both pointers led into the book just replaced. Until AddCategory succeeds again,
    // AddObjectBin has no category to work on.
    m_pCurrentCategory = m_pCurrentBin = nullptr;
    return ok;
}

// The new category goes under the book's root and becomes the current one for AddObjectBin and
// AddObject. A failure clears the current category, so later calls cannot fill the previous one by
// mistake. The current bin is left as it was in either case.
BOOL SOrrDoc::AddCategory(LPCSTR lpszName, LPCSTR lpszDescription) {
    try {
        m_pCurrentCategory =
            SOrrView::NewCategory(&GetBookRoot(), SResString(lpszName), SResString(lpszDescription));
        return TRUE;
    } catch (CException* e) {
        // An MFC exception caught by pointer is released through its own Delete. The client sees
        // FALSE instead of an exception crossing the automation call.
        e->Delete();
    } catch (...) {
    }
    m_pCurrentCategory = nullptr;
    return FALSE;
}

BOOL SOrrDoc::AddObjectBin() {
    WaitCursor wait(this);
    // HoldsThing has to accept the remembered category before it is used. If it refuses, or the
    // creation throws, the current bin keeps its former value.
    if (!HoldsThing(m_pCurrentCategory)) return FALSE;
    try {
        m_pCurrentBin = SOrrView::NewObjectBin(m_pCurrentCategory);
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return FALSE;
}

BOOL SOrrDoc::SaveProjectBook(LPCSTR lpszPath) {
    try {
        // In MFC's DoSave the TRUE makes this path the document's own, so later saves go there
        // too.
        return DoSave(lpszPath, TRUE);
    } catch (CException* e) {
        e->Delete();
    }
    return FALSE;
}

// Adds one file either to the current bin or to a new bin in the current category, which then
// becomes the current bin. The work is done by the album view, so a document without one answers
// FALSE.
BOOL SOrrDoc::AddObject(LPCSTR lpszPath, LPCSTR lpszName, LPCSTR lpszKeywords, LPCSTR lpszDescription,
                        BOOL bNewBin, LPCSTR lpszDiscName, BOOL bOnDisc) {
    WaitCursor wait(this);
    {
        // A file that cannot be opened for reading is refused before any bin is made for it. The
        // probe denies nothing to other programs and is closed before the view gets the path.
        CFile probe;
        if (!probe.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
        probe.Close();
    }
    // A null or empty name is replaced by the full path, so the object does not go in unnamed.
    const SResString name(lpszName && *lpszName ? lpszName : lpszPath);
    SOrrView* view = FirstAlbumView(*this);
    if (!view) return FALSE;
    try {
        // Without a new bin the current one must exist and be accepted by HoldsThing. It stays
        // current whatever the outcome.
        if (!bNewBin) {
            if (!HoldsThing(m_pCurrentBin)) return FALSE;
            return view->AddFileOfKind(m_pCurrentBin, 4, SResString(lpszPath), name, SResString(lpszKeywords),
                                       SResString(lpszDescription), SResString(lpszDiscName),
                                       bOnDisc) != nullptr;
        }
        if (!HoldsThing(m_pCurrentCategory)) return FALSE;
        SCategory* bin =
            view->AddObjectFile(m_pCurrentCategory, SResString(lpszPath), name, SResString(lpszKeywords),
                                SResString(lpszDescription), SResString(lpszDiscName), bOnDisc);
        if (!bin) return FALSE;
        // Later calls with bNewBin FALSE add to this bin. It is set only after success, so a
        // failed call leaves the earlier bin current.
        m_pCurrentBin = bin;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return FALSE;
}

// Empties the descriptions of the categories and of the objects in their bins, but not those of
// the bins themselves. The book is saved and reopened after each category, so one with 12
// categories goes through 12 saves and 12 reopenings. If a later step fails, the categories
// already done stay cleared on disk. An untitled or empty book is refused.
BOOL SOrrDoc::DeleteDescriptions() {
    if (GetPathName().IsEmpty() || GetBookRoot().GetChildCount() == 0) return FALSE;
    CWinApp* app = AfxGetApp();
    try {
        // The root is fetched anew on each pass because the reopening below replaces the tree.
        // Going on with the same index relies on the app refilling this same document object and
        // on the order of categories surviving the save.
        for (int i = 0; i < GetBookRoot().GetChildCount(); ++i) {
            auto* category = dynamic_cast<SCategory*>(GetBookRoot().GetChild(i));
            if (!category) continue;
            category->SetDescription(SResString(""));
            for (int b = 0; b < category->GetChildCount(); ++b) {
                auto* bin = dynamic_cast<SCategory*>(category->GetChild(b));
                if (!bin) continue;
                for (int o = 0; o < bin->GetChildCount(); ++o)
                    if (SThing* object = bin->GetChild(o)) object->SetDescription(SResString(""));
            }
            // Copied before OnFileNew, which clears the document's path; the copy is what gets
            // reopened.
            const CString path = GetPathName();
            if (!DoSave(path, TRUE)) return FALSE;
            // The reopened book holds no pointer of the old one.
            if (app) app->OnFileNew();
            if (!app || !app->OpenDocumentFile(path)) return FALSE;
        }
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// Writes a tab-separated list beside the book: a line such as "Category, tab, Holidays" and then,
// for each object in its bins, the file name, a tab and the description. Bins get no line of their
// own. An untitled book has no place for the list and gives FALSE.
BOOL SOrrDoc::DumpDescriptions() {
    if (GetPathName().IsEmpty()) return FALSE;
    const CString out = DescriptionDumpPath(GetPathName());
    if (out.IsEmpty()) return FALSE;
    CFile file;
    // modeCreate empties a list left by an earlier run, so the file is written afresh instead of
    // growing.
    if (!file.Open(out, CFile::modeCreate | CFile::modeReadWrite)) return FALSE;
    try {
        SRootCategory& root = GetBookRoot();
        if (root.GetChildCount() == 0) return FALSE;
        for (int i = 0; i < root.GetChildCount(); ++i) {
            auto* category = dynamic_cast<SCategory*>(root.GetChild(i));
            if (!category) continue;
            const CString line = CString("Category\t") + category->GetName().GetText() + "\r\n";
            file.Write(line.c_str(), UINT(line.GetLength()));
            for (int b = 0; b < category->GetChildCount(); ++b) {
                auto* bin = dynamic_cast<SCategory*>(category->GetChild(b));
                if (!bin) continue;
                for (int o = 0; o < bin->GetChildCount(); ++o) {
                    auto* object = dynamic_cast<SOleObject*>(bin->GetChild(o));
                    if (!object) continue;
                    const CString entry =
                        object->GetFileName().GetText() + "\t" + object->GetDescription().GetText() + "\r\n";
                    file.Write(entry.c_str(), UINT(entry.GetLength()));
                }
            }
        }
        // Closed inside the try, so an error on closing also ends in FALSE; the destructor could
        // not report it.
        file.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// Takes over the document for a waiting caller in a fixed order: answer the previous caller, store
// the new one, choose the window, open the book, place the window, select the object, and then
// mark the answer as due. The result is 0 whether or not the book opened.
short SOrrDoc::InitDocument(LONG hCaller, LPCSTR lpszCaller, LPCSTR lpszBook, LPCSTR lpszResult, short nPlace,
                            short nViewMode, short nOrientation, BOOL bOnTop, short x, short y, short left,
                            short top, short right, short bottom, LONG nCategory, LONG nBin, LONG nObject) {
    // A caller still waiting is answered before it is replaced.
    if (!m_bAnswered) ReturnNoPicture();
    // These three fields are overwritten after ReturnNoPicture, which still needs the previous
    // caller's values.
    m_strResultFile = lpszResult;
    // Automation passes the window handle as a 32-bit number. Going through intptr_t widens it
    // with its sign, which suits Windows handles in a 64-bit program.
    m_hCallerWnd = reinterpret_cast<HWND>(static_cast<intptr_t>(hCaller));
    m_strCallerName = lpszCaller;

    SOrrView* view = FirstAlbumView(*this);
    // Stored before the mode switch, because ShowBinder and ShowFilmstrip apply this setting when
    // they build their window.
    g_settings.m_nAlwaysOnTop = bOnTop ? 1 : 0;
    if (view) {
        SInterfaceWnd* shown = view->GetInterfaceWnd();
        // Any value but 1 means the binder, so 5 is treated as 0. When that mode is already on
        // screen, its window is kept and at most the strip is turned.
        const int mode = nViewMode == 1 ? 1 : 0;
        if (mode == g_settings.m_nViewMode && shown && shown->GetSafeHwnd()) {
            if (auto* strip = dynamic_cast<SFilmstripWnd*>(shown)) strip->SetOrientation(nOrientation != 0);
        } else {
            g_settings.m_nHorizontal = nOrientation != 0;
            if (nViewMode == 1)
                view->ShowFilmstrip();
            else
                view->ShowBinder();
        }
    }

    // Keeps a save question from holding up the caller when another book is opened below. Changes
    // not yet saved are given up.
    SetModifiedFlag(FALSE);
    BOOL open = FALSE;
    // The paths are compared as exact text: another spelling of the same file, even in letter
    // case, opens it again.
    if (GetPathName() == CString(lpszBook)) {
        SetVisible(TRUE);
        open = TRUE;
    } else if (CWinApp* app = AfxGetApp()) {
        open = app->OpenDocumentFile(lpszBook) != nullptr;
        // The title bar names the caller, not the book. The document's path is untouched by this.
        SetTitle(lpszCaller);
        AfxOleSetUserCtrl(FALSE);
    }

    // Looked up again, since opening a book may have changed the view. In film-strip mode the
    // strip is the window to place, because the frame is parked off the screen.
    view = FirstAlbumView(*this);
    CWnd* target = view ? view->GetFilmstrip() : nullptr;
    if (!target || !target->GetSafeHwnd()) target = AfxGetMainWnd();
    if (target && target->GetSafeHwnd()) {
        CRect r;
        target->GetWindowRect(&r);
        // A nonzero nPlace centres the window on x, y and keeps its size: at 400 by 300, the point
        // 500, 400 puts its corner at 300, 250. The point 0, 0 leaves it where it is. With nPlace
        // 0 the rectangle is used, unless it is empty or inverted.
        if (nPlace != 0) {
            if (x != 0 || y != 0) {
                target->MoveWindow(x - r.Width() / 2, y - r.Height() / 2, r.Width(), r.Height(), TRUE);
                target->Invalidate();
            }
        } else if (right - left > 0 && bottom - top > 0) {
            target->MoveWindow(left, top, right - left, bottom - top, TRUE);
            target->Invalidate();
        }
    }

    if (open && view && view->GetInterfaceWnd()) {
        // Category and bin numbers that are not found fall back to the first child, and an object
        // that is not found leaves its bin selected. A failure here is swallowed, since the book
        // itself is already open.
        try {
            if (SCategory* category = ChildCategory(&GetBookRoot(), nCategory))
                if (SCategory* bin = ChildCategory(category, nBin)) {
                    if (auto* object = dynamic_cast<SOleObject*>(ChildNumbered(bin, nObject)))
                        view->GetInterfaceWnd()->SelectObject(object);
                    else
                        view->GetInterfaceWnd()->SelectBin(bin);
                }
        } catch (CException* e) {
            e->Delete();
        }
    }

    // From here on a caller is waiting: the frame's OnClose or the next InitDocument answers it if
    // nobody has by then. Set last, so nothing above mistakes the new caller for the old one.
    m_bAnswered = FALSE;
    // Only tests set this: the answer goes out as soon as the call has returned.
    if (std::getenv("VL_ALBUM_RETURN_AT_ONCE"))
        if (view && view->GetSafeHwnd()) view->PostMessage(WM_COMMAND, 32827);
    return 0;
}

// The numbers are what clients call by, so they must keep their meaning. In each method the index
// into the arguments follows the parameter list, and the member of the VARIANT read must fit the
// type declared there. Automation's TRUE is -1, hence the conversions.
void SOrrDoc::BuildDispatchMap() {
    AddProperty(
        1, VT_BOOL, [this](VARIANT* r) { r->boolVal = GetVisible() ? -1 : 0; },
        [this](const VARIANT& v) { SetVisible(v.boolVal != 0); });
    AddMethod(2, reinterpret_cast<const BYTE*>(VTS_BSTR), [this](VARIANT* a, VARIANT* r) {
        r->vt = VT_BOOL;
        r->boolVal = AddProjectBook(Text(a[0])) ? -1 : 0;
    });
    AddMethod(3, reinterpret_cast<const BYTE*>(VTS_BSTR VTS_BSTR), [this](VARIANT* a, VARIANT* r) {
        r->vt = VT_BOOL;
        r->boolVal = AddCategory(Text(a[0]), Text(a[1])) ? -1 : 0;
    });
    AddMethod(4, reinterpret_cast<const BYTE*>(""), [this](VARIANT*, VARIANT* r) {
        r->vt = VT_BOOL;
        r->boolVal = AddObjectBin() ? -1 : 0;
    });
    AddMethod(5, reinterpret_cast<const BYTE*>(VTS_BSTR), [this](VARIANT* a, VARIANT* r) {
        r->vt = VT_BOOL;
        r->boolVal = SaveProjectBook(Text(a[0])) ? -1 : 0;
    });
    // Seventeen arguments, a[0] to a[16]. The long ones are the window handle and the three
    // numbers at the end, a[14] to a[16]; adding one in the middle shifts every later index.
    AddMethod(
        6,
        reinterpret_cast<const BYTE*>(VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_I2 VTS_I2 VTS_I2 VTS_BOOL VTS_I2
                                          VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I2 VTS_I4 VTS_I4 VTS_I4),
        [this](VARIANT* a, VARIANT* r) {
            r->vt = VT_I2;
            r->iVal = InitDocument(a[0].lVal, Text(a[1]), Text(a[2]), Text(a[3]), a[4].iVal, a[5].iVal,
                                   a[6].iVal, a[7].boolVal != 0, a[8].iVal, a[9].iVal, a[10].iVal, a[11].iVal,
                                   a[12].iVal, a[13].iVal, a[14].lVal, a[15].lVal, a[16].lVal);
        });
    AddMethod(7,
              reinterpret_cast<const BYTE*>(VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BOOL VTS_BSTR VTS_BOOL),
              [this](VARIANT* a, VARIANT* r) {
                  r->vt = VT_BOOL;
                  r->boolVal = AddObject(Text(a[0]), Text(a[1]), Text(a[2]), Text(a[3]), a[4].boolVal != 0,
                                         Text(a[5]), a[6].boolVal != 0)
                                   ? -1
                                   : 0;
              });
    AddMethod(8, reinterpret_cast<const BYTE*>(""), [this](VARIANT*, VARIANT* r) {
        r->vt = VT_BOOL;
        r->boolVal = DeleteDescriptions() ? -1 : 0;
    });
    AddMethod(9, reinterpret_cast<const BYTE*>(""), [this](VARIANT*, VARIANT* r) {
        r->vt = VT_BOOL;
        r->boolVal = DumpDescriptions() ? -1 : 0;
    });
}

namespace {
// The shell builds the document's members on its first call.
const bool kDispatchHooked = (
    SOrrDoc::s_pfnBuildDispatch = [](SOrrDoc& doc) { doc.BuildDispatchMap(); }, true);
} // namespace
