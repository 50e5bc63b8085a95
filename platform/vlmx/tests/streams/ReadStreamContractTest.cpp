// Every stream kind of the engine, held to the same contract: length,
// position, ReadEx, Skip and Rewind at every boundary, beyond 4 GiB too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "manager/CJobContext.h"
#include "streamTestSupport.h"
#include "streams/streamFactories.h"
#include "vlmx/IMessageSink.h"

namespace vlmx::engine {
namespace {

using test::patternByte;
using test::patternBytes;
using test::Ref;

// kSparseLength of 5 GiB reaches past 4 GiB, so offsets that need more than 32 bits are read.
constexpr int64_t kGiB = int64_t{1} << 30;
constexpr int64_t kSparseLength = 5 * kGiB;

// What a factory returns: the stream, the byte expected at each offset, and in keep the objects
// that must outlive the stream, such as the vector a non-owning memory stream reads.
struct MadeStream {
    Ref<IReadStream> stream;
    std::function<uint8_t(int64_t)> expected;
    std::vector<std::shared_ptr<void>> keep;
};

// One parameter of the suite: name becomes the test name, length is both the size asked of make
// and the size the stream must report, and takesContext says whether make passes the context to
// the stream.
struct StreamKind {
    std::string name;
    int64_t length;
    bool takesContext;
    std::function<MadeStream(int64_t length, IMessageSink* context)> make;
};

// googletest calls PrintTo to show a parameter, so failures name the kind instead of dumping raw
// bytes.
void PrintTo(const StreamKind& kind, std::ostream* out) {
    *out << kind.name;
}

uint8_t zeroByte(int64_t) {
    return 0;
}

// Windows of the 5 GiB sparse file that hold the pattern; everything else
// reads as zero. They sit at the start, around 2 GiB and 4 GiB and at the end.
bool inSparseWindow(int64_t offset) {
    // Each window spans [centre - 4096, centre + 4096); the windows at 0 and at the end are cut by
    // the file's bounds, leaving 4096 bytes each.
    constexpr int64_t kHalf = 4096;
    const int64_t centres[] = {0, 2 * kGiB, 4 * kGiB, kSparseLength};
    return std::any_of(std::begin(centres), std::end(centres),
                       [&](int64_t centre) { return offset >= centre - kHalf && offset < centre + kHalf; });
}

uint8_t sparseByte(int64_t offset) {
    return inSparseWindow(offset) ? patternByte(offset) : 0;
}

// The function-local statics build the file once, on first use, and share it among all sparse
// kinds; the folder lives until the program ends. The lambda uses EXPECT because googletest's
// ASSERT macros need a void function.
const std::string& sparseFile() {
    static test::TempFolder folder;
    static const std::string path = [] {
        const std::string file = folder.file("sparse5g.bin");
        const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        // Setting the size first leaves a 5 GiB file whose holes read as zero; only the four
        // windows are written after.
        EXPECT_EQ(::ftruncate(fd, kSparseLength), 0);
        for (int64_t centre : {int64_t{0}, 2 * kGiB, 4 * kGiB, kSparseLength}) {
            // Clips each window to the file: around 0 it starts at 0, and around kSparseLength it
            // ends there, so nothing is written past 5 GiB.
            const int64_t start = std::max<int64_t>(0, centre - 4096);
            const int64_t end = std::min(kSparseLength, centre + 4096);
            const std::vector<uint8_t> bytes = patternBytes(start, static_cast<size_t>(end - start));
            EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), start), static_cast<ssize_t>(bytes.size()));
        }
        ::close(fd);
        return file;
    }();
    return path;
}

MadeStream memoryStream(int64_t length, IMessageSink* context) {
    auto data = std::make_shared<std::vector<uint8_t>>(patternBytes(0, static_cast<size_t>(length)));
    // No release function is given, so the stream does not own the vector; keep holds it for as
    // long as the MadeStream lives.
    return {Ref(createMemoryReadStream(data->data(), length, nullptr, context)), patternByte, {data}};
}

MadeStream ownedMemoryStream(int64_t length, IMessageSink* context) {
    // Asks for at least one byte so that even a zero length hands a real block to the stream,
    // which frees it with std::free; nothing needs keeping.
    auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(std::max<int64_t>(length, 1))));
    const std::vector<uint8_t> bytes = patternBytes(0, static_cast<size_t>(length));
    std::copy(bytes.begin(), bytes.end(), block);
    return {Ref(createMemoryReadStream(block, length, std::free, context)), patternByte, {}};
}

MadeStream zeroStream(int64_t length, IMessageSink* context) {
    return {Ref(createZeroReadStream(length, context)), zeroByte, {}};
}

MadeStream subRangeInside(int64_t length, IMessageSink* context) {
    constexpr int64_t kOffset = 1000;
    // The parent has 1000 extra bytes on either side, so a read that strays past either edge of
    // the range returns wrong bytes.
    MadeStream parent = memoryStream(length + 2 * kOffset, nullptr);
    MadeStream made{Ref(createSubRangeReadStream(parent.stream.get(), kOffset, length, context)),
                    [](int64_t offset) { return patternByte(offset + kOffset); }, parent.keep};
    return made;
}

MadeStream subRangeAtEnd(int64_t length, IMessageSink* context) {
    constexpr int64_t kOffset = 777;
    MadeStream parent = memoryStream(length + kOffset, nullptr);
    // A length of -1 takes the rest of the parent, here exactly length bytes after offset 777,
    // which the length test checks.
    return {Ref(createSubRangeReadStream(parent.stream.get(), kOffset, -1, context)),
            [](int64_t offset) { return patternByte(offset + kOffset); }, parent.keep};
}

MadeStream concatenation(int64_t length, IMessageSink* context) {
    // Parts of uneven sizes, empty ones among them, each a window of the
    // pattern so the whole reads as one pattern.
    auto data = std::make_shared<std::vector<uint8_t>>(patternBytes(0, static_cast<size_t>(length)));
    std::vector<IReadStream*> parts;
    const int64_t sizes[] = {0, 1, 511, 0, 513, 2048, 3};
    int64_t offset = 0;
    // parts.empty() forces one part when length is 0. Sizes cycle 0, 1, 511, 0, 513, 2048, 3, cut
    // to what is left: a length of 1 gives a part of 0 and a part of 1.
    for (size_t i = 0; offset < length || parts.empty(); ++i) {
        const int64_t size = std::min(sizes[i % std::size(sizes)], length - offset);
        parts.push_back(createMemoryReadStream(data->data() + offset, size, nullptr, nullptr));
        offset += size;
    }
    // An empty part at the very end checks that the stream still ends cleanly after its last byte.
    parts.push_back(createZeroReadStream(0, nullptr));
    MadeStream made{Ref(createConcatenatedReadStream(parts.data(), static_cast<int32_t>(parts.size()), context)),
                    patternByte,
                    {data}};
    // The factory's own part references are dropped once the concatenation is built.
    for (IReadStream* part : parts)
        part->Release();
    return made;
}

struct ProducerData {
    std::vector<uint8_t> bytes;
};

MadeStream callbackStream(int64_t length, IMessageSink* context) {
    auto data = std::make_shared<ProducerData>(ProducerData{patternBytes(0, static_cast<size_t>(length))});
    // Captures nothing and reaches the bytes through the user pointer, which keep holds alive;
    // each call returns a fresh memory stream over the same vector, and no release callback is
    // passed.
    auto produce = [](void* user) {
        auto* producer = static_cast<ProducerData*>(user);
        return createMemoryReadStream(producer->bytes.data(), static_cast<int64_t>(producer->bytes.size()), nullptr,
                                      nullptr);
    };
    return {Ref(createCallbackReadStream(length, data.get(), produce, nullptr, context)), patternByte, {data}};
}

// Takes no context, so this kind is marked takesContext false and skips the cancel test; mode 2
// over a zero companion of equal length leaves the source's pattern bytes.
MadeStream combinedStream(int64_t length, IMessageSink*) {
    MadeStream source = memoryStream(length, nullptr);
    Ref<IReadStream> companion(createZeroReadStream(length, nullptr));
    return {Ref(createCombinedReadStream(source.stream.get(), companion.get(), 2)), patternByte, source.keep};
}

MadeStream bufferedBlocks(int64_t length, IMessageSink* context) {
    // allKinds already rounds the length to whole blocks, so the block count is exact, and a
    // length of 0 gives no blocks; the buffer holds three blocks.
    auto* blocks = new test::PatternBlockStream(512, (length + 511) / 512);
    MadeStream made{Ref(createBufferedBlockReadStream(blocks, 3, context)), patternByte, {}};
    blocks->Release();
    return made;
}

MadeStream fileStream(int64_t length, IMessageSink* context) {
    // The temporary folder goes into keep, so it lasts as long as the stream under test.
    auto folder = std::make_shared<test::TempFolder>();
    const std::string path = folder->file("data.bin");
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    const std::vector<uint8_t> bytes = patternBytes(0, static_cast<size_t>(length));
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    return {Ref(createFileReadStream(path.c_str(), context)), patternByte, {folder}};
}

MadeStream sparseFileStream(int64_t, IMessageSink* context) {
    // The length is ignored: the stream always covers the whole 5 GiB sparse file.
    return {Ref(createFileReadStream(sparseFile().c_str(), context)), sparseByte, {}};
}

MadeStream subRangeAtEndOfSparseFile(int64_t length, IMessageSink* context) {
    Ref<IReadStream> file(createFileReadStream(sparseFile().c_str(), nullptr));
    // For the 3 GiB length the range starts at 2 GiB and runs to the end, crossing the windows at
    // 2 GiB, 4 GiB and 5 GiB.
    const int64_t offset = kSparseLength - length;
    return {Ref(createSubRangeReadStream(file.get(), offset, length, context)),
            [offset](int64_t at) { return sparseByte(offset + at); },
            {}};
}

MadeStream concatenationOverSparseFile(int64_t length, IMessageSink* context) {
    Ref<IReadStream> file(createFileReadStream(sparseFile().c_str(), nullptr));
    // For kSparseLength + 100 the tail is a 100-byte memory stream, and expected switches from
    // sparse bytes to the pattern at the 5 GiB seam.
    MadeStream tail = memoryStream(length - kSparseLength, nullptr);
    IReadStream* parts[] = {file.get(), tail.stream.get()};
    return {Ref(createConcatenatedReadStream(parts, 2, context)),
            [](int64_t at) { return at < kSparseLength ? sparseByte(at) : patternByte(at - kSparseLength); },
            tail.keep};
}

std::vector<StreamKind> allKinds() {
    // Ten small kinds at three lengths each plus four large kinds make 34 parameters.
    const std::vector<std::pair<std::string, std::function<MadeStream(int64_t, IMessageSink*)>>> small = {
        {"Memory", memoryStream},         {"OwnedMemory", ownedMemoryStream},
        {"Zero", zeroStream},             {"SubRange", subRangeInside},
        {"SubRangeAtEnd", subRangeAtEnd}, {"Concatenation", concatenation},
        {"Callback", callbackStream},     {"Combined", combinedStream},
        {"BufferedBlocks", bufferedBlocks}, {"File", fileStream},
    };
    std::vector<StreamKind> kinds;
    for (const auto& [name, make] : small) {
        const bool takesContext = name != "Combined";
        // Blocks are 512 bytes: the block kind gets whole blocks only.
        const bool blockAligned = name == "BufferedBlocks";
        for (int64_t length : {int64_t{0}, int64_t{1}, int64_t{70000}}) {
            // Rounds up to whole blocks: 0 stays 0, 1 becomes 512 and 70000 becomes 70144, giving
            // the names BufferedBlocks0, BufferedBlocks512 and BufferedBlocks70144.
            const int64_t madeLength = blockAligned ? (length + 511) / 512 * 512 : length;
            kinds.push_back({name + std::to_string(madeLength), madeLength, takesContext, make});
        }
    }
    kinds.push_back({"SparseFile5GiB", kSparseLength, true, sparseFileStream});
    kinds.push_back({"Zero5GiB", kSparseLength, true, zeroStream});
    kinds.push_back({"SubRangeAtEndOfSparseFile", 3 * kGiB, true, subRangeAtEndOfSparseFile});
    kinds.push_back({"ConcatenationOverSparseFile", kSparseLength + 100, true, concatenationOverSparseFile});
    return kinds;
}

class ReadStreamContractTest : public testing::TestWithParam<StreamKind> {
protected:
    void SetUp() override {
        // Built without a context; only the cancel test makes a second stream that has one.
        m_made = GetParam().make(GetParam().length, nullptr);
        ASSERT_NE(m_made.stream.get(), nullptr);
    }

    IReadStream* stream() const { return m_made.stream.get(); }
    int64_t length() const { return GetParam().length; }

    void expectBytesAt(int64_t offset, const std::vector<uint8_t>& bytes) const {
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Stops at the first differing byte, so a misplaced read reports one failure instead
            // of thousands.
            if (bytes[i] != m_made.expected(offset + static_cast<int64_t>(i))) {
                ADD_FAILURE() << "byte " << offset + static_cast<int64_t>(i) << " differs";
                return;
            }
        }
    }

    // Moves forward with steps no caller exceeds.
    bool skipTo(int64_t target) {
        // A target behind the position needs a rewind first, since a negative Skip fails, as
        // SkipBeyondTheEndFailsWithoutMoving checks.
        if (target < stream()->GetPosition() && !stream()->Rewind())
            return false;
        int64_t left = target - stream()->GetPosition();
        while (left > 0) {
            // Steps are capped at 0x7FFFFFFF: reaching 5 GiB - 1 from 0 takes steps of 2147483647,
            // 2147483647 and 1073741825.
            const int64_t step = std::min<int64_t>(left, 0x7FFFFFFF);
            if (!stream()->Skip(step))
                return false;
            left -= step;
        }
        return true;
    }

    MadeStream m_made;
};

TEST_P(ReadStreamContractTest, ReportsItsLengthAndStartsAtZero) {
    EXPECT_EQ(stream()->GetLength(), length());
    EXPECT_EQ(stream()->GetPosition(), 0);
    EXPECT_EQ(stream()->IsEndOfStream(), length() == 0);
    EXPECT_FALSE(stream()->HasError());
}

TEST_P(ReadStreamContractTest, ReadsEverythingInUnevenPieces) {
    // Skips the four kinds of 3 GiB and more, which ReadsMatchTheContentAtAnyOffset samples
    // instead.
    if (length() > 16 * 1024 * 1024)
        GTEST_SKIP() << "checked at chosen offsets instead";
    // Piece sizes cycle, so reads start and end at uneven offsets and cross 512-byte block edges.
    const uint32_t pieces[] = {1, 7, 513, 4096, 100000};
    std::vector<uint8_t> buffer(100000);
    int64_t offset = 0;
    for (size_t i = 0; offset < length(); ++i) {
        const uint32_t got = stream()->ReadSome(buffer.data(), pieces[i % std::size(pieces)]);
        // Every ReadSome before the end must return something, so the loop cannot spin without
        // progress.
        ASSERT_GT(got, 0u) << "at " << offset;
        expectBytesAt(offset, std::vector<uint8_t>(buffer.begin(), buffer.begin() + got));
        offset += got;
    }
    EXPECT_EQ(offset, length());
    EXPECT_EQ(stream()->Read(buffer.data(), 10), 0u);
    EXPECT_TRUE(stream()->IsEndOfStream());
    EXPECT_FALSE(stream()->HasError());
}

TEST_P(ReadStreamContractTest, ReadsTheFirstAndTheLastByte) {
    if (length() == 0)
        GTEST_SKIP();
    uint8_t byte = 0;
    ASSERT_TRUE(stream()->ReadEx(&byte, 1));
    EXPECT_EQ(byte, m_made.expected(0));
    ASSERT_TRUE(skipTo(length() - 1));
    ASSERT_TRUE(stream()->ReadEx(&byte, 1));
    EXPECT_EQ(byte, m_made.expected(length() - 1));
    EXPECT_EQ(stream()->GetPosition(), length());
    EXPECT_TRUE(stream()->IsEndOfStream());
}

TEST_P(ReadStreamContractTest, ReadsNothingAtOrPastTheEnd) {
    // tail is at most 10 and is 0 for an empty stream, where every read below starts at the end.
    const int64_t tail = std::min<int64_t>(length(), 10);
    ASSERT_TRUE(skipTo(length() - tail));
    std::vector<uint8_t> buffer(11);
    // Asking for one byte more than remains fails without consuming anything, as the position
    // check right after shows.
    EXPECT_FALSE(stream()->ReadEx(buffer.data(), static_cast<uint32_t>(tail + 1)));
    EXPECT_EQ(stream()->GetPosition(), length() - tail);
    ASSERT_TRUE(stream()->ReadEx(buffer.data(), static_cast<uint32_t>(tail)));
    expectBytesAt(length() - tail, std::vector<uint8_t>(buffer.begin(), buffer.begin() + tail));
    EXPECT_FALSE(stream()->ReadEx(buffer.data(), 1));
    EXPECT_EQ(stream()->Read(buffer.data(), 1), 0u);
    EXPECT_EQ(stream()->ReadSome(buffer.data(), 11), 0u);
    EXPECT_EQ(stream()->GetPosition(), length());
    EXPECT_FALSE(stream()->HasError());
}

TEST_P(ReadStreamContractTest, SkipBeyondTheEndFailsWithoutMoving) {
    // A skip past the end and a negative skip both fail and leave the position at 0.
    EXPECT_FALSE(stream()->Skip(length() + 1));
    EXPECT_FALSE(stream()->Skip(-1));
    EXPECT_EQ(stream()->GetPosition(), 0);
    EXPECT_TRUE(stream()->Skip(0));
    ASSERT_TRUE(skipTo(length()));
    EXPECT_FALSE(stream()->Skip(1));
    EXPECT_TRUE(stream()->Skip(0));
    EXPECT_EQ(stream()->GetPosition(), length());
    EXPECT_TRUE(stream()->IsEndOfStream());
    EXPECT_FALSE(stream()->HasError());
}

TEST_P(ReadStreamContractTest, RewindAfterTheEndStartsOver) {
    ASSERT_TRUE(skipTo(length()));
    uint8_t byte = 0;
    // A failed read at the end is not an error: after Rewind HasError stays false and the head
    // reads again.
    EXPECT_FALSE(stream()->ReadEx(&byte, 1));
    ASSERT_TRUE(stream()->Rewind());
    EXPECT_EQ(stream()->GetPosition(), 0);
    EXPECT_FALSE(stream()->HasError());
    // Reads up to 64 bytes, fewer for the 0- and 1-byte kinds.
    const auto head = static_cast<uint32_t>(std::min<int64_t>(length(), 64));
    std::vector<uint8_t> buffer(head);
    ASSERT_TRUE(stream()->ReadEx(buffer.data(), head));
    expectBytesAt(0, buffer);
}

TEST_P(ReadStreamContractTest, ZeroLengthReadsSucceedAnywhere) {
    uint8_t byte = 0;
    // At the start, middle and end, zero-length reads must return 0 or true without moving or
    // setting an error.
    for (int64_t at : {int64_t{0}, length() / 2, length()}) {
        ASSERT_TRUE(skipTo(at));
        EXPECT_EQ(stream()->Read(&byte, 0), 0u);
        EXPECT_EQ(stream()->ReadSome(&byte, 0), 0u);
        EXPECT_TRUE(stream()->ReadEx(&byte, 0));
        EXPECT_EQ(stream()->GetPosition(), at);
        EXPECT_FALSE(stream()->HasError());
    }
}

TEST_P(ReadStreamContractTest, ReadsMatchTheContentAtAnyOffset) {
    if (length() == 0)
        GTEST_SKIP();
    // Starting with length - 1 and then 0 forces a rewind at once; the last byte is read again
    // later, after a move from the middle.
    std::vector<int64_t> offsets = {length() - 1, 0, length() / 2, length() - 1};
    // Takes the offsets 3 before, at and 5 after 2 GiB, 4 GiB, 2^31 - 1, 512 and 4096, keeping
    // only those inside the stream.
    for (int64_t mark : {2 * kGiB, 4 * kGiB, int64_t{0x7FFFFFFF}, int64_t{512}, int64_t{4096}}) {
        for (int64_t delta : {-3, 0, 5}) {
            if (mark + delta >= 0 && mark + delta < length())
                offsets.push_back(mark + delta);
        }
    }
    // The fixed seed gives the same 40 random offsets on every run, so a failure repeats.
    std::mt19937_64 random(42);
    for (int i = 0; i < 40; ++i)
        offsets.push_back(static_cast<int64_t>(random() % static_cast<uint64_t>(length())));
    std::vector<uint8_t> buffer(600);
    for (int64_t offset : offsets) {
        ASSERT_TRUE(skipTo(offset)) << offset;
        // Reads up to 600 bytes, fewer near the end, so every read stays inside the stream.
        const auto count = static_cast<uint32_t>(std::min<int64_t>(length() - offset, 600));
        ASSERT_TRUE(stream()->ReadEx(buffer.data(), count)) << offset;
        expectBytesAt(offset, std::vector<uint8_t>(buffer.begin(), buffer.begin() + count));
        EXPECT_EQ(stream()->GetPosition(), offset + count);
    }
}

TEST_P(ReadStreamContractTest, AnswersOnlyItsOwnIds) {
    for (int32_t id : {0, 12, 163}) {
        void* out = nullptr;
        ASSERT_TRUE(stream()->QueryInterface(id, &out)) << id;
        // A granted id hands back the stream itself with one more reference, and Release returning
        // 1 shows the count is back to the fixture's single reference.
        EXPECT_EQ(out, static_cast<void*>(stream()));
        EXPECT_EQ(stream()->Release(), 1);
    }
    for (int32_t id : {26, 31, 47, 161}) {
        // out starts non-null, pointing at itself, so the next check proves that a refused query
        // writes null.
        void* out = &out;
        EXPECT_FALSE(stream()->QueryInterface(id, &out)) << id;
        EXPECT_EQ(out, nullptr);
    }
}

TEST_P(ReadStreamContractTest, ACancelledJobStopsReadingUntilItGoesOn) {
    // Needs a kind that takes a context and at least one byte to read.
    if (!GetParam().takesContext || length() == 0)
        GTEST_SKIP();
    auto* context = new CJobContext();
    MadeStream made = GetParam().make(length(), context);
    context->cancel();
    uint8_t byte = 0;
    EXPECT_EQ(made.stream->Read(&byte, 1), 0u);
    EXPECT_TRUE(made.stream->HasError());
    // While the job is cancelled even a zero-length ReadEx fails, unlike in
    // ZeroLengthReadsSucceedAnywhere.
    EXPECT_FALSE(made.stream->ReadEx(&byte, 0));
    context->resetCancel();
    // Once the job goes on, Rewind clears the error and the first byte reads again.
    EXPECT_TRUE(made.stream->Rewind());
    EXPECT_TRUE(made.stream->ReadEx(&byte, 1));
    EXPECT_EQ(byte, made.expected(0));
    context->Release();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ReadStreamContractTest, testing::ValuesIn(allKinds()),
                         [](const testing::TestParamInfo<StreamKind>& info) { return info.param.name; });

}  // namespace
}  // namespace vlmx::engine
