#pragma once
// The data of the drive models: the model table and the identification list.

#include <array>
#include <cstdint>

namespace drive_commands {

struct DriveModel {
    int32_t number;
    const char* driverName;
    std::array<const char*, 2> registryNames;  // null when there is none
};

enum class IdentificationMatch {
    Start,    // the beginning of the vendor and product text
    Product,  // the beginning of the product field alone
    Whole,    // the whole vendor and product text
};

struct IdentificationPrefix {
    int32_t model;
    const char* text;
    IdentificationMatch match;
};

extern const std::array<DriveModel, 74> kDriveModels;
extern const std::array<IdentificationPrefix, 749> kIdentificationList;

}  // namespace drive_commands
