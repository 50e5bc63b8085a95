// The drive layer's DiscType lookups, the builder's medium table and the
// engine's disc-type entry points are one table: every answer agrees, type
// by type, also for the invalid types around it.

#include <gtest/gtest.h>

#include <string>

#include "disc_filesystems/engine/mediumKinds.h"
#include "drive_commands/driver_layer/discTypes.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace {

using namespace drive_commands;

// Each case is one disc type code, valid or not.
class DiscTypeAgreementTest : public testing::TestWithParam<int32_t> {};

TEST_P(DiscTypeAgreementTest, DriveLayerBuilderAndEngineAnswerAlike) {
    const int32_t type = GetParam();
    EXPECT_EQ(DiscFamilyOf(type), getMediumClass(type));
    EXPECT_EQ(DiscFamilyOf(type), VLMX_GetDiscTypeCategory(type));
    EXPECT_STREQ(DiscTypeName(type), getMediumNameText(type));
    EXPECT_EQ(IsRewritableDiscType(type), isOverwritableMedium(type));
    EXPECT_EQ(IsRewritableDiscType(type), VLMX_IsDiscTypeRewriteable(type));
    EXPECT_EQ(IsWritableDiscType(type), isRecordableMedium(type));
    EXPECT_EQ(IsWritableDiscType(type), VLMX_IsDiscTypeWriteable(type));
    EXPECT_EQ(IsReadOnlyDiscType(type), isReadOnlyMedium(type));
    // Converting OneXRate back through the engine gives exactly 1× and 8×, so both layers use the
    // same 1× rate for the type.
    EXPECT_DOUBLE_EQ(VLMX_KBSSpeedToXSpeed(OneXRate(type), type), 1.0);
    EXPECT_DOUBLE_EQ(VLMX_KBSSpeedToXSpeed(OneXRate(type) * 8.0, type), 8.0);

    VLMX_GetMan();  // starts the engine, which gives the builder its manager
    vlmx::IString* engineName = VLMX_GetStringFromDiscType(type);
    ASSERT_NE(engineName, nullptr);
    EXPECT_STREQ(engineName->getText(), DiscTypeName(type));
    // The engine's name maps back to the type only when the builder has a medium kind for it;
    // otherwise it maps to −1.
    EXPECT_EQ(VLMX_GetIntFromDiscType(engineName), findMediumKind(type) ? type : -1);
    vlmx::IString* nameObject = DiscTypeNameObject(type);
    ASSERT_NE(nameObject, nullptr);
    EXPECT_STREQ(nameObject->getText(), DiscTypeName(type));
    nameObject->Release();
    engineName->Release();

    // Without a kind, the engine must answer false for erasable and finalizable, and −1 for the
    // primary type.
    const MediumKind* kind = findMediumKind(type);
    EXPECT_EQ(VLMX_IsDiscTypeEraseable(type), kind && kind->erasable);
    EXPECT_EQ(VLMX_CanDiscTypeBeFinalized(type), kind && kind->finalizable);
    EXPECT_EQ(VLMX_GetPrimaryDiscType(type), kind ? kind->primaryCode : -1);
    EXPECT_EQ(VLMX_GetMaximumDiscCapacity(type, -1), getMediumCapacity(type, -1));
}

// Range excludes its end, so the codes run from −1 to 20.
INSTANTIATE_TEST_SUITE_P(EveryTypeAndTheInvalidOnes, DiscTypeAgreementTest, testing::Range(-1, 21));

TEST(DiscTypeTest, FamiliesHaveTheirNames) {
    EXPECT_STREQ(DiscFamilyName(DiscFamilyOf(0)), "CD");
    EXPECT_STREQ(DiscFamilyName(DiscFamilyOf(12)), "DVD");
    EXPECT_STREQ(DiscFamilyName(DiscFamilyOf(15)), "BD");
    EXPECT_STREQ(DiscFamilyName(DiscFamilyOf(19)), "HDDVD");
    EXPECT_STREQ(DiscFamilyName(DiscFamilyOf(-1)), "UNKNOWN");
    // Even the invalid type −1 has a 1× rate (176.0), so the speed conversions above are defined
    // for it.
    EXPECT_EQ(OneXRate(-1), 176.0);
    EXPECT_EQ(OneXRate(4), 1385.0);
    EXPECT_EQ(OneXRate(17), 1385.0);
    EXPECT_EQ(OneXRate(16), 4496.0);
}

}  // namespace
