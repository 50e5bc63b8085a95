// Machine, user and OS information of the system object: languages, names,
// the OS version, memory, processors, displays, graphics and network
// adapters, touch input, DPI awareness and the versions of libraries.

#include "peru/win32/CSystem.h"

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>

#include "peru/win32/libraryFileNames.h"
#include "machineInformation.h"
#include "networkAdapters.h"
#include "pathText.h"
#include "peru/CArray.h"
#include "peru/COSVersionInfo.h"
#include "peru/IArray.h"
#include "peru/createObject.h"
#include "peru/userLocale.h"
#include "peru/win32/CDisplayInformation.h"
#include "peru/win32/CGraphicsAdapter.h"
#include "peru/win32/CNetworkAdapterInformation.h"
#include "peru/win32/CProcessorInformation.h"
#include "peru/win32/CWmiWrapper.h"
#include "peru/win32/IDisplaySource.h"
#include "peru/win32/wmiResults.h"

namespace peru::win32 {

namespace {

// The version record a library's DllGetVersion fills.
struct DllVersionInfo {
    // The caller sets cbSize to the record's size before the call.
    uint32_t cbSize;
    uint32_t majorVersion;
    uint32_t minorVersion;
    uint32_t buildNumber;
    uint32_t platformId;
};
using DllGetVersionFunction = int32_t (*)(DllVersionInfo *);

// -1 unknown, else whether the process scales for the screen's DPI.
std::atomic<int32_t> processDpiAwareCache{-1};

// The toolkit scales windows for the whole desktop: system aware.
constexpr int32_t SYSTEM_DPI_AWARE = 1;

} // namespace

String CSystem::getUserLanguage() { return getUserDefaultLocaleName(); }

String CSystem::getSystemLanguage() { return fromUtf8(localeTagOf(systemPosixLocale())); }

// Passing one byte less than the buffer keeps the final zero, so a truncated name stays
// terminated. On failure the name is empty.
String CSystem::getComputerName() {
    char name[261] = {};
    if (gethostname(name, sizeof name - 1) != 0) return String("");
    return fromUtf8(name);
}

uint32_t CSystem::getCurrentProcessId() { return static_cast<uint32_t>(getpid()); }

COSVersionInfo CSystem::getOSVersion() {
    const OSIdentity identity = readOSIdentity();
    // The fourth version field is always 0 here.
    return COSVersionInfo(fromUtf8(identity.name), identity.major, identity.minor, 0, identity.build);
}

ISystem::MemoryStatus CSystem::getMemoryStatus() {
    const MemoryFigures figures = readMemoryFigures();
    MemoryStatus status;
    status.totalVirtual = figures.totalVirtual;
    status.availableVirtual = figures.availableVirtual;
    status.totalPhysical = figures.totalPhysical;
    status.availablePhysical = figures.availablePhysical;
    return status;
}

int32_t CSystem::getProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // A failed query (-1) or a zero count is reported as one processor.
    return count > 0 ? static_cast<int32_t>(count) : 1;
}

P<IProcessorInformation> CSystem::getProcessorInformation() {
    return createObject<CProcessorInformation>(__FILE__, __LINE__);
}

String CSystem::getUserName() {
    passwd entry{};
    passwd *found = nullptr;
    char buffer[4096];
    // Reentrant lookup of the effective user into a stack buffer. A failed call, or no entry for
    // the uid, gives an empty name.
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found) return String("");
    // The account's domain is the machine, as for a local Windows account.
    return getComputerName() + "\\" + fromUtf8(found->pw_name);
}

// The XP family never reports touch input, whatever the hardware.
bool CSystem::hasTouchInput() { return !isXPFamily() && hasTouchScreen(); }

P<IArray> CSystem::getDisplayDevices() {
    P<CArray> devices = CArray::create(__FILE__, __LINE__, 10);
    for (const DisplayDeviceRecord &record : getDisplaySource()->getDisplayDevices()) {
        P<CDisplayInformation> device = createObject<CDisplayInformation>(__FILE__, __LINE__, record);
        // Each record becomes its own CDisplayInformation, stored in the array through its
        // interface pointer.
        devices->add(static_cast<IDisplayInformation *>(device.get()));
    }
    return devices;
}

P<IArray> CSystem::getGraphicsAdapters() {
    P<CArray> adapters = CArray::create(__FILE__, __LINE__, 10);
    P<CWmiWrapper> wmi = createObject<CWmiWrapper>(__FILE__, __LINE__, false);
    // A failed WMI connection or query returns the empty array rather than throwing.
    if (wmi->getLastResult() < 0) return adapters;
    P<IWmiObjectEnum> controllers;
    if (wmi->execQuery(String("SELECT * FROM Win32_VideoController"), controllers, WMI_QUERY_FLAGS) < 0 || !controllers)
        return adapters;
    for (;;) {
        P<IWmiObject> controller;
        const HRESULT fetched = controllers->next(controller);
        if (fetched < 0) wmi->setLastResult(fetched);
        // A negative fetch result is recorded on the wrapper. Any result other than WMI_S_OK, or a
        // missing object, ends the loop, keeping the adapters gathered so far.
        if (fetched != WMI_S_OK || !controller) break;
        P<CGraphicsAdapter> adapter = createObject<CGraphicsAdapter>(__FILE__, __LINE__, controller.get());
        adapters->add(static_cast<IGraphicsAdapter *>(adapter.get()));
    }
    return adapters;
}

P<IArray> CSystem::getNetworkAdapters() {
    P<CArray> adapters = CArray::create(__FILE__, __LINE__, 10);
    for (const CNetworkAdapterInformation::Record &record : readNetworkAdapters()) {
        P<CNetworkAdapterInformation> adapter = createObject<CNetworkAdapterInformation>(__FILE__, __LINE__, record);
        adapters->add(static_cast<INetworkAdapterInformation *>(adapter.get()));
    }
    return adapters;
}

// Keeping the machine awake needs the login manager's inhibitor, which this
// platform layer does not reach yet; the answer is that of a failed request.
bool CSystem::setPowerRequest(uint32_t) { return false; }

bool CSystem::isProcessDpiAware() {
    int32_t cached = processDpiAwareCache.load();
    if (cached < 0) {
        // Threads that race here compute the same value, so a duplicate store is harmless.
        cached = getProcessDpiAwareness() != 0 ? 1 : 0;
        processDpiAwareCache.store(cached);
    }
    return cached == 1;
}

int32_t CSystem::getProcessDpiAwareness() { return SYSTEM_DPI_AWARE; }

uint32_t CSystem::getDllVersion(const String &libraryName) {
    // Candidates are tried in order, and the first one that loads decides the answer. If it lacks
    // DllGetVersion or the call fails, the result is 0 without trying the rest.
    for (const std::string &candidate : libraryFileCandidates(toUtf8(libraryName), programFolder())) {
        void *library = dlopen(candidate.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!library) continue;
        uint32_t version = 0;
        if (auto entry = reinterpret_cast<DllGetVersionFunction>(dlsym(library, "DllGetVersion"))) {
            DllVersionInfo info{sizeof(DllVersionInfo), 0, 0, 0, 0};
            // Packs the major version into the high 16 bits and the minor into the low 16: version
            // 6.1 gives 0x60001.
            if (entry(&info) == 0) version = (info.majorVersion << 16) + (info.minorVersion & 0xFFFF);
        }
        dlclose(library);
        return version;
    }
    return 0;
}

} // namespace peru::win32
