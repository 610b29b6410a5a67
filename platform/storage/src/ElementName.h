#pragma once
// Element names: at most 31 UTF-16 characters, ordered and looked up by (length, upper case).

#include "storage/StgTypes.h"

#include <string>
#include <string_view>

constexpr size_t kMaxNameChars = 31;

// The simple upper case of one UTF-16 unit for the scripts element names are written in.
char16_t StgUpperChar(char16_t c);
std::u16string StgNameKey(std::u16string_view name);

// The compound-file order: shorter names first, then by upper-case code units.
struct NameKeyLess {
    bool operator()(std::u16string_view a, std::u16string_view b) const {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    }
};

// A caller's cp1252 name checked and converted; throws STG_E_INVALIDPOINTER or STG_E_INVALIDNAME.
std::u16string StgNameFromCaller(LPCOLESTR pwcsName);
// A stored name as the caller sees it, in memory from CoTaskMemAlloc.
LPOLESTR StgNameToCaller(const std::u16string& name);
