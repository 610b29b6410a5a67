// The commands that change the book's shape, driven through the view with the stand-in binder as a user
// picks them: questions answered, dialogs filled and the book's tree looked at afterwards.

#include "AlbumViewFixture.h"

#include "app/AlbumDialogs.h"

#include "model/ResMessage.h"

#include "ui/ControlTestHooks.h"
#include "ui/PropSheet.h"
#include "ui/UiTestHooks.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The book as names: categories, then their bins in brackets, then the objects in parentheses.
std::string Shape(SCategory& root) {
    std::string s;
    for (int c = 0; c < root.GetChildCount(); ++c) {
        // The downcast result is used without a null check, so the book passed in must have
        // categories at its top level and bins directly under them. An object placed straight in
        // the root would give a null pointer here.
        auto* category = DYNAMIC_DOWNCAST(SCategory, root.GetChild(c));
        // Separators go in front of an entry and are skipped for the first one, so an emptied book
        // gives an empty string and a bin without objects reads as "Name()".
        if (c) s += ' ';
        s += category->GetName().GetText().str() + "[";
        for (int b = 0; b < category->GetChildCount(); ++b) {
            auto* bin = DYNAMIC_DOWNCAST(SCategory, category->GetChild(b));
            if (b) s += ',';
            s += bin->GetName().GetText().str() + "(";
            for (int o = 0; o < bin->GetChildCount(); ++o)
                s += (o ? "," : "") + bin->GetChild(o)->GetName().GetText().str();
            s += ")";
        }
        s += "]";
    }
    return s;
}

// Shared between a test and the message box callback, which is a plain function and gets no
// pointer to the fixture. A test sets the answer beforehand and reads the texts afterwards;
// assigning a fresh Asked drops the questions of the previous case.
struct Asked {
    int answer = IDYES;
    std::vector<std::string> texts;
} g_asked;

// Installed by SetUp for the message boxes. The text is recorded before the answer is returned, so
// the size of g_asked.texts is the number of questions put to the user.
int AnswerQuestion(const char* text, const char*, UINT, void*) {
    g_asked.texts.push_back(text);
    return g_asked.answer;
}

// Message strings carry a prefix that ParseMessagePrefix splits off. Comparing with the stripped
// text matches what the user sees, where the raw resource string would not.
std::string Loaded(UINT id) {
    CString s;
    s.LoadString(id);
    return ParseMessagePrefix(s).message.str();
}

// Takes a native path, not the DOS form the album's objects hold. A stat that fails for whatever
// reason counts as a missing file.
bool Exists(const std::string& native) {
    struct stat st {};
    return stat(native.c_str(), &st) == 0;
}

std::string Text(HWND h) {
    char buf[512] = "";
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

// The field is emptied first so that the typed text replaces the old one instead of joining it,
// and it gets the focus before the keys arrive. Pumping at the end lets the dialog handle the
// input before the script goes on.
void Retype(HWND edit, const char* text) {
    SetWindowText(edit, "");
    SetFocus(edit);
    VLTypeTextForTest(edit, text);
    VLPumpMessages();
}

// The book is filled after the base fixture is up, since it goes into the document made there.
// TearDown takes the answerer and the dialog scripts away before the base closes down, so neither
// stays behind for a later test.
class AlbumEditing : public AlbumView {
protected:
    void SetUp() override {
        AlbumView::SetUp();
        g_asked = Asked{};
        VLSetMessageBoxAnswerer(&AnswerQuestion);
        FillBook();
    }
    void TearDown() override {
        VLSetMessageBoxAnswerer(nullptr);
        VLClearModalScripts();
        AlbumView::TearDown();
    }
    // Runs the same update the frame does for its menus and gives back what was recorded: 1 for a
    // command that is on, 0 for one that is off. It does not send the command, so tests can check
    // the state and the effect apart.
    int Enabled(UINT id) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(frame, TRUE);
        return ui.enabled;
    }
};

} // namespace

// Removing an object also takes its bin when nothing else is left in it: without its only object
// the Notes bin disappears, while Harbour stays with one of its two objects.
TEST_F(AlbumEditing, RemoveTakesTheBinOrTheObjectAndLeavesTheFilesOnDisk) {
    const std::string file = Scratch("gulls.wav");
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    enum What { Bin, Object, OnlyObject, Nothing };
    struct Case {
        const char* name;
        What what;
        int answer;
        const char* after;
    } cases[] = {
        {"the current bin", Bin, IDYES, "Travel[Ferry(Horn,Ferry film),Notes(Notes)] Family[Garden(Garden)]"},
        {"an object beside another", Object, IDYES,
         "Travel[Harbour(Harbour),Ferry(Horn,Ferry film),Notes(Notes)] Family[Garden(Garden)]"},
        {"a bin's only object", OnlyObject, IDYES,
         "Travel[Harbour(Gulls,Harbour),Ferry(Horn,Ferry film)] Family[Garden(Garden)]"},
        {"answered No", Bin, IDNO,
         "Travel[Harbour(Gulls,Harbour),Ferry(Horn,Ferry film),Notes(Notes)] Family[Garden(Garden)]"},
        {"nothing current", Nothing, IDYES,
         "Travel[Harbour(Gulls,Harbour),Ferry(Horn,Ferry film),Notes(Notes)] Family[Garden(Garden)]"},
    };
    // Earlier cases may have removed parts of the book, so it is rebuilt for each one. The
    // fixture's pointers are used only after FillBook, because RemoveAll has taken out the things
    // they pointed to before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->GetBookRoot().RemoveAll();
        FillBook();
        // The sound gets the path of a file that really exists. With it the check at the end of
        // the case shows that taking the sound, or its whole bin, out of the book does not touch
        // the disk.
        sound->SetFilePath(VLNativeToDos(file).c_str());
        Binder()->Reset();
        if (c.what == Bin) Binder()->SelectBin(pictureBin);
        if (c.what == Object) Binder()->SelectObject(sound);
        if (c.what == OnlyObject) Binder()->SelectObject(other);
        g_asked = Asked{c.answer, {}};
        Command(32783);
        // The case with nothing current also expects one question, and its Yes then leaves the
        // book as it was. The assertion stops the test before the next line could index an empty
        // vector.
        ASSERT_EQ(g_asked.texts.size(), 1u) << "asked first, whatever is current";
        EXPECT_EQ(g_asked.texts[0], Loaded(1053));
        EXPECT_EQ(Shape(doc->GetBookRoot()), c.after);
        EXPECT_TRUE(Exists(file));
    }
}

TEST_F(AlbumEditing, RemoveAndDeleteFileDeletesTheFileAndKeepsABinWithAnotherObject) {
    struct Case {
        const char* name;
        bool onlyObject;
        int answer;
        bool deleted;
        const char* after;
    } cases[] = {
        {"a bin of two", false, IDYES, true,
         "Travel[Harbour(Harbour),Ferry(Horn,Ferry film),Notes(Notes)] Family[Garden(Garden)]"},
        {"a bin's only object", true, IDYES, true,
         "Travel[Harbour(Gulls,Harbour),Ferry(Horn,Ferry film)] Family[Garden(Garden)]"},
        {"answered No", false, IDNO, false,
         "Travel[Harbour(Gulls,Harbour),Ferry(Horn,Ferry film),Notes(Notes)] Family[Garden(Garden)]"},
        {"answered Cancel", false, IDCANCEL, false,
         "Travel[Harbour(Gulls,Harbour),Ferry(Horn,Ferry film),Notes(Notes)] Family[Garden(Garden)]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->GetBookRoot().RemoveAll();
        FillBook();
        const std::string file = Scratch("doomed.wav");
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        const std::string dos = VLNativeToDos(file).str();
        // The two targets differ in their surroundings: sound shares the Harbour bin with a
        // picture, so that bin survives, while other is alone in Notes and takes the bin with it.
        VerbObject* target = c.onlyObject ? other : sound;
        target->SetFilePath(dos.c_str());
        Binder()->Reset();
        Binder()->SelectObject(target);
        // The update is checked before the command runs, while the target is still in the book. An
        // object with a path is what turns this command on; the checks after the loop show the two
        // ways it stays off.
        EXPECT_EQ(Enabled(32784), 1);
        g_asked = Asked{c.answer, {}};
        Command(32784);
        ASSERT_EQ(g_asked.texts.size(), 1u);
        // The question has to name the file in its DOS form, because that is the path the object
        // holds and the user is about to lose that file.
        EXPECT_NE(g_asked.texts[0].find(dos), std::string::npos) << g_asked.texts[0];
        EXPECT_EQ(Exists(file), !c.deleted);
        EXPECT_EQ(Shape(doc->GetBookRoot()), c.after);
        // Clears the file that the No and Cancel cases leave behind. After a Yes it is already
        // gone, and the failing remove is ignored.
        std::remove(file.c_str());
    }
    // Nothing to delete: no object current, or one without a path.
    Binder()->Reset();
    // The last case was answered Cancel, so the book is whole and movieBin and video are still in
    // it. A bin is not enough for this command even when it holds objects, and sending the command
    // anyway must ask nothing.
    Binder()->SelectBin(movieBin);
    EXPECT_EQ(Enabled(32784), 0);
    g_asked = Asked{};
    Command(32784);
    EXPECT_TRUE(g_asked.texts.empty());
    video->SetFilePath("");
    Binder()->SelectObject(video);
    EXPECT_EQ(Enabled(32784), 0);
}

TEST_F(AlbumEditing, RemoveCategoryTakesTheTargetWithEverythingOnlyAfterYes) {
    struct Case {
        const char* name;
        int how; // 0 none, 1 segment, 2 shown category
        int answer;
        const char* after;
    } cases[] = {
        {"the segment", 1, IDYES, "Family[Garden(Garden)]"},
        {"the shown category", 2, IDYES, "Family[Garden(Garden)]"},
        {"answered No", 1, IDNO,
         "Travel[Harbour(Gulls,Harbour),Ferry(Horn,Ferry film),Notes(Notes)] "
         "Family[Garden(Garden)]"},
        {"no target", 0, IDYES,
         "Travel[Harbour(Gulls,Harbour),Ferry(Horn,Ferry film),Notes(Notes)] "
         "Family[Garden(Garden)]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->GetBookRoot().RemoveAll();
        FillBook();
        Binder()->Reset();
        // The target can come from two places: a selected segment, or the category whose contents
        // the binder shows. Both must lead to the same removal; without either, the question is
        // still asked and a Yes changes nothing.
        if (c.how == 1) Binder()->Select(travel);
        if (c.how == 2) Binder()->OpenContainer(travel);
        g_asked = Asked{c.answer, {}};
        Command(32791);
        ASSERT_EQ(g_asked.texts.size(), 1u);
        EXPECT_EQ(g_asked.texts[0], Loaded(1052));
        EXPECT_EQ(Shape(doc->GetBookRoot()), c.after);
        // A depth of zero means that each wait cursor begun was also ended, on the paths that
        // remove nothing as well as on those that do.
        EXPECT_EQ(VLWaitCursorDepth(), 0);
    }
}

// The merge list as a user works it: what it offers, then the entries clicked with Control held.
struct MergePick {
    // Indices into the list as the dialog offers it, not into the book. They are clicked in this
    // order, and the order decides where the merged bins end up.
    std::vector<int> click;
    std::string text;
    std::vector<std::string> offered;
    bool cancel = false;
} g_merge;

// Runs while the merge dialog is open. It notes the target's name and the entries before it clicks
// anything, then closes the dialog. The offered names are appended, so g_merge has to be reset
// before each run.
void PickToMerge(HWND dlg, void*) {
    HWND list = GetDlgItem(dlg, 1008);
    g_merge.text = Text(GetDlgItem(dlg, 1003));
    const int n = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[256] = "";
        SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(buf)));
        g_merge.offered.push_back(buf);
    }
    for (int index : g_merge.click) {
        RECT r{};
        SendMessage(list, LB_GETITEMRECT, WPARAM(index), LPARAM(reinterpret_cast<intptr_t>(&r)));
        // The first entry starts chosen; a plain click chooses only the one clicked.
        VLClickWithKeysForTest(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2,
                               index == g_merge.click.front() ? 0 : MK_CONTROL);
        // Lets the list handle one click before the next is made, so the selection grows in the
        // order of the clicks.
        VLPumpMessages();
    }
    VLClickButtonForTest(GetDlgItem(dlg, g_merge.cancel ? IDCANCEL : IDOK));
}

// Family is the target and is therefore not offered. Entries 0 and 2 of Travel, Work, Hobby are
// Travel and Hobby: Travel's three bins follow Garden, then comes Kite, and both emptied
// categories leave the book. Work was not chosen and stays as it was.
TEST_F(AlbumEditing, MergeCategoriesAppendsTheChosenBinsInChoiceOrderAndTheyVanish) {
    // Two more categories: Family, Work, Hobby after Travel.
    auto* work = NewCategory("Work");
    doc->GetBookRoot().AddChild(work, -1);
    auto* desk = NewCategory("Desk");
    work->AddChild(desk, -1);
    desk->AddChild(NewVerbObject("C:\\PICS\\DESK.BMP", "Desk"), -1);
    auto* hobby = NewCategory("Hobby");
    doc->GetBookRoot().AddChild(hobby, -1);
    auto* kite = NewCategory("Kite");
    hobby->AddChild(kite, -1);
    kite->AddChild(NewVerbObject("C:\\PICS\\KITE.BMP", "Kite"), -1);
    Binder()->OpenContainer(family);
    EXPECT_EQ(Enabled(32790), 1);

    // The same picks as in the real run, but closed with Cancel: all four categories must remain.
    // The script is set once and serves both runs; only g_merge changes between them.
    g_merge = MergePick{{0, 2}, "", {}, true};
    VLSetModalScript(166, &PickToMerge);
    Command(32790);
    EXPECT_EQ(doc->GetBookRoot().GetChildCount(), 4) << "Cancel merges nothing";

    g_merge = MergePick{{0, 2}, "", {}, false};
    Command(32790);
    EXPECT_EQ(g_merge.text, "Family");
    EXPECT_EQ(g_merge.offered, (std::vector<std::string>{"Travel", "Work", "Hobby"}));
    EXPECT_EQ(Shape(doc->GetBookRoot()),
              "Family[Garden(Garden),Harbour(Gulls,Harbour),Ferry(Horn,Ferry film),Notes(Notes),Kite(Kite)] "
              "Work[Desk(Desk)]");
}

TEST_F(AlbumEditing, MergeCategoriesNeedsASecondCategoryAndATarget) {
    Binder()->Select(travel);
    EXPECT_EQ(Enabled(32790), 1);
    Binder()->Reset();
    EXPECT_EQ(Enabled(32790), 0) << "no target";
    doc->GetBookRoot().RemoveAll();
    FillBook(false);
    Binder()->Select(travel);
    EXPECT_EQ(Enabled(32790), 0) << "one category";
    VLSetModalScript(166, &PickToMerge);
    // Starts from an empty record, so offered and text can be filled only if the script ran. Both
    // still empty afterwards proves that no dialog opened, although the command was sent.
    g_merge = MergePick{};
    Command(32790);
    EXPECT_TRUE(g_merge.offered.empty() && g_merge.text.empty()) << "no dialog";
}

struct NameDescTyped {
    std::string seen, name, description;
    bool cancel = false;
} g_nameDesc;

// The opening texts are read before the typing, so that seen holds what the dialog got from the
// category and not what the script put there.
void TypeNameDesc(HWND dlg, void*) {
    g_nameDesc.seen = Text(GetDlgItem(dlg, 10000)) + " / " + Text(GetDlgItem(dlg, 10001));
    Retype(GetDlgItem(dlg, 10000), g_nameDesc.name.c_str());
    Retype(GetDlgItem(dlg, 10001), g_nameDesc.description.c_str());
    VLClickButtonForTest(GetDlgItem(dlg, g_nameDesc.cancel ? IDCANCEL : IDOK));
}

// The rows build on each other. OK with the same texts must not mark the album, nor must Cancel
// after typing new ones; then the description changes alone, and last the name while the
// description stays "Abroad".
TEST_F(AlbumEditing, CategoryNameAndDescriptionMarksTheAlbumOnlyOnAChange) {
    travel->SetDescription(SResString("Trips"));
    struct Case {
        const char* name;
        const char* typedName;
        const char* typedDescription;
        bool cancel;
        const char* afterName;
        const char* afterDescription;
        bool modified;
    } cases[] = {
        {"unchanged", "Travel", "Trips", false, "Travel", "Trips", false},
        {"cancelled", "Voyages", "Abroad", true, "Travel", "Trips", false},
        {"a new description", "Travel", "Abroad", false, "Travel", "Abroad", true},
        {"a new name", "Voyages", "Abroad", false, "Voyages", "Abroad", true},
    };
    VLSetModalScript(165, &TypeNameDesc);
    Binder()->Select(travel);
    std::string before = "Travel / Trips";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, since the flag set by an earlier change, or by preparing the book,
        // would hide whether this dialog marked the album.
        doc->SetModifiedFlag(FALSE);
        g_nameDesc = NameDescTyped{"", c.typedName, c.typedDescription, c.cancel};
        Command(32809);
        EXPECT_EQ(g_nameDesc.seen, before);
        EXPECT_EQ(travel->GetName().GetText().str(), c.afterName);
        EXPECT_EQ(travel->GetDescription().GetText().str(), c.afterDescription);
        EXPECT_EQ(bool(doc->IsModified()), c.modified);
        // The next dialog must open with what this one left. After the cancelled row that is still
        // "Travel / Trips", not the texts typed there.
        before = std::string(c.afterName) + " / " + c.afterDescription;
    }
}

// The sheet as a user goes through it: every page's caption and texts, a new name typed on each.
struct SheetSeen {
    std::vector<std::string> pages;
    bool cancel = false;
} g_sheet;

// The page numbers count in the order of the sheet, so the names typed tell the test which page
// wrote to which object.
void GoThroughSheet(HWND sheet, void*) {
    for (int i = 0;; ++i) {
        // Page 0 is shown when the sheet opens and needs no switch. The loop ends when the sheet
        // refuses the next index, so the number of pages need not be known.
        if (i && !SendMessage(sheet, PSM_SETCURSEL, WPARAM(i), 0)) break;
        VLPumpMessages();
        auto page = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        // On entry to step i there are i pages recorded. More than that means the list was not
        // reset before this run, and the walk stops.
        if (!page || int(g_sheet.pages.size()) > i) break;
        auto* shown = dynamic_cast<CPropertyPage*>(CWnd::FromHandle(page));
        g_sheet.pages.push_back(std::string(shown ? shown->m_strCaption.str() : "?") + ": " +
                                Text(GetDlgItem(page, 10000)) + " | " + Text(GetDlgItem(page, 10004)));
        Retype(GetDlgItem(page, 10000), ("Renamed " + std::to_string(i)).c_str());
        // A path is typed along with the name to show that the sheet does not write it back; the
        // test later finds the picture's old path unchanged.
        Retype(GetDlgItem(page, 10004), "C:\\ELSEWHERE.BMP");
    }
    VLClickButtonForTest(GetDlgItem(sheet, g_sheet.cancel ? IDCANCEL : IDOK));
}

TEST_F(AlbumEditing, PropertiesShowsTheCurrentObjectFirstThenItsBinAndWritesBackTheTexts) {
    auto* third = NewVerbObject("C:\\PICS\\HARBOUR.TXT", "Log");
    pictureBin->AddChild(third, -1); // Gulls (sound), Harbour (picture), Log (other)
    const std::string gulls = Loaded(1034) + ": Gulls | C:\\PICS\\GULLS.WAV",
                      harbour = Loaded(1033) + ": Harbour | C:\\PICS\\HARBOUR.BMP",
                      log = Loaded(1036) + ": Log | C:\\PICS\\HARBOUR.TXT";
    struct Case {
        const char* name;
        SThing* current;
        bool cancel;
        std::vector<std::string> pages;
    } cases[] = {
        {"the bin", pictureBin, false, {gulls, harbour, log}},
        {"its picture", picture, false, {harbour, gulls, log}},
        {"cancelled", third, true, {log, gulls, harbour}},
    };
    // Found by the caption loaded from the resources, as no dialog id is used for the sheet here.
    VLSetModalScriptByCaption(Loaded(1032).c_str(), &GoThroughSheet);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto [o, n] : {std::pair{sound, "Gulls"}, {picture, "Harbour"}})
            o->SetName(n);
        // Names typed in an earlier case are put back, because the expected page texts contain the
        // original ones.
        third->SetName("Log");
        Binder()->Reset();
        if (c.current == pictureBin)
            Binder()->SelectBin(pictureBin);
        else
            Binder()->SelectObject(static_cast<SOleObject*>(c.current));
        g_sheet = SheetSeen{{}, c.cancel};
        Command(32811);
        EXPECT_EQ(g_sheet.pages, c.pages);
        std::vector<std::string> names;
        for (int i = 0; i < pictureBin->GetChildCount(); ++i)
            names.push_back(pictureBin->GetChild(i)->GetName().GetText().str());
        if (c.cancel) {
            EXPECT_EQ(names, (std::vector<std::string>{"Gulls", "Harbour", "Log"}));
        } else if (c.current == pictureBin) {
            EXPECT_EQ(names, (std::vector<std::string>{"Renamed 0", "Renamed 1", "Renamed 2"}));
        } else {
            // The names are read in bin order, the pages were numbered in sheet order. With the
            // picture current, Harbour is page 0 and Gulls page 1, so the bin reads "Renamed 1",
            // "Renamed 0", "Renamed 2". The bin itself is not reordered.
            EXPECT_EQ(names, (std::vector<std::string>{"Renamed 1", "Renamed 0", "Renamed 2"}));
        }
        EXPECT_EQ(picture->GetFileName().GetText().str(), "C:\\PICS\\HARBOUR.BMP") << "the path never";
        EXPECT_EQ(VLWaitCursorDepth(), 0);
    }
    Binder()->Reset();
    EXPECT_EQ(Enabled(32811), 0);
    Binder()->SelectBin(otherBin);
    EXPECT_EQ(Enabled(32811), 1);
}
