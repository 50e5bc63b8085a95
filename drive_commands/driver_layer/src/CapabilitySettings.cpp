/*
 * Reads named numbers from the configuration captured at construction and shapes them into flags
 * and speeds; each accessor leaves its fields untouched when the setting is absent.
 */
#include "CapabilitySettings.h"

#include <cstdint>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/mediumConfig.h"

namespace drive_commands {
namespace {

// A setting is a float; out of range and NaN are held to what fits.
int32_t wholeOf(float value) {
    // NaN fails every comparison, so it lands here too and is told apart by value != value, giving
    // 0; real values below the int32 range give INT32_MIN.
    if (!(value > -2147483648.0f))
        return value != value ? 0 : INT32_MIN;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    // Inside the range the fraction is cut toward zero: 4.7 gives 4 and -4.7 gives -4.
    return static_cast<int32_t>(value);
}

}  // namespace

CapabilitySettings::CapabilitySettings(MediumContext* medium) {
    if (!medium || !medium->drive)
        return;
    m_config = medium->config;
    m_engine = medium->drive->engine;
}

CapabilitySettings::CapabilitySettings(DriveContext* context) {
    if (!context)
        return;
    m_config = context->config;
    m_engine = context->engine;
}

std::optional<float> CapabilitySettings::number(const char* key) const {
    float value = 0;
    if (!ReadConfigNumber(m_config, m_engine, key, value))
        return std::nullopt;
    return value;
}

bool CapabilitySettings::flag(const char* key, uint8_t& field) const {
    const std::optional<float> value = number(key);
    if (!value)
        return false;
    field = *value != 0 ? 1 : 0;
    return true;
}

bool CapabilitySettings::flags(const char* key, uint8_t& first, uint8_t& second) const {
    if (!flag(key, first))
        return false;
    // The second field takes the first's value only when the setting was present.
    second = first;
    return true;
}

bool CapabilitySettings::speed(const char* key, int32_t* whole, double* real) const {
    const std::optional<float> value = number(key);
    if (!value)
        return false;
    if (whole)
        *whole = wholeOf(*value);
    if (real)
        *real = *value;
    return true;
}

}  // namespace drive_commands
