/*
 * Tests CBootImageChecker and placeBootImage on made-up boot images whose bytes 8 to 63 form a
 * table of little-endian 32-bit words. Word 16 holds the image length and word 20 a checksum, the
 * sum of the words from byte 64 on. Helpers build images with a valid table, with every table word
 * set to a placeholder, or with one word changed, and serve them through engine memory streams. A
 * recording sink keeps each reported event. The cases check acceptance and refusal codes per mode,
 * and that a suppressed refusal still sets the last result. They also check what the patched image
 * carries, where placement puts the image, and whether it patches it.
 */
#include "disc_filesystems/iso/CBootImageChecker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "disc_filesystems/engine/CProperties_Impl.h"
#include "disc_filesystems/engine/lastResult.h"
#include "disc_filesystems/iso/CExtentSpaceMap.h"
#include "disc_filesystems/iso/bootImagePlacement.h"
#include "vlmx/IManager.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IReadStream.h"
#include "vlmx/entryPoints.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Written into every table word by withPlaceholders; a table filled with it is refused by the
// checked modes but patched after an unchecked accept.
constexpr uint32_t kPlaceholder = 0xDEADBEEF;

// Writes value little-endian at byte at; the caller keeps at + 3 inside the vector.
void put32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get32(const Bytes& bytes, size_t at) {
    return uint32_t{bytes[at]} | (uint32_t{bytes[at + 1]} << 8) | (uint32_t{bytes[at + 2]} << 16) |
           (uint32_t{bytes[at + 3]} << 24);
}

// Adds the little-endian words from byte 64 up to length, modulo 2^32. A trailing partial word
// takes only the bytes that exist, so length 66 adds one word built from bytes 64 and 65. Returns
// 0 when length is 64 or less.
uint32_t sumFrom64(const Bytes& bytes, size_t length) {
    uint32_t sum = 0;
    for (size_t at = 64; at < length; at += 4) {
        uint32_t word = 0;
        for (size_t i = 0; i < 4 && at + i < length; ++i)
            word |= uint32_t{bytes[at + i]} << (8 * i);
        sum += word;
    }
    return sum;
}

// An image of size bytes with a varied body behind its table.
Bytes makeImage(size_t size) {
    // Each byte is i * 7 + 3 truncated to 8 bits, so the body is not uniform. Bytes 8 to 63 are
    // then cleared, so a fresh image of 64 bytes or more has an all-zero table, and a shorter one
    // keeps its pattern.
    Bytes bytes(size, 0);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    if (size >= 64)
        std::memset(bytes.data() + 8, 0, 56);
    return bytes;
}

// Works on a copy. Words 8 and 12 get fixed values, word 16 the full size and word 20 the
// checksum; words 24 to 60 stay zero from makeImage. The order of these writes does not matter,
// because the checksum starts at byte 64.
Bytes withValidTable(Bytes bytes) {
    put32(bytes, 8, 0x11111111);
    put32(bytes, 12, 0x22222222);
    put32(bytes, 16, static_cast<uint32_t>(bytes.size()));
    put32(bytes, 20, sumFrom64(bytes, bytes.size()));
    return bytes;
}

Bytes withPlaceholders(Bytes bytes) {
    for (size_t at = 8; at < 64; at += 4)
        put32(bytes, at, kPlaceholder);
    return bytes;
}

Bytes withWord(Bytes bytes, size_t at, uint32_t value) {
    put32(bytes, at, value);
    return bytes;
}

// Releases the one reference returned by a create call when the test scope ends.
struct StreamRef {
    explicit StreamRef(vlmx::IReadStream* s) : stream(s) {}
    ~StreamRef() {
        if (stream)
            stream->Release();
    }
    StreamRef(const StreamRef&) = delete;
    StreamRef& operator=(const StreamRef&) = delete;
    vlmx::IReadStream* stream;
};

// Passes null as the release function, so the stream is not given ownership of the vector's
// storage.
vlmx::IReadStream* memoryStream(const Bytes& bytes) {
    return VLMX_GetMan()->createMemoryStream(bytes.data(), static_cast<int64_t>(bytes.size()), nullptr, nullptr);
}

// Rewinds first, so an earlier read position does not matter, and expects one ReadSome to return
// every byte.
Bytes readAll(vlmx::IReadStream* stream) {
    Bytes bytes(static_cast<size_t>(stream->GetLength()));
    stream->Rewind();
    EXPECT_EQ(stream->ReadSome(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
    return bytes;
}

// Records the reports of the checker and of the placement.
class CRecordingSink : public vlmx::CInterface_Impl<vlmx::IMessageSink, vlmx::IMessageSink::kId> {
public:
    // The two values default to -1, so a parameter that was not read shows as -1 in the checks.
    struct Event {
        int32_t kind, severity, code;
        int32_t tableValue = -1;
        int32_t mkisofsValue = -1;
    };
    int32_t reserved1() override { return 0; }
    // Only one code can be suppressed; the default 0 never matches a refusal code used here.
    bool isMessageSuppressed(int32_t code) override { return code == suppressed; }
    // Reads the same integer under two names; the placement test expects both to carry the same
    // value.
    void reportEvent(int32_t kind, int32_t severity, int32_t code, vlmx::IProperties* parameters) override {
        Event event{kind, severity, code};
        if (parameters) {
            parameters->getType1ValueByName("%_MKISOFS%", &event.tableValue);
            parameters->getType1ValueByName("MKISOFS", &event.mkisofsValue);
        }
        events.push_back(event);
    }
    void reportProgress(int32_t, int32_t) override {}
    bool isCancelled(int32_t) override { return false; }
    int32_t reserved6() override { return 0; }
    // Gives the reporter a fresh property set to fill with event parameters.
    vlmx::IProperties* createParameters() override { return new CProperties_Impl(); }

    int32_t suppressed = 0;
    std::vector<Event> events;
};

// sumWords must add the words of the first length bytes of the stream onto sum, as if those bytes
// started at byte 64 of an image; the 64 zero bytes put in front of shifted make sumFrom64 compute
// the same thing. The case {5000, 4097} reads only a prefix: its last word has one byte, and the
// position must end at 4097. Starting sum at 5 checks that it is added to, not replaced.
TEST(CBootImageCheckerTest, SumWordsPadsTheLastWordAndChunk) {
    struct Case {
        size_t size;
        int64_t length;
    };
    const Case cases[] = {{0, 0}, {4, 4}, {7, 7}, {2048, 2048}, {2050, 2050}, {5000, 4097}, {6144, 6144}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes bytes = makeImage(c.size);
        Bytes shifted(64, 0);
        shifted.insert(shifted.end(), bytes.begin(), bytes.begin() + c.length);
        StreamRef stream(memoryStream(bytes));
        uint32_t sum = 5;
        ASSERT_TRUE(CBootImageChecker::sumWords(stream.stream, c.length, sum));
        EXPECT_EQ(sum, 5 + sumFrom64(shifted, shifted.size()));
        EXPECT_EQ(stream.stream->GetPosition(), c.length);
    }
}

TEST(CBootImageCheckerTest, ImagesAreAcceptedOrRefusedWithTheirCode) {
    struct Case {
        const char* what;
        Bytes image;
        int32_t mode;
        bool accepted;
        int32_t code;
        int64_t checkedLength;
    };
    const Bytes plain = makeImage(5000);
    const Bytes valid = withValidTable(plain);
    // The table describes only the first 4000 bytes; 1000 bytes of 0x5A are added after it, so the
    // table length and the stream length differ.
    Bytes shortTable = withValidTable(makeImage(4000));
    shortTable.resize(5000, 0x5A);
    // Code 0 means accepted. Images under 64 bytes get -113 in both modes tried, and table faults
    // get -114. Placeholders read with the length taken from the table get -115.
    const Case cases[] = {
        {"63 bytes unchecked", makeImage(63), 1, false, -113, 0},
        {"63 bytes checked", makeImage(63), 3, false, -113, 0},
        {"64 bytes unchecked", makeImage(64), 1, true, 0, 64},
        {"garbage unchecked", Bytes(3000, 0xFF), 1, true, 0, 3000},
        {"valid table", valid, 3, true, 0, 5000},
        {"valid table, length from table", valid, 2, true, 0, 5000},
        {"table over a prefix, length from table", shortTable, 2, true, 0, 4000},
        {"table over a prefix, length from stream", shortTable, 3, false, -114, 0},
        {"placeholders", withPlaceholders(plain), 3, false, -114, 0},
        {"placeholders, length from table", withPlaceholders(plain), 2, false, -115, 0},
        {"wrong checksum", withWord(valid, 20, get32(valid, 20) + 1), 3, false, -114, 0},
        {"reserved byte set", withWord(valid, 60, 1), 3, false, -114, 0},
        {"reserved placeholders",
         [&] {
             // The placeholder goes only into words 24 to 60. The checksum starts at byte 64, so
             // it still matches, and this case is accepted while a single set reserved word is
             // refused.
             Bytes b = valid;
             for (size_t at = 24; at < 64; at += 4)
                 put32(b, at, kPlaceholder);
             return b;
         }(),
         3, true, 0, 5000},
        {"length beyond the stream", withWord(valid, 16, 6000), 2, false, -114, 0},
        {"length inside the table", withWord(valid, 16, 10), 2, false, -114, 0},
        {"no table at all", plain, 3, false, -114, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset so getLastResult shows only this case's code.
        setLastResult(0);
        // The sink is reference counted, so it is released at the end rather than deleted.
        auto* sink = new CRecordingSink();
        CBootImageChecker checker(VLMX_GetMan(), sink);
        StreamRef stream(memoryStream(c.image));
        EXPECT_EQ(checker.checkBootImage(stream.stream, c.mode), c.accepted);
        EXPECT_EQ(checker.getRefusal(), c.code);
        EXPECT_EQ(getLastResult(), c.code);
        // A refusal must report exactly one event, of kind 34 and severity 1, carrying the refusal
        // code; an accepted image reports nothing.
        if (c.code) {
            ASSERT_EQ(sink->events.size(), 1u);
            EXPECT_EQ(sink->events[0].kind, 34);
            EXPECT_EQ(sink->events[0].severity, 1);
            EXPECT_EQ(sink->events[0].code, c.code);
        } else {
            EXPECT_TRUE(sink->events.empty());
        }
        sink->Release();
    }
}

// Suppression removes the event but not the result: a 10-byte image is still refused with -113,
// and that becomes the last result.
TEST(CBootImageCheckerTest, SuppressedCodeIsStillTheLastResult) {
    auto* sink = new CRecordingSink();
    sink->suppressed = -113;
    CBootImageChecker checker(VLMX_GetMan(), sink);
    StreamRef stream(memoryStream(makeImage(10)));
    setLastResult(0);
    EXPECT_FALSE(checker.checkBootImage(stream.stream, 3));
    EXPECT_TRUE(sink->events.empty());
    EXPECT_EQ(getLastResult(), -113);
    sink->Release();
}

// A 5001-byte image with placeholders passes mode 1. buildPatchedImage gives out pvd, an 8-byte
// slot, and own = pvd + 4. The test fills the slot only after the stream is made, yet the read
// shows those words at bytes 8 and 12, so the slot is read when the stream is read. Bytes 24 to 63
// come out zero, and the checksum covers a last word of one byte, since 5001 is not a multiple of
// 4.
TEST(CBootImageCheckerTest, PatchedImageCarriesLengthAndChecksum) {
    const Bytes image = withPlaceholders(makeImage(5001));
    StreamRef stream(memoryStream(image));
    CBootImageChecker checker(VLMX_GetMan(), nullptr);
    ASSERT_TRUE(checker.checkBootImage(stream.stream, 1));
    uint8_t* pvd = nullptr;
    uint8_t* own = nullptr;
    StreamRef patched(checker.buildPatchedImage(&pvd, &own));
    ASSERT_NE(patched.stream, nullptr);
    ASSERT_NE(pvd, nullptr);
    ASSERT_EQ(own, pvd + 4);
    // Two little-endian words, 16 and 257, expected at bytes 8 and 12.
    std::memcpy(pvd, "\x10\x00\x00\x00\x01\x01\x00\x00", 8);
    const Bytes bytes = readAll(patched.stream);
    ASSERT_EQ(bytes.size(), image.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 8, image.begin()));
    EXPECT_EQ(get32(bytes, 8), 16u);
    EXPECT_EQ(get32(bytes, 12), 257u);
    EXPECT_EQ(get32(bytes, 16), 5001u);
    EXPECT_EQ(get32(bytes, 20), sumFrom64(image, image.size()));
    for (size_t at = 24; at < 64; ++at)
        EXPECT_EQ(bytes[at], 0) << at;
    EXPECT_TRUE(std::equal(bytes.begin() + 64, bytes.end(), image.begin() + 64));
}

TEST(CBootImageCheckerTest, NothingIsPatchedBeforeACheck) {
    CBootImageChecker checker(VLMX_GetMan(), nullptr);
    // With no successful check there is nothing to patch, and null out-pointers are accepted.
    EXPECT_EQ(checker.buildPatchedImage(nullptr, nullptr), nullptr);
}

struct Placement {
    bool placed;
    int32_t block;
    Bytes disc;  // the composed blocks from block 0
};

// Builds an unbounded 2048-byte block map from block 0, optionally reserves taken blocks from 257,
// and places the image starting from the preference 257. It composes and reads back the disc only
// when the image was placed and nothing was reserved, because an item without a stream makes
// compose fail.
Placement place(const Bytes& image, int32_t options, CRecordingSink* sink, int32_t sessionStart = 0,
                int32_t taken = 0) {
    CExtentSpaceMap space(VLMX_GetMan(), sink);
    space.init(2048, 0, -1);
    if (taken) {
        EXPECT_TRUE(space.reserveExtent(257, taken, 0));
    }
    StreamRef stream(memoryStream(image));
    // block goes in as the preference and comes back as the start the placement chose.
    Placement result{false, 257, {}};
    result.placed = placeBootImage(space, VLMX_GetMan(), sink, stream.stream, options, sessionStart, result.block);
    if (result.placed && !taken && space.compose(nullptr, nullptr)) {
        StreamRef composed(space.getComposedStream());
        result.disc = readAll(composed.stream);
    }
    return result;
}

// Images with a valid table, and unchecked images under option 0x8000, report event 79 with table
// value 1 and are patched. Placeholders and a missing table report 0 and are written unchanged.
// 63-byte images are not placed and report no event 79.
TEST(CBootImageCheckerTest, PlacementPatchesOnlyImagesWithAValidTable) {
    struct Case {
        const char* what;
        Bytes image;
        int32_t options;
        bool placed;
        int32_t tableEvent;  // -1: no event 79
        bool patched;
    };
    const Bytes plain = makeImage(5000);
    const Case cases[] = {
        {"valid table", withValidTable(plain), 0x1, true, 1, true},
        {"placeholders", withPlaceholders(plain), 0x1, true, 0, false},
        {"no table", plain, 0x1, true, 0, false},
        {"unchecked", Bytes(3000, 0xFF), 0x8000 | 0x1, true, 1, true},
        {"63 bytes unchecked", makeImage(63), 0x8000, false, -1, false},
        {"63 bytes", makeImage(63), 0, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* sink = new CRecordingSink();
        const Placement result = place(c.image, c.options, sink, 100);
        EXPECT_EQ(result.placed, c.placed);
        int32_t tableEvent = -1;
        for (const CRecordingSink::Event& event : sink->events) {
            if (event.code == 79) {
                EXPECT_EQ(event.kind, 34);
                EXPECT_EQ(event.severity, 2);
                EXPECT_EQ(event.mkisofsValue, event.tableValue);
                tableEvent = event.tableValue;
            }
        }
        EXPECT_EQ(tableEvent, c.tableEvent);
        sink->Release();
        if (!c.placed)
            continue;
        // The extent space map places behind the preferred block.
        EXPECT_EQ(result.block, 258);
        // The image starts 258 * 2048 bytes into the composed disc.
        const size_t offset = size_t(result.block) * 2048;
        ASSERT_GE(result.disc.size(), offset + c.image.size());
        const Bytes onDisc(result.disc.begin() + offset, result.disc.begin() + offset + c.image.size());
        if (!c.patched) {
            EXPECT_EQ(onDisc, c.image);
            continue;
        }
        // A patched image has 116 at byte 8, its own block at 12, its size at 16 and the body
        // checksum at 20. Its body from byte 64 on is unchanged.
        EXPECT_EQ(get32(onDisc, 8), 116u);
        EXPECT_EQ(get32(onDisc, 12), uint32_t(result.block));
        EXPECT_EQ(get32(onDisc, 16), c.image.size());
        EXPECT_EQ(get32(onDisc, 20), sumFrom64(c.image, c.image.size()));
        EXPECT_TRUE(std::equal(onDisc.begin() + 64, onDisc.end(), c.image.begin() + 64));
    }
}

// With blocks 257 to 266 reserved, the image must start at block 267 or later.
TEST(CBootImageCheckerTest, ImageGoesBehindTakenBlocksNeverBefore257) {
    auto* sink = new CRecordingSink();
    const Placement result = place(withValidTable(makeImage(5000)), 0, sink, 0, 10);
    EXPECT_TRUE(result.placed);
    EXPECT_GE(result.block, 267);
    sink->Release();
}

// With event 79 suppressed, placement still succeeds and no event of any kind reaches the sink.
TEST(CBootImageCheckerTest, SuppressedTableEventIsNotReported) {
    auto* sink = new CRecordingSink();
    sink->suppressed = 79;
    EXPECT_TRUE(place(withValidTable(makeImage(5000)), 0, sink).placed);
    EXPECT_TRUE(sink->events.empty());
    sink->Release();
}

}  // namespace
