#pragma once
// Small helpers on dialog items, and placing a window at a fraction of the screen or of another window.

#include "base/CString.h"
#include "ui/CWnd.h"

class CFont;

// Formats at most 511 characters into the item's text.
void SetDlgItemFormat(CWnd* dialog, int id, LPCSTR format, ...);
CWnd* GetDlgItemWnd(CWnd* dialog, int id);
// FALSE when the dialog has no such item.
BOOL EnableDlgItem(CWnd* dialog, int id, BOOL enable);
void GetDlgItemString(CWnd* dialog, int id, CString& out);
// The text of the list box item's current selection; empty without one.
void GetListSelectionText(CWnd* dialog, int id, CString& out);
// A null font sets the system font.
void SetDlgItemFont(CWnd* dialog, int id, CFont* font);

// Centres the window on the point at xNum/xDen and yNum/yDen of the reference window's size (the screen's
// without one), kept on the reference area; it keeps its size and is not repainted.
void PlaceWindow(CWnd* window, int xNum, int xDen, int yNum, int yDen, CWnd* reference = nullptr);
