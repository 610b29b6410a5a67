/*
 * Notifies parent windows on behalf of the controls, works out and paints scroll bars, and lists
 * folders for the directory messages. Track splits a bar into arrows, track and thumb length; the
 * thumb rectangle, the hit test and the drag conversion take their numbers from it, so they agree
 * on where the thumb lies. Painting repeats the arrow formula, so a change to the arrow size must
 * be made in both places. The functions keep no state between calls.
 */
#include "ControlCommon.h"

#include <algorithm>
#include <strings.h>

#include "base/Drives.h"
#include "base/FileFind.h"
#include "base/Win32File.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"

void VLNotifyCommand(HWND h, UINT code) {
    if (HWND parent = GetParent(h))
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(h)), code),
                    LPARAM(reinterpret_cast<intptr_t>(h)));
}

// Returns 0 when there is no parent, which a caller cannot tell from a parent that answered 0.
LRESULT VLNotifyParent(HWND h, NMHDR* nm, UINT code) {
    nm->hwndFrom = h;
    nm->idFrom = UINT_PTR(GetDlgCtrlID(h));
    nm->code = code;
    HWND parent = GetParent(h);
    return parent ? SendMessage(parent, WM_NOTIFY, WPARAM(nm->idFrom), LPARAM(reinterpret_cast<intptr_t>(nm)))
                  : 0;
}

bool VLIsClass(HWND h, const char* name) {
    char cls[64];
    return GetClassName(h, cls, sizeof cls) > 0 && strcasecmp(cls, name) == 0;
}

namespace {

int Thickness(const VLScrollGeometry& g) {
    return g.vertical ? g.bar.right - g.bar.left : g.bar.bottom - g.bar.top;
}
int Length(const VLScrollGeometry& g) {
    return g.vertical ? g.bar.bottom - g.bar.top : g.bar.right - g.bar.left;
}

// The track between the arrows and the thumb's length in it.
void Track(const VLScrollGeometry& g, int& start, int& len, int& thumb) {
    // Each arrow is as long as the bar is thick, but the two never overlap: a bar 16 wide and 20
    // long gets arrows of 10 and a track of 0.
    int arrow = std::min(Thickness(g), Length(g) / 2);
    start = arrow;
    len = Length(g) - 2 * arrow;
    int range = g.max - g.min + 1;
    // The thumb takes the page's share of the track: a 200 pixel track with range 0 to 99 and page
    // 10 gives 20 pixels. It never shrinks below 8, and the product is formed in 64 bits so that a
    // large range does not overflow.
    thumb = g.page > 0 && range > 0 ? std::max(8, int(len * (long long)g.page / range)) : Thickness(g);
    // A length of 0 tells Thumb that no thumb fits.
    if (thumb > len) thumb = 0;
}

} // namespace

RECT VLScrollGeometry::Thumb() const {
    int start, len, thumb;
    Track(*this, start, len, thumb);
    int span = MaxPos() - min;
    // This must come before the clamp and the division, which need a positive span.
    if (thumb <= 0 || span <= 0 || !enabled) return RECT{};
    int p = std::clamp(pos, min, MaxPos());
    // The thumb travels over the track less its own length. With start 16, track 200, thumb 20 and
    // positions 0 to 90, position 45 lies at 16 + 180 * 45 / 90 = 106.
    int off = start + int((len - thumb) * (long long)(p - min) / span);
    return vertical ? RECT{bar.left, bar.top + off, bar.right, bar.top + off + thumb}
                    : RECT{bar.left + off, bar.top, bar.left + off + thumb, bar.bottom};
}

int VLScrollGeometry::Hit(POINT pt) const {
    if (!PtInRect(&bar, pt)) return -1;
    int at = vertical ? pt.y - bar.top : pt.x - bar.left;
    int start, len, thumb;
    Track(*this, start, len, thumb);
    if (at < start) return SB_LINEUP;
    if (at >= start + len) return SB_LINEDOWN;
    RECT t = Thumb();
    // Without a thumb the arrows still answer, but the track does not.
    if (IsRectEmpty(&t)) return -1;
    int t0 = vertical ? t.top - bar.top : t.left - bar.left,
        t1 = vertical ? t.bottom - bar.top : t.right - bar.left;
    if (at < t0) return SB_PAGEUP;
    if (at >= t1) return SB_PAGEDOWN;
    return SB_THUMBTRACK;
}

int VLScrollGeometry::PosForDrag(int startPos, int delta) const {
    int start, len, thumb;
    Track(*this, start, len, thumb);
    int span = MaxPos() - min;
    if (len - thumb <= 0 || span <= 0) return startPos;
    // Pixels are scaled by the positions per free pixel: with 180 free pixels and a span of 90, a
    // drag of 20 moves 10 positions.
    int p = startPos + int((long long)delta * span / (len - thumb));
    return std::clamp(p, min, MaxPos());
}

void VLDrawScrollBar(HDC dc, const VLScrollGeometry& g, int pressed) {
    RECT b = g.bar;
    FillRect(dc, &b, GetSysColorBrush(COLOR_SCROLLBAR));
    int arrow = std::min(Thickness(g), Length(g) / 2);
    RECT a1 = b, a2 = b;
    if (g.vertical)
        a1.bottom = b.top + arrow, a2.top = b.bottom - arrow;
    else
        a1.right = b.left + arrow, a2.left = b.right - arrow;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(g.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HBRUSH brush = CreateSolidBrush(GetSysColor(g.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    for (int i = 0; i < 2; ++i) {
        RECT r = i ? a2 : a1;
        // SB_LINEUP is 0 in the Windows API, so a caller with nothing pressed has to pass another
        // value, such as -1.
        bool down = pressed == (i ? int(SB_LINEDOWN) : int(SB_LINEUP));
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &r, GetSysColorBrush(down ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
        // A small triangle pointing away from the track's middle.
        int cx = (r.left + r.right) / 2 + (down ? 1 : 0), cy = (r.top + r.bottom) / 2 + (down ? 1 : 0);
        // A quarter of the arrow's shorter side, at least 2: a 16 by 16 arrow gets 4, so the
        // triangle's base is 8 wide.
        int s = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
        POINT p[3];
        if (g.vertical) {
            int d = i ? 1 : -1;
            p[0] = POINT{cx - s, cy - d * s / 2}, p[1] = POINT{cx + s, cy - d * s / 2},
            p[2] = POINT{cx, cy + d * s / 2 + d};
        } else {
            int d = i ? 1 : -1;
            p[0] = POINT{cx - d * s / 2, cy - s}, p[1] = POINT{cx - d * s / 2, cy + s},
            p[2] = POINT{cx + d * s / 2 + d, cy};
        }
        HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, brush);
        Polygon(dc, p, 3);
        // The old pen and brush go back before the new ones are deleted below, as a selected
        // object must not be deleted.
        SelectObject(dc, op), SelectObject(dc, ob);
    }
    DeleteObject(pen);
    DeleteObject(brush);
    RECT t = g.Thumb();
    if (!IsRectEmpty(&t)) {
        FillRect(dc, &t, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &t, GetSysColorBrush(COLOR_BTNSHADOW));
    }
}

// Appends to out without clearing it: files first, then folders, then drives.
bool VLListDirectory(LPCSTR spec, UINT attrs, std::vector<std::string>& out) {
    std::string path = spec && *spec ? spec : "*.*";
    WIN32_FIND_DATA fd;
    HANDLE f = FindFirstFile(path.c_str(), &fd);
    // Only a missing folder fails; a pattern that matches no file still goes on to folders and
    // drives.
    if (f == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND) return false;
    std::vector<std::string> files, dirs;
    if (f != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            DWORD a = fd.dwFileAttributes;
            if (name == ".") continue;
            if (a & FILE_ATTRIBUTE_DIRECTORY) continue; // folders come from their own search below

            bool listed;
            if (attrs & DDL_EXCLUSIVE) {
                // With DDL_EXCLUSIVE a file needs at least one of the requested attributes, so one
                // that has none of them is dropped.
                listed = (a & (attrs & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE))) != 0;
            } else {
                // Hidden and system files need their flag; read-only and archived files come with the rest.
                listed = !((a & FILE_ATTRIBUTE_HIDDEN) && !(attrs & DDL_HIDDEN)) &&
                         !((a & FILE_ATTRIBUTE_SYSTEM) && !(attrs & DDL_SYSTEM));
            }
            if (listed) files.push_back(name);
        } while (FindNextFile(f, &fd));
        FindClose(f);
    }
    // Every folder is listed whatever the pattern, so the user can move on from here.
    if (attrs & DDL_DIRECTORY) {
        size_t cut = path.find_last_of("\\/:");
        // Keeps the path up to its last separator: "c:\docs\*.txt" becomes "c:\docs\*.*", and a
        // bare "*.txt" becomes "*.*".
        std::string all = (cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + "*.*";
        HANDLE d = FindFirstFile(all.c_str(), &fd);
        if (d != INVALID_HANDLE_VALUE) {
            do {
                std::string name = fd.cFileName;
                // The parent entry ".." is kept and shows as "[..]".
                if (name != "." && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    dirs.push_back("[" + name + "]");
            } while (FindNextFile(d, &fd));
            FindClose(d);
        }
    }
    // An exclusive request for folders or drives leaves the files out altogether.
    if ((attrs & DDL_EXCLUSIVE) && (attrs & (DDL_DIRECTORY | DDL_DRIVES))) files.clear();
    out.insert(out.end(), files.begin(), files.end());
    out.insert(out.end(), dirs.begin(), dirs.end());
    if (attrs & DDL_DRIVES) {
        // Bit 0 stands for drive A, so a set bit 2 adds "[-c-]".
        DWORD drives = GetLogicalDrives();
        for (int i = 0; i < 26; ++i)
            if (drives & (1u << i)) out.push_back(std::string("[-") + char('a' + i) + "-]");
    }
    return true;
}
