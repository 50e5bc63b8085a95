#pragma once
// A simulated medium put into the drive and opened through the DVD and BD
// writer driver, with the trace cleared for the commands under test.

#include <memory>
#include <utility>

#include "driverTestSupport.h"
#include "simdrive/Medium.h"

namespace drive_commands::test {

inline DriveContext* insertAndOpen(OpenedDriveFixture& drive, std::unique_ptr<simdrive::Medium> medium) {
    drive.drive().insert(std::move(medium));
    drive.clearUnitAttention();
    DriveContext* context = drive.open("MMC-DVD-+RW");
    drive.drive().clearTrace();
    return context;
}

// A medium of the profile with its state changed by edit.
template <class Edit>
std::unique_ptr<simdrive::Medium> editedMedium(const std::string& folder, simdrive::Profile profile, Edit edit) {
    auto medium = simdrive::Medium::create(folder, profile);
    simdrive::MediumState state = medium->state();
    edit(state);
    medium->commit(state);
    return medium;
}

}  // namespace drive_commands::test
