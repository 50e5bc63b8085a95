#pragma once
// The async-signal-safe pieces of the crash log: a text over a fixed buffer,
// the exception codes and their descriptions, local time without the time
// zone lock, the mapped files of /proc/self/maps read in place, and the new
// crash-log file under the lowest free number.

#include <cstddef>
#include <cstdint>

namespace vexcda {

// Appends to a fixed buffer; what does not fit is dropped.
class CCrashText {
public:
    CCrashText(char* buffer, size_t capacity) : m_buffer(buffer), m_capacity(capacity) {}
    void Put(const char* text);
    // Right-aligned in width columns (longer text whole).
    void PadLeft(const char* text, size_t width);
    // Lower-case hexadecimal with exactly digits digits (more when needed).
    void Hex(uint64_t value, int digits);
    void Decimal(int64_t value);
    // As printf's "%e".
    void Scientific(double value);
    size_t Length() const { return m_length; }

private:
    void PutChar(char c);
    char* m_buffer;
    size_t m_capacity;
    size_t m_length = 0;
};

// The exception code for a signal and its si_code: access violation, in-page
// error, integer and floating-point faults, illegal and privileged
// instructions, misalignment, breakpoint, single step, stack overflow when a
// memory fault lies within 64 KiB below the stack pointer; 0x40000015 (fatal
// application exit) for SIGABRT.
uint32_t CrashExceptionCode(int signal, int code, uint64_t faultAddress, uint64_t stackPointer);
// The description of the code ("Unknown exception code." when none).
const char* CrashExceptionDescription(uint32_t code);
const char* CrashSignalName(int signal);

struct CCivilTime {
    int year, month, day, hour, minute, second;
};
// The calendar time of seconds since 1970 (already shifted to local time).
CCivilTime CivilTimeOf(int64_t seconds);

// Reads /proc/self/maps line by line in place.
class CMapsReader {
public:
    struct Entry {
        uint64_t begin = 0;
        uint64_t end = 0;
        // The first mapping of the same file (its load base).
        uint64_t firstBegin = 0;
        char path[512] = {};
    };
    CMapsReader() = default;
    ~CMapsReader();
    CMapsReader(const CMapsReader&) = delete;
    CMapsReader& operator=(const CMapsReader&) = delete;
    bool Open();
    bool Next(Entry& entry);

private:
    bool ReadLine(char* line, size_t capacity);
    int m_fd = -1;
    char m_buffer[4096];
    size_t m_used = 0;
    size_t m_position = 0;
    char m_lastPath[512] = {};
    uint64_t m_lastBase = 0;
};

// Creates "crashlog_%04d.txt" in folder (with a trailing "/") with O_EXCL
// under the lowest number from 1 to 999 for which neither it nor
// "crashreport_%04d.xml" exists; the descriptor, -1 when none can be made.
int OpenNewCrashLog(const char* folder);

} // namespace vexcda
