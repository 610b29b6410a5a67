#pragma once
// Field codes: "&word" in a calendar's texts replaced by values of the calendar, the shown date, the
// event and its occurrence, each time the text is laid out.

#include "VLDate.h"
#include "base/CString.h"
#include "base/Types.h"
#include "ui/WinUser.h"

class VLEvent;

// What the codes read of the calendar being drawn, taken from the calendar before an expansion.
struct VLFieldContext {
    // The current cell and its date; the date of the cell that holds the current occurrence (else the
    // current banner), null when neither is placed.
    BOOL hasCell = FALSE;
    VLDate cellDate;
    VLDate occurCellDate;
    // The current event; null when there is none.
    const VLEvent* event = nullptr;
    // The occurrence number of the current occurrence, else of the current banner.
    BOOL hasOccurrence = FALSE;
    int occurrenceNumber = 0;
    // The event list of the event being drawn.
    BOOL hasEventList = FALSE;
    CString listDescription;
    CString listDocumentPath;
    CString listFileName;
    // The current calendar document's description and file name (empty without a file).
    CString docDescription;
    CString docFileName;
    WORD layoutType = 2;
    VLDate layoutStart;
    DWORD layoutEnd = 0;
    BOOL textRange = FALSE;
    // The calendar's language: the base of its strings, 8000 to 9000.
    WORD country = 8000;
    int printForm = 0;
    int formIndex = 0;
    // Day numbers: the occurrence date, and the current event's first and last dates (each the key date
    // when there is nothing to take it from).
    DWORD occurrenceDate = 0;
    DWORD eventStart = 0;
    DWORD eventEnd = 0;
};

// Fills the document fields from the application's current calendar document.
void FieldContextFromCurrentDocument(VLFieldContext& context);

// Expands the codes of source into result; returns the length of result.
WORD ExpandString(const VLFieldContext& calendar, const CString& source, CString& result, int eventContext,
                  int noRuleCodes);
// Replaces one word ("&" and its letters) by its value; 0 for the code that drops the rest of the text.
WORD ExpandFieldCode(const VLFieldContext& calendar, CString& word, int eventContext);
// The number with its ordinal suffix: the rule by the calendar's language, the suffix strings by the
// base library's.
void ConvertToOrdinal(WORD language, CString& result, WORD number, BOOL feminine);

// Whether the last expansion used a code whose value follows the shown date.
BOOL FieldCodesDateSensitive();
// Whether the last expansion processed a word after an ampersand.
BOOL FieldCodesExpanded();
// Clears the process-wide expansion state, for tests.
void ResetFieldCodeState();

// How many characters a paste into the edit may still insert.
WORD MaxPasteChars(HWND edit, WORD limit);
