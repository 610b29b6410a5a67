#pragma once
// Small dialogs of the main frame; 1 for OK, else 0.

// The custom zoom of the current calendar; on OK the calendar is rebuilt at the new scale.
extern "C" int DoZoomDlg();
// The notes dialog; it changes nothing.
extern "C" int DoEditNotesDlg();
// The event-list properties sheet; OK writes what was changed into the lists.
extern "C" int DoEventDefDlg();
