/*
 * Holds a note's font, colours and OLE items, while the text itself lives in the edit view. When
 * there is no view, the text waits in m_strPendingText until CNoteView::OnCreate takes it.
 * Serialize handles the text first, then the font, then the two colours, and loading depends on
 * that order. Saving takes the look from g_noteSettings, and loading pushes the loaded colours
 * back into it.
 */
#include "notes/CNoteDoc.h"

#include <cstring>

#include "base/CArchive.h"
#include "notes/CNoteView.h"
#include "notes/NoteSettings.h"
#include "notes/NotesIds.h"

IMPLEMENT_DYNCREATE(CNoteDoc, COleServerDoc)

BEGIN_MESSAGE_MAP(CNoteDoc, COleServerDoc)
ON_COMMAND(ID_UPDATE_NOW, OnUpdateNow)
ON_COMMAND(ID_CANCEL_INPLACE, OnCancelInPlace)
END_MESSAGE_MAP()

namespace {

// The font fields before the face name, in a LOGFONT's order.
constexpr UINT kFontBytes = 28;

// Writes five 4-byte integers and eight single bytes, the 28 bytes that LoadFont checks for, and
// then the face name as a string.
void StoreFont(CArchive& ar, const LOGFONT& lf) {
    ar << int(lf.lfHeight) << int(lf.lfWidth) << int(lf.lfEscapement) << int(lf.lfOrientation)
       << int(lf.lfWeight);
    ar << lf.lfItalic << lf.lfUnderline << lf.lfStrikeOut << lf.lfCharSet << lf.lfOutPrecision
       << lf.lfClipPrecision << lf.lfQuality << lf.lfPitchAndFamily;
    ar << CString(VLFaceName(lf).data(), int(VLFaceName(lf).size()));
}

void LoadFont(CArchive& ar, LOGFONT& lf) {
    ar.CheckAvailable(kFontBytes);
    int l[5];
    for (int& v : l)
        ar >> v;
    lf.lfHeight = l[0];
    lf.lfWidth = l[1];
    lf.lfEscapement = l[2];
    lf.lfOrientation = l[3];
    lf.lfWeight = l[4];
    ar >> lf.lfItalic >> lf.lfUnderline >> lf.lfStrikeOut >> lf.lfCharSet >> lf.lfOutPrecision >>
        lf.lfClipPrecision >> lf.lfQuality >> lf.lfPitchAndFamily;
    CString face;
    ar >> face;
    // Clearing the array and copying at most 31 characters keeps the name terminated and its tail
    // zero, which the format bar's byte-wise font comparison relies on.
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
}

} // namespace

CNoteDoc::CNoteDoc()
    : m_crText(g_noteSettings.textColor), m_crBack(g_noteSettings.bkgColor),
      m_lfFont(g_noteSettings.displayFont) {}

CNoteView* CNoteDoc::GetView() const {
    POSITION pos = GetFirstViewPosition();
    return pos ? dynamic_cast<CNoteView*>(GetNextView(pos)) : nullptr;
}

CEmbeddedItem* CNoteDoc::GetEmbeddedItem() {
    return static_cast<CEmbeddedItem*>(COleServerDoc::GetEmbeddedItem());
}

void CNoteDoc::Serialize(CArchive& ar) {
    CNoteView* view = GetView();
    // The edit view's archive form; a document without a view keeps the text for the one to come.
    CEditView scratch;
    CEditView& text = view ? *view : scratch;
    if (!view && ar.IsStoring()) scratch.SetText(m_strPendingText);
    // The qualified call skips virtual dispatch, so the real view and the scratch view use the
    // same archive form.
    text.CEditView::Serialize(ar);
    if (ar.IsStoring()) {
        m_crText = g_noteSettings.textColor;
        m_crBack = g_noteSettings.bkgColor;
        m_lfFont = g_noteSettings.displayFont;
        StoreFont(ar, m_lfFont);
        ar << DWORD(m_crText) << DWORD(m_crBack);
        return;
    }
    // Font and colours are read into locals first, so an archive exception here leaves the
    // document's own values as they were, although a view's text has already been replaced.
    LOGFONT lf{};
    LoadFont(ar, lf);
    DWORD text32 = 0, back32 = 0;
    ar >> text32 >> back32;
    if (!view) m_strPendingText = scratch.GetText();
    m_lfFont = lf;
    m_crText = text32;
    m_crBack = back32;
    // This also stores the font in g_noteSettings. Without a view the font stays in m_lfFont for
    // OnCreate to pick up when the note is embedded.
    if (view) view->SetDisplayFont(m_lfFont);
    g_noteSettings.textColor = m_crText;
    UpdateAllItems(nullptr);
    g_noteSettings.bkgColor = m_crBack;
    UpdateAllItems(nullptr);
}

void CNoteDoc::DeleteContents() {
    COleServerDoc::DeleteContents();
    m_strPendingText.Empty();
    if (CNoteView* view = GetView()) view->SetText("");
}

COleServerItem* CNoteDoc::OnGetLinkedItem(LPCSTR lpszItemName) {
    // An item already known by this name is reused; only an unknown name gets a new link item.
    if (COleServerItem* item = COleServerDoc::OnGetLinkedItem(lpszItemName)) return item;
    return new CPadLinkItem(this, lpszItemName);
}

COleServerItem* CNoteDoc::OnGetEmbeddedItem() {
    return new CEmbeddedItem(this);
}

void CNoteDoc::OnUpdateNow() {
    UpdateAllItems(nullptr);
}

void CNoteDoc::OnCancelInPlace() {
    if (IsInPlaceActive()) OnDeactivateUI(FALSE);
}
