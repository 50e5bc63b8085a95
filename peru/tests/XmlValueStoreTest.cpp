/*
 * Tests CXmlValueStore, an IValueStore that keeps named values and nested sub-stores in an XML
 * tree. On a file URI it reads the file when constructed, rewrites the whole file after each
 * change, and rereads it on reload; on a stream it has no file, and writeTo serializes on request.
 * Stores opened on a file or stream keep values as attributes and sub-stores as child elements,
 * with names XML cannot hold encoded. A default-constructed store, or one after
 * setUseAttributes(false), keeps values as child elements holding CDATA. Sub-store objects share
 * their creator's tree, so each sees the others' changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "peru/CError.h"
#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CParseError.h"
#include "peru/CXmlValueStore.h"
#include "peru/IValueStoreManager.h"
#include "valueStoreTestSupport.h"

namespace peru {
namespace {

using valuestoretest::namesOf;
using valuestoretest::TemporaryFolder;
using valuestoretest::text;
using valuestoretest::utf8;

// The UTF-8 byte order mark that files written by the store begin with.
const std::string BOM = "\xEF\xBB\xBF";

class XmlValueStoreTest : public ::testing::Test {
protected:
    // Mode 3 includes the write bit that mode 1 lacks, as the sub-store creation test shows.
    P<IValueStore> open(const std::string& name, int32_t mode = 3) {
        return createObject<CXmlValueStore>(__FILE__, __LINE__, m_folder.uriOf(name), mode);
    }
    static P<CMemoryIOStream> streamOf(const std::string& bytes) {
        P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
        stream->write(bytes.data(), static_cast<int32_t>(bytes.size()));
        stream->seekFromBegin(0);
        return stream;
    }
    // Serializes the store into memory and returns the bytes, so stores without a file can be
    // checked.
    static std::string written(CXmlValueStore& store, bool withByteOrderMark) {
        P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
        store.writeTo(stream, withByteOrderMark);
        P<IMemoryBlock> block = stream->getMemoryBlock();
        return std::string(reinterpret_cast<const char*>(block->getData()),
                           static_cast<size_t>(block->getSize()));
    }

    TemporaryFolder m_folder;
};

TEST_F(XmlValueStoreTest, WritesTheDocumentedFileAfterEveryChange) {
    P<IValueStore> store = open("settings.xml");
    store->setString(String("Last Folder"), String("C:\\Data"));
    store->setInt(String("count"), 3);
    store->setBool(String("enabled"), true);
    store->setDouble(String("ratio"), 0.5);
    const uint8_t bytes[] = {1, 2, 3};
    store->setBinary(String("key"), bytes, 3);
    P<IValueStore> window = store->getSubStore(String("window"), 3);
    ASSERT_TRUE(window);
    window->setInt(String("x"), 10);
    window->setInt(String("2nd"), 5);

    // A space in a name becomes __32__, and a name starting with a digit gets __L__ in front. The
    // binary value is Base64, and the sub-store is a tab-indented child element.
    EXPECT_EQ(m_folder.read("settings.xml"),
              BOM +
                  "<valuestore Last__32__Folder=\"C:\\Data\" count=\"3\" enabled=\"true\" "
                  "ratio=\"0.5\" key=\"AQID\">\n"
                  "\t<window x=\"10\" __L__2nd=\"5\" />\n"
                  "</valuestore>\n");
    // Only the file itself is left in the folder: no temporary copy stays.
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{"settings.xml"});
}

TEST_F(XmlValueStoreTest, ValuesReadBackWithTheirTypeInTheStoreAndAfterReopening) {
    {
        P<IValueStore> store = open("values.xml");
        store->setString(String("name"), text("M\xC3\xBCller \xE2\x82\xAC"));
        // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int before it
        // is negated.
        store->setInt(String("int"), -2147483647 - 1);
        // This value lies beyond 2 to the 53rd, so reading it through a double would lose the last
        // digit.
        store->setInt64(String("big"), INT64_C(-9007199254740993));
        store->setBool(String("flag"), true);
        store->setDouble(String("ratio"), -0.125);
        const uint8_t bytes[] = {0, 255, 10, 13, 60};
        store->setBinary(String("blob"), bytes, 5);
        store->getSubStore(String("sub"), 3)->setString(String("inner"), String("v"));
    }
    // Pass 0 reads the file as the constructor loaded it, and pass 1 reloads first; both must give
    // the same typed values.
    for (int pass = 0; pass < 2; ++pass) {
        P<IValueStore> store = open("values.xml", 1);
        if (pass == 1) store->reload();
        bool found = false;
        EXPECT_EQ(utf8(store->getString(String("name"), String(""), &found)),
                  "M\xC3\xBCller \xE2\x82\xAC");
        EXPECT_TRUE(found);
        EXPECT_EQ(store->getInt(String("int"), 0), -2147483647 - 1);
        EXPECT_EQ(store->getInt64(String("big"), 0), INT64_C(-9007199254740993));
        EXPECT_TRUE(store->getBool(String("flag"), false));
        EXPECT_EQ(store->getDouble(String("ratio"), 0), -0.125);
        P<IMemoryBlock> blob = store->loadBinary(String("blob"));
        ASSERT_TRUE(blob);
        ASSERT_EQ(blob->getSize(), 5);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob->getData()), 5),
                  std::string("\0\xFF\n\r<", 5));
        P<IValueStore> sub = store->getSubStore(String("sub"), 1);
        ASSERT_TRUE(sub);
        EXPECT_EQ(utf8(sub->getString(String("inner"), String(""))), "v");
        // A sub-store requested with mode 1 reports that mode, not the parent's 3.
        EXPECT_EQ(sub->getAccessMode(), 1);
    }
}

// Opening a missing file is not an error and does not create it; only the first change writes it.
TEST_F(XmlValueStoreTest, MissingFileGivesAnEmptyStoreAndIsCreatedByTheFirstChange) {
    P<IValueStore> store = open("new.xml");
    bool found = true;
    EXPECT_EQ(utf8(store->getString(String("a"), String("d"), &found)), "d");
    EXPECT_FALSE(found);
    EXPECT_FALSE(m_folder.exists("new.xml"));
    store->setInt(String("a"), 1);
    EXPECT_EQ(m_folder.read("new.xml"), BOM + "<valuestore a=\"1\" />\n");
}

TEST_F(XmlValueStoreTest, NamesAreEncodedInTheFileAndDecodedInTheLists) {
    P<IValueStore> store = open("names.xml");
    store->setString(String("1st value"), String("v"));
    store->setString(String("-neg"), String("n"));
    store->setString(String("plain"), String("p"));
    store->getSubStore(String("my window"), 3);
    store->getSubStore(String("9lives"), 3);

    const std::string file = m_folder.read("names.xml");
    EXPECT_NE(file.find("__L__1st__32__value=\"v\""), std::string::npos) << file;
    EXPECT_NE(file.find("__L__-neg=\"n\""), std::string::npos) << file;
    EXPECT_NE(file.find("<my__32__window />"), std::string::npos) << file;
    // The lists return decoded names in insertion order.
    EXPECT_EQ(namesOf(store->getValueNames()),
              (std::vector<std::string>{"1st value", "-neg", "plain"}));
    EXPECT_EQ(namesOf(store->getSubStoreNames()),
              (std::vector<std::string>{"my window", "9lives"}));
    EXPECT_TRUE(store->hasValue(String("1st value")));
    EXPECT_TRUE(store->hasSubStore(String("my window")));
    // Values and sub-stores are separate: a value name is not a sub-store.
    EXPECT_FALSE(store->hasSubStore(String("1st value")));
}

TEST_F(XmlValueStoreTest, NamesThatXmlCannotReadBackAreRefusedBeforeAnythingChanges) {
    P<IValueStore> store = open("bad-names.xml");
    store->setInt(String("ok"), 1);
    const std::string before = m_folder.read("bad-names.xml");
    // Each name is refused both as a value and as a sub-store. The unchanged file below shows the
    // check happens before the tree or the file changes.
    const char* names[] = {"", "a/b", "a<b", "x=y", "tab\there", ".dot", "quote\"d"};
    for (const char* name : names) {
        EXPECT_THROW(store->setInt(String(name), 2), CInvalidArgError) << name;
        EXPECT_THROW(store->getSubStore(String(name), 3), CInvalidArgError) << name;
    }
    EXPECT_EQ(m_folder.read("bad-names.xml"), before);
    EXPECT_EQ(open("bad-names.xml")->getInt(String("ok"), 0), 1);
}

TEST_F(XmlValueStoreTest, TextFormsOfNumbersAndTruthValues) {
    P<IValueStore> store = open("numbers.xml");
    store->setDouble(String("pi"), 3.14159265);
    store->setInt64(String("big"), INT64_C(1234567890123));
    // Doubles are written with six significant digits, so 3.14159265 is stored and read back as
    // 3.14159. Even the default for a missing name comes back rounded the same way: 2.718281828
    // gives 2.71828.
    EXPECT_NE(m_folder.read("numbers.xml").find("pi=\"3.14159\""), std::string::npos);
    EXPECT_NE(m_folder.read("numbers.xml").find("big=\"1234567890123\""), std::string::npos);
    EXPECT_DOUBLE_EQ(store->getDouble(String("pi"), 0), 3.14159);
    EXPECT_DOUBLE_EQ(store->getDouble(String("missing"), 2.718281828), 2.71828);
    EXPECT_EQ(store->getInt(String("missing"), 7), 7);
    EXPECT_EQ(store->getInt64(String("missing"), INT64_C(-5000000000)), INT64_C(-5000000000));

    struct Case {
        const char* attribute;
        bool expected;
    };
    // Only the exact lowercase text true reads as true. Any other text, including 1 and TRUE,
    // reads as false, and the default is ignored because it is always the opposite of the expected
    // result.
    const Case cases[] = {{"true", true}, {"True", false}, {"TRUE", false},
                          {"1", false},   {"", false},     {"false", false}};
    for (const Case& c : cases) {
        m_folder.write("bool.xml", std::string("<valuestore b=\"") + c.attribute + "\"/>");
        EXPECT_EQ(open("bool.xml", 1)->getBool(String("b"), !c.expected), c.expected)
            << c.attribute;
    }
    EXPECT_TRUE(open("bool.xml", 1)->getBool(String("missing"), true));
}

TEST_F(XmlValueStoreTest, NumbersThatDoNotParseThrowAndEmptyTextReadsAsZero) {
    // Empty text counts as present and reads as zero for all three numeric getters. Text that does
    // not parse, such as 1.5e with no exponent digits, throws instead of giving the default.
    m_folder.write("n.xml", "<valuestore n=\"\" x=\"x\" d=\"1.5e\" />");
    P<IValueStore> store = open("n.xml", 1);
    bool found = false;
    EXPECT_EQ(store->getInt(String("n"), 7, &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(store->getInt64(String("n"), 7), 0);
    EXPECT_EQ(store->getDouble(String("n"), 7.5), 0.0);
    try {
        store->getInt(String("x"), 7);
        FAIL() << "no error";
    } catch (const CParseError& error) {
        EXPECT_EQ(utf8(error.getMessage()), "Error parsing integer.");
    }
    EXPECT_THROW(store->getInt64(String("x"), 7), CParseError);
    try {
        store->getDouble(String("d"), 1.0);
        FAIL() << "no error";
    } catch (const CParseError& error) {
        EXPECT_EQ(utf8(error.getMessage()), "Error parsing floating point value.");
    }
}

TEST_F(XmlValueStoreTest, BinaryValuesAreBase64) {
    P<IValueStore> store = open("bin.xml");
    const uint8_t bytes[] = {1, 2, 3};
    store->setBinary(String("k"), bytes, 3);
    EXPECT_NE(m_folder.read("bin.xml").find("k=\"AQID\""), std::string::npos);
    P<IMemoryBlock> block = store->loadBinary(String("k"));
    ASSERT_TRUE(block);
    ASSERT_EQ(block->getSize(), 3);
    EXPECT_EQ(block->getData()[2], 3);

    P<IMemoryBlock> fallback = createMemoryBlock(2);
    bool found = true;
    // A missing binary value gives the fallback block passed in, or null when none is passed.
    EXPECT_EQ(store->loadBinary(String("missing"), fallback, &found).get(), fallback.get());
    EXPECT_TRUE(found) << "the XML store leaves found as it was";
    EXPECT_EQ(store->loadBinary(String("missing")).get(), nullptr);
    // A null data pointer and a negative length are both refused.
    EXPECT_THROW(store->setBinary(String("k"), nullptr, 3), CInvalidArgError);
    EXPECT_THROW(store->setBinary(String("k"), bytes, -1), CInvalidArgError);
}

TEST_F(XmlValueStoreTest, SubStoresAreCreatedOnlyWithTheWriteBitOfTheRequest) {
    P<IValueStore> store = open("sub.xml", 1);
    // With mode 1 a missing sub-store is not created and the file is not written.
    EXPECT_FALSE(store->getSubStore(String("w"), 1));
    EXPECT_FALSE(m_folder.exists("sub.xml"));
    P<IValueStore> created = store->getSubStore(String("w"), 3);
    ASSERT_TRUE(created);
    // Creating a sub-store counts as a change, so the file is written even though no value was
    // set.
    EXPECT_EQ(m_folder.read("sub.xml"), BOM + "<valuestore>\n\t<w />\n</valuestore>\n");

    // Two objects for one element see the same content.
    P<IValueStore> again = store->getSubStore(String("w"), 1);
    created->setInt(String("v"), 4);
    EXPECT_EQ(again->getInt(String("v"), 0), 4);
    P<IValueStore> nested = created->getSubStore(String("deeper"), 3);
    nested->setString(String("leaf"), String("x"));
    EXPECT_EQ(utf8(open("sub.xml", 1)
                       ->getSubStore(String("w"), 1)
                       ->getSubStore(String("deeper"), 1)
                       ->getString(String("leaf"), String(""))),
              "x");
}

TEST_F(XmlValueStoreTest, RemovingValuesAndSubStoresRewritesTheFile) {
    P<IValueStore> store = open("remove.xml");
    store->setInt(String("a"), 1);
    store->setInt(String("b"), 2);
    store->getSubStore(String("s"), 3)->getSubStore(String("t"), 3)->setInt(String("c"), 3);
    store->removeValue(String("a"));
    // Removing names that do not exist is not an error.
    store->removeValue(String("never there"));
    // Removing a sub-store drops its whole subtree from the file.
    store->removeSubStore(String("s"));
    store->removeSubStore(String("never there"));
    EXPECT_EQ(m_folder.read("remove.xml"), BOM + "<valuestore b=\"2\" />\n");
}

TEST_F(XmlValueStoreTest, ARemovedSubStoreReadsEmptyAndRefusesChanges) {
    P<IValueStore> store = open("stale.xml");
    P<IValueStore> sub = store->getSubStore(String("s"), 3);
    P<IValueStore> below = sub->getSubStore(String("t"), 3);
    sub->setInt(String("v"), 1);
    store->removeSubStore(String("s"));

    // A store whose element was removed reads as empty and throws CInvalidObjectStateError on
    // writes. The same holds for stores below it, and nothing from them reaches the file.
    EXPECT_EQ(sub->getInt(String("v"), 9), 9);
    EXPECT_FALSE(sub->hasValue(String("v")));
    EXPECT_TRUE(namesOf(sub->getValueNames()).empty());
    EXPECT_FALSE(below->getSubStore(String("x"), 1));
    EXPECT_THROW(sub->setInt(String("v"), 2), CInvalidObjectStateError);
    EXPECT_THROW(below->setInt(String("v"), 2), CInvalidObjectStateError);
    EXPECT_THROW(below->getSubStore(String("x"), 3), CInvalidObjectStateError);
    EXPECT_EQ(m_folder.read("stale.xml"), BOM + "<valuestore />\n");
}

TEST_F(XmlValueStoreTest, ReloadReadsWhatAnotherStoreWroteAndSubStoresFollow) {
    P<IValueStore> reader = open("shared.xml");
    reader->getSubStore(String("s"), 3)->setInt(String("v"), 1);
    P<IValueStore> readerSub = reader->getSubStore(String("s"), 1);

    P<IValueStore> writer = open("shared.xml");
    // A second store on the same file writes without the first one seeing it until the first
    // reloads.
    writer->getSubStore(String("s"), 3)->setInt(String("v"), 2);
    writer->setString(String("top"), String("t"));

    EXPECT_EQ(readerSub->getInt(String("v"), 0), 1) << "no change before the reload";
    reader->reload();
    EXPECT_EQ(utf8(reader->getString(String("top"), String(""))), "t");
    // Reloading the top store also refreshes sub-store objects taken before it, so readerSub sees
    // the new value without its own reload.
    EXPECT_EQ(readerSub->getInt(String("v"), 0), 2);
    // Both calls are made here only to show that they do not throw on a sub-store.
    readerSub->reload();
    readerSub->flush();
}

TEST_F(XmlValueStoreTest, DamagedFileThrowsTheParseErrorNamingTheFile) {
    m_folder.write("bad.xml", BOM + "<valuestore a=\"1\" b");
    try {
        open("bad.xml");
        FAIL() << "no error";
    } catch (const CParseError& error) {
        // The message names the file by its path and shows the line as ?.
        EXPECT_EQ(utf8(error.getMessage()),
                  "XML Parse Error in file '" + m_folder.pathOf("bad.xml") + "', line ?.");
    }
    EXPECT_THROW(openValueStore(m_folder.uriOf("bad.xml"), 1), CParseError);
    // The failed open leaves the damaged file as it was.
    EXPECT_EQ(m_folder.read("bad.xml"), BOM + "<valuestore a=\"1\" b");
}

TEST_F(XmlValueStoreTest, ReloadOfADamagedFileKeepsTheContent) {
    P<IValueStore> store = open("later-bad.xml");
    store->setInt(String("a"), 1);
    P<IValueStore> sub = store->getSubStore(String("s"), 3);
    m_folder.write("later-bad.xml", "<valuestore");
    // A failed reload keeps the tree already in memory, and the store stays writable: the next
    // change rewrites the file from that tree.
    EXPECT_THROW(store->reload(), CParseError);
    EXPECT_EQ(store->getInt(String("a"), 0), 1);
    sub->setInt(String("b"), 2);
    EXPECT_EQ(open("later-bad.xml", 1)->getSubStore(String("s"), 1)->getInt(String("b"), 0), 2);
}

TEST_F(XmlValueStoreTest, DeeplyNestedFileIsAParseErrorNotACrash) {
    std::string deep;
    // 100000 unclosed nested starts must end in CParseError when the file is opened.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    m_folder.write("deep.xml", deep);
    EXPECT_THROW(open("deep.xml"), CParseError);
}

TEST_F(XmlValueStoreTest, AnyRootElementIsUsedAsItIs) {
    // The root keeps whatever name it has. The XML declaration is dropped when the file is
    // rewritten, and the BOM is added.
    m_folder.write("settings.xml", "<?xml version=\"1.0\"?>\n<settings a=\"x\"><w b=\"1\"/></settings>");
    P<IValueStore> store = open("settings.xml");
    EXPECT_EQ(utf8(store->getString(String("a"), String(""))), "x");
    EXPECT_EQ(store->getSubStore(String("w"), 1)->getInt(String("b"), 0), 1);
    store->setInt(String("c"), 2);
    EXPECT_EQ(m_folder.read("settings.xml"),
              BOM + "<settings a=\"x\" c=\"2\">\n\t<w b=\"1\" />\n</settings>\n");
}

TEST_F(XmlValueStoreTest, ElementLayoutWritesValuesAsCDataElements) {
    CXmlValueStore store;
    // A default-constructed store has no file and writes an empty root named valuestore; writeTo
    // adds the BOM only when asked.
    EXPECT_EQ(written(store, false), "<valuestore />\n");
    store.setInt(String("version"), 2);
    EXPECT_EQ(written(store, true),
              BOM + "<valuestore>\n\t<version>\n\t\t<![CDATA[2]]>\n\t</version>\n</valuestore>\n");
    EXPECT_EQ(store.getInt(String("version"), 0), 2);
    // In the element layout a value is a child element, so hasValue is false and hasSubStore is
    // true for it.
    EXPECT_FALSE(store.hasValue(String("version")));
    EXPECT_TRUE(store.hasSubStore(String("version")));
    EXPECT_EQ(store.getAccessMode(), 3);

    // A second set replaces the value instead of adding an unread element.
    store.setInt(String("version"), 3);
    EXPECT_EQ(store.getInt(String("version"), 0), 3);
    EXPECT_EQ(namesOf(store.getSubStoreNames()), std::vector<std::string>{"version"});
}

TEST_F(XmlValueStoreTest, ElementLayoutReadsCDataAndPlainTextButNotEmptyElements) {
    P<CXmlValueStore> store = createObject<CXmlValueStore>(
        __FILE__, __LINE__,
        streamOf("<valuestore><c><![CDATA[x]]></c><t>x</t><e></e><n><m/></n></valuestore>"));
    // Switches this stream-loaded store to the element layout before reading.
    store->setUseAttributes(false);
    struct Case {
        const char* name;
        bool present;
    };
    // A CDATA child and plain text both read as the value. An empty element, an element holding
    // only another element, and a missing name give the default and leave found false.
    const Case cases[] = {{"c", true}, {"t", true}, {"e", false}, {"n", false}, {"z", false}};
    for (const Case& c : cases) {
        bool found = !c.present;
        EXPECT_EQ(utf8(store->getString(String(c.name), String("d"), &found)),
                  c.present ? "x" : "d")
            << c.name;
        EXPECT_EQ(found, c.present) << c.name;
        EXPECT_FALSE(store->hasValue(String(c.name)));
    }
}

TEST_F(XmlValueStoreTest, ElementLayoutKeepsTextsWithCDataEndMarksAndMarkup) {
    // A CDATA section ends at the first ]]>, so these texts check that the writer still brings
    // them back intact; the loop leaves v holding the last text.
    const char* texts[] = {"a]]>b", "]]>", "x]]>]]>y]]", "<tag attr=\"1\"> & more",
                           "two  spaces\tand\nlines"};
    CXmlValueStore store;
    for (const char* value : texts) store.setString(String("v"), String(value));
    store.setString(String("w"), String(texts[2]));
    P<CXmlValueStore> copy =
        createObject<CXmlValueStore>(__FILE__, __LINE__, streamOf(written(store, true)));
    copy->setUseAttributes(false);
    EXPECT_EQ(utf8(copy->getString(String("v"), String(""))), texts[4]);
    EXPECT_EQ(utf8(copy->getString(String("w"), String(""))), texts[2]);
    // Each text is also written alone without the BOM and read back.
    for (const char* value : texts) {
        store.setString(String("v"), String(value));
        P<CXmlValueStore> reread =
            createObject<CXmlValueStore>(__FILE__, __LINE__, streamOf(written(store, false)));
        reread->setUseAttributes(false);
        EXPECT_EQ(utf8(reread->getString(String("v"), String(""))), value);
    }
}

TEST_F(XmlValueStoreTest, AttributeTextsWithMarkupAndControlCharactersSurviveTheFile) {
    // Under XML attribute normalization a tab or line break read back would become a space, so
    // these must come back exactly along with the markup, quotes and trailing spaces.
    const std::string value = "<a href=\"x\">&amp; 'q'\t\n\r  end  ";
    open("markup.xml")->setString(String("v"), text(value));
    EXPECT_EQ(utf8(open("markup.xml", 1)->getString(String("v"), String(""))), value);
}

TEST_F(XmlValueStoreTest, StoresFromStreamsHaveNoFile) {
    P<CXmlValueStore> store =
        createObject<CXmlValueStore>(__FILE__, __LINE__, streamOf(BOM + "<config a=\"1\"/>"));
    // A store read from a stream reports mode 3 and has no file, so reload after a change does not
    // discard the change.
    EXPECT_EQ(store->getAccessMode(), 3);
    EXPECT_EQ(store->getInt(String("a"), 0), 1);
    store->setInt(String("b"), 2);
    store->reload();
    EXPECT_EQ(written(*store, false), "<config a=\"1\" b=\"2\" />\n");

    P<CXmlValueStore> noElement = createObject<CXmlValueStore>(
        __FILE__, __LINE__, streamOf("<?xml version=\"1.0\"?>\n<!-- none -->"));
    // A stream with no element gives an empty store with the default root name, while an empty
    // stream is a parse error.
    EXPECT_EQ(written(*noElement, false), "<valuestore />\n");
    EXPECT_THROW(createObject<CXmlValueStore>(__FILE__, __LINE__, streamOf("")), CParseError);

    try {
        // A null stream raises a CException that is not a CParseError, with an empty title and a
        // message that shows ? for both the file and the line.
        CXmlValueStore missing{P<IInStream>()};
        FAIL() << "no error";
    } catch (const CParseError&) {
        FAIL() << "a missing stream is a plain exception";
    } catch (const CException& error) {
        EXPECT_EQ(utf8(error.getTitle()), "");
        EXPECT_EQ(utf8(error.getMessage()), "XML Parse Error in file '?', line ?.");
    }
    try {
        createObject<CXmlValueStore>(__FILE__, __LINE__, streamOf("<a"));
        FAIL() << "no error";
    } catch (const CParseError& error) {
        EXPECT_EQ(utf8(error.getMessage()), "XML Parse Error in file '?', line ?.");
    }
}

// Writing to a closed stream throws nothing and adds no bytes.
TEST_F(XmlValueStoreTest, WriteToAClosedStreamWritesNothing) {
    CXmlValueStore store;
    P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    stream->close();
    store.writeTo(stream, true);
    EXPECT_EQ(stream->getMemoryBlock()->getSize(), 0);
}

TEST_F(XmlValueStoreTest, OperationsOfOtherKindsAreNotImplemented) {
    P<IValueStore> store = open("none.xml");
    struct Case {
        const char* method;
        void (*call)(IValueStore&);
    };
    // load, store, and setBinary with a memory block all throw CMethodNotImplementedError; the
    // last reports an empty method name. None of the calls creates the file.
    const Case cases[] = {
        {"CXmlValueStore::load", [](IValueStore& s) { s.load(nullptr); }},
        {"CXmlValueStore::store", [](IValueStore& s) { s.store(nullptr); }},
        {"", [](IValueStore& s) { s.setBinary(String("b"), createMemoryBlock(1)); }},
    };
    for (const Case& c : cases) {
        try {
            c.call(*store);
            FAIL() << c.method;
        } catch (const CMethodNotImplementedError& error) {
            EXPECT_EQ(utf8(error.getMethodName()), c.method);
        }
    }
    EXPECT_FALSE(m_folder.exists("none.xml"));
}

// With a missing folder the file write fails after the change is made, so the setter throws but
// the value stays in memory and nothing appears in the temporary folder.
TEST_F(XmlValueStoreTest, AFileThatCannotBeWrittenFailsTheSetterAndKeepsTheMemoryChange) {
    P<IValueStore> store = createObject<CXmlValueStore>(
        __FILE__, __LINE__, m_folder.uriOf("no-such-folder/x.xml"), 3);
    EXPECT_THROW(store->setInt(String("a"), 1), CException);
    EXPECT_EQ(store->getInt(String("a"), 0), 1);
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{});
}

TEST_F(XmlValueStoreTest, AssignToCopiesValuesAsTextsAndSubStoresRecursively) {
    P<IValueStore> source = open("source.xml");
    source->setString(String("1st name"), String("a"));
    source->setInt(String("n"), 5);
    source->getSubStore(String("sub"), 3)->getSubStore(String("deeper"), 3)->setBool(
        String("b"), true);
    P<IValueStore> target = open("target.xml");
    target->setInt(String("kept"), 1);
    // assignTo adds the source's values after the target's existing ones, copies sub-stores
    // recursively and writes the target file, with names encoded as in any other write.
    source->assignTo(target);
    EXPECT_EQ(m_folder.read("target.xml"),
              BOM + "<valuestore kept=\"1\" __L__1st__32__name=\"a\" n=\"5\">\n"
                    "\t<sub>\n\t\t<deeper b=\"true\" />\n\t</sub>\n</valuestore>\n");
    EXPECT_THROW(source->assignTo(nullptr), CInvalidArgError);

    CXmlValueStore elements;
    elements.setInt(String("version"), 2);
    elements.getSubStore(String("group"), 3)->setString(String("item"), String("x"));
    CXmlValueStore copy;
    // Between element-layout stores, the copy serializes exactly like the source.
    elements.assignTo(&copy);
    EXPECT_EQ(written(copy, false), written(elements, false));
}

TEST_F(XmlValueStoreTest, HandEditedLatin1TextIsReadAsCharactersAndStaysReadable) {
    // The names and values here contain single bytes above 0x7F that are not valid UTF-8. The test
    // requires them to read as characters whose UTF-8 forms take two bytes each, and the rewrite
    // after setInt must keep them readable.
    m_folder.write("latin1.xml", "<valuestore name=\"M\xFCller\" \xE9t\xE9=\"1\" \xEA=\"2\" "
                                 "\xE2=\"3\" />");
    P<IValueStore> store = open("latin1.xml");
    EXPECT_EQ(utf8(store->getString(String("name"), String(""))), "M\xC3\xBCller");
    EXPECT_EQ(store->getInt(text("\xC3\xA9t\xC3\xA9"), 0), 1);
    store->setInt(String("n"), 4);
    P<IValueStore> reopened = open("latin1.xml", 1);
    EXPECT_EQ(utf8(reopened->getString(String("name"), String(""))), "M\xC3\xBCller");
    EXPECT_EQ(reopened->getInt(text("\xC3\xAA"), 0), 2);
    EXPECT_EQ(reopened->getInt(text("\xC3\xA2"), 0), 3);
    EXPECT_EQ(reopened->getInt(String("n"), 0), 4);
}

} // namespace
} // namespace peru
