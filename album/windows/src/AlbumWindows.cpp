/*
 * Holds helpers that the album windows share: a font, clipboard format ids, tests on dragged data,
 * a wrapper for drop work and a search for the owner link. The two format ids are registered on
 * first use and then kept in statics.
 */
#include "windows/AlbumWindows.h"

#include "windows/SInterfaceWnd.h"

#include "model/ResMessage.h"

#include "base/Exceptions.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/COleDataSource.h"
#include "ui/CWnd.h"
#include "ui/WinClipboard.h"

CPalette* g_pPalette = nullptr;

BOOL CreateAlbumFont(CFont& font) {
    CDC display;
    if (!display.CreateDC("DISPLAY", nullptr, nullptr, nullptr)) return FALSE;
    // CreatePointFont counts in tenths of a point, so 80 gives 8 points, scaled by the resolution
    // of the display context passed in.
    return font.CreatePointFont(80, "MS Sans Serif", &display);
}

BOOL RunDropHandler(CCmdTarget* target, const std::function<BOOL()>& work) {
    struct WaitCursor {
        CCmdTarget* t;
        explicit WaitCursor(CCmdTarget* p) : t(p) { t->BeginWaitCursor(); }
        ~WaitCursor() { t->EndWaitCursor(); }
    } wait(target);
    // An exception from the work is reported and becomes FALSE, so the caller sees a failed drop;
    // the wait cursor ends on this path too.
    try {
        return work();
    } catch (CException& e) {
        ReportException(&e);
        return FALSE;
    }
}

WORD AlbumSingleObjectFormat() {
    // Registering a name again answers the id the program registered at start.
    static const WORD id = WORD(RegisterClipboardFormat("Orrery Pictavia Single-Object"));
    return id;
}

WORD AlbumMultiObjectFormat() {
    static const WORD id = WORD(RegisterClipboardFormat("Orrery Pictavia Multi-Object"));
    return id;
}

BOOL HasAlbumObjects(COleDataObject* pDataObject) {
    return pDataObject && (pDataObject->IsDataAvailable(AlbumSingleObjectFormat()) ||
                           pDataObject->IsDataAvailable(AlbumMultiObjectFormat()));
}

BOOL CanMakeItemFrom(COleDataObject* pDataObject) {
    if (!pDataObject) return FALSE;
    for (CLIPFORMAT f : {VLEmbedSourceFormat(), VLLinkSourceFormat(), CLIPFORMAT(CF_METAFILEPICT),
                         CLIPFORMAT(CF_DIB), CLIPFORMAT(CF_HDROP)})
        if (pDataObject->IsDataAvailable(f)) return TRUE;
    return FALSE;
}

SOwnerLink* FindOwnerLink(CWnd* pWnd) {
    // The search starts at the parent, so pWnd itself is not considered, and the nearest enclosing
    // SInterfaceWnd answers.
    for (CWnd* w = pWnd ? pWnd->GetParent() : nullptr; w; w = w->GetParent())
        if (auto* browser = dynamic_cast<SInterfaceWnd*>(w)) return browser->GetOwnerLink();
    return nullptr;
}
