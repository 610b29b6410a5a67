#pragma once
// Text helpers shared by the installer's records.

#include "base/CString.h"

// Replaces the first occurrence of find in text; TRUE when there was one. An empty find occurs nowhere.
BOOL ReplaceFirst(CString& text, LPCSTR find, LPCSTR replacement);
