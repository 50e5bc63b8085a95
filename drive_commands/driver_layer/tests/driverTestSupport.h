#pragma once
// A simulated drive opened through a driver, with the engine's manager for
// strings and a recording sink.

#include <string>

#include "driveTestSupport.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/DriveDriverDescriptor.h"
#include "drive_commands/driver_layer/mediumConfig.h"
#include "vlmx/IManager.h"
#include "vlmx/entryPoints.h"

namespace drive_commands::test {

class OpenedDriveFixture : public SimulatedDriveFixture {
public:
    explicit OpenedDriveFixture(simdrive::DriveIdentity driveIdentity = {})
        : SimulatedDriveFixture(std::move(driveIdentity)) {}
    ~OpenedDriveFixture() { close(); }

    // Opens the drive through the named driver with "Device" = model.
    DriveContext* open(const char* driver, float model = 999) {
        close();
        const DriveDriverDescriptor* descriptor = FindDriver(driver);
        vlmx::IProperties* config = CreateMediumConfig();
        SetConfigNumber(config, "Device", model);
        m_context = descriptor->operations.OpenDevice(descriptor, 0, 0, engine(), config);
        config->Release();
        if (m_context)
            m_context->sink = &sink;
        return m_context;
    }
    void close() {
        if (m_context)
            m_context->descriptor->operations.CloseDevice(m_context);
        m_context = nullptr;
    }
    DriveContext* context() { return m_context; }
    static vlmx::IManager* engine() { return VLMX_GetMan(); }

    RecordingSink sink;

private:
    DriveContext* m_context = nullptr;
};

}  // namespace drive_commands::test
