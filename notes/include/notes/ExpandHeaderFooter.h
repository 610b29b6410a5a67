#pragma once
// A printed header or footer from its template: the first "&p" becomes the page number, then the first
// "&f" the note's name, and the result is a time format for the chosen time (strftime's codes).

#include "base/CString.h"
#include "base/CTime.h"

// lpszName may be empty or NULL (no name). A "%" in the name prints as it stands.
CString ExpandHeaderFooter(const CString& strTemplate, LPCSTR lpszName, int nPage, const CTime& time);
