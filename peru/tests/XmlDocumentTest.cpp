/*
 * Tests CXmlDocument's loading from and saving to memory streams, through the helpers loadText,
 * saveBytes, streamOf and newDocument. The tests cover the tree with its line and column
 * positions, the declaration texts, entities, comments and CDATA, encodings with their byte order
 * marks, and the parse error messages. Many tests compare the exact saved bytes, then load them
 * again to show the output reads back. The tests also show that loading is refused beyond
 * CXmlDocument::MAX_DEPTH levels and that malformed bytes are mapped to Windows-1252 characters.
 * Saving checks node types and names before anything reaches the stream.
 */
#include <gtest/gtest.h>

#include <string>

#include "XmlTestSupport.h"
#include "peru/CError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CParseError.h"

namespace peru {
namespace {

using xmltest::loadText;
using xmltest::newDocument;
using xmltest::saveBytes;
using xmltest::streamOf;
using xmltest::utf8;

// Byte order mark written before the declaration for "utf-8" in any spelling of case, but not for
// "utf8".
const std::string UTF8_BOM = "\xEF\xBB\xBF";
// Saving always writes a space before "?>" and a line feed after the declaration.
const std::string DECLARATION = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";

// A new document has no root, encoding "utf-8" and version "1.0".
TEST(XmlDocumentTest, NewDocumentHasNoRootAndKeepsItsDeclarationTexts) {
    P<CXmlDocument> document = newDocument();
    EXPECT_FALSE(document->getRootElement());
    EXPECT_EQ(utf8(document->getEncoding()), "utf-8");
    EXPECT_EQ(utf8(document->getVersion()), "1.0");
}

TEST(XmlDocumentTest, LoadBuildsTheTreeWithPositions) {
    P<CXmlDocument> document = loadText(
        "<?xml version=\"1.1\" encoding=\"ISO-8859-1\"?>\n"
        "<project name=\"disc\" count=\"3\">\n"
        "  <track id=\"1\">First</track>\n"
        "  <TRACK id=\"2\"/>\n"
        "</project>\n");
    EXPECT_EQ(utf8(document->getEncoding()), "ISO-8859-1");
    EXPECT_EQ(utf8(document->getVersion()), "1.1");
    P<CXmlNode> root = document->getRootElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getType(), CXmlNode::TYPE_ELEMENT);
    EXPECT_EQ(utf8(root->getName()), "project");
    EXPECT_FALSE(root->getParent());
    EXPECT_EQ(root->getLine(), 2);
    EXPECT_EQ(root->getColumn(), 1);
    EXPECT_EQ(utf8(root->getPropertyString(String("name"), String("x"))), "disc");
    EXPECT_EQ(root->getPropertyInt(String("count"), 0), 3);

    P<IEnum> tracks = root->getChildren(String("track"));
    EXPECT_EQ(tracks->getCount(), 2);
    P<CXmlNode> first = root->getChild(String("Track"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getLine(), 3);
    EXPECT_EQ(first->getColumn(), 3);
    EXPECT_EQ(first->getParent().get(), root.get());
    EXPECT_EQ(utf8(first->getContent()), "First");
    // The element's content is kept as a separate text child, which getContent reads.
    EXPECT_EQ(first->getFirstChild()->getType(), CXmlNode::TYPE_TEXT);
}

// A text without a declaration leaves the defaults "utf-8" and "1.0".
TEST(XmlDocumentTest, LoadWithoutDeclarationKeepsEncodingAndVersion) {
    P<CXmlDocument> document = loadText("<a/>");
    EXPECT_EQ(utf8(document->getEncoding()), "utf-8");
    EXPECT_EQ(utf8(document->getVersion()), "1.0");
}

TEST(XmlDocumentTest, WhiteSpaceIsKeptInTexts) {
    P<CXmlDocument> document = loadText("<a>  two  spaces\n</a>");
    // Spaces and the line feed survive unchanged; text is not trimmed on load.
    EXPECT_EQ(utf8(document->getRootElement()->getContent()), "  two  spaces\n");
}

// Comments before and after the root are dropped on load; the one inside keeps its spaces. On
// save, each child goes on its own line, indented by one tab.
TEST(XmlDocumentTest, CommentsOutsideTheRootAreDroppedInsideKept) {
    P<CXmlDocument> document = loadText("<!-- before --><a><!-- inside --></a><!-- after -->");
    P<CXmlNode> root = document->getRootElement();
    EXPECT_EQ(utf8(root->getName()), "a");
    P<CXmlNode> comment = root->getFirstChild();
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->getType(), CXmlNode::TYPE_COMMENT);
    EXPECT_EQ(utf8(comment->getText()), " inside ");

    const std::string saved = saveBytes(*document);
    EXPECT_EQ(saved, UTF8_BOM + DECLARATION + "<a>\n\t<!-- inside -->\n</a>\n");
    P<CXmlDocument> reloaded = loadText(saved);
    EXPECT_EQ(utf8(reloaded->getRootElement()->getFirstChild()->getText()), " inside ");
}

TEST(XmlDocumentTest, CDataIsReadAndWrittenUnchanged) {
    // CDATA keeps <, & and quotes as they are, both when read and when written.
    P<CXmlDocument> document = loadText("<a><![CDATA[x < y && \"z\"]]></a>");
    P<CXmlNode> data = document->getRootElement()->getFirstChild();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getType(), CXmlNode::TYPE_CDATA);
    EXPECT_EQ(utf8(data->getText()), "x < y && \"z\"");
    EXPECT_EQ(saveBytes(*document),
              UTF8_BOM + DECLARATION + "<a>\n\t<![CDATA[x < y && \"z\"]]>\n</a>\n");
}

// Named, hex and decimal references are decoded on load. On save, < & " ' > are escaped again. A
// value that holds a double quote is written between single quotes, as v='...' shows. The hex
// reference's character comes back as UTF-8 bytes, not as a reference.
TEST(XmlDocumentTest, EntitiesAreDecodedOnLoadAndEscapedOnSave) {
    P<CXmlDocument> document =
        loadText("<a v=\"&lt;&amp;&quot;&#x41;&#66;\">&gt;&apos;&#x263A;</a>");
    P<CXmlNode> root = document->getRootElement();
    EXPECT_EQ(utf8(root->getPropertyString(String("v"), String())), "<&\"AB");
    EXPECT_EQ(utf8(root->getContent()), ">'\xE2\x98\xBA");
    EXPECT_EQ(saveBytes(*document), UTF8_BOM + DECLARATION +
                                        "<a v='&lt;&amp;&quot;AB'>&gt;&apos;\xE2\x98\xBA</a>\n");
}

TEST(XmlDocumentTest, UnknownEntityLosesItsAmpersandAsTheParserReadsIt) {
    P<CXmlDocument> document = loadText("<a>&nbsp;</a>");
    // An entity the parser does not know loses only its ampersand; the rest is kept as text.
    EXPECT_EQ(utf8(document->getRootElement()->getContent()), "nbsp;");
}

// Each property type has its own text form: -7, the double as "0.500000" with six decimals, and
// true as "1". Comment and CDATA children take their text from createChild's name argument. Saving
// the reloaded tree again gives the same bytes.
TEST(XmlDocumentTest, BuildChangeSaveAndReloadRoundTrip) {
    P<CXmlDocument> document = newDocument();
    // The arguments are a null parent, the node type and the name.
    P<CXmlNode> root = createObject<CXmlNode>(__FILE__, __LINE__, nullptr,
                                              int32_t(CXmlNode::TYPE_ELEMENT), String("job"));
    document->setRootElement(root);
    root->setPropertyString(String("title"), String(u"Caf\u00e9 <1>"));
    root->setPropertyInt(String("count"), -7);
    root->setPropertyDouble(String("ratio"), 0.5);
    root->setPropertyBool(String("burn"), true);
    root->createChild(CXmlNode::TYPE_ELEMENT, String("file"))->setContent(String("a&b"));
    root->createChild(CXmlNode::TYPE_COMMENT, String("note"));
    root->createChild(CXmlNode::TYPE_CDATA, String("<raw>"));

    const std::string saved = saveBytes(*document);
    EXPECT_EQ(saved, UTF8_BOM + DECLARATION +
                         "<job title=\"Caf\xC3\xA9 &lt;1&gt;\" count=\"-7\" ratio=\"0.500000\""
                         " burn=\"1\">\n"
                         "\t<file>a&amp;b</file>\n"
                         "\t<!--note-->\n"
                         "\t<![CDATA[<raw>]]>\n"
                         "</job>\n");

    P<CXmlDocument> reloaded = loadText(saved);
    P<CXmlNode> again = reloaded->getRootElement();
    EXPECT_EQ(utf8(again->getPropertyString(String("title"), String())), "Caf\xC3\xA9 <1>");
    EXPECT_EQ(again->getPropertyInt(String("count"), 0), -7);
    EXPECT_DOUBLE_EQ(again->getPropertyDouble(String("ratio"), 0), 0.5);
    EXPECT_TRUE(again->getPropertyBool(String("burn"), false));
    EXPECT_EQ(utf8(again->getChild(String("file"))->getContent()), "a&b");
    EXPECT_EQ(saveBytes(*reloaded), saved);
}

// A single text child is written inline with its element, so its line feed stays a raw byte.
TEST(XmlDocumentTest, SingleTextKeepsLineFeedOnOneLogicalLine) {
    P<CXmlDocument> document = loadText("<a><b>one\ntwo</b></a>");
    EXPECT_EQ(saveBytes(*document), UTF8_BOM + DECLARATION + "<a>\n\t<b>one\ntwo</b>\n</a>\n");
}

// Text beside another child gets its own indented line, and its line feed is written as the
// reference &#x0A;.
TEST(XmlDocumentTest, TextBesideAnotherChildWritesLineFeedAsReference) {
    P<CXmlDocument> document = loadText("<a>one\ntwo<b/></a>");
    EXPECT_EQ(saveBytes(*document),
              UTF8_BOM + DECLARATION + "<a>\n\tone&#x0A;two\n\t<b />\n</a>\n");
}

// An encoding other than utf-8 or utf-16 gets no byte order mark. The control character becomes a
// hex reference, while tab and carriage return stay raw. The existing reference &#x41; is kept as
// it is, but a bare "&x" gets &amp;.
TEST(XmlDocumentTest, SingleTextEscapesControlCharactersAndKeepsReferences) {
    P<CXmlNode> root = createObject<CXmlNode>(__FILE__, __LINE__, nullptr,
                                              int32_t(CXmlNode::TYPE_ELEMENT), String("a"));
    root->setContent(String(u"\u0001\t\r&#x41;&x\""));
    P<CXmlDocument> document = newDocument("none");
    document->setRootElement(root);
    EXPECT_EQ(saveBytes(*document),
              "<?xml version=\"1.0\" encoding=\"none\" ?>\n<a>&#x01;\t\r&#x41;&amp;x&quot;</a>\n");
}

// utf16 says whether the expected body is the UTF-16 form of the text rather than UTF-8 bytes.
struct EncodingCase {
    const char* encoding;
    const char* prefix;  // the bytes before the declaration
    bool utf16;
};

class XmlDocumentEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

// The expected bytes are the prefix plus the declaration and a non-ASCII element. For UTF-16
// cases, the body is the raw data of the String that wcharStringFromUTF8 builds. Reloading must
// give back the name and the encoding name spelled as written.
TEST_P(XmlDocumentEncodingTest, EncodingChoosesMarkAndBytes) {
    const EncodingCase& testCase = GetParam();
    P<CXmlDocument> document = newDocument(testCase.encoding);
    document->setRootElement(createObject<CXmlNode>(
        __FILE__, __LINE__, nullptr, int32_t(CXmlNode::TYPE_ELEMENT), String(u"\u00e9t\u00e9")));
    const std::string text = std::string("<?xml version=\"1.0\" encoding=\"") +
                             testCase.encoding + "\" ?>\n<\xC3\xA9t\xC3\xA9 />\n";
    std::string expected = testCase.prefix;
    if (testCase.utf16) {
        const String wide = wcharStringFromUTF8(text.c_str());
        expected.append(static_cast<const char*>(wide.getData()),
                        static_cast<size_t>(wide->getByteLength()));
    } else {
        expected += text;
    }
    const std::string saved = saveBytes(*document);
    EXPECT_EQ(saved, expected);

    P<CXmlDocument> reloaded = loadText(saved);
    EXPECT_EQ(utf8(reloaded->getRootElement()->getName()), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(utf8(reloaded->getEncoding()), testCase.encoding);
}

// utf-8 in any case gets the UTF-8 mark, and utf-16 in any case gets the mark FF FE with a UTF-16
// body. ISO-8859-1 and "utf8" get no mark and are still written as UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Encodings, XmlDocumentEncodingTest,
    ::testing::Values(EncodingCase{"utf-8", "\xEF\xBB\xBF", false},
                      EncodingCase{"UTF-8", "\xEF\xBB\xBF", false},
                      EncodingCase{"utf-16", "\xFF\xFE", true},
                      EncodingCase{"Utf-16", "\xFF\xFE", true},
                      EncodingCase{"ISO-8859-1", "", false},
                      EncodingCase{"utf8", "", false}));

// No declaration is needed: the FF FE mark alone makes the loader read UTF-16.
TEST(XmlDocumentTest, LoadsUtf16WithByteOrderMark) {
    const String text = wcharStringFromUTF8("<a b=\"\xE2\x82\xAC\"/>");
    std::string bytes = "\xFF\xFE";
    bytes.append(static_cast<const char*>(text.getData()),
                 static_cast<size_t>(text->getByteLength()));
    P<CXmlDocument> document = loadText(bytes);
    EXPECT_EQ(utf8(document->getRootElement()->getPropertyString(String("b"), String())),
              "\xE2\x82\xAC");
}

TEST(XmlDocumentTest, SavingWithoutRootWritesOnlyTheDeclaration) {
    P<CXmlDocument> document = newDocument();
    // Without a root, only the mark and the declaration are written.
    EXPECT_EQ(saveBytes(*document), UTF8_BOM + DECLARATION);
}

// A text with no element loads without error and gives an element root with an empty name and no
// children.
TEST(XmlDocumentTest, TextWithoutElementGivesAnEmptyElementRoot) {
    P<CXmlDocument> document = loadText("<?xml version=\"1.0\"?><!-- only -->");
    P<CXmlNode> root = document->getRootElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getType(), CXmlNode::TYPE_ELEMENT);
    EXPECT_EQ(utf8(root->getName()), "");
    EXPECT_FALSE(root->getFirstChild());
}

// Document, unknown and declaration nodes cannot be written, even deep in the tree. save throws
// CError, and the stream stays empty, so the check runs before any byte is written.
TEST(XmlDocumentTest, SavingUnwritableNodeTypesThrowsAndWritesNothing) {
    for (int32_t type : {int32_t(CXmlNode::TYPE_DOCUMENT), int32_t(CXmlNode::TYPE_UNKNOWN),
                         int32_t(CXmlNode::TYPE_DECLARATION)}) {
        P<CXmlDocument> document = newDocument();
        P<CXmlNode> root = createObject<CXmlNode>(__FILE__, __LINE__, nullptr,
                                                  int32_t(CXmlNode::TYPE_ELEMENT), String("a"));
        root->createChild(type, String("x"));
        document->setRootElement(root);
        P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
        try {
            document->save(stream);
            ADD_FAILURE() << "no error for type " << type;
        } catch (const CError& error) {
            EXPECT_EQ(utf8(error.getMessage()), "unknown CxmlNode Type");
            EXPECT_EQ(utf8(error.getTitle()), "Error");
        }
        EXPECT_EQ(stream->getSize(), 0);
    }
}

TEST(XmlDocumentTest, NullChildrenAreSkippedWhenSaving) {
    P<CXmlDocument> document = newDocument("x");
    P<CXmlNode> root = createObject<CXmlNode>(__FILE__, __LINE__, nullptr,
                                              int32_t(CXmlNode::TYPE_ELEMENT), String("a"));
    root->addChild(P<CXmlNode>());
    document->setRootElement(root);
    // The null child is skipped, leaving the empty element written as "<a />", with a space before
    // the slash.
    EXPECT_EQ(saveBytes(*document), "<?xml version=\"1.0\" encoding=\"x\" ?>\n<a />\n");
}

// Returns the CParseError message, or "no error" when the load succeeds. Other exception types
// pass through to the test.
std::string parseErrorOf(const std::string& text, const char* uri) {
    P<CXmlDocument> document = newDocument();
    try {
        document->load(streamOf(text, uri));
    } catch (const CParseError& error) {
        return utf8(error.getMessage());
    }
    return "no error";
}

struct MalformedCase {
    const char* text;
    const char* uri;
    const char* messageStart;
};

class XmlDocumentMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

// A message is a header naming the file when a URI was given and the line, "?" when it is unknown,
// then a blank line, then a description.
TEST_P(XmlDocumentMalformedTest, ReportsLineAndDescription) {
    const MalformedCase& testCase = GetParam();
    const std::string message = parseErrorOf(testCase.text, testCase.uri);
    const std::string start = testCase.messageStart;
    // ASSERT stops the case here, so the substr calls below never run on a message shorter than
    // the header.
    ASSERT_EQ(message.substr(0, start.size()), start) << message;
    ASSERT_GT(message.size(), start.size() + 2) << "no description";
    EXPECT_EQ(message.substr(start.size(), 2), "\n\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlDocumentMalformedTest,
    ::testing::Values(
        MalformedCase{"", nullptr, "XML Parse Error, line ?."},
        MalformedCase{"   \n ", nullptr, "XML Parse Error, line ?."},
        MalformedCase{"<a>\n<b>\n</a>", nullptr, "XML Parse Error, line 3."},
        MalformedCase{"<a>\n<b>\n</a>", "mem:/discs/job.xml",
                      "XML Parse Error in file 'mem:/discs/job.xml', line 3."},
        MalformedCase{"<a>\n\n<b =></b></a>", nullptr, "XML Parse Error, line 3."},
        // Errors at the end of the text come without a position.
        MalformedCase{"<a>\n<!-- open", nullptr, "XML Parse Error, line ?."},
        MalformedCase{"<a>\n<b>", "mem:/discs/job.xml",
                      "XML Parse Error in file 'mem:/discs/job.xml', line ?."},
        MalformedCase{"", "mem:/empty.xml", "XML Parse Error in file 'mem:/empty.xml', line ?."}));

// A failed parse leaves the previous root, encoding and version in place; the new declaration is
// not taken.
TEST(XmlDocumentTest, ParseErrorKeepsRootEncodingAndVersion) {
    P<CXmlDocument> document = loadText("<?xml version=\"1.1\" encoding=\"x\"?><keep/>");
    EXPECT_THROW(document->load(streamOf("<?xml version=\"2\" encoding=\"y\"?><a>")), CParseError);
    EXPECT_EQ(utf8(document->getRootElement()->getName()), "keep");
    EXPECT_EQ(utf8(document->getEncoding()), "x");
    EXPECT_EQ(utf8(document->getVersion()), "1.1");
}

// Puts all opens first, then all closes: nested(2, "<e>", "</e>") gives "<e><e></e></e>".
std::string nested(int depth, const char* open, const char* close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(XmlDocumentTest, NestingUpToTheLimitLoads) {
    // Exactly MAX_DEPTH levels load; the depth is counted by following first children down from
    // the root.
    P<CXmlDocument> document = loadText(nested(CXmlDocument::MAX_DEPTH, "<e>", "</e>"));
    int depth = 0;
    for (P<CXmlNode> node = document->getRootElement(); node; node = node->getFirstChild())
        ++depth;
    EXPECT_EQ(depth, CXmlDocument::MAX_DEPTH);
}

TEST(XmlDocumentTest, NestingBeyondTheLimitIsRefusedWithItsLine) {
    std::string text = "<a>\n" + nested(CXmlDocument::MAX_DEPTH, "<e>", "</e>") + "</a>";
    const std::string message = parseErrorOf(text, nullptr);
    EXPECT_EQ(message, "XML Parse Error, line 2.\n\nElements are nested too deeply.");
}

TEST(XmlDocumentTest, HostileNestingIsRefusedWithoutExhaustingTheStack) {
    const char* shapes[] = {"<e>", "<e a='1'>", "<e><!-- c -->", "<e><![CDATA[]]>", "<e>t"};
    for (const char* shape : shapes) {
        // 200000 starts with no closes, with attributes, comments, CDATA or text between them.
        // Each must give the nesting error rather than some other failure.
        const std::string text = nested(200000, shape, "");
        const std::string message = parseErrorOf(text, nullptr);
        EXPECT_NE(message.find("Elements are nested too deeply."), std::string::npos) << shape;
    }
}

TEST(XmlDocumentTest, MarkupHiddenFromTheCheckCannotNestDeeper) {
    // Closing tags inside attribute values, comments and CDATA do not close.
    const std::string unclosed = nested(300, "<e a=\"</e>\"><!--</e>--><![CDATA[</e>]]>", "");
    EXPECT_NE(parseErrorOf(unclosed, nullptr).find("nested too deeply"), std::string::npos);
    // After a point where the parser gives up, every element start counts.
    const std::string broken = "<a><b =></b>" + nested(300, "<e>", "</e>") + "</a>";
    EXPECT_NE(parseErrorOf(broken, nullptr).find("nested too deeply"), std::string::npos);
}

// Builds a parentless element node with the given name.
P<CXmlNode> element(const String& name) {
    return createObject<CXmlNode>(__FILE__, __LINE__, nullptr, int32_t(CXmlNode::TYPE_ELEMENT), name);
}

// The message of the error that saving the root raises; nothing may have
// been written then.
std::string saveErrorOf(const P<CXmlNode>& root) {
    // Catches only CInvalidArgError, and checks inside the catch that the stream got no bytes.
    P<CXmlDocument> document = newDocument();
    document->setRootElement(root);
    P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    try {
        document->save(stream);
    } catch (const CInvalidArgError& error) {
        EXPECT_EQ(stream->getSize(), 0);
        return utf8(error.getMessage());
    }
    return "no error";
}

// Prefix of every refused-name message, followed by the kind of name and the name in quotes.
const std::string INVALID_NAME = "An invalid argument was passed to method 'CXmlDocument::save' of 'unknown object': ";

struct NameCase {
    const char* name;  // UTF-8
    bool valid;
};

// Valid names start with a letter, underscore or colon and may go on with digits, hyphens and
// dots. The refused ones are empty, start with a digit, hyphen or dot, or hold a space or markup
// characters.
const NameCase NAME_CASES[] = {
    {"a", true},
    {"_x", true},
    {"ns:el", true},
    {"a-b.c1", true},
    {"\xC3\xA9t\xC3\xA9", true},
    {"\xE6\x97\xA5\xE6\x9C\xAC", true},
    {"a\xC2\xB7" "b", true},
    {"", false},
    {"1a", false},
    {"-x", false},
    {".x", false},
    {"a b", false},
    {"a<b", false},
    {"a\"b", false},
    {"a=b", false},
    {"a/", false},
    {"\xC3\x97", false},  // the multiplication sign
    {"a\xC2\xA0", false},
};

// Names are checked before anything is written: the parser's printer would
// write a file that cannot be read back, or stop the process on names it
// cannot hold.
TEST(XmlDocumentTest, SavingRefusesNamesThatAreNoXmlNames) {
    // Each name is tried both as an element name and as an attribute name; both must pass, or both
    // must be refused, naming the kind.
    for (const NameCase& c : NAME_CASES) {
        SCOPED_TRACE(c.name);
        const String name = wcharStringFromUTF8(c.name);
        const std::string elementError = saveErrorOf(element(name));
        P<CXmlNode> withAttribute = element(String("e"));
        withAttribute->setPropertyString(name, String("v"));
        const std::string attributeError = saveErrorOf(withAttribute);
        if (c.valid) {
            EXPECT_EQ(elementError, "no error");
            EXPECT_EQ(attributeError, "no error");
            continue;
        }
        EXPECT_EQ(elementError, INVALID_NAME + "element name '" + c.name + "'");
        EXPECT_EQ(attributeError, INVALID_NAME + "attribute name '" + c.name + "'");
    }
}

// The bad name is two levels down, after a text child, yet the stream stays empty: the whole tree
// is checked before writing starts.
TEST(XmlDocumentTest, DeepInvalidNameWritesNothing) {
    P<CXmlNode> root = element(String("a"));
    root->createChild(CXmlNode::TYPE_TEXT, String("text"));
    root->createChild(CXmlNode::TYPE_ELEMENT, String("b"))->createChild(CXmlNode::TYPE_ELEMENT, String("c d"));
    EXPECT_EQ(saveErrorOf(root), INVALID_NAME + "element name 'c d'");
}

// The tree the XML document fuzz target made from an attribute name of
// invalid UTF-8, which was read as the empty name: the parser's attribute set
// asserted, stopping the process, when the second attribute was added.
TEST(XmlDocumentTest, EmptyAttributeNameBesideAnotherFailsTheSave) {
    P<CXmlNode> root = element(String("a"));
    // The empty name is quoted as '' in the error, and the save is refused before the second
    // attribute is written.
    root->setPropertyString(String(""), String(""));
    root->setPropertyString(String("b"), String(""));
    EXPECT_EQ(saveErrorOf(root), INVALID_NAME + "attribute name ''");
}

// Malformed bytes are read as their Windows-1252 characters, names as well,
// so the fuzz target's input now gives a tree that saves and reads back.
TEST(XmlDocumentTest, MalformedBytesAreReadAsWindows1252Characters) {
    // Each input has a malformed byte as an attribute name, in the last two cases with no space
    // between attributes. The saved text holds that character in UTF-8, and reloading still finds
    // both attributes.
    for (const char* text : {"<a \xFF=1 b=2/>", "<a \xFF=''b=''/>", "<a b='' \xFF=''/>"}) {
        SCOPED_TRACE(text);
        P<CXmlDocument> document = loadText(text);
        const std::string saved = saveBytes(*document);
        EXPECT_NE(saved.find(" \xC3\xBF="), std::string::npos) << saved;
        P<CXmlDocument> reloaded = loadText(saved);
        EXPECT_TRUE(reloaded->getRootElement()->getPropertyString(String(u"\u00FF"), String("none")) !=
                    String("none"));
        EXPECT_TRUE(reloaded->getRootElement()->getPropertyString(String("b"), String("none")) != String("none"));
    }
    // Single malformed bytes in a value and in text come back as their multi-byte UTF-8 forms.
    P<CXmlDocument> document = loadText("<t v='\x80'>\x9F\xE9</t>");
    EXPECT_EQ(utf8(document->getRootElement()->getPropertyString(String("v"), String())), "\xE2\x82\xAC");
    EXPECT_EQ(utf8(document->getRootElement()->getContent()), "\xC5\xB8\xC3\xA9");
}

// The parser takes a sequence's length from its lead byte: a lead byte at the
// end of malformed text carried it past the end of the text (found by the
// fuzz target; the sanitizer sees it when the bytes behind the text are not
// zero).
TEST(XmlDocumentTest, LeadByteAtTheEndOfMalformedTextStaysInside) {
    // Each text holds a lead byte that promises more bytes than are left. The load must end in
    // CParseError.
    const std::string texts[] = {
        std::string("<\xFF\xFF\xFF\xFF\xFF\xFE" "90>\xDDs&s\xDA\xDA>\xDF"),
        std::string("<a>\xDF"),
        std::string("<\xF0"),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(newDocument()->load(streamOf(text)), CParseError);
    }
}

// A byte that starts no well-formed UTF-8 sequence is written as its
// Windows-1252 character, in texts, comments, CDATA and attribute values.
TEST(XmlDocumentTest, MalformedBytesInTextsAreWrittenAsWindows1252Characters) {
    // stringFromUTF8 keeps the malformed bytes. written is what each place saves them as, and the
    // well-formed two-byte sequence passes through unchanged.
    const String malformed = stringFromUTF8("a\x80\xE9\xC3\xA4" "b");
    const std::string written = "a\xE2\x82\xAC\xC3\xA9\xC3\xA4" "b";
    P<CXmlDocument> document = newDocument();
    P<CXmlNode> root = element(String("r"));
    root->setPropertyString(String("v"), malformed);
    root->createChild(CXmlNode::TYPE_COMMENT, malformed);
    root->createChild(CXmlNode::TYPE_CDATA, malformed);
    root->createChild(CXmlNode::TYPE_ELEMENT, String("t"))->setContent(malformed);
    document->setRootElement(root);
    const std::string saved = saveBytes(*document);
    EXPECT_EQ(saved, UTF8_BOM + DECLARATION + "<r v=\"" + written + "\">\n\t<!--" + written + "-->\n\t<![CDATA[" +
                         written + "]]>\n\t<t>" + written + "</t>\n</r>\n");
    // Reloading gives back the rewritten bytes, so the saved file reads as well-formed UTF-8.
    P<CXmlDocument> reloaded = loadText(saved);
    EXPECT_EQ(utf8(reloaded->getRootElement()->getPropertyString(String("v"), String())), written);
    EXPECT_EQ(utf8(reloaded->getRootElement()->getChild(String("t"))->getContent()), written);
}

TEST(XmlDocumentTest, LoadFailureOtherThanParsingKeepsTheDocument) {
    P<CXmlDocument> document = loadText("<keep/>");
    P<CMemoryIOStream> closed = streamOf("<other/>");
    // Loading from a closed stream throws nothing here, and the root "keep" stays in place.
    closed->close();
    document->load(closed);
    EXPECT_EQ(utf8(document->getRootElement()->getName()), "keep");
}

} // namespace
} // namespace peru
