#pragma once
// The usage-statistics library (libstatistics.so): named counters and values
// kept in a JSON value store, "statistics.json" in the user's data folder of
// the product ($XDG_DATA_HOME/corvane/statistics/ by default). Nothing leaves
// the machine. Every call before stats_init or after a failed one does
// nothing; results are answers the program may ignore.

#include <cstdint>

extern "C" {

// Opens the store of the product (its name is the sub-store). enabled
// false keeps the library silent. folder: the folder of the store, null for
// the default; reserved: null. 0 on success.
int32_t stats_init(const char* productName, bool enabled, const char* folder, const void* reserved);
// Adds count to the named counter; 0 on success.
int32_t stats_add(const char* name, int32_t count);
// Sets the named value; 0 on success.
int32_t stats_set(const char* name, int32_t value);
// Writes the store to its file (also done by every change); 0 on success.
int32_t stats_sign(void);
// The named counter or value, 0 when unknown.
int32_t stats_get(const char* name);
// Closes the store; later calls do nothing until the next stats_init.
void stats_close(void);
}
