// Operations of the system object whose full form is still to come: machine,
// user and OS information, special folders, shell item ID lists and the shell
// DLL versions. Each gives the answer its specification gives when the
// facility is missing, or the real answer where Linux has it at hand.

#include "peru/win32/CSystem.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "peru/CArray.h"
#include "peru/COSVersionInfo.h"
#include "peru/IArray.h"
#include "peru/IProcessorInformation.h"
#include "peru/IURI.h"
#include "peru/stringConv.h"
#include "peru/win32/windowsVersion.h"

namespace peru::win32 {

namespace {

// A DLL version that could not be read counts as 4.0, the oldest shell.
constexpr uint32_t OLDEST_SHELL_VERSION = 0x40000;

uint32_t cachedVersion(int32_t& cache, CSystem& system, const char* library) {
    if (cache < 0) {
        const uint32_t version = system.getDllVersion(String(library));
        cache = static_cast<int32_t>(version == 0 ? OLDEST_SHELL_VERSION : version);
    }
    return static_cast<uint32_t>(cache);
}

bool versionAtLeast(uint32_t version, int32_t major, int32_t minor) {
    return version >= (static_cast<uint32_t>(major) << 16) + static_cast<uint32_t>(minor);
}

size_t itemIDListSize(LPCITEMIDLIST list) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(list);
    size_t size = 0;
    for (;;) {
        WORD itemSize;
        std::memcpy(&itemSize, bytes + size, sizeof itemSize);
        if (itemSize == 0) return size + sizeof itemSize;
        size += itemSize;
    }
}

} // namespace

String CSystem::getUserLanguage() { return String(""); }

String CSystem::getSystemLanguage() { return String(""); }

String CSystem::getComputerName() {
    char name[261] = {};
    if (gethostname(name, sizeof name - 1) != 0) return String("");
    return stringFromUTF8(name);
}

uint32_t CSystem::getCurrentProcessId() { return static_cast<uint32_t>(getpid()); }

COSVersionInfo CSystem::getOSVersion() { return COSVersionInfo(); }

ISystem::MemoryStatus CSystem::getMemoryStatus() { return MemoryStatus(); }

int32_t CSystem::getProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int32_t>(count) : 1;
}

P<IProcessorInformation> CSystem::getProcessorInformation() { return nullptr; }

String CSystem::getUserName() {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found) return String("");
    return stringFromUTF8(found->pw_name);
}

bool CSystem::hasTouchInput() { return false; }

P<IArray> CSystem::getDisplayDevices() { return CArray::create(__FILE__, __LINE__, 10); }

P<IArray> CSystem::getGraphicsAdapters() { return CArray::create(__FILE__, __LINE__, 10); }

P<IArray> CSystem::getNetworkAdapters() { return CArray::create(__FILE__, __LINE__, 10); }

bool CSystem::setPowerRequest(uint32_t) { return false; }

bool CSystem::isProcessDpiAware() { return false; }

int32_t CSystem::getProcessDpiAwareness() { return 1; }

P<IURI> CSystem::getLocalAppDataFolder() { return nullptr; }

P<IURI> CSystem::getDesktopFolder() { return nullptr; }

P<IURI> CSystem::getCurrentFolder() {
    char* folder = getcwd(nullptr, 0);
    if (!folder) return nullptr;
    String path = stringFromUTF8(folder);
    std::free(folder);
    if (!path->endsWith(String("/"))) path = path + "/";
    return pathToURI(path);
}

P<IURI> CSystem::getUserFolder(int32_t) { return nullptr; }

P<IURI> CSystem::getUserShellFolder(int32_t) { return nullptr; }

P<IURI> CSystem::getWindowsFolder() { return nullptr; }

P<IURI> CSystem::getTempFolder() {
    const char* folder = std::getenv("TMPDIR");
    String path = stringFromUTF8(folder && *folder ? folder : "/tmp");
    if (!path->endsWith(String("/"))) path = path + "/";
    return pathToURI(path);
}

uint32_t CSystem::getDllVersion(const String&) { return 0; }

uint32_t CSystem::getShell32Version() { return cachedVersion(m_shell32Version, *this, "shell32.dll"); }

uint32_t CSystem::getShlwapiVersion() { return cachedVersion(m_shlwapiVersion, *this, "shlwapi.dll"); }

uint32_t CSystem::getComctl32Version() { return cachedVersion(m_comctl32Version, *this, "comctl32.dll"); }

bool CSystem::isShell32VersionAtLeast(int32_t major, int32_t minor) {
    return versionAtLeast(getShell32Version(), major, minor);
}

bool CSystem::isShlwapiVersionAtLeast(int32_t major, int32_t minor) {
    return versionAtLeast(getShlwapiVersion(), major, minor);
}

bool CSystem::isComctl32VersionAtLeast(int32_t major, int32_t minor) {
    return versionAtLeast(getComctl32Version(), major, minor);
}

LPITEMIDLIST CSystem::splitItemIDList(LPCITEMIDLIST, LPITEMIDLIST* lastItem) {
    if (lastItem) *lastItem = nullptr;
    return nullptr;
}

void* CSystem::bindToParent(LPCITEMIDLIST, REFIID, LPCITEMIDLIST* lastItem) {
    if (lastItem) *lastItem = nullptr;
    return nullptr;
}

void* CSystem::bindToObject(LPCITEMIDLIST, REFIID) { return nullptr; }

void* CSystem::getUIObjectOf(LPCITEMIDLIST, REFIID, HWND) { return nullptr; }

LPITEMIDLIST CSystem::resolveShellLink(LPCITEMIDLIST list, bool returnCopyIfNotALink) {
    return returnCopyIfNotALink ? cloneItemIDList(list) : nullptr;
}

IShellFolder* CSystem::getShellDesktop() { return nullptr; }

String CSystem::getItemIDListPath(LPCITEMIDLIST, bool) { return String(""); }

P<IURI> CSystem::getItemIDListURI(LPCITEMIDLIST, bool) { return nullptr; }

LPITEMIDLIST CSystem::cloneItemIDList(LPCITEMIDLIST list) {
    if (!list) return nullptr;
    const size_t size = itemIDListSize(list);
    void* copy = allocShellMemory(static_cast<uint32_t>(size));
    if (copy) std::memcpy(copy, list, size);
    return static_cast<LPITEMIDLIST>(copy);
}

void CSystem::freeShellMemory(void* memory) { std::free(memory); }

void* CSystem::allocShellMemory(uint32_t size) { return std::malloc(size == 0 ? 1 : size); }

bool CSystem::isNT() { return isWindowsNT(); }

bool CSystem::isWin98Or2000OrLater() { return isWindowsVersionAtLeast(5, 0, 4, 10); }

bool CSystem::isMeOr2000OrLater() { return isWindowsVersionAtLeast(5, 0, 4, 90); }

bool CSystem::isWin2000OrLater() { return isWindowsVersionAtLeast(5, 0, -1, -1); }

bool CSystem::isXPFamily() { return isWindowsVersionInSeries(5, 1); }

bool CSystem::isXPOrLater() { return isWindowsVersionAtLeast(5, 1, -1, -1); }

bool CSystem::isVistaOrLater() { return isWindowsVersionAtLeast(6, 0, -1, -1); }

bool CSystem::isWin7OrLater() { return isWindowsVersionAtLeast(6, 1, -1, -1); }

bool CSystem::isWin8OrLater() { return isWindowsVersionAtLeast(6, 2, -1, -1); }

P<IURI> CSystem::getSpecialFolderURI(int32_t) { return nullptr; }

bool CSystem::isRecycleBin(const P<IURI>&) { return false; }

} // namespace peru::win32
