// CDataObjectToMultiFormatData: dropped files, URLs and object pointers read
// into multi-format data, the first content type winning, and outside data
// that must not turn into anything (other processes, forged addresses,
// malformed memory).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win32/winbase.h>

#include "multiFormatDataTestSupport.h"
#include "peru/win32/CDataObjectToMultiFormatData.h"
#include "peru/win32/CMultiFormatDataToDataObject.h"
#include "peru/win32/objectPointerFormat.h"

namespace peru::test {
namespace {

using win32::CDataObjectToMultiFormatData;
using win32::CMultiFormatDataToDataObject;

// Builds the reader under test over the given data object, tagged with this file and line like the
// other createObject calls; every test below reads through it.
P<CDataObjectToMultiFormatData> readDrop(IDataObject* object) {
    return createObject<CDataObjectToMultiFormatData>(__FILE__, __LINE__, object);
}

// Returns the format names as UTF-8 in the order the data reports them, so tests can compare whole
// ordered lists.
std::vector<std::string> formatsOf(IMultiFormatData* data) {
    P<IEnum> formats = data->getFormats();
    return utf8Strings(formats.get());
}

// Two paths give the content type multipleURIs and only a list. The space in "/tmp/b c" is escaped
// to %20 in its file URI, and no single string format is offered.
TEST(DataObjectToMultiFormatData, TwoDroppedFilesGiveAListWithoutASingleString) {
    P<CTestDataObject> object = createObject<CTestDataObject>(__FILE__, __LINE__);
    object->add(CF_HDROP, dropFilesMemory({u"/tmp/a", u"/tmp/b c"}));
    P<CDataObjectToMultiFormatData> drop = readDrop(object.get());
    EXPECT_EQ(utf8Of(drop->getContentType()), "multipleURIs");
    EXPECT_EQ(formatsOf(drop.get()), (std::vector<std::string>{"stringEnum"}));
    P<IBase> uris = drop->getData("stringEnum");
    EXPECT_EQ(utf8Strings(dynamic_cast<IEnum*>(uris.get())),
              (std::vector<std::string>{"file:///tmp/a", "file:///tmp/b%20c"}));
    EXPECT_FALSE(drop->hasFormat("string"));
    EXPECT_EQ(drop->getData("string"), nullptr);
}

// With exactly one path, stringEnum comes first and string second. The é is carried as its raw
// UTF-8 bytes C3 A9 rather than percent-escaped, unlike the space in the test above.
TEST(DataObjectToMultiFormatData, OneDroppedFileAlsoGivesTheSingleString) {
    P<CTestDataObject> object = createObject<CTestDataObject>(__FILE__, __LINE__);
    object->add(CF_HDROP, dropFilesMemory({u"/tmp/\u00E9"}));
    P<CDataObjectToMultiFormatData> drop = readDrop(object.get());
    EXPECT_EQ(formatsOf(drop.get()), (std::vector<std::string>{"stringEnum", "string"}));
    EXPECT_EQ(utf8Of(String(dynamic_cast<IString*>(drop->getData("string").get()))), "file:///tmp/\xC3\xA9");
}

// The URL record is added before the drop-files record, and only that record is used: the content
// type is uri, and the file list adds no stringEnum.
TEST(DataObjectToMultiFormatData, TheFirstContentTypeWins) {
    P<CTestDataObject> object = createObject<CTestDataObject>(__FILE__, __LINE__);
    object->add(u"UniformResourceLocatorW", utf16Bytes(u"http://example.org/"));
    object->add(CF_HDROP, dropFilesMemory({u"/tmp/a"}));
    P<CDataObjectToMultiFormatData> drop = readDrop(object.get());
    EXPECT_EQ(utf8Of(drop->getContentType()), "uri");
    EXPECT_EQ(formatsOf(drop.get()), (std::vector<std::string>{"string"}));
    EXPECT_EQ(utf8Of(String(dynamic_cast<IString*>(drop->getData("string").get()))), "http://example.org/");
}

// The record offers a medium mask that combines global memory with a stream. The reader must not
// call GetData for it at all (getDataCalls stays 0), which leaves a null content type and no
// formats.
TEST(DataObjectToMultiFormatData, OnlyGlobalMemoryRecordsAreRead) {
    P<CTestDataObject> object = createObject<CTestDataObject>(__FILE__, __LINE__);
    object->add(CF_HDROP, dropFilesMemory({u"/tmp/a"}), TYMED_HGLOBAL | TYMED_ISTREAM);
    P<CDataObjectToMultiFormatData> drop = readDrop(object.get());
    EXPECT_EQ(object->getDataCalls, 0);
    EXPECT_TRUE(drop->getContentType()->isNull());
    EXPECT_TRUE(formatsOf(drop.get()).empty());
}

// One malformed drop-files buffer; name becomes the generated test name.
struct MalformedDropCase {
    const char* name;
    std::vector<uint8_t> memory;
};

class DataObjectToMultiFormatDataMalformed : public ::testing::TestWithParam<MalformedDropCase> {};

// A malformed buffer may still produce an empty stringEnum, so that format is checked only if it
// is present. It must never yield paths or the single string.
TEST_P(DataObjectToMultiFormatDataMalformed, ReadsNoPathsAndDoesNotOverrun) {
    P<CTestDataObject> object = createObject<CTestDataObject>(__FILE__, __LINE__);
    object->add(CF_HDROP, GetParam().memory);
    P<CDataObjectToMultiFormatData> drop = readDrop(object.get());
    P<IBase> uris = drop->getData("stringEnum");
    if (uris) {
        EXPECT_TRUE(utf8Strings(dynamic_cast<IEnum*>(uris.get())).empty());
    }
    EXPECT_FALSE(drop->hasFormat("string"));
}

// The case names describe each buffer, and the lambda turns them into test names so that a failure
// shows which buffer broke. noPaths is built by the same helper with an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataObjectToMultiFormatDataMalformed,
    ::testing::Values(MalformedDropCase{"empty", {}}, MalformedDropCase{"shortHeader", {20, 0}},
                      MalformedDropCase{"offsetBeyondTheEnd", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
                      MalformedDropCase{"noPaths", dropFilesMemory({})}),
    [](const ::testing::TestParamInfo<MalformedDropCase>& info) { return std::string(info.param.name); });

// Keeps only the first 20 bytes, the DROPFILES header size, then appends a path with no terminator
// followed by one odd byte. The reader must stop at the end of the memory, and the expected text
// shows that the lone byte is still read as a final y.
TEST(DataObjectToMultiFormatData, AnUnterminatedPathEndsAtTheMemoryEnd) {
    std::vector<uint8_t> memory = dropFilesMemory({});
    memory.resize(20);
    std::vector<uint8_t> path = utf16Bytes(u"/tmp/x", false);
    memory.insert(memory.end(), path.begin(), path.end());
    memory.push_back('y');
    P<CTestDataObject> object = createObject<CTestDataObject>(__FILE__, __LINE__);
    object->add(CF_HDROP, memory);
    P<CDataObjectToMultiFormatData> drop = readDrop(object.get());
    EXPECT_EQ(utf8Of(String(dynamic_cast<IString*>(drop->getData("string").get()))), "file:///tmp/xy");
}

// The source carries a plain string under uri. Reading it back gives an equal but distinct string
// object, so the text comes from the URL format rather than from an object pointer to carried.
TEST(DataObjectToMultiFormatData, ADraggedURIComesBackFromTheURLFormatWhichIsReadFirst) {
    P<CTestMultiFormatData> source = createObject<CTestMultiFormatData>(__FILE__, __LINE__, String("uri"));
    P<IBase> carried = String("http://example.org/").get();
    source->add("string", carried.get());
    P<CMultiFormatDataToDataObject> object = createObject<CMultiFormatDataToDataObject>(__FILE__, __LINE__, source.get());
    P<CDataObjectToMultiFormatData> drop = readDrop(object.get());
    EXPECT_EQ(utf8Of(drop->getContentType()), "uri");
    EXPECT_EQ(formatsOf(drop.get()), (std::vector<std::string>{"string"}));
    EXPECT_NE(drop->getData("string").get(), carried.get());
    EXPECT_EQ(utf8Of(String(dynamic_cast<IString*>(drop->getData("string").get()))), "http://example.org/");
}

// Content type and format as offered, then as the reader must report them after the round trip.
struct NameCase {
    const char* contentType;
    const char* format;
    const char* readContentType;
    const char* readFormat;
};

class DataObjectToMultiFormatDataNames : public ::testing::TestWithParam<NameCase> {};

// An array has no text form, so it can only come back through an object pointer, and it must be
// the very same object, under names escaped as the table expects.
TEST_P(DataObjectToMultiFormatDataNames, NamesComeBackAsRegistered) {
    const NameCase& c = GetParam();
    P<CTestMultiFormatData> source = createObject<CTestMultiFormatData>(__FILE__, __LINE__, String(c.contentType));
    P<IBase> carried = CArray::create(__FILE__, __LINE__);
    source->add(c.format, carried.get());
    P<CMultiFormatDataToDataObject> object = createObject<CMultiFormatDataToDataObject>(__FILE__, __LINE__, source.get());
    P<CDataObjectToMultiFormatData> drop = readDrop(object.get());
    EXPECT_EQ(utf8Of(drop->getContentType()), c.readContentType);
    EXPECT_EQ(formatsOf(drop.get()), (std::vector<std::string>{c.readFormat}));
    EXPECT_EQ(drop->getData(c.readFormat).get(), carried.get());
}

// Unreserved characters pass through unchanged, a space becomes %20, and & and = become %26 and
// %3D. The registered names in the later tests use & and = to separate and assign fields.
INSTANTIATE_TEST_SUITE_P(Cases, DataObjectToMultiFormatDataNames,
                         ::testing::Values(NameCase{"aZ09-_.!~*'()", "x-_.!~*'()Y", "aZ09-_.!~*'()", "x-_.!~*'()Y"},
                                           NameCase{"private", "a b", "private", "a%20b"},
                                           NameCase{"a&b=c", "f&g", "a%26b%3Dc", "f%26g"}));

// Every case must give no formats: a payload naming another process, one naming an object that was
// never offered, the first 8 bytes of a payload, fields in the wrong order, a missing format
// field, and a field without =.
TEST(DataObjectToMultiFormatData, ObjectPointersThatAreNotOursAreIgnored) {
    P<IBase> offered = String("offered").get();
    win32::addOfferedObject(offered.get());
    P<IBase> neverOffered = String("never offered").get();
    const std::u16string name = u"peru.objectPtr:contentType=uri&format=string";
    std::vector<uint8_t> otherProcess = win32::makeObjectPointerPayload(GetCurrentProcessId() + 1, offered.get());
    std::vector<uint8_t> forged = win32::makeObjectPointerPayload(GetCurrentProcessId(), neverOffered.get());
    std::vector<uint8_t> oldLayout(otherProcess.begin(), otherProcess.begin() + 8);
    std::vector<uint8_t> good = win32::makeObjectPointerPayload(GetCurrentProcessId(), offered.get());
    struct Case {
        std::u16string name;
        std::vector<uint8_t> memory;
    };
    const Case cases[] = {
        {name, otherProcess},
        {name, forged},
        {name, oldLayout},
        {u"peru.objectPtr:format=string&contentType=uri", good},
        {u"peru.objectPtr:contentType=uri", good},
        {u"peru.objectPtr:contentType=uri&string", good},
    };
    for (const Case& c : cases) {
        P<CTestDataObject> object = createObject<CTestDataObject>(__FILE__, __LINE__);
        object->add(c.name, c.memory);
        P<CDataObjectToMultiFormatData> drop = readDrop(object.get());
        EXPECT_TRUE(formatsOf(drop.get()).empty()) << utf8Of(stringFromWChar(c.name.c_str()));
    }
    // Once the object is withdrawn, the same good payload under the proper name is ignored as
    // well.
    win32::removeOfferedObject(offered.get());
    P<CTestDataObject> withdrawn = createObject<CTestDataObject>(__FILE__, __LINE__);
    withdrawn->add(name, good);
    EXPECT_TRUE(formatsOf(readDrop(withdrawn.get()).get()).empty());
}

// A field is cut at the next &, so format is f, and the unknown extra field does not make the name
// invalid.
TEST(DataObjectToMultiFormatData, AFieldEndsAtTheNextAmpersand) {
    P<IBase> offered = String("offered").get();
    win32::addOfferedObject(offered.get());
    P<CTestDataObject> object = createObject<CTestDataObject>(__FILE__, __LINE__);
    object->add(u"peru.objectPtr:contentType=c&format=f&extra=1",
                win32::makeObjectPointerPayload(GetCurrentProcessId(), offered.get()));
    P<CDataObjectToMultiFormatData> drop = readDrop(object.get());
    EXPECT_EQ(utf8Of(drop->getContentType()), "c");
    EXPECT_EQ(formatsOf(drop.get()), (std::vector<std::string>{"f"}));
    win32::removeOfferedObject(offered.get());
}

// A 1500-character format name must come back complete, with no character lost.
TEST(DataObjectToMultiFormatData, LongRegisteredNamesAreReadWhole) {
    std::u16string longFormat(1500, u'x');
    P<IBase> offered = String("offered").get();
    win32::addOfferedObject(offered.get());
    P<CTestDataObject> object = createObject<CTestDataObject>(__FILE__, __LINE__);
    object->add(u"peru.objectPtr:contentType=c&format=" + longFormat,
                win32::makeObjectPointerPayload(GetCurrentProcessId(), offered.get()));
    P<CDataObjectToMultiFormatData> drop = readDrop(object.get());
    EXPECT_EQ(formatsOf(drop.get()), (std::vector<std::string>{std::string(1500, 'x')}));
    win32::removeOfferedObject(offered.get());
}

} // namespace
} // namespace peru::test
