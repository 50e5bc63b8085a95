#pragma once
// The property sets in which driver and medium settings travel (the
// builder's CProperties_Impl), and numbers in them: a number (kind 3) holds
// the bits of a 32-bit float.

#include <cstdint>

namespace vlmx {
class IManager;
class IProperties;
}  // namespace vlmx

namespace drive_commands {

inline constexpr int32_t kKindFlag = 1;
inline constexpr int32_t kKindInteger = 2;
inline constexpr int32_t kKindNumber = 3;
inline constexpr int32_t kKindObject = 4;

// A new, empty set with one reference, or null without memory.
vlmx::IProperties* CreateMediumConfig();

// A number (kind 3) as its float bits.
void SetConfigNumber(vlmx::IProperties* config, const char* key, float value);
// Reads a number with a key object made by the engine's CreateString; false
// when the key is missing or holds another kind.
bool ReadConfigNumber(vlmx::IProperties* config, vlmx::IManager* engine, const char* key, float& value);
// The same for a flag (kind 1).
bool ReadConfigFlag(vlmx::IProperties* config, vlmx::IManager* engine, const char* key, int32_t& value);

}  // namespace drive_commands
