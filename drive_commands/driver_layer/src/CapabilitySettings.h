#pragma once
// The "Caps_*" settings that replace what a capability member detected: a
// number (kind 3) read from the medium's or the drive's configuration; a
// value of another kind counts as absent. A flag is 1 when the number is not
// 0; a speed is whole in an integer field and unrounded in a floating one.

#include <cstdint>
#include <optional>

namespace vlmx {
class IManager;
class IProperties;
}  // namespace vlmx

namespace drive_commands {

struct DriveContext;
struct MediumContext;

class CapabilitySettings {
public:
    // The medium's configuration.
    explicit CapabilitySettings(MediumContext* medium);
    // The drive's configuration.
    explicit CapabilitySettings(DriveContext* context);

    std::optional<float> number(const char* key) const;
    bool has(const char* key) const { return number(key).has_value(); }
    // Each answers whether the setting was present and then sets the fields.
    bool flag(const char* key, uint8_t& field) const;
    bool flags(const char* key, uint8_t& first, uint8_t& second) const;
    bool speed(const char* key, int32_t* whole, double* real) const;

private:
    vlmx::IProperties* m_config = nullptr;
    vlmx::IManager* m_engine = nullptr;
};

}  // namespace drive_commands
