// Lookups that read runs of candidates along the table and skip records by remembered fingerprints, the
// token table answered from its index, and records placed by the directory's bounds must give what the
// plain paths give (every candidate read one by one, every find a descent, every directory entry read
// up to the fit): the same tokens, errors and files.

#include "PicvaultTestSupport.h"
#include "TestHooks.h"

#include <fcntl.h>
#include <functional>
#include <random>

namespace {

class Probes : public PlatformTestEnv {
protected:
    void TearDown() override { pvTestPlainProbes(0); }
};

std::string StoredBytes(Dict& d, const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    SDSetFile(d, fd, 0);
    int32_t err = -1;
    storeStrDict(d, &err);
    SDUnsetFile(d);
    ::close(fd);
    EXPECT_EQ(err, 0);
    return ReadFile(path);
}

// The whole dictionary written as a new file, its blocks still read from the file it was loaded from.
std::string StoredAs(Dict& d, const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    SDSetOutFile(d, fd);
    int32_t err = -1;
    SDStoreAs(d, &err);
    ::close(fd);
    EXPECT_EQ(err, 0);
    return ReadFile(path);
}

// One step of a run, applied to a dictionary; what it answers is written to the log.
using Step = std::function<void(Dict&, std::vector<int64_t>&)>;

std::vector<Step> Script() {
    std::vector<Step> steps;
    std::mt19937 rng(63);
    // Names of one length crowd the same candidates: long runs of probes past equal lengths.
    for (int i = 0; i < 3000; ++i) {
        std::string text = "name " + std::to_string(10000 + int(rng() % 20000));
        uint16_t tag = uint16_t(1 + rng() % 2);
        steps.push_back([text, tag](Dict& d, std::vector<int64_t>& log) {
            Bytes r = R(tag, text);
            SDResult res{};
            log.push_back(SDinsertString(d, r.data(), &res));
            log.push_back(res.error);
            log.push_back(res.value.token);
        });
        if (i % 7 == 0) {
            // An item with a registered name: the words of its text are indexed.
            steps.push_back([i](Dict& d, std::vector<int64_t>& log) {
                Bytes text = R(1, "item " + std::to_string(i % 50) + " of the list " + std::to_string(i));
                SDResult res{};
                String2Token(d, text.data(), &res);
                Bytes name = R(2, "name " + std::to_string(i));
                log.push_back(SDregisterString(d, name.data(), res.value.token));
            });
        }
        if (i % 5 == 0) {
            // Removing and deleting what was entered earlier: tokens are probed past, then reused.
            steps.push_back([i](Dict& d, std::vector<int64_t>& log) {
                Bytes r = R(1 + (i % 2), "name " + std::to_string(10000 + (i * 7919) % 20000));
                SDResult res{};
                String2Token(d, r.data(), &res);
                int32_t err = -1;
                log.push_back(i % 10 ? SDremoveString(d, res.value.token, &err)
                                     : DeleteString(d, res.value.token, &err));
                log.push_back(err);
            });
        }
        if (i % 500 == 0) {
            // A long string, and a token's handle moved and put back through the raw calls.
            steps.push_back([i](Dict& d, std::vector<int64_t>& log) {
                SDResult res{};
                Bytes r = R(1, std::string(5000 + size_t(i), char('a' + i % 26)));
                log.push_back(String2Token(d, r.data(), &res));
                log.push_back(res.value.token);
                Bytes n = R(1, "name " + std::to_string(10000 + i));
                String2Token(d, n.data(), &res);
                int32_t h = -1;
                log.push_back(SDupdateHCache(d, res.value.token, &h));
                log.push_back(SDupdateHCache(d, res.value.token, &h));
                uint16_t len = 3;
                log.push_back(SDupdateZString(d, res.value.token, &len));
                log.push_back(SDupdateZString(d, res.value.token, &len));
            });
        }
    }
    return steps;
}

// A crowded candidate pointed at another token's record: a lookup probing past it finds the damage.
const Step kDamage = [](Dict& d, std::vector<int64_t>& log) {
    for (int i = 0; i < 20000; ++i) {
        Bytes x = R(1, "name " + std::to_string(30000 + i)); // never entered
        uint32_t c[4];
        pvTestCandidates(x.data(), c);
        const uint32_t a = c[0] ? c[0] : 1;
        uint16_t tag = 0;
        const std::string text = d.Text(a, &tag);
        if (text.size() != RSTRING_LENGTH(x.data()) || text.rfind("name ", 0) != 0) continue;
        SDResult res{};
        Bytes own = R(tag, text);
        log.push_back(String2Token(d, own.data(), &res)); // its string compared, and so remembered
        const uint32_t b = d.Enter(1, "name 99999");
        int32_t h = -1;
        SDhCache(d, b, &h);
        log.push_back(SDupdateHCache(d, a, &h));
        log.push_back(String2Token(d, x.data(), &res));
        log.push_back(d->damaged);
        return;
    }
    ADD_FAILURE() << "no name's first candidate holds another name";
};

std::vector<int64_t> Replay(Dict& d, bool plain, const std::vector<Step>& steps, size_t from, size_t to) {
    pvTestPlainProbes(plain);
    std::vector<int64_t> log;
    for (size_t i = from; i < to; ++i)
        steps[i](d, log);
    pvTestPlainProbes(0);
    return log;
}

} // namespace

TEST_F(Probes, RunsAndFingerprintsAnswerAsEveryCandidateReadInTurn) {
    const std::vector<Step> steps = Script();
    struct Pools {
        const char* name;
        uint16_t buffers;
    };
    for (Pools p : {Pools{"room for every block", 2000}, Pools{"blocks out on disk slots", 24}}) {
        SCOPED_TRACE(p.name);
        Dict plain = Dict::Win(p.buffers, 65535), fast = Dict::Win(p.buffers, 65535);
        const size_t half = steps.size() / 2;
        EXPECT_EQ(Replay(fast, false, steps, 0, half), Replay(plain, true, steps, 0, half));
        const std::string a = StoredBytes(plain, Scratch("plain")), b = StoredBytes(fast, Scratch("fast"));
        ASSERT_EQ(a, b);
        // Loaded back from the file: blocks come in when first touched, and lookups go on the same.
        int fds[2];
        for (int k = 0; k < 2; ++k) {
            fds[k] = ::open(Scratch(k ? "fast" : "plain").c_str(), O_RDONLY);
            SDSetFile(k ? fast : plain, fds[k], 0);
            int32_t err = -1;
            loadStrDict(k ? fast : plain, &err);
            ASSERT_EQ(err, 0);
        }
        EXPECT_EQ(Replay(fast, false, steps, half, steps.size()),
                  Replay(plain, true, steps, half, steps.size()));
        EXPECT_EQ(plain->probes[4], fast->probes[4]);
        EXPECT_GT(fast->probes[4], 0u) << "no lookup went past the four hashed candidates";
        EXPECT_EQ(StoredAs(plain, Scratch("plain2")), StoredAs(fast, Scratch("fast2")));
        std::vector<Step> last{kDamage};
        EXPECT_EQ(Replay(fast, false, last, 0, 1), Replay(plain, true, last, 0, 1));
        EXPECT_EQ(fast->damaged, 1);
        for (int fd : fds)
            ::close(fd);
    }
}

// Records freed in the first of some hundred blocks are filled again where reading every directory entry
// up to the first fit puts them, after the runs of entries before them were found full.
TEST_F(Probes, FreedRoomIsFilledAsTheWholeDirectoryReadInTurnFillsIt) {
    auto text = [](int i, size_t size) { return std::string(size, char('a' + i % 26)) + std::to_string(i); };
    std::vector<Step> steps;
    auto insert = [&](std::string s) {
        steps.push_back([s](Dict& d, std::vector<int64_t>& log) {
            Bytes r = R(1, s);
            SDResult res{};
            log.push_back(SDinsertString(d, r.data(), &res));
            log.push_back(res.value.token);
        });
    };
    for (int i = 0; i < 4000; ++i)
        insert(text(i, 290));
    for (int i = 0; i < 4000; i += 3) {
        steps.push_back([i, &text](Dict& d, std::vector<int64_t>& log) {
            Bytes r = R(1, text(i, 290));
            SDResult res{};
            String2Token(d, r.data(), &res);
            int32_t err = -1;
            log.push_back(DeleteString(d, res.value.token, &err));
        });
    }
    for (int i = 0; i < 1500; ++i)
        insert(text(5000 + i, 60 + size_t(i * 37 % 400)));
    Dict plain = Dict::Win(2000, 65535), fast = Dict::Win(2000, 65535);
    EXPECT_EQ(Replay(fast, false, steps, 0, steps.size()), Replay(plain, true, steps, 0, steps.size()));
    EXPECT_GT(fast->store.blockCount, 2 * 64) << "the first run of 64 blocks is not passed over";
    EXPECT_EQ(fast->store.blockCount, plain->store.blockCount);
    EXPECT_TRUE(StoredBytes(plain, Scratch("plain")) == StoredBytes(fast, Scratch("fast")))
        << "the files differ";
}
