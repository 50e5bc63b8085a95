/*
 * Tests the in-memory XML tree. It covers how node type decides what name and text mean, content
 * held in a first text child, and child lookup that ignores case. It also covers parent links that
 * do not keep a parent alive, deep cloning, and attributes stored as CXmlProperty objects with
 * typed getters and setters. Nodes are built directly with createObject, not parsed, so they carry
 * no source position.
 */
#include <gtest/gtest.h>

#include <string>

#include "XmlTestSupport.h"
#include "peru/CXmlProperty.h"

namespace peru {
namespace {

using xmltest::utf8;

// The parent argument sets the new node's parent link; the default gives it none.
P<CXmlNode> element(const char* name, CXmlNode* parent = nullptr) {
    return createObject<CXmlNode>(__FILE__, __LINE__, parent, int32_t(CXmlNode::TYPE_ELEMENT),
                                  String(name));
}

TEST(XmlNodeTest, NodeMadeInMemoryHasNoPosition) {
    P<CXmlNode> node = element("a");
    EXPECT_EQ(node->getLine(), -1);
    EXPECT_EQ(node->getColumn(), -1);
    EXPECT_FALSE(node->getFirstChild());
    EXPECT_FALSE(node->getProperties()->hasMoreElements());
    EXPECT_EQ(utf8(node->getContent()), "");
}

// For comment, text and CDATA nodes the text and the name are the same value, so setText changes
// what getName returns. For the other types getText is empty and setText leaves the name alone.
TEST(XmlNodeTest, TextOnlyForCommentTextAndCData) {
    struct Case {
        int32_t type;
        bool hasText;
    } cases[] = {{CXmlNode::TYPE_DOCUMENT, false}, {CXmlNode::TYPE_ELEMENT, false},
                 {CXmlNode::TYPE_COMMENT, true},   {CXmlNode::TYPE_UNKNOWN, false},
                 {CXmlNode::TYPE_TEXT, true},      {CXmlNode::TYPE_CDATA, true},
                 {CXmlNode::TYPE_DECLARATION, false}};
    for (const Case& testCase : cases) {
        P<CXmlNode> node =
            createObject<CXmlNode>(__FILE__, __LINE__, nullptr, testCase.type, String("old"));
        EXPECT_EQ(utf8(node->getName()), "old");
        EXPECT_EQ(utf8(node->getText()), testCase.hasText ? "old" : "") << testCase.type;
        node->setText(String("new"));
        EXPECT_EQ(utf8(node->getName()), testCase.hasText ? "new" : "old") << testCase.type;
    }
}

TEST(XmlNodeTest, SetContentCreatesTextChildOrChangesFirstChild) {
    P<CXmlNode> node = element("a");
    // setContent returns the node itself, so calls can be chained.
    EXPECT_EQ(node->setContent(String("one")).get(), node.get());
    P<CXmlNode> text = node->getFirstChild();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getType(), CXmlNode::TYPE_TEXT);
    EXPECT_EQ(text->getParent().get(), node.get());
    // A second setContent reuses the existing text child instead of adding another one.
    node->setContent(String("two"));
    EXPECT_EQ(node->getFirstChild().get(), text.get());
    EXPECT_EQ(utf8(node->getContent()), "two");

    P<CXmlNode> withElement = element("b");
    P<CXmlNode> child = withElement->createChild(CXmlNode::TYPE_ELEMENT, String("c"));
    // When the first child is an element, setContent changes nothing: the element keeps its name
    // and getContent stays empty.
    withElement->setContent(String("ignored"));
    EXPECT_EQ(utf8(child->getName()), "c");
    EXPECT_EQ(utf8(withElement->getContent()), "");
}

TEST(XmlNodeTest, ChildNamesMatchIgnoringCase) {
    P<CXmlNode> node = element("a");
    P<CXmlNode> first = node->createChild(CXmlNode::TYPE_ELEMENT, String("Item"));
    node->createChild(CXmlNode::TYPE_ELEMENT, String("other"));
    P<CXmlNode> second = node->createChild(CXmlNode::TYPE_ELEMENT, String("ITEM"));
    // When names differ only in case, getChild returns the first match in insertion order.
    EXPECT_EQ(node->getChild(String("item")).get(), first.get());
    EXPECT_FALSE(node->getChild(String("missing")));
    P<IEnum> items = node->getChildren(String("iTeM"));
    ASSERT_EQ(items->getCount(), 2);
    EXPECT_EQ(items->next().get(), static_cast<IBase*>(first.get()));
    EXPECT_EQ(items->next().get(), static_cast<IBase*>(second.get()));
    // A null name matches every child, while an empty string matches none.
    EXPECT_EQ(node->getChildren(null)->getCount(), 3);
    EXPECT_EQ(node->getChildren(String(""))->getCount(), 0);
}

TEST(XmlNodeTest, AddChildKeepsTheChildsParent) {
    P<CXmlNode> owner = element("owner");
    P<CXmlNode> other = element("other");
    P<CXmlNode> child = element("child", owner.get());
    // addChild returns the node it was given and, as the next check shows, leaves that node's
    // parent link pointing at owner.
    EXPECT_EQ(other->addChild(child).get(), child.get());
    EXPECT_EQ(child->getParent().get(), owner.get());
    EXPECT_EQ(other->getFirstChild().get(), child.get());
    EXPECT_FALSE(other->addChild(P<CXmlNode>()));
    EXPECT_EQ(other->getChildren(null)->getCount(), 2);
}

// The parent link does not keep the parent alive and is cleared when the parent is destroyed at
// the end of the block.
TEST(XmlNodeTest, ParentPointerBecomesNullWhenTheParentGoes) {
    P<CXmlNode> kept;
    P<CXmlNode> elsewhere = element("elsewhere");
    {
        P<CXmlNode> parent = element("parent");
        kept = parent->createChild(CXmlNode::TYPE_ELEMENT, String("kept"));
        // stray names parent as its parent but sits in elsewhere's child list, so clearing its
        // link cannot depend on parent's own child list.
        elsewhere->addChild(element("stray", parent.get()));
        EXPECT_EQ(kept->getParent().get(), parent.get());
    }
    EXPECT_FALSE(kept->getParent());
    EXPECT_FALSE(elsewhere->getFirstChild()->getParent());
}

TEST(XmlNodeTest, ChildGoingFirstLeavesParentIntact) {
    P<CXmlNode> parent = element("parent");
    { P<CXmlNode> temporary = element("temporary", parent.get()); }
    P<CXmlNode> child = parent->createChild(CXmlNode::TYPE_TEXT, String("t"));
    EXPECT_EQ(child->getParent().get(), parent.get());
}

// clone gives a new node with the same parent link and name but no source position. It copies
// children recursively as separate objects and copies attributes at no level.
TEST(XmlNodeTest, CloneCopiesChildrenDeeplyWithoutProperties) {
    P<CXmlNode> parent = element("parent");
    P<CXmlNode> node = element("a", parent.get());
    node->setPropertyString(String("p"), String("v"));
    P<CXmlNode> child = node->createChild(CXmlNode::TYPE_ELEMENT, String("b"));
    child->setPropertyInt(String("n"), 1);
    child->setContent(String("text"));

    P<CXmlNode> copy = node->clone();
    EXPECT_NE(copy.get(), node.get());
    EXPECT_EQ(copy->getParent().get(), parent.get());
    EXPECT_EQ(utf8(copy->getName()), "a");
    EXPECT_EQ(copy->getLine(), -1);
    EXPECT_FALSE(copy->getProperties()->hasMoreElements());
    P<CXmlNode> copiedChild = copy->getFirstChild();
    ASSERT_TRUE(copiedChild);
    EXPECT_NE(copiedChild.get(), child.get());
    EXPECT_EQ(utf8(copiedChild->getContent()), "text");
    EXPECT_FALSE(copiedChild->getProperties()->hasMoreElements());
    // Changing the original child afterwards leaves the copy's text unchanged, so the child's text
    // node was copied, not shared.
    child->setContent(String("changed"));
    EXPECT_EQ(utf8(copiedChild->getContent()), "text");
}

// Unlike child names, attribute names compare with case, so Name and name are two entries and NAME
// finds neither.
TEST(XmlNodeTest, PropertyNamesAreCaseSensitive) {
    P<CXmlNode> node = element("a");
    node->setPropertyString(String("Name"), String("upper"));
    node->setPropertyString(String("name"), String("lower"));
    EXPECT_EQ(utf8(node->getPropertyString(String("Name"), String())), "upper");
    EXPECT_EQ(utf8(node->getPropertyString(String("name"), String())), "lower");
    EXPECT_EQ(utf8(node->getPropertyString(String("NAME"), String("none"))), "none");
    EXPECT_EQ(node->getProperties()->getCount(), 2);
    // Setting an existing name replaces its value in place, so the count stays at two.
    node->setPropertyString(String("name"), String("again"));
    EXPECT_EQ(node->getProperties()->getCount(), 2);
    node->removeProperty(String("Name"));
    // Removing an absent name is silently ignored.
    node->removeProperty(String("absent"));
    EXPECT_FALSE(node->findProperty(String("Name"), false));
    EXPECT_EQ(utf8(node->getPropertyString(String("name"), String())), "again");
}

TEST(XmlNodeTest, FindPropertyCreatesEmptyOnRequest) {
    P<CXmlNode> node = element("a");
    // With false, a missing name gives nullptr. With true, an empty property is created, and a
    // later call returns that same object rather than a new one.
    EXPECT_EQ(node->findProperty(String("x"), false), nullptr);
    CXmlProperty* created = node->findProperty(String("x"), true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(utf8(created->getValue()), "");
    EXPECT_EQ(node->findProperty(String("x"), true), created);
}

TEST(XmlNodeTest, MissingPropertiesGiveTheDefaults) {
    P<CXmlNode> node = element("a");
    EXPECT_EQ(node->getPropertyInt(String("x"), 42), 42);
    EXPECT_EQ(node->getPropertyInt64(String("x"), -5), -5);
    EXPECT_DOUBLE_EQ(node->getPropertyDouble(String("x"), 2.5), 2.5);
    EXPECT_TRUE(node->getPropertyBool(String("x"), true));
    EXPECT_EQ(utf8(node->getPropertyString(String("x"), String("d"))), "d");
}

TEST(XmlNodeTest, TypedSettersStoreTheirText) {
    P<CXmlNode> node = element("a");
    // Typed setters return the node, so they chain.
    node->setPropertyInt(String("i"), -12)->setPropertyBool(String("t"), true);
    node->setPropertyBool(String("f"), false)->setPropertyDouble(String("d"), 0.5);
    node->setPropertyDouble(String("big"), -1234567.125);
    EXPECT_EQ(utf8(node->getPropertyString(String("i"), String())), "-12");
    EXPECT_EQ(utf8(node->getPropertyString(String("t"), String())), "1");
    EXPECT_EQ(utf8(node->getPropertyString(String("f"), String())), "0");
    // Doubles are written with six fixed decimals, like printf's %f: 0.5 becomes 0.500000.
    EXPECT_EQ(utf8(node->getPropertyString(String("d"), String())), "0.500000");
    EXPECT_EQ(utf8(node->getPropertyString(String("big"), String())), "-1234567.125000");
}

// Each row gives a stored text and what each typed getter must return for it.
struct TypedReadCase {
    const char* value;
    int32_t asInt;      // with default 99
    int64_t asInt64;    // with default 99
    int boolWithTrue;   // getBool(true)
    int boolWithFalse;  // getBool(false)
};

class XmlPropertyTypedReadTest : public ::testing::TestWithParam<TypedReadCase> {};

TEST_P(XmlPropertyTypedReadTest, ReadsOrFallsBackToTheDefault) {
    const TypedReadCase& testCase = GetParam();
    P<CXmlProperty> property =
        createObject<CXmlProperty>(__FILE__, __LINE__, String("p"), String(testCase.value));
    EXPECT_EQ(property->getInt(99), testCase.asInt) << testCase.value;
    EXPECT_EQ(property->getInt64(99), testCase.asInt64) << testCase.value;
    EXPECT_EQ(property->getBool(true), testCase.boolWithTrue != 0) << testCase.value;
    EXPECT_EQ(property->getBool(false), testCase.boolWithFalse != 0) << testCase.value;
    EXPECT_EQ(utf8(property->getString(String("unused"))), testCase.value);
}

// Integer getters accept only an optionally signed decimal text; anything else, including a
// leading space, gives 99. For getBool, 1 and 2 read true and 0 and -1 read false. TRUE and False
// match regardless of case, and texts such as yes, 12abc or empty give the fallback.
INSTANTIATE_TEST_SUITE_P(
    Values, XmlPropertyTypedReadTest,
    ::testing::Values(TypedReadCase{"1", 1, 1, 1, 1}, TypedReadCase{"2", 2, 2, 1, 1},
                      TypedReadCase{"0", 0, 0, 0, 0}, TypedReadCase{"-1", -1, -1, 0, 0},
                      TypedReadCase{"TRUE", 99, 99, 1, 1}, TypedReadCase{"False", 99, 99, 0, 0},
                      TypedReadCase{"yes", 99, 99, 1, 0}, TypedReadCase{"12abc", 99, 99, 1, 0},
                      TypedReadCase{"", 99, 99, 1, 0}, TypedReadCase{" 5", 99, 99, 1, 0}));

// The 64-bit getter reads values outside the 32-bit range, such as minus nine billion.
TEST(XmlPropertyTest, Int64ReadsBeyondThirtyTwoBits) {
    CXmlProperty property(String("p"), String("-9000000000"));
    EXPECT_EQ(property.getInt64(0), -9000000000LL);
}

TEST(XmlPropertyTest, DoubleReadsAndDefaults) {
    struct Case {
        const char* value;
        double expected;
    } cases[] = {{"0.5", 0.5}, {"-2", -2.0}, {"1e3", 1000.0}, {"abc", 7.0}, {"", 7.0}};
    for (const Case& testCase : cases) {
        CXmlProperty property(String("d"), String(testCase.value));
        EXPECT_DOUBLE_EQ(property.getDouble(7.0), testCase.expected) << testCase.value;
    }
}

TEST(XmlPropertyTest, SetValueAndCloneKeepNameAndValue) {
    P<CXmlProperty> property =
        createObject<CXmlProperty>(__FILE__, __LINE__, String("n"), String("v"));
    property->setValue(String("w"));
    P<CXmlProperty> copy = property->clone();
    EXPECT_NE(copy.get(), property.get());
    EXPECT_EQ(utf8(copy->getName()), "n");
    EXPECT_EQ(utf8(copy->getValue()), "w");
    // Changing the original after cloning leaves the copy's value, so the clone holds its own
    // value.
    property->setString(String("x"));
    EXPECT_EQ(utf8(copy->getValue()), "w");
}

} // namespace
} // namespace peru
