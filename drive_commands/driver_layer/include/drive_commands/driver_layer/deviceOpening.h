#pragma once
// Opening a drive through a driver: the DriveContext with its twenty medium
// contexts, the driver configuration spread over them, the recorder object
// of the drive's model and the reader that shares its buffers.

#include <cstdint>

namespace vlmx {
class IManager;
class IProperties;
}  // namespace vlmx

namespace drive_commands {

struct DriveContext;
struct DriveDriverDescriptor;

// Common operation c0 of every driver but "DEF-DRV". The configuration
// needs "Device" (a number: the drive model); null when it is missing, -1,
// or the drive cannot be opened.
DriveContext* OpenDevice(const DriveDriverDescriptor* descriptor, uint16_t adapter, uint16_t target,
                         vlmx::IManager* engine, vlmx::IProperties* config);
// c0 of "DEF-DRV": identification only, with the plain recorder class and no
// reader; the configuration is not used.
DriveContext* OpenDefaultDevice(const DriveDriverDescriptor* descriptor, uint16_t adapter, uint16_t target,
                                vlmx::IManager* engine, vlmx::IProperties* config);
// c1: frees everything the context owns, then the context; null is allowed.
void CloseDevice(DriveContext* context);

// Gives every medium context an empty set, then copies the driver
// configuration into it by the DiscType name prefixes of its keys.
void SpreadConfiguration(DriveContext* context, vlmx::IProperties* config);

}  // namespace drive_commands
