#pragma once
// A simulated medium put into the drive and opened through the DVD and BD
// writer driver, with the trace cleared for the commands under test.

#include <fstream>
#include <memory>
#include <string>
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

// The medium context of the opened drive that uses the table; null when
// none does.
inline MediumContext* mediumWithTable(DriveContext* context, const MediumOperationTable& table) {
    if (!context)
        return nullptr;
    for (MediumContext* medium : context->media)
        if (medium && medium->table == &table)
            return medium;
    return nullptr;
}

// The first bytes of the medium's user data as the folder holds them.
inline std::string userDataPrefix(const std::string& folder, size_t bytes) {
    std::ifstream in(folder + "/" + simdrive::Medium::kUserDataFile, std::ios::binary);
    std::string data(bytes, '\0');
    in.read(data.data(), static_cast<std::streamsize>(bytes));
    data.resize(static_cast<size_t>(in.gcount()));
    return data;
}

}  // namespace drive_commands::test
