// The main view's Find, Find Next, Show Picture, Slide Show and Wallpaper with the stand-in binder: the
// find dialog and the slide list worked by scripts, a recording image server and the layer's record of
// wallpaper calls.

#include "AlbumViewFixture.h"

#include "model/SSettings.h"

#include "ole/Automation.h"
#include "shell/ShellHooks.h"
#include "slides/SSlideShowDialog.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/ListControls.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

#include <string>
#include <vector>

namespace {

constexpr UINT ID_FIND = 57636, ID_FIND_NEXT = 32778, ID_SHOW_PICTURE = 32785, ID_SLIDE_SHOW = 32795,
               ID_WALLPAPER = 32810;
// The find dialog's field buttons. AnswerFind goes through them in this order, which is also the
// order of the ids in checked.
constexpr int kButtons[] = {10000, 10001, 10003, 10004, 10005};

std::string ItemText(HWND dlg, int id) {
    char text[512] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

// What the find dialog showed when it opened, and what the script then answers.
struct FindScript {
    std::string query, category;
    int button = 0; // 0: leave the buttons
    bool ok = true;
    // seen
    int opened = 0;
    std::string shownQuery, shownCategory;
    std::vector<int> checked;
    bool focusInCategory = false, okEnabled = false, okAfterFilling = false;
};
FindScript g_find;

// Set for the find dialog by SetUp. Everything the dialog shows on opening is read before the
// script fills it, so shownQuery and checked describe the state the view handed over.
void AnswerFind(HWND dlg, void*) {
    FindScript& s = g_find;
    ++s.opened;
    s.shownQuery = ItemText(dlg, 1002);
    s.shownCategory = ItemText(dlg, 1003);
    s.checked.clear();
    for (int id : kButtons)
        if (IsDlgButtonChecked(dlg, id) == BST_CHECKED) s.checked.push_back(id);
    s.focusInCategory = GetFocus() == GetDlgItem(dlg, 1003);
    s.okEnabled = IsWindowEnabled(GetDlgItem(dlg, IDOK));
    SetDlgItemText(dlg, 1002, s.query.c_str());
    SetDlgItemText(dlg, 1003, s.category.c_str());
    if (s.button) VLClickButtonForTest(GetDlgItem(dlg, s.button));
    // Pending messages are handled first, so that the state of OK read next reflects the new texts
    // and not the ones the dialog opened with.
    VLPumpMessages();
    s.okAfterFilling = IsWindowEnabled(GetDlgItem(dlg, IDOK));
    VLClickButtonForTest(GetDlgItem(dlg, s.ok ? IDOK : IDCANCEL));
}

struct ServerCall {
    DISPID id;
    WORD flags;
    std::string text;
};
std::vector<ServerCall> g_calls;
// Kept outside the server object so that a test can choose the server's visibility before the view
// creates one, and so that it lasts from one command to the next.
bool g_visible = false;

// Answers the Visible property as g_visible; records every call.
class RecordingServer : public VLDispatchServer {
public:
    // Writes the arguments as one text in array order: strings in single quotes, booleans as TRUE
    // or FALSE, the rest as numbers. Opening the harbour picture gives 'C:\PICS\HARBOUR.BMP','',0,
    // which a test can compare as a whole.
    SCODE Invoke(DISPID id, WORD wFlags, VARIANT* args, UINT nArgs, VARIANT* result) override {
        std::string text;
        for (UINT i = 0; i < nArgs; ++i)
            text +=
                (i ? "," : "") + (args[i].vt == VT_BSTR ? "'" + args[i].bstrVal.str() + "'"
                                  : args[i].vt == VT_BOOL
                                      ? std::string(args[i].boolVal ? "TRUE" : "FALSE")
                                      : std::to_string(args[i].vt == VT_I2 ? args[i].iVal : args[i].lVal));
        g_calls.push_back({id, wFlags, text});
        // A put of the property changes what the next get answers, so the view sees a server that
        // obeys it.
        if (id == 1 && wFlags == DISPATCH_PROPERTYPUT && nArgs) g_visible = args[0].boolVal != 0;
        if (result) {
            if (id == 1 && wFlags == DISPATCH_PROPERTYGET) {
                result->vt = VT_BOOL;
                result->boolVal = g_visible ? -1 : 0;
            } else {
                // Other members give back an error variant with code 0 while Invoke itself returns
                // 0 for success, so the caller goes on.
                result->vt = VT_ERROR;
                result->scode = 0;
            }
        }
        return 0;
    }
};

// Registered as the factory of the image server. The calls and the visibility are kept in globals,
// so the records remain readable whatever becomes of the object made here.
VLDispatchServer* MakeServer() {
    return new RecordingServer;
}

// SetUp does not reset this counter; a test that uses it sets it to zero itself.
int g_missingAsked = 0;

void GiveUpMissingFile(HWND dlg, void*) {
    ++g_missingAsked;
    VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
}

// The slide list: what it showed, then the script's answer.
struct SlideScript {
    bool ok = true;
    bool chooseNone = false;
    // seen
    int lists = 0, shows = 0;
    std::vector<std::string> listed, preselected;
    // Starting values that a filled-in record would not have. The transition starts at -2 because
    // -1 is already what CB_GETCURSEL answers when no item is selected.
    int wait = -1, transition = -2, sounds = -1, repeat = -1;
    std::string seconds;
    // what the show was given
    std::vector<std::string> shown;
    int showWait = -1, showTransition = -2, showSeconds = -1, showSounds = -1, showRepeat = -1;
};
SlideScript g_slides;

// Names are appended to listed and preselected, so a test assigns a fresh SlideScript before it
// opens the list again. The opening state is read completely before the Cancel branch, which lets
// a cancelled run serve to inspect the stored choices.
void AnswerSlideList(HWND dlg, void*) {
    SlideScript& s = g_slides;
    ++s.lists;
    HWND list = GetDlgItem(dlg, 1008);
    const int n = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(text)));
        s.listed.push_back(text);
        if (SendMessage(list, LB_GETSEL, WPARAM(i), 0) > 0) s.preselected.push_back(text);
    }
    s.wait = int(IsDlgButtonChecked(dlg, 1010));
    s.transition = int(SendMessage(GetDlgItem(dlg, 1011), CB_GETCURSEL, 0, 0));
    s.seconds = ItemText(dlg, 1012);
    s.sounds = int(IsDlgButtonChecked(dlg, 1013));
    s.repeat = int(IsDlgButtonChecked(dlg, 1014));
    if (!s.ok) {
        VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
        return;
    }
    // Both categories, other choices everywhere.
    if (!s.chooseNone) VLClickButtonForTest(GetDlgItem(dlg, 3));
    // Clicks turn the check boxes over and do not set them to a fixed state. Starting from wait 0,
    // sounds 1 and repeat 0, the three clicks end at 1, 0 and 1.
    VLClickButtonForTest(GetDlgItem(dlg, 1010));
    SendMessage(GetDlgItem(dlg, 1011), CB_SETCURSEL, 4, 0);
    SetDlgItemText(dlg, 1012, "7");
    VLClickButtonForTest(GetDlgItem(dlg, 1013));
    VLClickButtonForTest(GetDlgItem(dlg, 1014));
    VLPumpMessages();
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

void AnswerSlideShow(HWND dlg, void*) {
    SlideScript& s = g_slides;
    ++s.shows;
    // Reads what the show was given straight from the dialog object. If the window belongs to
    // another class, the fields keep their starting values and the test's comparisons fail, but
    // the dialog is still closed below.
    if (auto* show = dynamic_cast<SSlideShowDialog*>(CWnd::FromHandle(dlg))) {
        for (POSITION p = show->m_slides.GetHeadPosition(); p;)
            s.shown.push_back(static_cast<SThing*>(show->m_slides.GetNext(p))->GetName().GetText().c_str());
        s.showWait = show->m_bWait;
        s.showTransition = show->m_nTransition;
        s.showSeconds = show->m_nSeconds;
        s.showSounds = show->m_bSounds;
        s.showRepeat = show->m_bRepeat;
    }
    VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
    // Posted, so it is handled only after this script has returned to the message loop.
    PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
}

} // namespace

// The scripts and the server are plain functions and objects that report through globals, so SetUp
// clears these before each test. Only the find dialog gets its script here; tests that open other
// dialogs set theirs.
class AlbumFind : public AlbumView {
protected:
    void SetUp() override {
        AlbumView::SetUp();
        g_find = FindScript();
        g_slides = SlideScript();
        g_calls.clear();
        g_visible = false;
        VLSetModalScript(158, &AnswerFind);
        FillBook();
    }
    int State(UINT id) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(frame, TRUE);
        return ui.enabled;
    }
    // The texts in the order the boxes appeared. They pile up from the start of the record, so a
    // test clears the boxes before the command it wants to check.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const VLMessageBoxRecord& r : VLMessageBoxes())
            texts.push_back(r.text);
        return texts;
    }
    SOleObject* Selected() { return Binder()->GetSelectedObject(); }
    // The shown message is the part after the bar in the string. Without a bar, find gives npos
    // and adding 1 wraps to 0, so the whole string is used.
    std::string NothingFound() { return Str(1028).substr(Str(1028).find('|') + 1); }
};

// Two files in the book match "*.bmp": Harbour in Travel and Garden in Family. Find goes to the
// first and Find Next crosses into the other category. A further Find Next reports that nothing
// was found instead of starting over.
TEST_F(AlbumFind, FindAndFindNextVisitTheMatchesInBookOrderAndStopAtTheLast) {
    Binder()->Select(nullptr);
    EXPECT_EQ(State(ID_FIND), 0) << "no category or segment";
    Binder()->SelectCategory(travel);
    EXPECT_EQ(State(ID_FIND), 1);
    EXPECT_EQ(State(ID_FIND_NEXT), 0) << "nothing to look for yet";
    g_find.query = "*.bmp";
    Command(ID_FIND);
    EXPECT_EQ(g_find.opened, 1);
    EXPECT_EQ(g_find.checked, std::vector<int>{10004}) << "the file name at first";
    EXPECT_TRUE(g_find.focusInCategory);
    EXPECT_FALSE(g_find.okEnabled) << "both fields empty";
    EXPECT_EQ(Selected(), picture);
    EXPECT_EQ(State(ID_FIND_NEXT), 1);

    Command(ID_FIND_NEXT);
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->GetName().GetText(), "Garden");
    SOleObject* last = Selected();
    VLClearMessageBoxes();
    Command(ID_FIND_NEXT);
    EXPECT_EQ(Messages(), std::vector<std::string>{NothingFound()});
    EXPECT_EQ(Selected(), last) << "the selection stays";

    // Find starts before the first object wherever the selection is; Find Next from a bin starts with
    // the bin's own objects.
    Binder()->SelectBin(otherBin);
    // The query changes to one that Gulls, the book's very first object, satisfies. Landing there
    // although a later bin is selected shows that Find ignores the selection, while Find Next from
    // the movie bin goes on to Horn and then to Ferry film.
    g_find.query = "NOT Harbour";
    g_find.button = 10000;
    Command(ID_FIND);
    EXPECT_EQ(g_find.shownQuery, "*.bmp") << "the dialog opens with the last texts";
    EXPECT_EQ(g_find.checked, std::vector<int>{10004});
    EXPECT_EQ(Selected(), sound);
    Binder()->SelectBin(movieBin);
    Command(ID_FIND_NEXT);
    EXPECT_EQ(Selected(), movieSound);
    Command(ID_FIND_NEXT);
    EXPECT_EQ(Selected(), video);
}

TEST_F(AlbumFind, TextsOfSpacesBecomeEmptyAndACategoryTextAloneFindsItsObjects) {
    Binder()->SelectCategory(travel);
    g_find.query = "   ";
    g_find.category = "  ";
    VLClearMessageBoxes();
    Command(ID_FIND);
    EXPECT_TRUE(g_find.okAfterFilling) << "spaces are text to the dialog";
    EXPECT_EQ(view->m_findState.m_strQuery.GetText(), "");
    EXPECT_EQ(view->m_findState.m_strCategory.GetText(), "");
    EXPECT_EQ(view->m_findState.m_depthLimit, 3);
    EXPECT_EQ(Messages(), std::vector<std::string>{NothingFound()})
        << "no parsing message for an empty query";
    // With both stored texts empty there is nothing to repeat, so Find Next stays off although
    // Find was carried out.
    EXPECT_EQ(State(ID_FIND_NEXT), 0);

    g_find.query = "   ";
    // Part of the category's name in another case is enough: "FAM" leads to Garden, the object in
    // Family. The spaces in the query must not restrict the search.
    g_find.category = "FAM";
    Command(ID_FIND);
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->GetName().GetText(), "Garden");
    EXPECT_EQ(view->m_findState.m_strCategory.GetText(), "FAM");
}

TEST_F(AlbumFind, TheDialogMapsItsButtonsToFieldsAndCancelChangesNothing) {
    Binder()->SelectCategory(travel);
    // Each row sets the stored field, expects one button checked and clicks another. Buttons
    // 10000, 10001, 10003, 10004 and 10005 stand for 0, 2, 3, 4 and 5. Field 1 has no button: the
    // dialog shows 10000 for it, and OK without a click stores 0.
    const struct {
        LONG before;
        int click;
        std::vector<int> shown;
        LONG after;
    } cases[] = {
        {0, 10001, {10000}, 2}, {2, 10003, {10001}, 3}, {3, 10005, {10003}, 5},
        {5, 10004, {10005}, 4}, {1, 0, {10000}, 0},     {4, 10000, {10004}, 0},
    };
    for (const auto& c : cases) {
        view->m_findState.m_nField = c.before;
        g_find.query = "Horn";
        g_find.button = c.click;
        Command(ID_FIND);
        EXPECT_EQ(g_find.checked, c.shown) << c.before;
        EXPECT_EQ(view->m_findState.m_nField, c.after) << c.before;
    }
    g_find.ok = false;
    g_find.query = "changed";
    Command(ID_FIND);
    EXPECT_EQ(view->m_findState.m_strQuery.GetText(), "Horn");
    // Emptying both fields takes OK away again; a category text alone gives it back.
    g_find.query = "";
    Command(ID_FIND);
    // Cancel kept "Horn", so the dialog opens with a text and OK is on; it goes off only once the
    // script has emptied the field.
    EXPECT_TRUE(g_find.okEnabled);
    EXPECT_FALSE(g_find.okAfterFilling);
    g_find.category = "Fam";
    Command(ID_FIND);
    EXPECT_TRUE(g_find.okAfterFilling);
}

TEST_F(AlbumFind, AnInvalidQueryIsToldAndFindsNothing) {
    Binder()->SelectCategory(travel);
    g_find.query = "Harbour AND";
    g_find.button = 10000;
    VLClearMessageBoxes();
    Command(ID_FIND);
    // Both messages are expected in this order: the parser's complaint first, then the usual
    // report of an empty search. The parsed query must be left empty, so no half-built expression
    // remains in the state.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"This should be a parsing exception in building the parse string",
                                        NothingFound()}));
    EXPECT_TRUE(view->m_findState.m_query.IsEmpty());
}

TEST_F(AlbumFind, ShowPictureOpensTheBinsFirstPictureHidingTheServerFirst) {
    VLRegisterInProcServer("Rastrel.Document", MakeServer);
    // The file has to exist, or the view would ask the user for it before calling the server. Its
    // content does not matter, as the recording server does not open it.
    WriteNativeFile(Home() + "/PICS/HARBOUR.BMP", "x");
    Binder()->SelectBin(movieBin);
    EXPECT_EQ(State(ID_SHOW_PICTURE), 0) << "a sound and a video";
    Command(ID_SHOW_PICTURE);
    EXPECT_TRUE(g_calls.empty());

    Binder()->SelectBin(pictureBin);
    EXPECT_EQ(State(ID_SHOW_PICTURE), 1);
    // A server that is already visible must be hidden before the picture is opened and shown again
    // afterwards, which gives four calls. When it starts out hidden, the put of FALSE falls away
    // and the open call moves up to second place.
    g_visible = true;
    Command(ID_SHOW_PICTURE);
    std::vector<std::string> calls;
    for (const ServerCall& c : g_calls)
        calls.push_back(std::to_string(c.id) +
                        (c.flags == DISPATCH_PROPERTYGET   ? " get"
                         : c.flags == DISPATCH_PROPERTYPUT ? " put "
                                                           : " call ") +
                        c.text);
    EXPECT_EQ(calls, (std::vector<std::string>{"1 get", "1 put FALSE", "4 call 'C:\\PICS\\HARBOUR.BMP','',0",
                                               "1 put TRUE"}));

    // Not visible: only opened and shown; a sound object current is no picture.
    g_calls.clear();
    g_visible = false;
    Binder()->SelectObject(picture);
    Command(ID_SHOW_PICTURE);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[1].id, 4);
    g_calls.clear();
    Binder()->SelectObject(sound);
    EXPECT_EQ(State(ID_SHOW_PICTURE), 0);
    Command(ID_SHOW_PICTURE);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(AlbumFind, WallpaperTakesOnlyBitmapsInAnyCase) {
    auto* bin = NewCategory("Sky");
    travel->AddChild(bin, -1);
    auto* sky = NewVerbObject("C:\\PICS\\sky.bmp", "Sky");
    bin->AddChild(sky, -1);
    auto* gifBin = NewCategory("Clouds");
    travel->AddChild(gifBin, -1);
    auto* gif = NewVerbObject("C:\\PICS\\CLOUDS.GIF", "Clouds");
    gifBin->AddChild(gif, -1);
    // Earlier calls may already be in the layer's record, so the test counts from here instead of
    // expecting a fixed size.
    const size_t before = VLWallpaperCalls().size();
    Binder()->SelectObject(sky);
    Command(ID_WALLPAPER);
    ASSERT_EQ(VLWallpaperCalls().size(), before + 1);
    EXPECT_EQ(VLWallpaperCalls().back().path, "C:\\PICS\\sky.bmp");
    EXPECT_EQ(VLWallpaperCalls().back().flags, 3u);

    // Four ways to have no bitmap: a picture of another format, a bin holding only that picture, a
    // bin without pictures and a sound. After each the count must still be the one reached by the
    // bitmap above.
    for (SThing* target : std::vector<SThing*>{gif, gifBin, movieBin, sound}) {
        Binder()->Select(target);
        Command(ID_WALLPAPER);
        EXPECT_EQ(VLWallpaperCalls().size(), before + 1) << target->GetName().GetText();
    }
    // A bin stands for its first picture.
    Binder()->SelectBin(bin);
    Command(ID_WALLPAPER);
    EXPECT_EQ(VLWallpaperCalls().size(), before + 2);
}

TEST_F(AlbumFind, SlideShowHandsTheChoicesOnAndKeepsTheNewOnesOnlyAfterOK) {
    VLRegisterInProcServer("Rastrel.Document", MakeServer);
    VLSetModalScript(179, &AnswerSlideList);
    VLSetModalScript(180, &AnswerSlideShow);
    // The files behind the book's objects are created so that the show finds them and no question
    // about a missing file gets in the way.
    for (const char* file : {"HARBOUR.BMP", "GULLS.WAV", "GARDEN.BMP", "FERRY.AVI", "HORN.WAV", "NOTES.TXT"})
        WriteNativeFile(Home() + "/PICS/" + file, "x");
    LONG* choices = g_settings.m_slideChoices;
    // The order is wait, transition, seconds, sounds, repeat. The stored transition is one less
    // than the item in the list: 2 here appears as item 3, and item 4 picked by the script is
    // stored as 3.
    const LONG start[5] = {0, 2, 5, 1, 0};
    std::copy(std::begin(start), std::end(start), choices);
    Binder()->SelectCategory(family);

    g_slides.ok = false;
    Command(ID_SLIDE_SHOW);
    EXPECT_EQ(g_slides.lists, 1);
    EXPECT_EQ(g_slides.listed, (std::vector<std::string>{"Travel", "Family"}));
    EXPECT_EQ(g_slides.preselected, std::vector<std::string>{"Family"});
    EXPECT_EQ(g_slides.wait, 0);
    EXPECT_EQ(g_slides.transition, 3) << "the item is the choice plus 1";
    EXPECT_EQ(g_slides.seconds, "5");
    EXPECT_EQ(g_slides.sounds, 1);
    EXPECT_EQ(g_slides.repeat, 0);
    EXPECT_EQ(g_slides.shows, 0);
    EXPECT_TRUE(std::equal(std::begin(start), std::end(start), choices)) << "Cancel keeps them";

    // A fresh script accepts the list this time. The object current is in Travel, so only that
    // category is preselected, and the script's click on button 3 then brings Family into the show
    // as well.
    g_slides = SlideScript();
    Binder()->SelectObject(picture);
    Command(ID_SLIDE_SHOW);
    EXPECT_EQ(g_slides.preselected, std::vector<std::string>{"Travel"}) << "the object's category";
    EXPECT_EQ(g_slides.shows, 1);
    EXPECT_EQ(g_slides.shown, (std::vector<std::string>{"Travel", "Family"}));
    EXPECT_EQ(g_slides.showWait, 1);
    EXPECT_EQ(g_slides.showTransition, 3);
    EXPECT_EQ(g_slides.showSeconds, 7);
    EXPECT_EQ(g_slides.showSounds, 0);
    EXPECT_EQ(g_slides.showRepeat, 1);
    // What the script left in the dialog: wait turned on, item 4 less one, 7 seconds, sounds
    // turned off and repeat turned on. The show was given the same five values.
    const LONG stored[5] = {1, 3, 7, 0, 1};
    EXPECT_TRUE(std::equal(std::begin(stored), std::end(stored), choices));
    EXPECT_EQ(GetFocus(), view->m_hWnd) << "back to the view in front of the binder";

    // The next show opens with them.
    g_slides = SlideScript();
    g_slides.ok = false;
    Command(ID_SLIDE_SHOW);
    EXPECT_EQ(g_slides.wait, 1);
    EXPECT_EQ(g_slides.transition, 4);
    EXPECT_EQ(g_slides.seconds, "7");
}

TEST_F(AlbumFind, AfterASlideShowFromTheFilmStripTheStripHasTheFocus) {
    VLRegisterInProcServer("Rastrel.Document", MakeServer);
    VLSetModalScript(179, &AnswerSlideList);
    VLSetModalScript(180, &AnswerSlideShow);
    for (const char* file : {"HARBOUR.BMP", "GARDEN.BMP", "GULLS.WAV", "HORN.WAV"})
        WriteNativeFile(Home() + "/PICS/" + file, "x");
    ASSERT_TRUE(view->ShowFilmstrip());
    ASSERT_NE(Strip(), nullptr);
    Strip()->Select(family);
    // The focus is moved away from the strip first, so that finding it on the strip at the end is
    // the work of the command and not left over from before.
    view->SetFocus();
    Command(ID_SLIDE_SHOW);
    EXPECT_EQ(g_slides.preselected, std::vector<std::string>{"Family"});
    EXPECT_EQ(g_slides.shows, 1);
    EXPECT_EQ(GetFocus(), Strip()->m_hWnd);
}

TEST_F(AlbumFind, APictureWhoseFileIsNotFoundIsNotShown) {
    VLRegisterInProcServer("Rastrel.Document", MakeServer);
    VLSetModalScript(185, &GiveUpMissingFile);
    g_missingAsked = 0;
    Binder()->SelectObject(picture);
    Command(ID_SHOW_PICTURE);
    EXPECT_EQ(g_missingAsked, 1) << "the user is asked for the file";
    // Giving up the search ends the command before the server is touched: not even its visibility
    // is asked for.
    EXPECT_TRUE(g_calls.empty());
}
