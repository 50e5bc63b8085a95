#pragma once
// The optical medium kinds by code (0 CD-ROM ... 19 HDDVD-RW): the one table
// behind the builder's medium helpers, the engine's disc-type entry points and
// the drive layer's DiscType helpers.

#include <cstdint>
#include <span>

namespace vlmx {
class IString;
}

// One row of the table. Capacities are in 2048-byte blocks, smallest first;
// the first is the kind's nominal capacity.
struct MediumKind {
    int32_t code;
    const char* name;
    // 0 CD, 1 DVD, 2 Blu-ray, 3 HD DVD.
    int32_t mediumClass;
    bool readOnly;
    bool overwritable;
    bool recordable;
    // A recorded medium of this kind can be closed for good.
    bool finalizable;
    // The whole medium can be erased (blanked or formatted) for reuse.
    bool erasable;
    // The kind this one is a recording form of (DVD-RW (RO) is a DVD-RW).
    int32_t primaryCode;
    std::span<const int64_t> capacities;
};

// The row of a code; null for any code outside 0-19.
const MediumKind* findMediumKind(int32_t code);

// The name of the kind ("UNKNOWN" for any other code).
const char* getMediumNameText(int32_t code);
// The same as an engine string made by the builder's manager (one
// reference); null without a manager.
vlmx::IString* getMediumName(int32_t code);
// 0 CD, 1 DVD, 2 Blu-ray, 3 HD DVD, -1 for any other code.
int32_t getMediumClass(int32_t code);
// "CD", "DVD", "BD", "HDDVD"; "UNKNOWN" for any other class.
const char* getMediumClassName(int32_t mediumClass);
bool isReadOnlyMedium(int32_t code);
bool isOverwritableMedium(int32_t code);
bool isRecordableMedium(int32_t code);

// The speed of 1x in KB/s: 1385 for DVD and HD DVD, 4496 for Blu-ray, 176 for
// CD and any other class.
double getOneXRate(int32_t mediumClass);

// The capacity in 2048-byte blocks of a medium of this kind whose nominal
// size is `blocks`: the largest capacity of the kind not above it (the
// smallest when the size is below all), the nominal capacity for a negative
// size; 0 for an unknown code.
int64_t getMediumCapacity(int32_t code, int64_t blocks);
