#pragma once
// The application object as the calendar program sets it up for a calendar: the default layout entry filled,
// one current calendar document, a program folder of the test's own and an empty folder for bare names.
// Layout plug-ins are copied in by the test that wants them.

#include "VelmainAppTestEnv.h"

#include "data/VLCalDoc.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"

#include "base/DosPath.h"
#include "ui/CView.h"

#include <string>

class TestCalDoc : public VLCalDoc {
public:
    TestCalDoc() { m_bAutoDelete = FALSE; }
};

// A view of the document that counts the updates it is sent.
class CountingView : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM, CObject*) override { ++updates; }
    int updates = 0;
};

// A calendar that may own a window; it counts its paints.
class TestCalendar : public CCalendar {
public:
    TestCalendar() { m_bDeleteOnDestroy = FALSE; }
    ~TestCalendar() override {
        if (m_hWnd) DestroyWindow();
    }
    void OnDraw(CDC*) override { ++paints; }
    BOOL MakeWindow(int cx, int cy) {
        return CreateEx(0, nullptr, "calendar", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, nullptr, nullptr);
    }
    int paints = 0;
};

class CalendarTestEnv : public VelmainAppTestEnv {
protected:
    void SetUp() override {
        VelmainAppTestEnv::SetUp();
        // The engine's start-up reads its settings (Magnify, margins) before any calendar exists.
        Settings().LoadEngineSettings();
        FillDefaultLayoutEntry();
        m_doc = new TestCalDoc;
        App().m_pCurrentCalDoc = m_doc;
        m_doc->AddView(&m_views);
        m_prog = Scratch("prog");
        m_search = Scratch("search");
        WriteNativeFile(m_prog + "/.keep", "");
        WriteNativeFile(m_search + "/.keep", "");
        Settings().m_ProgramDir = CString(VLNativeToDos(m_prog)) + "\\";
        VLSetProgramFolder(m_search.c_str());
    }
    void TearDown() override {
        m_doc->RemoveView(&m_views);
        delete m_doc;
        VelmainAppTestEnv::TearDown();
    }
    // Copies a test plug-in into a folder under a file name.
    static void Install(const char* plugin, const std::string& folder, const char* asName = nullptr) {
        std::string from = VL_LAYOUT_PLUGINS;
        from.append("/").append(plugin);
        std::string to = folder;
        to.append("/").append(asName ? asName : plugin);
        WriteNativeFile(to, ReadNativeFile(from));
    }
    VLLayout& Layout(WORD type) { return *m_doc->Layouts(type); }

    TestCalDoc* m_doc = nullptr;
    CountingView m_views;
    std::string m_prog, m_search;
};
