/*
 * Turns drive sense data into text and reports it through the context's message sink. Sense bytes
 * come from the recorder and are decoded by DecodeSense. They are then named through the sense-key
 * table and the sorted ASC/ASCQ table, and classified into message codes. Each report first checks
 * that a sink exists and that the code is not suppressed, and each string or property set made for
 * a report is released after reportEvent.
 */
#include "drive_commands/driver_layer/driveMessages.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ascAscqTable.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/senseData.h"
#include "vlmx/IManager.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IProperties.h"
#include "vlmx/IString.h"

namespace drive_commands {
namespace {

// Indexed by sense key 0 to 14; SenseKeyText answers UNKNOWN for any other key.
const char* const kSenseKeyTexts[15] = {"NO SENSE",        "RECOVERED ERROR", "NOT READY",      "MEDIUM ERROR",
                                        "HARDWARE ERROR",  "ILLEGAL REQUEST", "UNIT ATTENTION", "DATA PROTECT",
                                        "BLANK CHECK",     "VENDOR SPECIFIC", "COPY ABORTED",   "ABORTED COMMAND",
                                        "UNKNOWN",         "VOLUME OVERFLOW", "MISCOMPARE"};

bool wanted(DriveContext* context, int32_t code) {
    return context && context->sink && !context->sink->isMessageSuppressed(code);
}

std::string hexDump(const uint8_t* data, int32_t length, int32_t bytesPerLine) {
    std::string text;
    // A bytesPerLine of zero or less puts all bytes on one line. For example, 10 bytes at 8 per
    // line give one line of 8 and one of 2, and an empty input gives an empty string.
    if (bytesPerLine <= 0)
        bytesPerLine = std::max(length, 1);
    char byte[4];
    for (int32_t i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02X ", data[i]);
        text += byte;
        if ((i + 1) % bytesPerLine == 0 || i + 1 == length)
            text += '\n';
    }
    return text;
}

}  // namespace

const char* SenseKeyText(int32_t key) {
    return key >= 0 && key < 15 ? kSenseKeyTexts[key] : "UNKNOWN";
}

// ASC and ASCQ form one 16-bit key, for example 0x3A and 0x01 give 0x3A01. lower_bound needs
// kAscAscqTexts sorted by ascending key.
const char* AscAscqText(int32_t asc, int32_t ascq) {
    if (asc < 0 || asc > 0xFF || ascq < 0 || ascq > 0xFF)
        return "UNKNOWN";
    const auto key = static_cast<uint16_t>(asc << 8 | ascq);
    const auto found = std::lower_bound(kAscAscqTexts.begin(), kAscAscqTexts.end(), key,
                                        [](const AscAscqEntry& entry, uint16_t value) { return entry.key < value; });
    return found != kAscAscqTexts.end() && found->key == key ? found->text : "UNKNOWN";
}

// Only ASC and ASCQ are tested, not the sense key. 0x0016, 0x0018 to 0x001C and 0x0400 to 0x0409
// mean becoming ready, 0x3A00 to 0x3A04 mean no disc, and any other non-zero pair is a disc error.
int32_t ClassifySense(const SenseInfo& sense) {
    const int32_t key = sense.asc << 8 | sense.ascq;
    if (key == 0)
        return kMessageNoError;
    if (key == 0x0016 || (key >= 0x0018 && key <= 0x001C) || (key >= 0x0400 && key <= 0x0409))
        return kMessageBecomingReady;
    if (key >= 0x3A00 && key <= 0x3A04)
        return kMessageNoDisc;
    return kMessageDiscError;
}

uint8_t* GetDriveSenseData(DriveContext* context) {
    return context && context->recorder ? context->recorder->GetSenseData() : nullptr;
}

// The output is zeroed first, so a null context or missing sense data yields all zeros.
void GetLastSense(DriveContext* context, SenseInfo* sense) {
    if (!sense)
        return;
    *sense = SenseInfo{};
    const uint8_t* data = GetDriveSenseData(context);
    if (!data)
        return;
    const DecodedSense decoded = DecodeSense(data);
    *sense = {decoded.key, decoded.asc, decoded.ascq, decoded.progress};
}

int32_t GetSenseKey(DriveContext* context) {
    const uint8_t* data = GetDriveSenseData(context);
    return data ? DecodeSense(data).key : 0;
}

void ReportMessage(DriveContext* context, int32_t operation, int32_t phase, int32_t code,
                   vlmx::IProperties* properties) {
    if (wanted(context, code))
        context->sink->reportEvent(operation, phase, code, properties);
}

vlmx::IString* CreateString(DriveContext* context, const char* text) {
    return context && context->engine ? context->engine->createName(text, -1) : nullptr;
}

void ReportPlainMessage(DriveContext* context, vlmx::IString* text, int32_t code) {
    if (!text || !wanted(context, code))
        return;
    vlmx::IProperties* properties = context->sink->createParameters();
    if (!properties)
        return;
    properties->setProperty("MESSAGE", reinterpret_cast<intptr_t>(text), vlmx::IProperties::kInterface);
    context->sink->reportEvent(19, 4, code, properties);
    properties->Release();
}

void PlainMessage(DriveContext* context, const char* text, int32_t code) {
    vlmx::IString* string = CreateString(context, text);
    if (!string)
        return;
    ReportPlainMessage(context, string, code);
    string->Release();
}

vlmx::IString* FormatHexDump(DriveContext* context, const uint8_t* data, int32_t length, int32_t bytesPerLine) {
    return CreateString(context, hexDump(data, std::max(length, 0), bytesPerLine).c_str());
}

void ReportHexDump(DriveContext* context, const uint8_t* data, int32_t length, int32_t bytesPerLine, int32_t code) {
    vlmx::IString* dump = FormatHexDump(context, data, length, bytesPerLine);
    if (!dump)
        return;
    ReportPlainMessage(context, dump, code);
    dump->Release();
}

vlmx::IString* FormatScsiError(DriveContext* context) {
    const uint8_t* sense = GetDriveSenseData(context);
    if (!sense)
        return nullptr;
    const DecodedSense decoded = DecodeSense(sense);
    // A known format dumps its declared length capped at kSenseBufferSize, and any other format
    // dumps 8 bytes. A returned length of at least 8 caps it further. For example, declared 18 and
    // returned 14 give 14 bytes on two lines.
    int32_t dumpLength = decoded.known ? std::min<int32_t>(decoded.declaredLength, kSenseBufferSize) : 8;
    const int32_t returned = context->recorder->GetSenseLength();
    if (returned >= 8)
        dumpLength = std::min(dumpLength, returned);
    const std::string dump = hexDump(sense, dumpLength, 8);
    char location[32];
    std::snprintf(location, sizeof location, "[%d:%d]", context->recorder->GetHostAdapterIndex(),
                  context->recorder->GetTargetId());
    std::string text;
    if (decoded.known) {
        const char* keyText = SenseKeyText(decoded.key);
        const char* ascText = AscAscqText(decoded.asc, decoded.ascq);
        // The buffer holds the parts plus 47 characters for the fixed text and hex fields;
        // snprintf truncates if it falls short.
        std::vector<char> buffer(dump.size() + std::char_traits<char>::length(keyText) +
                                 std::char_traits<char>::length(ascText) + std::char_traits<char>::length(location) +
                                 47);
        std::snprintf(buffer.data(), buffer.size(), "SCSI_ERROR from %s: %s - %s(%1X:%02X/%02X)\nDump:\n%s", location,
                      keyText, ascText, decoded.key, decoded.asc, decoded.ascq, dump.c_str());
        text = buffer.data();
    } else {
        text = "SCSI_ERROR from " + std::string(location) + ": UNKNOWN RESPONSE\nDump:\n" + dump;
    }
    return CreateString(context, text.c_str());
}

void ReportScsiError(DriveContext* context) {
    vlmx::IString* text = FormatScsiError(context);
    if (!text)
        return;
    ReportPlainMessage(context, text, kMessagePlain);
    text->Release();
}

// The classified code decides both the event and whether it is reported. The sense key, ASC, ASCQ
// and the text "key text: ASC text" go into the properties.
void ReportDiscInDriveSense(DriveContext* context) {
    SenseInfo sense;
    GetLastSense(context, &sense);
    const int32_t code = ClassifySense(sense);
    if (!wanted(context, code))
        return;
    vlmx::IProperties* properties = context->sink->createParameters();
    if (!properties)
        return;
    properties->setProperty("%_SENSEKEY%", sense.key, 1);
    properties->setProperty("%_ASC%", sense.asc, 1);
    properties->setProperty("%_ASCQ%", sense.ascq, 1);
    const std::string message = std::string(SenseKeyText(sense.key)) + ": " + AscAscqText(sense.asc, sense.ascq);
    if (vlmx::IString* text = CreateString(context, message.c_str())) {
        properties->setProperty("%_MESSAGE%", reinterpret_cast<intptr_t>(text), vlmx::IProperties::kInterface);
        text->Release();
    }
    context->sink->reportEvent(0, 1, code, properties);
    properties->Release();
}

}  // namespace drive_commands
