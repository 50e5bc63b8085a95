/*
 * Formats report lines and reads big-endian fields for the DVD-Video check. Every info and error
 * overload funnels into send with a count of 0, 1 or 2 numbers. send returns before any formatting
 * when there is no logger, and compose builds the UTF-16 line.
 */
#include "dvdMessages.h"

#include <string>

#include "disc_filesystems/dvdvideo/IInfoLogger.h"

namespace dvd {
namespace {

std::u16string compose(const char* text, int count, int64_t first, int64_t second) {
    std::u16string line;
    // Each byte of the text is widened on its own through unsigned char, so bytes above 0x7F map
    // to U+0080 to U+00FF instead of going negative.
    for (const char* c = text; *c; ++c)
        line.push_back(static_cast<unsigned char>(*c));
    auto append = [&line](int64_t value) {
        for (char c : std::to_string(value))
            line.push_back(static_cast<char16_t>(c));
    };
    // count picks the form. With a count of 2, the text "Titleinfo (number/loc)" with 0 and 30
    // gives "Titleinfo (number/loc) 0 / 30".
    if (count >= 1) {
        line.push_back(u' ');
        append(first);
    }
    if (count >= 2) {
        line += u" / ";
        append(second);
    }
    return line;
}

void send(IInfoLogger* logger, bool isError, const char* text, int count, int64_t first, int64_t second) {
    if (!logger)
        return;
    const std::u16string line = compose(text, count, first, second);
    if (isError)
        logger->logError(line.c_str());
    else
        logger->logInfo(line.c_str());
}

}  // namespace

void info(IInfoLogger* logger, const char* text) { send(logger, false, text, 0, 0, 0); }
void info(IInfoLogger* logger, const char* text, int64_t value) { send(logger, false, text, 1, value, 0); }
void info(IInfoLogger* logger, const char* text, int64_t first, int64_t second) {
    send(logger, false, text, 2, first, second);
}
void error(IInfoLogger* logger, const char* text) { send(logger, true, text, 0, 0, 0); }
void error(IInfoLogger* logger, const char* text, int64_t value) { send(logger, true, text, 1, value, 0); }
void error(IInfoLogger* logger, const char* text, int64_t first, int64_t second) {
    send(logger, true, text, 2, first, second);
}

uint32_t readBigEndian32(const uint8_t* at) {
    // Most significant byte first: the bytes 00 00 00 13 give 19.
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
}

// at[0] is promoted to int before the shift, so the high byte survives until the cast.
uint16_t readBigEndian16(const uint8_t* at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }

}  // namespace dvd
