#pragma once
// What the capability members share: feature flags, clearing a record while
// keeping its request flags, the table's transfer length, the speed rows,
// the tray byte and the jitter overlap.

#include <cstdint>

namespace drive_commands {

class CapabilitySettings;
struct DriveContext;
struct MediumContext;
struct ReaderCaps;
struct WriterCaps;

// The flags byte of a feature (the first after its descriptor header), or
// -1 when the drive does not have it or its reply holds fewer than minimum
// bytes.
int32_t FeatureFlags(DriveContext* context, uint16_t code, int32_t minimum = 16);
// Bit number of flags; 0 for a feature that is not there.
uint8_t FlagBit(int32_t flags, int32_t number);

void ClearKeepingRequest(ReaderCaps* caps);
void ClearKeepingRequest(WriterCaps* caps);
int32_t TableTransferLength(MediumContext* medium);
// The three speed rows of a writer record from its speeds.
void SetWriterRows(WriterCaps* caps);
// The first byte of the driver's tray record, 0 when it tells nothing.
uint8_t TrayCapsByte(DriveContext* context);
// The settings of the write-once members by profile and of DVD+R:
// track-at-once, disc-at-once and their multisession forms, simulated
// disc-at-once and the layer-0 compatibility size.
void ApplyWriteOnceSettings(const CapabilitySettings& settings, WriterCaps* caps);
// "Caps_JitterCorrectionOverlap", else 4 without accurate audio and 0 with.
int32_t JitterOverlap(const CapabilitySettings& settings, uint8_t accurateAudio);

}  // namespace drive_commands
