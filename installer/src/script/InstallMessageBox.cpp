/*
 * Routes installer messages through a replaceable function; with none set, the answer is OK at
 * once.
 */
#include "installer/InstallMessageBox.h"

namespace {
InstallMessageBoxFn g_messageBox = nullptr;
} // namespace

// Returns the previous function so that the caller can restore it.
InstallMessageBoxFn SetInstallMessageBox(InstallMessageBoxFn fn) {
    InstallMessageBoxFn old = g_messageBox;
    g_messageBox = fn;
    return old;
}

int InstallMessageBox(LPCSTR text, UINT type) {
    return g_messageBox ? g_messageBox(text ? text : "", type) : kInstallAnswerOk;
}
