// The WMI layer: value conversions, the typed property readers, graphics
// adapters made from instances, the wrapper without a connection, and the
// WQL texts the local provider understands.

#include <gtest/gtest.h>

#include "peru/createObject.h"
#include "peru/win32/CGraphicsAdapter.h"
#include "peru/win32/CWmiObject.h"
#include "peru/win32/CWmiObjectEnum.h"
#include "peru/win32/CWmiProvider.h"
#include "peru/win32/CWmiWrapper.h"
#include "peru/win32/wmiProperties.h"
#include "peru/win32/wmiResults.h"
#include "peru/win32/wqlQuery.h"
#include "sysRootTestSupport.h"

namespace peru::win32 {
namespace {

using test::utf8Of;

WmiVariant byType(uint16_t type) {
    WmiVariant value;
    value.type = type;
    return value;
}

P<CWmiObject> objectWith(const char *name, const WmiVariant &value) {
    P<CWmiObject> object = createObject<CWmiObject>(__FILE__, __LINE__);
    object->set(String(name), value);
    return object;
}

TEST(WmiPropertiesTest, readersGiveTheirDefaultsAndResults) {
    WmiVariant narrow = byType(WmiVariant::LPSTR);
    narrow.narrowText = "n\xC3\xA4rrow";
    const struct {
        const char *name;
        WmiVariant value;
        bool present;
        HRESULT stringResult;
        const char *text;
        HRESULT uint32Result;
        uint32_t uint32Value;
        HRESULT int64Result;
        int64_t int64Value;
    } cases[] = {
        {"missing property", WmiVariant(), false, WMI_E_NOT_FOUND, "", WMI_E_NOT_FOUND, 0xFFFFFFFFu, WMI_E_NOT_FOUND,
         -1},
        {"null value", WmiVariant::null(), true, WMI_S_OK, "", WMI_E_FAIL, 0xFFFFFFFFu, WMI_E_FAIL, -1},
        {"empty value", WmiVariant(), true, WMI_S_OK, "", WMI_E_FAIL, 0xFFFFFFFFu, WMI_E_FAIL, -1},
        {"text", WmiVariant::fromText(u"Intel UHD"), true, WMI_S_OK, "Intel UHD", WMI_E_TYPE_MISMATCH, 0xFFFFFFFFu,
         WMI_E_TYPE_MISMATCH, -1},
        {"numeric text", WmiVariant::fromText(u"4096"), true, WMI_S_OK, "4096", WMI_S_OK, 4096u, WMI_S_OK, 4096},
        {"8-bit text", narrow, true, WMI_S_OK, "n\xC3\xA4rrow", WMI_E_TYPE_MISMATCH, 0xFFFFFFFFu, WMI_E_TYPE_MISMATCH,
         -1},
        {"numeric id becomes text", WmiVariant::fromUInt32(17), true, WMI_S_OK, "17", WMI_S_OK, 17u, WMI_S_OK, 17},
        {"negative 32-bit", WmiVariant::fromInt32(-1073741824), true, WMI_S_OK, "-1073741824", WMI_S_OK, 0xC0000000u,
         WMI_S_OK, -1073741824},
        {"64-bit above 4 GiB keeps low bits", WmiVariant::fromUInt64(0x100000005ull), true, WMI_S_OK, "4294967301",
         WMI_S_OK, 5u, WMI_S_OK, 0x100000005ll},
        {"boolean", WmiVariant::fromBool(true), true, WMI_S_OK, "True", WMI_S_OK, 0xFFFFFFFFu, WMI_S_OK, -1},
        {"unsigned beyond int64", WmiVariant::fromUInt64(0xFFFFFFFFFFFFFFFFull), true, WMI_S_OK, "18446744073709551615",
         WMI_S_OK, 0xFFFFFFFFu, WMI_S_OK, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        P<CWmiObject> object = c.present ? objectWith("Prop", c.value) : createObject<CWmiObject>(__FILE__, __LINE__);
        String text(null);
        EXPECT_EQ(getWmiString(object.get(), String("prop"), text), c.stringResult);
        EXPECT_EQ(utf8Of(text), c.text);
        uint32_t number32 = 1;
        EXPECT_EQ(getWmiUInt32(object.get(), String("Prop"), number32), c.uint32Result);
        EXPECT_EQ(number32, c.uint32Value);
        int64_t number64 = 1;
        EXPECT_EQ(getWmiInt64(object.get(), String("Prop"), number64), c.int64Result);
        EXPECT_EQ(number64, c.int64Value);
    }
}

TEST(WmiPropertiesTest, aNullInstanceGivesDefaultsWithoutCrashing) {
    String text(null);
    uint32_t number32 = 1;
    int64_t number64 = 1;
    EXPECT_LT(getWmiString(nullptr, String("Name"), text), 0);
    EXPECT_EQ(utf8Of(text), "");
    EXPECT_LT(getWmiUInt32(nullptr, String("Name"), number32), 0);
    EXPECT_EQ(number32, 0xFFFFFFFFu);
    EXPECT_LT(getWmiInt64(nullptr, String("Name"), number64), 0);
    EXPECT_EQ(number64, -1);
}

TEST(WmiPropertiesTest, typeChangesCheckTheRange) {
    const struct {
        const char *name;
        WmiVariant source;
        uint16_t target;
        HRESULT result;
    } cases[] = {
        {"text above int32", WmiVariant::fromText(u"2147483648"), WmiVariant::I4, WMI_E_OVERFLOW},
        {"text at int32 minimum", WmiVariant::fromText(u"-2147483648"), WmiVariant::I4, WMI_S_OK},
        {"negative to unsigned", WmiVariant::fromInt32(-1), WmiVariant::UI4, WMI_E_OVERFLOW},
        {"text beyond 64 bits", WmiVariant::fromText(u"99999999999999999999"), WmiVariant::UI8, WMI_E_OVERFLOW},
        {"text with letters", WmiVariant::fromText(u"12a"), WmiVariant::I8, WMI_E_TYPE_MISMATCH},
        {"sign only", WmiVariant::fromText(u"-"), WmiVariant::I8, WMI_E_TYPE_MISMATCH},
        {"null to text", WmiVariant::null(), WmiVariant::BSTR, WMI_E_TYPE_MISMATCH},
        {"double to int", WmiVariant::fromDouble(2.5e10), WmiVariant::I8, WMI_S_OK},
        {"huge double", WmiVariant::fromDouble(1e300), WmiVariant::I8, WMI_E_OVERFLOW},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WmiVariant target;
        EXPECT_EQ(changeWmiVariantType(c.source, c.target, target), c.result);
    }
}

TEST(WmiPropertiesTest, graphicsAdapterReadsAndRepairsItsValues) {
    P<CWmiObject> controller = createObject<CWmiObject>(__FILE__, __LINE__);
    controller->set(String("DeviceID"), WmiVariant::fromText(u"VideoController1"));
    controller->set(String("Name"), WmiVariant::fromText(u"Card"));
    controller->set(String("AdapterRAM"), WmiVariant::fromInt32(-1073741824));
    controller->set(String("ConfigManagerErrorCode"), WmiVariant::fromUInt32(0));
    controller->set(String("CurrentHorizontalResolution"), WmiVariant::fromUInt32(1920));
    controller->set(String("CurrentVerticalResolution"), WmiVariant::fromUInt32(1080));
    controller->set(String("CurrentBitsPerPixel"), WmiVariant::null());
    controller->set(String("CurrentRefreshRate"), WmiVariant::fromText(u"60"));
    P<CGraphicsAdapter> adapter = createObject<CGraphicsAdapter>(__FILE__, __LINE__, controller.get());
    EXPECT_EQ(utf8Of(adapter->getDeviceId()), "VideoController1");
    EXPECT_EQ(utf8Of(adapter->getName()), "Card");
    EXPECT_EQ(utf8Of(adapter->getInstalledDisplayDrivers()), "");
    EXPECT_EQ(adapter->getAdapterRAM(), 3221225472ll);
    EXPECT_EQ(adapter->getConfigManagerErrorCode(), 0u);
    EXPECT_EQ(adapter->getCurrentResolution().width, 1920);
    EXPECT_EQ(adapter->getCurrentResolution().height, 1080);
    EXPECT_EQ(adapter->getCurrentBitsPerPixel(), 0);
    EXPECT_EQ(adapter->getCurrentRefreshRate(), 60);

    P<CGraphicsAdapter> withoutRam =
        createObject<CGraphicsAdapter>(__FILE__, __LINE__, objectWith("Name", WmiVariant::fromText(u"x")).get());
    EXPECT_EQ(withoutRam->getAdapterRAM(), -1);
    EXPECT_EQ(withoutRam->getConfigManagerErrorCode(), 0xFFFFFFFFu);

    P<CGraphicsAdapter> empty = createObject<CGraphicsAdapter>(__FILE__, __LINE__, nullptr);
    EXPECT_EQ(utf8Of(empty->getDeviceId()), "");
    EXPECT_EQ(empty->getAdapterRAM(), -1);
    EXPECT_EQ(empty->getConfigManagerErrorCode(), 0xFFFFFFFFu);
    EXPECT_EQ(empty->getCurrentResolution().width, 0);
}

TEST(WmiPropertiesTest, aWrapperWithoutConnectionAnswersSixAndLeavesTheResult) {
    P<CWmiWrapper> wrapper = createObject<CWmiWrapper>(__FILE__, __LINE__, P<IWmiServices>());
    EXPECT_LT(wrapper->getLastResult(), 0);
    P<IWmiObjectEnum> untouched = createObject<CWmiObjectEnum>(__FILE__, __LINE__, std::vector<P<IWmiObject>>());
    IWmiObjectEnum *before = untouched.get();
    EXPECT_EQ(wrapper->execQuery(String("SELECT * FROM Win32_VideoController"), untouched, WMI_QUERY_FLAGS), 6);
    EXPECT_EQ(untouched.get(), before);
    EXPECT_EQ(wrapper->getLastResult(), 6);
}

TEST(WmiPropertiesTest, wqlTextsParseOrAreRefused) {
    const struct {
        const char *text;
        bool valid;
        WqlQuery::Kind kind;
        const char *className;
        const char *conditionText;
        const char *resultClass;
        size_t propertyCount;
    } cases[] = {
        {"SELECT * FROM Win32_VideoController", true, WqlQuery::SELECT, "Win32_VideoController", "", "", 0},
        {"select FreeSpace from Win32_LogicalDisk where DeviceID = 'C:'", true, WqlQuery::SELECT, "Win32_LogicalDisk",
         "C:", "", 1},
        {"SELECT A, B FROM X WHERE DeviceID = \"/media/it's\"", true, WqlQuery::SELECT, "X", "/media/it's", "", 2},
        {"SELECT A FROM X WHERE DeviceID = '/media/it\\'s'", true, WqlQuery::SELECT, "X", "/media/it's", "", 1},
        {"ASSOCIATORS OF {Win32_LogicalDisk.DeviceID='C:'} WHERE ResultClass=Win32_DiskPartition", true,
         WqlQuery::ASSOCIATORS, "Win32_LogicalDisk", "C:", "Win32_DiskPartition", 0},
        {"SELECT A FROM X WHERE DeviceID = '/media/x' OR 1=1", false, WqlQuery::SELECT, "", "", "", 0},
        {"SELECT A FROM X WHERE DeviceID = 'open", false, WqlQuery::SELECT, "", "", "", 0},
        {"SELECT FROM X", false, WqlQuery::SELECT, "", "", "", 0},
        {"DELETE FROM X", false, WqlQuery::SELECT, "", "", "", 0},
        {"SELECT * FROM X; SELECT", false, WqlQuery::SELECT, "", "", "", 0},
        {"", false, WqlQuery::SELECT, "", "", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<WqlQuery> query = parseWqlQuery(c.text);
        ASSERT_EQ(query.has_value(), c.valid);
        if (!query) continue;
        EXPECT_EQ(query->kind, c.kind);
        EXPECT_EQ(query->className, c.className);
        EXPECT_EQ(query->conditionText, c.conditionText);
        EXPECT_EQ(query->resultClass, c.resultClass);
        EXPECT_EQ(query->properties.size(), c.propertyCount);
    }
}

TEST(WmiPropertiesTest, quotedTextsRoundTripThroughTheParser) {
    for (const char *text : {"/media/it's", "back\\slash", "' OR '1'='1", ""}) {
        SCOPED_TRACE(text);
        const std::optional<WqlQuery> query = parseWqlQuery("SELECT A FROM X WHERE DeviceID = " + quoteWqlText(text));
        ASSERT_TRUE(query.has_value());
        EXPECT_EQ(query->conditionText, text);
    }
}

TEST(WmiPropertiesTest, providerListsVideoControllersOfTheFixture) {
    test::SysRootFixture root;
    root.link("/sys/class/drm/card0/device", "../../../devices/pci0000:00/0000:00:02.0");
    root.write("/sys/devices/pci0000:00/0000:00:02.0/vendor", "0x8086\n");
    root.write("/sys/devices/pci0000:00/0000:00:02.0/device", "0x9a49\n");
    root.link("/sys/devices/pci0000:00/0000:00:02.0/driver", "../../../bus/pci/drivers/i915");
    root.folder("/sys/class/drm/card0-HDMI-A-1");
    root.link("/sys/class/drm/card1/device", "../../../devices/pci0000:00/0000:03:00.0");
    root.write("/sys/devices/pci0000:00/0000:03:00.0/mem_info_vram_total", "8589934592\n");
    root.link("/sys/devices/pci0000:00/0000:03:00.0/driver", "../../../bus/pci/drivers/amdgpu");
    root.write("/sys/module/amdgpu/version", "5.18\n");
    root.write("/run/udev/data/+pci:0000:03:00.0", "E:ID_MODEL_FROM_DATABASE=Navi 22\n");

    P<CWmiWrapper> wrapper = createObject<CWmiWrapper>(__FILE__, __LINE__, false);
    EXPECT_EQ(wrapper->getLastResult(), 0);
    P<IWmiObjectEnum> controllers;
    ASSERT_EQ(wrapper->execQuery(String("SELECT * FROM Win32_VideoController"), controllers, WMI_QUERY_FLAGS), 0);
    std::vector<std::string> described;
    for (;;) {
        P<IWmiObject> controller;
        if (controllers->next(controller) != WMI_S_OK) break;
        P<CGraphicsAdapter> adapter = createObject<CGraphicsAdapter>(__FILE__, __LINE__, controller.get());
        described.push_back(utf8Of(adapter->getDeviceId()) + "|" + utf8Of(adapter->getName()) + "|" +
                            utf8Of(adapter->getInstalledDisplayDrivers()) + "|" + utf8Of(adapter->getDriverVersion()) +
                            "|" + std::to_string(adapter->getAdapterRAM()));
    }
    EXPECT_EQ(described, (std::vector<std::string>{"VideoController1|PCI\\VEN_8086&DEV_9A49|i915||-1",
                                                   "VideoController2|Navi 22|amdgpu|5.18|8589934592"}));

    P<IWmiObjectEnum> none;
    EXPECT_EQ(wrapper->execQuery(String("SELECT * FROM Win32_Printer"), none, WMI_QUERY_FLAGS), WMI_E_INVALID_CLASS);
    EXPECT_EQ(wrapper->execQuery(String("SELECT * FROM"), none, WMI_QUERY_FLAGS), WMI_E_INVALID_QUERY);
    EXPECT_FALSE(none);
}

TEST(WmiPropertiesTest, noDrmDevicesGiveNoControllers) {
    test::SysRootFixture root;
    P<CWmiWrapper> wrapper = createObject<CWmiWrapper>(__FILE__, __LINE__, true);
    P<IWmiObjectEnum> controllers;
    ASSERT_EQ(wrapper->execQuery(String("SELECT * FROM Win32_VideoController"), controllers, WMI_QUERY_FLAGS), 0);
    P<IWmiObject> controller;
    EXPECT_EQ(controllers->next(controller), WMI_S_FALSE);
    EXPECT_FALSE(controller);
}

} // namespace
} // namespace peru::win32
