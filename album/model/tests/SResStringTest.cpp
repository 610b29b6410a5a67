// The album's string value: literal or by id, loaded when first read.

#include "AlbumTestEnv.h"

#include "model/AlbumUtil.h"
#include "model/SResString.h"

TEST_F(AlbumTestEnv, ResStringLoadsOnceAndDerivesLiterals) {
    SResString empty;
    EXPECT_EQ(empty.GetId(), 0u);
    EXPECT_FALSE(empty.IsLoaded());
    EXPECT_EQ(empty.Load(), 0); // id 0: nothing to load, and it stays unmarked
    EXPECT_FALSE(empty.IsLoaded());

    // A literal counts as loaded from the start, so Load has nothing to do and returns 0.
    SResString literal("Sunset");
    EXPECT_TRUE(literal.IsLoaded());
    EXPECT_EQ(literal.Load(), 0);

    SResString byId(UINT(1117));
    EXPECT_FALSE(byId.IsLoaded());
    EXPECT_EQ(byId.Find("CE|"), -1); // Find does not load
    // Nonzero comes only from the call that fetches the text; the second call returns 0 although
    // the string is there.
    EXPECT_NE(byId.Load(), 0);
    EXPECT_TRUE(byId.IsLoaded());
    EXPECT_EQ(byId.Load(), 0);
    EXPECT_EQ(byId.Find("CE|"), 0);
    EXPECT_EQ(std::string(byId.GetText()), Str(1117));

    // An id without a string is marked as loaded all the same and reads as empty. A 0 from Load
    // therefore doesn't tell a missing string from one already loaded.
    SResString missing(UINT(64999));
    EXPECT_EQ(missing.Load(), 0);
    EXPECT_TRUE(missing.IsLoaded());
    EXPECT_STREQ(missing.GetText(), "");

    // A copy takes over the id as well as the loaded state.
    SResString copy = byId;
    EXPECT_EQ(copy.GetId(), 1117u);
    EXPECT_TRUE(copy.IsLoaded());

    SResString fresh(UINT(1117));
    // Left, Right and + are called on strings not yet loaded and must load them first. The results
    // are literals: id 0 and loaded. Only fresh has a name, so that its own state can be checked
    // further down.
    const SResString parts[] = {fresh.Left(3), SResString(UINT(1117)).Right(1), SResString(UINT(1117)) + "!"};
    for (const SResString& p : parts) {
        EXPECT_EQ(p.GetId(), 0u);
        EXPECT_TRUE(p.IsLoaded());
    }
    SResString left = parts[0], right = parts[1], plus = parts[2];
    EXPECT_STREQ(left.GetText(), "CE|");
    EXPECT_EQ(std::string(right.GetText()), Str(1117).substr(Str(1117).size() - 1));
    EXPECT_EQ(std::string(plus.GetText()), Str(1117) + "!");
    EXPECT_TRUE(fresh.IsLoaded());

    // Not loaded when it is joined, so the text has to be fetched on the way.
    SResString other(UINT(1117));
    SResString joined = ConcatResString("Note: ", other);
    EXPECT_EQ(joined.GetId(), 0u);
    EXPECT_EQ(std::string(joined.GetText()), "Note: " + Str(1117));
}

TEST_F(AlbumTestEnv, FindStepsByCharacter) {
    // An empty pattern is found at 0, even in an empty text. "ab" in "aaab" needs a new try from
    // each position: the tries at 0 and 1 fail on their second character. Bytes above 0x7F count
    // as one character each, so the last row gives 1.
    const struct {
        const char *text, *pattern;
        int at;
    } cases[] = {
        {"album.tav", "tav", 6}, {"album.tav", "", 0}, {"", "", 0},
        {"", "a", -1},           {"aaab", "ab", 2},    {"abc", "abcd", -1},
        {"abc", "c", 2},         {"a|b|c", "|", 1},    {"\xE9t\xE9", "t\xE9", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SResString(c.text).Find(c.pattern), c.at) << c.text << " / " << c.pattern;
}

// A plain TEST without the album's environment: the message object has its id before any string is
// loaded.
TEST(AlbumStatics, OutOfMemoryMessageExistsFromTheStart) {
    EXPECT_EQ(OutOfMemoryMessage().GetId(), 1000u);
    EXPECT_FALSE(OutOfMemoryMessage().IsLoaded());
}
