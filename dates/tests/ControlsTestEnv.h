#pragma once
// Tests of the date controls: a parent window that records what the controls tell it.

#include "DatesTestEnv.h"
#include "VLDate.h"
#include "VLDateMessages.h"
#include "VLSpinDateEditCtrl.h"

#include "gdi/Gdi.h"
#include "ui/CWnd.h"
#include "ui/UiTestHooks.h"

#include <cstdlib>
#include <string>
#include <vector>

struct ParentNote {
    UINT msg;
    LPARAM value; // the date's day number, the clicked index, or 0
    std::string text;
    bool operator==(const ParentNote&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ParentNote& n) {
    return os << "{" << n.msg << ", " << n.value << ", \"" << n.text << "\"}";
}

inline std::vector<ParentNote>& ParentNotes() {
    static std::vector<ParentNote> notes;
    return notes;
}

inline LRESULT CALLBACK NoteParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_DATE_CHANGE:
    case WM_TM_DATE_CHANGE:
        ParentNotes().push_back({msg, LPARAM(reinterpret_cast<VLDate*>(lp)->JulianDate()), ""});
        return 0;
    case WM_DATE_STRING_INVALID:
        ParentNotes().push_back(
            {msg, LPARAM(wp), LPCSTR(reinterpret_cast<VLDateStringInvalid*>(lp)->m_strText)});
        return 0;
    case WM_GRID_BUTTON_CLICKED:
        ParentNotes().push_back({msg, lp, std::to_string(wp)});
        return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

inline LPARAM Day(int d, int m, int y) {
    return LPARAM(VLDate(BYTE(d), BYTE(m), WORD(y)).JulianDate());
}

inline int Beeps(UINT value) {
    int n = 0;
    for (UINT v : VLBeepValues())
        n += v == value;
    return n;
}

class ControlsTestEnv : public DatesTestEnv {
protected:
    void SetUp() override {
        DatesTestEnv::SetUp();
        // Names and formats as the program starts them; weeks from Sunday unless a test says otherwise.
        VLDate::Init();
        VLDate::SetStartDayOfWeek(0);
        ParentNotes().clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &NoteParentProc;
        wc.lpszClassName = "VLDatesParent";
        RegisterClass(&wc);
        ASSERT_TRUE(
            host.CreateEx(0, "VLDatesParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    }
    // The pixel the screen shows.
    static COLORREF ScreenPixel(HWND h, int x, int y) {
        ::UpdateWindow(h);
        HDC dc = ::GetDC(h);
        COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(h, dc);
        return c;
    }
    // A left click at a client point with the cursor put there first, as the grids read it.
    static void ClickAt(HWND h, int x, int y) {
        POINT pt{x, y};
        ::ClientToScreen(h, &pt);
        VLSetCursorPosForTest(pt.x, pt.y);
        VLClickForTest(h, x, y);
        VLPumpMessages();
    }
    CWnd host;
};

// The window and its children as PNG, into the test's scratch file and, when VL_PNG_DIR is set, there too
// for a person to look at. Every window is invalidated first so that no picture is stale.
inline bool SaveWindowPng(HWND h, const std::string& scratch, const char* name) {
    ::InvalidateRect(h, nullptr, TRUE);
    for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        ::InvalidateRect(c, nullptr, TRUE);
        for (HWND g = ::GetWindow(c, GW_CHILD); g; g = ::GetWindow(g, GW_HWNDNEXT))
            ::InvalidateRect(g, nullptr, TRUE);
    }
    VLPumpMessages();
    bool ok = VLSaveWindowAsPng(h, scratch.c_str());
    if (const char* dir = std::getenv("VL_PNG_DIR"))
        VLSaveWindowAsPng(h, (std::string(dir) + "/" + name).c_str());
    return ok;
}
