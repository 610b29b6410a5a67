#pragma once
// The status codes that both the storage and the automation calls answer with.

#include "base/Types.h"

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = HRESULT(0x80004005);
