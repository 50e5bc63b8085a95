// The tag factory's choice of tag class, the empty tag, the picture-type
// numbering, the genre list and the picture buffer helpers.

#include <gtest/gtest.h>

#include <filesystem>

#include "filetag/CEmptyFileTag.h"
#include "filetag/CFileTagFactory.h"
#include "filetag/ICoverArtFileTag.h"
#include "filetag/apetag/CAPETag.h"
#include "filetag/coverArtType.h"
#include "filetag/flactag/CFLACTag.h"
#include "filetag/getGenreNames.h"
#include "filetag/id3tag/CID3Tag.h"
#include "filetag/memoryBlocks.h"
#include "filetag/mp4tag/CMP4Tag.h"
#include "filetag/oggtag/COGGTag.h"
#include "filetag/opustag/COPUSTag.h"
#include "filetag/rifftag/CRIFFTag.h"
#include "filetag/wmatag/CWMATag.h"
#include "peru/CMemoryManager.h"
#include "peru/IString.h"
#include "peru/cast.h"
#include "tagTestSupport.h"

namespace filetag {
namespace {

using namespace test;

// Tests a tag's dynamic class; the address of each instance of this template goes into an
// ExtensionCase.
template <class T>
bool isA(const peru::P<IFileTag>& tag) {
    return dynamic_cast<T*>(tag.get()) != nullptr;
}

struct ExtensionCase {
    const char* name;
    bool (*expectedClass)(const peru::P<IFileTag>&);
    // The expected answer of isTagFile for the name; in the table only ".ape" expects false, even
    // though it still gets a CAPETag.
    bool tagFile;
};

class FileTagFactoryTest : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(FileTagFactoryTest, PicksTheTagClassByExtensionIgnoringCase) {
    const ExtensionCase cases[] = {
        {"a.mp3", &isA<id3tag::CID3Tag>, true},     {"a.MP3", &isA<id3tag::CID3Tag>, true},
        {"a.wav", &isA<rifftag::CRIFFTag>, true},   {"a.flac", &isA<flactag::CFLACTag>, true},
        {"a.ogg", &isA<oggtag::COGGTag>, true},     {"a.opus", &isA<opustag::COPUSTag>, true},
        {"a.wma", &isA<wmatag::CWMATag>, true},     {"a.asf", &isA<wmatag::CWMATag>, true},
        {"a.mp4", &isA<mp4tag::CMP4Tag>, true},     {"a.M4A", &isA<mp4tag::CMP4Tag>, true},
        {"a.aac", &isA<mp4tag::CMP4Tag>, true},     {"a.ape", &isA<apetag::CAPETag>, false},
    };
    const CFileTagFactory factory;
    for (const ExtensionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const peru::P<peru::IURI> uri = uriOf(folder.file(c.name));
        // Only file names are used here, and the extension decides the tag class.
        const peru::P<IFileTag> tag = factory.createFileTag(uri);
        ASSERT_TRUE(tag);
        EXPECT_TRUE(c.expectedClass(tag));
        // Every tag the factory creates is already open.
        EXPECT_TRUE(tag->isOpen());
        EXPECT_EQ(c.tagFile, factory.isTagFile(uri));
        // Each format's tag also offers pictures.
        EXPECT_TRUE(peru::tryCast<ICoverArtFileTag>(tag.get()));
    }
}

TEST_F(FileTagFactoryTest, UnknownExtensionsGiveNoTagUnlessEmptyTagsAreWanted) {
    const CFileTagFactory factory;
    for (const char* name : {"notes.txt", "noextension"}) {
        SCOPED_TRACE(name);
        // Without empty tags, an unknown extension, or no extension at all, gives a null tag and
        // is not a tag file.
        EXPECT_FALSE(factory.createFileTag(uriOf(folder.file(name))));
        EXPECT_FALSE(factory.isTagFile(uriOf(folder.file(name))));
    }
    // The true argument makes the factory return a CEmptyFileTag in place of null.
    const CFileTagFactory withEmptyTags(true);
    const peru::P<IFileTag> tag = withEmptyTags.createFileTag(uriOf(folder.file("notes.txt")));
    ASSERT_TRUE(isA<CEmptyFileTag>(tag));
    EXPECT_TRUE(tag->isOpen());
    EXPECT_EQ(255, tag->getSupportedFields());
    EXPECT_FALSE(tag->getURI());
    // The empty tag has no URI and drops any text that is set.
    tag->setTitle("ignored");
    EXPECT_TRUE(tag->getTitle()->isEmpty());
    // Unlike the format tags, it offers no pictures.
    EXPECT_FALSE(peru::tryCast<ICoverArtFileTag>(tag.get()));
    tag->close();
    EXPECT_FALSE(tag->isOpen());
}

TEST_F(FileTagFactoryTest, AnIgnoredSuffixIsCutOffTheExtension) {
    // "_TMP" matches regardless of case: "download.mp3_tmp" loses "_tmp" and is taken as an mp3.
    const CFileTagFactory factory(false, "_TMP");
    const peru::P<peru::IURI> uri = uriOf(folder.file("download.mp3_tmp"));
    EXPECT_TRUE(isA<id3tag::CID3Tag>(factory.createFileTag(uri)));
    EXPECT_TRUE(factory.isTagFile(uri));
    // Without the suffix setting, the same name is not a tag file.
    EXPECT_FALSE(CFileTagFactory().isTagFile(uri));
}

TEST_F(FileTagFactoryTest, TheServiceIsOneInstance) {
    // Both calls return the same object.
    EXPECT_EQ(CFileTagFactory::getInstance().get(), CFileTagFactory::getInstance().get());
}

TEST_F(FileTagFactoryTest, AMissingMp3GivesAnOpenEmptyTagWhoseSaveCreatesNoFile) {
    const std::string path = folder.file("missing.mp3");
    const peru::P<IFileTag> tag = CFileTagFactory::getInstance()->createFileTag(uriOf(path));
    ASSERT_TRUE(tag);
    // The tag for a missing file opens, but nothing set on it reads back, it keeps no picture, and
    // saving creates no file.
    EXPECT_TRUE(tag->isOpen());
    tag->setTitle("Title");
    tag->setTrackNumber("5/12");
    EXPECT_EQ("", utf8(tag->getTitle()));
    EXPECT_EQ("", utf8(tag->getTrackNumber()));
    const peru::P<ICoverArtFileTag> pictures(peru::tryCast<ICoverArtFileTag>(tag.get()));
    pictures->addCoverArt(blockOf(Fixtures::get().png()), mime("image/png"), 0);
    EXPECT_EQ(0, pictures->getCoverArtCount());
    tag->save();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FileTagFactoryTest, TheURIIsACopyAndAvailableBeforeOpen) {
    const peru::P<peru::IURI> uri = uriOf(folder.file("a.flac"));
    // A tag created directly, without the factory, is not opened.
    const peru::P<IFileTag> tag = peru::createObject<flactag::CFLACTag>(__FILE__, __LINE__, uri);
    EXPECT_FALSE(tag->isOpen());
    // getURI returns a separate object that is equal to the one passed in.
    EXPECT_NE(uri.get(), tag->getURI().get());
    EXPECT_TRUE(uri->equals(*tag->getURI()));
    // A tag that is not open reads an empty title.
    EXPECT_EQ("", utf8(tag->getTitle()));
}

TEST(PictureTypeTest, TypesMapToTheStandardNumbersAndBack) {
    // The standard number of framework type i is standard[i]: types 0, 1 and 2 become 3, 4 and 0,
    // and types 3 to 20 keep their numbers.
    const int standard[] = {3, 4, 0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    for (int type = 0; type <= 20; ++type) {
        EXPECT_EQ(standard[type], toStandardPictureType(type)) << type;
        EXPECT_EQ(type, fromStandardPictureType(standard[type])) << type;
    }
    // Framework types out of range give standard 0, and standard numbers out of range give
    // framework 2, the same as standard 0.
    EXPECT_EQ(0, toStandardPictureType(21));
    EXPECT_EQ(0, toStandardPictureType(-1));
    EXPECT_EQ(2, fromStandardPictureType(0));
    EXPECT_EQ(2, fromStandardPictureType(21));
    EXPECT_EQ(2, fromStandardPictureType(-3));
}

std::string nameAt(const peru::P<peru::IArray>& names, int position) {
    // Reads an array element as a framework string and returns it as UTF-8.
    return utf8(peru::String(peru::tryCast<peru::IString>(names->get(position))));
}

TEST(GenreNamesTest, HoldsTheFixedListInItsOrderAndSpelling) {
    const peru::P<peru::IArray> names = getGenreNames();
    // The list has 146 names, checked at both ends and at two inner positions.
    ASSERT_EQ(146, names->getSize());
    EXPECT_EQ("Blues", nameAt(names, 0));
    EXPECT_EQ("Hard Rock", nameAt(names, 79));
    EXPECT_EQ("Satire", nameAt(names, 109));
    EXPECT_EQ("Synthpop", nameAt(names, 145));
    std::vector<std::string> all;
    for (int i = 0; i < names->getSize(); ++i) all.push_back(nameAt(names, i));
    // These names are checked with the exact spelling they have in the list.
    for (const char* spelled : {"Psychadelic", "Bebob", "Trash Metal", "R&B", "Jazz+Funk", "Drum & Bass"})
        EXPECT_NE(all.end(), std::find(all.begin(), all.end(), spelled)) << spelled;
}

TEST(GenreNamesTest, EveryCallBuildsAnIndependentList) {
    const peru::P<peru::IArray> first = getGenreNames();
    const peru::P<peru::IArray> second = getGenreNames();
    // Each call returns a separate array, so removing from one leaves the other at 146 names with
    // "Blues" first.
    EXPECT_NE(first.get(), second.get());
    first->removeAt(0);
    EXPECT_EQ(146, second->getSize());
    EXPECT_EQ("Blues", nameAt(second, 0));
}

TEST(MemoryBlocksTest, BlocksComeFromTheManagerOrThePlainHeap) {
    // A zero size, a null source or a zero-length copy gives a null block.
    EXPECT_FALSE(allocateMemoryBlock(0, nullptr));
    EXPECT_FALSE(copyToMemoryBlock(nullptr, 4, nullptr));
    EXPECT_FALSE(copyToMemoryBlock("abc", 0, nullptr));
    const peru::P<peru::CMemoryManager> manager = peru::createObject<peru::CMemoryManager>(__FILE__, __LINE__, 30);
    // Copies work both with a manager and with none.
    const peru::P<peru::IMemoryBlock> block = copyToMemoryBlock("abcd", 4, manager.get());
    EXPECT_EQ("abcd", bytesOf(block));
    EXPECT_EQ("xy", bytesOf(copyToMemoryBlock("xy", 2, nullptr)));
}

TEST(MemoryBlocksTest, AWholeFileIsReadAndAnEmptyOneGivesNoBlock) {
    TempFolder folder;
    writeFile(folder.file("empty.png"), "");
    writeFile(folder.file("full.png"), Fixtures::get().png());
    // An empty file gives no block at all, not an empty one.
    EXPECT_FALSE(loadURIToMemoryBlock(uriOf(folder.file("empty.png")).get(), nullptr));
    EXPECT_EQ(Fixtures::get().png(), bytesOf(loadURIToMemoryBlock(uriOf(folder.file("full.png")).get(), nullptr)));
}

} // namespace
} // namespace filetag
