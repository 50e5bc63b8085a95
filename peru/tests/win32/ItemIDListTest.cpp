// The item ID list wrapper and the text form of "shellid" URIs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "peru/CError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CParseError.h"
#include "peru/CURI.h"
#include "peru/CURIFormatError.h"
#include "peru/CURITypeNotSupportedError.h"
#include "peru/createObject.h"
#include "peru/win32/CItemIDList.h"
#include "shellTestSupport.h"

namespace peru::win32 {
namespace {

using test::textOf;
using test::utf8Of;

P<IURI> uriOf(const std::string& text) { return createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(text.c_str())); }

// The raw bytes of a list including its terminator.
std::string bytesOf(const CItemIDList& list) {
    // getByteLength counts the two terminator bytes, so a single item of two data bytes gives 4 +
    // 2 = 6.
    return std::string(reinterpret_cast<const char*>(list.getList()), list.getByteLength());
}

P<CItemIDList> listOf(const std::vector<ShellItemData>& items) {
    return createObject<CItemIDList>(__FILE__, __LINE__, items);
}

// The default constructor gives a null list with no block, unlike emptyList, whose block holds
// only the terminator.
P<CItemIDList> nullList() { return createObject<CItemIDList>(__FILE__, __LINE__); }

P<CItemIDList> emptyList() { return listOf({}); }

std::string errorMessage(const CException& error) { return utf8Of(error.getMessage()); }

// Null and empty lists both have no first item, so get() is nullptr for both, yet only the empty
// one owns a 2-byte block. Each item starts with a little-endian 16-bit size that counts itself,
// so two data bytes are stored as 04 00 and the data, followed by 00 00.
TEST(ItemIDList, TheThreeStatesAreToldApart) {
    const P<CItemIDList> none = nullList();
    const P<CItemIDList> empty = emptyList();
    const P<CItemIDList> one = listOf({"\x1f\x50"});
    EXPECT_TRUE(none->isNull());
    EXPECT_FALSE(none->isEmpty());
    EXPECT_EQ(nullptr, none->get());
    EXPECT_FALSE(empty->isNull());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(nullptr, empty->get());
    EXPECT_NE(nullptr, empty->getList());
    EXPECT_EQ(2u, empty->getByteLength());
    EXPECT_FALSE(one->isEmpty());
    EXPECT_NE(nullptr, one->get());
    EXPECT_EQ(std::string("\x04\x00\x1f\x50\x00\x00", 6), bytesOf(*one));
}

// clone, the copy constructor and the pointer constructor with true each copy into a new block, so
// removing an item from a copy leaves the source with its two items.
TEST(ItemIDList, CopiesAreDeepAndTakingOverOwnsTheBlock) {
    const P<CItemIDList> source = listOf({"ab", "cd"});
    const P<CItemIDList> copies[] = {source->clone(), createObject<CItemIDList>(__FILE__, __LINE__, *source),
                                     createObject<CItemIDList>(__FILE__, __LINE__,
                                                               const_cast<LPITEMIDLIST>(source->getList()), true)};
    for (const P<CItemIDList>& copy : copies) {
        EXPECT_NE(source->getList(), copy->getList());
        EXPECT_EQ(bytesOf(*source), bytesOf(*copy));
        copy->removeLast();
        EXPECT_EQ(2u, source->getItemCount());
    }
    // Taken over: the wrapper frees the block (the sanitizer would report a
    // leak or a double free otherwise).
    LPITEMIDLIST raw = makeItemIDList({"xy"});
    // With false, the wrapper adopts the block at the same address and frees it itself.
    const P<CItemIDList> owner = createObject<CItemIDList>(__FILE__, __LINE__, raw, false);
    EXPECT_EQ(raw, owner->getList());
    EXPECT_TRUE(createObject<CItemIDList>(__FILE__, __LINE__, nullptr, false)->isNull());
    EXPECT_TRUE(createObject<CItemIDList>(__FILE__, __LINE__, nullptr, true)->isNull());
}

// Self-assignment and setList with the list's own block must leave the items as they were;
// setList(nullptr) makes the list null, while assigning an empty list makes it empty.
TEST(ItemIDList, AssignAndSetListReplaceTheOwnList) {
    const P<CItemIDList> target = listOf({"one"});
    target->assign(*listOf({"two", "three"}));
    EXPECT_EQ((std::vector<ShellItemData>{"two", "three"}), target->getItems());
    target->assign(*target);
    EXPECT_EQ(2u, target->getItemCount());
    target->setList(target->getList());
    EXPECT_EQ((std::vector<ShellItemData>{"two", "three"}), target->getItems());
    target->setList(nullptr);
    EXPECT_TRUE(target->isNull());
    target->assign(*emptyList());
    EXPECT_TRUE(target->isEmpty());
}

TEST(ItemIDList, AppendingAndRemovingWalkTheItems) {
    const P<CItemIDList> list = nullList();
    const P<CItemIDList> item = listOf({"a"});
    // Appending to a null list starts a new list; appending a null or empty list adds nothing.
    list->appendItem(item->get());
    EXPECT_EQ((std::vector<ShellItemData>{"a"}), list->getItems());
    list->append(*listOf({"bb", "ccc"}));
    list->append(*nullList());
    list->append(*emptyList());
    EXPECT_EQ((std::vector<ShellItemData>{"a", "bb", "ccc"}), list->getItems());
    // nextItem steps over one item by its size, giving nullptr at the terminator and for nullptr.
    EXPECT_EQ(nullptr, nextItem(nextItem(nextItem(list->get()))));
    EXPECT_EQ(nullptr, nextItem(nullptr));
    EXPECT_TRUE(list->removeLast());
    EXPECT_EQ((std::vector<ShellItemData>{"a", "bb"}), list->getItems());
    EXPECT_TRUE(list->removeLast());
    EXPECT_TRUE(list->removeLast());
    // Removing every item leaves an empty list, not a null one; removeLast returns false when
    // there is nothing to remove, on empty and null lists alike.
    EXPECT_TRUE(list->isEmpty());
    EXPECT_FALSE(list->removeLast());
    EXPECT_FALSE(nullList()->removeLast());
    // A size field of 1 cannot start an item.
    const char badItem[] = {1, 0, 0, 0};
    // The refused append leaves the list as it was.
    EXPECT_THROW(list->appendItem(reinterpret_cast<LPCITEMIDLIST>(badItem)), CInvalidArgError);
    EXPECT_TRUE(list->isEmpty());
}

// splitLast always fills last with a list object but gives a null parent pointer when there is no
// parent. A null list gives a null last, an empty list gives an empty last, and a single item
// gives an empty parent list. Any previous parent is replaced.
TEST(ItemIDList, SplitLastGivesParentAndLastItem) {
    struct Case {
        const char* name;
        P<CItemIDList> list;
        bool parentIsNull;
        std::vector<ShellItemData> parent;
        bool lastIsNull;
        std::vector<ShellItemData> last;
    };
    const Case cases[] = {
        {"desktop as null", nullList(), true, {}, true, {}},
        {"desktop as empty", emptyList(), true, {}, false, {}},
        {"one item", listOf({"\x1f\x01"}), false, {}, false, {"\x1f\x01"}},
        {"three items", listOf({"a", "b", "c"}), false, {"a", "b"}, false, {"c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        P<CItemIDList> parent = listOf({"stale"});
        P<CItemIDList> last;
        c.list->splitLast(parent, last);
        EXPECT_EQ(c.parentIsNull, parent.isNull());
        if (parent) {
            EXPECT_FALSE(parent->isNull());
            EXPECT_EQ(c.parent, parent->getItems());
        }
        ASSERT_TRUE(last);
        EXPECT_EQ(c.lastIsNull, last->isNull());
        EXPECT_EQ(c.last, last->getItems());
    }
}

// Each item's data, without its size field, becomes one path segment of lower-case hex. A folder
// adds a trailing slash, except that null and empty lists both print as "shellid:/".
TEST(ShellURI, ListsBecomeText) {
    struct Case {
        const char* name;
        P<CItemIDList> list;
        bool folder;
        const char* text;
    };
    const Case cases[] = {
        {"null", nullList(), false, "shellid:/"},
        {"null folder", nullList(), true, "shellid:/"},
        {"empty", emptyList(), false, "shellid:/"},
        {"empty folder", emptyList(), true, "shellid:/"},
        {"two items", listOf({"\x1f\x50", "\x2e\x80"}), false, "shellid:/1f50/2e80"},
        {"two items folder", listOf({"\x1f\x50", "\x2e\x80"}), true, "shellid:/1f50/2e80/"},
        {"every byte value", listOf({std::string("\x00\x0f\xf0\xff", 4)}), false, "shellid:/000ff0ff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, textOf(shellURIFromIDList(*c.list, c.folder)));
    }
}

TEST(ShellURI, TextBecomesLists) {
    struct Case {
        const char* text;
        bool isNull;
        std::string bytes; // the whole list with sizes and terminator
    };
    // "shellid:/" parses to a null list, not an empty one, and trailing slashes and upper-case
    // digits are accepted. Each segment becomes one item whose size is its byte count plus 2, so
    // "1f5" keeps only 0x1f and gets size 3.
    const Case cases[] = {
        {"shellid:/", true, ""},
        {"shellid:/1f50/2e80", false, std::string("\x04\x00\x1f\x50\x04\x00\x2e\x80\x00\x00", 10)},
        {"shellid:/1f50/2e80/", false, std::string("\x04\x00\x1f\x50\x04\x00\x2e\x80\x00\x00", 10)},
        {"shellid:/1F50/2E80/", false, std::string("\x04\x00\x1f\x50\x04\x00\x2e\x80\x00\x00", 10)},
        // The odd last digit is dropped.
        {"shellid:/1f5", false, std::string("\x03\x00\x1f\x00\x00", 5)},
        {"shellid:/ab", false, std::string("\x03\x00\xab\x00\x00", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const P<CItemIDList> list = idListFromShellURI(uriOf(c.text));
        EXPECT_EQ(c.isNull, list->isNull());
        if (!c.isNull) {
            EXPECT_EQ(c.bytes, bytesOf(*list));
        }
    }
}

TEST(ShellURI, BuildingAndParsingAreInverse) {
    const char* const texts[] = {"shellid:/1f50/2e80/", "shellid:/1f50/2e80", "shellid:/",
                                 "shellid:/1f01/2f2f/31c39c6e6963c3b664c3a9/325c61"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const P<IURI> uri = uriOf(text);
        // The folder flag comes from the URI's trailing slash, so both forms return unchanged;
        // upper-case input comes back in lower case.
        EXPECT_EQ(text, textOf(shellURIFromIDList(*idListFromShellURI(uri), uri->isFolder())));
    }
    EXPECT_EQ("shellid:/1f50/2e80/", textOf(shellURIFromIDList(*idListFromShellURI(uriOf("shellid:/1F50/2E80")), true)));
}

// A path that does not start with "/" is a format error quoting the URI, another scheme or a null
// URI is unsupported, and non-hex digits are a parse error.
TEST(ShellURI, BadTextIsReportedWithTheFrameworkErrors) {
    try {
        idListFromShellURI(uriOf("shellid:1f50"));
        FAIL() << "no error";
    } catch (const CURIFormatError& error) {
        EXPECT_EQ("The URI ('shellid:1f50') has an invalid format.", errorMessage(error));
    }
    EXPECT_THROW(idListFromShellURI(uriOf("file:///tmp/x")), CURITypeNotSupportedError);
    EXPECT_THROW(idListFromShellURI(nullptr), CURITypeNotSupportedError);
    try {
        idListFromShellURI(uriOf("shellid:/1f/zz"));
        FAIL() << "no error";
    } catch (const CParseError& error) {
        EXPECT_EQ("Error parsing hex data.", errorMessage(error));
    }
}

TEST(ShellURI, ASegmentTooLongForItsSizeIsRefused) {
    // 65534 data bytes would need an item size of 65536, which wraps to 0.
    const std::string longest(2 * 65533, 'a');
    // 2 * 65533 hex digits make 65533 data bytes, an item size of 65535 and, with the terminator,
    // 65537 bytes in all; two more digits must be refused.
    EXPECT_EQ(65535u + 2u, idListFromShellURI(uriOf("shellid:/" + longest))->getByteLength());
    EXPECT_THROW(idListFromShellURI(uriOf("shellid:/" + longest + "aa")), CURIFormatError);
}

} // namespace
} // namespace peru::win32
