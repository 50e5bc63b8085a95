/*
 * Sends trace text to the message sink of the builder manager. traceTarget finds the sink once
 * under a mutex and keeps it and the manager for all later calls. Each call then asks the sink
 * whether the message code is suppressed. DriveTrace formats printf-style text, appends a newline
 * and passes it to ReportTraceText. That function wraps the text in a string object, sets it as
 * the MESSAGE property of a new parameter set and reports it.
 */
#include "drive_commands/recorder_library/driveTrace.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "disc_filesystems/engine/builderManager.h"
#include "vlmx/IManager.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IProperties.h"
#include "vlmx/IString.h"

namespace drive_commands {
namespace {

// The one trace record of the process: the sink and the factory it came
// from, both kept for the rest of the process once found.
struct TraceRecord {
    std::mutex lock;  // guards the two members below
    vlmx::IMessageSink* sink = nullptr;
    vlmx::IManager* factory = nullptr;
};

TraceRecord& traceRecord() {
    // Allocated and never destroyed, so tracing still works during static destruction.
    static TraceRecord* const record = new TraceRecord;
    return *record;
}

// The sink and factory when the sink wants the code; otherwise false.
bool traceTarget(int32_t code, vlmx::IMessageSink*& sink, vlmx::IManager*& factory) {
    TraceRecord& record = traceRecord();
    std::lock_guard<std::mutex> guard(record.lock);
    if (!record.sink) {
        vlmx::IManager* manager = vlmx::getBuilderManager();
        if (!manager)
            return false;
        void* found = nullptr;
        // On failure the manager is released and the lookup is tried again on the next call; on
        // success its reference is kept.
        if (!manager->QueryInterface(vlmx::IMessageSink::kId, &found) || !found) {
            manager->Release();
            return false;
        }
        record.sink = static_cast<vlmx::IMessageSink*>(found);
        record.factory = manager;
    }
    sink = record.sink;
    factory = record.factory;
    return !sink->isMessageSuppressed(code);
}

}  // namespace

void ReportTraceText(int32_t code, const char* text) {
    vlmx::IMessageSink* sink = nullptr;
    vlmx::IManager* factory = nullptr;
    if (!text || !traceTarget(code, sink, factory))
        return;
    vlmx::IString* message = factory->createName(text, -1);
    vlmx::IProperties* properties = sink->createParameters();
    if (message && properties) {
        properties->setProperty("MESSAGE", reinterpret_cast<intptr_t>(message), vlmx::IProperties::kInterface);
        sink->reportEvent(19, 4, code, properties);
    }
    if (properties)
        properties->Release();
    if (message)
        message->Release();
}

void DriveTrace(const char* format, ...) {
    vlmx::IMessageSink* sink = nullptr;
    vlmx::IManager* factory = nullptr;
    // Suppression is checked before formatting, so a suppressed trace costs no formatting.
    if (!format || !traceTarget(kHighFrequencyMessageCode, sink, factory))
        return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // Output is limited to 1022 characters and a terminator is forced at index 1022, which keeps
    // two bytes free. At full length the newline lands at 1022 and the NUL at 1023.
    std::vsnprintf(text, sizeof text - 1, format, arguments);
    va_end(arguments);
    text[sizeof text - 2] = '\0';
    size_t length = 0;
    while (text[length])
        ++length;
    text[length] = '\n';
    text[length + 1] = '\0';
    ReportTraceText(kHighFrequencyMessageCode, text);
}

}  // namespace drive_commands
