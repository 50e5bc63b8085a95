// Archives written by the zip writer, read back by the zip reader and by
// independent tools.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "peru/CEndOfStreamError.h"
#include "peru/ITimeManager.h"
#include "peru/archive/CArchiveException.h"
#include "peru/archive/zip/CZipInStream.h"
#include "peru/cast.h"
#include "tempFolderTestSupport.h"
#include "zipTestSupport.h"

namespace peru::test {
namespace {

using archive::CArchiveException;
using archive::IArchiveFileObject;

// The generator is seeded with the fixed value 7, so every call gives the same bytes and a failure
// can be repeated; each byte is the low eight bits of one draw.
std::string randomBytes(size_t size) {
    std::mt19937 generator(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = char(generator() & 0xff);
    return bytes;
}

// Built once and shared by every test here. The order matters: the parameterized test indexes it
// from 0 to 5, and the lookup tests expect entry 0 to be readme.txt holding "hello zip". Together
// the entries cover a commented file, a folder, a nested file, an empty file, 70000 random bytes
// and a UTF-8 name with a UTF-8 comment.
const std::vector<ZipFixtureEntry>& sampleEntries() {
    static const std::vector<ZipFixtureEntry> entries = {
        {"readme.txt", "hello zip", "plain comment"},
        {"docs/", "", ""},
        {"docs/deep/note.txt", std::string(5000, 'n'), ""},
        {"empty.bin", "", ""},
        {"random.bin", randomBytes(70000), ""},
        {"caf\xC3\xA9/\xE2\x82\xAC-\xE6\x97\xA5\xE6\x9C\xAC.txt", "unicode", "Kommentar \xC3\xBC\xC3\x9F \xE2\x9C\x93"},
    };
    return entries;
}

// Rewinds the enumeration and calls next index + 1 times, so index 0 takes one step and the result
// is the entry at that place in archive order.
IArchiveFileObject* entryAt(archive::zip::CZipReader& reader, int index) {
    reader.reset();
    P<IBase> item;
    for (int i = 0; i <= index; ++i) item = reader.next();
    return cast<IArchiveFileObject>(item.get());
}

// The parameter is an index into sampleEntries.
class ZipRoundTripTest : public ::testing::TestWithParam<size_t> {};

TEST_P(ZipRoundTripTest, EntryComesBackUnchanged) {
    const ZipFixtureEntry& expected = sampleEntries()[GetParam()];
    P<archive::zip::CZipReader> reader = readerOf(buildZip(sampleEntries(), 0));
    ASSERT_EQ(int(sampleEntries().size()), reader->getCount());
    IArchiveFileObject* entry = entryAt(*reader, int(GetParam()));
    // A trailing slash marks a folder entry; in the samples only "docs/" at index 1 has one.
    const bool folder = expected.name.back() == '/';

    // The URI path is the stored name with a leading slash, e.g. "docs/deep/note.txt" gives
    // "/docs/deep/note.txt".
    EXPECT_EQ("/" + expected.name, zipUtf8(entry->getURI()->getPath()));
    EXPECT_TRUE(entry->getURI()->isScheme(String("zipfile")));
    EXPECT_EQ(folder, entry->isFolder());
    EXPECT_EQ(folder, entry->isContainer());
    EXPECT_EQ(!folder, entry->isFile());
    EXPECT_EQ(int64_t(expected.data.size()), entry->getSize());
    EXPECT_EQ(expected.comment, zipUtf8(entry->getComment()));
    // The time of writing, not the entry object's time (1900).
    const int64_t now = getTimeManager()->getCurrentTimeMicros();
    // The tolerance is one day, 86400 seconds times 1000000 microseconds.
    EXPECT_LT(std::llabs(entry->getModifiedTimeMicros() - now), int64_t(86400) * 1000000);

    P<archive::IArchiveInStream> stream = reader->openEntry(entry->getURI());
    // A folder has no data to stream, so openEntry gives an empty pointer and the checks stop
    // here.
    if (folder) {
        EXPECT_FALSE(stream);
        return;
    }
    ASSERT_TRUE(stream);
    EXPECT_EQ(int64_t(expected.data.size()), stream->getSize());
    EXPECT_EQ(entry->getCompressedSize(), stream->getCompressedSize());
    EXPECT_EQ(expected.data, readAll(*stream));
    EXPECT_TRUE(stream->isEndOfStream());
    // After the whole entry is read, the position equals its uncompressed size, e.g. 5000 for
    // note.txt and 0 for empty.bin.
    EXPECT_EQ(int64_t(expected.data.size()), stream->getPosition());
    EXPECT_NO_THROW(stream->close());
    EXPECT_TRUE(stream->isClosed());
}

// Range(0, 6) yields 0 through 5, one case per sample entry; the upper bound must follow the
// number of entries in sampleEntries.
INSTANTIATE_TEST_SUITE_P(Entries, ZipRoundTripTest, ::testing::Range(size_t(0), size_t(6)));

TEST(ZipReaderTest, NamesFromTheEntryURIOnlyAndSeparatorsKept) {
    P<archive::zip::CZipReader> reader = readerOf(buildZip({{"a/b/c.txt", "x", ""}}));
    ASSERT_EQ(1, reader->getCount());
    IArchiveFileObject* entry = entryAt(*reader, 0);
    // The name is only the last segment of the path, while the path keeps every separator.
    EXPECT_EQ("c.txt", zipUtf8(entry->getName()));
    EXPECT_EQ("/a/b/c.txt", zipUtf8(entry->getURI()->getPath()));
    // The listed URI carries an "offset=" query, which is what lets the entry be opened by its
    // place in the archive rather than by its name.
    EXPECT_TRUE(zipUtf8(entry->getURI()->getQuery()).rfind("offset=", 0) == 0);
}

TEST(ZipWriterTest, EmptyArchiveHoldsOnlyTheEndRecord) {
    const std::string bytes = buildZip({});
    // An empty archive is only the 22-byte end-of-central-directory record with no comment, and it
    // starts with that record's signature.
    EXPECT_EQ(22u, bytes.size());
    EXPECT_EQ(0, bytes.compare(0, 4, "PK\x05\x06"));
    // No entries on this disk and in total.
    EXPECT_EQ(std::string(4, '\0'), bytes.substr(8, 4));
}

TEST(ZipReaderTest, EnumerationAndLookups) {
    int32_t declared = -1;
    // The second argument receives the entry count that open reports.
    P<archive::zip::CZipReader> reader = readerOf(buildZip(sampleEntries()), &declared);
    EXPECT_EQ(int32_t(sampleEntries().size()), declared);
    EXPECT_FALSE(reader->nextConst());
    EXPECT_EQ("application/zip", zipUtf8(reader->getMimeType().toString()));
    int listed = 0;
    while (reader->hasMoreElements()) {
        ASSERT_TRUE(reader->next());
        ++listed;
    }
    EXPECT_EQ(reader->getCount(), listed);
    // Past the end, next returns an empty pointer instead of throwing.
    EXPECT_FALSE(reader->next());

    // A name that is not listed, a folder and a null URI each give no stream.
    EXPECT_FALSE(reader->openEntry(entryURI("no/such.txt")));
    EXPECT_FALSE(reader->openEntry(entryURI("docs/")));
    EXPECT_FALSE(reader->openEntry(nullptr));
    // The query of a listed entry's URI does not disturb the lookup.
    P<archive::IArchiveInStream> stream = reader->openEntry(entryAt(*reader, 0)->getURI());
    ASSERT_TRUE(stream);
    EXPECT_EQ("hello zip", readAll(*stream));
}

// Entries are opened by their place in the archive, so no name is too long.
TEST(ZipReaderTest, LongNameIsListedAndOpens) {
    const std::string name(300, 'L');
    P<archive::zip::CZipReader> reader = readerOf(buildZip({{name, "data", ""}}));
    ASSERT_EQ(1, reader->getCount());
    P<archive::IArchiveInStream> stream = reader->openEntry(entryAt(*reader, 0)->getURI());
    ASSERT_TRUE(stream);
    EXPECT_EQ("data", readAll(*stream));
}

// "." segments go as the entry's URI drops them; the entry still opens by
// its own URI and by the path of that URI.
TEST(ZipReaderTest, DotSegmentsAreDroppedAsInTheEntryURI) {
    // Each replacement has the same length as the name it replaces: "a/x/b.txt" and "a/./b.txt"
    // both have 9 bytes, "x/c/" and "./c/" both have 4.
    const std::string bytes = renamed(renamed(buildZip({{"a/x/b.txt", "dotted", ""}, {"x/c/", "", ""}}), "a/x/b.txt",
                                              "a/./b.txt"),
                                      "x/c/", "./c/");
    P<archive::zip::CZipReader> reader = readerOf(bytes);
    ASSERT_EQ(2, reader->getCount());
    // "a/./b.txt" loses its "." segment and becomes "/a/b.txt"; "./c/" becomes the folder c.
    EXPECT_EQ("/a/b.txt", zipUtf8(entryAt(*reader, 0)->getURI()->getPath()));
    EXPECT_EQ("b.txt", zipUtf8(entryAt(*reader, 0)->getName()));
    EXPECT_TRUE(entryAt(*reader, 1)->isFolder());
    EXPECT_EQ("c", zipUtf8(entryAt(*reader, 1)->getName()));
    // The listed URI, which carries its query, and a plain path URI must both reach the same data.
    for (const P<IURI>& uri : {entryAt(*reader, 0)->getURI(), entryURI("a/b.txt")}) {
        P<archive::IArchiveInStream> stream = reader->openEntry(uri);
        ASSERT_TRUE(stream);
        EXPECT_EQ("dotted", readAll(*stream));
    }
}

TEST(ZipReaderTest, EntriesTheReaderDidNotListCannotBeOpened) {
    P<archive::zip::CZipReader> reader = readerOf(buildZip({{"a.txt", "data", ""}}));
    // This entry object is made here and never comes from the reader, so building a stream over it
    // must fail to locate it.
    P<IArchiveFileObject> stranger =
        createObject<archive::CArchiveFileObject>(__FILE__, __LINE__, *entryURI("a.txt"), String(""), -1);
    try {
        createObject<archive::zip::CZipInStream>(__FILE__, __LINE__, stranger, reader);
        FAIL() << "opened";
    } catch (const CArchiveException& error) {
        EXPECT_EQ("Error locating file in zip archive", zipUtf8(error.getMessage()));
        EXPECT_EQ("peru.archive.zip.exception", zipUtf8(error.getTitle()));
    }
}

TEST(ZipReaderTest, SecondEntryStreamEndsTheFirst) {
    P<archive::zip::CZipReader> reader = readerOf(buildZip(sampleEntries()));
    P<archive::IArchiveInStream> first = reader->openEntry(entryURI("readme.txt"));
    P<archive::IArchiveInStream> second = reader->openEntry(entryURI("docs/deep/note.txt"));
    ASSERT_TRUE(first && second);
    // The first stream must not hand out the second entry's data.
    EXPECT_TRUE(first->isClosed());
    char byte;
    EXPECT_EQ(0, first->readSome(&byte, 1));
    EXPECT_EQ(std::string(5000, 'n'), readAll(*second));
    first = nullptr;
    EXPECT_NO_THROW(second->close());
}

TEST(ZipReaderTest, ReadAndSkipKeepTheFrameworkContract) {
    P<archive::zip::CZipReader> reader = readerOf(buildZip(sampleEntries()));
    P<archive::IArchiveInStream> stream = reader->openEntry(entryURI("readme.txt"));
    ASSERT_TRUE(stream);
    // "hello zip" has 9 bytes: skipping 6 passes "hello ", the read takes "zip", then a skip at
    // the end returns 0 and a one-byte read throws.
    EXPECT_EQ(6, stream->skipSome(6));
    char text[3];
    stream->read(text, 3);
    EXPECT_EQ("zip", std::string(text, 3));
    EXPECT_EQ(0, stream->skipSome(10));
    EXPECT_THROW(stream->read(text, 1), CEndOfStreamError);
}

TEST(ZipWriterTest, WrittenFileIsCompleteAndAcceptedByIndependentReaders) {
    const bool haveUnzip = std::system("command -v unzip >/dev/null 2>&1") == 0;
    const bool havePython = std::system("command -v python3 >/dev/null 2>&1") == 0;
    // The test is skipped only when neither reader exists; otherwise each reader that is present
    // checks the file.
    if (!haveUnzip && !havePython) GTEST_SKIP() << "no independent zip reader";
    TempFolder folder;
    const std::string path = folder.file("out.zip");
    writerWith(sampleEntries())->writeTo(fileURI(path));
    // Only out.zip is left in the folder, with no leftover file beside it.
    EXPECT_EQ(std::vector<std::string>{"out.zip"}, folder.names());
    if (haveUnzip) {
        EXPECT_EQ(0, std::system(("unzip -tqq '" + path + "' >/dev/null").c_str()));
    }
    if (havePython) {
        // testzip returns the first damaged name, so the script exits 1 on damage, on a count
        // other than 6, or on wrong readme.txt bytes.
        const std::string check =
            "python3 -c \"import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
            "sys.exit(1 if z.testzip() or len(z.namelist())!=6 or z.read('readme.txt')!=b'hello zip' else 0)\" '" +
            path + "'";
        EXPECT_EQ(0, std::system(check.c_str()));
    }
}

TEST(ZipWriterTest, FailingTargetLeavesNoFile) {
    TempFolder folder;
    const std::string path = folder.file("missing/out.zip");
    // The parent folder "missing" does not exist, so the write throws, and no partial file may be
    // left behind.
    EXPECT_ANY_THROW(writerWith(sampleEntries())->writeTo(fileURI(path)));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(folder.names().empty());
}

TEST(ZipWriterTest, AddFileReadsFromDiskAndRaisesForMissingFiles) {
    TempFolder folder;
    writeFile(folder.file("in.txt"), "from disk");
    P<archive::zip::CZipWriter> writer = createObject<archive::zip::CZipWriter>(__FILE__, __LINE__);
    P<archive::IArchiveFileObject> entry =
        createObject<archive::CArchiveFileObject>(__FILE__, __LINE__, *entryURI("in.txt"), String(""), -1);
    // A missing source file throws when it is added, not later in writeTo.
    EXPECT_ANY_THROW(writer->addFile(entry, fileURI(folder.file("absent.txt"))));
    writer->addFile(entry, fileURI(folder.file("in.txt")));
    // The same entry object again replaces its data instead of adding a second entry.
    writer->addFile(entry, fileURI(folder.file("in.txt")));
    P<CMemoryIOStream> target = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    writer->writeTo(target);
    P<archive::zip::CZipReader> reader = readerOf(bytesOf(*target));
    // The repeated addFile of the same entry object leaves one entry.
    ASSERT_EQ(1, reader->getCount());
    P<archive::IArchiveInStream> stream = reader->openEntry(entryURI("in.txt"));
    ASSERT_TRUE(stream);
    EXPECT_EQ("from disk", readAll(*stream));
}

TEST(ZipWriterTest, ArchiveEntryObjectDescribesItsURI) {
    // The third argument becomes the modified time, while the size stays -1; the name is the last
    // path segment, and a trailing slash makes the entry a folder.
    archive::CArchiveFileObject file(*entryURI("a/b.txt"), String("c"), 42);
    archive::CArchiveFileObject folder(*entryURI("a/b/"), String(""), 42);
    EXPECT_EQ("b.txt", zipUtf8(file.getName()));
    EXPECT_EQ("b", zipUtf8(folder.getName()));
    EXPECT_TRUE(file.isFile());
    EXPECT_TRUE(folder.isFolder());
    EXPECT_EQ(-1, file.getSize());
    EXPECT_EQ(-1, file.getCompressedSize());
    EXPECT_EQ(42, file.getModifiedTimeMicros());
}

} // namespace
} // namespace peru::test
