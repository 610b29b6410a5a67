// The book's tree: numbering, per-kind counts, modified marks, hints, merging, lazy reading with rollback,
// the search walk and the stored time.

#include "BookFixtures.h"

#include "base/CArchive.h"
#include "base/CFile.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/GdiTestHooks.h"
#include "storage/HResult.h"

#include <functional>

namespace {

class ThingTree : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        NewFile(m_doc);
        // The document is a member of the fixture, and an MFC document with this flag set deletes
        // itself once its last view is removed, which is what TearDown does.
        m_doc.m_bAutoDelete = FALSE;
        m_doc.AddView(&m_view);
    }
    void TearDown() override {
        m_doc.RemoveView(&m_view);
        BookTest::TearDown();
    }
    // A category with one bin, both in the book.
    SCategory* AddBin(const char* category = "Trips") {
        SCategory* c = NewCategory(category);
        // The category joins the book before the bin joins the category, because a child added
        // where there is no document gets its parent link but no number. Tests that need the
        // category reach it through the bin's GetParent.
        Root().AddChild(c, -1);
        SCategory* bin = NewCategory("Bin");
        c->AddChild(bin, -1);
        return bin;
    }
    SRootCategory& Root() { return m_doc.GetBookRoot(); }
    static BOOL HasElement(IStorage* stg, const char* name) {
        // Listed, not opened: the thing holds its storage open.
        IEnumSTATSTG* list = nullptr;
        if (FAILED(stg->EnumElements(0, nullptr, 0, &list))) return FALSE;
        STATSTG st{};
        BOOL found = FALSE;
        // The enumerator allocates each name and the caller has to free it, so the loop frees
        // every one and runs to the end even after a match.
        while (list->Next(1, &st, nullptr) == S_OK) {
            found = found || std::string(st.pwcsName) == name;
            CoTaskMemFree(st.pwcsName);
        }
        list->Release();
        return found;
    }

    SOrrDoc m_doc;
    HintView m_view;
};

// The counter only goes forward. With 1 and 2 removed the next object still gets 3, so a new
// object can't meet the storage name of an old one. GetNextNumber gives the number to be handed
// out next, here 4.
TEST_F(ThingTree, NumbersNeverRepeatWithinACategory) {
    SCategory* bin = AddBin();
    bin->AddChild(NewObject("A.BMP"), -1);
    bin->AddChild(NewObject("B.BMP"), -1);
    EXPECT_EQ(bin->GetChild(0)->GetNumber(), 1);
    EXPECT_EQ(bin->GetChild(1)->GetNumber(), 2);
    bin->RemoveChild(1);
    bin->RemoveChild(0);
    SOleObject* third = NewObject("C.BMP");
    EXPECT_EQ(bin->AddChild(third, -1), 0);
    EXPECT_EQ(third->GetNumber(), 3);
    EXPECT_EQ(third->GetStorageName(), "OleObject 3");
    EXPECT_TRUE(HasElement(bin->GetStorage(), "OleObject 3"));
    EXPECT_EQ(bin->GetNextNumber(), 4);

    // Positions: -1, inside, and outside the table (appends).
    struct Case {
        int position, index;
    } cases[] = {{-1, 1}, {0, 0}, {2, 2}, {-5, 4}, {99, 5}};
    // The rows build on each other, starting with third alone. Position 0 puts an object in front
    // of third, which moves to index 1; position 2 then lands between third and the object
    // appended first. -5 and 99 lie outside the table and are appended at 4 and 5.
    for (const Case& c : cases)
        EXPECT_EQ(bin->AddChild(NewObject("D.BMP"), c.position), c.index) << c.position;
    EXPECT_EQ(bin->GetChild(1), third);

    // Without a document only the parent link is set.
    SCategory loose;
    SOleObject* o = NewObject("E.BMP");
    loose.AddChild(o, -1);
    EXPECT_EQ(o->GetNumber(), 0);
    EXPECT_EQ(o->GetParent(), &loose);
}

TEST_F(ThingTree, AMoveTakesTheNewNumberAndListsTheOldStorage) {
    SCategory* from = AddBin("One");
    SCategory* to = AddBin("Two");
    to->AddChild(NewObject("X.WAV"), -1);
    from->AddChild(NewObject("A.BMP", "a"), -1);
    from->AddChild(NewObject("B.BMP", "b"), -1);
    SThing* moved = from->DetachChild(1);
    EXPECT_EQ(moved->GetNumber(), 2); // kept until attached elsewhere
    to->MoveChildHere(moved, 0);
    EXPECT_EQ(moved->GetNumber(), 2); // the next number of "Two" is 2 too, by chance: check the counter
    EXPECT_EQ(to->GetNextNumber(), 3);
    ASSERT_EQ(from->GetRemovedNames().GetCount(), 1);
    EXPECT_EQ(from->GetRemovedNames().GetHead(), "OleObject 2");
    EXPECT_TRUE(HasElement(to->GetStorage(), "OleObject 2"));
    EXPECT_EQ(to->GetChild(0), moved);
    EXPECT_EQ(to->GetKindCount(1), 1);
    EXPECT_EQ(from->GetKindCount(1), 1);

    SThing* again = to->DetachChild(0);
    // The way back leaves no doubt about the renumbering: "One" has already given out 1 and 2, so
    // the returning object becomes 3 and doesn't get its old number again.
    from->MoveChildHere(again, -1);
    EXPECT_EQ(again->GetNumber(), 3);
}

// The kind follows from the path's extension, whatever its case: bmp is 1, wav 2 and avi 3. A txt
// file, an empty path and a path without a dot are all 4.
TEST_F(ThingTree, KindCountsRiseAndFallThroughEveryAncestor) {
    SCategory* bin = AddBin();
    SCategory* category = bin->GetParent();
    struct Case {
        const char* path;
        int kind;
    } cases[] = {{"c:\\p\\a.bmp", 1}, {"C:\\S\\B.Wav", 2}, {"D.AVI", 3}, {"NOTES.TXT", 4}, {"", 4},
                 {"NODOT", 4}};
    for (const Case& c : cases) {
        SOleObject* o = NewObject(c.path);
        EXPECT_EQ(o->GetKind(), c.kind) << c.path;
        const WORD before = Root().GetKindCount(c.kind);
        bin->AddChild(o, -1);
        for (SCategory* level : {bin, category, static_cast<SCategory*>(&Root())})
            EXPECT_EQ(level->GetKindCount(c.kind), level == bin ? bin->GetKindCount(c.kind) : before + 1);
    }
    EXPECT_EQ(bin->GetKindCount(1), 1);
    EXPECT_EQ(bin->GetKindCount(4), 3);
    EXPECT_EQ(Root().GetKindCount(4), 3);
    // The bin takes its six objects along, so the category and the root lose 1, 1, 1 and 3 of the
    // four kinds in one step.
    category->RemoveChild(0);
    for (int kind = 1; kind <= 4; ++kind) {
        EXPECT_EQ(category->GetKindCount(kind), 0);
        EXPECT_EQ(Root().GetKindCount(kind), 0);
    }
    Root().AdjustKindCount(0, 5);
    Root().AdjustKindCount(5, 5);
    EXPECT_EQ(Root().GetKindCount(0), 0);
}

TEST_F(ThingTree, TheDefaultObjectPrefersPictureThenVideoThenSound) {
    struct Case {
        std::vector<const char*> paths;
        int want; // index, or -1 for none
    } cases[] = {
        {{"S.WAV", "V.AVI", "P.BMP"}, 2}, {{"S.WAV", "V.AVI"}, 1}, {{}, -1}, {{"T.TXT", "S.WAV"}, 1}};
    for (const Case& c : cases) {
        // Every row gets a bin of its own, or objects from the row before would take part in the
        // choice. The kind counts and not the position: the picture at index 2 wins over the sound
        // at 0 and the video at 1.
        SCategory* bin = AddBin();
        for (const char* p : c.paths)
            bin->AddChild(NewObject(p), -1);
        EXPECT_EQ(bin->GetDefaultObject(), c.want < 0 ? nullptr : bin->GetChild(c.want));
    }
}

TEST_F(ThingTree, TextsMarkOnlyWhenTheyChangeButAlwaysSendHint4) {
    SCategory* bin = AddBin();
    SOleObject* o = NewObject("A.BMP", "Sea");
    bin->AddChild(o, -1);
    m_doc.SetModifiedFlag(FALSE);
    ASSERT_FALSE(o->IsModified());
    m_view.hints.clear();
    o->SetName("Sea");
    EXPECT_FALSE(o->IsModified());
    EXPECT_FALSE(m_doc.IsModified());
    ASSERT_EQ(m_view.hints.size(), 1u);
    EXPECT_EQ(m_view.hints[0].hint, 4);
    EXPECT_EQ(m_view.hints[0].object, o);
    // A difference in case alone is a change. The mark then climbs from the object through the bin
    // and the root to the document.
    o->SetName("sea");
    EXPECT_TRUE(o->IsModified());
    EXPECT_TRUE(bin->IsModified());
    EXPECT_TRUE(Root().IsModified());
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_view.hints.size(), 2u);

    // Clearing the document's flag clears every loaded mark; the holding root never marks it.
    m_doc.SetModifiedFlag(FALSE);
    EXPECT_FALSE(o->IsModified() || bin->IsModified() || Root().IsModified());
    m_doc.PutOnHoldingRoot(o);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetHoldingRoot().GetChildCount(), 1);
}

TEST_F(ThingTree, HintsOfAddingAndRemoving) {
    SCategory* bin = AddBin();
    m_view.hints.clear();
    SOleObject* a = NewObject("A.BMP");
    bin->AddChild(a, -1);
    bin->AddChild(NewObject("B.BMP"), -1);
    // B's hint sits at index 1, so the removal is the third one. It carries the parent and the
    // former index, since neither can be looked up in the table any more. From here on the pointer
    // is only compared, not followed.
    bin->RemoveChild(0);
    ASSERT_EQ(m_view.hints.size(), 3u);
    EXPECT_EQ(m_view.hints[0].hint, 2);
    EXPECT_EQ(m_view.hints[0].object, a);
    EXPECT_EQ(m_view.hints[2].hint, 3);
    EXPECT_EQ(m_view.hints[2].object, a);
    EXPECT_EQ(m_view.hints[2].parent, bin);
    EXPECT_EQ(m_view.hints[2].index, 0);
}

// MergeFrom returns null when it has merged. Anything else is a refusal that leaves both sides as
// they were, and merging a category with itself is refused too.
TEST_F(ThingTree, MergingNeedsASibling) {
    SCategory* a = AddBin("A");
    SCategory* b = AddBin("B");
    a->AddChild(NewObject("1.BMP", "one"), -1);
    b->AddChild(NewObject("2.BMP", "two"), -1);
    // Bins of different categories are no siblings.
    EXPECT_NE(a->MergeFrom(b), nullptr);
    EXPECT_EQ(a->GetChildCount(), 1);
    EXPECT_EQ(b->GetChildCount(), 1);
    EXPECT_NE(a->MergeFrom(a), nullptr);
    EXPECT_EQ(a->GetChildCount(), 1);

    SCategory* c = NewCategory("C");
    a->GetParent()->AddChild(c, -1);
    c->AddChild(NewObject("3.AVI", "three"), -1);
    c->AddChild(NewObject("4.WAV", "four"), -1);
    SCategory* parent = a->GetParent();
    // The children are appended in their own order behind "one", and the emptied category leaves
    // the parent, whose count falls from 2 to 1.
    EXPECT_EQ(a->MergeFrom(c), nullptr);
    EXPECT_EQ(parent->GetChildCount(), 1);
    ASSERT_EQ(a->GetChildCount(), 3);
    EXPECT_STREQ(a->GetChild(1)->GetName(), "three");
    EXPECT_STREQ(a->GetChild(2)->GetName(), "four");
    EXPECT_EQ(a->GetKindCount(3), 1);

    // Two roots without parent count as siblings; the emptied one stays with its owner.
    SRootCategory other(&m_doc);
    other.AddChild(NewCategory("X"), -1);
    other.AddChild(NewCategory("Y"), -1);
    const int before = Root().GetChildCount();
    EXPECT_EQ(Root().MergeFrom(&other), nullptr);
    EXPECT_EQ(other.GetChildCount(), 0);
    ASSERT_EQ(Root().GetChildCount(), before + 2);
    EXPECT_STREQ(Root().GetChild(before)->GetName(), "X");
    EXPECT_STREQ(Root().GetChild(before + 1)->GetName(), "Y");
}

// A category whose storage move breaks off after it began.
int g_brokenAlive = 0;
struct BrokenMove : SCategory {
    BrokenMove() { ++g_brokenAlive; }
    ~BrokenMove() override { --g_brokenAlive; }
    void MoveStorage(IStorage* newParentStorage) override {
        // The real move runs first, so the storage has already been dealt with when the exception
        // comes and the merge has something to clear away.
        SCategory::MoveStorage(newParentStorage);
        AfxThrowOleException(STG_E_READFAULT);
    }
};

TEST_F(ThingTree, ACategoryWhoseMoveFailsGoesWithItsStorageAndTheWholeOnesStay) {
    SRootCategory other(&m_doc);
    other.AddChild(NewCategory("Whole"), -1);
    auto* broken = new BrokenMove;
    broken->SetName("Damaged");
    other.AddChild(broken, -1);
    other.AddChild(NewCategory("Later"), -1);
    const int before = Root().GetChildCount();
    // The children move one by one: "Whole" has arrived, "Damaged" throws and "Later" isn't
    // reached. The damaged one has left the old tree without entering the new one, so MergeFrom
    // has to destroy it and remove its storage before the exception reaches the caller.
    EXPECT_THROW(Root().MergeFrom(&other), COleException);
    ASSERT_EQ(Root().GetChildCount(), before + 1);
    EXPECT_STREQ(Root().GetChild(before)->GetName(), "Whole");
    EXPECT_EQ(g_brokenAlive, 0) << "in neither tree, so destroyed";
    IStorage* stg = Root().GetStorage();
    ASSERT_NE(stg, nullptr);
    int storages = 0;
    IEnumSTATSTG* list = nullptr;
    ASSERT_TRUE(SUCCEEDED(stg->EnumElements(0, nullptr, 0, &list)));
    STATSTG st{};
    while (list->Next(1, &st, nullptr) == S_OK) {
        // Only elements of type STGTY_STORAGE are counted, one for each child, so any streams
        // beside them don't disturb the sum.
        storages += st.type == STGTY_STORAGE;
        CoTaskMemFree(st.pwcsName);
    }
    list->Release();
    EXPECT_EQ(storages, before + 1) << "no storage left of the damaged category";
    EXPECT_EQ(other.GetChildCount(), 1) << "the rest stays where it was";
}

// A storage that refuses everything.
struct RefusingStorage : IStorage {
    // The object lives on the stack, so Release lowers the count and never deletes.
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT CreateStream(LPCOLESTR, DWORD, DWORD, DWORD, IStream**) override { return STG_E_ACCESSDENIED; }
    HRESULT OpenStream(LPCOLESTR, void*, DWORD, DWORD, IStream**) override { return STG_E_ACCESSDENIED; }
    HRESULT CreateStorage(LPCOLESTR, DWORD, DWORD, DWORD, IStorage**) override { return STG_E_ACCESSDENIED; }
    HRESULT OpenStorage(LPCOLESTR, IStorage*, DWORD, SNB, DWORD, IStorage**) override {
        return STG_E_ACCESSDENIED;
    }
    HRESULT CopyTo(DWORD, const IID*, SNB, IStorage*) override { return STG_E_ACCESSDENIED; }
    HRESULT Commit(DWORD) override { return STG_E_ACCESSDENIED; }
    HRESULT Revert() override { return S_OK; }
    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return STG_E_ACCESSDENIED; }
    HRESULT DestroyElement(LPCOLESTR) override { return STG_E_ACCESSDENIED; }
    HRESULT RenameElement(LPCOLESTR, LPCOLESTR) override { return STG_E_ACCESSDENIED; }
    HRESULT SetClass(REFCLSID) override { return STG_E_ACCESSDENIED; }
    HRESULT Stat(STATSTG*, DWORD) override { return STG_E_ACCESSDENIED; }
};

// A view that fails on the added hint, as a window might while it makes room for the newcomer.
struct FailingView : HintView {
    // The base class records the hint first. Hint 2 is sent when the entry is already in the
    // table, so this exception tests that an insertion is undone, not that it is refused
    // beforehand.
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
        HintView::OnUpdate(sender, hint, object);
        if (hint == 2) AfxThrowOleException(E_OUTOFMEMORY);
    }
};

TEST_F(ThingTree, AFailedReadOrInsertLeavesTheTableAsItWas) {
    SCategory* bin = AddBin();
    bin->AddChild(NewObject("A.BMP", "a"), -1);
    const std::string binName = bin->GetStorageName().c_str();
    // Saving, emptying and loading again gives a tree whose entries are read on first use, so
    // GetChild has to open storages. The name was copied before, because bin doesn't survive
    // DeleteContents.
    m_doc.SaveToStorage();
    m_doc.DeleteContents();
    m_doc.LoadFromStorage();

    // The bin's storage is missing when it is first read: the open's error, and the entry stays unloaded.
    auto* category = static_cast<SCategory*>(Root().GetChild(0));
    ASSERT_EQ(category->GetStorage()->RenameElement(binName.c_str(), "Hidden"), S_OK);
    EXPECT_EQ(OleError([&] { category->GetChild(0); }), STG_E_FILENOTFOUND);
    EXPECT_EQ(category->GetEntries()[0].thing, nullptr);
    ASSERT_EQ(category->GetStorage()->RenameElement("Hidden", binName.c_str()), S_OK);
    auto* read = static_cast<SCategory*>(category->GetChild(0));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetChild(0)->GetName(), "a");

    // A storage that cannot be made, or a failure after the entry went in.
    RefusingStorage refusing;
    SCategory target;
    target.AddChild(NewObject("B.BMP"), -1);
    // B.BMP went in while there was no storage. From here on both AddChild and MoveChildHere have
    // to create one inside refusing, and its error must come out with the table unchanged.
    target.TakeStorage(&refusing);
    SOleObject* failing = NewObject("C.BMP");
    EXPECT_EQ(OleError([&] { target.AddChild(failing, 0); }), STG_E_ACCESSDENIED);
    EXPECT_EQ(OleError([&] { target.MoveChildHere(failing, 0); }), STG_E_ACCESSDENIED);
    ASSERT_EQ(target.GetChildCount(), 1);
    EXPECT_NE(target.GetChild(0), failing);
    target.TakeStorage(nullptr);

    FailingView failingView;
    m_doc.AddView(&failingView);
    const int before = read->GetChildCount();
    // An entry left behind at index 0 would push "a" to index 1, so the count and the first name
    // are both checked.
    EXPECT_EQ(OleError([&] { read->AddChild(failing, 0); }), E_OUTOFMEMORY);
    m_doc.RemoveView(&failingView);
    EXPECT_EQ(read->GetChildCount(), before);
    EXPECT_STREQ(read->GetChild(0)->GetName(), "a");
    // None of the three failed insertions took the object over, so it still belongs to the test.
    delete failing;
}

TEST_F(ThingTree, AThingAddedToASavedBookIsWrittenEvenIfNeverChanged) {
    AddBin();
    m_doc.SaveToStorage();
    // A bin added later and never named: the save into the same file still writes its headers.
    static_cast<SCategory*>(Root().GetChild(0))->AddChild(new SCategory, -1);
    m_doc.SaveToStorage();
    m_doc.DeleteContents();
    m_doc.LoadFromStorage();
    auto* category = static_cast<SCategory*>(Root().GetChild(0));
    ASSERT_EQ(category->GetChildCount(), 2);
    EXPECT_EQ(OleError([&] { category->GetChild(1); }), 0);
}

// Every object whose name starts with the letter asked for.
struct NameStarts : SSearchContext {
    char letter = 0;
    BOOL Matches(SThing* thing) override {
        // The cast gives null for a category, so categories never match, yet the walk still goes
        // down into them.
        return DYNAMIC_DOWNCAST(SOleObject, thing) && thing->GetName().GetText()[0] == letter;
    }
};

TEST_F(ThingTree, TheWalkIsPreOrderResumesAfterAThingAndStopsAtTheEnd) {
    const char* layout[][3] = {{"a1", "b1", nullptr}, {"a2", nullptr, nullptr}, {"b2", "a3", "a4"}};
    for (auto& names : layout) {
        SCategory* bin = AddBin();
        for (const char* n : names)
            if (n) bin->AddChild(NewObject("P.BMP", n), -1);
    }
    AddBin(); // an empty bin at the end
    NameStarts search;
    search.letter = 'a';
    // Each AddBin call makes a new category, so categories are at level 1, bins at 2 and objects
    // at 3. This limit just reaches the objects.
    search.m_depthLimit = 3;
    std::vector<std::string> found;
    // Each hit is handed back through SetPosition, and the next search starts behind it; without
    // that call the same object would be found again. The cap of 10 ends the loop should the walk
    // stop advancing.
    for (SThing* t = Root().SearchNext(0, &search); t; t = Root().SearchNext(0, &search)) {
        found.push_back(t->GetName().GetText().c_str());
        search.SetPosition(t);
        ASSERT_LT(found.size(), 10u);
    }
    EXPECT_EQ(found, (std::vector<std::string>{"a1", "a2", "a3", "a4"}));

    // From a bin: its own objects come after it.
    search.SetPosition(
        Root().GetChild(2)->GetParent() ? static_cast<SCategory*>(Root().GetChild(2))->GetChild(0) : nullptr);
    // The path holds one index for each level: category 2, then bin 0. The search goes on below
    // that bin, passes b2 and stops at a3.
    EXPECT_EQ(search.m_path, (std::vector<LONG>{2, 0}));
    EXPECT_STREQ(Root().SearchNext(0, &search)->GetName(), "a3");
    // A depth limit of 2 reaches no object.
    search.SetPosition(nullptr);
    search.m_depthLimit = 2;
    EXPECT_EQ(Root().SearchNext(0, &search), nullptr);
}

TEST_F(ThingTree, DisplayCountsGoDownAndFreeUnmodifiedThumbnails) {
    SCategory* bin = AddBin();
    SOleObject* o = NewObject("A.BMP");
    bin->AddChild(o, -1);
    // Saving leaves the object unmodified, which the freeing further down depends on. The object
    // added later takes over the bin's count of 2 and needs a save of its own, so that releasing 2
    // brings both to 0 and drops both thumbnails.
    m_doc.SaveToStorage();
    Root().AddDisplayCount(2);
    EXPECT_EQ(o->GetDisplayCount(), 2);
    SOleObject* late = NewObject("B.BMP");
    bin->AddChild(late, -1);
    EXPECT_EQ(late->GetDisplayCount(), 2);
    m_doc.SaveToStorage();
    late->ReadThumbnail();
    Root().ReleaseDisplayCount(2);
    EXPECT_TRUE(o->GetThumbnail().IsEmpty());
    EXPECT_TRUE(late->GetThumbnail().IsEmpty());
    // A modified object keeps its thumbnail.
    late->ReadThumbnail();
    late->SetName("changed");
    late->AddDisplayCount(1);
    late->ReleaseDisplayCount(1);
    EXPECT_FALSE(late->GetThumbnail().IsEmpty());
}

TEST_F(ThingTree, HoldingCopiesAreIndependentThings) {
    SCategory* bin = AddBin();
    bin->AddChild(NewObject("A.BMP", "a", 7), -1);
    bin->AddChild(NewObject("B.WAV", "b", 8), -1);
    m_doc.PutOnHoldingRoot(bin);
    // Each call makes a new copy with its own children, counts and thumbnails, while the thing on
    // the holding root stays there for the next call.
    SThing* first = m_doc.TakeHoldingCopy();
    SThing* second = m_doc.TakeHoldingCopy();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, second);
    auto* copy = static_cast<SCategory*>(first);
    ASSERT_EQ(copy->GetChildCount(), 2);
    EXPECT_STREQ(copy->GetChild(1)->GetName(), "b");
    EXPECT_EQ(copy->GetKindCount(1), 1);
    EXPECT_EQ(copy->GetKindCount(2), 1);
    EXPECT_EQ(static_cast<SOleObject*>(copy->GetChild(0))->GetThumbnail().GetBits()[0], 7);
    EXPECT_EQ(m_doc.GetHoldingRoot().GetChildCount(), 1);
    bin->GetParent()->AddChild(first, -1);
    EXPECT_EQ(bin->GetParent()->GetChildCount(), 2);
    // The first copy now belongs to the category that took it; the second was put nowhere, so the
    // test deletes it.
    delete second;

    SThingList list;
    // A category stands for its children here: the list gets the bin's two objects and not the
    // bin. A null empties the list, including what it held before.
    m_doc.FillThingList(list, bin);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHead(), bin->GetChild(0));
    m_doc.FillThingList(list, nullptr);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(STimeArchive, RoundTripsToTheSecond) {
    for (const CTime& t :
         {CTime(1995, 1, 1, 0, 0, 0), CTime(2026, 12, 17, 23, 59, 59), CTime(2000, 2, 29, 12, 3, 7)}) {
        CMemFile file;
        {
            // CArchive buffers its output and writes it when it is destroyed, so this block has to
            // end before the length is read. The file position is then at the end, hence the
            // SeekToBegin before loading.
            CArchive ar(&file, CArchive::store);
            STime(t).Serialize(ar);
        }
        EXPECT_EQ(file.GetLength(), 7u);
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        STime back;
        back.Serialize(ar);
        EXPECT_TRUE(back.m_bValid);
        EXPECT_EQ(back.m_time.GetTime(), t.GetTime());
    }
}

} // namespace

namespace {

class ObjectDraw : public BookTest {};

// What a pixel was painted with: the thumbnail's seed in blue, white where nothing was drawn.
TEST_F(ObjectDraw, ThumbnailsScaleDownOnlyAndAreCentred) {
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bm;
    bm.CreateBitmap(4 * 128, 128, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bm);
    mem.FillSolidRect(0, 0, 4 * 128, 128, RGB(255, 255, 255));
    // The covered area follows from fitting the picture into 128 x 128 without enlarging it. 256 x
    // 128 is halved to 128 x 64 and leaves 32 rows above and below. 128 x 300 becomes 54 wide, as
    // 128 * 128 / 300 is cut to 54, and starts at (128 - 54) / 2 = 37. 3 x 5 keeps its size and
    // starts at 125 / 2 = 62 and 123 / 2 = 61.
    struct Case {
        int w, h;
        RECT covers;
    } cases[] = {{256, 128, {0, 32, 128, 96}},
                 {64, 64, {32, 32, 96, 96}},
                 {128, 300, {37, 0, 91, 128}},
                 {3, 5, {62, 61, 65, 66}}};
    int cell = 0;
    for (const Case& c : cases) {
        SOleObject o;
        PaintThumbnail(o.GetThumbnail(), c.w, c.h, 100 + cell);
        o.SetModified(TRUE); // keeps its thumbnail, having no storage to read it back from
        const int left = cell * 128;
        o.Draw(&mem, left, 0, left + 128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const bool inside =
                    x >= c.covers.left && x < c.covers.right && y >= c.covers.top && y < c.covers.bottom;
                const COLORREF px = mem.GetPixel(left + x, y);
                if (inside != (GetBValue(px) == 100 + cell && px != RGB(255, 255, 255))) {
                    ADD_FAILURE() << c.w << "x" << c.h << " at " << x << "," << y;
                    // Ends both loops, so a cell reports its first wrong pixel and not thousands
                    // of them.
                    x = y = 128;
                }
            }
        ++cell;
    }
    // The 64 x 64 one is drawn pixel for pixel: red is x, green y.
    EXPECT_EQ(mem.GetPixel(128 + 32 + 10, 32 + 20), RGB(10, 20, 101));
    mem.SelectObject(old);
    const std::string png = Scratch("row.png");
    mem.SelectObject(&bm);
    EXPECT_TRUE(VLSaveDCAsPng(mem.GetSafeHdc(), png.c_str()));
    // The bitmap is declared after the device context and so destroyed first, and GDI doesn't
    // delete a bitmap that is still selected.
    mem.SelectObject(old);
    if (const char* dir = std::getenv("VL_LOOK_DIR"))
        WriteNativeFile(std::string(dir) + "/thumbnail-row.png", ReadNativeFile(png));
}

} // namespace
