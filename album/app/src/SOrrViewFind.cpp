// The view's Find and Find Next, and the commands that show the current picture: in the image server,
// in a slide show and as the desktop wallpaper.

#include "app/AlbumDialogs.h"
#include "app/SFindDialog.h"
#include "app/SOrrView.h"

#include "slides/SSlideListDialog.h"
#include "slides/SSlideShowDialog.h"

#include "model/CRastrelDocument.h"
#include "model/ResMessage.h"
#include "model/SAppValues.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "windows/SInterfaceWnd.h"

#include "base/Exceptions.h"
#include "shell/ShellApi.h"
#include "ui/CCmdUI.h"

#include <cstring>

namespace {

// Searches the book and puts pictures on show. The member m_findState carries a search from one
// command to the next: OnFind fills it from the dialog and clears its position, OnFindNext sets
// the position from the selection, and both end in RunFind, which selects the hit. The picture and
// wallpaper commands act only on objects of kind 1. The slide show takes its choices from the
// settings through the list dialog to the show, and stores them again afterwards.
constexpr UINT IDS_NOTHING_FOUND = 1028;
constexpr int kPictureKind = 1;

struct WaitCursor {
    CCmdTarget* target;
    explicit WaitCursor(CCmdTarget* t) : target(t) { target->BeginWaitCursor(); }
    ~WaitCursor() { target->EndWaitCursor(); }
};

// Empty for a text of nothing but spaces.
SResString Trimmed(SResString& text) {
    const CString& t = text.GetText();
    // Spaces around other text stay: " cat " comes back unchanged, while a text of three spaces
    // comes back empty. A tab counts as text.
    for (int i = 0; i < t.GetLength(); ++i)
        if (t[i] != ' ') return SResString(t);
    return SResString("");
}

// The extension as the C library's path splitter gives it: from the last dot of the name after the last
// folder separator, or empty.
CString Extension(const CString& path) {
    // For C:\a.b\pic the name starts after the last backslash, so the dot in the folder is not
    // taken for an extension and the result is empty. The test at index 1 handles a path such as
    // C:pic.bmp.
    int start = 0;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == '\\' || path[i] == '/' || (i == 1 && path[i] == ':')) start = i + 1;
    const CString name = path.Mid(start);
    const int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Mid(dot) : CString();
}

} // namespace

// ---- find ----

void SOrrView::RunFind() {
    // Expects m_pInterfaceWnd to be set; both callers test it first. The search dialog works on
    // m_findState itself through a pointer, not on a copy.
    SSearchingDialog searching(this);
    searching.m_pContext = &m_findState;
    searching.m_pDocument = GetOwnerDocument();
    if (searching.DoModal() == IDOK) {
        // A hit that is not an SOleObject leaves the selection as it was.
        if (auto* found = DYNAMIC_DOWNCAST(SOleObject, searching.m_pFound))
            m_pInterfaceWnd->SelectObject(found);
    } else {
        ResMessageBox(SResString(IDS_NOTHING_FOUND));
    }
}

void SOrrView::OnFind() {
    if (!m_pInterfaceWnd) return;
    try {
        SFindDialog dialog(this);
        // The dialog starts with the texts of the last search. It gets its own strings, so Cancel
        // leaves m_findState untouched for Find Next.
        dialog.m_strQuery = SResString(m_findState.m_strQuery.GetText());
        dialog.m_strCategory = SResString(m_findState.m_strCategory.GetText());
        dialog.m_nField = m_findState.m_nField;
        if (dialog.DoModal() != IDOK) return;
        SResString query = Trimmed(dialog.m_strQuery);
        SResString category = Trimmed(dialog.m_strCategory);
        m_findState.m_depthLimit = 3;
        m_findState.m_strCategory = category;
        m_findState.m_strQuery = query;
        // The parsed query has to match m_strQuery, because OnFindNext searches again without
        // parsing.
        m_findState.m_query.Parse(query.GetText());
        m_findState.m_nField = dialog.m_nField;
        // Drops the place left by an earlier search, so a new search does not go on from there.
        m_findState.SetPosition(nullptr);
        RunFind();
    } catch (CException& e) {
        ReportException(&e);
    }
}

void SOrrView::OnUpdateFind(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pInterfaceWnd &&
                   (m_pInterfaceWnd->GetOpenContainer() || m_pInterfaceWnd->GetSelectedCategory()));
}

void SOrrView::OnFindNext() {
    if (!m_pInterfaceWnd) return;
    try {
        SThing* at = m_pInterfaceWnd->GetSelectedObject();
        // With neither an object nor a bin selected the position is null, just as for a new
        // search.
        if (!at) at = m_pInterfaceWnd->GetSelectedBin();
        m_findState.SetPosition(at);
        RunFind();
    } catch (CException& e) {
        ReportException(&e);
    }
}

void SOrrView::OnUpdateFindNext(CCmdUI* pCmdUI) {
    // OnFind stores a text of only spaces as empty, so such a search does not count as one to
    // continue.
    const BOOL held =
        !m_findState.m_strQuery.GetText().IsEmpty() || !m_findState.m_strCategory.GetText().IsEmpty();
    pCmdUI->Enable(held && m_pInterfaceWnd &&
                   (m_pInterfaceWnd->GetOpenContainer() || m_pInterfaceWnd->GetSelectedCategory()));
}

// ---- the picture in the image server ----

void SOrrView::OnShowPicture() {
    WaitCursor wait(this);
    SOleObject* picture = GetPictureTarget();
    if (!picture || picture->GetKind() != kPictureKind) return;
    // Has to succeed before the file name is passed to the server below.
    if (!picture->LocateFile(FALSE, FALSE)) return;
    SAppValues* values = GetAppValues();
    CRastrelDocument* server = values ? values->GetImageServer() : nullptr;
    if (!server) return;
    // The server's failures go to the command handling.
    if (server->GetVisible()) server->SetVisible(FALSE);
    // Done while the server is hidden, so its window comes up with the new picture. If this
    // throws, the window stays hidden.
    server->OpenFile(picture->GetFileName().GetText(), "", 0);
    server->SetVisible(TRUE);
}

void SOrrView::OnUpdateShowPicture(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetPictureTarget() != nullptr);
}

// ---- slide show ----

void SOrrView::OnSlideShow() {
    if (!m_pInterfaceWnd) return;
    SOrrDoc* doc = GetOwnerDocument();
    if (!doc) return;
    try {
        // Points into the settings, so the assignments after the show change them directly. Slots
        // 0 to 4 hold wait, transition, seconds, sounds and repeat, and reading and writing must
        // keep that order.
        LONG* choices = g_settings.m_slideChoices;
        SSlideListDialog list(this);
        SCategory& root = doc->GetBookRoot();
        for (int i = 0; i < root.GetChildCount(); ++i)
            list.m_categories.AddTail(root.GetChild(i));
        list.m_pPreselected = m_pInterfaceWnd->GetOpenContainer() ? m_pInterfaceWnd->GetOpenContainer()
                                                                  : m_pInterfaceWnd->GetSelectedCategory();
        list.m_bWait = BOOL(choices[0]);
        list.m_nTransition = int(choices[1]);
        list.m_nSeconds = int(choices[2]);
        list.m_bSounds = BOOL(choices[3]);
        list.m_bRepeat = BOOL(choices[4]);
        // OK with an empty list starts no show and leaves the stored choices alone.
        if (list.DoModal() == IDOK && !list.m_categories.IsEmpty()) {
            SSlideShowDialog show(this);
            show.m_bWait = list.m_bWait;
            show.m_nTransition = list.m_nTransition;
            show.m_nSeconds = list.m_nSeconds;
            show.m_bSounds = list.m_bSounds;
            show.m_bRepeat = list.m_bRepeat;
            for (POSITION pos = list.m_categories.GetHeadPosition(); pos;)
                show.m_slides.AddTail(list.m_categories.GetNext(pos));
            show.DoModal();
            // Kept for the next show of this run only.
            choices[0] = list.m_bWait;
            choices[1] = list.m_nTransition;
            choices[2] = list.m_nSeconds;
            choices[3] = list.m_bSounds;
            choices[4] = list.m_bRepeat;
        }
    } catch (CException& e) {
        ReportException(&e);
    }
    // Also reached after a reported exception, since the catch block does not return. Without a
    // binder the focus goes to the browsing window, provided it has a handle.
    if (GetBinder())
        SetFocus();
    else if (m_pInterfaceWnd->GetSafeHwnd())
        m_pInterfaceWnd->SetFocus();
}

// ---- wallpaper ----

void SOrrView::OnWallpaper() {
    if (!m_pInterfaceWnd) return;
    SOleObject* picture = m_pInterfaceWnd->GetSelectedObject();
    // A selected bin overrides the selected object: its picture is used, and a bin without one
    // ends the command.
    if (SCategory* bin = m_pInterfaceWnd->GetSelectedBin()) {
        const int index = bin->FindObjectOfKind(kPictureKind);
        picture = index >= 0 ? DYNAMIC_DOWNCAST(SOleObject, bin->GetChild(index)) : nullptr;
    }
    if (!picture || picture->GetKind() != kPictureKind) return;
    CString path = picture->GetFileName().GetText();
    if (path.IsEmpty()) return;
    CString extension = Extension(path);
    // Makes the comparison ignore case, so that sky.bmp passes as .BMP.
    extension.MakeUpper();
    if (std::strcmp(extension, ".BMP") != 0) return;
    SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, path.GetBuffer(path.GetLength()),
                         SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
    // Has to follow GetBuffer before the string is used as a CString again.
    path.ReleaseBuffer();
}
