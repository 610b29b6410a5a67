// The application's layout-library table: the default entry's place and unloading the plug-ins.

#include "VelmainAppTestEnv.h"

#include "modules/Modules.h"

#include <gtest/gtest.h>

namespace {

using LayoutLibraries = VelmainAppTestEnv;

int Draw(CCalendar&, CDC*) {
    return 7;
}

TEST_F(LayoutLibraries, UnloadingFreesEveryTypesModuleAndKeepsTheDefault) {
    EXPECT_EQ(&App().m_DefaultLayoutLibrary, &App().m_LayoutLibraries[kDefaultLayoutEntry]);
    App().m_DefaultLayoutLibrary.DrawCalendar = Draw;
    HMODULE extra = LoadLibrary("VELRES.DLL");
    ASSERT_NE(extra, nullptr);
    App().m_DefaultLayoutLibrary.module = extra;
    for (int type : {0, 5, 10}) {
        App().m_LayoutLibraries[type].module = LoadLibrary("VELRES.DLL");
        App().m_LayoutLibraries[type].DrawCalendar = Draw;
        ASSERT_NE(App().m_LayoutLibraries[type].module, nullptr);
    }
    App().UnloadAllDLLs();
    for (int type = 0; type < kLayoutLibraryTypes; ++type)
        EXPECT_EQ(App().m_LayoutLibraries[type].module, nullptr) << type;
    // Only the handles go; the default entry is not a layout type's.
    EXPECT_EQ(App().m_LayoutLibraries[5].DrawCalendar, Draw);
    EXPECT_EQ(App().m_DefaultLayoutLibrary.module, extra);
    App().UnloadAllDLLs(); // nothing left to free: no double release
    App().m_DefaultLayoutLibrary = LayoutLibraryEntry{};
    FreeLibrary(extra);
}

} // namespace
