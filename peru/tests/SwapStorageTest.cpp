/*
 * Exercises the single-file swap storage manager, where each block writes its bytes to a file of
 * its own in the temp folder. A block gets no file until its first store, which creates a uniquely
 * named file that only its owner may read and write. Load reads the whole file back, and releasing
 * the block deletes the file. The fixture gives each test a scoped temp folder and a fresh
 * manager.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "peru/CEndOfStreamError.h"
#include "peru/CError.h"
#include "peru/CFileError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CSingleFileSwapStorageManager.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "swapTestSupport.h"

namespace peru {
namespace {

using Block = CSingleFileSwapStorageManager::CSwapStorageBlock;

class SwapStorageTest : public ::testing::Test {
protected:
    P<ISwapStorageBlock> makeBlock(int32_t size) { return storage->createBlock(size); }
    // Downcasts to the concrete block to read its file path, which stays empty until a store
    // succeeds.
    static const std::string& pathOf(const P<ISwapStorageBlock>& block) {
        return dynamic_cast<Block*>(block.get())->getFilePath();
    }
    // Byte i is i*13+seed cut to 8 bits, so different seeds give different content; seed 1 gives
    // 1, 14, 27 and so on.
    static std::vector<uint8_t> pattern(int32_t size, int seed) {
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        for (int32_t index = 0; index < size; ++index) bytes[static_cast<size_t>(index)] = static_cast<uint8_t>(index * 13 + seed);
        return bytes;
    }

    test::CTempFolderScope temp;
    P<ISwapStorageManager> storage = createObject<CSingleFileSwapStorageManager>(__FILE__, __LINE__).get();
};

TEST_F(SwapStorageTest, StoreCreatesOnePrivateFileAndLoadReadsItBack) {
    // Sizes run from one byte to 70001, past 64 KiB, and the file on disk must have exactly the
    // block size.
    for (int32_t size : {1, 17, 4096, 70001}) {
        P<ISwapStorageBlock> block = makeBlock(size);
        EXPECT_EQ(size, block->getSize());
        EXPECT_EQ(size, block->getStorageSize());
        const std::vector<uint8_t> bytes = pattern(size, size);
        block->store(bytes.data());

        const std::vector<std::string> names = temp.fileNames();
        ASSERT_EQ(1u, names.size());
        EXPECT_TRUE(std::regex_match(names[0], std::regex("crvswap_[0-9A-Fa-f]{8}\\.swp"))) << names[0];
        EXPECT_EQ(temp.folder() + "/" + names[0], pathOf(block));
        struct stat info {};
        ASSERT_EQ(0, ::stat(pathOf(block).c_str(), &info));
        // Only the owner read and write bits, 0600, may be set.
        EXPECT_EQ(0600u, info.st_mode & 0777u);
        EXPECT_EQ(size, info.st_size);

        std::vector<uint8_t> loaded(static_cast<size_t>(size));
        block->load(loaded.data());
        EXPECT_EQ(bytes, loaded);
        // Dropping the last reference to the block deletes its file, so the folder is empty before
        // the next size.
        block = nullptr;
        EXPECT_TRUE(temp.fileNames().empty()) << size;
    }
}

// Without a store there is no file name yet, so load fails with a CError instead of reading. The
// block stays without a path and creates no file.
TEST_F(SwapStorageTest, ANeverStoredBlockHasNoFileAndCannotLoad) {
    P<ISwapStorageBlock> block = makeBlock(8);
    uint8_t buffer[8];
    try {
        block->load(buffer);
        FAIL() << "load before store";
    } catch (const CError& error) {
        EXPECT_TRUE(error.getMessage() == String(u"uri was not initialized"));
    }
    EXPECT_TRUE(pathOf(block).empty());
    EXPECT_TRUE(temp.fileNames().empty());
}

TEST_F(SwapStorageTest, BlocksStoredTogetherUseDifferentFiles) {
    const std::vector<uint8_t> first = pattern(100, 1);
    const std::vector<uint8_t> second = pattern(100, 2);
    P<ISwapStorageBlock> a = makeBlock(100);
    P<ISwapStorageBlock> b = makeBlock(100);
    a->store(first.data());
    b->store(second.data());
    EXPECT_NE(pathOf(a), pathOf(b));
    EXPECT_EQ(2u, temp.fileNames().size());
    std::vector<uint8_t> loaded(100);
    a->load(loaded.data());
    EXPECT_EQ(first, loaded);
    b->load(loaded.data());
    EXPECT_EQ(second, loaded);
}

// A second store reuses the path chosen by the first instead of making another file.
TEST_F(SwapStorageTest, AnotherStoreRewritesTheSameFile) {
    P<ISwapStorageBlock> block = makeBlock(50);
    block->store(pattern(50, 1).data());
    const std::string path = pathOf(block);
    const std::vector<uint8_t> newer = pattern(50, 9);
    block->store(newer.data());
    EXPECT_EQ(path, pathOf(block));
    EXPECT_EQ(1u, temp.fileNames().size());
    std::vector<uint8_t> loaded(50);
    block->load(loaded.data());
    EXPECT_EQ(newer, loaded);
}

// Null data pointers are accepted for a zero-size block, and store still creates a file.
TEST_F(SwapStorageTest, AnEmptyBlockStoresAndLoadsNothing) {
    P<ISwapStorageBlock> block = makeBlock(0);
    block->store(nullptr);
    block->load(nullptr);
    EXPECT_EQ(1u, temp.fileNames().size());
}

TEST_F(SwapStorageTest, DamagedFilesRaiseTheStreamErrors) {
    P<ISwapStorageBlock> block = makeBlock(64);
    block->store(pattern(64, 3).data());
    std::vector<uint8_t> loaded(64);

    // A file cut to 10 of its 64 bytes makes load run out of data, reported as CEndOfStreamError;
    // a deleted file gives CFileNotFoundError instead.
    ASSERT_EQ(0, ::truncate(pathOf(block).c_str(), 10));
    EXPECT_THROW(block->load(loaded.data()), CEndOfStreamError);

    ASSERT_EQ(0, ::unlink(pathOf(block).c_str()));
    EXPECT_THROW(block->load(loaded.data()), CFileNotFoundError);
}

TEST_F(SwapStorageTest, AMissingTempFolderFailsTheStoreAndKeepsNoName) {
    ::setenv("TMPDIR", (temp.folder() + "/missing").c_str(), 1);
    P<ISwapStorageBlock> block = makeBlock(4);
    try {
        block->store("abcd");
        FAIL() << "store into a missing folder";
    } catch (const CFileError& error) {
        const std::string message = static_cast<const char*>(toUTF8String(error.getMessage()).getData());
        EXPECT_EQ(0u, message.rfind("Error creating unique file name. ", 0)) << message;
    }
    EXPECT_TRUE(pathOf(block).empty());
}

// getTempFolder drops trailing slashes from TMPDIR and falls back to /tmp when TMPDIR is empty or
// unset.
TEST_F(SwapStorageTest, TempFolderFollowsTMPDIR) {
    EXPECT_EQ(temp.folder(), CSingleFileSwapStorageManager::getTempFolder());
    ::setenv("TMPDIR", (temp.folder() + "//").c_str(), 1);
    EXPECT_EQ(temp.folder(), CSingleFileSwapStorageManager::getTempFolder());
    ::setenv("TMPDIR", "", 1);
    EXPECT_EQ("/tmp", CSingleFileSwapStorageManager::getTempFolder());
    ::unsetenv("TMPDIR");
    EXPECT_EQ("/tmp", CSingleFileSwapStorageManager::getTempFolder());
}

TEST_F(SwapStorageTest, NegativeSizesAreRejected) {
    // A negative size is rejected when the block is created, before any file work.
    EXPECT_THROW(makeBlock(-1), CInvalidArgError);
}

} // namespace
} // namespace peru
