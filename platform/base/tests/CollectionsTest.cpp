/*
 * Exercises the array, list and map classes: growth, editing, node positions, iteration order and
 * archive bytes. The archive tests store a collection, compare the bytes with a hex picture, then
 * load those bytes into a fresh collection and check it. Byte layouts for maps depend on iteration
 * order, which in turn depends on the hash, the table size and the order of insertion, so a change
 * to any of these shows up in several tests. Damaged input is also loaded while the largest
 * allocation is recorded.
 */
#include "AllocProbe.h"
#include "ArchiveTestUtil.h"
#include "base/CArray.h"
#include "base/CList.h"
#include "base/CMap.h"

#include <gtest/gtest.h>

namespace collections_test {

// Smallest useful serializable object: one byte of payload keeps the expected archive pictures
// short, so the class and object tags around it stand out.
class CItem : public CObject {
    DECLARE_SERIAL(CItem)
public:
    BYTE m_b = 0;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_b;
        } else {
            ar >> m_b;
        }
    }
};
IMPLEMENT_SERIAL(CItem, CObject, 1)

} // namespace collections_test

using namespace collections_test;

namespace {

// Reads the capacity, which the class library keeps protected.
struct CapacityProbe : CDWordArray {
    int Capacity() const { return m_nMaxSize; }
};

// Walks a map with its own iterator and returns the keys in the order met. GetNextAssoc moves pos
// on and leaves it null after the last entry, which ends the loop; an empty map starts with null
// and gives an empty vector. KEY and VALUE must be named by the caller because they cannot be
// deduced from the argument.
template <class MAP, class KEY, class VALUE> std::vector<KEY> KeysInOrder(const MAP& m) {
    std::vector<KEY> keys;
    KEY k;
    VALUE v;
    for (POSITION pos = m.GetStartPosition(); pos;) {
        m.GetNextAssoc(pos, k, v);
        keys.push_back(k);
    }
    return keys;
}

std::vector<CString> StringKeys(const CMapStringToPtr& m) {
    return KeysInOrder<CMapStringToPtr, CString, void*>(m);
}

} // namespace

TEST(CArray, GrowthTakesTheLargerOfTheStepAndTheRequest) {
    struct Step {
        int nNewSize;
        // A value of -1 leaves the array's current grow-by alone.
        int nGrowBy;
        int nCapacity;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        // Step clamp(size / 8, 4, 1024) over the old capacity.
        {"one by one", {{1, -1, 1}, {2, -1, 5}, {5, -1, 5}, {6, -1, 9}, {10, -1, 13}}},
        {"step of size / 8", {{8000, -1, 8000}, {8001, -1, 9000}, {9000, -1, 9000}, {9001, -1, 10024}}},
        {"request beyond the step", {{5, -1, 5}, {100, -1, 100}, {101, -1, 112}}},
        // A grow-by given once stays; the first block holds at least one grow-by.
        {"fixed grow-by", {{1, 3, 3}, {4, -1, 6}, {7, -1, 9}, {20, -1, 20}}},
        {"shrinking keeps the block", {{50, -1, 50}, {10, -1, 50}, {0, -1, 0}, {2, -1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh array per case, since both the capacity and a fixed grow-by carry over from step
        // to step.
        CapacityProbe a;
        for (const Step& s : c.steps) {
            // The first block is exact unless a grow-by asks for more. After that, 1 to 2 gives 1
            // + 4 = 5, 8000 to 8001 gives 8000 + 1000 = 9000, and 9000 to 9001 gives 9000 + 1024 =
            // 10024, because 9000 / 8 = 1125 is over the limit. Going from 5 to 100 exceeds 5 + 4,
            // so the request itself wins. Size 0 gives the block up, so the next growth starts
            // afresh.
            a.SetSize(s.nNewSize, s.nGrowBy);
            EXPECT_EQ(a.GetSize(), s.nNewSize);
            EXPECT_EQ(a.Capacity(), s.nCapacity) << "at size " << s.nNewSize;
        }
    }
    CapacityProbe a;
    for (DWORD i = 0; i < 10; ++i)
        a.Add(i);
    // Adding one at a time passes through capacities 1, 5, 9 and 13, the same steps SetSize takes.
    EXPECT_EQ(a.Capacity(), 13);
}

TEST(CArray, EditingKeepsElementsAndRefusesBadIndexes) {
    CStringArray a;
    a.Add("b");
    // An element of the array itself survives the move that growing makes.
    for (int i = 0; i < 40; ++i)
        a.Add(a[0]);
    EXPECT_EQ(a.GetSize(), 41);
    EXPECT_EQ(a[40], "b");
    // Of the 41 elements two remain, both "b"; the edits below build on that.
    a.RemoveAt(1, 39);
    a.InsertAt(0, "a");
    a.InsertAt(4, "d", 2); // beyond the end: the gap fills with an empty string
    // The size is 6 here, so index 6 is filled with an empty string and "g" lands at 7.
    a.SetAtGrow(7, "g");
    ASSERT_EQ(a.GetSize(), 8);
    const char* expected[] = {"a", "b", "b", "", "d", "d", "", "g"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(a[i], expected[i]) << i;
    // The array is its own source: its eight old elements must go in at 1 to 8 as they were before
    // the move, while old elements 1 to 7 shift to 9 to 15.
    a.InsertAt(1, &a);
    ASSERT_EQ(a.GetSize(), 16);
    EXPECT_EQ(a[1], "a");
    EXPECT_EQ(a[8], "g");
    EXPECT_EQ(a[9], "b");
    EXPECT_EQ(a[15], "g");

    CObArray o;
    o.SetSize(2);
    // Elements added by SetSize start as null pointers.
    EXPECT_EQ(o[1], nullptr);
    // These are the nearest indexes on either side of the valid range 0 to 1.
    for (int bad : {-1, 2}) {
        EXPECT_THROW(o.GetAt(bad), CNotSupportedException);
        EXPECT_THROW(o.SetAt(bad, nullptr), CNotSupportedException);
    }
    // The start is valid, but two elements from index 1 would run past the size of 2.
    EXPECT_THROW(o.RemoveAt(1, 2), CNotSupportedException);
    EXPECT_THROW(o.SetSize(-1), CNotSupportedException);
}

// Pins the stored form of each collection: a two-byte little-endian count, then the elements in
// order. Each case both writes and reads, so a matching error in the two directions still fails
// against the hex picture.
TEST(CArray, ArchiveForms) {
    struct Case {
        const char* name;
        std::function<void(CArchive&)> store;
        const char* hex;
        std::function<void(CArchive&)> loadAndCheck;
    } cases[] = {
        {"DWORD",
         [](CArchive& ar) {
             CDWordArray a;
             a.Add(1);
             a.Add(0x12345678);
             a.Serialize(ar);
         },
         "02 00 01000000 78563412",
         [](CArchive& ar) {
             CDWordArray a;
             a.Add(9); // loading replaces what was there
             a.Serialize(ar);
             ASSERT_EQ(a.GetSize(), 2);
             EXPECT_EQ(a[1], 0x12345678u);
         }},
        {"WORD",
         [](CArchive& ar) {
             CWordArray a;
             a.Add(0xBEEF);
             a.Serialize(ar);
         },
         "01 00 EFBE",
         [](CArchive& ar) {
             CWordArray a;
             a.Serialize(ar);
             ASSERT_EQ(a.GetSize(), 1);
             EXPECT_EQ(a[0], 0xBEEF);
         }},
        {"BYTE",
         [](CArchive& ar) {
             CByteArray a;
             a.Add(7);
             a.Add(0xFF);
             a.Serialize(ar);
         },
         "02 00 07 FF",
         [](CArchive& ar) {
             CByteArray a;
             a.Serialize(ar);
             ASSERT_EQ(a.GetSize(), 2);
             EXPECT_EQ(a[1], 0xFF);
         }},
        {"string",
         [](CArchive& ar) {
             CStringArray a;
             a.Add("ab");
             // An empty string is stored as its length byte 0 alone.
             a.Add("");
             a.Serialize(ar);
         },
         "02 00 02 61 62 00",
         [](CArchive& ar) {
             CStringArray a;
             a.Serialize(ar);
             ASSERT_EQ(a.GetSize(), 2);
             EXPECT_EQ(a[0], "ab");
             EXPECT_EQ(a[1], "");
         }},
        {"template of doubles",
         [](CArchive& ar) {
             CArray<double, double> a;
             // The double 1.0 is 0x3FF0000000000000, stored with its low byte first.
             a.Add(1.0);
             a.Serialize(ar);
         },
         "01 00 000000000000F03F",
         [](CArchive& ar) {
             CArray<double, double> a;
             a.Serialize(ar);
             ASSERT_EQ(a.GetSize(), 1);
             EXPECT_EQ(a[0], 1.0);
         }},
        {"string list",
         [](CArchive& ar) {
             CStringList l;
             l.AddTail("b");
             // Added last but at the head, "a" is stored first: the list is written from head to
             // tail.
             l.AddHead("a");
             l.Serialize(ar);
         },
         "02 00 01 61 01 62",
         [](CArchive& ar) {
             CStringList l;
             l.Serialize(ar);
             ASSERT_EQ(l.GetCount(), 2);
             EXPECT_EQ(l.GetHead(), "a");
             EXPECT_EQ(l.GetTail(), "b");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = Stored(c.store);
        // Passing the picture through H and Hex gives both sides one spelling, whatever the
        // spacing in the table.
        EXPECT_EQ(Hex(bytes), Hex(H(c.hex)));
        Loaded(bytes, c.loadAndCheck);
    }
}

TEST(Collections, PointerCollectionsHaveNoArchiveForm) {
    std::vector<std::unique_ptr<CObject>> all;
    all.emplace_back(new CPtrArray);
    all.emplace_back(new CUIntArray);
    all.emplace_back(new CPtrList);
    all.emplace_back(new CMapPtrToPtr);
    all.emplace_back(new CMapWordToPtr);
    all.emplace_back(new CMapStringToPtr);
    for (auto& p : all) {
        SCOPED_TRACE(p->GetRuntimeClass()->m_lpszClassName);
        EXPECT_FALSE(p->IsSerializable());
        // The exception is caught inside the callback, so storing finishes normally and the bytes
        // can be checked: not even a count may have been written before the refusal.
        std::string bytes =
            Stored([&](CArchive& ar) { EXPECT_THROW(p->Serialize(ar), CNotSupportedException); });
        EXPECT_EQ(bytes, "");
    }
}

TEST(Collections, DamagedCountsAllocateNothingLarge) {
    const std::string huge = H("FF FF FF FF FF 7F") + std::string(14, '\x01'); // 0x7FFFFFFF in 20 bytes
    // Within the input but followed by a damaged element: storage must not run ahead of the data.
    std::string cut = H("FF FF 40 42 0F 00") + H("01 61 01 62 FF FF FF FF FF FF 7F");
    // The count is 0x000F4240, one million, and one million bytes follow its six. One byte per
    // element is enough for empty strings, so the count alone cannot be refused; the third string
    // then claims 0x7FFFFFFF characters. As DWORDs the elements would need four million bytes.
    cut.resize(1000006, '\0');
    struct Case {
        const char* name;
        // A reference avoids copying the million-byte input into each case; both strings outlive
        // the table.
        const std::string& bytes;
        std::function<void(CArchive&)> load;
    } cases[] = {
        {"ReadCount", huge, [](CArchive& ar) { ar.ReadCount(); }},
        {"object array", huge, [](CArchive& ar) { CObArray().Serialize(ar); }},
        {"string array", huge, [](CArchive& ar) { CStringArray().Serialize(ar); }},
        {"DWORD array", huge, [](CArchive& ar) { CDWordArray().Serialize(ar); }},
        {"WORD array", huge, [](CArchive& ar) { CWordArray().Serialize(ar); }},
        {"BYTE array", huge, [](CArchive& ar) { CByteArray().Serialize(ar); }},
        {"template array", huge, [](CArchive& ar) { CArray<double, double>().Serialize(ar); }},
        {"object list", huge, [](CArchive& ar) { CObList().Serialize(ar); }},
        {"string list", huge, [](CArchive& ar) { CStringList().Serialize(ar); }},
        {"string map", huge, [](CArchive& ar) { CMapStringToString().Serialize(ar); }},
        {"object map", huge, [](CArchive& ar) { CMapStringToOb().Serialize(ar); }},
        {"string array cut", cut, [](CArchive& ar) { CStringArray().Serialize(ar); }},
        {"DWORD array beyond its bytes", cut, [](CArchive& ar) { CDWordArray().Serialize(ar); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded(c.bytes, [&](CArchive& ar) {
            // Reset only once the archive exists, so that preparing the input is not counted
            // against the collection.
            ResetLargestAllocation();
            EXPECT_EQ(ArchiveCause([&] { c.load(ar); }), CArchiveException::endOfFile);
        });
        EXPECT_LT(LargestAllocation(), 64u * 1024);
    }
}

TEST(CList, PositionsStayValidWhileTheirNodeLives) {
    CStringList l(2); // small blocks, so nodes come from several of them
    POSITION pa = l.AddTail("a");
    POSITION pb = l.AddTail("b");
    POSITION pc = l.AddTail("c");
    // Each pass adds a node and removes it again, putting node storage to reuse while pa, pb and
    // pc must stay valid.
    for (int i = 0; i < 20; ++i)
        l.RemoveAt(l.InsertAfter(pa, "tmp"));
    // From here pa is dead and must not be used; pb and pc still name their nodes.
    l.RemoveAt(pa);
    l.InsertBefore(pb, "a2");
    l.InsertAfter(pc, "d");
    // A null position means the end of the list in question: InsertBefore adds at the head and
    // InsertAfter at the tail.
    l.InsertBefore(nullptr, "head");
    l.InsertAfter(nullptr, "tail");
    EXPECT_EQ(l.GetAt(pb), "b");
    EXPECT_EQ(l.GetAt(pc), "c");

    std::vector<CString> forward, backward;
    for (POSITION p = l.GetHeadPosition(); p;)
        forward.push_back(l.GetNext(p));
    for (POSITION p = l.GetTailPosition(); p;)
        backward.push_back(l.GetPrev(p));
    std::vector<CString> expected = {"head", "a2", "b", "c", "d", "tail"};
    EXPECT_EQ(forward, expected);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(backward, expected);

    EXPECT_EQ(l.Find("c"), pc);
    // The search begins after the given position, so the node at pc does not find itself.
    EXPECT_EQ(l.Find("c", pc), nullptr);
    EXPECT_EQ(l.FindIndex(2), pb);
    // Six elements have indexes 0 to 5; one beyond gives null, not an exception.
    EXPECT_EQ(l.FindIndex(6), nullptr);
    EXPECT_EQ(l.RemoveHead(), "head");
    EXPECT_EQ(l.RemoveTail(), "tail");

    // Adding a list to itself must stop at the elements present at the start, or it would chase
    // its own growing tail. Four become eight here and sixteen below.
    l.AddTail(&l);
    EXPECT_EQ(l.GetCount(), 8);
    EXPECT_EQ(l.GetTail(), "d");
    // The block keeps its order when put in front, so the head is still "a2".
    l.AddHead(&l);
    EXPECT_EQ(l.GetCount(), 16);
    EXPECT_EQ(l.GetHead(), "a2");

    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_THROW(l.GetHead(), CNotSupportedException);
    // GetNext advances the position it is given, so it needs a variable and not a plain nullptr.
    POSITION none = nullptr;
    EXPECT_THROW(l.GetNext(none), CNotSupportedException);
}

TEST(CList, ObjectListSharesObjectsThroughTheArchive) {
    CItem x, y;
    x.m_b = 1;
    y.m_b = 2;
    CObList l;
    l.AddTail(&x);
    l.AddTail(&y);
    l.AddTail(&x);
    // Starting after the head skips the first x and finds the second, at index 2.
    EXPECT_EQ(l.Find(&x, l.GetHeadPosition()), l.FindIndex(2));
    std::string bytes = Stored([&](CArchive& ar) { l.Serialize(ar); });
    // After the count, FF FF announces a new class with schema 1 and a five-letter name, then x's
    // byte. For y, 01 80 refers back to class number 1. Classes and objects share one numbering,
    // so x is number 2, and its second appearance is just 02 00.
    EXPECT_EQ(Hex(bytes), Hex(H("03 00 FF FF 01 00 05 00") + "CItem" + H("01 | 01 80 02 | 02 00")));
    Loaded(bytes, [](CArchive& ar) {
        CObList back;
        back.Serialize(ar);
        ASSERT_EQ(back.GetCount(), 3);
        EXPECT_EQ(back.GetHead(), back.GetTail());
        EXPECT_EQ(static_cast<CItem*>(back.GetAt(back.FindIndex(1)))->m_b, 2);
        // The list does not own its objects. Head and tail are the same object, so two deletes
        // free all three entries.
        delete back.GetHead();
        delete back.GetAt(back.FindIndex(1));
    });
}

TEST(CMap, IterationFollowsBucketsAndHeadInsertion) {
    CMapStringToPtr m;
    EXPECT_EQ(m.GetStartPosition(), nullptr);
    m.SetAt("a", nullptr);
    m.SetAt("r", nullptr);
    // The character codes 97 and 114 both leave 12 when divided by 17, which forces a collision.
    EXPECT_EQ(m.HashKey("a") % m.GetHashTableSize(), 12u);
    EXPECT_EQ(m.HashKey("r") % m.GetHashTableSize(), 12u);
    // A new entry goes to the front of its bucket's chain, so the later "r" comes out first.
    EXPECT_EQ(StringKeys(m), (std::vector<CString>{"r", "a"}));

    // 0xC0 is negative as a signed char: bucket 9, where unsigned bytes would give 7.
    CMapStringToPtr s;
    // The literal is split because a is a hex digit and would be read as part of the escape.
    for (const char* k : {"m", "n", "o",
                          "\xC0"
                          "a",
                          "p"})
        s.SetAt(k, nullptr);
    EXPECT_EQ(s.HashKey("\xC0"
                        "a") %
                  17,
              9u);
    // Buckets 7, 8, 9, 9 and 10. In bucket 9 the later key precedes "o"; hashed from unsigned
    // bytes it would land in bucket 7 and come out before "m".
    EXPECT_EQ(StringKeys(s), (std::vector<CString>{"m", "n",
                                                   "\xC0"
                                                   "a",
                                                   "o", "p"}));

    CMapWordToPtr w;
    for (WORD k : {0x20, 0x10, 0x110, 0x0F})
        w[k] = reinterpret_cast<void*>(uintptr_t(k));
    // Buckets (key >> 4) % 17: 0x110 and then 0x0F in 0, 0x10 in 1, 0x20 in 2.
    EXPECT_EQ((KeysInOrder<CMapWordToPtr, WORD, void*>(w)), (std::vector<WORD>{0x0F, 0x110, 0x10, 0x20}));
    // Resizing keeps the entries and reinserts them in the old iteration order: 0x110 goes into
    // bucket 2 before 0x20, so 0x20 ends up in front of it.
    w.InitHashTable(3); // (key >> 4) % 3: 0x110 -> 2, 0x20 -> 2, 0x10 -> 1, 0x0F -> 0
    EXPECT_EQ(w.GetCount(), 4);
    EXPECT_EQ((KeysInOrder<CMapWordToPtr, WORD, void*>(w)), (std::vector<WORD>{0x0F, 0x10, 0x20, 0x110}));

    CMapPtrToPtr p;
    int cells[40];
    p[&cells[0]] = &cells[1];
    // Because 144 is a multiple of 16, the difference is 144 / 16 = 9 whatever the alignment of
    // the array.
    EXPECT_EQ(p.HashKey(&cells[36]) - p.HashKey(&cells[0]), 9u); // 144 bytes apart, hashed >> 4
}

TEST(CMap, LookupRemoveAndDefaults) {
    CMapStringToString m;
    m["k"] = "v";
    m.SetAt("k", "w");
    m.SetAt("x", "y");
    CString v;
    EXPECT_TRUE(m.Lookup("k", v));
    EXPECT_EQ(v, "w");
    // Keys are case-sensitive.
    EXPECT_FALSE(m.Lookup("K", v));
    EXPECT_EQ(m.GetCount(), 2);
    EXPECT_TRUE(m.RemoveKey("k"));
    EXPECT_FALSE(m.RemoveKey("k"));
    // Merely reading a missing key through the brackets creates it with an empty value, so the
    // count returns to 2 after the removal above.
    EXPECT_EQ(m["new"], "");
    EXPECT_EQ(m.GetCount(), 2);
    m.RemoveAll();
    EXPECT_TRUE(m.IsEmpty());
    // RemoveAll must leave the map ready for new entries.
    m.SetAt("again", "1");
    EXPECT_EQ(m.GetCount(), 1);

    CMap<CString, const CString&, int, int> t;
    t[CString("\xC0"
              "a")] = 5;
    int n = 0;
    EXPECT_TRUE(t.Lookup(CString("\xC0"
                                 "a"),
                         n));
    EXPECT_EQ(n, 5);
    // The template map must hash a CString key as the string maps do, with signed characters, to
    // reach the same bucket 9.
    EXPECT_EQ(t.HashKey(CString("\xC0"
                                "a")) %
                  17,
              9u);
}

TEST(CMap, StringMapsArchiveInMapOrder) {
    CMapStringToString m;
    m.SetAt("a", "1");
    m.SetAt("r", "2");
    std::string bytes = Stored([&](CArchive& ar) { m.Serialize(ar); });
    // The pairs follow iteration order, so "r" with "2" is written before "a" with "1", although
    // "a" was set first.
    EXPECT_EQ(Hex(bytes), Hex(H("02 00 01 72 01 32 01 61 01 31")));
    Loaded(bytes, [](CArchive& ar) {
        CMapStringToString back;
        back.Serialize(ar);
        // Reinserting in archive order turns the bucket's chain around.
        EXPECT_EQ((KeysInOrder<CMapStringToString, CString, CString>(back)),
                  (std::vector<CString>{"a", "r"}));
        CString v;
        EXPECT_TRUE(back.Lookup("r", v));
        EXPECT_EQ(v, "2");
    });

    CItem item;
    item.m_b = 4;
    CMapStringToOb o;
    o.SetAt("x", &item);
    o.SetAt("y", &item);
    bytes = Stored([&](CArchive& ar) { o.Serialize(ar); });
    // The first key carries the class description and the object's byte; the second holds just 02
    // 00, the number already given to that object.
    EXPECT_EQ(Hex(bytes), Hex(H("02 00 01 78 FF FF 01 00 05 00") + "CItem" + H("04 01 79 02 00")));
    Loaded(bytes, [](CArchive& ar) {
        CMapStringToOb back;
        back.Serialize(ar);
        CObject *x = nullptr, *y = nullptr;
        EXPECT_TRUE(back.Lookup("x", x));
        EXPECT_TRUE(back.Lookup("y", y));
        EXPECT_EQ(x, y);
        // Stops the test before the cast below if the loaded object is of another class.
        ASSERT_TRUE(x->IsKindOf(RUNTIME_CLASS(CItem)));
        EXPECT_EQ(static_cast<CItem*>(x)->m_b, 4);
        // Both keys point to one object, so it is deleted once.
        delete x;
    });
}
