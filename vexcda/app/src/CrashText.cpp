/*
 * Builds crash report text in a fixed buffer and supplies the pieces a crash writer needs:
 * signal-to-exception-code mapping with descriptions, seconds since 1970 to calendar time, a walk
 * over /proc/self/maps, and creation of a fresh numbered log file. Every CCrashText formatter
 * funnels into PutChar, so the capacity limit and the terminator are kept in one place.
 * CMapsReader must be opened before Next, which pulls lines through ReadLine's own buffer. The
 * code from CrashExceptionCode is the key CrashExceptionDescription looks up.
 */
#include "vexcda/app/CrashText.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

namespace vexcda {

// One byte is kept for the zero terminator, so at most capacity minus one characters are stored;
// later characters are dropped and the text stays terminated after every call.
void CCrashText::PutChar(char c) {
    if (m_length + 1 >= m_capacity) return;
    m_buffer[m_length++] = c;
    m_buffer[m_length] = 0;
}

void CCrashText::Put(const char* text) {
    while (text && *text) PutChar(*text++);
}

void CCrashText::PadLeft(const char* text, size_t width) {
    for (size_t length = strlen(text); length < width; ++length) PutChar(' ');
    Put(text);
}

// Writes lowercase hex zero-padded to at least digits places, never truncating: Hex(0x2a, 4) gives
// "002a", Hex(0x12345, 2) gives "12345", and zero gives one "0" before padding.
void CCrashText::Hex(uint64_t value, int digits) {
    char reversed[16];
    int count = 0;
    do {
        reversed[count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int i = count; i < digits; ++i) PutChar('0');
    while (count > 0) PutChar(reversed[--count]);
}

void CCrashText::Decimal(int64_t value) {
    // Negating in unsigned arithmetic keeps INT64_MIN representable: its magnitude
    // 9223372036854775808 fits uint64_t, and its 19 digits fit the 20-slot buffer.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (value < 0) PutChar('-');
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) PutChar(reversed[--count]);
}

// Formats as d.dddddde±XX with six decimals: 1234.5 gives "1.234500e+03" and 0.00025 gives
// "2.500000e-04". The sign comes first, so a negative NaN prints "-nan".
void CCrashText::Scientific(double value) {
    if (std::signbit(value)) PutChar('-');
    if (std::isnan(value)) return Put("nan");
    if (std::isinf(value)) return Put("inf");
    long double magnitude = std::fabs(static_cast<long double>(value));
    int exponent = 0;
    // Scales magnitude into [1, 10) and counts the shifts as the exponent; zero skips this,
    // because the second loop would never end, and it prints as 0.000000e+00.
    if (magnitude != 0) {
        while (magnitude >= 10) {
            magnitude /= 10;
            ++exponent;
        }
        while (magnitude < 1) {
            magnitude *= 10;
            --exponent;
        }
    }
    uint64_t digits = static_cast<uint64_t>(magnitude * 1000000.0L + 0.5L);
    // Rounding can carry into a new digit: 9.9999996 gives 10000000, which is cut back to 1000000
    // with the exponent raised, printing 1.000000e+01.
    if (digits >= 10000000) {
        digits /= 10;
        ++exponent;
    }
    PutChar(static_cast<char>('0' + digits / 1000000));
    PutChar('.');
    for (uint64_t unit = 100000; unit > 0; unit /= 10) PutChar(static_cast<char>('0' + digits / unit % 10));
    PutChar('e');
    PutChar(exponent < 0 ? '-' : '+');
    if (exponent < 0) exponent = -exponent;
    if (exponent < 10) PutChar('0');
    Decimal(exponent);
}

// Maps a POSIX signal and its si_code to a 32-bit code that keys CrashExceptionDescription. The
// SIGABRT code and the 0 of an unlisted signal have no entry there and come back as unknown.
uint32_t CrashExceptionCode(int signal, int code, uint64_t faultAddress, uint64_t stackPointer) {
    switch (signal) {
    case SIGSEGV: {
        // A fault just below the stack pointer is the stack running into its guard.
        const bool nearStack = faultAddress <= stackPointer + 4096 && faultAddress + 65536 >= stackPointer;
        // The window runs from 64 KiB below the stack pointer to 4 KiB above it. With sp
        // 0x7000000, a fault at 0x6FF8000 (32 KiB below) counts as the stack, while one at
        // 0x6000000 is an ordinary access fault.
        return nearStack ? 0xC00000FD : 0xC0000005;
    }
    case SIGBUS: return code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
        }
    case SIGILL: return code == ILL_PRVOPC || code == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGTRAP: return code == TRAP_TRACE ? 0x80000004 : 0x80000003;
    case SIGABRT: return 0x40000015;
    default: return 0;
    }
}

const char* CrashExceptionDescription(uint32_t code) {
    struct Description {
        uint32_t code;
        const char* text;
    };
    static constexpr Description kDescriptions[] = {
        {0x80000002, "The thread tried to read or write data that is misaligned on hardware that does not provide "
                     "alignment. For example, 16-bit values must be aligned on 2-byte boundaries; 32-bit values on "
                     "4-byte boundaries, and so on."},
        {0x80000003, "A breakpoint was encountered."},
        {0x80000004, "A trace trap or other single-instruction mechanism signaled that one instruction has been "
                     "executed."},
        {0xC0000005, "The thread tried to read from or write to a virtual address for which it does not have the "
                     "appropriate access."},
        {0xC0000006, "The thread tried to access a page that was not present, and the system was unable to load the "
                     "page. For example, this exception might occur if a network connection is lost while running a "
                     "program over the network."},
        {0xC000001D, "The thread tried to execute an invalid instruction."},
        {0xC0000025, "The thread tried to continue execution after a noncontinuable exception occurred."},
        {0xC0000026, "An exception handler returned an invalid disposition to the exception dispatcher. Programmers "
                     "using a high-level language such as C should never encounter this exception."},
        {0xC000008C, "The thread tried to access an array element that is out of bounds and the underlying hardware "
                     "supports bounds checking."},
        {0xC000008D, "One of the operands in a floating-point operation is denormal. A denormal value is one that is "
                     "too small to represent as a standard floating-point value."},
        {0xC000008E, "The thread tried to divide a floating-point value by a floating-point divisor of zero."},
        {0xC000008F, "The result of a floating-point operation cannot be represented exactly as a decimal fraction."},
        {0xC0000090, "This exception represents any floating-point exception not included in this list."},
        {0xC0000091, "The exponent of a floating-point operation is greater than the magnitude allowed by the "
                     "corresponding type."},
        {0xC0000092, "The stack overflowed or underflowed as the result of a floating-point operation."},
        {0xC0000093, "The exponent of a floating-point operation is less than the magnitude allowed by the "
                     "corresponding type."},
        {0xC0000094, "The thread tried to divide an integer value by an integer divisor of zero."},
        {0xC0000095, "The result of an integer operation caused a carry out of the most significant bit of the result."},
        {0xC0000096, "The thread tried to execute an instruction whose operation is not allowed in the current machine "
                     "mode."},
        {0xC00000FD, "The thread used up its stack."},
    };
    // Linear search of a fixed table; any code not in it gets the fallback text.
    for (const Description& description : kDescriptions) {
        if (description.code == code) return description.text;
    }
    return "Unknown exception code.";
}

const char* CrashSignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGTRAP: return "SIGTRAP";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

CCivilTime CivilTimeOf(int64_t seconds) {
    // Days to civil date (proleptic Gregorian), after H. Hinnant's algorithm.
    int64_t days = seconds / 86400;
    // C++ division truncates toward zero, so before 1970 the remainder is negative. Shifting it
    // into [0, 86400) and borrowing a day makes this floor division: -1 gives day -1 at 86399
    // seconds, which is 1969-12-31 23:59:59.
    int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Shifts the count so day 0 is 0000-03-01; counting years from March puts each leap day at the
    // end of its year.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // The three corrections remove leap days so the quotient is the year within the 400-year era.
    // For seconds 0, days 719468 gives era 4, dayOfEra 135080 and yearOfEra 369.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // The month index counts from March, so 10 is January and 11 is February. For 1970-01-01,
    // dayOfYear 306 gives index 10, day 1 and month 1; then 369 + 1600 + 1 gives year 1970.
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    CCivilTime time{};
    time.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    time.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    time.year = static_cast<int>(yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0));
    time.hour = static_cast<int>(rest / 3600);
    time.minute = static_cast<int>(rest / 60 % 60);
    time.second = static_cast<int>(rest % 60);
    return time;
}

CMapsReader::~CMapsReader() {
    if (m_fd >= 0) close(m_fd);
}

bool CMapsReader::Open() {
    m_fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    return m_fd >= 0;
}

// Reads one line without its newline, refilling the member buffer through read as needed. It
// returns false only when no byte was left, so a last line without a newline still counts. Lines
// longer than capacity minus one are truncated but consumed up to their newline. The line is
// always terminated, so capacity must be at least 1.
bool CMapsReader::ReadLine(char* line, size_t capacity) {
    size_t length = 0;
    bool any = false;
    for (;;) {
        if (m_position == m_used) {
            const ssize_t got = read(m_fd, m_buffer, sizeof(m_buffer));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            m_used = static_cast<size_t>(got);
            m_position = 0;
        }
        any = true;
        const char c = m_buffer[m_position++];
        if (c == '\n') break;
        if (length + 1 < capacity) line[length++] = c;
    }
    line[length] = 0;
    return any;
}

namespace {

const char* parseHex(const char* text, uint64_t& value) {
    value = 0;
    for (;; ++text) {
        const char c = *text;
        if (c >= '0' && c <= '9') value = value * 16 + static_cast<uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f') value = value * 16 + static_cast<uint64_t>(c - 'a' + 10);
        else return text;
    }
}

const char* skipField(const char* text) {
    while (*text && *text != ' ') ++text;
    while (*text == ' ') ++text;
    return text;
}

} // namespace

bool CMapsReader::Next(Entry& entry) {
    if (m_fd < 0) return false;
    char line[768];
    while (ReadLine(line, sizeof(line))) {
        const char* p = parseHex(line, entry.begin);
        if (*p != '-') continue;
        // Here p sits on the blank after the range, so the first of the five skips below only
        // crosses blanks and the other four cross the fields.
        p = parseHex(p + 1, entry.end);
        // Permissions, offset, device, inode; the path follows.
        for (int field = 0; field < 5; ++field) p = skipField(p);
        size_t length = strlen(p);
        if (length >= sizeof(entry.path)) length = sizeof(entry.path) - 1;
        memcpy(entry.path, p, length);
        entry.path[length] = 0;
        // firstBegin is the start of the first of consecutive lines with the same path: /lib/a.so
        // at 1000 and 2000, then /lib/b.so at 5000, give 1000, 1000 and 5000. An empty path always
        // starts its own run, as does a path that reappears after another.
        if (!entry.path[0] || strcmp(entry.path, m_lastPath) != 0) {
            memcpy(m_lastPath, entry.path, length + 1);
            m_lastBase = entry.begin;
        }
        entry.firstBegin = m_lastBase;
        return true;
    }
    return false;
}

namespace {

// folder + prefix + the number in four digits + suffix.
bool numberedPath(char* target, size_t capacity, const char* folder, const char* prefix, int number,
                  const char* suffix) {
    const size_t folderLength = strlen(folder);
    // needed counts the terminator; number is written modulo 10000, and folder is joined as is, so
    // "/tmp/", "crashlog_", 7 and ".txt" give "/tmp/crashlog_0007.txt".
    const size_t needed = folderLength + strlen(prefix) + 4 + strlen(suffix) + 1;
    if (needed > capacity) return false;
    char* p = target;
    memcpy(p, folder, folderLength);
    p += folderLength;
    for (const char* s = prefix; *s;) *p++ = *s++;
    *p++ = static_cast<char>('0' + number / 1000 % 10);
    *p++ = static_cast<char>('0' + number / 100 % 10);
    *p++ = static_cast<char>('0' + number / 10 % 10);
    *p++ = static_cast<char>('0' + number % 10);
    for (const char* s = suffix; *s;) *p++ = *s++;
    *p = 0;
    return true;
}

} // namespace

// Returns a new descriptor, owned by the caller, for crashlog_NNNN.txt at the first number from 1
// to 999 that has no crashreport_NNNN.xml and whose log can be created exclusively. It returns -1
// if the path is too long, if creation fails other than by an existing file, or if every number is
// taken.
int OpenNewCrashLog(const char* folder) {
    char path[1200];
    for (int number = 1; number <= 999; ++number) {
        if (!numberedPath(path, sizeof(path), folder, "crashreport_", number, ".xml")) return -1;
        if (access(path, F_OK) == 0) continue;
        // This cannot fail once the report path fit: "crashlog_" is shorter than "crashreport_",
        // and both suffixes have the same length.
        numberedPath(path, sizeof(path), folder, "crashlog_", number, ".txt");
        const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

} // namespace vexcda
