#pragma once
// The label and UUID of the file system on a device node, read with libblkid
// when the library is installed (it is loaded at run time, so a machine
// without it only loses these values). The node is read below the system
// root, like /sys and /proc.

#include <map>
#include <string>

namespace peru::win32 {

// LABEL, UUID, TYPE and the other values libblkid reports for the device
// ("/dev/sdb1"); empty when the library, the node or a file system is
// missing, or the path is not below /dev.
std::map<std::string, std::string> probeFileSystem(const std::string &devicePath);

} // namespace peru::win32
