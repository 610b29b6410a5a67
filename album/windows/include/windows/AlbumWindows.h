#pragma once
// What every album window shares: its colours, its text font and the frame of its drop handlers.

#include "base/Types.h"

#include <functional>

class CCmdTarget;
class CFont;
class CPalette;
class COleDataObject;
class CWnd;
class SOwnerLink;

constexpr COLORREF kAlbumFaceColor = 0xC0C0C0;      // faces and pages
constexpr COLORREF kAlbumShadowColor = 0x808080;    // selection and shadow
constexpr COLORREF kAlbumHighlightColor = 0xE0E0E0; // inner highlight

// The program palette: made by the application at start on a display that needs one, else null. The album
// windows select and realise it before they draw pictures.
extern CPalette* g_pPalette;

// "MS Sans Serif" at 8 points, as the screen measures it.
BOOL CreateAlbumFont(CFont& font);

// Runs a drop's work under the wait cursor. A class-library exception is reported to the user and the drop
// answers FALSE; the cursor comes back whatever happens.
BOOL RunDropHandler(CCmdTarget* target, const std::function<BOOL()>& work);

// The album's own object formats, "Orrery Pictavia Single-Object" and "Orrery Pictavia Multi-Object".
WORD AlbumSingleObjectFormat();
WORD AlbumMultiObjectFormat();
// Whether the data carries album objects.
BOOL HasAlbumObjects(COleDataObject* pDataObject);
// Whether an OLE item could be made from the data: an embedding, a link, a picture or files.
BOOL CanMakeItemFrom(COleDataObject* pDataObject);
// The owner link of the browsing window that holds the window (its first SInterfaceWnd ancestor), or null.
SOwnerLink* FindOwnerLink(CWnd* pWnd);
