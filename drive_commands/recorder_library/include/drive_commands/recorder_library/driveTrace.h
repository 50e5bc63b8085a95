#pragma once
// The process-wide trace of the drive command layer: texts go to the message
// sink of the engine's manager (the process-wide engine object factory) as
// plain messages, once the engine has started. The device classes write
// their progress and debug lines here, as code 67 (high frequency).

#include <cstdint>

namespace drive_commands {

inline constexpr int32_t kPlainMessageCode = 59;
inline constexpr int32_t kHighFrequencyMessageCode = 67;

// printf rules; cut to 1023 characters; a line feed is appended.
void DriveTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Sends the text unchanged with the code (59 or 67) when the sink wants it.
void ReportTraceText(int32_t code, const char* text);

}  // namespace drive_commands
