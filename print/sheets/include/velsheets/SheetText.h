#pragma once
// Every text velsheets shows or stores comes from its string table, with a built-in copy of the same text
// for when the resource is missing.

#include "base/CString.h"

// The text of string id along the resource chain, else its built-in copy; empty for an id it has none of.
CString SheetString(UINT id);
// The built-in copy alone; nullptr for an id without one.
LPCSTR SheetBuiltInString(UINT id);
// Every id with a built-in copy, ascending; *count gets how many.
const UINT* SheetStringIds(int* count);
