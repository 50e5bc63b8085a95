// The size estimate of an unprepared volume never falls short of the image
// that prepare composes: the gaps of the DVD-Video placement and the extra
// directory records of files of 4 GiB and more are counted too.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dvdFolderTestSupport.h"
#include "placementTestSupport.h"

using namespace placementTest;
using namespace dvdFolderTest;
using isoVolumeTest::manager;

namespace {

constexpr int64_t kGiB = int64_t{1} << 30;

struct EstimateCase {
    const char* name;
    int32_t options;
    std::function<void(vlmx::IDirectory*)> fill;
};

// A gap of several hundred sectors, more than the estimate's slack.
void addVideoFolder(vlmx::IDirectory* root) {
    Held<vlmx::IDirectory> videoTs(isoVolumeTest::addDirectory(root, "VIDEO_TS"));
    for (const auto& [name, bytes] : goodFolder(600)) {
        Held<vlmx::IReadStream> stream(isoVolumeTest::memoryStream(bytes));
        isoVolumeTest::addFile(videoTs.get(), name, stream.get());
    }
}

// Many files of three extents each in one directory: their extra records
// fill more than the estimate's slack.
void addHugeFiles(vlmx::IDirectory* root) {
    Held<vlmx::IDirectory> huge(isoVolumeTest::addDirectory(root, "huge"));
    for (int i = 0; i < 60; ++i) {
        Held<vlmx::IReadStream> zeros(manager()->createZeroStream(8 * kGiB + 4096, nullptr));
        isoVolumeTest::addFile(huge.get(), "part" + std::to_string(i) + ".bin", zeros.get());
    }
}

class CISOVolumeEstimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(CISOVolumeEstimate, coversTheComposedImage) {
    const EstimateCase& c = GetParam();
    Held<CISOVolume> volume(isoVolumeTest::newVolume(c.options));
    {
        Held<vlmx::IDirectory> root(volume->getRootDirectory());
        c.fill(root.get());
    }
    const int64_t estimate = volume->getCreatorValue(0, 0);
    ASSERT_TRUE(volume->prepare(0));
    Held<vlmx::IReadStream> image(volume->createReadStream());
    EXPECT_GE(estimate, image->GetLength());
    EXPECT_EQ(estimate % 2048, 0);
}

const EstimateCase kCases[] = {
    {"DvdVideoGaps", 0x01 | 0x4000, addVideoFolder},
    {"DvdVideoGapsWithJoliet", 0x01 | 0x08 | 0x4000, addVideoFolder},
    {"MultiExtentRecords", 0x02, addHugeFiles},
    {"MultiExtentRecordsWithJoliet", 0x02 | 0x08, addHugeFiles},
};

INSTANTIATE_TEST_SUITE_P(Trees, CISOVolumeEstimate, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
