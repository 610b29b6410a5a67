// Binding layout types to their plug-ins, dispatch through the table, the default entry and the layout
// switch, with small test plug-ins copied into the program folder or the loader's search folder.

#include "CalendarTestEnv.h"

#include "drawing/LayoutLibraryEntry.h"
#include "drawing/StockFontDC.h"

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "modules/Modules.h"
#include "ui/CWnd.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using CountProc = int (*)();

// Tests look at the application's own table through Entry, so they see what a binding changed
// there and not just what the calendar reports.
class LayoutBinding : public CalendarTestEnv {
protected:
    LayoutLibraryEntry& Entry(WORD type) { return App().m_LayoutLibraries[type]; }
    // An export that is absent gives -1, which keeps it apart from a counter still at 0.
    static int Count(HMODULE m, const char* name) {
        auto f = reinterpret_cast<CountProc>(GetProcAddress(m, name));
        return f ? f() : -1;
    }
};

TEST_F(LayoutBinding, TypesBindTheirOwnEntriesAndMissingOrdinalsFallBack) {
    Install("VELMONTH.DLL", m_prog);
    Install("VELWEEK.DLL", m_prog);
    CCalendar c;
    // Type 11 has no library of its own: the calendar ends up on type 2, and it is entry 2 that
    // gets loaded.
    c.SetupLayoutLibraryLinks(11);
    EXPECT_EQ(c.GetLayoutType(), 2);
    EXPECT_EQ(c.GetLayout(), &Layout(2));
    ASSERT_NE(Entry(2).module, nullptr);

    // Types 2 and 8 share one file but keep an entry each.
    EXPECT_EQ(Entry(8).module, nullptr);
    // An entry is filled only when its own type is bound. Both then hold the same module handle,
    // because the file is already loaded.
    c.SetupLayoutLibraryLinks(8);
    EXPECT_EQ(Entry(8).module, Entry(2).module);
    EXPECT_EQ(Entry(8).DrawCalendar, Entry(2).DrawCalendar);

    // The week plug-in has no ordinal 5: the default answers, every date is shown.
    c.SetupLayoutLibraryLinks(4);
    ASSERT_NE(Entry(4).module, nullptr);
    EXPECT_EQ(Entry(4).OffCalendar, &DefaultOffCalendar);
    VLDate distant(1, 1, 2500);
    EXPECT_FALSE(c.OffCalendar(distant));
    EXPECT_EQ(c.DrawCalendar(nullptr), 7);

    // Other types are untouched.
    for (WORD t : {0, 1, 3, 5, 6, 7, 9, 10}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Entry(t).module, nullptr);
    }
}

TEST_F(LayoutBinding, FileIsFoundInTheProgramFolderThenByBareName) {
    // A failed search leaves the path empty.
    CString path;
    EXPECT_FALSE(FindLayoutLibrary(2, path));
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_FALSE(FindLayoutLibrary(11, path));

    // With only the search folder holding the file, the result is the bare name. Once the program
    // folder has it too, that copy wins and the full path comes back, here asked for through type
    // 8, which shares the file.
    Install("VELMONTH.DLL", m_search);
    ASSERT_TRUE(FindLayoutLibrary(2, path));
    EXPECT_STREQ(path, "VELMONTH.DLL");
    Install("VELMONTH.DLL", m_prog);
    ASSERT_TRUE(FindLayoutLibrary(8, path));
    EXPECT_EQ(std::string(path), std::string(CString(Settings().m_ProgramDir)) + "VELMONTH.DLL");

    // Loaded by the bare name when the program folder lacks it.
    ::unlink((m_prog + "/VELMONTH.DLL").c_str());
    // The copy in the search folder is still there, so the loader can find the file by name alone.
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    EXPECT_NE(Entry(2).module, nullptr);
}

TEST_F(LayoutBinding, MissingFileDrawsTheMessageUntilTheFileAppears) {
    CCalendar c;
    c.SetupLayoutLibraryLinks(7);
    EXPECT_EQ(Entry(7).module, nullptr);
    c.BuildCellTable();
    EXPECT_TRUE(c.Cells().IsEmpty());
    // The recording device context keeps the calls made on it, so the message can be looked for by
    // its text without comparing pixels.
    HDC rec = VLCreateRecordingDC(400, 300);
    CDC dc;
    dc.Attach(rec);
    c.DrawCalendar(&dc);
    bool shown = false;
    for (const VLRecordedCall& call : VLRecordedCalls(rec))
        shown = shown || (call.name == "TextOut" && call.text == "Unimplemented or missing calendar layout.");
    EXPECT_TRUE(shown);
    // Detached first, so that the wrapper no longer holds the handle when DeleteDC frees it.
    dc.Detach();
    DeleteDC(rec);

    Install("VELTEXT.DLL", m_prog);
    // The earlier failure is not remembered: an entry without a module is looked up again at the
    // next binding, even one made by another calendar.
    CCalendar later;
    later.SetupLayoutLibraryLinks(7);
    EXPECT_NE(Entry(7).module, nullptr);
    EXPECT_NE(Entry(7).DrawCalendar, &DefaultDrawCalendar);
}

TEST_F(LayoutBinding, FileThatIsNoModuleLeavesTheDefaultEntryAndIsTriedAgain) {
    WriteNativeFile(m_prog + "/VELDAYVIEW.DLL", "not a module");
    CCalendar c;
    c.SetupLayoutLibraryLinks(6);
    // The calendar takes the type although its file could not be loaded; the default functions
    // then serve it.
    EXPECT_EQ(c.GetLayoutType(), 6);
    EXPECT_EQ(Entry(6).module, nullptr);
    EXPECT_EQ(Entry(6).DrawCalendar, &DefaultDrawCalendar);
    // The month plug-in is copied under the other file's name, replacing the text file with a
    // module that loads.
    Install("VELMONTH.DLL", m_prog, "VELDAYVIEW.DLL");
    // Type 10 is bound in between, so that type 6 is bound afresh on the same calendar.
    c.SetupLayoutLibraryLinks(10);
    c.SetupLayoutLibraryLinks(6);
    EXPECT_NE(Entry(6).module, nullptr);
}

TEST_F(LayoutBinding, SwitchFromALoadedTypeToAMissingOneIsRefused) {
    Install("VELMONTH.DLL", m_prog);
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    c.SetupLayoutLibraryLinks(0);
    // Type and layout record stay together: a refused switch changes neither.
    EXPECT_EQ(c.GetLayoutType(), 2);
    EXPECT_EQ(c.GetLayout(), &Layout(2));
    // A fresh calendar is of type 2 too, so it is refused as well; from a placeholder type the same switch
    // binds to the defaults.
    CCalendar d;
    d.SetupLayoutLibraryLinks(3);
    EXPECT_EQ(d.GetLayoutType(), 2);
    d.SetLayoutType(99);
    d.SetupLayoutLibraryLinks(0);
    EXPECT_EQ(d.GetLayoutType(), 0);
    EXPECT_EQ(d.GetLayout(), &Layout(0));
}

// Without a current document there is no layout record to bind: the calendar keeps what it has.
TEST_F(LayoutBinding, BindingWithoutADocumentIsRefused) {
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    App().m_pCurrentCalDoc = nullptr;
    c.SetupLayoutLibraryLinks(4);
    EXPECT_EQ(c.GetLayoutType(), 2);
    EXPECT_EQ(c.GetLayout(), &Layout(2));
    // Switching through SetLayoutType is refused in the same way as binding directly.
    c.SetLayoutType(5);
    EXPECT_EQ(c.GetLayoutType(), 2);
    App().m_pCurrentCalDoc = m_doc;
}

// The main window's messages, recorded.
class MainWindow : public CWnd {
public:
    // The message is noted and then still passed on to the base class. Its wParam carries the
    // layout record and its lParam the type, as the switch test checks.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == 1524) seen.push_back({wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<WPARAM, LPARAM>> seen;
};

TEST_F(LayoutBinding, LayoutSwitchRebuildsAndTellsTheMainWindow) {
    Install("VELMONTH.DLL", m_prog);
    MainWindow main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    App().m_pMainWnd = &main;
    CCalendar c;
    // Going to the placeholder type sends no message, so the count starts from zero for the real
    // switch that follows.
    c.SetLayoutType(99);
    EXPECT_EQ(c.GetLayoutType(), 99);
    EXPECT_TRUE(main.seen.empty());
    c.SetLayoutType(2);
    ASSERT_EQ(main.seen.size(), 1u);
    EXPECT_EQ(main.seen[0].first, WPARAM(&Layout(2)));
    EXPECT_EQ(main.seen[0].second, LPARAM(2));
    // The counter lives in the plug-in, so it shows that the cells were built by the bound
    // library. It is kept to compare with the count after the refused switch.
    const int builds = Count(Entry(2).module, "LayoutTestCellBuilds");
    EXPECT_GE(builds, 1);
    EXPECT_FALSE(c.Cells().IsEmpty());
    // Choosing the type already in force sends nothing.
    c.SetLayoutType(2);
    EXPECT_EQ(main.seen.size(), 1u);

    // A refused switch still rebuilds and reports the unchanged type.
    c.SetLayoutType(0);
    ASSERT_EQ(main.seen.size(), 2u);
    EXPECT_EQ(main.seen[1].second, LPARAM(2));
    EXPECT_GT(Count(Entry(2).module, "LayoutTestCellBuilds"), builds);
    // The window is a local object, so the application must let go of its address before it is
    // destroyed.
    App().m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(LayoutBinding, DispatchResetsTheHitTestAndForgetsTheStockFontDC) {
    Install("VELMONTH.DLL", m_prog);
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    CCalendarHitTest* hit = c.LastHitTestResult();
    hit->SetHit(TRUE);
    hit->SetCell(new CCalendarCell);
    // The dispatch only drops the pointer from the hit test and does not free the cell. The test
    // therefore keeps the address and deletes the cell itself.
    CCalendarCell* cell = hit->GetCell();
    c.BuildOccurrenceTable();
    EXPECT_FALSE(hit->IsHit());
    EXPECT_EQ(hit->GetCell(), nullptr);
    EXPECT_EQ(hit->GetOccurrence(), nullptr);
    delete cell;
    EXPECT_EQ(Count(Entry(2).module, "LayoutTestOccurrenceBuilds"), 1);

    HDC rec = VLCreateRecordingDC(100, 100);
    CDC dc;
    dc.Attach(rec);
    SetStockFontDC(rec);
    c.DrawCalendar(&dc);
    // The plug-in reports the stock font device context it saw while drawing. Null there means it
    // was cleared before the call and not merely afterwards.
    auto seen = reinterpret_cast<HDC (*)()>(GetProcAddress(Entry(2).module, "LayoutTestSeenFontDC"));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen(), nullptr);
    EXPECT_EQ(GetStockFontDC(), nullptr);
    dc.Detach();
    DeleteDC(rec);

    // A placeholder type goes to the default entry.
    c.SetLayoutType(99);
    // Emptied by hand, so that a table still empty after the build shows that the default builder
    // adds no cells.
    c.Cells().DeleteAll();
    c.BuildCellTable();
    EXPECT_TRUE(c.Cells().IsEmpty());
    VLDate d(1, 1, 1995);
    EXPECT_FALSE(c.OffCalendar(d));
}

TEST_F(LayoutBinding, DefaultDrawingSetsTextModeAndShowsTheMessageUnlessNotDisplaying) {
    CCalendar c;
    for (BOOL noDisplay : {FALSE, TRUE}) {
        SCOPED_TRACE(noDisplay);
        c.SetNoDisplay(noDisplay);
        HDC rec = VLCreateRecordingDC(400, 300);
        CDC dc;
        dc.Attach(rec);
        // Starting in another mapping mode makes the change to MM_TEXT visible. The record is
        // cleared afterwards, so this call is not counted with those of the default drawing.
        dc.SetMapMode(MM_ISOTROPIC);
        VLClearRecordedCalls(rec);
        EXPECT_NE(DefaultDrawCalendar(c, &dc), 0);
        std::vector<std::string> names;
        for (const VLRecordedCall& call : VLRecordedCalls(rec))
            if (call.name == "SetMapMode" || call.name == "TextOut") names.push_back(call.name);
        const auto& calls = VLRecordedCalls(rec);
        EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
        if (noDisplay) {
            // The mapping mode is set even when nothing is to be displayed; only the text is left
            // out.
            EXPECT_EQ(names, std::vector<std::string>{"SetMapMode"});
        } else {
            ASSERT_EQ(names, (std::vector<std::string>{"SetMapMode", "TextOut"}));
            for (const VLRecordedCall& call : calls)
                if (call.name == "TextOut") {
                    EXPECT_EQ(call.text, "Unimplemented or missing calendar layout.");
                    EXPECT_EQ(call.args, (std::vector<int>{0, 0}));
                }
        }
        dc.Detach();
        DeleteDC(rec);
    }
}

// The page a type without its plug-in shows, as a picture to look at.
TEST_F(LayoutBinding, DefaultPageRendersToPng) {
    CCalendar c;
    HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // Made from the screen context, because a new memory context holds a monochrome bitmap and
    // would pass that format on.
    HBITMAP bm = CreateCompatibleBitmap(screen, 420, 120);
    DeleteDC(screen);
    // The former bitmap is kept and selected back at the end, since a bitmap must not be deleted
    // while a device context still holds it.
    HGDIOBJ old = SelectObject(mem, bm);
    CDC dc;
    dc.Attach(mem);
    // A new bitmap has undefined contents, so the page is painted white before the message is
    // drawn.
    dc.PatBlt(0, 0, 420, 120, WHITENESS);
    c.DrawCalendar(&dc);
    const std::string png = Scratch("default_page.png");
    EXPECT_TRUE(VLSaveDCAsPng(mem, png.c_str()));
    // The test itself only requires that saving works; the picture is copied out for viewing when
    // the variable names a folder.
    if (const char* dir = std::getenv("VL_LOOK_DIR"))
        WriteNativeFile(std::string(dir) + "/default-page.png", ReadNativeFile(png));
    dc.Detach();
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
}

} // namespace
