/*
 * Creates each name space through its factory and checks recorded conversions plus the contract of
 * the converter interface. Each `EdgeCase` runs its steps in order on one converter and compares
 * every result with the recorded identifier. Numbered cases therefore depend on the earlier steps.
 * The single tests cover the null converter's reported length, keys that keep their first
 * identifier, byte lengths, unknown kinds, engine strings with and without a version, reserved
 * names, interface ids with reference counts, and numbering that stays per converter.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "disc_filesystems/iso/CISOJolietNameConverter.h"
#include "disc_filesystems/iso/CISOJolietNameConverterFactory.h"
#include "disc_filesystems/iso/CISOJolietRestrictedNameConverterFactory.h"
#include "disc_filesystems/iso/CISOLevel1NameConverter.h"
#include "disc_filesystems/iso/CISOLevel1NameConverterFactory.h"
#include "disc_filesystems/iso/CISOLevel2NameConverterFactory.h"
#include "disc_filesystems/iso/CISONullNameConverterFactory.h"
#include "disc_filesystems/iso/CISORomeoNameConverterFactory.h"
#include "disc_filesystems/iso/CUDFRestrictedNameConverterFactory.h"
#include "nameConverterTestSupport.h"
#include "vlmx/INameConverterFactory.h"

using namespace nameConverterTest;

namespace {

enum class Space { Level1, Level2, Romeo, Joliet, JolietRestricted, Udf, Null };

// These three spaces write UCS-2 characters, so `convert` must read two bytes per character for
// them.
bool isWide(Space space) {
    return space == Space::Joliet || space == Space::JolietRestricted || space == Space::Udf;
}

// Returns a factory holding one reference that the caller must release.
vlmx::INameConverterFactory* createFactory(Space space) {
    switch (space) {
    case Space::Level1:
        return new CISOLevel1NameConverterFactory(manager());
    case Space::Level2:
        return new CISOLevel2NameConverterFactory(manager());
    case Space::Romeo:
        return new CISORomeoNameConverterFactory(manager());
    case Space::Joliet:
        return new CISOJolietNameConverterFactory(manager());
    case Space::JolietRestricted:
        return new CISOJolietRestrictedNameConverterFactory(manager());
    case Space::Udf:
        return new CUDFRestrictedNameConverterFactory(manager());
    case Space::Null:
        return new CISONullNameConverterFactory(manager());
    }
    // Reached only by a value outside the listed enumerators.
    return nullptr;
}

struct Release {
    void operator()(vlmx::IInterface* object) const { object->Release(); }
};
using ConverterPtr = std::unique_ptr<vlmx::INameConverter, Release>;

// The factory is released as soon as the converter exists. `convertersAndFactoriesAnswerTheirIds`
// shows that the converter outlives it.
ConverterPtr createConverter(Space space) {
    vlmx::INameConverterFactory* factory = createFactory(space);
    ConverterPtr converter(factory->createNameConverter());
    factory->Release();
    return converter;
}

struct Step {
    std::u16string name;
    int32_t kind;
    std::u16string expected;
};

struct EdgeCase {
    const char* title;
    Space space;
    std::vector<Step> steps;  // converted in order by one converter
};

// 35 letters and ".html" make 40 characters. Level 2 keeps 27 letters and ".HTM", which is 31
// characters before ";1", exactly its file limit.
const std::u16string kFortyCharacters = u"abcdefghijklmnopqrstuvwxyzabcdefghi.html";

// "Document1" to "Document3" all fold to "DOCUMENT", so later steps replace the last character
// with a number. The UDF case keeps 125 "n", a dot and "t", which is 127 characters before ";1".
const EdgeCase kEdgeCases[] = {
    {"level1 name without extension", Space::Level1, {{u"readme", 0, u"README.;1"}}},
    {"level1 jpeg shortened", Space::Level1, {{u"Letter.jpeg", 0, u"LETTER.JPG;1"}}},
    {"level1 mpeg shortened", Space::Level1, {{u"clip.MPEG", 0, u"CLIP.MPG;1"}}},
    {"level1 other long extension cut", Space::Level1, {{u"page.html", 0, u"PAGE.HTM;1"}}},
    {"level1 inner dot mapped", Space::Level1, {{u"archive.tar.gz", 0, u"ARCHIVE_.GZ;1"}}},
    {"level1 numbering",
     Space::Level1,
     {{u"Document1.txt", 0, u"DOCUMENT.TXT;1"},
      {u"Document2.txt", 0, u"DOCUMEN2.TXT;1"},
      {u"Document3.txt", 0, u"DOCUMEN3.TXT;1"}}},
    {"level1 folds code page letters", Space::Level1, {{u"Grüße.txt", 0, u"GRUSE.TXT;1"}}},
    {"level1 folds accented letters", Space::Level1, {{u"Ærø Çé", 1, u"ARO_CE"}}},
    {"level1 directory dot mapped", Space::Level1, {{u"my.dir", 1, u"MY_DIR"}}},
    {"level1 label cut to eleven", Space::Level1, {{u"My Holiday Pictures", 2, u"MY_HOLIDAY_"}}},
    {"level1 label dot is no d-character", Space::Level1, {{u"Disc 1.5", 2, u"DISC_1_5"}}},
    {"level2 long name", Space::Level2, {{kFortyCharacters, 0, u"ABCDEFGHIJKLMNOPQRSTUVWXYZA.HTM;1"}}},
    {"level2 short name whole", Space::Level2, {{u"archive.tar.gz", 0, u"ARCHIVE_TAR.GZ;1"}}},
    {"romeo keeps blanks, no version", Space::Romeo, {{u"read me.txt", 0, u"READ ME.TXT"}}},
    {"romeo leading blank", Space::Romeo, {{u" lead.txt", 0, u"_LEAD.TXT"}}},
    {"romeo directory keeps dots", Space::Romeo, {{u"my.dir", 1, u"MY.DIR"}}},
    {"romeo numbering without version",
     Space::Romeo,
     {{u"a?.txt", 0, u"A_.TXT"}, {u"a*.txt", 0, u"A_2.TXT"}, {u"a:.txt", 0, u"A_3.TXT"}}},
    {"joliet keeps case and brackets", Space::Joliet, {{u"a<b>.txt", 0, u"a<b>.txt;1"}}},
    {"restricted joliet maps brackets", Space::JolietRestricted, {{u"a<b>.txt", 0, u"a_b_.txt;1"}}},
    {"restricted joliet maps quote and bar", Space::JolietRestricted, {{u"\"x|y\"", 1, u"_x_y_"}}},
    {"joliet directory keeps dots", Space::Joliet, {{u"my.dir", 1, u"my.dir"}}},
    {"joliet maps separators", Space::Joliet, {{u"a;b:c?.txt", 0, u"a_b_c_.txt;1"}}},
    {"joliet numbering",
     Space::Joliet,
     {{u"Report.doc", 0, u"Report.doc;1"}, {u"Report.doc", 0, u"Report2.doc;1"}}},
    {"joliet label sixteen", Space::Joliet, {{u"Family Pictures 2024", 2, u"Family Pictures_"}}},
    {"udf longer names",
     Space::Udf,
     {{std::u16string(130, u'n') + u".txt", 0, std::u16string(125, u'n') + u".t;1"}}},
    {"null converter", Space::Null, {{u"anything.txt", 0, u"DUMMY"}, {u"other", 1, u"DUMMY"}}},
};


// Readable test names and parameter texts: the case's title.
template <class Case>
std::string titleOf(const testing::TestParamInfo<Case>& info) {
    // Replaces each character that is not a letter or digit with "_", so "level1 jpeg shortened"
    // becomes "level1_jpeg_shortened", a valid gtest name.
    std::string name;
    for (const char c : std::string(info.param.title))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

void PrintTo(const EdgeCase& edgeCase, std::ostream* out) {
    *out << edgeCase.title;
}

class NameConverterEdgeCases : public testing::TestWithParam<EdgeCase> {};

TEST_P(NameConverterEdgeCases, convertsAsRecorded) {
    const EdgeCase& edgeCase = GetParam();
    ConverterPtr converter = createConverter(edgeCase.space);
    ASSERT_TRUE(converter);
    // One key per step. Each element's address is a distinct key, so steps never share a stored
    // identifier.
    std::vector<int> keys(edgeCase.steps.size());
    for (size_t i = 0; i < edgeCase.steps.size(); ++i) {
        const Step& step = edgeCase.steps[i];
        bool ok = false;
        const std::u16string converted =
            convert(*converter, &keys[i], step.name, step.kind, isWide(edgeCase.space), &ok);
        EXPECT_TRUE(ok) << edgeCase.title << " step " << i;
        // The null converter reports 8 bytes but writes only its five letters.
        const std::u16string written =
            edgeCase.space == Space::Null ? converted.substr(0, step.expected.size()) : converted;
        EXPECT_EQ(narrow(written), narrow(step.expected)) << edgeCase.title << " step " << i;
        EXPECT_EQ(written, step.expected) << edgeCase.title << " step " << i;
        if (edgeCase.space == Space::Null) {
            EXPECT_EQ(converted.size(), 8u);
            // The three bytes after "DUMMY" fill up the reported length of 8, and each one reads
            // back as 0x7F.
            EXPECT_EQ(converted.substr(5), u"\x7F\x7F\x7F");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NameConverterEdgeCases, testing::ValuesIn(kEdgeCases), titleOf<EdgeCase>);

// The reported length is 8 even though the created string is only the five letters.
TEST(NameConverter, nullConverterReportsEightBytes) {
    ConverterPtr converter = createConverter(Space::Null);
    Name name(u"whatever");
    int key = 0;
    EXPECT_EQ(converter->getConvertedNameLength(&key, name.get(), 0), 8);
    vlmx::IString* created = converter->createConvertedName(&key, name.get(), 0);
    ASSERT_TRUE(created);
    EXPECT_STREQ(created->getText(), "DUMMY");
    created->Release();
}

// Reusing a key with another name and kind still returns the first identifier. A new key with the
// first name gets a different identifier, because the first one is already taken.
TEST(NameConverter, sameKeyKeepsItsNameWhateverNameComesLater) {
    for (Space space : {Space::Level1, Space::Level2, Space::Romeo, Space::Joliet, Space::Udf}) {
        ConverterPtr converter = createConverter(space);
        int key = 0;
        const std::u16string first = convert(*converter, &key, u"first.txt", 0, isWide(space));
        const std::u16string second = convert(*converter, &key, u"second.doc", 1, isWide(space));
        EXPECT_EQ(first, second);
        int otherKey = 0;
        EXPECT_NE(convert(*converter, &otherKey, u"first.txt", 0, isWide(space)), first);
    }
}

// Lengths are in bytes: "a.b;1" is five characters, so 10 bytes wide and 5 bytes at Level 1.
// Reusing `key` is fine because the Level 1 converter has not seen it yet.
TEST(NameConverter, lengthIsBytesOfTheIdentifier) {
    ConverterPtr joliet = createConverter(Space::Joliet);
    Name name(u"a.b");
    int key = 0;
    EXPECT_EQ(joliet->getConvertedNameLength(&key, name.get(), 0), 10);  // "a.b;1" in UCS-2
    ConverterPtr level1 = createConverter(Space::Level1);
    EXPECT_EQ(level1->getConvertedNameLength(&key, name.get(), 0), 5);
}

// Both an unknown positive kind (3) and a negative one are refused: the length query answers -1
// and `convertName` answers false.
TEST(NameConverter, unknownKindIsNotConverted) {
    ConverterPtr converter = createConverter(Space::Level1);
    Name name(u"x");
    int key = 0;
    EXPECT_EQ(converter->getConvertedNameLength(&key, name.get(), 3), -1);
    char buffer[16];
    EXPECT_FALSE(converter->convertName(&key, buffer, name.get(), -1));
}

// A file keeps its trailing dot without the version ("README."), while a directory of the same
// name gets no dot at all. `level1` is a raw pointer here, so it is released by hand.
TEST(NameConverter, createdNamesAreEngineStrings) {
    auto* level1 = new CISOLevel1NameConverter(manager());
    Name readme(u"readme");
    int key = 0;
    vlmx::IString* full = level1->createConvertedName(&key, readme.get(), 0);
    vlmx::IString* bare = level1->createConvertedNameWithoutVersion(&key, readme.get(), 0);
    ASSERT_TRUE(full && bare);
    EXPECT_STREQ(full->getText(), "README.;1");
    EXPECT_STREQ(bare->getText(), "README.");
    full->Release();
    bare->Release();
    int directoryKey = 0;
    vlmx::IString* directory = level1->createConvertedNameWithoutVersion(&directoryKey, readme.get(), 1);
    EXPECT_STREQ(directory->getText(), "README");
    directory->Release();
    level1->Release();

    ConverterPtr joliet = createConverter(Space::Joliet);
    Name bracket(u"a<b>.txt");
    vlmx::IString* wide = joliet->createConvertedName(&key, bracket.get(), 0);
    ASSERT_TRUE(wide);
    EXPECT_EQ(std::u16string(wide->getWideText()), u"a<b>.txt;1");  // native order
    wide->Release();
}

// Under the same key, `createConvertedName` ignores the new name and hands out the identifier
// already stored, as both narrow and wide text.
TEST(NameConverter, romeoKeepsCodePageLettersAndHandsThemOutAsText) {
    ConverterPtr romeo = createConverter(Space::Romeo);
    int key = 0;
    // convertName writes the Windows-1252 bytes; the engine string reads them back.
    EXPECT_EQ(convert(*romeo, &key, u"Grüße.txt", 0, false), u"GR\u00FC\u00DFE.TXT");
    Name name(u"ignored");
    vlmx::IString* created = romeo->createConvertedName(&key, name.get(), 0);
    ASSERT_TRUE(created);
    EXPECT_STREQ(created->getText(), "GRüßE.TXT");
    EXPECT_EQ(std::u16string(created->getWideText()), u"GRüßE.TXT");
    created->Release();
}

// A null manager is accepted by the Romeo and Joliet converters and the null factory, and each
// still returns a created string.
TEST(NameConverter, convertersWithoutManagerStillHandOutStrings) {
    auto* romeo = new CISORomeoNameConverter(nullptr);
    Name name(u"Grüße.txt");
    int key = 0;
    vlmx::IString* created = romeo->createConvertedName(&key, name.get(), 0);
    ASSERT_TRUE(created);
    EXPECT_STREQ(created->getText(), "GRüßE.TXT");
    created->Release();
    romeo->Release();

    auto* joliet = new CISOJolietNameConverter(nullptr, 1);
    vlmx::IString* wide = joliet->createConvertedNameWithoutVersion(&key, name.get(), 0);
    ASSERT_TRUE(wide);
    EXPECT_EQ(std::u16string(wide->getWideText()), u"Grüße.txt");
    wide->Release();
    joliet->Release();

    vlmx::INameConverterFactory* factory = new CISONullNameConverterFactory(nullptr);
    vlmx::INameConverter* null = factory->createNameConverter();
    factory->Release();
    vlmx::IString* dummy = null->createConvertedName(&key, name.get(), 1);
    ASSERT_TRUE(dummy);
    EXPECT_STREQ(dummy->getText(), "DUMMY");
    dummy->Release();
    null->Release();
}

// Romeo writes no version, so the form without a version equals the full identifier.
TEST(NameConverter, romeoWithoutVersionKeepsItsWholeName) {
    auto* romeo = new CISORomeoNameConverter(manager());
    Name name(u"song.mp3");
    int key = 0;
    vlmx::IString* created = romeo->createConvertedNameWithoutVersion(&key, name.get(), 0);
    ASSERT_TRUE(created);
    EXPECT_STREQ(created->getText(), "SONG.MP3");
    created->Release();
    romeo->Release();
}

// A reserved identifier counts as taken, so the first real "readme" is already numbered. The
// Joliet converter is reserved once through a big-endian wide buffer and once through a narrow
// string, and both names are avoided.
TEST(NameConverter, reservedNamesAreAvoided) {
    auto* level1 = new CISOLevel1NameConverter(manager());
    level1->reserveName("README.");
    int key = 0;
    EXPECT_EQ(convert(*level1, &key, u"readme", 0, false), u"README2.;1");
    level1->Release();

    auto* joliet = new CISOJolietNameConverter(manager(), 0);
    const std::u16string bigEndian = {0x4600, 0x4F00, 0x4F00, 0x2E00, 0x5400, 0x5800, 0x5400};  // "FOO.TXT"
    joliet->reserveName(bigEndian.c_str());
    joliet->reserveName("bar.txt");
    EXPECT_EQ(convert(*joliet, &key, u"FOO.TXT", 0, true), u"FOO2.TXT;1");
    int other = 0;
    EXPECT_EQ(convert(*joliet, &other, u"bar.txt", 0, true), u"bar2.txt;1");
    joliet->Release();
}

// A factory answers id 30 but not 29, while a converter answers 0 and 29 but not 30. A failed
// query clears `out`. Each successful query adds a reference, so the converter's count goes 3, 2,
// 1 as it is released.
TEST(NameConverter, convertersAndFactoriesAnswerTheirIds) {
    for (Space space : {Space::Level1, Space::Level2, Space::Romeo, Space::Joliet, Space::JolietRestricted,
                        Space::Udf, Space::Null}) {
        vlmx::INameConverterFactory* factory = createFactory(space);
        void* out = nullptr;
        EXPECT_TRUE(factory->QueryInterface(30, &out));
        EXPECT_EQ(out, factory);
        // Release answers the count left: the reference from `createFactory` remains after the
        // query's reference is dropped.
        EXPECT_EQ(factory->Release(), 1);
        EXPECT_FALSE(factory->QueryInterface(29, &out));
        EXPECT_EQ(out, nullptr);
        vlmx::INameConverter* converter = factory->createNameConverter();
        ASSERT_TRUE(converter);
        EXPECT_TRUE(converter->QueryInterface(0, &out));
        EXPECT_EQ(out, converter);
        EXPECT_TRUE(converter->QueryInterface(29, &out));
        EXPECT_FALSE(converter->QueryInterface(30, &out));
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(converter->Release(), 2);
        EXPECT_EQ(converter->Release(), 1);
        // The converter keeps the manager it got from the factory alive on its own.
        EXPECT_EQ(factory->Release(), 0);
        EXPECT_EQ(converter->Release(), 0);
    }
}

// Two converters from one factory keep separate sets of names, so both turn "readme" into
// "README.;1" without numbering, even under the same key address.
TEST(NameConverter, eachConverterOfAFactoryNumbersOnItsOwn) {
    vlmx::INameConverterFactory* factory = createFactory(Space::Level1);
    ConverterPtr first(factory->createNameConverter());
    ConverterPtr second(factory->createNameConverter());
    factory->Release();
    int key = 0;
    EXPECT_EQ(convert(*first, &key, u"readme", 0, false), u"README.;1");
    EXPECT_EQ(convert(*second, &key, u"readme", 0, false), u"README.;1");
}

}  // namespace
