// CEmptyEnum, CMultiEnum and CConstMultiEnum.

#include <gtest/gtest.h>

#include "ContainerTestObjects.h"
#include "peru/CConstMultiEnum.h"
#include "peru/CEmptyEnum.h"
#include "peru/CEndOfEnumError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/CMultiEnum.h"

namespace peru::test {
namespace {

using Values = std::vector<int>;

// Parts of boxes with the given values; each answers its count or -1.
std::vector<P<IBase>> boxesOf(const Values& values) {
    // Boxes are created and pushed in the order of values, so the enumerated ints come back in
    // that order; an empty values vector gives a part with no elements.
    std::vector<P<IBase>> elements;
    for (int value : values) elements.push_back(box(value));
    return elements;
}

// An enum with no elements stays empty after reset, reports a count of 0, and throws
// CEndOfEnumError from both next and nextConst instead of returning null.
TEST(EmptyEnumTest, YieldsNothing) {
    P<CEmptyEnum> empty = CEmptyEnum::create(__FILE__, __LINE__);
    EXPECT_FALSE(empty->hasMoreElements());
    EXPECT_EQ(empty->getCount(), 0);
    EXPECT_THROW(empty->next(), CEndOfEnumError);
    EXPECT_THROW(empty->nextConst(), CEndOfEnumError);
    empty->reset();
    EXPECT_FALSE(empty->hasMoreElements());
}

// The same cases for both multi-enumerators.
template <class Multi>
struct MultiTraits;

template <>
struct MultiTraits<CMultiEnum> {
    static P<CMultiEnum> create() { return CMultiEnum::create(__FILE__, __LINE__); }
    // The exact state description the error must carry; the two texts differ only in naming IEnum
    // or IConstEnum, which lets one typed test compare both classes against their own wording.
    static const char* wording() {
        return "No more sub enums can be added to a multi enum after one of its IEnum methods "
               "has been called.";
    }
};

template <>
struct MultiTraits<CConstMultiEnum> {
    static P<CConstMultiEnum> create() { return CConstMultiEnum::create(__FILE__, __LINE__); }
    static const char* wording() {
        return "No more sub enums can be added to a multi enum after one of its IConstEnum "
               "methods has been called.";
    }
};

template <class Multi>
class MultiEnumTest : public ::testing::Test {
protected:
    // Each pair gives a part's values and whether that part reports a known count. Parts are added
    // in the given order and before any enum method is called, because adding later is a state
    // error.
    P<Multi> multiOf(const std::vector<std::pair<Values, bool>>& parts) {
        P<Multi> multi = MultiTraits<Multi>::create();
        for (const auto& [values, countKnown] : parts) multi->addEnum(listEnum(boxesOf(values), countKnown));
        return multi;
    }
};

using MultiEnumTypes = ::testing::Types<CMultiEnum, CConstMultiEnum>;
TYPED_TEST_SUITE(MultiEnumTest, MultiEnumTypes);

TYPED_TEST(MultiEnumTest, ChainsPartsInOrderSkippingEmptyOnes) {
    // The empty middle part adds no elements: the count is 2 + 0 + 3 = 5, and draining moves
    // straight from 2 to 3.
    auto multi = this->multiOf({{{1, 2}, true}, {{}, true}, {{3, 4, 5}, true}});
    EXPECT_EQ(multi->getCount(), 5);
    EXPECT_EQ(drain(multi), (Values{1, 2, 3, 4, 5}));
    EXPECT_FALSE(multi->hasMoreElements());
    // nextConst is used because both multi enums have it; next is checked only on CMultiEnum in
    // the last test.
    EXPECT_THROW(multi->nextConst(), CEndOfEnumError);
}

TYPED_TEST(MultiEnumTest, OneUnknownPartMakesTheCountUnknown) {
    struct Case {
        std::vector<std::pair<Values, bool>> parts;
        int count;
    };
    // A single part with an unknown count makes the total -1, whatever its position. Known counts
    // add up, so 1 + 2 = 3, and no parts at all gives 0.
    const Case cases[] = {
        {{{{1}, true}, {{2, 3}, false}, {{4}, true}}, -1},
        {{{{1}, false}, {{2, 3}, true}}, -1},
        {{{{1}, true}, {{2, 3}, true}}, 3},
        {{}, 0},
    };
    for (const Case& c : cases) {
        auto multi = this->multiOf(c.parts);
        EXPECT_EQ(multi->getCount(), c.count);
    }
}

TYPED_TEST(MultiEnumTest, WithoutPartsItHasNothing) {
    auto multi = this->multiOf({});
    EXPECT_FALSE(multi->hasMoreElements());
    EXPECT_EQ(multi->getCount(), 0);
    EXPECT_THROW(multi->nextConst(), CEndOfEnumError);
}

TYPED_TEST(MultiEnumTest, AddingAfterTheFirstCallIsAStateError) {
    using Multi = TypeParam;
    using Call = void (*)(Multi&);
    // Each of the four calls counts as the first use of the enum, including the pure queries
    // hasMoreElements and getCount; after any of them the part list is closed.
    const Call calls[] = {
        [](Multi& multi) { multi.hasMoreElements(); },
        [](Multi& multi) { multi.getCount(); },
        [](Multi& multi) { multi.reset(); },
        [](Multi& multi) { multi.nextConst(); },
    };
    for (Call call : calls) {
        auto multi = this->multiOf({{{1}, true}});
        call(*multi);
        try {
            multi->addEnum(listEnum(boxesOf({2})));
            // FAIL is fatal and returns from the test body, so the first call that lets the add
            // through ends the whole loop.
            FAIL() << "no error";
        } catch (const CInvalidObjectStateError& error) {
            EXPECT_EQ(utf8(error.getStateDescription()), MultiTraits<Multi>::wording());
        }
        // The rejected add leaves the parts as they were, so the count stays 1 rather than 2.
        EXPECT_EQ(multi->getCount(), 1);
    }
}

// reset on the multi enum does not reset its parts. After draining, both parts are exhausted and
// nothing is left. Once only the second part is rewound, another reset yields just 3 and 4, while
// the first part stays empty.
TYPED_TEST(MultiEnumTest, ResetDoesNotRewindExhaustedParts) {
    P<CListEnum> first = listEnum(boxesOf({1, 2}));
    P<CListEnum> second = listEnum(boxesOf({3, 4}));
    auto multi = MultiTraits<TypeParam>::create();
    multi->addEnum(first);
    multi->addEnum(second);
    EXPECT_EQ(drain(multi), (Values{1, 2, 3, 4}));
    multi->reset();
    EXPECT_FALSE(multi->hasMoreElements());

    second->reset();
    multi->reset();
    EXPECT_EQ(drain(multi), (Values{3, 4}));
}

TYPED_TEST(MultiEnumTest, ReleasingTheMultiEnumReleasesItsParts) {
    // Counts the destructor runs of the two boxes made with this counter. Draining leaves them
    // alive because the parts still hold them; dropping the last reference to the multi enum must
    // release both parts and, through them, both boxes.
    int destroyed = 0;
    auto multi = MultiTraits<TypeParam>::create();
    multi->addEnum(listEnum({box(1, &destroyed)}));
    multi->addEnum(listEnum({box(2, &destroyed)}));
    EXPECT_EQ(drain(multi), (Values{1, 2}));
    EXPECT_EQ(destroyed, 0);
    multi = nullptr;
    EXPECT_EQ(destroyed, 2);
}

TYPED_TEST(MultiEnumTest, NullPartsAreIgnored) {
    auto multi = MultiTraits<TypeParam>::create();
    // A null part is accepted without an error and adds nothing, so the count is that of the one
    // real part.
    multi->addEnum(nullptr);
    multi->addEnum(listEnum(boxesOf({7})));
    EXPECT_EQ(multi->getCount(), 1);
    EXPECT_EQ(drain(multi), (Values{7}));
}

// next hands out modifiable elements. A null element inside a part comes out as null and is not
// skipped, unlike a null part.
TEST(MultiEnumNextTest, NextHandsOutModifiableElements) {
    P<CBox> element = box(9);
    P<CMultiEnum> multi = CMultiEnum::create(__FILE__, __LINE__);
    multi->addEnum(listEnum({nullptr, element}));
    EXPECT_EQ(multi->next().get(), nullptr);
    EXPECT_EQ(multi->next().get(), element.get());
    EXPECT_THROW(multi->next(), CEndOfEnumError);
}

} // namespace
} // namespace peru::test
