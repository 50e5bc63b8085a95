#pragma once
// The one root under which the Windows layer reads the machine's /proc, /sys,
// /etc and /run/udev, so that tests can point it at a small fixture tree.
// The default root is "/".

#include <optional>
#include <string>
#include <vector>

namespace peru::win32 {

// The root as set, always ending in "/".
std::string sysRoot();
// An empty root restores "/".
void setSysRoot(const std::string &root);
// An absolute machine path ("/proc/meminfo") below the root.
std::string sysPath(const std::string &absolutePath);
// The whole content of a file below the root; nullopt when it cannot be read.
std::optional<std::string> readSysFile(const std::string &absolutePath);
// The first line of such a file without its line end and trailing blanks.
std::optional<std::string> readSysLine(const std::string &absolutePath);
// The names in a folder below the root, sorted; empty when it cannot be read.
std::vector<std::string> listSysFolder(const std::string &absolutePath);
// The target of a symbolic link below the root; nullopt when it is none.
std::optional<std::string> readSysLink(const std::string &absolutePath);

} // namespace peru::win32
