// The cached shell DLL versions and the Windows version tests of the system
// object, answered for the fixed Windows version this layer stands for.

#include "peru/win32/CSystem.h"

#include "peru/win32/windowsVersion.h"

namespace peru::win32 {

namespace {

// A DLL version that could not be read counts as 4.0, the oldest shell.
constexpr uint32_t OLDEST_SHELL_VERSION = 0x40000;

// A negative cache means "not yet read". The DLL version is read once and stored in the CSystem
// member, and a failed read (0) is stored as the 4.0 version.
uint32_t cachedVersion(int32_t& cache, CSystem& system, const char* library) {
    if (cache < 0) {
        const uint32_t version = system.getDllVersion(String(library));
        cache = static_cast<int32_t>(version == 0 ? OLDEST_SHELL_VERSION : version);
    }
    return static_cast<uint32_t>(cache);
}

bool versionAtLeast(uint32_t version, int32_t major, int32_t minor) {
    // Compares packed versions: 0x60001 (6.1) is at least (6, 0), since 0x60001 >= 0x60000, but
    // not at least (6, 2).
    return version >= (static_cast<uint32_t>(major) << 16) + static_cast<uint32_t>(minor);
}

} // namespace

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

bool CSystem::isNT() { return isWindowsNT(); }

bool CSystem::isWin98Or2000OrLater() { return isWindowsVersionAtLeast(5, 0, 4, 10); }

bool CSystem::isMeOr2000OrLater() { return isWindowsVersionAtLeast(5, 0, 4, 90); }

bool CSystem::isWin2000OrLater() { return isWindowsVersionAtLeast(5, 0, -1, -1); }

bool CSystem::isXPFamily() { return isWindowsVersionInSeries(5, 1); }

bool CSystem::isXPOrLater() { return isWindowsVersionAtLeast(5, 1, -1, -1); }

bool CSystem::isVistaOrLater() { return isWindowsVersionAtLeast(6, 0, -1, -1); }

bool CSystem::isWin7OrLater() { return isWindowsVersionAtLeast(6, 1, -1, -1); }

bool CSystem::isWin8OrLater() { return isWindowsVersionAtLeast(6, 2, -1, -1); }

} // namespace peru::win32
