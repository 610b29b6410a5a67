// Find's query language and matching: the parser's verdicts, the words' evaluation on texts, and the
// search context's fields and category filter over a small book walked in book order.

#include "BookFixtures.h"

#include "model/SOleObject.h"
#include "model/SOrrDoc.h"
#include "model/SQuery.h"
#include "model/SRMSearchContext.h"

#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

#include <string>
#include <vector>

namespace {

// Compared whole with the box's text, so the wording here and in the parser must stay the same.
const char* const kParseMessage = "This should be a parsing exception in building the parse string";

struct Verdict {
    const char* text;
    bool match;
};

struct QueryCase {
    const char* query;
    bool valid;
    // Left empty for an invalid query, which is checked against its own text instead.
    std::vector<Verdict> verdicts;
};

} // namespace

class Search : public BookTest {};

TEST_F(Search, QueriesParseLeftToRightAndInvalidOnesAreToldAndMatchNothing) {
    // Words side by side are joined as if by AND, and a word matches inside others without regard
    // to case: "sun" is found in "sunny" and "Sunday". NOT may stand at the start, after an
    // operator or after another NOT, but not straight after a word. An empty query is valid, shows
    // no message and matches nothing, not even an empty text.
    const QueryCase cases[] = {
        {"sun beach", true, {{"Beach at SUN set", true}, {"a sunny beach", true}, {"sun only", false}}},
        {"sun OR beach NOT", false, {}},
        {"sun NOT beach", false, {}},
        {"AND sun", false, {}},
        {"sun AND AND beach", false, {}},
        {"sun AND", false, {}},
        {"sun OR", false, {}},
        {"NOT", false, {}},
        {"OR", false, {}},
        {"sun AND NOT beach", true, {{"sun", true}, {"sun and beach", false}, {"beach", false}}},
        {"NOT sun", true, {{"rain", true}, {"Sunday", false}, {"", true}}},
        {"sun OR beach", true, {{"beach", true}, {"sun", true}, {"rain", false}}},
        // Left to right: (rain OR snow) AND cold; with AND first the lone "rain" would match.
        {"rain OR snow AND cold", true, {{"rain", false}, {"cold snow", true}, {"rain, cold", true}}},
        {"rain AND snow OR cold", true, {{"cold", true}, {"rain", false}, {"snow and rain", true}}},
        // The keywords are compared with exact case: "and" is a third word.
        {"sun and beach", true, {{"sun at the beach", false}, {"sun and beach", true}}},
        {"  sun   beach ", true, {{"beach sun", true}, {"sun", false}}},
        {"NOT NOT sun", true, {{"sun", false}, {"moon", true}}},
        {"", true, {{"", false}, {"anything", false}}},
    };
    for (const QueryCase& c : cases) {
        VLClearMessageBoxes();
        SQuery query;
        // Leaves a tree behind on purpose: a failed Parse must drop it and not go on matching with
        // the old words.
        query.Parse("old tree");
        query.Parse(c.query);
        if (!c.valid) {
            EXPECT_TRUE(query.IsEmpty()) << c.query;
            ASSERT_EQ(VLMessageBoxes().size(), 1u) << c.query;
            EXPECT_EQ(VLMessageBoxes()[0].text, kParseMessage);
            // The low four bits hold the buttons; the icon is left unchecked.
            EXPECT_EQ(VLMessageBoxes()[0].type & 0xF, UINT(MB_OK));
            EXPECT_FALSE(query.Matches(c.query)) << c.query;
            continue;
        }
        EXPECT_TRUE(VLMessageBoxes().empty()) << c.query;
        for (const Verdict& v : c.verdicts)
            EXPECT_EQ(bool(query.Matches(v.text)), v.match) << "'" << c.query << "' on '" << v.text << "'";
    }
}

TEST_F(Search, BuildingShowsNothing) {
    // A pointer that is neither null nor usable, so the null expected after the failed Build has
    // to be written by Build. It must never be followed.
    SQueryNode* tree = reinterpret_cast<SQueryNode*>(1);
    VLClearMessageBoxes();
    // Parse shows the message for a bad query; Build just returns FALSE, so it can be used to try
    // a text.
    EXPECT_FALSE(SQuery::Build("sun AND", &tree));
    EXPECT_EQ(tree, nullptr);
    EXPECT_TRUE(SQuery::Build("sun", &tree));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->Evaluate("SUNSET"));
    // A tree from Build belongs to the caller.
    delete tree;
    EXPECT_TRUE(VLMessageBoxes().empty());
}

class SearchBook : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        NewFile(m_doc);
        // The document is a member of the fixture, so closing it must not delete it as it would
        // one made with new.
        m_doc.m_bAutoDelete = FALSE;
        // Coast: Shore {Tree.bmp, Waves.wav}, Dunes {tree.bmp.gif}; Hills: Peak {Summit.BMP}; Sea Coast: Pier
        // {Pier.jpg}.
        SCategory* coast = AddCategory("Coast");
        SCategory* shore = AddBin(coast, "Shore");
        AddObject(shore, "C:\\PICS\\Tree.bmp", "Palm", "Sun and beach", "holiday");
        AddObject(shore, "C:\\PICS\\Waves.wav", "Beach waves", "the sea at night", "sound");
        // The double extension tells the patterns apart: "tree.*" fits this name, "*.BMP" must
        // not, because it ends in .gif.
        AddObject(AddBin(coast, "Dunes"), "C:\\PICS\\tree.bmp.gif", "Dunes", "a sunny BEACH", "sand");
        SCategory* hills = AddCategory("Hills");
        AddObject(AddBin(hills, "Peak"), "D:\\Summit.BMP", "Summit", "snow", "sun beach");
        // Holds "Coast" as its second word, so a category text of "coast" has to find it too.
        SCategory* sea = AddCategory("Sea Coast");
        AddObject(AddBin(sea, "Pier"), "C:\\PICS\\Pier.jpg", "Pier at sunset", "boats", "sea");
    }
    SCategory* AddCategory(const char* name) {
        SCategory* c = NewCategory(name);
        // -1 appends. The expected lists rest on this, as the walk visits children in the order
        // they were added.
        m_doc.GetBookRoot().AddChild(c, -1);
        return c;
    }
    static SCategory* AddBin(SCategory* category, const char* name) {
        SCategory* bin = NewCategory(name);
        category->AddChild(bin, -1);
        return bin;
    }
    static void AddObject(SCategory* bin, const char* path, const char* name, const char* description,
                          const char* keywords) {
        SOleObject* o = NewObject(path, name);
        o->SetDescription(description);
        o->SetKeywords(keywords);
        bin->AddChild(o, -1);
    }
    // Every match in the walk's order, as the view's Find and Find Next would visit them.
    std::vector<std::string> All(SRMSearchContext& context) {
        std::vector<std::string> found;
        // Objects lie three levels below the book root: category, bin, object.
        context.m_depthLimit = 3;
        // Null starts the walk at the top of the book, so a context used before begins again.
        context.SetPosition(nullptr);
        while (SThing* t = m_doc.GetBookRoot().SearchNext(0, &context)) {
            found.push_back(t->GetName().GetText().c_str());
            // The search goes on from this position; without the step the same object would be
            // found again.
            context.SetPosition(t);
            // The book has five objects. A walk that fails to move on thus ends with a wrong list
            // instead of running forever.
            if (found.size() > 10) break;
        }
        return found;
    }
    SOrrDoc m_doc;
};

TEST_F(SearchBook, EachFieldAndTheCategoryTextSelectTheirObjectsInBookOrder) {
    using Names = std::vector<std::string>;
    // Field 0 searches the name, 2 the description, 3 the keywords, 4 the file name, and 5 finds a
    // hit in any of these. File patterns apply to the name without its folder, so "tree.*" fits
    // C:\PICS\Tree.bmp. With an empty query the category text alone decides and all objects below
    // it are found, although an empty SQuery by itself matches nothing. "ILL" selects Hills: part
    // of the name is enough, in either case.
    const struct {
        const char *query, *category;
        LONG field;
        Names found;
    } cases[] = {
        {"beach sun", "", 2, {"Palm", "Dunes"}},
        {"SUN BEACH", "", 3, {"Summit"}},
        {"beach", "", 0, {"Beach waves"}},
        {"NOT sun", "", 2, {"Beach waves", "Summit", "Pier at sunset"}},
        {"*.BMP", "", 4, {"Palm", "Summit"}},
        {"tree.*", "", 4, {"Palm", "Dunes"}},
        {"sun", "", 5, {"Palm", "Dunes", "Summit", "Pier at sunset"}},
        {"*.wav", "", 5, {"Beach waves"}},
        {"beach", "", 1, {}},
        {"", "coast", 4, {"Palm", "Beach waves", "Dunes", "Pier at sunset"}},
        {"", "ILL", 0, {"Summit"}},
        {"sun", "coast", 2, {"Palm", "Dunes"}},
        {"*.jpg", "sea", 4, {"Pier at sunset"}},
        {"", "Desert", 4, {}},
    };
    for (const auto& c : cases) {
        SRMSearchContext context;
        context.m_strQuery = c.query;
        // The query goes in twice, as raw text and as the parsed tree, because Parse fills the
        // tree and not the context's text.
        context.m_query.Parse(c.query);
        context.m_strCategory = c.category;
        context.m_nField = c.field;
        EXPECT_EQ(All(context), c.found) << "'" << c.query << "' in '" << c.category << "' field " << c.field;
    }
}

TEST_F(SearchBook, CategoriesAndBinsNeverMatch) {
    SRMSearchContext context;
    context.m_strCategory = "Coast";
    // With "*" on the file name and "Coast" as category, any object in Coast passes. A FALSE for
    // the category or the bin therefore comes from its kind and not from the filter.
    context.m_strQuery = "*";
    context.m_query.Parse("*");
    context.m_nField = 4;
    SCategory* coast = static_cast<SCategory*>(m_doc.GetBookRoot().GetChild(0));
    EXPECT_FALSE(context.Matches(coast));
    EXPECT_FALSE(context.Matches(coast->GetChild(0)));
    EXPECT_FALSE(context.Matches(&m_doc.GetBookRoot()));
    // The counterpart: the first object in Shore passes the same context.
    EXPECT_TRUE(context.Matches(static_cast<SCategory*>(coast->GetChild(0))->GetChild(0)));
}

TEST_F(SearchBook, TheContextStartsWithTheFileNameFieldAndNoCase) {
    SRMSearchContext context;
    EXPECT_EQ(context.m_nField, 4);
    EXPECT_FALSE(context.m_bCaseSensitive);
    // All has to raise this limit before it walks the book.
    EXPECT_EQ(context.m_depthLimit, 0);
    EXPECT_TRUE(context.m_path.empty());
    EXPECT_TRUE(context.m_query.IsEmpty());
    EXPECT_TRUE(context.IsKindOf(RUNTIME_CLASS(SSearchContext)));
    EXPECT_STREQ(context.GetRuntimeClass()->m_lpszClassName, "SRMSearchContext");
}
