// WArray: typed access to a shared IArray.

#include <gtest/gtest.h>

#include "ContainerTestObjects.h"
#include "peru/CCastError.h"
#include "peru/WArray.h"

namespace peru::test {
namespace {

TEST(WArrayTest, HandsElementsInAndOutTyped) {
    WArray<CBox> boxes(10);
    P<CBox> two = box(2);
    boxes.add(box(1));
    boxes.add(two);
    boxes.insert(0, box(0));
    ASSERT_EQ(boxes.getSize(), 3);
    P<CBox> first = boxes.get(0);
    EXPECT_EQ(first->value(), 0);
    // Indexing returns the same object that was added, which is checked by pointer identity rather
    // than by value.
    EXPECT_EQ(boxes[2].get(), two.get());
    EXPECT_EQ(boxes.indexOf(two), 2);
    EXPECT_TRUE(boxes.remove(two));
    EXPECT_FALSE(boxes.contains(two));
    // Once removed, the box is held only by the test's own pointer, so the array has released its
    // reference.
    EXPECT_EQ(two->getRefCount(), 1);
}

TEST(WArrayTest, CopiesShareOneArray) {
    WArray<CBox> original;
    // Copying a WArray shares the underlying IArray rather than duplicating it, so an add through
    // the copy shows in the original.
    WArray<CBox> copy = original;
    copy.add(box(5));
    EXPECT_EQ(original.getSize(), 1);
    EXPECT_EQ(original.getArray(), copy.getArray());
}

TEST(WArrayTest, AnElementOfAnotherTypeIsACastError) {
    WArray<CBox> boxes;
    // An element that is not a CBox, added through the untyped array, makes the typed get throw
    // CCastError, while an index past the end yields null instead of throwing.
    boxes.getArray()->add(createObject<CPlain>(__FILE__, __LINE__));
    EXPECT_THROW(boxes.get(0), CCastError);
    EXPECT_EQ(boxes.get(1), nullptr);
}

TEST(WArrayTest, SortsByTheElementsOrder) {
    WArray<CBox> boxes;
    for (int value : {3, 1, 2}) boxes.add(box(value));
    // sort(true) orders the boxes by value ascending and sort(false) descending.
    boxes.sort(true);
    EXPECT_EQ(valuesOf(*boxes.getArray()), (std::vector<int>{1, 2, 3}));
    boxes.sort(false);
    EXPECT_EQ(valuesOf(*boxes.getArray()), (std::vector<int>{3, 2, 1}));
}

} // namespace
} // namespace peru::test
