#include "windows/AlbumWindows.h"

#include "model/ResMessage.h"

#include "base/Exceptions.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/CWnd.h"

BOOL CreateAlbumFont(CFont& font) {
    CDC display;
    if (!display.CreateDC("DISPLAY", nullptr, nullptr, nullptr)) return FALSE;
    return font.CreatePointFont(80, "MS Sans Serif", &display);
}

BOOL RunDropHandler(CCmdTarget* target, const std::function<BOOL()>& work) {
    struct WaitCursor {
        CCmdTarget* t;
        explicit WaitCursor(CCmdTarget* p) : t(p) { t->BeginWaitCursor(); }
        ~WaitCursor() { t->EndWaitCursor(); }
    } wait(target);
    try {
        return work();
    } catch (CException& e) {
        ReportException(&e);
        return FALSE;
    }
}
