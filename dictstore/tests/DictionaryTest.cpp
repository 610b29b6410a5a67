/*
 * Tests the dictionary's calls on small dictionaries, mainly through a table of named cases on
 * tokens, use counts, comparisons, size limits and error codes. Every case gets a dictionary of
 * its own, so the tokens and probe counts it expects do not depend on earlier cases. Two further
 * tests take the conversions between C strings and rstrings to their 16-bit limits and compare the
 * token candidates of random strings with those of a Python program.
 */
#include "PicvaultTestSupport.h"
#include "TestHooks.h"

#include <functional>
#include <random>
#include <sstream>

namespace {

class Dictionary : public PlatformTestEnv {};

// The four candidates are the tokens tried first for a string, in this order; i runs from 0 to 3.
uint32_t Candidate(const Bytes& r, int i) {
    uint32_t c[4];
    pvTestCandidates(r.data(), c);
    return c[i];
}

// The order is that of the token's string against r: -1, 0 or 1. It counts when error is 0; an
// unknown token gives error 2.
SDResult Compare(SDDictionary* d, uint32_t token, const Bytes& r) {
    SDResult res{};
    cmpToken2String(d, token, r.data(), &res);
    return res;
}

// Identical tokens are not looked up, so they compare equal even when unknown.
SDResult Compare(SDDictionary* d, uint32_t a, uint32_t b) {
    SDResult res{};
    cmpToken2Token(d, a, b, &res);
    return res;
}

} // namespace

TEST_F(Dictionary, EdgeCases) {
    struct Case {
        const char* name;
        std::function<void(Dict&)> run;
    };
    const Case cases[] = {
        {"the empty rstring is token 0 whatever its tag",
         [](Dict& d) {
             for (uint16_t tag : {0, 1, 7, 0xFFFF})
                 EXPECT_EQ(d.Enter(tag, ""), 0u);
             uint16_t tag = 0;
             EXPECT_EQ(d.Text(0, &tag), "");
             EXPECT_EQ(tag, 1);
         }},
        {"two inserts make one token used twice, two removes delete it",
         [](Dict& d) {
             // The use count goes 1, 2, 1, 0. The string stays readable until the last use is
             // gone, and a third remove reports error 1.
             Bytes r = R(1, "walnut");
             SDResult a{}, b{};
             SDinsertString(d, r.data(), &a);
             SDinsertString(d, r.data(), &b);
             EXPECT_EQ(a.value.token, b.value.token);
             EXPECT_EQ(d.Uses(a.value.token), 2);
             int32_t err = -1;
             SDremoveString(d, a.value.token, &err);
             EXPECT_EQ(err, 0);
             EXPECT_EQ(d.Text(a.value.token), "walnut");
             SDremoveString(d, a.value.token, &err);
             EXPECT_EQ(err, 0);
             EXPECT_EQ(d.Text(a.value.token), "<error 1>");
             SDremoveString(d, a.value.token, &err);
             EXPECT_EQ(err, 1);
         }},
        {"strings that differ only in their tag have different tokens",
         [](Dict& d) {
             uint32_t a = d.Enter(1, "oak"), b = d.Enter(2, "oak");
             EXPECT_NE(a, b);
             uint16_t tag;
             d.Text(b, &tag);
             EXPECT_EQ(tag, 2);
         }},
        {"Token2String of a deleted token reports error 1",
         [](Dict& d) {
             uint32_t t = d.Enter(1, "elm");
             int32_t err = -1;
             DeleteString(d, t, &err);
             EXPECT_EQ(err, 0);
             Bytes buf(100);
             Token2String(d, t, buf.data(), &err);
             EXPECT_EQ(err, 1);
             DeleteString(d, t, &err);
             EXPECT_EQ(err, 1);
             SDResult size{};
             SizeOfString(d, t, &size);
             EXPECT_EQ(size.error, 1);
         }},
        {"a deleted string entered again gets a new token past the kept entry",
         [](Dict& d) {
             uint32_t old = d.Enter(1, "ash");
             EXPECT_EQ(old, Candidate(R(1, "ash"), 0));
             int32_t err;
             DeleteString(d, old, &err);
             // The deleted entry keeps its place in the table with handle -1, so the first
             // candidate stays taken and the string moves to the second.
             uint32_t again = d.Enter(1, "ash");
             EXPECT_EQ(again, Candidate(R(1, "ash"), 1));
             int32_t handle = 0;
             EXPECT_EQ(SDhCache(d, old, &handle), 0);
             EXPECT_EQ(handle, -1);
             EXPECT_EQ(d.Enter(1, "ash"), again);
             // Two calls ended at candidate 1: the one that made the new token and the repeat that
             // found it behind the dead entry.
             EXPECT_EQ(d->probes[1], 2u);
         }},
        {"CAT with tag 1 hashes to the four known candidates and takes the first",
         [](Dict& d) {
             Bytes cat = R(1, "CAT");
             // Fixed values pin the hash down. Tokens are written to files, so with a different
             // hash a loaded dictionary would no longer find its strings by their text.
             uint32_t want[4] = {0x00E1247B, 0x0041E83B, 0x00C1809B, 0x0081A05B};
             for (int i = 0; i < 4; ++i)
                 EXPECT_EQ(Candidate(cat, i), want[i]) << i;
             EXPECT_EQ(d.Enter(1, "CAT"), 0x00E1247Bu);
         }},
        {"taken candidates are probed in order, then one by one",
         [](Dict& d) {
             Bytes r = R(1, "beech");
             for (int taken = 0; taken < 4; ++taken) {
                 // Handle -1 makes a dead entry, so the candidate is taken without holding a
                 // string.
                 ASSERT_EQ(SDenterTokenAndHandle(d, Candidate(r, taken), -1, 0), 0);
                 EXPECT_EQ(SDenterTokenAndHandle(d, Candidate(r, taken), -1, 0), -1) << "present already";
             }
             uint32_t t = d.Enter(1, "beech");
             // Past the last candidate the search counts up by one and wraps at 24 bits: 0xFFFFFF
             // would be followed by 0.
             EXPECT_EQ(t, (Candidate(r, 3) + 1) & 0xFFFFFF);
             EXPECT_EQ(d->probes[4], 1u);
             EXPECT_EQ(d.Text(t), "beech");
         }},
        {"4072 bytes are one record, 4073 bytes are chunks",
         [](Dict& d) {
             // The split into chunks must not show: text, tag and size come back alike for the
             // three lengths, and entering the string again finds the same token.
             std::string a(4072, 'a'), b(4073, 'b'), c(10000, 'c');
             for (const std::string* s : {&a, &b, &c}) {
                 uint32_t t = d.Enter(3, *s);
                 uint16_t tag = 0;
                 EXPECT_EQ(d.Text(t, &tag), *s);
                 EXPECT_EQ(tag, 3);
                 SDResult size{};
                 SizeOfString(d, t, &size);
                 EXPECT_EQ(size.value.length, s->size());
                 EXPECT_EQ(d.Enter(3, *s), t);
             }
         }},
        {"comparisons: tags first, then signed bytes, then lengths",
         [](Dict& d) {
             uint32_t t = d.Enter(5, "m\x7F");
             EXPECT_EQ(Compare(d, t, R(5, "m\x7F")).value.order, 0);
             // The tag decides before the text: 5 is below 6 although "m" sorts after "a".
             EXPECT_EQ(Compare(d, t, R(6, "a")).value.order, -1);
             EXPECT_EQ(Compare(d, t, R(4, "z")).value.order, 1);
             EXPECT_EQ(Compare(d, t, R(0xFFFF, "a")).value.order, -1) << "tags are unsigned";
             // As a signed byte 0x80 is -128 and sorts below 0x7F, which is 127.
             EXPECT_EQ(Compare(d, t, R(5, "m\x80")).value.order, 1) << "bytes are signed";
             EXPECT_EQ(Compare(d, t, R(5, "m")).value.order, 1);
             EXPECT_EQ(Compare(d, t, R(5, "m\x7F\x01")).value.order, -1);
             std::string longA(9000, 'q'), longB(9000, 'q');
             // Byte 8000 lies past the first chunk, which holds 4072 bytes at most, so the
             // comparison has to go on across chunks.
             longB[8000] = 'r';
             uint32_t la = d.Enter(5, longA), lb = d.Enter(5, longB);
             EXPECT_EQ(Compare(d, la, lb).value.order, -1);
             EXPECT_EQ(Compare(d, lb, la).value.order, 1);
             EXPECT_EQ(Compare(d, la, R(5, longA)).value.order, 0);
             EXPECT_EQ(Compare(d, t, la).value.order, -1);
             EXPECT_EQ(Compare(d, 0x777777, R(5, "x")).error, 2);
             EXPECT_EQ(Compare(d, t, 0x777777).error, 2);
             SDResult same = Compare(d, 0x777777, 0x777777);
             EXPECT_EQ(same.error, 0) << "equal tokens are equal at once";
             EXPECT_EQ(same.value.order, 0);
         }},
        {"the string calls use only the low 24 bits of a token",
         [](Dict& d) {
             uint32_t t = d.Enter(1, "yew");
             EXPECT_EQ(d.Text(t | 0x05000000u), "yew");
             EXPECT_EQ(Compare(d, t | 0x07000000u, R(1, "yew")).value.order, 0);
         }},
        {"the empty string stays",
         [](Dict& d) {
             int32_t err = 0;
             DeleteString(d, 0, &err);
             EXPECT_EQ(err, 1);
             // Removing token 0 reports success but leaves its count at 1, while deleting it
             // outright is refused.
             SDremoveString(d, 0, &err);
             EXPECT_EQ(err, 0);
             EXPECT_EQ(d.Text(0), "");
             EXPECT_EQ(d.Uses(0), 1);
         }},
        {"table accessors read and exchange each field, -1 for an unknown token",
         [](Dict& d) {
             uint32_t t = d.Enter(1, "fir");
             uint16_t v = 77;
             // The update calls exchange values: v goes in as 77 and comes back with the old
             // value, 0.
             EXPECT_EQ(SDupdateUserData(d, t, &v), 0);
             EXPECT_EQ(v, 0);
             EXPECT_EQ(SDuserData(d, t, &v), 0);
             EXPECT_EQ(v, 77);
             int16_t n = 0;
             EXPECT_EQ(SDincUseCount(d, t, &n), 0);
             EXPECT_EQ(n, 2);
             EXPECT_EQ(SDdecUseCount(d, t, &n), 0);
             EXPECT_EQ(n, 1);
             uint16_t len = 9;
             EXPECT_EQ(SDzString(d, t, &len), 0);
             EXPECT_EQ(len, 3);
             int32_t h = 0;
             EXPECT_EQ(SDhCache(d, t, &h), 0);
             // The handle leads to the string's record, so the same value is put back and the
             // entry stays usable.
             int32_t swapped = h;
             EXPECT_EQ(SDupdateHCache(d, t, &swapped), 0);
             EXPECT_EQ(swapped, h);
             EXPECT_EQ(SDuserData(d, 0x123456, &v), -1);
             EXPECT_EQ(SDhCache(d, 0x123456, &h), -1);
             EXPECT_EQ(SDuseCount(d, 0x123456, &n), -1);
             EXPECT_EQ(SDenterTokenAndHandle(d, 0x04000001, 5, 3), 0);
             EXPECT_EQ(SDuseCount(d, 0x04000001, &n), 0);
             EXPECT_EQ(n, 1);
             // The entry is still in the table at use count 0, but SDzString treats it as unknown
             // and clears len.
             EXPECT_EQ(SDdecUseCount(d, 0x04000001, &n), 0);
             EXPECT_EQ(SDzString(d, 0x04000001, &len), -1) << "use count 0";
             EXPECT_EQ(len, 0);
         }},
        {"Token2StringN refuses a buffer that is too small",
         [](Dict& d) {
             uint32_t t = d.Enter(1, "chestnut");
             Bytes buf(20, 0xEE);
             int32_t err = 0;
             // The 8 characters need 4 more bytes for tag and length, 12 in all, so 11 is one
             // short.
             EXPECT_EQ(Token2StringN(d, t, buf.data(), 11, &err), -1);
             EXPECT_EQ(err, 1);
             EXPECT_EQ(buf[0], 0xEE) << "nothing written";
             EXPECT_EQ(Token2StringN(d, t, buf.data(), 12, &err), 0);
             EXPECT_EQ(err, 0);
             EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()) + 4, 8), "chestnut");
         }},
        {"SDvalidate leaves user values alone and finds an entry without its record",
         [](Dict& d) {
             uint32_t a = d.Enter(1, "larch"), b = d.Enter(1, "linden");
             uint16_t v = 500;
             SDupdateUserData(d, a, &v);
             // The user values are read again afterwards: the one set must still be 500, the
             // untouched one 0.
             EXPECT_EQ(SDvalidate(d), 0);
             EXPECT_EQ(d->damaged, 0);
             EXPECT_EQ(SDuserData(d, a, &v), 0);
             EXPECT_EQ(v, 500);
             EXPECT_EQ(SDuserData(d, b, &v), 0);
             EXPECT_EQ(v, 0);
             // Handle 16 means block 0, offset 16. That record belongs to another token, so
             // validation finds this entry without a record of its own and marks the dictionary
             // damaged.
             EXPECT_EQ(SDenterTokenAndHandle(d, 0x00ABCDEF, 16, 0), 0); // points at token 0's record
             EXPECT_EQ(SDvalidate(d), 1);
             EXPECT_EQ(d->damaged, 1);
             int32_t err = 0;
             EXPECT_EQ(storeStrDict(d, &err), -1) << "a damaged dictionary is not stored";
             EXPECT_EQ(err, 1);
         }},
        {"WEP answers 1", [](Dict&) { EXPECT_EQ(WEP(), 1); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Dict d = Dict::Debug(100);
        ASSERT_NE(d.get(), nullptr);
        k.run(d);
    }
}

TEST(Rstrings, ConversionsRefuseWhatDoesNotFit) {
    // The lengths sit at the limits: 65531 + 4 = 65535 still fits 16 bits, 65532 + 4 does not.
    // 65535 fits as a length but not with a closing zero added, and 65536 fits nowhere.
    struct Case {
        size_t length;
        bool toRstring, inPlace, toCstring;
    };
    // cstringToRstring allocates 4 + n, stringToRstringInPlace holds a 16-bit length,
    // rstringToCstring allocates n + 1: each in a 16-bit size.
    for (Case k : {Case{0, true, true, true}, Case{65531, true, true, true}, Case{65532, false, true, true},
                   Case{65535, false, true, false}, Case{65536, false, false, false}}) {
        SCOPED_TRACE(k.length);
        std::string text(k.length, 'x');
        rstring* r = cstringToRstring(text.c_str(), 9);
        EXPECT_EQ(r != nullptr, k.toRstring);
        if (r) {
            EXPECT_EQ(RSTRING_TAG(r), 9);
            EXPECT_EQ(RSTRING_LENGTH(r), k.length);
            // The converted string belongs to the caller, who frees it with zqMemFree.
            zqMemFree(r, nullptr);
        }
        // Big enough even for 65536 characters, so a refusal comes from the length and not from
        // the buffer.
        Bytes buf(4 + k.length);
        EXPECT_EQ(stringToRstringInPlace(uint32_t(k.length), text.data(), 9, buf.data()) != nullptr,
                  k.inPlace);
        EXPECT_EQ(cstringToRstringInPlace(text.c_str(), 9, buf.data()) != nullptr, k.inPlace);
        // After a refusal buf holds no rstring to convert back.
        if (!k.inPlace) continue;
        char* c = rstringToCstring(buf.data());
        EXPECT_EQ(c != nullptr, k.toCstring);
        if (c) {
            EXPECT_EQ(std::strlen(c), k.length);
            zqMemFree(c, nullptr);
        }
    }
    // With 4 bytes for tag and length, abcde needs 9 bytes and is refused, while abcd fits the 8
    // exactly.
    Bytes small(8, 0xEE);
    EXPECT_EQ(cstringToRstringInPlaceN("abcde", 1, small.data(), 8), nullptr);
    EXPECT_EQ(small[0], 0xEE);
    EXPECT_NE(cstringToRstringInPlaceN("abcd", 1, small.data(), 8), nullptr);
    char out[5];
    // The closing zero counts too, so abcd needs 5 bytes.
    EXPECT_EQ(rstringToCstringInPlaceN(small.data(), out, 4), nullptr);
    EXPECT_STREQ(rstringToCstringInPlaceN(small.data(), out, 5), "abcd");
    EXPECT_STREQ(rstringToCstringInPlace(small.data(), out), "abcd");
    EXPECT_EQ(stringToRstringInPlaceN(3, "abc", 1, small.data(), 6), nullptr);
}

// The four candidates of 10,000 random rstrings against an independent Python implementation.
TEST_F(Dictionary, HashAgreesWithAnIndependentImplementation) {
    // The fixed seed repeats the same strings in each run, so a mismatch can be traced by its
    // index.
    std::mt19937 rng(4242);
    std::string file = Scratch("rstrings"), all;
    std::vector<std::array<uint32_t, 4>> ours;
    for (int i = 0; i < 10000; ++i) {
        // The first 100 strings have the lengths 0 to 99 in turn. After that lengths stay below
        // 40, except that every fiftieth string may reach 4999.
        size_t n = i < 100 ? size_t(i) : size_t(rng() % (i % 50 == 0 ? 5000 : 40));
        std::string bytes(n, '\0');
        for (char& c : bytes)
            c = char(rng());
        // About a third of the tags come from the full 16-bit range, the others from 0 to 3.
        Bytes r = R(uint16_t(rng() % 3 == 0 ? rng() : rng() % 4), bytes);
        std::array<uint32_t, 4> c;
        pvTestCandidates(r.data(), c.data());
        ours.push_back(c);
        // The rstrings are joined without separators; the length in each head tells where the next
        // begins.
        all.append(reinterpret_cast<char*>(r.data()), r.size());
    }
    WriteFile(file, all);
    int rc = -1;
    std::istringstream lines(RunPython("pvhash.py", file, &rc));
    ASSERT_EQ(rc, 0);
    size_t i = 0;
    for (std::string line; std::getline(lines, line); ++i) {
        // Keeps the index inside ours if the program prints too many lines; the count after the
        // loop catches too few.
        ASSERT_LT(i, ours.size());
        char want[64];
        std::snprintf(want, sizeof want, "%06x %06x %06x %06x", ours[i][0], ours[i][1], ours[i][2],
                      ours[i][3]);
        ASSERT_EQ(line, want) << "rstring " << i;
    }
    EXPECT_EQ(i, ours.size());
}
