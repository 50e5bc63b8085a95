#pragma once
// The optical medium kinds by code (0 CD-ROM ... 19 HDDVD-RW): their names
// and classes.

#include <cstdint>

namespace vlmx {
class IString;
}

// The name of the kind ("UNKNOWN" for any other code).
const char* getMediumNameText(int32_t code);
// The same as an engine string made by the builder's manager (one
// reference); null without a manager.
vlmx::IString* getMediumName(int32_t code);
// 0 CD, 1 DVD, 2 Blu-ray, 3 HD DVD, -1 for any other code.
int32_t getMediumClass(int32_t code);
bool isReadOnlyMedium(int32_t code);
bool isOverwritableMedium(int32_t code);
bool isRecordableMedium(int32_t code);
