#pragma once
// The debugger output of the Windows layer. On Linux it is a trace sink: text
// goes to standard error when PERU_DEBUG_OUTPUT is set and is dropped
// otherwise; tests install their own sink to see it.

#include <cstdint>
#include <functional>

#include "peru/String.h"

namespace peru::win32 {

using DebugOutputSink = std::function<void(const String& text)>;

// Sends the text to the debugger output unchanged.
void writeDebugOutput(const String& text);

// Replaces the sink (an empty function restores the default) and answers the
// one it replaced.
DebugOutputSink setDebugOutputSink(DebugOutputSink sink);

// Sleeps for one millisecond.
void sleepBriefly();

} // namespace peru::win32

// One trace line "crv_trace: <source file> (<line>)", with " c=<comment>"
// when the comment is not empty. Callers test the trace switch first.
void crv_trace(int32_t line, const char16_t* sourceFile, const char16_t* comment);
