#pragma once
// One open drive: the driver it was opened through, the engine's sink and
// factory, the recorder object and the reader object that share its buffers,
// the write state and the caches of the MMC wrappers, and one MediumContext
// per DiscType. OpenDevice creates it and CloseDevice frees it; one caller
// uses it at a time.

#include <array>
#include <cstdint>
#include <memory>

#include "drive_commands/driver_layer/DriveDriverDescriptor.h"
#include "drive_commands/driver_layer/ISectorWriteContext.h"
#include "drive_commands/driver_layer/cueSheet.h"

namespace vlmx {
class IMessageSink;
}

namespace drive_commands {

class AspiCmd;
class ScsiCDRom;
class ScsiDevice;

inline constexpr int32_t kFeatureCodes = 288;

struct MediumContext {
    const MediumOperationTable* table = nullptr;
    DriveContext* owner = nullptr;
    DriveContext* drive = nullptr;
    // This medium's settings; owned (one reference).
    vlmx::IProperties* config = nullptr;
};

struct DriveContext final : public ISectorWriteContext {
    DriveContext();
    // Frees what the context still owns (CloseDevice has freed it in order).
    ~DriveContext();
    DriveContext(const DriveContext&) = delete;
    DriveContext& operator=(const DriveContext&) = delete;

    // The recorder's data buffer, which the write loop sends from.
    uint8_t* GetTransferBuffer() override;
    size_t GetTransferBufferSize() override;
    int32_t GetWriteModeCode() override { return writeModeCode; }
    int32_t GetWriteState() override { return writeState; }

    const DriveDriverDescriptor* descriptor = nullptr;
    // Set by the caller; null silences every report.
    vlmx::IMessageSink* sink = nullptr;
    int32_t lockCount = 0;
    // Makes strings and keys; one reference from OpenDevice to CloseDevice.
    vlmx::IManager* engine = nullptr;
    std::array<MediumContext*, kDiscTypeCount> media{};
    std::unique_ptr<ScsiDevice> recorder;
    std::unique_ptr<AspiCmd> command;
    int32_t skipBlocks = 0;
    int32_t driverNumber = 0;
    int32_t sessionOpen = 0;
    int32_t cueLength = 0;
    std::array<uint8_t, kCueSheetSize> cueSheet{};
    int32_t writeState = 0;
    int32_t writeModeCode = 0;
    uint8_t writePrepared = 0;
    // The current-write value of the first track of the open session.
    int32_t currentWrite = 0;
    std::unique_ptr<ScsiCDRom> reader;
    uint8_t exactReadBufferSize = 0;
    // The driver configuration; one reference.
    vlmx::IProperties* config = nullptr;
    uint8_t featureCacheLoaded = 0;
    // Per feature code: 0 not asked, 1 cached, 3 not available.
    std::array<uint8_t, kFeatureCodes> featureStates{};
    std::array<std::unique_ptr<uint8_t[]>, kFeatureCodes> featureData;
    uint8_t capabilitiesPageLoaded = 0;
    std::unique_ptr<uint8_t[]> capabilitiesPage;
    size_t capabilitiesPageSize = 0;
    std::array<MediumContext, kDiscTypeCount> mediumStorage{};
    int32_t writeCount = 0;
    int32_t tryCount = 0;
    // The write modes the drive takes with mode page 05h; 0 until probed.
    int32_t writeModes = 0;
};

// Waits until a read the reader sent without waiting has ended: it fills the
// recorder's buffer, which must outlive it.
void SettleReader(DriveContext& context);

// The DiscType of a medium context: its place in its drive's media, 0 when
// it is not found there.
int32_t DiscTypeOfMedium(const MediumContext* medium);

}  // namespace drive_commands
