// The multipart input stream: sizes and positions across parts, reading and
// skipping over part boundaries, seeking, and parts over streams that cannot
// seek.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "peru/CCastError.h"
#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CMultipartInStream.h"
#include "peru/CStringInStream.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru::test {
namespace {

// Reads the UTF-8 data as a C string, so the result ends at the first zero byte.
std::string text(const String& s) {
    return static_cast<const char*>(toUTF8String(s).getData());
}

// The stream is rewound after writing; otherwise its position would be at the end and a part built
// on it would read nothing.
P<CMemoryIOStream> memory(const std::string& bytes) {
    auto stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    stream->write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream->seekFromBegin(0);
    return stream;
}

// A forward-only stream (no ISeekableInStream).
P<IInStream> forwardOnly(const char* bytes) {
    return createObject<CStringInStream>(__FILE__, __LINE__, bytes);
}

// readSome may deliver fewer bytes than asked for, so the buffer is cut to the count it returns; a
// read near the end gives a shorter string.
std::string readSome(CMultipartInStream& stream, int32_t count) {
    std::string bytes(static_cast<size_t>(count), '\0');
    bytes.resize(static_cast<size_t>(stream.readSome(bytes.data(), count)));
    return bytes;
}

// Returns the message of a CException thrown by the call, or "no error" if the call returns
// normally. Exceptions not derived from CException pass through.
std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const CException& error) {
        return text(error.getMessage());
    }
    return "no error";
}

// read and skip need the full count and throw when it is not there, while readSome and skipSome
// just return what they managed, 0 here.
TEST(MultipartInStreamTest, AStreamWithoutPartsIsEmptyAndAtItsEnd) {
    auto stream = createObject<CMultipartInStream>(__FILE__, __LINE__);
    EXPECT_EQ(stream->getSize(), 0);
    EXPECT_EQ(stream->getPosition(), 0);
    EXPECT_TRUE(stream->isEndOfStream());
    char byte = 0;
    EXPECT_EQ(messageOf([&] { stream->read(&byte, 1); }), "Not enough data to read");
    EXPECT_EQ(stream->readSome(&byte, 1), 0);
    EXPECT_EQ(messageOf([&] { stream->skip(1); }), "Not enough data to skip");
    EXPECT_EQ(stream->skipSome(1), 0);
}

TEST(MultipartInStreamTest, ReadsAcrossPartsAndSeeksToPartBoundaries) {
    auto stream = createObject<CMultipartInStream>(__FILE__, __LINE__);
    stream->addPart(memory("0123456789"));
    // Offset 2 and length 5 take "abcde" out of "xxabcdeyy", so the size is 10 + 5 = 15, and
    // reading 12 bytes gives all of the first part plus "ab".
    stream->addPart(memory("xxabcdeyy"), 2, 5);
    EXPECT_EQ(stream->getSize(), 15);
    EXPECT_EQ(readSome(*stream, 12), "0123456789ab");
    EXPECT_EQ(stream->getPosition(), 12);

    struct SeekCase {
        int64_t target;
        int64_t position;
        const char* rest;
    };
    // Target 10 is the first byte of the second part and 15 is the end. Target 16 lies past the
    // end and lands on 15 without an error. Target 3 reads from the middle of the first part into
    // the second.
    const std::vector<SeekCase> cases = {
        {10, 10, "abcde"}, {15, 15, ""}, {3, 3, "3456789abcde"}, {16, 15, ""}, {0, 0, "0123456789abcde"},
    };
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(c.target);
        stream->seekFromBegin(c.target);
        EXPECT_EQ(stream->getPosition(), c.position);
        EXPECT_EQ(readSome(*stream, 100), c.rest);
        EXPECT_TRUE(stream->isEndOfStream());
        // Leaves the stream at its end before the next case, so each seek starts from a position
        // other than its target.
        stream->seekFromBegin(15);
    }
}

TEST(MultipartInStreamTest, SkipsAcrossPartsAndPassesOverEmptyParts) {
    auto stream = createObject<CMultipartInStream>(__FILE__, __LINE__);
    stream->addPart(memory("abc"));
    // An empty part adds no bytes. skip(4) passes "abc" and the empty part and also consumes "d",
    // which leaves position 4 on "e".
    stream->addPart(memory(""));
    stream->addPart(memory("defg"));
    stream->skip(4);
    EXPECT_EQ(stream->getPosition(), 4);
    EXPECT_EQ(readSome(*stream, 10), "efg");
    stream->seekFromBegin(3);
    EXPECT_EQ(readSome(*stream, 1), "d");
    stream->seekFromBegin(1);
    // The total is 3 + 0 + 4 = 7 bytes, so from position 1 skipSome can move only 6 of the 100
    // asked for.
    EXPECT_EQ(stream->skipSome(100), 6);
    // Eight bytes are more than the 7 in total, so skip throws instead of moving partway.
    EXPECT_EQ(messageOf([&] { stream->seekFromBegin(0); stream->skip(8); }), "Not enough data to skip");
}

TEST(MultipartInStreamTest, AWholeStreamPartKeepsTheSizeItHadWhenAdded) {
    auto source = memory(std::string(100, 'a'));
    auto stream = createObject<CMultipartInStream>(__FILE__, __LINE__);
    // Without an offset and length, the part records offset 0 and the source's size at the time of
    // adding, 100; bytes appended later fall outside the part.
    stream->addPart(source);
    source->seekFromEnd(0);
    source->write("more", 4);
    EXPECT_EQ(stream->getPart(0)->getOffset(), 0);
    EXPECT_EQ(stream->getPart(0)->getLength(), 100);
    EXPECT_EQ(stream->getSize(), 100);
    EXPECT_EQ(readSome(*stream, 200), std::string(100, 'a'));
}

TEST(MultipartInStreamTest, AForwardOnlyStreamCannotGoBackToAPartsStart) {
    P<IInStream> source = forwardOnly("0123456789012345678901234567890123456789");
    // The 40-byte source is moved to 30, past the part's start at 20. A stream that cannot seek
    // cannot go back there, and the error appears on getPosition, not on addPart.
    source->skip(30);
    auto stream = createObject<CMultipartInStream>(__FILE__, __LINE__);
    stream->addPart(source, 20, 5);
    EXPECT_EQ(messageOf([&] { stream->getPosition(); }), "Error make part current. Can't skip back");
}

TEST(MultipartInStreamTest, AForwardOnlyStreamIsSkippedToItsPart) {
    auto stream = createObject<CMultipartInStream>(__FILE__, __LINE__);
    stream->addPart(memory("<"));
    // The forward-only source is still at 0, so the stream skips 4 bytes forward to reach the part
    // and reads "456" before moving on to ">".
    stream->addPart(forwardOnly("0123456789"), 4, 3);
    stream->addPart(memory(">"));
    EXPECT_EQ(readSome(*stream, 100), "<456>");
}

TEST(MultipartInStreamTest, AStreamShorterThanItsPartEndsThatPartEarly) {
    auto stream = createObject<CMultipartInStream>(__FILE__, __LINE__);
    // The part claims 10 bytes, but its source has only 3; reading goes straight on to the next
    // part, with nothing filled in for the missing 7.
    stream->addPart(memory("abc"), 0, 10);
    stream->addPart(memory("def"));
    EXPECT_EQ(readSome(*stream, 100), "abcdef");
}

TEST(MultipartInStreamTest, MarkersReturnToTheirPosition) {
    auto stream = createObject<CMultipartInStream>(__FILE__, __LINE__);
    stream->addPart(memory("abc"));
    stream->addPart(memory("def"));
    stream->skip(2);
    // The marker holds the combined position 2. Reading "cde" crosses into the second part, and
    // resetting returns to the first part at "c".
    P<IStreamMarker> marker = stream->createMarker();
    EXPECT_EQ(readSome(*stream, 3), "cde");
    stream->resetToMarker(marker.get());
    EXPECT_EQ(readSome(*stream, 10), "cdef");
    // A marker made by a different stream type cannot be cast to this stream's marker and raises
    // CCastError.
    auto foreign = createObject<CMemoryIOStream::CMarker>(__FILE__, __LINE__, 0);
    EXPECT_THROW(stream->resetToMarker(foreign.get()), CCastError);
}

TEST(MultipartInStreamTest, InvalidPartsAndCountsAreRejected) {
    auto stream = createObject<CMultipartInStream>(__FILE__, __LINE__);
    // Rejected are a negative offset, a length of -2, a null stream, a negative read count, and
    // part index 1 when only part 0 exists.
    EXPECT_THROW(stream->addPart(memory("abc"), -1, 2), CInvalidArgError);
    EXPECT_THROW(stream->addPart(memory("abc"), 0, -2), CInvalidArgError);
    EXPECT_THROW(stream->addPart(nullptr), CInvalidArgError);
    stream->addPart(memory("abc"));
    char bytes[4] = {};
    EXPECT_THROW(stream->readSome(bytes, -1), CInvalidArgError);
    EXPECT_THROW(stream->getPart(1), CInvalidArgError);
}

} // namespace
} // namespace peru::test
