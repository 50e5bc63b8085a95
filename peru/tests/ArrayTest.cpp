// CArray: growth, insertion, removal, moving, sizing, sorting and enumeration.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ContainerTestObjects.h"
#include "peru/CArray.h"
#include "peru/CCastError.h"
#include "peru/CEndOfEnumError.h"
#include "peru/IEnum.h"
#include "peru/String.h"

namespace peru::test {
namespace {

using Values = std::vector<int>;

// Boxes 0 .. n-1 held by the test, and an array built from chosen ones.
class ArrayTest : public ::testing::Test {
protected:
    // Boxes 0 to 5, each held once by the test and counted in destroyed when freed. This gives
    // each box a reference count of 1 before any array holds it.
    ArrayTest() {
        for (int i = 0; i < 6; ++i) boxes.push_back(box(i, &destroyed));
    }
    // A negative value adds a null slot, the same convention the expected values use for nulls.
    P<CArray> arrayOf(const Values& values, int growthStep = 10) {
        P<CArray> array = CArray::create(__FILE__, __LINE__, growthStep);
        for (int value : values) array->add(value < 0 ? nullptr : boxes[value].get());
        return array;
    }

    int destroyed = 0;
    std::vector<P<CBox>> boxes;
};

// A step of 0 or below grows by 10. Otherwise capacity grows one step at a time: with step 3, four
// adds give 3 and then 6.
TEST_F(ArrayTest, GrowsLinearlyByItsStep) {
    struct Case {
        int growthStep;
        int adds;
        int capacity;
    };
    const Case cases[] = {
        {0, 1, 10},  {-5, 1, 10}, {-5, 11, 20}, {10, 10, 10},
        {10, 11, 20}, {3, 1, 3},   {3, 4, 6},    {1, 5, 5},
    };
    for (const Case& c : cases) {
        P<CArray> array = CArray::create(__FILE__, __LINE__, c.growthStep);
        for (int i = 0; i < c.adds; ++i) array->add(boxes[0]);
        EXPECT_EQ(array->getCapacity(), c.capacity) << "step " << c.growthStep << ", " << c.adds << " adds";
        EXPECT_EQ(array->getSize(), c.adds);
    }
}

// Eleven adds with step 10 grow the capacity to 20; compact trims it to 11, and after clear to 0.
TEST_F(ArrayTest, CompactShrinksCapacityToCount) {
    P<CArray> array = arrayOf(Values(11, 0));
    EXPECT_EQ(array->getCapacity(), 20);
    array->compact();
    EXPECT_EQ(array->getCapacity(), 11);
    EXPECT_EQ(array->getSize(), 11);
    array->clear();
    array->compact();
    EXPECT_EQ(array->getCapacity(), 0);
}

// 35 is more than one step of 10 beyond the capacity of 10, and the test expects exactly 35 rather
// than a multiple of the step.
TEST_F(ArrayTest, SetSizeGrowsByTheGrowthRuleOrToTheNeededSize) {
    P<CArray> array = arrayOf({0});
    array->setSize(5);
    EXPECT_EQ(array->getCapacity(), 10);
    array->setSize(35);
    EXPECT_EQ(array->getCapacity(), 35);
}

// Box 5 is inserted each time. Position -1, and any position outside 0 to size, appends.
TEST_F(ArrayTest, InsertsAtPositions) {
    struct Case {
        Values before;
        int position;
        Values after;
    };
    const Case cases[] = {
        {{}, 0, {5}},
        {{}, -1, {5}},
        {{0, 1}, -1, {0, 1, 5}},
        {{0, 1}, 0, {5, 0, 1}},
        {{0, 1}, 1, {0, 5, 1}},
        {{0, 1}, 2, {0, 1, 5}},
        // Outside 0 .. size appends.
        {{0, 1}, 7, {0, 1, 5}},
        {{0, 1}, -3, {0, 1, 5}},
    };
    for (const Case& c : cases) {
        P<CArray> array = arrayOf(c.before);
        array->insert(c.position, boxes[5]);
        EXPECT_EQ(valuesOf(*array), c.after) << "position " << c.position;
    }
}

// The insert goes before the first 1, at index 1. Box 4 is absent, so box 3 is appended.
TEST_F(ArrayTest, InsertBeforeFirstOccurrenceOrAppends) {
    P<CArray> array = arrayOf({0, 1, 2, 1});
    array->insertBefore(boxes[1], boxes[5]);
    EXPECT_EQ(valuesOf(*array), (Values{0, 5, 1, 2, 1}));
    array->insertBefore(boxes[4], boxes[3]);
    EXPECT_EQ(valuesOf(*array), (Values{0, 5, 1, 2, 1, 3}));
}

// Each call removes one occurrence and returns false once none is left. The final count of 1 shows
// both references were released.
TEST_F(ArrayTest, RemoveTakesFirstOccurrenceOnly) {
    P<CArray> array = arrayOf({0, 1, 2, 1});
    EXPECT_TRUE(array->remove(boxes[1]));
    EXPECT_EQ(valuesOf(*array), (Values{0, 2, 1}));
    EXPECT_TRUE(array->remove(boxes[1]));
    EXPECT_EQ(valuesOf(*array), (Values{0, 2}));
    EXPECT_FALSE(array->remove(boxes[1]));
    EXPECT_EQ(valuesOf(*array), (Values{0, 2}));
    EXPECT_EQ(boxes[1]->getRefCount(), 1);
}

// Box 1 drops back to 1 reference, while box 2 keeps 2 (the test's and the array's). Positions 2,
// which equals the size, and -1 are ignored.
TEST_F(ArrayTest, RemoveAtReleasesTheElementAndIgnoresBadPositions) {
    P<CArray> array = arrayOf({0, 1, 2});
    array->removeAt(1);
    EXPECT_EQ(valuesOf(*array), (Values{0, 2}));
    EXPECT_EQ(boxes[1]->getRefCount(), 1);
    EXPECT_EQ(boxes[2]->getRefCount(), 2);
    array->removeAt(2);
    array->removeAt(-1);
    EXPECT_EQ(valuesOf(*array), (Values{0, 2}));
}

// move(to, from) takes the element at from to index to and keeps the others in order, so move(0,
// 3) on 0,1,2,3 gives 3,0,1,2.
TEST_F(ArrayTest, MoveKeepsTheOrderOfTheOthers) {
    struct Case {
        int to;
        int from;
        Values after;
    };
    const Case cases[] = {
        {0, 3, {3, 0, 1, 2}}, {3, 0, {1, 2, 3, 0}}, {1, 2, {0, 2, 1, 3}},
        {2, 1, {0, 2, 1, 3}}, {1, 1, {0, 1, 2, 3}}, {2, 0, {1, 2, 0, 3}},
        // A source outside the array changes nothing; a target outside it is the last place.
        {0, 4, {0, 1, 2, 3}}, {0, -1, {0, 1, 2, 3}}, {-1, 0, {1, 2, 3, 0}}, {9, 1, {0, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        P<CArray> array = arrayOf({0, 1, 2, 3});
        array->move(c.to, c.from);
        EXPECT_EQ(valuesOf(*array), c.after) << "move(" << c.to << ", " << c.from << ")";
        EXPECT_EQ(array->getCapacity(), 10);
    }
    // The arrays are gone by now, so a count of 1 shows that moving neither added nor lost
    // references.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(boxes[i]->getRefCount(), 1);
}

// A present element is moved as by move: put(3, 0) gives 1,2,3,0. An absent one is inserted:
// put(1, 5) gives 0,5,1,2,3.
TEST_F(ArrayTest, PutMovesPresentElementsAndInsertsAbsentOnes) {
    struct Case {
        int position;
        int element;
        Values after;
    };
    const Case cases[] = {
        {1, 3, {0, 3, 1, 2}},
        {1, 5, {0, 5, 1, 2, 3}},
        {3, 0, {1, 2, 3, 0}},
        {-1, 5, {0, 1, 2, 3, 5}},
        // -1 with a present element moves it to the last place.
        {-1, 1, {0, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        P<CArray> array = arrayOf({0, 1, 2, 3});
        array->put(c.position, boxes[c.element]);
        EXPECT_EQ(valuesOf(*array), c.after) << "put(" << c.position << ", " << c.element << ")";
    }
}

// Growing fills the new slots with nulls, and shrinking releases the cut elements at once.
TEST_F(ArrayTest, SetSizeExposesNullsAndReleasesCutElements) {
    P<CArray> grown = arrayOf({0, 1});
    grown->setSize(5);
    EXPECT_EQ(valuesOf(*grown), (Values{0, 1, -1, -1, -1}));

    P<CArray> shrunk = arrayOf({2, 3, 4});
    shrunk->setSize(1);
    EXPECT_EQ(valuesOf(*shrunk), (Values{2}));
    EXPECT_EQ(boxes[3]->getRefCount(), 1);
    EXPECT_EQ(boxes[4]->getRefCount(), 1);
    // Growing again shows empty slots, not the released elements.
    shrunk->setSize(3);
    EXPECT_EQ(valuesOf(*shrunk), (Values{2, -1, -1}));
    // A negative size empties the array.
    shrunk->setSize(-4);
    EXPECT_EQ(shrunk->getSize(), 0);
}

// Boxes 3, 4 and 5 die when the test drops its references, giving 3. clear frees 0, 1 and 2,
// giving 6; box 0 is counted once although the array held it twice.
TEST_F(ArrayTest, ClearReleasesEveryElementOnceAndKeepsCapacity) {
    P<CArray> array = arrayOf({0, 1, 2, 0});
    boxes.clear();
    EXPECT_EQ(destroyed, 3);
    array->clear();
    EXPECT_EQ(destroyed, 6);
    EXPECT_EQ(array->getSize(), 0);
    EXPECT_EQ(array->getCapacity(), 10);
    EXPECT_TRUE(array->isEmpty());
}

// Box 1 is held twice by the array and once by the test, giving 3.
TEST_F(ArrayTest, ReleasingTheArrayReleasesItsElements) {
    P<CArray> array = arrayOf({0, 1, 1});
    EXPECT_EQ(boxes[1]->getRefCount(), 3);
    array = nullptr;
    EXPECT_EQ(boxes[0]->getRefCount(), 1);
    EXPECT_EQ(boxes[1]->getRefCount(), 1);
}

// Outside the array, get returns null and set is ignored without taking a reference. set(0)
// releases box 0 and takes box 3.
TEST_F(ArrayTest, GetAndSetOutsideTheArrayAreHarmless) {
    P<CArray> array = arrayOf({0, 1});
    EXPECT_EQ(array->get(2), nullptr);
    EXPECT_EQ(array->get(-1), nullptr);
    EXPECT_EQ(array->getAt(1), boxes[1].get());
    array->set(2, boxes[3]);
    array->set(-1, boxes[3]);
    EXPECT_EQ(boxes[3]->getRefCount(), 1);
    array->set(0, boxes[3]);
    EXPECT_EQ(valuesOf(*array), (Values{3, 1}));
    EXPECT_EQ(boxes[0]->getRefCount(), 1);
    EXPECT_EQ(boxes[3]->getRefCount(), 2);
}

// indexOf(start, element) searches from start; a start at or past the end, or a negative one,
// gives -1. Null can be searched for, and the match is by identity.
TEST_F(ArrayTest, IndexOfSearchesByIdentityFromStart) {
    P<CArray> array = arrayOf({0, 1, 2, 1, -1});
    EXPECT_EQ(array->indexOf(boxes[1]), 1);
    EXPECT_EQ(array->indexOf(2, boxes[1]), 3);
    EXPECT_EQ(array->indexOf(4, boxes[1]), -1);
    EXPECT_EQ(array->indexOf(5, boxes[0]), -1);
    EXPECT_EQ(array->indexOf(-1, boxes[0]), -1);
    EXPECT_EQ(array->indexOf(nullptr), 4);
    EXPECT_TRUE(array->contains(boxes[2]));
    EXPECT_FALSE(array->contains(boxes[5]));
    // An equal but distinct object is not the element.
    P<CBox> twin = box(1);
    EXPECT_FALSE(array->contains(twin));
}

// Nulls sort before every element when ascending and after them when descending.
TEST_F(ArrayTest, SortAscendingPutsNullsFirst) {
    P<CArray> array = arrayOf({-1, 1, -1, 0});
    array->sort(true);
    EXPECT_EQ(valuesOf(*array), (Values{-1, -1, 0, 1}));
    array->sort(false);
    EXPECT_EQ(valuesOf(*array), (Values{1, 0, -1, -1}));
}

// Two nulls and two Strings: the Strings end up in order between or after the nulls, as with
// boxes.
TEST_F(ArrayTest, SortOrdersStringsByCompareTo) {
    String a("A"), b("B");
    P<CArray> array = CArray::create(__FILE__, __LINE__);
    array->add(nullptr);
    array->add(b.get());
    array->add(nullptr);
    array->add(a.get());
    array->sort(true);
    EXPECT_EQ(array->get(0), nullptr);
    EXPECT_EQ(array->get(1), nullptr);
    EXPECT_EQ(array->get(2), a.get());
    EXPECT_EQ(array->get(3), b.get());
    array->sort(false);
    EXPECT_EQ(array->get(0), b.get());
    EXPECT_EQ(array->get(1), a.get());
    EXPECT_EQ(array->get(2), nullptr);
    EXPECT_EQ(array->get(3), nullptr);
}

// The fixed seed makes the run repeatable. Values 0 to 11 guarantee duplicates, sizes cover 0 to
// 40, and a count of 2 after both sorts shows that sorting kept each reference exactly once.
TEST_F(ArrayTest, HeapSortMatchesAReferenceSortForManySizes) {
    std::mt19937 random(7);
    for (int size = 0; size <= 40; ++size) {
        std::vector<P<CBox>> elements;
        P<CArray> array = CArray::create(__FILE__, __LINE__);
        Values expected;
        for (int i = 0; i < size; ++i) {
            int value = int(random() % 12);
            elements.push_back(box(value));
            array->add(elements.back());
            expected.push_back(value);
        }
        std::sort(expected.begin(), expected.end());
        array->sort(true);
        EXPECT_EQ(valuesOf(*array), expected) << "size " << size;
        array->sort(false);
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(valuesOf(*array), expected) << "size " << size;
        for (const P<CBox>& element : elements) EXPECT_EQ(element->getRefCount(), 2);
    }
}

// Compares values modulo the divisor passed as user data. With divisor 3, 5, 4, 3 and 2 become 2,
// 1, 0 and 2, so 5 and 2 compare equal.
int compareByRemainder(const P<IBase>& a, const P<IBase>& b, void* userData) {
    int divisor = *static_cast<int*>(userData);
    return cast<CBox>(a.get())->value() % divisor - cast<CBox>(b.get())->value() % divisor;
}

TEST_F(ArrayTest, SortWithCallersComparisonAndUserData) {
    P<CArray> array = arrayOf({5, 4, 3, 2});
    int divisor = 3;
    array->sort(compareByRemainder, &divisor);
    Values values = valuesOf(*array);
    Values remainders;
    for (int value : values) remainders.push_back(value % divisor);
    // Only the remainders and the first two values are checked, because the order of the tied 5
    // and 2 is not fixed.
    EXPECT_EQ(remainders, (Values{0, 1, 2, 2}));
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[1], 4);
}

// CPlain cannot be compared, so sort throws CCastError. The array still has all 4 elements, and
// plain is held once by the array, hence a count of 2.
TEST_F(ArrayTest, SortingANonComparableElementThrowsCastError) {
    for (bool ascending : {true, false}) {
        P<CArray> array = arrayOf({3, 1, 2});
        P<CPlain> plain = createObject<CPlain>(__FILE__, __LINE__);
        array->insert(1, plain);
        EXPECT_THROW(array->sort(ascending), CCastError);
        EXPECT_EQ(array->getSize(), 4);
        EXPECT_TRUE(array->contains(plain));
        EXPECT_EQ(plain->getRefCount(), 2);
    }
}

// Each kind of enumerator yields the elements in its direction. Past the end, next and nextConst
// throw, and reset starts over.
TEST_F(ArrayTest, EnumeratorsRunForwardAndBackward) {
    P<CArray> array = arrayOf({0, 1, 2});
    P<IEnum> forward = array->createEnum();
    EXPECT_EQ(forward->getCount(), 3);
    EXPECT_EQ(drain(forward), (Values{0, 1, 2}));

    P<IEnum> reverse = array->createReverseEnum();
    EXPECT_EQ(drain(reverse), (Values{2, 1, 0}));
    EXPECT_FALSE(reverse->hasMoreElements());
    EXPECT_THROW(reverse->next(), CEndOfEnumError);
    EXPECT_THROW(reverse->nextConst(), CEndOfEnumError);
    reverse->reset();
    EXPECT_EQ(drain(reverse), (Values{2, 1, 0}));

    EXPECT_EQ(drain(array->createConstEnum()), (Values{0, 1, 2}));
    EXPECT_EQ(drain(array->createReverseConstEnum()), (Values{2, 1, 0}));
}

TEST_F(ArrayTest, EndOfEnumerationNamesTheEnumerator) {
    P<CArray> array = arrayOf({});
    P<IEnum> elements = array->createEnum();
    try {
        elements->next();
        FAIL() << "no error";
    } catch (const CEndOfEnumError& error) {
        // The error carries this state text for an exhausted enumerator.
        EXPECT_EQ(utf8(error.getStateDescription()), "end of enumeration already reached");
    }
}

// After the array is released, the enumerator still holds the elements: box 2 keeps 2 references
// until the enumerator goes.
TEST_F(ArrayTest, EnumeratorOutlivesTheArray) {
    P<CArray> array = arrayOf({0, 1, 2});
    P<IEnum> elements = array->createEnum();
    EXPECT_EQ(cast<CBox>(elements->next().get())->value(), 0);
    array = nullptr;
    EXPECT_EQ(boxes[2]->getRefCount(), 2);
    EXPECT_EQ(drain(elements), (Values{1, 2}));
    elements = nullptr;
    EXPECT_EQ(boxes[2]->getRefCount(), 1);
}

// After two calls to next the cursor is at index 2. removeAt(0) shifts 3 there and add appends 4,
// so getCount reports the live size of 4 and draining gives 3, 4.
TEST_F(ArrayTest, EnumeratorReadsTheLiveStorage) {
    P<CArray> array = arrayOf({0, 1, 2, 3});
    P<IEnum> elements = array->createEnum();
    elements->next();
    elements->next();
    // Removing an element before the cursor shifts the rest under it.
    array->removeAt(0);
    array->add(boxes[4]);
    EXPECT_EQ(elements->getCount(), 4);
    EXPECT_EQ(drain(elements), (Values{3, 4}));
}

// Null entries are kept, and the result is the same whether or not the enumerator reports its
// count.
TEST_F(ArrayTest, AddAllGivesTheSameWithKnownOrUnknownCount) {
    for (bool countKnown : {true, false}) {
        P<CArray> array = arrayOf({0});
        array->addAll(listEnum({boxes[1], nullptr, boxes[2]}, countKnown));
        EXPECT_EQ(valuesOf(*array), (Values{0, 1, -1, 2})) << countKnown;
        EXPECT_EQ(boxes[2]->getRefCount(), 2);
    }
}

TEST_F(ArrayTest, AddAllWithAKnownCountMakesRoomAtOnce) {
    // Twelve references to one box: duplicates are added like any other element, for a size of 13.
    const std::vector<P<IBase>> twelve(12, boxes[1]);
    struct Case {
        bool countKnown;
        int capacity;
    };
    // Growth step 5 from capacity 5: room for 13 at once is 13, one by one 15.
    const Case cases[] = {{true, 13}, {false, 15}};
    for (const Case& c : cases) {
        P<CArray> array = arrayOf({0}, 5);
        array->addAll(listEnum(twelve, c.countKnown));
        EXPECT_EQ(array->getSize(), 13);
        EXPECT_EQ(array->getCapacity(), c.capacity) << c.countKnown;
    }
}

// Position rules match insert: -1, the size, or beyond all append. Inserting from an enumerator or
// from another array gives the same result.
TEST_F(ArrayTest, InsertAllPlacesElementsAtThePosition) {
    struct Case {
        int position;
        bool countKnown;
        Values after;
    };
    const Case cases[] = {
        {0, true, {4, 5, 0, 1, 2}},  {0, false, {4, 5, 0, 1, 2}}, {2, true, {0, 1, 4, 5, 2}},
        {2, false, {0, 1, 4, 5, 2}}, {-1, true, {0, 1, 2, 4, 5}}, {-1, false, {0, 1, 2, 4, 5}},
        {3, true, {0, 1, 2, 4, 5}},  {8, false, {0, 1, 2, 4, 5}},
    };
    for (const Case& c : cases) {
        P<CArray> array = arrayOf({0, 1, 2});
        array->insertAll(c.position, listEnum({boxes[4], boxes[5]}, c.countKnown));
        EXPECT_EQ(valuesOf(*array), c.after) << c.position << " " << c.countKnown;
        P<CArray> fromArray = arrayOf({0, 1, 2});
        fromArray->insertAll(c.position, arrayOf({4, 5}));
        EXPECT_EQ(valuesOf(*fromArray), c.after) << c.position;
    }
}

// An absent reference appends, as with box 3.
TEST_F(ArrayTest, InsertAllBeforeAReference) {
    P<CArray> array = arrayOf({0, 1, 2});
    array->insertAllBefore(boxes[1], listEnum({boxes[4]}));
    EXPECT_EQ(valuesOf(*array), (Values{0, 4, 1, 2}));
    array->insertAllBefore(boxes[2], arrayOf({5, 5}));
    EXPECT_EQ(valuesOf(*array), (Values{0, 4, 1, 5, 5, 2}));
    array->insertAllBefore(boxes[3], arrayOf({3}));
    EXPECT_EQ(valuesOf(*array), (Values{0, 4, 1, 5, 5, 2, 3}));
}

// The enumerator claims 5 elements but yields 2. insertAll throws CEndOfEnumError, yet the 2 are
// in place and no null slots were left for the missing 3.
TEST_F(ArrayTest, EnumeratorThatOverstatesItsCountLeavesNoHoles) {
    P<CArray> array = arrayOf({0, 1});
    EXPECT_THROW(array->insertAll(1, listEnum({boxes[4], boxes[5]}, true, 5)), CEndOfEnumError);
    EXPECT_EQ(valuesOf(*array), (Values{0, 4, 5, 1}));
    // A nonsensical count is read as unknown.
    array->addAll(listEnum({boxes[3]}, true, -7));
    EXPECT_EQ(valuesOf(*array), (Values{0, 4, 5, 1, 3}));
}

// The self-add copies only the 2 elements present at the start, giving 4. insertAll(1, self) puts
// a copy of those 4 at index 1, giving 8, and adding its own enumerator doubles that to 16.
TEST_F(ArrayTest, ArrayAddedOrInsertedIntoItself) {
    P<CArray> array = arrayOf({0, 1});
    array->addAll(array.get());
    EXPECT_EQ(valuesOf(*array), (Values{0, 1, 0, 1}));
    array->insertAll(1, array.get());
    EXPECT_EQ(valuesOf(*array), (Values{0, 0, 1, 0, 1, 1, 0, 1}));
    array->addAll(array->createEnum());
    EXPECT_EQ(array->getSize(), 16);
}

// One occurrence is removed per element given, and absent box 5 is ignored: 0,1,2,1,3 minus 1,3,5
// leaves 0,2,1. Removing the array from itself empties it.
TEST_F(ArrayTest, RemoveAllRemovesOneOccurrencePerElement) {
    P<CArray> array = arrayOf({0, 1, 2, 1, 3});
    array->removeAll(arrayOf({1, 3, 5}));
    EXPECT_EQ(valuesOf(*array), (Values{0, 2, 1}));
    array->removeAll(listEnum({boxes[1], boxes[0]}));
    EXPECT_EQ(valuesOf(*array), (Values{2}));
    array->removeAll(array.get());
    EXPECT_TRUE(array->isEmpty());
}

} // namespace
} // namespace peru::test
