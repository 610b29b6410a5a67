#pragma once
// What an engine message box shows: the text of a velres string after its prefix characters, which choose
// the icon, the buttons, a question form, beeps and where an inserted text goes.

#include "base/CString.h"
#include "ui/Dialogs.h"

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

// The engine's message box (velres dialog 686) for string id: the command code of the button pressed, or -1
// when the box cannot be made. Without an owner the box belongs to the current calendar window, if any.
int MsgBox(WORD id);
int MsgBox(WORD id, const CString& insert);
int MsgBox(HWND owner, WORD id);
int MsgBox(HWND owner, WORD id, const CString& insert);
int ShowEngineMessage(HWND owner, WORD id, const CString& insert);
// The box's dialog procedure; the box keeps its own message, icon and buttons.
INT_PTR CALLBACK ErrorMsgDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
