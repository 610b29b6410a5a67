/*
 * Checks when the owning arrays and lists delete what they hold, and in which order. Fill puts
 * probes into a table, and each probe writes its id to a log as it dies, so the log after the
 * table's end shows the order. Arrays must delete from the last slot, lists from the head, and
 * null entries must be passed over. The log has to outlive the table, which is why tables live in
 * inner blocks or are deleted before the log is read.
 */
#include "data/OwnedCollections.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

// Records its id when it dies, so the order of deletion can be seen.
class CProbe : public CObject {
public:
    // The log is held by reference and written in the destructor, so it must still exist when the
    // last probe goes.
    CProbe(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
    ~CProbe() override { m_log.push_back(m_id); }

private:
    std::vector<int>& m_log;
    int m_id;
};

template <class Table> void Fill(Table& t, std::vector<int>& log, const std::vector<int>& ids) {
    for (int id : ids) {
        CObject* p = id ? new CProbe(log, id) : nullptr;
        // The branch is chosen at compile time because the other call would not compile: CObArray
        // has no AddTail and CObList has no Add.
        if constexpr (std::is_base_of_v<CObArray, Table>) {
            t.Add(p);
        } else {
            t.AddTail(p);
        }
    }
}

struct Case {
    std::vector<int> ids; // 0 stands for a null slot or node
    std::vector<int> arrayOrder;
    std::vector<int> listOrder;
};

// The ids {0, 1, 0, 2, 3, 0} give 3, 2, 1 from an array and 1, 2, 3 from a list.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {{}, {}, {}},
        {{0, 0}, {}, {}},
        {{1}, {1}, {1}},
        {{1, 2, 3, 4}, {4, 3, 2, 1}, {1, 2, 3, 4}},
        {{0, 1, 0, 2, 3, 0}, {3, 2, 1}, {1, 2, 3}},
    };
    return cases;
}

} // namespace

TEST(OwnedCollections, ArraysDeleteLastFirstAndSkipNulls) {
    for (const Case& c : Cases()) {
        std::vector<int> log;
        {
            COwnedObArray a;
            Fill(a, log, c.ids);
        }
        EXPECT_EQ(log, c.arrayOrder);
        // Emptied so that the typed table's deletions are not read together with those of the
        // untyped one.
        log.clear();
        {
            CTypedOwnedArray<CProbe> a;
            Fill(a, log, c.ids);
        }
        EXPECT_EQ(log, c.arrayOrder);
    }
}

TEST(OwnedCollections, ListsDeleteHeadFirstAndSkipNulls) {
    for (const Case& c : Cases()) {
        std::vector<int> log;
        {
            COwnedObList l;
            Fill(l, log, c.ids);
        }
        EXPECT_EQ(log, c.listOrder);
        log.clear();
        {
            CTypedOwnedList<CProbe> l;
            Fill(l, log, c.ids);
        }
        EXPECT_EQ(log, c.listOrder);
    }
}

// Tables die through the class library's virtual destructor when their owner holds them as objects.
TEST(OwnedCollections, DeletedThroughTheObjectBase) {
    std::vector<int> log;
    CObject* list = new CTypedOwnedList<CProbe>;
    Fill(*static_cast<CTypedOwnedList<CProbe>*>(list), log, {1, 2});
    CObject* array = new CTypedOwnedArray<CProbe>;
    Fill(*static_cast<CTypedOwnedArray<CProbe>*>(array), log, {3, 4});
    delete list;
    delete array;
    // The list goes first, from its head, giving 1 and 2; then the array from its end, giving 4
    // and 3.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 4, 3}));
}

TEST(OwnedCollections, KeepTheCollectionsRunTimeClasses) {
    CTypedOwnedList<CProbe> l;
    CTypedOwnedArray<CProbe> a;
    // RUNTIME_CLASS gives the address of a class's one static record, so equality means the typed
    // tables still report the plain collection class.
    EXPECT_EQ(l.GetRuntimeClass(), RUNTIME_CLASS(CObList));
    EXPECT_EQ(a.GetRuntimeClass(), RUNTIME_CLASS(CObArray));
}

// What the table's own remove operations take out is no longer the table's.
TEST(OwnedCollections, RemovedElementsAreNotDeleted) {
    std::vector<int> log;
    CProbe* kept = nullptr;
    {
        CTypedOwnedList<CProbe> l;
        Fill(l, log, {1, 2, 3});
        kept = static_cast<CProbe*>(l.RemoveHead());
    }
    // The removed probe is still alive here; its id appears only after the test deletes it.
    EXPECT_EQ(log, (std::vector<int>{2, 3}));
    delete kept;
    EXPECT_EQ(log, (std::vector<int>{2, 3, 1}));
}
