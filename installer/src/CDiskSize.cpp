/*
 * Turns a byte count into text with one decimal and commas between thousands, by counting whole
 * units of kTenth bytes.
 */
#include "installer/CDiskSize.h"

#include <string>

namespace {
constexpr ULONGLONG kTenth = 104858;
} // namespace

LPCSTR CDiskSize::Format(CString& out, BOOL roundTinyUp) const {
    ULONGLONG n = m_bytes;
    if (n != 0 && n < kTenth && roundTinyUp) n = kTenth;
    std::string digits = std::to_string(n / kTenth);
    // 5 units become "05" and so give "0.5".
    if (digits.size() == 1) digits.insert(0, "0");
    std::string whole = digits.substr(0, digits.size() - 1);
    std::string text;
    for (size_t i = 0; i < whole.size(); ++i) {
        // 14305 units give "1,430.5".
        if (i > 0 && (whole.size() - i) % 3 == 0) text += ',';
        text += whole[i];
    }
    text += '.';
    text += digits.back();
    out = text.c_str();
    return out;
}
