#pragma once
// What script values go through when they are used: escapes, macros and the truth test.

#include "base/CArray.h"
#include "base/CString.h"

// "\\" gives a backslash, "\n" a line feed, "\t" a tab; any other escape keeps its backslash, and a
// backslash at the very end is dropped.
CString UnescapeText(const CString& text);

// Replaces name i by value i, the first occurrence of every name per pass, until a pass replaces
// nothing; then every "''" becomes one double quote. A text that is still growing macros after 100
// passes is shown in a box and returned as it stands, without the quote step.
CString ExpandMacros(const CString& text, const CStringArray& names, const CStringArray& values);

// TRUE only for "true" in any case.
BOOL IsTrue(const CString& text);
