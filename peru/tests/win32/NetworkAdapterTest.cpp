// Network adapters: the values made from a record, and the records read
// from a fixture /sys/class/net.

#include <gtest/gtest.h>

#include <map>

#include "peru/win32/networkAdapters.h"
#include "peru/CMacAddress.h"
#include "peru/createObject.h"
#include "peru/win32/CNetworkAdapterInformation.h"
#include "sysRootTestSupport.h"

namespace peru::win32 {
namespace {

using test::utf8Of;

// A description or friendly name missing from the record falls back to adapterName. The physical
// address is padded with zeros to six bytes and printed as upper-case hex joined by dashes.
// isVirtual is always the opposite of isPhysical, and DHCP and bus type pass through as recorded.
TEST(NetworkAdapterTest, recordsFillTheAdapterWithFallbacks) {
    CNetworkAdapterInformation::Record withEverything;
    withEverything.adapterName = "enp3s0";
    withEverything.description = "Intel Ethernet";
    withEverything.friendlyName = "LAN";
    withEverything.dnsSuffix = "example.org";
    withEverything.physicalAddress = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    withEverything.dhcpEnabled = true;
    withEverything.physical = true;
    withEverything.busType = 5;
    CNetworkAdapterInformation::Record bare;
    bare.adapterName = "veth0";
    // Copied from bare so that only the address differs.
    CNetworkAdapterInformation::Record shortAddress = bare;
    shortAddress.physicalAddress = {0xAA, 0xBB};
    const struct {
        const char *name;
        CNetworkAdapterInformation::Record record;
        const char *description;
        const char *friendlyName;
        const char *mac;
        bool physical;
    } cases[] = {
        {"complete", withEverything, "Intel Ethernet", "LAN", "00-1A-2B-3C-4D-5E", true},
        {"names fall back to the adapter name", bare, "veth0", "veth0", "00-00-00-00-00-00", false},
        {"a short address is padded", shortAddress, "veth0", "veth0", "AA-BB-00-00-00-00", false},
    };
    // SCOPED_TRACE puts the case name into any failure message from this iteration.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        P<CNetworkAdapterInformation> adapter = createObject<CNetworkAdapterInformation>(__FILE__, __LINE__, c.record);
        EXPECT_EQ(utf8Of(adapter->getDescription()), c.description);
        EXPECT_EQ(utf8Of(adapter->getFriendlyName()), c.friendlyName);
        EXPECT_EQ(utf8Of(adapter->getMacAddress()->toString()), c.mac);
        EXPECT_EQ(adapter->isPhysical(), c.physical);
        EXPECT_EQ(adapter->isVirtual(), !c.physical);
        EXPECT_EQ(adapter->isDhcpEnabled(), c.record.dhcpEnabled);
        EXPECT_EQ(adapter->getBusType(), c.record.busType);
    }
}

// Only interfaces of type 1 are listed, so lo (772), tun0 (65534) and sit0 (776) are dropped.
// enp3s0 gets bus type 5 from its PCI device and wlan0 gets 15 from its USB device. veth12 has no
// device link, so it is virtual with bus type 0. Every adapter takes the first search domain of
// resolv.conf as its DNS suffix.
TEST(NetworkAdapterTest, sysClassNetGivesEthernetAndWirelessOnly) {
    test::SysRootFixture root;
    const auto addInterface = [&](const std::string &name, const std::string &type, const std::string &address) {
        root.write("/sys/class/net/" + name + "/type", type + "\n");
        root.write("/sys/class/net/" + name + "/address", address + "\n");
    };
    addInterface("enp3s0", "1", "00:1a:2b:3c:4d:5e");
    root.write("/sys/class/net/enp3s0/ifindex", "2\n");
    root.link("/sys/class/net/enp3s0/device", "../../../devices/0000:03:00.0");
    root.link("/sys/devices/0000:03:00.0/subsystem", "../../bus/pci");
    root.folder("/sys/devices/0000:03:00.0");
    addInterface("wlan0", "1", "a0:b1:c2:d3:e4:f5");
    root.folder("/sys/class/net/wlan0/wireless");
    root.link("/sys/class/net/wlan0/device", "../../../devices/1-1:1.0");
    root.folder("/sys/devices/1-1:1.0");
    root.link("/sys/devices/1-1:1.0/subsystem", "../../bus/usb");
    addInterface("veth12", "1", "00:00:00:00:00:00");
    addInterface("lo", "772", "00:00:00:00:00:00");
    addInterface("tun0", "65534", "");
    addInterface("sit0", "776", "00:00:00:00");
    // The file name n2 matches enp3s0's ifindex 2, and its model line becomes enp3s0's
    // description; the other adapters fall back to their names.
    root.write("/run/udev/data/n2", "E:ID_MODEL_FROM_DATABASE=I211 Gigabit Network Connection\n");
    root.write("/etc/resolv.conf", "# generated\nnameserver 10.0.0.1\nsearch lan.example.org corp.example\n");

    std::vector<std::string> described;
    for (const CNetworkAdapterInformation::Record &record : readNetworkAdapters()) {
        P<CNetworkAdapterInformation> adapter = createObject<CNetworkAdapterInformation>(__FILE__, __LINE__, record);
        described.push_back(utf8Of(adapter->getFriendlyName()) + "|" + utf8Of(adapter->getDescription()) + "|" +
                            utf8Of(adapter->getMacAddress()->toString()) + "|" + utf8Of(adapter->getDnsSuffix()) + "|" +
                            (adapter->isPhysical() ? "physical" : "virtual") + "|" +
                            std::to_string(adapter->getBusType()));
    }
    // The expected list is in name order, not the order the interfaces were written.
    EXPECT_EQ(described, (std::vector<std::string>{
                             "enp3s0|I211 Gigabit Network Connection|00-1A-2B-3C-4D-5E|lan.example.org|physical|5",
                             "veth12|veth12|00-00-00-00-00-00|lan.example.org|virtual|0",
                             "wlan0|wlan0|A0-B1-C2-D3-E4-F5|lan.example.org|physical|15",
                         }));
}

// A fixture root without /sys/class/net gives an empty list rather than an error.
TEST(NetworkAdapterTest, noNetworkFolderGivesNoAdapters) {
    test::SysRootFixture root;
    EXPECT_TRUE(readNetworkAdapters().empty());
}

} // namespace
} // namespace peru::win32
