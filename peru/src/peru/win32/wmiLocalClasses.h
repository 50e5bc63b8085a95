#pragma once
// The instances of the WMI classes the local provider answers, built from
// /sys, /proc/self/mountinfo and the udev database below the system root.

#include <string>
#include <vector>

#include "peru/P.h"
#include "peru/win32/IWmiObject.h"

namespace peru::win32 {

// Win32_VideoController: one per DRM card.
std::vector<P<IWmiObject>> videoControllers();
// Win32_LogicalDisk: every mount, or with a device id (an absolute path) the
// mount holding that path.
std::vector<P<IWmiObject>> logicalDisks(const std::string *deviceId);
// Win32_DiskPartition of a logical disk: its block device.
std::vector<P<IWmiObject>> partitionsOfLogicalDisk(const std::string &deviceId);
// Win32_DiskDrive of a partition: its whole disk.
std::vector<P<IWmiObject>> drivesOfPartition(const std::string &partitionId);

} // namespace peru::win32
