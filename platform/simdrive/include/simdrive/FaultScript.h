#pragma once
// Scripted misbehaviour of a simulated drive. A fault is keyed by opcode (or
// any opcode), by the n-th of its matching calls and optionally by an LBA
// range that the command's blocks touch. It answers with a sense (status,
// fixed-format sense and residual as a drive gives them), adds a delay on the
// virtual clock, corrupts the reply's length fields for hostile-input tests,
// or fails in the transport. Faults are counted from the moment they are
// added, so the same script gives the same answer on the same call.

#include "simdrive/SenseCode.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace simdrive {

enum class FaultAction { Sense, Delay, Malformed, Transport };

enum class Malformation {
    DeclaredLengthTooLarge,  // the length field claims more bytes than are sent
    LengthOverrun,           // the length field holds its largest value
    ZeroLength,              // the length field is zero
    ShortTransfer,           // only half of the reply arrives (the residual says so)
};

struct Fault {
    std::optional<uint8_t> opcode;     // none: every opcode
    uint64_t firstCall = 1;            // the first matching call it answers (1-based)
    uint64_t count = 1;                // matching calls it answers; 0 = all from firstCall on
    std::optional<int64_t> lbaFirst;   // the command's blocks must touch [lbaFirst, lbaLast]
    std::optional<int64_t> lbaLast;

    FaultAction action = FaultAction::Sense;
    SenseCode sense;
    std::optional<uint16_t> progress;  // SKSV progress (0..65535); 04/04-04/09 report 0 when not given
    std::vector<uint8_t> rawSense;     // sent instead of the fixed-format sense when given
    int64_t delayMs = 0;
    Malformation malformation = Malformation::DeclaredLengthTooLarge;
    uint16_t hostStatus = 0;
    uint16_t driverStatus = 0;
    int error = 0;

    static Fault senseOn(uint8_t opcode, SenseCode code, uint64_t firstCall = 1, uint64_t count = 1);
    static Fault delayOn(uint8_t opcode, int64_t delayMs, uint64_t firstCall = 1, uint64_t count = 1);
    static Fault malformedOn(uint8_t opcode, Malformation kind, uint64_t firstCall = 1, uint64_t count = 1);
    Fault& onLbas(int64_t first, int64_t last);
};

class FaultScript {
public:
    void add(Fault fault);
    void clear();
    bool empty() const { return entries_.empty(); }

    // Counts the call against every fault it matches and answers the first
    // fault that is due on it.
    std::optional<Fault> match(uint8_t opcode, std::optional<int64_t> lba, int64_t blocks);

private:
    struct Entry {
        Fault fault;
        uint64_t calls = 0;
    };
    std::vector<Entry> entries_;
};

}  // namespace simdrive
