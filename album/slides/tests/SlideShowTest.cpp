// The slide show against a recording image server: the exact calls, their order and arguments, the pace on
// the manual clock, sounds that hold the next slide, and a server that fails.

#include "SlideTestBook.h"

#include "slides/SSlideShowDialog.h"

#include "base/Handle.h"
#include "gdi/SystemMetrics.h"
#include "ui/Dialogs.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the slide show dialog against an Automation server that does no drawing and writes down the
// calls it gets, with the clock's tick. SetUp registers that server before it makes the show,
// which picks it up on construction. DoModal then calls Drive, which notes the start tick and runs
// the test's m_drive; this moves the manual clock and presses keys until the show closes.
// Afterwards the tests read g_calls through Texts, Shown, ShownAt and Effects. The globals are
// shared by server and tests, so SetUp resets them, and a test that runs several shows clears
// g_calls between them.
struct Call {
    std::string text; // name and arguments, each written by its type
    DWORD at;         // the clock's tick count when it came
};

// Global because MakeRecorder is a plain function with no way to pass the test object to the
// server it makes.
std::vector<Call> g_calls;
// The show whose window the server is handed.
const CWnd* g_show = nullptr;
// The server raises from every call, or from the calls of one dispid only.
bool g_raiseAll = false;
// 0 means none, as the calls named in Invoke start at dispid 1.
DISPID g_raiseOn = 0;

// The type is part of the text, so a short sent as a long makes a test fail: 5 as VT_I2 gives "5",
// as VT_I4 "long 5". The show's window handle differs from run to run and is therefore written as
// "window"; this needs g_show to point at the running show.
std::string Arg(const VARIANT& v) {
    switch (v.vt) {
    case VT_BSTR:
        return "'" + v.bstrVal.str() + "'";
    case VT_I2:
        return std::to_string(v.iVal);
    case VT_I4:
        return g_show && DWORD(v.lVal) == VLHandleToDword(g_show->m_hWnd) ? "window"
                                                                          : "long " + std::to_string(v.lVal);
    case VT_BOOL:
        return v.boolVal ? "TRUE" : "FALSE";
    default:
        return "vt " + std::to_string(v.vt);
    }
}

class RecordingServer : public VLDispatchServer {
public:
    SCODE Invoke(DISPID id, WORD wFlags, VARIANT* args, UINT nArgs, VARIANT* result) override {
        // Indexed by dispid, with blanks at 0 and 3 for numbers that have no name here. An id
        // outside 0 to 8 is written out, for example "dispid 9", so an unexpected call still shows
        // up in the comparison.
        static const char* const names[] = {
            "",          "Visible",          "SaveFileAs", "", "OpenFile", "SetSlideMode", "ShowSlideFile",
            "LoadToMap", "AttachSlideWindow"};
        std::string text = id >= 0 && id <= 8 ? names[id] : "dispid " + std::to_string(id);
        if (wFlags == DISPATCH_PROPERTYPUT) {
            text += "=" + (nArgs ? Arg(args[0]) : std::string());
        } else {
            text += "(";
            // Written in the order of the array, args[0] first; in ShowSlideFile that is the file
            // name.
            for (UINT i = 0; i < nArgs; ++i)
                text += (i ? ", " : "") + Arg(args[i]);
            text += ")";
        }
        // Recorded before the raise below, so a call that fails is still found in g_calls. The
        // tests of a failing server depend on this order.
        g_calls.push_back({text, GetTickCount()});
        if (g_raiseAll || id == g_raiseOn) AfxThrowOleDispatchException(7, "The image server failed.");
        if (result) {
            result->vt = VT_ERROR;
            result->scode = 0;
        }
        return 0;
    }
};

VLDispatchServer* MakeRecorder() {
    return new RecordingServer;
}

// The show's messages as they are handled, counted.
class CountingShow : public SSlideShowDialog {
public:
    // Counts before the base class handles the message, because handling it may close the show.
    // Timer 2 is the sound poll and any other timer id counts as the slide timer. An IDOK command
    // is one step, whether it comes from a key or from the show itself.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER) ++timers[wParam == 2 ? 1 : 0];
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) ++steps;
        return SSlideShowDialog::WindowProc(message, wParam, lParam);
    }
    int timers[2] = {0, 0}; // slide timer, sound poll
    int steps = 0;
};

class SlideShow : public SlideTestBook {
protected:
    void SetUp() override {
        SlideTestBook::SetUp();
        g_calls.clear();
        g_raiseAll = false;
        g_raiseOn = 0;
        // After the application, whose own picture server it replaces.
        VLRegisterInProcServer("Rastrel.Document", MakeRecorder);
        VLSetModalScript(180, &SlideShow::Drive, this);
        VLSetModalScript(185, &SlideShow::AnswerMissing, this);
        // It takes the application's image server when it is made.
        show = std::make_unique<CountingShow>();
        g_show = show.get();
    }
    void TearDown() override {
        // Cleared first because it points into the show. The show in turn goes before the base
        // class releases the application and the document, whose image server and categories it
        // has been using.
        g_show = nullptr;
        show.reset();
        SlideTestBook::TearDown();
    }

    // Runs the show over the categories; the drive acts on it once it shows.
    INT_PTR Run(std::vector<SCategory*> categories, std::function<void()> drive = nullptr) {
        for (SCategory* c : categories)
            show->m_slides.AddTail(c);
        // Without a drive of its own a test lets the show run to its end, for at most 60 s of the
        // manual clock.
        m_drive = drive ? drive : [this] { PumpUntilClosed(60000); };
        return show->DoModal();
    }
    // Runs the clock in small steps until the show closes or ms have passed.
    void PumpUntilClosed(DWORD ms) {
        // The 10 ms step sets how fine the recorded times are: a 500 ms timer falls due exactly
        // after 50 steps, so tests can compare ticks for equality.
        for (DWORD t = 0; t < ms && !show->IsClosing(); t += 10)
            PumpTimers(10);
    }
    // The same loop as PumpUntilClosed; tests use this one to let a given time pass while the show
    // is expected to stay open.
    void Pump(DWORD ms) {
        for (DWORD t = 0; t < ms && !show->IsClosing(); t += 10)
            PumpTimers(10);
    }
    void Type(int vk, const char* text) {
        VLPressKeyForTest(show->m_hWnd, vk, 0, text);
        // Handles the key without moving the clock, so what the key causes is recorded at the tick
        // at which it was typed.
        PumpTimers(0);
    }
    // A key as the modal loop hands it on: the dialog manager sees it first.
    void TypeIntoTheLoop(int vk, const char* text) {
        VLPressKeyForTest(show->m_hWnd, vk, 0, text);
        MSG m;
        // The test for closing comes first, so no further message is taken from the queue once the
        // show is ending.
        while (!show->IsClosing() && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            // IsDialogMessage turns Enter and Escape into dialog commands. What it has handled
            // must not be dispatched again; only the rest goes the usual way.
            if (!IsDialogMessage(show->m_hWnd, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        }
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const Call& c : g_calls)
            t.push_back(c.text);
        return t;
    }
    // The shown files' effects, and the times they came, from the start of the show->
    std::vector<int> Effects() const {
        std::vector<int> e;
        for (const Call& c : g_calls)
            if (c.text.rfind("ShowSlideFile(", 0) == 0) {
                // The effect is the third of four arguments, so it lies between the last two
                // separators. For "ShowSlideFile('C:\PICS\C.BMP', '', 2, 0)" the last one precedes
                // 0, the one before it precedes 2, and the cut gives 2. Searching from the end
                // keeps a comma in a file name from mattering.
                const size_t comma = c.text.rfind(", ");
                const size_t before = c.text.rfind(", ", comma - 1);
                e.push_back(std::stoi(c.text.substr(before + 2, comma - before - 2)));
            }
        return e;
    }
    // Times count from the tick Drive noted, so a slide that is up before the clock first moves
    // has time 0.
    std::vector<DWORD> ShownAt() const {
        std::vector<DWORD> at;
        for (const Call& c : g_calls)
            if (c.text.rfind("ShowSlideFile(", 0) == 0) at.push_back(c.at - m_start);
        return at;
    }
    // The prefix "ShowSlideFile('" is 15 characters long, so the name starts at 15 and runs to the
    // next quote. File names in these tests must therefore contain no quote.
    std::vector<std::string> Shown() const {
        std::vector<std::string> files;
        for (const Call& c : g_calls)
            if (c.text.rfind("ShowSlideFile('", 0) == 0)
                files.push_back(c.text.substr(15, c.text.find('\'', 15) - 15));
        return files;
    }

    static void Drive(HWND, void* context) {
        auto* self = static_cast<SlideShow*>(context);
        // Taken before the drive runs, since the drive moves the clock and all the times are
        // measured from here.
        self->m_start = GetTickCount();
        self->m_drive();
    }
    // The nth question gets the nth entry of m_missingAnswers, and Cancel once the entries run
    // out. The count goes up either way, so a test can also check how often the show asked.
    static void AnswerMissing(HWND hDlg, void* context) {
        auto* self = static_cast<SlideShow*>(context);
        const size_t n = self->m_missingShown++;
        const int id = n < self->m_missingAnswers.size() ? self->m_missingAnswers[n] : IDCANCEL;
        VLClickButtonForTest(GetDlgItem(hDlg, id));
    }

    // Held by pointer because it has to be made after the recorder is registered and destroyed
    // before the application.
    std::unique_ptr<CountingShow> show;
    std::function<void()> m_drive;
    DWORD m_start = 0;
    std::vector<int> m_missingAnswers;
    size_t m_missingShown = 0;
};

} // namespace

TEST_F(SlideShow, TwoCategoriesMakeExactlyTheseCalls) {
    // Trips: Alps (two pictures and a sound), Coast (one picture). Family: Home (nothing), Garden and Shed,
    // whose pictures are missing: the first is answered OK, the second Cancel.
    SCategory* trips = AddCategory("Trips", {{"Alps", {"A1.BMP", "A2.BMP", "S.WAV"}}, {"Coast", {"C.BMP"}}});
    SCategory* family =
        AddCategory("Family", {{"Home", {}}, {"Garden", {"G.BMP"}}, {"Shed", {"H.BMP"}}}, {"G.BMP", "H.BMP"});
    // Used in the order of the questions: OK for G.BMP in Garden, Cancel for H.BMP in Shed.
    m_missingAnswers = {IDOK, IDCANCEL};
    show->m_nTransition = -1;
    show->m_bWait = FALSE;
    EXPECT_EQ(Run({trips, family}), IDOK);

    // Alps has two pictures and its last one is shown. The effects count 1 and 2 for Alps and
    // Coast; the change of category takes 3 and the empty bin Home takes 4, so Garden gets 5. A
    // missing picture answered OK is still sent to the server, one answered Cancel is not, and a
    // Visible pair appears for both.
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "AttachSlideWindow(window, 5)",
                           "ShowSlideFile('C:\\PICS\\A2.BMP', '', 1, 0)",
                           "ShowSlideFile('C:\\PICS\\C.BMP', '', 2, 0)",
                           "Visible=FALSE",
                           "Visible=TRUE",
                           "ShowSlideFile('C:\\PICS\\G.BMP', '', 5, 0)",
                           "Visible=FALSE",
                           "Visible=TRUE",
                           "SetSlideMode(0)",
                       }));
    // The empty bin Home still takes its 500 ms, between Coast and Garden.
    EXPECT_EQ(ShownAt(), (std::vector<DWORD>{0, 500, 1500}));
    EXPECT_EQ(m_missingShown, 2u) << "each missing picture asked for once";
    // The sound's m_playMs is still 0, so it is over as soon as it starts and does not delay
    // Coast.
    EXPECT_EQ(Sound(trips, 0)->m_verbs, std::vector<LONG>{0})
        << "the bin's sound played with the primary verb";
    EXPECT_TRUE(VLMessageBoxes().empty());
}

TEST_F(SlideShow, EscapeEndsTheShowThroughTheServer) {
    SCategory* trips = AddCategory("Trips", {{"Alps", {"A.BMP"}}, {"Coast", {"C.BMP"}}});
    show->m_bWait = TRUE;
    EXPECT_EQ(Run({trips},
                  [this] {
                      // Five seconds without a key: a show that waits for the user must still be
                      // on its first slide.
                      Pump(5000);
                      Type(VK_ESCAPE, "\x1b");
                  }),
              IDCANCEL);
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"AttachSlideWindow(window, 5)",
                                        "ShowSlideFile('C:\\PICS\\A.BMP', '', 0, 0)", "SetSlideMode(0)"}));
}

TEST_F(SlideShow, AnEmptyListEndsBeforeAnythingShows) {
    EXPECT_EQ(Run({}), IDCANCEL);
    // Even with nothing to show, the attached window is given back with SetSlideMode(0).
    EXPECT_EQ(Texts(), (std::vector<std::string>{"AttachSlideWindow(window, 5)", "SetSlideMode(0)"}));
}

TEST_F(SlideShow, EffectsCycleOrStayFixed) {
    struct Case {
        int transition;
        std::vector<int> effects;
    } cases[] = {
        // Twelve bins of one category, then one more in a second: the category change takes a number too.
        {-1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 4}},
        {0, std::vector<int>(13, 0)},
        {7, std::vector<int>(13, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transition);
        g_calls.clear();
        std::vector<Bin> bins;
        static const char* const names[] = {"P1.BMP", "P2.BMP", "P3.BMP", "P4.BMP",  "P5.BMP",  "P6.BMP",
                                            "P7.BMP", "P8.BMP", "P9.BMP", "P10.BMP", "P11.BMP", "P12.BMP"};
        for (const char* n : names)
            bins.push_back({n, {n}});
        SCategory* many = AddCategory("Many", bins);
        SCategory* one = AddCategory("One", {{"Last", {"L.BMP"}}});
        // Each case needs a show that has not run yet, so it makes its own instead of using the
        // one from SetUp.
        CountingShow run;
        run.m_nTransition = c.transition;
        run.m_bWait = FALSE;
        run.m_slides.AddTail(many);
        run.m_slides.AddTail(one);
        // Pump and PumpUntilClosed watch the show made in SetUp, so the loop is written out here
        // to watch run. 13 slides of 500 ms need about 6.5 s of the 20 s allowed.
        m_drive = [&] {
            for (DWORD t = 0; t < 20000 && !run.IsClosing(); t += 10)
                PumpTimers(10);
        };
        EXPECT_EQ(run.DoModal(), IDOK);
        // With -1 the numbers run from 1 to 10 and start over, so the twelve bins end on 2; the
        // change of category uses up 3 and Last gets 4. A fixed transition is passed on unchanged,
        // 0 included.
        EXPECT_EQ(Effects(), c.effects);
    }
}

TEST_F(SlideShow, ThePaceFollowsTheSecondsOnTheClock) {
    struct Case {
        int seconds;
        // The expected time per slide in ms. 0 seconds does not mean no pause but half a second.
        DWORD step;
    } cases[] = {{0, 500}, {3, 3000}, {1, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        g_calls.clear();
        SCategory* a = AddCategory("A", {{"1", {"A1.BMP"}}, {"2", {"A2.BMP"}}});
        SCategory* b = AddCategory("B", {{"3", {"B3.BMP"}}, {"4", {"B4.BMP"}}});
        CountingShow run;
        run.m_bWait = FALSE;
        run.m_nSeconds = c.seconds;
        run.m_slides.AddTail(a);
        run.m_slides.AddTail(b);
        m_drive = [&] {
            for (DWORD t = 0; t < 60000 && !run.IsClosing(); t += 10)
                PumpTimers(10);
        };
        EXPECT_EQ(run.DoModal(), IDOK);
        // The step from slide 2 to slide 3 crosses into category B and takes no longer than the
        // others, although it uses up an effect number.
        EXPECT_EQ(ShownAt(), (std::vector<DWORD>{0, c.step, 2 * c.step, 3 * c.step}));
        // The show ends one step after the last slide.
        EXPECT_EQ(g_calls.back().text, "SetSlideMode(0)");
        // For 3 seconds the four slides start at 0, 3000, 6000 and 9000, and the last keeps its
        // full time, so the end comes at 12000.
        EXPECT_EQ(g_calls.back().at - m_start, 4 * c.step);
    }
}

TEST_F(SlideShow, WaitingForTheUserAdvancesOnlyOnEnter) {
    SCategory* trips = AddCategory("Trips", {{"Alps", {"A.BMP"}}, {"Coast", {"C.BMP"}}});
    show->m_bWait = TRUE;
    std::vector<size_t> seen;
    EXPECT_EQ(Run({trips},
                  [&] {
                      // Ten seconds pass with no key before and after the first Enter; the counts
                      // 1, 2, 2 show that the clock alone moves nothing.
                      Pump(10000);
                      seen.push_back(Shown().size());
                      Type(VK_RETURN, "\r");
                      seen.push_back(Shown().size());
                      Pump(10000);
                      seen.push_back(Shown().size());
                      // Enter on the last slide has no next one to go to, so it ends the show with
                      // IDOK.
                      Type(VK_RETURN, "\r");
                      Pump(100);
                  }),
              IDOK);
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 2}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"C:\\PICS\\A.BMP", "C:\\PICS\\C.BMP"}));
    EXPECT_EQ(ShownAt(), (std::vector<DWORD>{0, 10000}));
}

TEST_F(SlideShow, EnterCutsTheSlideShort) {
    SCategory* trips =
        AddCategory("Trips", {{"Alps", {"A.BMP"}}, {"Coast", {"C.BMP"}}, {"Hills", {"D.BMP"}}});
    show->m_bWait = FALSE;
    show->m_nSeconds = 3;
    EXPECT_EQ(Run({trips},
                  [&] {
                      Pump(1000);
                      // Alps would have stayed until 3000. Coast comes at 1000 instead, and Hills
                      // 3000 later at 4000; a timer left running from Alps would bring Hills at
                      // 3000.
                      Type(VK_RETURN, "\r");
                      PumpUntilClosed(60000);
                  }),
              IDOK);
    // Enter starts the next slide's full time afresh.
    EXPECT_EQ(ShownAt(), (std::vector<DWORD>{0, 1000, 4000}));
}

TEST_F(SlideShow, EnterThroughTheDialogManagerAlsoStartsTheFullTime) {
    SCategory* trips =
        AddCategory("Trips", {{"Alps", {"A.BMP"}}, {"Coast", {"C.BMP"}}, {"Hills", {"D.BMP"}}});
    show->m_bWait = FALSE;
    show->m_nSeconds = 3;
    EXPECT_EQ(Run({trips},
                  [&] {
                      Pump(1000);
                      // Here the window gets a command rather than the key itself, so the timer
                      // has to be restarted on this path too.
                      TypeIntoTheLoop(VK_RETURN, "\r");
                      // Takes the clock from 1000 to 4000, just far enough for Hills to appear
                      // before Escape.
                      Pump(3000);
                      TypeIntoTheLoop(VK_ESCAPE, "\x1b");
                  }),
              IDCANCEL);
    // Coast gets its 3 s from the Enter, not what was left of the timer Alps started; Escape still ends
    // the show.
    EXPECT_EQ(ShownAt(), (std::vector<DWORD>{0, 1000, 4000}));
    EXPECT_EQ(g_calls.back().text, "SetSlideMode(0)");
}

TEST_F(SlideShow, RepeatStartsAgainFromTheFirstCategory) {
    SCategory* a = AddCategory("A", {{"1", {"A.BMP"}}});
    SCategory* b = AddCategory("B", {{"2", {"B.BMP"}}, {"3", {"C.BMP"}}});
    show->m_bWait = FALSE;
    show->m_bRepeat = TRUE;
    EXPECT_EQ(Run({a, b},
                  [&] {
                      // At 500 ms a slide, 3200 ms covers the starts at 0, 500 and so on to 3000.
                      // That is seven slides: two full rounds of three and the first one again.
                      Pump(3200);
                      Type(VK_ESCAPE, "\x1b");
                  }),
              IDCANCEL);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"C:\\PICS\\A.BMP", "C:\\PICS\\B.BMP", "C:\\PICS\\C.BMP",
                                                 "C:\\PICS\\A.BMP", "C:\\PICS\\B.BMP", "C:\\PICS\\C.BMP",
                                                 "C:\\PICS\\A.BMP"}));
    EXPECT_EQ(g_calls.back().text, "SetSlideMode(0)");
}

TEST_F(SlideShow, ABinsSoundHoldsTheNextSlideUntilItEnds) {
    struct Case {
        const char* what;
        // A different name for each case, because AddCategory writes the files to disk and one
        // left by an earlier case would make a missing sound exist.
        const char* sound;
        BOOL sounds;
        bool missing;
        DWORD secondAt;
        std::vector<LONG> verbs;
    } cases[] = {
        {"plays 2 s", "S1.WAV", TRUE, false, 2000, {0}},
        {"file missing", "S2.WAV", TRUE, true, 500, {}},
        {"sounds off", "S3.WAV", FALSE, false, 500, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_calls.clear();
        SCategory* trips =
            AddCategory("Trips", {{"Alps", {"A.BMP", c.sound}}, {"Coast", {"C.BMP"}}},
                        c.missing ? std::vector<const char*>{c.sound} : std::vector<const char*>{});
        // Has to be set before the show runs, since TestSound works out its end from it at the
        // moment the verb starts it.
        Sound(trips, 0)->m_playMs = 2000;
        CountingShow run;
        run.m_bWait = FALSE;
        run.m_bSounds = c.sounds;
        run.m_slides.AddTail(trips);
        m_drive = [&] {
            for (DWORD t = 0; t < 60000 && !run.IsClosing(); t += 10)
                PumpTimers(10);
        };
        EXPECT_EQ(run.DoModal(), IDOK);
        // The slide timer at 500 finds the 2 s sound running, and the 100 ms poll takes over.
        // TestSound counts as ended once the clock reaches its end, so the poll at 2000 already
        // brings the next slide.
        EXPECT_EQ(ShownAt(), (std::vector<DWORD>{0, c.secondAt}));
        EXPECT_EQ(Sound(trips, 0)->m_verbs, c.verbs);
    }
}

TEST_F(SlideShow, APlayingSoundIsPolledAndEscapeStillEndsTheShow) {
    SCategory* trips = AddCategory("Trips", {{"Alps", {"A.BMP", "S.WAV"}}, {"Coast", {"C.BMP"}}});
    Sound(trips, 0)->m_playMs = 60000;
    show->m_bWait = FALSE;
    DWORD escapedAt = 0;
    EXPECT_EQ(Run({trips},
                  [&] {
                      Pump(10500);
                      escapedAt = GetTickCount() - m_start;
                      Type(VK_ESCAPE, "\x1b");
                  }),
              IDCANCEL);
    // The slide timer once at 500 ms, then the 100-ms poll until Escape: no stream of posted steps.
    EXPECT_EQ(show->timers[0], 1);
    // From 500 to 10500 there is room for 100 polls; the range leaves a little play at both ends.
    EXPECT_GE(show->timers[1], 95);
    EXPECT_LE(show->timers[1], 101);
    // A show that posted itself a step over and over while waiting for the sound would run this
    // count far up.
    EXPECT_LE(show->steps, 2);
    EXPECT_EQ(Shown(), std::vector<std::string>{"C:\\PICS\\A.BMP"});
    ASSERT_EQ(g_calls.back().text, "SetSlideMode(0)");
    EXPECT_EQ(g_calls.back().at - m_start, escapedAt) << "Escape ends the show at once";
    // The clock is at 10.5 s of the sound's 60 s: closing the show does not wait for the sound.
    EXPECT_TRUE(Sound(trips, 0)->IsRunning()) << "the sound was still playing";
}

TEST_F(SlideShow, EnterDoesNotSkipAPlayingSound) {
    SCategory* trips = AddCategory("Trips", {{"Alps", {"A.BMP", "S.WAV"}}, {"Coast", {"C.BMP"}}});
    Sound(trips, 0)->m_playMs = 3000;
    show->m_bWait = TRUE;
    EXPECT_EQ(Run({trips},
                  [&] {
                      Pump(1000);
                      Type(VK_RETURN, "\r");
                      Pump(1000);
                      EXPECT_EQ(Shown().size(), 1u) << "the sound still plays";
                      // The sound ends at 3000 and the earlier Enter brings Coast. Coast then
                      // waits for the user, so this runs its full 5 s and a second Enter is needed
                      // to finish.
                      PumpUntilClosed(5000);
                      if (!show->IsClosing()) Type(VK_RETURN, "\r");
                  }),
              IDOK);
    // The Enter typed at 1 s moves on once the sound has ended, within one poll.
    ASSERT_EQ(ShownAt().size(), 2u);
    // A range and not an exact time, because the next slide comes with the first poll after the
    // sound's end, up to 100 ms later.
    EXPECT_GE(ShownAt()[1], 3000u);
    EXPECT_LE(ShownAt()[1], 3100u);
}

TEST_F(SlideShow, AServerWhoseCallsFailIsReportedOnceAndTheShowCloses) {
    SCategory* trips = AddCategory("Trips", {{"Alps", {"A.BMP"}}});
    g_raiseAll = true;
    EXPECT_EQ(Run({trips}), IDCANCEL);
    // Both recorded calls fail, the attach and the SetSlideMode(0) that ends the show, yet the
    // user sees one message.
    EXPECT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"AttachSlideWindow(window, 5)", "SetSlideMode(0)"}));
}

TEST_F(SlideShow, EscapeClosesTheShowWhenEndingItFails) {
    SCategory* trips = AddCategory("Trips", {{"Alps", {"A.BMP"}}, {"Coast", {"C.BMP"}}});
    // Dispid 5 is SetSlideMode, so the show itself runs normally and just the call that ends it
    // raises.
    g_raiseOn = 5;
    show->m_bWait = TRUE;
    EXPECT_EQ(Run({trips},
                  [&] {
                      Pump(1000);
                      Type(VK_ESCAPE, "\x1b");
                  }),
              IDCANCEL);
    EXPECT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(g_calls.back().text, "SetSlideMode(0)");
}

TEST_F(SlideShow, AFailingPictureCallEndsTheShow) {
    SCategory* trips = AddCategory("Trips", {{"Alps", {"A.BMP"}}, {"Coast", {"C.BMP"}}});
    // Dispid 6 is ShowSlideFile. The first picture fails, Coast is not tried, and SetSlideMode(0)
    // is still sent.
    g_raiseOn = 6;
    show->m_bWait = FALSE;
    EXPECT_EQ(Run({trips}), IDCANCEL);
    EXPECT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"AttachSlideWindow(window, 5)",
                                        "ShowSlideFile('C:\\PICS\\A.BMP', '', 0, 0)", "SetSlideMode(0)"}));
}

TEST_F(SlideShow, TheShowCoversTheScreenInBlack) {
    SCategory* trips = AddCategory("Trips", {{"Alps", {"A.BMP"}}});
    show->m_bWait = TRUE;
    std::vector<DWORD> pixels;
    int cx = 0, cy = 0;
    RECT where{};
    EXPECT_EQ(Run({trips},
                  [&] {
                      // Gives the show time to paint before its pixels are read.
                      Pump(100);
                      GetWindowRect(show->m_hWnd, &where);
                      EXPECT_TRUE(VLComposeWindowForTest(show->m_hWnd, pixels, cx, cy));
                      Type(VK_ESCAPE, "\x1b");
                  }),
              IDCANCEL);
    EXPECT_EQ(where.left, 0);
    EXPECT_EQ(where.top, 0);
    EXPECT_EQ(cx, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(cy, GetSystemMetrics(SM_CYSCREEN));
    size_t black = 0;
    // The top byte of a pixel is not colour and is masked off. The recorder draws no picture, so
    // what is composed here is the show's own window.
    for (DWORD p : pixels)
        black += (p & 0xFFFFFF) == 0;
    EXPECT_EQ(black, pixels.size()) << "no caption, no frame, no controls: all black";
}
