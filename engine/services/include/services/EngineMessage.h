#pragma once
// What an engine message box shows: the text of a velres string after its prefix characters, which choose
// the icon, the buttons, a question form, beeps and where an inserted text goes.

#include "base/CString.h"

enum class EngineIcon { Exclamation, Question, Information, Stop };

struct EngineMessage {
    CString text;
    EngineIcon icon = EngineIcon::Exclamation;
    int buttonSet = 0;
    BOOL question = FALSE;
    // Default beeps asked for by "`", sounded as the box opens.
    int beeps = 0;
};

// stringText: the message's string (empty when missing); insert: the inserted text; nextText: the text of
// the string one id higher, appended after the insert when the prefix holds "^".
EngineMessage ComposeEngineMessage(const CString& stringText, const CString& insert, const CString& nextText);

// The buttons of a set, first (the default, the negative answer) to last, as command codes 1-7; sets the
// table does not list are set 0.
struct EngineButtons {
    int count;
    int codes[3];
};
EngineButtons GetEngineButtons(int buttonSet);
// The velres string captioning the button of a command code (1-7), else 0.
UINT GetEngineButtonCaption(int code);
