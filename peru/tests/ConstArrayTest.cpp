// CConstArray: the read-only element array and its enumerator.

#include <gtest/gtest.h>

#include "ContainerTestObjects.h"
#include "peru/CArray.h"
#include "peru/CCastError.h"
#include "peru/CConstArray.h"
#include "peru/CEndOfEnumError.h"
#include "peru/IConstEnum.h"

namespace peru::test {
namespace {

using Values = std::vector<int>;

class ConstArrayTest : public ::testing::Test {
protected:
    // Six boxes whose values equal their index, kept here so each box holds one reference of its
    // own besides any array's.
    ConstArrayTest() {
        for (int i = 0; i < 6; ++i) boxes.push_back(box(i));
    }
    // Builds an array from box indexes; a negative index adds a null element.
    P<CConstArray> constArrayOf(const Values& values) {
        P<CConstArray> array = CConstArray::create(__FILE__, __LINE__);
        for (int value : values) array->add(value < 0 ? nullptr : boxes[value].get());
        return array;
    }
    P<CArray> arrayOf(const Values& values) {
        P<CArray> array = CArray::create(__FILE__, __LINE__);
        for (int value : values) array->add(value < 0 ? nullptr : boxes[value].get());
        return array;
    }

    std::vector<P<CBox>> boxes;
};

TEST_F(ConstArrayTest, AlwaysGrowsByTen) {
    // Eleven adds go past a capacity of ten, so the capacity is expected to reach 20; compact
    // trims it to the 11 elements. The box count of 12 is eleven array references plus the one in
    // boxes.
    P<CConstArray> array = constArrayOf(Values(11, 0));
    EXPECT_EQ(array->getCapacity(), 20);
    array->compact();
    EXPECT_EQ(array->getCapacity(), 11);
    EXPECT_EQ(boxes[0]->getRefCount(), 12);
}

TEST_F(ConstArrayTest, InsertsFromEveryKindOfSource) {
    struct Case {
        const char* source;
        int position;
        Values after;
    };
    // Position -1 appends, giving the same result as inserting at 2, the end of a two-element
    // array; the unknown-count enum answers -1 from getCount and must still insert all its
    // elements.
    const Case cases[] = {
        {"enum", 1, {0, 4, 5, 1}},        {"unknown-count enum", 1, {0, 4, 5, 1}},
        {"array", 0, {4, 5, 0, 1}},       {"const array", -1, {0, 1, 4, 5}},
        {"const array", 2, {0, 1, 4, 5}},
    };
    for (const Case& c : cases) {
        P<CConstArray> array = constArrayOf({0, 1});
        std::string source = c.source;
        if (source == "enum") array->insertAll(c.position, listEnum({boxes[4], boxes[5]}).get());
        if (source == "unknown-count enum") {
            array->insertAll(c.position, listEnum({boxes[4], boxes[5]}, false).get());
        }
        if (source == "array") array->insertAll(c.position, arrayOf({4, 5}).get());
        if (source == "const array") array->insertAll(c.position, constArrayOf({4, 5}).get());
        EXPECT_EQ(valuesOf(*array), c.after) << c.source << " at " << c.position;
    }
}

TEST_F(ConstArrayTest, InsertsItselfFromASnapshot) {
    P<CConstArray> array = constArrayOf({0, 1});
    // Inserting the array into itself at 1 inserts the two elements it held before the call,
    // giving 0, 0, 1, 1.
    array->insertAll(1, array.get());
    EXPECT_EQ(valuesOf(*array), (Values{0, 0, 1, 1}));
}

TEST_F(ConstArrayTest, InsertAllBeforeAReferenceOrAtTheEnd) {
    P<CConstArray> array = constArrayOf({0, 1});
    array->insertAllBefore(boxes[1].get(), arrayOf({2}).get());
    array->insertAllBefore(boxes[0].get(), constArrayOf({3}).get());
    // boxes[5] is not in the array, so the elements go at the end.
    array->insertAllBefore(boxes[5].get(), listEnum({boxes[4]}).get());
    EXPECT_EQ(valuesOf(*array), (Values{3, 0, 2, 1, 4}));
    // The first argument is the reference, so box 5 goes right before box 2.
    array->insertBefore(boxes[2].get(), boxes[5].get());
    EXPECT_EQ(valuesOf(*array), (Values{3, 0, 5, 2, 1, 4}));
}

TEST_F(ConstArrayTest, RemovesMovesAndPutsLikeTheModifiableArray) {
    P<CConstArray> array = constArrayOf({0, 1, 2, 3, 1});
    // remove drops only the first of the two 1s and returns true.
    EXPECT_TRUE(array->remove(boxes[1].get()));
    EXPECT_EQ(valuesOf(*array), (Values{0, 2, 3, 1}));
    // The element at index 0 ends up at index 3.
    array->move(3, 0);
    EXPECT_EQ(valuesOf(*array), (Values{2, 3, 1, 0}));
    // Box 0 is already held, so put moves it to index 0 rather than overwriting box 2 there.
    array->put(0, boxes[0].get());
    EXPECT_EQ(valuesOf(*array), (Values{0, 2, 3, 1}));
    // Box 4 is absent and is skipped.
    array->removeAll(listEnum({boxes[2], boxes[4]}).get());
    EXPECT_EQ(valuesOf(*array), (Values{0, 3, 1}));
    array->setSize(1);
    // setSize(1) releases the dropped boxes, leaving box 3 with only its reference in boxes.
    EXPECT_EQ(boxes[3]->getRefCount(), 1);
    // The search starts at index 1, past the only element, so it finds nothing.
    EXPECT_EQ(array->indexOf(1, boxes[0].get()), -1);
    array->clear();
    EXPECT_TRUE(array->isEmpty());
    EXPECT_EQ(boxes[0]->getRefCount(), 1);
}

TEST_F(ConstArrayTest, SortsWithNullsFirstOrLast) {
    P<CConstArray> array = constArrayOf({-1, 3, -1, 1, 2});
    array->sort(true);
    // Ascending order puts nulls first, and descending order puts them last.
    EXPECT_EQ(valuesOf(*array), (Values{-1, -1, 1, 2, 3}));
    array->sort(false);
    EXPECT_EQ(valuesOf(*array), (Values{3, 2, 1, -1, -1}));
    array->add(createObject<CPlain>(__FILE__, __LINE__).get());
    // A CPlain is not comparable, so sorting with it in the array throws CCastError.
    EXPECT_THROW(array->sort(true), CCastError);
}

int compareDescendingValues(const PC<IBase>& a, const PC<IBase>& b, void*) {
    // Subtracts a's value from b's so larger values come first; the box values are small enough
    // not to overflow.
    return cast<CBox>(b.get())->value() - cast<CBox>(a.get())->value();
}

TEST_F(ConstArrayTest, SortsWithACallersComparison) {
    P<CConstArray> array = constArrayOf({1, 4, 0, 2});
    array->sort(compareDescendingValues, nullptr);
    EXPECT_EQ(valuesOf(*array), (Values{4, 2, 1, 0}));
}

TEST_F(ConstArrayTest, EnumeratorReadsForwardAndOutlivesTheArray) {
    P<CConstArray> array = constArrayOf({0, -1, 2});
    P<IConstEnum> elements = array->createConstEnum();
    // The count includes the null element.
    EXPECT_EQ(elements->getCount(), 3);
    // Dropping the last array reference must not end the enumerator, which still yields all three
    // elements.
    array = nullptr;
    EXPECT_EQ(drain(elements), (Values{0, -1, 2}));
    EXPECT_THROW(elements->nextConst(), CEndOfEnumError);
    elements->reset();
    // reset starts the enumerator over after its end.
    EXPECT_TRUE(elements->hasMoreElements());
}

} // namespace
} // namespace peru::test
