#pragma once
// The renderer's sample document loaded into the current calendar document, with the real Month plug-in
// and the text listing that prints what overflows it, for the tests that print its year.

#include "CalendarTestEnv.h"
#include "Render.h"

#include "data/DataTestHooks.h"
#include "data/EventLists.h"
#include "gdi/GdiTestHooks.h"

#include <cstdlib>
#include <string>

class SampleYearEnv : public CalendarTestEnv {
protected:
    void SetUp() override {
        CalendarTestEnv::SetUp();
        const char* bin = std::getenv("VL_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        for (const char* f : {"VELMONTH.DLL", "VELTEXT.DLL"})
            WriteNativeFile(m_prog + "/" + f, ReadNativeFile(std::string(bin) + "/" + f));
        VLSetDeterministicFont(FALSE);
        VLSetNoGraphicDlgAnswer([](VLPath&) { return 1; });
        std::string error;
        const std::string dir = std::string(std::getenv("VL_SOURCE_DIR")) + "/layouts/tests/sample/";
        ASSERT_TRUE(vlrender::LoadDocument(*m_doc, dir + vlrender::kSampleDocument,
                                           {dir + vlrender::kSampleList}, error))
            << error;
        m_savedMagnify = App().m_Settings.m_nMagnify;
        App().m_Settings.m_nMagnify = 100;
    }
    void TearDown() override {
        App().m_Settings.m_nMagnify = m_savedMagnify;
        VLSetNoGraphicDlgAnswer(nullptr);
        for (WORD l = 1; l <= kMaxEventLists; ++l)
            if (GetEventList(l)) DestroyEventList(l);
        CalendarTestEnv::TearDown();
    }
    WORD m_savedMagnify = 100;
};

// A calendar set up as the program's view of the document: a window of its own, the layout type's plug-in,
// its tables built for the date.
inline void ShowCalendar(CCalendar& view, VLCalDoc& doc, WORD type, VLDate d) {
    doc.SetCalendar(&view);
    doc.SetZoom(0);
    view.CreateEx(0, nullptr, "calendar", WS_POPUP | WS_VISIBLE, 0, 0, 768, 1008, nullptr, nullptr);
    view.SetupLayoutLibraryLinks(type);
    view.SetStartDateInLayouts(d);
    view.SetKeyDate(d);
    view.ZapCalendar(1);
    view.SetPrintOverflowSymbol(TRUE);
    view.BuildCellTable();
    view.BuildOccurrenceTable();
    view.FindKeyDateCell();
    view.SetupDC(nullptr);
}
