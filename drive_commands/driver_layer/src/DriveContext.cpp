/*
 * Owns the per-drive state: the reader, command and recorder objects, the engine and configuration
 * references and each medium's configuration, all released when the context is destroyed.
 */
#include "drive_commands/driver_layer/DriveContext.h"

#include <chrono>
#include <thread>

#include "drive_commands/recorder_library/AspiCmd.h"
#include "drive_commands/recorder_library/ScsiCDRom.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "vlmx/IManager.h"
#include "vlmx/IProperties.h"

namespace drive_commands {

DriveContext::DriveContext() = default;

DriveContext::~DriveContext() {
    // The reader is waited on first so no reader command is still in progress when the reader,
    // command and recorder objects are reset.
    SettleReader(*this);
    recorder.reset();
    command.reset();
    reader.reset();
    if (engine)
        engine->Release();
    if (config)
        config->Release();
    for (MediumContext& medium : mediumStorage) {
        if (medium.config)
            medium.config->Release();
    }
}

uint8_t* DriveContext::GetTransferBuffer() {
    return recorder ? recorder->GetDataBuffer() : nullptr;
}

size_t DriveContext::GetTransferBufferSize() {
    return recorder ? recorder->GetDataBufferSize() : 0;
}

void SettleReader(DriveContext& context) {
    if (!context.reader)
        return;
    // Polls every 100 microseconds for as long as PollCommand answers 1.
    while (context.reader->PollCommand() == 1)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

int32_t DiscTypeOfMedium(const MediumContext* medium) {
    if (!medium || !medium->drive)
        return 0;
    const auto& media = medium->drive->media;
    // The medium's type is its index in the drive's media table; a null medium, a missing drive or
    // a medium not in the table all give 0, the same as type 0.
    for (int32_t type = 0; type < kDiscTypeCount; ++type) {
        if (media[static_cast<size_t>(type)] == medium)
            return type;
    }
    return 0;
}

}  // namespace drive_commands
