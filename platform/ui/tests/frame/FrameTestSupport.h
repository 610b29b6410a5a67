#pragma once
// Shared pieces of the framework tests: an application with recorded message boxes and prompts.

#include <string>
#include <vector>

#include "testing/PlatformTestEnv.h"
#include "ui/CWinApp.h"
#include "ui/FrameTestHooks.h"

struct VLBoxRecord {
    std::string text;
    UINT type;
    UINT id;
};

// Answers framework message boxes from a queue (IDOK when it is empty) and records them; answers file
// prompts with a fixed name and records the title ids.
class FrameTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLResetFrameHooksForTests();
        VLSetFrameMessageBoxHook(&Box, this);
        VLSetPromptFileNameHook(&Prompt, this);
    }
    void TearDown() override {
        VLResetFrameHooksForTests();
        PlatformTestEnv::TearDown();
    }
    static int Box(LPCSTR text, UINT type, UINT id, void* c) {
        auto* t = static_cast<FrameTest*>(c);
        t->boxes.push_back({text ? text : "", type, id});
        if (t->answers.empty()) return 1;
        int a = t->answers.front();
        t->answers.erase(t->answers.begin());
        return a;
    }
    static BOOL Prompt(CString& name, UINT title, BOOL open, void* c) {
        auto* t = static_cast<FrameTest*>(c);
        t->promptTitles.push_back(title);
        t->promptSuggested.push_back(std::string(LPCSTR(name)));
        t->promptOpen.push_back(open != FALSE);
        if (t->promptAnswer.empty()) return FALSE;
        name = t->promptAnswer.c_str();
        return TRUE;
    }
    // A native path inside the test's home folder, and its DOS form (C: is the home folder).
    std::string Native(const std::string& leaf) const { return std::string(getenv("HOME")) + "/" + leaf; }
    static std::string Dos(const std::string& leaf) { return "C:\\" + leaf; }

    std::vector<VLBoxRecord> boxes;
    std::vector<int> answers;
    std::vector<UINT> promptTitles;
    std::vector<std::string> promptSuggested;
    std::vector<bool> promptOpen;
    std::string promptAnswer;
};
