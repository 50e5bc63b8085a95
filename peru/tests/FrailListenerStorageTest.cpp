// The storage behind listener lists: growth by ten, removal of the first
// equal entry, and references held only by strong entries.

#include <gtest/gtest.h>

#include <vector>

#include "peru/CObject.h"
#include "peru/PFrail.h"
#include "peru/TCleaningSimpleArray.h"
#include "peru/TFrailArray.h"
#include "peru/createObject.h"

namespace peru::test {
namespace {

// Counts its own destruction into the caller's int, which must outlive the object.
class CCounted : public CObject {
public:
    explicit CCounted(int* destroyed) : m_destroyed(destroyed) {}
    ~CCounted() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

// Lets the test see the storage of a list.
class CInspectableList : public TFrailArray<IBase> {
public:
    using TFrailArray<IBase>::getStorage;
};

TEST(FrailListenerStorageTest, GrowsFromZeroToTenToTwenty) {
    CInspectableList list;
    int destroyed = 0;
    std::vector<P<CCounted>> listeners;
    struct Step {
        int adds;
        int capacity;
    };
    // The steps are cumulative. The first add allocates 10 slots, the eleventh grows to 20 and the
    // 21st to 30, a fixed step of 10 rather than doubling.
    const std::vector<Step> steps = {{0, 0}, {1, 10}, {10, 10}, {11, 20}, {21, 30}};
    for (const Step& step : steps) {
        while (static_cast<int>(listeners.size()) < step.adds) {
            listeners.push_back(createObject<CCounted>(__FILE__, __LINE__, &destroyed));
            list.add(listeners.back().get());
        }
        EXPECT_EQ(list.getStorage()->getCapacity(), step.capacity) << step.adds << " adds";
        EXPECT_EQ(list.getStorage()->getGrowthStep(), 10);
    }
}

TEST(FrailListenerStorageTest, RemovalTakesTheFirstEqualEntryAndCleansTheFreedSlot) {
    int destroyed = 0;
    auto a = createObject<CCounted>(__FILE__, __LINE__, &destroyed);
    auto b = createObject<CCounted>(__FILE__, __LINE__, &destroyed);
    auto stranger = createObject<CCounted>(__FILE__, __LINE__, &destroyed);
    CInspectableList list;
    list.add(a.get());
    list.add(b.get(), true);
    // The list holds a frail, b strong and a strong. A stranger that was never added is not
    // removed, and the count stays 3.
    list.add(a.get(), true);
    EXPECT_FALSE(list.remove(stranger.get()));
    EXPECT_EQ(list.getCount(), 3);

    EXPECT_TRUE(list.remove(a.get()));
    ASSERT_EQ(list.getCount(), 2);
    // The first a (frail, index 0) went, so b shifts to 0 and the strong a to 1.
    EXPECT_EQ(list.getEntry(0), static_cast<IBase*>(b.get()));
    EXPECT_EQ(list.getEntry(1), static_cast<IBase*>(a.get()));
    EXPECT_TRUE(list.isEntryStrong(1));
    // Slot 2 is past the count after the shift; the test expects its pointer cleared while its
    // strong flag stays set.
    const auto& freed = (*list.getStorage())[2];
    EXPECT_EQ(freed.get(), nullptr);
    EXPECT_TRUE(freed.isStrong());
}

TEST(FrailListenerStorageTest, OnlyStrongEntriesReleaseTheirListenersOnceEach) {
    struct Case {
        const char* name;
        bool strong;
        bool removeFirst;
    };
    const std::vector<Case> cases = {
        {"frail, list destroyed", false, false},
        {"frail, removed", false, true},
        {"strong, list destroyed", true, false},
        {"strong, removed", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        // Created with new, the object starts with the one reference that the test releases at the
        // end of the case.
        auto* listener = new CCounted(&destroyed);
        {
            // The list is itself reference counted and is destroyed at the end of this block,
            // before the first check.
            auto list = createObject<CInspectableList>(__FILE__, __LINE__);
            list->add(listener, c.strong);
            // A strong entry takes one reference and gives it back exactly once, on removal or
            // with the list; a frail entry takes none.
            if (c.removeFirst) list->remove(listener);
        }
        // The test's own reference is the last one in every case.
        EXPECT_EQ(destroyed, 0);
        listener->release();
        EXPECT_EQ(destroyed, 1);
    }
}

} // namespace
} // namespace peru::test
