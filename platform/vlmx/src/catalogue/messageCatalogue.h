#pragma once
#include <cstdint>
#include <span>

namespace vlmx::engine {

// How the program treats a message: errors are recorded as a job's failure,
// status messages become lines of the status list, trace messages technical
// lines; a message in none of the classes (the plain-text carriers, the
// buffer internals) only reaches the trace.
enum class MessageClass { none, error, status, trace };

struct CatalogueEntry {
    int32_t code;
    // How verbose the message is: 0 failures, 1 (important) to 4 (chattiest).
    int32_t level;
    MessageClass messageClass;
    // English, with placeholders "%<conversion>_<NAME>%".
    const char* text;
};

// The engine's vocabulary: every code from -121 to 81 and the engine's own
// result codes, in ascending code order.
std::span<const CatalogueEntry> catalogueEntries();
// Null for a code without an entry.
const CatalogueEntry* findCatalogueEntry(int32_t code);
// MessageClass::none for a code without an entry.
MessageClass messageClassOf(int32_t code);

}  // namespace vlmx::engine
