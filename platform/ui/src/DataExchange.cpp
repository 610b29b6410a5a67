// Dialog data exchange: controls to members and back, with the class library's validation messages.

#include "ui/DataExchange.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "base/Exceptions.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"

namespace {

// List-box messages, kept here so this file does not depend on the list box's header.
constexpr UINT kLbSetCurSel = 0x0186, kLbGetCurSel = 0x0188, kLbGetText = 0x0189, kLbGetTextLen = 0x018A,
               kLbSelectString = 0x018C, kCbLimitText = 0x0141;

// The buffer has one byte more than the reported length for the terminator; the resize then cuts
// it to the count really copied.
std::string Text(HWND h) {
    int n = GetWindowTextLength(h);
    std::string s(size_t(n) + 1, '\0');
    s.resize(size_t(GetWindowText(h, s.data(), n + 1)));
    return s;
}

// The buffer starts empty, so a failed look-up compares as an empty class name.
bool IsClass(HWND h, const char* cls) {
    char buf[32] = "";
    GetClassName(h, buf, sizeof buf);
    return strcasecmp(buf, cls) == 0;
}

// The whole text is one number, blanks around it allowed.
bool ParseLong(const std::string& s, bool isSigned, long long lo, long long hi, long long& out) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    // The blanks are skipped by hand above so that this test sees the first real character; an
    // unsigned field refuses even "-0".
    if (!isSigned && *p == '-') return false;
    char* end = nullptr;
    // strtoll sets errno only on failure, so an old value has to be cleared first for the ERANGE
    // test to mean anything.
    errno = 0;
    long long v = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    // Text left after the number, as in "12a", is refused, and so is a value outside the limits.
    // The result is stored only after every test has passed.
    if (*end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Takes what strtod takes, exponents included, so "1e3" gives 1000. Blanks may follow the number,
// but no other text.
bool ParseDouble(const std::string& s, double& out) {
    const char* p = s.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(p, &end);
    if (end == p || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end) return false;
    out = v;
    return true;
}

// The message box has closed by the time Fail moves the focus to the control. Fail ends in a
// throw, so callers may go on as if the value were good.
[[noreturn]] void FailWith(CDataExchange* dx, const std::string& message) {
    AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
    dx->Fail();
}

// Shared by the integer overloads of DDX_Text. The caller passes limits that fit T, so the cast
// after parsing cannot cut the value; on bad text the member keeps its old value.
template <typename T>
void IntText(CDataExchange* dx, int id, T& value, bool isSigned, long long lo, long long hi,
             const char* prompt) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        long long v;
        if (!ParseLong(Text(h), isSigned, lo, hi, v)) FailWith(dx, prompt);
        value = T(v);
    } else {
        std::string s = isSigned ? std::to_string(static_cast<long long>(value))
                                 : std::to_string(static_cast<unsigned long long>(value));
        SetWindowText(h, s.c_str());
    }
}

template <typename T> void FloatText(CDataExchange* dx, int id, T& value, int digits) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        double v;
        if (!ParseDouble(Text(h), v)) FailWith(dx, "Please enter a number.");
        value = T(v);
    } else {
        char buf[64];
        // The digits are significant ones: with 6, a float holding 3.14159265 shows as 3.14159,
        // and saving the untouched text brings back that rounded value.
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(value));
        SetWindowText(h, buf);
    }
}

// Range checks act when saving only; loading leaves an out-of-range value for the user to see.
template <typename T> void Range(CDataExchange* dx, T value, T lo, T hi, const char* fmt) {
    if (!dx->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
    char buf[256];
    // Bounds of either kind are turned into text first, so every format passed in needs exactly
    // two %s.
    if constexpr (std::is_floating_point_v<T>) {
        char a[32], b[32];
        std::snprintf(a, sizeof a, "%.*g", std::is_same_v<T, float> ? FLT_DIG : DBL_DIG, double(lo));
        std::snprintf(b, sizeof b, "%.*g", std::is_same_v<T, float> ? FLT_DIG : DBL_DIG, double(hi));
        std::snprintf(buf, sizeof buf, fmt, a, b);
    } else {
        std::snprintf(buf, sizeof buf, fmt, std::to_string(lo).c_str(), std::to_string(hi).c_str());
    }
    FailWith(dx, buf);
}

constexpr const char* kIntRange = "Please enter an integer between %s and %s.";

} // namespace

CDataExchange::CDataExchange(CWnd* wnd, BOOL save) : m_bSaveAndValidate(save), m_pDlgWnd(wnd) {}

// Remembers the control for Fail and DDV_MaxChars. A validation call therefore belongs right after
// the exchange of the same control, or the focus goes to the wrong one.
HWND CDataExchange::PrepareCtrl(int id) {
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND h = PrepareCtrl(id);
    // Set after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return h;
}

// Takes the user to the last prepared control, with an edit's whole text selected for retyping,
// then throws so that the rest of DoDataExchange is skipped.
void CDataExchange::Fail() {
    if (m_hWndLastControl && IsWindow(m_hWndLastControl)) {
        SetFocus(m_hWndLastControl);
        if (m_bEditLastControl) SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

// Runs DoDataExchange in the direction given by save. When a check fails, the members exchanged
// before it keep their new values and the later ones stay as they were. Exceptions other than
// CUserException pass through to the caller.
BOOL CWnd::UpdateData(BOOL save) {
    CDataExchange dx(this, save);
    try {
        DoDataExchange(&dx);
    } catch (CUserException&) {
        return FALSE;
    }
    return TRUE;
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = Text(h).c_str();
    else
        SetWindowText(h, value);
}

void DDX_Text(CDataExchange* dx, int id, int& v) {
    IntText(dx, id, v, true, INT_MIN, INT_MAX, "Please enter an integer.");
}
void DDX_Text(CDataExchange* dx, int id, UINT& v) {
    IntText(dx, id, v, false, 0, UINT_MAX, "Please enter a positive integer.");
}
void DDX_Text(CDataExchange* dx, int id, long& v) {
    IntText(dx, id, v, true, LONG_MIN, LONG_MAX, "Please enter an integer.");
}
void DDX_Text(CDataExchange* dx, int id, short& v) {
    IntText(dx, id, v, true, SHRT_MIN, SHRT_MAX, "Please enter an integer.");
}
void DDX_Text(CDataExchange* dx, int id, BYTE& v) {
    // "256" is refused here, not wrapped round to 0.
    IntText(dx, id, v, false, 0, 255, "Please enter an integer between 0 and 255.");
}
void DDX_Text(CDataExchange* dx, int id, float& v) {
    FloatText(dx, id, v, FLT_DIG);
}
void DDX_Text(CDataExchange* dx, int id, double& v) {
    FloatText(dx, id, v, DBL_DIG);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = int(SendMessage(h, BM_GETCHECK, 0, 0));
    else
        SendMessage(h, BM_SETCHECK, WPARAM(value), 0);
}

// The id names the first button of the group, and value is the index of the checked one: with the
// second of three checked it is 1, and with none it is -1. Loading -1 clears them all.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    // A missing control leaves value untouched, as the reset to -1 comes after this test.
    if (!h) return;
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (HWND c = h; c; c = GetWindow(c, GW_HWNDNEXT)) {
        // The first button normally carries WS_GROUP itself, so it is exempt from the test that
        // ends the group.
        if (c != h && (GetWindowLong(c, GWL_STYLE) & WS_GROUP)) break;
        DWORD kind = DWORD(GetWindowLong(c, GWL_STYLE)) & BS_TYPEMASK;
        // Other controls between the radio buttons are passed over and do not count in the index.
        if (!IsClass(c, "Button") || (kind != BS_RADIOBUTTON && kind != BS_AUTORADIOBUTTON)) continue;
        if (dx->m_bSaveAndValidate) {
            if (SendMessage(c, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            SendMessage(c, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

// The index is -1 when nothing is selected, and loading -1 clears the selection.
void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = int(SendMessage(h, CB_GETCURSEL, 0, 0));
    else
        SendMessage(h, CB_SETCURSEL, WPARAM(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareCtrl(id);
    // The low two bits hold the combo box's type, so they are compared as a number and not tested
    // as separate flags.
    bool list = (DWORD(GetWindowLong(h, GWL_STYLE)) & 0x3) == CBS_DROPDOWNLIST;
    if (dx->m_bSaveAndValidate) {
        int cur = int(SendMessage(h, CB_GETCURSEL, 0, 0));
        // A drop-down list has no edit field, so its text comes from the selected item. The same
        // goes for another type whose field is empty; with no selection either, the value ends up
        // empty.
        if (list || GetWindowTextLength(h) == 0) {
            value.Empty();
            if (cur >= 0) {
                int n = int(SendMessage(h, CB_GETLBTEXTLEN, WPARAM(cur), 0));
                // A failed length query gives a negative number, so it is raised to 0 and the
                // buffer still has room for the terminator.
                std::string s(size_t(std::max(n, 0)) + 1, '\0');
                SendMessage(h, CB_GETLBTEXT, WPARAM(cur), LPARAM(reinterpret_cast<intptr_t>(s.data())));
                value = s.c_str();
            }
        } else {
            value = Text(h).c_str();
        }
        return;
    }
    // Loading selects the first item that begins with the text, ignoring case, as CB_SELECTSTRING does.
    int count = int(SendMessage(h, CB_GETCOUNT, 0, 0));
    size_t len = size_t(value.GetLength());
    for (int i = 0; i < count; ++i) {
        int n = int(SendMessage(h, CB_GETLBTEXTLEN, WPARAM(i), 0));
        std::string s(size_t(std::max(n, 0)) + 1, '\0');
        SendMessage(h, CB_GETLBTEXT, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(s.data())));
        // Only the value's own length is compared, so "Ap" selects "apple" if that comes first,
        // and an empty value matches the first item.
        if (strncasecmp(s.c_str(), value, len) == 0) {
            SendMessage(h, CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
    }
    // Without a match the text still goes into the edit field; a drop-down list keeps its
    // selection.
    if (!list) SetWindowText(h, value);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = int(SendMessage(h, kLbGetCurSel, 0, 0));
    else
        SendMessage(h, kLbSetCurSel, WPARAM(index), 0);
}

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        int cur = int(SendMessage(h, kLbGetCurSel, 0, 0));
        // Emptied first, so a list without a selection gives an empty string.
        value.Empty();
        if (cur >= 0) {
            int n = int(SendMessage(h, kLbGetTextLen, WPARAM(cur), 0));
            std::string s(size_t(std::max(n, 0)) + 1, '\0');
            SendMessage(h, kLbGetText, WPARAM(cur), LPARAM(reinterpret_cast<intptr_t>(s.data())));
            value = s.c_str();
        }
    } else {
        // The -1 makes the search start at the top of the list; the first item beginning with the
        // value is selected.
        SendMessage(h, kLbSelectString, WPARAM(-1), LPARAM(reinterpret_cast<intptr_t>(LPCSTR(value))));
    }
}

// Attaches the object on the first exchange, in either direction. Later calls return before
// PrepareCtrl, so the remembered control does not change.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd) return;
    HWND h = dx->PrepareCtrl(id);
    if (h) control.SubclassWindow(h);
}

// The integer checks compare as long long, which holds the full range of UINT as well as the
// signed types.
void DDV_MinMaxInt(CDataExchange* dx, int v, int lo, int hi) {
    Range<long long>(dx, v, lo, hi, kIntRange);
}
void DDV_MinMaxUInt(CDataExchange* dx, UINT v, UINT lo, UINT hi) {
    Range<long long>(dx, v, lo, hi, kIntRange);
}
void DDV_MinMaxLong(CDataExchange* dx, long v, long lo, long hi) {
    Range<long long>(dx, v, lo, hi, kIntRange);
}
void DDV_MinMaxShort(CDataExchange* dx, short v, short lo, short hi) {
    Range<long long>(dx, v, lo, hi, kIntRange);
}
void DDV_MinMaxByte(CDataExchange* dx, BYTE v, BYTE lo, BYTE hi) {
    Range<long long>(dx, v, lo, hi, kIntRange);
}
void DDV_MinMaxFloat(CDataExchange* dx, float const& v, float lo, float hi) {
    Range<float>(dx, v, lo, hi, "Please enter a number between %s and %s.");
}
void DDV_MinMaxDouble(CDataExchange* dx, double const& v, double lo, double hi) {
    Range<double>(dx, v, lo, hi, "Please enter a number between %s and %s.");
}

// Loading sets the limit in the control itself, so typing stops there; saving checks the length
// again, and exactly n characters pass. It acts on the last prepared control, so it has to follow
// that control's exchange.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int n) {
    HWND h = dx->m_hWndLastControl;
    if (!dx->m_bSaveAndValidate) {
        // A combo box has its own limit message; the other classes get the edit control's.
        if (h) SendMessage(h, IsClass(h, "ComboBox") ? kCbLimitText : EM_LIMITTEXT, WPARAM(n), 0);
        return;
    }
    if (value.GetLength() <= n) return;
    FailWith(dx, "Please enter no more than " + std::to_string(n) + " characters.");
}
