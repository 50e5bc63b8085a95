/*
 * Builds one adapter record for each interface in /sys/class/net whose link type reads 1. Each
 * record gets the model name from the interface's udev entry, the hardware address, whether a
 * device folder exists, and the bus type. The DNS suffix is read from /etc/resolv.conf once per
 * call and copied into every record.
 */
#include "networkAdapters.h"

#include <sys/stat.h>

#include <sstream>

#include "mountTable.h"
#include "peru/win32/sysRoot.h"

namespace peru::win32 {

namespace {

// The link type of Ethernet and wireless interfaces (ARPHRD_ETHER).
constexpr const char *ETHERNET_LINK_TYPE = "1";
// The Windows interface-type numbers of the buses.
constexpr int32_t BUS_PCI = 5;
constexpr int32_t BUS_PLUG_AND_PLAY = 15;

bool exists(const std::string &machinePath) {
    // Uses lstat, so a dangling symbolic link still counts as existing.
    struct stat info {};
    return lstat(sysPath(machinePath).c_str(), &info) == 0;
}

std::string lastName(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

std::vector<uint8_t> parseAddress(const std::string &text) {
    std::vector<uint8_t> bytes;
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ':')) {
        // Each colon-separated part must be exactly two hex digits, else the result is empty;
        // 02:42:ac:11:00:02 gives six bytes.
        if (part.size() != 2 || part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return {};
        bytes.push_back(static_cast<uint8_t>(std::stoul(part, nullptr, 16)));
    }
    // An address made only of zero bytes also gives an empty result.
    for (const uint8_t byte : bytes)
        if (byte != 0) return bytes;
    return {};
}

std::string dnsSuffix() {
    std::istringstream lines(readSysFile("/etc/resolv.conf").value_or(""));
    std::string line, suffix;
    // The last search or domain line wins, and only its first word counts: search a.lan b.lan
    // gives a.lan. With no such line the suffix is empty.
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword, first;
        words >> keyword >> first;
        if ((keyword == "search" || keyword == "domain") && !first.empty()) suffix = first;
    }
    return suffix;
}

int32_t busTypeOf(const std::string &interfaceFolder) {
    // Classified by the last name of the device's subsystem link: pci gives BUS_PCI, usb gives
    // BUS_PLUG_AND_PLAY, and anything else or no link gives 0.
    const std::string subsystem = lastName(readSysLink(interfaceFolder + "/device/subsystem").value_or(""));
    if (subsystem == "pci") return BUS_PCI;
    if (subsystem == "usb") return BUS_PLUG_AND_PLAY;
    return 0;
}

} // namespace

std::vector<CNetworkAdapterInformation::Record> readNetworkAdapters() {
    std::vector<CNetworkAdapterInformation::Record> adapters;
    const std::string suffix = dnsSuffix();
    for (const std::string &name : listSysFolder("/sys/class/net")) {
        const std::string folder = "/sys/class/net/" + name;
        // Only the exact type text 1 passes; an unreadable type file drops the interface.
        if (readSysLine(folder + "/type").value_or("") != ETHERNET_LINK_TYPE) continue;
        CNetworkAdapterInformation::Record adapter;
        adapter.adapterName = name;
        adapter.friendlyName = name;
        const std::string index = readSysLine(folder + "/ifindex").value_or("");
        // The udev key of a network interface is n followed by its ifindex. description stays
        // empty when the entry or the property is missing.
        if (!index.empty())
            if (auto properties = readUdevProperties("n" + index))
                adapter.description = (*properties)["ID_MODEL_FROM_DATABASE"];
        adapter.dnsSuffix = suffix;
        adapter.physicalAddress = parseAddress(readSysLine(folder + "/address").value_or(""));
        adapter.physical = exists(folder + "/device");
        // Interfaces without a device folder get bus type 0 without any link being read.
        adapter.busType = adapter.physical ? busTypeOf(folder) : 0;
        adapters.push_back(adapter);
    }
    return adapters;
}

} // namespace peru::win32
