#pragma once
// What the drive layer says leaves it as coded messages with named
// properties through the sink of the DriveContext: plain texts (59, and 67
// for frequent dumps), the decoded sense and its texts, the "SCSI_ERROR" text
// of a failed command and the three "DiscInDrive" messages. Without a sink,
// or when the sink suppresses a code, nothing is built for it.

#include <cstdint>

namespace vlmx {
class IProperties;
class IString;
}  // namespace vlmx

namespace drive_commands {

struct DriveContext;

// Message codes the layer sends itself.
inline constexpr int32_t kMessageNoError = 0;
inline constexpr int32_t kMessageNoDisc = -89;
inline constexpr int32_t kMessageBecomingReady = -90;
inline constexpr int32_t kMessageDiscError = -91;
inline constexpr int32_t kMessageDriveError = -94;
inline constexpr int32_t kMessageNotEnoughTime = -108;
inline constexpr int32_t kMessagePlain = 59;
inline constexpr int32_t kMessageHighFrequency = 67;

// The decoded last sense condition; progress -1 when there is none.
struct SenseInfo {
    int32_t key = 0;
    int32_t asc = 0;
    int32_t ascq = 0;
    int32_t progress = -1;
};

// A sense condition to wait for or to ignore: key, ASC, ASCQ (-1: any) and
// a fourth member that is not compared.
struct SenseCondition {
    int32_t key;
    int32_t asc;
    int32_t ascq;
    int32_t reserved;
};

const char* SenseKeyText(int32_t key);
const char* AscAscqText(int32_t asc, int32_t ascq);
// 0, -89, -90 or -91 by ASC and ASCQ.
int32_t ClassifySense(const SenseInfo& sense);

// Common operation c14: the recorder's sense buffer decoded.
void GetLastSense(DriveContext* context, SenseInfo* sense);
uint8_t* GetDriveSenseData(DriveContext* context);
int32_t GetSenseKey(DriveContext* context);

// The sink's report call; properties may be null.
void ReportMessage(DriveContext* context, int32_t operation, int32_t phase, int32_t code,
                   vlmx::IProperties* properties);
// A string object of the context's engine; null without one.
vlmx::IString* CreateString(DriveContext* context, const char* text);
// Sends a string object as a plain message ("MESSAGE"); the caller keeps and
// releases its string.
void ReportPlainMessage(DriveContext* context, vlmx::IString* text, int32_t code);
// The same for a text.
void PlainMessage(DriveContext* context, const char* text, int32_t code = kMessagePlain);
// "%02X " per byte, a line feed after each line of bytesPerLine.
vlmx::IString* FormatHexDump(DriveContext* context, const uint8_t* data, int32_t length, int32_t bytesPerLine);
void ReportHexDump(DriveContext* context, const uint8_t* data, int32_t length, int32_t bytesPerLine,
                   int32_t code = kMessagePlain);
// The "SCSI_ERROR" text of the recorder's current sense data. The dump never
// goes past the 32 sense bytes held, nor past what the drive returned.
vlmx::IString* FormatScsiError(DriveContext* context);
// FormatScsiError as a plain message.
void ReportScsiError(DriveContext* context);
// Classifies the last sense and reports it (operation 0, phase 1).
void ReportDiscInDriveSense(DriveContext* context);

}  // namespace drive_commands
