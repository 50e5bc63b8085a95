/*
 * Tests CDynamicMemoryObjectSwapper, which registers ISerializable objects under uint64 keys,
 * writes them into swap files once they are due (flagged to swap at once, or idle longer than the
 * idle time) and reads them back on retrieveObject. Most tests use makeManualSwapper, which starts
 * no worker, and call runPass directly; its return value is the number of objects swapped out in
 * that pass. The other tests let the worker run and poll with eventually. CPayload empties its
 * bytes when written and counts serialize and deserialize calls, while the CTempFolderScope
 * fixture lets tests count the swap files on disk.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "peru/CDynamicMemoryObjectSwapper.h"
#include "peru/CError.h"
#include "peru/CObject.h"
#include "peru/IDataInStream.h"
#include "peru/IDataOutStream.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "swapTestSupport.h"

namespace peru {
namespace {

// A payload that gives up its bytes when serialised, as swappable objects do.
class CPayload : public CObject, public ISerializable {
public:
    // With failSerialize set, serialize throws before writing anything, but the call is still
    // counted.
    explicit CPayload(std::vector<uint8_t> bytes, bool failSerialize = false)
        : bytes(std::move(bytes)), failSerialize(failSerialize) {}

    void serialize(IDataOutStream* out) override {
        ++serializeCount;
        if (failSerialize) throw CError(u"payload refuses to be written");
        // The stream format is an int32 length followed by that many raw bytes; an empty payload
        // writes only the length.
        out->writeInt32(static_cast<int32_t>(bytes.size()));
        if (!bytes.empty()) out->write(bytes.data(), static_cast<int32_t>(bytes.size()));
        // Freeing the bytes after writing lets tests tell a swapped-out payload from a resident
        // one by an empty vector.
        bytes.clear();
        bytes.shrink_to_fit();
    }
    bool deserialize(IDataInStream* in) override {
        ++deserializeCount;
        const int32_t size = in->readInt32();
        // A negative length is reported as failure before anything is resized.
        if (size < 0) return false;
        bytes.resize(static_cast<size_t>(size));
        if (size > 0) in->read(bytes.data(), size);
        return true;
    }

    std::vector<uint8_t> bytes;
    bool failSerialize;
    std::atomic<int> serializeCount{0};
    std::atomic<int> deserializeCount{0};
};

std::vector<uint8_t> pattern(size_t size, int seed) {
    std::vector<uint8_t> bytes(size);
    // The pattern is deterministic: byte i is (i * 31 + seed) truncated to 8 bits, e.g. seed 3
    // gives 3, 34, 65, ... so a round trip can be compared exactly.
    for (size_t index = 0; index < size; ++index) bytes[index] = static_cast<uint8_t>(index * 31 + static_cast<size_t>(seed));
    return bytes;
}

P<CPayload> makePayload(size_t size, int seed) {
    return createObject<CPayload>(__FILE__, __LINE__, pattern(size, seed));
}

P<ISerializable> asSerializable(const P<CPayload>& payload) {
    // The new P adds a reference to the payload, so the swapper and the test share one object and
    // its count.
    return P<ISerializable>(payload.get());
}

// Polls a condition the worker brings about; the bound only ends a failing
// test, it never decides a passing one.
bool eventually(const std::function<bool()>& condition) {
    // The deadline is 20 s and the poll interval 5 ms; one last check after the deadline lets a
    // condition met at the very end still pass.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

class ObjectSwapperTest : public ::testing::Test {
protected:
    // A swapper without worker, driven by runPass.
    P<CDynamicMemoryObjectSwapper> makeManualSwapper() {
        P<CDynamicMemoryObjectSwapper> swapper = createObject<CDynamicMemoryObjectSwapper>(__FILE__, __LINE__);
        // Disabling before the first addObject keeps the swapper from starting a worker, as
        // DisabledSwappersStartNoWorker checks.
        swapper->setDisabled(true);
        return swapper;
    }

    // The temporary folder, whose file names tests count to see swap files appear and disappear.
    test::CTempFolderScope temp;
};

TEST_F(ObjectSwapperTest, StartsWithAMinuteOfIdleTime) {
    P<CDynamicMemoryObjectSwapper> swapper = makeManualSwapper();
    // The default idle time is 60000 ms.
    EXPECT_EQ(60000, swapper->getIdleTime());
    swapper->setIdleTime(250);
    EXPECT_EQ(250, swapper->getIdleTime());
}

TEST_F(ObjectSwapperTest, SwapAtOnceSwapsOutOnTheNextPassAndComesBackByteForByte) {
    P<CDynamicMemoryObjectSwapper> swapper = makeManualSwapper();
    P<CPayload> payload = makePayload(100000, 3);
    // The true flag requests swap-out at once, but without a worker nothing happens until runPass.
    const uint64_t key = swapper->addObject(asSerializable(payload), true);
    EXPECT_FALSE(swapper->hasWorker());
    EXPECT_FALSE(swapper->isSwappedOut(key));

    EXPECT_EQ(1, swapper->runPass());
    EXPECT_TRUE(swapper->isSwappedOut(key));
    EXPECT_TRUE(payload->bytes.empty());
    EXPECT_EQ(1u, temp.fileNames().size());

    // Retrieval returns the same object, refills its bytes with one deserialize, and removes both
    // the registration and the swap file.
    P<ISerializable> back = swapper->retrieveObject(key);
    EXPECT_EQ(static_cast<ISerializable*>(payload.get()), back.get());
    EXPECT_EQ(pattern(100000, 3), payload->bytes);
    EXPECT_EQ(1, payload->serializeCount.load());
    EXPECT_EQ(1, payload->deserializeCount.load());
    EXPECT_EQ(0, swapper->getObjectCount());
    EXPECT_TRUE(temp.fileNames().empty());
}

TEST_F(ObjectSwapperTest, AnObjectRetrievedBeforeItsIdleTimeIsNeverSerialised) {
    P<CDynamicMemoryObjectSwapper> swapper = makeManualSwapper();
    P<CPayload> payload = makePayload(64, 1);
    const uint64_t key = swapper->addObject(asSerializable(payload), false);
    // The 60 s idle time has not passed, so the pass swaps nothing and the object never sees
    // serialize.
    EXPECT_EQ(0, swapper->runPass());
    EXPECT_FALSE(swapper->isSwappedOut(key));
    P<ISerializable> back = swapper->retrieveObject(key);
    EXPECT_EQ(static_cast<ISerializable*>(payload.get()), back.get());
    EXPECT_EQ(0, payload->serializeCount.load());
    EXPECT_EQ(0, payload->deserializeCount.load());
    EXPECT_EQ(pattern(64, 1), payload->bytes);
}

TEST_F(ObjectSwapperTest, IdleObjectsAreSwappedOutOnce) {
    P<CDynamicMemoryObjectSwapper> swapper = makeManualSwapper();
    std::vector<P<CPayload>> payloads;
    std::vector<uint64_t> keys;
    for (int index = 0; index < 5; ++index) {
        payloads.push_back(makePayload(static_cast<size_t>(index * 1000), index));
        keys.push_back(swapper->addObject(asSerializable(payloads.back()), false));
    }
    // Every span is greater than -1 ms, so every object counts as idle.
    swapper->setIdleTime(-1);
    EXPECT_EQ(5, swapper->runPass());
    // A second pass finds nothing left to swap; each object is written exactly once.
    EXPECT_EQ(0, swapper->runPass());
    EXPECT_EQ(5u, temp.fileNames().size());
    for (size_t index = 0; index < keys.size(); ++index) {
        EXPECT_TRUE(swapper->isSwappedOut(keys[index]));
        EXPECT_EQ(1, payloads[index]->serializeCount.load());
    }
    for (size_t index = 0; index < keys.size(); ++index) {
        swapper->retrieveObject(keys[index]);
        EXPECT_EQ(pattern(index * 1000, static_cast<int>(index)), payloads[index]->bytes);
    }
}

TEST_F(ObjectSwapperTest, KeysAreUnique) {
    P<CDynamicMemoryObjectSwapper> swapper = makeManualSwapper();
    P<CDynamicMemoryObjectSwapper> other = makeManualSwapper();
    // Keys stay distinct even across two swapper instances.
    const uint64_t first = swapper->addObject(asSerializable(makePayload(1, 0)), false);
    const uint64_t second = other->addObject(asSerializable(makePayload(1, 0)), false);
    const uint64_t third = swapper->addObject(asSerializable(makePayload(1, 0)), false);
    EXPECT_NE(first, second);
    EXPECT_NE(first, third);
    EXPECT_NE(second, third);
}

TEST_F(ObjectSwapperTest, RetrievingTwiceThrows) {
    P<CDynamicMemoryObjectSwapper> swapper = makeManualSwapper();
    const uint64_t key = swapper->addObject(asSerializable(makePayload(10, 0)), true);
    swapper->runPass();
    swapper->retrieveObject(key);
    try {
        // A retrieve consumes its key, so a second one throws CError, as does a key never issued.
        swapper->retrieveObject(key);
        FAIL() << "second retrieve";
    } catch (const CError& error) {
        EXPECT_TRUE(error.getMessage() ==
                    String(u"CDynamicMemoryObjectSwapper::retrieveObject could not find object for key"));
    }
    EXPECT_THROW(swapper->retrieveObject(key + 1000), CError);
}

TEST_F(ObjectSwapperTest, RemoveFreesTheSwapBlockAndIgnoresUnknownKeys) {
    P<CDynamicMemoryObjectSwapper> swapper = makeManualSwapper();
    P<CPayload> payload = makePayload(500, 7);
    const uint64_t key = swapper->addObject(asSerializable(payload), true);
    const uint64_t waiting = swapper->addObject(asSerializable(makePayload(5, 1)), true);
    // Removing an object still waiting for its pass drops it, so the pass swaps only the other
    // one.
    swapper->removeObject(waiting);
    EXPECT_EQ(1, swapper->runPass());
    EXPECT_EQ(1u, temp.fileNames().size());
    // Removing a swapped-out object deletes its file without reading it back; removing the same
    // key again, or key 0, is ignored.
    swapper->removeObject(key);
    EXPECT_TRUE(temp.fileNames().empty());
    EXPECT_EQ(0, payload->deserializeCount.load());
    EXPECT_NO_THROW(swapper->removeObject(key));
    EXPECT_NO_THROW(swapper->removeObject(0));
    EXPECT_EQ(0, swapper->getObjectCount());
}

TEST_F(ObjectSwapperTest, AFailedSwapOutLeavesTheObjectInMemoryAndIsNotRetried) {
    P<CDynamicMemoryObjectSwapper> swapper = makeManualSwapper();
    P<CPayload> payload =
        createObject<CPayload>(__FILE__, __LINE__, pattern(40, 2), true);
    const uint64_t key = swapper->addObject(asSerializable(payload), true);
    // serialize throws and the pass counts nothing. Even with the idle time at -1 the next pass
    // does not call serialize again, leaving the count at 1.
    EXPECT_EQ(0, swapper->runPass());
    swapper->setIdleTime(-1);
    EXPECT_EQ(0, swapper->runPass());
    EXPECT_EQ(1, payload->serializeCount.load());
    EXPECT_FALSE(swapper->isSwappedOut(key));
    EXPECT_TRUE(temp.fileNames().empty());
    // The object never left memory, so retrieval hands it back without deserializing.
    EXPECT_EQ(static_cast<ISerializable*>(payload.get()), swapper->retrieveObject(key).get());
    EXPECT_EQ(0, payload->deserializeCount.load());
}

TEST_F(ObjectSwapperTest, TheWorkerSwapsOutAndStopsCleanly) {
    P<CDynamicMemoryObjectSwapper> swapper = createObject<CDynamicMemoryObjectSwapper>(__FILE__, __LINE__);
    EXPECT_FALSE(swapper->hasWorker());
    P<CPayload> payload = makePayload(3000, 5);
    const uint64_t key = swapper->addObject(asSerializable(payload), true);
    // A non-disabled swapper starts its worker on the first addObject, not at creation.
    EXPECT_TRUE(swapper->hasWorker());
    ASSERT_TRUE(eventually([&] { return swapper->isSwappedOut(key); }));
    swapper->retrieveObject(key);
    EXPECT_EQ(pattern(3000, 5), payload->bytes);

    // The idle scan finds an object whose idle time has passed.
    swapper->setIdleTime(-1);
    P<CPayload> idle = makePayload(10, 9);
    const uint64_t idleKey = swapper->addObject(asSerializable(idle), false);
    ASSERT_TRUE(eventually([&] { return swapper->isSwappedOut(idleKey); }));

    // stop ends the worker and may be called again without effect.
    swapper->stop();
    EXPECT_FALSE(swapper->hasWorker());
    swapper->stop();
    // Registered after stop, but no worker starts.
    const uint64_t late = swapper->addObject(asSerializable(makePayload(10, 1)), true);
    EXPECT_FALSE(swapper->hasWorker());
    // Checked right after adding, with no worker left to swap it.
    EXPECT_FALSE(swapper->isSwappedOut(late));
    // Objects swapped out before stop can still be read back from their files.
    swapper->retrieveObject(idleKey);
    EXPECT_EQ(pattern(10, 9), idle->bytes);
}

TEST_F(ObjectSwapperTest, DisabledSwappersStartNoWorker) {
    P<CDynamicMemoryObjectSwapper> swapper = makeManualSwapper();
    swapper->addObject(asSerializable(makePayload(10, 1)), true);
    EXPECT_FALSE(swapper->hasWorker());
    swapper->stop();
}

// The swapper is destroyed while its worker runs and four objects are swapped out. Afterwards the
// files are gone and every payload's count is back to 1, the reference held by the vector alone.
TEST_F(ObjectSwapperTest, ShutdownWithObjectsStillSwappedOutRemovesTheirFiles) {
    std::vector<P<CPayload>> payloads;
    {
        P<CDynamicMemoryObjectSwapper> swapper = createObject<CDynamicMemoryObjectSwapper>(__FILE__, __LINE__);
        std::vector<uint64_t> keys;
        for (int index = 0; index < 4; ++index) {
            payloads.push_back(makePayload(2000, index));
            keys.push_back(swapper->addObject(asSerializable(payloads.back()), true));
        }
        ASSERT_TRUE(eventually([&] {
            for (uint64_t key : keys)
                if (!swapper->isSwappedOut(key)) return false;
            return true;
        }));
        EXPECT_EQ(4u, temp.fileNames().size());
        // The swapper goes with its worker still running.
    }
    EXPECT_TRUE(temp.fileNames().empty());
    for (const P<CPayload>& payload : payloads) EXPECT_EQ(1, payload->getRefCount());
}

TEST_F(ObjectSwapperTest, ConcurrentOwnersGetTheirOwnObjectsBack) {
    P<CDynamicMemoryObjectSwapper> swapper = createObject<CDynamicMemoryObjectSwapper>(__FILE__, __LINE__);
    swapper->setIdleTime(-1);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> owners;
    for (int owner = 0; owner < 4; ++owner) {
        // Each owner adds and at once retrieves 50 payloads; even rounds request swap at once, odd
        // ones rely on the idle time of -1. The worker may or may not swap an object out before
        // retrieval, but the owner must get back the same object with the same bytes either way.
        owners.emplace_back([&swapper, &mismatches, owner] {
            for (int round = 0; round < 50; ++round) {
                const int seed = owner * 100 + round;
                P<CPayload> payload = makePayload(static_cast<size_t>(100 + round), seed);
                const uint64_t key = swapper->addObject(asSerializable(payload), round % 2 == 0);
                P<ISerializable> back = swapper->retrieveObject(key);
                if (back.get() != static_cast<ISerializable*>(payload.get()) ||
                    payload->bytes != pattern(static_cast<size_t>(100 + round), seed))
                    ++mismatches;
            }
        });
    }
    for (std::thread& owner : owners) owner.join();
    EXPECT_EQ(0, mismatches.load());
    // Every object was retrieved, so nothing stays registered; after stop no swap file remains.
    EXPECT_EQ(0, swapper->getObjectCount());
    swapper->stop();
    EXPECT_TRUE(temp.fileNames().empty());
}

TEST_F(ObjectSwapperTest, IsAProcessWideService) {
    // getGlobalObject returns the same instance on every call, and its dynamic type is
    // CDynamicMemoryObjectSwapper.
    const P<IDynamicMemoryObjectSwapper>& swapper = getGlobalObject<IDynamicMemoryObjectSwapper>();
    ASSERT_TRUE(swapper);
    EXPECT_EQ(swapper.get(), getGlobalObject<IDynamicMemoryObjectSwapper>().get());
    EXPECT_NE(nullptr, dynamic_cast<CDynamicMemoryObjectSwapper*>(swapper.get()));
}

} // namespace
} // namespace peru
