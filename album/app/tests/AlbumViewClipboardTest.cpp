// The view's Copy, Cut, Paste and Paste into Bin over the book, with their enabling, and the paste the
// browsing windows' drops reach through the owner link.

#include "AlbumViewFixture.h"

#include "model/AlbumClipboard.h"

#include "ui/COleDataSource.h"
#include "ui/StdCommands.h"
#include "ui/WinClipboard.h"

namespace {

constexpr UINT kPasteIntoBin = 32816;

class AlbumViewClipboard : public AlbumView {
protected:
    void SetUp() override {
        AlbumView::SetUp();
        FillBook();
        // Nothing of an earlier test on the clipboard.
        if (OpenClipboard(nullptr)) EmptyClipboard(), CloseClipboard();
    }
    int Enabled(UINT id) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(frame, TRUE);
        return ui.enabled;
    }
    std::vector<int> States() {
        return {Enabled(ID_EDIT_COPY), Enabled(ID_EDIT_CUT), Enabled(ID_EDIT_PASTE), Enabled(kPasteIntoBin)};
    }
};

TEST_F(AlbumViewClipboard, TheCommandsAreEnabledByTheSelectionAndTheClipboard) {
    StandinBinderWnd* binder = Binder();
    binder->Reset();
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 0})) << "nothing current";
    binder->OpenContainer(travel);
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 0})) << "a category, an empty clipboard";
    binder->SelectObject(picture);
    EXPECT_EQ(States(), (std::vector<int>{1, 1, 0, 0}));
    Command(ID_EDIT_COPY);
    EXPECT_TRUE(IsClipboardFormatAvailable(AlbumClipFormat(FALSE)));
    EXPECT_EQ(States(), (std::vector<int>{1, 1, 1, 1})) << "a single object on the clipboard";
    binder->SelectBin(movieBin);
    Command(ID_EDIT_COPY);
    EXPECT_TRUE(IsClipboardFormatAvailable(AlbumClipFormat(TRUE)));
    EXPECT_EQ(States(), (std::vector<int>{1, 1, 1, 0})) << "a bin alone does not go into a bin";
    binder->OpenContainer(nullptr);
    binder->Select(family);
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 0})) << "the list of categories";
}

TEST_F(AlbumViewClipboard, CutTakesTheBinOfAnOnlyObjectAndPasteBringsItBack) {
    StandinBinderWnd* binder = Binder();
    binder->OpenContainer(travel);
    binder->SelectObject(other); // the only object of its bin
    Command(ID_EDIT_CUT);
    ASSERT_EQ(travel->GetChildCount(), 2);
    EXPECT_EQ(travel->IndexOfChild(otherBin), -1);
    binder->OpenContainer(family);
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(family->GetChildCount(), 2);
    auto* back = static_cast<SCategory*>(family->GetChild(1));
    ASSERT_EQ(back->GetChildCount(), 1);
    EXPECT_EQ(static_cast<SOleObject*>(back->GetChild(0))->GetFileName().GetText(), "C:\\PICS\\NOTES.TXT");
    EXPECT_EQ(binder->GetSelectedBin(), back) << "the pasted bin is selected";

    // One of two objects: only the object goes.
    binder->OpenContainer(travel);
    binder->SelectObject(sound);
    Command(ID_EDIT_CUT);
    ASSERT_EQ(travel->IndexOfChild(pictureBin), 0);
    ASSERT_EQ(pictureBin->GetChildCount(), 1);
    EXPECT_EQ(pictureBin->GetChild(0), picture);
    // Into a bin that has its sound: refused with the sound's message; into one without: added.
    binder->SelectBin(movieBin);
    VLClearMessageBoxes();
    Command(kPasteIntoBin);
    EXPECT_EQ(movieBin->GetChildCount(), 2);
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, Str(1111).substr(Str(1111).find('|') + 1));
    binder->SelectObject(picture);
    Command(kPasteIntoBin);
    ASSERT_EQ(pictureBin->GetChildCount(), 2);
    EXPECT_EQ(static_cast<SOleObject*>(pictureBin->GetChild(1))->GetName().GetText(), "Gulls");
    EXPECT_EQ(binder->GetSelectedObject(), pictureBin->GetChild(1));
}

// A drop on a browsing window reaches the paste through the view.
TEST_F(AlbumViewClipboard, DropsPasteThroughTheOwnerLink) {
    std::unique_ptr<COleDataSource> source(movieBin->CreateClipboardData());
    ASSERT_NE(source, nullptr);
    COleDataObject data;
    data.Attach(source.get());
    SOwnerLink* link = Binder()->GetOwnerLink();
    ASSERT_EQ(link, static_cast<SOwnerLink*>(view));
    BOOL completed = FALSE;
    SThing* added = link->PasteIntoCategory(family, &data, &completed, 0);
    EXPECT_TRUE(completed);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(family->GetChild(0), added);
    EXPECT_EQ(static_cast<SCategory*>(added)->GetChildCount(), 2);
}

} // namespace
