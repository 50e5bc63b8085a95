#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "streamTestSupport.h"
#include "streams/streamFactories.h"

namespace vlmx::engine {
namespace {

using test::Ref;

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

class FileReadStreamTest : public testing::Test {
protected:
    test::TempFolder m_folder;
};

TEST_F(FileReadStreamTest, OnlyReadableRegularFilesOpen) {
    EXPECT_EQ(createFileReadStream(m_folder.file("missing").c_str(), nullptr), nullptr);
    EXPECT_EQ(createFileReadStream(m_folder.path().c_str(), nullptr), nullptr);
    EXPECT_EQ(createFileReadStream("", nullptr), nullptr);
    EXPECT_EQ(createFileReadStream(nullptr, nullptr), nullptr);
}

TEST_F(FileReadStreamTest, AFileReplacedCutOrRewrittenAfterItWasAddedFailsInsteadOfMixingData) {
    const std::string path = m_folder.file("a.bin");
    const std::vector<std::function<void()>> changes = {
        [&] {
            ASSERT_EQ(::rename(path.c_str(), (path + ".old").c_str()), 0);
            writeFile(path, test::patternBytes(0, 1000));
        },
        [&] { ASSERT_EQ(::truncate(path.c_str(), 500), 0); },
        [&] {
            const timespec times[2] = {{978307200, 0}, {978307200, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        writeFile(path, test::patternBytes(0, 1000));
        Ref<IReadStream> stream(createFileReadStream(path.c_str(), nullptr));
        ASSERT_NE(stream.get(), nullptr);
        changes[i]();
        std::vector<uint8_t> buffer(1000);
        EXPECT_FALSE(stream->ReadEx(buffer.data(), 1000)) << i;
        EXPECT_TRUE(stream->HasError());
    }
}

TEST_F(FileReadStreamTest, AFileCutWhileItIsReadFailsTheRead) {
    const std::string path = m_folder.file("b.bin");
    writeFile(path, test::patternBytes(0, 1000));
    Ref<IReadStream> stream(createFileReadStream(path.c_str(), nullptr));
    uint8_t buffer[1000];
    ASSERT_TRUE(stream->ReadEx(buffer, 100));
    ASSERT_EQ(::truncate(path.c_str(), 500), 0);
    EXPECT_FALSE(stream->ReadEx(buffer, 900));
    EXPECT_TRUE(stream->HasError());
}

// An image of many files must not hold a descriptor per file: with the limit
// far below the file count, the whole concatenation still reads.
TEST_F(FileReadStreamTest, ThousandsOfFilesReadUnderASmallDescriptorLimit) {
    constexpr int kFiles = 2000;
    std::vector<IReadStream*> parts;
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = m_folder.file(std::to_string(i));
        writeFile(path, test::patternBytes(i * 3, 3));
        parts.push_back(createFileReadStream(path.c_str(), nullptr));
        ASSERT_NE(parts.back(), nullptr);
    }
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    Ref<IReadStream> image(createConcatenatedReadStream(parts.data(), kFiles, nullptr));
    std::vector<uint8_t> buffer(kFiles * 3);
    const bool read = image->ReadEx(buffer.data(), kFiles * 3);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_TRUE(read);
    EXPECT_EQ(buffer, test::patternBytes(0, kFiles * 3));
    for (IReadStream* part : parts)
        part->Release();
}

}  // namespace
}  // namespace vlmx::engine
