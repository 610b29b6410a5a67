#pragma once
// Helpers the control classes share: notifying the parent, class tests, the scroll bar's drawing and hit
// testing, and the folder listing of LB_DIR and CB_DIR.

#include <string>
#include <vector>

#include "ui/ListControls.h"

// WM_COMMAND with the control's id and code to its parent (the owner for a pop-up).
void VLNotifyCommand(HWND h, UINT code);
// WM_NOTIFY to the parent, the header filled from the control; the parent's answer.
LRESULT VLNotifyParent(HWND h, NMHDR* nm, UINT code);
bool VLIsClass(HWND h, const char* name);

// The parts of a scroll bar drawn in a rectangle: arrows of the bar's thickness at both ends, a thumb
// sized by the page (or square without one) between them.
struct VLScrollGeometry {
    RECT bar{};
    bool vertical = true;
    int min = 0, max = 0, page = 0, pos = 0;
    bool enabled = true;
    // The thumb's rectangle; empty when there is no room or nothing to scroll.
    RECT Thumb() const;
    // SB_LINEUP, SB_PAGEUP, SB_THUMBTRACK (on the thumb), SB_PAGEDOWN, SB_LINEDOWN, or -1 outside.
    int Hit(POINT pt) const;
    // The position a thumb dragged by (dx, dy) pixels from startPos comes to.
    int PosForDrag(int startPos, int delta) const;
    int MaxPos() const { return page > 0 ? max - page + 1 : max; }
};
void VLDrawScrollBar(HDC dc, const VLScrollGeometry& g, int pressedPart);

// The entries LB_DIR adds for a DOS path with a pattern: files as their names, folders as "[name]",
// drives as "[-x-]". FALSE when the folder does not exist.
bool VLListDirectory(LPCSTR spec, UINT attrs, std::vector<std::string>& out);
