/*
 * Checks the byte format of CArchive both ways: stores over a memory file are compared with bytes
 * written out in hex, and streams are loaded back and compared with the values. Small serial
 * classes supply the objects, covering a fixed schema, pointers between objects and a versionable
 * schema. The damaged-input tests build streams by hand and compare the cause of the exception
 * with the one expected. Loaded objects belong to the test, which deletes each distinct one once,
 * because a repeated reference gives back the same pointer. The last tests follow the archive's
 * buffer and the file position beneath it.
 */
#include "AllocProbe.h"
#include "ArchiveTestUtil.h"
#include "base/CArchive.h"
#include "base/CArray.h"
#include "testing/PlatformTestEnv.h"

#include <fcntl.h>
#include <gtest/gtest.h>

// A named namespace: the serial macros' operators would warn as unused in an anonymous one.
namespace archive_test {

// The body is a single word, so an object adds two bytes after its tag and the expected hex stays
// short. The class name and its schema appear in that hex, so changing either means changing the
// streams below.
class CTest : public CObject {
    DECLARE_SERIAL(CTest)
public:
    WORD m_w = 0;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_w;
        } else {
            ar >> m_w;
        }
    }
};

// A tree whose children point back at their parents: archived objects refer to one another.
class CTestNode : public CObject {
    DECLARE_SERIAL(CTestNode)
public:
    CString m_name;
    CTestNode* m_pChild = nullptr;
    // Not owned: it points back at the node that owns this one, so deleting it here would free the
    // parent twice.
    CTestNode* m_pParent = nullptr;
    // Owns the child, so deleting a root frees the chain below it.
    ~CTestNode() override { delete m_pChild; }
    void Serialize(CArchive& ar) override {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            // The order must match the load below, since the stream carries no field names.
            // Storing m_pParent does not recurse for ever: the parent is already indexed by then
            // and goes out as a reference.
            ar << m_name << m_pChild << m_pParent;
        } else {
            ar >> m_name >> m_pChild >> m_pParent;
        }
    }
};

class CVersioned : public CObject {
    DECLARE_SERIAL(CVersioned)
public:
    UINT m_nSchemaSeen = 0;
    WORD m_w = 0;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_w;
        } else {
            // Keeps the schema number found in the stream, which the test compares with the byte
            // it put there.
            m_nSchemaSeen = ar.GetObjectSchema();
            ar >> m_w;
        }
    }
};

// Schema 3 is the 03 00 in the streams below. A CTest stream with schema 2 fails with badSchema,
// while CVersioned, marked VERSIONABLE_SCHEMA, loads schema 2 as well and learns which number it
// got.
IMPLEMENT_SERIAL(CTest, CObject, 3)
IMPLEMENT_SERIAL(CTestNode, CObject, 1)
IMPLEMENT_SERIAL(CVersioned, CObject, VERSIONABLE_SCHEMA | 3)

} // namespace archive_test

using namespace archive_test;

namespace {

// Builds n bytes of 'x' or of a pattern that runs through all 256 byte values, since steps of 7
// repeat only after 256. The pattern holds NUL bytes, the first at i = 73 (73 * 7 + 1 = 512).
CString Pattern(int n, bool bAllX) {
    CString s;
    char* p = s.GetBufferSetLength(n);
    for (int i = 0; i < n; ++i)
        p[i] = bAllX ? 'x' : char(i * 7 + 1);
    // The length is passed because the text may hold NUL bytes; measuring up to the first one
    // would cut the pattern at 73 characters.
    s.ReleaseBuffer(n);
    return s;
}

} // namespace

// A length up to 254 takes one byte, up to 65533 an FF and a word, and beyond that FF, FF FF and a
// doubleword. 65534 cannot use the word form: it would come out as FF FE FF, the wide-character
// marker that DamagedStrings expects to be refused. 70000 is 0x11170, hence 70 11 01 00.
TEST(CArchive, StringLengthFraming) {
    struct Case {
        int nLen;
        const char* prefix;
    } cases[] = {
        {0, "00"},
        {254, "FE"},
        {255, "FF FF 00"},
        {65533, "FF FD FF"},
        {65534, "FF FF FF FE FF 00 00"},
        {70000, "FF FF FF 70 11 01 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nLen);
        CString s = Pattern(c.nLen, c.nLen == 255);
        std::string bytes = Stored([&](CArchive& ar) { ar << s; });
        EXPECT_EQ(Hex(bytes.substr(0, H(c.prefix).size())), Hex(H(c.prefix)));
        EXPECT_EQ(bytes.substr(H(c.prefix).size()), s.str());
        // With 128 bytes of buffer the longer strings must be gathered over many refills; with
        // 4096 the short ones arrive in one.
        for (int nBuf : {128, 4096}) {
            Loaded(
                bytes,
                [&](CArchive& ar) {
                    // Starts non-empty so that loading the zero-length string has to clear it.
                    CString back("stale");
                    ar >> back;
                    EXPECT_EQ(back.str(), s.str());
                    BYTE extra;
                    // One more byte must meet the end of the input, which shows that the string
                    // load took exactly the bytes the store wrote.
                    EXPECT_EQ(ArchiveCause([&] { ar >> extra; }), CArchiveException::endOfFile);
                },
                nBuf);
        }
    }
}

// A count takes a word up to 0xFFFE; FF FF announces a doubleword, so 0xFFFF itself needs the long
// form. Unlike string lengths, 0xFFFE stays short here.
TEST(CArchive, CountFraming) {
    struct Case {
        DWORD n;
        const char* hex;
    } cases[] = {
        {0, "00 00"}, {0xFFFE, "FE FF"}, {0xFFFF, "FF FF FF FF 00 00"}, {70000, "FF FF 70 11 01 00"}};
    for (const Case& c : cases) {
        std::string bytes = Stored([&](CArchive& ar) { ar.WriteCount(c.n); });
        EXPECT_EQ(Hex(bytes), Hex(H(c.hex)));
        // ReadCount wants the counted elements to be there, one byte each at the least.
        Loaded(bytes + std::string(c.n, '\0'), [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.n); });
    }
}

TEST(CArchive, ValuesAreLittleEndianAtWin32Widths) {
    std::string bytes = Stored([](CArchive& ar) {
        ar << BYTE(0x81) << WORD(0x1234) << short(-2) << int(-2) << LONG(0x01020304) << DWORD(0xA1B2C3D4)
           << 1.5f << -2.0 << 'A' << (signed char)-1;
    });
    // Each group is one value, low byte first: -2 is FEFF as a short and FEFFFFFF as an int, 1.5f
    // is 0x3FC00000, and -2.0 is a double whose only non-zero byte is the last, C0. LONG and DWORD
    // must stay four bytes even where the native long is eight.
    EXPECT_EQ(Hex(bytes), Hex(H("81 3412 FEFF FEFFFFFF 04030201 D4C3B2A1 0000C03F 00000000000000C0 41 FF")));
    Loaded(bytes, [](CArchive& ar) {
        BYTE by;
        WORD w;
        short sh;
        int i;
        LONG l;
        DWORD dw;
        float f;
        double d;
        char ch;
        signed char sc;
        ar >> by >> w >> sh >> i >> l >> dw >> f >> d >> ch >> sc;
        EXPECT_EQ(by, 0x81);
        EXPECT_EQ(w, 0x1234);
        EXPECT_EQ(sh, -2);
        EXPECT_EQ(i, -2);
        EXPECT_EQ(l, 0x01020304);
        EXPECT_EQ(dw, 0xA1B2C3D4u);
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(d, -2.0);
        EXPECT_EQ(ch, 'A');
        EXPECT_EQ(sc, -1);
        // Nothing is left over, so the widths read add up to the 31 bytes written.
        EXPECT_TRUE(ar.IsBufferEmpty());
    });
}

TEST(CArchive, ObjectArrayFraming) {
    CTest a, b;
    a.m_w = 0x1111;
    b.m_w = 0x2222;
    CObArray arr;
    arr.Add(&a);
    arr.Add(&b);
    arr.Add(&a);
    std::string bytes = Stored([&](CArchive& ar) { arr.Serialize(ar); });
    // Count 3, then a new class: FF FF, schema 3, name length 5, the name and a's word. Classes
    // and objects share one run of indexes from 1, so the class is 1, a is 2 and b is 3. For b the
    // class is named by 0x8001, its index with the high bit set; the second a is just the
    // reference 0x0002.
    std::string expected = H("03 00 | FF FF 03 00 05 00") + "CTest" + H("11 11 | 01 80 22 22 | 02 00");
    EXPECT_EQ(Hex(bytes), Hex(expected));

    Loaded(bytes, [](CArchive& ar) {
        CObArray back;
        back.Serialize(ar);
        ASSERT_EQ(back.GetSize(), 3);
        EXPECT_EQ(back[0], back[2]);
        ASSERT_TRUE(back[1]->IsKindOf(RUNTIME_CLASS(CTest)));
        EXPECT_EQ(static_cast<CTest*>(back[0])->m_w, 0x1111);
        EXPECT_EQ(static_cast<CTest*>(back[1])->m_w, 0x2222);
        // back[2] is the same object as back[0], so two deletes free the whole array's contents.
        delete back[0];
        delete back[1];
    });
}

// The leaf's parent reference is read while the root's own body is still loading, so the archive
// has to index an object before it calls its Serialize. Indexing afterwards would leave that
// reference pointing at nothing known.
TEST(CArchive, ObjectGraphWithBackReferencesRoundTrips) {
    auto* root = new CTestNode;
    root->m_name = "root";
    root->m_pChild = new CTestNode;
    root->m_pChild->m_name = "leaf";
    root->m_pChild->m_pParent = root;
    std::string bytes = Stored([&](CArchive& ar) { ar << root << static_cast<CObject*>(nullptr) << root; });
    delete root;

    Loaded(bytes, [](CArchive& ar) {
        CTestNode* back = nullptr;
        // A non-null start value, never followed, proves that loading the null tag really writes
        // the pointer.
        CObject* none = reinterpret_cast<CObject*>(1);
        CTestNode* again = nullptr;
        ar >> back >> none >> again;
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_name, "root");
        ASSERT_NE(back->m_pChild, nullptr);
        EXPECT_EQ(back->m_pChild->m_name, "leaf");
        EXPECT_EQ(back->m_pChild->m_pParent, back);
        EXPECT_EQ(back->m_pChild->m_pChild, nullptr);
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(again, back);
        delete back;
    });
}

// In these streams cls takes index 1 and the first object index 2. So 01 00 is an object tag that
// names the class, 02 80 is a class tag that names the object, and 02 00 is a sound reference that
// fails only because CTestNode is asked for. FF 7F announces a doubleword tag, where the class
// flag moves to the top bit: 05 00 00 80 is class 5.
TEST(CArchive, DamagedObjectStreams) {
    const std::string cls = H("FF FF 03 00 05 00") + "CTest";
    struct Case {
        const char* name;
        std::string bytes;
        int nReads; // the last read must throw
        // Class asked for in the last read; nullptr accepts whatever class the stream names.
        const CRuntimeClass* pRequested;
        int cause;
    } cases[] = {
        {"unknown class", H("FF FF 03 00 05 00") + "CNope" + H("00 00"), 1, nullptr,
         CArchiveException::badClass},
        {"older schema", H("FF FF 02 00 05 00") + "CTest" + H("00 00"), 1, nullptr,
         CArchiveException::badSchema},
        {"name over 64 bytes", H("FF FF 03 00 41 00") + std::string(65, 'C'), 1, nullptr,
         CArchiveException::badClass},
        {"name with a NUL", H("FF FF 03 00 06 00") + std::string("CTest\0", 6) + H("00 00"), 1, nullptr,
         CArchiveException::badClass},
        {"class without archive form", H("FF FF FF FF 08 00") + "CMemFile", 1, nullptr,
         CArchiveException::badClass},
        {"name cut short", H("FF FF 03 00 05 00") + "CTe", 1, nullptr, CArchiveException::endOfFile},
        {"body cut short", cls + H("07"), 1, nullptr, CArchiveException::endOfFile},
        {"empty input", "", 1, nullptr, CArchiveException::endOfFile},
        {"class not read yet", H("05 80"), 1, nullptr, CArchiveException::badIndex},
        {"class index 0", H("00 80"), 1, nullptr, CArchiveException::badIndex},
        {"object not read yet", H("03 00"), 1, nullptr, CArchiveException::badIndex},
        {"big object tag not read yet", H("FF 7F 00 01 00 00"), 1, nullptr, CArchiveException::badIndex},
        {"big class tag not read yet", H("FF 7F 05 00 00 80"), 1, nullptr, CArchiveException::badIndex},
        {"object tag naming a class", cls + H("07 00 | 01 00"), 2, nullptr, CArchiveException::badIndex},
        {"class tag naming an object", cls + H("07 00 | 02 80 07 00"), 2, nullptr,
         CArchiveException::badIndex},
        {"wrong class requested", cls + H("07 00"), 1, RUNTIME_CLASS(CTestNode), CArchiveException::badClass},
        {"reference of the wrong class", cls + H("07 00 | 02 00"), 2, RUNTIME_CLASS(CTestNode),
         CArchiveException::badClass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded(c.bytes, [&](CArchive& ar) {
            std::vector<CObject*> got;
            for (int i = 0; i + 1 < c.nReads; ++i)
                got.push_back(ar.ReadObject(nullptr));
            // When ReadObject throws, push_back never runs, so got holds just the objects of the
            // earlier reads and the loop below frees each once.
            EXPECT_EQ(ArchiveCause([&] { got.push_back(ar.ReadObject(c.pRequested)); }), c.cause);
            for (CObject* p : got)
                delete p;
        });
    }
}

TEST(CArchive, VersionableSchemaReachesTheClass) {
    CVersioned v;
    v.m_w = 9;
    std::string bytes = Stored([&](CArchive& ar) { ar << &v; });
    EXPECT_EQ(Hex(bytes), Hex(H("FF FF 03 00 0A 00") + "CVersioned" + H("09 00")));
    for (BYTE schema : {3, 2}) {
        // Bytes 0 and 1 are the FF FF tag, so byte 2 is the low half of the schema word. Writing 2
        // there imitates a stream stored under an older schema.
        bytes[2] = char(schema);
        Loaded(bytes, [&](CArchive& ar) {
            CVersioned* back = nullptr;
            ar >> back;
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->m_nSchemaSeen, schema);
            EXPECT_EQ(back->m_w, 9);
            delete back;
        });
    }
}

// A short tag has 15 bits for the index, and 0x7FFF is taken as the mark of the long form, so
// 0x7FFE is the last index that fits. The long form is FF 7F and a doubleword: object 0x8000 gives
// 00 80 00 00, and class 0x7FFF with the top bit set gives FF 7F 00 80.
TEST(CArchive, IndexesFromThe7FFFthUseTheLongTag) {
    const std::string cls = H("FF FF 03 00 05 00") + "CTest" + H("00 00");
    struct Case {
        int nMapped; // indexes taken before the class
        std::string expected;
    } cases[] = {
        // Class 0x7FFE, a 0x7FFF: a's reference is long, the class's still short.
        {0x7FFD, cls + H("FF 7F FF 7F 00 00 | FE FF 00 00")},
        // Class 0x7FFF, a 0x8000: both long.
        {0x7FFE, cls + H("FF 7F 00 80 00 00 | FF 7F FF 7F 00 80 00 00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nMapped);
        CTest a, b, filler;
        std::string bytes = Stored([&](CArchive& ar) {
            // Each call takes an index even for a pointer already mapped. After 0x7FFD calls the
            // class gets 0x7FFE and a gets 0x7FFF. The load must take the same number first, or
            // its references would resolve to other entries.
            for (int i = 0; i < c.nMapped; ++i)
                ar.MapObject(&filler);
            ar << &a << &a << &b;
        });
        EXPECT_EQ(Hex(bytes), Hex(c.expected));
        Loaded(bytes, [&](CArchive& ar) {
            for (int i = 0; i < c.nMapped; ++i)
                ar.MapObject(nullptr);
            CObject *p1, *p2, *p3;
            ar >> p1 >> p2 >> p3;
            EXPECT_EQ(p1, p2);
            EXPECT_NE(p1, p3);
            EXPECT_TRUE(p3->IsKindOf(RUNTIME_CLASS(CTest)));
            delete p1;
            delete p3;
        });
    }
}

// Each length promises more than the input holds. The second case claims 0x7FFFFFFF characters
// with 13 present, so the load must not reserve the claimed size before finding the data.
TEST(CArchive, DamagedStrings) {
    struct Case {
        const char* name;
        std::string bytes;
        int cause;
    } cases[] = {
        {"wide-character marker", H("FF FE FF 01 00 41 00"), CArchiveException::badClass},
        {"length beyond the input", H("FF FF FF FF FF FF 7F") + std::string(13, 'x'),
         CArchiveException::endOfFile},
        {"short length beyond the input", H("05 61 62"), CArchiveException::endOfFile},
        {"word length beyond the input", H("FF 10 00 61"), CArchiveException::endOfFile},
        {"length cut short", H("FF"), CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset just before the load, so that building the cases does not count. The archive's own
        // 4096-byte buffer may count, which is why the bound below is 64 KB and not zero.
        ResetLargestAllocation();
        Loaded(c.bytes, [&](CArchive& ar) {
            CString s;
            EXPECT_EQ(ArchiveCause([&] { ar >> s; }), c.cause);
        });
        EXPECT_LT(LargestAllocation(), 64u * 1024);
    }
}

// The causes name the archive's state, not the operation: storing into a loading archive gives
// readOnly, loading from a storing one gives writeOnly.
TEST(CArchive, DirectionMisuse) {
    struct Case {
        const char* name;
        UINT nMode;
        std::function<void(CArchive&)> op;
        int cause;
    } cases[] = {
        {"value into a loading archive", CArchive::load, [](CArchive& ar) { ar << WORD(1); },
         CArchiveException::readOnly},
        {"string into a loading archive", CArchive::load, [](CArchive& ar) { ar << CString("a"); },
         CArchiveException::readOnly},
        {"bytes into a loading archive", CArchive::load, [](CArchive& ar) { ar.Write("a", 1); },
         CArchiveException::readOnly},
        {"object into a loading archive", CArchive::load, [](CArchive& ar) { ar.WriteObject(nullptr); },
         CArchiveException::readOnly},
        {"count into a loading archive", CArchive::load, [](CArchive& ar) { ar.WriteCount(1); },
         CArchiveException::readOnly},
        {"value from a storing archive", CArchive::store,
         [](CArchive& ar) {
             DWORD d;
             ar >> d;
         },
         CArchiveException::writeOnly},
        {"string from a storing archive", CArchive::store,
         [](CArchive& ar) {
             CString s;
             ar >> s;
         },
         CArchiveException::writeOnly},
        {"bytes from a storing archive", CArchive::store,
         [](CArchive& ar) {
             char b;
             ar.Read(&b, 1);
         },
         CArchiveException::writeOnly},
        {"object from a storing archive", CArchive::store, [](CArchive& ar) { ar.ReadObject(nullptr); },
         CArchiveException::writeOnly},
        {"after Close", CArchive::store,
         [](CArchive& ar) {
             ar.Close();
             // The value might only go into a buffer, so Flush follows; the case holds whether the
             // store or the flush throws.
             ar << DWORD(1);
             ar.Flush();
         },
         CArchiveException::generic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = H("01 00 00 00");
        CMemFile f(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
        // Declared after the file and the bytes it works on, so it is destroyed before them.
        CArchive ar(&f, c.nMode);
        EXPECT_EQ(ArchiveCause([&] { c.op(ar); }), c.cause);
    }
}

// A loading archive reads ahead, so the file stands further on than the data consumed. GetFile
// must seek back by the unread part and drop the buffer, here from 512 to 2; without that, raw
// reads would skip 510 bytes.
TEST(CArchive, LoadingGetFileGivesBackTheUnreadBuffer) {
    std::string bytes(2000, '\0');
    for (int i = 0; i < 2000; ++i)
        bytes[size_t(i)] = char(i);
    CMemFile f(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
    CArchive ar(&f, CArchive::load, 512);
    WORD w;
    ar >> w;
    EXPECT_EQ(w, 0x0100);
    EXPECT_EQ(f.GetPosition(), 512u); // the archive read a whole buffer ahead
    EXPECT_FALSE(ar.IsBufferEmpty());
    CFile* pFile = ar.GetFile();
    EXPECT_EQ(pFile->GetPosition(), 2u);
    EXPECT_TRUE(ar.IsBufferEmpty());
    BYTE raw[2];
    ASSERT_EQ(pFile->Read(raw, 2), 2u);
    EXPECT_EQ(raw[0], 2);
    // After raw reads and seeks the archive goes on where the file stands.
    pFile->Seek(1000, CFile::begin);
    ar >> w;
    // Byte i holds i modulo 256, so offsets 1000 and 1001 hold 232 and 233 and the word is 0xE9E8.
    EXPECT_EQ(w, WORD((1001 % 256) << 8 | (1000 % 256)));
    ar.Close();
    // Close gives back the unread bytes as GetFile does: the file stands after the word at 1000,
    // not at the end of the read-ahead.
    EXPECT_EQ(f.GetPosition(), 1002u);
}

class CArchiveFile : public PlatformTestEnv {};

// The length tells what reached the disk: 0 while the doubleword is buffered, 4 once GetFile
// flushes it, still 4 after the aborted string and after the archive with bNoFlushOnDelete, and 6
// when a plain archive is destroyed. Each archive starts where the previous one left the file.
TEST_F(CArchiveFile, StoringOverADiskFileFlushesOnGetFileCloseAndDelete) {
    std::string path = Scratch("a.bin");
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    CFile file(fd);
    // Hands the descriptor to the CFile, which closes it when destroyed; the test never closes fd
    // itself.
    file.m_bCloseOnDelete = TRUE;
    {
        CArchive ar(&file, CArchive::store);
        ar << DWORD(0x44332211);
        EXPECT_EQ(file.GetLength(), 0u);
        EXPECT_FALSE(ar.IsBufferEmpty());
        EXPECT_EQ(ar.GetFile()->GetLength(), 4u);
        EXPECT_TRUE(ar.IsBufferEmpty());
        ar << CString("abc");
        ar.Abort(); // an aborted archive writes nothing more
    }
    EXPECT_EQ(file.GetLength(), 4u);
    {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar << WORD(7);
    }
    EXPECT_EQ(file.GetLength(), 4u);
    {
        CArchive ar(&file, CArchive::store);
        ar << WORD(0x6655);
    }
    EXPECT_EQ(ReadNativeFile(path), H("11 22 33 44 55 66"));

    // Loading a damaged count from the disk file checks it against the file's length.
    file.SeekToBegin();
    CArchive in(&file, CArchive::load, 128);
    // Takes the 11 22 at the front, so that the following 33 44 is read as the count.
    WORD w;
    in >> w;
    // 0x4433 elements, two bytes left.
    EXPECT_EQ(ArchiveCause([&] { in.ReadCount(); }), CArchiveException::endOfFile);
}
