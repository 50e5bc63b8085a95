/*
 * Tests the lazily produced stream, built from an announced length, a user pointer and produce and
 * release callbacks. Producer records every call in one journal, and produce hands back a memory
 * stream over the producer's own block. The tests check the journal's order and content. They
 * cover when produce runs, that the produced stream goes before the release callback, and what a
 * refused, short or long production does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CLastError.h"
#include "core/resultCodes.h"
#include "streamTestSupport.h"
#include "streams/streamFactories.h"

namespace vlmx::engine {
namespace {

// Records produce and release calls in one journal, together with the
// destruction of the produced block.
struct Producer {
    // Entries in call order; the tests compare the whole vector, so both order and duplicates
    // count.
    std::vector<std::string> journal;
    // Bytes produce makes: 100 matches the length the tests announce, while 99 or 200 give a short
    // or a long production.
    int64_t producedLength = 100;
    bool refuse = false;
    std::vector<uint8_t> block;
};

// The release lambda passed to createMemoryReadStream captures nothing, so it reaches the journal
// through this pointer, set on each production.
Producer* g_producer = nullptr;

IReadStream* produce(void* user) {
    auto* producer = static_cast<Producer*>(user);
    producer->journal.push_back("produce");
    if (producer->refuse)
        return nullptr;
    producer->block = test::patternBytes(0, static_cast<size_t>(producer->producedLength));
    // The stream's release function only writes the journal: the block is
    // the producer's, freed by the release callback as the builder does.
    g_producer = producer;
    return createMemoryReadStream(producer->block.data(), producer->producedLength,
                                  [](void*) { g_producer->journal.push_back("produced stream gone"); }, nullptr);
}

void release(void* user) {
    static_cast<Producer*>(user)->journal.push_back("release");
}

TEST(CallbackReadStreamTest, ProducesOnFirstReadOnlyAndReleasesTheProducedStreamBeforeTheCallback) {
    Producer producer;
    IReadStream* stream = createCallbackReadStream(100, &producer, produce, release, nullptr);
    ASSERT_NE(stream, nullptr);
    // Creating the stream does not call produce, yet GetLength already answers from the announced
    // 100.
    EXPECT_TRUE(producer.journal.empty());
    EXPECT_EQ(stream->GetLength(), 100);
    uint8_t buffer[100];
    ASSERT_TRUE(stream->ReadEx(buffer, 100));
    ASSERT_TRUE(stream->Rewind());
    ASSERT_TRUE(stream->Skip(50));
    ASSERT_TRUE(stream->ReadEx(buffer, 50));
    EXPECT_EQ(buffer[0], test::patternByte(50));
    // The read, the rewind and the skip all ran on one production: the journal holds a single
    // produce.
    EXPECT_EQ(stream->Release(), 0);
    EXPECT_EQ(producer.journal, (std::vector<std::string>{"produce", "produced stream gone", "release"}));
}

TEST(CallbackReadStreamTest, AStreamNeverReadIsNeverProducedButStillReleasedOnce) {
    Producer producer;
    IReadStream* stream = createCallbackReadStream(100, &producer, produce, release, nullptr);
    // Skipping to the end needs no bytes, so produce never runs, yet release still runs once when
    // the last reference goes.
    ASSERT_TRUE(stream->Skip(100));
    stream->Release();
    EXPECT_EQ(producer.journal, (std::vector<std::string>{"release"}));
}

TEST(CallbackReadStreamTest, AFailedProductionFailsTheReadAndIsTriedAgainAfterARewind) {
    Producer producer;
    producer.refuse = true;
    test::Ref<IReadStream> stream(createCallbackReadStream(100, &producer, produce, release, nullptr));
    uint8_t byte = 0;
    EXPECT_FALSE(stream->ReadEx(&byte, 1));
    EXPECT_TRUE(stream->HasError());
    producer.refuse = false;
    ASSERT_TRUE(stream->Rewind());
    EXPECT_TRUE(stream->ReadEx(&byte, 1));
    // A refused production leaves nothing to release, and Rewind clears the error so the next read
    // calls produce again.
    EXPECT_EQ(producer.journal, (std::vector<std::string>{"produce", "produce"}));
}

TEST(CallbackReadStreamTest, AProducedStreamShorterThanAnnouncedIsNeverRead) {
    Producer producer;
    producer.producedLength = 99;
    IReadStream* stream = createCallbackReadStream(100, &producer, produce, release, nullptr);
    uint8_t byte = 0;
    EXPECT_FALSE(stream->ReadEx(&byte, 1));
    EXPECT_TRUE(stream->HasError());
    ASSERT_TRUE(stream->Rewind());
    EXPECT_FALSE(stream->ReadEx(&byte, 1));
    stream->Release();
    // Unlike a refused production, a short one is not produced again after Rewind: the second read
    // fails with one produce in the journal, and the produced stream is released before the
    // callback.
    EXPECT_EQ(producer.journal, (std::vector<std::string>{"produce", "produced stream gone", "release"}));
}

TEST(CallbackReadStreamTest, AProducedStreamLongerThanAnnouncedIsCut) {
    Producer producer;
    producer.producedLength = 200;
    test::Ref<IReadStream> stream(createCallbackReadStream(100, &producer, produce, release, nullptr));
    uint8_t buffer[200];
    // The 200-byte production is read only up to the announced 100, which ends the stream without
    // an error.
    EXPECT_EQ(stream->ReadSome(buffer, 200), 100u);
    EXPECT_TRUE(stream->IsEndOfStream());
    EXPECT_FALSE(stream->HasError());
}

TEST(CallbackReadStreamTest, RefusesANegativeLengthOrAMissingProducer) {
    Producer producer;
    EXPECT_EQ(createCallbackReadStream(-1, &producer, produce, release, nullptr), nullptr);
    EXPECT_EQ(CLastError::getCode(), kResultInvalidArgument);
    EXPECT_EQ(createCallbackReadStream(10, &producer, nullptr, release, nullptr), nullptr);
    // A refused creation calls neither produce nor release.
    EXPECT_TRUE(producer.journal.empty());
}

}  // namespace
}  // namespace vlmx::engine
