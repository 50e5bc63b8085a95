// The parts of the file-system contract that are code: the default copyFile,
// the volume-ID error and the block copy between streams.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fakeFileSystemTestSupport.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/copyStream.h"

namespace peru::test {
namespace {

// Records every progress call and answers false on the call whose 1-based number equals
// stopAtCall. The count starts at 1 after the first call, so a stopAtCall of 0 never stops the
// copy.
class CRecorder : public CObject, public virtual ICopyFileProgessListener {
public:
    explicit CRecorder(int stopAtCall) : m_stopAtCall(stopAtCall) {}
    bool onProgress(int64_t done, int64_t total) override {
        calls.emplace_back(done, total);
        return static_cast<int>(calls.size()) != m_stopAtCall;
    }
    std::vector<std::pair<int64_t, int64_t>> calls;

private:
    int m_stopAtCall;
};

// Returns a memory stream rewound to its start, so a copy reads from the first byte. An empty
// string skips the write and leaves an empty stream.
P<CMemoryIOStream> streamWith(const std::string& bytes) {
    auto stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    if (!bytes.empty()) stream->write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream->seekFromBegin(0);
    return stream;
}

// The size comes from getSize, which does not depend on the current position. The stream is then
// rewound so the read starts at the first byte.
std::string contentOf(CMemoryIOStream& stream) {
    std::string bytes(static_cast<size_t>(stream.getSize()), '\0');
    stream.seekFromBegin(0);
    if (!bytes.empty()) stream.read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// The fake does not override copyFile, so the interface default runs. It throws
// CMethodNotImplementedError naming "IFileSystem::copyFile".
TEST(FileSystemContractTest, TheDefaultCopyFileIsNotImplemented) {
    auto fileSystem = createObject<CFakeFileSystem>(__FILE__, __LINE__, "A", "file", nullptr);
    P<IURI> source = createObject<CURI>(__FILE__, __LINE__, String("file:///a"));
    try {
        fileSystem->copyFile(source, source, false, nullptr);
        FAIL() << "no error";
    } catch (const CMethodNotImplementedError& error) {
        EXPECT_EQ(utf8Text(error.getMethodName()), "IFileSystem::copyFile");
    }
}

// An ID the fake does not own raises CInvalidVolumeIDError, and its message repeats the ID
// unchanged after the prefix.
TEST(FileSystemContractTest, AnotherFileSystemsVolumeIDIsInvalid) {
    auto fileSystem = createObject<CFakeFileSystem>(__FILE__, __LINE__, "A", "file", nullptr);
    try {
        fileSystem->getVolumeByID(String("osfs:\\\\?\\Volume{1}"));
        FAIL() << "no error";
    } catch (const CInvalidVolumeIDError& error) {
        EXPECT_EQ(utf8Text(error.getMessage()), "Invalid volume id: osfs:\\\\?\\Volume{1}");
        EXPECT_EQ(utf8Text(error.getTitle()), "Invalid Volume ID Error");
    }
}

struct CopyCase {
    const char* name;
    size_t size;
    int32_t bufferSize;
    int stopAtCall; // 0: never
    bool expectedResult;
    // Bytes expected in the output, which must be a prefix of the input; expectedCalls is the
    // number of progress calls.
    size_t expectedWritten;
    size_t expectedCalls;
};

// Lets gtest print only the case name when it shows a parameter in failure output.
void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.name;
}

class CopyStreamTest : public ::testing::TestWithParam<CopyCase> {};

// copyStream reads a block, reports (bytes done, total) and writes the block only if the listener
// answers true. It returns false once stopped. Example: 25 bytes in 10-byte blocks report 10, 20
// and 25. A stop on call 3 leaves only the first 20 bytes written.
TEST_P(CopyStreamTest, CopiesBlockByBlockAndStopsWhenTold) {
    const CopyCase& c = GetParam();
    std::string bytes(c.size, '\0');
    // Multiplying the index by 7 gives bytes that differ from their neighbours, so a block written
    // at the wrong offset changes the content.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    auto input = streamWith(bytes);
    auto output = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    auto listener = createObject<CRecorder>(__FILE__, __LINE__, c.stopAtCall);
    EXPECT_EQ(copyStream(input.get(), output.get(), listener, c.bufferSize), c.expectedResult);
    EXPECT_EQ(contentOf(*output), bytes.substr(0, c.expectedWritten));
    ASSERT_EQ(listener->calls.size(), c.expectedCalls);
    if (!listener->calls.empty()) {
        EXPECT_EQ(listener->calls.back().second, static_cast<int64_t>(c.size));
        // A buffer size below 1 falls back to 65536. For 70000 bytes that gives two calls, the
        // first reporting 65536.
        const int32_t block = c.bufferSize < 1 ? 65536 : c.bufferSize;
        EXPECT_EQ(listener->calls.front().first, std::min<int64_t>(block, static_cast<int64_t>(c.size)));
    }
    // copyStream must leave the output stream open for its caller.
    EXPECT_FALSE(output->isClosed());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyStreamTest,
    ::testing::Values(CopyCase{"empty input", 0, 10, 0, true, 0, 0},
                      CopyCase{"one block", 10, 10, 0, true, 10, 1},
                      CopyCase{"blocks and a rest", 25, 10, 0, true, 25, 3},
                      CopyCase{"stop at the first block writes nothing", 25, 10, 1, false, 0, 1},
                      CopyCase{"stop at the third block keeps two", 25, 10, 3, false, 20, 3},
                      CopyCase{"buffer 0 is 65536", 70000, 0, 0, true, 70000, 2},
                      CopyCase{"negative buffer is 65536", 70000, -5, 0, true, 70000, 2}),
    [](const ::testing::TestParamInfo<CopyCase>& info) {
        // gtest parameter names may hold only letters, digits and underscores, so every other
        // character becomes '_'.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

// With a null listener nothing can stop the copy. The 11 bytes go across in 4-byte blocks of 4, 4
// and 3.
TEST(CopyStreamWithoutListenerTest, CopiesEverything) {
    auto input = streamWith("hello world");
    auto output = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    EXPECT_TRUE(copyStream(input.get(), output.get(), nullptr, 4));
    EXPECT_EQ(contentOf(*output), "hello world");
}

} // namespace
} // namespace peru::test
