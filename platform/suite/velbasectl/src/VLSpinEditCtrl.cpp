/*
 * An edit control that shows formatted text while its callers read and write the plain number.
 * WM_SETTEXT keeps the number in m_text and shows what FormatText makes of it; WM_GETTEXT and
 * WM_GETTEXTLENGTH pass the shown text back through UnFormatText. A linked up-down therefore works
 * with bare integers, and a derived class changes the look by overriding the two format methods.
 */
#include "velbasectl/VLSpinEditCtrl.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ui/CSpinButtonCtrl.h"

namespace {

bool ParseInt(LPCSTR s, int& v) {
    if (!s) return false;
    while (*s == ' ')
        ++s;
    if (!*s) return false;
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(s, &end, 10);
    while (end && *end == ' ')
        ++end;
    // The whole text must be a number that fits an int; "12 " passes, "12a" and an overflow do
    // not, and v is then left alone.
    if (errno || !end || *end || n < INT32_MIN || n > INT32_MAX) return false;
    v = int(n);
    return true;
}

} // namespace

VLSpinEditCtrl::~VLSpinEditCtrl() {
    m_text.Empty();
}

void VLSpinEditCtrl::FormatText(LPCSTR number, CString& shown) {
    shown = number ? number : "";
}

void VLSpinEditCtrl::UnFormatText(LPCSTR shown, CString& number) {
    number = shown ? shown : "";
}

BOOL VLSpinEditCtrl::SetRange(int nMin, int nMax, UINT nSpinID) {
    m_nMin = nMin;
    m_nMax = nMax;
    m_nSpinID = nSpinID;
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    HWND spin = parent ? ::GetDlgItem(parent, int(nSpinID)) : nullptr;
    if (!spin) return FALSE;
    // The up-down writes and reads plain numbers; thousands separators would not read back.
    ::SetWindowLong(spin, GWL_STYLE,
                    LONG(::GetWindowLong(spin, GWL_STYLE) | UDS_SETBUDDYINT | UDS_NOTHOUSANDS));
    ::SendMessage(spin, UDM_SETRANGE32, WPARAM(nMin), LPARAM(nMax));
    int v = 0;
    // The value is read before the up-down is linked, so it is what the edit held beforehand.
    bool shown = ParseInt(NumberText(), v);
    ::SendMessage(spin, UDM_SETBUDDY, WPARAM(reinterpret_cast<uintptr_t>(m_hWnd)), 0);
    // std::clamp needs its bounds in order, while the range may run downwards. With 0 to 100, a
    // shown 150 becomes 100.
    if (shown) // brought into the range and shown again; an empty edit stays empty
        ::SendMessage(spin, UDM_SETPOS32, 0,
                      LPARAM(std::clamp(v, std::min(nMin, nMax), std::max(nMin, nMax))));
    return TRUE;
}

CString VLSpinEditCtrl::ShownText() {
    // Goes straight to the base class; sending the message to this window would come back through
    // NumberText and never end.
    LRESULT n = CEdit::WindowProc(WM_GETTEXTLENGTH, 0, 0);
    CString s;
    if (n <= 0) return s;
    std::string buf(size_t(n) + 1, '\0');
    CEdit::WindowProc(WM_GETTEXT, WPARAM(n + 1), LPARAM(reinterpret_cast<intptr_t>(buf.data())));
    return CString(buf.c_str());
}

CString VLSpinEditCtrl::NumberText() {
    CString number;
    UnFormatText(ShownText(), number);
    return number;
}

LRESULT VLSpinEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT: {
        m_text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        CString shown;
        FormatText(m_text, shown);
        return CEdit::WindowProc(message, wParam, LPARAM(reinterpret_cast<intptr_t>(LPCSTR(shown))));
    }
    case WM_GETTEXTLENGTH:
        // The length of the number and not of the shown text, so that it agrees with what
        // WM_GETTEXT returns.
        return LRESULT(NumberText().GetLength());
    case WM_GETTEXT: {
        if (!lParam || wParam == 0) return 0;
        CString number = NumberText();
        // wParam counts the terminator: a buffer of 4 receives "123" from "12345", and 3 is
        // returned.
        size_t n = std::min(size_t(number.GetLength()), size_t(wParam) - 1);
        std::memcpy(reinterpret_cast<LPSTR>(lParam), LPCSTR(number), n);
        reinterpret_cast<LPSTR>(lParam)[n] = '\0';
        return LRESULT(n);
    }
    default:
        return CEdit::WindowProc(message, wParam, lParam);
    }
}
