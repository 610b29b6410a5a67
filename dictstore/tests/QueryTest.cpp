/*
 * Checks pattern queries over registered strings, and the library's substring search by itself.
 * Item enters a text and registers names for it; a query matches the text and yields the names.
 * Walk takes one query through its whole life (run, fetch up to -1, rewind, fetch again, end), and
 * Find turns the outcome into a set for comparison. Other tests cover unknown items, long result
 * lists and the limit of one item's list. The last test needs no dictionary: it compares the
 * search with memmem on random bytes.
 */
#include "PicvaultTestSupport.h"
#include "TestHooks.h"

#include <random>
#include <set>
#include <sstream>

namespace {

using Names = std::set<std::string>;

class Query : public PlatformTestEnv {
protected:
    // googletest builds a new fixture for each test, so no test sees strings entered by another.
    Dict d = Dict::Debug(600);

    // The item's text gets tag 1 and the names tag 2. Each registration must return 1; the item's
    // token is returned for callers that want it.
    uint32_t Item(const std::string& text, std::initializer_list<const char*> names) {
        uint32_t item = d.Enter(1, text);
        for (const char* n : names) {
            Bytes r = R(2, n);
            EXPECT_EQ(SDregisterString(d, r.data(), item), 1) << n;
        }
        return item;
    }

    // The names found, in walk order (a set is what callers rely on; duplicates would show here).
    std::vector<std::string> Walk(const std::string& pattern, bool matchCase, int* rc,
                                  SCStore* store = nullptr) {
        // The query keeps a bare pointer into p, so p has to live until SCendQuery.
        Bytes p = R(1, pattern);
        SCQuery q{};
        q.pattern = p.data();
        q.flags = matchCase ? SC_MATCH_CASE : 0;
        *rc = SCdoQuery(store ? store : &d->store, &q, d);
        std::vector<std::string> out;
        for (int32_t t; (t = SCgetToken(d, &q)) != -1;)
            out.push_back(d.Text(uint32_t(t)));
        EXPECT_EQ(out.size(), q.resultCount);
        // Asking again past the end must keep giving -1 rather than wrap round to the first
        // result.
        EXPECT_EQ(SCgetToken(d, &q), -1) << "after the last";
        // A return of 1 can still come with no names; rewinding must then succeed too and give an
        // empty walk.
        if (*rc == 1) {
            EXPECT_EQ(SCsetToken(d, &q), 0);
            std::vector<std::string> again;
            for (int32_t t; (t = SCgetToken(d, &q)) != -1;)
                again.push_back(d.Text(uint32_t(t)));
            EXPECT_EQ(again, out) << "the walk starts again";
        }
        // Saved now because the check below needs it after the query has ended. Zero means that
        // there is no result list to look for.
        uint32_t result = q.resultToken;
        EXPECT_EQ(SCendQuery(&q, d), 0);
        int32_t handle = 0;
        if (result) {
            EXPECT_EQ(SDhCache(d, result, &handle), 0);
            EXPECT_EQ(handle, -1) << "the result list is deleted";
        }
        return out;
    }

    Names Find(const std::string& pattern, bool matchCase = false, int* rcOut = nullptr) {
        int rc = -1;
        std::vector<std::string> walk = Walk(pattern, matchCase, &rc);
        Names set(walk.begin(), walk.end());
        // A set would hide a name returned twice, so its size is held against the walk's.
        EXPECT_EQ(set.size(), walk.size()) << "each result once";
        if (rcOut) *rcOut = rc;
        return set;
    }

    void Fill() {
        // "shared" is registered for this item and for the CATALOG one, so a query that matches
        // both must still return it once.
        Item("The CAT sat", {"n1", "shared"});
        Item("a BOBCAT ran", {"n2"});
        Item("CATALOG of things", {"n3", "shared"});
        Item("CAXCAT", {"n4"});
        Item("please re-use it", {"n5"});
        Item("a big cat", {"n6"});
        Item("big dog", {"n7"});
        Item("cat food", {"n8"});
        Item("caf\xe9 noir", {"n9"});
        Item("Caf\xc9 NOIR", {"n10"});
        Item("Cathedral Cat", {"n11"});
        Item("walnut grove", {"w1"});
        Item("walnut grove", {"w2"}); // the same item again: its words are indexed once
    }
};

} // namespace

// Edge cases and the queries the index must answer, as a table.
TEST_F(Query, Patterns) {
    Fill();
    const Names all = {"n1", "n2", "n3",  "n4",  "n5",     "n6", "n7",
                       "n8", "n9", "n10", "n11", "shared", "w1", "w2"};
    // The names whose item has "cat" anywhere in its text. Anchoring at the start drops n2 and n4
    // (BOBCAT, CAXCAT); anchoring at the end drops n3 (CATALOG), while "shared" stays through n1.
    const Names cats = {"n1", "n2", "n3", "n4", "n6", "n8", "n11", "shared"};
    struct Case {
        const char* name;
        std::string pattern;
        bool matchCase;
        // 1 when each piece of the pattern has a list, even if no item passes in the end; 0 when a
        // piece has none. "dog food" gives 1 with no names, "big zebra" gives 0.
        int rc;
        Names want;
    };
    // "\x02" and "cat" are separate literals because a hex escape takes in every hex digit after
    // it: written together, the c and the a would become part of the number.
    const Case cases[] = {
        {"CAT finds CAT, BOBCAT and CATALOG", "cat", false, 1, cats},
        {"in any case", "CaT", false, 1, cats},
        {"0x02 CAT finds words that begin with CAT only",
         "\x02"
         "cat",
         false,
         1,
         {"n1", "n3", "n6", "n8", "n11", "shared"}},
        {"CAT 0x03 finds words that end with CAT",
         "cat\x03",
         false,
         1,
         {"n1", "n2", "n4", "n6", "n8", "n11", "shared"}},
        {"one byte reaches words through its pairs and triples", "x", false, 1, {"n4"}},
        {"two bytes", "og", false, 1, {"n3", "n7", "shared"}},
        {"a word of four or more bytes", "bobcat", false, 1, {"n2"}},
        {"re-use is three words", "re-use", false, 1, {"n5"}},
        {"a hyphen is a word of its own", "-", false, 1, {"n5"}},
        {"two words: the items with both", "big cat", false, 1, {"n6"}},
        {"two words that are in no item together", "dog food", false, 1, {}},
        {"the same item registered twice lists both strings", "walnut", false, 1, {"w1", "w2"}},
        {"bytes above 0x7F in pattern and text fold alike", "caf\xe9 noir", false, 1, {"n9"}},
        {"match case: the item's string holds the pattern as typed", "Cat", true, 1, {"n11"}},
        {"match case, two words", "big cat", true, 1, {"n6"}},
        {"match case, two words in another case", "Big Cat", true, 1, {}},
        {"the empty pattern gives every registered string", "", false, 1, all},
        {"so does a lone anchor", "\x02", false, 1, all},
        {"and two anchors", "\x02\x03", false, 1, all},
        {"a piece without a list finds nothing", "zebra", false, 0, {}},
        {"a missing word of several finds nothing", "big zebra", false, 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        int rc = -1;
        EXPECT_EQ(Find(k.pattern, k.matchCase, &rc), k.want);
        EXPECT_EQ(rc, k.rc);
    }
    // The queries above made and deleted result lists in this same dictionary, which must still be
    // consistent.
    EXPECT_EQ(SDvalidate(d), 0);
}

TEST_F(Query, AnUnknownItemIndexesNothing) {
    Bytes name = R(2, "orphan");
    // No string was entered under this token, so the call must return 0 and leave nothing behind.
    EXPECT_EQ(SDregisterString(d, name.data(), 0x00345678), 0);
    uint32_t c[4];
    // Gives the tokens tried for this string; in an empty dictionary the first would be free to
    // take it, so that is the one to look at.
    pvTestCandidates(name.data(), c);
    int32_t h;
    EXPECT_EQ(SDhCache(d, c[0], &h), -1) << "the string was not entered";
    // The item's token with 7 as its top byte.
    EXPECT_EQ(SDhCache(d, 0x07345678, &h), -1) << "no item list";
}

// More results than a list record holds; and a result list kept in a store of its own.
TEST_F(Query, ManyResultsAndAStoreOfTheirOwn) {
    uint32_t item = d.Enter(1, "owner of many");
    Names want;
    for (int i = 0; i < 2500; ++i) {
        std::string n = "result " + std::to_string(i);
        Bytes r = R(2, n);
        ASSERT_EQ(SDregisterString(d, r.data(), item), 1);
        want.insert(n);
    }
    EXPECT_EQ(Find("many"), want);
    // The second store shares the dictionary's control block, but the query's result list goes
    // into this store instead of d->store.
    SCStore* store = SCWinSetup(d.control());
    ASSERT_NE(store, nullptr);
    int rc = -1;
    std::vector<std::string> walk = Walk("owner", false, &rc, store);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(Names(walk.begin(), walk.end()), want);
    EXPECT_EQ(SDvalidate(d), 0);
    // The store is released by hand, while d still keeps the control block alive. Both ids are
    // read from the store, so it is freed last.
    BMreleaseID(d.control(), store->dataId);
    BMreleaseID(d.control(), store->directoryId);
    zqMemFree(store, nullptr);
}

TEST_F(Query, AListHoldsAt65535Entries) {
    uint32_t item = d.Enter(1, "full");
    // 65535 is the largest 16-bit count. Each number is a new string, so every registration adds
    // an entry; the one after the loop must be refused and leave the list as it was.
    for (int i = 0; i < 65535; ++i) {
        Bytes r = R(2, std::to_string(i));
        ASSERT_EQ(SDregisterString(d, r.data(), item), 1) << i;
    }
    Bytes last = R(2, "one more");
    EXPECT_EQ(SDregisterString(d, last.data(), item), 0);
    EXPECT_EQ(Find("full").size(), 65535u);
}

// The substring search against memmem, and against Windows-1252 upper case (from Python's codec)
// and memmem, 100,000 random cases each.
TEST(Substring, AgreesWithMemmemAndTheCodePage) {
    int rc = -1;
    // Prints one number for each byte value: its upper case in the code page, or the byte itself
    // where it is undefined there, its upper case can't be encoded, or that takes more than one
    // byte.
    std::string table = RunCommand(PythonPath() + " -c \"import sys\n"
                                                  "for b in range(256):\n"
                                                  "  try: c = bytes([b]).decode('cp1252')\n"
                                                  "  except UnicodeDecodeError: print(b); continue\n"
                                                  "  try: u = c.upper().encode('cp1252')\n"
                                                  "  except UnicodeEncodeError: u = bytes([b])\n"
                                                  "  print(u[0] if len(u) == 1 else b)\"",
                                   &rc);
    ASSERT_EQ(rc, 0);
    std::istringstream in(table);
    uint8_t upper[256];
    for (int b = 0; b < 256; ++b) {
        // If the output ends early, extraction fails at the end of the stream and v stays -1.
        int v = -1;
        in >> v;
        ASSERT_GE(v, 0);
        upper[b] = uint8_t(v);
        EXPECT_EQ(pvTestUpperByte(uint8_t(b)), upper[b]) << b;
    }
    // Spot checks on the table itself. 0xFF has its capital at 0x9F; the capital of 0xB5 lies
    // outside the code page, and that of 0xDF is two letters, so both stay as they are.
    EXPECT_EQ(upper[0xFF], 0x9F);
    EXPECT_EQ(upper[0xB5], 0xB5);
    EXPECT_EQ(upper[0xDF], 0xDF);
    // Few distinct bytes make matches common. Without folding only the first four are drawn; with
    // folding all 16, among them pairs such as 0xE9 and 0xC9, and the anchor bytes 0x02 and 0x03,
    // which are plain bytes here.
    const uint8_t alphabet[] = {'a',  'b',  'A',  'B',  ' ',  'c',  'C',  0xE9,
                                0xC9, 0xFF, 0x9F, 0x9A, 0x8A, 0xDF, 0x02, 0x03};
    // A fixed seed, so that a failing case number comes up again on the next run.
    std::mt19937 rng(1234);
    int found[2] = {0, 0};
    for (int fold = 0; fold < 2; ++fold) {
        for (int i = 0; i < 100000; ++i) {
            // Patterns have 1 to 7 bytes and are never empty; texts have 0 to 29.
            std::vector<uint8_t> p(1 + rng() % 7), t(rng() % 30);
            for (uint8_t& x : p)
                x = alphabet[rng() % (fold ? sizeof alphabet : 4)];
            for (uint8_t& x : t)
                x = alphabet[rng() % (fold ? sizeof alphabet : 4)];
            bool want;
            if (fold) {
                // The pattern is folded in place, so the search under test receives it in upper
                // case. The text is folded only in a copy for memmem; the search gets the original
                // and has to fold it itself.
                for (uint8_t& x : p)
                    x = upper[x];
                std::vector<uint8_t> ut(t);
                for (uint8_t& x : ut)
                    x = upper[x];
                // An empty vector may have a null data pointer, so memmem is not called for it; no
                // pattern here could match an empty text anyway.
                want = !ut.empty() && memmem(ut.data(), ut.size(), p.data(), p.size()) != nullptr;
            } else {
                want = !t.empty() && memmem(t.data(), t.size(), p.data(), p.size()) != nullptr;
            }
            t.reserve(1); // a text of no bytes still has an address
            int got = pvTestFindSubstring(p.data(), uint32_t(p.size()), t.data(), uint32_t(t.size()), fold);
            ASSERT_EQ(got, want ? 1 : 0) << "case " << i << " fold " << fold;
            found[fold] += got;
        }
        // Guards against random input that hardly ever matches, where a search that always
        // answered 0 would nearly pass.
        EXPECT_GT(found[fold], 10000) << "enough of the cases match";
    }
}
