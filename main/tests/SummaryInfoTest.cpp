// The summary-information property set: the exact layout written, and how far the reader trusts a set
// that another program wrote.

#include "main/SummaryInfo.h"

#include "base/LittleEndian.h"
#include "base/System.h"
#include "storage/Storage.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The length is given because the id holds a zero byte, at which a string built from the literal
// alone would end; all 16 bytes are needed for the offsets to come out right.
const std::string kFmtid("\xE0\x85\x9F\xF2\xF9\x4F\x68\x10\xAB\x91\x08\x00\x2B\x27\xB3\xD9", 16);

// Built with an explicit length of 4, since small numbers have zero bytes that would otherwise end
// the string: U32(30) is 1E 00 00 00.
std::string U32(DWORD v) {
    BYTE b[4];
    PutLE32(b, v);
    return std::string(reinterpret_cast<char*>(b), 4);
}

std::string Pad4(std::string s) {
    // Adding 3 and clearing the two low bits rounds up to a multiple of four: 17 bytes become 20,
    // while 20 stay 20.
    s.resize((s.size() + 3) & ~size_t(3), '\0');
    return s;
}

// A VT_LPSTR value; count is what the file claims (the text's length with its 0 unless given).
std::string Lpstr(const std::string& text, DWORD count = 0) {
    // The text is always stored whole with its 0, whatever count claims, so a false count changes
    // only what the reader is told. "T" gives 30, 2, "T\0" and two padding bytes, 12 in all. A
    // count of 0 means the true one and so cannot be claimed.
    return Pad4(U32(30) + U32(count ? count : DWORD(text.size() + 1)) + text + std::string(1, '\0'));
}

using Props = std::vector<std::pair<DWORD, std::string>>;

// Puts the section together as size, count, id and offset pairs, then the values. Offsets count
// from the section's start and stay true even when claimedSize is not. Each value must already be
// padded to four bytes, because they are joined as they come.
std::string Section(const Props& props, DWORD claimedSize = 0) {
    std::string values;
    std::string pairs;
    // 8 bytes for size and count and 8 for each pair: two properties put the first value at 24,
    // and if that takes 12 bytes the second lies at 36.
    const DWORD head = 8 + 8 * DWORD(props.size());
    for (const auto& [id, value] : props) {
        pairs += U32(id) + U32(head + DWORD(values.size()));
        values += value;
    }
    return U32(claimedSize ? claimedSize : head + DWORD(values.size())) + U32(DWORD(props.size())) + pairs +
           values;
}

// A stream of sections, each with its format id; byteOrder other than 0xFFFE for the refusal case.
std::string PropertySet(const std::vector<std::pair<std::string, std::string>>& sections,
                        WORD byteOrder = 0xFFFE) {
    std::string s(2, '\0');
    PutLE16(reinterpret_cast<BYTE*>(s.data()), byteOrder);
    s += std::string(2, '\0') + U32(0x00020004) + std::string(16, '\0') + U32(DWORD(sections.size()));
    // The header so far is 28 bytes and each section adds 20 for its id and offset, so a single
    // section starts at 48. With two, the first starts at 68 and the second at 68 plus the first
    // one's length.
    DWORD at = DWORD(s.size() + 20 * sections.size());
    std::string body;
    for (const auto& [fmtid, section] : sections) {
        s += fmtid + U32(at + DWORD(body.size()));
        body += section;
    }
    return s + body;
}

// A structured storage stream kept in memory, so that the code under test gets a real IStream
// without a file. It owns the storage and the stream and releases both.
class MemoryStream {
public:
    explicit MemoryStream(const std::string& bytes = {}) {
        ILockBytes* lb = nullptr;
        CreateILockBytesOnHGlobal(nullptr, TRUE, &lb);
        StgCreateDocfileOnILockBytes(lb, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &m_stg);
        // The storage keeps its own reference to the byte array, so the one from its creation is
        // given up here.
        lb->Release();
        m_stg->CreateStream("s", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &m_stream);
        ULONG n = 0;
        // This leaves the position behind the last byte and nothing rewinds it, so the reader and
        // the writer under test have to go to the start themselves.
        if (!bytes.empty()) m_stream->Write(bytes.data(), ULONG(bytes.size()), &n);
    }
    ~MemoryStream() {
        m_stream->Release();
        m_stg->Release();
    }
    IStream* get() const { return m_stream; }
    // Finds the length by seeking to the end, then reads everything from the start. The stream's
    // position is moved by this, although the method is const.
    std::string Bytes() const {
        LARGE_INTEGER zero{};
        ULARGE_INTEGER end{};
        m_stream->Seek(zero, STREAM_SEEK_END, &end);
        m_stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        std::string s(size_t(end.QuadPart), '\0');
        ULONG n = 0;
        m_stream->Read(s.data(), ULONG(s.size()), &n);
        return s;
    }

private:
    IStorage* m_stg = nullptr;
    IStream* m_stream = nullptr;
};

// Frees the record when the test's scope ends, also when a failed ASSERT leaves early.
struct Record {
    Record() : p(CreateSummaryInfo()) {}
    ~Record() { FreeSummaryInfo(p); }
    SummaryInfoRecord* p;
};

// Makes a missing string comparable: a std::string must not be built from a null pointer.
std::string Text(const SummaryInfoRecord* r, DWORD id) {
    const char* s = GetSummaryString(r, id);
    return s ? s : "<none>";
}

} // namespace

class SummaryInfo : public PlatformTestEnv {};

TEST_F(SummaryInfo, TitleOnlyIsWrittenInTheFixedLayout) {
    Record r;
    ASSERT_TRUE(SetSummaryString(r.p, PID_TITLE, "Calendar"));
    // Old bytes, longer than the new set, must not be left behind.
    MemoryStream out(std::string(700, 'x'));
    ASSERT_EQ(WriteSummaryInfo(out.get(), r.p), 1);

    const WORD os = WORD(GetVersion() & 0xFFFF);
    // One 32-bit number covers the byte order mark and the zero word after it.
    std::string header = U32(0xFFFE);
    header.append(U32(os));
    // Unlike PropertySet above, the writer puts the format id in the class id field too, so it
    // appears twice. The section follows at 28 + 20 = 48.
    header.append(kFmtid).append(U32(1)).append(kFmtid).append(U32(48));
    // Ids 2-19: the title after the empty thumbnail, the other strings 4 bytes each from 256 on.
    const DWORD offsets[18] = {236, 256, 260, 264, 268, 272, 276, 280, 152,
                               164, 176, 188, 200, 208, 216, 232, 284, 224};
    // 18 pairs end at 8 + 18 * 8 = 152, where the values begin; the last one starts at 284 and
    // takes 4 bytes, hence 288.
    std::string section = U32(288) + U32(18);
    for (DWORD i = 0; i < 18; ++i)
        section += U32(2 + i) + U32(offsets[i]);
    // Ids 10 to 13 take 12 bytes each and 14, 15, 16 and 19 take 8 each: 48 + 32 = 80. Their type
    // words are zero as well.
    section += std::string(232 - 152, '\0'); // empty times, counts and security
    section += U32(0);                       // no thumbnail
    section += Lpstr("Calendar");            // 30, 9, "Calendar\0", padded to 20 bytes
    // The unset strings, ids 3 to 9 and 18, are a zero type word each and fill 256 to 288.
    for (int i = 0; i < 8; ++i)
        section += U32(0);
    EXPECT_EQ(out.Bytes(), header + section);
}

TEST_F(SummaryInfo, WrittenSetsReadBackAndOverlongTextsAreCut) {
    Record w;
    // With its 0 this makes 256 bytes, the longest text that passes; ReaderCases has 257 refused.
    const std::string title255(255, 'T');
    SetSummaryString(w.p, PID_TITLE, title255.c_str());
    // 302 characters, of which the first 255 must survive: the 200 a's, the line break and 53 b's.
    std::string comments(200, 'a');
    comments.append("\r\n").append(100, 'b');
    SetSummaryString(w.p, PID_COMMENTS, comments.c_str());
    SetSummaryString(w.p, PID_APPNAME, "Vellora");
    // Five bytes are no multiple of four, so a size that counted padding would show up as 8 when
    // read back.
    const BYTE picture[5] = {1, 2, 3, 4, 5};
    SetSummaryThumbnail(w.p, -1, 3, picture, sizeof picture);
    MemoryStream s;
    ASSERT_EQ(WriteSummaryInfo(s.get(), w.p), 1);

    Record r;
    ASSERT_EQ(ReadSummaryInfo(s.get(), r.p), 1);
    EXPECT_EQ(Text(r.p, PID_TITLE), title255);
    // Cut where the reader would refuse it: whatever is written reads back.
    EXPECT_EQ(Text(r.p, PID_COMMENTS), comments.substr(0, 255));
    EXPECT_EQ(Text(r.p, PID_APPNAME), "Vellora");
    EXPECT_EQ(Text(r.p, PID_SUBJECT), "<none>");
    ASSERT_EQ(r.p->thumbSize, 5u);
    EXPECT_EQ(r.p->thumbTag, -1);
    EXPECT_EQ(r.p->thumbFormat, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.p->thumbData), 5), "\1\2\3\4\5");
    // Id 10 is a time and 17 the thumbnail, so the string functions must refuse both.
    EXPECT_EQ(GetSummaryString(r.p, 10), nullptr);
    EXPECT_EQ(SetSummaryString(r.p, 17, "x"), 0);
}

TEST_F(SummaryInfo, ReaderCases) {
    const std::string other("0123456789abcdef", 16);
    const std::string fine = Section({{PID_TITLE, Lpstr("T")}, {PID_AUTHOR, Lpstr("A")}});
    const std::string cf = U32(71);
    // A refused set can still leave values behind: properties are taken in order, and those before
    // the failing one stay. So the 257-byte author gives answer 0 with the title "T" kept, while a
    // claimed section size of 20 already stops the title, whose 12 bytes start at 16.
    struct Case {
        const char* what;
        std::string stream;
        int answer;
        const char* title;
        const char* author;
    } cases[] = {
        {"another section first", PropertySet({{other, Section({{2, Lpstr("no")}})}, {kFmtid, fine}}), 1, "T",
         "A"},
        {"no summary section", PropertySet({{other, fine}}), 0, "<none>", "<none>"},
        {"257 bytes fail at that property",
         PropertySet({{kFmtid, Section({{PID_TITLE, Lpstr("T")},
                                        {PID_AUTHOR, Lpstr(std::string(256, 'a'))},
                                        {PID_SUBJECT, Lpstr("S")}})}}),
         0, "T", "<none>"},
        {"a count past the section",
         PropertySet({{kFmtid, Section({{PID_TITLE, Lpstr("T")}, {PID_AUTHOR, Lpstr("A", 200)}})}}), 0, "T",
         "<none>"},
        {"wrong byte order", PropertySet({{kFmtid, fine}}, 0xFEFF), 0, "<none>", "<none>"},
        {"password flag",
         PropertySet({{kFmtid, Section({{PID_TITLE, Lpstr("T")}, {PID_SECURITY, U32(3) + U32(1)}})}}), 0, "T",
         "<none>"},
        {"other security",
         PropertySet({{kFmtid, Section({{PID_TITLE, Lpstr("T")}, {PID_SECURITY, U32(3) + U32(2)}})}}), 1, "T",
         "<none>"},
        {"a time of another type",
         PropertySet({{kFmtid, Section({{PID_TITLE, Lpstr("T")}, {10, U32(3) + U32(0) + U32(0)}})}}), 0, "T",
         "<none>"},
        {"thumbnail runs past the section",
         PropertySet({{kFmtid, Section({{PID_TITLE, Lpstr("T")},
                                        {PID_THUMBNAIL, cf + U32(64) + U32(~0u) + U32(3)},
                                        {PID_AUTHOR, Lpstr("A")}})}}),
         0, "T", "<none>"},
        {"thumbnail of four gigabytes",
         PropertySet({{kFmtid, Section({{PID_THUMBNAIL, cf + U32(0xFFFFFFF0) + U32(~0u) + U32(3)}})}}), 0,
         "<none>", "<none>"},
        {"section size past the stream",
         PropertySet({{kFmtid, Section({{PID_TITLE, Lpstr("T")}, {PID_THUMBNAIL, cf + U32(100000) + U32(0)}},
                                       200000)}}),
         0, "T", "<none>"},
        {"a value beyond the section end", PropertySet({{kFmtid, Section({{PID_TITLE, Lpstr("T")}}, 20)}}), 0,
         "<none>", "<none>"},
        {"too many properties", PropertySet({{kFmtid, U32(300) + U32(19) + std::string(292, '\0')}}), 0,
         "<none>", "<none>"},
        {"a short header", std::string("\xFE\xFF\0\0", 4), 0, "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        MemoryStream s(c.stream);
        Record r;
        // None of the streams holds keywords, so this text must be gone after every read, even one
        // that fails at the header: the reader empties the record before it fills it.
        SetSummaryString(r.p, PID_KEYWORDS, "before");
        EXPECT_EQ(ReadSummaryInfo(s.get(), r.p), c.answer) << c.what;
        EXPECT_EQ(Text(r.p, PID_TITLE), c.title) << c.what;
        EXPECT_EQ(Text(r.p, PID_AUTHOR), c.author) << c.what;
        EXPECT_EQ(Text(r.p, PID_KEYWORDS), "<none>") << c.what;
        EXPECT_EQ(r.p->thumbData, nullptr) << c.what;
    }
}
