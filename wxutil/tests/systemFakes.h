/*
 * Replaces the system object's answers about the running machine with fixed values, so tests get
 * the same results on any host. CFakeSystem derives from the real system class and overrides its
 * queries. Each query builds fresh fake objects through createObject, so no instance is shared
 * between calls. Three public fields on CFakeSystem steer it: the file information returned for
 * any file, whether the adapter and display lists are filled, and whether the processor query
 * throws.
 */
#pragma once
// A system object with the machine's answers replaced by fixed ones: an
// executable, one graphics adapter, two displays, memory figures and a
// processor, each changeable by the test.

#include <string>

#include "peru/CArray.h"
#include "peru/CError.h"
#include "peru/COSVersionInfo.h"
#include "peru/CURI.h"
#include "peru/CVersion.h"
#include "peru/IDisplayInformation.h"
#include "peru/IDisplaySetting.h"
#include "peru/IFileInformation.h"
#include "peru/IGraphicsAdapter.h"
#include "peru/IProcessorInformation.h"
#include "peru/createObject.h"
#include "peru/win32/CSystem.h"

namespace wxutil::test {

// File information that answers only product name, product version and file version from its
// constructor arguments; every other string is empty, the size is zero and the file times are
// null.
class CFakeVersionInfo : public peru::CObject, public peru::IFileInformation {
public:
    CFakeVersionInfo(peru::String product, peru::String version, peru::P<peru::CVersion> fileVersion)
        : m_product(product), m_version(version), m_fileVersion(fileVersion) {}
    peru::String getCompanyName() const override { return peru::String(); }
    peru::String getLegalCopyright() const override { return peru::String(); }
    peru::String getLegalTrademarks() const override { return peru::String(); }
    peru::String getOriginalFilename() const override { return peru::String(); }
    peru::String getProductName() const override { return m_product; }
    peru::String getProductVersion() const override { return m_version; }
    peru::String getFileDescription() const override { return peru::String(); }
    peru::String getInternalName() const override { return peru::String(); }
    // Converts the stored version pointer to bool, so it reports true only when the constructor
    // received a non-null version object.
    bool hasFileVersion() const override { return m_fileVersion; }
    peru::P<peru::CVersion> getFileVersion() const override { return m_fileVersion; }
    int64_t getFileSize() const override { return 0; }
    peru::P<peru::IFileTimes> getFileTimes() const override { return nullptr; }

private:
    peru::String m_product;
    peru::String m_version;
    peru::P<peru::CVersion> m_fileVersion;
};

class CFakeAdapter : public peru::CObject, public peru::IGraphicsAdapter {
public:
    peru::String getDeviceId() override { return "PCI\\1"; }
    peru::String getName() override { return "Example Graphics"; }
    peru::String getInstalledDisplayDrivers() override { return "example_drv.so"; }
    peru::String getDriverVersion() override { return "1.2.3"; }
    // 512 × 1048576 + 1048575 bytes, which is 512 MiB plus 1048575 bytes, one byte short of 513
    // MiB.
    int64_t getAdapterRAM() override { return int64_t(512) * 1048576 + 1048575; }
    uint32_t getConfigManagerErrorCode() override { return 22; }
    Resolution getCurrentResolution() override { return {1920, 1080}; }
    int32_t getCurrentBitsPerPixel() override { return 32; }
    int32_t getCurrentRefreshRate() override { return 60; }
};

class CFakeMode : public peru::CObject, public peru::IDisplaySetting {
public:
    Size getResolution() override { return {1280, 720}; }
    Position getPosition() override { return {-1280, 40}; }
    int32_t getFrequency() override { return 75; }
    int32_t getBitsPerPixel() override { return 24; }
    int32_t getLogicalPixels() override { return 96; }
};

class CFakeDisplay : public peru::CObject, public peru::IDisplayInformation {
public:
    peru::String getName() override { return "DP-1"; }
    Bounds getBounds() override { return {}; }
    // Builds a new CFakeMode on every call, so two calls return distinct objects with equal
    // values.
    peru::P<peru::IDisplaySetting> getCurrentSetting() override {
        return peru::createObject<CFakeMode>(__FILE__, __LINE__);
    }
    // A fresh, empty array on every call, so the display lists no alternative settings.
    peru::P<peru::IArray> getSettings() override { return peru::CArray::create(__FILE__, __LINE__); }
};

class CFakeProcessor : public peru::CObject, public peru::IProcessorInformation {
public:
    peru::String getVendor() override { return "GenuineExample"; }
    peru::String getName() override { return "Example CPU @ 3.00GHz"; }
    int32_t getStepping() override { return 10; }
    int32_t getModel() override { return 158; }
    int32_t getFamily() override { return 6; }
    int32_t getArchitecture() override { return 1; }
    int32_t getProcessorType() override { return 0; }
    int32_t getExtendedModel() override { return 9; }
    int32_t getExtendedFamily() override { return 0; }
    int32_t getBrandIndex() override { return 0; }
    int32_t getCacheLineSize() override { return 64; }
    int32_t getL2Associativity() override { return 8; }
    int32_t getL2CacheSizeKB() override { return 256; }
    int32_t getProcessorCount() override { return 8; }
    int32_t getCoresPerPackage() override { return 4; }
};

// The real system object with the machine's answers replaced.
class CFakeSystem : public peru::win32::CSystem {
public:
    // Returned by getFileInformation whatever URI is passed. A test assigns it, for example with a
    // CFakeVersionInfo, before that query runs.
    peru::P<peru::IFileInformation> version;
    // When false, getGraphicsAdapters and getDisplayDevices return empty arrays instead of one
    // adapter and two displays.
    bool withDevices = true;
    // When true, getProcessorInformation throws peru::CError instead of returning a
    // CFakeProcessor.
    bool failProcessor = false;

    peru::P<peru::IURI> getExecutableURI() override { return uri("file:///opt/olvera/olvera23"); }
    peru::P<peru::IFileInformation> getFileInformation(const peru::P<peru::IURI>&) override { return version; }
    peru::P<peru::IURI> getCurrentFolder() override { return uri("file:///home/user/"); }
    peru::P<peru::IArray> getGraphicsAdapters() override {
        peru::P<peru::CArray> list = peru::CArray::create(__FILE__, __LINE__);
        // The list is created even when withDevices is false, so callers always receive an array,
        // possibly empty.
        if (withDevices) list->add(peru::createObject<CFakeAdapter>(__FILE__, __LINE__).get());
        return list;
    }
    peru::P<peru::IArray> getDisplayDevices() override {
        peru::P<peru::CArray> list = peru::CArray::create(__FILE__, __LINE__);
        if (withDevices) {
            list->add(peru::createObject<CFakeDisplay>(__FILE__, __LINE__).get());
            // The two entries are separate CFakeDisplay objects with identical answers, including
            // the name "DP-1".
            list->add(peru::createObject<CFakeDisplay>(__FILE__, __LINE__).get());
        }
        return list;
    }
    peru::COSVersionInfo getOSVersion() override { return peru::COSVersionInfo("Debian GNU/Linux 12", 6, 1, 0, 0); }
    MemoryStatus getMemoryStatus() override {
        MemoryStatus status;
        // 8 << 30 is 8 GiB of total physical memory, against 1048575 available bytes, one byte
        // under 1 MiB.
        status.totalPhysical = int64_t(8) << 30;
        status.availablePhysical = 1048575;
        // 128 << 40 is 128 TiB of total virtual memory. The available virtual figure below is 2
        // GiB plus one byte.
        status.totalVirtual = int64_t(128) << 40;
        status.availableVirtual = (int64_t(2) << 30) + 1;
        return status;
    }
    peru::P<peru::IProcessorInformation> getProcessorInformation() override {
        if (failProcessor) throw peru::CError("no processor information");
        return peru::createObject<CFakeProcessor>(__FILE__, __LINE__);
    }

private:
    // Wraps the text in a new CURI on each call, so the executable and current-folder URIs are
    // rebuilt for every query.
    static peru::P<peru::IURI> uri(const char* text) { return peru::createObject<peru::CURI>(__FILE__, __LINE__, text); }
};

} // namespace wxutil::test
