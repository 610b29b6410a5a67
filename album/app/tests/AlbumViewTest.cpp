// The album's main view against the stand-ins of the binder and the film strip: the switch between the
// two, the binder's place in the view, the tile and window commands, the relay of the book's changes, the
// verbs and the enabling of every command the view decides.

#include "AlbumViewFixture.h"

#include "model/SOrrCntrItem.h"

#include "ui/Foreground.h"
#include "ui/Menus.h"
#include "ui/StdCommands.h"
#include "ui/SystemMenu.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

namespace {

// No command is sent here: the fixture's SetUp has already opened a new document, and that first
// update alone must have created the binder. The binder's call record is then read by position, so
// the order is part of the rule: create, set the tiles, place, and only then Reset.
TEST_F(AlbumView, TheFirstUpdateShowsTheBinderOfTheSettingsViewMode) {
    StandinBinderWnd* binder = Binder();
    ASSERT_NE(binder, nullptr);
    EXPECT_TRUE(binder->IsKindOf(RUNTIME_CLASS(SBinderWnd)));
    EXPECT_FALSE(binder->IsKindOf(RUNTIME_CLASS(SFilmstripWnd)));
    EXPECT_EQ(binder->m_strClassName, "") << "the class library's default window class";
    EXPECT_EQ(binder->m_strWindowName, "KestrelBinderWnd");
    EXPECT_EQ(binder->GetDlgCtrlID(), 1);
    EXPECT_EQ(::GetParent(binder->m_hWnd), view->m_hWnd);
    EXPECT_TRUE(binder->GetStyle() & WS_CHILD);
    EXPECT_EQ(binder->GetRootCategory(), &doc->GetBookRoot()) << "the owner link leads to the document";
    const std::vector<std::string>& calls = binder->m_record.calls;
    // An assertion that stops the test, because the next lines index the record up to entry 3.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "Create KestrelBinderWnd 1");
    EXPECT_EQ(calls[1], "SetTileSize 64 64 1");
    // Searching backwards from position 0 can match only at the start, so this compares the
    // prefix. The coordinates are left out since they depend on the size of the frame.
    EXPECT_EQ(calls[2].rfind("SetPosition ", 0), 0u) << calls[2];
    EXPECT_EQ(calls[3], "Reset");
    EXPECT_EQ(g_settings.m_nViewMode, 0);

    // Showing the binder again only rebuilds it.
    Command(32818);
    EXPECT_EQ(Binder(), binder);
    EXPECT_EQ(binder->m_record.calls.back(), "Reset");
    // Together with the unchanged pointer this shows that the command kept the window and gave it
    // only another Reset.
    EXPECT_EQ(binder->m_record.Count("Create"), 1);
}

TEST_F(AlbumView, TheBinderIsCentredOnEvenScreenPixelsWithOffsetsNeverNegative) {
    // A width other than zero switches FixedBinder from whole tiles to these sizes. The binder
    // exists since SetUp, so they take effect when it is next placed.
    g_fit = CSize(771, 561);
    g_least = CSize(300, 200);
    struct Case {
        int frameX, frameY, cx, cy;
        int width, height; // the binder's size there
    } cases[] = {
        {40, 40, 800, 600, 771, 561}, {41, 40, 800, 600, 771, 561}, {40, 43, 800, 600, 771, 561},
        {41, 41, 799, 603, 771, 561}, {40, 40, 100, 80, 300, 200},  {41, 43, 100, 80, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameX) + "," + std::to_string(c.frameY) + " " + std::to_string(c.cx) +
                     "x" + std::to_string(c.cy));
        // Odd and even frame positions shift the view's origin on the screen, so a binder centred
        // by view coordinates alone would land on odd pixels in some of the cases.
        frame->MoveWindow(c.frameX, c.frameY, 900, 700, TRUE);
        // The binder is placed when the view's size changes.
        view->MoveWindow(0, 0, c.cx + 1, c.cy + 1, TRUE);
        // Successive cases may ask for the same view size, as the first three do with 800 by 600.
        // The detour over one pixel more makes this a real size change, so the binder is placed
        // again for the moved frame.
        view->MoveWindow(0, 0, c.cx, c.cy, TRUE);
        CRect onScreen;
        Binder()->GetWindowRect(&onScreen);
        EXPECT_EQ(onScreen.left % 2, 0);
        EXPECT_EQ(onScreen.top % 2, 0);
        const CRect r = BinderInView();
        EXPECT_EQ(r.Width(), c.width);
        EXPECT_EQ(r.Height(), c.height);
        // The plain centring offset: 800 wide gives (800 - 771) / 2 = 14 and 603 high gives (603 -
        // 561) / 2 = 21. A view of 100 by 80 counts as the least size of 300 by 200, which the
        // binder fills, so both offsets are 0 and it reaches beyond the view.
        const int x = std::max(0, (std::max(c.cx, 300) - c.width) / 2);
        const int y = std::max(0, (std::max(c.cy, 200) - c.height) / 2);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        // Reaching an even screen pixel may cost one pixel, and only to the right or downwards; a
        // step the other way would make an offset of 0 negative.
        EXPECT_TRUE(r.left == x || r.left == x + 1) << r.left;
        EXPECT_TRUE(r.top == y || r.top == y + 1) << r.top;
    }
}

TEST_F(AlbumView, ResizingWithAFilmStripShownDoesNotMoveTheStrip) {
    FillBook();
    Command(32819);
    StandinFilmstripWnd* strip = Strip();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->IsKindOf(RUNTIME_CLASS(SFilmstripWnd)));
    // The strip is not a child window of the view, unlike the binder, so the view's size has no
    // bearing on its place.
    EXPECT_FALSE(strip->GetStyle() & WS_CHILD);
    EXPECT_EQ(g_settings.m_nViewMode, 1);
    CRect before;
    strip->GetWindowRect(&before);
    // Counted after the switch, so that any fitting done while the strip was set up is not taken
    // for an answer to the two resizes below.
    const int positions = strip->m_record.Count("Refit");
    view->MoveWindow(0, 0, 500, 300, TRUE);
    view->MoveWindow(0, 0, 300, 500, TRUE);
    CRect after;
    strip->GetWindowRect(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(strip->m_record.Count("Refit"), positions);

    // The frame waits out of sight, restored.
    CRect out;
    frame->GetWindowRect(&out);
    EXPECT_EQ(out, CRect(0, -16000, 100, -15900));
    EXPECT_FALSE(::IsIconic(frame->m_hWnd));
    EXPECT_FALSE(::IsZoomed(frame->m_hWnd));
    EXPECT_EQ(GetForegroundWindow(), strip->m_hWnd) << "the strip is the active window";
}

TEST_F(AlbumView, SwitchingKeepsCategoryBinAndObjectAndGivesTheSavedPlacementBack) {
    FillBook();
    frame->MoveWindow(30, 40, 700, 500, TRUE);
    // A copy of the structure, not a reference, so it still holds the old rectangle if the
    // settings are changed later.
    const RECT saved = g_settings.m_windowPlacement.rcNormalPosition;
    EXPECT_EQ(CRect(saved), CRect(30, 40, 730, 540)) << "moving in binder mode keeps the placement";

    Binder()->OpenContainer(travel);
    // A bin is current in this direction and an object on the way back, so both kinds of selection
    // are carried over once, each with the other kind expected to be null.
    Binder()->SelectBin(movieBin);
    Command(32819);
    ASSERT_NE(Strip(), nullptr);
    EXPECT_EQ(Strip()->GetOpenContainer(), travel);
    EXPECT_EQ(Strip()->GetSelectedBin(), movieBin);
    EXPECT_EQ(Strip()->GetSelectedObject(), nullptr);
    // The switch moves the frame out of sight. Were that move stored as the placement, the return
    // to the binder could not bring the frame back to 30, 40 below.
    EXPECT_EQ(CRect(g_settings.m_windowPlacement.rcNormalPosition), CRect(saved))
        << "not changed by the switch";

    Strip()->SelectObject(video);
    Command(32818);
    ASSERT_NE(Binder(), nullptr);
    EXPECT_EQ(Binder()->GetOpenContainer(), travel);
    EXPECT_EQ(Binder()->GetSelectedObject(), video);
    EXPECT_EQ(Binder()->GetSelectedBin(), nullptr);
    CRect back;
    frame->GetWindowRect(&back);
    EXPECT_EQ(back, CRect(30, 40, 730, 540));
    EXPECT_EQ(g_settings.m_nViewMode, 0);

    // Without a current category nothing is selected again.
    Binder()->OpenContainer(nullptr);
    // A category that is selected but not opened is no current category. The switch therefore has
    // nothing to carry over, although the binder does have a selection.
    Binder()->Select(family);
    Command(32819);
    EXPECT_EQ(Strip()->m_record.Count("Select"), 0);
    EXPECT_EQ(Strip()->m_record.Count("OpenContainer"), 0);
}

TEST_F(AlbumView, TheChosenTileSizeChangesOnlyWhatDiffers) {
    StandinBinderWnd* binder = Binder();
    // The length of the record is the baseline: a call made after this point is found at index
    // calls and up.
    const size_t calls = binder->m_record.calls.size();
    Command(32793); // 64, as the tiles are
    EXPECT_EQ(binder->m_record.calls.size(), calls) << "nothing set and no layout";
    EXPECT_EQ(g_settings.m_nTileBookCX, 64);

    Command(32821); // 32
    // Exactly two calls: the new tiles, then a new place, since the binder's size follows from its
    // tiles. The count is asserted first because both entries are indexed next.
    ASSERT_EQ(binder->m_record.calls.size(), calls + 2);
    EXPECT_EQ(binder->m_record.calls[calls], "SetTileSize 32 32 1");
    EXPECT_EQ(binder->m_record.calls[calls + 1].rfind("SetPosition ", 0), 0u);
    EXPECT_EQ(g_settings.m_nTileBookCX, 32);
    EXPECT_EQ(g_settings.m_nTileFilmStripCX, 64);

    Command(32819);
    StandinFilmstripWnd* strip = Strip();
    ASSERT_NE(strip, nullptr);
    // The binder was just set to 32, yet the strip starts at 64: each mode reads its own pair of
    // settings.
    EXPECT_EQ(strip->m_record.calls[0], "CreateStrip 64 64 1") << "the film strip's own tile setting";
    Command(32794); // 96 in film-strip mode
    EXPECT_EQ(strip->m_record.Count("SetTileSize 96 96 1"), 1);
    EXPECT_EQ(g_settings.m_nTileFilmStripCX, 96);
    EXPECT_EQ(g_settings.m_nTileFilmStripCY, 96);
    EXPECT_EQ(g_settings.m_nTileBookCX, 32) << "only the film strip's setting changes";
    EXPECT_EQ(g_settings.m_nTileBookCY, 32);

    // The indicators of the mode in force.
    Command(32820);
    // The command flips the flag of the mode shown and leaves the binder's flag at 1. The flag
    // reaches the window as the last number of SetTileSize, with the tiles still at 96.
    EXPECT_EQ(g_settings.m_nShowIndicatorsFilmStrip, 0);
    EXPECT_EQ(g_settings.m_nShowIndicatorsBook, 1);
    EXPECT_EQ(strip->m_record.Count("SetTileSize 96 96 0"), 1);

    // Sprocket holes: the strip fits itself again.
    const int refits = strip->m_record.Count("Refit");
    // The starting value is read instead of assumed, so the test checks the flip from either side.
    const int sprocket = g_settings.m_nShowSprocket;
    Command(32829);
    EXPECT_EQ(g_settings.m_nShowSprocket, sprocket ? 0 : 1);
    EXPECT_EQ(strip->m_record.Count("Refit"), refits + 1);
}

TEST_F(AlbumView, TheBooksChangesReachTheWindowUnchanged) {
    FillBook();
    StandinBinderWnd* binder = Binder();
    // Filling the book may already have left hints; without this the count of four below would not
    // be reliable.
    binder->m_record.hints.clear();
    // The view must pass on the very pointer it was given: the note is a local object here, and
    // the last entry sends null, which must arrive as null.
    SRemovalNote note(travel, otherBin, 2);
    const struct {
        int hint;
        CObject* what;
    } sent[] = {{2, pictureBin}, {3, &note}, {4, travel}, {5, nullptr}};
    for (const auto& s : sent)
        doc->NotifyViews(nullptr, s.hint, s.what);
    ASSERT_EQ(binder->m_record.hints.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(binder->m_record.hints[i].hint, sent[i].hint);
        // Compares addresses, not contents, so a copy of the note would fail.
        EXPECT_EQ(binder->m_record.hints[i].what, sent[i].what);
    }
}

TEST_F(AlbumView, IsSelectedFollowsTheDefaultObjectOfTheCurrentBin) {
    FillBook();
    auto* pictureItem = new SOrrCntrItem(doc);
    auto* soundItem = new SOrrCntrItem(doc);
    picture->SetItem(pictureItem);
    sound->SetItem(soundItem);
    StandinBinderWnd* binder = Binder();
    EXPECT_FALSE(view->IsSelected(pictureItem)) << "nothing current";
    binder->SelectBin(pictureBin);
    // FillBook adds the sound to this bin before the picture, so the default object is chosen by
    // kind and not by being the first child.
    EXPECT_TRUE(view->IsSelected(pictureItem)) << "the picture stands for its bin";
    EXPECT_FALSE(view->IsSelected(soundItem));
    // The picture is the default object at this moment, but only the container item attached to it
    // with SetItem counts as selected.
    EXPECT_FALSE(view->IsSelected(picture)) << "an object is not an item";
    binder->SelectObject(sound);
    // An object selected directly takes precedence over the default object of the bin it lies in.
    EXPECT_TRUE(view->IsSelected(soundItem));
    EXPECT_FALSE(view->IsSelected(pictureItem));
}

TEST_F(AlbumView, TheVerbCommandsGoToTheBinsDefaultObjectElseTheObject) {
    FillBook();
    StandinBinderWnd* binder = Binder();
    binder->SelectBin(movieBin); // a video before a sound
    AFX_CMDHANDLERINFO info{};
    // With a handler info structure passed, OnCmdMsg only looks up who would handle the command
    // and does not run it. The view must answer this query itself.
    EXPECT_TRUE(frame->OnCmdMsg(57873, 0, nullptr, &info));
    EXPECT_EQ(info.pTarget, view);
    EXPECT_TRUE(video->verbs.empty()) << "a handler query runs nothing";
    Command(57873);
    Command(57872 + 15);
    // The verb is the command's distance from 57872: 57873 runs verb 1, and 57872 + 15 runs verb
    // 15. The sound was added to the bin first, yet the video gets both.
    EXPECT_EQ(video->verbs, (std::vector<LONG>{1, 15}));
    EXPECT_TRUE(movieSound->verbs.empty());
    binder->SelectObject(movieSound);
    // Verb 0, the start of the range. The sound receives it although the bin's default object is
    // the video, because the sound itself is now selected.
    Command(57872);
    EXPECT_EQ(movieSound->verbs, (std::vector<LONG>{0}));
    binder->Select(nullptr);
    AFX_CMDHANDLERINFO none{};
    EXPECT_FALSE(frame->OnCmdMsg(57874, 0, nullptr, &none)) << "nothing current: the class library decides";
}

TEST_F(AlbumView, TheEmptyCommandsChangeNothing) {
    FillBook();
    // Filling the book may have marked the document as modified; it is cleared so that the check
    // at the end speaks for the commands alone.
    doc->SetModifiedFlag(FALSE);
    StandinBinderWnd* binder = Binder();
    binder->SelectBin(pictureBin);
    const size_t calls = binder->m_record.calls.size();
    for (UINT id : {57856u, 32768u, 32769u, 32798u, 32799u, 32800u, 32803u, 32804u}) {
        SCOPED_TRACE(id);
        AFX_CMDHANDLERINFO info{};
        EXPECT_TRUE(frame->OnCmdMsg(id, 0, nullptr, &info)) << "the view has a handler";
        // The view as target shows that it takes these commands itself, so they are not passed on
        // to another handler.
        EXPECT_EQ(info.pTarget, view);
        Command(id);
    }
    EXPECT_EQ(binder->m_record.calls.size(), calls);
    EXPECT_EQ(binder->GetSelectedBin(), pictureBin);
    EXPECT_FALSE(doc->IsModified());
    // Harbour, Ferry and Notes, as FillBook made them.
    EXPECT_EQ(travel->GetChildCount(), 3);
}

TEST_F(AlbumView, AFailedSwitchIsReportedAndLeavesTheViewWithoutAWindow) {
    FillBook();
    // Replaced only after SetUp has created its binder, so the failure occurs at the switch back.
    // The film strip has to be shown first, because asking for the binder while it is shown
    // creates nothing. TearDown restores the factory that was saved before the test.
    SetInterfaceWndFactory({NoBinder, NewStandinFilmstrip});
    Command(32819);
    ASSERT_NE(Strip(), nullptr);
    // Empties the list of messages so that the one counted below belongs to the failed switch.
    VLClearMessageBoxes();
    Command(32818);
    EXPECT_EQ(view->GetInterfaceWnd(), nullptr);
    EXPECT_EQ(VLMessageBoxes().size(), 1u) << "the failure is reported";
    EXPECT_EQ(g_settings.m_nViewMode, 0) << "set before the window exists";

    // Without a window: resizing, the idle update, palette changes and the verbs do nothing.
    view->MoveWindow(0, 0, 333, 222, TRUE);
    view->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    view->OnPaletteChanged();
    AFX_CMDHANDLERINFO info{};
    // Without a window there is no current object, so the view does not claim the verb command at
    // all.
    EXPECT_FALSE(frame->OnCmdMsg(57872, 0, nullptr, &info));
    Command(57872);
    Command(32793);
    Command(32820);
    Command(32829);
    EXPECT_TRUE(picture->verbs.empty());
    // Null must not count as equal to a missing current item.
    EXPECT_FALSE(view->IsSelected(nullptr));
    // None of the commands above may have tried to create a window again.
    EXPECT_EQ(view->GetInterfaceWnd(), nullptr);
}

TEST_F(AlbumView, TheIdleUpdateAndPaletteChangesReachTheWindow) {
    StandinBinderWnd* binder = Binder();
    const int idle = binder->m_record.idleUpdates;
    EXPECT_EQ(view->SendMessage(WM_IDLEUPDATECMDUI, TRUE), 0);
    frame->OnIdleUpdateCmdUI();
    // One update came from the message sent to the view, the other through the frame's own idle
    // update.
    EXPECT_EQ(binder->m_record.idleUpdates, idle + 2);
    view->OnPaletteChanged();
    EXPECT_EQ(binder->m_record.calls.back(), "OnPaletteChanged");
}

// Every update handler of the view's window, print and export commands over the selection states.
TEST_F(AlbumView, EveryUpdateHandlerFollowsTheCommandTable) {
    // Segment selects a category without opening it, while Category opens it. Both must enable the
    // same commands, as their rows in the table show.
    enum State { Nothing, Segment, Category, PictureBin, MovieBin, Picture, Sound, Video, Other };
    struct Row {
        const char* name;
        State state;
        bool twoCategories;
        int export_; // 32833
        // 32783 remove, 32784 remove and delete, 32791 remove category, 32790 merge, 32809 texts,
        // 32811 properties; a bin or object shown means its category is shown
        std::vector<int> editing;
    };
    // How the editing columns follow from the state: remove and properties need a bin or an
    // object, remove and delete needs an object, remove category and texts need a category, and
    // merge also needs a second category. Export needs a picture, either selected or standing for
    // its bin.
    const Row rows[] = {
        {"nothing", Nothing, true, 0, {0, 0, 0, 0, 0, 0}},
        {"a segment", Segment, true, 0, {0, 0, 1, 1, 1, 0}},
        {"a category", Category, true, 0, {0, 0, 1, 1, 1, 0}},
        {"a bin with a picture", PictureBin, true, 1, {1, 0, 1, 1, 1, 1}},
        {"a bin without", MovieBin, true, 0, {1, 0, 1, 1, 1, 1}},
        {"a picture", Picture, true, 1, {1, 1, 1, 1, 1, 1}},
        {"a sound", Sound, true, 0, {1, 1, 1, 1, 1, 1}},
        {"a video", Video, true, 0, {1, 1, 1, 1, 1, 1}},
        {"another object", Other, true, 0, {1, 1, 1, 1, 1, 1}},
        {"one category, a picture", Picture, false, 1, {1, 1, 1, 0, 1, 1}},
        {"one category, nothing", Nothing, false, 0, {0, 0, 0, 0, 0, 0}},
        {"one category, a segment", Segment, false, 0, {0, 0, 1, 0, 1, 0}},
    };
    // Constant over the selection: {id, enabled, checked}, -1 where the handler leaves it.
    struct Fixed {
        UINT id;
        int enabled, checked;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a new book, and FillBook points the fixture's members at the new
        // objects. With one category it leaves family as it was, so no state here may use that
        // member.
        doc->GetBookRoot().RemoveAll();
        FillBook(row.twoCategories);
        StandinBinderWnd* binder = Binder();
        // Must come before the state is chosen: the row with one category and nothing selected
        // follows a row with a picture selected.
        binder->Reset();
        switch (row.state) {
        case Nothing:
            break;
        case Segment:
            binder->Select(travel);
            break;
        case Category:
            binder->OpenContainer(travel);
            break;
        case PictureBin:
            binder->SelectBin(pictureBin);
            break;
        case MovieBin:
            binder->SelectBin(movieBin);
            break;
        case Picture:
            binder->SelectObject(picture);
            break;
        case Sound:
            binder->SelectObject(sound);
            break;
        case Video:
            binder->SelectObject(video);
            break;
        case Other:
            binder->SelectObject(other);
            break;
        }
        // Set again for each row, because the fixed table expects check marks on both 32830 and
        // 32829.
        g_settings.m_nAlwaysOnTop = 1;
        g_settings.m_nShowSprocket = 1;
        // Of the tile commands only 32793 is checked, since the tiles are 64. 32829 is checked
        // although disabled: the mark shows the setting, while the enabling depends on a film
        // strip being shown.
        const Fixed fixed[] = {
            {32800, 1, -1}, {32803, 1, -1}, {32804, 1, -1},                 // present but empty
            {32821, 1, 0},  {32792, 1, 0},  {32793, 1, 1},                  // tiles are 64
            {32794, 1, 0},  {32822, 1, 0},  {32820, 1, 1},                  // indicators on
            {32829, 0, 1},  {32830, 1, 1},  {57608, 1, -1}, {32832, 1, -1}, // binder shown, book not empty
            {32817, 1, -1}, {57872, 1, -1},                                 // not in a menu
            {32771, 0, -1},                                                 // not modified, no path
            {32774, 1, -1},                                                 // import: always
        };
        for (const Fixed& f : fixed) {
            RecordingCmdUI ui;
            ui.m_nID = f.id;
            // TRUE lets the class library decide by the presence of a command handler when the
            // update handler says nothing about enabling. That is how commands without a rule of
            // their own still come out as 1.
            EXPECT_TRUE(ui.DoUpdate(frame, TRUE)) << f.id;
            EXPECT_EQ(ui.enabled, f.enabled) << f.id;
            EXPECT_EQ(ui.checked, f.checked) << f.id;
        }
        RecordingCmdUI exportUi;
        exportUi.m_nID = 32833;
        exportUi.DoUpdate(frame, TRUE);
        EXPECT_EQ(exportUi.enabled, row.export_);
        std::vector<int> editing;
        // The order of the ids is the order of the columns in Row::editing; change both together.
        for (UINT id : {32783u, 32784u, 32791u, 32790u, 32809u, 32811u}) {
            RecordingCmdUI ui;
            ui.m_nID = id;
            EXPECT_TRUE(ui.DoUpdate(frame, TRUE)) << id;
            editing.push_back(ui.enabled);
        }
        EXPECT_EQ(editing, row.editing);
    }

    // The states that the selection does not decide.
    auto state = [&](UINT id) {
        // A fresh recorder for each query, so that -1 still means that nothing was said about this
        // command.
        RecordingCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(frame, TRUE);
        return std::vector<int>{ui.enabled, ui.checked};
    };
    g_settings.m_nAlwaysOnTop = 0;
    EXPECT_EQ(state(32830), (std::vector<int>{1, 0}));
    // The binder is still shown, so it is the empty book alone that disables the next two
    // commands.
    doc->GetBookRoot().RemoveAll();
    EXPECT_EQ(state(57608), (std::vector<int>{0, -1})) << "no category";
    EXPECT_EQ(state(32832), (std::vector<int>{0, -1}));
    EXPECT_EQ(state(ID_FILE_PRINT), (std::vector<int>{1, -1})) << "Print has no rule of the view";
    EXPECT_EQ(state(32831), (std::vector<int>{1, -1})) << "Merge Albums has no rule";
    const std::string album = VLNativeToDos(Scratch("saved.tav")).str();
    // Saving gives the document a path and leaves it unmodified. 32771 needs both a path and a
    // change, so it stays disabled here and is enabled once the flag is set below.
    ASSERT_TRUE(doc->DoSave(album.c_str()));
    EXPECT_EQ(state(32771), (std::vector<int>{0, -1})) << "saved and unchanged";
    doc->SetModifiedFlag(TRUE);
    EXPECT_EQ(state(32771), (std::vector<int>{1, -1}));
    Command(32819);
    ASSERT_NE(Strip(), nullptr);
    g_settings.m_nShowSprocket = 0;
    // The reverse of the table's entry for this command: enabled because a strip is shown,
    // unchecked because the setting is 0.
    EXPECT_EQ(state(32829), (std::vector<int>{1, 0})) << "a film strip is shown";
    EXPECT_EQ(state(32820), (std::vector<int>{1, 1})) << "the film strip's own flag";
    g_settings.m_nShowIndicatorsFilmStrip = 0;
    EXPECT_EQ(state(32820), (std::vector<int>{1, 0}));
    // Sets the strip's tiles from 64 to 32, so the check mark moves from 32793 to 32821.
    Command(32821);
    EXPECT_EQ(state(32821), (std::vector<int>{1, 1}));
    EXPECT_EQ(state(32793), (std::vector<int>{1, 0}));
}

// Restore, Move, Size, Minimize, Maximize, Close: 1 where the system menu offers the command.
void ReadSystemMenu(HWND menuWnd, HMENU menu, void* context) {
    // The context is the string handed to VLSetMenuScript, which gets one digit for each command
    // in the order of the list.
    auto* seen = static_cast<std::string*>(context);
    // GetMenuState answers a missing item with all bits set, so a command taken out of the menu
    // reads as 0 just like a greyed one.
    for (WPARAM id : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
        *seen += (::GetMenuState(menu, UINT(id), MF_BYCOMMAND) & MF_GRAYED) ? '0' : '1';
    // Escape closes the menu without choosing a command; otherwise it would stay open, waiting for
    // input.
    VLPressKeyForTest(menuWnd, VK_ESCAPE);
}

TEST_F(AlbumView, InFilmStripModeTheSystemMenuOffersNoMaximizeSizeOrMove) {
    auto systemMenu = [&] {
        std::string seen;
        // The script has to be set before the key opens the menu, and is removed before the lambda
        // returns, because it holds the address of the local string.
        VLSetMenuScript(&ReadSystemMenu, &seen);
        VLPressKeyForTest(frame->m_hWnd, VK_SPACE, VLKEY_ALT, " ");
        VLPumpMessages();
        VLSetMenuScript(nullptr);
        return seen;
    };
    // Only Restore is greyed, since the frame is neither minimised nor maximised.
    EXPECT_EQ(systemMenu(), "011111") << "binder mode: the standard menu";
    Command(32819);
    // Minimize and Close remain. Restore is greyed too, because the frame out of sight is not
    // minimised.
    EXPECT_EQ(systemMenu(), "000101");
    frame->ShowWindow(SW_MINIMIZE);
    EXPECT_EQ(systemMenu(), "100001") << "Restore only while minimised";
}

TEST_F(AlbumView, TheFrameFollowsTheViewMode) {
    FillBook();
    // Binder mode: the frame keeps its placement when it moves, and stays the active window.
    frame->MoveWindow(20, 30, 600, 400, TRUE);
    // Left 20 + 600 = 620 and top 30 + 400 = 430.
    EXPECT_EQ(CRect(g_settings.m_windowPlacement.rcNormalPosition), CRect(20, 30, 620, 430));
    ::SetActiveWindow(frame->m_hWnd);
    EXPECT_EQ(GetForegroundWindow(), frame->m_hWnd);

    Command(32819);
    StandinFilmstripWnd* strip = Strip();
    ASSERT_NE(strip, nullptr);
    // Film-strip mode: the hidden frame's moves are not kept; activating it activates the strip.
    frame->MoveWindow(5, 5, 300, 300, TRUE);
    // Still the rectangle from binder mode, not 5, 5, 305, 305.
    EXPECT_EQ(CRect(g_settings.m_windowPlacement.rcNormalPosition), CRect(20, 30, 620, 430));
    ::SetActiveWindow(frame->m_hWnd);
    EXPECT_EQ(GetForegroundWindow(), strip->m_hWnd);
    // Activating the frame shows the strip with the same show command.
    strip->ShowWindow(SW_HIDE);
    // The strip was hidden just before, so only this call can have made it visible. -1 is the
    // class library's default show command.
    frame->ActivateFrame(-1);
    EXPECT_TRUE(strip->IsWindowVisible());
    frame->ActivateFrame(SW_HIDE);
    EXPECT_FALSE(strip->IsWindowVisible());
    // Every message the application pre-translates passes the strip's tool tips.
    const int relayed = strip->m_record.relayedMessages;
    // The message is addressed to the frame and not to the strip, which shows that the relay does
    // not depend on the target window.
    MSG msg{frame->m_hWnd, WM_MOUSEMOVE, 0, 0, 0, POINT{}};
    app->PreTranslateMessage(&msg);
    EXPECT_EQ(strip->m_record.relayedMessages, relayed + 1);
}

TEST_F(AlbumView, ClosingInBinderModeKeepsTheBarsState) {
    // -1 is the default returned for a missing entry, so it tells an absent value from a stored
    // one.
    EXPECT_EQ(app->GetProfileInt("BarInfo-Bar0", "BarID", -1), -1) << "nothing kept yet";
    frame->SendMessage(WM_CLOSE);
    EXPECT_NE(app->GetProfileInt("BarInfo-Bar0", "BarID", -1), -1);
    // Closing destroys the frame, and the pointer is no longer valid. TearDown tests it before
    // destroying the window, so it must be null here.
    frame = nullptr;
}

TEST_F(AlbumView, AlwaysOnTopMovesTheMainWindowIntoTheTopMostBandAndOut) {
    // Fixes the starting state, since the command flips the setting and the test expects 1 after
    // the first time.
    g_settings.m_nAlwaysOnTop = 0;
    CRect before;
    frame->GetWindowRect(&before);
    Command(32830);
    EXPECT_EQ(g_settings.m_nAlwaysOnTop, 1);
    // Read from the window itself, so the test proves more than the change of the setting.
    EXPECT_TRUE(frame->GetExStyle() & WS_EX_TOPMOST);
    Command(32830);
    EXPECT_EQ(g_settings.m_nAlwaysOnTop, 0);
    EXPECT_FALSE(frame->GetExStyle() & WS_EX_TOPMOST);
    CRect after;
    frame->GetWindowRect(&after);
    EXPECT_EQ(after, before) << "neither moved nor sized";
}

} // namespace
