#pragma once
// The one door through which the installer's headless code shows a message box. The program binds it
// to the platform's message box; until then a box is answered with OK and shows nothing.

#include "base/Types.h"

// Button and answer codes with the platform's values.
constexpr UINT kInstallBoxOk = 0x0000;
constexpr UINT kInstallBoxOkCancel = 0x0001;
constexpr int kInstallAnswerOk = 1;
constexpr int kInstallAnswerCancel = 2;

using InstallMessageBoxFn = int (*)(LPCSTR text, UINT type);

// Returns the hook that was bound before; null unbinds.
InstallMessageBoxFn SetInstallMessageBox(InstallMessageBoxFn fn);
int InstallMessageBox(LPCSTR text, UINT type = kInstallBoxOk);
