#pragma once
// The print options sheet in a test: the calendar program's application with the stand-in album, two
// made-up printers of the print system beside the built-in PDF printer, and the sheet run by a script.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "StandInAlbum.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "ui/PrinterSettings.h"
#include "ui/PropSheet.h"
#include "ui/UiTestHooks.h"
#include "velbase/VLRegistry.h"
#include "velsheets/CPrintDlg.h"

using Script = std::function<void(HWND)>;

inline void RunScript(HWND h, void* context) {
    (*static_cast<Script*>(context))(h);
}

inline std::string TextOf(HWND h) {
    char buf[512] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

// The control of that id on the sheet's page that shows now (or, for the sheet's own, on the sheet).
inline HWND PageItem(HWND sheet, int id) {
    HWND page = HWND(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    if (page)
        if (HWND found = GetDlgItem(page, id)) return found;
    return GetDlgItem(sheet, id);
}

inline void ShowTab(HWND sheet, int tab) {
    SendMessage(sheet, PSM_SETCURSEL, WPARAM(tab), 0);
    VLPumpMessages();
}

inline void Click(HWND button) {
    ASSERT_NE(button, nullptr);
    VLClickButtonForTest(button);
    VLPumpMessages();
}

inline bool Checked(HWND h) {
    return SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Replaces an edit's text by typing, as a user would.
inline void Type(HWND edit, const char* text) {
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    VLPressKeyForTest(edit, VK_DELETE);
    VLTypeTextForTest(edit, text);
    VLPumpMessages();
}

inline void PickMode(HWND sheet, const char* mode) {
    HWND combo = PageItem(sheet, 1033);
    int at = int(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(mode)));
    ASSERT_GE(at, 0) << mode;
    VLPickComboItemForTest(combo, at);
    VLPumpMessages();
}

inline CString Stored(const char* key) {
    return VLRegistry::Read(VLRegistry::GetSectionPrinter(), key, "<none>");
}

class SheetTest : public AlbumTestEnv {
protected:
    void SetUp() override {
        AlbumTestEnv::SetUp();
        VLFakePrinter office{"Office Laser", "Laser Driver 5", "usb://office", "By the stairs", ""};
        VLFakePrinter studio{"Studio Inkjet", "Inkjet Driver", "ipp://studio", "Photo paper", ""};
        studio.isDefault = TRUE;
        VLSetFakePrintersForTest({office, studio});
        VLSetUnansweredModalHandler(
            [](UINT id, const char* caption) { ADD_FAILURE() << "unanswered " << id << " " << caption; });
        VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return int(IDOK); });
        VLClearMessageBoxes();
    }
    void TearDown() override {
        VLClearModalScripts();
        VLSetMessageBoxAnswerer(nullptr);
        VLSetUnansweredModalHandler(nullptr);
        VLUseSystemPrinters();
        AlbumTestEnv::TearDown();
    }
    // Runs the sheet modally with the script; DoModal's result.
    INT_PTR Run(CPrintDlg& dlg, Script script) {
        m_script = std::move(script);
        VLSetModalScript(30428, &RunScript, &m_script);
        return dlg.DoModal();
    }
    static std::string LastMessage() {
        return VLMessageBoxes().empty() ? std::string() : VLMessageBoxes().back().text;
    }
    Script m_script;
};
