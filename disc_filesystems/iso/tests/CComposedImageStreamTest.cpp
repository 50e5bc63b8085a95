// The composed image: pieces with zeros between and behind them, read in
// any piece size and from any position, and failing as a whole when a piece
// fails or the job is cancelled.
#include "CComposedImageStream.h"

#include <gtest/gtest.h>

#include <vector>

#include "CISOVolumeTestSupport.h"
#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IMessageSink.h"

using isoVolumeTest::Held;

namespace {

// Each byte is seed + i * 7 modulo 256, so pieces with different seeds differ.
std::vector<uint8_t> bytesOf(size_t length, uint8_t seed) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// Three pieces at 0, 5000 and 9000 of an image of 12288 bytes; the expected
// image bytes go to expected.
CComposedImageStream* threePieces(std::vector<uint8_t>& expected, vlmx::IMessageSink* context = nullptr) {
    // In the expected image the gaps 3000 to 5000, 7048 to 9000 and 9100 to 12288 are zeros.
    const std::vector<std::pair<int64_t, std::vector<uint8_t>>> pieces = {
        {0, bytesOf(3000, 1)}, {5000, bytesOf(2048, 2)}, {9000, bytesOf(100, 3)}};
    expected.assign(12288, 0);
    std::vector<CComposedImageStream::SPart> parts;
    for (const auto& [offset, bytes] : pieces) {
        std::copy(bytes.begin(), bytes.end(), expected.begin() + offset);
        vlmx::IReadStream* stream = isoVolumeTest::memoryStream(bytes);
        parts.push_back({offset, stream});
    }
    auto* composed = new CComposedImageStream(parts, 12288, context);
    // The test drops its references right after construction, so the reads later depend on the
    // composed stream holding its own.
    for (const auto& part : parts)
        part.stream->Release();
    return composed;
}

// isCancelled returns the flag, which a test sets in the middle of a read.
class CCancellingContext : public vlmx::CInterface_Impl<vlmx::IMessageSink, vlmx::IMessageSink::kId> {
public:
    int32_t reserved1() override { return 0; }
    bool isMessageSuppressed(int32_t) override { return false; }
    void reportEvent(int32_t, int32_t, int32_t, vlmx::IProperties*) override {}
    void reportProgress(int32_t, int32_t) override {}
    bool isCancelled(int32_t) override { return cancelled; }
    int32_t reserved6() override { return 0; }
    vlmx::IProperties* createParameters() override { return nullptr; }

    bool cancelled = false;
};

// Sizes of 1 and 7 bytes cross piece and gap edges at odd places; the whole length reads
// everything in one call. The loop ends when ReadSome returns 0.
TEST(CComposedImageStream, readsPiecesAndZerosInAnyPieceSize) {
    for (const uint32_t chunk : {1u, 7u, 2048u, 4096u, 12288u}) {
        SCOPED_TRACE(chunk);
        std::vector<uint8_t> expected;
        Held<CComposedImageStream> image(threePieces(expected));
        ASSERT_EQ(image->GetLength(), 12288);
        std::vector<uint8_t> read;
        std::vector<uint8_t> buffer(chunk);
        while (const uint32_t got = image->ReadSome(buffer.data(), chunk))
            read.insert(read.end(), buffer.begin(), buffer.begin() + got);
        EXPECT_EQ(read, expected);
        EXPECT_TRUE(image->IsEndOfStream());
        EXPECT_FALSE(image->HasError());
    }
}

TEST(CComposedImageStream, readsFromWhereItWasSkippedAndAfterARewind) {
    std::vector<uint8_t> expected;
    Held<CComposedImageStream> image(threePieces(expected));
    // Into a gap, across a piece, into the middle of a piece, back.
    for (const int64_t at : {int64_t{4000}, int64_t{1000}, int64_t{8990}, int64_t{5100}, int64_t{12200}}) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(image->Rewind());
        ASSERT_TRUE(image->Skip(at));
        // From 12200 only 88 bytes remain, so the last read takes 88 instead of 3000.
        const uint32_t length = static_cast<uint32_t>(std::min<int64_t>(3000, 12288 - at));
        std::vector<uint8_t> read(length);
        ASSERT_TRUE(image->ReadEx(read.data(), length));
        EXPECT_TRUE(std::equal(read.begin(), read.end(), expected.begin() + at));
    }
    // After that read the position is 12288, so skipping or reading even one byte fails.
    EXPECT_FALSE(image->Skip(1));
    uint8_t byte = 0;
    EXPECT_FALSE(image->ReadEx(&byte, 1));
}

// A piece that promised more than it delivers fails the image: short data
// never passes onto a disc as zeros.
TEST(CComposedImageStream, aPieceThatEndsEarlyFailsTheImage) {
    const std::vector<uint8_t> bytes = bytesOf(100, 9);
    // A callback stream that claims 4096 bytes but opens a 100-byte memory stream, so it ends 3996
    // bytes short. The const_cast only passes the vector through the void* user argument.
    Held<vlmx::IReadStream> shortPiece(isoVolumeTest::manager()->createCallbackStream(
        4096, const_cast<std::vector<uint8_t>*>(&bytes),
        [](void* user) { return isoVolumeTest::memoryStream(*static_cast<std::vector<uint8_t>*>(user)); }, nullptr,
        nullptr));
    ASSERT_NE(shortPiece.get(), nullptr);
    Held<CComposedImageStream> image(new CComposedImageStream({{2048, shortPiece.get()}}, 8192, nullptr));
    std::vector<uint8_t> read(8192);
    EXPECT_FALSE(image->ReadEx(read.data(), 8192));
    EXPECT_TRUE(image->HasError());
    // Rewind clears the error.
    EXPECT_TRUE(image->Rewind());
    EXPECT_FALSE(image->HasError());
}

TEST(CComposedImageStream, aCancelledJobStopsTheRead) {
    Held<CCancellingContext> context(new CCancellingContext);
    std::vector<uint8_t> expected;
    Held<CComposedImageStream> image(threePieces(expected, context.get()));
    std::vector<uint8_t> read(4096);
    // The first read passes; once the context reports cancelled, Read returns 0 and the error
    // stays set.
    ASSERT_TRUE(image->ReadEx(read.data(), 4096));
    context->cancelled = true;
    EXPECT_EQ(image->Read(read.data(), 4096), 0u);
    EXPECT_TRUE(image->HasError());
}

}  // namespace
