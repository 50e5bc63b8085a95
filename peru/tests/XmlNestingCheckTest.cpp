/*
 * Tests checkXmlNesting, which scans raw XML text without building a tree. It reports whether
 * element nesting stays within a maximum depth and, on failure, gives the byte offset of the first
 * element start that goes too deep. The cases show what the scan must skip because none of it
 * opens an element: declarations, comments, CDATA sections, quoted attribute values and text. A
 * separate test checks encodeXmlText, which escapes markup characters and control bytes for
 * output.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "peru/CXmlPrinter.h"
#include "peru/xmlNestingCheck.h"

namespace peru {
namespace {

struct NestingCase {
    const char* text;
    int maxDepth;
    bool fits;
    size_t offset;  // of the element start that goes too deep
};

class XmlNestingCheckTest : public ::testing::TestWithParam<NestingCase> {};

TEST_P(XmlNestingCheckTest, BoundsTheDepthTheParserReaches) {
    const NestingCase& testCase = GetParam();
    // Preset to a value no case expects, so a check that fails to write the offset on failure
    // cannot pass by accident.
    size_t offset = 12345;
    EXPECT_EQ(checkXmlNesting(testCase.text, testCase.maxDepth, &offset), testCase.fits)
        << testCase.text;
    if (!testCase.fits) {
        EXPECT_EQ(offset, testCase.offset) << testCase.text;
    }
}

// For example, in <a><b/></a> with depth 1, a uses the whole allowance, so <b at byte 3 is
// reported. In <a x='</a>'><b/></a> the quoted </a> is skipped, so b is still inside a and fails
// at byte 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlNestingCheckTest,
    ::testing::Values(
        NestingCase{"", 1, true, 0}, NestingCase{"<a/>", 1, true, 0},
        NestingCase{"<a></a><b></b>", 1, true, 0}, NestingCase{"<a><b/></a>", 1, false, 3},
        NestingCase{"<a><b></b><c></c></a>", 2, true, 0},
        NestingCase{"<a><b><c/></b></a>", 2, false, 6},
        NestingCase{"<?xml version='1.0'?><a><b/></a>", 2, true, 0},
        NestingCase{"<?xml version='>'?><a><b/></a>", 1, false, 22},
        NestingCase{"<!DOCTYPE a><a><!-- <b> --><![CDATA[<b>]]></a>", 1, true, 0},
        NestingCase{"<a x='</a>'><b/></a>", 1, false, 12},
        NestingCase{"<a x=\"/>\"><b/></a>", 1, false, 10},
        NestingCase{"<a><!-- </a> --><b/></a>", 1, false, 16},
        NestingCase{"<a><![CDATA[</a>]]><b/></a>", 1, false, 19},
        NestingCase{"<a>text &amp; more<b/></a>", 1, false, 18},
        NestingCase{"<a></a >\n<b/>", 1, true, 0},
        // Once the parser would stop, every later element start counts.
        NestingCase{"<a x=>text<b/></a>", 1, false, 10},
        NestingCase{"<a></b x><c/><d/>", 2, false, 13},
        NestingCase{"<a></b><c/><d/>", 2, true, 0},
        NestingCase{"<a><_b><\xC3\xA9/></_b></a>", 2, false, 7},
        NestingCase{"<a>< b/><1/></a>", 1, true, 0}));

TEST(XmlNestingCheckTest, VeryDeepTextIsCheckedWithoutRecursion) {
    std::string text;
    // 256 starts fit and each takes 3 bytes, so the failure offset is 768, where the 257th <e>
    // begins.
    for (int i = 0; i < 1000000; ++i) text += "<e>";
    size_t offset = 0;
    EXPECT_FALSE(checkXmlNesting(text.c_str(), 256, &offset));
    EXPECT_EQ(offset, 256u * 3u);
}

struct EncodeCase {
    std::string text;
    std::string expected;
};

TEST(XmlTextEncodingTest, EscapesMarkupAndControlCharacters) {
    // An unterminated hexadecimal reference starting with &#x passes through unchanged, while &#
    // without x and decimal references get their ampersand escaped. Tab, newline and carriage
    // return are kept, and so are bytes 0x7F and above.
    const EncodeCase cases[] = {
        {"plain", "plain"},
        {"<>\"'&", "&lt;&gt;&quot;&apos;&amp;"},
        {std::string("\x01\x08\x0B\x0C\x1F", 5), "&#x01;&#x08;&#x0B;&#x0C;&#x1F;"},
        {"\t\n\r", "\t\n\r"},
        {"&#x263A;!", "&#x263A;!"},
        {"&#x41", "&#x41"},
        {"&#x", "&#x"},
        {"&#", "&amp;#"},
        {"&#65;", "&amp;#65;"},
        {"\xC3\xA9\x7F", "\xC3\xA9\x7F"},
    };
    for (const EncodeCase& testCase : cases)
        EXPECT_EQ(encodeXmlText(testCase.text), testCase.expected) << testCase.text;
}

} // namespace
} // namespace peru
