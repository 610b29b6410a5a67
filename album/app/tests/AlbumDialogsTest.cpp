// The album's small dialogs driven as a user would through the layer's scripted modals: the category name
// dialog, the object sheet, the thing lists, the choice and searching dialogs, the bitmap button and the
// progress of long work.

#include "app/AlbumDialogs.h"
#include "app/SCategoryNameDialog.h"
#include "app/SOrrApp.h"
#include "app/SOrrView.h"
#include "app/SProgressDialog.h"

#include "windows/SBitmapCtrl.h"

#include "BookFixtures.h"

#include "model/ResMessage.h"

#include "base/Exceptions.h"
#include "ui/ControlTestHooks.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/FrameTestHooks.h"
#include "ui/ListControls.h"
#include "ui/PropSheet.h"
#include "ui/UiTestHooks.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The buffer starts empty, so a window without text gives an empty string. Text longer than 1023
// characters comes back cut.
std::string Text(HWND h) {
    char buf[1024] = "";
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

std::string Item(HWND dlg, int id) {
    return Text(GetDlgItem(dlg, id));
}

// Takes a picture when VL_LOOK_DIR names a folder and does nothing otherwise, so the scripts can
// call it in ordinary runs without a check of their own.
void Shoot(HWND h, const std::string& name) {
    if (const char* look = std::getenv("VL_LOOK_DIR"))
        VLSaveWindowAsPng(h, (std::string(look) + "/" + name).c_str());
}

CRect WindowRect(HWND h) {
    CRect r;
    GetWindowRect(h, &r);
    return r;
}

// The shown text of a message with its control prefix.
std::string Shown(UINT id) {
    // The resource string may carry a control prefix that the message box does not show. Parsing
    // it off gives the form that can be compared with the text recorded in VLMessageBoxes.
    CString s;
    s.LoadString(id);
    return ParseMessagePrefix(s).message.str();
}

// What the modal scripts saw, one row per observation. The scripts are plain functions that run
// inside DoModal, so the test reads their findings here after the dialog has ended. SetUp empties
// it, so rows do not leak from one test into the next.
std::vector<std::string> g_seen;

// Gives each test a running application object and a new, empty book with one view attached, which
// is what the dialogs under test need to find their document.
class AlbumDialogs : public BookTest {
protected:
    // The application object exists before the document, and TearDown takes them down in the
    // opposite order.
    void SetUp() override {
        BookTest::SetUp();
        g_seen.clear();
        app = std::make_unique<SOrrApp>();
        app->SetRegistryKey("Norvane");
        m_doc = std::make_unique<SOrrDoc>();
        // The unique_ptr owns the document. With auto delete left on, removing the last view in
        // TearDown would delete the document, and the reset after it would delete it a second
        // time.
        m_doc->m_bAutoDelete = FALSE;
        NewFile(*m_doc);
        m_doc->AddView(&m_view);
    }
    void TearDown() override {
        // The view is a member of the fixture and outlives the document, so it is detached first
        // and the document does not go while the view is still attached to it.
        m_doc->RemoveView(&m_view);
        m_doc.reset();
        app.reset();
        BookTest::TearDown();
    }
    int Categories() { return m_doc->GetBookRoot().GetChildCount(); }

    std::unique_ptr<SOrrApp> app;
    std::unique_ptr<SOrrDoc> m_doc;
    SOrrView m_view;
};

// The category name dialog.

void Retype(HWND edit, const char* text) {
    // The field is emptied first so that the typed text replaces the old text instead of being
    // added to it. The focus goes to the field before the keys, and the pump lets the dialog react
    // to the change before the caller looks at its buttons.
    SetWindowText(edit, "");
    SetFocus(edit);
    VLTypeTextForTest(edit, text);
    VLPumpMessages();
}

// Runs inside the category name dialog. Each round types a name and a description, clicks Add
// (button 3) and records the state of the dialog as one row. The dialog stays open between rounds,
// so what one Add leaves behind is what the next round starts from.
void AddThree(HWND dlg, void*) {
    Shoot(dlg, "dialog-132.png");
    // With "Travel" already in the book, the first two names differ from it by case alone and are
    // refused, while "Travels" is a new name and is added.
    for (const char* name : {"travel", "TRAVEL", "Travels"}) {
        // Cleared per round, so that the last message box belongs to this name and an empty list
        // means that no message came.
        VLClearMessageBoxes();
        Retype(GetDlgItem(dlg, 1003), name);
        Retype(GetDlgItem(dlg, 10001), "Trips abroad");
        // Read before the click, because a successful Add empties both fields and that disables OK
        // and Add again.
        const bool enabled = IsWindowEnabled(GetDlgItem(dlg, 1)) && IsWindowEnabled(GetDlgItem(dlg, 3));
        VLClickButtonForTest(GetDlgItem(dlg, 3));
        VLPumpMessages();
        std::ostringstream row;
        row << name << ": enabled " << enabled << ", message "
            << (VLMessageBoxes().empty() ? std::string("none") : VLMessageBoxes().back().text) << ", name '"
            << Item(dlg, 1003) << "', description '" << Item(dlg, 10001) << "', OK "
            << IsWindowEnabled(GetDlgItem(dlg, 1)) << ", Add " << IsWindowEnabled(GetDlgItem(dlg, 3))
            << ", cancel '" << Item(dlg, 2) << "', focus on name " << (GetFocus() == GetDlgItem(dlg, 1003));
        g_seen.push_back(row.str());
    }
    Shoot(dlg, "dialog-132-after-add.png");
    // OK without a name: the message, and the dialog stays.
    VLClearMessageBoxes();
    // Sent as a command and not clicked: after the successful Add the name is empty and OK is
    // disabled, so a click would not reach the handler that shows the message.
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
    VLPumpMessages();
    g_seen.push_back(
        "OK: " + (VLMessageBoxes().empty() ? std::string("none") : VLMessageBoxes().back().text) +
        (IsWindowVisible(dlg) ? ", still open" : ", closed"));
    // Ends the modal loop, without which DoModal in the test would not return.
    VLClickButtonForTest(GetDlgItem(dlg, 2));
}

// Covers both outcomes of Add in one run of the dialog. A refused name leaves the texts in place
// for correction; an accepted one clears them, puts the focus back on the name and changes the
// caption of Cancel, since the added category stays even when the dialog is then cancelled.
TEST_F(AlbumDialogs, TheCategoryNameDialogRefusesANameTheBookHasInAnyCase) {
    SOrrView::NewCategory(&m_doc->GetBookRoot(), SResString("Travel"), SResString(""));
    SCategoryNameDialog dlg(&m_view);
    VLSetModalScript(132, &AddThree, this);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const std::string taken = Shown(1140);
    EXPECT_EQ(
        g_seen,
        (std::vector<std::string>{
            "travel: enabled 1, message " + taken +
                ", name 'travel', description 'Trips abroad', OK 1, Add 1, cancel 'Cancel', focus on name 1",
            "TRAVEL: enabled 1, message " + taken +
                ", name 'TRAVEL', description 'Trips abroad', OK 1, Add 1, cancel 'Cancel', focus on name 1",
            "Travels: enabled 1, message none, name '', description '', OK 0, Add 0, cancel '" + Str(1084) +
                "', focus on name 1",
            "OK: " + Shown(1083) + ", still open"}));
    // One category was made before the dialog and one by its Add. The two refused names and the OK
    // without a name added nothing.
    ASSERT_EQ(Categories(), 2);
    SThing* added = m_doc->GetBookRoot().GetChild(1);
    EXPECT_EQ(added->GetName().GetText(), "Travels");
    EXPECT_EQ(added->GetDescription().GetText(), "Trips abroad");
    EXPECT_NE(DYNAMIC_DOWNCAST(SCategory, added), nullptr);
}

// Records how the dialog looks before anything is typed.
void LookAtStart(HWND dlg, void*) {
    g_seen.push_back("OK " + std::to_string(IsWindowEnabled(GetDlgItem(dlg, 1))) + ", Add " +
                     std::to_string(IsWindowEnabled(GetDlgItem(dlg, 3))) + ", focus on name " +
                     std::to_string(GetFocus() == GetDlgItem(dlg, 1003)) + ", name '" + Item(dlg, 1003) +
                     "', description '" + Item(dlg, 10001) + "'");
    // Leaves by OK if it is enabled and by Cancel if not, so one script serves the filled and the
    // empty dialog, and the result of DoModal confirms the state of the button a second time.
    VLClickButtonForTest(GetDlgItem(dlg, IsWindowEnabled(GetDlgItem(dlg, 1)) ? IDOK : IDCANCEL));
}

TEST_F(AlbumDialogs, TheCategoryNameDialogStartsFromItsTexts) {
    // Set once for both dialogs: the script runs again when the second dialog with the same number
    // opens.
    VLSetModalScript(132, &LookAtStart);
    SCategoryNameDialog named(&m_view);
    named.m_name = SResString("Trip");
    named.m_description = SResString("By train");
    EXPECT_EQ(named.DoModal(), IDOK);
    SCategoryNameDialog empty(&m_view);
    EXPECT_EQ(empty.DoModal(), IDCANCEL);
    EXPECT_EQ(g_seen,
              (std::vector<std::string>{"OK 1, Add 1, focus on name 1, name 'Trip', description 'By train'",
                                        "OK 0, Add 0, focus on name 1, name '', description ''"}));
    EXPECT_EQ(named.m_name.GetText(), "Trip");
    EXPECT_EQ(Categories(), 0) << "OK adds nothing itself";
}

// The returned pointer is the category inside the book, not a copy, which the comparison with
// child 1 shows.
TEST_F(AlbumDialogs, NewCategoryAppendsAnEmptyCategory) {
    SOrrView::NewCategory(&m_doc->GetBookRoot(), SResString("A"), SResString("first"));
    SCategory* b = SOrrView::NewCategory(&m_doc->GetBookRoot(), SResString("B"), SResString("second"));
    ASSERT_EQ(Categories(), 2);
    EXPECT_EQ(m_doc->GetBookRoot().GetChild(1), b);
    EXPECT_EQ(b->GetChildCount(), 0);
    EXPECT_EQ(b->GetKeywords().GetText(), "");
    // The category keeps a count for each kind of thing it holds. These start at zero together
    // with the child count.
    for (int kind = 1; kind <= 4; ++kind)
        EXPECT_EQ(b->GetKindCount(kind), 0);
    EXPECT_EQ(b->GetDescription().GetText(), "second");
    EXPECT_TRUE(m_doc->IsModified());
}

// The object sheet.

struct SheetLook {
    // Rectangles in screen coordinates. PlainSheet fills cancel and apply, ObjectSheet fills
    // cancel and ok, so each comparison in the test has to use a member that the script in
    // question wrote.
    CRect cancel, apply, ok;
    bool applyThere = false;
    std::vector<int> limits;
    std::string type;
};

// Measures where the class library's own sheet puts Cancel and Apply, as the yardstick for the
// album's sheet.
void PlainSheet(HWND sheet, void* context) {
    auto* look = static_cast<SheetLook*>(context);
    look->cancel = WindowRect(GetDlgItem(sheet, IDCANCEL));
    look->apply = WindowRect(GetDlgItem(sheet, 0xEA00));
    VLClickButtonForTest(GetDlgItem(sheet, IDCANCEL));
}

void ObjectSheet(HWND sheet, void* context) {
    auto* look = static_cast<SheetLook*>(context);
    Shoot(sheet, "dialog-164-sheet.png");
    // Asks whether the control exists at all, so a button that is merely hidden would still count
    // as there.
    look->applyThere = GetDlgItem(sheet, 0xEA00) != nullptr;
    look->ok = WindowRect(GetDlgItem(sheet, IDOK));
    look->cancel = WindowRect(GetDlgItem(sheet, IDCANCEL));
    // The edit fields are children of the page, not of the sheet, so they have to be looked up
    // through the current page's window.
    auto page = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    // The order of the numbers is the order of the limits the test expects: 256, 1024, 256.
    for (int id : {10000, 10001, 10003})
        look->limits.push_back(int(SendDlgItemMessage(page, id, EM_GETLIMITTEXT, 0, 0)));
    Retype(GetDlgItem(page, 10000), "Lighthouse");
    // Help comes before OK because OK closes the sheet. The test looks at the recorded help calls
    // afterwards.
    VLClickButtonForTest(GetDlgItem(sheet, IDHELP));
    VLPumpMessages();
    VLClickButtonForTest(GetDlgItem(sheet, IDOK));
}

// Opens an ordinary sheet first and the album's sheet after it, with the same caption and page,
// and compares button positions. With Apply gone, OK and Cancel each move one place to the right.
TEST_F(AlbumDialogs, TheSheetShowsOKAndCancelAtTheRightAndHelpByContext) {
    SheetLook plain, album;
    {
        CPropertySheet sheet(1032U);
        // The comparison sheet has a Help button as well, so that both sheets lay out the same row
        // of buttons.
        sheet.m_bShowHelp = TRUE;
        SObjectPage page(1033);
        sheet.AddPage(&page);
        // A property sheet is built at run time and has no dialog resource number of its own, so
        // the script is tied to the caption.
        VLSetModalScriptByCaption(Str(1032).c_str(), &PlainSheet, &plain);
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }
    // One round with a help context and one without. The buttons and the exchange of texts must be
    // the same in both; the help call differs.
    for (DWORD context : {164u, 0u}) {
        SCOPED_TRACE(context);
        VLClearWinHelpCalls();
        // The script appends to limits. Without a new SheetLook the second round would hold six
        // limits and fail the comparison.
        album = SheetLook{};
        SPropertySheet sheet(1032, nullptr);
        sheet.m_dwHelpContext = context;
        SObjectPage page(1033);
        page.m_name = SResString("Beach");
        page.m_fileName = SResString("C:\\PICS\\BEACH.BMP");
        sheet.AddPage(&page);
        VLSetModalScriptByCaption(Str(1032).c_str(), &ObjectSheet, &album);
        EXPECT_EQ(sheet.DoModal(), IDOK);
        EXPECT_FALSE(album.applyThere);
        EXPECT_EQ(album.ok, plain.cancel) << "OK stands where Cancel stood";
        EXPECT_EQ(album.cancel, plain.apply) << "Cancel stands where Apply stood";
        EXPECT_EQ(album.limits, (std::vector<int>{256, 1024, 256}));
        // The name was typed over in the script and must come back changed, while the file name
        // was left alone and must come back as it went in.
        EXPECT_EQ(page.m_name.GetText(), "Lighthouse");
        EXPECT_EQ(page.m_fileName.GetText(), "C:\\PICS\\BEACH.BMP");
        if (context) {
            ASSERT_EQ(VLWinHelpCalls().size(), 1u);
            // The help number is the context on top of a base: 0x20000 + 164 is 0x200A4.
            EXPECT_EQ(VLWinHelpCalls()[0].data, 0x20000u + 164);
            EXPECT_EQ(VLWinHelpCalls()[0].command, unsigned(HELP_CONTEXT));
        } else {
            // With context 0 the click on Help must not start the help at all.
            EXPECT_TRUE(VLWinHelpCalls().empty());
        }
    }
    // Made by its run-time class, as the class library makes pages.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(SObjectPage)->CreateObject());
    EXPECT_NE(DYNAMIC_DOWNCAST(SObjectPage, made.get()), nullptr);
}

// Records both texts and both length limits, then changes the description alone. The untouched
// name thus shows that a text survives the exchange in both directions.
void NameDesc(HWND dlg, void*) {
    Shoot(dlg, "dialog-165.png");
    g_seen.push_back(Item(dlg, 10000) + " / " + Item(dlg, 10001) + " / " +
                     std::to_string(SendDlgItemMessage(dlg, 10000, EM_GETLIMITTEXT, 0, 0)) + " / " +
                     std::to_string(SendDlgItemMessage(dlg, 10001, EM_GETLIMITTEXT, 0, 0)));
    Retype(GetDlgItem(dlg, 10001), "Summer 1994");
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

TEST_F(AlbumDialogs, TheNameAndDescriptionDialogExchangesBothTexts) {
    SNameDescDialog dlg;
    dlg.m_name = SResString("Travel");
    dlg.m_description = SResString("Trips");
    VLSetModalScript(165, &NameDesc);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"Travel / Trips / 256 / 1024"}));
    EXPECT_EQ(dlg.m_name.GetText(), "Travel");
    EXPECT_EQ(dlg.m_description.GetText(), "Summer 1994");
}

// The thing lists.

void ClickEntry(HWND list, int index, WPARAM keys) {
    // The rectangle comes in client coordinates of the list, and the click goes to its middle. The
    // entry has to be in view: the rectangle of an entry scrolled away lies outside the window.
    // With MK_CONTROL the click toggles one entry; without keys it selects that entry and drops
    // the others.
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, WPARAM(index), LPARAM(reinterpret_cast<intptr_t>(&r)));
    VLClickWithKeysForTest(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2, keys);
    VLPumpMessages();
}

// One digit per entry in list order: 01101 means that entries 1, 2 and 4 are selected, counted
// from 0. An error value from the list is negative and reads as not selected.
std::string Selection(HWND list) {
    std::string s;
    const int n = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        s += SendMessage(list, LB_GETSEL, WPARAM(i), 0) > 0 ? '1' : '0';
    return s;
}

// Takes the list through none, all and three selected, recording after each step whether OK is
// enabled.
void PickThree(HWND dlg, void*) {
    Shoot(dlg, "dialog-181.png");
    HWND list = GetDlgItem(dlg, 1008), ok = GetDlgItem(dlg, IDOK);
    g_seen.push_back("start " + Selection(list));
    // Entry 0 is the one selected at the start, so toggling it leaves nothing selected and OK must
    // go off.
    ClickEntry(list, 0, MK_CONTROL);
    g_seen.push_back("none " + Selection(list) + " OK " + std::to_string(IsWindowEnabled(ok)));
    VLClickButtonForTest(GetDlgItem(dlg, 3));
    VLPumpMessages();
    g_seen.push_back("all " + Selection(list) + " OK " + std::to_string(IsWindowEnabled(ok)));
    // A plain click turns 11111 into 01000. The two clicks with Ctrl then add entries 2 and 4,
    // giving 01100 and 01101.
    ClickEntry(list, 1, 0);
    ClickEntry(list, 2, MK_CONTROL);
    ClickEntry(list, 4, MK_CONTROL);
    g_seen.push_back("three " + Selection(list) + " OK " + std::to_string(IsWindowEnabled(ok)));
    // Clicked before OK, as OK ends the dialog and passes the state of the fields on to the
    // members the test checks.
    VLClickButtonForTest(GetDlgItem(dlg, 1020));
    VLPumpMessages();
    VLClickButtonForTest(ok);
}

TEST_F(AlbumDialogs, ThePrintListReturnsTheChosenBinsInListOrder) {
    std::vector<std::unique_ptr<SCategory>> bins;
    SPrintListDialog dlg;
    for (int i = 0; i < 5; ++i) {
        // The vector owns the bins and the dialog's list holds plain pointers to them, so the bins
        // have to stay alive while the dialog uses the list.
        bins.emplace_back(NewCategory(("Bin " + std::to_string(i + 1)).c_str()));
        dlg.m_thingList.AddTail(bins.back().get());
    }
    dlg.m_bName = 1;
    dlg.m_bDescription = 1;
    VLSetModalScript(181, &PickThree);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"start 10000", "none 00000 OK 0", "all 11111 OK 1",
                                                "three 01101 OK 1"}));
    // On OK the dialog's list holds the chosen things in place of the offered ones. Selection
    // 01101 leaves bins 1, 2 and 4, and comparing pointers proves that they are the same objects,
    // not copies.
    std::vector<CObject*> chosen;
    for (POSITION p = dlg.m_thingList.GetHeadPosition(); p;)
        chosen.push_back(dlg.m_thingList.GetNext(p));
    EXPECT_EQ(chosen, (std::vector<CObject*>{bins[1].get(), bins[2].get(), bins[4].get()}));
    EXPECT_EQ(std::vector<int>(
                  {dlg.m_bName, dlg.m_bDescription, dlg.m_bKeywords, dlg.m_bFileName, dlg.m_bThumbnail}),
              (std::vector<int>{1, 1, 0, 0, 1}));
}

// A list that has no entries keeps OK enabled, unlike the print list, where an empty selection
// among existing entries disables it.
void EmptyList(HWND dlg, void*) {
    Shoot(dlg, "dialog-166.png");
    g_seen.push_back(std::to_string(SendDlgItemMessage(dlg, 1008, LB_GETCOUNT, 0, 0)) + " entries, text '" +
                     Item(dlg, 1003) + "', OK " + std::to_string(IsWindowEnabled(GetDlgItem(dlg, IDOK))));
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

TEST_F(AlbumDialogs, AnEmptyThingListReturnsEmpty) {
    SMergeListDialog dlg;
    dlg.m_text = SResString("Merge into Travel");
    VLSetModalScript(166, &EmptyList);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"0 entries, text 'Merge into Travel', OK 1"}));
    EXPECT_TRUE(dlg.m_thingList.IsEmpty());
}

// The choice and the search.

void Choose(HWND dlg, void* id) {
    // The number of the button to press travels in the context pointer itself, so it is cast back
    // and not dereferenced.
    Shoot(dlg, "dialog-191.png");
    VLClickButtonForTest(GetDlgItem(dlg, int(reinterpret_cast<intptr_t>(id))));
}

TEST_F(AlbumDialogs, TheChoiceDialogAnswersByButton) {
    // The two choices end the dialog with results of their own, 100 and 101, which differ from the
    // numbers of their buttons.
    const struct {
        int button;
        INT_PTR result;
    } rows[] = {{1033, 100}, {1034, 101}, {IDCANCEL, IDCANCEL}};
    for (const auto& r : rows) {
        SChoiceDialog dlg;
        VLSetModalScript(191, &Choose, reinterpret_cast<void*>(intptr_t(r.button)));
        EXPECT_EQ(dlg.DoModal(), r.result) << r.button;
    }
}

// Matches by whole name and does not look at the kind of thing, so it can stop at a category as
// well as at an object. The search test depends on that.
class NameSearch : public SSearchContext {
public:
    // Three levels are what the test needs: Travel, then Coast inside it, then Beach inside that.
    explicit NameSearch(const char* name) : m_name(name) { m_depthLimit = 3; }
    BOOL Matches(SThing* thing) override { return thing->GetName().GetText() == m_name.c_str(); }
    std::string m_name;
};

// Builds Travel > Coast > Beach and searches for an object, for a category and for a name that is
// not there. No script is set, as the dialog runs the search and ends by itself.
TEST_F(AlbumDialogs, TheSearchingDialogEndsWithOKOnlyForAnObject) {
    SCategory* travel = SOrrView::NewCategory(&m_doc->GetBookRoot(), SResString("Travel"), SResString(""));
    auto* bin = NewCategory("Coast");
    travel->AddChild(bin, -1);
    SOleObject* beach = NewObject("C:\\PICS\\BEACH.BMP", "Beach");
    bin->AddChild(beach, -1);
    NameSearch object("Beach"), category("Coast"), nothing("Mountains");
    // The result and the found thing are separate answers. A search that stops at the category
    // Coast ends with IDCANCEL and still reports the bin in m_pFound, so a caller cannot take
    // IDCANCEL to mean that nothing was found. A missing context or document ends with IDCANCEL
    // and nothing found.
    const struct {
        SSearchContext* context;
        SOrrDoc* doc;
        INT_PTR result;
        SThing* found;
    } rows[] = {{nullptr, m_doc.get(), IDCANCEL, nullptr},
                {&object, nullptr, IDCANCEL, nullptr},
                {&object, m_doc.get(), IDOK, beach},
                {&category, m_doc.get(), IDCANCEL, bin},
                {&nothing, m_doc.get(), IDCANCEL, nullptr}};
    for (const auto& r : rows) {
        SSearchingDialog dlg;
        dlg.m_pContext = r.context;
        dlg.m_pDocument = r.doc;
        EXPECT_EQ(dlg.DoModal(), r.result);
        EXPECT_EQ(dlg.m_pFound, r.found);
    }
}

// The bitmap button.

struct Pixels {
    // One value per pixel, row after row. In a picture 40 wide, x 3 and y 2 is element 2 * 40 + 3
    // = 83. At does not check its range, so callers compare cx and cy first.
    std::vector<DWORD> px;
    int cx = 0, cy = 0;
    DWORD At(int x, int y) const { return px[size_t(y * cx + x)]; }
};

Pixels Compose(HWND h) {
    Pixels p;
    // Lets waiting paint messages run, so that the picture shows the state the test has just set.
    VLPumpMessages();
    EXPECT_TRUE(VLComposeWindowForTest(h, p.px, p.cx, p.cy));
    return p;
}

// The packed pixels of a bitmap of the resource library as Pillow reads its file.
std::vector<DWORD> BitmapFile(int id) {
    // The expected pixels come from an independent reader of the file and not from the code under
    // test. The command prints width and height first and then one decimal number per pixel,
    // packed as red, green and blue from the high byte down.
    int rc = -1;
    const std::string out = RunCommand(PythonPath() +
                                           " -c \"import sys; from PIL import Image\n"
                                           "im = Image.open(sys.argv[1]).convert('RGB')\n"
                                           "print(im.size[0], im.size[1])\n"
                                           "print(' '.join('%d' % (r << 16 | g << 8 | b) for r, g, b in "
                                           "im.getdata()))\" " +
                                           std::string(std::getenv("VL_SOURCE_DIR")) +
                                           "/album/resources/windows/bmp" + std::to_string(id) + ".bmp",
                                       &rc);
    EXPECT_EQ(rc, 0) << out;
    std::istringstream in(out);
    // Both stay 0 if the output does not begin with numbers. The result is then empty, and the
    // size check in the test stops it before a pixel is read.
    int w = 0, h = 0;
    in >> w >> h;
    std::vector<DWORD> px(size_t(w * h));
    for (DWORD& v : px)
        in >> v;
    return px;
}

// The edge the table gives, painted in its order into a w x h picture of the face colour.
std::vector<DWORD> Edge(int w, int h, bool pressed) {
    std::vector<DWORD> px(size_t(w * h), 0xC0C0C0);
    // Right and bottom are exclusive, so fill(0, 0, w - 1, 1, a) paints the top row without its
    // last pixel.
    auto fill = [&](int l, int t, int r, int b, DWORD c) {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                px[size_t(y * w + x)] = c;
    };
    // The colours of the four lines: a is the outer and b the inner line at the top and left, c
    // the outer and d the inner line at the bottom and right. Pressing swaps light and dark, so
    // the button looks sunk in.
    const DWORD a = pressed ? 0x808080 : 0xFFFFFF, b = pressed ? 0x000000 : 0xE0E0E0,
                c = pressed ? 0xE0E0E0 : 0x000000, d = pressed ? 0xFFFFFF : 0x808080;
    // The corners decide the lengths. The top row stops one pixel short and the right column runs
    // the full height, so at 40 x 30 the pixel 39,0 has colour c, and so has 0,29 at the bottom
    // left.
    fill(0, 0, w - 1, 1, a), fill(0, 1, 1, h - 1, a);
    fill(1, 1, w - 2, 2, b), fill(1, 2, 2, h - 2, b);
    fill(w - 1, 0, w, h, c), fill(0, h - 1, w - 1, h, c);
    fill(w - 2, 1, w - 1, h - 1, d), fill(1, h - 2, w - 2, h - 1, d);
    return px;
}

// Compares every pixel of the button with a picture put together from Edge and the bitmap files,
// for the pressed, released, disabled and enabled states.
TEST_F(AlbumDialogs, TheBitmapButtonDrawsItsFaceEdgeAndBitmap) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr));
    SBitmapCtrl button;
    // The rectangle from 10,10 to 50,40 makes the button 40 wide and 30 high, the size that check
    // relies on.
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 40), &host, 100));
    button.LoadBitmaps(MAKEINTRESOURCE(136));
    const std::vector<DWORD> normal = BitmapFile(136), alternate = BitmapFile(137);
    // 400 pixels are the 20 x 20 that the index by * 20 + bx below assumes.
    ASSERT_EQ(normal.size(), 400u);
    // A failed ASSERT in here leaves the lambda and not the test, so the states after it are still
    // checked.
    auto check = [&](const Pixels& p, bool pressed, const std::vector<DWORD>& bitmap, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(p.cx, 40);
        ASSERT_EQ(p.cy, 30);
        const std::vector<DWORD> edge = Edge(40, 30, pressed);
        int wrong = 0;
        // Rows and columns 0, 1, h - 2 and h - 1 are the edge; the face shows around the bitmap.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // The bitmap is centred: (40 - 20) / 2 = 10 and (30 - 20) / 2 = 5. Pressed, it
                // moves one pixel right and down, so its first pixel is then expected at 11,6.
                const int bx = x - (pressed ? 11 : 10), by = y - (pressed ? 6 : 5);
                const bool inBitmap = bx >= 0 && bx < 20 && by >= 0 && by < 20;
                const DWORD want = inBitmap ? bitmap[size_t(by * 20 + bx)] : edge[size_t(y * 40 + x)];
                // The top byte is not part of the colour and is masked off. All wrong pixels are
                // counted but the first five are reported, so that a shifted picture does not
                // flood the output with up to 1200 lines.
                if ((p.At(x, y) & 0xFFFFFF) != want && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << p.At(x, y) << " not "
                                  << want;
            }
        EXPECT_EQ(wrong, 0);
    };
    check(Compose(button.m_hWnd), false, normal, "not pressed");
    if (std::getenv("VL_LOOK_DIR")) Shoot(button.m_hWnd, "bitmap-button-up.png");
    // The button is pressed and held here, because the pressed look lasts until the release
    // further down.
    VLMouseButtonForTest(button.m_hWnd, 20, 15, true);
    check(Compose(button.m_hWnd), true, normal, "pressed");
    if (std::getenv("VL_LOOK_DIR")) Shoot(button.m_hWnd, "bitmap-button-down.png");
    VLMouseButtonForTest(button.m_hWnd, 20, 15, false);
    VLPumpMessages();

    // Disabled: the alternate bitmap when there is one, else the normal one.
    button.EnableWindow(FALSE);
    check(Compose(button.m_hWnd), false, normal, "disabled without alternate");
    button.LoadBitmaps(MAKEINTRESOURCE(136), MAKEINTRESOURCE(137));
    // Asks for a repaint, so that the check sees the newly loaded pair and not what was drawn
    // before.
    button.Invalidate();
    check(Compose(button.m_hWnd), false, alternate, "disabled with alternate");
    button.EnableWindow(TRUE);
    check(Compose(button.m_hWnd), false, normal, "enabled with alternate");

    bool raised = false;
    try {
        // The normal bitmap exists and the alternate one does not. A missing alternate that was
        // asked for is an error, while leaving it out, as in the first load, is allowed.
        button.LoadBitmaps(MAKEINTRESOURCE(136), MAKEINTRESOURCE(9999));
    } catch (CResourceException&) {
        raised = true;
    }
    EXPECT_TRUE(raised);
    button.DestroyWindow();
    host.DestroyWindow();
}

// The progress dialog.

struct Recorder : CWnd {
    // The messages that reached the window, in order of arrival. Each is noted before it is
    // handled, so a message counts as received whatever its handling does, and one that was held
    // back in the queue never shows up here.
    std::vector<UINT> got;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        got.push_back(msg);
        return CWnd::WindowProc(msg, wp, lp);
    }
    bool Got(UINT msg) const { return std::find(got.begin(), got.end(), msg) != got.end(); }
};

std::string Counter(SProgressDialog& dlg) {
    return Item(dlg.m_hWnd, 1022);
}

// The percent text takes one number and the counting text two. A format that uses one number
// ignores the second.
std::string Format(UINT id, int a, int b = 0) {
    CString s;
    CString format;
    format.LoadString(id);
    s.Format(format, a, b);
    return s.str();
}

// The counter is relative to the minimum while the bar position is absolute: from 10 to 60, 25
// steps show 25 of 50 and stand at 35. As percent, 25 of 50 steps show 50. An empty range, 0 to 0
// or 5 to 5, shows 100 percent at once, and steps beyond the maximum leave the bar at 5.
TEST_F(AlbumDialogs, TheProgressCountsInStepsOrPercent) {
    const struct {
        int minimum, maximum, steps;
        BOOL percent;
        std::string shown;
        int position;
    } rows[] = {{0, 50, 0, FALSE, Format(1089, 0, 50), 0}, {0, 50, 25, FALSE, Format(1089, 25, 50), 25},
                {0, 50, 25, TRUE, Format(1080, 50), 25},   {10, 60, 25, FALSE, Format(1089, 25, 50), 35},
                {10, 60, 50, TRUE, Format(1080, 100), 60}, {0, 0, 0, TRUE, Format(1080, 100), 0},
                {5, 5, 3, TRUE, Format(1080, 100), 5}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.shown);
        SProgressDialog dlg;
        ASSERT_TRUE(dlg.Create(SResString("Adding Files"), SResString("Adding the files to the album"),
                               r.minimum, r.maximum, 1, FALSE, r.percent));
        for (int i = 0; i < r.steps; ++i)
            dlg.Step();
        EXPECT_EQ(Counter(dlg), r.shown);
        EXPECT_EQ(dlg.m_progress.GetPos(), r.position);
        EXPECT_EQ(Text(dlg.m_hWnd), "Adding Files");
        EXPECT_EQ(Item(dlg.m_hWnd, 1023), "Adding the files to the album");
    }
}

TEST_F(AlbumDialogs, AProgressThatCannotBeCancelledHasNoCancelAndIsShorter) {
    Recorder frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Album", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 600, 400,
                               nullptr, nullptr));
    // The progress dialog takes the main window as its owner, for the centring and for the
    // locking. The frame is a local of the test, so the pointer is cleared again before the frame
    // goes.
    app->m_pMainWnd = &frame;
    SProgressDialog cancellable, fixed;
    ASSERT_TRUE(cancellable.Create(SResString("Importing"), SResString("Reading the older album"), 0, 50, 1,
                                   TRUE, FALSE));
    Shoot(cancellable.m_hWnd, "dialog-182-cancellable.png");
    // Measured while the window still exists; the next line destroys it. That also ends the lock
    // of the main window, so the later check that the frame is enabled speaks for the fixed dialog
    // alone.
    const CRect tall = WindowRect(cancellable.m_hWnd), button = WindowRect(GetDlgItem(cancellable.m_hWnd, 2));
    cancellable.DestroyWindow();
    ASSERT_TRUE(
        fixed.Create(SResString("Importing"), SResString("Reading the older album"), 0, 50, 1, FALSE, TRUE));
    Shoot(fixed.m_hWnd, "dialog-182-fixed.png");
    const CRect shorter = WindowRect(fixed.m_hWnd);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(fixed.m_hWnd, 2)));
    EXPECT_EQ(shorter.Width(), tall.Width());
    // The room of the hidden Cancel button is taken off the height, and the width stays.
    EXPECT_EQ(shorter.Height(), tall.Height() - button.Height());
    // Centred on its owner, the main window.
    const CRect owner = WindowRect(frame.m_hWnd);
    // One pixel of tolerance, because halving an odd sum loses half a pixel.
    EXPECT_NEAR((shorter.left + shorter.right) / 2, (owner.left + owner.right) / 2, 1);
    EXPECT_NEAR((shorter.top + shorter.bottom) / 2, (owner.top + owner.bottom) / 2, 1);
    EXPECT_TRUE(frame.IsWindowEnabled()) << "only a cancellable run locks the program";
    fixed.DestroyWindow();
    app->m_pMainWnd = nullptr;
    frame.DestroyWindow();
}

// A press on a window's close box, as the pointer makes it.
void ClickCloseBox(HWND h) {
    CRect window;
    GetWindowRect(h, &window);
    POINT client{0, 0};
    ClientToScreen(h, &client);
    // l is the width of the left border and t the height of border and caption together. A window
    // without a border counts as having an edge of 1.
    const int l = client.x - window.left, t = client.y - window.top, edge = l ? l : 1;
    // Measured from the window's corner, then moved into client coordinates by taking off l and t,
    // which makes y negative in the caption. With a border of 3, a top of 22 and a width of 200,
    // the point is 187,12 in the window and 184,-10 for the click.
    const int x = window.Width() - edge - 2 - 8, y = edge + 2 + 7;
    VLClickForTest(h, x - l, y - t);
}

// First shows that close box and keys work without a dialog, then repeats the same input while a
// cancellable progress is open. Without the first half, a click that missed the close box would
// pass for input held back.
TEST_F(AlbumDialogs, DuringACancellableRunOnlyTheDialogTakesInput) {
    Recorder frame, first, second, other;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Album", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                               nullptr));
    const DWORD childStyle = WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    ASSERT_TRUE(first.CreateEx(0, nullptr, "Bins", childStyle, 10, 10, 200, 150, frame.m_hWnd, nullptr));
    ASSERT_TRUE(second.CreateEx(0, nullptr, "Strip", childStyle, 250, 10, 200, 150, frame.m_hWnd, nullptr));
    app->m_pMainWnd = &frame;

    // Without a dialog the close box closes and keys arrive.
    ClickCloseBox(first.m_hWnd);
    SetFocus(frame.m_hWnd);
    VLPressKeyForTest(frame.m_hWnd, 'A', 0, "a");
    VLPumpMessages();
    EXPECT_FALSE(IsWindow(first.m_hWnd)) << "the close box is where the click went";
    EXPECT_TRUE(frame.Got(WM_KEYDOWN));
    // Forgets the key of the trial above, so that Got answers for the time under the dialog.
    frame.got.clear();

    SProgressDialog dlg;
    ASSERT_TRUE(dlg.Create(SResString("Adding Files"), SResString("Adding"), 0, 10, 1, TRUE, FALSE));
    EXPECT_FALSE(frame.IsWindowEnabled());
    // A window that shows up later is not locked; its input is still held back.
    ASSERT_TRUE(
        other.CreateEx(0, nullptr, "Other", WS_POPUP | WS_VISIBLE, 700, 0, 100, 100, nullptr, nullptr));
    ClickCloseBox(second.m_hWnd);
    VLPressKeyForTest(frame.m_hWnd, 'A', 0, "a");
    VLClickForTest(other.m_hWnd, 5, 5);
    // This window was made after the dialog and is enabled, so a disabled state cannot explain why
    // its click and key fail to arrive. It takes the filter in CheckCancel to stop them.
    SetFocus(other.m_hWnd);
    VLPressKeyForTest(other.m_hWnd, 'B', 0, "b");
    other.PostMessage(WM_USER + 7);
    // CheckCancel works through the waiting messages: input for windows other than the dialog is
    // dropped and the rest is dispatched. The checks below therefore have to come after this call.
    EXPECT_FALSE(dlg.CheckCancel());
    EXPECT_TRUE(IsWindow(second.m_hWnd)) << "the close box did nothing";
    EXPECT_FALSE(second.Got(WM_SYSCOMMAND));
    EXPECT_FALSE(frame.Got(WM_KEYDOWN) || frame.Got(WM_CHAR));
    EXPECT_FALSE(other.Got(WM_LBUTTONDOWN) || other.Got(WM_KEYDOWN) || other.Got(WM_CHAR));
    EXPECT_TRUE(other.Got(WM_USER + 7)) << "what is no input is dispatched";

    VLClickButtonForTest(GetDlgItem(dlg.m_hWnd, IDCANCEL));
    // The long work learns of the cancel through this call. The dialog stays and the frame remains
    // locked until the caller destroys the dialog.
    EXPECT_TRUE(dlg.CheckCancel());
    EXPECT_TRUE(dlg.m_bCancelled);
    EXPECT_FALSE(frame.IsWindowEnabled()) << "locked until the dialog goes";
    dlg.DestroyWindow();
    EXPECT_TRUE(frame.IsWindowEnabled());

    app->m_pMainWnd = nullptr;
    other.DestroyWindow();
    frame.DestroyWindow();
}

TEST_F(AlbumDialogs, TheDialogsLookRight) {
    // Skipped without a folder, as this test makes pictures for a person to look at and checks
    // nothing itself.
    if (!std::getenv("VL_LOOK_DIR")) GTEST_SKIP() << "VL_LOOK_DIR names the folder for the pictures";
    // A static member of a local struct has a plain function address, which is what the script
    // needs. The context carries the picture's file name.
    struct Look {
        static void Cancel(HWND dlg, void* name) {
            Shoot(dlg, static_cast<const char*>(name));
            VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
        }
    };
    // The context parameter is not const, hence the cast; the script reads the name and does not
    // write to it.
    VLSetModalScript(186, &Look::Cancel, const_cast<char*>("dialog-186.png"));
    // Searching ends itself; its picture is taken before the posted search runs.
    SSearchingDialog searching;
    searching.DoModal();
    SPrintListDialog print;
    std::vector<std::unique_ptr<SCategory>> bins;
    // A filled list for the picture of the print dialog.
    for (const char* name : {"Beach", "Harbour", "Lighthouse"}) {
        bins.emplace_back(NewCategory(name));
        print.m_thingList.AddTail(bins.back().get());
    }
    VLSetModalScript(181, &Look::Cancel, const_cast<char*>("dialog-181-filled.png"));
    print.DoModal();
}

} // namespace
