// The shared test support does what the window tests rely on: the book behind the link, objects that
// record their drawing, and a main window that records what reaches it.

#include "WindowTestSupport.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/CMenu.h"
#include "ui/Menus.h"
#include "ui/UiTestHooks.h"

namespace {

using SupportTest = WindowTest;

// Other window tests address this book by index (category, bin, object), so a change to its shape
// or kinds breaks them too.
TEST_F(SupportTest, TheLinkHoldsASmallBookOfEveryKind) {
    TestOwnerLink link;
    ASSERT_EQ(link.Root().GetChildCount(), 2);
    EXPECT_STREQ(link.Category(0)->GetName(), "Trips");
    EXPECT_EQ(link.Category(0)->GetChildCount(), 2);
    EXPECT_STREQ(link.Bin(0, 1)->GetName(), "Coast");
    EXPECT_EQ(link.Bin(0, 0)->GetChildCount(), 2);
    EXPECT_EQ(link.Object(0, 0, 0)->GetKind(), 1);
    EXPECT_EQ(link.Object(0, 0, 1)->GetKind(), 2);
    EXPECT_EQ(link.Object(0, 1, 0)->GetKind(), 3);
    EXPECT_EQ(link.Object(1, 0, 0)->GetDocument(), &link.Doc());
    EXPECT_EQ(link.Bin(0, 0)->GetDefaultObject(), link.Object(0, 0, 0));
}

TEST_F(SupportTest, ATestObjectPaintsItsColourAndRecordsTheCall) {
    TestOwnerLink link;
    TestObject* o = link.Object(1, 0, 0);
    CDC screen, dc;
    ASSERT_TRUE(screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bm;
    // The bitmap is made from the screen DC because a fresh memory DC holds a monochrome bitmap,
    // and one compatible with that would lose the colours read back below.
    ASSERT_TRUE(bm.CreateCompatibleBitmap(&screen, 40, 40));
    CBitmap* old = dc.SelectObject(&bm);
    dc.FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));
    static_cast<SThing*>(o)->Draw(&dc, 5, 6, 25, 30);
    EXPECT_EQ(dc.GetPixel(5, 6), o->m_color);
    EXPECT_EQ(dc.GetPixel(24, 29), o->m_color);
    // Right and bottom are exclusive: for the rectangle 5, 6, 25, 30 the last painted pixel is 24,
    // 29, and 25, 30 keeps the white.
    EXPECT_EQ(dc.GetPixel(25, 30), RGB(255, 255, 255));
    // The old bitmap goes back first, since bm is destroyed before dc and a bitmap still selected
    // cannot be deleted.
    dc.SelectObject(old);
    ASSERT_EQ(o->m_draws.size(), 1u);
    EXPECT_EQ(o->m_draws[0], CRect(5, 6, 25, 30));
}

TEST_F(SupportTest, TheMainWindowRecordsCommandsMenusAndStatusTexts) {
    RecordingMainWnd main;
    ASSERT_EQ(AfxGetMainWnd(), &main);
    // SendMessage returns after the window has handled the command, so 32782 stands first in
    // m_commands.
    AfxGetMainWnd()->SendMessage(WM_COMMAND, 32782, 0);
    main.SetMessageText("Opens the bin");
    EXPECT_EQ(main.StatusText(), "Opens the bin");

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 32811, "&Rename");
    menu.AppendMenu(MF_STRING, 32812, "Re&move");
    main.m_nMenuPick = 32812;
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 100, 120, &main);
    // A popup menu posts its command instead of sending it, so the queue must run before
    // m_commands is checked.
    VLPumpMessages();
    ASSERT_EQ(main.m_menus.size(), 1u);
    ASSERT_EQ(main.m_menus[0].items.size(), 2u);
    EXPECT_EQ(main.m_menus[0].items[1], std::make_pair(32812u, std::string("Re&move")));
    EXPECT_EQ(main.m_menus[0].at, CPoint(100, 120));
    EXPECT_EQ(main.m_commands, (std::vector<UINT>{32782, 32812}));

    // Without a pick the menu closes and sends nothing.
    main.m_nMenuPick = 0;
    menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &main);
    VLPumpMessages();
    // The menu itself is still recorded, so m_menus grows to two while m_commands keeps its two
    // entries.
    EXPECT_EQ(main.m_menus.size(), 2u);
    EXPECT_EQ(main.m_commands.size(), 2u);
}

} // namespace
