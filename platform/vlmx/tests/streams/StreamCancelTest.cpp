// A cancelled job stops a long read of any stream within one piece.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "manager/CJobContext.h"
#include "streamTestSupport.h"
#include "streams/CReadStreamBase.h"
#include "streams/streamFactories.h"

namespace vlmx::engine {
namespace {

using test::Ref;

// 64 MiB, so a single uninterrupted read would run through many cancel-check pieces.
constexpr int64_t kLongLength = 64 * 1024 * 1024;

// Names one kind of long stream together with its factory; the name labels each instance of the
// parameterized test.
struct LongKind {
    const char* name;
    std::function<IReadStream*(IMessageSink* context, const test::TempFolder& folder)> make;
};

// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const LongKind& kind, std::ostream* out) {
    *out << kind.name;
}

IReadStream* longFile(IMessageSink* context, const test::TempFolder& folder) {
    const std::string path = folder.file("long.bin");
    // O_TRUNC empties any leftover file, then ftruncate extends it to the full length, so it reads
    // as zeros without anything being written.
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_EQ(::ftruncate(fd, kLongLength), 0);
    ::close(fd);
    return createFileReadStream(path.c_str(), context);
}

// 64 zero parts of kLongLength / 64 = 1 MiB each, created without a context, so only the outer
// concatenation can notice the cancel; the local references are dropped once the concatenation has
// been made.
IReadStream* longConcatenation(IMessageSink* context, const test::TempFolder&) {
    std::vector<IReadStream*> parts;
    for (int i = 0; i < 64; ++i)
        parts.push_back(createZeroReadStream(kLongLength / 64, nullptr));
    IReadStream* stream = createConcatenatedReadStream(parts.data(), 64, context);
    for (IReadStream* part : parts)
        part->Release();
    return stream;
}

class StreamCancelTest : public testing::TestWithParam<LongKind> {};

TEST_P(StreamCancelTest, ACancelDuringALongReadStopsItWithinOnePiece) {
    test::TempFolder folder;
    // The sink answers "not cancelled" three times and then "cancelled", so exactly three pieces
    // of kCancelCheckBytes are read before the fourth check stops the read.
    auto sink = std::make_shared<test::CancelAfterSink>(3);
    auto* context = new CJobContext();
    context->setSink(sink);
    Ref<IReadStream> stream(GetParam().make(context, folder));
    ASSERT_NE(stream.get(), nullptr);
    std::vector<uint8_t> buffer(kLongLength);
    const uint32_t got = stream->ReadSome(buffer.data(), kLongLength);
    EXPECT_EQ(got, 3 * CReadStreamBase::kCancelCheckBytes);
    // Once cancelled, the stream stays in error, so later reads and skips fail as well.
    EXPECT_TRUE(stream->HasError());
    EXPECT_FALSE(stream->ReadEx(buffer.data(), 1));
    EXPECT_FALSE(stream->Skip(1));
    context->Release();
}

INSTANTIATE_TEST_SUITE_P(
    LongStreams, StreamCancelTest,
    testing::Values(LongKind{"Zero", [](IMessageSink* c, const test::TempFolder&) {
                                 return createZeroReadStream(kLongLength, c);
                             }},
                    LongKind{"File", longFile}, LongKind{"Concatenation", longConcatenation}),
    [](const testing::TestParamInfo<LongKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vlmx::engine
