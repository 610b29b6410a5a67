/*
 * Runs random calls on a dictionary and on a few plain maps at once, and compares the two. Step
 * makes one call and checks its answer straight away, while Check goes through all tokens the
 * model knows. A token enters m_live with its string and moves to m_dead when its uses run out or
 * it is deleted. Strings come from a fixed pool, so the same ones are met, removed and entered
 * again.
 */
#pragma once
// A plain model of a dictionary's strings, driven side by side with the library.

#include "PicvaultTestSupport.h"

#include <map>
#include <random>
#include <set>

struct ModelString {
    uint16_t tag = 0;
    std::string text;
    int16_t uses = 0;
    uint16_t user = 0;
};

class DictModel {
public:
    explicit DictModel(uint32_t seed) : m_rng(seed) {
        // A pool of candidates, so that strings come back; a few long ones take chunks.
        for (int i = 0; i < 600; ++i) {
            // Every fortieth string has 4000 to 10000 bytes, which makes 15 long ones among the
            // 600. The others have 1 to 40.
            size_t n = i % 40 == 0 ? 4000 + m_rng() % 6001 : 1 + m_rng() % 40;
            std::string s(n, '\0');
            for (char& c : s)
                c = char(i % 3 == 0 ? 'a' + m_rng() % 26 : m_rng());
            m_pool.push_back({uint16_t(m_rng() % 3), s});
        }
    }

    // One random call on both sides; failures are reported through gtest.
    void Step(Dict& d) {
        int op = int(m_rng() % 100);
        if (op < 40) {
            auto& [tag, text] = m_pool[m_rng() % m_pool.size()];
            Bytes r = R(tag, text);
            SDResult res{};
            // Of the 40 values, 25 look the string up and 15 insert it.
            bool insert = op >= 25;
            ASSERT_EQ(insert ? SDinsertString(d, r.data(), &res) : String2Token(d, r.data(), &res), 0);
            ASSERT_EQ(res.error, 0);
            auto key = std::make_pair(tag, text);
            auto it = m_byString.find(key);
            if (it != m_byString.end()) {
                ASSERT_EQ(res.value.token, it->second);
                // Only an insert counts a further use of a known string. An unknown one is entered
                // by either call, with one use.
                if (insert) ++m_live[it->second].uses;
            } else {
                ASSERT_EQ(m_live.count(res.value.token), 0u) << "a new string takes a free token";
                ASSERT_EQ(m_dead.count(res.value.token), 0u) << "a deleted entry keeps its place";
                m_byString[key] = res.value.token;
                m_live[res.value.token] = ModelString{tag, text, 1, 0};
            }
        } else if (op < 60 && !m_live.empty()) {
            uint32_t t = RandomLive();
            // Starts with a value that is not the expected one, so the call has to set it for the
            // check to pass.
            int32_t err = -1;
            SDremoveString(d, t, &err);
            ASSERT_EQ(err, 0);
            if (--m_live[t].uses == 0) Kill(t);
        } else if (op < 70 && !m_live.empty()) {
            uint32_t t = RandomLive();
            int32_t err = -1;
            DeleteString(d, t, &err);
            ASSERT_EQ(err, 0);
            // Deleting ends the token whatever its count, whereas removing takes off one use at a
            // time.
            Kill(t);
        } else if (op < 75 && !m_dead.empty()) {
            uint32_t t = *std::next(m_dead.begin(), long(m_rng() % m_dead.size()));
            int32_t err = 0;
            DeleteString(d, t, &err);
            ASSERT_EQ(err, 1);
            SDremoveString(d, t, &err);
            ASSERT_EQ(err, 1);
        } else if (!m_live.empty()) {
            uint32_t t = RandomLive();
            uint16_t want = uint16_t(m_rng()), v = want;
            ASSERT_EQ(SDupdateUserData(d, t, &v), 0);
            // The call swaps: v goes in with the new value and comes out with the previous one.
            ASSERT_EQ(v, m_live[t].user) << "the old value comes back";
            m_live[t].user = want;
        }
    }

    // Every live token has its string, count and user value; every deleted one is gone.
    void Check(Dict& d) const {
        for (auto& [t, s] : m_live) {
            uint16_t tag = 0;
            ASSERT_EQ(d.Text(t, &tag), s.text) << std::hex << t;
            ASSERT_EQ(tag, s.tag);
            ASSERT_EQ(d.Uses(t), s.uses);
            uint16_t user = 0;
            ASSERT_EQ(SDuserData(d, t, &user), 0);
            ASSERT_EQ(user, s.user);
            Bytes r = R(s.tag, s.text);
            SDResult res{};
            // The string is already known, so this lookup adds no use and the check leaves the
            // counts as they were.
            ASSERT_EQ(String2Token(d, r.data(), &res), 0);
            ASSERT_EQ(res.value.token, t);
        }
        for (uint32_t t : m_dead)
            ASSERT_EQ(d.Text(t), "<error 1>") << std::hex << t;
    }

    const std::map<uint32_t, ModelString>& Live() const { return m_live; }
    size_t Dead() const { return m_dead.size(); }

private:
    uint32_t RandomLive() { return std::next(m_live.begin(), long(m_rng() % m_live.size()))->first; }
    void Kill(uint32_t t) {
        // Must come first, because the key is read from the entry that the next line erases.
        m_byString.erase(std::make_pair(m_live[t].tag, m_live[t].text));
        m_live.erase(t);
        m_dead.insert(t);
    }

    std::mt19937 m_rng;
    std::vector<std::pair<uint16_t, std::string>> m_pool;
    std::map<std::pair<uint16_t, std::string>, uint32_t> m_byString;
    std::map<uint32_t, ModelString> m_live;
    // Tokens are not taken out again, so Step can tell if a deleted one is ever handed to a new
    // string.
    std::set<uint32_t> m_dead;
};
