/*
 * Checks that CPeruFileStream lets the chunk-file reader and writer work over a file on disk,
 * opened by path, and over a framework stream. The fixture makes a private folder with mkdtemp and
 * writes test bytes into a file whose name holds a space, "%" and "#". It reads the file back to
 * show that opening it for reading leaves the bytes unchanged. Expected contents are built with
 * rawFile and rawChunk, and each opened object is kept in a Held wrapper.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "chunkFileTestSupport.h"
#include "peru/CEndOfStreamError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CMemoryIOStream.h"
#include "peru/chf/CChunkFile.h"
#include "peru/chf/CChunkFileError.h"
#include "peru/chf/CPeruFileStream.h"
#include "peru/chf/chunkId.h"

namespace chf {
namespace {

using test::Bytes;
using test::concat;
using test::Held;
using test::rawChunk;
using test::rawFile;

class PeruFileStreamTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place. On failure m_folder stays empty, and the destructor
    // then removes nothing.
    PeruFileStreamTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "peru-chf-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_folder = pattern;
    }
    ~PeruFileStreamTest() override {
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }

    // The path is widened byte by byte into UTF-16, which keeps its meaning only while the path is
    // ASCII.
    std::u16string fileWith(const Bytes& bytes) {
        const std::string path = m_folder + "/file %#1.crvlang";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return std::u16string(path.begin(), path.end());
    }

    Bytes fileBytes() {
        std::ifstream in(m_folder + "/file %#1.crvlang", std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string m_folder;
};

// A file with id "CRVLANG", a HEAD chunk "German", and a TEXT chunk that holds a KEY1 chunk
// "Hallo".
Bytes languageFile() {
    return rawFile("CRVLANG", concat({rawChunk("HEAD", "German"), rawChunk("TEXT", rawChunk("KEY1", "Hallo"))}));
}

TEST_F(PeruFileStreamTest, ReadsAChunkFileFromDisk) {
    const std::u16string path = fileWith(languageFile());
    Held<CPeruFileStream> stream(new CPeruFileStream(path.c_str(), 1));
    Held<CChunkFile> file(openChunkFile(stream.get()));
    EXPECT_STREQ("CRVLANG", file->getId());
    // The first next() lands on HEAD and the second on TEXT. Later, seekChunk(0) and next() go
    // back to HEAD.
    ASSERT_TRUE(file->next());
    ASSERT_TRUE(file->next());
    EXPECT_EQ(makeChunkId("TEXT"), file->getChunkId());
    Held<CChunkIterator> text(file->openChunk());
    ASSERT_TRUE(text->next());
    Held<CChunkStream> key(text->openChunkStream());
    EXPECT_EQ("Hallo", test::textOf(key.get()));
    file->seekChunk(0);
    ASSERT_TRUE(file->next());
    Held<CChunkStream> head(file->openChunkStream());
    EXPECT_EQ("German", test::textOf(head.get()));
}

TEST_F(PeruFileStreamTest, AMissingFileFailsInTheConstructor) {
    const std::u16string path = fileWith({}) + u".missing";
    // A missing file is reported by the constructor, before any chunk reading.
    EXPECT_THROW(new CPeruFileStream(path.c_str(), 1), peru::CFileNotFoundError);
}

TEST_F(PeruFileStreamTest, AFileShorterThanTheHeaderEndsInTheStreamsError) {
    // Truncated to 15 bytes, too short for the header. The failure comes from the stream as
    // CEndOfStreamError, not as a chunk-file error.
    const std::u16string path = fileWith(test::truncated(languageFile(), 15));
    Held<CPeruFileStream> stream(new CPeruFileStream(path.c_str(), 1));
    EXPECT_THROW(openChunkFile(stream.get()), peru::CEndOfStreamError);
}

TEST_F(PeruFileStreamTest, AFileOpenedForReadingIsNeverWritten) {
    const Bytes bytes = languageFile();
    const std::u16string path = fileWith(bytes);
    {
        Held<CPeruFileStream> stream(new CPeruFileStream(path.c_str(), 1));
        Held<CChunkFile> file(openChunkFile(stream.get()));
        ASSERT_TRUE(file->next());
        // Adding a chunk, writing and removing space all throw CChunkFileError, and the file on
        // disk keeps its original bytes.
        EXPECT_THROW(Held<CChunkIterator>(file->addChunk(makeChunkId("NEW!"), 2)), CChunkFileError);
        Held<CChunkStream> head(file->openChunkStream());
        EXPECT_THROW(head->write("x", 1), CChunkFileError);
        EXPECT_THROW(head->removeSpace(1), CChunkFileError);
    }
    EXPECT_EQ(bytes, fileBytes());
}

// Over a framework stream that can be written, chunks can be inserted: the
// stream grows with zero bytes and the tail moves behind the new chunk.
TEST_F(PeruFileStreamTest, WritesAndInsertsOverAnInputAndOutputStream) {
    // An empty memory stream that can be read and written, so chunks can be inserted.
    peru::P<peru::CMemoryIOStream> memory = peru::createMemoryIOStream(nullptr);
    {
        Held<CPeruFileStream> stream(new CPeruFileStream(memory.get()));
        Held<CChunkFile> file(createChunkFile(stream.get(), "CRVLANG"));
        {
            Held<CChunkIterator> text(file->addChunk(makeChunkId("TEXT"), 0));
            Held<CChunkIterator> key(text->addChunk(makeChunkId("KEY1"), 0));
            key->write("Hallo", 5);
        }
        // Rewinds and moves to TEXT; addChunk then puts HEAD before it. The expected bytes below
        // match languageFile, where HEAD comes first.
        file->rewind();
        ASSERT_TRUE(file->next());
        Held<CChunkIterator> head(file->addChunk(makeChunkId("HEAD"), 0));
        head->write("German", 6);
        // Growing the stream by 2^32 bytes past its size is refused with CChunkFileError.
        EXPECT_THROW(stream->extendTo(stream->getSize() + (int64_t{1} << 32)), CChunkFileError);
        head->seek(0);
        EXPECT_THROW(head->removeSpace(1), CChunkFileError);
    }
    // Once all the Held objects are gone, the memory stream holds exactly the bytes of
    // languageFile.
    const peru::P<peru::IMemoryBlock> block = memory->getMemoryBlock();
    EXPECT_EQ(languageFile(), Bytes(block->getData(), block->getData() + block->getSize()));
}

TEST_F(PeruFileStreamTest, ReadsThroughTheStreamAndRefusesWhatItCannotDo) {
    peru::P<peru::CMemoryIOStream> memory = peru::createMemoryIOStream(nullptr);
    memory->write("abc", 3);
    Held<CPeruFileStream> stream(new CPeruFileStream(memory.get()));
    // seek and read pass through to the memory stream. setSize and a null stream are refused with
    // CChunkFileError.
    stream->seek(1);
    char byte = 0;
    stream->read(&byte, 1);
    EXPECT_EQ('b', byte);
    EXPECT_THROW(stream->setSize(1), CChunkFileError);
    EXPECT_THROW(new CPeruFileStream(static_cast<peru::IStreamBase*>(nullptr)), CChunkFileError);
}

} // namespace
} // namespace chf
