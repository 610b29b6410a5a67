// Merging other albums into the open one: albums written by the storage layer, picked in the file
// dialog as a user types them, the result read back by python3-olefile.

#include "AlbumViewFixture.h"

#include "model/ResMessage.h"

#include "base/System.h"
#include "ui/CommonDialogs.h"
#include "ui/UiTestHooks.h"

#include <string>
#include <vector>

namespace {

std::string Text(HWND h) {
    char buf[512] = "";
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

// String resources carry a prefix that ParseMessagePrefix splits off; the rest is what a title or
// message box shows. Taking expected texts from the resources keeps the checks in step with them.
std::string Loaded(UINT id) {
    CString s;
    s.LoadString(id);
    return ParseMessagePrefix(s).message.str();
}

// Link between a test and the dialog scripts, which are plain functions and can capture nothing.
// Tests fill it by position, as in Picking{"PETS.TAV", "", {}, {1034}, 0}, so the order of the
// fields matters.
struct Picking {
    std::string typed;  // what is typed into the open dialog
    std::string saveAs; // what is typed into the save dialog
    std::vector<std::string> titles;
    std::vector<int> choices{1034}; // the save-first answers in turn, then Cancel
    int choicesAsked = 0;
} g_pick;

// Serves the open and the save dialog, which share one template; the title tells them apart.
// Titles are noted before a button is pressed, so the list gives the order in which the dialogs
// came up. An empty name stands for pressing Cancel.
void PickAlbums(HWND dlg, void*) {
    g_pick.titles.push_back(Text(dlg));
    const bool save = Text(dlg) == Loaded(1114);
    const std::string& typed = save ? g_pick.saveAs : g_pick.typed;
    if (typed.empty()) {
        VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
        return;
    }
    SetDlgItemText(dlg, VL_FD_NAME, typed.c_str());
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

void AnswerChoice(HWND dlg, void*) {
    // The count goes up even when the answers have run out, and Cancel then ends a question that
    // would otherwise keep coming back. With two answers, turns 0 and 1 press them, turn 2 presses
    // Cancel and the count is 3.
    const size_t turn = size_t(g_pick.choicesAsked++);
    VLClickButtonForTest(GetDlgItem(dlg, turn < g_pick.choices.size() ? g_pick.choices[turn] : IDCANCEL));
}

int AnswerMessage(const char*, const char*, UINT, void*) {
    return IDOK;
}

// Runs the merge command against real files under Home(), which the application sees as C:\. A
// test makes the source albums first and the target last, because the album made last stays open.
class AlbumMerge : public AlbumView {
protected:
    void SetUp() override {
        AlbumView::SetUp();
        g_pick = Picking{};
        VLClearMessageBoxes();
        VLSetMessageBoxAnswerer(&AnswerMessage);
        VLSetModalScript(VL_IDD_FILEDIALOG, &PickAlbums);
        VLSetModalScript(191, &AnswerChoice);
        // The tests type bare names such as PETS.TAV; this folder makes them resolve to
        // C:\PETS.TAV.
        g_settings.m_strFileOpenDir = "C:\\";
    }
    void TearDown() override {
        // The answerer and the scripts are global and outlive the fixture, so they are taken out
        // before the base class tears down.
        VLSetMessageBoxAnswerer(nullptr);
        VLClearModalScripts();
        AlbumView::TearDown();
    }
    // An album at C:\<name> with the categories, each holding one bin of one object.
    void MakeAlbum(const std::string& name, const std::vector<std::string>& categories) {
        app->OnFileNew();
        doc = dynamic_cast<SOrrDoc*>(frame->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        int seed = 0;
        for (const std::string& c : categories) {
            SCategory* category = NewCategory(c.c_str());
            doc->GetBookRoot().AddChild(category, -1);
            SCategory* bin = NewCategory("");
            category->AddChild(bin, -1);
            bin->AddChild(NewObject(("C:\\PICS\\" + c + ".BMP").c_str(), (c + " picture").c_str(), ++seed),
                          -1);
        }
        ASSERT_TRUE(doc->DoSave(("C:\\" + name).c_str()));
    }
    std::string Names() {
        // A merge reopens the album, so the document is fetched again. This also renews the doc
        // member, which is why the tests call Names() before they look at doc.
        doc = dynamic_cast<SOrrDoc*>(frame->GetActiveDocument());
        std::string s;
        SCategory& root = doc->GetBookRoot();
        for (int i = 0; i < root.GetChildCount(); ++i)
            s += (i ? "," : "") + root.GetChild(i)->GetName().GetText().str();
        return s;
    }
    std::string Native(const std::string& name) const { return Home() + "/" + name; }
    static std::string Sha(const std::string& file) {
        return RunCommand("sha256sum " + file + " | cut -c1-64");
    }
    // The categories of the file as python3-olefile reads them: each storage under "Root Category" with
    // the name its property set holds.
    std::string Outside(const std::string& file) {
        const std::string script = Scratch("cats.py");
        WriteNativeFile(script,
                        "import sys, olefile\n"
                        "ole = olefile.OleFileIO(sys.argv[1])\n"
                        "tops = sorted({e[1] for e in ole.listdir(storages=True) if len(e) > 1 and e[0] == "
                        "'Root Category' and ole.get_type(e[:2]) == olefile.STGTY_STORAGE})\n"
                        "print(len(tops))\n"
                        "for e in ole.listdir():\n"
                        "    if len(e) == 3 and e[0] == 'Root Category' and e[2].startswith('\\x05'):\n"
                        "        p = ole.getproperties(e, convert_time=True)\n"
                        "        print(e[1], sorted(v for v in p.values() if isinstance(v, bytes)))\n");
        int rc = -1;
        const std::string out = RunCommand(PythonPath() + " " + script + " " + file + " 2>&1", &rc);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
};

} // namespace

TEST_F(AlbumMerge, TheOtherAlbumsCategoriesAreAppendedSavedAndReopenedAndItsFileIsUntouched) {
    MakeAlbum("PETS.TAV", {"Cats", "Dogs"});
    MakeAlbum("SEA.TAV", {"Boats"});
    MakeAlbum("HOME.TAV", {"Travel"});
    const std::string pets = Sha(Native("PETS.TAV")), sea = Sha(Native("SEA.TAV"));
    g_pick.typed = "\"PETS.TAV\" \"SEA.TAV\"";
    Command(32831);
    EXPECT_EQ(g_pick.titles, (std::vector<std::string>{Loaded(1115)}));
    EXPECT_EQ(g_pick.choicesAsked, 1);
    // The streamed part is evaluated only when the check fails, so the first box is read only when
    // there is one.
    EXPECT_TRUE(VLMessageBoxes().empty()) << VLMessageBoxes()[0].text;
    EXPECT_EQ(Names(), "Travel,Cats,Dogs,Boats");
    EXPECT_FALSE(doc->IsModified()) << "saved and reopened";
    EXPECT_EQ(doc->GetPathName().str(), "C:\\HOME.TAV");
    EXPECT_EQ(Sha(Native("PETS.TAV")), pets);
    EXPECT_EQ(Sha(Native("SEA.TAV")), sea);
    const std::string outside = Outside(Native("HOME.TAV"));
    // The script prints the number of categories first, here Travel and the three merged ones;
    // comparing the line end too keeps 40 from passing as 4.
    EXPECT_EQ(outside.substr(0, 2), "4\n") << outside;
    for (const char* name : {"Travel", "Cats", "Dogs", "Boats"})
        EXPECT_NE(outside.find(std::string("b'") + name + "'"), std::string::npos) << name << "\n" << outside;
    EXPECT_EQ(VLWaitCursorDepth(), 0);
}

TEST_F(AlbumMerge, TheOldStyleBufferOfAnOlderSystemWorksToo) {
    MakeAlbum("PETS.TAV", {"Cats"});
    MakeAlbum("SEA.TAV", {"Boats"});
    MakeAlbum("HOME.TAV", {"Travel"});
    // Set after the albums are made, so that only the merge runs under the old version, and reset
    // before the checks.
    VLSetVersion(3, 10, 0, 0);
    g_pick.typed = "\"PETS.TAV\" \"SEA.TAV\"";
    Command(32831);
    VLResetVersion();
    EXPECT_TRUE(VLMessageBoxes().empty());
    EXPECT_EQ(Names(), "Travel,Cats,Boats");
}

TEST_F(AlbumMerge, TheOpenAlbumAmongTheChosenMergesNothing) {
    MakeAlbum("PETS.TAV", {"Cats"});
    MakeAlbum("HOME.TAV", {"Travel"});
    const std::string home = Sha(Native("HOME.TAV"));
    // The open album is named within a list, in other letter case, and alone by its full path: the
    // match has to ignore case.
    for (const char* typed :
         {"\"PETS.TAV\" \"HOME.TAV\"", "\"PETS.TAV\" \"home.tav\"", "C:\\Home.Tav", "c:\\home.tav"}) {
        g_pick.titles.clear();
        g_pick.choicesAsked = 0;
        SCOPED_TRACE(typed);
        VLClearMessageBoxes();
        g_pick.typed = typed;
        Command(32831);
        EXPECT_EQ(g_pick.titles.size(), 1u);
        ASSERT_EQ(VLMessageBoxes().size(), 1u);
        EXPECT_EQ(VLMessageBoxes()[0].text, Loaded(1126));
        // PETS.TAV stands before the open album in two of the lists and still adds nothing, so the
        // choice has to be checked as a whole before the first merge.
        EXPECT_EQ(Names(), "Travel");
        EXPECT_EQ(Sha(Native("HOME.TAV")), home) << "not even saved again";
    }
}

TEST_F(AlbumMerge, AFileThatIsNoAlbumEndsTheMergeAndKeepsTheAlbumsMergedBefore) {
    MakeAlbum("PETS.TAV", {"Cats"});
    MakeAlbum("SEA.TAV", {"Boats"});
    WriteNativeFile(Native("NOTES.TAV"), "just some text, not an album\n");
    MakeAlbum("HOME.TAV", {"Travel"});
    // The bad file stands between two good ones, so the result tells what happens on either side
    // of it: Cats is in, Boats is not.
    g_pick.typed = "\"PETS.TAV\" \"NOTES.TAV\" \"SEA.TAV\"";
    Command(32831);
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_NE(VLMessageBoxes()[0].text.find("C:\\NOTES.TAV"), std::string::npos) << VLMessageBoxes()[0].text;
    EXPECT_EQ(VLMessageBoxes()[0].text.substr(0, 9), Loaded(1138).substr(0, 9));
    EXPECT_EQ(Names(), "Travel,Cats");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Outside(Native("HOME.TAV")).substr(0, 2), "2\n");
}

TEST_F(AlbumMerge, AnUnsavedAlbumIsSavedUnderANameFirstAndCancelEndsSilently) {
    MakeAlbum("PETS.TAV", {"Cats"});
    app->OnFileNew();
    doc = dynamic_cast<SOrrDoc*>(frame->GetActiveDocument());
    doc->GetBookRoot().AddChild(NewCategory("Fresh"), -1);
    // Cancel in the choice: nothing saved, nothing merged.
    g_pick = Picking{"PETS.TAV", "", {}, {}, 0};
    // With no answers listed, turn 0 already presses Cancel.
    Command(32831);
    EXPECT_EQ(g_pick.choicesAsked, 1);
    EXPECT_EQ(Names(), "Fresh");
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    EXPECT_TRUE(VLMessageBoxes().empty());
    // Save in place on an album without a path asks for a name; its Cancel asks again.
    g_pick = Picking{"PETS.TAV", "", {}, {1034, 1034}, 0};
    Command(32831);
    // The round is choice, cancelled save dialog, choice, cancelled save dialog, and then a third
    // choice that finds no answer left and is cancelled.
    EXPECT_EQ(g_pick.choicesAsked, 3);
    EXPECT_EQ(g_pick.titles, (std::vector<std::string>{Loaded(1115), Loaded(1114), Loaded(1114)}));
    EXPECT_EQ(Names(), "Fresh");
    g_pick = Picking{"PETS.TAV", "C:\\FRESH.TAV", {}, {1034}, 0};
    Command(32831);
    EXPECT_EQ(g_pick.titles, (std::vector<std::string>{Loaded(1115), Loaded(1114)}));
    EXPECT_EQ(g_pick.choicesAsked, 1);
    EXPECT_EQ(doc->GetPathName().str(), "C:\\FRESH.TAV");
    EXPECT_EQ(Names(), "Fresh,Cats");
}
