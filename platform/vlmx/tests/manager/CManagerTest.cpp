/*
 * Tests the manager reached through VLMX_GetMan. It checks that repeated calls give the same
 * object and that getBuilderManager answers it. It also checks strings made from narrow and wide
 * text, the last error set when text or a factory is refused, the allocator's zeroed blocks, and
 * the stream factories composing memory, zero, concatenated and sub streams. All tests share that
 * one manager, so each one clears any last error it checks and releases what it creates.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "builder/builderManager.h"
#include "core/resultCodes.h"
#include "manager/CManager.h"
#include "vlmx/IMemoryAllocator.h"
#include "vlmx/IMemoryBlock.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

// VLMX_GetMan's answer is never released, while getBuilderManager's is, so the builder's answer
// carries a reference of its own to the same object.
TEST(CManagerTest, GetManStartsTheEngineOnceAndGivesTheBuilderItsManager) {
    IManager* manager = VLMX_GetMan();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(VLMX_GetMan(), manager);
    IManager* builders = getBuilderManager();
    EXPECT_EQ(builders, manager);
    ASSERT_NE(builders, nullptr);
    builders->Release();
}

TEST(CManagerTest, MakesStringsFromBothKindsOfText) {
    IManager* manager = VLMX_GetMan();
    // A length of -1 takes the text up to its terminator; each string's narrow and wide views must
    // match.
    IString* narrow = manager->createString("null:", -1);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(std::u16string(narrow->getWideText()), u"null:");
    IString* wide = manager->createWideString(u"EMPTY MEDIA", -1);
    ASSERT_NE(wide, nullptr);
    EXPECT_STREQ(wide->getText(), "EMPTY MEDIA");
    EXPECT_EQ(narrow->Release(), 0);
    EXPECT_EQ(wide->Release(), 0);
}

TEST(CManagerTest, RefusedTextSetsTheLastResult) {
    VLMX_SetLastError(0, nullptr);
    // A null text with a positive length gives null and kResultInvalidArgument. The last error is
    // cleared before and after, so no other test sees it.
    EXPECT_EQ(VLMX_GetMan()->createString(nullptr, 5), nullptr);
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
    VLMX_SetLastError(0, nullptr);
}

TEST(CManagerTest, AllocatorGivesZeroedBlocksOfTheAskedSize) {
    IMemoryAllocator* allocator = VLMX_GetMan()->getAllocator();
    ASSERT_NE(allocator, nullptr);
    // Sizes run from empty through one byte, an odd size and one sector to a large block; even
    // size 0 must give a non-null data pointer.
    for (int64_t size : {0, 1, 141, 2048, 65536}) {
        IMemoryBlock* block = allocator->allocate(size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(block->getSize(), size);
        ASSERT_NE(block->getData(), nullptr);
        const auto* bytes = static_cast<const unsigned char*>(block->getData());
        for (int64_t i = 0; i < size; ++i)
            ASSERT_EQ(bytes[i], 0) << "byte " << i << " of " << size;
        EXPECT_EQ(block->Release(), 0);
    }
    // A negative size is refused with null.
    EXPECT_EQ(allocator->allocate(-1), nullptr);
    allocator->Release();
}

TEST(CManagerTest, FactoriesNotOfferedYetAnswerNullWithTheLastResult) {
    IManager* manager = VLMX_GetMan();
    VLMX_SetLastError(0, nullptr);
    // Both factories answer null and set kResultNotSupported, each checked after clearing the last
    // error.
    EXPECT_EQ(manager->openObject(nullptr, -16, -288, 1), nullptr);
    EXPECT_EQ(VLMX_GetLastError(), kResultNotSupported);
    VLMX_SetLastError(0, nullptr);
    EXPECT_EQ(manager->createStreamOverObject(nullptr, 0, 0), nullptr);
    EXPECT_EQ(VLMX_GetLastError(), kResultNotSupported);
    VLMX_SetLastError(0, nullptr);
}

// The stream factories reach the engine's stream kit: a sector of data
// followed by a zero sector, cut back to the data's last 512 bytes and the
// zeros' first 512.
TEST(CManagerTest, StreamsMadeByTheManagerCompose) {
    IManager* manager = VLMX_GetMan();
    // Byte i is i * 7 + 1 cut to 8 bits. For example, byte 1536 is 10753 mod 256 = 1, so a
    // misplaced offset shows in the compare.
    static unsigned char sector[2048];
    for (size_t i = 0; i < sizeof sector; ++i)
        sector[i] = static_cast<unsigned char>(i * 7 + 1);
    IReadStream* parts[2] = {manager->createMemoryStream(sector, sizeof sector, nullptr, nullptr),
                             manager->createZeroStream(2048, nullptr)};
    ASSERT_NE(parts[0], nullptr);
    ASSERT_NE(parts[1], nullptr);
    IReadStream* joined = manager->createConcatStream(parts, 2, nullptr);
    // The parts are released right after createConcatStream, and joined right after
    // createSubStream, so each composed stream must hold its own references to what it reads.
    parts[0]->Release();
    parts[1]->Release();
    ASSERT_NE(joined, nullptr);
    // Offset 1536 and length 1024 in the 4096-byte join span bytes 1536 to 2559: the sector's last
    // 512 bytes, then the zero stream's first 512.
    IReadStream* cut = manager->createSubStream(joined, 1536, 1024, nullptr);
    joined->Release();
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetLength(), 1024);

    unsigned char bytes[1024];
    ASSERT_TRUE(cut->ReadEx(bytes, sizeof bytes));
    EXPECT_EQ(std::memcmp(bytes, sector + 1536, 512), 0);
    for (size_t i = 512; i < sizeof bytes; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    // Reading all 1024 bytes leaves the cut at its end.
    EXPECT_TRUE(cut->IsEndOfStream());
    EXPECT_EQ(cut->Release(), 0);
}

}  // namespace
}  // namespace vlmx::engine
