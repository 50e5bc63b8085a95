// The capability members of the CD tables, the profile-driven members behind
// the BD and HD DVD tables, the tray capabilities and the transfer length.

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
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "drive_commands/recorder_library/discLayout.h"

namespace drive_commands {
namespace {

constexpr int32_t kCdOneX = 176;
constexpr int32_t kCdReadSpeedCap = 52;

// Sets the shared write modes on first, so every later "Caps_*" setting can still turn one off.
// Each settings.flag call that finds no setting leaves the default in place, and a true result
// means the setting wrote the value. The drive is queried only where that result is false.
bool cdWriterCaps(MediumContext* medium, WriterCaps* caps, bool rewritable) {
    DriveContext* context = medium->drive;
    const CapabilitySettings settings(medium);
    const int32_t discType = DiscTypeOfMedium(medium);
    ClearKeepingRequest(caps);
    caps->writable = caps->tao = caps->taoMultisession = caps->simulate = caps->quickErase = caps->simulateDao = 1;
    settings.flag("Caps_Write", caps->writable);
    // Without a setting, maxWriteSpeed comes from the recorder's maximum. maxWriteSpeedX is filled
    // only when the caller asked for the drive maximum through the request flags that
    // ClearKeepingRequest preserves.
    if (!settings.speed("Caps_WriteMaxSpeed", &caps->maxWriteSpeed, &caps->maxWriteSpeedX)) {
        caps->maxWriteSpeed = SpeedCodeToFactor(context->recorder->GetMaxSpeed());
        if (caps->requestFlags & kAskDriveMaximum)
            caps->maxWriteSpeedX = MaxSpeedFactorFor(context, discType);
    }
    // Mirrors the final maximum, whether it came from the setting or from the drive.
    caps->maxWriteSpeedSetting = caps->maxWriteSpeed;
    // Runs after both speeds are settled, because the speed rows are built from them.
    SetWriterRows(caps);
    if (!settings.flag("Caps_WriteBurnProof", caps->burnProof)) {
        Reply page;
        // Byte 4 is read only when the page has more than 4 bytes. A failed or short page gives 0
        // rather than an out-of-range read.
        caps->burnProof = GetCapabilitiesPage(context, page) && page.size() > 4 ? FlagBit(page[4], 7) : 0;
    }
    const int32_t modes = ProbeWriteModes(context);
    // When the drive lacks this feature, the value is -1 and the four mode groups below stay at
    // the cleared value.
    const int32_t mastering = FeatureFlags(context, 0x2E);
    if (mastering >= 0) {
        caps->daoRaw = FlagBit(mastering, 3);
        caps->daoSubChannel = FlagBit(mastering, 0);
        caps->sao = caps->dao = FlagBit(mastering, 5);
        // realSao and daoRawMultisession are also set when probing found raw 96-byte writing, even
        // if feature bit 4 is clear.
        caps->daoRawMultisession = caps->realSao = (FlagBit(mastering, 4) || (modes & kWriteModeRaw96)) ? 1 : 0;
    }
    // This runs after the feature bits. So, unless a setting exists, the recorder's CanWriteDAO
    // answer replaces the dao and sao values taken from the feature.
    if (!settings.flag("Caps_WriteDAO", caps->dao))
        caps->dao = caps->sao = context->recorder->CanWriteDAO() ? 1 : 0;
    // One setting sets both tao and taoMultisession. The next line then lets "Caps_WriteTAOMS"
    // override only the multisession half, so the order of these two calls matters.
    settings.flags("Caps_WriteTAO", caps->tao, caps->taoMultisession);
    settings.flag("Caps_WriteTAOMS", caps->taoMultisession);
    settings.flag("Caps_WriteDAOSubChannel", caps->daoSubChannel);
    settings.flag("Caps_WriteSAO", caps->sao);
    settings.flag("Caps_WriteREALSAO", caps->realSao);
    settings.flag("Caps_WriteDAORAW", caps->daoRaw);
    settings.flag("Caps_WriteDAORAWMS", caps->daoRawMultisession);
    settings.flag("Caps_Simulate", caps->simulate);
    // The simulate default follows realSao before its own setting is read, so the setting has the
    // last word. The same holds for daoMultisession below.
    if (caps->realSao)
        caps->simulateRealSao = 1;
    settings.flag("Caps_SimulateREALSAO", caps->simulateRealSao);
    if (caps->sao)
        caps->daoMultisession = 1;
    settings.flag("Caps_WriteDAOMS", caps->daoMultisession);
    settings.flag("Caps_SimulateDAO", caps->simulateDao);
    caps->maxTransferLength = TableTransferLength(medium);
    // Rewritable CD drops track-at-once. quickErase is forced back to 1 before its own setting is
    // read.
    if (rewritable) {
        caps->tao = 0;
        caps->quickErase = 1;
        settings.flag("Caps_QuickErase", caps->quickErase);
    }
    return true;
}

}  // namespace

bool GetCdReaderCaps(MediumContext* medium, ReaderCaps* caps) {
    DriveContext* context = medium->drive;
    const CapabilitySettings settings(medium);
    // Each setting is read first and its presence remembered. One capabilities page read then
    // fills only the values that had no setting.
    ClearKeepingRequest(caps);
    caps->oneXSpeed = kCdOneX;
    caps->readable = 1;
    settings.flag("Caps_Read", caps->readable);
    const int32_t cdRead = FeatureFlags(context, 0x1E);
    if (cdRead >= 0 && !settings.flag("Caps_ReadCDText", caps->readsCdText))
        caps->readsCdText = FlagBit(cdRead, 0);
    const bool audio = settings.flag("Caps_ReadAudio", caps->readsAudio);
    const bool accurate = settings.flag("Caps_ReadAudioCorrect", caps->accurateAudio);
    const bool maximum = settings.speed("Caps_ReadMaxSpeed", &caps->maxReadSpeed, &caps->maxReadSpeedSetting);
    const bool subChannel = settings.flag("Caps_ReadSubChannel", caps->readsSubChannel);
    Reply page;
    // A page size above 9 guarantees that bytes 5, 8 and 9 exist.
    if (GetCapabilitiesPage(context, page) && page.size() > 9) {
        if (!audio)
            caps->readsAudio = FlagBit(page[5], 0);
        if (!accurate)
            caps->accurateAudio = FlagBit(page[5], 1);
        if (!maximum)
            caps->maxReadSpeed = std::min<int32_t>(ReadBigEndian16(page.data() + 8) / kCdOneX, kCdReadSpeedCap);
        if (!subChannel)
            caps->readsSubChannel = FlagBit(page[5], 3);
    }
    caps->trayOperations = TrayCapsByte(context);
    // A nonzero maximum, from a setting or from the page, is used as is. Otherwise the drive is
    // asked, and only when the caller requested it.
    if (caps->maxReadSpeed != 0)
        caps->driveMaxReadSpeed = caps->maxReadSpeed;
    else if (caps->requestFlags & kAskDriveMaximum)
        caps->driveMaxReadSpeed = MaxSpeedFactorFor(context, DiscTypeOfMedium(medium));
    // Runs after maxReadSpeed is final, because the row is the CD ladder list closest to it.
    caps->speedRow = PickClosestSpeedList(CdReadSpeedLadder(), caps->maxReadSpeed);
    caps->jitterOverlap = JitterOverlap(settings, caps->accurateAudio);
    caps->maxTransferLength = TableTransferLength(medium);
    return true;
}

bool GetCdWriterCaps(MediumContext* medium, WriterCaps* caps) {
    return cdWriterCaps(medium, caps, false);
}

bool GetCdRwWriterCaps(MediumContext* medium, WriterCaps* caps) {
    return cdWriterCaps(medium, caps, true);
}

// Readability comes only from whether the drive lists the given profile. Speeds and tray data come
// from settings, never from a mode page.
bool GetReaderCapsByProfile(MediumContext* medium, uint16_t profile, ReaderCaps* caps) {
    DriveContext* context = medium->drive;
    const CapabilitySettings settings(medium);
    ClearKeepingRequest(caps);
    caps->readable = HasProfile(context, profile) ? 1 : 0;
    caps->oneXSpeed = OneXRate(DiscTypeOfMedium(medium));
    settings.speed("Caps_ReadMaxSpeed", &caps->maxReadSpeed, &caps->maxReadSpeedSetting);
    int32_t tray = 0;
    // The tray setting is read as a number and folded to 0 or 1.
    if (settings.speed("Caps_TrayOperations", &tray, nullptr))
        caps->trayOperations = tray != 0 ? 1 : 0;
    // Unlike the CD reader, this tests the setting's value rather than maxReadSpeed.
    if (caps->maxReadSpeedSetting != 0)
        caps->driveMaxReadSpeed = caps->maxReadSpeedSetting;
    else if (caps->requestFlags & kAskDriveMaximum)
        caps->driveMaxReadSpeed = MaxSpeedFactorFor(context, DiscTypeOfMedium(medium));
    caps->maxTransferLength = TableTransferLength(medium);
    return true;
}

bool GetWriterCapsByProfile(MediumContext* medium, uint16_t profile, WriterCaps* caps) {
    DriveContext* context = medium->drive;
    const CapabilitySettings settings(medium);
    const int32_t discType = DiscTypeOfMedium(medium);
    ClearKeepingRequest(caps);
    caps->writable = HasProfile(context, profile) ? 1 : 0;
    settings.flag("Caps_Write", caps->writable);
    // With a setting, its second output becomes maxWriteSpeedX. Without one, the drive is asked
    // only on request.
    if (settings.speed("Caps_WriteMaxSpeed", &caps->maxWriteSpeed, &caps->maxWriteSpeedSetting))
        caps->maxWriteSpeedX = caps->maxWriteSpeedSetting;
    else if (caps->requestFlags & kAskDriveMaximum)
        caps->maxWriteSpeedX = MaxSpeedFactorFor(context, discType);
    SetWriterRows(caps);
    caps->burnProof = 1;
    settings.flag("Caps_WriteBurnProof", caps->burnProof);
    // Write-once disc types get the session and track modes set to 1, and rewritable types get 0.
    // dao is 1 either way, and ApplyWriteOnceSettings runs last so settings can change any of
    // them.
    const uint8_t once = IsRewritableDiscType(discType) ? 0 : 1;
    caps->dao = 1;
    caps->sao = caps->realSao = caps->tao = caps->taoMultisession = caps->daoMultisession = once;
    caps->unitFlag = 1;
    ApplyWriteOnceSettings(settings, caps);
    caps->maxTransferLength = TableTransferLength(medium);
    return true;
}

bool GetBdReaderCaps(MediumContext* medium, ReaderCaps* caps) {
    return GetReaderCapsByProfile(medium, 0x40, caps);
}

bool GetHdDvdReaderCaps(MediumContext* medium, ReaderCaps* caps) {
    return GetReaderCapsByProfile(medium, 0x50, caps);
}

bool GetBdRWriterCaps(MediumContext* medium, WriterCaps* caps) {
    return GetWriterCapsByProfile(medium, 0x41, caps);
}

bool GetBdReWriterCaps(MediumContext* medium, WriterCaps* caps) {
    GetWriterCapsByProfile(medium, 0x43, caps);
    // Set after the shared builder, because that builder clears the record first.
    caps->quickErase = 1;
    return true;
}

bool GetTrayCaps(DriveContext* context, TrayCaps* caps) {
    const CapabilitySettings settings(context);
    TrayCaps found;
    // The removable-medium feature is preferred. The capabilities page, byte 6 bit 3, is the
    // fallback.
    const int32_t removable = FeatureFlags(context, 0x03);
    Reply page;
    bool told = false;
    if (removable >= 0) {
        found.eject = FlagBit(removable, 3);
        told = true;
    } else if (GetCapabilitiesPage(context, page) && page.size() > 6) {
        found.eject = FlagBit(page[6], 3);
        told = true;
    }
    // When the drive answered, only "Caps_CloseTray" is applied. "Caps_Eject" and the loading
    // mechanism setting are not read on this path.
    if (told) {
        settings.flag("Caps_CloseTray", found.closeTray);
        *caps = found;
        return true;
    }
    const bool eject = settings.flag("Caps_Eject", found.eject);
    const bool close = settings.flag("Caps_CloseTray", found.closeTray);
    const bool mechanism = settings.speed("Caps_LoadingMechanism", &found.loadingMechanism, nullptr);
    // With no drive answer and none of the three settings present, the function returns false and
    // *caps is left untouched.
    if (!eject && !close && !mechanism)
        return false;
    *caps = found;
    return true;
}

}  // namespace drive_commands
