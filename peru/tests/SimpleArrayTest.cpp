// TSimpleArray and TCleaningSimpleArray: capacity management, range moves,
// heap sort, and the cleaning of slots past the count.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ContainerTestObjects.h"
#include "peru/PFrail.h"
#include "peru/TCleaningSimpleArray.h"
#include "peru/TSimpleArray.h"

namespace peru::test {
namespace {

// Copies only the first getCount items, so slots past the count never enter a comparison.
std::vector<int> contents(const TSimpleArray<int>& array) {
    return std::vector<int>(array.getItems(), array.getItems() + array.getCount());
}

void fill(TSimpleArray<int>& array, const std::vector<int>& values) {
    for (int value : values) array.add(value);
}

TEST(SimpleArrayTest, EnsureCapacityAddsTheStepOrWhatIsNeeded) {
    struct Case {
        int growthStep;
        int start;
        int needed;
        int capacity;
    };
    // Traced cases: step 10 at capacity 10 needing 11 gives 10+10=20; needing 25 gives 25 because
    // one step is too little; needing no more than the capacity leaves it as is (10 stays 10, 5
    // needing 0 stays 5); steps of 0 and -1 grow to 10 like a step of 10.
    const Case cases[] = {
        {10, 0, 1, 10}, {10, 10, 11, 20}, {10, 10, 25, 25}, {10, 10, 10, 10},
        {4, 4, 5, 8},   {0, 0, 1, 10},    {-1, 0, 3, 10},   {10, 5, 0, 5},
    };
    for (const Case& c : cases) {
        TSimpleArray<int> array(c.growthStep);
        array.setCapacity(c.start);
        array.ensureCapacity(c.needed);
        EXPECT_EQ(array.getCapacity(), c.capacity)
            << "step " << c.growthStep << " from " << c.start << " needing " << c.needed;
    }
}

TEST(SimpleArrayTest, SetCapacityKeepsWhatFitsAndCutsTheCount) {
    TSimpleArray<int> array;
    fill(array, {1, 2, 3, 4});
    array.setCapacity(2);
    EXPECT_EQ(array.getCapacity(), 2);
    EXPECT_EQ(contents(array), (std::vector<int>{1, 2}));
    array.setCapacity(6);
    EXPECT_EQ(contents(array), (std::vector<int>{1, 2}));
    // Capacity 0 frees the storage, so getItems is null, and a negative capacity is treated as 0.
    array.setCapacity(0);
    EXPECT_EQ(array.getCount(), 0);
    EXPECT_EQ(array.getItems(), nullptr);
    array.setCapacity(-3);
    EXPECT_EQ(array.getCapacity(), 0);
}

TEST(SimpleArrayTest, InsertGapMovesTheTailUp) {
    TSimpleArray<int> array;
    fill(array, {1, 2, 3});
    // insertGap(1, 2) opens two slots at index 1, so {1, 2, 3} becomes count 5 with 2 and 3 at
    // indexes 3 and 4; the gap slots themselves are not checked.
    array.insertGap(1, 2);
    ASSERT_EQ(array.getCount(), 5);
    EXPECT_EQ(array[0], 1);
    EXPECT_EQ(array[3], 2);
    EXPECT_EQ(array[4], 3);
}

TEST(SimpleArrayTest, MoveRangeHandlesOverlapBothWays) {
    struct Case {
        int destination;
        int source;
        int n;
        std::vector<int> after;
    };
    // Overlapping moves copy as if through a buffer: moving four items down by one leaves the old
    // 5 in the last slot, moving four up by one repeats the 1, and a move onto itself or of 0
    // items changes nothing.
    const Case cases[] = {
        {0, 1, 4, {2, 3, 4, 5, 5}},
        {1, 0, 4, {1, 1, 2, 3, 4}},
        {0, 3, 2, {4, 5, 3, 4, 5}},
        {2, 2, 3, {1, 2, 3, 4, 5}},
        {1, 2, 0, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        TSimpleArray<int> array;
        fill(array, {1, 2, 3, 4, 5});
        array.moveRange(c.destination, c.source, c.n);
        EXPECT_EQ(contents(array), c.after) << c.destination << " " << c.source << " " << c.n;
    }
}

TEST(SimpleArrayTest, MoveRangeGrowsForADestinationPastTheCapacity) {
    TSimpleArray<int> array(4);
    fill(array, {1, 2});
    // The constructor argument is the growth step: two adds give capacity 4, and destination 3
    // plus 2 items needs 5 slots, so one step of 4 takes the capacity to 8.
    array.moveRange(3, 0, 2);
    EXPECT_EQ(array.getCapacity(), 8);
    EXPECT_EQ(array[3], 1);
    EXPECT_EQ(array[4], 2);
}

TEST(SimpleArrayTest, RemoveTakesTheFirstEqualElement) {
    TSimpleArray<int> array;
    fill(array, {7, 8, 7, 9});
    // Only the first of the two 7s goes, and remove returns false when nothing matches; indexOf(8,
    // 1) starts at index 1, past the 8 at index 0, so it gives -1.
    EXPECT_TRUE(array.remove(7));
    EXPECT_EQ(contents(array), (std::vector<int>{8, 7, 9}));
    EXPECT_FALSE(array.remove(6));
    EXPECT_EQ(array.indexOf(9), 2);
    EXPECT_EQ(array.indexOf(8, 1), -1);
}

TEST(SimpleArrayTest, AddOfAnOwnElementSurvivesGrowth) {
    TSimpleArray<String> array(1);
    array.add(String("first"));
    // array[0] lies in the storage this add must grow, since the step of 1 leaves capacity 1, so
    // the copied value must still read "first" after growth.
    array.add(array[0]);
    EXPECT_EQ(utf8(array[1]), "first");
}

TEST(SimpleArrayTest, HeapSortSortsAndKeepsEveryValue) {
    // Seed 11 makes the values repeatable; sizes 0 to 64 cover empty, single and larger arrays,
    // and values in -10..9 force duplicates.
    std::mt19937 random(11);
    for (int size = 0; size <= 64; ++size) {
        TSimpleArray<int> array;
        std::vector<int> expected;
        for (int i = 0; i < size; ++i) {
            int value = int(random() % 20) - 10;
            array.add(value);
            expected.push_back(value);
        }
        std::sort(expected.begin(), expected.end());
        // The comparator returns negative, zero or positive like a - b; with values in -10..9 the
        // subtraction cannot overflow.
        array.sort([](int a, int b) { return a - b; });
        EXPECT_EQ(contents(array), expected) << "size " << size;
    }
}

// After removing a, c moves down and its old slot 2 is reset to null, so a keeps only the test's
// reference while b and c have two each.
TEST(CleaningSimpleArrayTest, RemovingCleansTheFreedSlot) {
    P<CBox> a = box(0), b = box(1), c = box(2);
    TCleaningSimpleArray<P<IBase>> array;
    for (const P<CBox>& element : {a, b, c}) array.add(element);
    array.removeAt(0);
    EXPECT_EQ(array.getCount(), 2);
    EXPECT_EQ(array[2].get(), nullptr);
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(b->getRefCount(), 2);
    EXPECT_EQ(c->getRefCount(), 2);
    EXPECT_TRUE(array.remove(P<IBase>(c)));
    // Removing c by value likewise nulls the slot it leaves past the new count of 1.
    EXPECT_EQ(array[1].get(), nullptr);
    EXPECT_EQ(c->getRefCount(), 1);
}

TEST(CleaningSimpleArrayTest, NoStringReferenceLingersPastTheCount) {
    std::vector<String> texts;
    // Appending "!" gives each text its own object, so its count starts at 1 from the vector
    // alone.
    for (const char* text : {"one", "two", "three", "four"}) texts.push_back(String(text) + "!");
    // Reads the reference count of a String's shared text through CReferencable, so the test can
    // count how many holders each text has.
    auto countOf = [](const String& text) {
        return dynamic_cast<const CReferencable*>(text.get())->getRefCount();
    };
    TCleaningSimpleArray<String> array;
    for (const String& text : texts) array.add(text);
    array.removeAt(1);
    // After removeAt(1) the array still holds "one!", "three!" and "four!"; the removed "two!" is
    // back to the vector's reference alone, and "four!" has two holders.
    EXPECT_EQ(countOf(texts[1]), 1);
    EXPECT_EQ(countOf(texts[3]), 2);
    array.move(0, 2);
    // The count of "four!" stays at 2 after the move, so the move leaves no second reference
    // behind in a vacated slot.
    EXPECT_EQ(countOf(texts[3]), 2);
    // Cutting the count to 1 releases the two dropped texts at once, leaving "four!" alone at
    // index 0.
    array.setCount(1);
    EXPECT_EQ(countOf(texts[0]), 1);
    EXPECT_EQ(countOf(texts[2]), 1);
    EXPECT_EQ(utf8(array[0]), "four!");
    array.clear();
    EXPECT_EQ(countOf(texts[3]), 1);
}

TEST(CleaningSimpleArrayTest, ShrinkingAndClearingReleaseEverySlotOnce) {
    int destroyed = 0;
    TCleaningSimpleArray<P<IBase>> array;
    for (int i = 0; i < 5; ++i) array.add(box(i, &destroyed));
    // setCount(3) destroys the two boxes past the new count right away, and growing back to 5
    // shows null slots instead of the old items.
    array.setCount(3);
    EXPECT_EQ(destroyed, 2);
    array.setCount(5);
    EXPECT_EQ(array[3].get(), nullptr);
    EXPECT_EQ(array[4].get(), nullptr);
    array.clear();
    EXPECT_EQ(destroyed, 5);
    // clear releases the remaining three boxes but keeps the capacity of 10 reached while adding.
    EXPECT_EQ(array.getCapacity(), 10);
}

TEST(CleaningSimpleArrayTest, CleanUnusedSlotsStaysWithinTheCapacity) {
    TCleaningSimpleArray<P<IBase>> array(2);
    P<CBox> a = box(0);
    array.add(a);
    // A slot count far past the capacity is limited to the capacity: nothing grows, and the
    // array's reference to a in slot 0 stays.
    array.cleanUnusedSlots(1000);
    EXPECT_EQ(array.getCapacity(), 2);
    EXPECT_EQ(a->getRefCount(), 2);
}

TEST(CleaningSimpleArrayTest, EmptyFrailSlotHasItsStrongFlagSet) {
    P<CBox> listener = box(0);
    TCleaningSimpleArray<PFrail<IBase>> array;
    // The first frail pointer is strong (second argument true) and holds a reference, so the count
    // is 2; the second is weak and adds none.
    array.add(PFrail<IBase>(listener.get(), true));
    array.add(PFrail<IBase>(listener.get()));
    EXPECT_EQ(listener->getRefCount(), 2);
    // Removing the strong entry releases its reference; the weak one moves to index 0, and the
    // cleaned slot 1 is null with its strong flag set.
    array.removeAt(0);
    EXPECT_EQ(listener->getRefCount(), 1);
    EXPECT_EQ(array[1].get(), nullptr);
    EXPECT_TRUE(array[1].isStrong());
    EXPECT_FALSE(array[0].isStrong());
}

TEST(CleaningSimpleArrayTest, ElementDestructorMayCallBackIntoTheArray) {
    // An element whose destructor reads the array that is releasing it.
    class CWatcher : public CObject {
    public:
        explicit CWatcher(TCleaningSimpleArray<P<IBase>>* array, int* seenCount)
            : m_array(array), m_seenCount(seenCount) {}
        // Records the count the array reports while this element is being released.
        ~CWatcher() override { *m_seenCount = m_array->getCount(); }

    private:
        TCleaningSimpleArray<P<IBase>>* m_array;
        int* m_seenCount;
    };
    TCleaningSimpleArray<P<IBase>> array;
    int seenCount = -1;
    array.add(box(0));
    array.add(createObject<CWatcher>(__FILE__, __LINE__, &array, &seenCount));
    array.add(box(2));
    array.removeAt(1);
    // Removing the middle of three items lets the destructor see a count of 2, so the count is
    // already lowered when the element is released.
    EXPECT_EQ(seenCount, 2);
}

} // namespace
} // namespace peru::test
