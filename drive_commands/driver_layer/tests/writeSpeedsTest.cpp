// The write-speed enumeration: descriptors, the walk and its clones, and the
// parsing of GET PERFORMANCE replies and capabilities pages, hostile ones
// included.

#include <gtest/gtest.h>

#include <vector>

#include "drive_commands/driver_layer/writeSpeeds.h"
#include "vlmx/IEnum.h"
#include "vlmx/IWriteSpeedDescriptor.h"

namespace drive_commands {
namespace {

// Resets and walks the enumeration, skipping null elements and releasing each descriptor; the
// caller still owns and releases the enumeration.
std::vector<double> ratesOf(vlmx::IEnum* speeds) {
    std::vector<double> rates;
    speeds->reset();
    while (speeds->hasMore()) {
        void* out = nullptr;
        auto* descriptor = static_cast<vlmx::IWriteSpeedDescriptor*>(speeds->next(vlmx::IWriteSpeedDescriptor::kId, &out));
        if (!descriptor)
            continue;
        rates.push_back(descriptor->getRate());
        descriptor->Release();
    }
    return rates;
}

// The header stays all zero; each 16-byte descriptor holds only its write speed, big-endian at
// offsets 12..15.
std::vector<uint8_t> performanceReply(const std::vector<uint32_t>& speeds) {
    std::vector<uint8_t> reply(8 + 16 * speeds.size(), 0);
    for (size_t i = 0; i < speeds.size(); ++i) {
        uint8_t* descriptor = reply.data() + 8 + 16 * i;
        descriptor[12] = static_cast<uint8_t>(speeds[i] >> 24);
        descriptor[13] = static_cast<uint8_t>(speeds[i] >> 16);
        descriptor[14] = static_cast<uint8_t>(speeds[i] >> 8);
        descriptor[15] = static_cast<uint8_t>(speeds[i]);
    }
    return reply;
}

// Mode page 2Ah with write speed descriptors; the page length byte and the
// descriptor count as given.
std::vector<uint8_t> capabilitiesPage(const std::vector<uint16_t>& speeds, uint8_t lengthByte, uint16_t count) {
    // The page code goes at byte 0, the length byte at 1 and the descriptor count big-endian at
    // 30..31. Each 4-byte descriptor from offset 32 holds its speed in bytes 2..3.
    std::vector<uint8_t> page(32 + 4 * speeds.size(), 0);
    page[0] = 0x2A;
    page[1] = lengthByte;
    page[30] = static_cast<uint8_t>(count >> 8);
    page[31] = static_cast<uint8_t>(count);
    for (size_t i = 0; i < speeds.size(); ++i) {
        page[32 + 4 * i + 2] = static_cast<uint8_t>(speeds[i] >> 8);
        page[32 + 4 * i + 3] = static_cast<uint8_t>(speeds[i]);
    }
    return page;
}

// {11080, 5540, 11080} becomes 5540 then 11080, factors 5540 / 1385 = 4 and 8. Past the end, next
// gives null and sets out to null. With false, zero and the repeat still go, but the order stays
// 1760, 704.
TEST(WriteSpeedEnumTest, SortsLeavesOutRepeatsAndZeroAndComputesFactors) {
    const std::vector<uint8_t> reply = performanceReply({11080, 5540, 11080});
    vlmx::IEnum* speeds = MakeWriteSpeedEnum(5, WriteSpeedsFromPerformance(5, reply.data(), reply.size(), 3), true);
    ASSERT_NE(speeds, nullptr);
    EXPECT_EQ(speeds->getCount(), 2);
    void* out = nullptr;
    auto* first = static_cast<vlmx::IWriteSpeedDescriptor*>(speeds->next(vlmx::IWriteSpeedDescriptor::kId, &out));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getDiscType(), 5);
    EXPECT_DOUBLE_EQ(first->getRate(), 5540);
    EXPECT_DOUBLE_EQ(first->getSpeedFactor(), 4);
    first->Release();
    auto* second = static_cast<vlmx::IWriteSpeedDescriptor*>(speeds->next(vlmx::IWriteSpeedDescriptor::kId, &out));
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(second->getSpeedFactor(), 8);
    second->Release();
    EXPECT_FALSE(speeds->hasMore());
    EXPECT_EQ(speeds->next(vlmx::IWriteSpeedDescriptor::kId, &out), nullptr);
    EXPECT_EQ(out, nullptr);
    speeds->Release();

    speeds = MakeWriteSpeedEnum(1, {1760, 0, 704, 1760}, false);
    EXPECT_EQ(ratesOf(speeds), (std::vector<double>{1760, 704}));
    speeds->Release();
}

// next with an ID other than the descriptor's returns null and clears out, yet still advances. The
// clone keeps that position, since its first element is 5540, and it outlives the released source.
TEST(WriteSpeedEnumTest, NextWithAnotherIdMovesOnAndACloneOutlivesItsSource) {
    vlmx::IEnum* speeds = MakeWriteSpeedEnum(6, {3324, 5540, 11080}, true);
    ASSERT_NE(speeds, nullptr);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(speeds->next(vlmx::IEnum::kId, &out), nullptr);
    EXPECT_EQ(out, nullptr);
    vlmx::IEnum* clone = speeds->clone();
    ASSERT_NE(clone, nullptr);
    speeds->Release();
    EXPECT_EQ(clone->getCount(), 3);
    auto* element = static_cast<vlmx::IWriteSpeedDescriptor*>(clone->next(vlmx::IWriteSpeedDescriptor::kId, &out));
    ASSERT_NE(element, nullptr);
    EXPECT_DOUBLE_EQ(element->getRate(), 5540);
    element->Release();
    vlmx::IEnum* cloneOfClone = clone->clone();
    clone->Release();
    // ratesOf resets first, so the clone of the clone yields all three rates despite the clone's
    // advanced position.
    EXPECT_EQ(ratesOf(cloneOfClone), (std::vector<double>{3324, 5540, 11080}));
    void* asInterface = nullptr;
    EXPECT_TRUE(cloneOfClone->QueryInterface(vlmx::IEnum::kId, &asInterface));
    static_cast<vlmx::IEnum*>(asInterface)->Release();
    cloneOfClone->Release();
}

// An empty list still gives an enumeration, whose reset returns false.
TEST(WriteSpeedEnumTest, AnEmptyListIsAnEmptyEnumeration) {
    vlmx::IEnum* speeds = MakeWriteSpeedEnum(5, {}, true);
    ASSERT_NE(speeds, nullptr);
    EXPECT_EQ(speeds->getCount(), 0);
    EXPECT_FALSE(speeds->reset());
    speeds->Release();
}

struct PerformanceCase {
    const char* name;
    std::vector<uint8_t> reply;
    int32_t count;
    std::vector<int32_t> expected;
};

class PerformanceParsingTest : public testing::TestWithParam<PerformanceCase> {};

TEST_P(PerformanceParsingTest, ReadsOnlyWholeDescriptorsThatArrived) {
    const PerformanceCase& c = GetParam();
    // A copy of exactly the reply's size, so that reading past it is caught.
    std::vector<uint8_t> reply(c.reply);
    EXPECT_EQ(WriteSpeedsFromPerformance(5, reply.data(), reply.size(), c.count), c.expected);
}

// Truncates a reply to size bytes to model a short transfer.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// HalfADescriptor is 8 + 16 + 9 = 33 bytes, so only the first whole descriptor is read. A count of
// 60 is capped by the one descriptor sent. A header-only reply, one under 8 bytes, and a zero or
// negative count all yield nothing.
INSTANTIATE_TEST_SUITE_P(
    Replies, PerformanceParsingTest,
    testing::Values(PerformanceCase{"Plain", performanceReply({22160, 16620}), 2, {22160, 16620}},
                    PerformanceCase{"CountAboveReply", performanceReply({22160}), 60, {22160}},
                    PerformanceCase{"HalfADescriptor", cut(performanceReply({22160, 16620}), 8 + 16 + 9), 2, {22160}},
                    PerformanceCase{"HeaderOnly", cut(performanceReply({22160}), 8), 1, {}},
                    PerformanceCase{"ShorterThanHeader", cut(performanceReply({}), 3), 1, {}},
                    PerformanceCase{"ZeroCount", performanceReply({22160}), 0, {}},
                    PerformanceCase{"NegativeCount", performanceReply({22160}), -5, {}},
                    // 0 (or a speed off every step) ends the list.
                    PerformanceCase{"ZeroEnds", performanceReply({22160, 0, 5540}), 3, {22160}},
                    PerformanceCase{"OffStepEnds", performanceReply({5540, 4155, 11080}), 3, {5540}},
                    PerformanceCase{"Huge", performanceReply({0xFFFFFFFFu}), 1, {}}),
    [](const testing::TestParamInfo<PerformanceCase>& info) { return info.param.name; });

struct PageCase {
    const char* name;
    std::vector<uint8_t> page;
    std::vector<int32_t> expected;
};

class CapabilitiesPageParsingTest : public testing::TestWithParam<PageCase> {};

// The copy is exactly the page's size, so any read beyond the given length goes past the buffer.
TEST_P(CapabilitiesPageParsingTest, ReadsTheDescriptorsTheLengthAllows) {
    const PageCase& c = GetParam();
    std::vector<uint8_t> page(c.page);
    EXPECT_EQ(WriteSpeedsFromCapabilitiesPage(1, page.data(), page.size()), c.expected);
}

// The length byte counts from byte 2: 38 + 2 = 40 = 32 + 2 × 4 allows two descriptors, and 20 + 2
// is under the 32-byte header. Speeds snap to CD steps, 7056 to 7040 and 1764 to 1760. An off-step
// 1800 is skipped while later ones are kept, unlike in GET PERFORMANCE replies.
INSTANTIATE_TEST_SUITE_P(
    Pages, CapabilitiesPageParsingTest,
    testing::Values(PageCase{"Plain", capabilitiesPage({7056, 1764}, 38, 2), {7040, 1760}},
                    // The count says 4, the page length byte only 2.
                    PageCase{"CountAboveLength", capabilitiesPage({7056, 1764, 706, 352}, 38, 4), {7040, 1760}},
                    // The length byte says 3, only 2 arrived.
                    PageCase{"LengthAboveReply", capabilitiesPage({7056, 1764}, 42, 3), {7040, 1760}},
                    PageCase{"ZeroCount", capabilitiesPage({7056}, 34, 0), {}},
                    PageCase{"ShortLengthByte", capabilitiesPage({7056}, 20, 1), {}},
                    PageCase{"TruncatedPage", cut(capabilitiesPage({7056}, 34, 1), 31), {}},
                    // A speed off every step is left out and the list goes on.
                    PageCase{"OffStepSkipped", capabilitiesPage({1800, 1764}, 38, 2), {1760}},
                    PageCase{"MaximalLength", capabilitiesPage({7056}, 255, 0xFFFF), {7040}}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

}  // namespace
}  // namespace drive_commands
