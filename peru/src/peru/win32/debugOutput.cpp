/*
 * Routes debug text to one process-wide sink that can be replaced at run time, or else to standard
 * error. crv_trace formats a trace line and sends it the same way.
 */
#include "peru/win32/debugOutput.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "peru/CStringFormat.h"
#include "peru/stringConv.h"

namespace peru::win32 {

namespace {

// A formatted trace line has room for 1023 characters, as the original
// buffer of 1024 wide characters had.
constexpr int kMaxTraceLineLength = 1023;

std::mutex sinkMutex;
DebugOutputSink currentSink;  // guarded by sinkMutex; empty: the default sink

void writeToStandardError(const String& text) {
    // Standard error gets text only while PERU_DEBUG_OUTPUT is set, to any value, including an
    // empty one.
    if (!std::getenv("PERU_DEBUG_OUTPUT")) return;
    const String utf8 = toUTF8String(text);
    std::fwrite(utf8->getData(), 1, static_cast<size_t>(utf8->getByteLength()), stderr);
}

} // namespace

void writeDebugOutput(const String& text) {
    DebugOutputSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex);
        // The sink is copied under the lock and called after the lock is released. This lets a
        // sink call setDebugOutputSink itself without deadlocking on the non-recursive mutex.
        sink = currentSink;
    }
    if (sink)
        sink(text);
    else
        writeToStandardError(text);
}

DebugOutputSink setDebugOutputSink(DebugOutputSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    // Returns the sink it replaces, so a caller can put it back. Passing an empty sink restores
    // standard error.
    DebugOutputSink previous = std::move(currentSink);
    currentSink = std::move(sink);
    return previous;
}

void sleepBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

} // namespace peru::win32

void crv_trace(int32_t line, const char16_t* sourceFile, const char16_t* comment) {
    using namespace peru;
    const String file = sourceFile ? String(sourceFile) : String(u"");
    String text;
    if (comment && *comment) {
        text = CStringFormat(u"crv_trace: %s (%d) c=%s\n").pushString(file).push(line)
                   .pushString(String(comment)).getText();
    } else {
        text = CStringFormat(u"crv_trace: %s (%d)\n").pushString(file).push(line).getText();
    }
    // Longer lines are cut at the limit, which also drops their final newline.
    if (text->getLength() > win32::kMaxTraceLineLength) text = text.substring(0, win32::kMaxTraceLineLength);
    win32::writeDebugOutput(text);
}
