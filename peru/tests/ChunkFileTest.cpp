/*
 * Tests a chunked container kept in a stream: a 16-byte file header holding an eight-byte
 * identifier and a content size, followed by chunks of a four-byte id, an eight-byte size and a
 * body, where a body can itself hold chunks. createChunkFile and addChunk write the container, and
 * the sizes are filled in once the chunk objects are released. openChunkFile, next, openChunk and
 * openChunkStream read it, with offsets counted from the start of the enclosing body. Writes and
 * removals inside one chunk move the bytes after them and resize every ancestor, while other open
 * streams keep finding their own bytes. Damaged sizes must throw CChunkFileError and leave the
 * stream untouched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "chunkFileTestSupport.h"
#include "peru/chf/CChunkFile.h"
#include "peru/chf/CChunkFileError.h"
#include "peru/chf/chunkId.h"

namespace chf {
namespace {

using test::Bytes;
using test::concat;
using test::Held;
using test::rawChunk;
using test::rawFile;

// Ids are built from four characters; the test just below checks that the first character lands in
// the lowest byte.
constexpr uint32_t VERS = makeChunkId("VERS");
constexpr uint32_t OUTR = makeChunkId("OUTR");
constexpr uint32_t AAAA = makeChunkId("AAAA");
constexpr uint32_t BBBB = makeChunkId("BBBB");
constexpr uint32_t TAIL = makeChunkId("TAIL");

// Passes the text length as a 32-bit count, so the helper only suits the short texts these tests
// write.
void writeText(IStream* stream, const std::string& text) {
    stream->write(text.data(), static_cast<int32_t>(text.size()));
}

// OUTR [AAAA "aaaa", BBBB "bbbb"], TAIL "tail"
Bytes nestedFile() {
    // Each inner chunk is 12 header bytes plus 4 body bytes, so OUTR's body is 32 bytes, OUTR
    // takes 44, TAIL takes 16 and the content size is 60.
    const Bytes outer = concat({rawChunk("AAAA", "aaaa"), rawChunk("BBBB", "bbbb")});
    return rawFile("NEST", concat({rawChunk("OUTR", outer), rawChunk("TAIL", "tail")}));
}

TEST(ChunkFileTest, ChunkIdsAreTheBytesInReadingOrder) {
    EXPECT_EQ(0x53524556u, VERS);
}

TEST(ChunkFileTest, CreatedFileGetsItsSizesWhenTheChunksClose) {
    Held<CMemStream> stream(new CMemStream);
    {
        // The file and chunk are released at the end of the block, which writes their sizes; only
        // after that is the stream compared.
        Held<CChunkFile> file(createChunkFile(stream.get(), "CRV--DIF"));
        Held<CChunkIterator> version(file->addChunk(VERS, 0));
        writeText(version.get(), "12345678");
    }
    const Bytes expected = rawFile("CRV--DIF", rawChunk("VERS", "12345678"));
    // 16 file-header bytes, 12 chunk-header bytes and 8 body bytes.
    ASSERT_EQ(36u, expected.size());
    EXPECT_EQ(expected, test::contentOf(stream.get()));
}

TEST(ChunkFileTest, AReservedBodyThatIsNeverWrittenHoldsZeros) {
    Held<CMemStream> stream(new CMemStream);
    {
        Held<CChunkFile> file(createChunkFile(stream.get(), "ZERO"));
        // The temporary is released at once, so VERS closes with its six reserved bytes never
        // written.
        Held<CChunkIterator>(file->addChunk(VERS, 6));
        Held<CChunkIterator> later(file->addChunk(AAAA, 0));
        writeText(later.get(), "x");
        // Seeking past the one written byte and writing again fills the gap with zeros, giving x,
        // four zeros, y.
        later->seek(5);
        writeText(later.get(), "y");
    }
    EXPECT_EQ(rawFile("ZERO", concat({rawChunk("VERS", Bytes(6, 0)), rawChunk("AAAA", Bytes{'x', 0, 0, 0, 0, 'y'})})),
              test::contentOf(stream.get()));
}

TEST(ChunkFileTest, IdentifierIsPaddedOrCutToEightBytes) {
    struct Case {
        const char* written;
        const char* read;
    };
    // Short identifiers are padded with zero bytes, longer ones are cut after eight, and an empty
    // one reads back empty.
    const Case cases[] = {{"ABCDE", "ABCDE"}, {"CRV--DIF", "CRV--DIF"}, {"ABCDEFGHIJ", "ABCDEFGH"}, {"", ""}};
    for (const Case& c : cases) {
        Held<CMemStream> stream(new CMemStream);
        // Released at once, so a file with no chunks is just the 16-byte header with a content
        // size of 0.
        Held<CChunkFile>(createChunkFile(stream.get(), c.written));
        const Bytes bytes = test::contentOf(stream.get());
        ASSERT_EQ(16u, bytes.size());
        std::string padded = c.read;
        padded.resize(8, '\0');
        EXPECT_EQ(0, std::memcmp(bytes.data(), padded.data(), 8)) << c.written;
        // openChunkFile starts at the stream's current position, so the stream is rewound first.
        stream->seek(0);
        Held<CChunkFile> file(openChunkFile(stream.get()));
        EXPECT_STREQ(c.read, file->getId());
        EXPECT_EQ(0, file->getSize());
        EXPECT_FALSE(file->next());
    }
}

TEST(ChunkFileTest, ChunksReadBackInOrderAndReadingChangesNothing) {
    // Reading must leave every byte as it was; this is checked after the file is released.
    const Bytes original = nestedFile();
    Held<CMemStream> stream(test::memStreamOf(original));
    {
        Held<CChunkFile> file(openChunkFile(stream.get()));
        EXPECT_STREQ("NEST", file->getId());
        ASSERT_TRUE(file->next());
        EXPECT_EQ(OUTR, file->getChunkId());
        // Offsets count from the start of the enclosing body, so the first chunk sits at 0.
        EXPECT_EQ(0, file->getChunkOffset());
        Held<CChunkIterator> outer(file->openChunk());
        ASSERT_TRUE(outer->next());
        EXPECT_EQ(AAAA, outer->getChunkId());
        Held<CChunkStream> a(outer->openChunkStream());
        EXPECT_EQ("aaaa", test::textOf(a.get()));
        ASSERT_TRUE(outer->next());
        EXPECT_EQ(BBBB, outer->getChunkId());
        // AAAA takes 12 header bytes plus 4 body bytes, so BBBB starts at 16.
        EXPECT_EQ(16, outer->getChunkOffset());
        EXPECT_FALSE(outer->next());
        // Once next has returned false, the offset reads 0 again.
        EXPECT_EQ(0, outer->getChunkOffset());
        ASSERT_TRUE(file->next());
        EXPECT_EQ(TAIL, file->getChunkId());
        EXPECT_EQ(4, file->getChunkSize());
        EXPECT_FALSE(file->next());
    }
    EXPECT_EQ(original, test::contentOf(stream.get()));
}

TEST(ChunkFileTest, WritingPastAChunkEndMovesWhatFollowsAndGrowsTheAncestors) {
    Held<CMemStream> stream(test::memStreamOf(nestedFile()));
    {
        Held<CChunkFile> file(openChunkFile(stream.get()));
        const int64_t fileSize = file->getSize();
        ASSERT_TRUE(file->next());
        Held<CChunkIterator> outer(file->openChunk());
        // TAIL is opened before the write so the test can check that its stream follows its bytes
        // when they move.
        ASSERT_TRUE(file->next());
        Held<CChunkStream> tail(file->openChunkStream());
        ASSERT_TRUE(outer->next());
        Held<CChunkStream> a(outer->openChunkStream());
        // Position 4 is AAAA's end; writing 10 bytes there grows its body from 4 to 14, OUTR's
        // body from 32 to 42 and the file content by 10.
        a->seek(4);
        writeText(a.get(), "0123456789");

        EXPECT_EQ(14, a->getSize());
        EXPECT_EQ(32 + 10, outer->getSize());
        EXPECT_EQ(fileSize + 10, file->getSize());
        EXPECT_EQ("tail", test::textOf(tail.get()));
        // The parent sees the open chunk's live size before its header is written.
        outer->rewind();
        ASSERT_TRUE(outer->next());
        EXPECT_EQ(14, outer->getChunkSize());
        ASSERT_TRUE(outer->next());
        Held<CChunkStream> b(outer->openChunkStream());
        // BBBB was moved 10 bytes later and still reads its own body.
        EXPECT_EQ("bbbb", test::textOf(b.get()));
    }
    const Bytes outer = concat({rawChunk("AAAA", "aaaa0123456789"), rawChunk("BBBB", "bbbb")});
    EXPECT_EQ(rawFile("NEST", concat({rawChunk("OUTR", outer), rawChunk("TAIL", "tail")})),
              test::contentOf(stream.get()));
}

TEST(ChunkFileTest, ARestShorterThanAHeaderEndsTheContent) {
    // AAAA takes 16 bytes; the 11 filler bytes after it are one short of a 12-byte chunk header,
    // so they are not read as a chunk.
    Bytes content = rawChunk("AAAA", "aaaa");
    content.resize(content.size() + 11, 0x55);
    Held<CMemStream> stream(test::memStreamOf(rawFile("REST", content)));
    Held<CChunkFile> file(openChunkFile(stream.get()));
    ASSERT_TRUE(file->next());
    EXPECT_FALSE(file->next());
}

TEST(ChunkFileTest, AddedChunkGoesBeforeTheCurrentOne) {
    Held<CMemStream> stream(test::memStreamOf(rawFile("ADD", concat({rawChunk("AAAA", "aaaa"), rawChunk("BBBB", "bbbb")}))));
    {
        Held<CChunkFile> file(openChunkFile(stream.get()));
        ASSERT_TRUE(file->next());
        // An open chunk that ends exactly where the new one goes keeps its size.
        Held<CChunkStream> a(file->openChunkStream());
        // Moving on makes BBBB the current chunk, and addChunk places the new chunk before it.
        ASSERT_TRUE(file->next());
        ASSERT_EQ(BBBB, file->getChunkId());
        {
            // Reserves 3 bytes; writing 4 grows the new chunk to 4.
            Held<CChunkIterator> added(file->addChunk(VERS, 3));
            writeText(added.get(), "new!");
            EXPECT_EQ(4, added->getSize());
        }
        EXPECT_EQ(BBBB, file->getChunkId());
        // BBBB now sits after AAAA (16 bytes) and VERS (12 + 4 bytes), at 32.
        EXPECT_EQ(32, file->getChunkOffset());
        EXPECT_FALSE(file->next());
        EXPECT_EQ(4, a->getSize());
        // Appending to AAAA grows it to 5 and shifts VERS and BBBB by one, as the final bytes
        // show.
        a->seek(4);
        writeText(a.get(), "+");

        file->rewind();
        std::vector<uint32_t> ids;
        while (file->next()) ids.push_back(file->getChunkId());
        EXPECT_EQ((std::vector<uint32_t>{AAAA, VERS, BBBB}), ids);
    }
    EXPECT_EQ(rawFile("ADD", concat({rawChunk("AAAA", "aaaa+"), rawChunk("VERS", "new!"), rawChunk("BBBB", "bbbb")})),
              test::contentOf(stream.get()));
}

TEST(ChunkFileTest, SeekChunkGoesBackToAnEarlierChunk) {
    Held<CMemStream> stream(test::memStreamOf(nestedFile()));
    Held<CChunkFile> file(openChunkFile(stream.get()));
    ASSERT_TRUE(file->next());
    // The offset is saved while OUTR is current; seekChunk back to it makes the next call to next
    // return OUTR again.
    const int64_t first = file->getChunkOffset();
    ASSERT_TRUE(file->next());
    ASSERT_EQ(TAIL, file->getChunkId());
    file->seekChunk(first);
    ASSERT_TRUE(file->next());
    EXPECT_EQ(OUTR, file->getChunkId());
    // Negative offsets and offsets past the content size are refused.
    EXPECT_THROW(file->seekChunk(-1), CChunkFileError);
    EXPECT_THROW(file->seekChunk(file->getSize() + 1), CChunkFileError);
}

TEST(ChunkFileTest, RemovingSpaceShrinksTheChunkAndItsAncestors) {
    Held<CMemStream> stream(test::memStreamOf(nestedFile()));
    {
        Held<CChunkFile> file(openChunkFile(stream.get()));
        ASSERT_TRUE(file->next());
        Held<CChunkIterator> outer(file->openChunk());
        ASSERT_TRUE(file->next());
        Held<CChunkStream> tail(file->openChunkStream());
        ASSERT_TRUE(outer->next());
        Held<CChunkStream> a(outer->openChunkStream());
        ASSERT_TRUE(outer->next());
        Held<CChunkStream> b(outer->openChunkStream());
        // Removing 2 bytes at position 1 of bbbb leaves bb and shrinks OUTR's body from 32 to 30,
        // while TAIL's stream still finds its bytes.
        b->seek(1);
        b->removeSpace(2);
        EXPECT_EQ("bb", test::textOf(b.get()));
        EXPECT_EQ(30, outer->getSize());
        // The chunk before the removed bytes keeps its size.
        EXPECT_EQ("aaaa", test::textOf(a.get()));
        EXPECT_EQ("tail", test::textOf(tail.get()));
        // Position 2 is the end of the 2-byte body, so removing even one byte there runs past it
        // and throws.
        b->seek(2);
        EXPECT_THROW(b->removeSpace(1), CChunkFileError);
    }
    const Bytes outer = concat({rawChunk("AAAA", "aaaa"), rawChunk("BBBB", "bb")});
    EXPECT_EQ(rawFile("NEST", concat({rawChunk("OUTR", outer), rawChunk("TAIL", "tail")})),
              test::contentOf(stream.get()));
}

TEST(ChunkFileTest, RemovingAWholeChunkDropsItAndLeavesItsHeaderAlone) {
    Held<CMemStream> stream(test::memStreamOf(nestedFile()));
    {
        Held<CChunkFile> file(openChunkFile(stream.get()));
        ASSERT_TRUE(file->next());
        Held<CChunkIterator> outer(file->openChunk());
        ASSERT_TRUE(outer->next());
        Held<CChunkStream> a(outer->openChunkStream());
        // Writing 5 bytes at position 0 of the 4-byte AAAA overwrites it and grows it to 5, which
        // moves BBBB to offset 17.
        writeText(a.get(), "AAAA+");
        ASSERT_TRUE(outer->next());
        ASSERT_EQ(BBBB, outer->getChunkId());
        Held<CChunkStream> b(outer->openChunkStream());
        // BBBB grows to 5 the same way before it is removed.
        writeText(b.get(), "grown");
        // Seeking the container to BBBB's offset and removing its 12 header bytes plus its body
        // takes out the whole chunk.
        outer->seek(outer->getChunkOffset());
        outer->removeSpace(12 + outer->getChunkSize());
        // A stream on the removed chunk reports isRemoved and throws on any later read.
        EXPECT_TRUE(b->isRemoved());
        EXPECT_THROW(test::textOf(b.get()), CChunkFileError);
        // With its current chunk gone, the container shows offset 0 and has no chunk left after
        // AAAA.
        EXPECT_EQ(0, outer->getChunkOffset());
        EXPECT_EQ(5, a->getSize());
        EXPECT_FALSE(outer->next());
    }
    EXPECT_EQ(rawFile("NEST", concat({rawChunk("OUTR", rawChunk("AAAA", "AAAA+")), rawChunk("TAIL", "tail")})),
              test::contentOf(stream.get()));
}

TEST(ChunkFileTest, ReadsStayInsideTheBody) {
    Held<CMemStream> stream(test::memStreamOf(nestedFile()));
    Held<CChunkFile> file(openChunkFile(stream.get()));
    ASSERT_TRUE(file->next());
    Held<CChunkIterator> outer(file->openChunk());
    ASSERT_TRUE(outer->next());
    Held<CChunkStream> a(outer->openChunkStream());
    char buffer[8];
    // Reading 3 bytes from position 2 of the 4-byte body would end at 5, past the body, so it
    // throws.
    a->seek(2);
    EXPECT_THROW(a->read(buffer, 3), CChunkFileError);
    // seek accepts a negative position, but reading or writing there throws.
    a->seek(-1);
    EXPECT_THROW(a->read(buffer, 1), CChunkFileError);
    EXPECT_THROW(a->write(buffer, 1), CChunkFileError);
    a->seek(0);
    // A negative count throws too, while a full read of 4 bytes from 0 succeeds and moves the
    // position to 4.
    EXPECT_THROW(a->read(buffer, -1), CChunkFileError);
    a->read(buffer, 4);
    EXPECT_EQ(4, a->getPosition());
}

TEST(ChunkFileTest, OpeningWithoutACurrentChunkFails) {
    Held<CMemStream> stream(test::memStreamOf(nestedFile()));
    Held<CChunkFile> file(openChunkFile(stream.get()));
    // A freshly opened file has no current chunk until next is called, so neither open call has
    // anything to open.
    EXPECT_THROW(file->openChunk(), CChunkFileError);
    EXPECT_THROW(file->openChunkStream(), CChunkFileError);
    // addChunk succeeds on a new file with no current chunk in other tests here, so this throw
    // comes with the negative reserve.
    EXPECT_THROW(file->addChunk(VERS, -1), CChunkFileError);
}

// Damaged files: every one gives the container's error or an honest end of
// the chunk list, and nothing is read outside the stream.
struct Corruption {
    const char* name;
    Bytes bytes;
    // True when openChunkFile itself must throw; otherwise the file opens and the error must come
    // while walking the chunks.
    bool openFails;
};

void PrintTo(const Corruption& corruption, std::ostream* out) {
    *out << corruption.name;
}

class ChunkFileCorruptionTest : public ::testing::TestWithParam<Corruption> {};

// Walks the whole tree, reading every body, as a reader of such files does.
void readAll(CChunkIterator* container, int depth) {
    while (container->next()) {
        // Every chunk is opened both as a container and as a body, so leaf bytes are parsed as
        // chunks too; the depth cap of 4 keeps that recursion bounded.
        if (depth < 4) {
            Held<CChunkIterator> child(container->openChunk());
            readAll(child.get(), depth + 1);
        }
        Held<CChunkStream> body(container->openChunkStream());
        test::textOf(body.get());
    }
}

TEST_P(ChunkFileCorruptionTest, GivesTheContainersError) {
    const Corruption& corruption = GetParam();
    Held<CMemStream> stream(test::memStreamOf(corruption.bytes));
    if (corruption.openFails) {
        EXPECT_THROW(openChunkFile(stream.get()), CChunkFileError);
        return;
    }
    Held<CChunkFile> file(openChunkFile(stream.get()));
    EXPECT_THROW(readAll(file.get(), 0), CChunkFileError);
    // A failed read must leave the stream's bytes unchanged.
    EXPECT_EQ(corruption.bytes, test::contentOf(stream.get()));
}

constexpr int64_t HUGE_SIZE = std::numeric_limits<int64_t>::max();

// Each size breaks one bound: 11 bytes is short of the 16-byte header; 14 claims one byte more
// than the 13-byte AAAA chunk; -12 - 1 puts a chunk's end (12 header bytes plus its size) one byte
// before its start; the huge sizes overflow an int64 once the header is added; INNR claims 2 bytes
// though OUTR's body ends after 1; and BIG! at body offset 13, plus its 12-byte header and
// HUGE_SIZE - 5, passes the int64 maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkFileCorruptionTest,
    ::testing::Values(
        Corruption{"Empty", {}, true},
        Corruption{"TruncatedFileHeader", test::truncated(rawFile("ABC", {}), 11), true},
        Corruption{"NegativeContentSize", test::rawFileSized("ABC", -2, rawChunk("AAAA", "a")), true},
        Corruption{"ContentPastTheEnd", test::rawFileSized("ABC", 14, rawChunk("AAAA", "a")), true},
        Corruption{"HugeContentSize", test::rawFileSized("ABC", HUGE_SIZE, rawChunk("AAAA", "a")), true},
        Corruption{"ChunkPastTheEnd", rawFile("ABC", test::rawChunkSized("AAAA", 3, Bytes{1, 2})), false},
        Corruption{"NegativeChunkSize", rawFile("ABC", test::rawChunkSized("AAAA", -12 - 1, Bytes{1, 2})), false},
        Corruption{"HugeChunkSize", rawFile("ABC", test::rawChunkSized("AAAA", HUGE_SIZE, Bytes{1, 2})), false},
        Corruption{"NestedChunkPastItsParent",
                   rawFile("ABC", concat({rawChunk("OUTR", test::rawChunkSized("INNR", 2, Bytes{1})), rawChunk("NEXT", Bytes{7, 7})})),
                   false},
        Corruption{"NestedSizeOverflow",
                   rawFile("ABC", rawChunk("OUTR", concat({rawChunk("INNR", Bytes{1}), test::rawChunkSized("BIG!", HUGE_SIZE - 5, Bytes{})}))),
                   false}),
    [](const ::testing::TestParamInfo<Corruption>& info) { return std::string(info.param.name); });

TEST(ChunkFileTest, AChunkPastTheEndIsReportedButEndsTheList) {
    // next still returns the overlong chunk with its stated size of 3, but the list then ends and
    // stays ended.
    Held<CMemStream> stream(test::memStreamOf(rawFile("ABC", test::rawChunkSized("AAAA", 3, Bytes{1, 2}))));
    Held<CChunkFile> file(openChunkFile(stream.get()));
    ASSERT_TRUE(file->next());
    EXPECT_EQ(3, file->getChunkSize());
    EXPECT_FALSE(file->next());
    EXPECT_FALSE(file->next());
}

TEST(ChunkFileTest, ZeroSizedChunksAreChunks) {
    // Both empty chunks count, and each opens as a container with no children.
    Held<CMemStream> stream(test::memStreamOf(rawFile("ZERO", concat({rawChunk("AAAA", ""), rawChunk("BBBB", "")}))));
    Held<CChunkFile> file(openChunkFile(stream.get()));
    int count = 0;
    while (file->next()) {
        Held<CChunkIterator> child(file->openChunk());
        EXPECT_FALSE(child->next());
        ++count;
    }
    EXPECT_EQ(2, count);
}

// A tree written with addChunk and write reads back chunk by chunk.
struct Node {
    uint32_t id;
    std::string body;
    std::vector<Node> children;
};

// Writes a node as a chunk with nothing reserved, so every body byte grows the chunk; inner nodes
// nest their children inside it.
void writeNode(CChunkIterator* container, const Node& node) {
    Held<CChunkIterator> chunk(container->addChunk(node.id, 0));
    // A node with no children is written as a leaf, including one generated as an inner node with
    // zero children, whose body is empty.
    if (node.children.empty()) {
        // Written in two pieces so the second one grows the open chunk again.
        const size_t half = node.body.size() / 2;
        writeText(chunk.get(), node.body.substr(0, half));
        writeText(chunk.get(), node.body.substr(half));
        return;
    }
    for (const Node& child : node.children) writeNode(chunk.get(), child);
}

// Follows the order writeNode used: a leaf's body is read whole, and an inner node is opened and
// must hold exactly its children.
void expectNode(CChunkIterator* container, const Node& node) {
    ASSERT_TRUE(container->next());
    EXPECT_EQ(node.id, container->getChunkId());
    if (node.children.empty()) {
        Held<CChunkStream> body(container->openChunkStream());
        EXPECT_EQ(node.body, test::textOf(body.get()));
        return;
    }
    Held<CChunkIterator> chunk(container->openChunk());
    for (const Node& child : node.children) expectNode(chunk.get(), child);
    EXPECT_FALSE(chunk->next());
}

Node randomTree(std::mt19937& random, int depth) {
    Node node{static_cast<uint32_t>(random()), {}, {}};
    // Depth 0 always gives a leaf, and other depths give a leaf one time in three, with a random
    // body of 0 to 299 bytes.
    if (depth == 0 || random() % 3 == 0) {
        node.body.resize(random() % 300);
        for (char& c : node.body) c = static_cast<char>(random());
        return node;
    }
    // 0 to 3 children; a node with 0 children reads back as an empty leaf.
    const int childCount = static_cast<int>(random() % 4);
    for (int index = 0; index < childCount; ++index) node.children.push_back(randomTree(random, depth - 1));
    return node;
}

TEST(ChunkFileTest, RandomTreesReadBackChunkByChunk) {
    // A fixed seed makes every run build the same 20 sets of trees.
    std::mt19937 random(20261217);
    for (int round = 0; round < 20; ++round) {
        std::vector<Node> roots;
        for (int index = 0; index < 3; ++index) roots.push_back(randomTree(random, 3));
        Held<CMemStream> stream(new CMemStream);
        {
            Held<CChunkFile> file(createChunkFile(stream.get(), "TREE"));
            for (const Node& node : roots) writeNode(file.get(), node);
        }
        stream->seek(0);
        Held<CChunkFile> file(openChunkFile(stream.get()));
        // The content size is everything after the 16-byte file header.
        EXPECT_EQ(stream->getSize() - 16, file->getSize());
        for (const Node& node : roots) expectNode(file.get(), node);
        EXPECT_FALSE(file->next());
    }
}

TEST(ChunkFileTest, AFileCanStartInsideAStream) {
    Held<CMemStream> stream(new CMemStream);
    writeText(stream.get(), "prefix");
    {
        // The header goes at the stream's current position, after the six prefix bytes, and
        // nothing before it is touched.
        Held<CChunkFile> file(createChunkFile(stream.get(), "IN"));
        Held<CChunkIterator> chunk(file->addChunk(AAAA, 0));
        writeText(chunk.get(), "x");
    }
    const Bytes bytes = test::contentOf(stream.get());
    EXPECT_EQ(concat({Bytes{'p', 'r', 'e', 'f', 'i', 'x'}, rawFile("IN", rawChunk("AAAA", "x"))}), bytes);
    // Reading must start at byte 6, where the header was written.
    stream->seek(6);
    Held<CChunkFile> file(openChunkFile(stream.get()));
    ASSERT_TRUE(file->next());
    EXPECT_EQ(AAAA, file->getChunkId());
}

} // namespace
} // namespace chf
