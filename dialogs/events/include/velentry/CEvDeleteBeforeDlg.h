#pragma once
// Clearing an event list of what happens before a date: events wholly before it go, events across it are
// cut to start on or after it, and events whose texts count from their first occurrence stay whole. There
// is no undo, so the walk is kept apart from the dialog where it can be checked on its own.

#include <functional>

#include "VLDate.h"
#include "ui/CBitmapButton.h"
#include "ui/CDialog.h"

class CEventList;

// What one walk over a list found.
struct DeleteBeforeOutcome {
    // Some event had occurrences before the date.
    BOOL anyBefore = FALSE;
    // Some event across the date kept occurrences after it (message 820).
    BOOL partial = FALSE;
    // Some event that counts from its first occurrence was left whole (message 822).
    BOOL countKept = FALSE;
};

// Cuts the list at day (a day number). say(id) is called the first time in the walk that message 820 or
// 822 applies, so that the caller can show it then.
DeleteBeforeOutcome DeleteEventsBefore(CEventList& list, DWORD day,
                                       const std::function<void(WORD)>& say = nullptr);

class CEvDeleteBeforeDlg : public CDialog {
public:
    CEvDeleteBeforeDlg();

    VLDate m_date;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnNavigate();
    // Shows the chosen date in the edit field and remembers the text shown.
    void ShowDate();
    DECLARE_MESSAGE_MAP()

    CBitmapButton m_navigate;
    CString m_strShown;
};

extern "C" int DoEventDeleteBeforeDlg();
