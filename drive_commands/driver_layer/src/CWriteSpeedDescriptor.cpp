/*
 * Stores the disc type and rate and derives the speed factor once, here, through
 * SpeedFactorFromRate.
 */
#include "CWriteSpeedDescriptor.h"

#include "drive_commands/driver_layer/speedArithmetic.h"

namespace drive_commands {

CWriteSpeedDescriptor::CWriteSpeedDescriptor(int32_t discType, int32_t rate)
    : m_discType(discType), m_rate(rate), m_speedFactor(SpeedFactorFromRate(rate, discType)) {}

}  // namespace drive_commands
