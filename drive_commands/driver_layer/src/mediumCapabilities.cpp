// The capability members of the DVD tables, the SCSI-2 reader table, the
// tables that do not write, and the random-access members of every table.

#include <algorithm>

#include "CapabilitySettings.h"
#include "capabilityDetection.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/capabilities.h"
#include "drive_commands/driver_layer/capabilityRecords.h"
#include "drive_commands/driver_layer/discTypes.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/driver_layer/speedArithmetic.h"
#include "drive_commands/driver_layer/writeSetup.h"
#include "drive_commands/recorder_library/byteOrder.h"

namespace drive_commands {
namespace {

constexpr double kDvdOneX = 1385;
constexpr int32_t kDvdReadSpeedCap = 16;
// Disc type numbers that the speed query receives through MaxSpeedFactorFor.
constexpr int32_t kDvdRom = 3;
constexpr int32_t kDvdMinusR = 5;
constexpr int32_t kDvdPlusR = 6;
constexpr int32_t kDvdMinusRw = 7;
constexpr int32_t kDvdPlusRw = 8;
constexpr int32_t kDvdRam = 4;

// The detected part of a DVD writer: what the member found and which disc
// type its speed query asks for.
struct DvdWriterPlan {
    // The only field without a default, so a brace list such as {kDvdMinusR} fills just this one.
    int32_t speedType;
    const char* speedKey = "Caps_WriteMaxSpeed";
    // When true, a nonzero speed setting becomes the maximum factor. When false, the setting is
    // not used for the factor, and maxSpeedRow is cleared after SetWriterRows.
    bool speedSettingForMaximum = true;
};

// The steps every writer member shares after its own detection.
void finishWriter(MediumContext* medium, const CapabilitySettings& settings, const DvdWriterPlan& plan,
                  WriterCaps* caps) {
    // This runs after each member's own detection, so Caps_Write can override the detected
    // writable flag.
    settings.flag("Caps_Write", caps->writable);
    settings.speed(plan.speedKey, &caps->maxWriteSpeed, &caps->maxWriteSpeedSetting);
    // The factor comes from the setting, or else from the drive only when requestFlags asks for
    // the maximum; otherwise it is left unchanged here.
    if (plan.speedSettingForMaximum && caps->maxWriteSpeedSetting != 0)
        caps->maxWriteSpeedX = caps->maxWriteSpeedSetting;
    else if (caps->requestFlags & kAskDriveMaximum)
        caps->maxWriteSpeedX = MaxSpeedFactorFor(medium->drive, plan.speedType);
    SetWriterRows(caps);
    if (!plan.speedSettingForMaximum)
        caps->maxSpeedRow = nullptr;
    caps->maxTransferLength = TableTransferLength(medium);
}

// DVD-R and DVD-RW sequential, and DVD-R DL: the DVD-R/-RW Write feature.
void minusRSettings(const CapabilitySettings& settings, WriterCaps* caps) {
    settings.flag("Caps_WriteBurnProof", caps->burnProof);
    // Caps_WriteTAOMS is read after Caps_WriteTAO, so its value for taoMultisession overrides
    // whatever the first read set; DAOMS and SimulateDAO follow the same order.
    settings.flags("Caps_WriteTAO", caps->tao, caps->taoMultisession);
    settings.flag("Caps_WriteTAOMS", caps->taoMultisession);
    settings.flags("Caps_WriteDAO", caps->dao, caps->daoMultisession);
    settings.flag("Caps_WriteSAO", caps->sao);
    settings.flag("Caps_WriteREALSAO", caps->realSao);
    settings.flags("Caps_Simulate", caps->simulate, caps->simulateDao);
    settings.flag("Caps_WriteDAOMS", caps->daoMultisession);
    settings.flag("Caps_SimulateDAO", caps->simulateDao);
}

// DVD+RW, DVD-RW restricted overwrite and DVD-RAM: overwritable media.
void overwriteDefaults(WriterCaps* caps) {
    caps->dao = 1;
    caps->quickErase = 1;
    caps->unitFlag = 1;
}

// With taoOnly, Caps_WriteTAO sets tao alone and Caps_WriteTAOMS is not read, so settings never
// touch taoMultisession.
void overwriteSettings(const CapabilitySettings& settings, WriterCaps* caps, bool taoOnly) {
    settings.flag("Caps_WriteBurnProof", caps->burnProof);
    settings.flag("Caps_QuickErase", caps->quickErase);
    if (taoOnly)
        settings.flag("Caps_WriteTAO", caps->tao);
    else
        settings.flags("Caps_WriteTAO", caps->tao, caps->taoMultisession);
    if (!taoOnly)
        settings.flag("Caps_WriteTAOMS", caps->taoMultisession);
    settings.flag("Caps_WriteDAO", caps->dao);
    settings.flag("Caps_WriteSAO", caps->sao);
    settings.flag("Caps_WriteREALSAO", caps->realSao);
    settings.flag("Caps_Simulate", caps->simulate);
}

void applyRandomAccessSettings(MediumContext* medium, RandomAccessCaps* caps) {
    const CapabilitySettings settings(medium);
    settings.flag("Caps_Write", caps->write);
    settings.flag("Caps_Read", caps->read);
    settings.flag("Caps_WriteAndVerify", caps->writeAndVerify);
    settings.flag("Caps_Verify", caps->verify);
    // The flag is forced to 0 first, so only Caps_FlushAfterWriteBeforeRead can turn it on.
    caps->flushAfterWriteBeforeRead = 0;
    settings.flag("Caps_FlushAfterWriteBeforeRead", caps->flushAfterWriteBeforeRead);
}

}  // namespace

bool GetDvdReaderCaps(MediumContext* medium, ReaderCaps* caps) {
    DriveContext* context = medium->drive;
    const CapabilitySettings settings(medium);
    // requestFlags must survive this reset, because it is read further down.
    ClearKeepingRequest(caps);
    caps->readable = 1;
    caps->oneXSpeed = kDvdOneX;
    const bool setting = settings.speed("Caps_ReadMaxSpeed", &caps->maxReadSpeed, &caps->maxReadSpeedSetting);
    Reply page;
    // The capabilities page is used only when the speed setting read returns false and the page is
    // longer than 9 bytes. Bytes 8-9 divided by 1385 give the factor, capped at 16: 11080 gives 8,
    // and 27700 gives 20, capped to 16.
    if (!setting && GetCapabilitiesPage(context, page) && page.size() > 9)
        caps->maxReadSpeed =
            std::min<int32_t>(static_cast<int32_t>(ReadBigEndian16(page.data() + 8) / kDvdOneX), kDvdReadSpeedCap);
    caps->trayOperations = TrayCapsByte(context);
    if (caps->maxReadSpeedSetting != 0)
        caps->driveMaxReadSpeed = caps->maxReadSpeedSetting;
    else if (caps->requestFlags & kAskDriveMaximum)
        caps->driveMaxReadSpeed = MaxSpeedFactorFor(context, kDvdRom);
    // The read speed row is the DVD ladder entry closest to maxReadSpeed.
    caps->speedRow = PickClosestSpeedList(DvdReadSpeedLadder(), caps->maxReadSpeed);
    caps->maxTransferLength = TableTransferLength(medium);
    return true;
}

bool GetScsiReaderCaps(MediumContext* medium, ReaderCaps* caps) {
    const CapabilitySettings settings(medium);
    ClearKeepingRequest(caps);
    // Reading, audio and accurate audio are assumed on, with the first CD ladder row, before
    // settings can override them.
    caps->readable = caps->readsAudio = caps->accurateAudio = 1;
    caps->speedRow = CdReadSpeedLadder()[0];
    settings.flag("Caps_ReadAudio", caps->readsAudio);
    settings.flag("Caps_ReadAudioCorrect", caps->accurateAudio);
    settings.speed("Caps_ReadMaxSpeed", &caps->maxReadSpeed, nullptr);
    settings.flag("Caps_TrayOperations", caps->trayOperations);
    settings.flag("Caps_ReadSubChannel", caps->readsSubChannel);
    // Computed after Caps_ReadAudioCorrect, so it uses the final accurate-audio flag.
    caps->jitterOverlap = JitterOverlap(settings, caps->accurateAudio);
    caps->maxTransferLength = TableTransferLength(medium);
    return true;
}

bool GetDvdMinusRWriterCaps(MediumContext* medium, WriterCaps* caps) {
    const CapabilitySettings settings(medium);
    ClearKeepingRequest(caps);
    // A negative result means the feature is absent; writable, burn-proof and simulate then stay
    // as cleared unless settings set them.
    const int32_t feature = FeatureFlags(medium->drive, 0x2F);
    if (feature >= 0) {
        caps->writable = 1;
        caps->burnProof = FlagBit(feature, 6);
        caps->simulate = FlagBit(feature, 2);
    }
    // DAO, TAO and TAO multisession are assumed on before settings can turn them off.
    caps->dao = caps->tao = caps->taoMultisession = 1;
    minusRSettings(settings, caps);
    finishWriter(medium, settings, {kDvdMinusR}, caps);
    return true;
}

bool GetDvdMinusRDlWriterCaps(MediumContext* medium, WriterCaps* caps) {
    const CapabilitySettings settings(medium);
    ClearKeepingRequest(caps);
    const int32_t feature = FeatureFlags(medium->drive, 0x2F);
    if (feature >= 0) {
        // Writable needs any of bits 3-5 (mask 38h); if none is set, profile 16h decides instead.
        caps->writable = (feature & 0x38) != 0 ? 1 : 0;
        caps->burnProof = FlagBit(feature, 6);
        caps->simulate = FlagBit(feature, 2);
    }
    if (!caps->writable)
        caps->writable = HasProfile(medium->drive, 0x16) ? 1 : 0;
    // The DL table assumes only DAO.
    caps->dao = 1;
    minusRSettings(settings, caps);
    finishWriter(medium, settings, {kDvdMinusR}, caps);
    return true;
}

bool GetDvdPlusRWriterCaps(MediumContext* medium, WriterCaps* caps) {
    const CapabilitySettings settings(medium);
    ClearKeepingRequest(caps);
    int32_t feature = FeatureFlags(medium->drive, 0x2B);
    // Feature 2Bh is tried first and 3Bh only when 2Bh is absent.
    if (feature < 0)
        feature = FeatureFlags(medium->drive, 0x3B);
    caps->writable = FlagBit(feature, 0);
    // Burn-proof is assumed on, and only the setting can turn it off; every write mode is assumed
    // before ApplyWriteOnceSettings.
    caps->burnProof = 1;
    settings.flag("Caps_WriteBurnProof", caps->burnProof);
    caps->dao = caps->sao = caps->realSao = caps->tao = caps->taoMultisession = caps->daoMultisession = 1;
    caps->unitFlag = 1;
    ApplyWriteOnceSettings(settings, caps);
    finishWriter(medium, settings, {kDvdPlusR}, caps);
    return true;
}

bool GetDvdPlusRwWriterCaps(MediumContext* medium, WriterCaps* caps) {
    const CapabilitySettings settings(medium);
    ClearKeepingRequest(caps);
    caps->writable = FlagBit(FeatureFlags(medium->drive, 0x2A), 0);
    overwriteDefaults(caps);
    overwriteSettings(settings, caps, false);
    finishWriter(medium, settings, {kDvdPlusRw}, caps);
    return true;
}

bool GetDvdMinusRwRoWriterCaps(MediumContext* medium, WriterCaps* caps) {
    const CapabilitySettings settings(medium);
    ClearKeepingRequest(caps);
    const int32_t feature = FeatureFlags(medium->drive, 0x2F);
    // Restricted overwrite reads bit 1 of the same 2Fh feature for writable, and its speed is read
    // from the KBS key.
    caps->writable = FlagBit(feature, 1);
    caps->burnProof = FlagBit(feature, 6);
    caps->simulate = FlagBit(feature, 2);
    overwriteDefaults(caps);
    overwriteSettings(settings, caps, false);
    finishWriter(medium, settings, {kDvdMinusRw, "Caps_WriteMaxSpeedKBS"}, caps);
    return true;
}

bool GetDvdRamWriterCaps(MediumContext* medium, WriterCaps* caps) {
    const CapabilitySettings settings(medium);
    ClearKeepingRequest(caps);
    // Writability comes from profile 12h alone, and the maximum speed setting is not used as the
    // factor.
    caps->writable = HasProfile(medium->drive, 0x12) ? 1 : 0;
    overwriteDefaults(caps);
    overwriteSettings(settings, caps, true);
    finishWriter(medium, settings, {kDvdRam, "Caps_WriteMaxSpeed", false}, caps);
    return true;
}

bool GetNoWriterCaps(MediumContext* medium, WriterCaps* caps) {
    ClearKeepingRequest(caps);
    // With no writer, all three speed rows are the rows found for speed zero.
    caps->speedRow = FindSpeedRow(0);
    caps->settingSpeedRow = FindSpeedRow(0.0);
    caps->maxSpeedRow = FindSpeedRow(0.0);
    caps->maxTransferLength = TableTransferLength(medium);
    return true;
}

bool GetDefaultRandomAccessCaps(MediumContext* medium, RandomAccessCaps* caps) {
    *caps = RandomAccessCaps{};
    caps->read = 1;
    applyRandomAccessSettings(medium, caps);
    return true;
}

bool GetDvdPlusRwRandomAccessCaps(MediumContext* medium, RandomAccessCaps* caps) {
    *caps = RandomAccessCaps{};
    caps->read = 1;
    const int32_t feature = FeatureFlags(medium->drive, 0x2A);
    // Only when feature 2Ah is present does bit 0 enable write, verify and write-and-verify
    // together.
    if (feature >= 0)
        caps->write = caps->verify = caps->writeAndVerify = FlagBit(feature, 0);
    applyRandomAccessSettings(medium, caps);
    return true;
}

bool GetDvdMinusRwRandomAccessCaps(MediumContext* medium, RandomAccessCaps* caps) {
    *caps = RandomAccessCaps{};
    caps->read = 1;
    const int32_t feature = FeatureFlags(medium->drive, 0x2F);
    // Bit 1 gives write and verify, but write-and-verify stays 0 unless a setting turns it on.
    if (feature >= 0)
        caps->write = caps->verify = FlagBit(feature, 1);
    applyRandomAccessSettings(medium, caps);
    return true;
}

bool GetDvdRamRandomAccessCaps(MediumContext* medium, RandomAccessCaps* caps) {
    *caps = RandomAccessCaps{};
    caps->read = 1;
    // Only the presence of feature 20h, queried with 24, matters here.
    if (FeatureFlags(medium->drive, 0x20, 24) >= 0)
        caps->write = caps->verify = caps->writeAndVerify = 1;
    applyRandomAccessSettings(medium, caps);
    return true;
}

bool GetBdReRandomAccessCaps(MediumContext* medium, RandomAccessCaps* caps) {
    *caps = RandomAccessCaps{};
    caps->read = 1;
    if (HasProfile(medium->drive, 0x43))
        caps->write = caps->verify = caps->writeAndVerify = 1;
    applyRandomAccessSettings(medium, caps);
    return true;
}

bool GetNoRandomAccessCaps(MediumContext*, RandomAccessCaps* caps) {
    *caps = RandomAccessCaps{};
    return true;
}

}  // namespace drive_commands
