#pragma once
// The report lines of the DVD-Video check: "text", "text n" or
// "text n / m", formatted only when there is a logger.

#include <cstdint>

class IInfoLogger;

namespace dvd {

void info(IInfoLogger* logger, const char* text);
void info(IInfoLogger* logger, const char* text, int64_t value);
void info(IInfoLogger* logger, const char* text, int64_t first, int64_t second);
void error(IInfoLogger* logger, const char* text);
void error(IInfoLogger* logger, const char* text, int64_t value);
void error(IInfoLogger* logger, const char* text, int64_t first, int64_t second);

uint32_t readBigEndian32(const uint8_t* at);
uint16_t readBigEndian16(const uint8_t* at);

}  // namespace dvd
