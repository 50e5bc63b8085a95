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

// Rewrites the file in place (same inode, same size) with other bytes, and
// waits until its change time moved on (inode times are taken from a coarse
// clock). With keepModified its modification time is set back, so only the
// change time tells.
void rewriteInPlace(const std::string& path, bool keepModified) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::vector<uint8_t> other(static_cast<size_t>(before.st_size), 0xEE);
        ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
        ::close(fd);
        if (keepModified) {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        ASSERT_EQ(after.st_ino, before.st_ino);
        if (after.st_ctim.tv_sec != before.st_ctim.tv_sec || after.st_ctim.tv_nsec != before.st_ctim.tv_nsec)
            return;
        ::usleep(5000);
    }
    FAIL() << "the change time of " << path << " did not move";
}

// A file rewritten in place while it is read (between two reads of the
// stream, or between reading it to its end and reading it again) fails the
// next read instead of mixing new bytes into the old, also when only its
// change time shows the rewrite.
TEST_F(FileReadStreamTest, AFileRewrittenInPlaceBetweenReadsFailsTheNextRead) {
    const std::string path = m_folder.file("c.bin");
    for (const bool reopened : {false, true}) {
        for (const bool keepModified : {false, true}) {
            SCOPED_TRACE(std::string(reopened ? "reopened" : "paused") + (keepModified ? ", mtime kept" : ""));
            writeFile(path, test::patternBytes(0, 8));
            Ref<IReadStream> stream(createFileReadStream(path.c_str(), nullptr));
            ASSERT_NE(stream.get(), nullptr);
            uint8_t buffer[8] = {};
            if (reopened) {
                ASSERT_TRUE(stream->ReadEx(buffer, 8));
                ASSERT_TRUE(stream->Rewind());
            } else {
                ASSERT_TRUE(stream->ReadEx(buffer, 2));
            }
            rewriteInPlace(path, keepModified);
            EXPECT_EQ(stream->Read(buffer, 6), 0u);
            EXPECT_TRUE(stream->HasError());
        }
    }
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
