#pragma once
// A drive (simulated or scripted) opened through a driver, with the engine's
// manager for strings and a recording sink.

#include <string>
#include <utility>

#include "driveTestSupport.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/DriveDriverDescriptor.h"
#include "drive_commands/driver_layer/mediumConfig.h"
#include "vlmx/IManager.h"
#include "vlmx/entryPoints.h"

namespace drive_commands::test {

template <class DriveFixture>
class OpenedThrough : public DriveFixture {
public:
    template <class... Arguments>
    explicit OpenedThrough(Arguments&&... arguments) : DriveFixture(std::forward<Arguments>(arguments)...) {}
    ~OpenedThrough() { close(); }

    // Opens the drive through the named driver with "Device" = model.
    DriveContext* open(const char* driver, float model = 999) {
        vlmx::IProperties* config = CreateMediumConfig();
        SetConfigNumber(config, "Device", model);
        DriveContext* context = open(driver, config);
        config->Release();
        return context;
    }
    // The same with the caller's configuration, on the adapter.
    DriveContext* open(const char* driver, vlmx::IProperties* config, uint16_t adapter = 0) {
        close();
        const DriveDriverDescriptor* descriptor = FindDriver(driver);
        m_context = descriptor->operations.OpenDevice(descriptor, adapter, 0, engine(), config);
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

    // A blank medium of the profile in the simulated drive, opened through
    // the driver: the medium context of the disc type, null when the drive
    // did not open.
    MediumContext* insertAndOpen(simdrive::Profile profile, int32_t discType, const char* driver = "MMC-DVD-+RW") {
        this->insert(profile);
        DriveContext* opened = open(driver);
        EXPECT_NE(opened, nullptr);
        return opened ? opened->media[static_cast<size_t>(discType)] : nullptr;
    }

    RecordingSink sink;

private:
    DriveContext* m_context = nullptr;
};

using OpenedDriveFixture = OpenedThrough<SimulatedDriveFixture>;
using OpenedScriptedDriveFixture = OpenedThrough<ScriptedDriveFixture>;

}  // namespace drive_commands::test
