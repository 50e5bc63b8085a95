#pragma once
// Drive model numbers: the model table (number, driver name, the registry
// names that select it) and the identification of a drive by a registry
// override or by its INQUIRY vendor and product text.

#include <array>
#include <cstdint>
#include <string>

namespace drive_commands {

inline constexpr int32_t kUnknownDriveModel = 999;

// The model table's driver name; "DEFAULTDRV" for a number it does not list,
// the empty text for -1.
const char* DriverNameOf(int32_t model);

// The model of an identification (the 24 characters of INQUIRY bytes 8-31
// without trailing spaces): the registry value "Device" under
// HKEY_LOCAL_MACHINE\SOFTWARE\Corvane\DRIVER1\<identification> when it can
// be read, else the identification list; 999 when neither knows the drive.
int32_t IdentifyDriveModel(const std::string& identification);

// The model a registry name selects (case-insensitive, over the name's own
// length, highest number first), 999 when none begins with it.
int32_t ModelOfRegistryName(const std::string& name);
// The first line of the identification list that matches, 999 when none.
int32_t ModelOfIdentification(const std::string& identification);

// The identification of 44 bytes of INQUIRY data: bytes 8-31 as one text
// without trailing spaces.
std::string IdentificationOf(const uint8_t* inquiry);

// The registry key of a drive's settings ("Device", "WriteSpeed"), or an
// empty text when the identification cannot name a key (a backslash or a
// control character in it).
std::u16string DriveSettingsKey(const std::string& identification);
// A text value of at most 128 bytes under the drive's key; false when the
// key, the value or its text is missing or longer.
bool ReadDriveSetting(const std::string& identification, const char16_t* valueName, std::string& value);

}  // namespace drive_commands
