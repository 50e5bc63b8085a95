/*
 * Helpers the capability detection shares: reading one feature's flag byte and testing its bits,
 * resetting capability records, and laying "Caps_*" settings over detected write-once
 * capabilities.
 */
#include "capabilityDetection.h"

#include "CapabilitySettings.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/capabilityRecords.h"
#include "drive_commands/driver_layer/mmcFeatures.h"
#include "drive_commands/driver_layer/speedArithmetic.h"

namespace drive_commands {
namespace {

constexpr size_t kFeatureFlags = 12;

}  // namespace

int32_t FeatureFlags(DriveContext* context, uint16_t code, int32_t minimum) {
    Reply feature;
    // Byte 12 is the first byte after the 8-byte feature header and the 4-byte feature descriptor
    // header; a failed request or a shorter reply gives -1.
    if (!GetFeature(context, code, feature, minimum) || feature.size() <= kFeatureFlags)
        return -1;
    return feature[kFeatureFlags];
}

uint8_t FlagBit(int32_t flags, int32_t number) {
    // The -1 from FeatureFlags makes every bit read 0; flags 0x05 give 1 for bits 0 and 2.
    return flags >= 0 && (flags >> number & 1) ? 1 : 0;
}

void ClearKeepingRequest(ReaderCaps* caps) {
    // Everything returns to its default except requestFlags, which survive the reset.
    const uint32_t request = caps->requestFlags;
    *caps = ReaderCaps{};
    caps->requestFlags = request;
}

void ClearKeepingRequest(WriterCaps* caps) {
    const uint32_t request = caps->requestFlags;
    *caps = WriterCaps{};
    caps->requestFlags = request;
}

int32_t TableTransferLength(MediumContext* medium) {
    return medium->table && medium->table->GetMaxTransferLength ? medium->table->GetMaxTransferLength(medium) : 0;
}

void SetWriterRows(WriterCaps* caps) {
    caps->speedRow = FindSpeedRow(caps->maxWriteSpeed);
    caps->settingSpeedRow = FindSpeedRow(caps->maxWriteSpeedSetting);
    caps->maxSpeedRow = FindSpeedRow(caps->maxWriteSpeedX);
}

uint8_t TrayCapsByte(DriveContext* context) {
    TrayCaps caps;
    if (!context->descriptor || !context->descriptor->operations.GetTrayCaps ||
        !context->descriptor->operations.GetTrayCaps(context, &caps))
        return 0;
    return caps.closeTray;
}

void ApplyWriteOnceSettings(const CapabilitySettings& settings, WriterCaps* caps) {
    // Order matters: Caps_WriteTAO sets both the TAO and TAO multisession flags, and a later
    // Caps_WriteTAOMS overrides only the multisession one; DAO works the same way. Absent settings
    // keep the detected values.
    settings.flags("Caps_WriteTAO", caps->tao, caps->taoMultisession);
    settings.flag("Caps_WriteTAOMS", caps->taoMultisession);
    settings.flags("Caps_WriteDAO", caps->dao, caps->daoMultisession);
    settings.flag("Caps_WriteDAOMS", caps->daoMultisession);
    settings.flag("Caps_SimulateDAO", caps->simulateDao);
    settings.flag("Caps_ReadCompatibilityLayer0Size", caps->layerZeroCompatibilitySize);
}

int32_t JitterOverlap(const CapabilitySettings& settings, uint8_t accurateAudio) {
    // Without accurate audio the overlap is 4, with it 0; a Caps_JitterCorrectionOverlap setting
    // replaces either with its whole part.
    int32_t overlap = accurateAudio ? 0 : 4;
    settings.speed("Caps_JitterCorrectionOverlap", &overlap, nullptr);
    return overlap;
}

}  // namespace drive_commands
