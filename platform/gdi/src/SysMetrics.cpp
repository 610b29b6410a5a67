// Fixed system colours and metrics, so that layouts come out the same on every machine.

#include "Objects.h"

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"

namespace {

// The Windows 95 standard scheme.
const COLORREF kSysColors[] = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 128, 128),   // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(192, 192, 192), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(192, 192, 192), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),       // COLOR_3DDKSHADOW
    RGB(192, 192, 192), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
};
// Both colour lookups test against this count, which is taken from the table itself: 25 entries
// give valid indexes 0 to 24. The row position is the colour index, so a row moved or inserted in
// the middle would shift every colour after it.
constexpr int kSysColorCount = int(sizeof kSysColors / sizeof kSysColors[0]);

} // namespace

// An index outside the table gives 0, which is also the value of black. A caller cannot tell a bad
// index from a real black entry such as COLOR_WINDOWTEXT.
DWORD GetSysColor(int nIndex) {
    if (nIndex < 0 || nIndex >= kSysColorCount) return 0;
    return kSysColors[nIndex];
}

// Each brush is made on the first request for its index and kept in a static array, so later calls
// return the same handle. The array goes on holding that handle, so the caller must not delete it.
// A bad index gives null here, not a black brush.
HBRUSH GetSysColorBrush(int nIndex) {
    static HBRUSH brushes[kSysColorCount] = {};
    if (nIndex < 0 || nIndex >= kSysColorCount) return nullptr;
    if (!brushes[nIndex]) {
        brushes[nIndex] = CreateSolidBrush(kSysColors[nIndex]);
        // Done once, right after creation. VLGdiLiveObjectCount takes the stock count off the live
        // count, so a cached brush should not look like an object left behind.
        vlgdi::MarkStock(brushes[nIndex]);
    }
    return brushes[nIndex];
}

int GetSystemMetrics(int nIndex) {
    // Fetched on every call and not cached, so the metrics built on it follow the size
    // VLGetScreenSize reports at that moment.
    SIZE s = VLGetScreenSize();
    switch (nIndex) {
    case SM_CXSCREEN:
        return s.cx;
    case SM_CYSCREEN:
        return s.cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return 16;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 16;
    case SM_CYCAPTION:
        return 18;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 18;
    case SM_CXFULLSCREEN:
        return s.cx;
    case SM_CYFULLSCREEN:
        // The screen less one caption: 768 rows leave 750. The 18 must stay equal to the
        // SM_CYCAPTION value above.
        return s.cy - 18;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_CMOUSEBUTTONS:
        return 2;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXMINSPACING:
        return 160;
    case SM_CYMINSPACING:
        return 24;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXSMSIZE:
        return 12;
    case SM_CYSMSIZE:
        return 14;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 18;
    case SM_ARRANGE:
        return 8;
    case SM_CXMINIMIZED:
        return 160;
    case SM_CYMINIMIZED:
        return 24;
    case SM_CXMAXTRACK:
        return s.cx + 12;
    case SM_CYMAXTRACK:
        return s.cy + 12;
    case SM_CXMAXIMIZED:
        // A maximized window is larger than the screen by the 4-pixel SM_CXFRAME on both sides:
        // 1024 becomes 1032.
        return s.cx + 8;
    case SM_CYMAXIMIZED:
        return s.cy + 8;
    case SM_NETWORK:
        return 3;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    default:
        // An index without a case gives 0, the same as a metric that really is 0.
        return 0;
    }
}
