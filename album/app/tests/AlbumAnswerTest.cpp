// The answer to a waiting calendar program: which selections can be returned, the record as an outside
// reader decodes it, the message to the caller's window, the close while a caller waits, and the members
// that build a book.

#include "AlbumViewFixture.h"

#include "app/PictureResult.h"

#include "base/DosPath.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Holds the wParam of each WM_PICTURE_RESULT in order of arrival. In these tests 1 means a picture
// was returned and 0 that there is none. Comparing with a one-element vector checks the value and
// also that the caller was answered exactly once. SetUp has to clear it, because it outlives a
// single test.
std::vector<WPARAM> g_answers;

LRESULT CALLBACK CallerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PICTURE_RESULT) {
        g_answers.push_back(wp);
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

// Read at the moment a box is asked, so a test can change the answer between two closes without
// installing the answerer again.
int g_boxAnswer = IDYES;
int AnswerScripted(const char*, const char*, UINT, void*) {
    return g_boxAnswer;
}

// Runs the outside reader on a record and returns what it prints. The path goes between single
// quotes in a shell command, so it must not contain one. If the command cannot be started the
// result is empty, which makes the comparisons in the tests fail rather than pass.
std::string RunReader(const std::string& path) {
    const std::string cmd = std::string("/usr/bin/python3 ") + VL_ANSWER_READER + " '" + path + "'";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[1024];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

class AlbumAnswer : public AlbumView {
protected:
    // The base part comes first because app, doc, view and frame are used right after it. FillBook
    // has to run before the picture gets its path, and the three document members at the end are
    // what make a caller count as waiting.
    void SetUp() override {
        AlbumView::SetUp();
        g_answers.clear();
        VLClearMessageBoxes();
        g_boxAnswer = IDYES;
        VLSetMessageBoxAnswerer(&AnswerScripted);
        // Without this flag command 32827 stays disabled, even with a picture selected and a
        // caller waiting.
        app->m_bAutomated = TRUE;
        FillBook();
        // The picture's file is really there, so locating it asks nothing.
        const std::string file = Scratch("HARBOUR.BMP");
        WriteNativeFile(file, "BM");
        picture->SetFilePath(VLNativeToDos(file));
        WNDCLASS wc{};
        wc.lpfnWndProc = CallerProc;
        wc.lpszClassName = "AnswerCaller";
        // The result is not checked: SetUp runs for each test, and the class may still be
        // registered from an earlier one with the same window procedure.
        RegisterClass(&wc);
        caller = CreateWindowEx(0, "AnswerCaller", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
        result = Scratch("answer.bin");
        doc->m_hCallerWnd = caller;
        // The document gets the DOS form of the path, while result keeps the native form for the
        // Python reader and ReadNativeFile.
        doc->m_strResultFile = VLNativeToDos(result);
        doc->m_bAnswered = FALSE;
    }
    // A test may have destroyed the caller itself, so the window is checked before it is destroyed
    // here. The answerer is taken out so that the scripted reply does not carry over into other
    // tests.
    void TearDown() override {
        VLSetMessageBoxAnswerer(nullptr);
        if (caller && IsWindow(caller)) DestroyWindow(caller);
        AlbumView::TearDown();
    }
    // Has to run between an action and a look at g_answers, since the answer waits in the queue
    // until it is dispatched to CallerProc. The filter takes messages for caller alone; those for
    // another window stay where they are.
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, caller, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    // Asks for the command's state as a menu or button update does, through the frame's command
    // routing. TRUE disables a command for which no handler is found.
    int Enabled32827() {
        RecordingCmdUI ui;
        ui.m_nID = 32827;
        ui.DoUpdate(frame, TRUE);
        return ui.enabled;
    }
    HWND caller = nullptr;
    std::string result;
};

// The command needs three things together: a picture selected directly or through its bin,
// m_bAnswered FALSE and m_bAutomated TRUE. The table varies the selection; the two checks after it
// take away one of the other conditions at a time.
TEST_F(AlbumAnswer, OnlyAPictureCanBeReturnedAndOnlyToAWaitingCaller) {
    struct Case {
        const char* what;
        SThing* selected;
        bool selectedPicture;
        int enabled;
    };
    const Case cases[] = {
        {"nothing", nullptr, false, 0},
        {"the picture", picture, true, 1},
        {"a sound", sound, false, 0},
        {"a bin holding a picture", pictureBin, true, 1},
        {"a bin with a video and a sound", movieBin, false, 0},
        {"a bin with another file", otherBin, false, 0},
        {"a category", travel, false, 0},
    };
    for (const Case& c : cases) {
        view->GetInterfaceWnd()->Select(c.selected);
        EXPECT_EQ(doc->IsPictureSelected(), c.selectedPicture) << c.what;
        EXPECT_EQ(Enabled32827(), c.enabled) << c.what;
    }
    view->GetInterfaceWnd()->Select(picture);
    doc->m_bAnswered = TRUE;
    EXPECT_EQ(Enabled32827(), 0) << "no caller waits";
    // Put back to waiting, so that the last check can fail on m_bAutomated alone.
    doc->m_bAnswered = FALSE;
    app->m_bAutomated = FALSE;
    EXPECT_EQ(Enabled32827(), 0) << "a program the user started";
}

TEST_F(AlbumAnswer, TheRecordNamesTheObjectSoThatItCanBeSelectedAgain) {
    // Selected as an object, and through its bin: the same numbers either way.
    for (SThing* selected : {static_cast<SThing*>(picture), static_cast<SThing*>(pictureBin)}) {
        g_answers.clear();
        doc->m_bAnswered = FALSE;
        view->GetInterfaceWnd()->Select(selected);
        doc->ReturnSelectedPicture();
        Pump();
        // The braces make a vector with the single element 1, not a vector of length one filled
        // with zero. A second message would fail here as well.
        ASSERT_EQ(g_answers, std::vector<WPARAM>{1});
        EXPECT_TRUE(doc->m_bAnswered);
        CRect r;
        frame->GetWindowRect(&r);
        char expect[2048];
        // The numbers run from the outside in: category, bin, object. The rectangle is that of the
        // main window, read after the answer, so the window must not move in between. The casts to
        // long match %ld whatever the width of the rectangle's fields.
        std::snprintf(expect, sizeof expect,
                      "size 540\npicture %s\nrect %ld %ld %ld %ld\nnumbers %d %d %d\nbook %s\n",
                      picture->GetFileName().GetText().c_str(), long(r.left), long(r.top), long(r.right),
                      long(r.bottom), travel->GetNumber(), pictureBin->GetNumber(), picture->GetNumber(),
                      doc->GetPathName().c_str());
        EXPECT_EQ(RunReader(result), expect);
    }
    // If the object's number were 1, a record that wrote a fixed 1 would pass the comparison above
    // unnoticed.
    EXPECT_NE(picture->GetNumber(), 1) << "the fixture must tell the object's number from the first";
}

TEST_F(AlbumAnswer, TheCommandTheFilmStripsReturnButtonSendsTheMainWindowAnswersTheCaller) {
    view->GetInterfaceWnd()->Select(picture);
    // SendMessage returns once the command has been handled, so the record is written by then; the
    // message to the caller still needs Pump.
    frame->SendMessage(WM_COMMAND, 32827, 0);
    Pump();
    EXPECT_EQ(g_answers, std::vector<WPARAM>{1});
    EXPECT_TRUE(doc->m_bAnswered);
}

TEST_F(AlbumAnswer, APathTooLongForTheRecordIsHandedOverEmpty) {
    std::string dir = Scratch("long");
    // Each step adds 27 characters until the DOS form of the folder has at least 290. With the 12
    // characters of the file part the whole path has at least 302, which is past the 299 asserted
    // below.
    while (VLNativeToDos(dir).GetLength() < 290)
        dir += "/abcdefghijklmnopqrstuvwxyz";
    const std::string file = dir + "/PICTURE.BMP";
    WriteNativeFile(file, "BM");
    picture->SetFilePath(VLNativeToDos(file));
    ASSERT_GT(picture->GetFileName().GetText().GetLength(), 299);
    view->GetInterfaceWnd()->Select(picture);
    doc->ReturnSelectedPicture();
    Pump();
    EXPECT_EQ(g_answers, std::vector<WPARAM>{1});
    const std::string out = RunReader(result);
    // Nothing stands between "picture " and the line end, so the path is empty rather than cut
    // short. The caller is still told 1, and the rest of the record follows as usual.
    EXPECT_NE(out.find("picture \nrect"), std::string::npos) << out;
}

// Only the message is lost when the window is gone: the record is still written in its full 540
// bytes and the document counts the caller as answered.
TEST_F(AlbumAnswer, NoAnswerReachesAWindowThatIsGone) {
    view->GetInterfaceWnd()->Select(picture);
    DestroyWindow(caller);
    doc->ReturnSelectedPicture();
    Pump();
    EXPECT_TRUE(g_answers.empty());
    EXPECT_TRUE(doc->m_bAnswered);
    EXPECT_EQ(ReadNativeFile(result).size(), 540u);
}

TEST_F(AlbumAnswer, AnAnswerThatCannotBeWrittenIsSaidAndTheCallerStillWaits) {
    view->GetInterfaceWnd()->Select(picture);
    struct Case {
        const char* what;
        std::string file;
    };
    // The two cases fail at different moments. The first file cannot be opened because its folder
    // is missing; /dev/full opens normally on Linux but refuses the data when it is written.
    const Case cases[] = {{"no such folder", Scratch("missing/answer.bin")}, {"a full disc", "/dev/full"}};
    for (const Case& c : cases) {
        VLClearMessageBoxes();
        doc->m_strResultFile = VLNativeToDos(c.file);
        // Guards the test itself: a path that had no DOS form would come out empty, and the write
        // would then fail for a reason other than the one named.
        ASSERT_FALSE(doc->m_strResultFile.IsEmpty()) << c.what;
        doc->ReturnSelectedPicture();
        Pump();
        EXPECT_TRUE(g_answers.empty()) << c.what;
        EXPECT_FALSE(doc->m_bAnswered) << c.what;
        ASSERT_EQ(VLMessageBoxes().size(), 1u) << c.what;
        // The first three characters of the resource string are not part of the text the box
        // shows, so they are cut off before comparing.
        EXPECT_EQ(VLMessageBoxes()[0].text, Str(1108).substr(3)) << c.what;
    }
}

// A close asks its question only when a picture is selected. Yes returns the picture with 1; No,
// or no picture at all, sends 0, so the caller is released in each of the four cases.
TEST_F(AlbumAnswer, ClosingWhileACallerWaitsAlwaysAnswers) {
    struct Case {
        const char* what;
        int selected; // 0 nothing, 1 the sound, 2 the picture; the book is made anew for each case
        int boxAnswer;
        size_t questions;
        WPARAM wParam;
    };
    const Case cases[] = {
        {"no picture", 1, IDYES, 0, 0},
        {"nothing selected", 0, IDYES, 0, 0},
        {"a picture, Yes", 2, IDYES, 1, 1},
        {"a picture, No", 2, IDNO, 1, 0},
    };
    for (const Case& c : cases) {
        g_answers.clear();
        VLClearMessageBoxes();
        // The close before this one set the flag and emptied the book, so both are renewed for
        // each case.
        doc->m_bAnswered = FALSE;
        FillBook();
        picture->SetFilePath(VLNativeToDos(Scratch("HARBOUR.BMP")));
        // Must be built after FillBook, which makes new objects and sets the sound and picture
        // members again; a table made outside the loop would point at things the previous close
        // removed.
        SThing* const choice[] = {nullptr, sound, picture};
        view->GetInterfaceWnd()->Select(choice[c.selected]);
        g_boxAnswer = c.boxAnswer;
        // The number of questions doubles as the expected selection: the one question comes
        // exactly in the cases where a picture is selected.
        ASSERT_EQ(doc->IsPictureSelected(), c.questions == 1) << c.what;
        frame->SendMessage(WM_CLOSE);
        Pump();
        ASSERT_EQ(VLMessageBoxes().size(), c.questions) << c.what;
        if (c.questions) {
            EXPECT_EQ(VLMessageBoxes()[0].text, Str(1069).substr(3)) << c.what;
        }
        EXPECT_EQ(g_answers, std::vector<WPARAM>{c.wParam}) << c.what;
        EXPECT_TRUE(doc->m_bAnswered) << c.what;
        ASSERT_TRUE(IsWindow(frame->m_hWnd)) << "the program stays for its client";
        EXPECT_EQ(doc->GetBookRoot().GetChildCount(), 0) << "an empty book after the close";
    }
}

TEST_F(AlbumAnswer, ASecondCallerDoesNotLeaveTheFirstWaiting) {
    HWND second = CreateWindowEx(0, "AnswerCaller", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    const CString book = doc->GetPathName();
    // The handle travels as a LONG, and the comparison with m_hCallerWnd below shows that it comes
    // back as the same window. The first caller has to be answered before its window and result
    // file are replaced by those of the second.
    doc->InitDocument(LONG(reinterpret_cast<intptr_t>(second)), "Second", book,
                      VLNativeToDos(Scratch("second.bin")), 0, 0, 0, FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    Pump();
    EXPECT_EQ(g_answers, std::vector<WPARAM>{0}) << "the first caller is told there is no picture";
    const std::string first = RunReader(result);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. The four rectangle values between the two checks are left open.
    EXPECT_EQ(first.rfind("size 540\npicture \nrect ", 0), 0u) << first;
    EXPECT_NE(first.find("\nnumbers 0 0 0\nbook \n"), std::string::npos) << first;
    EXPECT_FALSE(doc->m_bAnswered);
    EXPECT_EQ(doc->m_hCallerWnd, second);
    // TearDown knows only caller, so the second window is destroyed here.
    DestroyWindow(second);
}

TEST_F(AlbumAnswer, TheCurrentCategoryAndBinAreGoneWithWhatHeldThem) {
    ASSERT_TRUE(doc->AddCategory("Holidays", "Summer"));
    ASSERT_TRUE(doc->AddObjectBin());
    SCategory* holidays = doc->m_pCurrentCategory;
    ASSERT_NE(holidays, nullptr);
    // The user removes the category: its bin goes with it.
    doc->GetBookRoot().RemoveChild(doc->GetBookRoot().IndexOfChild(holidays));
    EXPECT_EQ(doc->m_pCurrentCategory, nullptr);
    EXPECT_EQ(doc->m_pCurrentBin, nullptr);
    EXPECT_FALSE(doc->AddObjectBin());
    // The picture's file exists, so the refusal comes from the missing bin and not from the path.
    EXPECT_FALSE(doc->AddObject(picture->GetFileName().GetText(), "", "", "", FALSE, "", FALSE));

    // Another book opened: nothing of the old one is kept.
    ASSERT_TRUE(doc->AddCategory("Again", ""));
    ASSERT_TRUE(doc->AddObjectBin());
    doc->DeleteContents();
    EXPECT_EQ(doc->m_pCurrentCategory, nullptr);
    EXPECT_EQ(doc->m_pCurrentBin, nullptr);
}

TEST_F(AlbumAnswer, MembersThatFailSayFalse) {
    ASSERT_TRUE(doc->AddCategory("Holidays", ""));
    const std::string first = Scratch("FIRST.BMP"), second = Scratch("SECOND.BMP");
    WriteNativeFile(first, "BM");
    WriteNativeFile(second, "BM");
    EXPECT_TRUE(doc->AddObject(VLNativeToDos(first), "", "", "", TRUE, "", FALSE));
    SCategory* bin = doc->m_pCurrentBin;
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(dynamic_cast<SOleObject*>(bin->GetChild(0))->GetName().GetText(), VLNativeToDos(first))
        << "the path names an object without a name";
    VLClearMessageBoxes();
    // The file is there, but the bin already holds a picture. The refusal shows one box and leaves
    // the bin with its single object.
    EXPECT_FALSE(doc->AddObject(VLNativeToDos(second), "", "", "", FALSE, "", FALSE))
        << "the bin declines it";
    EXPECT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(bin->GetChildCount(), 1);
    EXPECT_FALSE(doc->AddObject(VLNativeToDos(Scratch("NONE.BMP")), "", "", "", FALSE, "", FALSE));

    // A folder that is not there takes no album.
    VLClearMessageBoxes();
    EXPECT_FALSE(doc->SaveProjectBook(VLNativeToDos(Scratch("NOWHERE")) + "\\BOOK.TAV"));
    const std::string fine = Scratch("FINE.TAV");
    EXPECT_TRUE(doc->SaveProjectBook(VLNativeToDos(fine)));
    const std::string locked = Scratch("NOTALBUM.TAV");
    WriteNativeFile(locked, "not an album");
    EXPECT_FALSE(doc->AddProjectBook(VLNativeToDos(locked))) << "a file that is not an album";
}

TEST_F(AlbumAnswer, TheBookAlreadyOpenIsKeptAndOnlyARealPlacementMoves) {
    const CString book = VLNativeToDos(Scratch("TRAVEL.TAV"));
    // Saved first, so that the path given to InitDocument is that of the book already open.
    // Reading it again would replace the changed title and the first category.
    ASSERT_TRUE(doc->SaveProjectBook(book));
    doc->SetTitle("Kept");
    SThing* first = doc->GetBookRoot().GetChild(0);
    const CString answer = VLNativeToDos(Scratch("placed.bin"));
    auto rectOf = [](CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        return r;
    };
    struct Case {
        const char* what;
        short place, view, x, y, left, top, right, bottom;
        bool moves;
        CRect expect; // for the binder's frame; the strip keeps its size and is centred
    };
    // For place 1 the centre counts, and (0, 0) is taken as none given. For place 0 the rectangle
    // counts, and it must have a width: left 610 with right 10, or 10 with 10, moves nothing.
    const Case cases[] = {
        {"a centre", 1, 0, 400, 300, 0, 0, 0, 0, true, CRect()},
        {"centre (0, 0)", 1, 0, 0, 0, 0, 0, 0, 0, false, CRect()},
        {"a rectangle", 0, 0, 0, 0, 10, 20, 610, 470, true, CRect(10, 20, 610, 470)},
        {"an inverted rectangle", 0, 0, 0, 0, 610, 20, 10, 470, false, CRect()},
        {"an empty rectangle", 0, 0, 0, 0, 10, 20, 10, 470, false, CRect()},
        {"the strip by a centre", 1, 1, 500, 200, 0, 0, 0, 0, true, CRect()},
    };
    for (const Case& c : cases) {
        // This first call brings up the window of the chosen view, so that the strip can be
        // fetched; the second one, after the window was put aside, is the placement that gets
        // measured.
        doc->InitDocument(LONG(reinterpret_cast<intptr_t>(caller)), "Calendar", book, answer, c.place, c.view,
                          0, FALSE, c.x, c.y, c.left, c.top, c.right, c.bottom, 0, 0, 0);
        EXPECT_EQ(doc->GetTitle().str(), "Kept") << c.what;
        EXPECT_EQ(doc->GetBookRoot().GetChild(0), first) << c.what << ": the open book is not read again";
        CWnd* placed = c.view == 1 ? static_cast<CWnd*>(view->GetFilmstrip()) : frame;
        ASSERT_NE(placed, nullptr) << c.what;
        const CRect before = rectOf(placed);
        // Placed again from a known spot, so that a move shows.
        placed->MoveWindow(5, 5, before.Width(), before.Height());
        // Read back instead of assuming (5, 5) and the old size, since the window may adjust what
        // it is given.
        const CRect start = rectOf(placed);
        doc->InitDocument(LONG(reinterpret_cast<intptr_t>(caller)), "Calendar", book, answer, c.place, c.view,
                          0, FALSE, c.x, c.y, c.left, c.top, c.right, c.bottom, 0, 0, 0);
        const CRect after = rectOf(placed);
        if (!c.moves)
            EXPECT_EQ(after, start) << c.what;
        else if (c.place)
            EXPECT_EQ(after, CRect(c.x - start.Width() / 2, c.y - start.Height() / 2,
                                   c.x - start.Width() / 2 + start.Width(),
                                   c.y - start.Height() / 2 + start.Height()))
                << c.what;
        else
            EXPECT_EQ(after, c.expect) << c.what;
    }
}

// Clears the descriptions of categories and objects but leaves those of bins. The book is not
// saved again before the second look, so DeleteDescriptions has to bring the file up to date
// itself.
TEST_F(AlbumAnswer, CleaningDescriptionsKeepsTheBinsOwnInTheSavedFile) {
    travel->SetDescription("Trips abroad");
    pictureBin->SetDescription("Harbour bin notes");
    picture->SetDescription("Harbour at dawn");
    movieSound->SetDescription("Ferry horn blast");
    const std::string path = Scratch("CLEAN.TAV");
    ASSERT_TRUE(doc->SaveProjectBook(VLNativeToDos(path)));
    const std::string reader = std::string("/usr/bin/python3 ") + VL_ALBUM_TEXT_FINDER + " '" + path +
                               "' 'Trips abroad' 'Harbour bin notes' 'Harbour at dawn' 'Ferry horn blast'";
    auto run = [&] {
        std::string out;
        if (FILE* p = popen(reader.c_str(), "r")) {
            char buf[512];
            while (size_t n = fread(buf, 1, sizeof buf, p))
                out.append(buf, n);
            pclose(p);
        }
        return out;
    };
    // Shows that the finder sees all four texts in the saved file; without this, "absent" below
    // could just mean that it cannot read them.
    ASSERT_EQ(run(),
              "Trips abroad found\nHarbour bin notes found\nHarbour at dawn found\nFerry horn blast found\n");
    ASSERT_TRUE(doc->DeleteDescriptions());
    EXPECT_EQ(
        run(),
        "Trips abroad absent\nHarbour bin notes found\nHarbour at dawn absent\nFerry horn blast absent\n");

    // A book without categories: FALSE, and its file stays as it was.
    ASSERT_TRUE(doc->AddProjectBook(VLNativeToDos(Scratch("NEW.TAV"))));
    const std::string empty = Scratch("EMPTY.TAV");
    ASSERT_TRUE(doc->SaveProjectBook(VLNativeToDos(empty)));
    const std::string bytes = ReadNativeFile(empty);
    EXPECT_FALSE(doc->DeleteDescriptions());
    EXPECT_EQ(ReadNativeFile(empty), bytes);
}

TEST_F(AlbumAnswer, TheDescriptionListNeverTakesTheBooksPlace) {
    struct Case {
        const char* book;
        const char* list;
    };
    // Only an extension in the last part of the path is replaced: the dot in OLD.DIR belongs to a
    // folder, and A.B.TAV loses just .TAV. A book that itself ends in .txt, in either case, gets
    // an empty path, because its list would overwrite it.
    const Case cases[] = {
        {"C:\\ALBUMS\\TRAVEL.TAV", "C:\\ALBUMS\\TRAVEL.txt"},
        {"C:\\ALBUMS\\NOTES.TXT", ""},
        {"C:\\ALBUMS\\notes.txt", ""},
        {"C:\\ALBUMS\\BOOK", "C:\\ALBUMS\\BOOK.txt"},
        {"C:\\OLD.DIR\\BOOK", "C:\\OLD.DIR\\BOOK.txt"},
        {"C:\\ALBUMS\\FAMILY.ALBUM", "C:\\ALBUMS\\FAMILY.txt"},
        {"C:\\ALBUMS\\A.B.TAV", "C:\\ALBUMS\\A.B.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescriptionDumpPath(c.book).str(), c.list) << c.book;
}

} // namespace
