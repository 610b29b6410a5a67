/*
 * Turns the narrow names callers pass into stored UTF-16 names, and back again for them. An
 * incoming name is converted first and checked afterwards, so the length limit counts UTF-16 units
 * and not the caller's bytes. Lookup keys come from folding each unit separately to upper case,
 * which keeps a key as long as its name.
 */
#include "ElementName.h"

#include "StgError.h"
#include "base/CodePage.h"

#include <cstring>

char16_t StgUpperChar(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    if (c >= 0xE0 && c <= 0xFE) return c == 0xF7 ? c : char16_t(c - 0x20);
    // These single cases must come before the ranges below: 0x0131 is odd and would otherwise
    // become 0x0130, and 0x03C2 would become 0x03A2 instead of 0x03A3.
    switch (c) {
    case 0x00B5:
        return 0x039C;
    case 0x00FF:
        return 0x0178;
    case 0x0131:
        return u'I';
    case 0x017F:
        return u'S';
    case 0x0192:
        return 0x0191;
    case 0x03C2:
        return 0x03A3;
    case 0x03AC:
        return 0x0386;
    case 0x03CC:
        return 0x038C;
    case 0x03CD:
        return 0x038E;
    case 0x03CE:
        return 0x038F;
    default:
        break;
    }
    // Latin Extended-A pairs its letters upper then lower, with the parity changing twice.
    if ((c >= 0x0100 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177)) return (c & 1) ? char16_t(c - 1) : c;
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) return (c & 1) ? c : char16_t(c - 1);
    if (c >= 0x03AD && c <= 0x03AF) return char16_t(c - 0x25);
    if ((c >= 0x03B1 && c <= 0x03CB) || (c >= 0x0430 && c <= 0x044F)) return char16_t(c - 0x20);
    if (c >= 0x0450 && c <= 0x045F) return char16_t(c - 0x50);
    return c;
}

std::u16string StgNameKey(std::u16string_view name) {
    std::u16string key(name);
    for (auto& c : key)
        c = StgUpperChar(c);
    return key;
}

std::u16string StgNameFromCaller(LPCOLESTR pwcsName) {
    if (!pwcsName) ThrowStg(STG_E_INVALIDPOINTER);
    std::u16string name = VLAnsiToUtf16(pwcsName);
    if (name.empty() || name.size() > kMaxNameChars) ThrowStg(STG_E_INVALIDNAME);
    for (char16_t c : name)
        if (c == u'\\' || c == u'/' || c == u':' || c == u'!') ThrowStg(STG_E_INVALIDNAME);
    return name;
}

LPOLESTR StgNameToCaller(const std::u16string& name) {
    std::string ansi = VLUtf16ToAnsi(name);
    // The extra byte holds the terminator, which the copy from c_str() includes; the caller frees
    // the block with CoTaskMemFree.
    auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc(ansi.size() + 1));
    if (!p) ThrowStg(STG_E_INSUFFICIENTMEMORY);
    std::memcpy(p, ansi.c_str(), ansi.size() + 1);
    return p;
}
