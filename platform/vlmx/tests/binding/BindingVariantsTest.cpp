// The binding rules of start-up on libraries that lack names: either manager
// form alone is enough, the CD-audio stream may be missing, and any other
// missing name fails the binding.

#include <gtest/gtest.h>

#include <string>

#include "CEngineBinding.h"
#include "vlmx/entryPoints.h"

namespace vlmx::test {
namespace {

struct Variant {
    const char* folder;
    const char* hiddenName;
    bool binds;
};

void PrintTo(const Variant& variant, std::ostream* out) {
    *out << variant.folder;
}

class BindingVariantsTest : public testing::TestWithParam<Variant> {};

TEST_P(BindingVariantsTest, FollowsTheProgramsBindingRules) {
    const Variant& variant = GetParam();
    CEngineBinding engine(std::string(VLMX_VARIANTS_FOLDER) + "/" + variant.folder + "/vlmx.dll");
    ASSERT_TRUE(engine.loaded()) << variant.folder;
    EXPECT_EQ(engine.get<void (*)()>(variant.hiddenName), nullptr);
    EXPECT_EQ(engine.bound(), variant.binds) << testing::PrintToString(engine.missing());
    if (!variant.binds) {
        EXPECT_EQ(engine.missing(), std::vector<std::string>{variant.hiddenName});
    }
    // Every other name is there.
    for (const EntryPointName& name : kEntryPointNames) {
        if (std::string(name.name) != variant.hiddenName) {
            EXPECT_NE(engine.get<void (*)()>(name.name), nullptr) << name.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, BindingVariantsTest,
    testing::Values(Variant{"without_cd_audio_stream", "VLMX_Audio_CreateCDAudioStream", true},
                    Variant{"without_create_manager", "VLMX_CreateManager", true},
                    Variant{"without_create_manager_ex", "VLMX_CreateManagerEx", true},
                    Variant{"without_xml_from_message_id", "VLMX_GetXMLFromMessageID", false}),
    [](const testing::TestParamInfo<Variant>& info) { return std::string(info.param.folder); });

TEST(BindingMissingLibraryTest, AMissingLibraryDoesNotLoad) {
    CEngineBinding engine(std::string(VLMX_VARIANTS_FOLDER) + "/nowhere/vlmx.dll");
    EXPECT_FALSE(engine.loaded());
    EXPECT_FALSE(engine.bound());
}

}  // namespace
}  // namespace vlmx::test
