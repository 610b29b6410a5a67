/*
 * Runs long random series of inserts, finds and updates on a table and on a std::map side by side,
 * then stores the table, loads it into a second one and goes on there. The map supplies the
 * expected flag and value for each checked call, so it has to match the table when Exercise starts
 * and is changed only after the table's answer has been checked. Compare then walks both in key
 * order.
 */
#include "PicvaultTestSupport.h"

#include <map>
#include <random>

namespace {

using ModelMap = std::map<uint32_t, Value12>;

Value12 RandomValue(std::mt19937& rng) {
    Value12 v;
    for (uint8_t& b : v)
        b = uint8_t(rng());
    return v;
}

// Half the keys from 0x80000000 up; never the end marker.
uint32_t RandomKey(std::mt19937& rng) {
    uint32_t k = rng();
    k = (rng() & 1) ? (k | 0x80000000u) : (k & 0x7FFFFFFFu);
    return k == ST_END_KEY ? 0 : k;
}

void Compare(STTable& t, const ModelMap& model) {
    auto records = Records(t);
    ASSERT_EQ(records.size(), model.size());
    auto it = model.begin();
    for (size_t i = 0; i < records.size(); ++i, ++it) {
        ASSERT_EQ(records[i].first, it->first) << i;
        ASSERT_EQ(records[i].second, it->second) << i;
    }
    // The table counts its end marker as a record, while Records leaves it out: an empty model
    // goes with a recordCount of 1.
    EXPECT_EQ(t.recordCount, int32_t(model.size() + 1));
    TreeShape s = ReadTree(t);
    EXPECT_EQ(s.fault, "");
}

// Inserts (new and present), finds (present and absent) and updates against the model.
void Exercise(STTable& t, ModelMap& model, std::mt19937& rng, int inserts) {
    std::vector<uint32_t> present;
    for (auto& [k, v] : model)
        present.push_back(k);
    for (int i = 0; i < inserts; ++i) {
        STResult r;
        // Rounds 9, 19, 29 and so on reuse a present key, so the duplicate path is certain to run.
        uint32_t key = (i % 10 == 9 && !present.empty()) ? present[rng() % present.size()] : RandomKey(rng);
        Value12 v = RandomValue(rng);
        ASSERT_EQ(STinsert(&t, key, v.data(), &r), 0) << i;
        auto found = model.find(key);
        if (found != model.end()) {
            ASSERT_EQ(r.flag, 1);
            ASSERT_EQ(ValueOf(r), found->second);
        } else {
            ASSERT_EQ(r.flag, 0);
            model.emplace(key, v);
            present.push_back(key);
        }
        if (i % 3 == 0) {
            uint32_t probe = (rng() & 1) ? present[rng() % present.size()] : RandomKey(rng);
            ASSERT_EQ(STfind(&t, probe, &r), 0);
            auto m = model.find(probe);
            // The flag reads the other way round from an insert: here 0 means found and 1 means
            // absent.
            ASSERT_EQ(r.flag, m == model.end() ? 1 : 0);
            if (m != model.end()) {
                ASSERT_EQ(ValueOf(r), m->second);
            }
        }
        if (i % 7 == 0) {
            uint32_t target = present[rng() % present.size()];
            Value12 nv = RandomValue(rng);
            ASSERT_EQ(STupdate(&t, target, nv.data(), &r), 0);
            ASSERT_EQ(r.flag, 0);
            // An update hands back the value it replaced, so the check has to come before the
            // model is overwritten.
            ASSERT_EQ(ValueOf(r), model[target]);
            model[target] = nv;
        }
    }
}

} // namespace

class SortedTableModel : public PlatformTestEnv {};

TEST_F(SortedTableModel, AgreesWithStdMapThroughStoreAndLoad) {
    Pool pool = Pool::Win(4, 8000);
    ASSERT_NE(pool.get(), nullptr);
    std::mt19937 rng(20240601);
    ModelMap model;
    STTable t{};
    ASSERT_EQ(STinit(&t, pool), 0);
    Exercise(t, model, rng, 200000);
    // A failed ASSERT inside Exercise returns only from Exercise, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFatalFailure());
    size_t high = 0;
    for (auto& [k, v] : model)
        high += k >= 0x80000000u;
    EXPECT_NEAR(double(high) / double(model.size()), 0.5, 0.02);
    Compare(t, model);

    std::string file = Scratch("table");
    int32_t err = -1;
    StoreToFile(t, file, &err);
    ASSERT_EQ(err, 0);
    STuninit(&t);
    STTable u{};
    ASSERT_EQ(STinit(&u, pool), 0);
    ASSERT_EQ(LoadFromFile(u, file, &err), 0);
    Compare(u, model);
    Exercise(u, model, rng, 20000);
    ASSERT_FALSE(HasFatalFailure());
    Compare(u, model);
    STuninit(&u);
}
