// Objects whose files moved or whose disc is not in the drive: the search for the file, the two dialogs that
// ask the user, the rule that keeps one object of each kind in a bin, and running an object's verb.

#include "app/SOrrApp.h"

#include "BookFixtures.h"

#include "model/MissingFileDialogs.h"
#include "model/ResMessage.h"
#include "model/SOrrCntrItem.h"

#include "base/DosPath.h"
#include "ui/CommonDialogs.h"
#include "ui/Dialogs.h"
#include "ui/UiTestHooks.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The drive types that Windows reports for a fixed disk and a CD-ROM drive.
constexpr UINT kFixed = 3, kCdrom = 5;

std::string Text(HWND h) {
    char buf[1024] = "";
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

void Shoot(HWND dlg, const char* name) {
    if (const char* look = std::getenv("VL_LOOK_DIR"))
        VLSaveWindowAsPng(dlg, (std::string(look) + "/" + name).c_str());
}

// What the dialog scripts saw and what they do next.
struct Script {
    std::vector<std::string> seen;
    std::vector<int> clicks; // control ids of the missing-file dialog, one per showing
    // Index into clicks. A test that shows a second dialog with the same clicks has to set it back
    // to 0.
    size_t showings = 0;
    std::string pick; // the file typed into the file dialog; empty cancels it
    // The missing-file dialog shown last, kept for the message box answerer. It may already be
    // closed.
    HWND dialog = nullptr;
} g_script;

// Records the dialog's message and clicks the next id in clicks: 1028 browses and 1030 removes.
// When the list runs out it cancels, so a dialog shown more often than planned still ends.
void AnswerMissing(HWND dlg, void*) {
    g_script.dialog = dlg;
    g_script.seen.push_back(Text(GetDlgItem(dlg, 1031)));
    const size_t n = g_script.showings++;
    const int id = n < g_script.clicks.size() ? g_script.clicks[n] : IDCANCEL;
    VLClickButtonForTest(GetDlgItem(dlg, id));
}

// The title and starting folder are recorded before the answer, so they are seen even when the
// dialog is cancelled.
void AnswerFileDialog(HWND dlg, void*) {
    g_script.seen.push_back("file dialog " + Text(dlg) + " in " + Text(GetDlgItem(dlg, VL_FD_FOLDER)));
    if (g_script.pick.empty()) {
        VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
        return;
    }
    SetDlgItemText(dlg, VL_FD_NAME, g_script.pick.c_str());
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

// Message boxes are recorded; one shown over a missing-file dialog then cancels that dialog, since the
// dialog itself stays open.
int CancelAfterMessage(const char* text, const char*, UINT, void*) {
    g_script.seen.push_back(std::string("message ") + text);
    // The handle may be null or belong to a closed dialog; only a dialog that has survived the
    // message gets an entry and a cancel.
    if (g_script.dialog && IsWindow(g_script.dialog)) {
        g_script.seen.push_back("still open");
        // Posted, not sent: the dialog is still inside the code that showed the message, and the
        // cancel has to wait until that code has returned.
        PostMessage(g_script.dialog, WM_COMMAND, IDCANCEL, 0);
    }
    return IDOK;
}

// Gives each test a document at C:\BOOKS\TRIPS.TAV holding one category with one empty bin, on a
// machine whose drives are folders of the test. Files are put on those drives with Place, and
// objects are made with Object, whether or not their file exists.
class MissingFiles : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        g_script = Script{};
        app = std::make_unique<SOrrApp>();
        app->SetRegistryKey("Norvane");
        // The drive letters stand side by side without separators.
        std::snprintf(app->m_szCdromDrives, sizeof app->m_szCdromDrives, "EF");
        // C: fixed (the test's home), two CD-ROMs and a fixed G:, each a folder of the test.
        for (const char* d : {"cd-e", "cd-f", "g"})
            std::filesystem::create_directories(Scratch(d));
        // The label is the one Object gives its objects, so E: is the drive their disc belongs to;
        // F: carries a different label.
        MapDrive('E', Scratch("cd-e"), kCdrom, "PHOTOS1");
        MapDrive('F', Scratch("cd-f"), kCdrom, "PHOTOS2");
        MapDrive('G', Scratch("g"), kFixed);
        // The file dialog opened from the missing-file dialogs starts here, which the expected
        // texts show as "in C:\".
        g_settings.m_strObjectAddDir = "C:\\";
        int rc = -1;
        m_picture = Scratch("picture.bmp");
        m_sound = Scratch("sound.wav");
        // Makes a real picture and a real sound: 40 by 30 pixels in blue, and 80 bytes of 16-bit
        // mono at 8000 Hz, which is 40 samples or 5 ms. Error output is joined to the normal
        // output so that the ASSERT below can show it.
        const std::string out =
            RunCommand(PythonPath() +
                           " -c \"import sys, wave; from PIL import Image\n"
                           "Image.new('RGB', (40, 30), (0, 0, 255)).save(sys.argv[1])\n"
                           "f = wave.open(sys.argv[2], 'wb'); f.setnchannels(1); f.setsampwidth(2)\n"
                           "f.setframerate(8000); f.writeframes(bytes(80)); f.close()\" " +
                           m_picture + " " + m_sound + " 2>&1",
                       &rc);
        ASSERT_EQ(rc, 0) << out;
        m_doc = std::make_unique<SOrrDoc>();
        // The unique_ptr owns the document, so it must not delete itself when it is closed.
        m_doc->m_bAutoDelete = FALSE;
        NewFile(*m_doc);
        // Set directly, without saving. The search for lost files takes its book folder from this
        // path.
        m_doc->m_strPathName = "C:\\BOOKS\\TRIPS.TAV";
        m_bin = NewCategory("Bin");
        auto* category = NewCategory("Travel");
        m_doc->GetBookRoot().AddChild(category, -1);
        category->AddChild(m_bin, -1);
    }
    void TearDown() override {
        // The answerer is a hook of the layer and would otherwise still be in force in the next
        // test.
        VLSetMessageBoxAnswerer(nullptr);
        // The document goes before the application it belongs to.
        m_doc.reset();
        app.reset();
        BookTest::TearDown();
    }
    // Puts a copy of the picture at a DOS path of the test's drives.
    void Place(const std::string& dosPath) {
        // Missing folders are made and an existing file is overwritten, so the same path can be
        // placed repeatedly.
        const std::string native = VLDosToNative(dosPath.c_str());
        std::filesystem::create_directories(std::filesystem::path(native).parent_path());
        std::filesystem::copy_file(m_picture, native, std::filesystem::copy_options::overwrite_existing);
    }
    // Removing a file that is not there is no error, so a test can clear every candidate without
    // knowing which exist.
    void Unplace(const std::string& dosPath) { std::filesystem::remove(VLDosToNative(dosPath.c_str())); }
    // Adds the object to the given bin, or to m_bin if none is given, and returns it for
    // inspection only; the test does not delete it. It starts without an item, so an item found
    // later was made by the code under test or set by the test.
    SOleObject* Object(const char* path, BOOL removable, SCategory* bin = nullptr) {
        auto* obj = new SOleObject;
        obj->SetFilePath(path);
        obj->SetOnRemovable(removable);
        obj->GetDiscName() = SResString("Holiday Photos");
        obj->GetVolumeLabel() = SResString("PHOTOS1");
        PaintThumbnail(obj->GetThumbnail(), 16, 12, 1);
        (bin ? bin : m_bin)->AddChild(obj, -1);
        return obj;
    }
    // Compares what the scripts saw since the last check and then empties the list, so a second
    // call covers only what came after the first.
    void Expect(const std::vector<std::string>& seen) {
        EXPECT_EQ(g_script.seen, seen);
        g_script.seen.clear();
    }
    // Builds the expected text from the same string resource as the dialog. Arguments the format
    // has no place for are ignored, so one helper serves texts with one to three values.
    std::string Formatted(UINT id, const char* a, const char* b = "", const char* c = "") {
        CString s;
        s.Format(Str(id).c_str(), a, b, c);
        return s.str();
    }

    std::unique_ptr<SOrrApp> app;
    std::unique_ptr<SOrrDoc> m_doc;
    SCategory* m_bin = nullptr;
    std::string m_picture, m_sound;
};

TEST_F(MissingFiles, AFileOnAnotherCdromDriveIsRelinkedThereWithoutAsking) {
    Place("F:\\PICS\\A.BMP");
    SOleObject* obj = Object("E:\\PICS\\A.BMP", TRUE);
    const int items = m_doc->GetItemCount();
    // The first argument forbids prompting and the second asks for a relink. E: has no such file,
    // so the rest of the path is tried on the other CD-ROM drive: E:\PICS\A.BMP becomes
    // F:\PICS\A.BMP.
    EXPECT_TRUE(obj->LocateFile(TRUE, TRUE));
    EXPECT_EQ(obj->GetFileName().GetText(), "F:\\PICS\\A.BMP");
    ASSERT_NE(obj->GetItem(), nullptr) << "a relinked file keeps its item";
    EXPECT_EQ(obj->GetItemType(), OT_LINK);
    EXPECT_EQ(obj->GetSourceFileName().GetText(), "F:\\PICS\\A.BMP");
    // One more than before: the link made for the relinked file stays in the document.
    EXPECT_EQ(m_doc->GetItemCount(), items + 1);

    // Asked again, even with prompting allowed: the path itself is there now, so nothing is shown.
    EXPECT_TRUE(obj->LocateFile(FALSE, TRUE));
    EXPECT_EQ(obj->GetFileName().GetText(), "F:\\PICS\\A.BMP");
}

TEST_F(MissingFiles, CandidatesAreTriedInTheirOrder) {
    // Stored in lower case, yet the path found through it is expected as "G:\PICS\A.BMP".
    m_doc->m_strLastChosenRoot = "g:\\";
    // Recorded at Q:\PICS\A.BMP, a drive the machine does not have; the book is C:\BOOKS\TRIPS.TAV.
    const std::string cdrom = "F:\\PICS\\A.BMP", root = "C:\\PICS\\A.BMP", folder = "C:\\BOOKS\\PICS\\A.BMP",
                      bare = "C:\\BOOKS\\A.BMP", chosen = "G:\\PICS\\A.BMP";
    // The rows with several files settle the order: the CD-ROM drives come before the root of C:,
    // the book's folder with \PICS before the book's folder alone, and the last chosen root after
    // both the root and the bare name. In the bare form only A.BMP is kept from the recorded path.
    const struct {
        BOOL removable;
        std::vector<std::string> present;
        std::string found;
    } rows[] = {
        {FALSE, {root}, root},
        {FALSE, {folder}, folder},
        {FALSE, {bare}, bare},
        {FALSE, {chosen}, chosen},
        {FALSE, {bare, folder, chosen}, folder},
        {FALSE, {chosen, bare}, bare},
        {FALSE, {chosen, root}, root},
        {FALSE, {cdrom}, ""}, // only a removable medium looks on the CD-ROM drives
        {TRUE, {cdrom}, cdrom},
        {TRUE, {root, cdrom}, cdrom},
        {TRUE, {chosen}, chosen},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.found + (r.removable ? " removable" : ""));
        // Files from the row before would otherwise be found first and hide this row's result.
        for (const std::string& p : {cdrom, root, folder, bare, chosen})
            Unplace(p);
        for (const std::string& p : r.present)
            Place(p);
        // A new object for each row, because a successful search changes the path of the one it
        // was called on.
        SOleObject* obj = Object("Q:\\PICS\\A.BMP", r.removable);
        EXPECT_EQ(obj->LocateFile(TRUE, FALSE), !r.found.empty());
        // The path follows the file even without a relink; if nothing is found it stays as
        // recorded.
        EXPECT_EQ(obj->GetFileName().GetText().str(), r.found.empty() ? "Q:\\PICS\\A.BMP" : r.found);
        EXPECT_EQ(obj->GetItem(), nullptr) << "without relinking the temporary item goes";
    }
}

TEST_F(MissingFiles, WithoutPromptAMissingFileIsNotFoundAndNoTemporaryItemStays) {
    const int items = m_doc->GetItemCount();
    for (BOOL removable : {FALSE, TRUE})
        for (BOOL relink : {FALSE, TRUE}) {
            // E: exists but has no such folder, so the search runs through all its places and
            // fails.
            SOleObject* obj = Object("E:\\GONE\\A.BMP", removable);
            EXPECT_FALSE(obj->LocateFile(TRUE, relink)) << removable << relink;
            EXPECT_EQ(obj->GetItem(), nullptr) << removable << relink;
            // An unchanged count shows that an item made for the search was taken out of the
            // document again, not merely detached from the object.
            EXPECT_EQ(m_doc->GetItemCount(), items) << removable << relink;
        }
}

TEST_F(MissingFiles, VerifyFileTriesTheOtherCdromLetters) {
    Place("F:\\PICS\\A.BMP");
    Place("C:\\PICS\\HERE.BMP");
    // A result of 1 means found, with the place in out; E: gives way to F: although the object is
    // not marked removable. Without prompting, a file found nowhere gives 1030, the id of the
    // Remove button, and out holds the recorded path.
    const struct {
        const char* path;
        BOOL noPrompt;
        int result;
        const char* out;
    } rows[] = {{"C:\\PICS\\HERE.BMP", TRUE, 1, "C:\\PICS\\HERE.BMP"},
                {"E:\\PICS\\A.BMP", TRUE, 1, "F:\\PICS\\A.BMP"},
                {"E:\\PICS\\NONE.BMP", TRUE, 1030, "E:\\PICS\\NONE.BMP"}};
    for (const auto& r : rows) {
        SOleObject* obj = Object(r.path, FALSE);
        CString out;
        EXPECT_EQ(obj->VerifyFile(out, r.noPrompt), r.result) << r.path;
        EXPECT_EQ(out.str(), r.out) << r.path;
        EXPECT_EQ(obj->GetFileName().GetText(), r.path) << "verifying changes nothing";
    }
}

TEST_F(MissingFiles, VerifyFileWithPromptAsksInItsReturnOnlyForm) {
    Place("C:\\PICS\\B.BMP");
    // Template 185 is the missing-file dialog and 184 the insert-disc dialog. Both get a script,
    // so whichever one is shown gets an answer.
    VLSetModalScript(185, &AnswerMissing);
    VLSetModalScript(184, &AnswerMissing);
    VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFileDialog);
    // One click for each showing: the first VerifyFile browses and the second chooses Remove.
    g_script.clicks = {1028, 1030};
    g_script.pick = "C:\\PICS\\B.BMP";
    SOleObject* obj = Object("Q:\\PICS\\A.BMP", FALSE);
    CString out;
    // The result is the id of the button that ended the dialog, and the picked path comes back
    // only through out.
    EXPECT_EQ(obj->VerifyFile(out, FALSE), 1028);
    EXPECT_EQ(out.str(), "C:\\PICS\\B.BMP");
    EXPECT_EQ(obj->GetFileName().GetText(), "Q:\\PICS\\A.BMP") << "return only: no relink";
    // Remove in the return-only form removes nothing.
    EXPECT_EQ(obj->VerifyFile(out, FALSE), 1030);
    EXPECT_EQ(m_bin->GetChildCount(), 1);
    // Three entries for two calls: the first shows its message and then the file dialog, the
    // second only its message.
    Expect({Formatted(1125, "Q:\\PICS\\A.BMP"), "file dialog " + Str(1127) + " in C:\\",
            Formatted(1125, "Q:\\PICS\\A.BMP")});
}

TEST_F(MissingFiles, InsertDiscBrowseThenCancelCountsAsInserted) {
    SOleObject* obj = Object("E:\\PICS\\A.BMP", TRUE);
    VLSetModalScript(184, &AnswerMissing);
    VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFileDialog);
    g_script.clicks = {1028};
    SInsertDiscDialog dlg("E:\\PICS\\A.BMP", "Holiday Photos", "PHOTOS1", obj, FALSE);
    // The file dialog is cancelled because pick is empty, and still the answer is IDOK with no new
    // path. The caller therefore has to look for the file again and not rely on GetNewPath.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetNewPath().str(), "");
    Expect({Formatted(1124, "E:\\PICS\\A.BMP", "Holiday Photos", "PHOTOS1"),
            "file dialog " + Str(1127) + " in C:\\"});
}

TEST_F(MissingFiles, RemoveTakesTheBinWithItsOnlyObject) {
    VLSetModalScript(185, &AnswerMissing);
    // The category added in SetUp is the first child of the root, and its child count shows
    // whether a bin has gone.
    SCategory* travel = static_cast<SCategory*>(m_doc->GetBookRoot().GetChild(0));
    // Alone in its bin: the bin goes.
    SOleObject* alone = Object("Q:\\A.BMP", FALSE);
    g_script.clicks = {1030};
    SFileMissingDialog first("Q:\\A.BMP", alone, FALSE);
    EXPECT_EQ(first.DoModal(), 1030);
    // m_bin is no longer in the tree after this, so the rest of the test passes a bin of its own.
    EXPECT_EQ(travel->GetChildCount(), 0);

    // Beside another object: only the object goes.
    auto* bin = NewCategory("Two");
    travel->AddChild(bin, -1);
    SOleObject* one = Object("Q:\\B.BMP", FALSE, bin);
    Object("Q:\\C.WAV", FALSE, bin);
    // Makes clicks[0] serve again; at showing 1 the list would be used up and the script would
    // cancel.
    g_script.showings = 0;
    SFileMissingDialog second("Q:\\B.BMP", one, FALSE);
    EXPECT_EQ(second.DoModal(), 1030);
    ASSERT_EQ(travel->GetChildCount(), 1);
    ASSERT_EQ(bin->GetChildCount(), 1);
    EXPECT_EQ(static_cast<SOleObject*>(bin->GetChild(0))->GetFileName().GetText(), "Q:\\C.WAV");

    // LocateFile answers FALSE when the user removed the object (which is gone).
    SOleObject* third = Object("Q:\\D.BMP", FALSE, bin);
    g_script.showings = 0;
    // No file is found, the dialog appears and the user removes the object. The pointer must not
    // be used after this, so only the bin is checked.
    EXPECT_FALSE(third->LocateFile(FALSE, TRUE));
    EXPECT_EQ(bin->GetChildCount(), 1);
}

TEST_F(MissingFiles, BrowseInReturnOnlyModeGivesThePath) {
    Place("C:\\PICS\\B.BMP");
    SOleObject* obj = Object("Q:\\A.BMP", FALSE);
    VLSetModalScript(185, &AnswerMissing);
    VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFileDialog);
    g_script.clicks = {1028};
    g_script.pick = "C:\\PICS\\B.BMP";
    // The last argument selects the return-only form: the path is handed back and the object stays
    // as it was.
    SFileMissingDialog dlg("Q:\\A.BMP", obj, FALSE, nullptr, TRUE);
    EXPECT_EQ(dlg.DoModal(), 1028);
    EXPECT_EQ(dlg.GetNewPath().str(), "C:\\PICS\\B.BMP");
    EXPECT_EQ(obj->GetFileName().GetText(), "Q:\\A.BMP");
    // Compare the relinking test below, where the same choice does store a root.
    EXPECT_EQ(m_doc->m_strLastChosenRoot.str(), "") << "return only keeps no root";
}

TEST_F(MissingFiles, BrowseRelinksToAReplacementOfTheSameKind) {
    Place("G:\\NEW\\B.BMP");
    SOleObject* obj = Object("Q:\\PICS\\A.BMP", FALSE);
    VLSetModalScript(185, &AnswerMissing);
    VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFileDialog);
    g_script.clicks = {1028};
    g_script.pick = "G:\\NEW\\B.BMP";
    // Nothing is found for Q:, so the dialog comes up, and the file picked there replaces the old
    // one. The answer is TRUE because the object now has a file.
    EXPECT_TRUE(obj->LocateFile(FALSE, TRUE));
    EXPECT_EQ(obj->GetFileName().GetText(), "G:\\NEW\\B.BMP");
    ASSERT_NE(obj->GetItem(), nullptr);
    EXPECT_EQ(obj->GetSourceFileName().GetText(), "G:\\NEW\\B.BMP");
    // Only the drive's root of G:\NEW\B.BMP is kept, to be tried as a candidate in later searches.
    EXPECT_EQ(m_doc->m_strLastChosenRoot.str(), "G:\\");
    EXPECT_TRUE(VLMessageBoxes().empty()) << (VLMessageBoxes().empty() ? "" : VLMessageBoxes()[0].text);

    // Relinked by the dialog alone, without keeping the item: the item goes again.
    Place("G:\\NEW\\C.BMP");
    SOleObject* other = Object("Q:\\PICS\\C.BMP", FALSE);
    // Given an item beforehand, so that the null found at the end shows that the dialog took it
    // away.
    other->SetItem(new SOrrCntrItem(m_doc.get()));
    g_script.showings = 0;
    g_script.pick = "G:\\NEW\\C.BMP";
    SFileMissingDialog dlg("Q:\\PICS\\C.BMP", other, FALSE);
    // A completed relink ends the dialog with IDOK, where the return-only form ends with 1028.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(other->GetFileName().GetText(), "G:\\NEW\\C.BMP");
    EXPECT_EQ(other->GetItem(), nullptr);
}

TEST_F(MissingFiles, AReplacementOfTheWrongKindKeepsTheDialogOpen) {
    Place("C:\\PICS\\B.BMP");
    SOleObject* obj = Object("Q:\\PICS\\A.BMP", FALSE);
    obj->SetItem(new SOrrCntrItem(m_doc.get()));
    VLSetModalScript(185, &AnswerMissing);
    VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFileDialog);
    // Needed here because the dialog stays open after the refusal; the answerer's posted cancel is
    // what ends DoModal.
    VLSetMessageBoxAnswerer(&CancelAfterMessage);
    g_script.clicks = {1028};
    // A sound is offered for an object that holds a picture.
    g_script.pick = VLNativeToDos(m_sound).str();
    SFileMissingDialog dlg("Q:\\PICS\\A.BMP", obj, TRUE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "only the user's Cancel ended it";
    EXPECT_EQ(obj->GetFileName().GetText(), "Q:\\PICS\\A.BMP");
    // The four entries are the dialog's message, the file dialog, the refusal and the note that
    // the dialog was still open. The count is checked first because the entries are indexed below.
    ASSERT_EQ(g_script.seen.size(), 4u);
    EXPECT_EQ(g_script.seen[2], "message " + ParseMessagePrefix(Str(1128).c_str()).message.str());
    EXPECT_EQ(g_script.seen[3], "still open");
}

TEST_F(MissingFiles, OneObjectOfEachKindInABin) {
    VLSetMessageBoxAnswerer(&CancelAfterMessage);
    SCategory* empty = NewCategory("Empty");
    m_doc->GetBookRoot().AddChild(empty, -1);
    SOleObject* picture = Object("C:\\PICS\\A.BMP", FALSE);
    // The stored string carries a prefix that the message box does not show, so it is taken off
    // before comparing.
    auto message = [](UINT id) { return "message " + ParseMessagePrefix(Str(id).c_str()).message.str(); };
    // None of these files is created, so the answers come from the path's text and the bin's
    // contents. m_bin holds one picture: B.BMP is refused as a second one, but B.GIF may replace
    // that picture. A sound may join it with command 7, but may not replace it with command 4. An
    // empty path is refused without a message.
    const struct {
        const char* path;
        int command;
        SCategory* bin;
        SOleObject* replaced;
        BOOL ok;
        std::string shown;
    } rows[] = {
        {"C:\\SOUNDS\\BEEP.WAV", 5, empty, nullptr, FALSE, message(1128)},
        {"C:\\SOUNDS\\BEEP.WAV", 7, m_bin, nullptr, TRUE, ""},
        {"C:\\PICS\\B.BMP", 5, m_bin, nullptr, FALSE, message(1113)},
        {"C:\\PICS\\B.GIF", 4, m_bin, picture, TRUE, ""},
        {"C:\\SOUNDS\\BEEP.WAV", 4, m_bin, picture, FALSE, message(1128)},
        {"C:\\PICS\\B.BMP", 8, empty, nullptr, TRUE, ""},
        {"C:\\PICS\\B.BMP", 8, m_bin, nullptr, FALSE, message(1113)},
        {"C:\\CLIPS\\RUN.AVI", 6, m_bin, nullptr, TRUE, ""},
        {"C:\\NOTES.TXT", 6, m_bin, nullptr, FALSE, message(1129)},
        {"C:\\PICS.OLD\\NOTES", 8, m_bin, nullptr, TRUE, ""}, // a dot in a folder is no extension
        {"", 5, empty, nullptr, FALSE, ""},
    };
    for (const auto& r : rows) {
        g_script.seen.clear();
        EXPECT_EQ(ValidateFileForAdd(r.path, r.command, r.bin, r.replaced), r.ok) << r.path << r.command;
        // An empty text stands for no message at all; otherwise exactly one is expected.
        EXPECT_EQ(g_script.seen,
                  r.shown.empty() ? std::vector<std::string>{} : std::vector<std::string>(1, r.shown))
            << r.path << r.command;
    }

    // The paste's form of the rule, by the kind of the object that is to go in.
    g_script.seen.clear();
    // These two are never put into the tree; only the kind given by their path matters.
    SOleObject sound, second;
    sound.SetFilePath("C:\\B.WAV");
    second.SetFilePath("C:\\B.TIF");
    // The accepted rows above were only checked and added nothing, so the bin still has no sound.
    EXPECT_FALSE(BinHasObjectOfKind(m_bin, &sound, TRUE));
    // The last argument decides whether a refusal is shown; the answer is the same either way.
    EXPECT_TRUE(BinHasObjectOfKind(m_bin, &second, FALSE));
    EXPECT_TRUE(g_script.seen.empty());
    EXPECT_TRUE(BinHasObjectOfKind(m_bin, &second, TRUE));
    EXPECT_EQ(g_script.seen, std::vector<std::string>(1, message(1113)));
}

TEST_F(MissingFiles, RunningAVerbFindsTheFileFirst) {
    Place("F:\\PICS\\A.BMP");
    SOleObject* obj = Object("E:\\PICS\\A.BMP", TRUE);
    // The verb runs the search first, so the object has moved from E: to F: and has an item by the
    // time the call returns.
    EXPECT_TRUE(obj->DoVerb(OLEIVERB_PRIMARY, nullptr, nullptr));
    EXPECT_EQ(obj->GetFileName().GetText(), "F:\\PICS\\A.BMP");
    ASSERT_NE(obj->GetItem(), nullptr);
    // The item's own verb goes through its object.
    SOleObject* missing = Object("Q:\\PICS\\GONE.BMP", FALSE);
    missing->SetItem(new SOrrCntrItem(m_doc.get()));
    VLSetModalScript(185, &AnswerMissing);
    g_script.clicks = {IDCANCEL};
    // Called on the item, yet the missing-file dialog appears, which shows that the call went
    // through the object and its search. Cancelling there makes the verb fail.
    EXPECT_FALSE(missing->GetItem()->DoVerb(OLEIVERB_PRIMARY, nullptr));
    Expect({Formatted(1125, "Q:\\PICS\\GONE.BMP")});
}

TEST_F(MissingFiles, TheDialogsLookRight) {
    const char* look = std::getenv("VL_LOOK_DIR");
    // The pictures are for a person to look at, so without a folder for them the test is skipped
    // and does not count as passed.
    if (!look) GTEST_SKIP() << "VL_LOOK_DIR names the folder for the pictures";
    struct Shot {
        static void Take(HWND dlg, void* name) {
            Shoot(dlg, static_cast<const char*>(name));
            // Without the click DoModal would not return and the second dialog would never be
            // shown.
            VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
        }
    };
    VLSetModalScript(184, &Shot::Take, const_cast<char*>("dialog-184.png"));
    VLSetModalScript(185, &Shot::Take, const_cast<char*>("dialog-185.png"));
    SOleObject* obj = Object("E:\\PICS\\SUMMER\\BEACH.BMP", TRUE);
    // The dialogs are constructed directly, so they appear without a search, whether or not the
    // files exist.
    EXPECT_EQ(
        SInsertDiscDialog("E:\\PICS\\SUMMER\\BEACH.BMP", "Holiday Photos", "PHOTOS1", obj, FALSE).DoModal(),
        IDCANCEL);
    EXPECT_EQ(SFileMissingDialog("C:\\PICS\\SUMMER\\BEACH.BMP", obj, FALSE).DoModal(), IDCANCEL);
}

} // namespace
