// CDataInStream and CDataOutStream: the stream contract, the wire form of each
// typed value, round trips, forwarding and the resettable/seekable views, and
// the object reader on damaged, truncated and deeply nested input.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dataStreamTestSupport.h"
#include "peru/CEndOfStreamError.h"
#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CStreamClosedError.h"
#include "peru/CURI.h"
#include "peru/IResetableDataInStream.h"
#include "peru/IResetableDataOutStream.h"
#include "peru/ISeekableDataInStream.h"
#include "peru/ISeekableDataOutStream.h"
#include "peru/ISerializable.h"
#include "peru/cast.h"
#include "peru/stringConv.h"
#include "streamContractTests.h"

namespace peru::test {
namespace {

// The exact message the object reader raises when an object's fields or its closing bytes do not
// match what was written; the tests compare it in full.
const char SERIALIZATION_MESSAGE[] = "Error in object serialization.. write/read differ?";
// The four bytes the writer puts after every object's fields, as the "object" wire case shows. The
// mismatch test flips bits in them, and chainBytes appends one copy per nesting level.
const std::vector<uint8_t> TRAILER = {0x40, 0xE2, 0x01, 0x00};

// The left operand is taken by value, so the caller's vector is never changed and chains such as a
// + b + c build new vectors.
std::vector<uint8_t> operator+(std::vector<uint8_t> left, const std::vector<uint8_t>& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Building a std::string from a const char* stops at the first zero byte, so text with an embedded
// U+0000 comes back cut.
std::string textOf(const String& text) {
    return static_cast<const char*>(toUTF8String(text).getData());
}

// The contract over both wrappers, once around memory streams and once around
// plain streams that can neither reset nor seek.
struct DataStreamTraits {
    static constexpr bool checksClosed = true;
    static P<IInStream> makeInput(const std::vector<uint8_t>& bytes) { return dataInOf(bytes); }
    static P<IOutStream> makeOutput() {
        // The memory stream is kept in a static so writtenBytes can read it after the wrapper has
        // written. Each makeOutput replaces it, so writtenBytes always reads the latest output and
        // ignores its argument.
        lastOutput = createMemoryIOStream(nullptr);
        return createObject<CDataOutStream>(__FILE__, __LINE__, lastOutput);
    }
    static std::vector<uint8_t> writtenBytes(IOutStream*) { return bytesOf(lastOutput); }
    // Being static inline, there is one variable per traits type, so the two suites never share an
    // output.
    static inline P<CMemoryIOStream> lastOutput;
};

struct PlainDataStreamTraits {
    static constexpr bool checksClosed = true;
    static P<IInStream> makeInput(const std::vector<uint8_t>& bytes) {
        // The plain stream offers neither markers nor seeking, so the contract also runs against a
        // wrapper that can only forward plain reads.
        return createObject<CDataInStream>(__FILE__, __LINE__,
                                           createObject<CPlainInStream>(__FILE__, __LINE__, bytes));
    }
    static P<IOutStream> makeOutput() {
        lastOutput = createObject<CPlainOutStream>(__FILE__, __LINE__);
        return createObject<CDataOutStream>(__FILE__, __LINE__, lastOutput);
    }
    // As above, the bytes come from the most recent plain output, not from the argument.
    static std::vector<uint8_t> writtenBytes(IOutStream*) { return lastOutput->bytes(); }
    static inline P<CPlainOutStream> lastOutput;
};

// Runs the whole shared contract suite once for each traits type, under the prefixes DataStream
// and PlainDataStream.
INSTANTIATE_TYPED_TEST_SUITE_P(DataStream, StreamContractTest, DataStreamTraits);
INSTANTIATE_TYPED_TEST_SUITE_P(PlainDataStream, StreamContractTest, PlainDataStreamTraits);

// Writes through a fresh data stream over an empty memory stream and returns every byte produced,
// so each call starts from nothing.
std::vector<uint8_t> written(const std::function<void(IDataOutStream*)>& writeValues) {
    P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
    P<IDataOutStream> out = createObject<CDataOutStream>(__FILE__, __LINE__, target);
    writeValues(out);
    return bytesOf(target);
}

// A serialisable object with two fields and an optional child of its kind.
// skipName makes deserialize read one field fewer than serialize wrote.
class CNode : public CObject, public virtual ISerializable {
public:
    // The defaults -7 and "untouched" let a test see whether deserialize ran at all.
    CNode() = default;
    CNode(int32_t value, const String& name) : m_value(value), m_name(name) {}

    // The write order (value, name, child) is what deserialize must read back in the same order.
    void serialize(IDataOutStream* out) override {
        out->writeInt32(m_value);
        out->writeString(m_name);
        out->writeSerializable(m_child);
    }
    // The child is read into a new CNode that inherits skipName, so every level of a chain skips
    // the name alike. A null marker in the input makes readSerializable return null, which leaves
    // m_child empty.
    bool deserialize(IDataInStream* in) override {
        m_value = in->readInt32();
        if (!skipName) m_name = in->readString();
        P<CNode> child = createObject<CNode>(__FILE__, __LINE__);
        child->skipName = skipName;
        // readSerializable returns the target it was given when an object follows and null for the
        // null marker, as the round-trip and null-object tests check.
        m_child = in->readSerializable(child) ? child : nullptr;
        return true;
    }

    int32_t m_value = -7;
    String m_name = String("untouched");
    P<CNode> m_child;
    // When true, deserialize leaves the name bytes unread, so the reader meets them where it
    // expects the closing bytes.
    bool skipName = false;
};

// The wire form of a chain of nodes with the values 1, 2, ... and empty names.
std::vector<uint8_t> chainBytes(int depth) {
    std::vector<uint8_t> bytes;
    for (int level = 1; level <= depth; ++level)
        bytes = bytes + std::vector<uint8_t>{0x00, static_cast<uint8_t>(level), 0, 0, 0, 0, 0, 0, 0};
    // After the deepest level, 0x01 marks its child as null.
    bytes.push_back(0x01);
    // One trailer per level closes the objects from the innermost out. For depth 2 that is 9 + 9 +
    // 1 + 4 + 4 = 27 bytes.
    for (int level = 0; level < depth; ++level) bytes = bytes + TRAILER;
    return bytes;
}

// The table fixes the wire form. Integers and floats are little-endian. A narrow string is a
// four-byte count followed by its UTF-8 bytes, so "é" gives count 2 and C3 A9. A wide string
// counts UTF-16 units, so the emoji's surrogate pair counts 2. Null and empty strings both give
// count zero. A null object or URI is the single byte 1. A URI is 0 followed by its text as a
// string, and an object is 0, then its fields, then the trailer.
TEST(DataStreamTest, EachValueHasItsWireForm) {
    struct Case {
        const char* name;
        std::function<void(IDataOutStream*)> writeValue;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"int8 -1", [](IDataOutStream* out) { out->writeInt8(-1); }, {0xFF}},
        {"int16 -2", [](IDataOutStream* out) { out->writeInt16(-2); }, {0xFE, 0xFF}},
        {"int32 1", [](IDataOutStream* out) { out->writeInt32(1); }, {0x01, 0, 0, 0}},
        {"int64", [](IDataOutStream* out) { out->writeInt64(0x0102030405060708); },
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"uint8", [](IDataOutStream* out) { out->writeUInt8(0xAB); }, {0xAB}},
        {"uint16", [](IDataOutStream* out) { out->writeUInt16(0xABCD); }, {0xCD, 0xAB}},
        {"uint32", [](IDataOutStream* out) { out->writeUInt32(0xDEADBEEF); }, {0xEF, 0xBE, 0xAD, 0xDE}},
        {"uint64", [](IDataOutStream* out) { out->writeUInt64(0x8000000000000001); },
         {1, 0, 0, 0, 0, 0, 0, 0x80}},
        {"int", [](IDataOutStream* out) { out->writeInt(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"uint", [](IDataOutStream* out) { out->writeUInt(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
        {"float 1", [](IDataOutStream* out) { out->writeFloat(1.0f); }, {0, 0, 0x80, 0x3F}},
        {"double 1", [](IDataOutStream* out) { out->writeDouble(1.0); },
         {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"bool false", [](IDataOutStream* out) { out->writeBool(false); }, {0}},
        {"bool true", [](IDataOutStream* out) { out->writeBool(true); }, {1}},
        {"empty string", [](IDataOutStream* out) { out->writeString(String()); }, {0, 0, 0, 0}},
        {"null string", [](IDataOutStream* out) { out->writeString(String(null)); }, {0, 0, 0, 0}},
        {"e acute", [](IDataOutStream* out) { out->writeString(String(u"\u00E9")); },
         {2, 0, 0, 0, 0xC3, 0xA9}},
        {"wide ab", [](IDataOutStream* out) { out->writeWString(String("ab")); },
         {2, 0, 0, 0, 0x61, 0, 0x62, 0}},
        {"wide surrogates", [](IDataOutStream* out) { out->writeWString(String(u"\U0001F600")); },
         {2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}},
        {"null wide string", [](IDataOutStream* out) { out->writeWString(String(null)); }, {0, 0, 0, 0}},
        {"null object", [](IDataOutStream* out) { out->writeSerializable(nullptr); }, {1}},
        {"null uri", [](IDataOutStream* out) { out->writeURI(nullptr); }, {1}},
        {"uri", [](IDataOutStream* out) {
             P<CURI> uri = createObject<CURI>(__FILE__, __LINE__, String("a:b"));
             out->writeURI(uri);
         },
         {0, 3, 0, 0, 0, 'a', ':', 'b'}},
        {"object", [](IDataOutStream* out) {
             P<CNode> node = createObject<CNode>(__FILE__, __LINE__, 5, String("x"));
             out->writeSerializable(node);
         },
         std::vector<uint8_t>{0, 5, 0, 0, 0, 1, 0, 0, 0, 'x', 1} + TRAILER},
    };
    for (const Case& c : cases) {
        // Names the failing row, since all rows share one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bytes, written(c.writeValue));
    }
}

// Every extreme is written in one stream and read back in the same order; the final end-of-stream
// check shows no type wrote more bytes than it reads.
TEST(DataStreamTest, IntegersRoundTripAtTheirLimits) {
    const std::vector<uint8_t> bytes = written([](IDataOutStream* out) {
        out->writeInt8(std::numeric_limits<int8_t>::min());
        out->writeInt16(std::numeric_limits<int16_t>::min());
        out->writeInt32(std::numeric_limits<int32_t>::min());
        out->writeInt64(std::numeric_limits<int64_t>::min());
        out->writeUInt8(0xFF);
        out->writeUInt16(0xFFFF);
        out->writeUInt32(0xFFFFFFFF);
        out->writeUInt64(std::numeric_limits<uint64_t>::max());
        // writeInt and writeUInt take four bytes each, as their wire cases show, so the 32-bit
        // limits are the ones tested.
        out->writeInt(std::numeric_limits<int32_t>::max());
        out->writeUInt(0x80000000);
    });
    P<CDataInStream> in = dataInOf(bytes);
    EXPECT_EQ(std::numeric_limits<int8_t>::min(), in->readInt8());
    EXPECT_EQ(std::numeric_limits<int16_t>::min(), in->readInt16());
    EXPECT_EQ(std::numeric_limits<int32_t>::min(), in->readInt32());
    EXPECT_EQ(std::numeric_limits<int64_t>::min(), in->readInt64());
    EXPECT_EQ(0xFF, in->readUInt8());
    EXPECT_EQ(0xFFFF, in->readUInt16());
    EXPECT_EQ(0xFFFFFFFFu, in->readUInt32());
    EXPECT_EQ(std::numeric_limits<uint64_t>::max(), in->readUInt64());
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), in->readInt());
    EXPECT_EQ(0x80000000u, in->readUInt());
    EXPECT_TRUE(in->isEndOfStream());
}

TEST(DataStreamTest, SignedAndUnsignedShareTheirBytes) {
    // The 15 bytes split as 1 + 2 + 4 + 8. FE FF read little-endian is -2, four FF bytes read
    // unsigned are 0xFFFFFFFF, and eight FF bytes read signed are -1.
    P<CDataInStream> in = dataInOf({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(0xFF, in->readUInt8());
    EXPECT_EQ(-2, in->readInt16());
    EXPECT_EQ(0xFFFFFFFFu, in->readUInt());
    EXPECT_EQ(-1, in->readInt64());
}

// The signbit checks are needed because -0.0 == 0.0 holds. NaN never equals itself, so it is
// written last and checked with isnan.
TEST(DataStreamTest, FloatingPointValuesRoundTripBitForBit) {
    const double doubles[] = {0.0, -0.0, 1.5, -1e300, std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::max()};
    const float floats[] = {0.0f, -0.0f, 3.25f, -1e30f, std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::infinity()};
    const std::vector<uint8_t> bytes = written([&](IDataOutStream* out) {
        for (double value : doubles) out->writeDouble(value);
        for (float value : floats) out->writeFloat(value);
        out->writeDouble(std::numeric_limits<double>::quiet_NaN());
    });
    P<CDataInStream> in = dataInOf(bytes);
    for (double value : doubles) {
        const double got = in->readDouble();
        EXPECT_EQ(value, got);
        EXPECT_EQ(std::signbit(value), std::signbit(got));
    }
    for (float value : floats) {
        const float got = in->readFloat();
        EXPECT_EQ(value, got);
        EXPECT_EQ(std::signbit(value), std::signbit(got));
    }
    EXPECT_TRUE(std::isnan(in->readDouble()));
}

TEST(DataStreamTest, BoolTakesAnyNonZeroByteAsTrue) {
    // Only 0x00 reads as false; 0x01, 0x07 and 0xFF all read as true.
    P<CDataInStream> in = dataInOf({0x00, 0x01, 0x07, 0xFF});
    EXPECT_FALSE(in->readBool());
    EXPECT_TRUE(in->readBool());
    EXPECT_TRUE(in->readBool());
    EXPECT_TRUE(in->readBool());
}

// Each text is written in both forms, one after the other, and read back in the same pairs. The
// embedded zero shows that the count, not a terminator, ends a string.
TEST(DataStreamTest, StringsRoundTripInBothForms) {
    const String texts[] = {String(), String("plain ASCII"), String(u"\u00E9t\u00E9 \u4E2D\u6587"),
                            String(u"emoji \U0001F600 end"), String(u"embedded\u0000zero")};
    const std::vector<uint8_t> bytes = written([&](IDataOutStream* out) {
        for (const String& text : texts) {
            out->writeString(text);
            out->writeWString(text);
        }
    });
    P<CDataInStream> in = dataInOf(bytes);
    for (const String& text : texts) {
        // textOf stops at a zero byte, so the trace for the last text shows only its start.
        SCOPED_TRACE(textOf(text));
        const String utf8 = in->readString();
        // Even the empty String must come back as an empty string, not as null.
        EXPECT_FALSE(utf8->isNull());
        EXPECT_TRUE(utf8 == text);
        const String utf16 = in->readWString();
        EXPECT_FALSE(utf16->isNull());
        EXPECT_TRUE(utf16 == text);
    }
    EXPECT_TRUE(in->isEndOfStream());
}

TEST(DataStreamTest, ReadStringOrNullNeedsAllFourCountBytes) {
    {
        // With only two of the four count bytes, readStringOrNull gives null and consumes them,
        // while readString raises the end-of-stream error.
        P<CDataInStream> in = dataInOf({0x02, 0x00});
        EXPECT_TRUE(in->readStringOrNull()->isNull());
        EXPECT_TRUE(in->isEndOfStream());
    }
    {
        P<CDataInStream> in = dataInOf({0x02, 0x00});
        EXPECT_THROW(in->readString(), CEndOfStreamError);
    }
    {
        // Empty input also gives null rather than an error.
        P<CDataInStream> in = dataInOf({});
        EXPECT_TRUE(in->readStringOrNull()->isNull());
    }
    {
        // "hi" is followed by a zero count, which must read as a non-null empty string, unlike
        // missing count bytes.
        P<CDataInStream> in = dataInOf({0x02, 0, 0, 0, 'h', 'i', 0, 0, 0, 0});
        EXPECT_EQ("hi", textOf(in->readStringOrNull()));
        const String empty = in->readStringOrNull();
        EXPECT_FALSE(empty->isNull());
        EXPECT_EQ("", textOf(empty));
    }
    {
        // Once all four count bytes are there, missing content is an error even for the OrNull
        // form: the count is 5 but only 2 bytes follow.
        P<CDataInStream> in = dataInOf({0x05, 0, 0, 0, 'h', 'i'});
        EXPECT_THROW(in->readStringOrNull(), CEndOfStreamError);
    }
}

// Counts that announce more than the input holds end with the end-of-stream
// error after the bytes that were there; counts that no buffer can hold are
// refused before anything is allocated.
TEST(DataStreamTest, StringCountsAreCheckedAgainstTheInput) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool wide;
        bool endOfStream; // else a CStreamError other than end of stream
    };
    // A narrow count of 0x7FFFFFFE is tried against the input, while 0x7FFFFFFF and above are
    // refused outright. Wide counts double into bytes: 0x3FFFFFFF units is 0x7FFFFFFE bytes and is
    // tried, while 0x80000000 and 0xFFFFFFFF units are refused. The odd-length wide case is three
    // bytes for three units.
    const Case cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF, 'a'}, false, false},
        {{0xFF, 0xFF, 0xFF, 0x7F, 'a'}, false, false},
        {{0xFE, 0xFF, 0xFF, 0x7F, 'a'}, false, true},
        {{0x00, 0x00, 0x10, 0x00, 'a'}, false, true},
        {{0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, true, false},
        {{0x00, 0x00, 0x00, 0x80, 'a', 0}, true, false},
        {{0xFF, 0xFF, 0xFF, 0x3F, 'a', 0}, true, true},
        {{0x03, 0x00, 0x00, 0x00, 'a', 0, 'b'}, true, true},
        {{0x01, 0x00, 0x00}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count byte 3 " << int(c.bytes.back()) << " wide " << c.wide);
        P<CDataInStream> in = dataInOf(c.bytes);
        // The end-of-stream handler comes first; it is itself a CStreamError, so in the other
        // order the general handler would take it.
        try {
            if (c.wide) in->readWString(); else in->readString();
            FAIL() << "no error";
        } catch (const CEndOfStreamError&) {
            EXPECT_TRUE(c.endOfStream);
            // After an end-of-stream failure, the bytes that were present have been consumed.
            EXPECT_TRUE(in->isEndOfStream());
        } catch (const CStreamError&) {
            EXPECT_FALSE(c.endOfStream);
        }
    }
}

TEST(DataStreamTest, TypedReadsAtTheEndFailAndKeepWhatTheyConsumed) {
    // Three bytes cannot form an int32. The read fails and still uses up all three.
    P<CDataInStream> in = dataInOf({1, 2, 3});
    EXPECT_THROW(in->readInt32(), CEndOfStreamError);
    EXPECT_TRUE(in->isEndOfStream());
    P<CDataInStream> empty = dataInOf({});
    EXPECT_THROW(empty->readBool(), CEndOfStreamError);
    EXPECT_THROW(empty->readDouble(), CEndOfStreamError);
    EXPECT_THROW(empty->readURI(), CEndOfStreamError);
    // On empty input the marker byte is missing, so the end-of-stream error comes before the null
    // target could be refused.
    EXPECT_THROW(empty->readSerializable(nullptr), CEndOfStreamError);
}

TEST(DataStreamTest, ErrorsOfTheWrappedStreamPassThrough) {
    // Both wrappers share one memory stream. Closing through the input wrapper closes that stream,
    // so the output wrapper reports closed too.
    P<CMemoryIOStream> stream = memoryStreamOf({1, 2, 3, 4});
    P<CDataInStream> in = createObject<CDataInStream>(__FILE__, __LINE__, stream);
    P<CDataOutStream> out = createObject<CDataOutStream>(__FILE__, __LINE__, stream);
    in->close();
    EXPECT_TRUE(stream->isClosed());
    EXPECT_TRUE(out->isClosed());
    EXPECT_THROW(in->readInt32(), CStreamClosedError);
    EXPECT_THROW(out->writeString(String("x")), CStreamClosedError);
}

TEST(DataStreamTest, StreamOperationsForwardToTheWrappedStream) {
    P<CURI> uri = createObject<CURI>(__FILE__, __LINE__, String("mem:block"));
    P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__, nullptr, uri.get());
    P<CDataOutStream> out = createObject<CDataOutStream>(__FILE__, __LINE__, stream);
    // Three int32 values make 12 bytes, so the position and the size are both 12.
    out->writeInt32(10);
    out->writeInt32(20);
    out->writeInt32(30);
    EXPECT_EQ(12, out->getPosition());
    EXPECT_EQ(12, out->getSize());
    ASSERT_TRUE(out->getURI());
    EXPECT_EQ("mem:block", textOf(out->getURI()->toString()));

    // Seeking 8 back from the end of 12 lands at 4, so 21 overwrites the second value and leaves
    // the shared position at 8.
    out->seekFromEnd(-8);
    out->writeInt32(21);
    EXPECT_EQ(8, stream->getPosition());

    P<CDataInStream> in = createObject<CDataInStream>(__FILE__, __LINE__, stream);
    // The input wrapper shares the position left at 8 by the writer, so it must seek to the start
    // before reading.
    in->seekFromBegin(0);
    P<IStreamMarker> start = in->createMarker();
    EXPECT_EQ(10, in->readInt32());
    // After reading 10 the position is 4. Skipping 4 lands on 30 at offset 8, and the reset plus
    // skip of 4 lands on the new 21.
    in->seekRelative(4);
    EXPECT_EQ(30, in->readInt32());
    in->resetToMarker(start);
    in->skip(4);
    EXPECT_EQ(21, in->readInt32());
    EXPECT_EQ(8, in->getPosition());
}

// The seekable and resettable interfaces are found on a wrapper only when its wrapped stream has
// those abilities; the memory stream has both and the plain streams neither.
TEST(DataStreamTest, ViewsFollowTheAbilitiesOfTheWrappedStream) {
    P<CDataInStream> seekableIn = dataInOf({1, 2, 3});
    EXPECT_TRUE(tryCast<ISeekableDataInStream>(seekableIn.get()));
    EXPECT_TRUE(tryCast<IResetableDataInStream>(seekableIn.get()));
    EXPECT_TRUE(tryCast<ISeekableInStream>(seekableIn.get()));
    P<CDataOutStream> seekableOut =
        createObject<CDataOutStream>(__FILE__, __LINE__, createMemoryIOStream(nullptr));
    EXPECT_TRUE(tryCast<ISeekableDataOutStream>(seekableOut.get()));
    EXPECT_TRUE(tryCast<IResetableOutStream>(seekableOut.get()));

    P<CDataInStream> plainIn = createObject<CDataInStream>(
        __FILE__, __LINE__, createObject<CPlainInStream>(__FILE__, __LINE__, std::vector<uint8_t>{1}));
    EXPECT_TRUE(tryCast<IDataInStream>(plainIn.get()));
    EXPECT_FALSE(tryCast<IResetableInStream>(plainIn.get()));
    EXPECT_FALSE(tryCast<IResetableDataInStream>(plainIn.get()));
    EXPECT_FALSE(tryCast<ISeekableInStream>(plainIn.get()));
    EXPECT_FALSE(tryCast<ISeekableDataInStream>(plainIn.get()));
    EXPECT_FALSE(tryCast<ISeekableStream>(plainIn.get()));
    EXPECT_FALSE(tryCast<IResetableStream>(plainIn.get()));

    P<CDataOutStream> plainOut = createObject<CDataOutStream>(
        __FILE__, __LINE__, createObject<CPlainOutStream>(__FILE__, __LINE__));
    EXPECT_TRUE(tryCast<IDataOutStream>(plainOut.get()));
    EXPECT_FALSE(tryCast<IResetableOutStream>(plainOut.get()));
    EXPECT_FALSE(tryCast<IResetableDataOutStream>(plainOut.get()));
    EXPECT_FALSE(tryCast<ISeekableOutStream>(plainOut.get()));
    EXPECT_FALSE(tryCast<ISeekableDataOutStream>(plainOut.get()));

    // On the plain wrappers these methods still exist but must throw CMethodNotImplementedError,
    // with an empty or null method name.
    const std::function<void()> refused[] = {
        [&] { plainIn->createMarker(); },   [&] { plainIn->resetToMarker(nullptr); },
        [&] { plainIn->seekFromBegin(0); }, [&] { plainIn->seekFromEnd(0); },
        [&] { plainIn->seekRelative(0); },  [&] { plainOut->createMarker(); },
        [&] { plainOut->resetToMarker(nullptr); }, [&] { plainOut->seekFromBegin(0); },
        [&] { plainOut->seekFromEnd(0); },  [&] { plainOut->seekRelative(0); },
    };
    for (const auto& call : refused) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const CMethodNotImplementedError& error) {
            EXPECT_TRUE(error.getMethodName()->isEmpty() || error.getMethodName()->isNull());
        }
    }
}

TEST(DataStreamTest, UrisRoundTripThroughTheirText) {
    // The spaces, query and fragment check that the text survives writing and reading unchanged.
    P<CURI> uri = createObject<CURI>(__FILE__, __LINE__, String("file:///tmp/a%20b/c.txt?x=1#top"));
    const std::vector<uint8_t> bytes = written([&](IDataOutStream* out) {
        out->writeURI(uri);
        // A null URI is written as the single byte 1 and must read back as null.
        out->writeURI(nullptr);
    });
    P<CDataInStream> in = dataInOf(bytes);
    P<IURI> back = in->readURI();
    ASSERT_TRUE(back);
    EXPECT_EQ(textOf(uri->toString()), textOf(back->toString()));
    EXPECT_FALSE(in->readURI());
    EXPECT_TRUE(in->isEndOfStream());
}

TEST(DataStreamTest, ObjectsRoundTripWithTheirChildren) {
    P<CNode> root = createObject<CNode>(__FILE__, __LINE__, 1, String("root"));
    root->m_child = createObject<CNode>(__FILE__, __LINE__, -2, String(u"ch\u00EFld"));
    const std::vector<uint8_t> bytes = written([&](IDataOutStream* out) {
        out->writeSerializable(root);
        // The int8 after the object shows that the reader stops exactly at the object's end.
        out->writeInt8(9);
    });
    P<CDataInStream> in = dataInOf(bytes);
    P<CNode> target = createObject<CNode>(__FILE__, __LINE__);
    P<ISerializable> got = in->readSerializable(target);
    // The returned pointer is the target itself, not a new object.
    EXPECT_EQ(static_cast<ISerializable*>(target.get()), got.get());
    EXPECT_EQ(1, target->m_value);
    EXPECT_EQ("root", textOf(target->m_name));
    ASSERT_TRUE(target->m_child);
    EXPECT_EQ(-2, target->m_child->m_value);
    EXPECT_TRUE(target->m_child->m_name == String(u"ch\u00EFld"));
    // The child was written with a null child, so the 0x01 marker must leave its m_child empty.
    EXPECT_FALSE(target->m_child->m_child);
    EXPECT_EQ(9, in->readInt8());
}

TEST(DataStreamTest, NullObjectLeavesTheTargetUntouched) {
    // 0x01 is the null marker. The target keeps its defaults, and the next byte, 0x2A, remains to
    // be read.
    P<CDataInStream> in = dataInOf({0x01, 0x2A});
    P<CNode> target = createObject<CNode>(__FILE__, __LINE__);
    EXPECT_FALSE(in->readSerializable(target));
    EXPECT_EQ(-7, target->m_value);
    EXPECT_EQ("untouched", textOf(target->m_name));
    EXPECT_EQ(0x2A, in->readUInt8());
}

TEST(DataStreamTest, AnnouncedObjectWithoutTargetIsRefused) {
    // chainBytes(1) starts with 0x00, so an object is announced and a null target is an invalid
    // argument.
    P<CDataInStream> in = dataInOf(chainBytes(1));
    EXPECT_THROW(in->readSerializable(nullptr), CInvalidArgError);
}

TEST(DataStreamTest, MismatchedFieldsOrTrailerRaiseTheSerializationError) {
    P<CNode> node = createObject<CNode>(__FILE__, __LINE__, 3, String("abc"));
    const std::vector<uint8_t> good = written([&](IDataOutStream* out) { out->writeSerializable(node); });
    {
        // The eight appended zero bytes give the misaligned reader enough input, so it fails on
        // the mismatch and not on end of stream.
        P<CDataInStream> in = dataInOf(good + std::vector<uint8_t>(8, 0));
        P<CNode> target = createObject<CNode>(__FILE__, __LINE__);
        target->skipName = true;
        try {
            in->readSerializable(target);
            FAIL() << "no error";
        } catch (const CException& error) {
            EXPECT_EQ(SERIALIZATION_MESSAGE, textOf(error.getMessage()));
        }
    }
    // The last four bytes of one object are its trailer, so each pass flips the low bit of one of
    // them.
    for (size_t index = good.size() - 4; index < good.size(); ++index) {
        SCOPED_TRACE(index);
        std::vector<uint8_t> bad = good;
        bad[index] ^= 0x01;
        P<CDataInStream> in = dataInOf(bad);
        P<CNode> target = createObject<CNode>(__FILE__, __LINE__);
        try {
            in->readSerializable(target);
            FAIL() << "no error";
        } catch (const CStreamError&) {
            FAIL() << "a stream error instead of the serialization error";
        } catch (const CException& error) {
            EXPECT_EQ(SERIALIZATION_MESSAGE, textOf(error.getMessage()));
        }
    }
}

// Every proper prefix of a valid object ends in the end-of-stream error; the
// memory stream holds exactly the prefix, so a read past it would show under
// the address sanitizer.
TEST(DataStreamTest, TruncatedObjectsEndInTheEndOfStreamError) {
    P<CNode> root = createObject<CNode>(__FILE__, __LINE__, 1, String("first"));
    root->m_child = createObject<CNode>(__FILE__, __LINE__, 2, String("second"));
    const std::vector<uint8_t> good = written([&](IDataOutStream* out) { out->writeSerializable(root); });
    // Every length from 0 up to one short of the whole, so every field boundary and the trailer
    // are each cut once.
    for (size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        P<CDataInStream> in = dataInOf(std::vector<uint8_t>(good.begin(), good.begin() + length));
        P<CNode> target = createObject<CNode>(__FILE__, __LINE__);
        EXPECT_THROW(in->readSerializable(target), CEndOfStreamError);
    }
}

TEST(DataStreamTest, ObjectNestingIsCapped) {
    {
        // A chain exactly MAX_OBJECT_DEPTH deep must still be read completely.
        P<CDataInStream> in = dataInOf(chainBytes(CDataInStream::MAX_OBJECT_DEPTH));
        P<CNode> target = createObject<CNode>(__FILE__, __LINE__);
        ASSERT_TRUE(in->readSerializable(target));
        int depth = 0;
        // Counts the nodes by following child links until the null child.
        for (CNode* node = target; node; node = node->m_child) ++depth;
        EXPECT_EQ(CDataInStream::MAX_OBJECT_DEPTH, depth);
        EXPECT_TRUE(in->isEndOfStream());
    }
    {
        const std::vector<uint8_t> tooDeep = chainBytes(CDataInStream::MAX_OBJECT_DEPTH + 1);
        // A valid depth-2 chain follows the over-deep one, so after the failure the test can seek
        // to it and check that a fresh read still works.
        P<CDataInStream> in = dataInOf(tooDeep + chainBytes(2));
        P<CNode> target = createObject<CNode>(__FILE__, __LINE__);
        try {
            in->readSerializable(target);
            FAIL() << "no error";
        } catch (const CEndOfStreamError&) {
            FAIL() << "end of stream instead of the nesting error";
        } catch (const CStreamError&) {
        }
        // The depth count is restored after the failure.
        in->seekFromBegin(static_cast<int64_t>(tooDeep.size()));
        EXPECT_TRUE(in->readSerializable(target));
        EXPECT_TRUE(in->isEndOfStream());
    }
}

} // namespace
} // namespace peru::test
