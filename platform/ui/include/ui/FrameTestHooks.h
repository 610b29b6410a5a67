#pragma once
// Hooks for tests of the application framework: message-box answers, file-name prompts, the help calls
// and the idle loop.

#include <string>
#include <vector>

#include "base/CString.h"
#include "base/Types.h"

// Answers every framework message box (CWinApp::DoMessageBox) with what the hook returns; it also sees the
// text and the prompt id. Without a hook a real message box asks the user.
using VLFrameMessageBoxHook = int (*)(LPCSTR lpszText, UINT nType, UINT nIDPrompt, void* context);
void VLSetFrameMessageBoxHook(VLFrameMessageBoxHook hook, void* context = nullptr);

// Answers the framework's open/save file prompt: return FALSE for Cancel, or set fileName (a DOS path).
using VLPromptFileNameHook = BOOL (*)(CString& fileName, UINT nIDSTitle, BOOL bOpen, void* context);
void VLSetPromptFileNameHook(VLPromptFileNameHook hook, void* context = nullptr);

// The WinHelp calls made so far: the help file, the command and the data.
struct VLWinHelpCall {
    std::string file;
    unsigned command;
    uintptr_t data;
};
const std::vector<VLWinHelpCall>& VLWinHelpCalls();
void VLClearWinHelpCalls();

// Runs the application's idle handlers as the message loop would when the queue is empty (counts 0, 1, ...
// until OnIdle returns FALSE); returns how many calls were made.
int VLRunIdleForTest();

// Forgets every hook above.
void VLResetFrameHooksForTests();
