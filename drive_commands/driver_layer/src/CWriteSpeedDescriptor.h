#pragma once
// One write speed of the inserted medium as the engine receives it.

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IWriteSpeedDescriptor.h"

namespace drive_commands {

class CWriteSpeedDescriptor
    : public vlmx::CInterface_Impl<vlmx::IWriteSpeedDescriptor, vlmx::IWriteSpeedDescriptor::kId> {
public:
    // rate in kB/s; the factor follows from the disc type's 1x rate.
    CWriteSpeedDescriptor(int32_t discType, int32_t rate);

    int32_t getDiscType() override { return m_discType; }
    double getSpeedFactor() override { return m_speedFactor; }
    double getRate() override { return m_rate; }

private:
    int32_t m_discType;
    double m_rate;
    double m_speedFactor;
};

}  // namespace drive_commands
